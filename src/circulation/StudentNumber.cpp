#include "StudentNumber.h"

namespace StudentNumber {

std::optional<qint64> parse(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype significant = 0; // digits after the leading zeros
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (significant > 0 || c != u'0')
            ++significant;
    }
    if (significant > 18) // more than a 64-bit number holds
        return std::nullopt;
    return text.toLongLong();
}

} // namespace StudentNumber
