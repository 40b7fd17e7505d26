/*
 * Turns a read sheet table into a Plan of book or student records, and later inserts that plan.
 * check() looks for the heading row among the first rows, taking the first row that names at least
 * three fields, and otherwise takes columns by position. It then maps each EntryRules field to a
 * column role, splits full names and "6/B"-style classes, and runs EntryRules::check on every row.
 * Along the way it gathers problems, refused cell values and notes, and finds identities that are
 * already in the library or repeated in the sheet. write() inserts a writable plan inside one
 * transaction. The remaining functions render the plan's problems as a report, as CSV or as text
 * lines.
 */
#include "SheetImport.h"

#include "Branches.h"
#include "Database.h"
#include "DbError.h"
#include "EntryRules.h"
#include "ExportFiles.h"
#include "Statement.h"
#include "Transaction.h"
#include "TurkishText.h"
#include "TypedInput.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace TypedInput;

namespace SheetImport {

namespace {

using EntryRules::Record;
namespace BookField = EntryRules::BookField;
namespace StudentField = EntryRules::StudentField;

// What a sheet column holds. Whole names and classes with their branch fill two fields.
enum class Role {
    // The role of a heading that names nothing known; such columns are listed in Columns::ignored.
    None,
    Number,
    Title,
    Copies,
    Publisher,
    Author,
    Name,
    Surname,
    FullName,
    Grade,
    GradeAndBranch,
    Branch,
};

// A heading as it is compared: case-blind under Turkish rules, without blanks, dots, slashes,
// hyphens and colons ("Öğrenci No:" and "ÖĞRENCİ NO" alike, "Sınıf / Şube" as "sınıfşube").
QString headingKey(const QString& heading)
{
    QString key = TurkishText::fold(singleLine(heading));
    // Underscores are dropped too, along with the characters named above.
    key.removeIf(
        [](QChar c) { return c.isSpace() || c == u'.' || c == u'/' || c == u'-' || c == u':' || c == u'_'; });
    return key;
}

// Both tables are built once, on first use, as function-local statics. The same key can mean
// different roles in each list: "Adı" is Title for books but Name for students. Headings that fold
// to one key under a single role, such as "Adet" and "ADET", collapse to a single entry.
const QHash<QString, Role>& headingRoles(List list)
{
    const auto table =
        [](std::initializer_list<std::pair<Role, std::initializer_list<const char16_t*>>> roles) {
            QHash<QString, Role> keys;
            for (const auto& [role, headings] : roles) {
                for (const char16_t* heading : headings)
                    keys.insert(headingKey(QString::fromUtf16(heading)), role);
            }
            return keys;
        };
    // The words schools use, and the table's own column names, which an export writes.
    static const QHash<QString, Role> books = table({
        {Role::Number,
         {u"Numarası", u"Numara", u"No", u"Kitap No", u"Kitap Numarası", u"Demirbaş No",
          u"Demirbaş Numarası"}},
        {Role::Title, {u"Kitap Adı", u"Adı", u"Ad", u"Kitabın Adı", u"Eser Adı", u"KTPADI"}},
        {Role::Copies, {u"Sayısı", u"Sayı", u"Adet", u"Adedi", u"Kitap Sayısı", u"ADET"}},
        {Role::Publisher, {u"Yayınevi", u"Yayın Evi", u"YAYINEV"}},
        {Role::Author, {u"Yazarı", u"Yazar", u"Yazar Adı", u"YAZAR"}},
    });
    // RESM and RAFADET have no role, so re-importing an export lists those columns as ignored.
    // "SUBE" is listed apart because it is written without the Ş of "Şube".
    static const QHash<QString, Role> students = table({
        {Role::Number,
         {u"Numarası", u"Numara", u"No", u"Öğrenci No", u"Öğrenci Numarası", u"Okul No", u"Okul Numarası"}},
        {Role::Name, {u"Adı", u"Ad", u"Öğrenci Adı"}},
        {Role::Surname, {u"Soyadı", u"Soyad", u"Öğrenci Soyadı"}},
        {Role::FullName,
         {u"Adı Soyadı", u"Ad Soyad", u"Adı ve Soyadı", u"Ad ve Soyad", u"Öğrenci Adı Soyadı"}},
        {Role::Grade, {u"Sınıfı", u"Sınıf"}},
        {Role::GradeAndBranch,
         {u"Sınıf/Şube", u"Sınıfı/Şubesi", u"Sınıf Şube", u"Sınıf ve Şube", u"Sınıf-Şube"}},
        {Role::Branch, {u"Şubesi", u"Şube", u"SUBE"}},
    });
    return list == List::Books ? books : students;
}

// The fields each role fills, as EntryRules numbers them.
QList<int> fieldsOfRole(List list, Role role)
{
    // Each book role fills one field. Student-only roles fall to the default case and fill nothing
    // for books.
    if (list == List::Books) {
        switch (role) {
        case Role::Number:
            return {BookField::Number};
        case Role::Title:
            return {BookField::Title};
        case Role::Copies:
            return {BookField::Copies};
        case Role::Publisher:
            return {BookField::Publisher};
        case Role::Author:
            return {BookField::Author};
        default:
            return {};
        }
    }
    // FullName and GradeAndBranch fill two fields each, so one such column counts twice towards
    // fieldsFound.
    switch (role) {
    case Role::Number:
        return {StudentField::Number};
    case Role::Name:
        return {StudentField::Name};
    case Role::Surname:
        return {StudentField::Surname};
    case Role::FullName:
        return {StudentField::Name, StudentField::Surname};
    case Role::Grade:
        return {StudentField::Grade};
    case Role::GradeAndBranch:
        return {StudentField::Grade, StudentField::Branch};
    case Role::Branch:
        return {StudentField::Branch};
    default:
        return {};
    }
}

// Where each role's cells are, and the heading the problems name them by.
struct Columns
{
    // Maps each role to the index of its column in the sheet row.
    QHash<Role, int> at;
    QHash<Role, QString> heading;
    QStringList ignored; // headings of columns left out
    // Counts distinct fields covered, not columns. check() takes a row as the heading row only
    // when this is at least 3.
    int fieldsFound = 0;

