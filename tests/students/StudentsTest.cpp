/*
 * Exercises the Students data layer against a sample register built by StudentsFixture. Each test
 * fills the sample and wraps the fixture's database in a Students object. It then calls add,
 * update, remove, a search, the list or a photo method, and reads the tables back through fixture
 * helpers, so both the returned Result and the stored rows are checked. Data-driven tests pair a
 * _data method that builds rows with a body that fetches them, and each row gets a fresh fixture,
 * so no row sees another's writes. The rollback tests install a SQLite trigger that aborts the
 * student-row write, then expect DbError to escape and the loan tables to stay as they were.
 */
#include "Students.h"

#include "DbError.h"
#include "RowModel.h"
#include "StudentsFixture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Expected Result messages, compared verbatim with result.message(), so any change of wording in
// Students has to be mirrored here.
const QString emptyField = u"Lütfen tüm alanları doldurunuz"_s;
const QString numberNotDigits = u"Numara yalnızca rakamlardan oluşmalıdır."_s;
const QString numberTooLarge = u"Numara çok büyük: en çok 999999999999999999 olabilir."_s;
const QString classNotDigits = u"Sınıf yalnızca rakamlardan oluşmalıdır."_s;
const QString duplicateAdd = u"Aynı numarada öğrenci kayıtlı olduğu için kayıt yapılamaz."_s;
const QString duplicateUpdate = u"Aynı numarada öğrenci kayıtlı olduğu için kayıt güncellenemedi."_s;
const QString holdsBook = u"Öğrencide ödünç verilmiş kitap var. Lütfen kitabı alınız."_s;
const QString unreadable = u"Resim dosyası okunamadı"_s;

// Keeps every field as raw text, in the order number, class, branch, first name, surname, so tests
// can feed untrimmed or non-numeric input.
Students::Entry entry(const QString& number, const QString& grade, const QString& branch, const QString& name,
                      const QString& surname)
{
    return {number, grade, branch, name, surname};
}

// A failed load leaves a null image whose size is invalid, so comparing it with a real QSize fails
// the check instead of passing.
QImage decoded(const QByteArray& bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}
} // namespace

class StudentsTest : public QObject
{
    Q_OBJECT
private slots:
    void refusesBadEntryOnAdd_data();
    void refusesBadEntryOnAdd();
    void addStoresParsedAndTrimmedFields_data();
    void addStoresParsedAndTrimmedFields();
    void updateCarriesStudentIntoLoanTables_data();
    void updateCarriesStudentIntoLoanTables();
    void updateRollsBackLoanRewritesWhenStudentRowFails();
    void removeChecksOpenLoans_data();
    void removeChecksOpenLoans();
    void removeRollsBackHistoryWhenStudentRowFails();
    void searchesFindFirstInListOrder_data();
    void searchesFindFirstInListOrder();
    void photoIsStoredScaledAndCompact_data();
    void photoIsStoredScaledAndCompact();
    void photoChangesTouchOnlyThePhoto();
    void listCarriesNoPhotoBytes();
};

