#include "Database.h"
#include "Ean13.h"
#include "GoldenText.h"
#include "Report.h"
#include "ReportFixtures.h"
#include "RowModel.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ReportRows)

namespace {
const ReportLayout& layout(const QString& name)
{
    const ReportLayout* found = ReportLayouts::find(name);
    if (!found)
        qFatal("no layout %s", qPrintable(name));
    return *found;
}

QStringList texts(const Drawing::Page& page)
{
    QStringList result;
    for (const auto& item : page.items) {
        if (const auto* text = std::get_if<Drawing::Text>(&item))
            result << text->text;
    }
    return result;
}

int countOf(const Report& report, const QString& text)
{
    int count = 0;
    for (int p = 0; p < report.pageCount(); ++p)
        count += int(texts(report.page(p)).count(text));
    return count;
}

ReportRows emptyLike(const ReportRows& rows)
{
    return ReportRows{rows.columns, {}};
}
} // namespace

class ReportLayoutsTest : public QObject
{
    Q_OBJECT
private slots:
    void matchesGoldenDisplayList_data();
    void matchesGoldenDisplayList();
    void titleReadsTheFirstRow_data();
    void titleReadsTheFirstRow();
    void branchGroupThatDoesNotFitStartsANewPage();
    void longGroupRunsOnWithItsHeaderOnce();
    void rowNumbersRunOnOrRestartPerGroup();
    void emptyResultPrintsOnePageWithZeroSums();
    void noticesFillPagesWholeAndEachClassStartsOne();
    void labelPrintsTheStoredNumberOrNothing_data();
    void labelPrintsTheStoredNumberOrNothing();
    void labelsFillColumnsTopToBottom();
    void zintRefusesAWrongCheckDigit();
    void rowsComeFromAStatementOrAListModel();
};

void ReportLayoutsTest::matchesGoldenDisplayList_data()
{
    using namespace ReportFixtures;
    QTest::addColumn<QString>("layoutName");
    QTest::addColumn<ReportRows>("rows");

    QStringList codes = labelCodes(71);
    codes[5] = u"86900A1234567"_s;
    QTest::newRow("family-a-Arsivsinifliste-group-moves") << u"Arsivsinifliste"_s << readingCounts({30, 10});
    QTest::newRow("family-b-snfayrlist") << u"snfayrlist"_s << loanHistory(3, 3);
    QTest::newRow("family-c-ogrlist") << u"ogrlist"_s << loanHistory(1, 4);
    QTest::newRow("iadedilmeyen") << u"iadedilmeyen"_s << openLoans(5);
    QTest::newRow("ktplist") << u"ktplist"_s << books(6);
    QTest::newRow("gecikmebildirim") << u"gecikmebildirim"_s << lateLoans({1, 3, 2, 1, 1, 2, 1});
    QTest::newRow("empty-Arsivtumogr") << u"Arsivtumogr"_s << emptyLike(readingCounts({1}));
    QTest::newRow("labels-71-Barkodsrlyaz") << u"Barkodsrlyaz"_s << labels(codes);
}

