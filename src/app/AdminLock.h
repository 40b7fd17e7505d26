#pragma once

#include "AdminGate.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class Dialogs;
struct Settings;

// The administrator lock. Three states: no password (mode on, the switch cannot be turned off),
// unlocked (password set, mode on) and locked (password set, mode off). The switch
// "Yönetici Durumu" shows the mode; every change of the switch, by the user or by the program,
// runs its on- or off-handling, and setting it to the state it has runs nothing.
class AdminLock : public QObject, public AdminGate
{
    Q_OBJECT
public:
    // Reads the stored password from `settings` whenever it compares, so a change there counts
    // at once. Starts with no password → mode on; with a password → locked.
    AdminLock(const Settings& settings, Dialogs& dialogs, QObject* parent = nullptr);

    bool pass(Action action) override;
    bool isUnlocked() const override { return m_unlocked; }
    void addLockHook(std::function<void()> hook) override;

    bool hasPassword() const;
    bool switchIsOn() const { return m_switchOn; }

    // The switch was clicked (or toggled from the keyboard) to the given state.
    void setSwitch(bool on);
    // The stored password changed (the settings row already holds the new one): a new password
    // locks at once, a removed one leaves no lock.
    void passwordChanged();

    // Whether a wrong password at this action shows "Yönetici şifresini yanlış girdiniz".
    static bool wrongPasswordShowsMessage(Action action);

    static QString promptCaption() { return QStringLiteral("Okuvan Yönetici Şifre Girişi"); }
    static QString promptText() { return QStringLiteral("Lütfen Yönetici Şifresini Giriniz"); }
    static QString wrongPasswordMessage() { return QStringLiteral("Yönetici şifresini yanlış girdiniz"); }
    static QString cannotLockMessage()
    {
        return QStringLiteral("Yönetici şifresi kaldırıldığı için kilitlenemez");
    }

signals:
    void switchChanged(bool on);

private:
    void setMode(bool on);
    void onHandling();
    void offHandling();
    // The prompt's answer; Cancel counts as the empty answer.
    QString askPassword();
    bool matches(const QString& typed) const;

    const Settings& m_settings;
    Dialogs& m_dialogs;
    bool m_unlocked = false;
    bool m_switchOn = false;
    std::vector<std::function<void()>> m_lockHooks;
};
