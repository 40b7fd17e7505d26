/*
 * Checks label generation and sheet layout without a window. LabelRun runs are made against a
 * TestLibrary database: sequential and random EAN-13 codes, refusals and write failures that must
 * leave the Barkod table as it was, and a next number that survives reopening. LabelSheets layouts
 * are rendered through Report, and item positions are read back as text by the places helper.
 * BookLabels tests build label rows from a BookList or a number range, one row per copy in numeric
 * order.
 */
#include "BookLabels.h"
#include "BookList.h"
#include "DbError.h"
#include "Ean13.h"
#include "LabelRun.h"
#include "LabelSheets.h"
#include "Report.h"
#include "ReportFixtures.h"
#include "TestLibrary.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace Qt::StringLiterals;

// Registering LabelField lets the refusal table carry the field that should get the focus.
Q_DECLARE_METATYPE(LabelField)

namespace {
// Reads the run's current label rows, taking the code from the first column.
QStringList codesOf(LabelRun& run)
{
    QStringList codes;
    for (const QVariantList& row : run.labelRows().rows)
        codes << row.at(0).toString();
    return codes;
}

// Where each item of a page stands, as "kind x y" with the label's top-left in mm.
QStringList places(const Drawing::Page& page)
{
    // Only barcodes and frames are listed; text items are skipped, so positions can be compared
    // without the printed titles.
    QStringList result;
    for (const Drawing::Item& item : page.items) {
        if (const auto* code = std::get_if<Drawing::Barcode>(&item))
            result << u"code %1 %2"_s.arg(code->rect.x()).arg(code->rect.y());
        else if (const auto* box = std::get_if<Drawing::Box>(&item))
            result << u"frame %1 %2"_s.arg(box->rect.x()).arg(box->rect.y());
    }
    return result;
}
} // namespace

class LabelsTest : public QObject
{
    Q_OBJECT
private slots:
    void sequentialCodesAreValidEan13_data();
    void sequentialCodesAreValidEan13();
    void randomCodesFollowThePrefix();
    void refusedRunChangesNothing_data();
    void refusedRunChangesNothing();
    void failedWriteLeavesTheTableAsItWas();
    void randomRunRepeatsNoCodeAndNoBookNumber();
    void nextNumberIsRememberedAcrossAReopening();
    void startPositionAndOffsetMoveTheLabels();
    void testPageFramesEveryPlace();
    void bookLabelsChooseTheirSymbology_data();
    void bookLabelsChooseTheirSymbology();
    void bookLabelsComeFromTheListOrARange();
    void randomRunSkipsCodesThatFindATwelveDigitBook();
    void bookLabelsOnePerCopyInNumberOrder();
};

// A sequential code is the prefix and the zero-padded number filling 12 digits, followed by the
// EAN-13 check digit. For 869 and 7: 869000000007 has weighted sum 8+18+9+21 = 56, so the check
// digit is 4, giving 8690000000074.
void LabelsTest::sequentialCodesAreValidEan13_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("start 7") << u"869"_s << u"3"_s << u"7"_s
                             << QStringList{u"8690000000074"_s, u"8690000000081"_s, u"8690000000098"_s};
    QTest::newRow("98 across 99 to 100")
        << u"869"_s << u"3"_s << u"98"_s
        << QStringList{u"8690000000982"_s, u"8690000000999"_s, u"8690000001002"_s};
    // Blanks around the fields and leading zeros in the count and start are ignored, giving the
    // same codes as the first row.
    QTest::newRow("leading zeros ignored")
        << u" 869 "_s << u"003"_s << u" 007"_s
        << QStringList{u"8690000000074"_s, u"8690000000081"_s, u"8690000000098"_s};
    // With no prefix the number alone is padded to 12 digits: 000000000001 gets check digit 7.
    QTest::newRow("no prefix") << QString() << u"2"_s << u"1"_s
                               << QStringList{u"0000000000017"_s, u"0000000000024"_s};
    QTest::newRow("prefix of 11 digits, one-digit numbers")
        << u"40063813339"_s << u"1"_s << u"3"_s << QStringList{u"4006381333931"_s};
    // Prefix and number may together take all 12 digits: 8 followed by the 11 digits 69000000000.
    QTest::newRow("number fills the twelve digits")
        << u"8"_s << u"1"_s << u"69000000000"_s << QStringList{u"8690000000005"_s};
}