void StudentsTest::refusesBadEntryOnAdd_data()
{
    QTest::addColumn<Students::Entry>("entry");
    QTest::addColumn<QString>("message");

    const auto row = [](const char* name, Students::Entry e, const QString& message) {
        QTest::newRow(name) << e << message;
    };
    // Empty fields are tested in the order number, class, branch, first name, surname, and
    // before the numbers are looked at.
    row("number empty", entry(u""_s, u"x"_s, u"A"_s, u"Can"_s, u"Er"_s), emptyField);
    // The number is valid and the class is empty; in the row above, the non-digit class "x" is
    // never reported because the empty number wins.
    row("class empty", entry(u"7"_s, u""_s, u"A"_s, u"Can"_s, u"Er"_s), emptyField);
    // Blanks alone count as empty, so fields are trimmed before the empty check.
    row("branch blanks only", entry(u"7"_s, u"5"_s, u"   "_s, u"Can"_s, u"Er"_s), emptyField);
    // The number "x" would fail the digit check, yet the empty first name is reported: every empty
    // check runs before any number is parsed.
    row("first name empty", entry(u"x"_s, u"5"_s, u"A"_s, u""_s, u"Er"_s), emptyField);
    // A lone tab also counts as empty.
    row("surname empty", entry(u"x"_s, u"y"_s, u"A"_s, u"Can"_s, u"\t"_s), emptyField);
    row("number with letter", entry(u"12a"_s, u"5"_s, u"A"_s, u"Can"_s, u"Er"_s), numberNotDigits);
    row("negative number", entry(u"-12"_s, u"5"_s, u"A"_s, u"Can"_s, u"Er"_s), numberNotDigits);
    // Every desk reads a student number of up to 18 digits; longer ones are refused for what
    // they are, never as "not digits".
    row("19 digits", entry(u"1000000000000000000"_s, u"5"_s, u"A"_s, u"Can"_s, u"Er"_s), numberTooLarge);
    // 9223372036854775807 is the qint64 maximum; it parses, but it is still above the 18-digit
    // bound, so it is refused as too large.
    row("64-bit top", entry(u"9223372036854775807"_s, u"5"_s, u"A"_s, u"Can"_s, u"Er"_s), numberTooLarge);
    // Twenty digits overflow qint64 itself, and the expected message is still numberTooLarge, not
    // numberNotDigits.
    row("20 digits", entry(u"10000000000000000000"_s, u"5"_s, u"A"_s, u"Can"_s, u"Er"_s), numberTooLarge);
    row("21 digits", entry(u"123456789012345678901"_s, u"5"_s, u"A"_s, u"Can"_s, u"Er"_s), numberTooLarge);
    // 5.0 is refused: the class must be written as whole digits, not as a value that merely
    // converts to an integer.
    row("class not whole", entry(u"12"_s, u"5.0"_s, u"A"_s, u"Can"_s, u"Er"_s), classNotDigits);
    row("class 100", entry(u"12"_s, u"100"_s, u"A"_s, u"Can"_s, u"Er"_s),
        u"Sınıf çok büyük: en çok 99 olabilir."_s);
    // Spaces and letters make this fail the digit check; the table keeps its 6 rows and student
    // 100 is unchanged.
    row("sql in number", entry(u"1 OR 1=1"_s, u"5"_s, u"A"_s, u"Can"_s, u"Er"_s), numberNotDigits);
    // Eleven characters, one over the branch limit of 10.
    row("branch of 11", entry(u"12"_s, u"5"_s, u"ABCDEFGHIJK"_s, u"Can"_s, u"Er"_s),
        u"Şube çok uzun: en çok 10 karakter olabilir."_s);
    // Fifty-one letters exceed the name limit of 50.
    row("name of 51", entry(u"12"_s, u"5"_s, u"A"_s, QString(51, u'a'), u"Er"_s),
        u"Ad çok uzun: en çok 50 karakter olabilir."_s);
    // Ç is one QString character, so 51 of them exceed the same limit; together with the accepted
    // 50-Ç surname further down, this shows the limit counts characters, not UTF-8 bytes.
    row("surname of 51", entry(u"12"_s, u"5"_s, u"A"_s, u"Can"_s, u"Ç"_s.repeated(51)),
        u"Soyad çok uzun: en çok 50 karakter olabilir."_s);
    // U+202E is a direction override; once it and the tab are stripped nothing is left, so the
    // branch counts as empty.
    row("only controls in the branch", entry(u"12"_s, u"5"_s, u"\u202E\t"_s, u"Can"_s, u"Er"_s), emptyField);
    row("duplicate", entry(u"100"_s, u"5"_s, u"A"_s, u"Can"_s, u"Er"_s), duplicateAdd);
    // Numbers are compared after parsing, so 0100 and " 100 " both collide with the existing 100.
    row("duplicate leading zeros", entry(u"0100"_s, u"5"_s, u"A"_s, u"Can"_s, u"Er"_s), duplicateAdd);
    row("duplicate with blanks", entry(u" 100 "_s, u"5"_s, u"A"_s, u"Can"_s, u"Er"_s), duplicateAdd);
}

void StudentsTest::refusesBadEntryOnAdd()
{
    QFETCH(Students::Entry, entry);
    QFETCH(QString, message);
    StudentsFixture fixture;
    fixture.fillSample();
    Students students(fixture.db());

    const Students::Result result = students.add(entry);
    QVERIFY(!result);
    QCOMPARE(result.message(), message);
    // Every refusal must leave the table untouched: still 6 sample students, and student 100
    // unchanged.
    QCOMPARE(fixture.count(u"SELECT count(*) FROM OGRNCLR"_s), 6);
    QCOMPARE(fixture.studentText(100), u"Ali Işık 5 A"_s);
}

