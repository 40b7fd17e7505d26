#pragma once

#include "ReportExport.h"

#include <QDir>

// What the writers share: their messages and the progress call.
namespace ReportExport::Support {

inline Result failed(const QString& path)
{
    return {false, QStringLiteral("Dosya yazılamadı: ") + QDir::toNativeSeparators(path)};
}

inline Result cancelled()
{
    return {false, QStringLiteral("Dışa aktarma iptal edildi.")};
}

inline bool goOn(const Progress& progress, int done, int total)
{
    return !progress || progress(done, total);
}

} // namespace ReportExport::Support
