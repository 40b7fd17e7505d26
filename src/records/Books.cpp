#include "Books.h"

#include "Database.h"
#include "Transaction.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {
bool isBlank(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

// The typed book stripped as the fields strip it: the number (and the counts) at both ends,
// the texts at the front only, so a title keeps what the librarian typed after it.
BookEntry cleaned(const BookEntry& typed)
{
    return {Books::trimmed(typed.number),
            Books::withoutLeadingBlanks(typed.title),
            Books::withoutLeadingBlanks(typed.author),
            Books::withoutLeadingBlanks(typed.publisher),
            Books::trimmed(typed.copies),
            Books::trimmed(typed.onShelf)};
}
} // namespace

Books::Books(Database& db) : m_db(db) {}

QString Books::trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString Books::withoutLeadingBlanks(const QString& text)
{
    qsizetype begin = 0;
    while (begin < text.size() && isBlank(text.at(begin)))
        ++begin;
    return begin == 0 ? text : text.mid(begin);
}

std::optional<qint64> Books::parseCount(const QString& text, bool allowNegative)
{
    const QString digits = trimmed(text);
    qsizetype at = 0;
    bool negative = false;
    if (allowNegative && digits.startsWith(u'-')) {
        negative = true;
        at = 1;
    }
    if (at == digits.size())
        return std::nullopt;
    qint64 value = 0;
    for (; at < digits.size(); ++at) {
        const char16_t c = digits.at(at).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > std::numeric_limits<qint32>::max())
            return std::nullopt;
    }
    return negative ? -value : value;
}

Books::Result Books::checkEntry(const BookEntry& typed, bool withShelfCount) const
{
    if (typed.number.isEmpty())
        return Result::refused(Refusal::MissingField, u"Lütfen kitap numarasını giriniz"_s);
    if (typed.title.isEmpty())
        return Result::refused(Refusal::MissingField, u"Lütfen kitap adını giriniz"_s);
    if (typed.copies.isEmpty())
        return Result::refused(Refusal::MissingField, u"Lütfen kitap sayısını giriniz"_s);
    if (!parseCount(typed.copies))
        return Result::refused(Refusal::NotWholeNumber,
                               u"Kitap sayısı 0 ya da daha büyük bir tam sayı olmalıdır"_s);
    if (withShelfCount) {
        if (typed.onShelf.isEmpty())
            return Result::refused(Refusal::MissingField, u"Lütfen rafta bulunan kitap sayısını giriniz"_s);
        // Lending may take the shelf count below zero, so a negative count stays editable.
        if (!parseCount(typed.onShelf, true))
            return Result::refused(Refusal::NotWholeNumber,
                                   u"Rafta bulunan kitap sayısı bir tam sayı olmalıdır"_s);
    }
    return Result::ok();
}

bool Books::pairTaken(const QString& number, const QString& title) const
{
    return m_db.scalar(u"SELECT 1 FROM KTAPLAR WHERE NUMARASI = ? AND KTPADI = ? LIMIT 1"_s, {number, title})
        .isValid();
}

Books::Result Books::add(const BookEntry& entry)
{
    const BookEntry typed = cleaned(entry);
    if (Result checked = checkEntry(typed, false); !checked.done())
        return checked;
    const qint64 copies = *parseCount(typed.copies);

    Transaction transaction(m_db);
    // Every book with the number is looked at, not only the first: the pair must stay unique.
    if (pairTaken(typed.number, typed.title))
        return Result::refused(Refusal::Duplicate, u"Aynı numara ve isimde bir kitap kayıtlı"_s);
    m_db.run(
        u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET) VALUES (?, ?, ?, ?, ?, ?)"_s,
        {typed.number, typed.title, copies, typed.publisher, typed.author, copies});
    transaction.commit();
    return Result::ok();
}

Books::Result Books::update(const BookKey& original, const BookEntry& entry)
{
    const BookEntry typed = cleaned(entry);
    if (Result checked = checkEntry(typed, true); !checked.done())
        return checked;

    Transaction transaction(m_db);
    const bool samePair = typed.number == original.number && typed.title == original.title;
    if (!samePair && pairTaken(typed.number, typed.title))
        return Result::refused(Refusal::Duplicate,
                               u"Aynı numara ve isimde kitap kayıtlı olduğu için kayıt güncellenemedi."_s);
    m_db.run(u"UPDATE KTAPLAR SET NUMARASI = ?, KTPADI = ?, ADET = ?, YAYINEV = ?, YAZAR = ?, RAFADET = ? "
             u"WHERE NUMARASI = ? AND KTPADI = ?"_s,
             {typed.number, typed.title, *parseCount(typed.copies), typed.publisher, typed.author,
              *parseCount(typed.onShelf, true), original.number, original.title});
    if (m_db.changes() == 0)
        return Result::refused(Refusal::NotFound, u"Güncellenecek kitap bulunamadı"_s);
    transaction.commit();
    return Result::ok();
}

Books::Result Books::remove(const BookKey& key)
{
    Transaction transaction(m_db);
    m_db.run(u"DELETE FROM KTAPLAR WHERE NUMARASI = ? AND KTPADI = ?"_s, {key.number, key.title});
    if (m_db.changes() == 0)
        return Result::refused(Refusal::NotFound, u"Silinecek kitap bulunamadı"_s);
    transaction.commit();
    return Result::ok();
}
