/*
 * Tests each spreadsheet reader (xlsx, xls, ods and csv) through `Spreadsheets::open`,
 * `Workbook::sheet` and the helpers under them. The helpers turn a sheet into lines of "number:
 * cell|cell" and collect either a table or a `ReadProblem`. Data-driven Qt tests then compare what
 * committed fixtures, files written into temporary folders and packages built in memory read as.
 * Other tests drive `SheetReading::GuardedXml` token by token, and check the text that numbers and
 * serial dates are shown as. Each test stands alone: files it makes live in a `QTemporaryDir` that
 * is removed when the test returns.
 */
#include "SheetExport.h"
#include "SheetReading.h"
#include "SpreadsheetFixtures.h"
#include "TestLibrary.h"
#include "Workbook.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// Registers both types with Qt's meta-type system so that `QTest::addColumn` and `QFETCH` can
// carry `ReadProblem` and `ReadLimits` values as test data columns.
Q_DECLARE_METATYPE(ReadProblem)
Q_DECLARE_METATYPE(ReadLimits)

namespace {
// A row as "number: cell|cell|…", to compare whole sheets in one line each.
QStringList lines(const SheetTable& table)
{
    // Uses the row's own number, not its index, so rows left out show as gaps. Row 4 of books.xlsx
    // becomes "4: 9789750719387|Çalıkuşu|3|…" and the following "7: …" shows that row 6 was
    // skipped.
    QStringList result;
    for (const SheetRow& row : table.rows)
        result.append(u"%1: %2"_s.arg(row.number).arg(row.cells.join(u'|')));
    return result;
}

// Puts both places a read can fail into one result: the problem from opening the file, or whatever
// reading the first sheet returns (a table or its own problem).
std::variant<SheetTable, ReadProblem> readOrProblem(const QString& path, const ReadLimits& limits = {})
{
    OpenedWorkbook opened = Spreadsheets::open(path, limits);
    if (auto* problem = std::get_if<ReadProblem>(&opened))
        return *problem;
    // The sheet's result is returned as it stands, so a problem met while reading the sheet
    // reaches the caller just like one met while opening.
    return std::get<std::unique_ptr<Workbook>>(opened)->sheet(0);
}

// The tokens as "<name>", text and "</name>", ending in "!" where the reading failed.
QString tokens(const QByteArray& xml)
{
    // Walks the reader until `next()` returns false. Start and end tags are written with their
    // prefix-free names, and every other token adds its text.
    SheetReading::GuardedXml reader(xml);
    QString result;
    while (reader.next()) {
        if (reader.isStart())
            result += u'<' + QString::fromLatin1(reader.name()) + u'>';
        else if (reader.isEnd())
            result += u"</"_s + QString::fromLatin1(reader.name()) + u'>';
        else
            result += reader.text();
    }
    // The "!" marks that the reader stopped because it failed, not because the document ended. So
    // "<a>!" means one start tag was read before the failure, and a lone "!" means nothing was
    // read.
    return reader.failed() ? result + u'!' : result;
}
} // namespace

