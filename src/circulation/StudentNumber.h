#pragma once

#include <QString>
#include <optional>

namespace StudentNumber {
// A typed student number: blanks around it trimmed, leading zeros allowed, digits only.
// Anything else (letters, signs, an empty field, a number too long to hold) is no number.
std::optional<qint64> parse(const QString& typed);
} // namespace StudentNumber
