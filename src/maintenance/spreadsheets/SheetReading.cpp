/*
 * Turns the raw pieces of a spreadsheet into the rows and texts the readers hand on. SheetBuilder
 * is fed one row at a time: startRow, any number of setCell calls, then endRow (or repeatLastRow
 * for a repeated row), and finish at the end. The text helpers format stored numbers, dates and
 * booleans the way a Turkish spreadsheet program shows them. ZipPackage gives minizip a set of
 * callbacks over a byte array in memory, so a package is read without a file. Each part it
 * inflates counts against a per-part and a per-package byte budget.
 */
#include "SheetReading.h"

#include "TypedInput.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <minizip/unzip.h>

using namespace Qt::StringLiterals;

namespace SheetReading {

// ---- Rows ----------------------------------------------------------------------------------

bool SheetBuilder::startRow(qint64 number)
{
    // Cleared even when the number is refused, so cells of an earlier row never carry over into
    // the next one.
    m_current = SheetRow{};
    if (number < 1 || number > m_limits.rows)
        return false;
    m_current.number = int(number);
    return true;
}

void SheetBuilder::setCell(qint64 column, const QString& text)
{
    // Negative columns, columns at or past the limit, and empty texts are dropped, so a row only
    // grows for a cell that holds something.
    if (column < 0 || column >= m_limits.columns || text.isEmpty())
        return;
    const int at = int(column);
    // Columns that were skipped become null strings: a first cell at column 3 gives four cells,
    // the first three null.
    if (m_current.cells.size() <= at)
        m_current.cells.resize(at + 1);
    // The text is cut to the limit before line breaks are normalised, so a cut CR LF pair can
    // leave a lone CR, which the next line still turns into "\n".
    QString kept = text.size() > m_limits.cellCharacters ? text.left(m_limits.cellCharacters) : text;
    // A line break arrives as one "\n", whether the file wrote CR LF, CR or LF.
    if (kept.contains(u'\r'))
        kept.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    m_current.cells[at] = kept;
}

bool SheetBuilder::endRow()
{
    // A row counts as blank only when every cell comes out empty from TypedInput::singleLine, so a
    // row of spaces is dropped like an empty one.
    const bool blank = std::all_of(m_current.cells.cbegin(), m_current.cells.cend(), [](const QString& cell) {
        return TypedInput::singleLine(cell).isEmpty();
    });
    if (blank)
        return false;
    // Only trailing cells that are exactly empty are removed, so cells.size() ends at the last
    // column that was set.
    while (!m_current.cells.isEmpty() && m_current.cells.last().isEmpty())
        m_current.cells.removeLast();
    // A number that does not climb above the previous row's marks the rows unsorted, and only then
    // does finish() sort them.
    if (!m_rows.isEmpty() && m_rows.last().number >= m_current.number)
        m_sorted = false;
    m_rows.append(std::move(m_current));
    // Cleared after the move so the next row starts from nothing.
    m_current = SheetRow{};
    return true;
}

bool SheetBuilder::repeatLastRow(qint64 number)
{
    // Fails when no row has been kept yet, or when the number lies outside 1 to the row limit.
    if (m_rows.isEmpty() || number < 1 || number > m_limits.rows)
        return false;
    SheetRow copy = m_rows.last();
    copy.number = int(number);
    m_rows.append(std::move(copy));
    return true;
}

std::variant<SheetTable, ReadProblem> SheetBuilder::finish(const QString& name)
{
    if (m_rows.isEmpty())
        return ReadProblem::Empty;
    // The sort is stable, so rows that share a number stay in the order they arrived.
    if (!m_sorted)
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [](const SheetRow& a, const SheetRow& b) { return a.number < b.number; });
    return SheetTable{name, std::move(m_rows)};
}

// ---- Cell texts ----------------------------------------------------------------------------

QString numberText(double value)
{
    // Infinity and NaN give an empty text.
    if (!std::isfinite(value))
        return {};
    // A whole number below 1e15 converts to qint64 exactly, so 9789750719387 prints as
    // "9789750719387" and not in exponent form.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Other values get up to 15 significant digits with a decimal comma and no grouping, so 1234.5
    // becomes "1234,5".
    QLocale turkish(QLocale::Turkish);
    turkish.setNumberOptions(QLocale::OmitGroupSeparator);
    return turkish.toString(value, 'g', 15);
}

QString numberText(const QString& stored)
{
    bool ok = false;
    const double value = stored.trimmed().toDouble(&ok);
    return ok ? numberText(value) : stored;
}

