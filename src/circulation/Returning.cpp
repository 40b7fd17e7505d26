/*
 * Takes lent books back. The lookups list the open loans in ODNCVERLNGEC by book number or by
 * student number. loanAt turns a picked row into an OpenLoan whose id comes back in the
 * ReturnRequest. giveBack checks the request in order. Then, in one transaction, it copies the
 * open loan into ODNCVERLN with the return moment, raises the matching book's RAFADET when that
 * count is stored as an integer, and deletes the open loan.
 */
#include "Returning.h"

#include "BookNumbers.h"
#include "Database.h"
#include "Moment.h"
#include "RowModel.h"
#include "Transaction.h"
#include "TypedInput.h"

using namespace Qt::StringLiterals;

QString OpenLoan::studentName() const
{
    return firstName + u' ' + surname;
}

QString OpenLoan::studentLine() const
{
    return studentName() + u"    "_s + classText + u"  "_s + branch;
}

namespace {

// ALISGUNU is the day lent as the pick-lists show it.
const QString loanColumns = u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH, ODUNCNO, "
                            u"coalesce(strftime('%d.%m.%Y', ALTRH), ALTRH) AS ALISGUNU "
                            u"FROM ODNCVERLNGEC "_s;

// The message for a lookup that found nothing; empty when nothing but blanks was typed.
QString nothingFound(const QString& message, const QString& typed)
{
    const QString number = TypedInput::singleLine(typed);
    return number.isEmpty() ? QString() : message + number;
}

ReturnOutcome startOver(const QString& message)
{
    // A refusal sent to the student number makes the form empty both lookup fields.
    return ReturnOutcome::refused(message, ReturningField::StudentNumber);
}

ReturnOutcome pickFirst(const QString& message)
{
    return ReturnOutcome::refused(message, ReturningField::PickList);
}

} // namespace

Returning::Returning(Database& db) : m_db(db) {}

void Returning::findLoansByBook(RowModel& result, const QString& bookNumber)
{
    if (bookNumber.isEmpty()) {
        result.clear();
        return;
    }
    // A scanned label of a twelve-digit number brings its check digit along.
    const QStringList numbers = BookNumbers::candidates(bookNumber);
    // Both ends of the candidate list are bound, so a single candidate is simply repeated.
    result.setQuery(m_db, loanColumns + u"WHERE KTPNMR IN (?, ?) ORDER BY ALTRH, ODUNCNO"_s,
                    {numbers.first(), numbers.last()});
}

void Returning::findLoansByStudent(RowModel& result, const QString& typedStudentNumber)
{
    const TypedInput::NumberReading number =
        TypedInput::readWholeNumber(typedStudentNumber, TypedInput::studentNumberRule);
    // Text that fails the student-number rule clears the list without querying.
    if (!number) {
        result.clear();
        return;
    }
    result.setQuery(m_db, loanColumns + u"WHERE OGRNMR = ? ORDER BY ALTRH, ODUNCNO"_s, {*number.value});
}

QString Returning::noLoanOfBook(const QString& typed)
{
    return nothingFound(u"Bu numarada ödünç verilmiş kitap bulunamadı: "_s, typed);
}

QString Returning::noLoanOfStudent(const QString& typed)
{
    return nothingFound(u"Bu numaralı öğrencide ödünç verilmiş kitap bulunamadı: "_s, typed);
}

OpenLoan Returning::loanAt(const RowModel& result, int row)
{
    // A missing ODUNCNO would read as 0.
    return {result.value(row, u"ODUNCNO"_s).toLongLong(),
            result.text(row, u"OGRNMR"_s),
            result.text(row, u"OGRAD"_s),
            result.text(row, u"OGRSYD"_s),
            result.text(row, u"OGRSNF"_s),
            result.text(row, u"OGRSB"_s),
            result.text(row, u"KTPNMR"_s),
            result.text(row, u"KTPAD"_s),
            result.text(row, u"ALTRH"_s)};
}

