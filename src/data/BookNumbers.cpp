#include "BookNumbers.h"

namespace BookNumbers {

QChar ean13CheckDigit(QStringView twelveDigits)
{
    int sum = 0;
    for (qsizetype i = 0; i < twelveDigits.size(); ++i)
        sum += twelveDigits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return QChar(u'0' + (10 - sum % 10) % 10);
}

bool isEan13(QStringView code)
{
    if (code.size() != 13)
        return false;
    for (const QChar c : code) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return ean13CheckDigit(code.left(12)) == code.at(12);
}

QStringList candidates(const QString& typed)
{
    if (isEan13(typed))
        return {typed, typed.left(12)};
    return {typed};
}

} // namespace BookNumbers
