#include "KeyTyping.h"

#include <QTest>

namespace KeyTyping {

void type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\n') {
            pressReturn(widget);
            continue;
        }
        const QString character(c);
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, character, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, character, Qt::NoModifier);
    }
}

void pressReturn(QWidget* widget)
{
    QTest::keyClick(widget, Qt::Key_Return);
}

} // namespace KeyTyping
