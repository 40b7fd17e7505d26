#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Report;

// Writers of a report's export files. Each writes the whole report to `path`, replacing a file
// of that name only once the new one is complete (a failed export leaves the old file as it
// was). `progress(done, total)` is called as the work advances; returning false cancels.
namespace ReportExport {

using Progress = std::function<bool(int done, int total)>;

struct Result
{
    bool done = false;
    QString message; // Turkish, for the user, when not done
};

// The pages as they print, fonts embedded.
Result toPdf(const Report& report, const QString& path, const Progress& progress = {});
// One image a page at `dpi`: the chosen name for a single page, name-1.png, name-2.png … otherwise.
Result toPng(const Report& report, const QString& path, int dpi = 150, const Progress& progress = {});
// The report's rows under its column captions, columns as wide as their longest text.
Result toXlsx(const Report& report, const QString& path, const Progress& progress = {});
// A word-processor document: the title, the run date and the table of rows.
Result toDocx(const Report& report, const QString& path, const Progress& progress = {});
Result toOdt(const Report& report, const QString& path, const Progress& progress = {});

// The files toPng writes for a report of `pageCount` pages.
QStringList pngFileNames(const QString& path, int pageCount);

} // namespace ReportExport
