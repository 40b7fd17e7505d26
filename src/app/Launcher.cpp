#include "Launcher.h"

#include "DbError.h"
#include "DemoLibrary.h"
#include "Dialogs.h"
#include "KnownLibraries.h"
#include "LibraryFiles.h"
#include "MainWindow.h"
#include "SingleWindow.h"
#include "StartUp.h"
#include "StartUpCheck.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QIcon>
#include <QLibraryInfo>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTranslator>
#include <cstdio>
#include <memory>

namespace Launcher {

namespace {
// A start-up failure: on standard error always, in a box when someone can answer it.
int fail(Dialogs& dialogs, Display display, const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    if (display == Display::Seen)
        dialogs.critical(message);
    return 1;
}
} // namespace

void loadFonts()
{
    // Liberation Sans rather than Wine's Tahoma: the latter draws İ with its dot displaced and a
    // gap after it, and clips the dots of Ö and Ü in tight captions.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);
    // At 11 pixels the default group-box title clips the dots of Ö and Ü: give the title room.
    qApp->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid rgb(196,196,196); border-radius: 3px; margin-top: 9px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px;"
        " padding: 2px 1px 0px 1px; }"));
}

namespace {
// Qt's Turkish file has nothing for the file dialog's type column ("Folder", "Drive"): Qt 6 moved
// those texts to a context the translation never caught up with.
class FileTypeTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 && qstrcmp(context, "QFileIconProvider") != 0)
            return {};
        static const QHash<QByteArray, QString> texts{
            {"Folder", QStringLiteral("Klasör")}, {"File Folder", QStringLiteral("Klasör")},
            {"Drive", QStringLiteral("Sürücü")},  {"Shortcut", QStringLiteral("Kısayol")},
            {"Alias", QStringLiteral("Kısayol")}, {"Unknown", QStringLiteral("Bilinmiyor")},
        };
        return texts.value(sourceText);
    }
};
} // namespace

bool loadTranslations()
{
    static QPointer<QTranslator> loaded;
    if (loaded)
        return true;
    // Dates, month names and file types in Qt's own dialogs follow the default locale, which is the
    // system's (English on many a school PC); the program is Turkish throughout.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QCoreApplication::installTranslator(new FileTypeTexts(qApp));
    auto* translator = new QTranslator(qApp);
    if (!translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    loaded = translator;
    return QCoreApplication::installTranslator(translator);
}

Display display()
{
    const QString platform = QGuiApplication::platformName();
    return platform == u"offscreen" || platform == u"minimal" ? Display::Unseen : Display::Seen;
}

int run(const QStringList& arguments, Dialogs& dialogs, Display display)
{
    return run(CommandLine::parse(arguments), dialogs, display);
}

int run(const CommandLine::Parsed& parsed, Dialogs& dialogs, Display display)
{
    const QString refused = !parsed.problem.isEmpty() ? parsed.problem
                            : parsed.isJob()
                                ? QStringLiteral("Pencere açmadan yapılan işler burada yapılmaz.")
                                : QString();
    if (!refused.isEmpty()) {
        std::fprintf(stderr, "%s\n", refused.toLocal8Bit().constData());
        return 2;
    }
    loadFonts();
    loadTranslations();

    QTemporaryDir demoDir;
    QString dataDir = parsed.dataDir;
    if (parsed.demo && dataDir.isEmpty())
        dataDir = demoDir.path();
    const DataFolder folder = DataFolder::resolve(dataDir);
    // A folder that held a library and is empty now is most likely a stick or a share that is not
    // connected: a new, empty library there is made only when the librarian says so.
    if (!parsed.demo && KnownLibraries::wasEmptied(folder)) {
        if (display == Display::Unseen)
            return fail(dialogs, display, KnownLibraries::emptiedRefusal(folder));
        if (!dialogs.question(KnownLibraries::emptiedQuestion(folder)))
            return 1;
    }
    // The lock lives in the folder; a folder that cannot be made fails below with its own message.
    folder.ensureExists();
    SingleWindow::Holder holder = SingleWindow::Holder::ThisComputer;
    const std::unique_ptr<SingleWindow> singleWindow = SingleWindow::claim(folder.path(), &holder);
    if (!singleWindow)
        return fail(dialogs, display, SingleWindow::alreadyOpenMessage(holder));

    if (parsed.demo) {
        if (LibraryFiles::holds(folder))
            return fail(dialogs, display,
                        QStringLiteral("Bu klasörde zaten bir kütüphane var; örnek veri yalnızca boş bir "
                                       "klasöre yazılır:\n%1")
                            .arg(folder.path()));
        try {
            LibraryFiles::create(folder);
            DemoLibrary::fillFolder(folder, parsed.demoSize == u"large" ? DemoLibrary::Size::Large
                                                                        : DemoLibrary::Size::Small);
        } catch (const DbError& error) {
            return fail(dialogs, display,
                        QStringLiteral("Örnek kütüphane oluşturulamadı:\n%1").arg(error.message()));
        } catch (const std::exception& error) {
            return fail(
                dialogs, display,
                QStringLiteral("Örnek kütüphane oluşturulamadı:\n%1").arg(QString::fromUtf8(error.what())));
        }
    }

    auto outcome = StartUp::connect(folder);
    if (auto* failure = std::get_if<StartUp::Failure>(&outcome))
        return fail(dialogs, display, failure->message);
    Connection& connection = std::get<Connection>(outcome);
    if (!(parsed.demo && parsed.dataDir.isEmpty())) // a demo's temporary folder is gone at exit
        KnownLibraries::remember(connection.folder);

    MainWindow window(connection, dialogs);
    dialogs.setWindow(&window);
    QObject::connect(singleWindow.get(), &SingleWindow::raiseRequested, &window, [&window] {
        if (window.isMinimized())
            window.showNormal();
        window.raise();
        window.activateWindow();
    });
    // After a database password change: the same library again, without re-creating demo data.
    window.setRestartHook([&] {
        const QStringList again{QStringLiteral("--data-dir"), connection.folder.path()};
        if (parsed.demo && parsed.dataDir.isEmpty())
            demoDir.setAutoRemove(false);
        // The next window must find the library free.
        singleWindow->release();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), again);
        QCoreApplication::quit();
    });
    window.show();
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    // Behind the open window, so that it opens at once. On a network share the window's connection
    // holds the file alone: a second one would only wait.
    StartUpCheck startUpCheck(connection.folder.mainDatabasePath(), connection.databasePassword,
                              [&](const QString& message) { (void)fail(dialogs, display, message); });
    if (!connection.main.onNetworkShare())
        startUpCheck.start();
    return QApplication::exec();
}

} // namespace Launcher
