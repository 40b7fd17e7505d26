/*
 * Writes a Report as PDF, PNG page images, XLSX, DOCX or ODT. Every writer writes to a
 * Replacement's ".part" file and commits it only after the output is closed, so an early return
 * discards the partial file. PDF and PNG paint each page through ReportPainter at a
 * pixels-per-millimetre scale. The three document formats first copy captions and cell texts into
 * a Table with tableOf, which reports the first half of a doubled progress total; the writers then
 * report the second half. DOCX and ODT build their XML as strings and pack the parts into a zip
 * archive with Package.
 */
#include "ReportExport.h"

#include "Moment.h"
#include "Report.h"
#include "ReportPainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <optional>
#include <xlsxwriter.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace ReportExport {

namespace {
Result failed(const QString& path)
{
    // Native separators, so a Windows path reads with backslashes in the message.
    return {false, u"Dosya yazılamadı: "_s + QDir::toNativeSeparators(path)};
}

Result cancelled()
{
    return {false, u"Dışa aktarma iptal edildi."_s};
}

// An empty Progress counts as "go on"; only a callback that returns false cancels.
bool report(const Progress& progress, int done, int total)
{
    return !progress || progress(done, total);
}

// Writes beside the target and swaps the finished file in, so the target is either the old
// file or the complete new one.
class Replacement
{
public:
    // The part file sits beside the target: "a.pdf" is written as "a.pdf.part".
    explicit Replacement(QString target) : m_target(std::move(target)), m_part(m_target + u".part"_s) {}
    ~Replacement()
    {
        // An uncommitted part is removed on every exit, including cancellation and failure.
        if (!m_committed)
            QFile::remove(m_part);
    }
    const QString& part() const { return m_part; }
    bool commit()
    {
        // QFile::rename does not overwrite an existing file, so the old target is removed first.
        if (QFile::exists(m_target) && !QFile::remove(m_target))
            return false;
        m_committed = QFile::rename(m_part, m_target);
        return m_committed;
    }

private:
    QString m_target;
    QString m_part;
    bool m_committed = false;
};

// Cells that become spreadsheet numbers: ASCII digits only, 1 to 15 of them, with no leading zero
// except "0" itself. "42" passes; "007" stays text so its zeros survive; "-5" and "3.5" stay text.
// Fifteen digits is the most a double always holds exactly.
bool isWholeNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 15 || (text.size() > 1 && text.startsWith(u'0')))
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString xml(const QString& text)
{
    // Escapes &, <, > and the double quote, which is enough for element text and double-quoted
    // attributes.
    return text.toHtmlEscaped();
}

// A zip package of a few text entries, written with minizip.
class Package
{
public:
    // APPEND_STATUS_CREATE starts a new archive; a null handle from a failed open is reported by
    // isOpen.
    explicit Package(const QString& path)
        : m_zip(zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE))
    {}
    ~Package()
    {
        // Closes an archive left open by an early return. The zip scope ends before the
        // Replacement's destructor, so the part file is closed before it is removed.
        if (m_zip)
            zipClose(m_zip, nullptr);
    }
    bool isOpen() const { return m_zip != nullptr; }
    // `stored` writes the entry uncompressed (method 0, level 0); otherwise it is deflated at the
    // default level.
    bool add(const char* name, const QByteArray& data, bool stored = false)
    {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip(m_zip, name, &info, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                                stored ? 0 : Z_DEFAULT_COMPRESSION) != ZIP_OK)
            return false;
        const bool written = zipWriteInFileInZip(m_zip, data.constData(), unsigned(data.size())) == ZIP_OK;
        // The entry is closed even after a failed write, so the archive stays well formed; success
        // needs both steps.
        return zipCloseFileInZip(m_zip) == ZIP_OK && written;
    }
    bool close()
    {
        const bool closed = zipClose(m_zip, nullptr) == ZIP_OK;
        // Nulled so the destructor does not close the archive a second time.
        m_zip = nullptr;
        return closed;
    }

