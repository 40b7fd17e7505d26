#include "BookList.h"

#include "Database.h"
#include "TurkishText.h"

#include <algorithm>
#include <cctype>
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

void BookList::open(Order order, const QString& number)
{
    readIfChanged();
    std::vector<int> rows = view(order, number);
    if (order == m_order && number == m_number && rows == m_rows)
        return; // the same rows in the same order: nothing for a view to redo
    beginResetModel();
    m_order = order;
    m_number = number;
    m_rows = std::move(rows);
    endResetModel();
}

void BookList::readIfChanged()
{
    const Database::WriteStamp now = m_db.writeStamp();
    if (m_readAt && *m_readAt == now)
        return;
    Statement query = m_db.prepare(selectBooks + u"ORDER BY NUMARASI, KTPADI"_s);
    std::array<TextColumn, 4> texts;
    std::vector<qint64> copies;
    std::vector<qint64> onShelf;
    std::vector<bool> numberIsNull;
    for (size_t f = 0; f < texts.size(); ++f) {
        texts[f].utf8.reserve(m_texts[f].utf8.size());
        texts[f].start.reserve(m_copies.size() + 1);
    }
    copies.reserve(m_copies.size());
    onShelf.reserve(m_onShelf.size());
    numberIsNull.reserve(m_copies.size());
    while (query.step()) {
        for (size_t f = 0; f < texts.size(); ++f) {
            texts[f].start.push_back(texts[f].utf8.size());
            const QByteArrayView bytes = query.utf8(columnOfField[f]);
            texts[f].utf8.append(bytes.data(), bytes.size());
        }
        copies.push_back(query.integer(2));
        onShelf.push_back(query.integer(5));
        numberIsNull.push_back(query.isNull(0));
    }
    for (TextColumn& column : texts)
        column.start.push_back(column.utf8.size());
    permute(texts, copies, onShelf, numberIsNull, standardOrder(texts));

    // The present order is rebuilt by open() from the new rows; until then it names none.
    beginResetModel();
    m_texts = std::move(texts);
    m_copies = std::move(copies);
    m_onShelf = std::move(onShelf);
    m_numberIsNull = std::move(numberIsNull);
    m_rows.clear();
    for (auto& column : m_folded)
        column.reset();
    for (auto& rows : m_sortedBy)
        rows.reset();
    m_readAt = now;
    endResetModel();
}

std::vector<int> BookList::view(Order order, const QString& number) const
{
    switch (order) {
    case Order::Standard:
        break;
    case Order::OneNumber: {
        // The books with exactly this number (as the engine compares texts), in the standard
        // order, which among one number is the order of the titles.
        const QByteArray wanted = number.toUtf8();
        const TextColumn& numbers = m_texts[size_t(Field::Number)];
        std::vector<int> rows;
        for (int row = 0; row < int(m_copies.size()); ++row) {
            if (!m_numberIsNull[size_t(row)] && numbers.bytes(row) == wanted)
                rows.push_back(row);
        }
        return rows;
    }
    case Order::ByAuthor:
        return sortedBy(Field::Author);
    case Order::ByPublisher:
        return sortedBy(Field::Publisher);
    }
    std::vector<int> rows(m_copies.size());
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

std::vector<int> BookList::sortedBy(Field field) const
{
    auto& sorted = m_sortedBy[size_t(field)];
    if (!sorted) {
        // Books of one author (publisher) stay in the standard order among themselves.
        const TextColumn& column = m_texts[size_t(field)];
        std::vector<QString> keys(m_copies.size());
        for (size_t row = 0; row < keys.size(); ++row)
            keys[row] = TurkishText::sortKey(column.at(int(row)));
        std::vector<int> rows(keys.size());
        std::iota(rows.begin(), rows.end(), 0);
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
        sorted = std::move(rows);
    }
    return *sorted;
}

std::vector<int> BookList::standardOrder(const std::array<TextColumn, 4>& texts)
{
    // The rows come by number and title as bytes. Numbers that hold no letter already stand in
    // the alphabet's order then; titles need sorting only among the books that share a number,
    // which keeps re-reading 100,000 books cheap.
    const TextColumn& numbers = texts[size_t(Field::Number)];
    const TextColumn& titles = texts[size_t(Field::Title)];
    const int count = int(numbers.start.size()) - 1;
    std::vector<int> rows(size_t(std::max(count, 0)));
    std::iota(rows.begin(), rows.end(), 0);
    const bool plainNumbers = std::none_of(numbers.utf8.cbegin(), numbers.utf8.cend(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 || std::isalpha(byte);
    });
    std::vector<QString> numberKeys;
    if (!plainNumbers) {
        numberKeys.resize(rows.size());
        for (int row = 0; row < count; ++row)
            numberKeys[size_t(row)] = TurkishText::sortKey(numbers.at(row));
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int a, int b) { return numberKeys[size_t(a)] < numberKeys[size_t(b)]; });
    }
    const auto sameNumber = [&](int a, int b) {
        if (!plainNumbers)
            return numberKeys[size_t(a)] == numberKeys[size_t(b)];
        return numbers.bytes(a) == numbers.bytes(b);
    };
    std::vector<std::pair<QString, int>> run; // one number's titles, keyed
    for (size_t first = 0; first < rows.size();) {
        size_t end = first + 1;
        while (end < rows.size() && sameNumber(rows[first], rows[end]))
            ++end;
        if (end - first > 1) {
            run.clear();
            for (size_t at = first; at < end; ++at)
                run.emplace_back(TurkishText::sortKey(titles.at(rows[at])), rows[at]);
            std::stable_sort(run.begin(), run.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (size_t at = first; at < end; ++at)
                rows[at] = run[at - first].second;
        }
        first = end;
    }
    return rows;
}

