#pragma once

#include "Outcome.h"
#include "ReportLayout.h"
#include "ReportRows.h"
#include "Workbook.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <optional>

class Database;

// Filling the book or student table from a sheet, all or nothing: every row is read and checked
// first (the records panels' rules, and no number already in the library or twice in the
// sheet); only a sheet without problems is written, in one transaction.
//
// The sheet's first non-blank row holds the headings and is not stored. Books take columns
// 1–5 in the order Numarası, Kitap Adı, Sayısı, Yayınevi, Yazarı (the shelf count is the copies
// owned); students Numarası, Adı, Soyadı, Sınıfı, Şubesi, or the columns whose headings name
// them in any order. Cells right of these are ignored.
namespace SheetImport {

enum class List { Books, Students };

struct Problem
{
    int row = 0;    // as the spreadsheet program numbers it
    QString column; // the column's heading in the sheet (or its expected heading when blank)
    QString value;  // the cell as the sheet holds it, on one line; empty when it was empty
    QString what;   // what is wrong, Turkish
    QString advice; // what the librarian should change in the sheet, Turkish
};

struct Plan
{
    List list = List::Books;
    QStringList columns;         // the table's columns, as stored
    QList<QVariantList> records; // one per data row, values as they will be stored
    QList<Problem> problems;     // in row order; nothing may be written while any is here

    bool writable() const { return problems.isEmpty(); }
};

// Reads and checks every data row of the sheet. nullopt when `progress` cancelled. Throws
// DbError when the library cannot be read.
std::optional<Plan> check(Database& db, List list, const SheetTable& table,
                          const ReadProgress& progress = {});

// Writes every record of a plan without problems in one transaction. Refused (nothing written)
// when the plan has problems or a number was taken meanwhile; cancelled (nothing written)
// through `progress`; done with the completion message after the commit. Throws DbError (the
// transaction rolled back) when the engine fails.
Outcome<> write(Database& db, const Plan& plan, const ReadProgress& progress = {});

// The problem list as a report ("Excelden Alma Sorunları" and the file's name): its layout and
// rows.
std::pair<ReportLayout, ReportRows> problemsReport(const Plan& plan, const QString& fileName);
// The problem list as CSV for a spreadsheet program: UTF-8 with its mark, semicolons, CR LF.
QByteArray problemsCsv(const Plan& plan);
// The problem list for a terminal, one line per problem: row, heading, value, what is wrong and
// what to do.
QStringList problemLines(const Plan& plan);
// Writes problemsCsv to `path`. Empty when written; otherwise the Turkish message saying why
// nothing was (a refused target, or a file that could not be written).
QString saveProblems(const Plan& plan, const QString& path);

QString question(List list);
QString completionMessage(List list);

} // namespace SheetImport
