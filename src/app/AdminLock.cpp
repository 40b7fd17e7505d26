#include "AdminLock.h"

#include "Dialogs.h"
#include "PasswordHash.h"
#include "Settings.h"

namespace {
// Which protected actions tell the user that the password was wrong; the others end silently.
struct WrongPasswordRule
{
    AdminGate::Action action;
    bool showsMessage;
};

constexpr WrongPasswordRule wrongPasswordRules[] = {
    {AdminGate::Action::OpenOperations, true}, {AdminGate::Action::AddStudent, true},
    {AdminGate::Action::UpdateStudent, true},  {AdminGate::Action::DeleteStudent, true},
    {AdminGate::Action::AddBook, false},       {AdminGate::Action::UpdateBook, true},
    {AdminGate::Action::DeleteBook, false},
};
} // namespace

AdminLock::AdminLock(const Settings& settings, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_settings(settings), m_dialogs(dialogs)
{
    if (!hasPassword())
        setMode(true);
}

bool AdminLock::wrongPasswordShowsMessage(Action action)
{
    for (const WrongPasswordRule& rule : wrongPasswordRules) {
        if (rule.action == action)
            return rule.showsMessage;
    }
    return true;
}

bool AdminLock::hasPassword() const
{
    return !m_settings.administratorPassword.isEmpty();
}

void AdminLock::addLockHook(std::function<void()> hook)
{
    m_lockHooks.push_back(std::move(hook));
}

bool AdminLock::pass(Action action)
{
    if (m_unlocked)
        return true;
    const QString answer = askPassword();
    if (answer.isEmpty())
        return false;
    if (matches(answer)) {
        setMode(true);
        return true;
    }
    setSwitch(false);
    if (wrongPasswordShowsMessage(action))
        m_dialogs.information(wrongPasswordMessage());
    return false;
}

void AdminLock::setSwitch(bool on)
{
    if (on == m_switchOn)
        return;
    m_switchOn = on;
    emit switchChanged(on);
    if (on)
        onHandling();
    else
        offHandling();
}

void AdminLock::passwordChanged()
{
    setMode(!hasPassword());
}

void AdminLock::setMode(bool on)
{
    m_unlocked = on;
    setSwitch(on);
}

void AdminLock::onHandling()
{
    if (m_unlocked)
        return;
    if (matches(askPassword()))
        setMode(true);
    else
        setSwitch(false);
}

void AdminLock::offHandling()
{
    if (!hasPassword()) {
        m_dialogs.information(cannotLockMessage());
        setSwitch(true);
        return;
    }
    setMode(false);
    // Locking cancels every add and update in progress and closes the operations panel.
    const auto hooks = m_lockHooks;
    for (const auto& hook : hooks)
        hook();
}

QString AdminLock::askPassword()
{
    return m_dialogs.password(promptCaption(), promptText()).value_or(QString());
}

bool AdminLock::matches(const QString& typed) const
{
    return PasswordHash::matches(typed, m_settings.administratorPassword);
}
