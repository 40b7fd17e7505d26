#pragma once

#include "CredentialStore.h"
#include "DataFolder.h"
#include "Database.h"
#include "Settings.h"

#include <QString>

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
