#include "SheetImport.h"

#include "DbError.h"
#include "SheetExport.h"
#include "SheetReading.h"
#include "SpreadsheetFixtures.h"
#include "Statement.h"
#include "TestLibrary.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;
using SheetImport::List;

Q_DECLARE_METATYPE(SheetImport::List)

namespace {
// A table's rows in stored order, "a|b|…", NULL as "-".
QStringList stored(Database& db, List list)
{
    Statement rows = db.prepare(
        list == List::Books ? u"SELECT NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET FROM KTAPLAR "
                              u"ORDER BY rowid"_s
                            : u"SELECT NUMARA, AD, SOYAD, SINIF, SUBE, RESM FROM OGRNCLR ORDER BY rowid"_s);
    QStringList result;
    while (rows.step()) {
        QStringList cells;
        for (int c = 0; c < rows.columnCount(); ++c)
            cells.append(rows.isNull(c) ? u"-"_s : rows.text(c));
        result.append(cells.join(u'|'));
    }
    return result;
}

QStringList problemCells(const SheetImport::Plan& plan)
{
    QStringList result;
    for (const SheetImport::Problem& problem : plan.problems)
        result.append(u"%1|%2|%3|%4|%5"_s.arg(problem.row)
                          .arg(problem.column, problem.value, problem.what, problem.advice));
    return result;
}

// What a library holds before each import: one student and one book the files also name.
void seed(TestLibrary& library)
{
    library.addStudent(1001, u"Ali"_s, u"Kaya"_s, 5, u"A"_s);
    library.addBook(u"60"_s, u"Tutunamayanlar"_s, 2, 2, u"İletişim"_s, u"Oğuz Atay"_s);
}
} // namespace

class SheetImportTest : public QObject
{
    Q_OBJECT

private slots:
    // A sheet without problems is stored whole (after what the library held); one with any
    // problem gives the exact list and leaves the tables as they were.
    void storesAWholeSheetOrListsItsProblems_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<List>("list");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QStringList>("rows");     // stored after the seeded row
        QTest::addColumn<QStringList>("problems"); // row|heading|what

        const QStringList books = {
            u"9789750719387|Çalıkuşu|3|İş Bankası Kültür Yayınları|Reşat Nuri Güntekin|3"_s,
            u"0012|Şeker Portakalı|2|Can Yayınları|José Mauro de Vasconcelos|2"_s,
            u"45|Kar|4|İletişim Yayınları|Orhan Pamuk|4"_s,
            u"46|Nutuk|1|15.10.1927|Mustafa Kemal Atatürk|1"_s,
        };
        for (const QString& ext : {u"xlsx"_s, u"ods"_s, u"csv"_s})
            QTest::newRow(qPrintable(u"books "_s + ext))
                << u"books."_s + ext << List::Books << 0 << books << QStringList();
        QStringList booksFromXls = books;
        booksFromXls[2] = u"45|Kar|4|-|Orhan Pamuk|4"_s; // the publisher was a formula
        QTest::newRow("books xls") << u"books.xls"_s << List::Books << 0 << booksFromXls << QStringList();

        const QStringList students = {u"1001|Ömer|Çağlar|5|Ş|-"_s, u"1002|Gülşah|Işıklı|5|A|-"_s,
                                      u"1003|İpek|Üstün|6|B|-"_s};
        // Student 1001 of the seed is taken out first for these rows (see the test body).
        for (const QString& ext : {u"xlsx"_s, u"ods"_s, u"csv"_s})
            QTest::newRow(qPrintable(u"students "_s + ext))
                << u"students."_s + ext << List::Students << 0 << students << QStringList();
        QTest::newRow("students csv Windows-1254")
            << u"students-1254.csv"_s << List::Students << 0 << students << QStringList();
        QTest::newRow("students xls: a class from a formula reads empty")
            << u"students.xls"_s << List::Students << 0 << QStringList()
            << QStringList{u"4|Sınıfı||Sınıf boş bırakılamaz.|Hücreyi doldurun ya da bu satırı silin."_s};
        QTest::newRow("students, second sheet") << u"students.ods"_s << List::Students << 1
                                                << QStringList{u"2001|Deniz|Yılmaz|7|C|-"_s} << QStringList();

