#include "QtDialogs.h"

#include "PasswordMask.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>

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

std::optional<int> QtDialogs::choice(const QString& caption, const QString& prompt, const QStringList& items,
                                     int preselected)
{
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(items.value(preselected));
    turkishButtons(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const qsizetype picked = items.indexOf(dialog.textValue());
    return picked < 0 ? std::nullopt : std::optional<int>(int(picked));
}

namespace {
// A QProgressDialog that shows itself half a second after it was made, busy bar or not: its own
// minimum duration counts from the first value at the bar's minimum, which a busy bar reports on
// every call.
class ProgressBox : public Dialogs::Progress
{
public:
    ProgressBox(const QString& label, QWidget* parent)
        : m_box(new QProgressDialog(label, QStringLiteral("İptal"), 0, scale, parent))
    {
        m_box->setObjectName(QStringLiteral("progressDialog"));
        m_box->setWindowTitle(Dialogs::programCaption());
        m_box->setWindowModality(Qt::WindowModal);
        m_box->setMinimumDuration(showAfterMs);
        m_box->setAutoClose(false);
        m_box->setAutoReset(false);
        m_box->setValue(0);
        m_started.start();
    }
    ~ProgressBox() override { delete m_box.data(); }

    bool report(qint64 done, qint64 total) override
    {
        if (!m_box)
            return true;
        if (total > 0) {
            if (m_box->maximum() != scale)
                m_box->setRange(0, scale);
            // Never the maximum: with autoReset off it still reads as finished.
            m_box->setValue(int(std::clamp<qint64>(done * scale / total, 1, scale - 1)));
        } else {
            m_box->setRange(0, 0);
            m_box->setValue(0);
        }
        if (!m_box->isVisible() && m_started.elapsed() >= showAfterMs)
            m_box->show();
        // Painted, and its İptal heard, while the step keeps the event loop waiting.
        if (m_box->isVisible())
            QCoreApplication::processEvents();
        return !m_box->wasCanceled();
    }

private:
    static constexpr int scale = 1000;
    static constexpr int showAfterMs = 500;
    QPointer<QProgressDialog> m_box;
    QElapsedTimer m_started;
};
} // namespace

std::unique_ptr<Dialogs::Progress> QtDialogs::progress(const QString& label)
{
    return std::make_unique<ProgressBox>(label, m_parent);
}
