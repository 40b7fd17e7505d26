#pragma once

#include <QString>

// File moves that a power cut or a killed process may interrupt at any point. Each operation
// that moves the library's files is written so that every state between two of these calls is
// recognised and completed or undone at the next start (see LibraryFiles::openMain).
namespace FileSwap {

// Renames `from` to `to` in one step, replacing `to` when it exists, and makes the new name
// durable (fsync of the folder). False when the rename failed; nothing changed then.
bool replace(const QString& from, const QString& to);

// Removes a database file with its journal, WAL and shared-memory companions.
void removeWithCompanions(const QString& path);

// fsync of the folder that holds `path`, so that a rename or removal in it survives a power cut.
void syncFolderOf(const QString& path);
// fsync of the file at `path`, written by another handle (the engine's), before it is renamed into
// place. Throws DbError when the file cannot be opened or flushed.
void syncFile(const QString& path);

// A named step of a file swap. The tests that kill the process at each step set
// OKUVAN_KILL_AT to its name; otherwise nothing happens.
void step(const char* name);

} // namespace FileSwap
