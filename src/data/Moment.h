#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Moments are stored as ISO text "yyyy-MM-dd HH:mm:ss" (local time) and shown as
// "dd.MM.yyyy HH:mm:ss"; dates alone are shown "dd.MM.yyyy".
namespace Moment {

QString toStorage(const QDateTime& moment);
// The chosen date with the time of Clock::now(), to the second (loan and return moments).
QString onDateAtCurrentTime(const QDate& date);
QDateTime fromStorage(const QString& stored); // invalid when the text is not a stored moment
QString toDisplay(const QString& stored);     // the stored text unchanged when it is not a moment
QString toDisplay(const QDateTime& moment);
QString dateToDisplay(const QDate& date);
// The stored moment before which a loan lent then is late: `days` calendar days before `now`, at
// the same wall-clock time, to the second. Date and time are written apart, so that summer time
// moves neither the stored loans nor the limit. The overdue list, the notices, the student's card
// and the desk all count from it.
QString lateLimit(const QDateTime& now, qint64 days);

} // namespace Moment