ReturnOutcome Returning::giveBack(const ReturnRequest& request)
{
    // A failed lookup is answered first. A field left untyped with no loan chosen comes next, then
    // the date. Last is a loan that was never picked although both numbers were typed.
    if (!request.lookupFoundLoan)
        return startOver(u"Olmayan öğrenci ya da kitap numarasını girdiniz, lütfen düzeltiniz"_s);
    if (!request.bookNumberTyped && !request.loanId)
        return pickFirst(u"Lütfen geri alınacak kitabı seçiniz"_s);
    if (!request.studentNumberTyped && !request.loanId)
        return pickFirst(u"Lütfen kitabı geri veren öğrenciyi seçiniz"_s);
    if (!request.date.isValid())
        return ReturnOutcome::refused(u"Lütfen tarihi giriniz"_s);
    if (!request.loanId)
        return pickFirst(u"Lütfen geri alınacak kitabı seçiniz"_s);

    Transaction transaction(m_db);
    Statement found =
        m_db.prepare(u"SELECT OGRNMR, OGRAD, OGRSYD, KTPNMR, KTPAD FROM ODNCVERLNGEC WHERE ODUNCNO = ?"_s);
    found.bind(1, *request.loanId);
    // The loan may have been returned or removed since the lookup; the librarian then starts over.
    if (!found.step())
        return startOver(u"Bu ödünç kaydı artık bulunmuyor, lütfen kitabı yeniden arayınız"_s);
    // These are read inside the transaction and serve both to find the book and to build the
    // confirmation.
    const QString studentNumber = found.text(0);
    const QString studentName = found.text(1) + u' ' + found.text(2);
    const QString bookNumber = found.text(3);
    const QString bookTitle = found.text(4);
    found.reset();

    // The history row is copied in SQL from the open loan, so each column keeps its stored kind.
    m_db.run(u"INSERT INTO ODNCVERLN (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH, VERTRH) "
             u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH, ? "
             u"FROM ODNCVERLNGEC WHERE ODUNCNO = ?"_s,
             {Moment::onDateAtCurrentTime(request.date), *request.loanId});
    // The copy that was lent is the book with this number and this title. A shelf count that is
    // not a whole number is left alone rather than guessed.
    Statement shelf =
        m_db.prepare(u"SELECT typeof(RAFADET) FROM KTAPLAR WHERE NUMARASI = ? AND KTPADI = ?"_s);
    shelf.bind(1, bookNumber).bind(2, bookTitle);
    const bool bookExists = shelf.step();
    // Only integer storage is raised. NULL, text or a real is left as it is; for example, RAFADET
    // stored as the text '3' stays '3'.
    const bool shelfCountChanged = bookExists && shelf.text(0) == u"integer"_s;
    shelf.reset();
    if (shelfCountChanged) {
        m_db.run(u"UPDATE KTAPLAR SET RAFADET = RAFADET + 1 WHERE NUMARASI = ? AND KTPADI = ?"_s,
                 {bookNumber, bookTitle});
    }
    // The open loan is deleted after it is copied and by its id, so another loan of the same book
    // stays open.
    m_db.run(u"DELETE FROM ODNCVERLNGEC WHERE ODUNCNO = ?"_s, {*request.loanId});
    transaction.commit();

    QString confirmation = bookTitle + u" adlı ve "_s + bookNumber + u" numaralı kitap "_s + studentNumber +
                           u" numaralı "_s + studentName + u" adlı öğrenciden alındı."_s;
    // A book that no longer exists and a count that is not a whole number get different notes.
    if (!bookExists)
        confirmation += u"\nBu numara ve adla kayıtlı bir kitap artık bulunmadığından raftaki kitap sayısı "
                        u"değiştirilmedi."_s;
    else if (!shelfCountChanged)
        confirmation += u"\nKitabın raftaki sayısı kayıtlı olmadığından değiştirilmedi."_s;
    return ReturnOutcome::done(confirmation);
}
