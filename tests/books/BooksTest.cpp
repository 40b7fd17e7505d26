/*
 * Checks the books layer against a seeded fixture table: Books for adding, updating and removing;
 * BookList for its orders and look-ups; and BookSearch for the moves the search box makes. Each
 * test builds its own BookFixture, so every case starts from the seven rows in fixtureRows.
 * Afterwards the test compares the table with those rows, changed only as the case expects.
 * Data-driven cases pair a typed BookEntry with the exact Turkish message or stored row, and every
 * refusal must leave the table untouched. The order tests add extra rows and read the list back
 * row by row to pin down its case-ignoring Turkish alphabet sort.
 */
#include "Books.h"

#include "BookFixture.h"
#include "BookList.h"
#include "BookSearch.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets BookEntry values travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(BookEntry)

namespace {
// Rows read number|title|copies|publisher|author|shelf count and appear in the order the with
// helper sorts: number first, then title, both as plain text, so "10" sits between "1" and "2".
// Book 5|Beyaz Kale has 2 copies and 0 on the shelf, and book 7 has an empty publisher and author.
const QStringList fixtureRows = {
    u"1|Çalıkuşu|3|İnkılap|Reşat Nuri Güntekin|2"_s,
    u"10|Işık Yolu|1|Can|Ahmet Ümit|1"_s,
    u"2|İstanbul Hatırası|2|Everest|Ahmet Ümit|2"_s,
    u"5|Aşk|1|Yapı Kredi|Elif Şafak|1"_s,
    u"5|Beyaz Kale|2|İletişim|Orhan Pamuk|0"_s,
    u"5|Kar|4|İletişim|Orhan Pamuk|4"_s,
    u"7|Istanbul Notları|1|||1"_s,
};

// Takes copies third to keep the data rows short. The braced return then rearranges the values
// into BookEntry's member order: number, title, author, publisher, copies, shelf count.
BookEntry entry(const QString& number, const QString& title, const QString& copies,
                const QString& onShelf = {}, const QString& author = {}, const QString& publisher = {})
{
    return {number, title, author, publisher, copies, onShelf};
}

// Returns the table expected after one row is added: the copied rows gain the row and are sorted
// again the way fixture.rows() must list them.
QStringList with(QStringList rows, const QString& row)
{
    // The standard order: number, then title, both as text.
    rows << row;
    std::sort(rows.begin(), rows.end(), [](const QString& a, const QString& b) {
        const QStringList left = a.split(u'|');
        const QStringList right = b.split(u'|');
        // QString's operator< orders by UTF-16 code unit. So "05" goes before "1", "5|kar" goes
        // after "5|Kar", and "5|Benim Adım Kırmızı" goes before "5|Beyaz Kale" because n precedes
        // y.
        return std::pair(left[0], left[1]) < std::pair(right[0], right[1]);
    });
    return rows;
}
} // namespace

