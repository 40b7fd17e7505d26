#pragma once

#include "DataFolder.h"
#include "Database.h"

// One demo library per benchmark process: the large one, or the small one when CTest runs the
// benchmark once as a smoke test (OKUVAN_BENCH_SMOKE). The first call decides the database
// password; an empty one leaves the main database unencrypted.
namespace BenchLibrary {
bool smoke();
const DataFolder& folder(const QString& databasePassword = {});
// The main database of folder(), opened once.
Database& database(const QString& databasePassword = {});
} // namespace BenchLibrary
