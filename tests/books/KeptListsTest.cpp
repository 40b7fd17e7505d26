#include "BookFixture.h"
#include "BookList.h"
#include "Books.h"
#include "Clock.h"
#include "DbError.h"
#include "Lending.h"
#include "ListBackups.h"
#include "PeriodClose.h"
#include "Returning.h"
#include "RowModel.h"
#include "SheetImport.h"
#include "Students.h"
#include "TestLibrary.h"
#include "Workbook.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The books and students lists are kept between openings while nothing is written; after every
// kind of change, whoever made it, reopening them must give exactly what a fresh read gives.
class KeptListsTest : public QObject
{
    Q_OBJECT

    enum class Change {
        BookAdded,
        BookCorrected,
        BookDeleted,
        BookLent,
        BookReturned,
        BooksImported,
        ManyBooksImported,
        StudentsImported,
        BookListCleared,
        BookListRestored,
        StudentListCleared,
        PeriodClosed,
        DatabaseRestored,
        OtherConnectionWrote,
        WriteRolledBack,
        TransactionRolledBack,
        BookReplaced,
        LetteredNumberAdded,
        BookAddedAmongLetteredNumbers,
        UnkeyedTableWritten,
        OneBookWrittenOften,
    };

    static QStringList books(BookList& list)
    {
        QStringList rows;
        for (int row = 0; row < list.count(); ++row) {
            const Book book = list.book(row);
            rows << QStringList{book.number,    book.title,  QString::number(book.copies),
                                book.publisher, book.author, QString::number(book.onShelf)}
                        .join(u'|');
        }
        return rows;
    }