void LabelsTest::sequentialCodesAreValidEan13()
{
    QFETCH(QString, prefix);
    QFETCH(QString, count);
    QFETCH(QString, start);
    QFETCH(QStringList, codes);
    TestLibrary library;
    LabelRun run(library.db());
    QVERIFY(run.sequential(prefix, count, start).isDone());
    QCOMPARE(codesOf(run), codes);
    for (const QString& code : codes)
        QVERIFY2(Ean13::isValid(code), qPrintable(code));
}

void LabelsTest::randomCodesFollowThePrefix()
{
    TestLibrary library;
    LabelRun run(library.db());
    QVERIFY(run.random(u"869"_s, u"3"_s).isDone());
    const QStringList codes = codesOf(run);
    QCOMPARE(codes.size(), 3);
    // The pattern shows random digits drawn only from 0 to 8, so each random place has nine
    // possibilities.
    static const QRegularExpression form(u"^869[0-8]{9}[0-9]$"_s);
    for (const QString& code : codes) {
        QVERIFY2(form.match(code).hasMatch() && Ean13::isValid(code), qPrintable(code));
    }

    // Eleven digits leave one random digit: nine codes in all, each once.
    QVERIFY(run.random(u"40063813339"_s, u"9"_s).isDone());
    const QStringList nine = codesOf(run);
    QCOMPARE(QSet<QString>(nine.cbegin(), nine.cend()).size(), 9);
}

