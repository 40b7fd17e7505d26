#pragma once

#include "Connection.h"
#include "DataFolder.h"

#include <QString>
#include <variant>

class DbError;

// The start-up sequence: runs once per process. A new data folder (no file of a library in it)
// gets a new library; what an interrupted creation or database password change left is completed
// or undone; anything else that is wrong comes back as one Turkish message naming the file and
// the cause.
namespace StartUp {

struct Failure
{
    QString message;
};

std::variant<Connection, Failure> connect(const DataFolder& folder);

// The message for a file of the library that could not be opened: a busy file (another program,
// or on a network share another computer, has it), a read-only one, a rejected password, or the
// engine's own words for anything else. `file` names the file for the librarian ("Ana
// veritabanı", "Şifre deposu").
QString openFailure(const QString& file, const QString& path, const DbError& error, bool onNetworkShare);

} // namespace StartUp
