#pragma once

#include "DataFolder.h"

#include <QString>

// The data folders where a window of this program has opened a library, kept in the user's
// settings (outside the folders themselves). A folder that held a library and is now empty is
// most likely a USB stick or a share that is not connected, or a library moved away: it is
// never silently given a new, empty library.
namespace KnownLibraries {

// Remembers the folder (as given and its canonical path). Writes the user's settings.
void remember(const DataFolder& folder);
// Whether a window opened a library in the folder before, reached by either path, and the
// library's files are not there now.
bool wasEmptied(const DataFolder& folder);

// The question before a new library is made in such a folder (Yes makes it).
QString emptiedQuestion(const DataFolder& folder);
// What a job without a window says, refusing such a folder.
QString emptiedRefusal(const DataFolder& folder);

} // namespace KnownLibraries
