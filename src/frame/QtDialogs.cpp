#include "QtDialogs.h"

#include "PasswordMask.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>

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

// Window managers show the title with " — Okuvan" after it (Qt adds the program's name) and elide
// it to the window's width: a prompt as narrow as its one line read "Okuva… kuvan". Wide enough
// for the whole title in a bold title-bar font, with room for the icon and the buttons.
void wideEnoughForTitle(QDialog& dialog)
{
    QString shown = dialog.windowTitle();
    const QString name = QGuiApplication::applicationDisplayName();
    if (!name.isEmpty() && !shown.endsWith(name))
        shown += QStringLiteral(" — ") + name;
    QFont font = dialog.font();
    font.setBold(true);
    const int titleWidth = QFontMetrics(font).horizontalAdvance(shown) * 5 / 4 + 150;
    // The prompt's layout sets its size from its contents: the field is what gets wider.
    if (auto* field = dialog.findChild<QLineEdit*>())
        field->setMinimumWidth(titleWidth - 2 * dialog.style()->pixelMetric(QStyle::PM_LayoutLeftMargin));
}

// The detailed view's dates come from the system's locale (an English PC shows "12/13/26 2:58 PM"),
// not the program's: they are written here the Turkish way.
class TurkishDates : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* files = qobject_cast<const QFileSystemModel*>(index.model());
        if (!files)
            return;
        if (index.column() == sizeColumn && !files->isDir(index))
            option->text = QLocale(QLocale::Turkish, QLocale::Turkey).formattedDataSize(files->size(index));
        else if (index.column() == dateColumn)
            option->text = files->lastModified(index).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    }

private:
    // QFileSystemModel's columns: name, size, type, date.
    static constexpr int sizeColumn = 1;
    static constexpr int dateColumn = 3;
};

void turkishLabels(QFileDialog& dialog, bool saving)
{
    if (auto* details = dialog.findChild<QTreeView*>()) {
        details->setItemDelegate(new TurkishDates(details));
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    dialog.resize(760, 440);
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
    wideEnoughForTitle(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void QtDialogs::setUpPasswordPrompt(QInputDialog& dialog, const QString& caption, const QString& prompt)
{
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password);
    turkishButtons(dialog);
    // Masked with "*" from the first character, whatever the style's own mask character.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        PasswordMask::apply(edit);
    wideEnoughForTitle(dialog);
}

std::optional<QString> QtDialogs::password(const QString& caption, const QString& prompt)
{
    QInputDialog dialog(m_parent);
    setUpPasswordPrompt(dialog, caption, prompt);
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
