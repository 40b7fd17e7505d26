#include "SheetReading.h"

using namespace Qt::StringLiterals;
using namespace SheetReading;

namespace {

// A repeat count as written ("number-rows-repeated"), at least 1.
qint64 repeatCount(const QString& text)
{
    bool ok = false;
    const qint64 count = text.toLongLong(&ok);
    return ok && count > 0 ? count : 1;
}

// The paragraph's text: spans and links joined, <text:s/> as its blanks, tabs and line breaks
// as themselves. The reader stands on <text:p> (or <text:h>) and ends on its end element.
QString paragraphText(GuardedXml& xml, int characterLimit)
{
    QString text;
    int depth = 1;
    while (xml.next()) {
        if (xml.isStart()) {
            ++depth;
            if (xml.name() == "s") {
                const qint64 count = std::min<qint64>(repeatCount(xml.attribute("c")), characterLimit);
                text += QString(count, u' ');
            } else if (xml.name() == "tab") {
                text += u'\t';
            } else if (xml.name() == "line-break") {
                text += u'\n';
            } else if (xml.name() == "annotation" || xml.name() == "note") {
                xml.skipElement();
                --depth;
            }
        } else if (xml.isEnd()) {
            if (--depth == 0)
                break;
        } else if (xml.isText()) {
            text += xml.text();
        }
        if (text.size() > characterLimit)
            text.truncate(characterLimit);
    }
    return text;
}

class OdsWorkbook : public Workbook
{
public:
    OdsWorkbook(QByteArray content, const ReadLimits& limits)
        : m_content(std::move(content)), m_limits(limits)
    {}

    // One pass over the whole document checks that it is whole and finds where each sheet
    // starts; reading a sheet later starts there.
    std::optional<ReadProblem> load()
    {
        GuardedXml xml(m_content);
        bool inSpreadsheet = false;
        while (xml.next()) {
            if (xml.isStart("spreadsheet")) {
                inSpreadsheet = true;
            } else if (inSpreadsheet && xml.isStart("table")) {
                m_names.append(xml.attribute("name"));
                m_starts.append(xml.elementOffset());
                xml.skipElement();
            }
        }
        if (xml.failed() || m_names.isEmpty())
            return ReadProblem::Damaged;
        return std::nullopt;
    }

    QStringList sheetNames() const override { return m_names; }

    std::variant<SheetTable, ReadProblem> sheet(int index, const ReadProgress& progress) override
    {
        if (index < 0 || index >= m_names.size())
            return ReadProblem::Damaged;
        GuardedXml xml(m_content, m_starts.at(index));
        if (!xml.next() || !xml.isStart("table"))
            return ReadProblem::Damaged;
        return readTable(xml, index, progress);
    }

private:
    // The reader stands on the <table:table> start element.
    std::variant<SheetTable, ReadProblem> readTable(GuardedXml& xml, int index, const ReadProgress& progress)
    {
        SheetBuilder builder(m_limits);
        qint64 nextRow = 1;
        qint64 rowsRead = 0;
        int depth = 1;
        while (xml.next()) {
            if (xml.isEnd()) {
                if (--depth == 0)
                    break;
                continue;
            }
            if (!xml.isStart())
                continue;
            ++depth;
            if (xml.name() == "table-row") {
                const qint64 repeat = repeatCount(xml.attribute("number-rows-repeated"));
                if (!builder.startRow(nextRow))
                    return nextRow > m_limits.rows && rowIsBlank(xml) ? builder.finish(m_names.at(index))
                                                                      : ReadProblem::TooLarge;
                if (auto problem = readRow(xml, builder))
                    return *problem;
                --depth; // readRow consumed the row's end element
                if (builder.endRow()) {
                    for (qint64 copy = 1; copy < repeat; ++copy) {
                        if (!builder.repeatLastRow(nextRow + copy))
                            return ReadProblem::TooLarge;
                    }
                }
                nextRow += repeat;
                if (progress && ++rowsRead % 1000 == 0 && !progress(xml.offset(), m_content.size()))
                    return ReadProblem::Cancelled;
            } else if (xml.name() == "table" || xml.name() == "shapes" || xml.name() == "table-columns" ||
                       xml.name() == "table-column") {
                xml.skipElement(); // a table inside a cell, drawings, column styles
                --depth;
            }
        }
        if (xml.failed())
            return ReadProblem::Damaged;
        return builder.finish(m_names.at(index));
    }

    // Past the last row a sheet may have, only blank rows are allowed (LibreOffice writes one
    // repeated blank row to the sheet's end).
    bool rowIsBlank(GuardedXml& xml)
    {
        SheetBuilder scratch(m_limits);
        scratch.startRow(1);
        const bool damaged = readRow(xml, scratch).has_value();
        return !damaged && !scratch.endRow();
    }

    // The reader stands on <table:table-row>; it ends on the row's end element.
    std::optional<ReadProblem> readRow(GuardedXml& xml, SheetBuilder& builder)
    {
        qint64 column = 0;
        while (xml.next()) {
            if (xml.isEnd("table-row"))
                return std::nullopt;
            if (!xml.isStart())
                continue;
            if (xml.name() == "table-cell" || xml.name() == "covered-table-cell") {
                const qint64 repeat = repeatCount(xml.attribute("number-columns-repeated"));
                const QString text = cellText(xml);
                if (!text.isEmpty()) {
                    for (qint64 copy = 0; copy < repeat && column + copy < m_limits.columns; ++copy)
                        builder.setCell(column + copy, text);
                }
                column += repeat;
            }
        }
        return ReadProblem::Damaged;
    }

    // The reader stands on the cell's start element; it ends on its end element.
    QString cellText(GuardedXml& xml)
    {
        const QString type = xml.attribute("value-type");
        QString value;
        if (type == u"float"_s)
            value = numberText(xml.attribute("value"));
        else if (type == u"date"_s)
            value = isoDateText(xml.attribute("date-value"));
        else if (type == u"boolean"_s)
            value = booleanText(xml.attribute("boolean-value") == u"true"_s);
        QStringList paragraphs;
        while (xml.next()) {
            if (xml.isEnd() && (xml.name() == "table-cell" || xml.name() == "covered-table-cell"))
                break;
            if (!xml.isStart())
                continue;
            if (xml.name() == "p" || xml.name() == "h")
                paragraphs.append(paragraphText(xml, m_limits.cellCharacters));
            else
                xml.skipElement(); // comments, drawings, a table inside the cell
        }
        return type == u"float"_s || type == u"date"_s || type == u"boolean"_s ? value
                                                                               : paragraphs.join(u'\n');
    }

    QByteArray m_content;
    ReadLimits m_limits;
    QStringList m_names;
    QList<qsizetype> m_starts; // where each sheet's <table:table> begins in m_content
};

} // namespace

namespace Spreadsheets {

OpenedWorkbook openOdsPackage(std::unique_ptr<ZipPackage> package, const ReadLimits& limits)
{
    const auto content = package->read(u"content.xml"_s);
    if (const auto* problem = std::get_if<ReadProblem>(&content))
        return *problem;
    // Converted once, so that the sheets' start offsets and the progress count the same bytes.
    auto workbook = std::make_unique<OdsWorkbook>(GuardedXml::asUtf8(std::get<QByteArray>(content)), limits);
    if (auto problem = workbook->load())
        return *problem;
    return OpenedWorkbook(std::move(workbook));
}

OpenedWorkbook openOds(const QByteArray& bytes, const ReadLimits& limits)
{
    return openZipped(bytes, limits, openOdsPackage);
}

} // namespace Spreadsheets