private:
    zipFile m_zip;
};

// The table the document exports carry: captions, then one list of texts a row.
struct Table
{
    QStringList captions;
    QList<QStringList> rows;
};

// Progress goes out every 2000 rows against a total of twice the row count, so this pass fills the
// first half. With 5000 rows it reports 0, 2000 and 4000 of 10000. A cancel returns nullopt before
// any file is touched.
std::optional<Table> tableOf(const Report& report, const Progress& progress)
{
    Table table;
    table.captions = report.captions();
    const int count = int(report.rows().rows.size());
    table.rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        table.rows << report.cells(r);
        if (r % 2000 == 0 && !ReportExport::report(progress, r, count * 2))
            return std::nullopt;
    }
    return table;
}
} // namespace

Result toPdf(const Report& report, const QString& path, const Progress& progress)
{
    // The writer and painter live in an inner scope, so the PDF is finished and closed before
    // commit renames it.
    Replacement file(path);
    {
        QPdfWriter writer(file.part());
        writer.setTitle(report.title());
        writer.setCreator(u"Okuvan"_s);
        // At 600 dpi, pixelsPerMm is 600 / 25.4 ≈ 23.6. Zero margins put painted coordinates at
        // the paper's edge.
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            return failed(path);
        const double pixelsPerMm = writer.resolution() / 25.4;
        const int pages = report.pageCount();
        for (int p = 0; p < pages; ++p) {
            // The writer starts with one page, so a new page is added only before the second and
            // later pages.
            if (p > 0)
                writer.newPage();
            ReportPainter::paint(painter, report.page(p), pixelsPerMm);
            if (!ReportExport::report(progress, p + 1, pages)) {
                // The painter is ended before returning; the Replacement then deletes the part
                // file.
                painter.end();
                return cancelled();
            }
        }
        // end() is where the PDF is completed, so a false here means the file could not be
        // finished.
        if (!painter.end())
            return failed(path);
    }
    return file.commit() ? Result{true, {}} : failed(path);
}

QStringList pngFileNames(const QString& path, int pageCount)
{
    // With zero or one page the chosen name is used as is.
    if (pageCount <= 1)
        return {path};
    // For "/out/rapor.png" and 3 pages this gives "/out/rapor-1.png" to "/out/rapor-3.png". A name
    // without a suffix gets "png", and completeBaseName keeps "a.b" of "a.b.png".
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? u"png"_s : info.suffix();
    const QString base = info.path() + u'/' + info.completeBaseName();
    QStringList names;
    for (int p = 1; p <= pageCount; ++p)
        names << u"%1-%2.%3"_s.arg(base).arg(p).arg(suffix);
    return names;
}

Result toPng(const Report& report, const QString& path, int dpi, const Progress& progress)
{
    // At the default 150 dpi this is about 5.9 pixels per millimetre, applied to the page size.
    const double pixelsPerMm = dpi / 25.4;
    const QSizeF size = Report::pageSize() * pixelsPerMm;
    const QStringList names = pngFileNames(path, report.pageCount());
    for (int p = 0; p < names.size(); ++p) {
        QImage image(size.toSize(), QImage::Format_RGB32);
        // The dpi is stored as dots per metre (150 / 0.0254 ≈ 5906), so viewers and printers read
        // the intended resolution.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        // A new RGB32 image holds undefined pixels, so the page background is filled first.
        image.fill(Qt::white);
        {
            // The painter is scoped so painting ends before the image is saved.
            QPainter painter(&image);
            ReportPainter::paint(painter, report.page(p), pixelsPerMm);
        }
        // Each page is replaced on its own. After a failure or cancel, the pages already written
        // stay on disk.
        Replacement file(names.at(p));
        if (!image.save(file.part(), "PNG") || !file.commit())
            return failed(names.at(p));
        if (!ReportExport::report(progress, p + 1, int(names.size())))
            return cancelled();
    }
    return {true, {}};
}

