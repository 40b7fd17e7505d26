#include "DataFolder.h"

#include <QDir>
#include <QStandardPaths>

DataFolder::DataFolder(QString path) : m_path(QDir::cleanPath(QDir(path).absolutePath())) {}

DataFolder DataFolder::resolve(const QString& dataDirArgument)
{
    if (!dataDirArgument.isEmpty())
        return DataFolder(dataDirArgument);
    return DataFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString DataFolder::mainDatabasePath() const
{
    return QDir(m_path).filePath(mainDatabaseName());
}

QString DataFolder::credentialStorePath() const
{
    return QDir(m_path).filePath(credentialStoreName());
}

bool DataFolder::ensureExists() const
{
    return QDir().mkpath(m_path);
}
