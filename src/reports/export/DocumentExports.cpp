// The table exports (XLSX, DOCX, ODT): each walks the report once and writes as it goes, so
// that a list of a hundred thousand rows never stands in memory as a document.
#include "ExportFiles.h"
#include "ExportSupport.h"
#include "Report.h"
#include "ReportFlow.h"

#include <QFile>
#include <algorithm>
#include <xlsxwriter.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace ReportExport {

using namespace Support;

namespace {
constexpr double twipsPerMm = 1440 / 25.4;

// Takes the parts of a report as Report::walk gives them.
class Sink
{
public:
    virtual ~Sink() = default;
    virtual bool lines(const QList<ReportFlow::Line>& lines) = 0;
    virtual bool heading(const QStringList& captions) = 0;
    virtual bool row(const QStringList& cells) = 0;
};

enum class Fed { Done, Failed, Cancelled };

Fed feed(const Report& report, Sink& sink, const Progress& progress)
{
    const int total = std::max(1, int(report.rows().rows.size()));
    int done = 0;
    bool written = true;
    bool stopped = false;
    report.walk([&](Report::Part part, const Drawing::Page& items) {
        switch (part) {
        case Report::Part::Text:
            written = sink.lines(ReportFlow::lines(items));
            break;
        case Report::Part::Heading:
            written = sink.heading(ReportFlow::cells(report.layout(), items));
            break;
        case Report::Part::Row:
            written = sink.row(ReportFlow::cells(report.layout(), items));
            if (++done % 1000 == 0 && !goOn(progress, done, total))
                stopped = true;
            break;
        }
        return written && !stopped;
    });
    if (!written)
        return Fed::Failed;
    if (stopped || !goOn(progress, total, total))
        return Fed::Cancelled;
    return Fed::Done;
}

Result resultOf(Fed fed, const QString& path)
{
    return fed == Fed::Cancelled ? cancelled() : failed(path);
}

bool isWholeNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 15 || (text.size() > 1 && text.startsWith(u'0')))
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Text for XML character data and attribute values.
QByteArray xml(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// A zip package written entry by entry with minizip; an entry's data may come in pieces.
class Package
{
public:
    explicit Package(const QString& path)
        : m_zip(zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE))
    {}
    ~Package()
    {
        if (m_zip)
            zipClose(m_zip, nullptr);
    }
    bool isOpen() const { return m_zip != nullptr; }
    bool begin(const char* name, bool stored = false)
    {
        zip_fileinfo info{};
        return zipOpenNewFileInZip(m_zip, name, &info, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                                   stored ? 0 : Z_DEFAULT_COMPRESSION) == ZIP_OK;
    }
    bool write(const QByteArray& data)
    {
        return data.isEmpty() || zipWriteInFileInZip(m_zip, data.constData(), unsigned(data.size())) == ZIP_OK;
    }
    bool end() { return zipCloseFileInZip(m_zip) == ZIP_OK; }
    bool add(const char* name, const QByteArray& data, bool stored = false)
    {
        return begin(name, stored) && write(data) && end();
    }
    bool close()
    {
        const bool closed = zipClose(m_zip, nullptr) == ZIP_OK;
        m_zip = nullptr;
        return closed;
    }

private:
    zipFile m_zip;
};

// Collects a part's XML and hands it to the package in pieces of about a megabyte.
class Stream
{
public:
    explicit Stream(Package& package) : m_package(package) { m_buffer.reserve(limit + 65536); }
    Stream& operator<<(const QByteArray& data)
    {
        m_buffer += data;
        if (m_buffer.size() >= limit)
            flush();
        return *this;
    }
    Stream& operator<<(const char* data)
    {
        m_buffer += data;
        return *this;
    }
    bool flush()
    {
        m_ok = m_ok && m_package.write(m_buffer);
        m_buffer.clear();
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    static constexpr qsizetype limit = 1 << 20;
    Package& m_package;
    QByteArray m_buffer;
    bool m_ok = true;
};

const char* alignmentName(Qt::Alignment align, const char* left, const char* centre, const char* right)
{
    if (align & Qt::AlignHCenter)
        return centre;
    if (align & Qt::AlignRight)
        return right;
    return left;
}

// ---- XLSX ----------------------------------------------------------------------------------

class SheetSink : public Sink
{
public:
    SheetSink(lxw_workbook* workbook, const ReportLayout& layout)
        : m_layout(layout), m_sheet(workbook_add_worksheet(workbook, nullptr)),
          m_columns(ReportFlow::columns(layout)), m_widths(m_columns.size(), 0)
    {
        m_bold = workbook_add_format(workbook);
        format_set_bold(m_bold);
        m_boldCentred = workbook_add_format(workbook);
        format_set_bold(m_boldCentred);
        format_set_align(m_boldCentred, LXW_ALIGN_CENTER);
        m_centred = workbook_add_format(workbook);
        format_set_align(m_centred, LXW_ALIGN_CENTER);
    }

