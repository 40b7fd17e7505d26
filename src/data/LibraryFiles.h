#pragma once

#include "DataFolder.h"
#include "Database.h"

#include <QStringList>
#include <optional>

// The two files of a library in a data folder, and the names they pass through while they are
// made or replaced.
namespace LibraryFiles {

// Creates both files of a new library: the main database keyed with `databasePassword` (a
// new installation has none: an empty password means an unencrypted file), the credential
// store holding that password encrypted, and the settings row. Both are built under
// temporary names and renamed when complete, the credential store first. Throws DbError.
void create(const DataFolder& folder, const QString& databasePassword = {});
// True when either file is present, or a main database set aside by an unfinished password
// change: a folder that holds any of them is never given a new library.
bool holds(const DataFolder& folder);

// The main database under its new key while a password change builds it.
QString rekeyedPath(const DataFolder& folder);
// The main database as it was, set aside while a password change puts the new one in place.
QString previousPath(const DataFolder& folder);
// A backup copied beside the main database while a restore checks it and puts it in place.
QString restoreStagingPath(const DataFolder& folder);
// The suffixes of every name above and of the others the two files pass through (".new" while a
// creation builds them, ".unconfirmed" from an earlier version): each of them names a library file.
const QStringList& passingSuffixes();

// Opens the main database with the password the credential store holds, first completing or
// undoing whatever an interrupted creation or password change left: the file that opens with
// that password is the library, and it takes the main name. Every other copy is removed once
// the library is open, so none outlives the interruption (a plaintext copy of an encrypted
// library among them). nullopt when there is no main database under any of its names. Throws
// DbError when the file is busy, read-only, damaged or rejects the password; files are then
// left as they are.
// From the call on, no writer in the process may write over this folder's library files
// (WriteTargets::protect).
std::optional<Database> openMain(const DataFolder& folder, const QString& password);

} // namespace LibraryFiles