// Every slot below is an independent test; each `_data` slot fills the rows that its namesake runs
// once each.
class SpreadsheetReadersTest : public QObject
{
    Q_OBJECT

private slots:
    // Numbers without ".0" or exponent, numbers kept as text, dates, formulas' values, blank
    // rows left out and the rows numbered as the spreadsheet program shows them.
    void cellsReadAsAPersonSeesThem_data()
    {
        // Books has a header on row 3 and a blank row 6. Row 5 keeps "0012" as text, row 7's
        // publisher comes from a formula, and row 8 shows a date as "15.10.1927" in the
        // publisher's column.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        const QStringList books = {
            u"3: Numarası|Kitap Adı|Sayısı|Yayınevi|Yazarı|Rafta"_s,
            u"4: 9789750719387|Çalıkuşu|3|İş Bankası Kültür Yayınları|Reşat Nuri Güntekin|1"_s,
            u"5: 0012|Şeker Portakalı|2|Can Yayınları|José Mauro de Vasconcelos|0"_s,
            u"7: 45|Kar|4|İletişim Yayınları|Orhan Pamuk|4"_s,
            u"8: 46|Nutuk|1|15.10.1927|Mustafa Kemal Atatürk|1"_s,
        };
        // Index 3 of the list is file row 7, the one whose publisher is a formula.
        QStringList booksWithoutFormula = books;
        booksWithoutFormula[3] = u"7: 45|Kar|4||Orhan Pamuk|4"_s; // FreeXL gives formulas no value
        QTest::newRow("xlsx") << u"books.xlsx"_s << books;
        QTest::newRow("ods") << u"books.ods"_s << books;
        QTest::newRow("csv") << u"books.csv"_s << books;
        QTest::newRow("xls") << u"books.xls"_s << booksWithoutFormula;
        // Rich-text fixtures hold cells split into formatted runs, which must read joined as one
        // plain string.
        const QStringList students = {u"1: Numarası|Adı|Soyadı|Sınıfı|Şubesi"_s,
                                      u"2: 3001|Ayşe Nur|Öztürk|4|A"_s};
        QTest::newRow("xlsx rich text") << u"rich-text.xlsx"_s << students;
        QTest::newRow("xls rich text") << u"rich-text.xls"_s << students;
        QTest::newRow("ods rich text") << u"rich-text.ods"_s << students;
        const QStringList classList = {u"1: Adı|Soyadı|Numarası|Şubesi|Sınıfı"_s,
                                       u"2: Ömer|Çağlar|1001|Ş|5"_s, u"3: Gülşah|Işıklı|1002|A|5"_s,
                                       u"4: İpek|Üstün|1003|B|6"_s};
        QTest::newRow("csv in Windows-1254 with semicolons") << u"students-1254.csv"_s << classList;
        // Here too a blank row is left out (no row 6), row 7 keeps an empty second cell as an
        // empty field, and "5a" and "120" stay text as written.
        QTest::newRow("csv with a byte-order mark") << u"student-problems-bom.csv"_s
                                                    << QStringList{u"1: Numarası|Adı|Soyadı|Sınıfı|Şubesi"_s,
                                                                   u"2: 1001|Ali|Kaya|5|A"_s,
                                                                   u"3: 1002|Ayşe|Demir|5a|B"_s,
                                                                   u"4: 1003|Can|Ekin|6|C"_s,
                                                                   u"5: 1003|Cem|Er|6|C"_s,
                                                                   u"7: 1005||Şen|7|D"_s,
                                                                   u"8: 1006|Ece|Tan|120|A"_s};
    }
    void cellsReadAsAPersonSeesThem()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        // `readSheet` returns `std::nullopt` when either opening or reading sheet 0 fails, so the
        // `QVERIFY` catches both.
        const auto table = readSheet(fixture(file));
        QVERIFY(table);
        QCOMPARE(lines(*table), expected);
    }

    // Every sheet by its name; the chosen one is read, whichever is active.
    void readsTheChosenSheet_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << u"students.xlsx"_s;
        QTest::newRow("xls") << u"students.xls"_s;
        QTest::newRow("ods") << u"students.ods"_s;
    }
    void readsTheChosenSheet()
    {
        QFETCH(QString, file);
        // Opens the workbook directly rather than through `readSheet`, because this test needs the
        // sheet names and a sheet other than the first.
        OpenedWorkbook opened = Spreadsheets::open(fixture(file));
        QVERIFY(std::holds_alternative<std::unique_ptr<Workbook>>(opened));
        Workbook& workbook = *std::get<std::unique_ptr<Workbook>>(opened);
        QCOMPARE(workbook.sheetNames(), (QStringList{u"Sınıf Listesi"_s, u"Notlar"_s}));
        // Index 1 is the second name in `sheetNames()`, "Notlar". Its one data row differs from
        // the first sheet's, so reading the wrong sheet fails the comparison.
        auto second = workbook.sheet(1);
        QVERIFY(std::holds_alternative<SheetTable>(second));
        QCOMPARE(lines(std::get<SheetTable>(second)),
                 (QStringList{u"1: Numarası|Adı|Soyadı|Sınıfı|Şubesi"_s, u"2: 2001|Deniz|Yılmaz|7|C"_s}));
        QCOMPARE(std::get<SheetTable>(second).name, u"Notlar"_s);
    }

    // The kind comes from the bytes: a workbook under a misleading name reads the same.
    void kindToldByContentNotName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("misleadingName");
        QTest::addColumn<int>("kind");
        // The kind is passed as an int so it fits a plain test column; each row pairs a fixture
        // with an extension that belongs to another kind.
        QTest::newRow("xlsx named .csv")
            << u"books.xlsx"_s << u"liste.csv"_s << int(Spreadsheets::Kind::Xlsx);
        QTest::newRow("xls named .xlsx") << u"books.xls"_s << u"liste.xlsx"_s << int(Spreadsheets::Kind::Xls);
        QTest::newRow("ods named .xls") << u"books.ods"_s << u"liste.xls"_s << int(Spreadsheets::Kind::Ods);
        QTest::newRow("csv named .ods") << u"books.csv"_s << u"liste.ods"_s << int(Spreadsheets::Kind::Csv);
    }
    void kindToldByContentNotName()
    {
        QFETCH(QString, file);
        QFETCH(QString, misleadingName);
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString copy = dir.filePath(misleadingName);
        // The copy under the misleading name lives in the temporary folder, so the fixture itself
        // is never renamed.
        QVERIFY(QFile::copy(fixture(file), copy));
        QCOMPARE(int(Spreadsheets::kindOf(copy)), kind);
        const auto table = readSheet(copy);
        QVERIFY(table);
        // All four books fixtures read the same five rows (3, 4, 5, 7, 8), and index 1 is row 4,
        // whose second cell is "Çalıkuşu".
        QCOMPARE(table->rows.size(), 5);
        QCOMPARE(table->rows.at(1).cell(1), u"Çalıkuşu"_s);
    }

    // Files that cannot be read, and files beyond the limits, give one problem each; the
    // limits hold whatever the headers of a package claim.
    void unreadableFilesNameTheirProblem_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<ReadLimits>("limits");
        QTest::addColumn<ReadProblem>("problem");
        // Default limits, used for every row that is not about a limit.
        const ReadLimits normal;
        QTest::newRow("damaged xlsx") << u"damaged.xlsx"_s << normal << ReadProblem::Damaged;
        QTest::newRow("damaged xls") << u"damaged.xls"_s << normal << ReadProblem::Damaged;
        QTest::newRow("damaged ods") << u"damaged.ods"_s << normal << ReadProblem::Damaged;
        QTest::newRow("entities in xlsx") << u"entities.xlsx"_s << normal << ReadProblem::Damaged;
        QTest::newRow("entities in ods") << u"entities.ods"_s << normal << ReadProblem::Damaged;
        QTest::newRow("zip of a text") << u"not-a-sheet.zip"_s << normal << ReadProblem::NotSpreadsheet;
        // Names starting with "@" are not fixtures: the test body creates them, or deliberately
        // does not, in a temporary folder.
        QTest::newRow("picture") << u"@picture"_s << normal << ReadProblem::NotSpreadsheet;
        QTest::newRow("empty file") << u"@empty"_s << normal << ReadProblem::Empty;
        QTest::newRow("blank csv") << u"@blank"_s << normal << ReadProblem::Empty;
        QTest::newRow("missing") << u"@missing"_s << normal << ReadProblem::CannotOpen;
        QTest::newRow("letter named .xlsx") << u"letter.xlsx"_s << normal << ReadProblem::NotSpreadsheet;
        QTest::newRow("binary without NUL bytes")
            << u"binary.xlsx"_s << normal << ReadProblem::NotSpreadsheet;
        QTest::newRow("zip bomb, one part") << u"bomb-one-part.xlsx"_s << normal << ReadProblem::TooLarge;
        QTest::newRow("zip bomb, two parts") << u"bomb-two-parts.xlsx"_s << normal << ReadProblem::TooLarge;
        ReadLimits smallParts;
        // 2000 bytes is too small for a part of books.xlsx and books.ods, so reading must stop
        // with `TooLarge`.
        smallParts.partBytes = 2000;
        QTest::newRow("part beyond its limit") << u"books.xlsx"_s << smallParts << ReadProblem::TooLarge;
        QTest::newRow("ods part beyond its limit") << u"books.ods"_s << smallParts << ReadProblem::TooLarge;
        ReadLimits smallPackage; // every part of books.xlsx fits, all of them together do not
        smallPackage.packageBytes = 8000;
        QTest::newRow("parts beyond the package's limit")
            << u"books.xlsx"_s << smallPackage << ReadProblem::TooLarge;
        ReadLimits fewRows;
        // Books has only five rows with data, but the last is numbered 8; every format must still
        // report `TooLarge` with a limit of 7.
        fewRows.rows = 7;
        for (const QString& ext : {u"xlsx"_s, u"xls"_s, u"ods"_s, u"csv"_s})
            QTest::newRow(qPrintable(ext + u" rows beyond the limit"_s))
                << u"books."_s + ext << fewRows << ReadProblem::TooLarge;
    }
    void unreadableFilesNameTheirProblem()
    {
        QFETCH(QString, file);
        QFETCH(ReadLimits, limits);
        QFETCH(ReadProblem, problem);
        QTemporaryDir dir;
        // Fixture names resolve to the committed folder; "@" names are replaced below by a path in
        // the temporary folder.
        QString path = fixture(file);
        if (file.startsWith(u'@')) {
            // Every made file is named liste.xlsx, so its name claims a workbook and only its
            // content decides the problem.
            path = dir.filePath(u"liste.xlsx"_s);
            QFile made(path);
            // "@missing" is never opened for writing, so no file exists and opening must give
            // `CannotOpen`. "@empty" is opened and nothing is written, leaving zero bytes.
            if (file != u"@missing"_s) {
                QVERIFY(made.open(QIODevice::WriteOnly));
                // The picture's header bytes are padded with 200 zero bytes. The blank text holds
                // only separators, spaces and line ends, so it has no cell with content.
                if (file == u"@picture"_s)
                    made.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(200, '\0'));
                else if (file == u"@blank"_s)
                    made.write(";;;\r\n ; ;\r\n\r\n");
            }
        }
        const auto read = readOrProblem(path, limits);
        QVERIFY(std::holds_alternative<ReadProblem>(read));
        QCOMPARE(std::get<ReadProblem>(read), problem);
        // Every problem's message must start with the quoted file name and the same fixed Turkish
        // phrase. Only `NotSpreadsheet` is checked word for word.
        const QString message = Spreadsheets::failureMessage(path, problem);
        QVERIFY(message.startsWith(u"\""_s + QFileInfo(path).fileName() + u"\" dosyası okunamadı: "_s));
        if (problem == ReadProblem::NotSpreadsheet)
            QCOMPARE(
                message,
                u"\"%1\" dosyası okunamadı: bu dosya bir Excel, LibreOffice ya da CSV tablosu değil."_s.arg(
                    QFileInfo(path).fileName()));
    }

    // A text file is a table when its separator stands on most of its lines; title lines above
    // the table are kept as rows and do not choose the separator. Prose is no table, with or
    // without the odd comma.
    void textReadAsATableOrRefused_data()
    {
        // The rows are raw bytes, so both UTF-8 text and Windows-1254 bytes can be written to the
        // file unchanged.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expected"); // empty: not a spreadsheet
        // The blank third line is left out, so the table's header is numbered 4. The comma inside
        // "Kar, Kitap 1" stays in one cell because the semicolon was chosen as the separator.
        QTest::newRow("titles above a semicolon table")
            << u"T.C. MİLLİ EĞİTİM BAKANLIĞI\r\nAtatürk Ortaokulu\r\n\r\nNumarası;Kitap Adı\r\n1;Çalıkuşu\r\n"
               u"2;Kar, Kitap 1\r\n"_s.toUtf8()
            << QStringList{u"1: T.C. MİLLİ EĞİTİM BAKANLIĞI"_s, u"2: Atatürk Ortaokulu"_s,
                           u"4: Numarası|Kitap Adı"_s, u"5: 1|Çalıkuşu"_s, u"6: 2|Kar, Kitap 1"_s};
        // Same content in Windows-1254 bytes; the expected rows show the Turkish letters decoded.
        QTest::newRow("a title in Windows-1254")
            << "T.C. M\xDDLL\xDD E\xD0\xDDT\xDDM BAKANLI\xD0I\r\nNumaras\xFD;Ad\xFD\r\n1001;Ay\xFE"
               "e\r\n"_ba
            << QStringList{u"1: T.C. MİLLİ EĞİTİM BAKANLIĞI"_s, u"2: Numarası|Adı"_s, u"3: 1001|Ayşe"_s};
        QTest::newRow("a title with a comma above a semicolon table")
            << u"Okul Kütüphanesi, Kitap Listesi\nNumarası;Kitap Adı\n1;Kar\n"_s.toUtf8()
            << QStringList{u"1: Okul Kütüphanesi, Kitap Listesi"_s, u"2: Numarası|Kitap Adı"_s,
                           u"3: 1|Kar"_s};
        // A comma inside a cell of a tab-separated table stays part of the cell.
        QTest::newRow("tabs") << "Numara\tAd\n1\tAli, Veli\n"_ba
                              << QStringList{u"1: Numara|Ad"_s, u"2: 1|Ali, Veli"_s};
        // A single line with a separator is enough to be read as a table of one row.
        QTest::newRow("headings only") << "Numara,Ad\n"_ba << QStringList{u"1: Numara|Ad"_s};
        QTest::newRow("prose without a separator")
            << u"Sayın Müdürüm\n\nKütüphane için raf gerekiyor.\n"_s.toUtf8() << QStringList();
        QTest::newRow("prose with the odd comma")
            << u"Merhaba, nasılsın?\nBugün okula gittim.\nYarın da gideceğim.\n"_s.toUtf8() << QStringList();
        // Twenty identical lines, each holding a semicolon among control characters. They must
        // still be refused, so a separator alone does not make a table.
        QTest::newRow("control characters") << QByteArray("\x01\x02"
                                                          "abc\x03;\x04\x05\x06\x07\x08\n")
                                                   .repeated(20)
                                            << QStringList();
    }
    void textReadAsATableOrRefused()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QFile file(dir.filePath(u"liste.csv"_s));
        // Checks that every byte was written, so that a short write cannot pass for a reader's
        // refusal.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        file.close();
        const auto read = readOrProblem(file.fileName());
        if (expected.isEmpty()) {
            QVERIFY(std::holds_alternative<ReadProblem>(read));
            QCOMPARE(std::get<ReadProblem>(read), ReadProblem::NotSpreadsheet);
        } else {
            QVERIFY(std::holds_alternative<SheetTable>(read));
            QCOMPARE(lines(std::get<SheetTable>(read)), expected);
        }
    }

    // A line break inside a cell arrives as one "\n", however the file wrote it: LibreOffice's
    // files (two paragraphs in the .ods cell) and the ways other writers have.
    void lineBreaksInCellsKept_data()
    {
        // "file" rows name a committed fixture. The others embed `content` in a csv text, in an
        // xlsx shared string, or in an ods string cell.
        QTest::addColumn<QString>("kind"); // file, csv, xlsx (the shared string's text), ods (the cell's)
        QTest::addColumn<QByteArray>("content");
        for (const char* file : {"line-breaks.csv", "line-breaks.xlsx", "line-breaks.ods", "line-breaks.xls"})
            QTest::newRow(file) << u"file"_s << QByteArray(file);
        // The three csv rows use semicolon, comma and tab separators with CR LF, LF and CR line
        // ends, each one also ending the quoted line break.
        QTest::newRow("csv, CR LF in quotes") << u"csv"_s << "1;\"K\xC3\xBCrk Mantolu\r\nMadonna\"\r\n"_ba;
        QTest::newRow("csv, LF in quotes") << u"csv"_s << "1,\"K\xC3\xBCrk Mantolu\nMadonna\"\n"_ba;
        QTest::newRow("csv, CR in quotes") << u"csv"_s << "1\t\"K\xC3\xBCrk Mantolu\rMadonna\"\r"_ba;
        QTest::newRow("xlsx, LF as written")
            << u"xlsx"_s << "<t xml:space=\"preserve\">K\xC3\xBCrk Mantolu\nMadonna</t>"_ba;
        QTest::newRow("xlsx, CR LF as written")
            << u"xlsx"_s << "<t xml:space=\"preserve\">K\xC3\xBCrk Mantolu\r\nMadonna</t>"_ba;
        // "_x000D_" is the escaped form of a carriage return that this row puts before the LF.
        QTest::newRow("xlsx, CR escaped") << u"xlsx"_s << "<t>K\xC3\xBCrk Mantolu_x000D_\nMadonna</t>"_ba;
        QTest::newRow("xlsx, references") << u"xlsx"_s << "<t>K\xC3\xBCrk Mantolu&#13;&#10;Madonna</t>"_ba;
        // The break sits at the end of the first run, so joining the runs must keep it.
        QTest::newRow("xlsx, in runs")
            << u"xlsx"_s << "<r><t>K\xC3\xBCrk Mantolu&#10;</t></r><r><t>Madonna</t></r>"_ba;
        QTest::newRow("ods, line-break element")
            << u"ods"_s << "<text:p>K\xC3\xBCrk Mantolu<text:line-break/>Madonna</text:p>"_ba;
        QTest::newRow("ods, two paragraphs")
            << u"ods"_s << "<text:p>K\xC3\xBCrk Mantolu</text:p><text:p>Madonna</text:p>"_ba;
    }
    void lineBreaksInCellsKept()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        using SheetReading::ZipPackage;
        // `Empty` is only an initial value that each branch replaces, because the variant needs
        // some value before the branches run.
        OpenedWorkbook opened = ReadProblem::Empty;
        if (kind == u"file"_s) {
            opened = Spreadsheets::open(fixture(QString::fromUtf8(content)));
        } else if (kind == u"csv"_s) {
            opened = Spreadsheets::openCsv(content, u"Kitaplar"_s);
        } else if (kind == u"xlsx"_s) {
            // A minimal package in memory: one sheet named Kitaplar, and a row whose A1 holds the
            // number 1 and whose B1 (t="s") points to shared string 0, which is `content`.
            const QHash<QString, QByteArray> parts = {
                {u"xl/workbook.xml"_s, "<workbook><sheets><sheet name=\"Kitaplar\"/></sheets></workbook>"_ba},
                {u"xl/sharedStrings.xml"_s, "<sst><si>"_ba + content + "</si></sst>"_ba},
                {u"xl/worksheets/sheet1.xml"_s,
                 "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c>"
                 "<c r=\"B1\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>"_ba}};
            opened = Spreadsheets::openXlsxPackage(ZipPackage::fromParts(parts, {}), {});
        } else {
            // The ods counterpart: one table whose first cell is the float 1 and whose second,
            // string cell holds `content` as its paragraphs.
            const QByteArray xml =
                "<office:document-content xmlns:office=\"o\" xmlns:table=\"t\" xmlns:text=\"x\">"
                "<office:body><office:spreadsheet><table:table table:name=\"Kitaplar\">"
                "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1\">"
                "<text:p>1</text:p></table:table-cell><table:table-cell office:value-type=\"string\">"_ba +
                content +
                "</table:table-cell></table:table-row></table:table></office:spreadsheet>"
                "</office:body></office:document-content>"_ba;
            opened = Spreadsheets::openOdsPackage(ZipPackage::fromParts({{u"content.xml"_s, xml}}, {}), {});
        }
        QVERIFY(std::holds_alternative<std::unique_ptr<Workbook>>(opened));
        const auto read = std::get<std::unique_ptr<Workbook>>(opened)->sheet(0);
        QVERIFY(std::holds_alternative<SheetTable>(read));
        const SheetTable& table = std::get<SheetTable>(read);
        // The last row is checked because the fixture files may hold a header above the row with
        // the break.
        QCOMPARE(table.rows.last().cell(0), u"1"_s);
        QCOMPARE(table.rows.last().cell(1), u"Kürk Mantolu\nMadonna"_s);
    }

    // A school's whole book list as the program exports it (100,000 books, six columns) reads
    // within the default limits.
    void aLargeLibrarysSheetReads()
    {
        TestLibrary library;
        // The recursive query makes i run from 1 to 100000. For i = 100000 it gives the number
        // 9789750100000, a count of 1 + 100000 % 4 = 1 and a shelf value of 100000 % 3 = 1.
        library.db().run(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                         u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET) "
                         u"SELECT 9789750000000 + i, 'Saatleri Ayarlama Enstitüsü, cilt ' || i, 1 + i % 4, "
                         u"'İş Bankası Kültür Yayınları', 'Ahmet Hamdi Tanpınar', i % 3 FROM n"_s);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Kitap Listesi.xlsx"_s);
        // The workbook is written by the program's own export, so the test reads what a user would
        // actually import.
        QVERIFY(SheetExport::write(library.db(), SheetImport::List::Books, path).isDone());
        const auto table = readSheet(path);
        QVERIFY(table);
        // One header row plus 100,000 book rows.
        QCOMPARE(table->rows.size(), 100'001);
        QCOMPARE(table->rows.last().cells,
                 (QStringList{u"9789750100000"_s, u"Saatleri Ayarlama Enstitüsü, cilt 100000"_s, u"1"_s,
                              u"İş Bankası Kültür Yayınları"_s, u"Ahmet Hamdi Tanpınar"_s, u"1"_s}));
    }

    // Long cells are cut at the limit, far columns ignored, far repeated ODS rows never made.
    void cellsAndColumnsStayWithinTheLimits_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << u"books.xlsx"_s;
        QTest::newRow("xls") << u"books.xls"_s;
        QTest::newRow("ods") << u"books.ods"_s;
        QTest::newRow("csv") << u"books.csv"_s;
    }
    void cellsAndColumnsStayWithinTheLimits()
    {
        QFETCH(QString, file);
        ReadLimits limits;
        // Three characters and two columns cut row 4 to its ISBN's first digits "978" and "Çal",
        // leaving out the other four columns.
        limits.cellCharacters = 3;
        limits.columns = 2;
        const auto table = readSheet(fixture(file), 0, limits);
        QVERIFY(table);
        QCOMPARE(table->rows.at(1).cells, (QStringList{u"978"_s, u"Çal"_s}));
        // The last row is still row 8, so no repeated or blank rows beyond the data were made.
        QCOMPARE(table->rows.last().number, 8);
    }

    // Inputs the fuzz targets found crashing a reader (or the library under it): each now reads
    // to an end, as a workbook or as a problem, and the program goes on.
    void fuzzFindingsEndWithoutHarm_data()
    {
        QTest::addColumn<QString>("file");
        // Each subfolder of fixtures/fuzz holds inputs for one reader. A row is named
        // "folder/file", and its column holds the full path.
        const QDir folder(fixture(u"fuzz"_s));
        for (const QString& kind : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            for (const QString& name : QDir(folder.filePath(kind)).entryList(QDir::Files))
                QTest::newRow(qPrintable(kind + u'/' + name)) << folder.filePath(kind + u'/' + name);
        }
    }
    void fuzzFindingsEndWithoutHarm()
    {
        QFETCH(QString, file);
        // Whatever the file holds, opening and reading every sheet must return. The result itself
        // is not compared.
        OpenedWorkbook opened = Spreadsheets::open(file);
        if (auto* workbook = std::get_if<std::unique_ptr<Workbook>>(&opened)) {
            // Every listed sheet is read, and its result dropped, so that failures reached only
            // inside `sheet()` are run too.
            for (int index = 0; index < (*workbook)->sheetNames().size(); ++index)
                (void)(*workbook)->sheet(index);
        }
        // An opened workbook must list at least one sheet; otherwise, the result must be a
        // problem.
        QVERIFY(std::holds_alternative<ReadProblem>(opened) ||
                !std::get<std::unique_ptr<Workbook>>(opened)->sheetNames().isEmpty());
    }

    // The XML inside the packages: what sheets use is read, and whatever is not well formed, or
    // would define or expand an entity, ends the reading as failed.
    void xmlReadOrRefused_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("read");
        // Prefixes are dropped from element names, so "x:b" reads as "b".
        QTest::newRow("prefixes dropped") << "<x:a><x:b>hi</x:b></x:a>"_ba << u"<a><b>hi</b></a>"_s;
        // A self-closing element gives a start and an end token, just like an empty pair.
        QTest::newRow("empty element") << "<a><b/><c /></a>"_ba << u"<a><b></b><c></c></a>"_s;
        // Decimal and hex character references resolve, including one above the 16-bit range that
        // becomes a surrogate pair.
        QTest::newRow("references") << "<a>&lt;&gt;&amp;&quot;&apos;&#65;&#x130;&#305;&#x1F600;</a>"_ba
                                    << u"<a><>&\"'Aİı\U0001F600</a>"_s;
        QTest::newRow("CDATA as it stands") << "<a><![CDATA[<b>&amp;]]></a>"_ba << u"<a><b>&amp;</a>"_s;
        QTest::newRow("declaration, comments, instructions")
            << "<?xml version=\"1.0\"?><!-- c --><a><?pi x?>t<!-- <b> --></a>\n"_ba << u"<a>t</a>"_s;
        // CR LF and a lone CR each become one LF in text.
        QTest::newRow("line ends") << "<a>x\r\ny\rz</a>"_ba << u"<a>x\ny\nz</a>"_s;
        QTest::newRow("UTF-8 mark") << "\xEF\xBB\xBF<a>\xC4\x9F</a>"_ba << u"<a>ğ</a>"_s;
        // 16 bytes are the eight UTF-16 code units of "<a>ş</a>", after the two-byte mark.
        QTest::newRow("UTF-16 with mark")
            << QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"<a>ş</a>"), 16)
            << u"<a>ş</a>"_s;
        QTest::newRow("UTF-16 without mark")
            << QByteArray(reinterpret_cast<const char*>(u"<a>ş</a>"), 16) << u"<a>ş</a>"_s;
        // A document type is refused before any token, even though it would define the entity
        // used.
        QTest::newRow("document type") << "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"_ba << u"!"_s;
        QTest::newRow("undefined entity") << "<a>&e;</a>"_ba << u"<a>!"_s;
        QTest::newRow("reference without end") << "<a>&amp</a>"_ba << u"<a>!"_s;
        QTest::newRow("NUL reference") << "<a>&#0;</a>"_ba << u"<a>!"_s;
        QTest::newRow("surrogate reference") << "<a>&#xD800;</a>"_ba << u"<a>!"_s;
        QTest::newRow("beyond Unicode") << "<a>&#x110000;</a>"_ba << u"<a>!"_s;
        QTest::newRow("crossed ends") << "<a><b></a></b>"_ba << u"<a><b>!"_s;
        QTest::newRow("cut short") << "<a><b>x</b>"_ba << u"<a><b>x</b>!"_s;
        // The tag cut inside its attribute value is never reported; only "<a>" was read before the
        // failure.
        QTest::newRow("cut inside a tag") << "<a><b x=\"1"_ba << u"<a>!"_s;
        QTest::newRow("text outside") << "x<a/>"_ba << u"!"_s;
        QTest::newRow("second root") << "<a/><b/>"_ba << u"<a></a>!"_s;
        QTest::newRow("attribute without value") << "<a b>x</a>"_ba << u"!"_s;
        QTest::newRow("< in an attribute") << "<a b=\"<\">x</a>"_ba << u"!"_s;
        QTest::newRow("nothing") << ""_ba << u"!"_s;
        // One level deeper than `maxDepth` reports `maxDepth` start tags, then fails on the next
        // one.
        QTest::newRow("too deep") << QByteArray("<a>").repeated(SheetReading::GuardedXml::maxDepth + 1)
                                  << u"<a>"_s.repeated(SheetReading::GuardedXml::maxDepth) + u'!';
    }
    void xmlReadOrRefused()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, read);
        QCOMPARE(tokens(xml), read);
    }

    // Attributes by their names without prefix, and a second reading that starts where a sheet
    // starts, in UTF-8 and in UTF-16 alike.
    void xmlAttributesAndSheetStarts_data()
    {
        QTest::addColumn<QByteArray>("xml");
        // The first table carries an entity reference, a single-quoted value and a value
        // containing a tab and CR LF. The second table starts after the first ends.
        const QString text = u"<r><t:table t:name=\"A&amp;1\" s='2' v=\"a\tb\r\nc\"><c/></t:table>"
                             u"<t:table t:name=\"Şube 2\"><d>x</d></t:table></r>"_s;
        QTest::newRow("UTF-8") << text.toUtf8();
        // The same text as UTF-16 with a byte-order mark: two bytes per code unit of `text`.
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE", 2) +
                                       QByteArray(reinterpret_cast<const char*>(text.utf16()),
                                                  text.size() * 2);
    }
    void xmlAttributesAndSheetStarts()
    {
        QFETCH(QByteArray, xml);
        SheetReading::GuardedXml reader(xml);
        // The first `next()` reads the root "r" and the second reads the first "t:table", matched
        // without its prefix.
        QVERIFY(reader.next() && reader.next() && reader.isStart("table"));
        QCOMPARE(reader.attribute("name"), u"A&1"_s);
        QCOMPARE(reader.attribute("s"), u"2"_s);
        // In attribute values the tab becomes one space and CR LF becomes one space too, so
        // "a\tb\r\nc" reads "a b c".
        QCOMPARE(reader.attribute("v"), u"a b c"_s);
        QCOMPARE(reader.attribute("missing"), QString());
        // Skips the rest of the first table, leaving the reader on its end tag; the inner "c" is
        // never reported.
        reader.skipElement();
        QVERIFY(reader.isEnd("table"));
        QVERIFY(reader.next() && reader.isStart("table"));
        // The offset is taken while the reader stands on the second table's start tag, so a new
        // reader can begin there.
        const qsizetype second = reader.elementOffset();

        // Read again from where the second sheet starts: it ends with that sheet.
        SheetReading::GuardedXml again(xml, second);
        QVERIFY(again.next() && again.isStart("table"));
        QCOMPARE(again.attribute("name"), u"Şube 2"_s);
        QVERIFY(again.next() && again.isStart("d"));
        QCOMPARE(again.elementText(), u"x"_s);
        QVERIFY(again.next() && again.isEnd("table"));
        QVERIFY(!again.next());
        QVERIFY(!again.failed());
    }

    // Rows pair a serial value with how it shows as a plain number and as a date. Numbers use a
    // comma for decimals and never an exponent: 3.5 shows as "3,5".
    void numbersAndDatesAsShown_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("date");
        QTest::newRow("whole") << 12.0 << u"12"_s << u"12.01.1900"_s;
        // A value far beyond any date shows as its number even as a date, and so does -4.
        QTest::newRow("ISBN") << 9789750719387.0 << u"9789750719387"_s << u"9789750719387"_s;
        QTest::newRow("fraction") << 3.5 << u"3,5"_s << u"03.01.1900"_s;
        // Serial 60 stands for the nonexistent 29 February 1900 of the spreadsheet date system, so
        // 61 shows as 01.03.1900. Serial 12 shows as 12.01.1900.
        QTest::newRow("after the false leap day") << 61.0 << u"61"_s << u"01.03.1900"_s;
        QTest::newRow("2024") << 45356.0 << u"45356"_s << u"05.03.2024"_s;
        QTest::newRow("negative") << -4.0 << u"-4"_s << u"-4"_s;
    }
    void numbersAndDatesAsShown()
    {
        QFETCH(double, value);
        QFETCH(QString, number);
        QFETCH(QString, date);
        QCOMPARE(SheetReading::numberText(value), number);
        QCOMPARE(SheetReading::serialDateText(value, false), date);
    }
};

// Builds `main` without a GUI application. The moc include supplies the meta-object code for the
// `Q_OBJECT` class declared in this .cpp file.
QTEST_GUILESS_MAIN(SpreadsheetReadersTest)
#include "SpreadsheetReadersTest.moc"
