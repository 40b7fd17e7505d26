#include "Clock.h"

namespace {
// Invalid while the clock follows the wall clock.
QDateTime fixedMoment;
} // namespace

QDateTime Clock::now()
{
    return fixedMoment.isValid() ? fixedMoment : QDateTime::currentDateTime();
}

Clock::Fixed::Fixed(const QDateTime& moment) : m_previous(fixedMoment)
{
    fixedMoment = moment;
}

Clock::Fixed::~Fixed()
{
    fixedMoment = m_previous;
}
