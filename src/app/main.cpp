#include "Launcher.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Okuvan"));
    QApplication::setApplicationDisplayName(QStringLiteral("Okuvan"));
    return Launcher::run(QApplication::arguments());
}
