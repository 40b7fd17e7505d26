/*
 * Two read-only checks of the main database. run() goes through integrity_check, then the table
 * list, then row counts and shelf-count warnings, and each stage runs only when the one before it
 * found nothing. quickDamage() opens its own connection and ties a progress handler to the
 * caller's stop flag. It then runs quick_check and turns failures into problem lines or into
 * silence.
 */
#include "LibraryCheck.h"

#include "Database.h"
#include "DbError.h"
#include "Schema.h"
#include "Sqlite.h"

using namespace Qt::StringLiterals;

namespace {
qint64 rowCount(Database& db, const char* table)
{
    return db.scalar(u"SELECT count(*) FROM "_s + QString::fromLatin1(table)).toLongLong();
}

QStringList booksOffTheirShelfCount(Database& db)
{
    QStringList warnings;
    // `lent` counts open loans that match both number and title. IS NOT also catches a NULL
    // RAFADET. Example: ADET 5 with two open loans expects 3, so a stored RAFADET of 4 gives a
    // warning.
    Statement query = db.prepare(
        u"SELECT NUMARASI, KTPADI, ADET, RAFADET, lent FROM ("
        u" SELECT k.NUMARASI, k.KTPADI, k.ADET, k.RAFADET,"
        u"  (SELECT count(*) FROM ODNCVERLNGEC o WHERE o.KTPNMR = k.NUMARASI AND o.KTPAD = k.KTPADI) AS lent"
        u" FROM KTAPLAR k)"
        u" WHERE RAFADET IS NOT ADET - lent ORDER BY NUMARASI, KTPADI"_s);
    while (query.step()) {
        // %3 is the stored shelf count, or "boş" when it is NULL; %4 is ADET less lent; %5 is
        // ADET; %6 is lent.
        warnings
            << u"Uyarı: %1 numaralı \"%2\" kitabının raf adedi %3, olması gereken %4 (adet %5, ödünçte %6)."_s
                   .arg(query.text(0), query.text(1), query.isNull(3) ? u"boş"_s : query.text(3))
                   .arg(query.integer(2) - query.integer(4))
                   .arg(query.text(2))
                   .arg(query.integer(4));
    }
    return warnings;
}
} // namespace

LibraryCheck LibraryCheck::run(Database& db)
{
    LibraryCheck check;
    db.cacheWholeFile();
    Statement integrity = db.prepare(u"PRAGMA integrity_check"_s);
    while (integrity.step()) {
        // On a sound file integrity_check returns a single "ok" row; every other row is one
        // problem line.
        if (integrity.text(0) != u"ok")
            check.integrityProblems << integrity.text(0);
    }
    if (!check.integrityProblems.isEmpty())
        return check;
    check.missingTables = Schema::missingMainTables(db);
    if (!check.missingTables.isEmpty())
        return check;
    // Counting every table reads each of them through.
    for (const Schema::Table& table : Schema::mainTables()) {
        const qint64 rows = rowCount(db, table.name);
        const QLatin1StringView name(table.name);
        // Only these five tables' counts are kept; any other main table is still counted, and so
        // read through.
        if (name == "OGRNCLR"_L1)
            check.students = rows;
        else if (name == "KTAPLAR"_L1)
            check.books = rows;
        else if (name == "ODNCVERLNGEC"_L1)
            check.openLoans = rows;
        else if (name == "ODNCVERLN"_L1)
            check.history = rows;
        else if (name == "YEDEKYIL"_L1)
            check.archive = rows;
    }
    check.shelfCountWarnings = booksOffTheirShelfCount(db);
    return check;
}

QStringList LibraryCheck::quickDamage(const QString& path, const QString& key, const std::atomic_bool& stop)
{
    QStringList problems;
    try {
        Database db = Database::open(path, key);
        // Asked now and then whether to give up (the window closing): non-zero interrupts the check.
        sqlite3_progress_handler(
            db.handle(), 10000,
            [](void* flag) { return static_cast<const std::atomic_bool*>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic_bool*>(&stop));
        Statement check = db.prepare(u"PRAGMA quick_check"_s);
        while (check.step()) {
            if (check.text(0) != u"ok")
                problems << check.text(0);
        }
    } catch (const DbError& error) {
        // A busy file, a stop request or an interruption reports nothing, since no damage was
        // seen. Any other failure's engine text becomes a problem line.
        if (error.isBusy() || stop.load() || (error.code() & 0xff) == SQLITE_INTERRUPT)
            return {};
        problems << error.engineMessage();
    }
    return problems;
}
