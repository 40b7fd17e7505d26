#pragma once

#include "ContentPanel.h"

class Database;
class Dialogs;
class LendingPanel;
class ReturningPanel;
class QPushButton;
class QWidget;

// The circulation tile's panel: a chooser between lending and taking back, and the two
// sub-panels, each of which covers the chooser while it is open.
class CirculationPanel : public ContentPanel
{
    Q_OBJECT
public:
    CirculationPanel(Database& db, Dialogs& dialogs, QWidget* parent = nullptr);

    // The chooser, with neither sub-panel open.
    void prepareOpening() override;

    void openLending();
    void openReturning();

    QWidget* chooser() const { return m_chooser; }
    LendingPanel* lending() const { return m_lending; }
    ReturningPanel* returning() const { return m_returning; }

protected:
    void resetOnClose() override;

private:
    QWidget* m_chooser;
    QPushButton* m_lendingButton;
    QPushButton* m_returningButton;
    LendingPanel* m_lending;
    ReturningPanel* m_returning;
};
