#pragma once

#include <QString>

class QWidget;

// Types text one key event per character, carrying the character's text, so that Turkish
// letters arrive intact (QTest::keyClicks aborts on non-ASCII). A character outside the basic
// plane (an emoji) travels whole, its two UTF-16 units in one event. "\n" sends Return.
namespace KeyTyping {
void type(QWidget* widget, const QString& text);
// Each key to whichever widget has the focus when it is pressed, as from a keyboard or a
// barcode scanner that types digits and Enter.
void typeAtFocus(const QString& text);
void pressReturn(QWidget* widget);
} // namespace KeyTyping
