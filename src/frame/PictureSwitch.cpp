#include "PictureSwitch.h"

#include "FramePictures.h"

#include <QFocusEvent>
#include <QPainter>

PictureSwitch::PictureSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    resize(50, 16);
}

void PictureSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    using FramePictures::Picture;
    painter.drawPixmap(rect(),
                       FramePictures::pixmap(isChecked() ? Picture::SwitchOn : Picture::SwitchOff, size()));
    if (showsFocusFrame()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    }
}

void PictureSwitch::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                      reason == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void PictureSwitch::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}
