#pragma once

#include <QDateTime>

// The close keeps its moment in the library: the crash child and the test close at the same
// fixed moment so that their libraries compare equal.
inline QDateTime crashTestCloseMoment()
{
    return QDateTime(QDate(2026, 6, 15), QTime(10, 0));
}
