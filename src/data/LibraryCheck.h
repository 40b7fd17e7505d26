#pragma once

#include <QStringList>
#include <atomic>

class Database;

// What a technician's check of the main database finds: damage, missing tables, the rows held,
// and books whose shelf count is not their copies less the copies lent out (a warning: the
// library still works). Reads only. Throws DbError when the file cannot be read at all.
struct LibraryCheck
{
    QStringList integrityProblems; // PRAGMA integrity_check's lines; empty when it says ok
    QStringList missingTables;
    qint64 students = 0;
    qint64 books = 0;
    qint64 openLoans = 0;
    qint64 history = 0;
    qint64 archive = 0;
    QStringList shelfCountWarnings; // Turkish, one per book

    // Stops after the integrity check or the table check when either finds something.
    static LibraryCheck run(Database& db);

    // The quick damage check behind a freshly opened window: PRAGMA quick_check of the main
    // database at `path`, on a connection of its own opened here, so that it can run in a thread of
    // its own while the window uses its connection. The engine's lines (English, for a technician)
    // when it finds damage, or the failure's own words when the file cannot be read through;
    // empty when the file is sound, when it is busy, or when `stop` is set meanwhile. Never throws.
    static QStringList quickDamage(const QString& path, const QString& key, const std::atomic_bool& stop);
};
