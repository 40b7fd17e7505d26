#include "Moment.h"

#include "Clock.h"

namespace Moment {

namespace {
const QString storageFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

QString toStorage(const QDateTime& moment)
{
    return moment.toString(storageFormat);
}

QString onDateAtCurrentTime(const QDate& date)
{
    return toStorage(QDateTime(date, Clock::now().time()));
}

QDateTime fromStorage(const QString& stored)
{
    return QDateTime::fromString(stored, storageFormat);
}

QString toDisplay(const QString& stored)
{
    const QDateTime moment = fromStorage(stored);
    return moment.isValid() ? toDisplay(moment) : stored;
}

QString toDisplay(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString dateToDisplay(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString lateLimit(const QDateTime& now, qint64 days)
{
    const QTime time = now.time();
    return now.date().addDays(-days).toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
           QTime(time.hour(), time.minute(), time.second()).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace Moment
