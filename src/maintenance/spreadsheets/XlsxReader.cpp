/*
 * Reads .xlsx packages: openXlsx hands the bytes and openXlsxPackage to openZipped, and
 * XlsxWorkbook::load then reads the workbook part, its relationships, the shared strings and the
 * styles before any sheet is touched. sheet() parses one worksheet part on demand, turning each
 * cell into text through the shared strings and the per-style date flags that load filled in, so
 * load must have succeeded first. The free helpers turn the format's escapes, string items, cell
 * references, relationship targets and number formats into plain text and flags.
 */
#include "SheetReading.h"

#include <QSet>

using namespace Qt::StringLiterals;
using namespace SheetReading;

namespace {

// "_x000D_" and the like: how the format escapes characters XML cannot carry.
QString unescapedText(const QString& text)
{
    // Text holding no "_x" is returned untouched, sparing the copy.
    if (!text.contains(u"_x"_s))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        // An escape is exactly seven characters, "_x", four hex digits, "_": "_x000D_" gives the
        // character with code 0x000D and the loop moves past the closing underscore. A run whose
        // four characters are not hex is kept as written.
        if (text.at(at) == u'_' && at + 6 < text.size() && text.at(at + 1) == u'x' &&
            text.at(at + 6) == u'_') {
            bool ok = false;
            const uint code = text.mid(at + 2, 4).toUInt(&ok, 16);
            if (ok) {
                result.append(QChar(char16_t(code)));
                at += 6;
                continue;
            }
        }
        result.append(text.at(at));
    }
    return result;
}

// The text of a string item (<si>, <is>): its <t> parts and rich-text runs joined, phonetic
// guides left out. The reader stands on the item's start element and ends on its end element.
QString stringItem(GuardedXml& xml, std::string_view itemName)
{
    // phonetic tracks the nesting depth of <rPh>, so a <t> inside a phonetic guide is skipped; the
    // loop ends at the item's end element or when the reader stops.
    QString text;
    int phonetic = 0;
    while (xml.next()) {
        if (xml.isEnd(itemName))
            break;
        if (xml.isStart("rPh"))
            ++phonetic;
        else if (xml.isEnd("rPh"))
            --phonetic;
        else if (xml.isStart("t") && phonetic == 0)
            text += xml.elementText();
    }
    return unescapedText(text);
}

// The column of a cell reference such as "AB12" (0-based), or -1.
qint64 columnOf(QStringView reference)
{
    // Letters count as base-26 digits with A as 1: "AB12" gives 1, then 1*26+2 = 28, minus 1 is
    // column 27. Reading stops at the first non-letter; no letters, or more than three, give -1.
    qint64 column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        if (++letters > 3)
            return -1;
        column = column * 26 + (u - u'A' + 1);
    }
    return letters == 0 ? -1 : column - 1;
}

bool isDateFormatCode(QString code)
{
    // Quoted literals, [colour]/[locale] parts and escaped characters say nothing of the kind.
    QString plain;
    bool quoted = false;
    int bracket = 0;
    // Only a d or y outside quotes, brackets and escaped characters makes a date format:
    // "dd.mm.yyyy" counts, "h:mm" and "0.00" do not. A backslash, underscore or asterisk also
    // hides the character after it.
    for (qsizetype at = 0; at < code.size(); ++at) {
        const QChar c = code.at(at);
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'[')
            ++bracket;
        else if (c == u']')
            bracket = std::max(0, bracket - 1);
        else if (bracket > 0)
            continue;
        else if (c == u'\\' || c == u'_' || c == u'*')
            ++at;
        else
            plain.append(c.toLower());
    }
    return plain.contains(u'd') || plain.contains(u'y');
}

