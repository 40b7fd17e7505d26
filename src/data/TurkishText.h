#pragma once

#include <QString>

// Case-blind comparison with Turkish rules: I↔ı and İ↔i are the case pairs.
namespace TurkishText {
// The lower-case form under Turkish rules; equal folds mean equal ignoring case.
QString fold(const QString& text);
bool equalsIgnoringCase(const QString& a, const QString& b);
bool startsWithIgnoringCase(const QString& text, const QString& prefix);
} // namespace TurkishText