    bool lines(const QList<ReportFlow::Line>& lines) override
    {
        for (const ReportFlow::Line& line : lines) {
            // Each text in the column where it starts on the page, so that it runs on over the
            // empty cells up to the next text, as it stands on the page.
            QList<lxw_col_t> at;
            for (const ReportFlow::Piece& piece : line) {
                const auto column = lxw_col_t(ReportFlow::columnAt(m_layout, piece.left));
                at << (at.isEmpty() ? column : std::max<lxw_col_t>(column, at.last() + 1));
            }
            for (qsizetype i = 0; i < line.size(); ++i) {
                const ReportFlow::Piece& piece = line.at(i);
                put(at.at(i), piece.text, piece.font.bold ? m_bold : nullptr);
                // A text with another after it cannot run over that one's cell ("Sınıfı: 5 / A"
                // would show as "Sınıfı: 5"): the columns up to it must hold it.
                if (i + 1 < line.size())
                    m_spans.append({at.at(i), at.at(i + 1), int(piece.text.size())});
            }
            ++m_row;
        }
        return true;
    }
    bool heading(const QStringList& captions) override { return tableRow(captions, true); }
    bool row(const QStringList& cells) override { return tableRow(cells, false); }
    // No autofit in libxlsxwriter: widths in characters from the longest text of each column
    // (its table texts; a title does not widen the row-number column).
    void setWidths()
    {
        for (const Span& span : m_spans) {
            int room = 0;
            for (lxw_col_t c = span.first; c < span.next; ++c)
                room += width(c);
            if (room < span.characters)
                widen(span.next - 1, width(span.next - 1) + span.characters - room);
        }
        for (qsizetype c = 0; c < m_widths.size(); ++c)
            worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), std::min(m_widths[c], 80) * 1.1 + 2, nullptr);
    }

private:
    bool tableRow(const QStringList& cells, bool heading)
    {
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const ReportFlow::Column& column = m_columns.at(c);
            lxw_format* format = heading ? (column.captionCentred ? m_boldCentred : m_bold)
                                         : (column.centred ? m_centred : nullptr);
            put(lxw_col_t(c), cells.at(c), format);
            widen(lxw_col_t(c), int(cells.at(c).size()));
        }
        ++m_row;
        return true;
    }
    // 0 for a column no text has reached.
    int width(lxw_col_t column) const { return column < m_widths.size() ? m_widths[column] : 0; }
    void widen(lxw_col_t column, int characters)
    {
        if (column >= m_widths.size())
            m_widths.resize(column + 1, 0);
        m_widths[column] = std::max(m_widths[column], characters);
    }
    void put(lxw_col_t column, const QString& text, lxw_format* format)
    {
        if (text.isEmpty())
            return;
        if (isWholeNumber(text))
            worksheet_write_number(m_sheet, m_row, column, text.toDouble(), format);
        else
            worksheet_write_string(m_sheet, m_row, column, text.toUtf8().constData(), format);
    }

    // Texts of a line that must fit the columns from theirs up to the next text's.
    struct Span
    {
        lxw_col_t first;
        lxw_col_t next;
        int characters;
    };

    const ReportLayout& m_layout;
    lxw_worksheet* m_sheet;
    QList<ReportFlow::Column> m_columns;
    QList<Span> m_spans;
    QList<int> m_widths;
    lxw_format* m_bold = nullptr;
    lxw_format* m_boldCentred = nullptr;
    lxw_format* m_centred = nullptr;
    lxw_row_t m_row = 0;
};

// ---- DOCX and ODT ----------------------------------------------------------------------------

// What both documents do alike: texts other than rows are paragraphs between tables, a table
// opens at a heading or at a row that follows paragraphs, and every table starts with the
// latest heading row.
class DocumentSink : public Sink
{
public:
    DocumentSink(Stream& out, const ReportLayout& layout) : m_out(out), m_columns(ReportFlow::columns(layout)) {}