    // Returns -1 for a role the sheet has no column for.
    int of(Role role) const { return at.value(role, -1); }
};

Columns columnsNamedBy(List list, const SheetRow& row)
{
    Columns columns;
    QSet<int> fields;
    const QHash<QString, Role>& roles = headingRoles(list);
    for (int c = 0; c < row.cells.size(); ++c) {
        const QString heading = singleLine(row.cells.at(c));
        if (heading.isEmpty())
            continue;
        const Role role = roles.value(headingKey(heading), Role::None);
        // A repeated role keeps its first column. For books, "Adı" followed later by "Kitap Adı"
        // leaves the second column ignored.
        if (role == Role::None || columns.at.contains(role)) {
            columns.ignored.append(heading);
            continue;
        }
        columns.at.insert(role, c);
        columns.heading.insert(role, heading);
        for (const int field : fieldsOfRole(list, role))
            fields.insert(field);
    }
    // For example, the headings "No", "Adı Soyadı" and "Sınıf" cover Number, Name, Surname and
    // Grade, which gives 4.
    columns.fieldsFound = int(fields.size());
    return columns;
}

// The order of the help text, for a sheet whose headings name nothing.
Columns columnsByPosition(List list, const SheetRow& row)
{
    // Positions 0 to 4 are fixed. fieldsFound stays 0 and ignored stays empty, so extra columns
    // are never noted.
    const Role books[] = {Role::Number, Role::Title, Role::Copies, Role::Publisher, Role::Author};
    const Role students[] = {Role::Number, Role::Name, Role::Surname, Role::Grade, Role::Branch};
    const int bookFields[] = {BookField::Number, BookField::Title, BookField::Copies, BookField::Publisher,
                              BookField::Author};
    const int studentFields[] = {StudentField::Number, StudentField::Name, StudentField::Surname,
                                 StudentField::Grade, StudentField::Branch};
    const auto& rules = EntryRules::fields(list == List::Books ? Record::Book : Record::Student);
    Columns columns;
    for (int c = 0; c < 5; ++c) {
        const Role role = list == List::Books ? books[c] : students[c];
        const int field = list == List::Books ? bookFields[c] : studentFields[c];
        const QString given = singleLine(row.cell(c));
        columns.at.insert(role, c);
        // An empty heading cell is named by the field's EntryRules caption in problems.
        columns.heading.insert(role, given.isEmpty() ? rules.at(field).caption : given);
    }
    return columns;
}

// Looked for among the first rows only: a title above a class list is a line or three, and a data
// row deep in the sheet that happens to read like headings is no heading row.
constexpr int headingRowsLookedAt = 20;

// A class as schools write it with its branch: "6/B", "6-B", "6 B", "6B", "6. Sınıf / B Şubesi",
// "6-B Şubesi"; or the class alone ("6. Sınıf"). Upper case under Turkish rules first.
struct GradeCell
{
    QString grade;
    QString branch; // empty when the cell named none
};

std::optional<GradeCell> splitGrade(const QString& cell)
{
    // The text is upper-cased under Turkish rules before matching, so "sınıfı" becomes "SINIFI"
    // and "şubesi" becomes "ŞUBESİ". Traced examples: "6/B" gives grade 6 and branch B; "6. SINIF
    // / B ŞUBESİ" gives 6 and B; "6. SINIF" gives 6 with no branch. The branch is one to three
    // letters.
    static const QRegularExpression pattern(
        uR"(^(\d{1,2})\s*\.?\s*(?:SINIFI?\b)?\s*[/\\\-]?\s*(?:(\p{L}{1,3})\s*(?:ŞUBESİ|ŞUBE)?)?\s*\.?$)"_s,
        QRegularExpression::UseUnicodePropertiesOption);
    const QString upper = QLocale(QLocale::Turkish).toUpper(singleLine(cell));
    const QRegularExpressionMatch match = pattern.match(upper);
    if (!match.hasMatch())
        return std::nullopt;
    // captured(2) is empty when the branch group did not take part in the match.
    return GradeCell{match.captured(1), match.captured(2)};
}

// Where a field's value came from, for the problem list.
struct Source
{
    // The role whose column gave the value; it stays None when the field has no column.
    Role role = Role::None;
    // The cell as read, made one line, before any split.
    QString value;
};

// What to change in the sheet, by the problem and the field.
QString adviceFor(List list, int field, EntryRules::Problem::Kind kind, const Source& source)
{
    using Kind = EntryRules::Problem::Kind;
    const bool student = list == List::Students;
    // A full name without a blank leaves the surname empty, so the advice asks for the blank.
    if (student && kind == Kind::Empty && field == StudentField::Surname && source.role == Role::FullName)
        return u"Adı ile soyadı arasına bir boşluk koyun."_s;
    if (student && kind == Kind::Empty && field == StudentField::Branch)
        return u"Şubeyi bir \"Şubesi\" sütununa ya da sınıfın yanına (6/B gibi) yazın."_s;
    // A class cell that still holds digits yet is not a number is taken as a class with its branch
    // that was not split.
    if (student && field == StudentField::Grade && kind == Kind::NotNumber &&
        source.value.contains(QRegularExpression(u"\\d"_s)))
        return u"Sınıf ve şubeyi ayırın: sınıfa rakam (6), şubeye harf (B) yazın."_s;
    switch (kind) {
    case Kind::Empty:
        return u"Hücreyi doldurun ya da bu satırı silin."_s;
    case Kind::NotNumber:
        return u"Yalnızca rakam yazın ya da bu satırı silin."_s;
    case Kind::OutOfRange:
        return u"Değeri düzeltin ya da bu satırı silin."_s;
    case Kind::TooLong:
        return u"Metni kısaltın."_s;
    }
    // This is reached only for a kind the switch above does not list.
    return u"Bu satırı silin ya da düzeltin."_s;
}

// ?2 is used twice, for the title and for KTPADIKUCUK, so a book record binds six values for seven
// columns.
const QString insertBook =
    u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET, KTPADIKUCUK) "
    u"VALUES (?1, ?2, ?3, ?4, ?5, ?6, okuvan_fold(?2))"_s;
// The five values are bound in the order of plan.records for students.
const QString insertStudent =
    u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (?, ?, ?, ?, ?)"_s;

QString takenQuery(List list)
{
    // A book's identity is its number together with its title; a student's identity is the number
    // alone.
    return list == List::Books ? u"SELECT 1 FROM KTAPLAR WHERE NUMARASI = ? AND KTPADI = ? LIMIT 1"_s
                               : u"SELECT 1 FROM OGRNCLR WHERE NUMARA = ? LIMIT 1"_s;
}

// Whether the record's identity is in the library already.
bool isTaken(Statement& taken, List list, const QVariantList& record)
{
    // The statement is reset before rebinding, so one prepared statement serves every row of
    // check().
    taken.reset();
    taken.bind(1, record.at(0));
    // The student query has only one parameter.
    if (list == List::Books)
        taken.bind(2, record.at(1));
    // step() is true when a matching row exists.
    return taken.step();
}

bool isTaken(Database& db, List list, const QVariantList& record)
{
    // A fresh statement is prepared for write()'s error path, where check()'s statement is not
    // available.
    Statement taken = db.prepare(takenQuery(list));
    return isTaken(taken, list, record);
}

bool reportProgress(const ReadProgress& progress, qint64 done, qint64 total)
{
    // Without a callback the work is never cancelled.
    return !progress || progress(done, total);
}

// The stored column of each EntryRules field (books: NUMARASI, KTPADI, ADET, YAYINEV, YAZAR;
// students: NUMARA, AD, SOYAD, SINIF, SUBE).
int storedColumn(List list, int field)
{
    // Maps an EntryRules field index, 0 to 4, to its position in plan.columns and records. For
    // books, field 2 (Author) goes to column 4 (YAZAR) and field 4 (Copies) goes to column 2
    // (ADET).
    if (list == List::Books) {
        static const int columns[] = {0, 1, 4, 3, 2}; // Number, Title, Author, Publisher, Copies
        return columns[field];
    }
    static const int columns[] = {0, 3, 4, 1, 2}; // Number, Grade, Branch, Name, Surname
    return columns[field];
}

} // namespace

