#pragma once

#include "DisplayList.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>

// Barcode symbols as zint draws them, for the label sheets.
namespace Barcodes {

// A symbol in zint's vector units (2 units a module).
struct Symbol
{
    struct Digits
    {
        QPointF anchor; // baseline point; centre of the text, or its right end when rightAligned
        bool rightAligned = false;
        QString text;
    };
    double width = 0;
    double barHeight = 0; // height of the longest bars
    QList<QRectF> bars;
    QList<Digits> digits;

    double modules() const { return width / 2; }
};

// The symbol of `text`; null when zint refuses it (an EAN-13 with a wrong check digit, a
// character Code 128 cannot carry). Symbols are cached: a sheet repeats few codes and the
// preview repaints often.
std::shared_ptr<const Symbol> symbol(Drawing::Symbology symbology, const QString& text);

} // namespace Barcodes
