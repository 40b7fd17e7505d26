/*
 * Checks how PeriodClose closes a school period. The loan history is archived under a cleaned
 * label, classes move up a grade, leavers are deleted, open loans follow their students, and a
 * chosen last grade is saved. Each test builds a fresh School or TestLibrary, calls close, preview
 * or a helper, and reads the tables back by SQL or through a library fingerprint. Refusals,
 * cancellations and injected statement failures must leave the fingerprint as it was. A fixed
 * clock drives the question asked when a close follows the last one too soon.
 */
#include "PeriodClose.h"

#include "Clock.h"
#include "DbError.h"
#include "LibraryFingerprint.h"
#include "Settings.h"
#include "TestLibrary.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// A small school: classes 9 to 12, a loan history, an open loan of a staying student and one of
// a leaver, and one archived period.
class School : public TestLibrary
{
public:
    // Two students sit in grade 12, and 105 also carries a photo blob, so a close with no last
    // grade deletes two rows. Student 104 has both a history row and an open loan, which makes it
    // the leaver whose loan is checked. The archived 2023-2024 row gives later closes a label to
    // collide with and a baseline archive count.
    School()
    {
        addStudent(101, u"Ayşe"_s, u"Yılmaz"_s, 9, u"A"_s);
        addStudent(102, u"Mehmet"_s, u"Öztürk"_s, 10, u"B"_s);
        addStudent(103, u"Zeynep"_s, u"Kaya"_s, 11, u"A"_s);
        addStudent(104, u"Can"_s, u"Demir"_s, 12, u"A"_s);
        addStudent(105, u"İpek"_s, u"Şahin"_s, 12, u"B"_s, QByteArray("\x89PNG photo", 10));
        addBook(u"K1"_s, u"Çalıkuşu"_s, 3, 3);
        addBook(u"K3"_s, u"Kuyucaklı Yusuf"_s, 2, 1);
        addBook(u"K4"_s, u"Sinekli Bakkal"_s, 1, 0);
        addHistory(101, u"K1"_s, u"Çalıkuşu"_s);
        addHistory(104, u"K1"_s, u"Çalıkuşu"_s);
        // These two open loans are the rows openLoanClasses reads: 102 is in grade 10 and 104 in
        // grade 12.
        addOpenLoanOf(102, u"K3"_s, u"Kuyucaklı Yusuf"_s, u"2026-11-20 10:00:00"_s);
        addOpenLoanOf(104, u"K4"_s, u"Sinekli Bakkal"_s, u"2026-11-21 11:00:00"_s);
        addArchive(90, u"Eski"_s, u"Öğrenci"_s, 12, u"A"_s, u"K1"_s, u"Çalıkuşu"_s, u"2023-2024"_s);
    }

    // Lists each row as NUMARA:SINIF sorted by number and joined by blanks, so one string
    // comparison checks both who is left and their grades, e.g. "101:10 102:11 103:12" after a
    // close.
    QString classes()
    {
        QStringList list;
        Statement rows = db().prepare(u"SELECT NUMARA || ':' || SINIF FROM OGRNCLR ORDER BY NUMARA"_s);
        while (rows.step())
            list << rows.text(0);
        return list.join(u' ');
    }
    // Same shape for ODNCVERLNGEC, using OGRNMR and OGRSNF, to see whether an open loan's class
    // followed its student.
    QString openLoanClasses()
    {
        QStringList list;
        Statement rows = db().prepare(u"SELECT OGRNMR || ':' || OGRSNF FROM ODNCVERLNGEC ORDER BY OGRNMR"_s);
        while (rows.step())
            list << rows.text(0);
        return list.join(u' ');
    }
};

