#pragma once

#include "DataFolder.h"
#include "DatabaseBackups.h"
#include "ListBackups.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

class CredentialStore;
class Database;
class Dialogs;
class QWidget;

// The work behind the hub's entries for the period close, the lists' backups, clearing and
// restores, and the database backup and restore: the questions, the preview, the safety copy
// before a mass change, the call into the logic and the message after the commit.
class ArchiveActions : public QObject
{
    Q_OBJECT
public:
    // The library as the running program holds it; `databasePassword` follows a restore.
    struct Library
    {
        Database& main;
        CredentialStore& credentials;
        QString& databasePassword;
        DataFolder folder;
    };
    struct Hooks
    {
        std::function<void()> widenHub;          // hides the operations panel's side sub-panels
        std::function<void()> rereadRecordLists; // after a change of many students or books
        std::function<void()> restart;           // starts the program anew (after a restore)
    };

    ArchiveActions(Library library, Dialogs& dialogs, Hooks hooks, QWidget* window);

    void closePeriod();
    void backupList(ListBackups::List list);
    void clearList(ListBackups::List list);
    void restoreList(ListBackups::List list);
    void backupDatabase();
    void restoreDatabase();

    // Where database backups are proposed: "Okuvan Yedekleri" in the user's documents folder.
    static QString backupFolder();
    static QString backupCancelled() { return DatabaseBackups::cancelledMessage(); }
    static QString backupDone() { return QStringLiteral("Yedekleme işlemi tamamlandı"); }

private:
    // Keeps a copy of the library before a mass change; false (reported) when none could be made:
    // the change must not run then.
    bool writeSafetyCopy(const QString& operation);
    // The moment of the list's backup; with none, the refusal is shown and nullopt returned.
    std::optional<QDateTime> existingBackup(ListBackups::List list, const QString& refusal);
    // A clearing or restore after its question: safety copy, the change, its message, the lists.
    void changeList(ListBackups::List list, const QString& operation,
                    Outcome<> (*change)(Database&, ListBackups::List));

    Library m_library;
    Dialogs& m_dialogs;
    Hooks m_hooks;
    QWidget* m_window;
};
