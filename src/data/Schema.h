#pragma once

#include <QStringList>

class Database;

// The tables of the main database and of the credential store, and their columns in order.
// Other code writes rows by these names; the column order is part of the format.
namespace Schema {

// 1: the ten tables of the first release. 2: PRGAYAR, the program's own key-value settings.
// 3: KTAPLAR's folded titles (KTPADIKUCUK) instead of an index with the program's own collation.
// 4: indexes of the reading reports (archive classes, branches and students; students by class).
// 5: the stocktake's tables (SAYIM, SAYIMBEKLENEN, SAYIMOKUMA, SAYIMDUSUM) and the loan history by
// book. They stay out of mainTables(), which drives the start-up check of the ten lists of the
// first release and what a copy's row counts are checked on.
constexpr int version = 5;

struct Table
{
    const char* name;
    QStringList columns; // the given columns in order (identity and folded columns excluded)
};

// The tables of the main database, in creation order.
const QList<Table>& mainTables();
// The single table of the credential store.
const Table& credentialTable();

// Creates every table and index of an empty main database and stamps user_version.
// Runs inside one transaction. Throws DbError.
void createMain(Database& db);
void createCredentialStore(Database& db);

// Brings a library written by an earlier version up to `version`, in one transaction.
// Returns the version found. Throws DbError.
int upgrade(Database& db);

// The names of the main tables that the database lacks (empty when all are there).
QStringList missingMainTables(Database& db);

// Whether `table` of the file has `column` (false when the table is not there). Throws DbError.
bool hasColumn(Database& db, const QString& table, const QString& column);

} // namespace Schema
