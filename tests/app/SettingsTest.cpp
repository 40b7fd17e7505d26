#include "AdminLock.h"
#include "Codec.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "KeyTyping.h"
#include "MainWindowFixture.h"
#include "OperationsHub.h"
#include "OperationsPanel.h"
#include "PasswordHash.h"
#include "PictureSwitch.h"
#include "SettingsSubPanels.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using Tile = MainWindow::Tile;
using SubPanel = OperationsPanel::SubPanel;

namespace {
const QString titleEntry = u"  Başlığı Değiştir"_s;
const QString databaseEntry = u"  Veritabanı Şifresi Değiştir"_s;
const QString adminEntry = u"  Yönetici Şifresi Değiştir"_s;
const QString barcodeEntry = u"  Barkod Yazdırma"_s;
const QString stocktakeEntry = u"  Kitap Sayımı"_s;

void openOperations(MainWindowFixture& app)
{
    app.clickTile(Tile::Operations);
    QVERIFY(app.operationsPanel().isVisible());
}

void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Which sub-panels are showing, and whether the hub is narrowed to uncover them.
QList<SubPanel> shownSubPanels(OperationsPanel& panel)
{
    QList<SubPanel> shown;
    for (SubPanel which : {SubPanel::Title, SubPanel::DatabasePassword, SubPanel::AdminPassword,
                           SubPanel::Barcode, SubPanel::Stocktake}) {
        if (!panel.subPanel(which)->isHidden())
            shown << which;
    }
    return shown;
}

void fill(PasswordSubPanel* sub, const QString& current, const QString& newPassword, const QString& repeated)
{
    sub->currentEdit()->setText(current);
    sub->newEdit()->setText(newPassword);
    sub->repeatEdit()->setText(repeated);
}

QString storedAdminPassword(Database& db)
{
    return db.scalar(u"SELECT SFR FROM AYARLAR"_s).toString();
}
} // namespace

class SettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void hubHasItsEntriesAndOpensOneGroupAtATime();
    void hubEntryHighlightsUnderThePointer();
    void entriesToggleTheirSubPanels();
    void subPanelLeftOpenStaysBehindTheFullWidthHub();
    void narrowedHubShowsEveryCaptionWhole();
    void showingAndClosingClearTheNamedFields();
    void switchesShowAndMaskThePasswords();
    void helpAndAboutBoxes();
    void titleWithLineBreaksSurvivesRestart();
    void passwordHashKeepsNoPlainText();
    void adminPasswordChange_data();
    void adminPasswordChange();
    void settingAdminPasswordLocksAndClosesThePanel();
    void adminPasswordFailureChangesNothing();
    void databasePasswordChecks_data();
    void databasePasswordChecks();
    void databasePasswordRoundTrip();
    void databasePasswordRefusedWhileAnotherConnectionHoldsTheFile();
    void databasePasswordFailureKeepsTheOldPassword();
    void interruptedPasswordChangeIsUndoneAtStart();
};

void SettingsTest::hubHasItsEntriesAndOpensOneGroupAtATime()
{
    MainWindowFixture app;
    openOperations(app);
    OperationsHub* hub = app.operationsPanel().hub();
    QCOMPARE(hub->groups().size(), size_t(3));
    QStringList captions;
    for (HubGroup* group : hub->groups()) {
        captions << group->caption();
        for (HubEntry* entry : group->entries())
            captions << entry->text();
    }
    QCOMPARE(captions, (QStringList{u"Liste Alma - Liste Verme İşlemleri"_s,
                                    u"  Excelden Kitap Listesi Al"_s,
                                    u"  Excelden Öğrenci Listesi Al"_s,
                                    u"  Öğrenci Listesini Excele Ver"_s,
                                    u"  Kitap Listesini Excele Ver"_s,
                                    u"  Kitap ve Öğrenci Listesi Alma Yardım"_s,
                                    u"  Dönem Kapat / Arşivle"_s,
                                    u"Ayarlar"_s,
                                    databaseEntry,
                                    adminEntry,
                                    titleEntry,
                                    barcodeEntry,
                                    stocktakeEntry,
                                    u"  Program Hakkında"_s,
                                    u"Yedekleme - Silme -  Geri Yükleme İşlemleri"_s,
                                    u"  Veritabanını Yedekle"_s,
                                    u"  Veritabanını Geri Yükle"_s,
                                    u"  Öğrenci Listesini Yedekle"_s,
                                    u"  Öğrenci Listesini Sil"_s,
                                    u"  Öğrenci Listesini Geri Yükle"_s,
                                    u"  Kitap Listesini Yedekle"_s,
                                    u"  Kitap Listesini Sil"_s,
                                    u"  Kitap Listesini Geri Yükle"_s,
                                    u"  Ödünç Kitap Bilgisi Yedekle"_s,
                                    u"  Ödünç Kitap Listesini Sil"_s,
                                    u"  Ödünç Kitap Geri Yükle"_s}));
    QCOMPARE(hub->expandedGroup(), -1);
    for (int i : {0, 2, 1}) {
        QTest::mouseClick(hub->groups()[i]->header(), Qt::LeftButton);
        QCOMPARE(hub->expandedGroup(), i);
        for (int j = 0; j < 3; ++j)
            QCOMPARE(hub->groups()[j]->isExpanded(), i == j);
    }
    // Closing the panel collapses the groups; opening it again finds them collapsed.
    click(app.operationsPanel().closeButton());
    QCOMPARE(hub->expandedGroup(), -1);
}

