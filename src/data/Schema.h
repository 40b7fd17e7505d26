#pragma once

#include <QStringList>

class Database;

// The tables of the main database and of the credential store, and their columns in order.
// Other code writes rows by these names; the column order is part of the format.
namespace Schema {

constexpr int version = 1;

struct Table
{
    const char* name;
    QStringList columns; // the given columns in order (identity columns excluded)
};

// The ten tables of the main database, in creation order.
const QList<Table>& mainTables();
// The single table of the credential store.
const Table& credentialTable();

// Creates every table and index of an empty main database and stamps user_version.
// Runs inside one transaction. Throws DbError.
void createMain(Database& db);
void createCredentialStore(Database& db);

// The names of the main tables that the database lacks (empty when all are there).
QStringList missingMainTables(Database& db);

} // namespace Schema