class PeriodCloseTest : public QObject
{
    Q_OBJECT

private slots:
    // With no last grade only the highest class, 12, leaves: 104 and 105 go, and 101, 102 and 103
    // move from 9, 10 and 11 to 10, 11 and 12. The two history rows are archived with the grades
    // they had before promotion, so 101 appears with 9 and 104 with 12.
    void closeArchivesHistoryPromotesAndKeepsOpenLoans()
    {
        School school;
        const qint64 archivedBefore = school.count(u"YEDEKYIL"_s);
        // The label has blanks on both sides, and the empty rule means no last grade is set.
        const auto outcome = PeriodClose::close(school.db(), u"  2025-2026 "_s, {});
        QVERIFY(outcome.isDone());
        QCOMPARE(outcome.message(), u"Sınıflar yükseltildi.\nSon sınıf öğrencileri silindi.\n"
                                    u"Ödünç kitap listesi arşivlendi."_s);

        // The history went to the archive under the trimmed label, with the classes of the period.
        QCOMPARE(school.count(u"ODNCVERLN"_s), 0);
        // Two more archive rows, one for each history row of 101 and 104.
        QCOMPARE(school.count(u"YEDEKYIL"_s), archivedBefore + 2);
        QCOMPARE(school.countWhere(u"SELECT count(*) FROM YEDEKYIL WHERE DONEM = '2025-2026' AND "
                                   u"((OGRNMR = 101 AND OGRSNF = 9) OR (OGRNMR = 104 AND OGRSNF = 12))"_s),
                 2);
        // 9..11 move up; the twelfth grade (photo and all) is gone.
        QCOMPARE(school.classes(), u"101:10 102:11 103:12"_s);
        QCOMPARE(school.count(u"OGRNCLR"_s), 3);
        // Both books still out stay lent: the staying student's loan moves up, the leaver's stays.
        QCOMPARE(school.openLoanClasses(), u"102:11 104:12"_s);
        // The close does not put the leaver's book back: K4 keeps a shelf count of 0.
        QCOMPARE(school.shelfCount(u"K4"_s, u"Sinekli Bakkal"_s), QVariant(qint64(0)));
        // No last grade was set: nothing is kept in the settings.
        QVERIFY(!PeriodClose::savedLastGrade(school.db()));
    }

    // Each row gives the grades of students numbered 1 upward, a last grade or -1 for none, and
    // the grades left afterwards. With no last grade only the highest grade present leaves; with
    // one, every grade at or above it leaves and the rest move up. For example, {9, 12, 13} with
    // 12 keeps only 9, which becomes 10.
    void leavingClass_data()
    {
        QTest::addColumn<QList<int>>("grades");
        QTest::addColumn<int>("lastGrade"); // -1: not set
        QTest::addColumn<QString>("after");
        QTest::newRow("9-12, highest class leaves") << QList<int>{9, 10, 11, 12} << -1 << u"10 11 12"_s;
        QTest::newRow("no twelfth grade: the highest before the close leaves")
            << QList<int>{9, 10, 11} << -1 << u"10 11"_s;
        // Nobody is at 12 or above before the close, so 9, 10 and 11 all move up and a 12 appears.
        QTest::newRow("no twelfth grade, last grade 12: nobody leaves")
            << QList<int>{9, 10, 11} << 12 << u"10 11 12"_s;
        QTest::newRow("last grade 12: 12 and above leave") << QList<int>{9, 12, 13} << 12 << u"10"_s;
        // 8 is below every grade present, so both students leave and nothing is left.
        QTest::newRow("last grade 8 in a lycée: everybody leaves") << QList<int>{9, 10} << 8 << QString();
        // With no students the close still succeeds and the list stays empty.
        QTest::newRow("no students") << QList<int>{} << -1 << QString();
    }
    void leavingClass()
    {
        QFETCH(QList<int>, grades);
        QFETCH(int, lastGrade);
        QFETCH(QString, after);
        TestLibrary library;
        for (int i = 0; i < grades.size(); ++i)
            library.addStudent(i + 1, u"Ad"_s, u"Soyad"_s, grades.at(i));
        // -1 maps to an empty optional, the same as passing {} in the other tests.
        const PeriodClose::LeavingRule rule{lastGrade < 0 ? std::nullopt : std::optional<qint64>(lastGrade)};
        QVERIFY(PeriodClose::close(library.db(), u"2025"_s, rule).isDone());
        QStringList left;
        Statement rows = library.db().prepare(u"SELECT SINIF FROM OGRNCLR ORDER BY SINIF"_s);
        while (rows.step())
            left << rows.text(0);
        QCOMPARE(left.join(u' '), after);
        // The school's last grade, once set, is kept for the next year.
        QCOMPARE(PeriodClose::savedLastGrade(library.db()), rule.lastGrade);
        QCOMPARE(PeriodClose::savedRule(library.db()).lastGrade, rule.lastGrade);
    }

