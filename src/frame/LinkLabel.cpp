#include "LinkLabel.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& text, const QColor& atStart, const QColor& afterLeave, QWidget* parent)
    : QLabel(text, parent), m_afterLeave(afterLeave)
{
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setCursor(Qt::PointingHandCursor);
    applyColour(atStart);
}

void LinkLabel::setFrameShape(QWidget* shape, const QColor& resting, const QColor& hover)
{
    m_shape = shape;
    m_shapeResting = resting;
    m_shapeHover = hover;
    fillShape(shape, resting);
}

void LinkLabel::hoverEnter()
{
    applyColour(hoverColour());
    if (m_shape)
        fillShape(m_shape, m_shapeHover);
}

void LinkLabel::hoverLeave()
{
    applyColour(m_afterLeave);
    if (m_shape)
        fillShape(m_shape, m_shapeResting);
}

void LinkLabel::enterEvent(QEnterEvent* event)
{
    hoverEnter();
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event)
{
    hoverLeave();
    QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::applyColour(const QColor& colour)
{
    m_current = colour;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void LinkLabel::fillShape(QWidget* shape, const QColor& colour)
{
    shape->setAutoFillBackground(true);
    QPalette p = shape->palette();
    p.setColor(QPalette::Window, colour);
    shape->setPalette(p);
}
