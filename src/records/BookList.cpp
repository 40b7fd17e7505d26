#include "BookList.h"

#include "Database.h"
#include "TurkishText.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {
const QString selectBooks = u"SELECT NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET FROM KTAPLAR "_s;

// The query's column of each field.
constexpr std::array<int, 4> columnOfField = {0, 1, 4, 3}; // Number, Title, Author, Publisher
// UTF-16 units of valid UTF-8: one per lead byte, two for a four-byte sequence.
qsizetype utf16Length(const char* bytes, qsizetype size)
{
    qsizetype units = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        units += (byte & 0xC0) != 0x80;
        units += byte >= 0xF0;
    }
    return units;
}
} // namespace

BookList::BookList(Database& db, QObject* parent) : QAbstractTableModel(parent), m_db(db) {}

void BookList::open(Order order, const QString& sql, const QVariantList& values)
{
    Statement query = m_db.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        query.bind(i + 1, values.at(i));
    std::array<TextColumn, 4> texts;
    std::vector<qint64> copies;
    std::vector<qint64> onShelf;
    for (size_t f = 0; f < texts.size(); ++f) {
        texts[f].utf8.reserve(m_texts[f].utf8.size());
        texts[f].start.reserve(m_copies.size() + 1);
    }
    copies.reserve(m_copies.size());
    onShelf.reserve(m_onShelf.size());
    while (query.step()) {
        for (size_t f = 0; f < texts.size(); ++f) {
            texts[f].start.push_back(texts[f].utf8.size());
            const QByteArrayView bytes = query.utf8(columnOfField[f]);
            texts[f].utf8.append(bytes.data(), bytes.size());
        }
        copies.push_back(query.integer(2));
        onShelf.push_back(query.integer(5));
    }
    for (TextColumn& column : texts)
        column.start.push_back(column.utf8.size());
    if (order == Order::ByAuthor || order == Order::ByPublisher)
        sortByTurkishAlphabet(texts, copies, onShelf,
                              order == Order::ByAuthor ? Field::Author : Field::Publisher);

    beginResetModel();
    m_order = order;
    m_sql = sql;
    m_values = values;
    m_texts = std::move(texts);
    m_copies = std::move(copies);
    m_onShelf = std::move(onShelf);
    for (auto& column : m_folded)
        column.reset();
    endResetModel();
}

void BookList::sortByTurkishAlphabet(std::array<TextColumn, 4>& texts, std::vector<qint64>& copies,
                                     std::vector<qint64>& onShelf, Field field)
{
    const size_t rows = copies.size();
    std::vector<QString> keys;
    keys.reserve(rows);
    for (size_t row = 0; row < rows; ++row)
        keys.push_back(TurkishText::sortKey(texts[size_t(field)].at(int(row))));
    std::vector<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    // Stable: rows with the same key keep the order they were read in (number, then title).
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });

    for (TextColumn& column : texts) {
        TextColumn sorted;
        sorted.utf8.reserve(column.utf8.size());
        sorted.start.reserve(column.start.size());
        for (const int row : order) {
            sorted.start.push_back(sorted.utf8.size());
            const qsizetype begin = column.start[size_t(row)];
            sorted.utf8.append(column.utf8.constData() + begin, column.start[size_t(row) + 1] - begin);
        }
        sorted.start.push_back(sorted.utf8.size());
        column = std::move(sorted);
    }
    const auto permuted = [&](const std::vector<qint64>& values) {
        std::vector<qint64> result;
        result.reserve(values.size());
        for (const int row : order)
            result.push_back(values[size_t(row)]);
        return result;
    };
    copies = permuted(copies);
    onShelf = permuted(onShelf);
}

void BookList::openStandard()
{
    open(Order::Standard, selectBooks + u"ORDER BY NUMARASI, KTPADI"_s);
}

void BookList::openWithNumber(const QString& number)
{
    open(Order::OneNumber, selectBooks + u"WHERE NUMARASI = ? ORDER BY KTPADI"_s, {number});
}

