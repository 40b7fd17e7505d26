#include "UnfinishedCopies.h"

#include "FileSwap.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace UnfinishedCopies {

namespace {
// A copy through the engine may be writing to its journal or WAL while the file itself waits.
QDateTime lastTouched(const QFileInfo& file)
{
    QDateTime latest = file.lastModified();
    for (const QString& suffix : {u"-journal"_s, u"-wal"_s, u"-shm"_s}) {
        const QFileInfo companion(file.absoluteFilePath() + suffix);
        if (companion.exists())
            latest = std::max(latest, companion.lastModified());
    }
    return latest;
}
} // namespace

QStringList remove(const QString& folder, const QStringList& nameFilters, const QDateTime& before)
{
    QStringList removed;
    for (const QFileInfo& file : QDir(folder).entryInfoList(nameFilters, QDir::Files)) {
        if (lastTouched(file) >= before)
            continue;
        FileSwap::removeWithCompanions(file.absoluteFilePath());
        if (!QFileInfo::exists(file.absoluteFilePath()))
            removed << file.fileName();
    }
    return removed;
}

} // namespace UnfinishedCopies
