#pragma once

#include <QString>

// Whether a folder lies on a network share (NFS, SMB/CIFS and the like). SQLite's WAL needs
// shared memory that does not work across machines, and such shares' locks are not to be
// trusted while two desks write: a library there is opened without WAL and held exclusively by
// the one program that has it open (see Database::open).
namespace NetworkShare {

// True for a folder (or a file's folder) on a network filesystem. OKUVAN_NETWORK_SHARE=1 makes
// every folder count as one, so that the behaviour there can be tried on a local disk.
bool holds(const QString& path);

} // namespace NetworkShare
