#pragma once

#include "DataFolder.h"
#include "DatabaseCopy.h"

#include <QString>

class CredentialStore;
class Database;

// Putting a copy of the library (a database backup or a safety copy) in the place of the main
// database. The chosen file is never changed: it is staged beside the main database first,
// checked there, and the staged file replaces the main database through LibrarySwap, the same
// crash-safe step as a database password change.
//
// Every failure throws DbError with a Turkish message; until replace() has put the file in place
// the main database is as it was and stays open.
namespace DatabaseRestore {

// Copies the chosen file (with its write-ahead log, if one lies beside it) to the staging name in
// the data folder, replacing an earlier staged file. Returns the staged path, or an empty one when
// cancelled through the progress.
QString stage(const DataFolder& folder, const QString& chosen, const DatabaseCopy::Progress& progress = {});
// Removes a staged file and its companions.
void discard(const QString& staged);

// True when the key opens the staged file. One written with SQLCipher 4's defaults by an earlier
// version is first rewritten in the program's format. Anything that does not open gives false, a
// damaged file included: check() tells that one apart afterwards.
bool opensWith(const QString& staged, const QString& key);

// Opens the staged file with the key and checks it: integrity, every table, a schema this
// program can read. Leaves it as one self-contained file.
void check(const QString& staged, const QString& key);

// Replaces the main database by the staged file, readable with `copyKey`: rewritten first under
// `newKey` when that differs (a restore keeps the library's password unless the librarian chooses
// the copy's). `main` is reopened on the new file and `currentKey` becomes `newKey`; when the key
// changed, the safety copies follow it (SafetyCopies::rekey) and what the librarian is told about
// them is returned, empty otherwise. Refused as busy when another connection holds the main
// database.
QString replace(const DataFolder& folder, CredentialStore& credentials, Database& main, QString& currentKey,
                const QString& staged, const QString& copyKey, const QString& newKey);

} // namespace DatabaseRestore
