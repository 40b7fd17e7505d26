#pragma once

class QLineEdit;

// Password fields show "*" for every character, whatever the style would draw.
namespace PasswordMask {
// Masks the field with "*" (echo mode Password).
void apply(QLineEdit* edit);
// Shows the characters (true) or masks them with "*" again (false).
void reveal(QLineEdit* edit, bool shown);
} // namespace PasswordMask