Result toXlsx(const Report& report, const QString& path, const Progress& progress)
{
    // Table pass first; a cancel there writes nothing.
    const auto table = tableOf(report, progress);
    if (!table)
        return cancelled();
    Replacement file(path);
    const QByteArray part = QFile::encodeName(file.part());
    lxw_workbook_options options{};
    // Constant-memory mode flushes each row as it is written, which needs rows in increasing
    // order. The code writes the caption row 0, then rows 1, 2, … in order.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(part.constData(), &options);
    if (!workbook)
        return failed(path);
    // A null name gives the sheet its default name.
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);

    // No autofit in libxlsxwriter: widths in characters from the longest text of each column.
    const int columns = int(table->captions.size());
    QList<int> widths(columns, 0);
    for (int c = 0; c < columns; ++c)
        widths[c] = int(table->captions.at(c).size());
    for (const QStringList& row : table->rows) {
        // Cells beyond the caption count do not widen any column.
        for (int c = 0; c < columns && c < row.size(); ++c)
            widths[c] = std::max(widths[c], int(row.at(c).size()));
    }
    for (int c = 0; c < columns; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(widths[c], 80) * 1.1 + 2, nullptr);

    for (int c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), table->captions.at(c).toUtf8().constData(), bold);
    const int count = int(table->rows.size());
    for (int r = 0; r < count; ++r) {
        const QStringList& row = table->rows.at(r);
        for (int c = 0; c < row.size(); ++c) {
            const QString& cell = row.at(c);
            // Empty cells are skipped and stay blank rather than holding empty strings.
            if (cell.isEmpty())
                continue;
            // Digit-only cells are stored as numbers so the spreadsheet can sum and sort them.
            // Data rows start at row 1, under the captions.
            if (isWholeNumber(cell))
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell.toDouble(), nullptr);
            else
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell.toUtf8().constData(),
                                       nullptr);
        }
        // Second half of the progress total, count + r of count × 2, continuing after tableOf.
        if (r % 2000 == 0 && !ReportExport::report(progress, count + r, count * 2)) {
            // The workbook is closed to free it even on cancel; the Replacement then removes the
            // part it wrote.
            workbook_close(workbook);
            return cancelled();
        }
    }
    // workbook_close is where the xlsx file is actually assembled and written, so write errors
    // show up here.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        return failed(path);
    return file.commit() ? Result{true, {}} : failed(path);
}

