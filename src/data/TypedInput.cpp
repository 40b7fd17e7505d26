#include "TypedInput.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace TypedInput {

namespace {
bool isInvisibleControl(char32_t c)
{
    if (c < 0x20 || (c >= 0x7f && c < 0xa0)) // C0, DEL and C1 controls
        return true;
    switch (c) {
    case 0x200b: // zero-width space and word joiner: two texts that look the same would differ
    case 0x2060:
    case 0x200e: // left-to-right and right-to-left marks
    case 0x200f:
    case 0x2028: // line and paragraph separators
    case 0x2029:
    case 0xfeff: // a byte-order mark pasted from a file
        return true;
    default:
        // Embeddings and overrides (U+202A–U+202E), isolates (U+2066–U+2069).
        return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
    }
}

QString trimmedOfControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto strip = [](QChar c) { return c.isSpace() || isInvisibleControl(c.unicode()); };
    while (begin < end && strip(text.at(begin)))
        ++begin;
    while (end > begin && strip(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}
} // namespace

NumberReading readWholeNumber(const QString& typed, NumberRule rule)
{
    NumberReading reading;
    reading.rule = rule;
    const QString text = trimmedOfControls(typed);
    if (text.isEmpty()) {
        reading.problem = NumberProblem::Empty;
        return reading;
    }
    const bool negative = text.front() == u'-' && rule.minimum < 0;
    const qsizetype first = negative ? 1 : 0;
    if (first == text.size()) {
        reading.problem = NumberProblem::NotDigits;
        return reading;
    }
    // Accumulated as a negative number, whose range is one larger, so that the 64-bit minimum
    // reads too; an overflow is "too large", not "not digits".
    qint64 magnitude = 0;
    bool overflow = false;
    for (qsizetype at = first; at < text.size(); ++at) {
        const char16_t c = text.at(at).unicode();
        if (c < u'0' || c > u'9') {
            reading.problem = NumberProblem::NotDigits;
            return reading;
        }
        const int digit = c - u'0';
        if (overflow || magnitude < (std::numeric_limits<qint64>::min() + digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 - digit;
    }
    if (overflow || (!negative && magnitude == std::numeric_limits<qint64>::min())) {
        reading.problem = negative ? NumberProblem::BelowMinimum : NumberProblem::TooLarge;
        return reading;
    }
    const qint64 value = negative ? magnitude : -magnitude;
    if (value < rule.minimum) {
        reading.problem = NumberProblem::BelowMinimum;
        return reading;
    }
    if (value > rule.maximum) {
        reading.problem = NumberProblem::AboveMaximum;
        return reading;
    }
    reading.problem = NumberProblem::None;
    reading.value = value;
    return reading;
}

QString NumberReading::message(const QString& field) const
{
    switch (problem) {
    case NumberProblem::None:
        return {};
    case NumberProblem::Empty:
        return u"%1 boş bırakılamaz."_s.arg(field);
    case NumberProblem::NotDigits:
        return rule.minimum < 0 ? u"%1 bir tam sayı olmalıdır (yalnızca rakamlar, başında eksi "
                                  u"işareti olabilir)."_s.arg(field)
                                : u"%1 yalnızca rakamlardan oluşmalıdır."_s.arg(field);
    case NumberProblem::TooLarge:
    case NumberProblem::AboveMaximum:
        return u"%1 çok büyük: en çok %2 olabilir."_s.arg(field).arg(rule.maximum);
    case NumberProblem::BelowMinimum:
        return u"%1 çok küçük: en az %2 olabilir."_s.arg(field).arg(rule.minimum);
    }
    return {};
}

QString singleLine(const QString& typed)
{
    // A line break or tab between words is a gap, not nothing: "Kürk Mantolu⏎Madonna" must not
    // become one word. Such a break, with the blanks around it, turns into one blank.
    const auto isBreak = [](char16_t c) {
        return c == u'\n' || c == u'\r' || c == u'\t' || c == 0x0b || c == 0x0c || c == 0x85 || c == 0x2028 ||
               c == 0x2029;
    };
    QString kept;
    kept.reserve(typed.size());
    bool gap = false;
    for (const QChar c : typed) {
        if (isBreak(c.unicode())) {
            while (kept.endsWith(u' '))
                kept.chop(1);
            gap = true;
        } else if (gap && c == u' ') {
            continue;
        } else if (!isInvisibleControl(c.unicode())) {
            if (gap && !kept.isEmpty())
                kept.append(u' ');
            gap = false;
            kept.append(c);
        }
    }
    return kept.trimmed();
}

QString lengthProblem(const QString& text, int maximum, const QString& field)
{
    // Characters as a person counts them: a surrogate pair is one.
    const auto pairs = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLowSurrogate(); });
    if (text.size() - pairs <= maximum)
        return {};
    return u"%1 çok uzun: en çok %2 karakter olabilir."_s.arg(field).arg(maximum);
}

} // namespace TypedInput
