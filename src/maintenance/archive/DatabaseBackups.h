#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Copies of the whole database that the librarian or a scheduled job writes ("dd.MM.yyyy
// OKUVNMDB.db" in a folder of backups); the copying itself is DatabaseCopy's.
namespace DatabaseBackups {

// "dd.MM.yyyy OKUVNMDB.db" for the day.
QString fileName(const QDate& day);

// The message of a backup that did not complete, for whatever reason.
inline QString cancelledMessage()
{
    return QStringLiteral("Yedekleme işlemi iptal edildi");
}

struct Pruned
{
    QStringList copies;    // the oldest dated copies
    QStringList leftovers; // unfinished dated copies (".part") of runs that were killed
};

// Removes the oldest dated copies in `folder` beyond the `keep` newest ones, and the unfinished
// dated copies last modified before `copyBegan` (the start of the copy just made; a newer one is
// another run's copy still being written). Other files are left alone.
Pruned prune(const QString& folder, int keep, const QDateTime& copyBegan);

} // namespace DatabaseBackups