void StudentsTest::addStoresParsedAndTrimmedFields_data()
{
    QTest::addColumn<Students::Entry>("entry");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("stored");

    QTest::newRow("plain") << entry(u"700"_s, u"8"_s, u"C"_s, u"Zeynep"_s, u"Çelik"_s) << qint64(700)
                           << u"Zeynep Çelik 8 C"_s;
    // Parsing drops leading zeros in both number and class: 0042 is stored as 42, and class 05 is
    // stored and shown as 5.
    QTest::newRow("leading zeros") << entry(u"0042"_s, u"05"_s, u"A"_s, u"Can"_s, u"Er"_s) << qint64(42)
                                   << u"Can Er 5 A"_s;
    // Apostrophes survive unchanged in both the stored name and the stored surname.
    QTest::newRow("apostrophe") << entry(u"701"_s, u"6"_s, u"B"_s, u"Mary'"_s, u"O'Brien"_s) << qint64(701)
                                << u"Mary' O'Brien 6 B"_s;
    // Leading and trailing blanks, tab, CR/LF and U+0001 are trimmed from every field.
    QTest::newRow("blanks and controls trimmed")
        << entry(u" 702\t"_s, u" 6 "_s, u"B \r\n"_s, u"  Ege  "_s, u"Ak\u0001"_s) << qint64(702)
        << u"Ege Ak 6 B"_s;
    // Zero-width space, NUL, U+0001 and the bidi marks U+202E and U+202C are removed even inside a
    // word, which joins the letters around them.
    QTest::newRow("controls inside removed")
        << entry(u"703"_s, u"6"_s, u"B"_s, u"Ay\u200Bşe\u0000"_s, u"\u202EYıl\u0001maz\u202C"_s)
        << qint64(703) << u"Ayşe Yılmaz 6 B"_s;
    // A pasted line break is a gap between words, never glue.
    QTest::newRow("line break inside a gap") << entry(u"704"_s, u"6"_s, u"B"_s, u"Ayşe\r\nNur"_s, u"Yılmaz"_s)
                                             << qint64(704) << u"Ayşe Nur Yılmaz 6 B"_s;
    // Branches go in Turkish upper case, so that "c" joins 8/C: "i" is "İ", "ı" is "I".
    QTest::newRow("lower-case branch c")
        << entry(u"704"_s, u"8"_s, u" c "_s, u"Ece"_s, u"Er"_s) << qint64(704) << u"Ece Er 8 C"_s;
    QTest::newRow("lower-case branch i")
        << entry(u"705"_s, u"8"_s, u"i"_s, u"Ece"_s, u"Er"_s) << qint64(705) << u"Ece Er 8 İ"_s;
    QTest::newRow("lower-case branch ı and ş")
        << entry(u"706"_s, u"8"_s, u"ış"_s, u"Ece"_s, u"Er"_s) << qint64(706) << u"Ece Er 8 IŞ"_s;
    // Every upper bound at once: 18 nines, class 99, a 10-letter branch and 50-character names,
    // all accepted.
    QTest::newRow("18 digits, lengths at their bounds")
        << entry(u"999999999999999999"_s, u"99"_s, u"ABCDEFGHIJ"_s, QString(50, u'a'), u"Ç"_s.repeated(50))
        << qint64(999999999999999999) << QString(50, u'a') + u' ' + u"Ç"_s.repeated(50) + u" 99 ABCDEFGHIJ"_s;
}

void StudentsTest::addStoresParsedAndTrimmedFields()
{
    QFETCH(Students::Entry, entry);
    QFETCH(qint64, number);
    QFETCH(QString, stored);
    StudentsFixture fixture;
    fixture.fillSample();
    Students students(fixture.db());

    const Students::Result result = students.add(entry);
    QVERIFY2(result, qPrintable(result.message()));
    QCOMPARE(result.message(), u"Öğrenci eklendi"_s);
    QCOMPARE(fixture.studentText(number), stored);
    // The query yields 1 only when number and class are stored as SQLite integers rather than text
    // and the new student has no photo.
    QCOMPARE(fixture.count(u"SELECT typeof(NUMARA) = 'integer' AND typeof(SINIF) = 'integer' "
                           u"AND RESM IS NULL FROM OGRNCLR WHERE NUMARA = ?"_s,
                           {number}),
             1);
}