Result toDocx(const Report& report, const QString& path, const Progress& progress)
{
    const auto table = tableOf(report, progress);
    if (!table)
        return cancelled();
    // halfPoints is a font size in half-points, Word's unit for w:sz: 28 is 14 pt, and 0 keeps the
    // default size. xml:space="preserve" keeps leading and trailing spaces of the text.
    const auto run = [](const QString& text, bool bold, int halfPoints) {
        QString props;
        if (bold)
            props += u"<w:b/>"_s;
        if (halfPoints)
            props += u"<w:sz w:val=\"%1\"/>"_s.arg(halfPoints);
        return u"<w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r>"_s.arg(
            props.isEmpty() ? QString() : u"<w:rPr>"_s + props + u"</w:rPr>"_s, xml(text));
    };
    const auto cell = [&](const QString& text, bool bold) {
        return u"<w:tc><w:p>"_s + run(text, bold, 0) + u"</w:p></w:tc>"_s;
    };
    QString body;
    // The title is centred at 14 pt and the run date is right-aligned, above the table.
    body += u"<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>"_s + run(report.title(), false, 28) + u"</w:p>"_s;
    body += u"<w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr>"_s +
            run(Moment::dateToDisplay(report.runDate()), false, 0) + u"</w:p>"_s;
    // A pct width of 5000, in fiftieths of a percent, makes the table 100% wide. Border sz 4, in
    // eighths of a point, is a half-point line on every edge and between cells.
    body += u"<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"pct\"/><w:tblBorders>"_s
            u"<w:top w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/>"_s
            u"<w:bottom w:val=\"single\" w:sz=\"4\"/><w:right w:val=\"single\" w:sz=\"4\"/>"_s
            u"<w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" w:sz=\"4\"/>"_s
            u"</w:tblBorders></w:tblPr>"_s;
    // tblHeader repeats the caption row at the top of every page.
    body += u"<w:tr><w:trPr><w:tblHeader/></w:trPr>"_s;
    for (const QString& caption : table->captions)
        body += cell(caption, true);
    body += u"</w:tr>"_s;
    const int count = int(table->rows.size());
    for (int r = 0; r < count; ++r) {
        body += u"<w:tr>"_s;
        for (const QString& text : table->rows.at(r))
            body += cell(text, false);
        body += u"</w:tr>"_s;
        // Progress is checked after whole rows; on cancel the string is dropped and nothing is
        // written.
        if (r % 2000 == 0 && !ReportExport::report(progress, count + r, count * 2))
            return cancelled();
    }
    body += u"</w:tbl>"_s;

    // Page size in twips (11906 × 16838 is 210 × 297 mm) with 567-twip, 1 cm, margins all round.
    const QByteArray document =
        (u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"_s
         u"<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"_s +
         body +
         u"<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"_s
         u"<w:pgMar w:top=\"567\" w:right=\"567\" w:bottom=\"567\" w:left=\"567\" w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/>"_s
         u"</w:sectPr></w:body></w:document>"_s)
            .toUtf8();
    // Document defaults are Arial at 10 pt (sz 20), Turkish language, single line spacing (240
    // auto) and no space after paragraphs.
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:docDefaults>"
        "<w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>"
        "<w:sz w:val=\"20\"/><w:lang w:val=\"tr-TR\"/></w:rPr></w:rPrDefault>"
        "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" "
        "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
        "</w:docDefaults></w:styles>";
    // Content types: .rels and .xml defaults, plus overrides naming the main document and styles
    // parts.
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        "</Types>";
    // Package relationship pointing to the main document; documentRels links that document to
    // styles.xml.
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";
    const QByteArray documentRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/></Relationships>";

    Replacement file(path);
    {
        // Scoped so the archive is closed before commit renames the part; any failed step
        // short-circuits the rest.
        Package zip(file.part());
        if (!zip.isOpen() || !zip.add("[Content_Types].xml", types) || !zip.add("_rels/.rels", rels) ||
            !zip.add("word/_rels/document.xml.rels", documentRels) || !zip.add("word/styles.xml", styles) ||
            !zip.add("word/document.xml", document) || !zip.close())
            return failed(path);
    }
    return file.commit() ? Result{true, {}} : failed(path);
}

