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
// The resident-set peak of this process in MB (Linux /proc); resetPeak() starts a new peak
// (clear_refs "5"), so that a run shows what one operation adds to what is already in memory.
double peakMb();
void resetPeak();
} // namespace BenchLibrary
