#include "Barcodes.h"

#include <QHash>
#include <QMutex>
#include <zint.h>

namespace Barcodes {

namespace {
std::shared_ptr<const Symbol> encode(Drawing::Symbology symbology, const QString& text)
{
    zint_symbol* zint = ZBarcode_Create();
    if (!zint)
        return nullptr;
    zint->symbology = symbology == Drawing::Symbology::Ean13 ? BARCODE_EANX : BARCODE_CODE128;
    // Code 128 carries Latin-1; a character beyond it cannot be drawn.
    bool encodable = true;
    for (const QChar c : text)
        encodable = encodable && c.unicode() < 0x100 && c.unicode() >= 0x20;
    const QByteArray data = text.toLatin1();
    std::shared_ptr<Symbol> result;
    if (encodable && !data.isEmpty()) {
        zint->input_mode = DATA_MODE;
        const int rc =
            ZBarcode_Encode(zint, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
        if (rc < ZINT_ERROR && ZBarcode_Buffer_Vector(zint, 0) < ZINT_ERROR && zint->vector) {
            result = std::make_shared<Symbol>();
            result->width = zint->vector->width;
            for (auto* r = zint->vector->rectangles; r; r = r->next) {
                result->bars << QRectF(r->x, r->y, r->width, r->height);
                result->barHeight = std::max(result->barHeight, double(r->y + r->height));
            }
            for (auto* s = zint->vector->strings; s; s = s->next) {
                result->digits << Symbol::Digits{QPointF(s->x, s->y), s->halign == 2,
                                                 QString::fromLatin1(reinterpret_cast<const char*>(s->text))};
            }
        }
    }
    ZBarcode_Delete(zint);
    return result;
}
} // namespace

std::shared_ptr<const Symbol> symbol(Drawing::Symbology symbology, const QString& text)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const Symbol>> cache;
    const QString key = (symbology == Drawing::Symbology::Ean13 ? u'E' : u'C') + text;
    QMutexLocker lock(&mutex);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    if (cache.size() > 5000)
        cache.clear();
    auto made = encode(symbology, text);
    cache.insert(key, made);
    return made;
}

} // namespace Barcodes