    // Each label is closed on a fresh School whose history holds two rows, so a well-handled label
    // leaves 2 archive rows under the cleaned text.
    void periodLabel_data()
    {
        QTest::addColumn<QStringList>("labels"); // closed one after the other
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("rows"); // archive rows under `stored` afterwards
        QTest::newRow("blanks around are dropped") << QStringList{u"2024-2025 "_s} << u"2024-2025"_s << 2;
        QTest::newRow("a quote is kept") << QStringList{u"Ali'nin dönemi"_s} << u"Ali'nin dönemi"_s << 2;
        // A right-to-left override, a control character, a zero-width space, an embedded NUL, a
        // right-to-left mark and a newline are all removed, leaving only 2024-2025.
        QTest::newRow("NUL, controls, bidi and zero-width marks are dropped")
            << QStringList{QString(u"\u202E2024\u0001-\u200B2025\0\u200F\n"_s)} << u"2024-2025"_s << 2;
        // Fifty two-byte letters sit at the limit and are stored whole, so the limit of 50 counts
        // characters, not UTF-8 bytes.
        QTest::newRow("fifty characters fit") << QStringList{QString(50, u'Ş')} << QString(50, u'Ş') << 2;
    }
    void periodLabel()
    {
        QFETCH(QStringList, labels);
        QFETCH(QString, stored);
        QFETCH(int, rows);
        School school;
        for (const QString& label : labels) {
            QVERIFY(PeriodClose::close(school.db(), label, {}).isDone());
            // New history after each close gives the next label rows to archive; 101 is still a
            // student after one close.
            school.addHistory(101, u"K1"_s, u"Çalıkuşu"_s); // 101 is still there in the second year
        }
        QCOMPARE(school.countWhere(u"SELECT count(*) FROM YEDEKYIL WHERE DONEM = ?"_s, {stored}), rows);
        // archivedUnder cleans its argument the same way, so a leading blank still finds the
        // stored label.
        QCOMPARE(PeriodClose::archivedUnder(school.db(), u" "_s + stored), rows);
    }

    // When first is non-empty it is closed beforehand; again is then closed and must be refused,
    // with a message naming stored, the cleaned form of again.
    void closingAnArchivedPeriodAgainChangesNothing_data()
    {
        QTest::addColumn<QString>("first"); // closed before, or empty
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("stored");
        // School already holds an archive row under 2023-2024, so no earlier close is needed.
        QTest::newRow("a period archived long ago") << QString() << u"2023-2024"_s << u"2023-2024"_s;
        QTest::newRow("the period just closed") << u"2024-2025"_s << u" 2024-2025"_s << u"2024-2025"_s;
        QTest::newRow("the same label behind invisible marks")
            << u"2024-2025"_s << u"\u200B2024-2025\u202E"_s << u"2024-2025"_s;
    }
    void closingAnArchivedPeriodAgainChangesNothing()
    {
        QFETCH(QString, first);
        QFETCH(QString, again);
        QFETCH(QString, stored);
        School school;
        if (!first.isEmpty()) {
            QVERIFY(PeriodClose::close(school.db(), first, {}).isDone());
            // New history gives the repeated close rows to archive, so the refusal comes from the
            // label alone.
            school.addHistory(101, u"K1"_s, u"Çalıkuşu"_s);
        }
        const QString before = libraryFingerprint(school.db());
        const auto outcome = PeriodClose::close(school.db(), again, {});
        QVERIFY(outcome.isRefused());
        QCOMPARE(outcome.message(),
                 u"“%1” dönemi arşivde zaten var: bu dönem daha önce kapatılmış.\n"
                 u"Aynı dönem ikinci kez kapatılamaz; hiçbir şey değiştirilmedi."_s.arg(stored));
        // Equal fingerprints stand for a library left as it was.
        QCOMPARE(libraryFingerprint(school.db()), before);
    }

