/*
 * Lets the librarian pick the copy to restore, either a listed safety copy or a file chosen from
 * the backup folder. In both cases the path is kept in m_chosen and the dialog is accepted;
 * cancelling rejects it with nothing chosen.
 */
#include "DatabaseRestoreDialog.h"

#include "Dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DatabaseRestoreDialog::DatabaseRestoreDialog(const QList<SafetyCopies::Entry>& safetyCopies,
                                             const QString& backupFolder, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_backupFolder(backupFolder)
{
    setObjectName(u"databaseRestoreDialog"_s);
    setWindowTitle(u"Veritabanını Geri Yükle"_s);
    resize(560, 420);

    auto* intro = new QLabel(u"Geri yüklenecek kopyayı seçiniz. Şu anki veritabanı önce bir güvenlik kopyası "
                             u"olarak saklanır; program seçilen kopyayla yeniden başlar."_s,
                             this);
    intro->setWordWrap(true);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(u"safetyCopyList"_s);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({u"Tarih"_s, u"İşlem"_s});
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Each row shows the copy's moment and the operation it came before; the file path is kept in
    // column 0's UserRole data for restoreSelected. Rows keep the order of safetyCopies.
    for (const SafetyCopies::Entry& entry : safetyCopies) {
        auto* item = new QTreeWidgetItem(
            m_list, {entry.moment.toString(u"dd.MM.yyyy HH:mm:ss"_s), u"%1 öncesi"_s.arg(entry.operation)});
        item->setData(0, Qt::UserRole, entry.path);
    }
    // The first row is preselected, so restoring works at once whenever any copy is listed.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));

    m_chooseFile = new QPushButton(u"Yedek Dosyası Seç..."_s, this);
    m_chooseFile->setObjectName(u"chooseFileButton"_s);
    m_restore = new QPushButton(u"Seçili Kopyayı Geri Yükle"_s, this);
    m_restore->setObjectName(u"restoreButton"_s);
    // Restore is enabled only while a row is current, both here and through the currentItemChanged
    // connection below.
    m_restore->setEnabled(m_list->currentItem() != nullptr);
    m_cancel = new QPushButton(u"Vazgeç"_s, this);
    m_cancel->setObjectName(u"cancelButton"_s);
    // Cancel is the default button, so Enter rejects the dialog rather than restoring.
    m_cancel->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_chooseFile);
    buttons->addStretch();
    buttons->addWidget(m_restore);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(new QLabel(u"Güvenlik kopyaları:"_s, this));
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { m_restore->setEnabled(current != nullptr); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &DatabaseRestoreDialog::restoreSelected);
    connect(m_chooseFile, &QPushButton::clicked, this, &DatabaseRestoreDialog::chooseFile);
    connect(m_restore, &QPushButton::clicked, this, &DatabaseRestoreDialog::restoreSelected);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DatabaseRestoreDialog::chooseFile()
{
    const QString path =
        m_dialogs.openFile(u"Okuvan Veritabanı Geri Yükleme"_s,
                           u"Veritabanı dosyaları (*.db);;Tüm dosyalar (*)"_s, m_backupFolder);
    // A cancelled file dialog leaves this dialog open and m_chosen unchanged.
    if (path.isEmpty())
        return;
    m_chosen = path;
    accept();
}

void DatabaseRestoreDialog::restoreSelected()
{
    // Without a current row, a click or a double-click does nothing.
    if (QTreeWidgetItem* item = m_list->currentItem()) {
        m_chosen = item->data(0, Qt::UserRole).toString();
        accept();
    }
}
