/*
 * POSIX wrappers for the steps of a file swap. They rename and then fsync the folder, remove a
 * database together with its companion files, fsync a single file or folder, and provide named
 * kill points for crash tests.
 */
#include "FileSwap.h"

#include "DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace FileSwap {

bool replace(const QString& from, const QString& to)
{
    // On failure this returns before any fsync; std::rename replaces an existing `to` in one step
    // on POSIX.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    syncFolderOf(to);
    return true;
}

void removeWithCompanions(const QString& path)
{
    for (const QString& suffix : {QString(), u"-journal"_s, u"-wal"_s, u"-shm"_s})
        QFile::remove(path + suffix);
}

void syncFolderOf(const QString& path)
{
    // Opening the folder read-only is enough to fsync it; a folder that cannot be opened is
    // skipped without error.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void syncFile(const QString& path)
{
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (handle < 0)
        throw DbError::program(u"Dosya açılamadı: %1"_s.arg(QDir::toNativeSeparators(path)));
    const int rc = ::fsync(handle);
    ::close(handle);
    if (rc != 0)
        throw DbError::program(u"Dosya diske yazılamadı: %1"_s.arg(QDir::toNativeSeparators(path)));
}

void step(const char* name)
{
    // Read once per process. A matching step name gets SIGKILL, so no destructor or cleanup runs,
    // just as in a real crash.
    static const QByteArray killAt = qgetenv("OKUVAN_KILL_AT");
    if (!killAt.isEmpty() && killAt == name)
        ::kill(::getpid(), SIGKILL);
}

} // namespace FileSwap
