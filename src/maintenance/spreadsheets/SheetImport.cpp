#include "SheetImport.h"

#include "Branches.h"
#include "Database.h"
#include "DbError.h"
#include "ExportFiles.h"
#include "Statement.h"
#include "Transaction.h"
#include "TurkishText.h"
#include "TypedInput.h"

#include <QFile>
#include <QHash>
#include <array>

using namespace Qt::StringLiterals;
using namespace TypedInput;

namespace SheetImport {

namespace {

// Where each stored field comes from and what the librarian reads when it is wrong.
struct Field
{
    QString heading;     // as the help text names the column
    QString alsoHeading; // the table's column name, as an export writes it
    QString noun;        // subject of the problem sentence
    bool required = true;
    int length = 0; // texts: the stored bound; 0 for numbers
    NumberRule rule{};
    bool branch = false; // goes in upper case, or "c" beside "C" would be a class of its own
};

const std::array<Field, 5>& fieldsOf(List list)
{
    static const std::array<Field, 5> books = {{
        {u"Numarası"_s, u"NUMARASI"_s, u"Kitap numarası"_s, true, bookNumberLength, {}},
        {u"Kitap Adı"_s, u"KTPADI"_s, u"Kitap adı"_s, true, bookTitleLength, {}},
        {u"Sayısı"_s, u"ADET"_s, u"Kitap sayısı"_s, true, 0, copiesRule},
        {u"Yayınevi"_s, u"YAYINEV"_s, u"Yayınevi"_s, false, publisherLength, {}},
        {u"Yazarı"_s, u"YAZAR"_s, u"Yazar"_s, false, authorLength, {}},
    }};
    static const std::array<Field, 5> students = {{
        {u"Numarası"_s, u"NUMARA"_s, u"Öğrenci numarası"_s, true, 0, studentNumberRule},
        {u"Adı"_s, u"AD"_s, u"Ad"_s, true, studentNameLength, {}},
        {u"Soyadı"_s, u"SOYAD"_s, u"Soyad"_s, true, studentNameLength, {}},
        {u"Sınıfı"_s, u"SINIF"_s, u"Sınıf"_s, true, 0, classRule},
        {u"Şubesi"_s, u"SUBE"_s, u"Şube"_s, true, branchLength, {}, true},
    }};
    return list == List::Books ? books : students;
}

// The sheet column of each field: the order the help text names, or, for students, wherever the headings
// name all five columns.
std::array<int, 5> columnsOf(List list, const SheetRow& headings)
{
    std::array<int, 5> columns = {0, 1, 2, 3, 4};
    if (list != List::Students)
        return columns;
    const auto& fields = fieldsOf(list);
    std::array<int, 5> found = {-1, -1, -1, -1, -1};
    for (int c = 0; c < headings.cells.size(); ++c) {
        const QString heading = TurkishText::fold(singleLine(headings.cells.at(c)));
        for (size_t f = 0; f < fields.size(); ++f) {
            if (found[f] < 0 && (heading == TurkishText::fold(fields[f].heading) ||
                                 heading == TurkishText::fold(fields[f].alsoHeading))) {
                found[f] = c;
                break;
            }
        }
    }
    if (std::find(found.cbegin(), found.cend(), -1) == found.cend())
        return found;
    return columns;
}

// One cell read by its field's rule: the value to store, or the problem.
struct Reading
{
    QVariant value;
    QString problem;
};

Reading readField(const Field& field, const QString& cell)
{
    if (field.length == 0) {
        const NumberReading number = readWholeNumber(cell, field.rule);
        if (!number)
            return {{}, number.message(field.noun)};
        return {QVariant(*number.value), {}};
    }
    const QString text = field.branch ? Branches::stored(cell) : singleLine(cell);
    if (text.isEmpty())
        return {field.required ? QVariant() : QVariant(QString()),
                field.required ? u"%1 boş bırakılamaz."_s.arg(field.noun) : QString()};
    if (const QString tooLong = lengthProblem(text, field.length, field.noun); !tooLong.isEmpty())
        return {{}, tooLong};
    return {text, {}};
}

const QString insertBook =
    u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET, KTPADIKUCUK) "
    u"VALUES (?1, ?2, ?3, ?4, ?5, ?6, okuvan_fold(?2))"_s;
const QString insertStudent =
    u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (?, ?, ?, ?, ?)"_s;

QString takenQuery(List list)
{
    return list == List::Books ? u"SELECT 1 FROM KTAPLAR WHERE NUMARASI = ? AND KTPADI = ? LIMIT 1"_s
                               : u"SELECT 1 FROM OGRNCLR WHERE NUMARA = ? LIMIT 1"_s;
}

// Whether the record's identity is in the library already.
bool isTaken(Statement& taken, List list, const QVariantList& record)
{
    taken.reset();
    taken.bind(1, record.at(0));
    if (list == List::Books)
        taken.bind(2, record.at(1));
    return taken.step();
}

bool isTaken(Database& db, List list, const QVariantList& record)
{
    Statement taken = db.prepare(takenQuery(list));
    return isTaken(taken, list, record);
}

bool reportProgress(const ReadProgress& progress, qint64 done, qint64 total)
{
    return !progress || progress(done, total);
}

} // namespace

