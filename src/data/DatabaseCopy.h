#pragma once

#include "Database.h"
#include "Outcome.h"

#include <QString>
#include <functional>

// A consistent copy of the open main database in another file, encrypted exactly as the
// original (the same key; a library without a database password gives a plain file).
//
// write() promises: the copy holds every committed change, including those still in the
// write-ahead log, and nothing uncommitted; it is written under a temporary name in the target's
// folder, flushed to disk, proven (see Proof; it opens with the key and every table is there) and
// only then renamed over the target, so the target is either the old file or the complete new
// copy. On failure or cancel no temporary file is left. Engine and file failures throw DbError
// (nothing changed at the target); a cancel returns Outcome::cancelled().
namespace DatabaseCopy {

// Called now and then with the bytes copied so far and the total, then, while the copy is checked,
// with 0 of 0 (no measure of the check's progress is known); return false to cancel.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// What shows the written copy sound before it takes the target's name.
enum class Proof {
    // The engine's full integrity check of the copy: every page decrypted, every tree and index
    // walked. Proves the copy sound whatever the state of the library it came from.
    FullCheck,
    // The copy read back from the disk and compared byte for byte with the library's file, read
    // again under the snapshot that was copied: the copy is the library as it was, no more and no
    // less. When the library's log cannot be emptied at that moment (another reader holds it), the
    // copy is made page by page and gets the full check instead.
    SameAsLibrary,
};

Outcome<> write(Database& db, const QString& key, const QString& target, const Progress& progress = {},
                Proof proof = Proof::FullCheck);

// Opens the file with the key and checks it: integrity, every table of the main database.
// Throws DbError with a Turkish message naming what is wrong. Reports 0 of 0 through `progress`
// every few thousand engine steps; false when cancelled there.
bool verify(const QString& path, const QString& key, const Progress& progress = {});

// Checks a file that exportWithKey wrote from `original`: it opens with `key` and holds every
// table of the main database with as many rows as the original; it is left in rollback-journal
// mode, one self-contained file. Throws DbError with a Turkish message naming what is wrong.
void verifyExport(Database& original, const QString& path, const QString& key);

// Copies a file that no connection of this process has open (a backup being restored) in chunks,
// flushed to disk. False when cancelled through the progress. Throws DbError.
bool copyFile(const QString& from, const QString& to, const Progress& progress = {});

// Writes the whole database of `db` into `target` (created or emptied) under `key` (an empty key
// gives a plain SQLite file), with its schema version. The only way to change a file's key or to
// encrypt a plain file. Throws DbError; `target` may then hold a partial file.
void exportWithKey(Database& db, const QString& target, const QString& key);

// Rewrites the file at `path` (no connection of this process has it open), readable with `oldKey`
// in `oldFormat`, under `newKey` in the program's file format: exported into `temporary`, made one
// self-contained file flushed to disk, then renamed over `path` (named step "rewrite-written" just
// before). Throws DbError (a file that does not open with `oldKey` among them); false when the
// rename failed. On any failure `temporary` is removed.
bool rewriteWithKey(const QString& path, const QString& oldKey, const QString& newKey,
                    const QString& temporary, Database::Format oldFormat = Database::Format::Current);

} // namespace DatabaseCopy