QString serialDateText(double serial, bool system1904)
{
    // A value outside the dates a spreadsheet can show is printed as a plain number instead.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) // 31.12.9999
        return numberText(serial);
    // The fraction is the time of day, and it is dropped: 45000.75 gives the same date as 45000.
    const qint64 days = qint64(std::floor(serial));
    QDate date;
    // In the 1904 system, day 0 is 01.01.1904.
    if (system1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        date = QDate(1899, 12, 30).addDays(days);
    else if (days == 60) // the 29th of February 1900 that the 1900 system counts but never was
        return u"29.02.1900"_s;
    else
        date = QDate(1899, 12, 31).addDays(days);
    return date.toString(u"dd.MM.yyyy"_s);
}

QString isoDateText(const QString& iso)
{
    // Only the first ten characters are read as the date; anything unreadable is returned
    // unchanged.
    const QDate date = QDate::fromString(iso.left(10), Qt::ISODate);
    if (!date.isValid())
        return iso;
    QString text = date.toString(u"dd.MM.yyyy"_s);
    // The time is read from characters 11 to 18: "2024-03-05T10:20:30" gives "05.03.2024
    // 10:20:30". A time of exactly midnight is left out, so only the date shows.
    const QString time = iso.mid(11, 8);
    if (time.size() == 8 && time != u"00:00:00"_s)
        text += u' ' + time;
    return text;
}

QString booleanText(bool value)
{
    return value ? u"DOĞRU"_s : u"YANLIŞ"_s;
}

// ---- Zip package in memory ----------------------------------------------------------------

struct ZipPackage::Stream
{
    QByteArray bytes;
    qint64 position = 0;
};

namespace {
voidpf openStream(voidpf opaque, const void*, int)
{
    // The opaque pointer is the package's Stream (set in open()), so minizip hands it back as
    // `stream` to every other callback. The name and mode are ignored.
    return opaque;
}

uLong readStream(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* s = static_cast<ZipPackage::Stream*>(stream);
    const qint64 left = s->bytes.size() - s->position;
    // The count is clamped to the bytes that are left, so a read at or past the end returns 0 and
    // leaves the buffer untouched.
    const qint64 count = std::clamp<qint64>(qint64(size), 0, std::max<qint64>(left, 0));
    if (count > 0)
        std::memcpy(buffer, s->bytes.constData() + s->position, size_t(count));
    s->position += count;
    return uLong(count);
}

uLong writeStream(voidpf, voidpf, const void*, uLong)
{
    // Writes nothing; the package is only ever read.
    return 0;
}

ZPOS64_T tellStream(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<ZipPackage::Stream*>(stream)->position);
}

long seekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<ZipPackage::Stream*>(stream);
    qint64 base = 0;
    // SEEK_SET keeps a base of 0.
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = s->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = s->bytes.size();
    if (offset > ZPOS64_T(s->bytes.size()))
        return -1;
    const qint64 target = base + qint64(offset);
    // A target outside 0 to the size is refused with -1, and the position stays where it was.
    if (target < 0 || target > s->bytes.size())
        return -1;
    s->position = target;
    return 0;
}

int closeStream(voidpf, voidpf)
{
    // Nothing to release: the Stream belongs to the package and is freed with it.
    return 0;
}

int streamError(voidpf, voidpf)
{
    return 0;
}
} // namespace

ZipPackage::ZipPackage(const QByteArray& bytes, const ReadLimits& limits)
    : m_stream(std::make_unique<Stream>(Stream{bytes, 0})), m_limits(limits)
{}

ZipPackage::~ZipPackage()
{
    if (m_zip)
        unzClose(m_zip);
}

