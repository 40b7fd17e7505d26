/*
 * Copies the active text colour into the disabled slot of the field's own palette.
 */
#include "ReadableField.h"

#include <QLineEdit>

void keepReadableWhenDisabled(QLineEdit* edit)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
    edit->setPalette(palette);
}