    // The first close happens at 12.06.2026 14:05:33, and the question is asked daysLater days on,
    // less one hour. Ten days less an hour still reads "10 gün önce". A gap of 180 days still
    // asks, 181 does not, and a clock earlier than the close reads as today.
    void aCloseSoonAfterTheLastAsksAgain_data()
    {
        QTest::addColumn<int>("daysLater");
        QTest::addColumn<int>("lastGrade");    // -1: the highest class leaves
        QTest::addColumn<QString>("question"); // empty: none
        const QString text =
            u"Son dönem kapatma 12.06.2026 tarihinde yapıldı (%1). Yeniden kapatılırsa bütün "
            u"öğrenciler bir sınıf daha yükseltilecek ve %2. Devam edilsin mi?"_s;
        // After the first close only 103 is in grade 12, hence 1 student; last grade 11 adds 102
        // for 2; with 13 nobody would leave.
        const QString twelfth = u"12. sınıftaki 1 öğrenci kayıttan silinecek"_s;
        QTest::newRow("the same day") << 0 << -1 << text.arg(u"bugün"_s, twelfth);
        QTest::newRow("ten days later") << 10 << -1 << text.arg(u"10 gün önce"_s, twelfth);
        QTest::newRow("180 days later") << 180 << -1 << text.arg(u"180 gün önce"_s, twelfth);
        QTest::newRow("181 days later") << 181 << -1 << QString();
        QTest::newRow("a year later") << 365 << -1 << QString();
        // A negative gap still asks and is worded as today.
        QTest::newRow("a clock set back") << -3 << -1 << text.arg(u"bugün"_s, twelfth);
        QTest::newRow("last grade 11")
            << 1 << 11
            << text.arg(u"1 gün önce"_s, u"11. ve 12. sınıflardaki 2 öğrenci kayıttan silinecek"_s);
        QTest::newRow("nobody would leave")
            << 1 << 13 << text.arg(u"1 gün önce"_s, u"kayıttan silinecek öğrenci yok"_s);
    }
    void aCloseSoonAfterTheLastAsksAgain()
    {
        QFETCH(int, daysLater);
        QFETCH(int, lastGrade);
        QFETCH(QString, question);
        School school;
        // Before any close there is no recorded close time.
        QVERIFY(!PeriodClose::lastClose(school.db()));
        const QDateTime closed(QDate(2026, 6, 12), QTime(14, 5, 33));
        {
            // The fixed clock is scoped to this block so the close records exactly closed, and its
            // scope ends before the second clock is made.
            const Clock::Fixed clock(closed);
            QVERIFY(PeriodClose::close(school.db(), u"2025-2026"_s, {}).isDone());
        }
        QCOMPARE(PeriodClose::lastClose(school.db()), std::optional(closed));

        // For daysLater 10 this is 22.06.2026 13:05:33.
        const Clock::Fixed clock(closed.addDays(daysLater).addSecs(-3600));
        const PeriodClose::LeavingRule rule{lastGrade < 0 ? std::nullopt : std::optional<qint64>(lastGrade)};
        const std::optional<QString> asked =
            PeriodClose::recentCloseQuestion(school.db(), rule, PeriodClose::lastClose(school.db()));
        QCOMPARE(asked.value_or(QString()), question);
        // Without a last close there is nothing to ask about, whatever the rule.
        QVERIFY(!PeriodClose::recentCloseQuestion(school.db(), rule, std::nullopt));
    }

