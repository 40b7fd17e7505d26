#pragma once

#include <QAbstractButton>

// An on/off switch drawn with the switch pictures; a click or Space toggles it.
class PictureSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PictureSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(50, 16); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
