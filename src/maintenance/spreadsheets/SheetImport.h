#pragma once

#include "Outcome.h"
#include "ReportLayout.h"
#include "ReportRows.h"
#include "Workbook.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <optional>

class Database;

// Filling the book or student table from a sheet, all or nothing: every row is read and checked
// first (the records panels' rules, and no number already in the library or twice in the
// sheet); only a sheet without problems is written, in one transaction.
//
// The heading row is the first row whose cells name at least three of the list's columns in the
// words schools use ("Öğrenci No", "Adı Soyadı", "Sınıf/Şube", "Kitap Adı", "Adet"…; case-blind,
// blanks and dots ignored); rows above it (a title, the school's name) are skipped, columns it does
// not name are listed and left out. Only when no row names them does the order of the help text
// hold: the first non-blank row is the heading row and columns 1–5 are, for books, Numarası,
// Kitap Adı, Sayısı, Yayınevi, Yazarı (the shelf count is the copies owned), for students Numarası,
// Adı, Soyadı, Sınıfı, Şubesi. A name column holding the whole name is split at its last blank, a
// class cell holding the branch too ("6/B", "6. Sınıf / B Şubesi") is split when there is no branch.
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
    QStringList captions;        // the panels' captions of the first captions.size() columns
    QList<QVariantList> records; // one per data row, values as they will be stored (null where refused)
    QList<int> rows;             // each record's row number in the sheet
    // The refused cells as the sheet holds them: record index * columnCount + column -> value.
    QHash<qint64, QString> refused;
    QList<Problem> problems; // in row order; nothing may be written while any is here
    int headingRow = 0;      // the sheet's row number of the headings; 0 when the sheet had no rows
    bool byPosition = false; // no row named the columns: they were taken in the help text's order
    QStringList notes;       // what the preview tells beside the rows (columns left out, cells split)

    static constexpr int columnCount = 8;
    // The value of a refused cell; a null text when the cell was taken.
    QString refusedValue(qsizetype record, int column) const
    {
        return refused.value(record * columnCount + column);
    }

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
