#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// A database copy is written under "<target>.part" and renamed when complete (see DatabaseCopy);
// a copy killed midway leaves that file behind, as large as the library. These are removed
// where copies are pruned and at start-up, but only when they are leftovers: a ".part" still
// being written (another process's nightly backup, say) is never touched.
namespace UnfinishedCopies {

// At start-up no copy of ours is running: a ".part" untouched for this long is a leftover.
inline constexpr int quietMinutes = 10;

// Removes, with their journal and WAL companions, the files in `folder` that match one of
// `nameFilters` (each ending in ".part") and were last modified, they and their companions,
// before `before`. Returns the names removed.
QStringList remove(const QString& folder, const QStringList& nameFilters, const QDateTime& before);

} // namespace UnfinishedCopies