void ReportLayoutsTest::matchesGoldenDisplayList()
{
    QFETCH(QString, layoutName);
    QFETCH(ReportRows, rows);
    const Report report(layout(layoutName), rows, ReportFixtures::runDate());
    const QString path =
        QStringLiteral(OKUVAN_GOLDEN_DIR) + u'/' + QString::fromLatin1(QTest::currentDataTag()) + u".txt"_s;
    const QString difference = goldenDifference(path, report.toText());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void ReportLayoutsTest::titleReadsTheFirstRow_data()
{
    QTest::addColumn<QString>("layoutName");
    QTest::addColumn<QString>("title");
    const auto row = [](const char* name, const char* title) {
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(title);
    };
    row("snflist", "5. Sınıflar Okuma Listesi");
    row("subelist", "5 / C Sınıfı Okuma Listesi");
    row("tumogrlist", "Tüm Öğrenciler Kitap Okuma Listesi");
    row("tumogrsaylist", "Kitap Okuma Sayısına Göre Öğrenci Listesi");
    row("Arsivsinifliste", "2024-2025 Dönem 5. Sınıflar Okuma Listesi");
    row("Arsivsubeliste", "2024-2025 Dönemi 5 / C Sınıfı Okuma Listesi");
    row("Arsivtumogr", "2024-2025 Dönem Tüm Öğrenciler Kitap Okuma Listesi");
    row("Arsivokumasay", "2024-2025 Dönem Tüm Öğrenciler Kitap Okuma Listesi");
    row("snfayrlist", "5. Sınıflar Ayrıntılı Kitap Okuma Listesi");
    row("subeayrlist", "5 / C Sınıfı Ayrıntılı Kitap Okuma Listesi");
    row("tumograyrlist", "Tüm Öğrenciler Ayrıntılı Kitap Okuma Listesi");
    row("Arsivayrntsnflst", "2024-2025 Dönem 5. Sınıflar Ayrıntılı Kitap Okuma Listesi");
    row("Arsivayrntsb", "2024-2025 Dönem 5 / C Sınıfı Ayrıntılı Kitap Okuma Listesi");
    row("Arsivtumograyrnt", "2024-2025 Dönem Tüm Öğrenciler Ayrıntılı Kitap Okuma Listesi");
    row("ogrlist", "Kitap Okuma Listesi");
    row("Arsivogr", "Numara: 123");
    row("iadedilmeyen", "İade Edilmeyen Kitaplar");
    row("ktplist", "Kitap Listesi");
    row("ogrencilist", "Öğrenci Listesi");
}

void ReportLayoutsTest::titleReadsTheFirstRow()
{
    QFETCH(QString, layoutName);
    QFETCH(QString, title);
    const Report report(layout(layoutName), ReportFixtures::everyColumn(), ReportFixtures::runDate());
    QCOMPARE(report.title(), title);
    const QStringList first = texts(report.page(0));
    QVERIFY2(first.contains(title), qPrintable(first.join(u" | "_s)));
    QVERIFY(first.contains(u"12.12.2026"_s));
    if (layoutName == u"Arsivogr")
        QVERIFY(first.contains(u"Adı Soyadı:Ayşe Işık"_s));
    if (layoutName == u"ogrlist" || layoutName.contains(u"ayr"_s))
        QVERIFY(first.contains(u"Adı Soyadı: Ayşe Işık"_s) && first.contains(u"Sınıfı: 5 / C"_s));
}

void ReportLayoutsTest::branchGroupThatDoesNotFitStartsANewPage()
{
    const Report report(layout(u"Arsivsinifliste"_s), ReportFixtures::readingCounts({30, 10}),
                        ReportFixtures::runDate());
    QCOMPARE(report.pageCount(), 2);
    const QStringList first = texts(report.page(0));
    const QStringList second = texts(report.page(1));
    QVERIFY(first.contains(u"6 / A Sınıfı"_s));
    QVERIFY(!first.contains(u"6 / B Sınıfı"_s));
    QCOMPARE(second.first(), u"6 / B Sınıfı"_s);
    // Group sums and the report sum (Sayi is 1 + student % 7).
    int groupA = 0, groupB = 0;
    for (int s = 0; s < 40; ++s)
        (s < 30 ? groupA : groupB) += 1 + s % 7;
    QVERIFY(first.contains(u"Toplam: %1 Adet kitap okunmuştur."_s.arg(groupA)));
    QVERIFY(second.contains(u"Toplam: %1 Adet kitap okunmuştur."_s.arg(groupB)));
    QCOMPARE(second.last(), u" 6. SınıflarToplam %1 Adet kitap okumuştur."_s.arg(groupA + groupB));
}

void ReportLayoutsTest::longGroupRunsOnWithItsHeaderOnce()
{
    // A branch of 60 students is longer than a page: it starts on the first page and runs on.
    const Report kept(layout(u"snflist"_s), ReportFixtures::readingCounts({60}), ReportFixtures::runDate());
    QCOMPARE(kept.pageCount(), 2);
    QVERIFY(texts(kept.page(0)).contains(u"6 / A Sınıfı"_s));
    QCOMPARE(countOf(kept, u"6 / A Sınıfı"_s), 1);
    QCOMPARE(countOf(kept, u"Adı Soyadı"_s), 1); // headings stand in the group header only

    const Report detailed(layout(u"snfayrlist"_s), ReportFixtures::loanHistory(1, 50),
                          ReportFixtures::runDate());
    QCOMPARE(detailed.pageCount(), 2);
    QCOMPARE(countOf(detailed, u"Numarası: 200"_s), 1);
    QVERIFY(texts(detailed.page(1)).contains(u"50"_s));
}

void ReportLayoutsTest::rowNumbersRunOnOrRestartPerGroup()
{
    const Report continuous(layout(u"snflist"_s), ReportFixtures::readingCounts({2, 2}),
                            ReportFixtures::runDate());
    QCOMPARE(continuous.cells(2).first(), u"3"_s);
    QVERIFY(texts(continuous.page(0)).contains(u"4"_s));

    const Report perGroup(layout(u"tumograyrlist"_s), ReportFixtures::loanHistory(2, 3),
                          ReportFixtures::runDate());
    QStringList numbers;
    for (int r = 0; r < 6; ++r)
        numbers << perGroup.cells(r).first();
    QCOMPARE(numbers, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"1"_s, u"2"_s, u"3"_s}));
    QCOMPARE(countOf(perGroup, u"Kitap No"_s), 2); // one heading row per student
}

