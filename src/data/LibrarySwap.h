#pragma once

#include "DataFolder.h"

#include <QString>

class CredentialStore;
class Database;

// The one way a new file takes the main database's place (a database password change, a restore,
// a change of file format). The file swap and the credential row change as one step: a process
// killed at any named step (FileSwap::step) leaves either the old file with the old row or the new
// file with the new row, and the next start (LibraryFiles::openMain) completes or undoes it.
namespace LibrarySwap {

// While held, no other connection can read or write the main file: the connection leaves WAL
// (which needs every other connection gone) and locks the file exclusively. Throws DbError, busy
// at once (no waiting) when another connection has the file open. Gives the file back in its usual
// mode when released, unless the connection was closed meanwhile.
class ExclusiveHold
{
public:
    explicit ExclusiveHold(Database& db);
    ~ExclusiveHold();
    ExclusiveHold(const ExclusiveHold&) = delete;
    ExclusiveHold& operator=(const ExclusiveHold&) = delete;

private:
    void release();
    Database& m_db;
};

// Puts `replacement` (a complete, checked, self-contained file keyed with `newKey`) in the place of
// the main database that `main` holds (under an ExclusiveHold). When `newKey` differs from
// `currentKey` the credential row is changed in the same step. `main` is closed once the new file
// is in place; the caller opens it anew. Named steps: "row-written" (key changes only),
// "main-set-aside", "new-main-in-place", "row-committed". Throws DbError with a Turkish message;
// before "new-main-in-place" the old file is in place and `main` still open.
void replaceMain(const DataFolder& folder, CredentialStore& credentials, Database& main,
                 const QString& replacement, const QString& currentKey, const QString& newKey);

} // namespace LibrarySwap