    static QStringList rows(const RowModel& list)
    {
        QStringList rows;
        for (int row = 0; row < list.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < list.columnCount(); ++column)
                cells << list.value(row, column).toString();
            rows << cells.join(u'|');
        }
        return rows;
    }

    // The lists as a panel that has never read them would show them.
    static QStringList freshBooks(Database& db, bool byAuthor)
    {
        BookList list(db);
        byAuthor ? list.openByAuthor() : list.openStandard();
        return books(list);
    }

    static QStringList freshStudents(Database& db)
    {
        RowModel list;
        Students(db).openList(list);
        return rows(list);
    }

    static SheetTable sheet(const QStringList& headings, const QList<QStringList>& records)
    {
        SheetTable table{u"Liste"_s, {{1, headings}}};
        for (const QStringList& record : records)
            table.rows << SheetRow{int(table.rows.size()) + 1, record};
        return table;
    }

    static void import(Database& db, SheetImport::List list, const SheetTable& table)
    {
        const auto plan = SheetImport::check(db, list, table);
        QVERIFY(plan && plan->writable());
        QVERIFY(SheetImport::write(db, *plan).isDone());
    }

    // What a change needs before the lists are read: a list restore, a backup taken and then a
    // book deleted, so that the restore brings back what the kept list lacks.
    static void prepare(Change change, Database& db)
    {
        if (change == Change::BookAddedAmongLetteredNumbers) {
            QVERIFY(Books(db)
                        .add({u"5b"_s, u"Suskunlar"_s, u"İhsan Oktay Anar"_s, u"İletişim"_s, u"1"_s, {}})
                        .isDone());
            return;
        }
        if (change != Change::BookListRestored)
            return;
        QVERIFY(ListBackups::backup(db, ListBackups::List::Books, QDateTime(QDate(2026, 3, 1), QTime(9, 0)))
                    .isDone());
        QVERIFY(Books(db).remove({u"10"_s, u"Işık Yolu"_s}).isDone());
    }

    static void make(Change change, Database& db, TestLibrary& library, TestLibrary& other)
    {
        const Clock::Fixed clock(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        const auto listBackup = [&db](ListBackups::List list) {
            QVERIFY(ListBackups::backup(db, list, QDateTime(QDate(2026, 3, 1), QTime(9, 0))).isDone());
        };
        switch (change) {
        case Change::BookAdded:
            QVERIFY(
                Books(db).add({u"3"_s, u"Yaban"_s, u"Yakup Kadri"_s, u"İletişim"_s, u"2"_s, {}}).isDone());
            break;
        case Change::BookCorrected:
            QVERIFY(Books(db)
                        .update({u"5"_s, u"Kar"_s},
                                {u"5"_s, u"Kar"_s, u"Orhan Pamuk"_s, u"Can"_s, u"4"_s, u"3"_s})
                        .isDone());
            break;
        case Change::BookDeleted:
            QVERIFY(Books(db).remove({u"5"_s, u"Aşk"_s}).isDone());
            break;
        case Change::BookLent:
            QVERIFY(Lending(db)
                        .lend({QDate(2026, 3, 2), BookChoice{u"5"_s, u"Kar"_s}, false, u"15"_s, {}},
                              [](const QString&) { return true; })
                        .isDone());
            break;
        case Change::BookReturned: {
            const qint64 loan =
                library.addLoan(15, u"Ayşe"_s, u"Demir"_s, u"1"_s, u"Çalıkuşu"_s, u"2026-03-01 10:00:00"_s);
            // Written behind the lists' back like any other change: only the return is looked at.
            QVERIFY(Returning(db).giveBack({QDate(2026, 3, 2), true, true, false, loan}).isDone());
            break;
        }
        case Change::BooksImported:
            import(db, SheetImport::List::Books,
                   sheet({u"Numarası"_s, u"Kitap Adı"_s, u"Sayısı"_s, u"Yayınevi"_s, u"Yazarı"_s},
                         {{u"4"_s, u"Şeker Portakalı"_s, u"2"_s, u"Can"_s, u"José Mauro"_s},
                          { u"0"_s,
                            u"Ağrı Dağı Efsanesi"_s,
                            u"1"_s,
                            u"YKY"_s,
                            u"Yaşar Kemal"_s }}));
            break;
        case Change::ManyBooksImported: {
            // More books than are worth moving one by one.
            QList<QStringList> records;
            for (int number = 100; number < 140; ++number)
                records << QStringList{QString::number(number), u"Cilt %1"_s.arg(number), u"1"_s, u"Can"_s,
                                       u"Sait Faik"_s};
            import(db, SheetImport::List::Books,
                   sheet({u"Numarası"_s, u"Kitap Adı"_s, u"Sayısı"_s, u"Yayınevi"_s, u"Yazarı"_s}, records));
            break;
        }
        case Change::StudentsImported:
            import(db, SheetImport::List::Students,
                   sheet({u"Adı"_s, u"Soyadı"_s, u"Numarası"_s, u"Şubesi"_s, u"Sınıfı"_s},
                         {{ u"Ömer"_s,
                            u"Çağlar"_s,
                            u"1001"_s,
                            u"Ş"_s,
                            u"5"_s }}));
            break;
        case Change::BookListCleared:
            listBackup(ListBackups::List::Books);
            QVERIFY(ListBackups::clear(db, ListBackups::List::Books).isDone());
            break;
        case Change::BookListRestored:
            QVERIFY(ListBackups::restore(db, ListBackups::List::Books).isDone());
            break;
        case Change::StudentListCleared:
            listBackup(ListBackups::List::Students);
            QVERIFY(ListBackups::clear(db, ListBackups::List::Students).isDone());
            break;
        case Change::PeriodClosed:
            QVERIFY(PeriodClose::close(db, u"2025-2026"_s, {}).isDone());
            break;
        case Change::DatabaseRestored: {
            // As a restore does it: another file opened in the place of the one the lists read.
            const QString path = other.db().path();
            other.db().close();
            db = Database::open(path, QString());
            break;
        }
        case Change::OtherConnectionWrote: {
            // Another process (a headless import) or connection: the lists' own one wrote nothing.
            Database second = Database::open(db.path(), QString());
            second.run(u"UPDATE KTAPLAR SET RAFADET = 0 WHERE NUMARASI = '1'"_s);
            second.run(u"UPDATE OGRNCLR SET AD = 'Zeynep' WHERE NUMARA = 15"_s);
            break;
        }
        case Change::WriteRolledBack:
            library.failOn(u"INSERT"_s, u"KTAPLAR"_s);
            QVERIFY_THROWS_EXCEPTION(
                DbError,
                (void)Books(db).add({u"3"_s, u"Yaban"_s, u"Yakup Kadri"_s, u"İletişim"_s, u"2"_s, {}}));
            library.stopFailing();
            break;
        case Change::TransactionRolledBack:
            // The update hook hears of every row before the rollback undoes them all.
            db.exec(u"BEGIN"_s);
            db.run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, RAFADET) VALUES ('3', 'Yaban', 1, 1)"_s);
            db.run(u"DELETE FROM KTAPLAR WHERE NUMARASI = '5' AND KTPADI = 'Aşk'"_s);
            db.run(u"UPDATE KTAPLAR SET YAZAR = 'Ahmet Hamdi' WHERE NUMARASI = '1'"_s);
            db.exec(u"ROLLBACK"_s);
            break;
        case Change::BookReplaced:
            // The row a REPLACE removes reaches neither the hook nor the change count.
            db.run(u"INSERT OR REPLACE INTO KTAPLAR (NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET) "
                   u"VALUES ('5', 'Kar', 6, 'YKY', 'Ferit Edgü', 6)"_s);
            break;
        case Change::LetteredNumberAdded:
        case Change::BookAddedAmongLetteredNumbers:
            QVERIFY(
                Books(db).add({u"5A"_s, u"Yaban"_s, u"Yakup Kadri"_s, u"İletişim"_s, u"2"_s, {}}).isDone());
            break;
        case Change::OneBookWrittenOften:
            // One book, but more changes than the connection remembers.
            db.exec(u"BEGIN"_s);
            for (int write = 0; write <= Database::maxKeptChanges; ++write)
                db.run(u"UPDATE KTAPLAR SET RAFADET = RAFADET + 1 WHERE NUMARASI = '5' AND KTPADI = 'Kar'"_s);
            db.exec(u"COMMIT"_s);
            break;
        case Change::UnkeyedTableWritten:
            db.run(u"INSERT INTO SAYIMBEKLENEN (SAYIMNO, NUMARASI, KTPADI) VALUES (1, '5', 'Kar')"_s);
            db.run(u"UPDATE KTAPLAR SET RAFADET = 3 WHERE NUMARASI = '5' AND KTPADI = 'Kar'"_s);
            break;
        }
    }