        const QStringList studentProblems = {
            u"2|Numarası|1001|Bu numarada bir öğrenci kütüphanede zaten kayıtlı.|Bu satırı silin ya da "
            u"numarayı düzeltin."_s,
            u"3|Sınıfı|5a|Sınıf yalnızca rakamlardan oluşmalıdır.|Sınıf ve şubeyi ayırın: sınıfa rakam (6), "
            u"şubeye harf (B) yazın."_s,
            u"5|Numarası|1003|Bu numara dosyada 4. satırda da var.|İki satırdan birini silin ya da numarayı "
            u"düzeltin."_s,
            u"7|Adı||Ad boş bırakılamaz.|Hücreyi doldurun ya da bu satırı silin."_s,
            u"8|Sınıfı|120|Sınıf çok büyük: en çok 99 olabilir.|Değeri düzeltin ya da bu satırı silin."_s,
        };
        for (const QString& file :
             {u"student-problems.xlsx"_s, u"student-problems.xls"_s, u"student-problems.ods"_s,
              u"student-problems.csv"_s, u"student-problems-bom.csv"_s, u"student-problems-openpyxl.xlsx"_s})
            QTest::newRow(qPrintable(file))
                << file << List::Students << 0 << QStringList() << studentProblems;

        const QStringList bookProblems = {
            u"3|Numarası|12|Bu numara ve ad dosyada 2. satırda da var.|İki satırdan birini silin ya da "
            u"numarayı "
            u"düzeltin."_s,
            u"4|Sayısı|iki|Kitap sayısı 0 ya da daha büyük bir tam sayı olmalıdır.|Yalnızca rakam yazın ya "
            u"da "
            u"bu "
            u"satırı silin."_s,
            u"5|Numarası|60|Bu numara ve adla bir kitap kütüphanede zaten kayıtlı.|Bu satırı silin ya da "
            u"numarayı "
            u"düzeltin."_s,
        };
        for (const QString& ext : {u"xlsx"_s, u"xls"_s, u"ods"_s, u"csv"_s})
            QTest::newRow(qPrintable(u"book-problems "_s + ext))
                << u"book-problems."_s + ext << List::Books << 0 << QStringList() << bookProblems;

