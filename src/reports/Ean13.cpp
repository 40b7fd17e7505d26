#include "Ean13.h"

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

QChar checkDigit(QStringView twelveDigits)
{
    int sum = 0;
    for (qsizetype i = 0; i < twelveDigits.size(); ++i)
        sum += twelveDigits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return QChar(u'0' + (10 - sum % 10) % 10);
}

bool isValid(QStringView code)
{
    return code.size() == 13 && allDigits(code) && checkDigit(code.left(12)) == code.at(12);
}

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
