/*
 * Each override appends a Shown record, and each box that asks for an answer takes the next
 * planned answer of its kind. When that queue is empty, the prompt (or caption) goes into
 * m_unexpected and the cancel value is returned: false, nullopt or an empty path. Reports, choice
 * items, text defaults and progress reports are kept in lists of their own, which the accessors
 * read or filter. clear() empties every record and every plan, so one instance can serve several
 * steps of a test.
 */
#include "ScriptedDialogs.h"

#include "ReportLayout.h"

#include <QDialog>
#include <algorithm>

void ScriptedDialogs::information(const QString& text)
{
    // Nothing is asked, so nothing is dequeued; the box only leaves a record with the program's
    // caption.
    m_shown.append({Kind::Information, programCaption(), text});
}

void ScriptedDialogs::critical(const QString& text)
{
    m_shown.append({Kind::Critical, programCaption(), text});
}

bool ScriptedDialogs::question(const QString& text, const QString& caption)
{
    m_shown.append({Kind::Question, caption, text});
    if (m_questionAnswers.isEmpty()) {
        m_unexpected << text;
        return false;
    }
    return m_questionAnswers.dequeue();
}

std::optional<QString> ScriptedDialogs::textInput(const QString& caption, const QString& prompt,
                                                  const QString& defaultText)
{
    m_shown.append({Kind::TextInput, caption, prompt});
    // The default is kept even when no answer is planned, so a test can check what the box
    // offered.
    m_inputDefaults << defaultText;
    if (m_textAnswers.isEmpty()) {
        m_unexpected << prompt;
        return std::nullopt;
    }
    return m_textAnswers.dequeue();
}

std::optional<QString> ScriptedDialogs::password(const QString& caption, const QString& prompt)
{
    m_shown.append({Kind::Password, caption, prompt});
    if (m_passwordAnswers.isEmpty()) {
        m_unexpected << prompt;
        return std::nullopt;
    }
    return m_passwordAnswers.dequeue();
}

QString ScriptedDialogs::openFile(const QString& caption, const QString&, const QString&)
{
    m_shown.append({Kind::OpenFile, caption, QString()});
    // openFile() and saveFile() share m_fileAnswers, so planned paths are used in the order the
    // boxes open, whatever their kind.
    if (m_fileAnswers.isEmpty()) {
        m_unexpected << caption;
        return QString();
    }
    return m_fileAnswers.dequeue();
}

QString ScriptedDialogs::saveFile(const QString& caption, const QString&, const QString& suggestedPath)
{
    m_shown.append({Kind::SaveFile, caption, suggestedPath});
    if (m_fileAnswers.isEmpty()) {
        m_unexpected << caption;
        return QString();
    }
    return m_fileAnswers.dequeue();
}

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const Shown& s : m_shown) {
        // Only information and critical boxes count as messages; lastMessage() gives an empty
        // string when there are none.
        if (s.kind == Kind::Information || s.kind == Kind::Critical)
            texts << s.text;
    }
    return texts;
}

QString ScriptedDialogs::lastMessage() const
{
    const QStringList texts = messages();
    return texts.isEmpty() ? QString() : texts.last();
}

QStringList ScriptedDialogs::textsOf(Kind kind) const
{
    QStringList texts;
    for (const Shown& s : m_shown) {
        if (s.kind == kind)
            texts << s.text;
    }
    return texts;
}

QStringList ScriptedDialogs::questions() const
{
    return textsOf(Kind::Question);
}

bool ScriptedDialogs::allAnswersUsed() const
{
    // True once no planned question, text, password, file, dialog or choice answer and no planned
    // progress cancel remains.
    return m_questionAnswers.isEmpty() && m_textAnswers.isEmpty() && m_passwordAnswers.isEmpty() &&
           m_fileAnswers.isEmpty() && m_dialogAnswers.isEmpty() && m_choiceAnswers.isEmpty() &&
           m_progressCancels.isEmpty();
}

