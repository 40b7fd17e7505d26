#pragma once

#include "MainWindow.h"
#include "ScriptedDialogs.h"
#include "StartUp.h"
#include "TempLibrary.h"

#include <memory>
#include <optional>

class AdminLock;
class OperationsPanel;

// The real main window on a temporary data folder, with scripted dialogs (no real box ever
// opens) and the restart after a database password change replaced by a counter.
//
//     MainWindowFixture app;                      // new empty library, no administrator password
//     MainWindowFixture app(MainWindowFixture::Library::SmallDemo);
//     app.clickTile(MainWindow::Tile::Students);
//     auto* panel = qobject_cast<StudentsPanel*>(app.window().studentsPanel());
class MainWindowFixture
{
public:
    enum class Library { Empty, SmallDemo };

    explicit MainWindowFixture(Library library = Library::Empty);
    ~MainWindowFixture();

    MainWindow& window() const { return *m_window; }
    ScriptedDialogs& dialogs() { return m_dialogs; }
    Connection& connection() { return *m_connection; }
    Database& database() { return m_connection->main; }
    AdminLock& lock() const;
    OperationsPanel& operationsPanel() const;
    DataFolder folder() const { return m_folder.folder(); }

    // Stores an administrator password (its hash) and locks, as at a start with that password.
    // An empty password removes it: no lock.
    void setAdministratorPassword(const QString& password);

    // A real mouse click on a tile, and pointer movement over a tile or the backdrop.
    void clickTile(MainWindow::Tile tile);
    void hoverTile(MainWindow::Tile tile);
    void hoverBackdrop();
    // A click on a hub entry by its caption (two leading blanks included); opens its group first.
    // The operations panel must be open.
    void clickHubEntry(const QString& caption);

    // The panels showing now.
    std::vector<ContentPanel*> visiblePanels() const;

    // Closes the window and both databases and starts anew on the same folder, as the program
    // does after a restart. False (with the failure in startFailure()) when it cannot connect.
    bool restart();
    QString startFailure() const { return m_startFailure; }

    int restartCount() const { return m_restarts; }

private:
    bool start();

    TempDataFolder m_folder;
    ScriptedDialogs m_dialogs;
    std::optional<Connection> m_connection;
    std::unique_ptr<MainWindow> m_window;
    QString m_startFailure;
    int m_restarts = 0;
};
