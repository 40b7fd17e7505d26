#pragma once

#include <QString>
#include <optional>

class QWidget;

// Every message, question, input box, password prompt and file dialog of the program goes
// through this interface: the program uses QtDialogs, the tests a scripted implementation
// that records what was shown and returns planned answers.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // The window the boxes belong to, once it exists.
    virtual void setWindow(QWidget*) {}

    static QString programCaption() { return QStringLiteral("Okuvan"); }

    // A plain box with an OK button and the caption "Okuvan".
    virtual void information(const QString& text) = 0;
    // An error box: engine errors, start-up failures.
    virtual void critical(const QString& text) = 0;
    // Yes/No with the question icon; true for Yes.
    virtual bool question(const QString& text, const QString& caption = programCaption()) = 0;
    // A text input box; nullopt when cancelled.
    virtual std::optional<QString> textInput(const QString& caption, const QString& prompt,
                                             const QString& defaultText = {}) = 0;
    // A masked input box ("*" from the first character); nullopt when cancelled.
    virtual std::optional<QString> password(const QString& caption, const QString& prompt) = 0;
    // File dialogs; an empty text when cancelled.
    virtual QString openFile(const QString& caption, const QString& filter, const QString& folder = {}) = 0;
    virtual QString saveFile(const QString& caption, const QString& filter,
                             const QString& suggestedPath = {}) = 0;
};