        // Class lists as the national school information system exports them: two title rows
        // above the headings, a sequence column, the branch written into the class cell.
        const QStringList national = {u"101|Ayşe|Yılmaz|6|B|-"_s,   u"102|Mehmet Ali|Kaya|6|B|-"_s,
                                      u"103|Zeynep|Öztürk|6|C|-"_s, u"104|İsmail|Çelik|7|A|-"_s,
                                      u"105|Şule|Ağaoğlu|7|A|-"_s,  u"106|Ümit|Işık|8|D|-"_s};
        for (const QString& ext : {u"xls"_s, u"xlsx"_s})
            QTest::newRow(qPrintable(u"national list "_s + ext))
                << u"national-students."_s + ext << List::Students << 0 << national << QStringList();
        QTest::newRow("national list with problems")
            << u"national-problems.xls"_s << List::Students << 0 << QStringList()
            << QStringList{
                   u"6|Sınıfı|beş|Sınıf yalnızca rakamlardan oluşmalıdır.|Yalnızca rakam yazın ya da bu "
                   u"satırı "
                   u"silin."_s,
                   u"7|Soyadı||Soyad boş bırakılamaz.|Hücreyi doldurun ya da bu satırı silin."_s,
                   u"8|Sınıfı|343|Sınıf çok büyük: en çok 99 olabilir.|Değeri düzeltin ya da bu satırı silin."_s,
                   u"8|Şubesi||Şube boş bırakılamaz.|Şubeyi bir \"Şubesi\" sütununa ya da sınıfın yanına "
                   u"(6/B gibi) yazın."_s,
                   u"9|Öğrenci No|203|Bu numara dosyada 7. satırda da var.|İki satırdan birini silin ya da "
                   u"numarayı düzeltin."_s};
        // The surname before the name, under a heading no position rule knows.
        QTest::newRow("Öğrenci No first, surname before name")
            << u"students-no-first.csv"_s << List::Students << 0
            << QStringList{u"301|Ayşe|Yılmaz|5|A|-"_s, u"302|Mehmet|Kaya|5|B|-"_s} << QStringList();
        // A teacher's list: the whole name in one column, class and branch in another.
        for (const QString& ext : {u"ods"_s, u"xlsx"_s})
            QTest::newRow(qPrintable(u"teacher's list "_s + ext))
                << u"teacher-students."_s + ext << List::Students << 0 << QStringList()
                << QStringList{
                       u"6|Adı Soyadı|Zeynep|Soyad boş bırakılamaz.|Adı ile soyadı arasına bir boşluk "
                       u"koyun."_s};
        for (const QString& ext : {u"xlsx"_s, u"ods"_s, u"csv"_s})
            QTest::newRow(qPrintable(u"books with line breaks "_s + ext))
                << u"books-line-breaks."_s + ext << List::Books << 0 << QStringList()
                << QStringList{
                       u"4|Adet|4 adet|Kitap sayısı 0 ya da daha büyük bir tam sayı olmalıdır.|Yalnızca "
                       u"rakam yazın ya da bu satırı silin."_s};
    }
    void storesAWholeSheetOrListsItsProblems()
    {
        QFETCH(QString, file);
        QFETCH(List, list);
        QFETCH(int, sheet);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, problems);
        TestLibrary library;
        seed(library);
        if (file.startsWith(u"students"_s))
            library.db().run(u"DELETE FROM OGRNCLR"_s);
        const QStringList before = stored(library.db(), list);

        const auto table = readSheet(fixture(file), sheet);
        QVERIFY(table);
        const auto plan = SheetImport::check(library.db(), list, *table);
        QVERIFY(plan);
        QCOMPARE(problemCells(*plan), problems);
        const Outcome<> outcome = SheetImport::write(library.db(), *plan);
        QCOMPARE(outcome.isDone(), problems.isEmpty());
        if (outcome.isDone())
            QCOMPARE(outcome.message(), SheetImport::completionMessage(list));
        QCOMPARE(stored(library.db(), list), before + rows);
    }

    // The heading row is found below title rows; columns it does not name are left out and told;
    // only a sheet whose rows name nothing is read in the help text's column order, and says so.
    void headingsAreFoundNotAssumed()
    {
        TestLibrary library;
        const auto planOf = [&library](const SheetTable& table) {
            return *SheetImport::check(library.db(), List::Students, table);
        };
        const SheetImport::Plan national = planOf(*readSheet(fixture(u"national-students.xls"_s), 0));
        QCOMPARE(national.headingRow, 4);
        QVERIFY(!national.byPosition);
        QCOMPARE(national.notes,
                 (QStringList{u"Alınmayan sütunlar: S.No."_s,
                              u"\"Sınıfı\" sütunundaki sınıflar sınıf ve şubeye ayrıldı."_s}));
        const SheetImport::Plan teacher = planOf(*readSheet(fixture(u"teacher-students.ods"_s), 0));
        QCOMPARE(teacher.headingRow, 2);
        QCOMPARE(teacher.notes,
                 (QStringList{u"\"Adı Soyadı\" sütunu son boşluktan ad ve soyada ayrıldı."_s,
                              u"\"Sınıf/Şube\" sütunundaki sınıflar sınıf ve şubeye ayrıldı."_s}));
        QCOMPARE(teacher.records.first(), (QVariantList{401, u"Ayşe Nur"_s, u"Yılmaz"_s, 6, u"B"_s}));

        const SheetImport::Plan unnamed = planOf({u"Liste"_s,
                                                  {{1, {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}},
                                                   {2, {u"7"_s, u"Ali"_s, u"Er"_s, u"5"_s, u"a"_s}}}});
        QVERIFY(unnamed.byPosition);
        QCOMPARE(unnamed.headingRow, 1);
        QCOMPARE(unnamed.notes,
                 QStringList{u"Sütun başlıkları tanınmadı: sütunlar sırayla Numarası, Adı, Soyadı, "
                             u"Sınıfı, Şubesi olarak alındı."_s});
        QCOMPARE(unnamed.records.first(), (QVariantList{7, u"Ali"_s, u"Er"_s, 5, u"A"_s}));

        // A column nobody wrote is one problem on the heading row, not one on every row.
        const SheetImport::Plan noClass = planOf({u"Liste"_s,
                                                  {{3, {u"No"_s, u"Adı"_s, u"Soyadı"_s, u"Şube"_s}},
                                                   {4, {u"7"_s, u"Ali"_s, u"Er"_s, u"A"_s}},
                                                   {5, {u"8"_s, u"Can"_s, u"Er"_s, u"A"_s}}}});
        QCOMPARE(
            problemCells(noClass),
            QStringList{u"3|Sınıfı||\"Sınıfı\" sütunu bulunamadı.|Başlık satırına bu sütunu ekleyin."_s});
    }

    // A class written with its branch is split when the branch cell is empty (or says the same).
    void classAndBranchInOneCell_data()
    {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("stored"); // "class|branch", or the problem
        for (const QString& written : {u"6/B"_s, u"6-B"_s, u"6 B"_s, u"6b"_s, u"6. Sınıf / B Şubesi"_s,
                                       u"6-B Şubesi"_s, u"6.sınıf b şubesi"_s})
            QTest::newRow(qPrintable(written)) << written << QString() << u"6|B"_s;
        QTest::newRow("Turkish dotted i") << u"12-i"_s << QString() << u"12|İ"_s;
        QTest::newRow("branch cell agrees") << u"6/B"_s << u"b"_s << u"6|B"_s;
        QTest::newRow("class with its word") << u"6. Sınıf"_s << u"C"_s << u"6|C"_s;
        QTest::newRow("branch cell disagrees") << u"6/B"_s << u"C"_s
                                               << u"Sınıf yalnızca rakamlardan oluşmalıdır.|Sınıf ve şubeyi "
                                                  u"ayırın: sınıfa rakam (6), şubeye harf (B) yazın."_s;
        QTest::newRow("no branch anywhere")
            << u"6"_s << QString()
            << u"Şube boş bırakılamaz.|Şubeyi bir \"Şubesi\" sütununa ya da sınıfın yanına (6/B gibi) yazın."_s;
    }
    void classAndBranchInOneCell()
    {
        QFETCH(QString, grade);
        QFETCH(QString, branch);
        QFETCH(QString, stored);
        TestLibrary library;
        const SheetTable table{u"Liste"_s,
                               {{1, {u"Numarası"_s, u"Adı"_s, u"Soyadı"_s, u"Sınıfı"_s, u"Şubesi"_s}},
                                {2, {u"7"_s, u"Ali"_s, u"Er"_s, grade, branch}}}};
        const auto plan = SheetImport::check(library.db(), List::Students, table);
        QVERIFY(plan);
        if (plan->writable()) {
            const QVariantList& record = plan->records.first();
            QCOMPARE(record.at(3).toString() + u'|' + record.at(4).toString(), stored);
        } else {
            QCOMPARE(plan->problems.size(), 1);
            QCOMPARE(plan->problems.first().what + u'|' + plan->problems.first().advice, stored);
        }
    }

    // A line break inside a cell is a gap between words, in every kind of file.
    void lineBreaksInCellsBecomeBlanks()
    {
        TestLibrary library;
        for (const QString& ext : {u"xlsx"_s, u"ods"_s, u"csv"_s}) {
            const auto plan = SheetImport::check(library.db(), List::Books,
                                                 *readSheet(fixture(u"books-line-breaks."_s + ext), 0));
            QVERIFY(plan);
            QCOMPARE(plan->records.at(0).at(1).toString(), u"Kürk Mantolu Madonna"_s);
            QCOMPARE(plan->records.at(1).at(4).toString(), u"Ahmet Hamdi Tanpınar"_s);
            // The refused copies cell keeps its value for the preview.
            QCOMPARE(plan->refusedValue(2, 2), u"4 adet"_s);
        }
    }

    // Cancelling while checking or writing, or an engine failure halfway, leaves no row.
    void cancelOrFailureWritesNothing()
    {
        TestLibrary library;
        SheetTable table{u"Liste"_s, {{1, {u"Numarası"_s, u"Adı"_s, u"Soyadı"_s, u"Sınıfı"_s, u"Şubesi"_s}}}};
        for (int n = 0; n < 5000; ++n)
            table.rows.append({n + 2, {QString::number(n), u"Ad"_s, u"Soyad"_s, u"5"_s, u"A"_s}});
        const auto stopAt = [](qint64 limit) {
            return [limit](qint64 done, qint64) { return done < limit; };
        };
        QVERIFY(!SheetImport::check(library.db(), List::Students, table, stopAt(2000)));
        const auto plan = SheetImport::check(library.db(), List::Students, table);
        QVERIFY(plan && plan->writable());
        QVERIFY(SheetImport::write(library.db(), *plan, stopAt(3000)).isCancelled());
        QCOMPARE(library.count(u"OGRNCLR"_s), 0);
        library.failOn(u"INSERT"_s, u"OGRNCLR"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, (void)SheetImport::write(library.db(), *plan));
        library.stopFailing();
        QCOMPARE(library.count(u"OGRNCLR"_s), 0);
        // A number stored between the check and the write refuses the whole list.
        library.addStudent(4999, u"Geç"_s, u"Gelen"_s);
        QVERIFY(SheetImport::write(library.db(), *plan).isRefused());
        QCOMPARE(library.count(u"OGRNCLR"_s), 1);
    }

    // A branch typed in lower case joins the class in upper case: "c" is 5/C, "i" is 5/İ (not 5/I).
    void branchesAreStoredInTurkishUpperCase()
    {
        TestLibrary library;
        library.addStudent(1001, u"Ali"_s, u"Kaya"_s, 5, u"C"_s);
        const SheetTable table{u"Liste"_s,
                               {{1, {u"Numarası"_s, u"Adı"_s, u"Soyadı"_s, u"Sınıfı"_s, u"Şubesi"_s}},
                                {2, {u"1002"_s, u"Ece"_s, u"Er"_s, u"5"_s, u"c"_s}},
                                {3, {u"1003"_s, u"İpek"_s, u"Er"_s, u"5"_s, u" i"_s}},
                                {4, {u"1004"_s, u"Işıl"_s, u"Er"_s, u"5"_s, u"ı"_s}}}};
        const auto plan = SheetImport::check(library.db(), List::Students, table);
        QVERIFY(plan && plan->writable());
        QVERIFY(SheetImport::write(library.db(), *plan).isDone());
        QCOMPARE(stored(library.db(), List::Students),
                 (QStringList{u"1001|Ali|Kaya|5|C|-"_s, u"1002|Ece|Er|5|C|-"_s, u"1003|İpek|Er|5|İ|-"_s,
                              u"1004|Işıl|Er|5|I|-"_s}));
    }

    // Only the heading row: nothing to store, and the import still completes.
    void headingOnlySheetStoresNothing()
    {
        TestLibrary library;
        const SheetTable table{u"Liste"_s, {{4, {u"Numarası"_s, u"Kitap Adı"_s}}}};
        const auto plan = SheetImport::check(library.db(), List::Books, table);
        QVERIFY(plan && plan->records.isEmpty() && plan->writable());
        QVERIFY(SheetImport::write(library.db(), *plan).isDone());
        QCOMPARE(library.count(u"KTAPLAR"_s), 0);
    }

    // The export's layout read back with our own readers, then imported into an empty library:
    // the same books with every copy on the shelf, the same students without their photos.
    void exportReadsBackAndImportsAgain()
    {
        TestLibrary library;
        library.addStudent(77, u"Şükrü"_s, u"Öğüt"_s, 11, u"Ç"_s, QByteArray("foto", 4));
        library.addStudent(5, u"İlkay"_s, u"Işık"_s, 3, u"A"_s);
        library.addBook(u"0042"_s, u"Uzun bir kitap adı: Çocukluğumun Geçtiği Sokaklar"_s, 4, 1,
                        u"Yapı Kredi"_s, u"Ayşe Kulin"_s);
        library.addBook(u"7"_s, u"İnce Memed"_s, 2, 2, QString(), u"Yaşar Kemal"_s);
        QTemporaryDir dir;
        for (const List list : {List::Students, List::Books}) {
            const QString path = dir.filePath(list == List::Books ? u"kitap.xlsx"_s : u"ogrenci.xlsx"_s);
            QVERIFY(SheetExport::write(library.db(), list, path).isDone());
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(u".part"_s),
                     QStringList());

            const auto table = readSheet(path);
            QVERIFY(table);
            QCOMPARE(table->name, u"Report"_s);
            const QStringList headings =
                list == List::Books
                    ? QStringList{u"NUMARASI"_s, u"KTPADI"_s, u"ADET"_s,
                                  u"YAYINEV"_s,  u"YAZAR"_s,  u"RAFADET"_s}
                    : QStringList{u"NUMARA"_s, u"AD"_s, u"SOYAD"_s, u"SINIF"_s, u"SUBE"_s, u"RESM"_s};
            QCOMPARE(table->rows.first().cells, headings);
            checkLayout(path, list == List::Books ? 2 : 2);

            TestLibrary fresh;
            const auto plan = SheetImport::check(fresh.db(), list, *table);
            QVERIFY(plan && plan->writable());
            QVERIFY(SheetImport::write(fresh.db(), *plan).isDone());
            QStringList expected = stored(library.db(), list);
            if (list == List::Books) { // every copy of an imported book is on the shelf
                expected[0] =
                    u"0042|Uzun bir kitap adı: Çocukluğumun Geçtiği Sokaklar|4|Yapı Kredi|Ayşe Kulin|4"_s;
            } else {
                expected[0] = u"77|Şükrü|Öğüt|11|Ç|-"_s;
            }
            QCOMPARE(stored(fresh.db(), list), expected);
        }
    }

    void proposedExportPath()
    {
        QCOMPARE(
            SheetExport::proposedPath(List::Students, u"/home/kütüphane/Belgeler"_s, QDate(2026, 12, 13)),
            u"/home/kütüphane/Belgeler/Öğrenci Listesi 13.12.2026.xlsx"_s);
        QCOMPARE(SheetExport::proposedPath(List::Books, u"/b"_s, QDate(2027, 1, 2)),
                 u"/b/Kitap Listesi 02.01.2027.xlsx"_s);
    }

