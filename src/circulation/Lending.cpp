/*
 * Formats students and lends books. The lookups refill a RowModel on each keystroke, and bookAt
 * reads the picked row back as a BookChoice. lend checks the request in a fixed order, and the
 * first failure decides the refusal and the field. Next it asks its confirmation questions with no
 * transaction open. Then, in one transaction, it re-reads the shelf counts, copies the student row
 * into a new open loan and lowers RAFADET. A book is always matched by number and title together.
 */
#include "Lending.h"

#include "BookNumbers.h"
#include "Database.h"
#include "Moment.h"
#include "RowModel.h"
#include "StudentLoans.h"
#include "Transaction.h"
#include "TurkishText.h"
#include "TypedInput.h"

using namespace Qt::StringLiterals;

QString Student::displayName() const
{
    return firstName + u' ' + surname;
}

QString Student::classAndBranch() const
{
    return classText + u'/' + branch;
}

QString Student::line() const
{
    return displayName() + u"  Sınıfı:"_s + classAndBranch();
}

namespace {

// Used both when the lookup finds no student and when the insert matches no student row.
LoanOutcome unknownStudent()
{
    return LoanOutcome::refused(u"Olmayan öğrenci numarası girdiniz, lütfen düzeltiniz"_s,
                                LendingField::StudentNumber);
}

// The whole number a count column holds, if it holds one.
std::optional<qint64> wholeNumber(const QVariant& value)
{
    // Only a value held as a 64-bit integer counts; text such as "3" or a real gives none, and the
    // count is then treated as unknown.
    if (value.typeId() == QMetaType::LongLong)
        return value.toLongLong();
    return std::nullopt;
}

bool isEmpty(const QVariant& value)
{
    // An invalid value, empty text and text of blanks alone all count as empty.
    return !value.isValid() || value.toString().trimmed().isEmpty();
}

// An empty shelf count means every copy is on the shelf.
std::optional<qint64> copiesOnShelf(const QVariant& shelf, const QVariant& owned)
{
    // For example, an empty RAFADET with ADET 5 gives 5, and a RAFADET of 2 gives 2 whatever ADET
    // holds.
    return isEmpty(shelf) ? wholeNumber(owned) : wholeNumber(shelf);
}

// Asked before lending a book that may not be there, and before a second book.
const QString lendAnyway = u"\nYine de kitap verilsin mi?"_s;

// The shelf count and the copies owned of exactly that book; no row when it is gone.
Statement shelfCounts(Database& db, const BookChoice& book)
{
    Statement counts = db.prepare(u"SELECT RAFADET, ADET FROM KTAPLAR WHERE NUMARASI = ? AND KTPADI = ?"_s);
    counts.bind(1, book.number).bind(2, book.title);
    return counts;
}

// Late as the overdue list and the desk's loan list count it.
QString secondBookQuestion(const QList<HeldLoan>& held)
{
    // An unreadable lent moment reads "alış tarihi yok". The lateness part appears whenever
    // daysLate has a value, so a value of zero is shown too.
    const auto when = [](const HeldLoan& book) {
        const QDate lent = Moment::fromStorage(book.lent).date();
        QString text =
            lent.isValid() ? Moment::dateToDisplay(lent) + u" tarihinde alındı"_s : u"alış tarihi yok"_s;
        if (book.daysLate)
            text += u", %1 gün gecikmiş"_s.arg(*book.daysLate);
        return text;
    };
    // One book is named in a single sentence. Two or more are counted and then listed, one "-
    // title (when)" line each.
    if (held.size() == 1) {
        return u"Öğrencide "_s + held.first().title + u" adlı kitap görünüyor ("_s + when(held.first()) +
               u")."_s + lendAnyway;
    }
    QString question = u"Öğrencide %1 kitap görünüyor:"_s.arg(held.size());
    for (const HeldLoan& book : held)
        question += u"\n- "_s + book.title + u" ("_s + when(book) + u')';
    return question + lendAnyway;
}

} // namespace

Lending::Lending(Database& db) : m_db(db) {}

