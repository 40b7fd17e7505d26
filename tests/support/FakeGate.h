#pragma once

#include "AdminGate.h"

#include <QList>
#include <QQueue>
#include <vector>

// The administrator lock for panel tests: answers pass() from a plan (yes when there is none),
// records what was asked, and runs the lock hooks on lock() as the real lock does. A pass
// unlocks, as the right password does.
class FakeGate : public AdminGate
{
public:
    bool pass(Action action) override
    {
        asked << action;
        const bool passed = answers.isEmpty() || answers.dequeue();
        if (passed)
            m_unlocked = true;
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
    // The next pass() is refused (a cancelled or wrong password).
    void refuseNext() { answers.enqueue(false); }

    QQueue<bool> answers;
    QList<Action> asked;

private:
    bool m_unlocked = false;
    std::vector<std::function<void()>> m_hooks;
};