void SettingsTest::hubEntryHighlightsUnderThePointer()
{
    MainWindowFixture app;
    openOperations(app);
    app.operationsPanel().hub()->expandGroup(1);
    HubEntry* first = app.operationsPanel().entry(titleEntry);
    HubEntry* second = app.operationsPanel().entry(barcodeEntry);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(first, &enter);
    QCOMPARE(first->palette().color(QPalette::Window), QColor(192, 192, 192));
    QCoreApplication::sendEvent(first, &leave);
    QCoreApplication::sendEvent(second, &enter);
    QVERIFY(!first->isHighlighted());
    QVERIFY(second->isHighlighted());
    QCOMPARE(first->palette().color(QPalette::Window), QPalette().color(QPalette::Button));
}

void SettingsTest::entriesToggleTheirSubPanels()
{
    MainWindowFixture app;
    openOperations(app);
    OperationsPanel& panel = app.operationsPanel();
    const QList<std::pair<QString, SubPanel>> entries{{titleEntry, SubPanel::Title},
                                                      {databaseEntry, SubPanel::DatabasePassword},
                                                      {adminEntry, SubPanel::AdminPassword},
                                                      {barcodeEntry, SubPanel::Barcode},
                                                      {stocktakeEntry, SubPanel::Stocktake}};
    for (const auto& [caption, which] : entries) {
        app.clickHubEntry(caption);
        QCOMPARE(shownSubPanels(panel), QList<SubPanel>{which});
        QCOMPARE(panel.hub()->width(), 224);
        QCOMPARE(panel.subPanel(which)->geometry(), QRect(234, 39, 289, 381));
    }
    app.clickHubEntry(stocktakeEntry);
    QVERIFY(shownSubPanels(panel).isEmpty());
    QCOMPARE(panel.hub()->width(), 519);

    app.clickHubEntry(adminEntry);
    click(panel.subPanel(SubPanel::AdminPassword)->closeButton());
    QVERIFY(shownSubPanels(panel).isEmpty());
    QCOMPARE(panel.hub()->width(), 519);

    // The about box closes whatever sub-panel is open first.
    app.clickHubEntry(titleEntry);
    app.clickHubEntry(u"  Program Hakkında"_s);
    QVERIFY(shownSubPanels(panel).isEmpty());
    QCOMPARE(panel.hub()->width(), 519);
}

void SettingsTest::subPanelLeftOpenStaysBehindTheFullWidthHub()
{
    MainWindowFixture app;
    openOperations(app);
    OperationsPanel& panel = app.operationsPanel();
    app.clickHubEntry(titleEntry);
    click(panel.closeButton());
    openOperations(app);
    QCOMPARE(shownSubPanels(panel), QList<SubPanel>{SubPanel::Title});
    QCOMPARE(panel.hub()->width(), 519);
    app.clickHubEntry(titleEntry); // the first click closes it
    QVERIFY(shownSubPanels(panel).isEmpty());
    app.clickHubEntry(titleEntry); // the second shows it
    QCOMPARE(shownSubPanels(panel), QList<SubPanel>{SubPanel::Title});
    QCOMPARE(panel.hub()->width(), 224);
}

