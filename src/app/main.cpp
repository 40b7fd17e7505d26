#include "Launcher.h"
#include "QtDialogs.h"
#include "ReportPreview.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Okuvan"));
    QApplication::setApplicationDisplayName(QStringLiteral("Okuvan"));
    QtDialogs::setReportHandlers(&ReportPreview::run, &ReportPreview::printWithoutPreview);
    QtDialogs dialogs;
    return Launcher::run(QApplication::arguments(), dialogs);
}
