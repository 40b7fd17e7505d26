/*
 * Reads a legacy .xls workbook through FreeXL in one pass: readWithFreeXl opens the file, reads
 * every sheet's name and rows up front and records a problem per sheet, and XlsWorkbook then only
 * hands out what was already read. On Unix that pass runs in a forked child, which serialises its
 * result into a pipe for the parent to rebuild with deserialised, so those two functions must
 * write and read the fields in the same order. A failed pipe or fork, a crashed or stuck child, or
 * a malformed stream all turn into ReadProblem::Damaged in openXls.
 */
#include "SheetReading.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <freexl.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace SheetReading;

namespace {

// FreeXL gives formulas no value: such a cell reads as empty, like any other empty cell.
QString cellText(const FreeXL_CellValue& value)
{
    // Integers print as they are and doubles go through numberText; dates are turned into ISO form
    // from FreeXL's text, while times keep FreeXL's text unchanged. A null text pointer gives an
    // empty cell instead of a crash.
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return numberText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        return value.value.text_value ? isoDateText(QString::fromLatin1(value.value.text_value)) : QString();
    case FREEXL_CELL_TIME:
        return value.value.text_value ? QString::fromLatin1(value.value.text_value) : QString();
    default:
        return {};
    }
}

// Everything FreeXL reads from a file: the sheets' names and each sheet's rows or problem.
struct XlsContents
{
    int problem = -1; // a ReadProblem, or -1
    QStringList names;
    QList<int> sheetProblems; // per sheet: a ReadProblem, or -1 when the table holds its rows
    // The three lists stay parallel to names: a sheet that failed still gets an empty table, so
    // index i means the same sheet in all of them, and deserialised refuses a stream where the
    // counts differ.
    QList<SheetTable> tables;
};

// Makes sheet `index` FreeXL's active worksheet and walks every cell inside its reported
// dimensions; any FreeXL error partway through makes the whole sheet Damaged, never a partial
// table.
std::variant<SheetTable, ReadProblem> readSheet(const void* handle, unsigned short index, const QString& name,
                                                const ReadLimits& limits)
{
    if (freexl_select_active_worksheet(handle, index) != FREEXL_OK)
        return ReadProblem::Damaged;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return ReadProblem::Damaged;
    // Checked before any cell is read, so an oversized sheet costs nothing; the qint64 cast keeps
    // unsigned rows from wrapping in the comparison.
    if (qint64(rows) > limits.rows)
        return ReadProblem::TooLarge;
    // Columns past limits.columns are never asked of FreeXL: a 40-column sheet under the default
    // limit of 32 reads columns 0 to 31 only.
    const auto readColumns = std::min<unsigned short>(columns, static_cast<unsigned short>(limits.columns));
    SheetBuilder builder(limits);
    for (unsigned int row = 0; row < rows; ++row) {
        // FreeXL counts rows from 0 and the table from 1, so FreeXL row 0 becomes row 1.
        builder.startRow(qint64(row) + 1);
        for (unsigned short column = 0; column < readColumns; ++column) {
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK)
                return ReadProblem::Damaged;
            builder.setCell(column, cellText(value));
        }
        builder.endRow();
    }
    return builder.finish(name);
}

XlsContents readWithFreeXl(const QString& path, const ReadLimits& limits)
{
    XlsContents contents;
    const void* handle = nullptr;
    const QByteArray encoded = QFile::encodeName(path);
    unsigned int password = 0;
    unsigned int sheets = 0;
    if (freexl_open(encoded.constData(), &handle) != FREEXL_OK ||
        freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) != FREEXL_OK ||
        password == FREEXL_BIFF_OBFUSCATED ||
        freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        contents.problem = int(ReadProblem::Damaged);
    } else {
        for (unsigned int index = 0; index < sheets && index < 256; ++index) {
            const char* name = nullptr;
            // An unreadable sheet name stops the loop and marks the whole file Damaged; openXls
            // then discards any sheets already read, because problem is set.
            if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(index), &name) != FREEXL_OK) {
                contents.problem = int(ReadProblem::Damaged);
                break;
            }
            contents.names.append(name ? QString::fromUtf8(name) : QString());
            // Each sheet is read now, while the handle is open, since XlsWorkbook keeps no handle.
            auto sheet = readSheet(handle, static_cast<unsigned short>(index), contents.names.last(), limits);
            if (auto* problem = std::get_if<ReadProblem>(&sheet)) {
                contents.sheetProblems.append(int(*problem));
                contents.tables.append(SheetTable{});
            } else {
                contents.sheetProblems.append(-1);
                contents.tables.append(std::get<SheetTable>(std::move(sheet)));
            }
        }
    }
    // Closed on every path, including after a failed query or sheet name, so the file is not left
    // open.
    if (handle)
        freexl_close(handle);
    return contents;
}

// Writes problem, names, sheetProblems and the table count, then each table's row count and each
// row's number and cells. Table names are not written because they equal names by position.
QByteArray serialised(const XlsContents& contents)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << contents.problem << contents.names << contents.sheetProblems << qint32(contents.tables.size());
    for (const SheetTable& table : contents.tables) {
        out << qint32(table.rows.size());
        for (const SheetRow& row : table.rows)
            out << qint32(row.number) << row.cells;
    }
    return bytes;
}