// Read in the standard order, then sorted by the Turkish alphabet, which the engine's own
// order does not know; books of one author stay in number and title order.
void BookList::openByAuthor()
{
    open(Order::ByAuthor, selectBooks + u"ORDER BY NUMARASI, KTPADI"_s);
}

void BookList::openByPublisher()
{
    open(Order::ByPublisher, selectBooks + u"ORDER BY NUMARASI, KTPADI"_s);
}

void BookList::reread()
{
    if (m_sql.isEmpty())
        openStandard();
    else
        open(m_order, m_sql, m_values);
}

QString BookList::TextColumn::at(int row) const
{
    const qsizetype begin = start[size_t(row)];
    return QString::fromUtf8(utf8.constData() + begin, start[size_t(row) + 1] - begin);
}

Book BookList::book(int row) const
{
    if (row < 0 || row >= count())
        return {};
    const auto text = [&](Field field) { return m_texts[size_t(field)].at(row); };
    return {text(Field::Number),    text(Field::Title),  m_copies[size_t(row)],
            text(Field::Publisher), text(Field::Author), m_onShelf[size_t(row)]};
}

int BookList::rowOf(const BookKey& key) const
{
    const QByteArray number = key.number.toUtf8();
    const QByteArray title = key.title.toUtf8();
    const TextColumn& numbers = m_texts[size_t(Field::Number)];
    const TextColumn& titles = m_texts[size_t(Field::Title)];
    const auto bytesAt = [](const TextColumn& column, int row) {
        const qsizetype begin = column.start[size_t(row)];
        return QByteArrayView(column.utf8.constData() + begin, column.start[size_t(row) + 1] - begin);
    };
    for (int row = 0; row < count(); ++row) {
        if (bytesAt(numbers, row) == number && bytesAt(titles, row) == title)
            return row;
    }
    return -1;
}

const BookList::FoldedColumn& BookList::folded(Field field) const
{
    auto& column = m_folded[size_t(field)];
    if (!column) {
        const TextColumn& original = m_texts[size_t(field)];
        // The whole column is decoded and folded in one go; offsets are recounted in UTF-16
        // units. Folding keeps the length of every text met in practice; when it does not,
        // fold row by row so that the offsets stay right.
        FoldedColumn made{TurkishText::fold(QString::fromUtf8(original.utf8)), {}};
        made.start.reserve(original.start.size());
        qsizetype units = 0;
        for (size_t row = 0; row + 1 < original.start.size(); ++row) {
            made.start.push_back(units);
            units += utf16Length(original.utf8.constData() + original.start[row],
                                 original.start[row + 1] - original.start[row]);
        }
        made.start.push_back(units);
        if (units != made.text.size()) {
            made.text.clear();
            for (int row = 0; row < count(); ++row) {
                made.start[size_t(row)] = made.text.size();
                made.text.append(TurkishText::fold(original.at(row)));
            }
            made.start.back() = made.text.size();
        }
        column = std::move(made);
    }
    return *column;
}

int BookList::locate(Field field, const QString& prefix) const
{
    const QString wanted = TurkishText::fold(prefix);
    const FoldedColumn& texts = folded(field);
    const QStringView all(texts.text);
    for (size_t row = 0; row + 1 < texts.start.size(); ++row) {
        if (all.mid(texts.start[row], texts.start[row + 1] - texts.start[row]).startsWith(wanted))
            return int(row);
    }
    return -1;
}

int BookList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

int BookList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 6;
}

QVariant BookList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int row = index.row();
    switch (index.column()) {
    case 0:
        return m_texts[size_t(Field::Number)].at(row);
    case 1:
        return m_texts[size_t(Field::Title)].at(row);
    case 2:
        return m_copies[size_t(row)];
    case 3:
        return m_texts[size_t(Field::Publisher)].at(row);
    case 4:
        return m_texts[size_t(Field::Author)].at(row);
    case 5:
        return m_onShelf[size_t(row)];
    }
    return {};
}
