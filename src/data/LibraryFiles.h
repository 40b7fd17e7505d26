#pragma once

#include "DataFolder.h"

// The two files of a library in a data folder.
namespace LibraryFiles {

// Creates both files of a new library: the main database without a password, the credential
// store holding the encrypted empty password, and the settings row. Both are built under
// temporary names and renamed when complete. Throws DbError.
void create(const DataFolder& folder);
// True when either file is present.
bool holds(const DataFolder& folder);

} // namespace LibraryFiles
