#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>

// What a spreadsheet file holds, as a person sees it in a spreadsheet program: one text per cell.
// The readers (.xls, .xlsx, .ods, .csv) never throw; a file they cannot read comes back as a
// ReadProblem, and Spreadsheets::failureMessage() says it in Turkish.

// A row that holds at least one non-blank cell. `number` is the row number the spreadsheet
// program shows (1 for the first row); `cells` run from column A, without trailing empty cells.
struct SheetRow
{
    int number = 0;
    QStringList cells;

    QString cell(int column) const { return column < cells.size() ? cells.at(column) : QString(); }
};

// One sheet: its non-blank rows in order. Wholly blank rows are left out.
struct SheetTable
{
    QString name;
    QList<SheetRow> rows;
};

enum class ReadProblem {
    CannotOpen,     // missing, or not readable by this user
    Empty,          // the file has no bytes, or the chosen sheet has no cell with text
    NotSpreadsheet, // none of .xls, .xlsx, .ods or text
    Damaged,        // the right kind, but broken, or locked with a password
    TooLarge,       // beyond the limits below
    Cancelled,      // the librarian stopped the reading
    LibraryFile, // one of the open library's own files: never opened, or this process's locks on it would go
};

// Bounds against hostile or mistaken files.
struct ReadLimits
{
    qint64 fileBytes = 256ll << 20; // the file as it lies on disk
    // A library's whole book list (100,000 books, six columns) saved by LibreOffice needs 86 MB
    // of content.xml (.ods), or 37 MB of sheet and 7 MB of shared strings (.xlsx); a zip bomb is
    // refused at these bounds.
    qint64 partBytes = 192ll << 20;    // one decompressed part of a zip package
    qint64 packageBytes = 256ll << 20; // every part read from one package, together
    int rows = 1'048'576;              // the last row number a sheet may use
    int columns = 32;                  // cells right of this many columns are ignored
    int cellCharacters = 32'767;       // longer cell texts are cut here, as spreadsheet programs do
    int zipEntries = 10'000;
};

// progress(done, total) as the reading advances; returning false cancels it.
using ReadProgress = std::function<bool(qint64 done, qint64 total)>;

class Workbook
{
public:
    virtual ~Workbook() = default;
    // The sheets' names in the workbook's order; at least one.
    virtual QStringList sheetNames() const = 0;
    // The sheet's rows; Empty when it holds no text at all.
    virtual std::variant<SheetTable, ReadProblem> sheet(int index, const ReadProgress& progress = {}) = 0;
};

using OpenedWorkbook = std::variant<std::unique_ptr<Workbook>, ReadProblem>;

namespace Spreadsheets {

enum class Kind { Xls, Xlsx, Ods, Csv, Unknown };

// The kind of file told by its first bytes and, for a zip package, the parts it holds; never by
// the file's name.
Kind kindOf(const QString& path);

// Opens the file by its kind.
OpenedWorkbook open(const QString& path, const ReadLimits& limits = {});

// The readers themselves, for a file of known kind. `name` names the only sheet of a text file.
OpenedWorkbook openXls(const QString& path, const ReadLimits& limits = {});
OpenedWorkbook openXlsx(const QByteArray& bytes, const ReadLimits& limits = {});
OpenedWorkbook openOds(const QByteArray& bytes, const ReadLimits& limits = {});
OpenedWorkbook openCsv(const QByteArray& bytes, const QString& name, const ReadLimits& limits = {});

// One Turkish sentence naming the file and what is wrong with it.
QString failureMessage(const QString& path, ReadProblem problem);

} // namespace Spreadsheets
