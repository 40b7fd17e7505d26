#pragma once

#include <QString>

class QWidget;

// Types text into a widget one key event per character, carrying the character's text, so that
// Turkish letters arrive intact (QTest::keyClicks aborts on non-ASCII). "\n" sends Return.
namespace KeyTyping {
void type(QWidget* widget, const QString& text);
void pressReturn(QWidget* widget);
} // namespace KeyTyping
