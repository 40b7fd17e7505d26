/*
 * Runs the real main window over a temporary data folder. The constructor may first create and
 * fill a small demo library. start() then connects through StartUp, keeps the connection and
 * builds the window on it with the scripted dialogs, and swaps the restart hook for a counter.
 * restart() and the destructor tear down in the same order, window first and then connection. The
 * other helpers drive the window with real mouse events or look up its panels.
 */
#include "MainWindowFixture.h"

#include "AdminLock.h"
#include "ContentPanel.h"
#include "DemoLibrary.h"
#include "LibraryFiles.h"
#include "OperationsHub.h"
#include "OperationsPanel.h"
#include "PasswordHash.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <stdexcept>

MainWindowFixture::MainWindowFixture(Library library)
{
    // For Library::Empty nothing is written here; the untouched folder goes straight to
    // StartUp::connect.
    if (library == Library::SmallDemo) {
        LibraryFiles::create(m_folder.folder());
        DemoLibrary::fillFolder(m_folder.folder(), DemoLibrary::Size::Small);
    }
    // A constructor cannot return false, so a failed start becomes an exception carrying StartUp's
    // message.
    if (!start())
        throw std::runtime_error(m_startFailure.toStdString());
}

MainWindowFixture::~MainWindowFixture()
{
    // The window is built from *m_connection, so it goes first; it must never outlive the
    // connection it was given.
    m_window.reset();
    m_connection.reset();
}

bool MainWindowFixture::start()
{
    auto outcome = StartUp::connect(m_folder.folder());
    if (auto* failure = std::get_if<StartUp::Failure>(&outcome)) {
        m_startFailure = failure->message;
        return false;
    }
    // Any outcome that is not a Failure holds the Connection, which is moved into the optional.
    m_connection.emplace(std::move(std::get<Connection>(outcome)));
    m_window = std::make_unique<MainWindow>(*m_connection, m_dialogs);
    // A restart request only bumps the counter; a test that wants the restart calls restart()
    // itself.
    m_window->setRestartHook([this] { ++m_restarts; });
    m_window->show();
    // Focus only works in an active window; the offscreen platform activates on request.
    m_window->activateWindow();
    // The wait is skipped when the window is already active, and a timeout only warns, so tests
    // that need no focus still run.
    if (QApplication::activeWindow() != m_window.get() && !QTest::qWaitForWindowActive(m_window.get()))
        qWarning("the main window did not become active");
    return true;
}

bool MainWindowFixture::restart()
{
    m_window.reset();
    m_connection.reset();
    return start();
}

AdminLock& MainWindowFixture::lock() const
{
    return m_window->adminLock();
}

OperationsPanel& MainWindowFixture::operationsPanel() const
{
    return *m_window->operationsPanel();
}

void MainWindowFixture::setAdministratorPassword(const QString& password)
{
    // The hash goes both to the database and to the connection's in-memory settings, so the
    // running window and a later restart() see the same password; the lock is told last.
    const QString stored = PasswordHash::make(password);
    Settings::writeAdministratorPassword(m_connection->main, stored);
    m_connection->settings.administratorPassword = stored;
    lock().passwordChanged();
}

void MainWindowFixture::clickTile(MainWindow::Tile tile)
{
    QTest::mouseClick(m_window->tile(tile), Qt::LeftButton);
}

namespace {
void movePointerOver(QWidget* widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    // The move carries both the local centre and its global position, with no button held.
    QMouseEvent move(QEvent::MouseMove, centre, widget->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}
} // namespace

void MainWindowFixture::hoverTile(MainWindow::Tile tile)
{
    movePointerOver(m_window->tile(tile));
}

void MainWindowFixture::hoverBackdrop()
{
    movePointerOver(m_window->backdrop());
}

void MainWindowFixture::clickHubEntry(const QString& caption)
{
    // The caption is looked up before the visibility check, so an unknown caption is reported even
    // when the panel is closed.
    HubEntry* entry = operationsPanel().entry(caption);
    if (!entry)
        throw std::runtime_error("no hub entry: " + caption.toStdString());
    if (!operationsPanel().isVisible())
        throw std::runtime_error("the operations panel is not open");
    // Open the entry's group first, as the librarian would, and scroll it into view.
    OperationsHub* hub = operationsPanel().hub();
    for (size_t i = 0; i < hub->groups().size(); ++i) {
        const auto& entries = hub->groups()[i]->entries();
        if (std::find(entries.begin(), entries.end(), entry) != entries.end() &&
            !hub->groups()[i]->isExpanded())
            hub->expandGroup(int(i));
    }
    // The layout is settled first so that a group expanded just above has its geometry before
    // ensureWidgetVisible() scrolls; otherwise it would scroll to stale positions.
    hub->widget()->layout()->activate();
    hub->ensureWidgetVisible(entry);
    QTest::mouseClick(entry, Qt::LeftButton);
}

std::vector<ContentPanel*> MainWindowFixture::visiblePanels() const
{
    std::vector<ContentPanel*> shown;
    for (ContentPanel* panel : m_window->contentPanels()) {
        if (panel->isVisible())
            shown.push_back(panel);
    }
    return shown;
}
