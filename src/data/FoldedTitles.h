#pragma once

#include <QString>

class Database;
struct sqlite3;

// Book titles folded the Turkish way (TurkishText::fold) in a column of their own after the
// given columns of KTAPLAR (KTPADIKUCUK), with an ordinary index on it. A case-blind title lookup is then a
// plain indexed equality, and the file needs nothing of this program to be checked, counted or
// written by a standard SQLite client.
namespace FoldedTitles {

// Registers okuvan_fold(text) on a new connection. Returns SQLite's result code.
int registerFunction(sqlite3* db);

// Keeps the folded column in step with every book added and every title changed through this
// connection. The triggers are temporary (they live in the connection, not in the file), so
// the file's schema stays plain. Does nothing when KTAPLAR or the column is not there.
// Throws DbError.
void follow(Database& db);

// Folds the titles of rows that another program added (or whose folded title it cleared). A
// title that another program changed keeps its old folded form until then: checking every row
// would fold the whole catalogue at each start. Only reads when no row lacks its folded title.
// Returns the number of rows folded. Throws DbError.
int refresh(Database& db);

} // namespace FoldedTitles
