#include "ReadingStatistics.h"

#include "Database.h"

#include <QDate>
#include <QLocale>

using namespace Qt::StringLiterals;

ReadingStatistics::ReadingStatistics(Database& db, std::optional<QString> period)
    : m_db(db), m_period(std::move(period))
{}

QString ReadingStatistics::table() const
{
    return m_period ? u"YEDEKYIL"_s : u"ODNCVERLN"_s;
}

QString ReadingStatistics::where() const
{
    return m_period ? u" WHERE DONEM = ?1"_s : QString();
}

QList<ReadingCount> ReadingStatistics::counts(const QString& sql, int limit)
{
    Statement statement = m_db.prepare(sql);
    if (m_period)
        statement.bind(1, *m_period);
    if (limit >= 0)
        statement.bind(2, limit);
    QList<ReadingCount> result;
    while (statement.step())
        result << ReadingCount{statement.text(0), statement.integer(1)};
    return result;
}

QList<ReadingCount> ReadingStatistics::perClassAndBranch()
{
    return counts(u"SELECT OGRSNF || ' / ' || ifnull(OGRSB, ''), count(*) FROM "_s + table() + where() +
                  u" GROUP BY OGRSNF, OGRSB ORDER BY OGRSNF, OGRSB COLLATE turkish"_s);
}

QList<ReadingCount> ReadingStatistics::perMonth()
{
    if (m_period)
        return {};
    QList<ReadingCount> months =
        counts(u"SELECT substr(VERTRH, 1, 7), count(*) FROM ODNCVERLN WHERE VERTRH IS NOT NULL "
               u"GROUP BY substr(VERTRH, 1, 7) ORDER BY 1"_s);
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    for (ReadingCount& month : months) {
        const QDate first = QDate::fromString(month.label + u"-01"_s, u"yyyy-MM-dd"_s);
        if (first.isValid())
            month.label = turkish.toString(first, u"MMMM yyyy"_s);
    }
    return months;
}

QList<ReadingCount> ReadingStatistics::mostReadTitles(int count)
{
    return counts(u"SELECT KTPAD, count(*) AS Sayi FROM "_s + table() + where() +
                      u" GROUP BY KTPAD ORDER BY Sayi DESC, KTPAD COLLATE turkish LIMIT ?2"_s,
                  count);
}

QList<ReadingCount> ReadingStatistics::topReaders(int count)
{
    return counts(
        u"SELECT min(OGRAD) || ' ' || min(OGRSYD) || ' (' || min(OGRSNF) || ' / ' || "
        u"ifnull(min(OGRSB), '') || ')', count(*) AS Sayi FROM "_s +
            table() + where() +
            u" GROUP BY OGRNMR ORDER BY Sayi DESC, min(OGRSNF), min(OGRSB) COLLATE turkish, OGRNMR LIMIT ?2"_s,
        count);
}