    bool lines(const QList<ReportFlow::Line>& lines) override
    {
        closeTable();
        for (const ReportFlow::Line& line : lines)
            paragraph(line);
        return m_out.ok();
    }
    bool heading(const QStringList& captions) override
    {
        closeTable();
        m_heading = captions;
        openTable();
        return m_out.ok();
    }
    bool row(const QStringList& cells) override
    {
        if (!m_tableOpen)
            openTable();
        tableRow(cells, false);
        return m_out.ok();
    }
    void finish() { closeTable(); }

protected:
    virtual void paragraph(const ReportFlow::Line& line) = 0;
    virtual void beginTable() = 0;
    virtual void endTable() = 0;
    virtual void tableRow(const QStringList& cells, bool heading) = 0;
    virtual void headingRow(const QStringList& captions) { tableRow(captions, true); }

    // A line of one text keeps that text's alignment; texts side by side start at the left.
    static Qt::Alignment alignmentOf(const ReportFlow::Line& line)
    {
        return line.size() == 1 ? line.front().align : Qt::Alignment(Qt::AlignLeft);
    }

    Stream& m_out;
    QList<ReportFlow::Column> m_columns;

private:
    void openTable()
    {
        beginTable();
        if (!m_heading.isEmpty())
            headingRow(m_heading);
        m_tableOpen = true;
    }
    void closeTable()
    {
        if (m_tableOpen)
            endTable();
        m_tableOpen = false;
    }

    QStringList m_heading;
    bool m_tableOpen = false;
};

// ---- DOCX ----------------------------------------------------------------------------------

class WordSink : public DocumentSink
{
public:
    using DocumentSink::DocumentSink;

protected:
    void paragraph(const ReportFlow::Line& line) override
    {
        m_out << "<w:p><w:pPr><w:jc w:val=\"" << alignmentName(alignmentOf(line), "left", "center", "right")
              << "\"/></w:pPr>";
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (i > 0)
                m_out << "<w:r><w:tab/></w:r>";
            run(line.at(i).text, line.at(i).font.bold, line.at(i).font.pointSize);
        }
        m_out << "</w:p>";
    }

private:
    void run(const QString& text, bool bold, double pointSize)
    {
        m_out << "<w:r>";
        const int halfPoints = qRound(pointSize * 2);
        if (bold || halfPoints != 20) {
            m_out << "<w:rPr>";
            if (bold)
                m_out << "<w:b/>";
            if (halfPoints != 20)
                m_out << "<w:sz w:val=\"" << QByteArray::number(halfPoints) << "\"/>";
            m_out << "</w:rPr>";
        }
        m_out << "<w:t xml:space=\"preserve\">" << xml(text) << "</w:t></w:r>";
    }
    void beginTable() override
    {
        double total = 0;
        for (const ReportFlow::Column& column : m_columns)
            total += column.width;
        m_out << "<w:tbl><w:tblPr><w:tblW w:w=\"" << QByteArray::number(qRound(total * twipsPerMm))
              << "\" w:type=\"dxa\"/><w:tblBorders>"
                 "<w:top w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/>"
                 "<w:bottom w:val=\"single\" w:sz=\"4\"/><w:right w:val=\"single\" w:sz=\"4\"/>"
                 "<w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" w:sz=\"4\"/>"
                 "</w:tblBorders><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>";
        for (const ReportFlow::Column& column : m_columns)
            m_out << "<w:gridCol w:w=\"" << QByteArray::number(qRound(column.width * twipsPerMm)) << "\"/>";
        m_out << "</w:tblGrid>";
    }
    // A paragraph after each table keeps the next one from joining it.
    void endTable() override { m_out << "</w:tbl><w:p/>"; }
    void tableRow(const QStringList& cells, bool heading) override
    {
        m_out << (heading ? "<w:tr><w:trPr><w:tblHeader/></w:trPr>" : "<w:tr>");
        for (qsizetype c = 0; c < m_columns.size(); ++c) {
            const ReportFlow::Column& column = m_columns.at(c);
            const bool centred = heading ? column.captionCentred : column.centred;
            m_out << "<w:tc><w:tcPr><w:tcW w:w=\"" << QByteArray::number(qRound(column.width * twipsPerMm))
                  << "\" w:type=\"dxa\"/></w:tcPr><w:p><w:pPr><w:jc w:val=\"" << (centred ? "center" : "left")
                  << "\"/></w:pPr>";
            run(cells.value(c), heading, 10);
            m_out << "</w:p></w:tc>";
        }
        m_out << "</w:tr>";
    }
};