// Each row gives the fields, the exact refusal message and the field that should take the focus.
// The count is checked before the start number, and the prefix is checked for digits before the
// count's value.
void LabelsTest::refusedRunChangesNothing_data()
{
    QTest::addColumn<bool>("sequential");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("message");
    QTest::addColumn<LabelField>("focus");
    const QString askCount = u"Lütfen üretilecek kod sayısını giriniz"_s;
    const QString digitsOnly = u"Ülke kodu veya kurum kodu yalnızca rakamlardan oluşmalıdır."_s;
    const QString wholeCount =
        u"Üretilecek kod sayısı bir tam sayı olmalıdır (yalnızca rakamlar, başında eksi işareti olabilir)."_s;
    QTest::newRow("random, count empty")
        << false << u"869"_s << u"  "_s << QString() << askCount << LabelField::Count;
    QTest::newRow("sequential, count asked before start")
        << true << u"869"_s << QString() << QString() << askCount << LabelField::Count;
    QTest::newRow("start empty") << true << u"869"_s << u"3"_s << QString()
                                 << u"Lütfen başlangıç numarasını giriniz"_s << LabelField::StartNumber;
    QTest::newRow("random, letter in prefix")
        << false << u"86A"_s << u"3"_s << QString() << digitsOnly << LabelField::Prefix;
    QTest::newRow("sequential, sign in prefix")
        << true << u"-869"_s << u"3"_s << u"7"_s << digitsOnly << LabelField::Prefix;
    QTest::newRow("Arabic-Indic digits")
        << false << u"٨٦٩"_s << u"3"_s << QString() << digitsOnly << LabelField::Prefix;
    const QString noLabels = u"Üretilecek kod sayısı en az 1 olmalıdır; etiket tablosu değiştirilmedi."_s;
    QTest::newRow("random, count zero")
        << false << u"869"_s << u"0"_s << QString() << noLabels << LabelField::Count;
    QTest::newRow("sequential, count negative")
        << true << u"869"_s << u"-3"_s << u"90"_s << noLabels << LabelField::Count;
    QTest::newRow("count not whole") << false << u"869"_s << u"2,5"_s << QString() << wholeCount
                                     << LabelField::Count;
    QTest::newRow("count over the limit")
        << true << u"869"_s << u"10001"_s << u"1"_s
        << u"Üretilecek kod sayısı çok büyük: en çok 10000 olabilir."_s << LabelField::Count;
    QTest::newRow("start not whole") << true << u"869"_s << u"3"_s << u"7x"_s
                                     << u"Başlangıç numarası yalnızca rakamlardan oluşmalıdır."_s
                                     << LabelField::StartNumber;
    QTest::newRow("start negative") << true << u"869"_s << u"3"_s << u"-7"_s
                                    << u"Başlangıç numarası yalnızca rakamlardan oluşmalıdır."_s
                                    << LabelField::StartNumber;
    // 869 with a start of 999999999 and a count of 2 ends at 1000000000. Its 10 digits plus the
    // 3-digit prefix make 13, so the refusal names the last number and points at the count.
    QTest::newRow("last number outgrows twelve digits")
        << true << u"869"_s << u"2"_s << u"999999999"_s
        << u"Ülke kodu veya kurum kodu (3 hane) ile son numara 1000000000 (10 hane) birlikte 12 haneyi "
           u"geçiyor. "
           u"Daha kısa bir kod ya da daha küçük bir başlangıç numarası giriniz."_s
        << LabelField::Count;
    // A 12-digit prefix with start 0 is already 13 digits on its first number, so the focus goes
    // to the start number instead.
    QTest::newRow("first number too long")
        << true << u"869123456789"_s << u"1"_s << u"0"_s
        << u"Ülke kodu veya kurum kodu (12 hane) ile son numara 0 (1 hane) "
           u"birlikte 12 haneyi geçiyor. Daha kısa bir kod ya da daha küçük "
           u"bir başlangıç numarası giriniz."_s
        << LabelField::StartNumber;
    // A random run needs at least one random digit, so a 12-digit prefix is refused at the prefix.
    QTest::newRow("random, no room for a random digit")
        << false << u"869123456789"_s << u"3"_s << QString()
        << u"Ülke kodu veya kurum kodu en çok 11 haneli olabilir: rastgele kodlar için en az bir hane kalmalıdır."_s
        << LabelField::Prefix;
    // An 11-digit prefix leaves 9 possible codes, so asking for 10 is refused at the count.
    QTest::newRow("random, more codes than the prefix allows")
        << false << u"40063813339"_s << u"10"_s << QString()
        << u"Bu ülke kodu veya kurum koduyla en çok 9 farklı kod üretilebilir; daha az kod isteyiniz ya da "
           u"daha "
           u"kısa bir kod giriniz."_s
        << LabelField::Count;
}

void LabelsTest::refusedRunChangesNothing()
{
    QFETCH(bool, sequential);
    QFETCH(QString, prefix);
    QFETCH(QString, count);
    QFETCH(QString, start);
    QFETCH(QString, message);
    QFETCH(LabelField, focus);
    TestLibrary library;
    LabelRun run(library.db());
    // A first run of 40 and 41 leaves the table's codes and next number 42 as the state each
    // refusal must keep.
    QVERIFY(run.sequential(u"869"_s, u"2"_s, u"40"_s).isDone());
    const QStringList before = codesOf(run);

    const auto outcome = sequential ? run.sequential(prefix, count, start) : run.random(prefix, count);
    QVERIFY(outcome.isRefused());
    QCOMPARE(outcome.message(), message);
    QCOMPARE(outcome.focus(), focus);
    QCOMPARE(codesOf(run), before);
    QCOMPARE(run.nextNumber().value_or(-1), qint64(42));
}

