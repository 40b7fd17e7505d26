#pragma once

#include "DataFolder.h"

#include <QString>

class CredentialStore;

// Files written by earlier versions built against SQLCipher 4 carry that library's default
// settings, which SQLCipher 3.4 (Debian 12) cannot read. The start converts them once into the
// program's one format (Database::cipherSettings), and only after the usual open was refused,
// so a library already in that format pays nothing.
namespace LibraryFormat {

// True when the keyed file at `path` opens with `key` only in SQLCipher 4's default format (never
// for a plain file, which reads the same everywhere, nor where the linked SQLCipher is 3.x).
bool opensInEarlierFormat(const QString& path, const QString& key);

// Rewrites the credential store at `path` in the program's format when it opens only with
// SQLCipher 4's defaults: exported beside it, checked, then renamed over it (named step
// "rewrite-written" before the rename). False when it opens that way neither: the caller's own
// failure stands. Throws DbError.
bool convertCredentialStore(const QString& path);

// The same for the main database keyed with `password`: exported beside it, checked row for
// row, kept as a safety copy ("Biçim Dönüştürme"), then put in place through LibrarySwap::replaceMain
// (named steps "format-exported", "format-checked" and the swap's own). Needs the file to itself
// (busy otherwise). False when the file opens with SQLCipher 4's defaults neither. Throws DbError.
bool convertMain(const DataFolder& folder, CredentialStore& credentials, const QString& password);

} // namespace LibraryFormat
