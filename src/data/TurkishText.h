#pragma once

#include <QString>

// Case-blind comparison with Turkish rules: I↔ı and İ↔i are the case pairs.
namespace TurkishText {
// The lower-case form under Turkish rules; equal folds mean equal ignoring case.
QString fold(const QString& text);
bool equalsIgnoringCase(const QString& a, const QString& b);
bool startsWithIgnoringCase(const QString& text, const QString& prefix);

// A key whose plain comparison orders texts by the Turkish alphabet with case ignored
// (a b c ç d e f g ğ h ı i j … o ö p … s ş t u ü v … z). Letters with other accents sort with
// their base letter; blanks, digits and signs come before letters.
QString sortKey(const QString& text);
// `a` comes before `b` in that order.
bool lessInAlphabet(const QString& a, const QString& b);
} // namespace TurkishText
