#pragma once

#include "GuardedXml.h"
#include "Workbook.h"

#include <QByteArray>
#include <QHash>
#include <memory>
#include <optional>

// Pieces the readers share: collecting a sheet's rows within the limits, turning stored values
// into the text a spreadsheet program shows, reading a zip package in memory; GuardedXml reads the XML in it.
namespace SheetReading {

// Collects cells row by row: cuts long texts, ignores columns beyond the limit, drops blank
// rows and refuses row numbers beyond the limit.
class SheetBuilder
{
public:
    explicit SheetBuilder(const ReadLimits& limits) : m_limits(limits) {}

    // Starts row `number` (1-based). False when the number is beyond the limit (TooLarge).
    bool startRow(qint64 number);
    // Sets a cell of the current row; `column` is 0-based.
    void setCell(qint64 column, const QString& text);
    // Keeps the row when any cell holds more than blanks. Returns whether it was kept.
    bool endRow();
    // The last kept row, repeated as another row `number` (a repeated row of an .ods sheet).
    bool repeatLastRow(qint64 number);
    // The rows in row-number order; Empty when no row was kept.
    std::variant<SheetTable, ReadProblem> finish(const QString& name);

private:
    const ReadLimits& m_limits;
    QList<SheetRow> m_rows;
    SheetRow m_current;
    bool m_sorted = true;
};

// A number as a spreadsheet program shows it in a general cell: whole numbers without a decimal
// part or exponent (9789750719387), others with a decimal comma.
QString numberText(double value);
// The same for a number stored as text ("12", "1.2E3"); a text that is no number stays as it is.
QString numberText(const QString& stored);
// A day number of the 1900 (or 1904) date system as dd.MM.yyyy.
QString serialDateText(double serial, bool system1904);
// An ISO date ("2024-03-05", maybe with a time after it) as dd.MM.yyyy (and HH:mm:ss).
QString isoDateText(const QString& iso);
QString booleanText(bool value);

// A zip package held in memory (the file is read whole first). A part whose stated size is
// beyond the limits is refused before it is inflated; the inflated bytes are counted as they
// come, never trusted from the headers.
class ZipPackage
{
public:
    ~ZipPackage();
    static std::variant<std::unique_ptr<ZipPackage>, ReadProblem> open(const QByteArray& bytes,
                                                                       const ReadLimits& limits);
    // A package of parts already decompressed (the fuzz targets reach the XML readers this way).
    static std::unique_ptr<ZipPackage> fromParts(const QHash<QString, QByteArray>& parts,
                                                 const ReadLimits& limits);
    bool contains(const QString& name) const;
    // The part's bytes; Damaged when it is missing or broken, TooLarge past its own limit or
    // past what is left of the package's (ReadLimits::partBytes, packageBytes).
    std::variant<QByteArray, ReadProblem> read(const QString& name);

    struct Stream; // the bytes and the read position minizip works on

private:
    ZipPackage(const QByteArray& bytes, const ReadLimits& limits);
    std::unique_ptr<Stream> m_stream;
    void* m_zip = nullptr;
    ReadLimits m_limits;
    QHash<QString, QString> m_names;    // folded name -> name as stored
    QHash<QString, QByteArray> m_parts; // fromParts() only
    QHash<QString, qint64> m_inflated;  // bytes inflated per part name as stored
    qint64 m_inflatedTotal = 0;
};

} // namespace SheetReading

namespace Spreadsheets {
// The zip readers over a package already opened (the kind was told from its parts).
OpenedWorkbook openXlsxPackage(std::unique_ptr<SheetReading::ZipPackage> package, const ReadLimits& limits);
OpenedWorkbook openOdsPackage(std::unique_ptr<SheetReading::ZipPackage> package, const ReadLimits& limits);
// Opens the bytes as a zip package and hands it to one of the readers above.
OpenedWorkbook openZipped(const QByteArray& bytes, const ReadLimits& limits,
                          OpenedWorkbook (*reader)(std::unique_ptr<SheetReading::ZipPackage>,
                                                   const ReadLimits&));
} // namespace Spreadsheets
