#include "Ean13.h"

#include "BookNumbers.h"

namespace Ean13 {

namespace {
bool allDigits(QStringView text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}
} // namespace

std::optional<QString> labelDigits(const QString& code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty() || !allDigits(trimmed) || trimmed.size() > 13)
        return std::nullopt;
    if (trimmed.size() == 13)
        return isValid(trimmed) ? std::optional<QString>(trimmed) : std::nullopt;
    const QString twelve = trimmed.rightJustified(12, u'0');
    return twelve + checkDigit(twelve);
}

std::optional<QString> bookDigits(const QString& number)
{
    const QString trimmed = number.trimmed();
    if (trimmed.size() == 12 && allDigits(trimmed))
        return trimmed + checkDigit(trimmed);
    if (isValid(trimmed))
        return trimmed;
    return std::nullopt;
}

} // namespace Ean13
