#pragma once

#include <QDate>
#include <QDateTime>

// The one clock of the program: every date or moment that names, stamps or dates something the
// program writes (a copy's file name, a stored moment, a report's date) is read here, so that a
// test can fix it and not depend on the day it runs or on passing midnight.
class Clock
{
public:
    // Local time now, or the fixed moment while a Fixed is alive.
    static QDateTime now();
    static QDate today() { return now().date(); }

    // For tests: fixes the clock at `moment` until destroyed, then puts back what was there.
    class Fixed
    {
    public:
        explicit Fixed(const QDateTime& moment);
        ~Fixed();
        Fixed(const Fixed&) = delete;
        Fixed& operator=(const Fixed&) = delete;

    private:
        QDateTime m_previous;
    };
};
