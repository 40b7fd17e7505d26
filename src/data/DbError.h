#pragma once

#include <QString>
#include <stdexcept>

// The one exception the data layer throws. An engine failure carries SQLite's result code and
// its message; a failure of the program's own around the engine (a file that cannot be made, a
// copy that does not check out) carries programFailure, which no SQLite code equals.
// Expected refusals (a duplicate number, an empty field) are results, never DbError.
class DbError : public std::runtime_error
{
public:
    static constexpr int programFailure = -1;

    DbError(int sqliteCode, const QString& message);
    // A failure of the program's own, with its Turkish message.
    static DbError program(const QString& message) { return DbError(programFailure, message); }
    // The engine's "database is locked", for a lock the program finds taken itself.
    static DbError busy();

    int code() const { return m_code; }
    QString message() const { return m_message; }

    bool isEngineError() const { return m_code != programFailure; }
    // Another connection held the database longer than the busy timeout (SQLITE_BUSY, LOCKED).
    bool isBusy() const;
    // The file or its folder cannot be written (SQLITE_READONLY, SQLITE_CANTOPEN, SQLITE_PERM).
    bool isReadOnly() const;

    // What a librarian is told: a busy database in Turkish (nothing was written), otherwise the
    // message itself.
    QString userMessage() const;

private:
    int m_code;
    QString m_message;
};