class BooksTest : public QObject
{
    Q_OBJECT

private slots:
    // Rows with several faults show which check runs first. "no number" leaves all three fields
    // empty and still gets the number message; "no title" also leaves the count empty and gets the
    // title message. So the checks run number, then title, then count.
    void addingChecksInOrderAndWritesNothingWhenRefused_data()
    {
        QTest::addColumn<BookEntry>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << entry(u""_s, u""_s, u""_s) << u"Lütfen kitap numarasını giriniz"_s;
        // Blanks and a tab alone count as no number, so the number is trimmed before the empty
        // check.
        QTest::newRow("number only blanks")
            << entry(u" \t "_s, u"Sefiller"_s, u"1"_s) << u"Lütfen kitap numarasını giriniz"_s;
        QTest::newRow("no title") << entry(u"30"_s, u""_s, u""_s) << u"Lütfen kitap adını giriniz"_s;
        QTest::newRow("no count") << entry(u"30"_s, u"Sefiller"_s, u"  "_s)
                                  << u"Lütfen kitap sayısını giriniz"_s;
        // Only plain ASCII digits pass. Letters, a comma fraction, a minus, a leading plus and an
        // Arabic-Indic digit all get this whole-number message.
        const QString notWhole = u"Kitap sayısı 0 ya da daha büyük bir tam sayı olmalıdır."_s;
        QTest::newRow("letters") << entry(u"30"_s, u"Sefiller"_s, u"iki"_s) << notWhole;
        QTest::newRow("fraction") << entry(u"30"_s, u"Sefiller"_s, u"1,5"_s) << notWhole;
        QTest::newRow("negative") << entry(u"30"_s, u"Sefiller"_s, u"-1"_s) << notWhole;
        // Any count above 999999 gets the size message rather than the whole-number one. This
        // holds even at 20 digits, which is past the signed 64-bit range of at most 19 digits.
        const QString tooLarge = u"Kitap sayısı çok büyük: en çok 999999 olabilir."_s;
        QTest::newRow("a million") << entry(u"30"_s, u"Sefiller"_s, u"1000000"_s) << tooLarge;
        QTest::newRow("12 digits") << entry(u"30"_s, u"Sefiller"_s, u"999999999999"_s) << tooLarge;
        QTest::newRow("20 digits") << entry(u"30"_s, u"Sefiller"_s, u"99999999999999999999"_s) << tooLarge;
        QTest::newRow("arabic-indic digit") << entry(u"30"_s, u"Sefiller"_s, u"\u0663"_s) << notWhole;
        QTest::newRow("plus sign") << entry(u"30"_s, u"Sefiller"_s, u"+3"_s) << notWhole;
        // Each length case is one past its bound: 31 characters for the number, 201 for the title,
        // 101 for the author and for the publisher. The storing test accepts the at-bound values
        // 30 and 200.
        QTest::newRow("number of 31") << entry(QString(31, u'9'), u"Sefiller"_s, u"1"_s)
                                      << u"Kitap numarası çok uzun: en çok 30 karakter olabilir."_s;
        QTest::newRow("title of 201") << entry(u"30"_s, u"Ş"_s.repeated(201), u"1"_s)
                                      << u"Kitap adı çok uzun: en çok 200 karakter olabilir."_s;
        QTest::newRow("author of 101") << entry(u"30"_s, u"Sefiller"_s, u"1"_s, {}, QString(101, u'a'))
                                       << u"Yazar adı çok uzun: en çok 100 karakter olabilir."_s;
        QTest::newRow("publisher of 101") << entry(u"30"_s, u"Sefiller"_s, u"1"_s, {}, {}, QString(101, u'a'))
                                          << u"Yayınevi çok uzun: en çok 100 karakter olabilir."_s;
        // The tab, the right-to-left override and CR LF leave nothing once removed and trimmed, so
        // the title counts as empty.
        QTest::newRow("title only controls")
            << entry(u"30"_s, u"\t\u202E\r\n"_s, u"1"_s) << u"Lütfen kitap adını giriniz"_s;
        // 5|Kar is the third row numbered 5, so the duplicate check must compare against every
        // book with that number, not only the first one found.
        QTest::newRow("taken pair, not the first with that number")
            << entry(u"5"_s, u"Kar"_s, u"1"_s) << u"Aynı numara ve isimde bir kitap kayıtlı"_s;
        // The number is trimmed before the duplicate check, so "5 " collides with 5|Aşk.
        QTest::newRow("taken pair, trailing blank on the number")
            << entry(u"5 "_s, u"Aşk"_s, u"1"_s) << u"Aynı numara ve isimde bir kitap kayıtlı"_s;
    }
    // A refusal must report isDone false and the exact message. The whole table must still equal
    // fixtureRows.
    void addingChecksInOrderAndWritesNothingWhenRefused()
    {
        QFETCH(BookEntry, typed);
        QFETCH(QString, message);
        BookFixture fixture;
        const Books::Result result = Books(fixture.db()).add(typed);
        QVERIFY(!result.isDone());
        QCOMPARE(result.message(), message);
        QCOMPARE(fixture.rows(), fixtureRows);
    }

