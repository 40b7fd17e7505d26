/*
 * Names daily backup files by their day and prunes a backup folder. Names that parse as a dated
 * copy with a valid day are sorted newest first, every copy past the first `keep` is deleted, and
 * unfinished ".part" copies are handed to UnfinishedCopies with the copy's start time.
 */
#include "DatabaseBackups.h"

#include "UnfinishedCopies.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace DatabaseBackups {

QString fileName(const QDate& day)
{
    return day.toString(u"dd.MM.yyyy"_s) + u" OKUVNMDB.db"_s;
}

Pruned prune(const QString& folder, int keep, const QDateTime& copyBegan)
{
    static const QRegularExpression dated(u"^(\\d\\d)\\.(\\d\\d)\\.(\\d{4}) OKUVNMDB\\.db$"_s);
    QList<std::pair<QDate, QString>> copies;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = dated.match(name);
        // A name that matches the pattern but names no real day, such as a 31st of February, gives
        // an invalid QDate and is skipped.
        const QDate day = match.hasMatch() ? QDate(match.captured(3).toInt(), match.captured(2).toInt(),
                                                   match.captured(1).toInt())
                                           : QDate();
        if (day.isValid())
            copies.append({day, name});
    }
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Pruned pruned;
    // With keep 3 and five copies, indices 3 and 4 go; a copy whose removal fails is left out of
    // the list returned.
    for (qsizetype i = keep; i < copies.size(); ++i) {
        if (QFile::remove(QDir(folder).filePath(copies.at(i).second)))
            pruned.copies << copies.at(i).second;
    }
    pruned.leftovers = UnfinishedCopies::remove(folder, {u"??.??.???? OKUVNMDB.db.part"_s}, copyBegan);
    return pruned;
}

} // namespace DatabaseBackups
