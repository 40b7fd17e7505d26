/*
 * Keeps KTPADIKUCUK equal to okuvan_fold(KTPADI). registerFunction must run on a connection before
 * follow(), because the temporary triggers it creates call the function. refresh() later fills
 * rows that arrived without a folded title. All three steps meet in the SQL function, which wraps
 * TurkishText::fold.
 */
#include "FoldedTitles.h"

#include "Database.h"
#include "Schema.h"
#include "Sqlite.h"
#include "TurkishText.h"

using namespace Qt::StringLiterals;

namespace FoldedTitles {

namespace {
// A NULL title gives a NULL folded title. Any other value is read as UTF-8 text, and
// SQLITE_TRANSIENT makes the engine copy the result, since `folded` is destroyed on return.
void fold(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const int size = sqlite3_value_bytes(arguments[0]);
    const QByteArray folded = TurkishText::fold(QString::fromUtf8(bytes, size)).toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// Rows without a folded title: the index finds them without reading the others.
const QString unfolded = u" WHERE KTPADIKUCUK IS NULL AND KTPADI IS NOT NULL"_s;
} // namespace

int registerFunction(sqlite3* db)
{
    return sqlite3_create_function(db, "okuvan_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fold,
                                   nullptr, nullptr);
}

void follow(Database& db)
{
    if (!Schema::hasColumn(db, u"KTAPLAR"_s, u"KTPADIKUCUK"_s))
        return;
    // A row that arrives with its title already folded (a list import) is not written twice.
    const QString set =
        u"WHEN NEW.KTPADIKUCUK IS NOT okuvan_fold(NEW.KTPADI) BEGIN "
        u"UPDATE KTAPLAR SET KTPADIKUCUK = okuvan_fold(NEW.KTPADI) WHERE rowid = NEW.rowid; END;"_s;
    // IS NOT treats NULL as a value, so a row inserted with a title but a NULL folded column still
    // fires the trigger. The trigger's own UPDATE leaves KTPADI alone, so it does not fire
    // KTAPLAR_FOLD_CHANGED again.
    db.exec(
        u"CREATE TEMP TRIGGER IF NOT EXISTS KTAPLAR_FOLD_ADDED AFTER INSERT ON main.KTAPLAR "_s + set +
        u"CREATE TEMP TRIGGER IF NOT EXISTS KTAPLAR_FOLD_CHANGED AFTER UPDATE OF KTPADI ON main.KTAPLAR "_s +
        set);
}

int refresh(Database& db)
{
    // A one-row probe comes first: when every title is already folded the UPDATE is skipped and 0
    // is returned.
    if (!db.scalar(u"SELECT 1 FROM KTAPLAR"_s + unfolded + u" LIMIT 1"_s).isValid())
        return 0;
    db.exec(u"UPDATE KTAPLAR SET KTPADIKUCUK = okuvan_fold(KTPADI)"_s + unfolded);
    // The rows changed by the UPDATE just above.
    return db.changes();
}

} // namespace FoldedTitles