void LabelsTest::failedWriteLeavesTheTableAsItWas()
{
    TestLibrary library;
    LabelRun run(library.db());
    QVERIFY(run.sequential(u"869"_s, u"2"_s, u"40"_s).isDone());
    // failOn makes every INSERT into Barkod raise DbError. Both run kinds must throw, and the
    // codes and the next number must still be those of the earlier run.
    library.failOn(u"INSERT"_s, u"Barkod"_s);
    QVERIFY_THROWS_EXCEPTION(DbError, (void)run.sequential(u"869"_s, u"5"_s, u"90"_s));
    QVERIFY_THROWS_EXCEPTION(DbError, (void)run.random(u"869"_s, u"5"_s));
    library.stopFailing();
    QCOMPARE(codesOf(run), (QStringList{u"8690000000401"_s, u"8690000000418"_s}));
    QCOMPARE(run.nextNumber().value_or(-1), qint64(42));
}

// The same seed is used twice so the second run would otherwise repeat the first. Every 50th code
// of the first run (100 of them) is meanwhile made a book number, and the second run must avoid
// all of them and still return 5000 distinct codes.
void LabelsTest::randomRunRepeatsNoCodeAndNoBookNumber()
{
    TestLibrary library;
    // A wide space (nine random digits): a run drawn again from the same seed skips the codes
    // that have become book numbers meanwhile and draws others in their place.
    QStringList first;
    {
        QRandomGenerator seeded(20261213);
        LabelRun run(library.db(), &seeded);
        QVERIFY(run.random(u"869"_s, u"5000"_s).isDone());
        first = codesOf(run);
    }
    QSet<QString> books;
    for (int i = 0; i < first.size(); i += 50) {
        library.addBook(first.at(i), u"Kitap %1"_s.arg(i));
        books.insert(first.at(i));
    }
    QRandomGenerator seeded(20261213);
    LabelRun run(library.db(), &seeded);
    QVERIFY(run.random(u"869"_s, u"5000"_s).isDone());
    QStringList again = codesOf(run);
    QCOMPARE(again.size(), 5000);
    QCOMPARE(QSet<QString>(again.cbegin(), again.cend()).size(), 5000);
    QVERIFY(!QSet<QString>(again.cbegin(), again.cend()).intersects(books));

    // A narrow space (four random digits, 6,561 codes): 5,000 of them drawn at random would
    // repeat many times over; none does, and none is one of the 1,000 book numbers there.
    books.clear();
    for (int i = 0; i < 1000; ++i) {
        QString digits;
        // The digits of i*6 are written in base 9 with four places, using only digits 0 to 8. For
        // i below 1000, i*6 is at most 5994, below 9^4 = 6561, so the 1000 book codes are distinct
        // random codes.
        for (int rest = i * 6, d = 0; d < 4; ++d, rest /= 9)
            digits.prepend(QChar(u'0' + rest % 9));
        const QString twelve = u"86912345"_s + digits;
        library.addBook(twelve + Ean13::checkDigit(twelve), u"Dar %1"_s.arg(i));
        books.insert(twelve + Ean13::checkDigit(twelve));
    }
    QVERIFY(run.random(u"86912345"_s, u"5000"_s).isDone());
    again = codesOf(run);
    QCOMPARE(QSet<QString>(again.cbegin(), again.cend()).size(), 5000);
    QVERIFY(!QSet<QString>(again.cbegin(), again.cend()).intersects(books));
    // 6561 codes minus the 1000 book numbers leaves 5561, so asking for 5562 is refused and the
    // message gives that limit.
    const auto tooMany = run.random(u"86912345"_s, u"5562"_s);
    QVERIFY(tooMany.isRefused());
    QVERIFY(tooMany.message().contains(u"en çok 5561 farklı kod"_s));
}

