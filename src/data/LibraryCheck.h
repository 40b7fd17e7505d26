#pragma once

#include <QStringList>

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
};
