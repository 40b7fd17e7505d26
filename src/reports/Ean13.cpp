#include "Ean13.h"

#include <QHash>
#include <QMutex>
#include <zint.h>

namespace Ean13 {

QChar checkDigit(QStringView twelveDigits)
{
    int sum = 0;
    for (qsizetype i = 0; i < twelveDigits.size(); ++i)
        sum += twelveDigits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return QChar(u'0' + (10 - sum % 10) % 10);
}

std::optional<QString> labelDigits(const QString& code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const QString twelve = trimmed.rightJustified(12, u'0').left(12);
    return twelve + checkDigit(twelve);
}

namespace {
std::shared_ptr<const Symbol> encode(const QString& digits)
{
    zint_symbol* zint = ZBarcode_Create();
    if (!zint)
        return nullptr;
    zint->symbology = BARCODE_EANX;
    const QByteArray data = digits.toLatin1();
    std::shared_ptr<Symbol> result;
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
    ZBarcode_Delete(zint);
    return result;
}
} // namespace

std::shared_ptr<const Symbol> symbol(const QString& digits)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const Symbol>> cache;
    QMutexLocker lock(&mutex);
    const auto found = cache.constFind(digits);
    if (found != cache.constEnd())
        return *found;
    if (cache.size() > 5000)
        cache.clear();
    auto made = encode(digits);
    cache.insert(digits, made);
    return made;
}

} // namespace Ean13
