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
    std::vector<int> rows = standardOrder(texts);
    if (order == Order::ByAuthor || order == Order::ByPublisher) {
        // Books of one author (publisher) stay in the standard order among themselves.
        const TextColumn& column = texts[size_t(order == Order::ByAuthor ? Field::Author : Field::Publisher)];
        std::vector<QString> keys(rows.size());
        for (size_t row = 0; row < keys.size(); ++row)
            keys[row] = TurkishText::sortKey(column.at(int(row)));
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    }
    permute(texts, copies, onShelf, rows);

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
                       std::vector<qint64>& onShelf, const std::vector<int>& order)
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
        first = last + 1;
    }
}

void BookList::openStandard()
{
    open(Order::Standard, selectBooks + u"ORDER BY NUMARASI, KTPADI"_s);
}

void BookList::openWithNumber(const QString& number)
{
    open(Order::OneNumber, selectBooks + u"WHERE NUMARASI = ? ORDER BY KTPADI"_s, {number});
}

// Every order is put in the Turkish alphabet after reading, which the engine's own order does
// not know; the engine's order by number and title makes that cheap (see standardOrder()).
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
    for (int row = 0; row < count(); ++row) {
        if (numbers.bytes(row) == number && titles.bytes(row) == title)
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
