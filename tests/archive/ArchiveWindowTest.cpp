#include "Clock.h"
#include "CredentialStore.h"
#include "DatabaseCopy.h"
#include "DatabasePasswordChange.h"
#include "DatabaseRestoreDialog.h"
#include "ForbiddenTargets.h"
#include "LibraryFingerprint.h"
#include "MainWindowFixture.h"
#include "OperationsPanel.h"
#include "PeriodClose.h"
#include "PeriodClosePreview.h"
#include "SafetyCopies.h"
#include "Settings.h"
#include "StudentsPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using Tile = MainWindow::Tile;

namespace {
const QString closeEntry = u"  Dönem Kapat / Arşivle"_s;

qint64 count(MainWindowFixture& app, const QString& table)
{
    return app.database().scalar(u"SELECT count(*) FROM "_s + table).toLongLong();
}

int listedStudents(MainWindowFixture& app)
{
    return static_cast<StudentsPanel*>(app.window().studentsPanel())->list().rowCount();
}

QStringList safetyCopies(MainWindowFixture& app)
{
    QStringList operations;
    for (const SafetyCopies::Entry& entry : SafetyCopies::list(app.folder()))
        operations << entry.operation;
    return operations;
}

void openOperations(MainWindowFixture& app)
{
    app.clickTile(Tile::Operations);
    QVERIFY(app.operationsPanel().isVisible());
}

// A close through the preview, the question and the label prompt; `again` answers a second
// question when one is expected.
void closeThroughWindow(MainWindowFixture& app, const QString& label, std::optional<bool> again = {})
{
    app.dialogs().answerDialog([](QDialog& dialog) {
        auto* preview = qobject_cast<PeriodClosePreview*>(&dialog);
        if (!preview)
            return false;
        QTest::mouseClick(preview->continueButton(), Qt::LeftButton);
        return true;
    });
    app.dialogs().answerQuestion(true);
    app.dialogs().answerText(label);
    if (again)
        app.dialogs().answerQuestion(*again);
    app.clickHubEntry(closeEntry);
}
} // namespace

class ArchiveWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void closeGoesThroughPreviewQuestionAndPrompt_data()
    {
        QTest::addColumn<QString>("stopAt");
        QTest::newRow("preview cancelled") << u"preview"_s;
        QTest::newRow("No to the question") << u"question"_s;
        QTest::newRow("prompt cancelled") << u"prompt"_s;
        QTest::newRow("blank label") << u"blank"_s;
        QTest::newRow("closed") << QString();
    }
    void closeGoesThroughPreviewQuestionAndPrompt()
    {
        QFETCH(QString, stopAt);
        MainWindowFixture app(MainWindowFixture::Library::SmallDemo);
        const QString before = libraryFingerprint(app.database());
        const qint64 history = count(app, u"ODNCVERLN"_s);
        const qint64 openLoans = count(app, u"ODNCVERLNGEC"_s);
        const qint64 highest = app.database().scalar(u"SELECT max(SINIF) FROM OGRNCLR"_s).toLongLong();
        const qint64 leavers =
            app.database().scalar(u"SELECT count(*) FROM OGRNCLR WHERE SINIF = ?"_s, {highest}).toLongLong();
        openOperations(app);

        app.dialogs().answerDialog([&](QDialog& dialog) {
            auto* preview = qobject_cast<PeriodClosePreview*>(&dialog);
            if (!preview)
                return false;
            const QString summary = preview->summary()->text();
            [&] {
                QVERIFY2(summary.contains(u"Arşive aktarılacak ödünç kaydı: %1"_s.arg(history)),
                         qPrintable(summary));
                QVERIFY2(summary.contains(u"%1. sınıf: %2 öğrenci"_s.arg(highest).arg(leavers)),
                         qPrintable(summary));
                QCOMPARE(preview->openLoansTable()->rowCount(), openLoans);
                preview->labelEdit()->setText(u" 2030-2031 "_s);
                QVERIFY(preview->labelStatus()->text().contains(u"arşivde yok"_s));
                QTest::mouseClick(preview->printButton(), Qt::LeftButton);
            }();
            QTest::mouseClick(stopAt == u"preview" ? preview->cancelButton() : preview->continueButton(),
                              Qt::LeftButton);
            return preview->result() == QDialog::Accepted;
        });
        if (stopAt != u"preview")
            app.dialogs().answerQuestion(stopAt != u"question");
        if (stopAt == u"prompt")
            app.dialogs().answerText(std::nullopt);
        else if (stopAt == u"blank")
            app.dialogs().answerText(u"   "_s);
        else if (stopAt.isEmpty())
            app.dialogs().answerText(u"2030-2031"_s);
        app.clickHubEntry(closeEntry);

        QVERIFY(app.dialogs().allAnswersUsed());
        QVERIFY(app.dialogs().unexpected().isEmpty());
        // The open loans went to the printable list.
        QCOMPARE(app.dialogs().reports().size(), 1);
        QCOMPARE(app.dialogs().reports().first().layout, u"donemacik"_s);
        QCOMPARE(app.dialogs().reports().first().rows.rows.size(), openLoans);
        if (stopAt != u"preview") {
            QCOMPARE(app.dialogs().questions(),
                     QStringList{u"1) Yıl kapatılıp ödünç kitap listesi silinecek.\n"
                                 u"2) Öğrenciler 1 sınıf yükseltilecek.\n"
                                 u"3) Bu işlem geri alınamaz.\n   Emin misiniz?"_s});
        }
        if (!stopAt.isEmpty()) {
            QCOMPARE(libraryFingerprint(app.database()), before);
            QVERIFY(app.dialogs().messages().isEmpty());
            QVERIFY(safetyCopies(app).isEmpty());
            return;
        }
        // The prompt proposed the label typed in the preview.
        QCOMPARE(app.dialogs().inputDefaults(), QStringList{u"2030-2031"_s});
        QCOMPARE(app.dialogs().messages(),
                 QStringList{u"Sınıflar yükseltildi.\nSon sınıf öğrencileri silindi.\n"
                             u"Ödünç kitap listesi arşivlendi."_s});
        QCOMPARE(count(app, u"ODNCVERLN"_s), 0);
        QCOMPARE(count(app, u"ODNCVERLNGEC"_s), openLoans);
        QCOMPARE(
            app.database().scalar(u"SELECT count(*) FROM YEDEKYIL WHERE DONEM = '2030-2031'"_s).toLongLong(),
            history);
        // The students panel reads its list anew; the close can be undone from its safety copy.
        QCOMPARE(listedStudents(app), count(app, u"OGRNCLR"_s));
        QCOMPARE(safetyCopies(app), QStringList{u"Dönem Kapatma"_s});
        QCOMPARE(libraryFingerprint(SafetyCopies::list(app.folder()).first().path, QString()), before);
    }

    void secondCloseIsRefusedOrAskedAgain_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("daysLater");
        QTest::addColumn<int>("answer"); // to the second question; -1: none is asked
        QTest::addColumn<bool>("closed");
        QTest::newRow("the same label at once is refused") << u"2030-2031"_s << 0 << -1 << false;
        QTest::newRow("the same label a year later is refused") << u"2030-2031 "_s << 365 << -1 << false;
        QTest::newRow("a new label at once, No") << u"2031-2032"_s << 0 << 0 << false;
        QTest::newRow("a new label 180 days later, Yes") << u"2031-2032"_s << 180 << 1 << true;
        QTest::newRow("a new label 181 days later is not asked") << u"2031-2032"_s << 181 << -1 << true;
    }
    void secondCloseIsRefusedOrAskedAgain()
    {
        QFETCH(QString, label);
        QFETCH(int, daysLater);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        MainWindowFixture app(MainWindowFixture::Library::SmallDemo);
        openOperations(app);
        const QDateTime first(QDate(2026, 6, 12), QTime(14, 5));
        {
            const Clock::Fixed clock(first);
            closeThroughWindow(app, u"2030-2031"_s);
        }
        const QString before = libraryFingerprint(app.database());
        const qint64 students = count(app, u"OGRNCLR"_s);
        const qint64 highest = app.database().scalar(u"SELECT max(SINIF) FROM OGRNCLR"_s).toLongLong();
        const qint64 leavers =
            app.database().scalar(u"SELECT count(*) FROM OGRNCLR WHERE SINIF = ?"_s, {highest}).toLongLong();
        const qsizetype questions = app.dialogs().questions().size();
        const qsizetype messages = app.dialogs().messages().size();

        const Clock::Fixed clock(first.addDays(daysLater).addSecs(3600));
        closeThroughWindow(app, label, answer < 0 ? std::nullopt : std::optional<bool>(answer == 1));

        QVERIFY(app.dialogs().allAnswersUsed());
        QVERIFY(app.dialogs().unexpected().isEmpty());
        const QStringList asked = app.dialogs().questions().mid(questions);
        const QStringList shown = app.dialogs().messages().mid(messages);
        if (answer < 0) {
            QCOMPARE(asked.size(), 1); // the first question only
        } else {
            QCOMPARE(asked.size(), 2);
            QCOMPARE(asked.last(),
                     u"Son dönem kapatma 12.06.2026 tarihinde yapıldı (%1 gün önce). Yeniden kapatılırsa "
                     u"bütün öğrenciler bir sınıf daha yükseltilecek ve %2. sınıftaki %3 öğrenci kayıttan "
                     u"silinecek. Devam edilsin mi?"_s.arg(daysLater)
                         .arg(highest)
                         .arg(leavers)
                         .replace(u"(0 gün önce)"_s, u"(bugün)"_s));
        }
        if (!closed) {
            QCOMPARE(libraryFingerprint(app.database()), before);
            QCOMPARE(safetyCopies(app), QStringList{u"Dönem Kapatma"_s});
            if (answer < 0)
                QCOMPARE(shown, QStringList{u"“2030-2031” dönemi arşivde zaten var: bu dönem daha önce "
                                            u"kapatılmış.\nAynı dönem ikinci kez kapatılamaz; hiçbir şey "
                                            u"değiştirilmedi."_s});
            else
                QVERIFY(shown.isEmpty());
            return;
        }
        QCOMPARE(shown, QStringList{PeriodClose::closingMessage()});
        QCOMPARE(count(app, u"OGRNCLR"_s), students - leavers);
        QCOMPARE(safetyCopies(app), (QStringList{u"Dönem Kapatma"_s, u"Dönem Kapatma"_s}));
        QCOMPARE(PeriodClose::lastClose(app.database()),
                 std::optional(first.addDays(daysLater).addSecs(3600)));
    }

    void lastGradeSetInThePreviewIsKept()
    {
        MainWindowFixture app(MainWindowFixture::Library::SmallDemo);
        const qint64 students = count(app, u"OGRNCLR"_s);
        openOperations(app);
        app.dialogs().answerDialog([](QDialog& dialog) {
            auto* preview = qobject_cast<PeriodClosePreview*>(&dialog);
            preview->lastGradeCheck()->setChecked(true);
            preview->lastGradeSpin()->setValue(99);
            if (!preview->summary()->text().contains(u"Okuldan ayrılacak öğrenci yok."_s))
                return false;
            QTest::mouseClick(preview->continueButton(), Qt::LeftButton);
            return true;
        });
        app.dialogs().answerQuestion(true);
        app.dialogs().answerText(u"2025"_s);
        app.clickHubEntry(closeEntry);
        QCOMPARE(count(app, u"OGRNCLR"_s), students);
        QCOMPARE(Settings::value(app.database(), u"SonSinif"_s), std::optional<QString>(u"99"_s));

        // The next close proposes the grade kept.
        bool proposed = false;
        app.dialogs().answerDialog([&proposed](QDialog& dialog) {
            auto* preview = qobject_cast<PeriodClosePreview*>(&dialog);
            proposed = preview->lastGradeCheck()->isChecked() && preview->lastGradeSpin()->value() == 99;
            return false;
        });
        app.clickHubEntry(closeEntry);
        QVERIFY(proposed);
    }

    void studentsBackedUpClearedAndRestored()
    {
        MainWindowFixture app(MainWindowFixture::Library::SmallDemo);
        openOperations(app);
        const qint64 students = count(app, u"OGRNCLR"_s);
        QVERIFY(students > 0);

        // No backup yet: clearing is refused and deletes nothing; so is restoring.
        app.clickHubEntry(u"  Öğrenci Listesini Sil"_s);
        QCOMPARE(app.dialogs().lastMessage(),
                 u"Öğrenci listesinin yedeği yok; liste silinmedi.\nSilmeden önce listeyi yedekleyiniz."_s);
        app.dialogs().answerQuestion(true);
        app.clickHubEntry(u"  Öğrenci Listesini Geri Yükle"_s);
        QVERIFY(app.dialogs().lastMessage().startsWith(u"Öğrenci listesinin yedeği boş"_s));
        QCOMPARE(count(app, u"OGRNCLR"_s), students);

        app.dialogs().clear();
        app.dialogs().answerQuestion(true);
        {
            const Clock::Fixed clock(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59)));
            app.clickHubEntry(u"  Öğrenci Listesini Yedekle"_s);
        }
        QCOMPARE(app.dialogs().questions(), QStringList{u"Öğrenci listesi yedeklenecek. Emin misiniz?"_s});
        QCOMPARE(app.dialogs().lastMessage(), u"Öğrenci listesi yedeklendi."_s);

        app.dialogs().answerQuestion(true);
        app.clickHubEntry(u"  Öğrenci Listesini Sil"_s);
        QCOMPARE(app.dialogs().questions().last(),
                 u"Tüm öğrenciler silinecek. Emin misiniz?\n\nEn son yedeklemenizi 12.12.2026 saat 23:59 de "
                 u"yaptınız."_s);
        QCOMPARE(app.dialogs().lastMessage(), u"Öğrenci listesi silindi."_s);
        QCOMPARE(count(app, u"OGRNCLR"_s), 0);
        QCOMPARE(listedStudents(app), 0);

        app.dialogs().answerQuestion(true);
        app.clickHubEntry(u"  Öğrenci Listesini Geri Yükle"_s);
        QCOMPARE(app.dialogs().lastMessage(), u"Öğrenci listesi yedekten geri yüklendi."_s);
        QCOMPARE(count(app, u"OGRNCLR"_s), students);
        QCOMPARE(listedStudents(app), students);
        QCOMPARE(safetyCopies(app),
                 (QStringList{u"Öğrenci Listesi Geri Yükleme"_s, u"Öğrenci Listesi Silme"_s}));
        QVERIFY(app.dialogs().unexpected().isEmpty());
    }

    // A list emptied by mistake and then backed up would replace the one good copy of it: the
    // librarian is asked first, told how many rows the backup holds and when it was taken.
    void backingUpAnEmptiedListAsksFirst_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("backupTable");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("yes");
        const struct
        {
            QString entry, table, backupTable, name;
        } lists[] = {
            {u"  Kitap Listesini Yedekle"_s, u"KTAPLAR"_s, u"KTAPLARYEDEK"_s, u"Kitap listesi"_s},
            {u"  Öğrenci Listesini Yedekle"_s, u"OGRNCLR"_s, u"OGRNCLRYEDEK"_s, u"Öğrenci listesi"_s},
            {u"  Ödünç Kitap Bilgisi Yedekle"_s, u"ODNCVERLN"_s, u"ODNCYEDEK"_s, u"Ödünç kitap listesi"_s},
        };
        for (const auto& list : lists) {
            for (const bool yes : {false, true})
                QTest::addRow("%s, %s", qPrintable(list.table), yes ? "yes" : "no")
                    << list.entry << list.table << list.backupTable << list.name << yes;
        }
    }
    void backingUpAnEmptiedListAsksFirst()
    {
        QFETCH(QString, entry);
        QFETCH(QString, table);
        QFETCH(QString, backupTable);
        QFETCH(QString, name);
        QFETCH(bool, yes);
        MainWindowFixture app(MainWindowFixture::Library::SmallDemo);
        openOperations(app);
        app.dialogs().answerQuestion(true);
        {
            const Clock::Fixed clock(QDateTime(QDate(2026, 12, 12), QTime(14, 5, 33)));
            app.clickHubEntry(entry);
        }
        const qint64 backedUp = count(app, backupTable);
        QVERIFY(backedUp > 0);
        QCOMPARE(backedUp, count(app, table));

        app.database().run(u"DELETE FROM "_s + table);
        app.dialogs().clear();
        app.dialogs().answerQuestion(true);
        app.dialogs().answerQuestion(yes);
        app.clickHubEntry(entry);
        QCOMPARE(app.dialogs().questions().size(), 2);
        QCOMPARE(app.dialogs().questions().last(),
                 u"%1 boş. Şimdi yedeklenirse yedekteki, 12.12.2026 14:05:33 tarihinde alınmış %2 kaydın "
                 u"yerine boş liste yazılacak.\n\nBoş liste yedeklensin mi?"_s.arg(
                     name, QLocale(QLocale::Turkish).toString(backedUp)));
        QCOMPARE(count(app, backupTable), yes ? 0 : backedUp);
        QCOMPARE(app.dialogs().messages().size(), yes ? 1 : 0);
        QVERIFY(app.dialogs().unexpected().isEmpty());
    }

    void databaseBackedUpAndRestored()
    {
        MainWindowFixture app(MainWindowFixture::Library::SmallDemo);
        openOperations(app);
        const QString before = libraryFingerprint(app.database());
        const QTemporaryDir elsewhere;
        const QString target = QDir(elsewhere.path()).filePath(u"yedek.db"_s);

        // Failures end in the one message and leave no file.
        for (const QString& bad :
             {QDir(elsewhere.path()).filePath(u"yok/yedek.db"_s), app.folder().mainDatabasePath()}) {
            app.dialogs().answerFile(bad);
            app.clickHubEntry(u"  Veritabanını Yedekle"_s);
            QVERIFY(app.dialogs().lastMessage().startsWith(u"Yedekleme işlemi iptal edildi"_s));
        }
        QVERIFY(!QFile::exists(QDir(elsewhere.path()).filePath(u"yok/yedek.db"_s)));
        QCOMPARE(libraryFingerprint(app.database()), before);

        app.dialogs().answerFile(target);
        {
            const Clock::Fixed clock(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59)));
            app.clickHubEntry(u"  Veritabanını Yedekle"_s);
        }
        QCOMPARE(app.dialogs().lastMessage(), u"Yedekleme işlemi tamamlandı"_s);
        const auto& shown = app.dialogs().shown();
        const auto saved = std::find_if(shown.rbegin(), shown.rend(), [](const ScriptedDialogs::Shown& box) {
            return box.kind == ScriptedDialogs::Kind::SaveFile;
        });
        QVERIFY(saved != shown.rend());
        const ScriptedDialogs::Shown saveDialog = *saved;
        QCOMPARE(saveDialog.caption, u"Okuvan Veritabanı Yedekleme"_s);
        QCOMPARE(QFileInfo(saveDialog.text).fileName(), u"12.12.2026 OKUVNMDB.db"_s);
        QCOMPARE(QFileInfo(saveDialog.text).dir().dirName(), u"Okuvan Yedekleri"_s);
        QCOMPARE(libraryFingerprint(target, QString()), before);

        // A change after the backup, then the backup chosen as a file and put back.
        app.database().run(u"DELETE FROM OGRNCLR"_s);
        app.dialogs().clear();
        app.dialogs().answerDialog([&](QDialog& dialog) {
            auto* choice = qobject_cast<DatabaseRestoreDialog*>(&dialog);
            if (!choice || choice->safetyCopyList()->topLevelItemCount() != 0)
                return false;
            QTest::mouseClick(choice->chooseFileButton(), Qt::LeftButton);
            return choice->result() == QDialog::Accepted;
        });
        app.dialogs().answerFile(target);
        app.dialogs().answerQuestion(true);
        app.clickHubEntry(u"  Veritabanını Geri Yükle"_s);
        QCOMPARE(app.dialogs().lastMessage(), u"Veritabanı geri yüklendi. Program yeniden başlatılacak."_s);
        QCOMPARE(app.restartCount(), 1);
        QVERIFY(app.restart());
        QCOMPARE(libraryFingerprint(app.database()), before);

        // The library as it was before the restore is a safety copy: choosing it undoes the restore.
        QCOMPARE(safetyCopies(app), QStringList{u"Geri Yükleme"_s});
        openOperations(app);
        app.dialogs().clear();
        app.dialogs().answerDialog([](QDialog& dialog) {
            auto* choice = qobject_cast<DatabaseRestoreDialog*>(&dialog);
            if (!choice || choice->safetyCopyList()->topLevelItemCount() != 1 ||
                !choice->safetyCopyList()->topLevelItem(0)->text(1).startsWith(u"Geri Yükleme"_s))
                return false;
            QTest::mouseClick(choice->restoreButton(), Qt::LeftButton);
            return choice->result() == QDialog::Accepted;
        });
        app.dialogs().answerQuestion(false);
        app.clickHubEntry(u"  Veritabanını Geri Yükle"_s);
        QCOMPARE(app.restartCount(), 1);
        QCOMPARE(libraryFingerprint(app.database()), before);
        QVERIFY(app.dialogs().messages().isEmpty());
    }

    // A copy made before the library had a password: pressing Tamam on the empty password prompt
    // must not drop the password unless the librarian says so.
    void restoreKeepsTheLibraryPasswordUnlessTheCopysIsTaken_data()
    {
        QTest::addColumn<bool>("takeCopyPassword");
        QTest::newRow("kept") << false;
        QTest::newRow("copy's taken") << true;
    }
    void restoreKeepsTheLibraryPasswordUnlessTheCopysIsTaken()
    {
        QFETCH(bool, takeCopyPassword);
        MainWindowFixture app(MainWindowFixture::Library::SmallDemo);
        const QTemporaryDir elsewhere;
        const QString plainCopy = QDir(elsewhere.path()).filePath(u"şifresiz.db"_s);
        QVERIFY(DatabaseCopy::write(app.database(), QString(), plainCopy).isDone());
        const QString before = libraryFingerprint(app.database());
        QVERIFY(DatabasePasswordChange::apply(app.connection(), u"abc"_s).isDone());
        QCOMPARE(SafetyCopies::list(app.folder()).size(), 0);
        openOperations(app);
        app.dialogs().clear();
        app.dialogs().answerDialog([&](QDialog& dialog) {
            auto* choice = qobject_cast<DatabaseRestoreDialog*>(&dialog);
            if (!choice)
                return false;
            QTest::mouseClick(choice->chooseFileButton(), Qt::LeftButton);
            return choice->result() == QDialog::Accepted;
        });
        app.dialogs().answerFile(plainCopy);
        app.dialogs().answerPassword(QString());
        app.dialogs().answerQuestion(takeCopyPassword); // "Seçilen kopya şifresiz. … şifresiz mi kalsın?"
        app.dialogs().answerQuestion(true);
        app.clickHubEntry(u"  Veritabanını Geri Yükle"_s);
        QVERIFY(app.dialogs().allAnswersUsed());
        QCOMPARE(app.restartCount(), 1);
        const QString message = app.dialogs().lastMessage();
        QVERIFY2(message.contains(takeCopyPassword ? u"seçilen kopyanın şifresi"_s : u"şifresi değişmedi"_s),
                 qPrintable(message));
        QCOMPARE(Database::opensWith(app.folder().mainDatabasePath(), QString()), takeCopyPassword);
        QVERIFY(app.restart());
        QCOMPARE(app.connection().databasePassword, takeCopyPassword ? QString() : u"abc"_s);
        QCOMPARE(libraryFingerprint(app.database()), before);
        // The safety copy made before the restore is under the password in force.
        const QList<SafetyCopies::Entry> copies = SafetyCopies::list(app.folder());
        QCOMPARE(copies.size(), 1);
        QCOMPARE(Database::opensWith(copies.front().path, QString()), takeCopyPassword);
    }

    // Copies made before a password was set are not left readable by any SQLite client.
    void passwordChangeBringsSafetyCopiesUnderTheNewPassword()
    {
        MainWindowFixture app(MainWindowFixture::Library::SmallDemo);
        for (const QString& operation : {u"Dönem Kapatma"_s, u"Excelden Alma"_s})
            QVERIFY(!SafetyCopies::write(app.database(), QString(), app.folder(), operation).isEmpty());
        const Outcome<> changed = DatabasePasswordChange::apply(app.connection(), u"yeni"_s);
        QVERIFY(changed.isDone());
        QVERIFY2(changed.message().contains(u"2 güvenlik kopyası yeni şifreyle"_s),
                 qPrintable(changed.message()));
        const QList<SafetyCopies::Entry> copies = SafetyCopies::list(app.folder());
        QCOMPARE(copies.size(), 2);
        for (const SafetyCopies::Entry& copy : copies) {
            QVERIFY(!Database::opensWith(copy.path, QString()));
            QVERIFY(Database::opensWith(copy.path, u"yeni"_s));
        }
    }

    // The backup entry refuses a name that leads onto the open library, says why, writes nothing.
    void backupRefusesTargetsThatLeadOntoTheLibrary_data() { ForbiddenTargets::addRows(); }
    void backupRefusesTargetsThatLeadOntoTheLibrary()
    {
        QFETCH(QString, target);
        MainWindowFixture app;
        openOperations(app);
        ForbiddenTargets targets(app.folder());
        const QString path = targets.make(target);
        app.dialogs().answerFile(path);
        app.clickHubEntry(u"  Veritabanını Yedekle"_s);
        const QString message = app.dialogs().lastMessage();
        QVERIFY2(message.startsWith(u"Yedekleme işlemi iptal edildi"_s) &&
                     message.contains(QFileInfo(path).fileName()),
                 qPrintable(message));
        QVERIFY2(targets.changes().isEmpty(), qPrintable(targets.changes()));
    }
};

QTEST_MAIN(ArchiveWindowTest)
#include "ArchiveWindowTest.moc"