void StudentsTest::updateCarriesStudentIntoLoanTables_data()
{
    QTest::addColumn<Students::Entry>("entry");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QStringList>("open");

    // Each loan row holds its own copy of the student's number, names, class and branch; these are
    // the sample rows before any update.
    const QStringList historyBefore = {u"100 Ali Işık 5 A K1"_s, u"100 Ali Işık 5 A K2"_s,
                                       u"200 Ayşe Yılmaz 5 B K3"_s};
    const QStringList openBefore = {u"100 Ali Işık 5 A K4"_s, u"200 Ayşe Yılmaz 5 B K5"_s};

    // Renumbering 100 to 150 rewrites every history and open-loan row of 100 with the new number
    // and fields, while 200's rows stay as they were.
    QTest::newRow("new number and fields")
        << entry(u"150"_s, u"6"_s, u"C"_s, u"Ali Can"_s, u"Işıkçı"_s) << u"Öğreci bilgisi güncellendi"_s
        << QStringList{u"150 Ali Can Işıkçı 6 C K1"_s, u"150 Ali Can Işıkçı 6 C K2"_s,
                       u"200 Ayşe Yılmaz 5 B K3"_s}
        << QStringList{u"150 Ali Can Işıkçı 6 C K4"_s, u"200 Ayşe Yılmaz 5 B K5"_s};
    QTest::newRow("lower-case branch i")
        << entry(u"100"_s, u"5"_s, u"i"_s, u"Ali"_s, u"Işık"_s) << u"Öğreci bilgisi güncellendi"_s
        << QStringList{u"100 Ali Işık 5 İ K1"_s, u"100 Ali Işık 5 İ K2"_s, u"200 Ayşe Yılmaz 5 B K3"_s}
        << QStringList{u"100 Ali Işık 5 İ K4"_s, u"200 Ayşe Yılmaz 5 B K5"_s};
    QTest::newRow("own number kept") << entry(u"100"_s, u"5"_s, u"A"_s, u"Ali"_s, u"O'Işık"_s)
                                     << u"Öğreci bilgisi güncellendi"_s
                                     << QStringList{u"100 Ali O'Işık 5 A K1"_s, u"100 Ali O'Işık 5 A K2"_s,
                                                    u"200 Ayşe Yılmaz 5 B K3"_s}
                                     << QStringList{u"100 Ali O'Işık 5 A K4"_s, u"200 Ayşe Yılmaz 5 B K5"_s};
    // 0100 parses to the student's own number, so it is not a duplicate; with the fields
    // unchanged, the loan rows read as before.
    QTest::newRow("own number with zeros") << entry(u"0100"_s, u"5"_s, u"A"_s, u"Ali"_s, u"Işık"_s)
                                           << u"Öğreci bilgisi güncellendi"_s << historyBefore << openBefore;
    // From here on each row fails, and both loan tables must equal their starting state.
    QTest::newRow("taken number") << entry(u"200"_s, u"5"_s, u"A"_s, u"Ali"_s, u"Işık"_s) << duplicateUpdate
                                  << historyBefore << openBefore;
    QTest::newRow("taken number with zeros") << entry(u"00200"_s, u"5"_s, u"A"_s, u"Ali"_s, u"Yeni"_s)
                                             << duplicateUpdate << historyBefore << openBefore;
    QTest::newRow("class not a number") << entry(u"100"_s, u"beş"_s, u"A"_s, u"Ali"_s, u"Yeni"_s)
                                        << classNotDigits << historyBefore << openBefore;
    QTest::newRow("19-digit number") << entry(u"1000000000000000000"_s, u"5"_s, u"A"_s, u"Ali"_s, u"Yeni"_s)
                                     << numberTooLarge << historyBefore << openBefore;
    QTest::newRow("name emptied") << entry(u"100"_s, u"5"_s, u"A"_s, u" "_s, u"Yeni"_s) << emptyField
                                  << historyBefore << openBefore;
}