    // Every row types an empty shelf count, and each stored row ends with its copies again, so an
    // added book starts with all copies on the shelf.
    void addingStoresTheBookWithEveryCopyOnTheShelf_data()
    {
        QTest::addColumn<BookEntry>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << entry(u"30"_s, u"Sefiller"_s, u"3"_s, u""_s, u"Victor Hugo"_s, u"Can"_s)
                               << u"30|Sefiller|3|Can|Victor Hugo|3"_s;
        // Number and title are trimmed, and the number stays text. The count is parsed, so " 007 "
        // is stored as 7, while "05" below stays distinct from "5".
        QTest::newRow("blanks and leading zeros")
            << entry(u"  31  "_s, u" Nutuk"_s, u" 007 "_s) << u"31|Nutuk|7|||7"_s;
        QTest::newRow("same number, another title")
            << entry(u"5"_s, u"Benim Adım Kırmızı"_s, u"1"_s) << u"5|Benim Adım Kırmızı|1|||1"_s;
        // Pairs are matched case-sensitively, so 5|kar can be added next to 5|Kar.
        QTest::newRow("same pair but for case") << entry(u"5"_s, u"kar"_s, u"2"_s) << u"5|kar|2|||2"_s;
        QTest::newRow("number is text: 05 is not 5") << entry(u"05"_s, u"Kar"_s, u"0"_s) << u"05|Kar|0|||0"_s;
        QTest::newRow("quote in the title")
            << entry(u"8"_s, u"O'Brien'ın Günlüğü"_s, u"1"_s) << u"8|O'Brien'ın Günlüğü|1|||1"_s;
        // The tab and the CR LF pair each become one space, and the trailing blank and the bidi
        // override go. The NUL inside the author is dropped, and 999999 is accepted as the largest
        // count.
        QTest::newRow("pasted tabs and line breaks are gaps, bidi marks go")
            << entry(u"9\t"_s, u"Suç\tve\r\nCeza \u202E"_s, u"999999"_s, {}, u"Dosto\u0000yevski"_s)
            << u"9|Suç ve Ceza|999999||Dostoyevski|999999"_s;
        // A 30-character number and a 200-character title sit exactly at their limits and are
        // stored whole.
        QTest::newRow("lengths at their bounds")
            << entry(QString(30, u'9'), u"Ş"_s.repeated(200), u"1"_s)
            << QString(30, u'9') + u'|' + u"Ş"_s.repeated(200) + u"|1|||1"_s;
    }
    // If the add is refused, its message is printed with the failure. Otherwise the table must
    // equal fixtureRows with the one stored row in its sorted place.
    void addingStoresTheBookWithEveryCopyOnTheShelf()
    {
        QFETCH(BookEntry, typed);
        QFETCH(QString, stored);
        BookFixture fixture;
        const Books::Result result = Books(fixture.db()).add(typed);
        QVERIFY2(result.isDone(), qPrintable(result.message()));
        QCOMPARE(fixture.rows(), with(fixtureRows, stored));
    }

