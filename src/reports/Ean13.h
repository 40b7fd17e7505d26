#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

// EAN-13 codes of the label sheets.
namespace Ean13 {

// The check digit of twelve digits (weights 1 and 3 from the left).
QChar checkDigit(QStringView twelveDigits);

// The thirteen digits a label prints for a stored code: the code zero-filled on the left to
// twelve digits, its first twelve digits and their check digit, so that every symbol scans
// (a thirteenth digit that is not the check digit is replaced). nullopt when the code (blanks
// around it ignored) is empty or holds a character other than 0-9.
std::optional<QString> labelDigits(const QString& code);

// The symbol as zint draws it, in zint's vector units (2 units a module).
struct Symbol
{
    struct Digits
    {
        QPointF anchor; // baseline point; centre of the text, or its right end for the first digit
        bool rightAligned = false;
        QString text;
    };
    double width = 0;
    double barHeight = 0; // height of the guard bars
    QList<QRectF> bars;
    QList<Digits> digits;
};

// The symbol of 13 valid digits; null when zint refuses them (for example a wrong check digit).
// Symbols are cached: a sheet repeats few codes and the preview repaints often.
std::shared_ptr<const Symbol> symbol(const QString& digits);

} // namespace Ean13
