#pragma once

#include "CredentialStore.h"
#include "DataFolder.h"
#include "Database.h"
#include "Settings.h"

#include <QString>
#include <optional>
#include <variant>

// Everything the running program holds open: both databases, the decrypted password and the
// settings row as read at start.
struct Connection
{
    DataFolder folder;
    CredentialStore credentials;
    Database main;
    QString databasePassword;
    Settings settings;
};

// The start-up sequence: runs once per process. A new data folder (neither file present) gets
// a new library; anything else that is wrong comes back as one Turkish message naming the file
// and the cause.
namespace StartUp {

struct Failure
{
    QString message;
};

std::variant<Connection, Failure> connect(const DataFolder& folder);

} // namespace StartUp
