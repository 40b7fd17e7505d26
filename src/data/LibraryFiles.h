#pragma once

#include "DataFolder.h"

// The two files of a library in a data folder.
namespace LibraryFiles {

// Creates both files of a new library: the main database keyed with `databasePassword` (a
// new installation has none: an empty password means an unencrypted file), the credential
// store holding that password encrypted, and the settings row. Both are built under
// temporary names and renamed when complete. Throws DbError.
void create(const DataFolder& folder, const QString& databasePassword = {});
// True when either file is present.
bool holds(const DataFolder& folder);

} // namespace LibraryFiles
