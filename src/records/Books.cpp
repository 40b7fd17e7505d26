#include "Books.h"

#include "Database.h"
#include "EntryRules.h"
#include "Transaction.h"
#include "TypedInput.h"

#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {
using Field = Books::Field;
using Result = Books::Result;
using EntryRules::BookField::Count;

// The rule table's field -> the form's field.
Field formField(int field)
{
    using namespace EntryRules::BookField;
    static const Field fields[Count] = {Field::Number,    Field::Title,  Field::Author,
                                        Field::Publisher, Field::Copies, Field::OnShelf};
    return fields[field];
}

QStringList fieldsOf(const BookEntry& typed, bool withShelfCount)
{
    QStringList fields{typed.number, typed.title, typed.author, typed.publisher, typed.copies};
    if (withShelfCount)
        fields.append(typed.onShelf);
    return fields;
}
} // namespace

Books::Books(Database& db) : m_db(db) {}

BookEntry Books::cleaned(const BookEntry& typed)
{
    using TypedInput::singleLine;
    return {singleLine(typed.number),    singleLine(typed.title),  singleLine(typed.author),
            singleLine(typed.publisher), singleLine(typed.copies), singleLine(typed.onShelf)};
}

Books::Checked Books::checkEntry(const BookEntry& typed, bool withShelfCount)
{
    const EntryRules::Checked checked =
        EntryRules::check(EntryRules::Record::Book, fieldsOf(typed, withShelfCount));
    if (!checked.problems.isEmpty()) {
        const EntryRules::Problem& first = checked.problems.first();
        const QString message =
            first.kind == EntryRules::Problem::Kind::Empty
                ? EntryRules::fields(EntryRules::Record::Book).at(first.field).emptyMessage
                : first.message;
        return Result::refused(message, formField(first.field));
    }
    return checked.values;
}

bool Books::pairTaken(const QString& number, const QString& title) const
{
    return m_db.scalar(u"SELECT 1 FROM KTAPLAR WHERE NUMARASI = ? AND KTPADI = ? LIMIT 1"_s, {number, title})
        .isValid();
}

Result Books::add(const BookEntry& entry)
{
    const BookEntry typed = cleaned(entry);
    const Checked checked = checkEntry(typed, false);
    if (const Result* refusal = std::get_if<Result>(&checked))
        return *refusal;
    const qint64 copies = std::get<QVariantList>(checked).at(EntryRules::BookField::Copies).toLongLong();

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
    const Checked checked = checkEntry(typed, true);
    if (const Result* refusal = std::get_if<Result>(&checked))
        return *refusal;
    const QVariantList& values = std::get<QVariantList>(checked);
    const qint64 copies = values.at(EntryRules::BookField::Copies).toLongLong();
    const qint64 onShelf = values.at(EntryRules::BookField::OnShelf).toLongLong();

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