private:
    // Row 1 bold at size 10, every value cell written as text, the columns as wide as their
    // longest text.
    void checkLayout(const QString& path, int dataRows)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        auto opened = SheetReading::ZipPackage::open(file.readAll(), {});
        QVERIFY(std::holds_alternative<std::unique_ptr<SheetReading::ZipPackage>>(opened));
        auto& package = *std::get<std::unique_ptr<SheetReading::ZipPackage>>(opened);
        const QByteArray styles = std::get<QByteArray>(package.read(u"xl/styles.xml"_s));
        const QByteArray sheet = std::get<QByteArray>(package.read(u"xl/worksheets/sheet1.xml"_s));

        // The fonts, then the cell formats that point at them.
        QList<std::pair<bool, QString>> fonts; // bold, size
        QList<int> fontOfFormat;
        QXmlStreamReader styleXml(styles);
        bool inFonts = false;
        bool inCellFormats = false;
        while (!styleXml.atEnd()) {
            styleXml.readNext();
            if (styleXml.isStartElement() && styleXml.name() == u"fonts")
                inFonts = true;
            else if (styleXml.isEndElement() && styleXml.name() == u"fonts")
                inFonts = false;
            else if (inFonts && styleXml.isStartElement() && styleXml.name() == u"font")
                fonts.append(std::pair<bool, QString>(false, QString()));
            else if (inFonts && styleXml.isStartElement() && styleXml.name() == u"b")
                fonts.last().first = true;
            else if (inFonts && styleXml.isStartElement() && styleXml.name() == u"sz")
                fonts.last().second = styleXml.attributes().value(u"val"_s).toString();
            else if (styleXml.isStartElement() && styleXml.name() == u"cellXfs")
                inCellFormats = true;
            else if (inCellFormats && styleXml.isStartElement() && styleXml.name() == u"xf")
                fontOfFormat.append(styleXml.attributes().value(u"fontId"_s).toInt());
        }

        QXmlStreamReader sheetXml(sheet);
        QList<double> widths;
        int row = 0;
        int textCells = 0;
        while (!sheetXml.atEnd()) {
            sheetXml.readNext();
            if (!sheetXml.isStartElement())
                continue;
            const auto attributes = sheetXml.attributes();
            if (sheetXml.name() == u"col") {
                widths.append(attributes.value(u"width"_s).toDouble());
            } else if (sheetXml.name() == u"row") {
                row = attributes.value(u"r"_s).toInt();
            } else if (sheetXml.name() == u"c") {
                const QString type = attributes.value(u"t"_s).toString();
                QVERIFY2(type == u"inlineStr"_s || type == u"s"_s, "every cell is text");
                const int format = attributes.value(u"s"_s).toInt();
                const auto font = fonts.value(fontOfFormat.value(format));
                QCOMPARE(font.first, row == 1);
                if (row == 1)
                    QCOMPARE(font.second, u"10"_s);
                else
                    ++textCells;
            }
        }
        QVERIFY(textCells >= dataRows * 4);
        QCOMPARE(widths.size(), 6);
        // The longest text of a column fits its width; the photo column is as wide as its heading.
        const auto table = readSheet(path);
        for (int c = 0; c < 6; ++c) {
            qsizetype longest = 0;
            for (const SheetRow& r : table->rows)
                longest = std::max(longest, r.cell(c).size());
            QVERIFY2(widths.at(c) >= longest && widths.at(c) <= longest + 4, qPrintable(QString::number(c)));
        }
    }
};

QTEST_GUILESS_MAIN(SheetImportTest)
#include "SheetImportTest.moc"
