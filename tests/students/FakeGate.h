#pragma once

#include "AdminGate.h"

#include <QList>
#include <vector>

// An administrator lock for panel tests: answers pass() from a plan (open by default) and
// records what was asked; lock() runs the hooks as the real lock does.
class FakeGate : public AdminGate
{
public:
    bool pass(Action action) override
    {
        asked << action;
        if (!refuseNext)
            m_unlocked = true;
        const bool passed = !refuseNext;
        refuseNext = false;
        return passed;
    }
    bool isUnlocked() const override { return m_unlocked; }
    void addLockHook(std::function<void()> hook) override { m_hooks.push_back(std::move(hook)); }
    void lock()
    {
        m_unlocked = false;
        for (const auto& hook : m_hooks)
            hook();
    }

    bool refuseNext = false;
    QList<Action> asked;

private:
    bool m_unlocked = false;
    std::vector<std::function<void()>> m_hooks;
};
