#include "Books.h"

#include "Database.h"
#include "Transaction.h"
#include "TypedInput.h"

#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {
using Field = Books::Field;
using Result = Books::Result;

// A count as typed: the form's own message for text that is no count, TypedInput's (too large,
// too small) for the rest.
std::optional<qint64> readCount(const QString& typed, TypedInput::NumberRule rule, const QString& field,
                                const QString& notCount, QString& problem)
{
    const TypedInput::NumberReading reading = TypedInput::readWholeNumber(typed, rule);
    if (reading.problem == TypedInput::NumberProblem::NotDigits ||
        (rule.minimum == 0 && reading.problem == TypedInput::NumberProblem::BelowMinimum))
        problem = notCount;
    else if (!reading)
        problem = reading.message(field);
    return reading.value;
}

std::optional<qint64> copiesOf(const QString& typed, QString& problem)
{
    return readCount(typed, TypedInput::copiesRule, u"Kitap sayısı"_s,
                     u"Kitap sayısı 0 ya da daha büyük bir tam sayı olmalıdır"_s, problem);
}

std::optional<qint64> shelfCountOf(const QString& typed, QString& problem)
{
    // Lending may take the shelf count below zero, so a negative count stays editable.
    return readCount(typed, TypedInput::shelfCountRule, u"Rafta bulunan kitap sayısı"_s,
                     u"Rafta bulunan kitap sayısı bir tam sayı olmalıdır"_s, problem);
}
} // namespace

Books::Books(Database& db) : m_db(db) {}

BookEntry Books::cleaned(const BookEntry& typed)
{
    using TypedInput::singleLine;
    return {singleLine(typed.number),    singleLine(typed.title),  singleLine(typed.author),
            singleLine(typed.publisher), singleLine(typed.copies), singleLine(typed.onShelf)};
}

Result Books::checkEntry(const BookEntry& typed, bool withShelfCount) const
{
    if (typed.number.isEmpty())
        return Result::refused(u"Lütfen kitap numarasını giriniz"_s, Field::Number);
    if (typed.title.isEmpty())
        return Result::refused(u"Lütfen kitap adını giriniz"_s, Field::Title);
    if (typed.copies.isEmpty())
        return Result::refused(u"Lütfen kitap sayısını giriniz"_s, Field::Copies);
    QString problem;
    if (!copiesOf(typed.copies, problem))
        return Result::refused(problem, Field::Copies);
    if (withShelfCount) {
        if (typed.onShelf.isEmpty())
            return Result::refused(u"Lütfen rafta bulunan kitap sayısını giriniz"_s, Field::OnShelf);
        if (!shelfCountOf(typed.onShelf, problem))
            return Result::refused(problem, Field::OnShelf);
    }
    const std::tuple<const QString&, int, QString, Field> lengths[] = {
        {typed.number, TypedInput::bookNumberLength, u"Kitap numarası"_s, Field::Number},
        {typed.title, TypedInput::bookTitleLength, u"Kitap adı"_s, Field::Title},
        {typed.author, TypedInput::authorLength, u"Yazar adı"_s, Field::Author},
        {typed.publisher, TypedInput::publisherLength, u"Yayınevi"_s, Field::Publisher}};
    for (const auto& [text, maximum, caption, field] : lengths) {
        if (const QString tooLong = TypedInput::lengthProblem(text, maximum, caption); !tooLong.isEmpty())
            return Result::refused(tooLong, field);
    }
    return Result::done();
}

bool Books::pairTaken(const QString& number, const QString& title) const
{
    return m_db.scalar(u"SELECT 1 FROM KTAPLAR WHERE NUMARASI = ? AND KTPADI = ? LIMIT 1"_s, {number, title})
        .isValid();
}

Result Books::add(const BookEntry& entry)
{
    const BookEntry typed = cleaned(entry);
    if (Result checked = checkEntry(typed, false); !checked)
        return checked;
    QString unused;
    const qint64 copies = *copiesOf(typed.copies, unused);

    Transaction transaction(m_db);
    // Every book with the number is looked at, not only the first: the pair must stay unique.
    if (pairTaken(typed.number, typed.title))
        return Result::refused(u"Aynı numara ve isimde bir kitap kayıtlı"_s, Field::NumberAndTitle);
    m_db.run(
        u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET) VALUES (?, ?, ?, ?, ?, ?)"_s,
        {typed.number, typed.title, copies, typed.publisher, typed.author, copies});
    transaction.commit();
    return Result::done(u"Kitap eklendi"_s);
}

Result Books::update(const BookKey& original, const BookEntry& entry)
{
    const BookEntry typed = cleaned(entry);
    if (Result checked = checkEntry(typed, true); !checked)
        return checked;
    QString unused;
    const qint64 copies = *copiesOf(typed.copies, unused);
    const qint64 onShelf = *shelfCountOf(typed.onShelf, unused);

    Transaction transaction(m_db);
    const bool samePair = typed.number == original.number && typed.title == original.title;
    if (!samePair && pairTaken(typed.number, typed.title))
        return Result::refused(u"Aynı numara ve isimde kitap kayıtlı olduğu için kayıt güncellenemedi."_s,
                               Field::NumberAndTitle);
    m_db.run(u"UPDATE KTAPLAR SET NUMARASI = ?, KTPADI = ?, ADET = ?, YAYINEV = ?, YAZAR = ?, RAFADET = ? "
             u"WHERE NUMARASI = ? AND KTPADI = ?"_s,
             {typed.number, typed.title, copies, typed.publisher, typed.author, onShelf, original.number,
              original.title});
    if (m_db.changes() == 0)
        return Result::refused(u"Güncellenecek kitap bulunamadı"_s);
    if (!samePair) {
        // A loan names its book by number and title: without this the return of a lent copy
        // would no longer find the book, and its shelf count would stay low for good.
        for (const QString& table : {u"ODNCVERLNGEC"_s, u"ODNCVERLN"_s})
            m_db.run(u"UPDATE "_s + table + u" SET KTPNMR = ?, KTPAD = ? WHERE KTPNMR = ? AND KTPAD = ?"_s,
                     {typed.number, typed.title, original.number, original.title});
    }
    transaction.commit();
    return Result::done();
}

Result Books::remove(const BookKey& key)
{
    Transaction transaction(m_db);
    m_db.run(u"DELETE FROM KTAPLAR WHERE NUMARASI = ? AND KTPADI = ?"_s, {key.number, key.title});
    if (m_db.changes() == 0)
        return Result::refused(u"Silinecek kitap bulunamadı"_s);
    transaction.commit();
    return Result::done(u"Seçilen kitap silindi"_s);
}