bool isBuiltInDateFormat(int id)
{
    // The built-in format ids this reader takes as dates; any other id counts as a date only when
    // styles.xml defines it with a date code.
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

// Targets are relative to xl/ unless they start with "/": "worksheets/sheet2.xml" becomes
// "xl/worksheets/sheet2.xml", "/xl/styles.xml" becomes "xl/styles.xml", and ".." drops the
// previous part but never climbs above the package root.
QString resolvedTarget(const QString& target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    QStringList parts = (u"xl/"_s + target).split(u'/');
    QStringList kept;
    for (const QString& part : parts) {
        if (part == u".."_s) {
            if (!kept.isEmpty())
                kept.removeLast();
        } else if (!part.isEmpty() && part != u"."_s) {
            kept.append(part);
        }
    }
    return kept.join(u'/');
}

class XlsxWorkbook : public Workbook
{
public:
    XlsxWorkbook(std::unique_ptr<ZipPackage> package, const ReadLimits& limits)
        : m_package(std::move(package)), m_limits(limits)
    {}

    // The workbook part is required and the relationships part optional; without relationships,
    // shared strings and styles are looked for at their default paths and sheets fall back to
    // numbered parts.
    std::optional<ReadProblem> load()
    {
        const auto workbook = m_package->read(u"xl/workbook.xml"_s);
        if (const auto* problem = std::get_if<ReadProblem>(&workbook))
            return *problem;
        QHash<QString, QString> relations; // Id -> part
        QString sharedStringsPart = u"xl/sharedStrings.xml"_s;
        QString stylesPart = u"xl/styles.xml"_s;
        if (m_package->contains(u"xl/_rels/workbook.xml.rels"_s)) {
            const auto rels = m_package->read(u"xl/_rels/workbook.xml.rels"_s);
            if (const auto* problem = std::get_if<ReadProblem>(&rels))
                return *problem;
            GuardedXml xml(std::get<QByteArray>(rels));
            while (xml.next()) {
                if (!xml.isStart("Relationship"))
                    continue;
                // Each relationship id maps to its resolved part; the type suffix picks out shared
                // strings and styles when they lie elsewhere than the defaults.
                const QString part = resolvedTarget(xml.attribute("Target"));
                const QString type = xml.attribute("Type");
                relations.insert(xml.attribute("Id"), part);
                if (type.endsWith(u"/sharedStrings"_s))
                    sharedStringsPart = part;
                else if (type.endsWith(u"/styles"_s))
                    stylesPart = part;
            }
            if (xml.failed())
                return ReadProblem::Damaged;
        }

        GuardedXml xml(std::get<QByteArray>(workbook));
        while (xml.next()) {
            if (xml.isStart("workbookPr")) {
                const QString value = xml.attribute("date1904");
                m_system1904 = value == u"1"_s || value == u"true"_s;
            } else if (xml.isStart("sheet")) {
                // A sheet whose id has no relationship falls back to xl/worksheets/sheetN.xml, N
                // being its 1-based position among the sheets.
                const QString id = xml.attribute("id");
                QString part = relations.value(id);
                if (part.isEmpty())
                    part = u"xl/worksheets/sheet%1.xml"_s.arg(m_parts.size() + 1);
                m_names.append(xml.attribute("name"));
                m_parts.append(part);
            }
        }
        // No sheets means Damaged, which keeps the interface's promise of at least one name.
        if (xml.failed() || m_names.isEmpty())
            return ReadProblem::Damaged;
        // Shared strings are loaded before any sheet because cells of type s hold only an index
        // into them; with no such part the list stays empty and those cells read as empty.
        if (m_package->contains(sharedStringsPart)) {
            if (auto problem = loadSharedStrings(sharedStringsPart))
                return problem;
        }
        // Without a styles part m_dateStyles stays empty, and no numeric cell is shown as a date.
        if (m_package->contains(stylesPart)) {
            if (auto problem = loadStyles(stylesPart))
                return problem;
        }
        return std::nullopt;
    }

    QStringList sheetNames() const override { return m_names; }

    // The sheet part is decompressed only here, so opening a workbook never reads sheets that are
    // not chosen.
    std::variant<SheetTable, ReadProblem> sheet(int index, const ReadProgress& progress) override
    {
        if (index < 0 || index >= m_parts.size())
            return ReadProblem::Damaged;
        const auto part = m_package->read(m_parts.at(index));
        if (const auto* problem = std::get_if<ReadProblem>(&part))
            return *problem;
        const QByteArray& bytes = std::get<QByteArray>(part);
        GuardedXml xml(bytes);
        SheetBuilder builder(m_limits);
        qint64 rowNumber = 0;
        qint64 column = -1;
        bool inRow = false;
        while (xml.next()) {
            if (xml.isStart("row")) {
                const QString r = xml.attribute("r");
                bool ok = false;
                const qint64 given = r.toLongLong(&ok);
                // A row without an r attribute continues from the previous number: after row 7 an
                // unnumbered row is row 8. startRow refusing a number is reported as TooLarge.
                rowNumber = ok ? given : rowNumber + 1;
                if (!builder.startRow(rowNumber))
                    return ReadProblem::TooLarge;
                inRow = true;
                column = -1;
                // Progress is asked for on each row whose number is a multiple of 1000, as the
                // parser's byte offset against the part's size; a false answer ends the reading as
                // Cancelled.
                if (progress && rowNumber % 1000 == 0 && !progress(xml.offset(), bytes.size()))
                    return ReadProblem::Cancelled;
            } else if (xml.isEnd("row")) {
                builder.endRow();
                inRow = false;
            } else if (xml.isStart("c")) {
                if (!inRow) { // a cell outside any row: the file is not what it claims
                    return ReadProblem::Damaged;
                }
                readCell(xml, builder, column);
            }
        }
        if (xml.failed())
            return ReadProblem::Damaged;
        return builder.finish(m_names.at(index));
    }

private:
    // Each <si> becomes one entry in document order, so an entry's position is the index that
    // cells of type s refer to.
    std::optional<ReadProblem> loadSharedStrings(const QString& part)
    {
        const auto bytes = m_package->read(part);
        if (const auto* problem = std::get_if<ReadProblem>(&bytes))
            return *problem;
        GuardedXml xml(std::get<QByteArray>(bytes));
        while (xml.next()) {
            if (xml.isStart("si"))
                m_strings.append(stringItem(xml, "si"));
        }
        return xml.failed() ? std::optional(ReadProblem::Damaged) : std::nullopt;
    }

    std::optional<ReadProblem> loadStyles(const QString& part)
    {
        const auto bytes = m_package->read(part);
        if (const auto* problem = std::get_if<ReadProblem>(&bytes))
            return *problem;
        GuardedXml xml(std::get<QByteArray>(bytes));
        QSet<int> dateFormats;
        bool inCellFormats = false;
        // Custom format ids with a date code are collected as they appear, then each <xf> inside
        // <cellXfs> adds one flag, so m_dateStyles.at(s) answers for style s; a custom format
        // defined after cellXfs is not seen.
        while (xml.next()) {
            if (xml.isStart("numFmt")) {
                if (isDateFormatCode(xml.attribute("formatCode")))
                    dateFormats.insert(xml.attribute("numFmtId").toInt());
            } else if (xml.isStart("cellXfs")) {
                inCellFormats = true;
            } else if (xml.isEnd("cellXfs")) {
                inCellFormats = false;
            } else if (inCellFormats && xml.isStart("xf")) {
                const int id = xml.attribute("numFmtId").toInt();
                m_dateStyles.append(isBuiltInDateFormat(id) || dateFormats.contains(id));
            }
        }
        return xml.failed() ? std::optional(ReadProblem::Damaged) : std::nullopt;
    }

    // `column` is the previous cell's column in the row (-1 before the first); it becomes this one's.
    void readCell(GuardedXml& xml, SheetBuilder& builder, qint64& column)
    {
        // A cell with no r, or an r that columnOf rejects, takes the column after the previous
        // cell, so after C it lands on D. A style index outside the cellXfs list is not a date.
        const QString reference = xml.attribute("r");
        const qint64 given = reference.isEmpty() ? -1 : columnOf(reference);
        column = given >= 0 ? given : column + 1;
        const QString type = xml.attribute("t");
        bool ok = false;
        const int style = xml.attribute("s").toInt(&ok);
        const bool dateStyle = ok && style >= 0 && style < m_dateStyles.size() && m_dateStyles.at(style);
        QString value;
        QString inlineText;
        // Reads up to the cell's end element, keeping the last <v> and inline string; <f> is
        // stepped over whole.
        while (xml.next()) {
            if (xml.isEnd("c"))
                break;
            if (xml.isStart("v"))
                value = xml.elementText();
            else if (xml.isStart("is"))
                inlineText = stringItem(xml, "is");
            else if (xml.isStart("f"))
                xml.skipElement(); // the formula itself; its cached value is in <v>
        }
        builder.setCell(column, cellText(type, value, inlineText, dateStyle));
    }

    QString cellText(const QString& type, const QString& value, const QString& inlineText,
                     bool dateStyle) const
    {
        // The value is an index into m_strings; a non-number or out-of-range index gives an empty
        // cell, not a failure.
        if (type == u"s"_s) {
            bool ok = false;
            const qint64 index = value.toLongLong(&ok);
            return ok && index >= 0 && index < m_strings.size() ? m_strings.at(index) : QString();
        }
        if (type == u"inlineStr"_s)
            return inlineText;
        // Formula strings and errors show their value as written, after unescaping.
        if (type == u"str"_s || type == u"e"_s)
            return unescapedText(value);
        // "1" is true and any other non-empty value false; an empty value stays empty.
        if (type == u"b"_s)
            return value.isEmpty() ? QString() : booleanText(value.trimmed() == u"1"_s);
        if (type == u"d"_s)
            return isoDateText(value);
        if (value.isEmpty())
            return {};
        // A number under a date style is a serial day count turned into a date by serialDateText
        // in the workbook's 1900 or 1904 system; text that is not a number is shown raw.
        if (dateStyle) {
            bool ok = false;
            const double serial = value.toDouble(&ok);
            return ok ? serialDateText(serial, m_system1904) : value;
        }
        return numberText(value);
    }

    std::unique_ptr<ZipPackage> m_package;
    ReadLimits m_limits;
    // m_names and m_parts run in parallel, one entry per <sheet> in workbook order.
    QStringList m_names;
    QStringList m_parts;
    QStringList m_strings;
    QList<bool> m_dateStyles;
    bool m_system1904 = false;
};

} // namespace

namespace Spreadsheets {

// The workbook, relationships, strings and styles are loaded before returning, so a broken package
// fails at open with its own problem rather than at the first sheet.
OpenedWorkbook openXlsxPackage(std::unique_ptr<ZipPackage> package, const ReadLimits& limits)
{
    auto workbook = std::make_unique<XlsxWorkbook>(std::move(package), limits);
    if (auto problem = workbook->load())
        return *problem;
    return OpenedWorkbook(std::move(workbook));
}

OpenedWorkbook openXlsx(const QByteArray& bytes, const ReadLimits& limits)
{
    return openZipped(bytes, limits, openXlsxPackage);
}

} // namespace Spreadsheets
