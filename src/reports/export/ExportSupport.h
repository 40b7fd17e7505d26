#pragma once

#include "ExportFiles.h"
#include "ReportExport.h"

#include <optional>

// What the writers share: their messages and the progress call.
namespace ReportExport::Support {

inline Result failed(const QString& path)
{
    return {false, ExportFiles::notWritten(path)};
}

// The refusal of targets no export may write, before anything is written.
inline std::optional<Result> refused(const ExportFiles& files)
{
    const QString message = files.refusal();
    return message.isEmpty() ? std::nullopt : std::optional<Result>(Result{false, message});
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
