#include "QtDialogs.h"

#include "PasswordMask.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Qt's own translations are not installed with the program: the buttons get their Turkish
// captions here.
int showBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text, bool yesNo)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    if (yesNo) {
        box.addButton(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
        box.setDefaultButton(box.addButton(QMessageBox::No));
        box.button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
    } else {
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
    }
    return box.exec();
}

void turkishButtons(QInputDialog& dialog)
{
    dialog.setOkButtonText(QStringLiteral("Tamam"));
    dialog.setCancelButtonText(QStringLiteral("İptal"));
}

void turkishLabels(QFileDialog& dialog, bool saving)
{
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Konum:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Dosya adı:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Dosya türü:"));
    dialog.setLabelText(QFileDialog::Accept, saving ? QStringLiteral("Kaydet") : QStringLiteral("Aç"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("İptal"));
}
} // namespace

void QtDialogs::information(const QString& text)
{
    showBox(m_parent, QMessageBox::NoIcon, programCaption(), text, false);
}

void QtDialogs::critical(const QString& text)
{
    showBox(m_parent, QMessageBox::Critical, programCaption(), text, false);
}

bool QtDialogs::question(const QString& text, const QString& caption)
{
    return showBox(m_parent, QMessageBox::Question, caption, text, true) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::textInput(const QString& caption, const QString& prompt,
                                            const QString& defaultText)
{
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    turkishButtons(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtDialogs::password(const QString& caption, const QString& prompt)
{
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password);
    turkishButtons(dialog);
    // Masked with "*" from the first character, whatever the style's own mask character.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        PasswordMask::apply(edit);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString QtDialogs::openFile(const QString& caption, const QString& filter, const QString& folder)
{
    QFileDialog dialog(m_parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    turkishLabels(dialog, false);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

QString QtDialogs::saveFile(const QString& caption, const QString& filter, const QString& suggestedPath)
{
    QFileDialog dialog(m_parent, caption, suggestedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    turkishLabels(dialog, true);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

namespace {
QtDialogs::ShowReport& showHandler()
{
    static QtDialogs::ShowReport handler;
    return handler;
}
QtDialogs::PrintReport& printHandler()
{
    static QtDialogs::PrintReport handler;
    return handler;
}
} // namespace

void QtDialogs::setReportHandlers(ShowReport show, PrintReport print)
{
    showHandler() = std::move(show);
    printHandler() = std::move(print);
}

void QtDialogs::showReport(const ReportLayout& layout, const ReportRows& rows)
{
    if (showHandler())
        showHandler()(layout, rows, *this, m_parent);
}

bool QtDialogs::printReport(const ReportLayout& layout, const ReportRows& rows)
{
    return printHandler() && printHandler()(layout, rows, *this, m_parent);
}

bool QtDialogs::runDialog(QDialog& dialog)
{
    if (m_parent && !dialog.parentWidget())
        dialog.setParent(m_parent, dialog.windowFlags() | Qt::Dialog);
    return dialog.exec() == QDialog::Accepted;
}
