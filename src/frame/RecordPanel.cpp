/*
 * Registers at construction a lock hook that cancels whichever add or update the panel is in.
 */
#include "RecordPanel.h"

#include "RecordPanelKit.h"

RecordPanel::RecordPanel(const QString& title, AdminGate& gate, QWidget* parent)
    : ContentPanel(title, parent), m_gate(gate)
{
    cancelOnLock(m_gate, this, [this] {
        if (m_state == State::Updating)
            cancelUpdate();
        else if (m_state == State::Adding)
            cancelAdd();
    });
}
