#pragma once

struct sqlite3;

// The collation "turkish": texts in the Turkish alphabet, case-blind (TurkishText::sortKey), for
// the ORDER BY of statements whose rows go to the librarian as they come (reports, pickers).
// It lives in each connection only; nothing in the file's schema names it, so the file stays
// readable by any SQLite client.
namespace TurkishCollation {

inline constexpr const char* name = "turkish";

// Registers the collation on a new connection. Returns SQLite's result code.
int registerOn(sqlite3* db);

} // namespace TurkishCollation
