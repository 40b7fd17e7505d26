/*
 * Writes the book or student table to an .xlsx file with libxlsxwriter in two passes. The first
 * pass reads every row into memory as UTF-8 cells and measures each column's width. The second
 * pass opens the workbook in constant-memory mode and writes the heading and the cells strictly in
 * row order. Progress is counted against twice the row count, so reading ends at the halfway mark.
 * The workbook goes to the part file of ExportFiles, and commit() is reached only after the
 * workbook has closed without error.
 */
#include "SheetExport.h"

#include "Database.h"
#include "ExportFiles.h"
#include "Statement.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace SheetExport {

namespace {

Outcome<> notWritten(const QString& path)
{
    return Outcome<>::refused(ExportFiles::notWritten(path));
}

} // namespace

Outcome<> write(Database& db, SheetImport::List list, const QString& path, const ReadProgress& progress)
{
    // Written under the target's name with ".part" beside it and renamed when complete, so the
    // target is never a half-written file.
    ExportFiles file({path});
    if (const QString refused = file.refusal(); !refused.isEmpty())
        return Outcome<>::refused(refused);
    const bool books = list == SheetImport::List::Books;
    const QStringList columns =
        books ? QStringList{u"NUMARASI"_s, u"KTPADI"_s, u"ADET"_s, u"YAYINEV"_s, u"YAZAR"_s, u"RAFADET"_s}
              : QStringList{u"NUMARA"_s, u"AD"_s, u"SOYAD"_s, u"SINIF"_s, u"SUBE"_s, u"RESM"_s};
    // The photo bytes are never read: the column is written with its heading only.
    Statement rows =
        db.prepare(books ? u"SELECT NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET FROM KTAPLAR"_s
                         : u"SELECT NUMARA, AD, SOYAD, SINIF, SUBE FROM OGRNCLR"_s);
    // Books carry six values, including RAFADET. Students carry five, so the sixth heading, RESM,
    // gets a width from its heading alone and no cells.
    const int valueColumns = books ? 6 : 5;
    QList<QByteArray> cells; // row-major, UTF-8
    // Widths start at the heading's length, so a column of empty cells is still as wide as its
    // heading. For example, "NUMARA" gives 6 and, with the margin, a width of 8.
    QList<int> widths(columns.size(), 0);
    for (int c = 0; c < columns.size(); ++c)
        widths[c] = int(columns.at(c).size());
    qint64 rowCount = 0;
    while (rows.step()) {
        for (int c = 0; c < valueColumns; ++c) {
            const QString text = rows.isNull(c) ? QString() : rows.text(c);
            // The length is counted in UTF-16 units, as QString::size gives it.
            widths[c] = std::max(widths[c], int(text.size()));
            cells.append(text.toUtf8());
        }
        ++rowCount;
        // During reading the total grows with the rows. At 5000 rows it reports 5000 of 10000,
        // always half.
        if (rowCount % 5000 == 0 && progress && !progress(rowCount, rowCount * 2))
            return Outcome<>::cancelled();
    }

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go out in order; memory stays flat for any table
    // The part file's path is encoded for the file system; a null workbook means the file could
    // not be created.
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(file.part(0)).constData(), &options);
    if (!workbook)
        return notWritten(path);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName);
    lxw_format* heading = workbook_add_format(workbook);
    format_set_bold(heading);
    format_set_font_size(heading, 10);
    // No autofit in libxlsxwriter: a width in characters from the longest text, with a margin.
    for (int c = 0; c < columns.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(widths[c], 100) + 2.0, nullptr);
    for (int c = 0; c < columns.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), columns.at(c).toUtf8().constData(), heading);
    for (qint64 r = 0; r < rowCount; ++r) {
        for (int c = 0; c < valueColumns; ++c) {
            const QByteArray& text = cells.at(r * valueColumns + c);
            // Null and empty values are not written at all, so their cells stay blank instead of
            // holding an empty string.
            if (!text.isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), text.constData(), nullptr);
        }
        // At r = 4999 this reports rowCount + 5000 of rowCount * 2. On cancel the workbook is
        // closed but never committed, so the target path is not touched.
        if (r % 5000 == 4999 && progress && !progress(rowCount + r, rowCount * 2)) {
            workbook_close(workbook);
            return Outcome<>::cancelled();
        }
    }
    // In constant-memory mode the file is finished only by workbook_close, so commit waits until
    // close succeeds.
    if (workbook_close(workbook) != LXW_NO_ERROR || !file.commit())
        return notWritten(path);
    return Outcome<>::done();
}

QString proposedPath(SheetImport::List list, const QString& documentsFolder, const QDate& date)
{
    const QString name = list == SheetImport::List::Books ? u"Kitap Listesi"_s : u"Öğrenci Listesi"_s;
    // For example, "Kitap Listesi " followed by the date as two-digit day, two-digit month and
    // four-digit year, with ".xlsx" after it.
    return QDir(documentsFolder).filePath(u"%1 %2.xlsx"_s.arg(name, date.toString(u"dd.MM.yyyy"_s)));
}

} // namespace SheetExport