// Returns nullopt only when progress cancels. Otherwise it returns a plan, whose problems may be
// empty.
std::optional<Plan> check(Database& db, List list, const SheetTable& table, const ReadProgress& progress)
{
    Plan plan;
    plan.list = list;
    const bool books = list == List::Books;
    const Record record = books ? Record::Book : Record::Student;
    const auto& rules = EntryRules::fields(record);
    plan.columns =
        books ? QStringList{u"NUMARASI"_s, u"KTPADI"_s, u"ADET"_s, u"YAYINEV"_s, u"YAZAR"_s, u"RAFADET"_s}
              : QStringList{u"NUMARA"_s, u"AD"_s, u"SOYAD"_s, u"SINIF"_s, u"SUBE"_s};
    // For books, the fields stop before OnShelf, which no sheet supplies; RAFADET is copied from
    // Copies further on.
    const int fieldCount = books ? int(BookField::OnShelf) : int(StudentField::Count);
    // Captions are ordered by stored column so they line up with the first five plan.columns.
    for (int c = 0; c < 5; ++c) {
        for (int f = 0; f < fieldCount; ++f) {
            if (storedColumn(list, f) == c)
                plan.captions.append(rules.at(f).caption);
        }
    }
    // An empty table yields a plan with no records and no problems.
    if (table.rows.isEmpty())
        return plan;

    // The heading row, and the rows of data below it.
    qsizetype headingIndex = -1;
    Columns columns;
    for (qsizetype r = 0; r < table.rows.size() && r < headingRowsLookedAt; ++r) {
        Columns named = columnsNamedBy(list, table.rows.at(r));
        // Three distinct fields are required, so a title line or two above the list is passed
        // over.
        if (named.fieldsFound >= 3) {
            headingIndex = r;
            columns = std::move(named);
            break;
        }
    }
    if (headingIndex < 0) {
        // Without a recognized heading row, the first row is still taken as headings and is not
        // imported.
        headingIndex = 0;
        columns = columnsByPosition(list, table.rows.first());
        plan.byPosition = true;
        plan.notes.append(u"Sütun başlıkları tanınmadı: sütunlar sırayla %1 olarak alındı."_s.arg(
            books ? u"Numarası, Kitap Adı, Sayısı, Yayınevi, Yazarı"_s
                  : u"Numarası, Adı, Soyadı, Sınıfı, Şubesi"_s));
    }
    // Problems name the sheet's own row number, not the index in table.rows.
    const int headingRowNumber = table.rows.at(headingIndex).number;
    plan.headingRow = headingRowNumber;
    if (!columns.ignored.isEmpty())
        plan.notes.append(u"Alınmayan sütunlar: %1."_s.arg(columns.ignored.join(u", "_s)));

    // Which column gives each field.
    const bool nameFromFull = !books && columns.of(Role::FullName) >= 0 &&
                              (columns.of(Role::Name) < 0 || columns.of(Role::Surname) < 0);
    // Grade is read from a Grade column when there is one, and otherwise from GradeAndBranch, even
    // when that column is missing too; a missing column is then reported as missing.
    const Role gradeRole = columns.of(Role::Grade) >= 0 ? Role::Grade : Role::GradeAndBranch;
    if (nameFromFull)
        plan.notes.append(u"\"%1\" sütunu son boşluktan ad ve soyada ayrıldı."_s.arg(
            columns.heading.value(Role::FullName)));
    // For each field, this picks the first role in QHash iteration order that fills it. The lines
    // below then fix Grade, Branch without its own column, and a split full name.
    QHash<int, Role> roleOfField;
    for (int f = 0; f < fieldCount; ++f) {
        for (auto role = columns.at.cbegin(); role != columns.at.cend(); ++role) {
            if (fieldsOfRole(list, role.key()).contains(f) && !roleOfField.contains(f))
                roleOfField.insert(f, role.key());
        }
    }
    if (!books) {
        roleOfField.insert(StudentField::Grade, gradeRole);
        if (nameFromFull) {
            roleOfField.insert(StudentField::Name, Role::FullName);
            roleOfField.insert(StudentField::Surname, Role::FullName);
        }
        // A branch with no column of its own is read from the class cell. Its typed value starts
        // empty and is filled only by a successful split.
        if (columns.of(Role::Branch) < 0)
            roleOfField.insert(StudentField::Branch, gradeRole);
    }
    // A required column nobody wrote: one problem on the heading row, not one on every row.
    QSet<int> missing;
    // A required field whose role has no column gets one problem on the heading row. Its per-row
    // problems are then skipped, and the identity checks are skipped for every row.
    for (int f = 0; f < fieldCount; ++f) {
        const Role role = roleOfField.value(f, Role::None);
        if (columns.of(role) >= 0 || !rules.at(f).required)
            continue;
        missing.insert(f);
        plan.problems.append({headingRowNumber,
                              rules.at(f).caption,
                              {},
                              u"\"%1\" sütunu bulunamadı."_s.arg(rules.at(f).caption),
                              u"Başlık satırına bu sütunu ekleyin."_s});
    }
    // When a field has no column, the field's caption names it.
    const auto headingOf = [&](int field) {
        const Role role = roleOfField.value(field, Role::None);
        return columns.heading.value(role, rules.at(field).caption);
    };

    Statement taken = db.prepare(takenQuery(list));
    QHash<QString, int> firstRowOfKey; // the record's identity in the sheet -> its row
    // The rows after the heading row. Progress is reported against this count every 1000 rows.
    const qint64 total = table.rows.size() - headingIndex - 1;
    plan.records.reserve(total);
    plan.rows.reserve(total);
    firstRowOfKey.reserve(total);
    bool splitGrades = false;
    for (qsizetype r = headingIndex + 1; r < table.rows.size(); ++r) {
        const SheetRow& row = table.rows.at(r);
        const auto cellOf = [&](Role role) { return singleLine(row.cell(columns.of(role))); };
        QStringList typed(fieldCount);
        QList<Source> sources(fieldCount);
        // A field with no column keeps a default Source: role None and an empty value.
        for (int f = 0; f < fieldCount; ++f) {
            const Role role = roleOfField.value(f, Role::None);
            if (columns.of(role) >= 0)
                sources[f] = {role, cellOf(role)};
            // A branch is read out of the class cell below, never taken as the whole cell.
            const bool branchInGrade = !books && f == StudentField::Branch && role == gradeRole;
            typed[f] = branchInGrade ? QString() : sources[f].value;
        }
        // The split is at the last blank. "Ali Veli Yılmaz" gives the name "Ali Veli" and the
        // surname "Yılmaz"; "Ali" gives the name "Ali" and an empty surname.
        if (nameFromFull) {
            const QString full = cellOf(Role::FullName);
            const qsizetype blank = full.lastIndexOf(u' ');
            typed[StudentField::Name] = blank < 0 ? full : full.left(blank);
            typed[StudentField::Surname] = blank < 0 ? QString() : full.mid(blank + 1);
        }
        if (!books && columns.of(gradeRole) >= 0) {
            const QString gradeText = cellOf(gradeRole);
            const QString branchText = columns.of(Role::Branch) >= 0 ? cellOf(Role::Branch) : QString();
            // A class cell splitGrade cannot read stays whole in Grade, so EntryRules reports it.
            if (const auto split = splitGrade(gradeText)) {
                // If a Branch column disagrees with the branch in the class cell, nothing is
                // split. For example, "6/B" with "C" in the Branch column leaves Grade as "6/B",
                // which is then reported with the advice to separate class and branch.
                const bool branchAgrees = branchText.isEmpty() || split->branch.isEmpty() ||
                                          Branches::stored(split->branch) == Branches::stored(branchText);
                if (branchAgrees) {
                    typed[StudentField::Grade] = split->grade;
                    // A branch taken from the class cell is used only when the row's branch cell
                    // is empty; otherwise that cell's value is kept.
                    if (branchText.isEmpty() && !split->branch.isEmpty()) {
                        typed[StudentField::Branch] = split->branch;
                        sources[StudentField::Branch] = {gradeRole, gradeText};
                        splitGrades = true;
                    }
                }
            }
        }

        const EntryRules::Checked checked = EntryRules::check(record, typed);
        // The record's index before it is appended, used to key the refused cells.
        const qsizetype index = plan.records.size();
        // A row's problems in the sheet's column order, as the librarian reads the row.
        QList<EntryRules::Problem> rowProblems = checked.problems;
        // Fields with no column sort first, at -1. Fields from one cell, such as Grade and Branch,
        // keep EntryRules' order because the sort is stable.
        std::stable_sort(rowProblems.begin(), rowProblems.end(), [&](const auto& a, const auto& b) {
            return columns.of(sources.at(a.field).role) < columns.of(sources.at(b.field).role);
        });
        for (const EntryRules::Problem& problem : rowProblems) {
            if (missing.contains(problem.field))
                continue;
            const Source& source = sources.at(problem.field);
            plan.problems.append({row.number, headingOf(problem.field), source.value, problem.message,
                                  adviceFor(list, problem.field, problem.kind, source)});
            // The preview shows what would have been stored: for a split cell, its part.
            const QString part = typed.at(problem.field);
            // The key is record index times Plan::columnCount plus the stored column. An empty
            // part shows as "(boş)".
            plan.refused.insert(index * Plan::columnCount + storedColumn(list, problem.field),
                                part.isEmpty() ? u"(boş)"_s : part);
        }
        // There are five slots in stored-column order; for books, RAFADET is appended after them.
        QVariantList values(5);
        for (int f = 0; f < fieldCount; ++f)
            values[storedColumn(list, f)] = checked.values.at(f);
        // The identity is looked at whenever its own cells are sound, so that a number twice in
        // the file is told at once, not after the other problems of its rows are mended.
        const bool identitySound =
            missing.isEmpty() && std::none_of(checked.problems.cbegin(), checked.problems.cend(),
                                              [books](const EntryRules::Problem& problem) {
                                                  return problem.field == 0 ||
                                                         (books && problem.field == BookField::Title);
                                              });
        if (identitySound) {
            // The QChar(0) separator keeps number "12" with title "3A" apart from number "123"
            // with title "A".
            const QString key = books ? values.at(0).toString() + QChar(0) + values.at(1).toString()
                                      : values.at(0).toString();
            const auto earlier = firstRowOfKey.constFind(key);
            const QString number = values.at(0).toString();
            // A match already in the library is reported first. Such a row is not recorded in
            // firstRowOfKey, and each later row with the same key meets the library match again.
            if (isTaken(taken, list, values)) {
                plan.problems.append({row.number, headingOf(0), number,
                                      books ? u"Bu numara ve adla bir kitap kütüphanede zaten kayıtlı."_s
                                            : u"Bu numarada bir öğrenci kütüphanede zaten kayıtlı."_s,
                                      u"Bu satırı silin ya da numarayı düzeltin."_s});
                // The refused value is shown in the number's column, stored column 0.
                plan.refused.insert(index * Plan::columnCount, number);
            } else if (earlier != firstRowOfKey.cend()) {
                plan.problems.append({row.number, headingOf(0), number,
                                      (books ? u"Bu numara ve ad dosyada %1. satırda da var."_s
                                             : u"Bu numara dosyada %1. satırda da var."_s)
                                          .arg(*earlier),
                                      u"İki satırdan birini silin ya da numarayı düzeltin."_s});
                plan.refused.insert(index * Plan::columnCount, number);
            } else {
                firstRowOfKey.insert(key, row.number);
            }
        }
        if (books)
            values.append(values.at(2)); // every copy of an imported book is on the shelf
        plan.records.append(std::move(values));
        plan.rows.append(row.number);
        // r - headingIndex counts data rows from 1, so progress comes at every 1000th row.
        if ((r - headingIndex) % 1000 == 0 && !reportProgress(progress, r - headingIndex, total))
            return std::nullopt;
    }
    if (splitGrades)
        plan.notes.append(
            u"\"%1\" sütunundaki sınıflar sınıf ve şubeye ayrıldı."_s.arg(columns.heading.value(gradeRole)));
    return plan;
}

