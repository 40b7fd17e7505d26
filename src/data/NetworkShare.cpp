#include "NetworkShare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/vfs.h>

namespace NetworkShare {

namespace {
// statfs f_type values of network filesystems (linux/magic.h and the filesystems' own sources).
constexpr unsigned long networkTypes[] = {
    0x6969,     // NFS
    0x517B,     // SMB (smbfs)
    0xFF534D42, // CIFS
    0xFE534D42, // SMB2/3 (smb3)
    0x564C,     // NCP (NetWare)
    0x5346414F, // AFS
    0x6B414653, // kAFS
    0x00C36400, // Ceph
    0x01021997, // 9P (v9fs)
    0x73757245, // Coda
    0x47504653, // GPFS
    0x0BD00BD0, // Lustre
};

// The nearest folder that exists: the data folder of a first run is not there yet.
QString existingFolderOf(const QString& path)
{
    QFileInfo info(path);
    QDir folder = info.isDir() ? QDir(info.absoluteFilePath()) : info.absoluteDir();
    while (!folder.exists() && !folder.isRoot())
        folder.setPath(QFileInfo(folder.absolutePath()).absolutePath());
    return folder.absolutePath();
}
} // namespace

bool holds(const QString& path)
{
    if (qEnvironmentVariableIntValue("OKUVAN_NETWORK_SHARE") == 1)
        return true;
    struct statfs info
    {
    };
    if (::statfs(QFile::encodeName(existingFolderOf(path)).constData(), &info) != 0)
        return false;
    for (const unsigned long type : networkTypes)
        if (static_cast<unsigned long>(info.f_type) == type)
            return true;
    return false;
}

} // namespace NetworkShare