void LabelsTest::nextNumberIsRememberedAcrossAReopening()
{
    TestLibrary library;
    {
        LabelRun run(library.db());
        // A fresh table has no next number. A sequential run of 98 to 100 sets it to 101, and a
        // later random run does not change it. Reopening the file must read 101 back.
        QVERIFY(!run.nextNumber());
        QVERIFY(run.sequential(u"869"_s, u"3"_s, u"98"_s).isDone());
        QVERIFY(run.random(u"869"_s, u"3"_s).isDone()); // a random run leaves it
    }
    const QString path = library.db().path();
    library.db().close();
    Database reopened = Database::open(path, QString());
    LabelRun run(reopened);
    QCOMPARE(run.nextNumber().value_or(-1), qint64(101));
}

void LabelsTest::startPositionAndOffsetMoveTheLabels()
{
    // The plain layout puts the first barcode at (9, 6.2) mm, which is 4 mm right and 1.2 mm down
    // from its place's (5, 5) corner.
    const QStringList codes{u"8690000000982"_s, u"8690000000999"_s, u"8690000001002"_s, u"8690000001019"_s};
    // Plain: the first label on the first place.
    const Report plain(LabelSheets::layout(LabelSheets::Kind::Sequential), ReportFixtures::labels(codes));
    QCOMPARE(plain.pageCount(), 1);
    QCOMPARE(places(plain.page(0)).first(), u"code 9 6.2"_s);

    // 68 places used: two labels at the foot of the last column, the other two on a new sheet;
    // everything 1.5 mm to the right and 0.5 mm up.
    const Report shifted(LabelSheets::layout(LabelSheets::Kind::Sequential, 68, QPointF(1.5, -0.5)),
                         ReportFixtures::labels(codes));
    QCOMPARE(shifted.pageCount(), 2);
    // Place 68 is column 4, row 12, so its corner is (165, 245) mm. Adding the barcode's (4, 1.2)
    // inset and the (1.5, -0.5) offset gives (170.5, 245.7). The second sheet starts again at
    // place 0: (10.5, 5.7).
    QCOMPARE(places(shifted.page(0)), (QStringList{u"code 170.5 245.7"_s, u"code 170.5 265.7"_s}));
    QCOMPARE(places(shifted.page(1)), (QStringList{u"code 10.5 5.7"_s, u"code 10.5 25.7"_s}));
    const Drawing::Barcode first = std::get<Drawing::Barcode>(shifted.page(0).items.at(0));
    QCOMPARE(first.digits, codes.at(0));
    QCOMPARE(std::get<Drawing::Barcode>(shifted.page(1).items.at(1)).digits, codes.at(3));

    // The offsets are kept in the settings, within bounds.
    TestLibrary library;
    QCOMPARE(LabelSheets::offset(library.db()), QPointF());
    LabelSheets::writeOffset(library.db(), QPointF(1.5, -35));
    // A y offset of -35 is stored clamped to -maxOffset, while 1.5 is within bounds and kept.
    QCOMPARE(LabelSheets::offset(library.db()), QPointF(1.5, -LabelSheets::maxOffset));
}

void LabelsTest::testPageFramesEveryPlace()
{
    ReportRows none = ReportFixtures::labels({});
    // The test page frames all 70 places even though 5 are marked used, and it moves each frame by
    // the offset: the first is at (5-1, 5+2) = (4, 7), the fifteenth starts the next column at
    // (44, 7), and the last is at (164, 267).
    const Report page(LabelSheets::layout(LabelSheets::Kind::TestPage, 5, QPointF(-1, 2)), none);
    QCOMPARE(page.pageCount(), 1);
    const QStringList shown = places(page.page(0));
    QCOMPARE(shown.size(), 70);
    QCOMPARE(shown.first(), u"frame 4 7"_s);
    QCOMPARE(shown.at(14), u"frame 44 7"_s);
    QCOMPARE(shown.last(), u"frame 164 267"_s);
    QVERIFY(Drawing::toText(page.page(0)).contains(u"box 4.00 7.00 40.00 20.00 outline"_s));
}

