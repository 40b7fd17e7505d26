#pragma once

#include <QList>
#include <QString>
#include <optional>

class Database;

// One bar or point of a reading chart: what it stands for and how many books.
struct ReadingCount
{
    QString label;
    qint64 books = 0;

    bool operator==(const ReadingCount&) const = default;
};

// The figures behind the reading charts: books read (returned) in the current period from the
// loan history, or in one archived period. Every call throws DbError when the engine fails.
class ReadingStatistics
{
public:
    // No period: the current period; otherwise the archived period of exactly that label.
    ReadingStatistics(Database& db, std::optional<QString> period = std::nullopt);

    bool isArchive() const { return m_period.has_value(); }
    QString period() const { return m_period.value_or(QString()); }

    // Per class and branch ("5 / A"), by class then branch.
    QList<ReadingCount> perClassAndBranch();
    // Per month of return ("Eylül 2026"), oldest first; the current period only (the archive
    // keeps no dates): empty for an archived period.
    QList<ReadingCount> perMonth();
    // The titles read most often, most first; ties by title.
    QList<ReadingCount> mostReadTitles(int count = 20);
    // The students who read most ("Ayşe O'Brien (5 / B)"), most first; ties by class, branch, number.
    QList<ReadingCount> topReaders(int count = 20);

private:
    QString table() const;
    QString where() const;
    QList<ReadingCount> counts(const QString& sql, int limit = -1);

    Database& m_db;
    std::optional<QString> m_period;
};
