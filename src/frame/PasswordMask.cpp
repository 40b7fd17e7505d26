#include "PasswordMask.h"

#include <QLineEdit>

namespace PasswordMask {

void apply(QLineEdit* edit)
{
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    edit->setEchoMode(QLineEdit::Password);
}

void reveal(QLineEdit* edit, bool shown)
{
    edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
}

} // namespace PasswordMask
