#include "TurkishText.h"

namespace TurkishText {

QString fold(const QString& text)
{
    // Turkish pairs first, so that the general lowering never turns I into i.
    QString result = text;
    for (QChar& c : result) {
        if (c == u'I')
            c = u'ı';
        else if (c == u'İ')
            c = u'i';
    }
    return result.toLower();
}

bool equalsIgnoringCase(const QString& a, const QString& b)
{
    return fold(a) == fold(b);
}

bool startsWithIgnoringCase(const QString& text, const QString& prefix)
{
    return fold(text).startsWith(fold(prefix));
}

} // namespace TurkishText