std::optional<Plan> check(Database& db, List list, const SheetTable& table, const ReadProgress& progress)
{
    Plan plan;
    plan.list = list;
    plan.columns = list == List::Books ? QStringList{u"NUMARASI"_s, u"KTPADI"_s, u"ADET"_s,
                                                     u"YAYINEV"_s,  u"YAZAR"_s,  u"RAFADET"_s}
                                       : QStringList{u"NUMARA"_s, u"AD"_s, u"SOYAD"_s, u"SINIF"_s, u"SUBE"_s};
    if (table.rows.isEmpty())
        return plan;
    const SheetRow& headingRow = table.rows.first();
    const auto& fields = fieldsOf(list);
    const std::array<int, 5> columns = columnsOf(list, headingRow);
    std::array<QString, 5> headings;
    for (size_t f = 0; f < fields.size(); ++f) {
        const QString given = singleLine(headingRow.cell(columns[f]));
        headings[f] = given.isEmpty() ? fields[f].heading : given;
    }

    Statement taken = db.prepare(takenQuery(list));
    QHash<QString, int> firstRowOfKey; // the record's identity in the sheet -> its row
    const qint64 total = table.rows.size() - 1;
    plan.records.reserve(total);
    firstRowOfKey.reserve(total);
    for (qsizetype r = 1; r < table.rows.size(); ++r) {
        const SheetRow& row = table.rows.at(r);
        QVariantList record;
        bool complete = true;
        for (size_t f = 0; f < fields.size(); ++f) {
            const Reading reading = readField(fields[f], row.cell(columns[f]));
            if (!reading.problem.isEmpty()) {
                plan.problems.append(
                    {row.number, headings[f], singleLine(row.cell(columns[f])), reading.problem, {}});
                complete = false;
            }
            record.append(reading.value);
        }
        if (complete) {
            const QString key = list == List::Books
                                    ? record.at(0).toString() + QChar(0) + record.at(1).toString()
                                    : record.at(0).toString();
            const auto earlier = firstRowOfKey.constFind(key);
            if (isTaken(taken, list, record)) {
                plan.problems.append({row.number,
                                      headings[0],
                                      record.at(0).toString(),
                                      list == List::Books
                                          ? u"Bu numara ve adla bir kitap kütüphanede zaten kayıtlı."_s
                                          : u"Bu numarada bir öğrenci kütüphanede zaten kayıtlı."_s,
                                      {}});
            } else if (earlier != firstRowOfKey.cend()) {
                plan.problems.append({row.number,
                                      headings[0],
                                      record.at(0).toString(),
                                      (list == List::Books ? u"Bu numara ve ad dosyada %1. satırda da var."_s
                                                           : u"Bu numara dosyada %1. satırda da var."_s)
                                          .arg(*earlier),
                                      {}});
            } else {
                firstRowOfKey.insert(key, row.number);
            }
        }
        if (list == List::Books)
            record.append(record.at(2)); // every copy of an imported book is on the shelf
        plan.records.append(std::move(record));
        if (r % 1000 == 0 && !reportProgress(progress, r, total))
            return std::nullopt;
    }
    return plan;
}

Outcome<> write(Database& db, const Plan& plan, const ReadProgress& progress)
{
    if (!plan.writable())
        return Outcome<>::refused(u"Dosyadaki sorunlar düzeltilmeden liste alınamaz."_s);
    Transaction transaction(db);
    Statement insert = db.prepare(plan.list == List::Books ? insertBook : insertStudent);
    const qint64 total = plan.records.size();
    for (qint64 r = 0; r < total; ++r) {
        const QVariantList& record = plan.records.at(r);
        insert.reset();
        for (int c = 0; c < record.size(); ++c)
            insert.bind(c + 1, record.at(c));
        try {
            insert.exec();
        } catch (const DbError& error) {
            // The check ran before the librarian confirmed; the library may not have stood still.
            // The file's unique keys refuse such a row, and the whole list with it.
            if (!error.isConstraint() || !isTaken(db, plan.list, record))
                throw;
            return Outcome<>::refused(u"Dosyadaki bir numara bu arada kütüphaneye kaydedildi. Lütfen listeyi "
                                      u"yeniden alınız."_s);
        }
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
    layout.listWidth = 180;
    layout.title = u"Excelden Alma Sorunları — "_s + fileName;
    layout.columns = {{u"Satır"_s, 18, true, true, u"{SATIR}"_s},
                      {u"Sütun"_s, 37, false, false, u"{SUTUN}"_s},
                      {u"Sorun"_s, 125, false, false, u"{SORUN}"_s}};
    layout.dottedRowRules = true;
    ReportRows rows;
    rows.columns = {u"SATIR"_s, u"SUTUN"_s, u"SORUN"_s};
    for (const Problem& problem : plan.problems)
        rows.rows.append({qint64(problem.row), problem.column, problem.what});
    return {layout, rows};
}

QByteArray problemsCsv(const Plan& plan)
{
    const auto quoted = [](QString text) { return u'"' + text.replace(u'"', u"\"\""_s) + u'"'; };
    QString text = u"Satır;Sütun;Sorun\r\n"_s;
    for (const Problem& problem : plan.problems)
        text += u"%1;%2;%3\r\n"_s.arg(problem.row).arg(quoted(problem.column), quoted(problem.what));
    return "\xEF\xBB\xBF" + text.toUtf8();
}

QStringList problemLines(const Plan& plan)
{
    QStringList lines;
    for (const Problem& problem : plan.problems) {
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
    const auto write = [&plan](const QString& part) {
        QFile file(part);
        const QByteArray csv = problemsCsv(plan);
        return file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size() && file.flush();
    };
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
