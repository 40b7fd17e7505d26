#pragma once

#include <QAbstractButton>

// An on/off switch drawn with the switch pictures; a click or Space toggles it.
class PictureSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PictureSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(50, 16); }
    // The focus frame shows only when the keyboard brought the focus here (Tab, a shortcut), not
    // when the window hands its first focus to the switch at start or a click does.
    bool showsFocusFrame() const { return hasFocus() && m_keyboardFocus; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_keyboardFocus = false;
};