void SettingsTest::narrowedHubShowsEveryCaptionWhole()
{
    MainWindowFixture app;
    openOperations(app);
    OperationsPanel& panel = app.operationsPanel();
    app.clickHubEntry(titleEntry);
    QCOMPARE(panel.hub()->width(), OperationsHub::narrowWidth);
    OperationsHub* hub = panel.hub();
    for (size_t g = 0; g < hub->groups().size(); ++g) {
        hub->expandGroup(int(g));
        QCoreApplication::processEvents();
        HubGroup* group = hub->groups()[g];
        QList<QLabel*> labels{static_cast<QLabel*>(group->header())};
        for (HubEntry* entry : group->entries())
            labels << entry;
        for (QLabel* label : labels) {
            // The text wrapped at the label's width fits in it, and the label in its group,
            // and the group in the hub's width.
            const QRect room = label->contentsRect();
            const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000),
                                                                   Qt::TextWordWrap, label->text());
            QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                     qPrintable(label->text()));
            QVERIFY2(label->mapTo(group, QPoint(0, label->height())).y() <= group->height(),
                     qPrintable(label->text()));
            QVERIFY2(label->mapTo(hub, QPoint(label->width(), 0)).x() <= hub->width(),
                     qPrintable(label->text()));
        }
    }
    // A caption that needs two lines at the narrow width has them, and only one at full width.
    HubGroup* first = hub->groups().front();
    QVERIFY(first->header()->height() > HubGroup::headerHeight);
    click(panel.closeButton());
    openOperations(app); // the hub opens at full width again
    QCOMPARE(hub->width(), OperationsHub::fullWidth);
    QCOMPARE(first->header()->height(), HubGroup::headerHeight);
}

void SettingsTest::showingAndClosingClearTheNamedFields()
{
    MainWindowFixture app;
    openOperations(app);
    OperationsPanel& panel = app.operationsPanel();
    PasswordSubPanel* database = panel.databasePasswordSubPanel();
    PasswordSubPanel* admin = panel.adminPasswordSubPanel();
    BarcodeSubPanel* barcode = panel.barcodeSubPanel();
    fill(database, u"a"_s, u"b"_s, u"c"_s);
    fill(admin, u"d"_s, u"e"_s, u"f"_s);
    barcode->prefixEdit()->setText(u"869"_s);
    barcode->countEdit()->setText(u"10"_s);
    barcode->startNumberEdit()->setText(u"100"_s);

    app.clickHubEntry(titleEntry);
    for (QLineEdit* edit : {database->currentEdit(), database->newEdit(), database->repeatEdit()})
        QVERIFY(edit->text().isEmpty());
    QCOMPARE(panel.titleSubPanel()->titleEdit()->toPlainText(), u"Okul Kütüphanesi"_s);
    QCOMPARE(admin->newEdit()->text(), u"e"_s);
    click(panel.titleSubPanel()->closeButton());
    QVERIFY(admin->currentEdit()->text().isEmpty());
    QCOMPARE(admin->newEdit()->text(), u"e"_s);
    QVERIFY(panel.titleSubPanel()->titleEdit()->toPlainText().isEmpty());

    app.clickHubEntry(databaseEntry);
    for (QLineEdit* edit : {admin->currentEdit(), admin->newEdit(), admin->repeatEdit()})
        QVERIFY(edit->text().isEmpty());

    app.clickHubEntry(barcodeEntry);
    QVERIFY(barcode->prefixEdit()->text().isEmpty());
    QVERIFY(barcode->countEdit()->text().isEmpty());
    QCOMPARE(barcode->startNumberEdit()->text(), u"100"_s);
}

void SettingsTest::switchesShowAndMaskThePasswords()
{
    MainWindowFixture app;
    openOperations(app);
    OperationsPanel& panel = app.operationsPanel();
    for (PasswordSubPanel* sub : {static_cast<PasswordSubPanel*>(panel.databasePasswordSubPanel()),
                                  static_cast<PasswordSubPanel*>(panel.adminPasswordSubPanel())}) {
        app.clickHubEntry(sub == panel.adminPasswordSubPanel() ? adminEntry : databaseEntry);
        sub->currentEdit()->setFocus();
        KeyTyping::type(sub->currentEdit(), u"gizli"_s);
        QCOMPARE(sub->currentEdit()->displayText(), u"*****"_s);
        click(sub->revealSwitch());
        QCOMPARE(sub->currentEdit()->displayText(), u"gizli"_s);
        click(sub->revealSwitch());
        QCOMPARE(sub->currentEdit()->displayText(), u"*****"_s);
        // Closing turns the switch off and empties the fields.
        click(sub->revealSwitch());
        click(sub->closeButton());
        QVERIFY(!sub->revealSwitch()->isChecked());
        QVERIFY(sub->currentEdit()->text().isEmpty());
        QCOMPARE(sub->currentEdit()->echoMode(), QLineEdit::Password);
    }
}

