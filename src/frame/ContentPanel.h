#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// A content panel of the main window: 530 × 430, its title centred at the top and a
// "  Kapat" button at the top right. The main window places it and shows one at a time.
class ContentPanel : public QFrame
{
    Q_OBJECT
public:
    ContentPanel(const QString& title, QWidget* parent = nullptr);

    static constexpr int panelWidth = 530;
    static constexpr int panelHeight = 430;

    QPushButton* closeButton() const { return m_closeButton; }
    QLabel* titleLabel() const { return m_titleLabel; }

    // Puts the panel into its opening state; the main window calls it when a tile opens it.
    virtual void prepareOpening() {}

signals:
    // The panel's own close button was pressed and its resets are done; the main window then
    // updates the open-panel marker and the previews. Closes inside a panel (a sub-panel going
    // back to its chooser) must not emit it.
    void closed();

protected:
    // The panel's own resets when its close button is pressed; the default does none.
    virtual void resetOnClose() {}

private:
    QLabel* m_titleLabel;
    QPushButton* m_closeButton;
};
