#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QWidget;
struct ReportLayout;
struct ReportRows;

// Every message, question, input box, choice, progress box, password prompt and file dialog of the
// program goes through this interface: the program uses QtDialogs, the tests a scripted implementation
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
    // A choice from a list (a drop-down), `preselected` shown first; the index of the chosen item,
    // nullopt when cancelled.
    virtual std::optional<int> choice(const QString& caption, const QString& prompt, const QStringList& items,
                                      int preselected = 0) = 0;

    // The progress of one step that may take a while: a box with the label, a bar and "İptal",
    // shown only when the step lasts longer than half a second; it closes when the object goes.
    class Progress
    {
    public:
        virtual ~Progress() = default;
        // `done` of `total` (a busy bar when total is 0); false once the librarian cancelled.
        virtual bool report(qint64 done, qint64 total) = 0;
        // The report as the steps' progress callbacks take it; valid while this object lives.
        std::function<bool(qint64, qint64)> callback()
        {
            return [this](qint64 done, qint64 total) { return report(done, total); };
        }
    };
    virtual std::unique_ptr<Progress> progress(const QString& label) = 0;

    // A dialog of the program's own (a preview before an operation, a choice from a list), shown
    // modally until it is closed; true when it was accepted. Where nobody can answer, it is not
    // accepted.
    virtual bool runDialog(QDialog&) { return false; }
};
