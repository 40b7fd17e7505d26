#pragma once

#include <QString>

class Database;

// Branches (SUBE, OGRSB) are kept in Turkish upper case wherever they enter, so that "5/c" and
// "5/C" are one class in the lists, the charts, the archive and the promotion.
namespace Branches {

// A branch as stored: the single-line rule, then Turkish upper case ("i" → "İ", "ı" → "I").
QString stored(const QString& typed);

// Whether any table that holds a branch (the students, the open and returned loans, the archive
// and the backups of the students and of the loan history) holds one not in upper case. Looked
// at once per library: a library found (or made) all upper case is marked so in its settings, and
// later calls answer false at once. The mark travels with the file, so a restored copy from before
// it is looked at again.
bool anyToUpperCase(Database& db);
// Upper-cases the branches of those tables and sets the mark, in one transaction. Throws DbError
// (nothing changed).
void upperCaseEverywhere(Database& db);
// Upper-cases the branches in one column of one table, in the caller's transaction. `table` and
// `column` are fixed names, never typed.
void upperCase(Database& db, const QString& table, const QString& column);

} // namespace Branches
