#include "OperationsPanel.h"

#include "AdminLock.h"
#include "AdminPasswordChange.h"
#include "DatabasePasswordChange.h"
#include "DbError.h"
#include "Dialogs.h"
#include "ErrorBoundary.h"
#include "LabelPrintingWidget.h"
#include "OperationsHub.h"
#include "PictureSwitch.h"
#include "SafetyCopies.h"
#include "SettingsSubPanels.h"
#include "StartUp.h"
#include "StocktakeWidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

OperationsPanel::OperationsPanel(Connection& connection, Dialogs& dialogs, AdminLock& lock, QWidget* parent)
    : ContentPanel(u"İşlemler"_s, parent), m_connection(connection), m_dialogs(dialogs), m_lock(lock)
{
    setObjectName(u"operationsPanel"_s);
    closeButton()->setText(u"Kapat"_s);

    m_title = new TitleSubPanel(this);
    m_databasePassword = new DatabasePasswordSubPanel(this);
    m_adminPassword = new AdminPasswordSubPanel(this);
    m_barcode = new BarcodeSubPanel(m_connection.main, m_dialogs, this);
    m_stocktake = new StocktakeSubPanel(
        m_connection.main, m_dialogs, [this] { return writeStocktakeSafetyCopy(); }, this);
    for (SettingsSubPanel* sub :
         {static_cast<SettingsSubPanel*>(m_title), static_cast<SettingsSubPanel*>(m_databasePassword),
          static_cast<SettingsSubPanel*>(m_adminPassword), static_cast<SettingsSubPanel*>(m_barcode),
          static_cast<SettingsSubPanel*>(m_stocktake)})
        sub->hide();

    // The hub is drawn over the sub-panels: at full width it covers them.
    m_hub = new OperationsHub(this);
    m_hub->setGeometry(5, 39, OperationsHub::fullWidth, 381);
    m_hub->raise();

    onEntry(HubAction::DatabasePassword, [this] { toggle(SubPanel::DatabasePassword); });
    onEntry(HubAction::AdminPassword, [this] { toggle(SubPanel::AdminPassword); });
    onEntry(HubAction::Title, [this] { toggle(SubPanel::Title); });
    onEntry(HubAction::Barcode, [this] { toggle(SubPanel::Barcode); });
    onEntry(HubAction::Stocktake, [this] { toggle(SubPanel::Stocktake); });
    onEntry(HubAction::About, [this] { showAbout(); });
    onEntry(HubAction::ImportHelp, [this] { m_dialogs.information(helpText()); });

    // Each sub-panel's close hides all four and widens the hub, after its own resets.
    connect(m_databasePassword, &SettingsSubPanel::closeRequested, this, [this] {
        m_databasePassword->clearFields();
        m_databasePassword->revealSwitch()->setChecked(false);
        closeSubPanels();
    });
    connect(m_adminPassword, &SettingsSubPanel::closeRequested, this, [this] {
        m_adminPassword->clearFields();
        m_adminPassword->revealSwitch()->setChecked(false);
        closeSubPanels();
    });
    connect(m_title, &SettingsSubPanel::closeRequested, this, [this] {
        m_adminPassword->currentEdit()->clear();
        m_title->titleEdit()->clear();
        closeSubPanels();
    });
    connect(m_barcode, &SettingsSubPanel::closeRequested, this, [this] {
        m_barcode->labels()->clearFields();
        closeSubPanels();
    });
    connect(m_stocktake, &SettingsSubPanel::closeRequested, this, &OperationsPanel::closeSubPanels);

    connect(m_title->saveButton(), &QPushButton::clicked, this, &OperationsPanel::saveTitle);
    connect(m_adminPassword->saveButton(), &QPushButton::clicked, this, &OperationsPanel::saveAdminPassword);
    connect(m_databasePassword->saveButton(), &QPushButton::clicked, this,
            &OperationsPanel::saveDatabasePassword);

    // Locking closes this panel (when it is open).
    m_lock.addLockHook([this] {
        if (isVisible())
            closeButton()->click();
    });
}

void OperationsPanel::onEntry(HubAction action, std::function<void()> handler)
{
    connect(m_hub->entry(action), &HubEntry::clicked, this, std::move(handler));
}

HubEntry* OperationsPanel::entry(const QString& caption) const
{
    return m_hub->entry(caption);
}

SettingsSubPanel* OperationsPanel::subPanel(SubPanel which) const
{
    switch (which) {
    case SubPanel::Title:
        return m_title;
    case SubPanel::DatabasePassword:
        return m_databasePassword;
    case SubPanel::AdminPassword:
        return m_adminPassword;
    case SubPanel::Barcode:
        return m_barcode;
    case SubPanel::Stocktake:
        return m_stocktake;
    }
    return nullptr;
}

void OperationsPanel::collapseAllGroups()
{
    m_hub->collapseAll();
}

void OperationsPanel::prepareOpening()
{
    m_hub->setFullWidth(true);
    m_hub->collapseAll();
}

void OperationsPanel::resetOnClose()
{
    // The sub-panels keep their visibility and the hub its width.
    m_hub->collapseAll();
}

