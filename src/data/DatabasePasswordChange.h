#pragma once

#include "Outcome.h"

#include <QString>

struct Connection;

// Puts a new password on the main database, all or nothing: the data is exported into a new
// file under the new key (an empty key gives a plain SQLite file), the copy is checked, and only
// then does it take the old file's place, in the same step as the credential row. A failure
// leaves the old file, the old credential row and the open connection as they were; a process
// killed at any step leaves files that the next start completes or undoes
// (LibraryFiles::openMain), never a stray copy of the library.
namespace DatabasePasswordChange {

// The typed fields, checked before anything is asked or written: refused with the message to
// show when the current password is wrong or the two new ones differ.
Outcome<> check(const QString& currentPassword, const QString& typedCurrent, const QString& typedNew,
                const QString& typedRepeat);

// Done with the message to show, and `connection.main` open on the new file (when reopening
// fails, the change itself stands and a restart opens the file anew) and
// `connection.databasePassword` the new password. Refused, changing nothing, while another
// connection (another Okuvan window, a backup program) holds the file. Throws DbError, with a
// Turkish message saying that nothing changed, for any other failure.
Outcome<> apply(Connection& connection, const QString& newPassword);

} // namespace DatabasePasswordChange
