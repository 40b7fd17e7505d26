#include "QtDialogs.h"

#include "PasswordMask.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

void QtDialogs::information(const QString& text)
{
    QMessageBox::information(m_parent, programCaption(), text);
}

void QtDialogs::critical(const QString& text)
{
    QMessageBox::critical(m_parent, programCaption(), text);
}

bool QtDialogs::question(const QString& text, const QString& caption)
{
    return QMessageBox::question(m_parent, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::textInput(const QString& caption, const QString& prompt,
                                            const QString& defaultText)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(m_parent, caption, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> QtDialogs::password(const QString& caption, const QString& prompt)
{
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password);
    // Masked with "*" from the first character, whatever the style's own mask character.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        PasswordMask::apply(edit);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString QtDialogs::openFile(const QString& caption, const QString& filter, const QString& folder)
{
    return QFileDialog::getOpenFileName(m_parent, caption, folder, filter);
}

QString QtDialogs::saveFile(const QString& caption, const QString& filter, const QString& suggestedPath)
{
    return QFileDialog::getSaveFileName(m_parent, caption, suggestedPath, filter);
}