void StudentsTest::updateCarriesStudentIntoLoanTables()
{
    QFETCH(Students::Entry, entry);
    QFETCH(QString, message);
    QFETCH(QStringList, history);
    QFETCH(QStringList, open);
    StudentsFixture fixture;
    fixture.fillSample();
    // A history row for student 600 that updating 100 must not touch; it is appended to every
    // row's expected history.
    fixture.addLoan(u"ODNCVERLN"_s, 600, u"K9"_s); // someone else's row, never touched
    history << u"600 Aynur O'Neil 7 A K9"_s;

    // Every row updates student 100; only the entry differs, and the message tells success from
    // refusal.
    const Students::Result result = Students(fixture.db()).update(100, entry);
    QCOMPARE(result.message(), message);
    QCOMPARE(fixture.loanTexts(u"ODNCVERLN"_s), history);
    QCOMPARE(fixture.loanTexts(u"ODNCVERLNGEC"_s), open);
    QCOMPARE(fixture.studentText(200), u"Ayşe Yılmaz 5 B"_s);
    QCOMPARE(fixture.count(u"SELECT count(*) FROM OGRNCLR"_s), 6);
    // On refusal, student 100's own row must also be unchanged.
    if (!result)
        QCOMPARE(fixture.studentText(100), u"Ali Işık 5 A"_s);
}

void StudentsTest::updateRollsBackLoanRewritesWhenStudentRowFails()
{
    StudentsFixture fixture;
    fixture.fillSample();
    const QStringList history = fixture.loanTexts(u"ODNCVERLN"_s);
    const QStringList open = fixture.loanTexts(u"ODNCVERLNGEC"_s);
    // The trigger makes any UPDATE of OGRNCLR abort, so any loan rewrite done in the same call
    // must be undone for the copies to match.
    fixture.db().exec(
        u"CREATE TRIGGER refuse BEFORE UPDATE ON OGRNCLR BEGIN SELECT RAISE(ABORT, 'no'); END"_s);

    // The abort surfaces as a thrown DbError, not as a failed Result.
    QVERIFY_THROWS_EXCEPTION(
        DbError, (void)Students(fixture.db()).update(100, entry(u"150"_s, u"6"_s, u"C"_s, u"Ali"_s, u"Işık"_s)));
    QCOMPARE(fixture.loanTexts(u"ODNCVERLN"_s), history);
    QCOMPARE(fixture.loanTexts(u"ODNCVERLNGEC"_s), open);
}

void StudentsTest::removeChecksOpenLoans_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("history");

    // Student 100 has an open loan, so removal is refused and the history, including 300's added
    // K8 row, stays whole.
    QTest::newRow("holds a book") << qint64(100) << false << holdsBook
                                  << QStringList{u"100 Ali Işık 5 A K1"_s, u"100 Ali Işık 5 A K2"_s,
                                                 u"200 Ayşe Yılmaz 5 B K3"_s, u"300 Ali Demir 4 C K8"_s};
    // Student 300 has only history: removal succeeds and its K8 history row goes with it.
    QTest::newRow("history only") << qint64(300) << true << u"Seçilen öğrenci silindi"_s
                                  << QStringList{u"100 Ali Işık 5 A K1"_s, u"100 Ali Işık 5 A K2"_s,
                                                 u"200 Ayşe Yılmaz 5 B K3"_s};
    // Student 600 has no loans at all; removal succeeds and the history is unchanged.
    QTest::newRow("no loans at all") << qint64(600) << true << u"Seçilen öğrenci silindi"_s
                                     << QStringList{u"100 Ali Işık 5 A K1"_s, u"100 Ali Işık 5 A K2"_s,
                                                    u"200 Ayşe Yılmaz 5 B K3"_s, u"300 Ali Demir 4 C K8"_s};
}

void StudentsTest::removeChecksOpenLoans()
{
    QFETCH(qint64, number);
    QFETCH(bool, done);
    QFETCH(QString, message);
    QFETCH(QStringList, history);
    StudentsFixture fixture;
    fixture.fillSample();
    fixture.addLoan(u"ODNCVERLN"_s, 300, u"K8"_s);

    const Students::Result result = Students(fixture.db()).remove(number);
    QCOMPARE(bool(result), done);
    QCOMPARE(result.message(), message);
    // studentText is empty for a missing student, so its emptiness matches success.
    QCOMPARE(fixture.studentText(number).isEmpty(), done);
    QCOMPARE(fixture.count(u"SELECT count(*) FROM OGRNCLR"_s), done ? 5 : 6);
    QCOMPARE(fixture.loanTexts(u"ODNCVERLN"_s), history);
    // The open-loan table keeps its 2 rows in every case.
    QCOMPARE(fixture.loanTexts(u"ODNCVERLNGEC"_s).size(), 2);
}

