#include "EnterKeyNavigation.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>

EnterKeyNavigation::EnterKeyNavigation(QWidget* window) : QObject(window), m_window(window)
{
    qApp->installEventFilter(this);
}

namespace {
QAbstractItemView* enclosingGrid(QWidget* widget)
{
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto* grid = qobject_cast<QAbstractItemView*>(w))
            return grid;
    }
    return nullptr;
}

bool isMultiLineTextBox(QWidget* widget)
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return !rich->isReadOnly();
    return false;
}
} // namespace

bool EnterKeyNavigation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_window)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    if (isMultiLineTextBox(widget))
        return false;
    if (QAbstractItemView* grid = enclosingGrid(widget)) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QCoreApplication::sendEvent(grid, &tab);
        return true;
    }
    moveFocusOn(widget);
    return true;
}

void EnterKeyNavigation::moveFocusOn(QWidget* focused)
{
    for (QWidget* next = focused->nextInFocusChain(); next && next != focused;
         next = next->nextInFocusChain()) {
        if (next->window() == m_window && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void EnterKeys::onEnter(QWidget* field, QObject* context, const std::function<void()>& slot)
{
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), field, nullptr, nullptr, Qt::WidgetShortcut);
        QObject::connect(shortcut, &QShortcut::activated, context, slot);
    }
}