Outcome<> write(Database& db, const Plan& plan, const ReadProgress& progress)
{
    // Nothing is changed in the database for a plan that is not writable.
    if (!plan.writable())
        return Outcome<>::refused(u"Dosyadaki sorunlar düzeltilmeden liste alınamaz."_s);
    // Every return before commit(), including a cancel or a refusal, leaves the transaction
    // uncommitted.
    Transaction transaction(db);
    Statement insert = db.prepare(plan.list == List::Books ? insertBook : insertStudent);
    const qint64 total = plan.records.size();
    for (qint64 r = 0; r < total; ++r) {
        const QVariantList& record = plan.records.at(r);
        insert.reset();
        // Book records bind six values and student records bind five, matching their INSERT
        // statements.
        for (int c = 0; c < record.size(); ++c)
            insert.bind(c + 1, record.at(c));
        try {
            // Any error other than a constraint error on an identity that is now taken is rethrown
            // unchanged.
            insert.exec();
        } catch (const DbError& error) {
            // The check ran before the librarian confirmed; the library may not have stood still.
            // The file's unique keys refuse such a row, and the whole list with it.
            if (!error.isConstraint() || !isTaken(db, plan.list, record))
                throw;
            return Outcome<>::refused(u"Dosyadaki bir numara bu arada kütüphaneye kaydedildi. Lütfen listeyi "
                                      u"yeniden alınız."_s);
        }
        // Progress comes after every 1000th inserted record, reporting r + 1 done.
        if (r % 1000 == 999 && !reportProgress(progress, r + 1, total))
            return Outcome<>::cancelled();
    }
    transaction.commit();
    return Outcome<>::done(completionMessage(plan.list));
}

