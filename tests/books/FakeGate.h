#pragma once

#include "AdminGate.h"

#include <QList>
#include <QQueue>
#include <vector>

// A lock that answers from a plan (yes when there is none) and records what was asked.
class FakeGate : public AdminGate
{
public:
    bool pass(Action action) override
    {
        asked << action;
        return answers.isEmpty() || answers.dequeue();
    }
    bool isUnlocked() const override { return true; }
    void addLockHook(std::function<void()> hook) override { hooks.push_back(std::move(hook)); }
    void lock()
    {
        for (const auto& hook : hooks)
            hook();
    }

    QQueue<bool> answers;
    QList<Action> asked;
    std::vector<std::function<void()>> hooks;
};
