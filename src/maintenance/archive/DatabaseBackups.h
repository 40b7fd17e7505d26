#pragma once

#include "DataFolder.h"

#include <QDate>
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

// Removes the oldest dated copies in `folder` beyond the `keep` newest ones (other files are left
// alone). Returns the names removed.
QStringList prune(const QString& folder, int keep);

} // namespace DatabaseBackups
