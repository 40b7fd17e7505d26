#pragma once

#include <QGroupBox>

// A group box laid over other controls (an add form, a search box): it paints its whole
// rectangle, title strip included, in the window colour first, so nothing beneath shows through.
// The application's style sheet styles group boxes, and a styled widget neither fills its
// background by itself nor honours autoFillBackground.
class OverlayGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    OverlayGroupBox(const QString& title, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