std::variant<std::unique_ptr<ZipPackage>, ReadProblem> ZipPackage::open(const QByteArray& bytes,
                                                                        const ReadLimits& limits)
{
    // The constructor is private, so the package is built with new here.
    std::unique_ptr<ZipPackage> package(new ZipPackage(bytes, limits));
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openStream;
    functions.zread_file = readStream;
    functions.zwrite_file = writeStream;
    functions.ztell64_file = tellStream;
    functions.zseek64_file = seekStream;
    functions.zclose_file = closeStream;
    functions.zerror_file = streamError;
    functions.opaque = package->m_stream.get();
    package->m_zip = unzOpen2_64("memory", &functions);
    if (!package->m_zip)
        return ReadProblem::Damaged;

    unz_global_info64 global{};
    if (unzGetGlobalInfo64(package->m_zip, &global) != UNZ_OK)
        return ReadProblem::Damaged;
    // The entry count that the directory states is checked before any entry is walked. The loop
    // below counts entries too, so the walk stops at the limit even if more follow.
    if (global.number_entry > ZPOS64_T(limits.zipEntries))
        return ReadProblem::TooLarge;
    int status = unzGoToFirstFile(package->m_zip);
    int seen = 0;
    while (status == UNZ_OK) {
        if (++seen > limits.zipEntries)
            return ReadProblem::TooLarge;
        char name[1024];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(package->m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return ReadProblem::Damaged;
        // strnlen keeps the length inside the buffer even if no terminator was written.
        const QString stored = QString::fromUtf8(name, qsizetype(strnlen(name, sizeof name)));
        package->m_names.insert(stored.toLower(), stored);
        status = unzGoToNextFile(package->m_zip);
    }
    // Any end other than reaching the list's end means a broken entry.
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return ReadProblem::Damaged;
    return package;
}

std::unique_ptr<ZipPackage> ZipPackage::fromParts(const QHash<QString, QByteArray>& parts,
                                                  const ReadLimits& limits)
{
    // This package has no bytes and no minizip handle, so read() serves the parts from m_parts
    // under the same budgets.
    std::unique_ptr<ZipPackage> package(new ZipPackage({}, limits));
    for (auto part = parts.cbegin(); part != parts.cend(); ++part) {
        package->m_names.insert(part.key().toLower(), part.key());
        package->m_parts.insert(part.key(), part.value());
    }
    return package;
}

bool ZipPackage::contains(const QString& name) const
{
    return m_names.contains(name.toLower());
}

std::variant<QByteArray, ReadProblem> ZipPackage::read(const QString& name)
{
    // Writers differ in the case of part names; the package's own spelling is what locates.
    const auto stored = m_names.constFind(name.toLower());
    if (stored == m_names.cend())
        return ReadProblem::Damaged;
    // What this part may inflate to: its own limit, and what is left of the package's budget
    // (a part read again counts once).
    const qint64 allowed =
        std::max<qint64>(0, std::min(m_limits.partBytes,
                                     m_limits.packageBytes - (m_inflatedTotal - m_inflated.value(*stored))));
    // Replaces the part's earlier count instead of adding to it, so the total holds each part
    // once.
    const auto counted = [&](const QByteArray& part) {
        m_inflatedTotal += part.size() - m_inflated.value(*stored);
        m_inflated.insert(*stored, part.size());
        return part;
    };
    if (!m_zip) {
        const QByteArray part = m_parts.value(*stored);
        if (part.size() > allowed)
            return ReadProblem::TooLarge;
        return counted(part);
    }
    const QByteArray encoded = stored->toUtf8();
    // Located by its stored spelling with a case-sensitive match, since that spelling is what the
    // directory holds.
    if (unzLocateFile(m_zip, encoded.constData(), 1) != UNZ_OK)
        return ReadProblem::Damaged;
    // minizip never inflates more than the size the directory gives, so a size beyond the
    // allowance is refused before any byte is inflated; a smaller one is still not trusted.
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return ReadProblem::Damaged;
    if (info.uncompressed_size > ZPOS64_T(allowed))
        return ReadProblem::TooLarge;
    if (unzOpenCurrentFile(m_zip) != UNZ_OK) // an encrypted part fails here (no password given)
        return ReadProblem::Damaged;
    QByteArray part;
    // The reserve uses the size the directory states, which the check above has already bounded by
    // the allowance.
    part.reserve(qsizetype(info.uncompressed_size));
    char buffer[65536];
    for (;;) {
        const int count = unzReadCurrentFile(m_zip, buffer, sizeof buffer);
        if (count < 0) {
            unzCloseCurrentFile(m_zip);
            return ReadProblem::Damaged;
        }
        if (count == 0)
            break;
        // The check uses the bytes actually inflated, so an understated size in the directory
        // cannot push past the allowance.
        if (part.size() + count > allowed) {
            unzCloseCurrentFile(m_zip);
            return ReadProblem::TooLarge;
        }
        // Grown in steps that stop at the allowance: doubling could reserve twice of it.
        if (part.size() + count > part.capacity())
            part.reserve(
                qsizetype(std::min(allowed, part.size() + std::max<qint64>(count, part.size() / 2))));
        part.append(buffer, count);
    }
    // Closing the part is where minizip compares checksums.
    if (unzCloseCurrentFile(m_zip) != UNZ_OK) // a checksum that does not match
        return ReadProblem::Damaged;
    return counted(part);
}

} // namespace SheetReading