void StudentsTest::removeRollsBackHistoryWhenStudentRowFails()
{
    StudentsFixture fixture;
    fixture.fillSample();
    fixture.addLoan(u"ODNCVERLN"_s, 300, u"K8"_s);
    // Aborting the delete of the student row must also undo the removal of 300's history row,
    // leaving its one row in place.
    fixture.db().exec(
        u"CREATE TRIGGER refuse BEFORE DELETE ON OGRNCLR BEGIN SELECT RAISE(ABORT, 'no'); END"_s);

    QVERIFY_THROWS_EXCEPTION(DbError, (void)Students(fixture.db()).remove(300));
    QCOMPARE(fixture.count(u"SELECT count(*) FROM ODNCVERLN WHERE OGRNMR = 300"_s), 1);
}

void StudentsTest::searchesFindFirstInListOrder_data()
{
    QTest::addColumn<Students::SearchField>("field");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<qint64>("found"); // 0: nothing found

    using F = Students::SearchField;
    QTest::newRow("number") << F::Number << u"200"_s << QString() << qint64(200);
    // A number search parses the text, so 0200 finds 200, but the match is exact: 20 finds
    // nothing.
    QTest::newRow("number with zeros") << F::Number << u"0200"_s << QString() << qint64(200);
    QTest::newRow("number partial") << F::Number << u"20"_s << QString() << qint64(0);
    // Non-digit text finds nothing rather than raising an error.
    QTest::newRow("number not digits") << F::Number << u"2x"_s << QString() << qint64(0);
    // Two students named Ali: the one in the lower class comes first in the list.
    QTest::newRow("name prefix, list order") << F::Name << u"al"_s << QString() << qint64(300);
    // Names match as a case-insensitive prefix under Turkish case rules.
    QTest::newRow("name upper case") << F::Name << u"AYŞ"_s << QString() << qint64(200);
    // "il" finds the name of 400, which begins with İ, and "ıl" finds that of 500, which begins
    // with I: the dotted and dotless i stay distinct letters.
    QTest::newRow("name dotted capital") << F::Name << u"il"_s << QString() << qint64(400);
    QTest::newRow("name dotless") << F::Name << u"ıl"_s << QString() << qint64(500);
    // Under Turkish rules ILK lowercases to "ılk", which begins no name.
    QTest::newRow("name I is not i") << F::Name << u"ILK"_s << QString() << qint64(0);
    QTest::newRow("name İ is i") << F::Name << u"İLK"_s << QString() << qint64(400);
    QTest::newRow("name not found") << F::Name << u"Zeki"_s << QString() << qint64(0);
    // IŞI lowercases to "ışı", a prefix of 100's surname.
    QTest::newRow("surname prefix") << F::Surname << u"IŞI"_s << QString() << qint64(100);
    // "işı" finds nothing, because i and ı differ.
    QTest::newRow("surname i is not ı") << F::Surname << u"işı"_s << QString() << qint64(0);
    QTest::newRow("surname apostrophe") << F::Surname << u"o'n"_s << QString() << qint64(600);
    // Only prefixes match, so text from the middle of a surname finds nothing.
    QTest::newRow("surname middle") << F::Surname << u"ılmaz"_s << QString() << qint64(0);
    // Both parts must fit: of the two students whose first name is ali, only 100 has a surname
    // starting with ı.
    QTest::newRow("name and surname") << F::NameAndSurname << u"ALİ"_s << u"ı"_s << qint64(100);
    // An empty second value fits any surname, so the first ali in list order, 300, is found.
    QTest::newRow("name and surname first") << F::NameAndSurname << u"ali"_s << QString() << qint64(300);
    // Here the first name must match in full: "ay" is only a prefix of 200's name, so nothing is
    // found although the surname prefix y fits.
    QTest::newRow("name and surname prefix name") << F::NameAndSurname << u"ay"_s << u"y"_s << qint64(0);
    // The full name matches, but the surname does not start with D.
    QTest::newRow("name and surname wrong") << F::NameAndSurname << u"Ayşe"_s << u"D"_s << qint64(0);
}

void StudentsTest::searchesFindFirstInListOrder()
{
    QFETCH(Students::SearchField, field);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(qint64, found);
    StudentsFixture fixture;
    fixture.fillSample();
    Students students(fixture.db());
    RowModel list;
    students.openList(list);

    // locate gives the list row of the first match, or -1 when nothing matches.
    const int row = Students::locate(list, field, first, second);
    if (found == 0)
        QCOMPARE(row, -1);
    else
        QCOMPARE(Students::rowAt(list, row).number, found);
}

