#include "ReportRun.h"

#include "Database.h"
#include "TypedInput.h"


using namespace Qt::StringLiterals;

namespace ReportQueries {

ReadNumber readClass(const QString& text)
{
    const auto reading = TypedInput::readWholeNumber(text, TypedInput::classRule);
    return {reading.value, reading.message(u"Sınıf"_s)};
}

ReadNumber readSelectedStudent(const QString& text)
{
    if (text.isEmpty())
        return {std::nullopt, u"Lütfen Öğrenciyi Seçiniz"_s};
    const auto reading = TypedInput::readWholeNumber(text, TypedInput::studentNumberRule);
    return {reading.value, reading.message(u"Öğrenci numarası"_s)};
}

ReportRows rows(Database& db, const QString& sql, const QVariantList& values)
{
    Statement statement = db.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values.at(i));
    return ReportRows::fromStatement(statement);
}

QStringList firstColumn(Database& db, const QString& sql, const QVariantList& values)
{
    Statement statement = db.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values.at(i));
    QStringList texts;
    while (statement.step()) {
        if (!statement.isNull(0))
            texts << statement.text(0);
    }
    return texts;
}

QStringList distinctIndexed(Database& db, const QString& table, const QString& column, bool descending)
{
    // Table and column names are fixed by the callers, never typed.
    const QString pick = descending ? u"max"_s : u"min"_s;
    const QString beyond = descending ? u" < ?"_s : u" > ?"_s;
    Statement first = db.prepare(u"SELECT %1(%2) FROM %3"_s.arg(pick, column, table));
    Statement next = db.prepare(u"SELECT %1(%2) FROM %3 WHERE %2%4"_s.arg(pick, column, table, beyond));
    QStringList texts;
    if (!first.step() || first.isNull(0))
        return texts;
    QVariant value = first.value(0);
    for (;;) {
        texts << value.toString();
        next.reset();
        next.bind(1, value);
        if (!next.step() || next.isNull(0))
            break;
        value = next.value(0);
    }
    return texts;
}

ReportRows ranked(ReportRows rows, const QString& countColumn)
{
    const int count = rows.columnIndex(countColumn);
    rows.columns.prepend(u"SIRA"_s);
    QVariant previous;
    qint64 rank = 0;
    for (int r = 0; r < rows.rows.size(); ++r) {
        const QVariant value = count < 0 ? QVariant() : rows.rows.at(r).at(count);
        if (r == 0 || value != previous)
            rank = r + 1;
        previous = value;
        rows.rows[r].prepend(rank);
    }
    return rows;
}

} // namespace ReportQueries
