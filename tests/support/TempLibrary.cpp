#include "TempLibrary.h"

#include <QFile>

TempDataFolder::TempDataFolder() : m_dir(QDir::tempPath() + QStringLiteral("/okuvan-test-XXXXXX")) {}

bool writeFileModifiedAt(const QString& path, const QDateTime& modified)
{
    QFile file(path);
    // Flushed before the time is set: a later write would move it.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write("SQLite format 3") > 0 &&
           file.flush() && file.setFileTime(modified, QFileDevice::FileModificationTime);
}