void StudentsTest::photoIsStoredScaledAndCompact_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("stored"); // invalid: refused
    QTest::addColumn<QByteArray>("storedFormat");

    // Images are fitted within 300×360 keeping their aspect ratio: 1600×900 scales by 300/1600,
    // giving 300×168.75, stored as 168; 1200×2400 scales by 360/2400, giving 180×360.
    QTest::newRow("large jpeg, wide") << u"wide.jpg"_s << QSize(1600, 900) << QSize(300, 168) << "jpeg"_ba;
    QTest::newRow("large png, tall") << u"tall.png"_s << QSize(1200, 2400) << QSize(180, 360) << "jpeg"_ba;
    // Images already inside the bound are not enlarged.
    QTest::newRow("small bmp kept") << u"small.bmp"_s << QSize(120, 90) << QSize(120, 90) << "jpeg"_ba;
    QTest::newRow("ppm") << u"pic.ppm"_s << QSize(600, 720) << QSize(300, 360) << "jpeg"_ba;
    // Only real transparency keeps PNG; every other input, including a PNG whose alpha channel is
    // fully opaque, is stored as JPEG.
    QTest::newRow("transparent png") << u"alpha.png"_s << QSize(600, 600) << QSize(300, 300) << "png"_ba;
    QTest::newRow("opaque png with an alpha channel")
        << u"opaque-alpha.png"_s << QSize(600, 720) << QSize(300, 360) << "jpeg"_ba;
    // Past the allocation limit at full size (the test lowers the limit to 8 MB, as a
    // 48-megapixel photo passes Qt's own): read already scaled.
    QTest::newRow("jpeg past the allocation limit")
        << u"huge.jpg"_s << QSize(4000, 3000) << QSize(300, 225) << "jpeg"_ba;
    // An invalid stored size marks a file that must be refused.
    QTest::newRow("text named jpg") << u"text.jpg"_s << QSize() << QSize() << QByteArray();
    QTest::newRow("missing file") << u"missing.jpg"_s << QSize() << QSize() << QByteArray();
}

void StudentsTest::photoIsStoredScaledAndCompact()
{
    QFETCH(QString, fileName);
    QFETCH(QSize, size);
    QFETCH(QSize, stored);
    QFETCH(QByteArray, storedFormat);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    // Builds the input for the row: text under an image name, an image with a yellow top-left
    // quarter, or nothing for the missing file.
    if (fileName.startsWith(u"text"_s)) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    } else if (size.isValid()) {
        const bool transparent = fileName.startsWith(u"alpha"_s);
        const bool alphaChannel = transparent || fileName.startsWith(u"opaque-alpha"_s);
        QImage image(size, alphaChannel ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // The "alpha" image is fully transparent apart from the opaque yellow quarter painted
        // next.
        image.fill(transparent ? QColor(0, 0, 0, 0) : QColor(Qt::darkCyan));
        QPainter(&image).fillRect(QRect(QPoint(0, 0), size / 2), Qt::yellow);
        QVERIFY(image.save(path));
    }

    StudentsFixture fixture;
    fixture.fillSample();
    // Known bytes for 300's photo, so that a refused replacement can be shown to leave them in
    // place.
    const QByteArray oldPhoto = "old";
    fixture.db().run(u"UPDATE OGRNCLR SET RESM = ? WHERE NUMARA = 300"_s, {oldPhoto});
    Students students(fixture.db());

    // Only the row about the limit lowers it: Qt 6.8 decodes a PNG at full size before scaling,
    // and 8 MB is less than the tall PNG needs (Qt's own limit is 256 MB).
    const int usualLimit = QImageReader::allocationLimit();
    // setAllocationLimit takes megabytes.
    if (fileName.startsWith(u"huge"_s))
        QImageReader::setAllocationLimit(8);
    const Students::Result result = students.replacePhoto(300, path);
    // Restored before any check, so a failing check cannot leave the lowered limit in force for
    // later rows.
    QImageReader::setAllocationLimit(usualLimit);
    if (!stored.isValid()) {
        QVERIFY(!result);
        QCOMPARE(result.message(), unreadable);
        QCOMPARE(students.photo(300), oldPhoto);
        return;
    }
    QVERIFY(result);
    const QByteArray bytes = students.photo(300);
    QBuffer buffer;
    buffer.setData(bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // The stored format is read from the bytes' content, not from any name.
    QCOMPARE(QImageReader::imageFormat(&buffer), storedFormat);
    QCOMPARE(decoded(bytes).size(), stored);
    // Stored bytes must stay under 40000; the actual size is printed on failure.
    QVERIFY2(bytes.size() < 40000, qPrintable(QString::number(bytes.size())));
}

void StudentsTest::photoChangesTouchOnlyThePhoto()
{
    StudentsFixture fixture;
    fixture.fillSample();
    Students students(fixture.db());
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.png"_s);
    QImage image(50, 60, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path));

    // loadPhoto prepares bytes from a file without a student; add then stores them with the new
    // row.
    const std::optional<QByteArray> bytes = Students::loadPhoto(path);
    QVERIFY(bytes);
    QVERIFY(students.add(entry(u"800"_s, u"5"_s, u"A"_s, u"Efe"_s, u"Kaya"_s), *bytes));
    // 50×60 lies inside the bound, so it is stored at its own size.
    QCOMPARE(decoded(students.photo(800)).size(), QSize(50, 60));

    QVERIFY(students.replacePhoto(100, path));
    QCOMPARE(decoded(students.photo(100)).size(), QSize(50, 60));
    // Replacing the photo leaves the other fields as they were.
    QCOMPARE(fixture.studentText(100), u"Ali Işık 5 A"_s);

    const Students::Result removed = students.removePhoto(100);
    QVERIFY(removed);
    QCOMPARE(removed.message(), u"Resim silindi"_s);
    QVERIFY(students.photo(100).isEmpty());
    // Removal sets RESM to NULL rather than to an empty value.
    QCOMPARE(fixture.count(u"SELECT RESM IS NULL FROM OGRNCLR WHERE NUMARA = 100"_s), 1);
    QCOMPARE(fixture.studentText(100), u"Ali Işık 5 A"_s);
    // Student 800's photo is untouched by the changes to 100's.
    QCOMPARE(decoded(students.photo(800)).size(), QSize(50, 60));
}

