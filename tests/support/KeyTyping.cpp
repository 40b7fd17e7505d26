/*
 * Cuts the text into whole characters and sends each one as a press and a release carrying that
 * character's text, with a newline turned into a Return click. type() aims every key at one
 * widget; typeAtFocus() looks up the focused widget again before each character.
 */
#include "KeyTyping.h"

#include <QApplication>
#include <QTest>

namespace KeyTyping {

namespace {
// The text cut into whole characters: a surrogate pair stays together.
QStringList characters(const QString& text)
{
    QStringList result;
    // A high surrogate at the end, or one not followed by a low surrogate, goes out alone; "a😀"
    // gives "a" and then the emoji's two units together.
    for (qsizetype at = 0; at < text.size();) {
        const bool pair =
            text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        result << text.mid(at, length);
        at += length;
    }
    return result;
}

void typeCharacter(QWidget* widget, const QString& character)
{
    if (character == u"\n") {
        pressReturn(widget);
        return;
    }
    // No key code is given, so the widget can only take the character from the event's text.
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, character, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, character, Qt::NoModifier);
}
} // namespace

void type(QWidget* widget, const QString& text)
{
    for (const QString& character : characters(text))
        typeCharacter(widget, character);
}

void typeAtFocus(const QString& text)
{
    for (const QString& character : characters(text)) {
        // Looked up per character, so once a key such as Return moves the focus, the rest of the
        // text goes to the newly focused widget.
        QWidget* focused = QApplication::focusWidget();
        // QVERIFY2 returns from this function on failure, so the rest of the text is not typed.
        QVERIFY2(focused, "no widget has the focus");
        typeCharacter(focused, character);
    }
}

void pressReturn(QWidget* widget)
{
    QTest::keyClick(widget, Qt::Key_Return);
}

} // namespace KeyTyping
