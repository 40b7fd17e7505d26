#pragma once

#include "DataFolder.h"

#include <QDateTime>
#include <QTemporaryDir>

// A temporary data folder for one test; removed with the object.
class TempDataFolder
{
public:
    TempDataFolder();
    DataFolder folder() const { return DataFolder(m_dir.path()); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Writes a small file at `path` last modified at `modified` (leftover copies are judged by it);
// false when it cannot.
bool writeFileModifiedAt(const QString& path, const QDateTime& modified);

// Rewrites the keyed file at `path` (no connection open) as SQLCipher 4 writes one by default, as
// earlier versions built on Debian 13 did; true when it then opens only that way.
bool rewriteInSqlcipher4Defaults(const QString& path, const QString& key);
