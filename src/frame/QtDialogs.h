#pragma once

#include "Dialogs.h"

#include <QPointer>
#include <QWidget>
#include <functional>

// The program's Dialogs: modal Qt boxes over the given parent window.
class QInputDialog;

class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setWindow(QWidget* window) override { m_parent = window; }

    void information(const QString& text) override;
    void critical(const QString& text) override;
    bool question(const QString& text, const QString& caption) override;
    std::optional<QString> textInput(const QString& caption, const QString& prompt,
                                     const QString& defaultText) override;
    std::optional<QString> password(const QString& caption, const QString& prompt) override;
    // The password prompt as password() shows it: Turkish buttons, "*" mask, as wide as its title.
    static void setUpPasswordPrompt(QInputDialog& dialog, const QString& caption, const QString& prompt);
    QString openFile(const QString& caption, const QString& filter, const QString& folder) override;
    QString saveFile(const QString& caption, const QString& filter, const QString& suggestedPath) override;
    void showReport(const ReportLayout& layout, const ReportRows& rows) override;
    bool printReport(const ReportLayout& layout, const ReportRows& rows) override;
    bool runDialog(QDialog& dialog) override;
    std::optional<int> choice(const QString& caption, const QString& prompt, const QStringList& items,
                              int preselected) override;
    std::unique_ptr<Progress> progress(const QString& label) override;

    // The preview and the printing live in the report library, which stands above this one:
    // the program hands them in at start (Launcher).
    using ShowReport = std::function<void(const ReportLayout&, const ReportRows&, Dialogs&, QWidget*)>;
    using PrintReport = std::function<bool(const ReportLayout&, const ReportRows&, Dialogs&, QWidget*)>;
    static void setReportHandlers(ShowReport show, PrintReport print);

private:
    QPointer<QWidget> m_parent;
};
