#pragma once

#include "ContentPanel.h"

class AdminGate;

// A records panel (students, books): one record at a time, in one of three states. Browse shows
// the record read only; Adding lays the add form over it; Updating makes the record's fields
// editable. Locking the program ends an add or an update in progress.
class RecordPanel : public ContentPanel
{
    Q_OBJECT
public:
    enum class State { Browse, Adding, Updating };

    State state() const { return m_state; }

protected:
    RecordPanel(const QString& title, AdminGate& gate, QWidget* parent);

    // Leave the add form or the update for Browse. Called, among others, when the program
    // locks; they show an engine failure themselves and never throw.
    virtual void cancelAdd() = 0;
    virtual void cancelUpdate() = 0;

    AdminGate& m_gate;
    State m_state = State::Browse;
};