Result toOdt(const Report& report, const QString& path, const Progress& progress)
{
    const auto table = tableOf(report, progress);
    if (!table)
        return cancelled();
    // Every cell is a string cell with the bordered "Cell" style, holding a paragraph in the
    // "Heading" or "Text" style.
    const auto cell = [](const QString& text, const char* style) {
        return u"<table:table-cell table:style-name=\"Cell\" office:value-type=\"string\"><text:p text:style-name=\""_s +
               QString::fromLatin1(style) + u"\">"_s + xml(text) + u"</text:p></table:table-cell>"_s;
    };
    QString body;
    body += u"<text:p text:style-name=\"Title\">"_s + xml(report.title()) + u"</text:p>"_s;
    body += u"<text:p text:style-name=\"Date\">"_s + xml(Moment::dateToDisplay(report.runDate())) +
            u"</text:p>"_s;
    // At least one column is declared, so a report without captions still gives a valid table.
    body +=
        u"<table:table table:name=\"Rapor\"><table:table-column table:number-columns-repeated=\"%1\"/>"_s.arg(
            std::max<qsizetype>(1, table->captions.size()));
    // Header rows are repeated on each page, like the caption row in the DOCX table.
    body += u"<table:table-header-rows><table:table-row>"_s;
    for (const QString& caption : table->captions)
        body += cell(caption, "Heading");
    body += u"</table:table-row></table:table-header-rows>"_s;
    const int count = int(table->rows.size());
    for (int r = 0; r < count; ++r) {
        body += u"<table:table-row>"_s;
        for (const QString& text : table->rows.at(r))
            body += cell(text, "Text");
        body += u"</table:table-row>"_s;
        // Second half of the progress total, as in toXlsx.
        if (r % 2000 == 0 && !ReportExport::report(progress, count + r, count * 2))
            return cancelled();
    }
    body += u"</table:table>"_s;

    // One namespace set and font declaration shared by content.xml and styles.xml.
    const QString namespaces =
        u"xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\""_s;
    const QString fonts =
        u"<office:font-face-decls><style:font-face style:name=\"Arial\" "
        "svg:font-family=\"Arial\" style:font-family-generic=\"swiss\"/></office:font-face-decls>"_s;
    const QByteArray content =
        (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "_s + namespaces + u">"_s +
         fonts +
         u"<office:automatic-styles>"
         "<style:style style:name=\"Title\" style:family=\"paragraph\"><style:paragraph-properties "
         "fo:text-align=\"center\"/>"
         "<style:text-properties style:font-name=\"Arial\" fo:font-size=\"14pt\"/></style:style>"
         "<style:style style:name=\"Date\" style:family=\"paragraph\"><style:paragraph-properties "
         "fo:text-align=\"end\"/>"
         "<style:text-properties style:font-name=\"Arial\" fo:font-size=\"10pt\"/></style:style>"
         "<style:style style:name=\"Heading\" style:family=\"paragraph\">"
         "<style:text-properties style:font-name=\"Arial\" fo:font-size=\"10pt\" "
         "fo:font-weight=\"bold\"/></style:style>"
         "<style:style style:name=\"Text\" style:family=\"paragraph\">"
         "<style:text-properties style:font-name=\"Arial\" fo:font-size=\"10pt\"/></style:style>"
         "<style:style style:name=\"Cell\" style:family=\"table-cell\">"
         "<style:table-cell-properties fo:border=\"0.5pt solid #000000\" "
         "fo:padding=\"0.05cm\"/></style:style>"
         "</office:automatic-styles><office:body><office:text>"_s +
         body + u"</office:text></office:body></office:document-content>"_s)
            .toUtf8();
    // A4 page layout with 1 cm margins, used by the "Standard" master page.
    const QByteArray styles =
        (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles "_s + namespaces + u">"_s +
         fonts +
         u"<office:automatic-styles><style:page-layout style:name=\"A4\"><style:page-layout-properties "
         "fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" fo:margin-top=\"1cm\" fo:margin-bottom=\"1cm\" "
         "fo:margin-left=\"1cm\" fo:margin-right=\"1cm\"/></style:page-layout></office:automatic-styles>"
         "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"A4\"/>"
         "</office:master-styles></office:document-styles>"_s)
            .toUtf8();
    // The manifest lists the package root with its media type and the two XML parts.
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";

    Replacement file(path);
    {
        // Scoped so the archive is closed before commit.
        Package zip(file.part());
        // The media type comes first and uncompressed, as the format asks.
        if (!zip.isOpen() || !zip.add("mimetype", "application/vnd.oasis.opendocument.text", true) ||
            !zip.add("META-INF/manifest.xml", manifest) || !zip.add("content.xml", content) ||
            !zip.add("styles.xml", styles) || !zip.close())
            return failed(path);
    }
    return file.commit() ? Result{true, {}} : failed(path);
}

} // namespace ReportExport
