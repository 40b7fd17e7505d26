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

} // namespace Moment
