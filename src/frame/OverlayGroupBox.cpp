#include "OverlayGroupBox.h"

#include <QPainter>

OverlayGroupBox::OverlayGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void OverlayGroupBox::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
    }
    QGroupBox::paintEvent(event);
}