// A number of 12 digits gains its check digit and becomes EAN-13. A 13-digit number stays EAN-13
// only if its check digit is right. Other Latin-1 text goes out as Code 128. Text beyond Latin-1,
// or too long for the label, is printed as plain text lines instead of a barcode.
void LabelsTest::bookLabelsChooseTheirSymbology_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("printed");
    QTest::newRow("12 digits: check digit added") << u"400638133393"_s << u"ean13 4006381333931"_s;
    QTest::newRow("13 digits, right check digit") << u"4006381333931"_s << u"ean13 4006381333931"_s;
    QTest::newRow("13 digits, wrong check digit") << u"4006381333930"_s << u"code128 4006381333930"_s;
    QTest::newRow("short number") << u"1234"_s << u"code128 1234"_s;
    QTest::newRow("letters and signs") << u"DEM-001/7"_s << u"code128 DEM-001/7"_s;
    QTest::newRow("too long for the label, on two lines")
        << u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"_s << u"text ABCDEFGHIJKLMNO|PQRSTUVWXYZ0123"_s;
    QTest::newRow("beyond Latin-1") << u"Ş-12"_s << u"text Ş-12"_s;
}

void LabelsTest::bookLabelsChooseTheirSymbology()
{
    QFETCH(QString, number);
    QFETCH(QString, printed);
    ReportRows rows;
    rows.columns = {u"Barkod"_s, u"KTPADI"_s};
    rows.rows << QVariantList{number, u"Küçük Prens ve Uzun Bir Alt Başlık"_s};
    const Report report(LabelSheets::layout(LabelSheets::Kind::Books), rows);
    const Drawing::Page page = report.page(0);
    QString shown;
    // The first item is either the barcode or, failing that, the first text line. The 2 mm margins
    // inside the 5 to 45 mm label leave room for the quiet zones.
    if (const auto* code = std::get_if<Drawing::Barcode>(&page.items.at(0))) {
        shown = (code->symbology == Drawing::Symbology::Ean13 ? u"ean13 "_s : u"code128 "_s) + code->digits;
        // Inside the label, with room to spare for the quiet zones.
        QVERIFY(code->rect.left() >= 5 + 2 && code->rect.right() <= 45 - 2);
    } else {
        QStringList lines;
        // In the text case every item but the last is a line of the number, and the last item is
        // the title.
        for (qsizetype i = 0; i + 1 < page.items.size(); ++i)
            lines << std::get<Drawing::Text>(page.items.at(i)).text;
        shown = u"text "_s + lines.join(u'|');
    }
    QCOMPARE(shown, printed);
    // labelText gives the number as printed, without the kind word and with the lines joined, so
    // it matches the expectation after section and remove.
    QCOMPARE(report.labelText(0), printed.section(u' ', 1).remove(u'|'));
    QCOMPARE(std::get<Drawing::Text>(page.items.last()).text, u"Küçük Prens ve Uzun Bir Alt Başlık"_s);
}