void SettingsTest::helpAndAboutBoxes()
{
    MainWindowFixture app;
    openOperations(app);
    app.clickHubEntry(u"  Kitap ve Öğrenci Listesi Alma Yardım"_s);
    QCOMPARE(app.dialogs().lastMessage(), u"Kitap listesi alınırken MSExcel sütun başlıkları.\n"
                                          u"|Numarası|  |Kitap Adı|  |Sayısı|  |Yayınevi|  |Yazarı|\n"
                                          u"\n"
                                          u"Öğrenci listesi alınırken MSExcel sütun başlıkları.\n"
                                          u"|Numarası|  |Adı|  |Soyadı|  |Sınıfı|  |Şubesi|\n"
                                          u"\n"
                                          u"Sıralaması şeklinde olmalıdır.\n"
                                          u"İlk satır başlıklar olmalıdır.\n"
                                          u"Yazar ve yayınevi sütunları boş olabilir."_s);
    app.clickHubEntry(u"  Program Hakkında"_s);
    const QString about = app.dialogs().lastMessage();
    QVERIFY(about.contains(u"Okuvan"_s));
    QVERIFY(about.contains(u"Sürüm "_s));
    QVERIFY(about.contains(u"İletişim: "_s));
    QCOMPARE(app.dialogs().shown().last().kind, ScriptedDialogs::Kind::Information);
}

void SettingsTest::titleWithLineBreaksSurvivesRestart()
{
    MainWindowFixture app;
    openOperations(app);
    app.clickHubEntry(titleEntry);
    QPlainTextEdit* box = app.operationsPanel().titleSubPanel()->titleEdit();
    box->clear();
    box->setFocus();
    KeyTyping::type(box, u"Atatürk Ortaokulu\nKütüphanesi"_s);
    click(app.operationsPanel().titleSubPanel()->saveButton());
    QCOMPARE(app.window().titleText(), u"Atatürk Ortaokulu\nKütüphanesi"_s);
    QCOMPARE(box->toPlainText(), u"Atatürk Ortaokulu\nKütüphanesi"_s);
    QVERIFY(app.dialogs().shown().isEmpty());

    QVERIFY(app.restart());
    QCOMPARE(app.window().titleText(), u"Atatürk Ortaokulu\nKütüphanesi"_s);
}

void SettingsTest::passwordHashKeepsNoPlainText()
{
    const QString stored = PasswordHash::make(u"Şifre 1"_s);
    QVERIFY(!stored.contains(u"Şifre"_s));
    QVERIFY(stored != PasswordHash::make(u"Şifre 1"_s)); // fresh salt each time
    QVERIFY(PasswordHash::matches(u"Şifre 1"_s, stored));
    for (const QString& other : {u"şifre 1"_s, u"Şifre 1 "_s, u"Şifre1"_s, QString()})
        QVERIFY2(!PasswordHash::matches(other, stored), qPrintable(other));
    QVERIFY(PasswordHash::make(QString()).isEmpty());
    QVERIFY(PasswordHash::matches(QString(), QString()));
    QVERIFY(!PasswordHash::matches(u"x"_s, QString()));
    QVERIFY(!PasswordHash::matches(u"Şifre 1"_s, u"Şifre 1"_s)); // a plain text is no stored form
}

