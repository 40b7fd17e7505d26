#pragma once

#include "Barcodes.h"
#include "BookNumbers.h"

#include <QString>
#include <optional>

// EAN-13 codes of the label sheets.
namespace Ean13 {

// The check digit of twelve digits (weights 1 and 3 from the left).
inline QChar checkDigit(QStringView twelveDigits)
{
    return BookNumbers::ean13CheckDigit(twelveDigits);
}

// True for thirteen ASCII digits whose last one is the check digit of the first twelve.
inline bool isValid(QStringView code)
{
    return BookNumbers::isEan13(code);
}

// The thirteen digits a label prints for a stored code (blanks around it ignored): a code of
// at most twelve digits zero-filled on the left to twelve and followed by its check digit; a
// code of thirteen digits as it stands when its check digit is right. nullopt for anything
// else (empty, a character other than 0-9, a wrong check digit, more than thirteen digits):
// a label never shows a number other than the one stored.
std::optional<QString> labelDigits(const QString& code);

// The EAN-13 a book label prints for a book number: twelve digits and their check digit, or
// thirteen digits with a right check digit. nullopt otherwise (the label uses Code 128).
std::optional<QString> bookDigits(const QString& number);

using Symbol = Barcodes::Symbol;
// The symbol of 13 valid digits; null when zint refuses them (for example a wrong check digit).
inline std::shared_ptr<const Symbol> symbol(const QString& digits)
{
    return Barcodes::symbol(Drawing::Symbology::Ean13, digits);
}

} // namespace Ean13
