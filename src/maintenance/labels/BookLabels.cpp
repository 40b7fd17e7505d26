/*
 * Turns either the books panel's current list or a typed number range into label rows, each row
 * holding a book number and its title, with one row per copy owned. Neither function produces more
 * than maxLabels rows. fromList counts labels while collecting books and orders them with
 * numberedBefore. fromRange leaves the choice and order of books to SQL and stops reading once the
 * limit is passed. Each function writes to the caller's rows only on success, so a refusal leaves
 * them untouched.
 */
#include "BookLabels.h"

#include "BookList.h"
#include "Database.h"
#include "TypedInput.h"

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace BookLabels {

namespace {
ReportRows emptyRows()
{
    ReportRows rows;
    rows.columns = {u"Barkod"_s, u"KTPADI"_s};
    return rows;
}

// A book's number compared as a number when it is digits only (9 before 10, 0011 as 11); those
// come first, the others after them in text order.
bool numberedBefore(const Book& a, const Book& b)
{
    // The key sorts digit-only numbers first, then by stripped length, stripped text and raw text.
    // For example, "9" gives (false, 1, "9", "9") and "0011" gives (false, 2, "11", "0011"), so 9
    // comes first, while "A1" gives (true, 0, "A1", "A1") and sorts after both. The raw text keeps
    // "011" and "11" apart.
    const auto key = [](const QString& number) {
        const bool digits = !number.isEmpty() && std::all_of(number.begin(), number.end(),
                                                             [](QChar c) { return c >= u'0' && c <= u'9'; });
        QString value = number;
        if (digits) {
            // At least one character is kept, so "000" becomes "0", not an empty string.
            while (value.size() > 1 && value.startsWith(u'0'))
                value.remove(0, 1);
        }
        return std::make_tuple(!digits, digits ? value.size() : 0, value, number);
    };
    const auto left = key(a.number), right = key(b.number);
    if (left != right)
        return left < right;
    return a.title < b.title;
}

// One label per copy the library owns; a book on record with no copy counted still gets one.
qint64 labelsFor(qint64 copies)
{
    return std::max<qint64>(1, copies);
}

Outcome<Field> tooMany()
{
    return Outcome<Field>::refused(u"Bir seferde en çok %1 etiket yazdırılabilir. Listeyi bir aramayla ya da "
                                   u"numara aralığıyla daraltınız."_s.arg(maxLabels));
}
} // namespace

Outcome<Field> fromList(const BookList* books, ReportRows& rows)
{
    if (!books || books->count() == 0)
        return Outcome<Field>::refused(u"Kitaplar listesinde etiketi yazdırılacak kitap yok."_s);
    QList<Book> listed;
    qint64 labels = 0;
    // Reading stops as soon as the count passes maxLabels, so a huge list is not collected in full
    // just to be refused.
    for (int row = 0; row < books->count() && labels <= maxLabels; ++row) {
        listed << books->book(row);
        labels += labelsFor(listed.last().copies);
    }
    if (labels > maxLabels)
        return tooMany();
    // A stable sort keeps the list's own order for books whose numbers and titles are equal.
    std::stable_sort(listed.begin(), listed.end(), numberedBefore);
    ReportRows result = emptyRows();
    result.rows.reserve(labels);
    for (const Book& book : listed) {
        for (qint64 copy = 0; copy < labelsFor(book.copies); ++copy)
            result.rows << QVariantList{book.number, book.title};
    }
    rows = std::move(result);
    return Outcome<Field>::done();
}

Outcome<Field> fromRange(Database& db, const QString& fromText, const QString& toText, ReportRows& rows)
{
    const auto from = TypedInput::readWholeNumber(fromText);
    if (!from)
        return Outcome<Field>::refused(from.message(u"İlk kitap numarası"_s), Field::From);
    const auto to = TypedInput::readWholeNumber(toText);
    if (!to)
        return Outcome<Field>::refused(to.message(u"Son kitap numarası"_s), Field::To);
    // Equal bounds are allowed and select the books with that single number.
    if (*from.value > *to.value)
        return Outcome<Field>::refused(u"İlk kitap numarası son kitap numarasından büyük olamaz."_s,
                                       Field::From);

    // Numbers made of digits only, compared as numbers (so 9 comes before 10); eighteen digits
    // at most, so that every one of them is a 64-bit number.
    Statement query =
        db.prepare(u"SELECT NUMARASI, KTPADI, ADET FROM KTAPLAR "
                   u"WHERE NUMARASI <> '' AND NUMARASI NOT GLOB '*[^0-9]*' AND length(NUMARASI) <= 18 "
                   u"AND CAST(NUMARASI AS INTEGER) BETWEEN ? AND ? "
                   u"ORDER BY CAST(NUMARASI AS INTEGER), NUMARASI, KTPADI LIMIT ?"_s);
    query.bind(1, *from.value);
    query.bind(2, *to.value);
    // The LIMIT counts books, not labels. Each book yields at least one label, so maxLabels + 1
    // books are always enough to show the limit has been passed.
    query.bind(3, maxLabels + 1);
    ReportRows result = emptyRows();
    // Both loops stop once one row over maxLabels exists, which is all the check below needs.
    while (query.step() && result.rows.size() <= maxLabels) {
        for (qint64 copy = 0, labels = labelsFor(query.integer(2));
             copy < labels && result.rows.size() <= maxLabels; ++copy)
            result.rows << QVariantList{query.text(0), query.text(1)};
    }
    if (result.rows.isEmpty())
        return Outcome<Field>::refused(u"Bu aralıkta numarası olan kitap yok."_s, Field::From);
    if (result.rows.size() > maxLabels)
        return tooMany();
    rows = std::move(result);
    return Outcome<Field>::done();
}

} // namespace BookLabels
