#pragma once

#include "Dialogs.h"
#include "ReportRows.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

// Dialogs for tests: records every box shown and answers from planned queues. A question or
// prompt with no planned answer is recorded in unexpected() and answered No / cancelled,
// so a test never hangs on a modal box.
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind {
        Information,
        Critical,
        Question,
        TextInput,
        Password,
        OpenFile,
        SaveFile,
        Dialog,
        Choice,
        Progress
    };
    // A save dialog's text is the path it proposed; a choice's is its prompt, a progress's its label.
    struct Shown
    {
        Kind kind;
        QString caption;
        QString text;
    };

    void information(const QString& text) override;
    void critical(const QString& text) override;
    bool question(const QString& text, const QString& caption) override;
    std::optional<QString> textInput(const QString& caption, const QString& prompt,
                                     const QString& defaultText) override;
    std::optional<QString> password(const QString& caption, const QString& prompt) override;
    QString openFile(const QString& caption, const QString& filter, const QString& folder) override;
    QString saveFile(const QString& caption, const QString& filter, const QString& suggestedPath) override;
    void showReport(const ReportLayout& layout, const ReportRows& rows) override;
    bool printReport(const ReportLayout& layout, const ReportRows& rows) override;
    // Recorded with the dialog's window title as caption and its object name as text.
    bool runDialog(QDialog& dialog) override;
    // Answered from answerChoice(); the items offered are kept in choiceItems().
    std::optional<int> choice(const QString& caption, const QString& prompt, const QStringList& items,
                              int preselected) override;
    // Never shown: every report is recorded, and a planned cancel answers false.
    std::unique_ptr<Progress> progress(const QString& label) override;

    // One report of a progress, with the label of its box.
    struct ProgressReport
    {
        QString label;
        qint64 done;
        qint64 total;
    };
    const QList<ProgressReport>& progressReports() const { return m_progressReports; }
    // The reports of the progress boxes with this label, in order.
    QList<ProgressReport> progressReports(const QString& label) const;
    // The librarian clicks İptal in the next progress box with this label at the first report for
    // which `when` is true (from then on every report of that box answers false).
    void cancelProgress(const QString& label, std::function<bool(qint64 done, qint64 total)> when);
    // Labels of the progress boxes, in the order they were opened.
    QStringList progressLabels() const;

    // A report shown in the preview or sent to the printer: its layout's name and title and a
    // copy of the rows it was given.
    struct Report
    {
        QString layout;
        QString title;
        ReportRows rows;
        bool printed = false; // sent to the printer without the preview
    };
    const QList<Report>& reports() const { return m_reports; }
    // The planned answer of the next print dialog (printed when none is planned).
    void answerPrint(bool printed) { m_printAnswers.enqueue(printed); }

    // Planned answers, used in order.
    void answerQuestion(bool yes) { m_questionAnswers.enqueue(yes); }
    void answerText(std::optional<QString> text) { m_textAnswers.enqueue(std::move(text)); }
    void answerPassword(std::optional<QString> text) { m_passwordAnswers.enqueue(std::move(text)); }
    void answerFile(const QString& path) { m_fileAnswers.enqueue(path); }
    // What the librarian does in the next dialog of the program's own: the handler may fill its
    // fields and click its buttons; the dialog counts as accepted when the handler returns true.
    void answerDialog(std::function<bool(QDialog&)> handler) { m_dialogAnswers.enqueue(std::move(handler)); }
    // The index chosen in the next choice box; nullopt cancels it.
    void answerChoice(std::optional<int> index) { m_choiceAnswers.enqueue(index); }
    // The items of each choice box, in order.
    const QList<QStringList>& choiceItems() const { return m_choiceItems; }
    // The default text of each text input box, in order.
    const QStringList& inputDefaults() const { return m_inputDefaults; }

    const QList<Shown>& shown() const { return m_shown; }
    // Texts of the information and critical boxes, in order.
    QStringList messages() const;
    QString lastMessage() const;
    QStringList questions() const;
    QStringList unexpected() const { return m_unexpected; }
    bool allAnswersUsed() const;
    void clear();

private:
    QStringList textsOf(Kind kind) const;

    QList<Shown> m_shown;
    QStringList m_unexpected;
    QQueue<bool> m_questionAnswers;
    QQueue<std::optional<QString>> m_textAnswers;
    QQueue<std::optional<QString>> m_passwordAnswers;
    QQueue<QString> m_fileAnswers;
    QQueue<std::function<bool(QDialog&)>> m_dialogAnswers;
    QQueue<std::optional<int>> m_choiceAnswers;
    QList<QStringList> m_choiceItems;
    QList<ProgressReport> m_progressReports;
    QList<std::pair<QString, std::function<bool(qint64, qint64)>>> m_progressCancels;
    QStringList m_inputDefaults;
    QList<Report> m_reports;
    QQueue<bool> m_printAnswers;
};