// ---- ODT -----------------------------------------------------------------------------------

// Paragraph styles for every alignment, weight and size a report prints: "P-c-b-14" is centred,
// bold, 14 pt.
const QList<double>& paragraphSizes()
{
    static const QList<double> sizes = {9, 10, 12, 14};
    return sizes;
}

QByteArray paragraphStyle(Qt::Alignment align, bool bold, double pointSize)
{
    double size = paragraphSizes().front();
    for (double known : paragraphSizes()) {
        if (pointSize >= known)
            size = known;
    }
    return QByteArray("P-") + alignmentName(align, "l", "c", "r") + (bold ? "-b-" : "-n-") +
           QByteArray::number(qRound(size));
}

QByteArray paragraphStyles()
{
    QByteArray styles;
    for (Qt::Alignment align : {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}) {
        for (bool bold : {false, true}) {
            for (double size : paragraphSizes()) {
                styles += "<style:style style:name=\"" + paragraphStyle(align, bold, size) +
                          "\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"" +
                          alignmentName(align, "start", "center", "end") +
                          "\"/><style:text-properties style:font-name=\"Arial\" fo:font-size=\"" +
                          QByteArray::number(qRound(size)) + "pt\"" + (bold ? " fo:font-weight=\"bold\"" : "") +
                          "/></style:style>";
            }
        }
    }
    return styles;
}

class OpenDocumentSink : public DocumentSink
{
public:
    using DocumentSink::DocumentSink;

    // The table and column styles of this layout's tables.
    static QByteArray tableStyles(const ReportLayout& layout)
    {
        const QList<ReportFlow::Column> columns = ReportFlow::columns(layout);
        double total = 0;
        for (const ReportFlow::Column& column : columns)
            total += column.width;
        QByteArray styles = "<style:style style:name=\"Tablo\" style:family=\"table\"><style:table-properties "
                            "style:width=\"" +
                            QByteArray::number(total, 'f', 1) + "mm\" table:align=\"left\"/></style:style>";
        for (qsizetype c = 0; c < columns.size(); ++c) {
            styles += "<style:style style:name=\"Sutun" + QByteArray::number(c + 1) +
                      "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"" +
                      QByteArray::number(columns.at(c).width, 'f', 1) + "mm\"/></style:style>";
        }
        return styles;
    }

protected:
    void paragraph(const ReportFlow::Line& line) override
    {
        bool bold = true;
        double size = 0;
        for (const ReportFlow::Piece& piece : line) {
            bold = bold && piece.font.bold;
            size = std::max(size, piece.font.pointSize);
        }
        m_out << "<text:p text:style-name=\"" << paragraphStyle(alignmentOf(line), bold, size) << "\">";
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (i > 0)
                m_out << "<text:tab/>";
            m_out << xml(line.at(i).text);
        }
        m_out << "</text:p>";
    }
    void beginTable() override
    {
        m_out << "<table:table table:name=\"Tablo" << QByteArray::number(++m_tables)
              << "\" table:style-name=\"Tablo\">";
        for (qsizetype c = 0; c < m_columns.size(); ++c)
            m_out << "<table:table-column table:style-name=\"Sutun" << QByteArray::number(c + 1) << "\"/>";
    }
    void headingRow(const QStringList& captions) override
    {
        m_out << "<table:table-header-rows>";
        tableRow(captions, true);
        m_out << "</table:table-header-rows>";
    }
    void endTable() override { m_out << "</table:table>"; }
    void tableRow(const QStringList& cells, bool heading) override
    {
        m_out << "<table:table-row>";
        for (qsizetype c = 0; c < m_columns.size(); ++c) {
            const bool centred = heading ? m_columns.at(c).captionCentred : m_columns.at(c).centred;
            m_out << "<table:table-cell table:style-name=\"Hucre\" office:value-type=\"string\"><text:p "
                     "text:style-name=\""
                  << paragraphStyle(centred ? Qt::AlignHCenter : Qt::AlignLeft, heading, 10) << "\">"
                  << xml(cells.value(c)) << "</text:p></table:table-cell>";
        }
        m_out << "</table:table-row>";
    }

private:
    int m_tables = 0;
};
} // namespace