// Rebuilds XlsContents from the child's bytes. The loops also stop once the stream goes bad, so a
// truncated stream ends them early; any read error, or lists whose sizes disagree, gives nullopt.
std::optional<XlsContents> deserialised(const QByteArray& bytes)
{
    XlsContents contents;
    QDataStream in(bytes);
    qint32 tables = 0;
    in >> contents.problem >> contents.names >> contents.sheetProblems >> tables;
    for (qint32 t = 0; t < tables && in.status() == QDataStream::Ok; ++t) {
        SheetTable table;
        table.name = contents.names.value(t);
        qint32 rows = 0;
        in >> rows;
        for (qint32 r = 0; r < rows && in.status() == QDataStream::Ok; ++r) {
            SheetRow row;
            qint32 number = 0;
            in >> number >> row.cells;
            row.number = number;
            table.rows.append(std::move(row));
        }
        contents.tables.append(std::move(table));
    }
    if (in.status() != QDataStream::Ok || contents.tables.size() != contents.names.size() ||
        contents.sheetProblems.size() != contents.names.size())
        return std::nullopt;
    return contents;
}

#ifdef Q_OS_UNIX
// FreeXL is C code that trusts the lengths written in the file: it runs in a child process of
// its own, so a file crafted to make it read out of bounds or crash takes only the child down
// and reads as damaged. The child hands back its reading through a pipe.
std::optional<XlsContents> readInChild(const QString& path, const ReadLimits& limits)
{
    int channel[2];
    if (pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(channel[0]);
        // A crash here is an expected verdict on the file: die quietly, without the parent's
        // crash reporting (a backtrace, a crash dialog).
        for (const int fatal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            signal(fatal, SIG_DFL);
        const QByteArray bytes = serialised(readWithFreeXl(path, limits));
        const char* at = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = write(channel[1], at, size_t(left));
            if (written <= 0)
                _exit(1);
            at += written;
            left -= written;
        }
        _exit(0);
    }
    // The parent closes its copy of the write end so that read returns 0 once the child is done;
    // with it open, end of file would never come.
    close(channel[1]);
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    bool complete = false;
    char buffer[65536];
    // The child gets 60 seconds in all; poll wakes at least once a second, so the deadline is
    // checked even while the child is silent.
    while (clock.elapsed() < 60'000) {
        pollfd waiting{channel[0], POLLIN, 0};
        if (poll(&waiting, 1, 1000) < 0 && errno != EINTR)
            break;
        if (!(waiting.revents & (POLLIN | POLLHUP)))
            continue;
        const ssize_t count = read(channel[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        // A read of 0 is end of file and marks the reading complete; a read error leaves complete
        // false.
        if (count <= 0) {
            complete = count == 0;
            break;
        }
        bytes.append(buffer, count);
        // The stream may grow to sixteen times the file limit, 4 GiB under the default 256 MiB;
        // beyond that the reading is abandoned.
        if (bytes.size() > (qint64(limits.fileBytes) << 4))
            break;
    }
    close(channel[0]);
    int status = 0;
    // A child that did not finish, by timeout, overflow or read error, is killed first so that
    // waitpid cannot block on it.
    if (!complete)
        kill(child, SIGKILL);
    // Retried while a signal interrupts it, so the child is always reaped.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Only end of file plus a normal exit with status 0 counts; a crash signal or _exit(1) gives
    // nullopt.
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return deserialised(bytes);
}
#endif

class XlsWorkbook : public Workbook
{
public:
    explicit XlsWorkbook(XlsContents contents) : m_contents(std::move(contents)) {}

    QStringList sheetNames() const override { return m_contents.names; }

    // The progress callback is unused because all reading happened at open. A failed sheet returns
    // its recorded problem, a good one a copy of its table.
    std::variant<SheetTable, ReadProblem> sheet(int index, const ReadProgress&) override
    {
        if (index < 0 || index >= m_contents.names.size())
            return ReadProblem::Damaged;
        if (m_contents.sheetProblems.at(index) >= 0)
            return ReadProblem(m_contents.sheetProblems.at(index));
        return m_contents.tables.at(index);
    }

private:
    XlsContents m_contents;
};

} // namespace

namespace Spreadsheets {

// Existence, readability, emptiness and size are checked before FreeXL or a child process is
// involved, so those cases get their own problem rather than Damaged.
OpenedWorkbook openXls(const QString& path, const ReadLimits& limits)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return ReadProblem::CannotOpen;
    if (file.size() == 0)
        return ReadProblem::Empty;
    if (file.size() > limits.fileBytes)
        return ReadProblem::TooLarge;
#ifdef Q_OS_UNIX
    std::optional<XlsContents> contents = readInChild(path, limits);
#else
    std::optional<XlsContents> contents = readWithFreeXl(path, limits);
#endif
    if (!contents)
        return ReadProblem::Damaged;
    // A file-level problem wins even when some sheets were read.
    if (contents->problem >= 0)
        return ReadProblem(contents->problem);
    return OpenedWorkbook(std::make_unique<XlsWorkbook>(std::move(*contents)));
}

} // namespace Spreadsheets