    // number and title name the book to change. typed holds every new field, including the shelf
    // count, which update takes from the input and keeps separate from copies.
    void updating_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<BookEntry>("typed");
        QTest::addColumn<QString>("message"); // empty: done
        QTest::addColumn<QString>("stored");  // the book's row afterwards (when done)
        QTest::addColumn<QString>("loan");    // the lent copy's "number|title" afterwards
        QTest::newRow("copies changed, shelf count kept")
            << u"5"_s << u"Beyaz Kale"_s
            << entry(u"5"_s, u"Beyaz Kale"_s, u"6"_s, u"0"_s, u"Orhan Pamuk"_s, u"İletişim"_s) << QString()
            << u"5|Beyaz Kale|6|İletişim|Orhan Pamuk|0"_s << u"5|Beyaz Kale"_s;
        // The shelf count is trimmed and may go below zero, down to -999999. Beyond that, -1000000
        // gets the too-small message, and a lone minus gets the whole-number one.
        QTest::newRow("shelf count changed alone, may be negative")
            << u"5"_s << u"Beyaz Kale"_s
            << entry(u"5"_s, u"Beyaz Kale"_s, u"2"_s, u" -1 "_s, u"Orhan Pamuk"_s, u"İletişim"_s) << QString()
            << u"5|Beyaz Kale|2|İletişim|Orhan Pamuk|-1"_s << u"5|Beyaz Kale"_s;
        // Copies "03" are stored as 3. The book's own unchanged pair must not count as taken.
        QTest::newRow("own pair kept, all other fields changed")
            << u"5"_s << u"Kar"_s << entry(u"5"_s, u"Kar"_s, u"03"_s, u"1"_s, u"O. Pamuk"_s, u"YKY"_s)
            << QString() << u"5|Kar|3|YKY|O. Pamuk|1"_s << u"5|Beyaz Kale"_s;
        QTest::newRow("number and title both changed to a free pair")
            << u"5"_s << u"Kar"_s << entry(u"11"_s, u"Kar Masalı"_s, u"4"_s, u"4"_s) << QString()
            << u"11|Kar Masalı|4|||4"_s << u"5|Beyaz Kale"_s;
        // A corrected number or title of a lent book reaches its loans, so its return finds it.
        QTest::newRow("lent book's title corrected")
            << u"5"_s << u"Beyaz Kale"_s << entry(u"5"_s, u"Beyaz Kale (Roman)"_s, u"2"_s, u"0"_s)
            << QString() << u"5|Beyaz Kale (Roman)|2|||0"_s << u"5|Beyaz Kale (Roman)"_s;
        QTest::newRow("lent book's number corrected")
            << u"5"_s << u"Beyaz Kale"_s << entry(u"55"_s, u"Beyaz Kale"_s, u"2"_s, u"0"_s) << QString()
            << u"55|Beyaz Kale|2|||0"_s << u"55|Beyaz Kale"_s;
        QTest::newRow("shelf count at its bounds")
            << u"5"_s << u"Kar"_s << entry(u"5"_s, u"Kar"_s, u"999999"_s, u"-999999"_s) << QString()
            << u"5|Kar|999999|||-999999"_s << u"5|Beyaz Kale"_s;
        QTest::newRow("shelf count past its bounds")
            << u"5"_s << u"Kar"_s << entry(u"5"_s, u"Kar"_s, u"4"_s, u"-1000000"_s)
            << u"Rafta bulunan kitap sayısı çok küçük: en az -999999 olabilir."_s << QString()
            << u"5|Beyaz Kale"_s;
        QTest::newRow("minus alone") << u"5"_s << u"Kar"_s << entry(u"5"_s, u"Kar"_s, u"4"_s, u"-"_s)
                                     << u"Rafta bulunan kitap sayısı bir tam sayı olmalıdır."_s << QString()
                                     << u"5|Beyaz Kale"_s;
        const QString taken = u"Aynı numara ve isimde kitap kayıtlı olduğu için kayıt güncellenemedi."_s;
        // No book 10|Kar exists, yet the taken-pair refusal is expected rather than not-found,
        // because the new pair 5|Kar belongs to another book.
        QTest::newRow("new number whose book has this title")
            << u"10"_s << u"Kar"_s << entry(u"5"_s, u"Kar"_s, u"1"_s, u"1"_s) << taken << QString()
            << u"5|Beyaz Kale"_s;
        // 5|Kar comes after 5|Aşk among the books numbered 5, so the update's duplicate check also
        // looks past the first book with that number.
        QTest::newRow("same number, title of a later book with it")
            << u"5"_s << u"Aşk"_s << entry(u"5"_s, u"Kar"_s, u"1"_s, u"1"_s) << taken << QString()
            << u"5|Beyaz Kale"_s;
        QTest::newRow("copies not a whole number")
            << u"5"_s << u"Kar"_s << entry(u"5"_s, u"Kar"_s, u"4 adet"_s, u"4"_s)
            << u"Kitap sayısı 0 ya da daha büyük bir tam sayı olmalıdır."_s << QString() << u"5|Beyaz Kale"_s;
        QTest::newRow("shelf count not a whole number")
            << u"5"_s << u"Kar"_s << entry(u"5"_s, u"Kar"_s, u"4"_s, u"4.0"_s)
            << u"Rafta bulunan kitap sayısı bir tam sayı olmalıdır."_s << QString() << u"5|Beyaz Kale"_s;
        QTest::newRow("shelf count emptied")
            << u"5"_s << u"Kar"_s << entry(u"5"_s, u"Kar"_s, u"4"_s, u""_s)
            << u"Lütfen rafta bulunan kitap sayısını giriniz"_s << QString() << u"5|Beyaz Kale"_s;
        QTest::newRow("number emptied")
            << u"5"_s << u"Kar"_s << entry(u" "_s, u"Kar"_s, u"4"_s, u"4"_s)
            << u"Lütfen kitap numarasını giriniz"_s << QString() << u"5|Beyaz Kale"_s;
        // Only when the new pair is free and the book 5|Yok is missing is the not-found message
        // given.
        QTest::newRow("book gone meanwhile")
            << u"5"_s << u"Yok"_s << entry(u"5"_s, u"Yok"_s, u"1"_s, u"1"_s)
            << u"Güncellenecek kitap bulunamadı"_s << QString() << u"5|Beyaz Kale"_s;
    }
    void updating()
    {
        QFETCH(QString, number);
        QFETCH(QString, title);
        QFETCH(BookEntry, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        QFETCH(QString, loan);
        BookFixture fixture;
        // Adds an open loan row for 5|Beyaz Kale, so each case can see whether the loan tables
        // follow a corrected number or title.
        fixture.db().run(u"INSERT INTO ODNCVERLN (OGRNMR, KTPNMR, KTPAD, ALTRH, VERTRH) "
                         u"VALUES (120, '5', 'Beyaz Kale', '2026-11-01 10:00:00', '2026-11-02 10:00:00')"_s);
        const Books::Result result = Books(fixture.db()).update({number, title}, typed);
        QCOMPARE(result.message(), message);
        // An empty expected message means success, and isDone must agree with it.
        QCOMPARE(result.isDone(), message.isEmpty());
        if (!result.isDone()) {
            QCOMPARE(fixture.rows(), fixtureRows);
            return;
        }
        QStringList expected = fixtureRows;
        // Removes the old row by its number|title| prefix. The closing separator stops a pair like
        // 5|Kar from matching a longer title that starts with it.
        expected.removeIf([&](const QString& row) { return row.startsWith(number + u'|' + title + u'|'); });
        QCOMPARE(fixture.rows(), with(expected, stored));
        // The open loan and the loan history follow the book's number and title.
        QCOMPARE(fixture.db().scalar(u"SELECT KTPNMR || '|' || KTPAD FROM ODNCVERLNGEC"_s).toString(), loan);
        QCOMPARE(fixture.db().scalar(u"SELECT KTPNMR || '|' || KTPAD FROM ODNCVERLN"_s).toString(), loan);
    }

    // A lent book can be deleted without touching the other rows numbered 5 or its loan, whose
    // count stays 1. The title is matched case-sensitively, so "kar" finds nothing.
    void deletingRemovesOnlyThatNumberAndTitle_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("out on loan") << u"5"_s << u"Beyaz Kale"_s << u"Seçilen kitap silindi"_s;
        QTest::newRow("shares its number") << u"5"_s << u"Kar"_s << u"Seçilen kitap silindi"_s;
        QTest::newRow("title with another case") << u"5"_s << u"kar"_s << u"Silinecek kitap bulunamadı"_s;
    }
    void deletingRemovesOnlyThatNumberAndTitle()
    {
        QFETCH(QString, number);
        QFETCH(QString, title);
        QFETCH(QString, message);
        BookFixture fixture;
        const Books::Result result = Books(fixture.db()).remove({number, title});
        QCOMPARE(result.message(), message);
        QStringList expected = fixtureRows;
        // When nothing is found, the prefix matches no row, so the table must be unchanged.
        expected.removeIf([&](const QString& row) { return row.startsWith(number + u'|' + title + u'|'); });
        QCOMPARE(fixture.rows(), expected);
        QCOMPARE(fixture.loanCount(), 1);
    }

    // A Moved outcome makes found the new current book. Author and publisher searches switch the
    // list's order, while number and title searches here keep the standard one.
    void searching_data()
    {
        QTest::addColumn<int>("field"); // a BookList::Field; -1: nothing chosen
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("found"); // "number|title" of the new current book; empty: stays
        QTest::addColumn<int>("order");     // the list's order afterwards
        QTest::addColumn<QString>("message");
        const int standard = int(BookList::Order::Standard);
        const int byAuthor = int(BookList::Order::ByAuthor);
        const int byPublisher = int(BookList::Order::ByPublisher);
        // Numbers match as text prefixes in the standard order. "1" lands on 1|Çalıkuşu before
        // 10|Işık Yolu, and "5" lands on 5|Aşk, the first title with that number. An absent number
        // moves nothing and shows no message.
        QTest::newRow("number 1: in text order")
            << int(BookList::Field::Number) << u"1"_s << u"1|Çalıkuşu"_s << standard << QString();
        QTest::newRow("number shared: first title")
            << int(BookList::Field::Number) << u"5"_s << u"5|Aşk"_s << standard << QString();
        QTest::newRow("number absent: stays")
            << int(BookList::Field::Number) << u"9"_s << QString() << standard << QString();
        QTest::newRow("title, Turkish capital Ç")
            << int(BookList::Field::Title) << u"çalı"_s << u"1|Çalıkuşu"_s << standard << QString();
        QTest::newRow("title, dotless: IŞI")
            << int(BookList::Field::Title) << u"IŞI"_s << u"10|Işık Yolu"_s << standard << QString();
        QTest::newRow("title, I is not İ") << int(BookList::Field::Title) << u"ISTANBUL"_s
                                           << u"7|Istanbul Notları"_s << standard << QString();
        QTest::newRow("title, i is İ") << int(BookList::Field::Title) << u"istanbul"_s
                                       << u"2|İstanbul Hatırası"_s << standard << QString();
        QTest::newRow("author") << int(BookList::Field::Author) << u"orhan"_s << u"5|Beyaz Kale"_s << byAuthor
                                << QString();
        QTest::newRow("author with a Turkish letter")
            << int(BookList::Field::Author) << u"AHMET Ü"_s << u"10|Işık Yolu"_s << byAuthor << QString();
        // A missing author still moves, to the first row of the author order, which is book 7 with
        // its empty author.
        QTest::newRow("author absent: top of author order")
            << int(BookList::Field::Author) << u"zzz"_s << u"7|Istanbul Notları"_s << byAuthor << QString();
        QTest::newRow("publisher") << int(BookList::Field::Publisher) << u"İLETİŞİM"_s << u"5|Beyaz Kale"_s
                                   << byPublisher << QString();
        // With no field chosen, the message comes back and the order is untouched. An empty value
        // gives neither a move nor a message.
        QTest::newRow("nothing chosen")
            << -1 << u"k"_s << QString() << standard << u"Lütfen arama alanını seçiniz"_s;
        QTest::newRow("nothing typed")
            << int(BookList::Field::Number) << QString() << QString() << standard << QString();
    }
    void searching()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, found);
        QFETCH(int, order);
        QFETCH(QString, message);
        BookFixture fixture;
        BookList list(fixture.db());
        list.openStandard();
        // A negative field value stands for no choice and is passed on as nullopt.
        const BookSearch::Outcome outcome = BookSearch::find(
            list, field < 0 ? std::nullopt : std::optional<BookList::Field>(BookList::Field(field)), value);
        QCOMPARE(outcome.message, message);
        QCOMPARE(int(list.order()), order);
        // Only a Moved outcome may go with a found book; any other kind must go with an empty
        // found.
        QCOMPARE(outcome.kind == BookSearch::Outcome::Kind::Moved, !found.isEmpty());
        if (!found.isEmpty()) {
            const Book book = list.book(outcome.row);
            QCOMPARE(book.number + u'|' + book.title, found);
        }
    }

    void searchingPastUnusualTexts_data()
    {
        // Book 0's title is bound as raw bytes and cast to TEXT. One row holds a character that
        // needs four UTF-8 bytes, and the other holds bytes that are not valid UTF-8.
        QTest::addColumn<QByteArray>("odd"); // the title of book "0", as bytes
        QTest::newRow("four-byte character") << QByteArray("\xF0\x9F\x93\x9A Kitaplık");
        QTest::newRow("invalid UTF-8") << QByteArray("\xFF\xFE Bozuk");
    }
    void searchingPastUnusualTexts()
    {
        QFETCH(QByteArray, odd);
        BookFixture fixture;
        fixture.db().run(
            u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET) VALUES ('0', CAST(? AS TEXT), 1, '', '', 1)"_s,
            {odd});
        BookList list(fixture.db());
        list.openStandard();
        // The offsets of every later row must survive the odd one.
        QCOMPARE(list.book(list.locate(BookList::Field::Title, u"kar"_s)).title, u"Kar"_s);
        QCOMPARE(list.book(list.locate(BookList::Field::Title, u"ıstanbul"_s)).title, u"Istanbul Notları"_s);
        // Book 0 sorts first because "0" precedes "1" as text.
        QCOMPARE(list.locate(BookList::Field::Number, u"0"_s), 0);
    }

    void authorOrderFollowsTheTurkishAlphabet()
    {
        BookFixture fixture;
        int number = 20;
        for (const QString& author : {u"Zülfü Livaneli"_s, u"Çetin Altan"_s, u"ziya"_s, u"Ömer Seyfettin"_s,
                                      u"İlber Ortaylı"_s, u"Işıl Özgentürk"_s, u"Cemal Süreya"_s})
            fixture.db().run(
                u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET) VALUES (?, 'Kitap', 1, '', ?, 1)"_s,
                {number++, author});
        BookList list(fixture.db());
        list.openByAuthor();
        QStringList authors;
        for (int row = 0; row < list.count(); ++row)
            authors << list.book(row).author;
        QCOMPARE(authors,
                 (QStringList{u""_s, u"Ahmet Ümit"_s, u"Ahmet Ümit"_s, u"Cemal Süreya"_s, u"Çetin Altan"_s,
                              u"Elif Şafak"_s, u"Işıl Özgentürk"_s, u"İlber Ortaylı"_s, u"Orhan Pamuk"_s,
                              u"Orhan Pamuk"_s, u"Ömer Seyfettin"_s, u"Reşat Nuri Güntekin"_s, u"ziya"_s,
                              u"Zülfü Livaneli"_s}));
        // Ahmet Ümit has books 10 and 2, and "10" sorts first as text.
        QCOMPARE(list.book(1).number, u"10"_s); // one author's books by number as text
        // The author search sends ç to Çetin Altan, not Cemal Süreya, so c and ç are not folded
        // together.
        QCOMPARE(list.book(list.locate(BookList::Field::Author, u"ç"_s)).author, u"Çetin Altan"_s);
    }

    // Titles of one number, and numbers with letters, follow the Turkish alphabet with case
    // ignored: "armut" before "Aşk" and "Zeytin", Ç after C, I before İ, Ö after O, Ş after S.
    void standardOrderFollowsTheTurkishAlphabet()
    {
        BookFixture fixture;
        // These nine titles join the three fixture books numbered 5.
        for (const QString& title : {u"Zeytin"_s, u"armut"_s, u"Çilek"_s, u"İncir"_s, u"Ihlamur"_s,
                                     u"Şeftali"_s, u"Ödül"_s, u"Üzüm"_s, u"cevİz"_s})
            fixture.db().run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET) VALUES ('5', ?, 1, '', '', 1)"_s, {title});
        // The letter numbers mix case. In the standard list they come after every digit-led number
        // and sort A1, b2, C4, ç3 with case ignored.
        for (const QString& number : {u"b2"_s, u"ç3"_s, u"A1"_s, u"C4"_s})
            fixture.db().run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET) VALUES (?, 'Kitap', 1, '', '', 1)"_s, {number});
        BookList list(fixture.db());
        const auto books = [&list] {
            QStringList shown;
            for (int row = 0; row < list.count(); ++row)
                shown << list.book(row).number + u'|' + list.book(row).title;
            return shown;
        };
        const QStringList fives = {u"5|armut"_s, u"5|Aşk"_s,     u"5|Beyaz Kale"_s, u"5|cevİz"_s,
                                   u"5|Çilek"_s, u"5|Ihlamur"_s, u"5|İncir"_s,      u"5|Kar"_s,
                                   u"5|Ödül"_s,  u"5|Şeftali"_s, u"5|Üzüm"_s,       u"5|Zeytin"_s};
        list.openStandard();
        const QStringList standard =
            QStringList{u"1|Çalıkuşu"_s, u"10|Işık Yolu"_s, u"2|İstanbul Hatırası"_s} + fives +
            QStringList{u"7|Istanbul Notları"_s, u"A1|Kitap"_s, u"b2|Kitap"_s, u"C4|Kitap"_s, u"ç3|Kitap"_s};
        QCOMPARE(books(), standard);
        // openWithNumber keeps the same title order but shows only number 5, so 5|Kar is row 7
        // (armut 0 through İncir 6).
        list.openWithNumber(u"5"_s);
        QCOMPARE(books(), fives);
        QCOMPARE(list.rowOf({u"5"_s, u"Kar"_s}), 7);
    }

    // The modelReset spy counts re-reads. Typing o, or, orh in the author field must switch to
    // author order once and reuse that order for the longer prefixes.
    void listKeepsTheAuthorOrderAndReadsItOnce()
    {
        BookFixture fixture;
        BookList list(fixture.db());
        list.openStandard();
        QSignalSpy rereads(&list, &QAbstractItemModel::modelReset);
        for (const QString& typed : {u"o"_s, u"or"_s, u"orh"_s})
            QCOMPARE(list.book(BookSearch::find(list, BookList::Field::Author, typed).row).title,
                     u"Beyaz Kale"_s);
        QCOMPARE(rereads.count(), 1);

        // A number search now locates in author order: "10" comes before "1" there.
        const BookSearch::Outcome byNumber = BookSearch::find(list, BookList::Field::Number, u"1"_s);
        // Işık Yolu is book 10 by Ahmet Ümit, who sorts ahead of book 1's author.
        QCOMPARE(list.book(byNumber.row).title, u"Işık Yolu"_s);
        QStringList authors;
        for (int row = 0; row < list.count(); ++row)
            authors << list.book(row).author;
        QCOMPARE(authors, (QStringList{u""_s, u"Ahmet Ümit"_s, u"Ahmet Ümit"_s, u"Elif Şafak"_s,
                                       u"Orhan Pamuk"_s, u"Orhan Pamuk"_s, u"Reşat Nuri Güntekin"_s}));

        // The publisher search changes the order again; the standard statement brings it back.
        BookSearch::find(list, BookList::Field::Publisher, u"c"_s);
        // Only the publisher switch re-reads again, so the number search before it left the author
        // order in place.
        QCOMPARE(rereads.count(), 2);
        list.openStandard();
        // After openStandard, "1" once more reaches 1|Çalıkuşu.
        QCOMPARE(list.book(BookSearch::find(list, BookList::Field::Number, u"1"_s).row).title, u"Çalıkuşu"_s);
    }
};

QTEST_GUILESS_MAIN(BooksTest)
#include "BooksTest.moc"