void StudentsTest::listCarriesNoPhotoBytes()
{
    StudentsFixture fixture;
    fixture.fillSample();
    // Large photos go to 200 and 500, and an empty non-NULL blob to 600; only the two with bytes
    // count as having a photo.
    fixture.db().run(u"UPDATE OGRNCLR SET RESM = ? WHERE NUMARA IN (200, 500)"_s, {QByteArray(50000, 'x')});
    fixture.db().run(u"UPDATE OGRNCLR SET RESM = ? WHERE NUMARA = 600"_s, {QByteArray()});
    Students students(fixture.db());
    RowModel list;
    students.openList(list);

    // The list holds no RESM column, so hasPhoto is known without loading the bytes.
    QVERIFY(!list.columnNames().contains(u"RESM"_s));
    QList<qint64> order;
    QList<qint64> withPhoto;
    for (int row = 0; row < list.rowCount(); ++row) {
        const Students::Row student = Students::rowAt(list, row);
        order << student.number;
        if (student.hasPhoto)
            withPhoto << student.number;
    }
    // The list is ordered by class, then branch, then number.
    QCOMPARE(order, (QList<qint64>{300, 100, 200, 400, 500, 600}));
    QCOMPARE(withPhoto, (QList<qint64>{200, 500}));

    // Branches follow the Turkish alphabet, case ignored: C, ç, D; a class of two digits after 9.
    fixture.addStudent(701, u"Cem"_s, u"Ç"_s, 4, u"ç"_s);
    fixture.addStudent(702, u"Can"_s, u"D"_s, 4, u"D"_s);
    fixture.addStudent(703, u"Ece"_s, u"C"_s, 4, u"c"_s);
    // Class 10 sorts after 9 because class is compared as a number, not as text.
    fixture.addStudent(704, u"Efe"_s, u"On"_s, 10, u"A"_s);
    students.openList(list);
    order.clear();
    for (int row = 0; row < list.rowCount(); ++row)
        order << Students::rowAt(list, row).number;
    // In class 4, branches C (300) and c (703) tie and fall back to number order; ç (701) follows,
    // then D (702).
    QCOMPARE(order, (QList<qint64>{300, 703, 701, 702, 100, 200, 400, 500, 600, 704}));

    // openOne replaces the list's contents with that single student.
    students.openOne(list, 500);
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(Students::rowAt(list, 0).name, u"Ilgın"_s);
}

QTEST_GUILESS_MAIN(StudentsTest)
#include "StudentsTest.moc"
