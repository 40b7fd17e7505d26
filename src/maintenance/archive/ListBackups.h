#pragma once

#include "Outcome.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Database;

// One spare copy of each list inside the main database: the students, the books and the loan
// history each have a backup table that holds the latest backup, every row stamped with its
// moment (YEDEKTRH). Backing up, clearing and restoring are one transaction each, their message
// comes after the commit; engine failures throw DbError and change nothing.
namespace ListBackups {

enum class List { Students, Books, Loans };

// The texts the librarian reads for a list.
struct Texts
{
    QString name; // as in the names of safety copies: "Öğrenci Listesi"
    QString backupQuestion;
    QString backupDone;
    QString clearQuestion; // the first line of the clearing question
    QString clearDone;
    QString restoreQuestion;
    QString restoreDone;
    QString noBackupForClear;
    QString emptyBackup;
    QString emptyListSubject; // opens the question asked before an empty list is backed up
};
const Texts& texts(List list);

// The moment of the backup the table holds; nullopt when it holds none.
std::optional<QDateTime> backupMoment(Database& db, List list);

// The clearing question with the backup's date and time (minutes, no seconds).
QString clearQuestion(List list, const QDateTime& backupMoment);

// When the list is empty and its backup holds rows, the question to ask before a backup would put
// the empty list in their place (naming how many rows the backup holds and when it was taken);
// nullopt otherwise. Throws DbError.
std::optional<QString> emptyListQuestion(Database& db, List list);

// Replaces the backup with the list as it is now, stamped with `now`.
Outcome<> backup(Database& db, List list, const QDateTime& now);
// Deletes every row of the list; refused (nothing deleted) when the list has no backup.
Outcome<> clear(Database& db, List list);
// Replaces the list with the backup; refused (nothing changed) when the backup is empty.
Outcome<> restore(Database& db, List list);

} // namespace ListBackups
