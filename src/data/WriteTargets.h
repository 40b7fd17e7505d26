#pragma once

#include "DataFolder.h"

#include <QString>

// The one check every writer of a file the librarian names (exports, backups, charts, lists)
// runs before it writes: a chosen name must never lead onto the library's own files, the names
// those files pass through, the safety copies, another writer's temporary file, or something
// that is not a plain file (a folder, a device, a pipe). SafetyCopies writes into its own folder
// without asking here.
namespace WriteTargets {

// Adds the library of `folder` to those no writer may write over, for the rest of the process.
// LibraryFiles::openMain calls it, so every library the program opens is protected.
void protect(const DataFolder& folder);

// True when `path` names, directly or through a symbolic link, one of the files of the library
// in `folder`: its main database or credential store, their -wal, -shm and -journal companions,
// and the names they take while a creation, password change or restore moves them.
bool isLibraryFile(const DataFolder& folder, const QString& path);

// True when `path` names one of the files of any library this process protects (see protect()).
// Readers refuse these too: opening and closing such a file outside SQLite drops the process's
// locks on the live database.
bool isProtectedLibraryFile(const QString& path);

// Empty when a file may be written at `path`; otherwise the Turkish message, naming the file,
// that says why not. Checks every protected library and the rules that hold without one.
QString refusal(const QString& path);

} // namespace WriteTargets