void Lending::findBooksByNumber(RowModel& result, const QString& number)
{
    // An empty number clears the model without querying.
    if (number.isEmpty()) {
        result.clear();
        return;
    }
    // A scanned label of a twelve-digit number brings its check digit along.
    const QStringList numbers = BookNumbers::candidates(number);
    // Both ends of the candidate list are bound, so the first and last entries must exist. When
    // there is a single candidate, the IN list repeats it.
    result.setQuery(m_db,
                    u"SELECT NUMARASI, KTPADI FROM KTAPLAR WHERE NUMARASI IN (?, ?) "
                    u"ORDER BY KTPADI COLLATE turkish, KTPADI"_s,
                    {numbers.first(), numbers.last()});
}

void Lending::findBooksByTitle(RowModel& result, const QString& title)
{
    if (title.isEmpty()) {
        result.clear();
        return;
    }
    // The folded column makes the comparison case-blind the Turkish way, and its index serves it.
    result.setQuery(m_db,
                    u"SELECT NUMARASI, KTPADI FROM KTAPLAR WHERE KTPADIKUCUK = ? "
                    u"ORDER BY NUMARASI COLLATE turkish, KTPADI COLLATE turkish, NUMARASI, KTPADI"_s,
                    {TurkishText::fold(title)});
}

BookChoice Lending::bookAt(const RowModel& result, int row)
{
    return {result.text(row, u"NUMARASI"_s), result.text(row, u"KTPADI"_s)};
}

std::optional<Student> Lending::findStudent(const QString& typedNumber)
{
    const TypedInput::NumberReading number =
        TypedInput::readWholeNumber(typedNumber, TypedInput::studentNumberRule);
    // Text that fails the student-number rule finds no student without querying.
    return number ? studentWithNumber(*number.value) : std::nullopt;
}

std::optional<Student> Lending::studentWithNumber(qint64 number)
{
    Statement query = m_db.prepare(u"SELECT NUMARA, AD, SOYAD, SINIF, SUBE FROM OGRNCLR WHERE NUMARA = ?"_s);
    query.bind(1, number);
    // Only the first matching row is read.
    if (!query.step())
        return std::nullopt;
    return Student{query.integer(0), query.text(1), query.text(2), query.text(3), query.text(4)};
}

QString Lending::unknownBookNumber(const QString& typed)
{
    const QString number = TypedInput::singleLine(typed);
    // The typed text is reduced to one line, so input of blanks alone gives an empty string.
    return number.isEmpty() ? QString() : u"Bu numarada kitap bulunamadı: "_s + number;
}

std::optional<QString> Lending::noCopyOnShelfQuestion(const BookChoice& book)
{
    Statement counts = shelfCounts(m_db, book);
    // When the book is gone, no question is asked; lend refuses it later.
    if (!counts.step())
        return std::nullopt; // the save refuses it in its transaction
    const std::optional<qint64> count = copiesOnShelf(counts.value(0), counts.value(1));
    counts.reset();
    // A positive or unknown count asks nothing. Zero or below asks, so a count left at -1 by an
    // earlier yes asks again.
    if (!count || *count > 0)
        return std::nullopt;

    QStringList holders;
    Statement loans = m_db.prepare(u"SELECT OGRNMR, OGRAD, OGRSYD, ALTRH FROM ODNCVERLNGEC "
                                   u"WHERE KTPNMR = ? AND KTPAD = ? ORDER BY ALTRH, ODUNCNO"_s);
    loans.bind(1, book.number).bind(2, book.title);
    // The holders are listed oldest loan first; the date is left out when the stored moment cannot
    // be read.
    while (loans.step()) {
        const QDate lent = Moment::fromStorage(loans.text(3)).date();
        holders << loans.text(0) + u" numaralı "_s + loans.text(1) + u' ' + loans.text(2) +
                       (lent.isValid() ? u" ("_s + Moment::dateToDisplay(lent) + u')' : QString());
    }
    QString question = book.title + u" adlı ve "_s + book.number +
                       u" numaralı kitabın rafta kopyası görünmüyor (raftaki sayısı "_s +
                       QString::number(*count) + u").\n"_s;
    question += holders.isEmpty() ? u"Kitap hiçbir öğrencide görünmüyor."_s
                                  : u"Kopyaları şu öğrencilerde:\n"_s + holders.join(u'\n');
    return question + lendAnyway;
}