void SettingsTest::adminPasswordChange_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("passwordAfter");

    const QString wrong = u"Şifreler Hatalı"_s;
    QTest::newRow("set the first") << QString() << QString() << u"abc "_s << u"abc "_s << true << true
                                   << u"Program şifresi değiştirildi"_s << u"abc "_s;
    QTest::newRow("no password, something typed as current")
        << QString() << u"x"_s << u"abc"_s << u"abc"_s << false << false << wrong << QString();
    QTest::newRow("change") << u"eski"_s << u"eski"_s << u"yeni"_s << u"yeni"_s << true << true
                            << u"Program şifresi değiştirildi"_s << u"yeni"_s;
    QTest::newRow("wrong current") << u"eski"_s << u"Eski"_s << u"yeni"_s << u"yeni"_s << false << false
                                   << wrong << u"eski"_s;
    QTest::newRow("all empty while a password exists")
        << u"eski"_s << QString() << QString() << QString() << false << false << wrong << u"eski"_s;
    QTest::newRow("new ones differ") << u"eski"_s << u"eski"_s << u"yeni"_s << u"yeni "_s << false << false
                                     << wrong << u"eski"_s;
    QTest::newRow("answered no") << u"eski"_s << u"eski"_s << u"yeni"_s << u"yeni"_s << true << false
                                 << QString() << u"eski"_s;
    QTest::newRow("removal") << u"eski"_s << u"eski"_s << QString() << QString() << true << true
                             << u"Yönetici şifresi kaldırıldı"_s << QString();
}

void SettingsTest::adminPasswordChange()
{
    QFETCH(QString, existing);
    QFETCH(QString, current);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeated);
    QFETCH(bool, asked);
    QFETCH(bool, yes);
    QFETCH(QString, message);
    QFETCH(QString, passwordAfter);

    MainWindowFixture app;
    if (!existing.isEmpty()) {
        app.setAdministratorPassword(existing);
        app.dialogs().answerPassword(existing);
        click(app.window().adminSwitch());
    }
    openOperations(app);
    app.clickHubEntry(adminEntry);
    AdminPasswordSubPanel* sub = app.operationsPanel().adminPasswordSubPanel();
    fill(sub, current, newPassword, repeated);
    app.dialogs().clear();
    if (asked)
        app.dialogs().answerQuestion(yes);
    click(sub->saveButton());

    QCOMPARE(app.dialogs().questions(),
             asked ? QStringList{u"Şifre Değiştirilecek. Emin misiniz?"_s} : QStringList());
    if (asked)
        QCOMPARE(app.dialogs().shown().first().caption, u"Okuvan"_s);
    QCOMPARE(app.dialogs().messages(), message.isEmpty() ? QStringList() : QStringList{message});
    const QString stored = storedAdminPassword(app.database());
    QVERIFY(PasswordHash::matches(passwordAfter, stored));
    QVERIFY(passwordAfter.isEmpty() || !stored.contains(passwordAfter));
    if (asked)
        QVERIFY(sub->currentEdit()->text().isEmpty() && sub->newEdit()->text().isEmpty());

    // The lock follows: a new password locks, a removed one leaves no lock.
    const bool changed = asked && yes;
    if (changed)
        QCOMPARE(app.lock().isUnlocked(), passwordAfter.isEmpty());
    QVERIFY(app.restart());
    QCOMPARE(app.lock().hasPassword(), !passwordAfter.isEmpty());
}

void SettingsTest::settingAdminPasswordLocksAndClosesThePanel()
{
    MainWindowFixture app;
    int hooks = 0;
    app.lock().addLockHook([&] { ++hooks; });
    openOperations(app);
    app.clickHubEntry(adminEntry);
    fill(app.operationsPanel().adminPasswordSubPanel(), QString(), u"kilit"_s, u"kilit"_s);
    app.dialogs().answerQuestion(true);
    click(app.operationsPanel().adminPasswordSubPanel()->saveButton());
    QVERIFY(!app.lock().isUnlocked());
    QVERIFY(!app.window().adminSwitch()->isChecked());
    QVERIFY(!app.operationsPanel().isVisible());
    QCOMPARE(app.window().openPanelMarker(), u"0"_s);
    QCOMPARE(hooks, 1);

    // Removing it again: no lock, and the switch cannot be turned off.
    app.dialogs().answerPassword(u"kilit"_s);
    app.clickTile(Tile::Operations);
    QVERIFY(!app.operationsPanel().isVisible()); // the first click only unlocks
    openOperations(app);
    app.clickHubEntry(adminEntry);
    fill(app.operationsPanel().adminPasswordSubPanel(), u"kilit"_s, QString(), QString());
    app.dialogs().answerQuestion(true);
    click(app.operationsPanel().adminPasswordSubPanel()->saveButton());
    QCOMPARE(app.dialogs().lastMessage(), u"Yönetici şifresi kaldırıldı"_s);
    click(app.window().adminSwitch());
    QCOMPARE(app.dialogs().lastMessage(), u"Yönetici şifresi kaldırıldığı için kilitlenemez"_s);
    QVERIFY(app.window().adminSwitch()->isChecked());
}