void OperationsPanel::toggle(SubPanel which)
{
    SettingsSubPanel* target = subPanel(which);
    if (!target->isHidden()) {
        target->closeButton()->click();
        return;
    }
    switch (which) {
    case SubPanel::DatabasePassword:
        m_adminPassword->clearFields();
        break;
    case SubPanel::AdminPassword:
        break;
    case SubPanel::Title:
        m_databasePassword->clearFields();
        m_title->titleEdit()->setPlainText(m_connection.settings.title);
        break;
    case SubPanel::Barcode:
        m_barcode->labels()->prepareOpening();
        break;
    case SubPanel::Stocktake:
        break;
    }
    for (SubPanel other : {SubPanel::Title, SubPanel::DatabasePassword, SubPanel::AdminPassword,
                           SubPanel::Barcode, SubPanel::Stocktake})
        subPanel(other)->setVisible(other == which);
    m_hub->setFullWidth(false);
    // Shown first, so that the scan field can take the focus.
    if (which == SubPanel::Stocktake)
        m_stocktake->stocktake()->prepareOpening();
}

void OperationsPanel::closeSubPanels()
{
    hideSettingsSubPanels();
    m_barcode->hide();
    m_stocktake->hide();
    m_hub->setFullWidth(true);
}

void OperationsPanel::hideSettingsSubPanels()
{
    for (SubPanel which : {SubPanel::Title, SubPanel::DatabasePassword, SubPanel::AdminPassword})
        subPanel(which)->hide();
    if (m_barcode->isHidden() && m_stocktake->isHidden())
        m_hub->setFullWidth(true);
}

bool OperationsPanel::writeStocktakeSafetyCopy()
{
    const auto progress = m_dialogs.progress(SafetyCopies::progressLabel());
    try {
        return !SafetyCopies::write(m_connection.main, m_connection.databasePassword, m_connection.folder,
                                    u"Sayım Düşümü"_s, progress->callback())
                    .isEmpty();
    } catch (const DbError& error) {
        m_dialogs.critical(u"Güvenlik kopyası alınamadı; işlem yapılmadı.\n\n"_s + error.userMessage());
        return false;
    }
}

void OperationsPanel::showAbout()
{
    closeSubPanels();
    m_dialogs.information(aboutText());
}

QString OperationsPanel::helpText()
{
    return QStringList{
        u"Kitap listesi alınırken MSExcel sütun başlıkları."_s,
        u"|Numarası|  |Kitap Adı|  |Sayısı|  |Yayınevi|  |Yazarı|"_s,
        QString(),
        u"Öğrenci listesi alınırken MSExcel sütun başlıkları."_s,
        u"|Numarası|  |Adı|  |Soyadı|  |Sınıfı|  |Şubesi|"_s,
        QString(),
        u"Sıralaması şeklinde olmalıdır."_s,
        u"İlk satır başlıklar olmalıdır."_s,
        u"Yazar ve yayınevi sütunları boş olabilir."_s,
    }
        .join(u'\n');
}

QString OperationsPanel::aboutText()
{
    return u"Okuvan - Okul Kütüphanesi Programı\n"
           u"Sürüm %1\n\n"
           u"Okuvan geliştiricileri tarafından hazırlanmıştır.\n"
           u"Lisans: okulların kütüphane işleri için ücretsiz kullanılabilir.\n"
           u"İletişim: okuvan@example.org"_s.arg(QStringLiteral(OKUVAN_VERSION));
}

void OperationsPanel::saveTitle()
{
    const QString title = m_title->titleEdit()->toPlainText();
    if (!guarded(m_dialogs, [&] { Settings::writeTitle(m_connection.main, title); }))
        return;
    m_connection.settings.title = title;
    if (m_titleSink)
        m_titleSink(title);
    m_title->titleEdit()->setPlainText(title);
}

void OperationsPanel::saveAdminPassword()
{
    const AdminPasswordChange::Outcome outcome =
        AdminPasswordChange::check(m_connection.settings, m_adminPassword->currentEdit()->text(),
                                   m_adminPassword->newEdit()->text(), m_adminPassword->repeatEdit()->text());
    if (!outcome.refusal.isEmpty()) {
        m_dialogs.information(outcome.refusal);
        return;
    }
    if (!m_dialogs.question(u"Şifre Değiştirilecek. Emin misiniz?"_s)) {
        m_adminPassword->clearFields();
        return;
    }
    const QString newPassword = m_adminPassword->newEdit()->text();
    if (!guarded(m_dialogs,
                 [&] { AdminPasswordChange::apply(m_connection.main, m_connection.settings, newPassword); }))
        return;
    if (newPassword.isEmpty()) {
        m_dialogs.information(u"Yönetici şifresi kaldırıldı"_s);
        m_lock.passwordChanged();
        m_adminPassword->clearFields();
    } else {
        m_dialogs.information(u"Program şifresi değiştirildi"_s);
        m_adminPassword->clearFields();
        // Locks at once: adds and updates are cancelled and this panel closes.
        m_lock.passwordChanged();
    }
}

void OperationsPanel::saveDatabasePassword()
{
    const QString newPassword = m_databasePassword->newEdit()->text();
    if (!showOutcome(m_dialogs, DatabasePasswordChange::check(
                                    m_connection.databasePassword, m_databasePassword->currentEdit()->text(),
                                    newPassword, m_databasePassword->repeatEdit()->text())))
        return;
    if (!m_dialogs.question(u"Şifre Değiştirilecek. Emin misiniz?"_s, u"Soru"_s)) {
        m_databasePassword->clearFields();
        return;
    }
    const auto outcome =
        guarded(m_dialogs, [&] { return DatabasePasswordChange::apply(m_connection, newPassword); });
    if (!outcome || !showOutcome(m_dialogs, *outcome))
        return;
    m_databasePassword->clearFields();
    if (m_restartHook)
        m_restartHook();
}