void LabelsTest::bookLabelsComeFromTheListOrARange()
{
    TestLibrary library;
    for (const QString& number : {u"10"_s, u"9"_s, u"0011"_s, u"A5"_s, u"100"_s, u"12"_s})
        library.addBook(number, u"Kitap "_s + number, 1, 1);
    library.addBook(u"10"_s, u"Başka Kitap"_s, 1, 1);

    ReportRows rows;
    // The range is numeric and ignores blanks: 9 to 11 takes 9, both books numbered 10, and 0011,
    // but not A5, 12 or 100.
    QVERIFY(BookLabels::fromRange(library.db(), u"9"_s, u" 11"_s, rows).isDone());
    QStringList numbers;
    for (const QVariantList& row : rows.rows)
        numbers << row.at(0).toString() + u'|' + row.at(1).toString();
    QCOMPARE(numbers,
             (QStringList{u"9|Kitap 9"_s, u"10|Başka Kitap"_s, u"10|Kitap 10"_s, u"0011|Kitap 0011"_s}));

    const auto reversed = BookLabels::fromRange(library.db(), u"12"_s, u"9"_s, rows);
    QCOMPARE(reversed.message(), u"İlk kitap numarası son kitap numarasından büyük olamaz."_s);
    QCOMPARE(BookLabels::fromRange(library.db(), u"1a"_s, u"9"_s, rows).focus(), BookLabels::Field::From);
    QCOMPARE(BookLabels::fromRange(library.db(), u"200"_s, u"300"_s, rows).message(),
             u"Bu aralıkta numarası olan kitap yok."_s);
    // Every refusal above returns before touching rows, so the four rows from the accepted range
    // are still there.
    QCOMPARE(rows.rows.size(), 4); // refusals leave the rows alone

    BookList list(library.db());
    // The list opened on number 10 holds the two books sharing that number, and fromList sets the
    // Barkod and KTPADI columns.
    list.openWithNumber(u"10"_s);
    QVERIFY(BookLabels::fromList(&list, rows).isDone());
    QCOMPARE(rows.rows.size(), 2);
    QCOMPARE(rows.columns, (QStringList{u"Barkod"_s, u"KTPADI"_s}));
    QVERIFY(BookLabels::fromList(nullptr, rows).isRefused());
}

// Eight of the nine codes (digits 0 to 7) are taken by books, leaving only the code made from
// digit 8 and its check digit. Asking for two is refused with a limit of 1.
void LabelsTest::randomRunSkipsCodesThatFindATwelveDigitBook()
{
    // Eleven digits of prefix leave nine codes; eight of them carry the twelve digits of a book
    // the desk would find by them, so one code is left.
    TestLibrary library;
    for (int digit = 0; digit < 8; ++digit)
        library.addBook(u"40063813339"_s + QChar(u'0' + digit), u"Eski %1"_s.arg(digit));
    LabelRun run(library.db());
    QVERIFY(run.random(u"40063813339"_s, u"1"_s).isDone());
    QCOMPARE(codesOf(run), QStringList{u"400638133398"_s + Ean13::checkDigit(u"400638133398"_s)});
    const auto tooMany = run.random(u"40063813339"_s, u"2"_s);
    QVERIFY(tooMany.isRefused());
    QVERIFY(tooMany.message().contains(u"en çok 1 farklı kod"_s));
}

void LabelsTest::bookLabelsOnePerCopyInNumberOrder()
{
    TestLibrary library;
    library.addBook(u"1000"_s, u"Binlik"_s, 1, 1);
    library.addBook(u"100"_s, u"Yüzlük"_s, 3, 0);
    library.addBook(u"10"_s, u"Onluk"_s, 2, 2);
    library.addBook(u"9"_s, u"Dokuz"_s, 1, 1);
    library.addBook(u"1"_s, u"Birlik"_s, 2, 1);
    // The third argument to addBook sets how many rows each book gets: 2, 1, 2, 3 and 1. The order
    // is numeric, so 9 comes before 10 and 100, and the list and the range must give the same
    // rows.
    const QStringList expected = {u"1"_s,   u"1"_s,   u"9"_s,   u"10"_s,  u"10"_s,
                                  u"100"_s, u"100"_s, u"100"_s, u"1000"_s};
    const auto numbersOf = [](const ReportRows& rows) {
        QStringList numbers;
        for (const QVariantList& row : rows.rows)
            numbers << row.at(0).toString();
        return numbers;
    };
    ReportRows rows;
    BookList list(library.db());
    list.openStandard();
    QVERIFY(BookLabels::fromList(&list, rows).isDone());
    QCOMPARE(numbersOf(rows), expected);
    QVERIFY(BookLabels::fromRange(library.db(), u"1"_s, u"1000"_s, rows).isDone());
    QCOMPARE(numbersOf(rows), expected);
}

QTEST_MAIN(LabelsTest)
#include "LabelsTest.moc"