void BookList::permute(std::array<TextColumn, 4>& texts, std::vector<qint64>& copies,
                       std::vector<qint64>& onShelf, std::vector<bool>& numberIsNull,
                       const std::vector<int>& order)
{
    // Rows are moved segment by segment, where the order differs from the rows as read: the
    // standard order mostly moves a few titles among books that share a number.
    const size_t count = order.size();
    for (size_t first = 0; first < count;) {
        if (order[first] == int(first)) {
            ++first;
            continue;
        }
        size_t last = first; // the smallest segment that the order maps onto itself
        for (size_t reach = size_t(order[first]); last < reach;)
            reach = std::max(reach, size_t(order[++last]));
        for (TextColumn& column : texts) {
            const std::vector<qsizetype> starts(column.start.begin() + qsizetype(first),
                                                column.start.begin() + qsizetype(last) + 2);
            const QByteArray bytes = column.utf8.mid(starts.front(), starts.back() - starts.front());
            char* out = column.utf8.data() + starts.front();
            for (size_t at = first; at <= last; ++at) {
                const size_t from = size_t(order[at]) - first;
                const qsizetype length = starts[from + 1] - starts[from];
                column.start[at] = out - column.utf8.constData();
                std::copy_n(bytes.constData() + (starts[from] - starts.front()), length, out);
                out += length;
            }
        }
        for (std::vector<qint64>* values : {&copies, &onShelf}) {
            const std::vector<qint64> segment(values->begin() + qsizetype(first),
                                              values->begin() + qsizetype(last) + 1);
            for (size_t at = first; at <= last; ++at)
                (*values)[at] = segment[size_t(order[at]) - first];
        }
        const std::vector<bool> nulls(numberIsNull.begin() + qsizetype(first),
                                      numberIsNull.begin() + qsizetype(last) + 1);
        for (size_t at = first; at <= last; ++at)
            numberIsNull[at] = nulls[size_t(order[at]) - first];
        first = last + 1;
    }
}

void BookList::openStandard()
{
    open(Order::Standard);
}

void BookList::openWithNumber(const QString& number)
{
    open(Order::OneNumber, number);
}

void BookList::openByAuthor()
{
    open(Order::ByAuthor);
}

void BookList::openByPublisher()
{
    open(Order::ByPublisher);
}

void BookList::refresh()
{
    open(m_order, m_number);
}

QByteArrayView BookList::TextColumn::bytes(int row) const
{
    const qsizetype begin = start[size_t(row)];
    return QByteArrayView(utf8.constData() + begin, start[size_t(row) + 1] - begin);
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
    const int kept = m_rows[size_t(row)];
    const auto text = [&](Field field) { return m_texts[size_t(field)].at(kept); };
    return {text(Field::Number),    text(Field::Title),  m_copies[size_t(kept)],
            text(Field::Publisher), text(Field::Author), m_onShelf[size_t(kept)]};
}

int BookList::rowOf(const BookKey& key) const
{
    const QByteArray number = key.number.toUtf8();
    const QByteArray title = key.title.toUtf8();
    const TextColumn& numbers = m_texts[size_t(Field::Number)];
    const TextColumn& titles = m_texts[size_t(Field::Title)];
    for (int row = 0; row < count(); ++row) {
        const int kept = m_rows[size_t(row)];
        if (numbers.bytes(kept) == number && titles.bytes(kept) == title)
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
            for (int row = 0; row < int(m_copies.size()); ++row) {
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
    for (size_t row = 0; row < m_rows.size(); ++row) {
        const auto kept = size_t(m_rows[row]);
        if (all.mid(texts.start[kept], texts.start[kept + 1] - texts.start[kept]).startsWith(wanted))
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
    const int row = m_rows[size_t(index.row())];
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
