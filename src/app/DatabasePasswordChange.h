#pragma once

#include <QString>

struct Connection;

// Puts a new password on the main database, all or nothing: the data is exported into a new
// file under the new key (an empty key gives a plain SQLite file), the copy is checked, and only
// then does it take the old file's place, in the same step as the credential row. Any failure
// leaves the old file, the old credential row and the open connection as they were.
namespace DatabasePasswordChange {

struct Outcome
{
    bool done = false;
    QString message; // not done: why nothing changed; done: empty, or why reopening failed
};

// Refused while another connection (another Okuvan window, a backup program) holds the file.
// On success `connection.main` is open on the new file and `connection.databasePassword` is
// the new password.
Outcome apply(Connection& connection, const QString& newPassword);

QString busyMessage();

} // namespace DatabasePasswordChange