Result toXlsx(const Report& report, const QString& path, const Progress& progress)
{
    ExportFiles files({path});
    if (const auto no = refused(files))
        return *no;
    const QByteArray part = QFile::encodeName(files.part(0));
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(part.constData(), &options);
    if (!workbook)
        return failed(path);
    SheetSink sheet(workbook, report.layout());
    const Fed fed = feed(report, sheet, progress);
    sheet.setWidths();
    const bool closed = workbook_close(workbook) == LXW_NO_ERROR;
    if (fed != Fed::Done)
        return resultOf(fed, path);
    if (!closed)
        return failed(path);
    return files.commit() ? Result{true, {}} : failed(path);
}

Result toDocx(const Report& report, const QString& path, const Progress& progress)
{
    static const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:docDefaults>"
        "<w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>"
        "<w:sz w:val=\"20\"/><w:lang w:val=\"tr-TR\"/></w:rPr></w:rPrDefault>"
        "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" "
        "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
        "</w:docDefaults></w:styles>";
    static const QByteArray types =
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
    static const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";
    static const QByteArray documentRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/></Relationships>";

    ExportFiles files({path});
    if (const auto no = refused(files))
        return *no;
    Fed fed = Fed::Failed;
    {
        Package zip(files.part(0));
        if (!zip.isOpen() || !zip.add("[Content_Types].xml", types) || !zip.add("_rels/.rels", rels) ||
            !zip.add("word/_rels/document.xml.rels", documentRels) || !zip.add("word/styles.xml", styles) ||
            !zip.begin("word/document.xml"))
            return failed(path);
        Stream out(zip);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
        WordSink sink(out, report.layout());
        fed = feed(report, sink, progress);
        if (fed != Fed::Done)
            return resultOf(fed, path);
        sink.finish();
        // Margins of 1 cm: the widest layouts take 19 cm of the page.
        out << "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
               "<w:pgMar w:top=\"567\" w:right=\"567\" w:bottom=\"567\" w:left=\"567\" w:header=\"0\" "
               "w:footer=\"0\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
        if (!out.flush() || !zip.end() || !zip.close())
            return failed(path);
    }
    return files.commit() ? Result{true, {}} : failed(path);
}

Result toOdt(const Report& report, const QString& path, const Progress& progress)
{
    static const QByteArray namespaces =
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\"";
    static const QByteArray fonts = "<office:font-face-decls><style:font-face style:name=\"Arial\" "
                                    "svg:font-family=\"Arial\" style:font-family-generic=\"swiss\"/>"
                                    "</office:font-face-decls>";
    static const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles " + namespaces + ">" + fonts +
        "<office:automatic-styles><style:page-layout style:name=\"A4\"><style:page-layout-properties "
        "fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" fo:margin-top=\"1cm\" fo:margin-bottom=\"1cm\" "
        "fo:margin-left=\"1cm\" fo:margin-right=\"1cm\"/></style:page-layout></office:automatic-styles>"
        "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"A4\"/>"
        "</office:master-styles></office:document-styles>";
    static const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";

    ExportFiles files({path});
    if (const auto no = refused(files))
        return *no;
    {
        Package zip(files.part(0));
        // The media type comes first and uncompressed, as the format asks.
        if (!zip.isOpen() || !zip.add("mimetype", "application/vnd.oasis.opendocument.text", true) ||
            !zip.add("META-INF/manifest.xml", manifest) || !zip.add("styles.xml", styles) ||
            !zip.begin("content.xml"))
            return failed(path);
        Stream out(zip);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " << namespaces << ">" << fonts
            << "<office:automatic-styles>" << paragraphStyles()
            << OpenDocumentSink::tableStyles(report.layout())
            << "<style:style style:name=\"Hucre\" style:family=\"table-cell\"><style:table-cell-properties "
               "fo:border=\"0.5pt solid #000000\" fo:padding=\"0.05cm\"/></style:style>"
               "</office:automatic-styles><office:body><office:text>";
        OpenDocumentSink sink(out, report.layout());
        const Fed fed = feed(report, sink, progress);
        if (fed != Fed::Done)
            return resultOf(fed, path);
        sink.finish();
        out << "</office:text></office:body></office:document-content>";
        if (!out.flush() || !zip.end() || !zip.close())
            return failed(path);
    }
    return files.commit() ? Result{true, {}} : failed(path);
}

} // namespace ReportExport