std::pair<ReportLayout, ReportRows> problemsReport(const Plan& plan, const QString& fileName)
{
    ReportLayout layout;
    layout.name = u"excelsorunlari"_s;
    layout.leftMargin = 15;
    layout.listWidth = 185;
    layout.title = u"Excelden Alma Sorunları — "_s + fileName;
    // The widths 14 + 30 + 26 + 115 add up to 185, the listWidth.
    layout.columns = {{u"Satır"_s, 14, true, true, u"{SATIR}"_s},
                      {u"Sütun"_s, 30, false, false, u"{SUTUN}"_s},
                      {u"Değer"_s, 26, false, false, u"{DEGER}"_s},
                      {u"Sorun / Yapılacak"_s, 115, false, false, u"{SORUN}"_s}};
    layout.dottedRowRules = true;
    ReportRows rows;
    rows.columns = {u"SATIR"_s, u"SUTUN"_s, u"DEGER"_s, u"SORUN"_s};
    // What to do goes on a line of its own under the problem: a cell of the list is one line.
    for (const Problem& problem : plan.problems) {
        // The row is passed as qint64; an advice line has a null row and empty column and value
        // cells.
        rows.rows.append({qint64(problem.row), problem.column, problem.value, problem.what});
        if (!problem.advice.isEmpty())
            rows.rows.append({QVariant(), QString(), QString(), u"→ "_s + problem.advice});
    }
    return {layout, rows};
}