LoanOutcome Lending::lend(const LoanRequest& request, const Confirm& confirm)
{
    using Field = LendingField;
    if (!request.date.isValid())
        return LoanOutcome::refused(u"Lütfen tarihi giriniz"_s);
    if (request.awaitingPick)
        return LoanOutcome::refused(u"Lütfen listeden kitabı seçiniz"_s, Field::PickList);
    // A nonblank typed number is named in the refusal; otherwise the librarian is asked to type
    // one.
    if (!request.book || request.book->number.isEmpty()) {
        if (const QString unknown = unknownBookNumber(request.bookNumberTyped); !unknown.isEmpty())
            return LoanOutcome::refused(unknown, Field::BookNumber);
        return LoanOutcome::refused(u"Lütfen kitap numarasını giriniz"_s, Field::BookNumber);
    }
    const TypedInput::NumberReading number =
        TypedInput::readWholeNumber(request.studentNumber, TypedInput::studentNumberRule);
    // An empty field gets a plain request, and every other reading problem gets the reading's own
    // message.
    if (number.problem == TypedInput::NumberProblem::Empty)
        return LoanOutcome::refused(u"Lütfen öğrenci numarasını giriniz"_s, Field::StudentNumber);
    if (!number)
        return LoanOutcome::refused(number.message(u"Öğrenci numarası"_s), Field::StudentNumber);
    const std::optional<Student> student = studentWithNumber(*number.value);
    if (!student)
        return unknownStudent();

    // The questions come before the transaction, so no write lock is held while a box is open.
    const BookChoice& book = *request.book;
    // Each question is shown only when it applies, and a No to either one ends the save with
    // nothing written.
    if (const std::optional<QString> question = noCopyOnShelfQuestion(book); question && !confirm(*question))
        return LoanOutcome::cancelled();
    // Any open loan of the student prompts the question, late or not.
    if (const QList<HeldLoan> held = StudentLoans(m_db).of(student->number).held;
        !held.isEmpty() && !confirm(secondBookQuestion(held)))
        return LoanOutcome::cancelled();

    Transaction transaction(m_db);
    Statement counts = shelfCounts(m_db, book);
    // The book is read again inside the transaction because it may have been removed while a
    // question was open.
    if (!counts.step())
        return LoanOutcome::refused(u"Seçilen kitap artık kayıtlı değil, lütfen kitabı yeniden seçiniz"_s,
                                    Field::BookNumber);
    const QVariant shelf = counts.value(0);
    const QVariant owned = counts.value(1);
    counts.reset();

    // The row is copied from the student table itself, so the number, class and branch keep their kind.
    m_db.run(u"INSERT INTO ODNCVERLNGEC (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH) "
             u"SELECT NUMARA, AD, SOYAD, SINIF, SUBE, ?, ?, ? FROM OGRNCLR WHERE NUMARA = ?"_s,
             {book.number, book.title, Moment::onDateAtCurrentTime(request.date), student->number});
    // More than one changed row, as when two student rows share the number, is also refused.
    if (m_db.changes() != 1)
        return unknownStudent(); // removed since the lookup; the transaction rolls back

    // The count may go below zero once the librarian has said yes.
    const std::optional<qint64> count = copiesOnShelf(shelf, owned);
    if (count) {
        m_db.run(u"UPDATE KTAPLAR SET RAFADET = ? WHERE NUMARASI = ? AND KTPADI = ?"_s,
                 {*count - 1, book.number, book.title});
    }
    transaction.commit();

    // The student number shown is the typed text on one line, not the stored number.
    QString confirmation = book.title + u" adlı ve "_s + book.number + u" numaralı kitap "_s +
                           TypedInput::singleLine(request.studentNumber) + u" numaralı "_s +
                           student->displayName() + u" adlı öğrenciye verildi."_s;
    // When the count is unknown, RAFADET is left untouched and the message says so.
    if (!count)
        confirmation += u"\nKitabın raftaki sayısı kayıtlı olmadığından değiştirilmedi."_s;
    return LoanOutcome::done(confirmation);
}
