#pragma once

#include "DataFolder.h"
#include "DatabaseCopy.h"

#include <QString>

class CredentialStore;
class Database;

// Putting a copy of the library (a database backup or a safety copy) in the place of the main
// database. The chosen file is never changed: it is staged beside the main database first,
// checked there, and the staged file replaces the main database in one rename. When the copy
// has another database password, the credential row changes in the same step: a crash at any
// moment leaves either the old file with the old row or the new file with the new row (start-up
// puts the previous file back when the row was not committed).
//
// Every failure throws DbError with a Turkish message; until replace() has renamed the file the
// main database is as it was and stays open.
namespace DatabaseRestore {

// Copies the chosen file (with its write-ahead log, if one lies beside it) to the staging name in
// the data folder, replacing an earlier staged file. Returns the staged path, or an empty one when
// cancelled through the progress.
QString stage(const DataFolder& folder, const QString& chosen, const DatabaseCopy::Progress& progress = {});
// Removes a staged file and its companions.
void discard(const QString& staged);

// True when the key opens the file (a wrong key or a file that is no database gives false).
bool opensWith(const QString& path, const QString& key);

// Opens the staged file with the key and checks it: integrity, every table, a schema this
// program can read. Leaves it as one self-contained file.
void check(const QString& staged, const QString& key);

// Replaces the main database by the staged file. `main` is closed, the file swapped and `main`
// reopened on the new file with `newKey`; `currentKey` becomes `newKey`. Refused as busy when
// another connection holds the main database.
void replace(const DataFolder& folder, CredentialStore& credentials, Database& main, QString& currentKey,
             const QString& staged, const QString& newKey);

} // namespace DatabaseRestore