private slots:
    void reopenedListsEqualAFreshReadAfterEveryChange_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("changesBooks");
        QTest::addColumn<bool>("changesStudents");
        // Whether the kept books are brought up to date in place rather than read again.
        QTest::addColumn<bool>("booksInPlace");
        QTest::newRow("book added") << Change::BookAdded << true << false << true;
        QTest::newRow("book corrected") << Change::BookCorrected << true << false << true;
        QTest::newRow("book deleted") << Change::BookDeleted << true << false << true;
        QTest::newRow("book lent") << Change::BookLent << true << false << true;
        QTest::newRow("book returned") << Change::BookReturned << true << false << true;
        // A few rows written through rowid tables are vouched for by the counts, whoever wrote them.
        QTest::newRow("books imported") << Change::BooksImported << true << false << true;
        QTest::newRow("many books imported") << Change::ManyBooksImported << true << false << false;
        QTest::newRow("students imported") << Change::StudentsImported << false << true << true;
        QTest::newRow("book list cleared") << Change::BookListCleared << true << false << false;
        QTest::newRow("book list restored") << Change::BookListRestored << true << false << false;
        QTest::newRow("student list cleared") << Change::StudentListCleared << false << true << false;
        QTest::newRow("period closed") << Change::PeriodClosed << false << true << true;
        QTest::newRow("whole database restored") << Change::DatabaseRestored << true << true << false;
        QTest::newRow("another connection wrote") << Change::OtherConnectionWrote << true << true << false;
        QTest::newRow("write rolled back") << Change::WriteRolledBack << false << false << true;
        QTest::newRow("transaction rolled back") << Change::TransactionRolledBack << false << false << true;
        QTest::newRow("book replaced") << Change::BookReplaced << true << false << true;
        QTest::newRow("first number with a letter") << Change::LetteredNumberAdded << true << false << false;
        QTest::newRow("book added among lettered numbers")
            << Change::BookAddedAmongLetteredNumbers << true << false << true;
        QTest::newRow("one book written often") << Change::OneBookWrittenOften << true << false << false;
        QTest::newRow("WITHOUT ROWID table written") << Change::UnkeyedTableWritten << true << false << false;
    }

    void reopenedListsEqualAFreshReadAfterEveryChange()
    {
        QFETCH(Change, change);
        QFETCH(bool, changesBooks);
        QFETCH(bool, changesStudents);
        QFETCH(bool, booksInPlace);
        BookFixture fixture;
        Database& db = fixture.db();
        TestLibrary library(db);
        library.addStudent(15, u"Ayşe"_s, u"Demir"_s, 9, u"A"_s);
        library.addStudent(16, u"Ali"_s, u"Işık"_s, 12, u"B"_s);
        // The library a whole-database restore brings back: other books, other students.
        TestLibrary other;
        BookFixture::fill(other.db());
        other.addBook(u"8"_s, u"Suç ve Ceza"_s);
        other.addStudent(20, u"İpek"_s, u"Şahin"_s);

        prepare(change, db);
        if (QTest::currentTestFailed())
            return;
        // Both lists read, the books in both orders, as a panel and a search leave them.
        BookList keptBooks(db);
        keptBooks.openByAuthor();
        keptBooks.openStandard();
        RowModel keptStudents;
        Students(db).openList(keptStudents);
        const QStringList booksBefore = books(keptBooks);
        const QStringList studentsBefore = rows(keptStudents);
        const int fullReads = keptBooks.fullReads();

        make(change, db, library, other);
        if (QTest::currentTestFailed())
            return;

        keptBooks.openStandard();
        QCOMPARE(books(keptBooks), freshBooks(db, false));
        keptBooks.openByAuthor();
        QCOMPARE(books(keptBooks), freshBooks(db, true));
        QCOMPARE(keptBooks.fullReads() == fullReads, booksInPlace);
        Students(db).openList(keptStudents);
        QCOMPARE(rows(keptStudents), freshStudents(db));
        // The case changed what it names, so the comparison above looked at a change.
        QCOMPARE(freshBooks(db, false) != booksBefore, changesBooks);
        QCOMPARE(freshStudents(db) != studentsBefore, changesStudents);
    }

    // Nothing written: reopening in the same order reads nothing, so a view keeps its place.
    void reopeningWithoutChangesKeepsTheRows()
    {
        BookFixture fixture;
        BookList books(fixture.db());
        books.openStandard();
        RowModel students;
        Students(fixture.db()).openList(students);
        QSignalSpy booksReset(&books, &QAbstractItemModel::modelReset);
        QSignalSpy studentsReset(&students, &QAbstractItemModel::modelReset);
        books.openStandard();
        Students(fixture.db()).openList(students);
        QCOMPARE(booksReset.count() + studentsReset.count(), 0);
    }
};

QTEST_GUILESS_MAIN(KeptListsTest)
#include "KeptListsTest.moc"
