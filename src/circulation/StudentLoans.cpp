/*
 * Summarises one student's reading: the books held now, each with its days late, and counts of
 * past loans in ODNCVERLN and in YEDEKYIL. The loan period comes from the settings. statements()
 * returns the three SQL texts that of() runs.
 */
#include "StudentLoans.h"

#include "Clock.h"
#include "Database.h"
#include "Moment.h"
#include "Settings.h"
#include "TypedInput.h"

using namespace Qt::StringLiterals;

namespace {
// Each reads by the student number alone, through the table's student index.
const QString heldStatement =
    u"SELECT KTPNMR, KTPAD, ALTRH FROM ODNCVERLNGEC WHERE OGRNMR = ? ORDER BY ALTRH, ODUNCNO"_s;
const QString readThisPeriodStatement = u"SELECT count(*) FROM ODNCVERLN WHERE OGRNMR = ?"_s;
const QString readInArchiveStatement = u"SELECT count(*) FROM YEDEKYIL WHERE OGRNMR = ?"_s;
} // namespace

StudentLoans::StudentLoans(Database& db) : m_db(db) {}

QStringList StudentLoans::statements()
{
    return {heldStatement, readThisPeriodStatement, readInArchiveStatement};
}

qint64 StudentLoans::dayCount()
{
    const std::optional<Settings> settings = Settings::read(m_db);
    // Missing settings give an empty text, which fails the rule, so Settings::defaultDayCount
    // applies, as it does for any value that fails the rule.
    return TypedInput::readWholeNumber(settings ? settings->dayCount : QString(), TypedInput::dayCountRule)
        .value.value_or(Settings::defaultDayCount);
}

std::optional<qint64> StudentLoans::daysLate(const QString& lent, const QDateTime& now, qint64 days)
{
    // The stored text is compared with the limit as text first. A moment not before the limit, or
    // one that cannot be read, is not late.
    if (!(lent < Moment::lateLimit(now, days)))
        return std::nullopt;
    const QDateTime moment = Moment::fromStorage(lent);
    if (!moment.isValid())
        return std::nullopt;
    // Compared on the wall clock, date and time apart, as the limit is.
    const QDate due = moment.date().addDays(days);
    // For example, with 15 days a book lent 1 March at 14:00 is due 16 March. At 20 March 10:00
    // that gives 4 days, less one for the earlier time, so 3. The result never goes below zero.
    qint64 whole = due.daysTo(now.date());
    if (now.time() < moment.time())
        --whole;
    return std::max<qint64>(whole, 0);
}

StudentLoansSummary StudentLoans::of(qint64 student)
{
    const qint64 days = dayCount();
    const QDateTime now = Clock::now();
    StudentLoansSummary summary;
    Statement held = m_db.prepare(heldStatement);
    held.bind(1, student);
    while (held.step()) {
        const QString lent = held.text(2);
        summary.held.append({held.text(0), held.text(1), lent, daysLate(lent, now, days)});
    }
    // Each count is the first column of a count(*) query, read as a whole number.
    summary.readThisPeriod = m_db.scalar(readThisPeriodStatement, {student}).toLongLong();
    summary.readInArchive = m_db.scalar(readInArchiveStatement, {student}).toLongLong();
    return summary;
}
