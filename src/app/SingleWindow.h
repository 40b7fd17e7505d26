#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// One window per library on this computer. The window of a data folder holds an advisory lock
// (flock) on a lock file in that folder for as long as it runs; the kernel drops it when the
// process ends, killed or not. A second window finds the lock taken, asks the first to come to
// the front through a local socket named after the folder, and does not start. Jobs without a
// window never take the lock: they run beside an open window as before.
class SingleWindow : public QObject
{
    Q_OBJECT

public:
    // The lock file's name in the data folder. Never a database file: closing a descriptor of
    // one would drop SQLite's own locks for the whole process.
    static QString lockFileName() { return QStringLiteral(".okuvan-pencere.lock"); }

    // Where the window holding a library is, as far as this computer can tell.
    enum class Holder {
        ThisComputer, // it answered and was asked to come to the front
        Unknown       // none answered here: another computer's, on a shared folder
    };

    // The lock of `folderPath` (an existing folder), or nullptr when another window holds it;
    // `holder` then says where (see Holder). A folder where no lock file can be made (read-only)
    // gets a claim without a lock: opening the library there fails with its own message.
    static std::unique_ptr<SingleWindow> claim(const QString& folderPath, Holder* holder = nullptr);
    ~SingleWindow() override;

    // Gives the lock up before this process ends (a restart starts the next window first).
    void release();

    // What the librarian is told when the library is already open in another window.
    static QString alreadyOpenMessage(Holder holder = Holder::ThisComputer);

signals:
    // Another start asked for this window.
    void raiseRequested();

private:
    SingleWindow(int fd, const QString& serverName);
    int m_fd = -1;
    QLocalServer* m_server = nullptr;
};
