#pragma once

#include "Outcome.h"
#include "SheetImport.h"

#include <QDate>
#include <QString>

class Database;

// The book or student table as an .xlsx workbook: one sheet "Report", the table's column names
// in row 1 in bold at size 10, then one row per table row in the table's own order, every value
// written as text; the photo column keeps its heading with empty cells; each column as wide as
// its longest text. The file appears under `path` only once it is complete.
namespace SheetExport {

// Done with an empty message; refused with a Turkish message naming the file when it cannot be
// written; cancelled through `progress` (no file left behind). Throws DbError when the table
// cannot be read.
Outcome<> write(Database& db, SheetImport::List list, const QString& path, const ReadProgress& progress = {});

// The proposed file: the documents folder, "Öğrenci Listesi" or "Kitap Listesi", the date.
QString proposedPath(SheetImport::List list, const QString& documentsFolder, const QDate& date);

inline constexpr const char* sheetName = "Report";

} // namespace SheetExport