void SettingsTest::databasePasswordChecks_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong current") << u"x"_s << u"a"_s << u"a"_s << u"Eski şifre yanlış"_s;
    QTest::newRow("new ones differ") << QString() << u"a"_s << u"b"_s << u"Yeni şifreler aynı değil"_s;
    QTest::newRow("answered no") << QString() << u"a"_s << u"a"_s << QString();
}

void SettingsTest::databasePasswordChecks()
{
    QFETCH(QString, current);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeated);
    QFETCH(QString, message);
    MainWindowFixture app;
    openOperations(app);
    app.clickHubEntry(databaseEntry);
    DatabasePasswordSubPanel* sub = app.operationsPanel().databasePasswordSubPanel();
    fill(sub, current, newPassword, repeated);
    if (message.isEmpty())
        app.dialogs().answerQuestion(false);
    click(sub->saveButton());
    QCOMPARE(app.dialogs().messages(), message.isEmpty() ? QStringList() : QStringList{message});
    if (message.isEmpty()) {
        QCOMPARE(app.dialogs().shown().size(), 1);
        QCOMPARE(app.dialogs().shown().first().caption, u"Soru"_s);
        QVERIFY(sub->currentEdit()->text().isEmpty() && sub->repeatEdit()->text().isEmpty());
    }
    QCOMPARE(app.restartCount(), 0);
    QVERIFY(app.restart());
    QCOMPARE(app.connection().databasePassword, QString());
}

