#include "Lending.h"

#include "BookNumbers.h"
#include "Clock.h"
#include "Database.h"
#include "Moment.h"
#include "RowModel.h"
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

LoanOutcome unknownStudent()
{
    return LoanOutcome::refused(u"Olmayan öğrenci numarası girdiniz, lütfen düzeltiniz"_s,
                                LendingField::StudentNumber);
}

// The whole number a count column holds, if it holds one.
std::optional<qint64> wholeNumber(const QVariant& value)
{
    if (value.typeId() == QMetaType::LongLong)
        return value.toLongLong();
    return std::nullopt;
}

bool isEmpty(const QVariant& value)
{
    return !value.isValid() || value.toString().trimmed().isEmpty();
}

} // namespace

Lending::Lending(Database& db, Clock clock) : m_db(db), m_clock(std::move(clock)) {}

QTime Lending::now() const
{
    return m_clock ? m_clock() : ::Clock::now().time();
}

void Lending::findBooksByNumber(RowModel& result, const QString& number)
{
    if (number.isEmpty()) {
        result.clear();
        return;
    }
    // A scanned label of a twelve-digit number brings its check digit along.
    const QStringList numbers = BookNumbers::candidates(number);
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
    return number ? studentWithNumber(*number.value) : std::nullopt;
}

std::optional<Student> Lending::studentWithNumber(qint64 number)
{
    Statement query = m_db.prepare(u"SELECT NUMARA, AD, SOYAD, SINIF, SUBE FROM OGRNCLR WHERE NUMARA = ?"_s);
    query.bind(1, number);
    if (!query.step())
        return std::nullopt;
    return Student{query.integer(0), query.text(1), query.text(2), query.text(3), query.text(4)};
}

QString Lending::secondBookQuestion(const QString& heldTitle)
{
    return u"Öğrencide "_s + heldTitle + u" adlı kitap görünüyor.Yine de kitap verilsin mi?"_s;
}

LoanOutcome Lending::lend(const LoanRequest& request, const Confirm& confirmSecondBook)
{
    using Field = LendingField;
    if (!request.date.isValid())
        return LoanOutcome::refused(u"Lütfen tarihi giriniz"_s);
    if (request.awaitingPick)
        return LoanOutcome::refused(u"Lütfen listeden kitabı seçiniz"_s, Field::PickList);
    if (!request.book || request.book->number.isEmpty())
        return LoanOutcome::refused(u"Lütfen kitap numarasını giriniz"_s, Field::BookNumber);
    const TypedInput::NumberReading number =
        TypedInput::readWholeNumber(request.studentNumber, TypedInput::studentNumberRule);
    if (number.problem == TypedInput::NumberProblem::Empty)
        return LoanOutcome::refused(u"Lütfen öğrenci numarasını giriniz"_s, Field::StudentNumber);
    if (!number)
        return LoanOutcome::refused(number.message(u"Öğrenci numarası"_s), Field::StudentNumber);
    const std::optional<Student> student = studentWithNumber(*number.value);
    if (!student)
        return unknownStudent();

    // The question comes before the transaction, so no write lock is held while the box is open.
    Statement held =
        m_db.prepare(u"SELECT KTPAD FROM ODNCVERLNGEC WHERE OGRNMR = ? ORDER BY ALTRH, ODUNCNO LIMIT 1"_s);
    held.bind(1, student->number);
    if (held.step()) {
        const QString question = secondBookQuestion(held.text(0));
        held.reset();
        if (!confirmSecondBook(question))
            return LoanOutcome::cancelled();
    }

    const BookChoice& book = *request.book;
    Transaction transaction(m_db);
    Statement counts = m_db.prepare(u"SELECT RAFADET, ADET FROM KTAPLAR WHERE NUMARASI = ? AND KTPADI = ?"_s);
    counts.bind(1, book.number).bind(2, book.title);
    if (!counts.step())
        return LoanOutcome::refused(u"Seçilen kitap artık kayıtlı değil, lütfen kitabı yeniden seçiniz"_s,
                                    Field::BookNumber);
    const QVariant shelf = counts.value(0);
    const QVariant owned = counts.value(1);
    counts.reset();

    // The row is copied from the student table itself, so the number, class and branch keep their kind.
    m_db.run(u"INSERT INTO ODNCVERLNGEC (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH) "
             u"SELECT NUMARA, AD, SOYAD, SINIF, SUBE, ?, ?, ? FROM OGRNCLR WHERE NUMARA = ?"_s,
             {book.number, book.title, Moment::toStorage(QDateTime(request.date, now())), student->number});
    if (m_db.changes() != 1)
        return unknownStudent(); // removed since the lookup; the transaction rolls back

    // An empty shelf count means every copy is on the shelf. The count may go below zero.
    const std::optional<qint64> count = isEmpty(shelf) ? wholeNumber(owned) : wholeNumber(shelf);
    if (count) {
        m_db.run(u"UPDATE KTAPLAR SET RAFADET = ? WHERE NUMARASI = ? AND KTPADI = ?"_s,
                 {*count - 1, book.number, book.title});
    }
    transaction.commit();

    QString confirmation = book.title + u" adlı ve "_s + book.number + u" numaralı kitap "_s +
                           TypedInput::singleLine(request.studentNumber) + u" numaralı "_s +
                           student->displayName() + u" adlı öğrenciye verildi."_s;
    if (!count)
        confirmation += u"\nKitabın raftaki sayısı kayıtlı olmadığından değiştirilmedi."_s;
    return LoanOutcome::done(confirmation);
}