QByteArray problemsCsv(const Plan& plan)
{
    // Quotes inside the text are doubled: a"b becomes "a""b".
    const auto quoted = [](QString text) { return u'"' + text.replace(u'"', u"\"\""_s) + u'"'; };
    // Fields are separated by semicolons and lines end with CRLF. The row number is written
    // unquoted.
    QString text = u"Satır;Sütun;Değer;Sorun;Yapılacak\r\n"_s;
    for (const Problem& problem : plan.problems)
        text += u"%1;%2;%3;%4;%5\r\n"_s.arg(problem.row)
                    .arg(quoted(problem.column), quoted(problem.value), quoted(problem.what),
                         quoted(problem.advice));
    // The UTF-8 byte order mark lets spreadsheet programs read the file as UTF-8.
    return "\xEF\xBB\xBF" + text.toUtf8();
}

QStringList problemLines(const Plan& plan)
{
    QStringList lines;
    for (const Problem& problem : plan.problems) {
        // For example: Satır 5, Adı "x": the problem, then the advice.
        QString line = u"Satır %1, %2"_s.arg(problem.row).arg(problem.column);
        if (!problem.value.isEmpty())
            line += u" \"%1\""_s.arg(problem.value);
        line += u": "_s + problem.what;
        if (!problem.advice.isEmpty())
            line += u" "_s + problem.advice;
        lines.append(line);
    }
    return lines;
}

QString saveProblems(const Plan& plan, const QString& path)
{
    // Writes to the part path that ExportFiles gives. It is true only if every byte was written
    // and flushed.
    const auto write = [&plan](const QString& part) {
        QFile file(part);
        const QByteArray csv = problemsCsv(plan);
        return file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size() && file.flush();
    };
    // The not-written message for the path is passed along for the case where the write fails.
    return ExportFiles::writeOne(path, write, ExportFiles::notWritten(path));
}

QString question(List list)
{
    return list == List::Books ? u"Kitap listesi alınacak. Emin misiniz?"_s
                               : u"Öğrenci listesi alınacak. Emin misiniz?"_s;
}

QString completionMessage(List list)
{
    return list == List::Books ? u"Liste alma işlemi tamamlandı."_s
                               : u"Öğrenci listesi alma işlemi tamamlandı."_s;
}

} // namespace SheetImport