    // Empty or blank labels cancel rather than refuse, and the library keeps its fingerprint.
    void emptyLabelChangesNothing_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << u"   "_s;
    }
    void emptyLabelChangesNothing()
    {
        QFETCH(QString, label);
        School school;
        const QString before = libraryFingerprint(school.db());
        QVERIFY(PeriodClose::close(school.db(), label, {}).isCancelled());
        QCOMPARE(libraryFingerprint(school.db()), before);
    }

    void overlongOrInvisibleLabelChangesNothing_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("refused"); // or cancelled like an empty label
        QTest::newRow("51 characters") << QString(51, u'a') << true;
        // Ten thousand characters are refused exactly as 51 are.
        QTest::newRow("10,000 characters") << QString(10000, u'2') << true;
        QTest::newRow("only marks and controls") << QString(u"\u202E\u200B\0\u0001 \u2066"_s) << false;
    }
    // Over-long labels are refused with the length message, while a label that cleans to nothing
    // is cancelled with no message. labelProblem must return the same text close does, which is
    // empty in the cancelled case.
    void overlongOrInvisibleLabelChangesNothing()
    {
        QFETCH(QString, label);
        QFETCH(bool, refused);
        School school;
        const QString before = libraryFingerprint(school.db());
        const auto outcome = PeriodClose::close(school.db(), label, {});
        QCOMPARE(outcome.isRefused(), refused);
        QCOMPARE(outcome.isCancelled(), !refused);
        QCOMPARE(outcome.message(),
                 refused ? u"Dönem adı çok uzun: en çok 50 karakter olabilir."_s : QString());
        QCOMPARE(PeriodClose::labelProblem(label), outcome.message());
        QCOMPARE(libraryFingerprint(school.db()), before);
    }

    // With no history to archive, the close still succeeds, the archive count stays the same and
    // classes still move up.
    void emptyHistoryStillPromotes()
    {
        School school;
        school.db().run(u"DELETE FROM ODNCVERLN"_s);
        const qint64 archived = school.count(u"YEDEKYIL"_s);
        QVERIFY(PeriodClose::close(school.db(), u"2025"_s, {}).isDone());
        QCOMPARE(school.count(u"YEDEKYIL"_s), archived);
        QCOMPARE(school.classes(), u"101:10 102:11 103:12"_s);
    }

    // Each row makes one kind of statement on one table fail: archiving, emptying the history,
    // moving open loans up, deleting leavers, promoting, and saving the last grade.
    void failureInAnyStatementChangesNothing_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        QTest::newRow("archive") << u"INSERT"_s << u"YEDEKYIL"_s;
        QTest::newRow("emptying the history") << u"DELETE"_s << u"ODNCVERLN"_s;
        QTest::newRow("open loans move up") << u"UPDATE"_s << u"ODNCVERLNGEC"_s;
        QTest::newRow("leavers") << u"DELETE"_s << u"OGRNCLR"_s;
        QTest::newRow("promotion") << u"UPDATE"_s << u"OGRNCLR"_s;
        // The close below passes last grade 12, which gives it a grade to write here.
        QTest::newRow("last grade kept") << u"INSERT"_s << u"PRGAYAR"_s;
    }
    void failureInAnyStatementChangesNothing()
    {
        QFETCH(QString, event);
        QFETCH(QString, table);
        School school;
        const QString before = libraryFingerprint(school.db());
        school.failOn(event, table);
        // close must let the DbError out, and the unchanged fingerprint afterwards shows that
        // every earlier step of the close was undone as well.
        QVERIFY_THROWS_EXCEPTION(DbError, (void)PeriodClose::close(school.db(), u"2025"_s, {12}));
        school.stopFailing();
        QCOMPARE(libraryFingerprint(school.db()), before);
    }

    // preview reports without writing. With no last grade, the two grade-12 students are leaving
    // and grades 9, 10 and 11 move up with one student each. The label " 2023-2024" is cleaned
    // before it is matched against the one archived row.
    void previewTellsWhatTheCloseWillDo()
    {
        School school;
        PeriodClose::Preview preview = PeriodClose::preview(school.db(), u" 2023-2024"_s, {});
        QCOMPARE(preview.loansToArchive, 2);
        QCOMPARE(preview.archivedUnderLabel, 1);
        QCOMPARE(preview.highestGrade, std::optional<qint64>(12));
        const auto text = [](const std::vector<PeriodClose::ClassCount>& counts) {
            QStringList list;
            for (const auto& c : counts)
                list << u"%1:%2"_s.arg(c.grade).arg(c.students);
            return list.join(u' ');
        };
        QCOMPARE(text(preview.movingUp), u"9:1 10:1 11:1"_s);
        QCOMPARE(text(preview.leaving), u"12:2"_s);
        QCOMPARE(preview.leavingStudents(), 2);
        // The leaver's open loan first.
        const ReportRows& loans = preview.openLoans;
        // The leaver's loan (104, DURUM Ayrılıyor) comes before the staying student's loan, whose
        // DURUM is empty.
        QCOMPARE(loans.rows.size(), 2);
        QCOMPARE(loans.rows.at(0).at(loans.columnIndex(u"OGRNMR"_s)).toLongLong(), 104);
        QCOMPARE(loans.rows.at(0).at(loans.columnIndex(u"DURUM"_s)).toString(), u"Ayrılıyor"_s);
        QCOMPARE(loans.rows.at(1).at(loans.columnIndex(u"DURUM"_s)).toString(), QString());
        QCOMPARE(preview.leavingOpenLoans, 1);
        // Every column the printed list reads is there.
        for (const ReportColumn& column : PeriodClose::openLoansLayout().columns) {
            // Each "{" followed by capitals in a layout cell names a column, so a cell with
            // {OGRNMR} needs an OGRNMR column in the rows; the static regex is compiled only once.
            static const QRegularExpression field(u"\\{([A-Z]+)"_s);
            for (const QRegularExpressionMatch& m : field.globalMatch(column.cell))
                QVERIFY2(loans.columnIndex(m.captured(1)) >= 0, qPrintable(m.captured(1)));
        }

        // With the last grade at 13 nobody leaves and nobody's loan is marked.
        preview = PeriodClose::preview(school.db(), u"yeni"_s, {13});
        // With last grade 13, no grade present leaves, grade 12's two students move up, and no
        // loan is marked; "yeni" matches no archived label.
        QCOMPARE(preview.archivedUnderLabel, 0);
        QCOMPARE(text(preview.leaving), QString());
        QCOMPARE(text(preview.movingUp), u"9:1 10:1 11:1 12:2"_s);
        QCOMPARE(preview.leavingOpenLoans, 0);
        // Reading the preview changed nothing.
        QCOMPARE(school.count(u"ODNCVERLN"_s), 2);
    }
};

QTEST_GUILESS_MAIN(PeriodCloseTest)
#include "PeriodCloseTest.moc"