void ScriptedDialogs::clear()
{
    m_shown.clear();
    m_unexpected.clear();
    m_questionAnswers.clear();
    m_textAnswers.clear();
    m_passwordAnswers.clear();
    m_fileAnswers.clear();
    m_dialogAnswers.clear();
    m_choiceAnswers.clear();
    m_choiceItems.clear();
    m_progressReports.clear();
    m_progressCancels.clear();
    m_inputDefaults.clear();
    m_reports.clear();
    m_printAnswers.clear();
}

void ScriptedDialogs::showReport(const ReportLayout& layout, const ReportRows& rows)
{
    // A preview needs no answer; it is always recorded with printed false.
    m_reports.append({layout.name, layout.title, rows, false});
}

bool ScriptedDialogs::printReport(const ReportLayout& layout, const ReportRows& rows)
{
    // With nothing planned the print goes through; a refused print is returned as false and leaves
    // no report.
    const bool printed = m_printAnswers.isEmpty() || m_printAnswers.dequeue();
    if (printed)
        m_reports.append({layout.name, layout.title, rows, true});
    return printed;
}

bool ScriptedDialogs::runDialog(QDialog& dialog)
{
    // The object name lets a test tell apart dialogs that share a window title.
    m_shown.append({Kind::Dialog, dialog.windowTitle(), dialog.objectName()});
    if (m_dialogAnswers.isEmpty()) {
        m_unexpected << dialog.windowTitle();
        return false;
    }
    // The handler gets the real dialog, so it can fill fields before its return value decides
    // acceptance.
    return m_dialogAnswers.dequeue()(dialog);
}

std::optional<int> ScriptedDialogs::choice(const QString& caption, const QString& prompt,
                                           const QStringList& items, int)
{
    m_shown.append({Kind::Choice, caption, prompt});
    m_choiceItems.append(items);
    if (m_choiceAnswers.isEmpty()) {
        m_unexpected << prompt;
        return std::nullopt;
    }
    return m_choiceAnswers.dequeue();
}

namespace {
// Passes each report to the recorder, then consults cancelWhen until it first says true. The flag
// then stays set, so that report and every later one return false. For example, with a cancel at
// done >= 50 and reports 0, 50, 100, the answers are true, false, false.
class ScriptedProgress : public Dialogs::Progress
{
public:
    using Record = std::function<void(qint64, qint64)>;
    ScriptedProgress(Record record, std::function<bool(qint64, qint64)> cancelWhen)
        : m_record(std::move(record)), m_cancelWhen(std::move(cancelWhen))
    {}
    bool report(qint64 done, qint64 total) override
    {
        m_record(done, total);
        if (m_cancelWhen && !m_cancelled)
            m_cancelled = m_cancelWhen(done, total);
        return !m_cancelled;
    }

private:
    Record m_record;
    std::function<bool(qint64, qint64)> m_cancelWhen;
    bool m_cancelled = false;
};
} // namespace

std::unique_ptr<Dialogs::Progress> ScriptedDialogs::progress(const QString& label)
{
    m_shown.append({Kind::Progress, programCaption(), label});
    std::function<bool(qint64, qint64)> cancelWhen;
    // The first plan with this label is taken and removed, so two plans for one label serve two
    // successive boxes in the order they were planned.
    const auto planned = std::find_if(m_progressCancels.begin(), m_progressCancels.end(),
                                      [&](const auto& cancel) { return cancel.first == label; });
    if (planned != m_progressCancels.end()) {
        cancelWhen = std::move(planned->second);
        m_progressCancels.erase(planned);
    }
    // Without a plan, cancelWhen stays empty and every report answers true.
    return std::make_unique<ScriptedProgress>(
        [this, label](qint64 done, qint64 total) {
            m_progressReports.append({label, done, total});
        },
        std::move(cancelWhen));
}

QList<ScriptedDialogs::ProgressReport> ScriptedDialogs::progressReports(const QString& label) const
{
    QList<ProgressReport> reports;
    // Reports of every box with this label, in the order they came in.
    for (const ProgressReport& report : m_progressReports) {
        if (report.label == label)
            reports.append(report);
    }
    return reports;
}

void ScriptedDialogs::cancelProgress(const QString& label, std::function<bool(qint64, qint64)> when)
{
    m_progressCancels.append({label, std::move(when)});
}

QStringList ScriptedDialogs::progressLabels() const
{
    return textsOf(Kind::Progress);
}