void ReportLayoutsTest::noticesFillPagesWholeAndEachClassStartsOne()
{
    const auto notices = [](const QList<int>& books) {
        return Report(layout(u"gecikmebildirim"_s), ReportFixtures::lateLoans(books),
                      ReportFixtures::runDate());
    };
    const auto pageOf = [](const Report& report, const QString& text) {
        for (int p = 0; p < report.pageCount(); ++p) {
            if (texts(report.page(p)).contains(text))
                return p;
        }
        return -1;
    };
    // Three students of 5 / A fit one page; the first of 5 / B starts the next.
    const Report oneEach = notices({1, 1, 1, 1});
    QCOMPARE(oneEach.pageCount(), 2);
    QCOMPARE(countOf(oneEach, u"Sayın 5 / A Sınıf Öğretmeni,"_s), 3);
    QCOMPARE(pageOf(oneEach, u"Numarası: 403"_s), 1);
    QVERIFY(texts(oneEach.page(1)).contains(u"Atatürk Ortaokulu"_s));

    // A notice that does not fit the rest of a page moves whole: its heading and its last book
    // stand on one page.
    const Report longer = notices({4, 4, 4});
    QCOMPARE(longer.pageCount(), 2);
    QCOMPARE(pageOf(longer, u"Numarası: 401"_s), 0);
    const QStringList second = texts(longer.page(1));
    QVERIFY(second.contains(u"Numarası: 402"_s));
    QVERIFY(second.contains(u"Küçük Prens 4"_s));
    QCOMPARE(second.count(u"Sınıf Öğretmeni (İmza)"_s), 1);

    // A cut line between two notices of a page, none above the first.
    int cuts = 0;
    for (const auto& item : oneEach.page(0).items) {
        if (const auto* line = std::get_if<Drawing::Line>(&item); line && line->dashed)
            ++cuts;
    }
    QCOMPARE(cuts, 2);
    // A student holding more books than a page takes runs on rather than losing a row.
    const Report huge = notices({60});
    QCOMPARE(countOf(huge, u"Küçük Prens 60"_s), 1);
    QCOMPARE(countOf(huge, u"Sınıf Öğretmeni (İmza)"_s), 1);
}

void ReportLayoutsTest::emptyResultPrintsOnePageWithZeroSums()
{
    for (const ReportLayout& each : ReportLayouts::all()) {
        const Report report(each, emptyLike(ReportFixtures::everyColumn()), ReportFixtures::runDate());
        QCOMPARE(report.pageCount(), 1);
    }
    const Report report(layout(u"Arsivsubeliste"_s), emptyLike(ReportFixtures::readingCounts({1})),
                        ReportFixtures::runDate());
    const QStringList shown = texts(report.page(0));
    QVERIFY(shown.contains(u" Dönemi  /  Sınıfı Okuma Listesi"_s));
    QVERIFY(shown.contains(u"Kitap Sayısı"_s));
    QCOMPARE(shown.last(), u"Toplam: 0 Adet kitap okunmuştur."_s);
}

