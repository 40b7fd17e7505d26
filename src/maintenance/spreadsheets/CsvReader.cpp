/*
 * Opens delimited text files as a workbook with one sheet. openCsv checks the size, then decodes
 * the bytes either by their byte-order mark or by trying UTF-8 and falling back to the
 * Windows-1254 table. layoutOf then picks the separator and decides whether the text is a table at
 * all. The decoded text and separator are kept in a CsvWorkbook, which parses quoted fields only
 * when sheet(0) is requested. It feeds cells row by row into a SheetBuilder that enforces the read
 * limits.
 */
#include "SheetReading.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;
using namespace SheetReading;

namespace {

// Windows-1254 (Turkish Excel's "CSV"): the bytes 0x80–0xFF; the rest is ASCII. 0xFFFD where the
// code page has no character.
constexpr char16_t windows1254High[128] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF,
};

// Every byte maps to exactly one UTF-16 unit, so the string is sized to the input and filled in
// place. Bytes below 0x80 pass through unchanged, and higher bytes index the table at byte - 0x80.
QString fromWindows1254(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes.at(at));
        out[at] = byte < 0x80 ? char16_t(byte) : windows1254High[byte - 0x80];
    }
    return text;
}

// UTF-8 with or without its byte-order mark, UTF-16 with its mark, else Windows-1254.
QString decoded(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // The two-byte mark also chooses the byte order, and it is sliced off before decoding.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                          : QStringConverter::Utf16BE);
        return utf16.decode(QByteArrayView(bytes).sliced(2));
    }
    // Stateless, so hasError covers the whole input, including a sequence cut off at the end. Any
    // invalid byte sends the whole text to the Windows-1254 table, never a mix of the two
    // decodings.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromWindows1254(bytes);
}

// How a text is laid out as a table: its separator is the one of semicolon, tab and comma that
// stands on the most lines outside quotes (a semicolon on a tie: Turkish Excel writes them),
// so that a title line with a comma above a semicolon table does not decide. It is a table when
// that separator stands on at least half of the non-blank lines: title lines above a table
// have none, prose has the odd comma at most. A line break inside quotes belongs to its line.
struct Layout
{
    QChar separator;
    bool table = false;
};

// Example: a title line with a comma above "A;B" and "1;2" gives three non-blank lines, with the
// semicolon on 2 and the comma on 1. The semicolon wins, and 2 * 2 >= 3 makes the text a table. A
// CR LF pair ends a line twice, but the second call sees a blank line, counts nothing and only
// resets the flags.
Layout layoutOf(const QString& text)
{
    constexpr char16_t separators[] = {u';', u'\t', u','};
    qsizetype holding[3] = {};
    bool here[3] = {};
    qsizetype lines = 0;
    bool blank = true;
    bool quoted = false;
    const auto endLine = [&] {
        lines += blank ? 0 : 1;
        for (int i = 0; i < 3; ++i) {
            holding[i] += here[i] ? 1 : 0;
            here[i] = false;
        }
        blank = true;
    };
    // Each quote toggles the state, so a doubled quote inside a quoted field toggles twice and
    // stays inside.
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        if (quoted) {
            blank = false;
        } else if (c == u'\n' || c == u'\r') {
            endLine();
        } else {
            for (int i = 0; i < 3; ++i)
                here[i] = here[i] || c == separators[i];
            blank = blank && c.isSpace();
        }
    }
    endLine();
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        if (holding[i] > holding[best])
            best = i;
    }
    // Without the holding > 0 test, text made only of blank lines would pass, since 0 * 2 >= 0.
    return {QChar(separators[best]), holding[best] > 0 && holding[best] * 2 >= lines};
}

class CsvWorkbook : public Workbook
{
public:
    CsvWorkbook(QString text, QChar separator, QString name, const ReadLimits& limits)
        : m_text(std::move(text)), m_separator(separator), m_name(std::move(name)), m_limits(limits)
    {}

    QStringList sheetNames() const override { return {m_name}; }

    // Rows are numbered from 1, and each row is started before its first cell. A failing startRow
    // is reported as TooLarge.
    std::variant<SheetTable, ReadProblem> sheet(int index, const ReadProgress& progress) override
    {
        if (index != 0)
            return ReadProblem::Damaged;
        const QChar separator = m_separator;
        SheetBuilder builder(m_limits);
        qint64 row = 1;
        qint64 column = 0;
        QString field;
        bool quoted = false;
        bool wasQuoted = false;
        if (!builder.startRow(row))
            return ReadProblem::TooLarge;
        const auto endField = [&] {
            builder.setCell(column++, field);
            field.clear();
            wasQuoted = false;
        };
        const qsizetype size = m_text.size();
        for (qsizetype at = 0; at < size; ++at) {
            const QChar c = m_text.at(at);
            if (quoted) {
                if (c == u'"') {
                    // Inside quotes, a doubled quote adds one literal quote. A single quote closes
                    // the quoted part, and anything after it up to the separator is appended as
                    // plain text.
                    if (at + 1 < size && m_text.at(at + 1) == u'"') {
                        field.append(u'"');
                        ++at;
                    } else {
                        quoted = false;
                    }
                } else if (field.size() <= m_limits.cellCharacters) {
                    field.append(c);
                }
            } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
                quoted = true;
                wasQuoted = true;
            } else if (c == separator) {
                endField();
            } else if (c == u'\n' || c == u'\r') {
                // CR LF counts as one line end, and a lone CR or LF ends a line too. The next row
                // is started only when more text follows, so a final line break adds no empty row.
                if (c == u'\r' && at + 1 < size && m_text.at(at + 1) == u'\n')
                    ++at;
                endField();
                builder.endRow();
                column = 0;
                if (at + 1 < size && !builder.startRow(++row))
                    return ReadProblem::TooLarge;
                // On every thousandth row, when a callback is set, it gets the position and total
                // size in characters; a false return cancels the read.
                if (progress && row % 1000 == 0 && !progress(at, size))
                    return ReadProblem::Cancelled;
            } else if (field.size() <= m_limits.cellCharacters) {
                field.append(c);
            }
        }
        // Flushes a last line that has no line break. Text ending in a line break has nothing
        // pending here and adds no row.
        if (!field.isEmpty() || column > 0) {
            endField();
            builder.endRow();
        }
        return builder.finish(m_name);
    }

private:
    QString m_text;
    QChar m_separator;
    QString m_name;
    ReadLimits m_limits;
};

} // namespace

namespace Spreadsheets {

// The byte limit is checked before decoding, so an oversized file is never decoded.
OpenedWorkbook openCsv(const QByteArray& bytes, const QString& name, const ReadLimits& limits)
{
    if (bytes.isEmpty())
        return ReadProblem::Empty;
    if (bytes.size() > limits.fileBytes)
        return ReadProblem::TooLarge;
    QString text = decoded(bytes);
    const Layout layout = layoutOf(text);
    if (!layout.table)
        return ReadProblem::NotSpreadsheet;
    return OpenedWorkbook(std::make_unique<CsvWorkbook>(std::move(text), layout.separator, name, limits));
}

} // namespace Spreadsheets
