#include "StartUp.h"

#include <QCoreApplication>

// Starts up on the data folder given and stops: the benchmark's fresh-process start.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    auto outcome = StartUp::connect(DataFolder(QCoreApplication::arguments().value(1)));
    return std::holds_alternative<Connection>(outcome) ? 0 : 1;
}