void ReportLayoutsTest::labelPrintsTheStoredNumberOrNothing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("printed");
    QTest::newRow("check digit added") << u"400638133393"_s << u"4006381333931"_s;
    QTest::newRow("right check digit kept") << u"4006381333931"_s << u"4006381333931"_s;
    QTest::newRow("wrong check digit not printed") << u"4006381333930"_s << QString();
    QTest::newRow("consecutive wrong check digits") << u"8690000000009"_s << QString();
    QTest::newRow("longer than 13 not printed") << u"40063813339399"_s << QString();
    QTest::newRow("short, zero-filled to 12") << u"12345678901"_s << u"0123456789012"_s;
    QTest::newRow("blanks around") << u" 400638133393 "_s << u"4006381333931"_s;
    QTest::newRow("letter") << u"86900A1234567"_s << QString();
    QTest::newRow("sign") << u"-4006381333931"_s << QString();
    QTest::newRow("Arabic-Indic digits") << u"٤٠٠٦٣٨١٣٣٣٩٣"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void ReportLayoutsTest::labelPrintsTheStoredNumberOrNothing()
{
    QFETCH(QString, code);
    QFETCH(QString, printed);
    const auto digits = Ean13::labelDigits(code);
    QCOMPARE(digits.value_or(QString()), printed);
    if (digits)
        QVERIFY(Ean13::symbol(*digits) != nullptr);
}

void ReportLayoutsTest::labelsFillColumnsTopToBottom()
{
    QStringList codes = ReportFixtures::labelCodes(71);
    codes[15] = u"12AB"_s;
    const Report report(layout(u"Barkodyaz"_s), ReportFixtures::labels(codes), ReportFixtures::runDate());
    QCOMPARE(report.pageCount(), 2);
    const Drawing::Page first = report.page(0);
    QCOMPARE(first.items.size(), 70);
    const auto at = [&](int i) {
        const auto& item = first.items.at(i);
        if (const auto* code = std::get_if<Drawing::Barcode>(&item))
            return code->rect.topLeft();
        return std::get<Drawing::Text>(item).box.topLeft();
    };
    QCOMPARE(at(0), QPointF(9, 6.2));
    QCOMPARE(at(13), QPointF(9, 5 + 13 * 20 + 1.2));
    QCOMPARE(at(14), QPointF(49, 6.2));
    QCOMPARE(at(69), QPointF(169, 5 + 13 * 20 + 1.2));
    const auto& invalid = std::get<Drawing::Text>(first.items.at(15));
    QCOMPARE(invalid.text, u"Geçersiz kod"_s);
    QCOMPARE(report.labelText(15), u"Geçersiz kod"_s);
    QCOMPARE(report.labelText(3), u"0090000011113"_s); // zero-filled, check digit added
    QCOMPARE(report.page(1).items.size(), 1);
}

void ReportLayoutsTest::zintRefusesAWrongCheckDigit()
{
    QVERIFY(Ean13::symbol(u"4006381333930"_s) == nullptr);
    const auto symbol = Ean13::symbol(u"4006381333931"_s);
    QVERIFY(symbol);
    QCOMPARE(symbol->width, 226.0); // 113 modules of 2 units
}

void ReportLayoutsTest::rowsComeFromAStatementOrAListModel()
{
    QTemporaryDir dir;
    Database db = Database::open(dir.filePath(u"rows.db"_s), QString(), Database::Mode::Create);
    db.exec(u"CREATE TABLE T (A INTEGER, B TEXT, C TEXT)"_s);
    db.run(u"INSERT INTO T VALUES (?, ?, ?)"_s, {qint64(1), u"Işık"_s, QVariant()});
    db.run(u"INSERT INTO T VALUES (?, ?, ?)"_s, {qint64(2), u"O'Neill"_s, u"x"_s});
    Statement statement = db.prepare(u"SELECT * FROM T WHERE A >= ? ORDER BY A"_s);
    statement.bind(1, 1);
    const ReportRows fromStatement = ReportRows::fromStatement(statement);
    RowModel model;
    model.setQuery(db, u"SELECT * FROM T ORDER BY A"_s);
    const ReportRows fromModel = ReportRows::fromModel(model);
    for (const ReportRows& rows : {fromStatement, fromModel}) {
        QCOMPARE(rows.columns, (QStringList{u"A"_s, u"B"_s, u"C"_s}));
        QCOMPARE(rows.rows.size(), 2);
        QCOMPARE(rows.rows.at(1).at(1).toString(), u"O'Neill"_s);
        QVERIFY(!rows.rows.at(0).at(2).isValid());
        QCOMPARE(rows.columnIndex(u"b"_s), 1);
    }
}

QTEST_GUILESS_MAIN(ReportLayoutsTest)
#include "ReportLayoutsTest.moc"
