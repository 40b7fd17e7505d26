#pragma once

#include <QString>
#include <QStringList>

// Book numbers as they come back from a label. A book numbered with twelve digits carries them
// on its label as an EAN-13, so a scanner types thirteen: the twelve and their check digit.
namespace BookNumbers {

// The EAN-13 check digit of twelve digits (weights 1 and 3 from the left).
QChar ean13CheckDigit(QStringView twelveDigits);

// True for thirteen ASCII digits whose last one is the check digit of the first twelve.
bool isEan13(QStringView code);

// The book numbers a typed or scanned text may stand for: the text itself and, when it is a
// valid EAN-13, also its first twelve digits.
QStringList candidates(const QString& typed);

} // namespace BookNumbers