namespace {
void changeDatabasePassword(MainWindowFixture& app, const QString& current, const QString& newPassword)
{
    if (!app.operationsPanel().isVisible())
        app.clickTile(Tile::Operations);
    DatabasePasswordSubPanel* sub = app.operationsPanel().databasePasswordSubPanel();
    if (sub->isHidden())
        app.clickHubEntry(databaseEntry);
    fill(sub, current, newPassword, newPassword);
    app.dialogs().answerQuestion(true);
    click(sub->saveButton());
}

bool opensWith(const QString& path, const QString& key)
{
    try {
        Database::open(path, key);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

QByteArray fileHead(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.read(15);
}
} // namespace

void SettingsTest::databasePasswordRoundTrip()
{
    MainWindowFixture app;
    Settings::writeTitle(app.database(), u"Deneme"_s);
    const qint64 version = app.database().scalar(u"PRAGMA user_version"_s).toLongLong();
    const QString mainPath = app.folder().mainDatabasePath();
    const QString password = u"o'kuvan \"şifre\"; --"_s;

    changeDatabasePassword(app, QString(), password);
    QCOMPARE(app.dialogs().messages(), QStringList{u"Veritabanı şifresi değişti."_s});
    QCOMPARE(app.restartCount(), 1);
    QVERIFY(fileHead(mainPath) != QByteArray("SQLite format 3"));
    QVERIFY(!opensWith(mainPath, QString()));
    QVERIFY(opensWith(mainPath, password));
    QVERIFY(!QFile::exists(mainPath + u".old"_s));
    QVERIFY(!QFile::exists(mainPath + u".rekey"_s));

    QVERIFY2(app.restart(), qPrintable(app.startFailure()));
    QCOMPARE(app.connection().databasePassword, password);
    QCOMPARE(app.window().titleText(), u"Deneme"_s);
    QCOMPARE(app.database().scalar(u"PRAGMA user_version"_s).toLongLong(), version);

    // And back to no password: a plain SQLite file again.
    app.dialogs().clear();
    changeDatabasePassword(app, password, QString());
    QCOMPARE(app.dialogs().messages(), QStringList{u"Veritabanı şifresi değişti."_s});
    QCOMPARE(fileHead(mainPath), QByteArray("SQLite format 3"));
    QVERIFY(app.restart());
    QCOMPARE(app.connection().databasePassword, QString());
    QCOMPARE(app.window().titleText(), u"Deneme"_s);
}

void SettingsTest::databasePasswordRefusedWhileAnotherConnectionHoldsTheFile()
{
    MainWindowFixture app;
    const QString mainPath = app.folder().mainDatabasePath();
    {
        Database other = Database::open(mainPath, QString());
        changeDatabasePassword(app, QString(), u"yeni"_s);
        QCOMPARE(app.dialogs().messages().size(), 1);
        QVERIFY(app.dialogs().lastMessage().contains(u"başka bir Okuvan penceresi"_s));
        QCOMPARE(app.restartCount(), 0);
        // Both sides still work on the old file.
        QCOMPARE(other.scalar(u"SELECT count(*) FROM AYARLAR"_s).toInt(), 1);
        Settings::writeTitle(app.database(), u"Hâlâ açık"_s);
    }
    QVERIFY(opensWith(mainPath, QString()));
    QVERIFY(app.restart());
    QCOMPARE(app.connection().databasePassword, QString());
    QCOMPARE(app.window().titleText(), u"Hâlâ açık"_s);
}

void SettingsTest::databasePasswordFailureKeepsTheOldPassword()
{
    MainWindowFixture app;
    const QString mainPath = app.folder().mainDatabasePath();
    // The new file cannot be written: a folder stands where it would go.
    QVERIFY(QDir().mkpath(mainPath + u".rekey"_s));
    changeDatabasePassword(app, QString(), u"yeni"_s);
    QCOMPARE(app.dialogs().shown().last().kind, ScriptedDialogs::Kind::Critical);
    QVERIFY(app.dialogs().lastMessage().startsWith(u"Veritabanı şifresi değiştirilemedi"_s));
    QCOMPARE(app.restartCount(), 0);
    // Still connected as before, in its usual mode.
    Settings::writeTitle(app.database(), u"Sürüyor"_s);
    QCOMPARE(app.database().scalar(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    QVERIFY(app.restart());
    QCOMPARE(app.connection().databasePassword, QString());
    QCOMPARE(app.window().titleText(), u"Sürüyor"_s);
}

void SettingsTest::interruptedPasswordChangeIsUndoneAtStart()
{
    MainWindowFixture app;
    const DataFolder folder = app.folder();
    Settings::writeTitle(app.database(), u"Önceki"_s);
    QVERIFY(app.restart()); // checkpoints the title into the file
    app.connection().main.exec(u"PRAGMA journal_mode = DELETE"_s);
    app.connection().main.close();
    // The new file went in place under a key the credential row was never told about.
    QVERIFY(QFile::rename(folder.mainDatabasePath(), folder.mainDatabasePath() + u".old"_s));
    {
        Database unconfirmed = Database::open(folder.mainDatabasePath(), u"yeni"_s, Database::Mode::Create);
        unconfirmed.exec(u"CREATE TABLE t (x)"_s);
    }
    QVERIFY2(app.restart(), qPrintable(app.startFailure()));
    QCOMPARE(app.window().titleText(), u"Önceki"_s);
    QVERIFY(!QFile::exists(folder.mainDatabasePath() + u".old"_s));
}

QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"

// The engine refuses the write: one critical box, and the old password and the lock stay.
void SettingsTest::adminPasswordFailureChangesNothing()
{
    MainWindowFixture app;
    app.setAdministratorPassword(u"eski"_s);
    app.dialogs().answerPassword(u"eski"_s);
    click(app.window().adminSwitch());
    openOperations(app);
    app.clickHubEntry(adminEntry);
    for (const char* event : {"INSERT", "UPDATE", "DELETE"})
        app.database().exec(
            u"CREATE TEMP TRIGGER injected_%1 BEFORE %1 ON AYARLAR "
            u"BEGIN SELECT RAISE(ABORT, 'injected failure'); END"_s.arg(QLatin1StringView(event)));
    AdminPasswordSubPanel* sub = app.operationsPanel().adminPasswordSubPanel();
    fill(sub, u"eski"_s, u"yeni"_s, u"yeni"_s);
    app.dialogs().clear();
    app.dialogs().answerQuestion(true);
    click(sub->saveButton());
    QCOMPARE(app.dialogs().messages(), QStringList{u"injected failure"_s});
    QCOMPARE(app.dialogs().shown().last().kind, ScriptedDialogs::Kind::Critical);
    QVERIFY(PasswordHash::matches(u"eski"_s, storedAdminPassword(app.database())));
    QVERIFY(app.lock().isUnlocked());
}
