#include "TurkishText.h"

using namespace Qt::StringLiterals;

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

QString sortKey(const QString& text)
{
    // Letters map to one block above every ASCII sign, in alphabet order; other characters keep
    // their place (halved above ASCII, to stay clear of that block).
    static const QString alphabet = u"abcçdefgğhıijklmnoöpqrsştuüvwxyz"_s;
    const QString folded = fold(text);
    QString key(folded.size(), Qt::Uninitialized);
    QChar* out = key.data();
    for (const QChar c : folded) {
        qsizetype letter = alphabet.indexOf(c);
        if (letter < 0 && c.unicode() >= 0x80 && !c.decomposition().isEmpty())
            letter = alphabet.indexOf(c.decomposition().at(0));
        if (letter >= 0)
            *out++ = QChar(char16_t(0x4000 + letter));
        else
            *out++ = c.unicode() < 0x80 ? c : QChar(char16_t(0x8000 | (c.unicode() >> 1)));
    }
    return key;
}

bool lessInAlphabet(const QString& a, const QString& b)
{
    return sortKey(a) < sortKey(b);
}

} // namespace TurkishText
