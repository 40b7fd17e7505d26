#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Report;

// Writers of a report's export files. Each writes the whole report to `path`; the chosen files
// are replaced only once every new one is complete (a failed or cancelled export leaves every
// old file as it was). `progress(done, total)` is called as the work advances; returning false
// cancels.
namespace ReportExport {

using Progress = std::function<bool(int done, int total)>;

struct Result
{
    bool done = false;
    QString message; // Turkish, for the user, when not done
};

enum class Format { Pdf, Xlsx, Docx, Odt, Png };

// What the program shows of a format: the menu's caption, the file dialog's filter, the suffix.
struct FormatInfo
{
    Format format;
    QString caption;
    QString filter;
    QString suffix;
};

// Every format, in the order the export menu lists them.
const QList<FormatInfo>& formats();
const FormatInfo& info(Format format);

// Writes the report in `format` (PNG at 150 dpi).
Result write(Format format, const Report& report, const QString& path, const Progress& progress = {});

// The pages as they print, fonts embedded and subset, text searchable; written page by page
// (memory stays flat for any length).
Result toPdf(const Report& report, const QString& path, const Progress& progress = {});
// The same pages through Qt's PDF writer, as the printer path draws them: what toPdf falls back
// on when the report font's file is missing, and its reference in the tests.
Result toQtPdf(const Report& report, const QString& path, const Progress& progress = {});
// One image a page at `dpi`: the chosen name for a single page, name-1.png, name-2.png … otherwise.
Result toPng(const Report& report, const QString& path, int dpi = 150, const Progress& progress = {});
// Every text the pages carry, in reading order: the rows in the layout's columns under their
// captions, the other texts (title, group captions, student boxes, totals, summary) as rows or
// paragraphs of their own where they stand. The spreadsheet's columns are as wide as their
// longest text; the documents' tables take the layout's column widths and alignments.
Result toXlsx(const Report& report, const QString& path, const Progress& progress = {});
Result toDocx(const Report& report, const QString& path, const Progress& progress = {});
Result toOdt(const Report& report, const QString& path, const Progress& progress = {});

// The files toPng writes for a report of `pageCount` pages.
QStringList pngFileNames(const QString& path, int pageCount);

} // namespace ReportExport
