#pragma once

#include "DataFolder.h"
#include "DatabaseCopy.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Safety copies: before an operation that replaces or deletes many rows at once (a period close,
// clearing or restoring a list, deleting an archived period, an import, restoring the whole
// database), the program keeps a consistent copy of the main database in the folder
// "Güvenlik Kopyaları" beside the data files, named after the moment and the operation, so that
// a mistake can be undone by restoring that copy. The newest `kept` copies are kept.
namespace SafetyCopies {

inline constexpr int kept = 20;

// The label of the progress box while a copy is written before a period close, a restore or a
// deletion.
inline QString progressLabel()
{
    return QStringLiteral("Güvenlik kopyası alınıyor...");
}

struct Entry
{
    QString path;
    QDateTime moment;  // local time, to the second
    QString operation; // as given to write(), e.g. "Dönem Kapatma"
};

QString folder(const DataFolder& dataFolder);

// Writes a copy of `db` (keyed with `key`, as the library is) before `operation`, then removes the
// oldest copies beyond `kept` and the leftovers of copies that were killed before this one began. Returns the
// new copy's path. Throws DbError (nothing written) when the copy cannot be made: the caller must then not
// run the operation. A cancel through `progress` returns an empty path.
QString write(Database& db, const QString& key, const DataFolder& dataFolder, const QString& operation,
              const DatabaseCopy::Progress& progress = {});

// The copies in the folder, newest first.
QList<Entry> list(const DataFolder& dataFolder);

// Removes the unfinished copies (".part" files) at the program's start, when no copy of this process
// runs: those left untouched for UnfinishedCopies::quietMinutes, so that a copy another process is
// writing is left alone. Returns their names.
QStringList removeLeftoversAtStart(const DataFolder& dataFolder);

// Brings every copy in the folder under `newKey` after the library's password changed from
// `oldKey`, so that no copy stays readable without the new password (a plain copy made before a
// password was set) or keeps an old one. A copy that opens with neither key, or cannot be
// rewritten, is removed. Returns what the librarian is told, empty when there was nothing to do.
QString rekey(const DataFolder& dataFolder, const QString& oldKey, const QString& newKey);

} // namespace SafetyCopies
