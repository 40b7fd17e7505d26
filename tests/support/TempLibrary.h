#pragma once

#include "DataFolder.h"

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
