/*
 * Decides from the command line alone whether the process runs a headless job or the librarian's
 * window. A usage problem is printed to standard error and its code is returned. A job runs under
 * a core application, or under a GUI application for a report. Anything else builds the
 * QApplication, installs the report preview handlers and passes control to Launcher.
 */
#include "CommandLine.h"
#include "HeadlessJobs.h"
#include "Launcher.h"
#include "QtDialogs.h"
#include "ReportPreview.h"

#include <QApplication>
#include <QTextStream>
#include <memory>

int main(int argc, char* argv[])
{
    QStringList arguments;
    // Every argument is decoded with the local 8-bit encoding, the program name included.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Read before any application object: a mistyped option is answered without a display.
    const CommandLine::Parsed parsed = CommandLine::parse(arguments);
    if (!parsed.problem.isEmpty()) {
        QTextStream err(stderr);
        return HeadlessJobs::wrongUsage(parsed.problem, err);
    }
    if (parsed.isJob()) {
        // No window: the offscreen platform draws a report's PDF without a display.
        std::unique_ptr<QCoreApplication> application;
        if (parsed.kind == CommandLine::Parsed::Kind::Report) {
            // A platform already set in the environment is kept; only an unset or empty one
            // becomes offscreen. It has to be set before the QGuiApplication is built.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            application = std::make_unique<QGuiApplication>(argc, argv);
        } else {
            application = std::make_unique<QCoreApplication>(argc, argv);
        }
        QCoreApplication::setApplicationName(QStringLiteral("Okuvan"));
        QTextStream out(stdout);
        QTextStream err(stderr);
        return HeadlessJobs::run(parsed, out, err);
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Okuvan"));
    QApplication::setApplicationDisplayName(QStringLiteral("Okuvan"));
    QtDialogs::setReportHandlers(&ReportPreview::run, &ReportPreview::printWithoutPreview);
    QtDialogs dialogs;
    // Launcher gets the parsed options too, so options that are not a job still shape the window's
    // start.
    return Launcher::run(parsed, dialogs, Launcher::display());
}
