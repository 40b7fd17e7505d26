#pragma once

#include <QString>
#include <optional>

class QDialog;
class QWidget;
struct ReportLayout;
struct ReportRows;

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
    // The report laid out from the rows, in the modal preview (with its print and export
    // buttons) until the user closes it.
    virtual void showReport(const ReportLayout& layout, const ReportRows& rows) = 0;
    // The report sent to a printer through the system's print dialog, without the preview.
    // False when the user cancelled or no printer could be reached (the latter with a message).
    virtual bool printReport(const ReportLayout& layout, const ReportRows& rows) = 0;
    // A dialog of the program's own (a preview before an operation, a choice from a list), shown
    // modally until it is closed; true when it was accepted. Where nobody can answer, it is not
    // accepted.
    virtual bool runDialog(QDialog&) { return false; }
};
