#pragma once

#include <functional>

// The administrator lock as the panels see it. Every protected action asks pass() first; the
// lock itself (src/app) decides whether to prompt and which message a wrong password gets.
class AdminGate
{
public:
    enum class Action {
        OpenOperations,
        AddStudent,
        UpdateStudent,
        DeleteStudent,
        AddBook,
        UpdateBook,
        DeleteBook,
    };

    virtual ~AdminGate() = default;

    // True when the action may run now: administrator mode was on, or the right password was
    // just typed (which turns it on). False after a cancelled, empty or wrong answer.
    virtual bool pass(Action action) = 0;
    virtual bool isUnlocked() const = 0;
    // Called, in registration order, whenever the program locks: panels cancel their adds and
    // updates, the operations panel closes. Panels register in their constructors; the main
    // window builds students, books and then operations, so the hooks run in that order.
    virtual void addLockHook(std::function<void()> hook) = 0;
};
