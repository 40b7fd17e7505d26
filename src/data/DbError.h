#pragma once

#include <QString>
#include <stdexcept>

struct sqlite3;

// The one exception the data layer throws. An engine failure carries SQLite's result code and
// its message; a failure of the program's own around the engine (a file that cannot be made, a
// copy that does not check out) carries programFailure, which no SQLite code equals.
// Expected refusals (a duplicate number, an empty field) are results, never DbError.
class DbError : public std::runtime_error
{
public:
    static constexpr int programFailure = -1;
    // The connection's file no longer has its name (its folder was removed or renamed, or another
    // file took its place): the write was refused before it reached the file.
    static constexpr int libraryMoved = -2;

    DbError(int sqliteCode, const QString& message);
    // A failure of the program's own, with its Turkish message.
    static DbError program(const QString& message) { return DbError(programFailure, message); }
    // The engine's "database is locked", for a lock the program finds taken itself.
    static DbError busy();
    // The failure of a call on `db` that returned `rc`, with the engine's message (or `message`
    // when given); a DbError with libraryMoved instead when the file the connection has open is no
    // longer at its path, so that a write refused for that reason says why.
    static DbError fromEngine(sqlite3* db, int rc, const QString& message = {});
    // Whether the main file of `db` is no longer at its path (SQLITE_FCNTL_HAS_MOVED).
    static bool hasMoved(sqlite3* db);

    int code() const { return m_code; }
    // The engine's message, except for a busy or read-only file, a damaged file or one that is no
    // database (or has another key), a full disk, a disk error, a file that cannot be opened, and
    // a file no longer at its path: every box that shows a DbError's message then tells the
    // librarian in Turkish what happened and what to do, never SQLite's English ("database disk
    // image is malformed"). For the damage and disk causes the engine's words go to standard
    // error (qWarning) when the DbError is made; a key that does not open a file is expected
    // wherever a key is tried, and says nothing there.
    QString message() const { return m_message; }
    // The engine's own words, for the cases where message() replaced them.
    QString engineMessage() const { return m_engineMessage; }

    bool isEngineError() const { return m_code >= 0; }
    bool isLibraryMoved() const { return m_code == libraryMoved; }
    // Another connection held the database longer than the busy timeout (SQLITE_BUSY, LOCKED).
    bool isBusy() const;
    // The file cannot be written (SQLITE_READONLY, SQLITE_PERM).
    bool isReadOnly() const;
    // The file, or a companion file the engine makes beside it, cannot be opened (SQLITE_CANTOPEN):
    // a missing file, or a folder that cannot be written.
    bool cannotOpen() const;
    // The file holds another key, or is no database at all (SQLITE_NOTADB).
    bool rejectsKey() const;
    // A UNIQUE, NOT NULL or CHECK rule of the file refused the change (SQLITE_CONSTRAINT).
    bool isConstraint() const;

    // What a librarian is told: the same as message().
    QString userMessage() const { return m_message; }

private:
    int m_code;
    QString m_engineMessage;
    QString m_message;
};
