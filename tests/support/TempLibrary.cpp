#include "TempLibrary.h"

TempDataFolder::TempDataFolder() : m_dir(QDir::tempPath() + QStringLiteral("/okuvan-test-XXXXXX")) {}
