#include "Branches.h"

#include "Database.h"
#include "Settings.h"
#include "Transaction.h"
#include "TypedInput.h"

#include <QLocale>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace Branches {

namespace {
// The settings key that marks a library whose branches are all in upper case.
const QString upperCaseKey = u"SubelerBuyukHarfli"_s;

QString upper(const QString& text)
{
    static const QLocale turkish(QLocale::Turkish);
    return turkish.toUpper(text);
}

// Every copy of a branch: the loans and the archive carry the class of their moment, and a
// restored backup would bring a lower-case branch back.
const std::array<std::pair<QString, QString>, 6>& branchColumns()
{
    static const std::array<std::pair<QString, QString>, 6> columns{{
        {u"OGRNCLR"_s, u"SUBE"_s},
        {u"ODNCVERLNGEC"_s, u"OGRSB"_s},
        {u"ODNCVERLN"_s, u"OGRSB"_s},
        {u"YEDEKYIL"_s, u"OGRSB"_s},
        {u"OGRNCLRYEDEK"_s, u"SUBE"_s},
        {u"ODNCYEDEK"_s, u"OGRSB"_s},
    }};
    return columns;
}

// The distinct branches of a column that upper case changes.
QStringList toChange(Database& db, const QString& table, const QString& column)
{
    QStringList found;
    Statement rows = db.prepare(u"SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL"_s.arg(column, table));
    while (rows.step()) {
        const QString branch = rows.text(0);
        if (upper(branch) != branch)
            found << branch;
    }
    return found;
}
} // namespace

QString stored(const QString& typed)
{
    return upper(TypedInput::singleLine(typed));
}

bool anyToUpperCase(Database& db)
{
    // Every way in stores branches in upper case: once a library is, the scan of every table
    // (tens of milliseconds at each start on a large school) is not needed again.
    if (Settings::value(db, upperCaseKey))
        return false;
    for (const auto& [table, column] : branchColumns()) {
        if (!toChange(db, table, column).isEmpty())
            return true;
    }
    Settings::writeValue(db, upperCaseKey, u"1"_s);
    return false;
}

void upperCase(Database& db, const QString& table, const QString& column)
{
    for (const QString& branch : toChange(db, table, column))
        db.run(u"UPDATE %1 SET %2 = ? WHERE %2 = ?"_s.arg(table, column), {upper(branch), branch});
}

void upperCaseEverywhere(Database& db)
{
    Transaction transaction(db);
    for (const auto& [table, column] : branchColumns())
        upperCase(db, table, column);
    Settings::writeValue(db, upperCaseKey, u"1"_s);
    transaction.commit();
}

} // namespace Branches
