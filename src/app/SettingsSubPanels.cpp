#include "SettingsSubPanels.h"

#include "FramePictures.h"
#include "LabelPrintingWidget.h"
#include "PasswordMask.h"
#include "PictureSwitch.h"
#include "StocktakeWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SettingsSubPanel::SettingsSubPanel(const QString& title, QWidget* parent) : QFrame(parent)
{
    setGeometry(place());
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(14, 10, 14, 12);
    m_body->setSpacing(4);
    m_titleLabel = new QLabel(title, this);
    m_titleLabel->setObjectName(u"subPanelTitleLabel"_s);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont(u"Carlito"_s);
    titleFont.setPixelSize(19);
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setStyleSheet(u"color: rgb(30,58,95); padding-bottom: 6px;"_s);
    m_body->addWidget(m_titleLabel);
    m_closeButton = new QPushButton(u"  Kapat"_s, this);
    m_closeButton->setObjectName(u"subPanelCloseButton"_s);
    m_closeButton->setIcon(FramePictures::icon(FramePictures::Picture::CloseButton));
    connect(m_closeButton, &QPushButton::clicked, this, &SettingsSubPanel::closeRequested);
}

QLineEdit* SettingsSubPanel::addField(const QString& caption, const QString& objectName)
{
    auto* label = new QLabel(caption, this);
    // Capitals with accents (Ü, İ) reach above the font's stated ascent: give them room.
    label->setContentsMargins(0, 3, 0, 0);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setMinimumHeight(24);
    label->setBuddy(edit);
    m_body->addSpacing(4);
    m_body->addWidget(label);
    m_body->addWidget(edit);
    return edit;
}

QPushButton* SettingsSubPanel::addButton(const QString& caption, const QString& objectName)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setMinimumHeight(30);
    m_body->addWidget(button);
    return button;
}

void SettingsSubPanel::finish()
{
    m_closeButton->setMinimumHeight(30);
    m_body->addWidget(m_closeButton);
}

PasswordSubPanel::PasswordSubPanel(const QString& title, const QString& prefix, QWidget* parent)
    : SettingsSubPanel(title, parent)
{
    m_current = addField(u"Kullanımdaki Şifreniz"_s, prefix + u"CurrentPasswordEdit"_s);
    m_new = addField(u"Yeni Şifre"_s, prefix + u"NewPasswordEdit"_s);
    m_repeat = addField(u"Yeni Şifre Tekrar"_s, prefix + u"RepeatPasswordEdit"_s);
    for (QLineEdit* edit : {m_current, m_new, m_repeat})
        PasswordMask::apply(edit);

    auto* revealRow = new QHBoxLayout;
    auto* revealCaption = new QLabel(u"Şifreyi Gizle / Göster"_s, this);
    m_reveal = new PictureSwitch(this);
    m_reveal->setObjectName(prefix + u"RevealSwitch"_s);
    m_reveal->setFixedSize(50, 16);
    revealRow->addWidget(revealCaption);
    revealRow->addWidget(m_reveal);
    revealRow->addStretch(1);
    body()->addSpacing(8);
    body()->addLayout(revealRow);
    connect(m_reveal, &PictureSwitch::toggled, this, [this](bool shown) {
        for (QLineEdit* edit : {m_current, m_new, m_repeat})
            PasswordMask::reveal(edit, shown);
    });

    body()->addStretch(1);
    m_save = addButton(u"Şifreyi Kaydet  "_s, prefix + u"SaveButton"_s);
    m_save->setIcon(FramePictures::icon(FramePictures::Picture::UpdateButton));
}

void PasswordSubPanel::clearFields()
{
    for (QLineEdit* edit : {m_current, m_new, m_repeat})
        edit->clear();
}

DatabasePasswordSubPanel::DatabasePasswordSubPanel(QWidget* parent)
    : PasswordSubPanel(u"Veritabanı Şifresi Değiştir"_s, u"database"_s, parent)
{
    setObjectName(u"databasePasswordSubPanel"_s);
    m_new->setMaxLength(maxPasswordLength);
    m_repeat->setMaxLength(maxPasswordLength);
    finish();
}

AdminPasswordSubPanel::AdminPasswordSubPanel(QWidget* parent)
    : PasswordSubPanel(u"Yönetici Şifresi Değiştir"_s, u"admin"_s, parent)
{
    setObjectName(u"adminPasswordSubPanel"_s);
    auto* note = new QLabel(u"(Şifreyi kaldırmak için boş bırakınız)"_s, this);
    note->setObjectName(u"removalNoteLabel"_s);
    note->setStyleSheet(u"color: rgb(122,74,40);"_s);
    // Under the two new-password fields, above the switch.
    body()->insertWidget(body()->indexOf(m_repeat) + 1, note);
    finish();
}

TitleSubPanel::TitleSubPanel(QWidget* parent) : SettingsSubPanel(u"Yeni Başlık"_s, parent)
{
    setObjectName(u"titleSubPanel"_s);
    m_titleEdit = new QPlainTextEdit(this);
    m_titleEdit->setObjectName(u"titlePlainTextEdit"_s);
    QFont memoFont(u"Carlito"_s);
    memoFont.setPixelSize(27);
    m_titleEdit->setFont(memoFont);
    body()->addWidget(m_titleEdit, 1);
    m_save = addButton(u"Başlığı Kaydet     "_s, u"titleSaveButton"_s);
    m_save->setIcon(FramePictures::icon(FramePictures::Picture::UpdateButton));
    finish();
}

BarcodeSubPanel::BarcodeSubPanel(Database& db, Dialogs& dialogs, QWidget* parent)
    : SettingsSubPanel(u"Barkod Yazdırma"_s, parent)
{
    setObjectName(u"barcodeSubPanel"_s);
    m_labels = new LabelPrintingWidget(db, dialogs, this);
    body()->addWidget(m_labels, 1);
    finish();
}

QLineEdit* BarcodeSubPanel::prefixEdit() const
{
    return m_labels->prefixEdit();
}

QLineEdit* BarcodeSubPanel::countEdit() const
{
    return m_labels->countEdit();
}

QLineEdit* BarcodeSubPanel::startNumberEdit() const
{
    return m_labels->startNumberEdit();
}

QPushButton* BarcodeSubPanel::randomPrintButton() const
{
    return m_labels->randomPrintButton();
}

QPushButton* BarcodeSubPanel::sequentialPrintButton() const
{
    return m_labels->sequentialPrintButton();
}

StocktakeSubPanel::StocktakeSubPanel(Database& db, Dialogs& dialogs, std::function<bool()> safetyCopy,
                                     QWidget* parent)
    : SettingsSubPanel(u"Kitap Sayımı"_s, parent)
{
    setObjectName(u"stocktakeSubPanel"_s);
    // The scanning view needs every pixel of the narrow panel.
    body()->setContentsMargins(8, 6, 8, 8);
    titleLabel()->setStyleSheet(u"color: rgb(30,58,95); padding-bottom: 2px;"_s);
    m_stocktake = new StocktakeWidget(db, dialogs, std::move(safetyCopy), this);
    body()->addWidget(m_stocktake, 1);
    finish();
}
