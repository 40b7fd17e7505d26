#pragma once

#include <QString>
#include <limits>
#include <optional>

// The one rule for what the librarian types (or an imported cell holds), used by every panel,
// import and report: whole numbers, single-line texts and their length bounds. A refusal always
// comes with a Turkish message that says what is wrong.
namespace TypedInput {

// ---- Whole numbers -------------------------------------------------------------------------

enum class NumberProblem {
    None,
    Empty,        // nothing but blanks
    NotDigits,    // a character other than an ASCII digit (a minus only where negatives are allowed)
    TooLarge,     // more than a 64-bit number holds
    BelowMinimum, // a whole number under the rule's minimum
    AboveMaximum, // a whole number over the rule's maximum
};

struct NumberRule
{
    qint64 minimum = 0;
    qint64 maximum = std::numeric_limits<qint64>::max();
};

struct NumberReading
{
    std::optional<qint64> value; // set exactly when problem is None
    NumberProblem problem = NumberProblem::Empty;

    explicit operator bool() const { return value.has_value(); }
    // What is wrong, in Turkish, for the field called `field` (a capitalised noun such as
    // "Öğrenci numarası"); empty when nothing is. Callers with a message of their own for a
    // problem (the given texts of the forms) use theirs and this one for the rest.
    QString message(const QString& field) const;
    NumberRule rule;
};

// A whole number as typed: blanks and control characters at both ends trimmed, leading zeros
// allowed, ASCII digits only (and one leading minus when the rule's minimum is below 0), within
// the rule's bounds. Never throws.
NumberReading readWholeNumber(const QString& typed, NumberRule rule = {});

// The rule of a student number (NUMARA, OGRNMR): at most 18 digits. A 19-digit number may or
// may not fit in 64 bits, and every desk must read a number the register accepted.
inline constexpr NumberRule studentNumberRule{0, 999'999'999'999'999'999};
// A class (SINIF): a grade from 0 to 99.
inline constexpr NumberRule classRule{0, 99};
// Copies owned (ADET): 0 or more, and no library owns a million copies of one title.
inline constexpr NumberRule copiesRule{0, 999'999};
// Copies on the shelf (RAFADET): lending may take it below 0.
inline constexpr NumberRule shelfCountRule{-999'999, 999'999};
// The day count (GERVERGUN): how many days a book may be out before it counts as late, at most
// ten years.
inline constexpr NumberRule dayCountRule{0, 3650};

// ---- Single-line texts ---------------------------------------------------------------------

// A single-line field as stored: control characters (tabs, line breaks, NUL and the like), line
// and paragraph separators, zero-width spaces and the bidirectional marks, embeddings, overrides
// and isolates removed wherever they stand; blanks at both ends trimmed.
QString singleLine(const QString& typed);

// Length bounds, in characters, of the stored texts.
inline constexpr int studentNameLength = 50; // AD, SOYAD
inline constexpr int branchLength = 10;      // SUBE
inline constexpr int bookNumberLength = 30;  // NUMARASI
inline constexpr int bookTitleLength = 200;  // KTPADI
inline constexpr int authorLength = 100;     // YAZAR
inline constexpr int publisherLength = 100;  // YAYINEV
inline constexpr int periodLabelLength = 50; // DONEM
inline constexpr int titleLength = 500;      // BASLIK (several lines)

// Empty when `text` fits in `maximum` characters; otherwise the Turkish message for `field`.
QString lengthProblem(const QString& text, int maximum, const QString& field);

} // namespace TypedInput
