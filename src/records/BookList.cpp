#include "BookList.h"

#include "Database.h"
#include "TurkishText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {
const QString selectBooks = u"SELECT NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET, rowid FROM KTAPLAR "_s;
// Beyond this many changed books, moving rows one by one costs more than reading the table.
constexpr size_t maxRowsInPlace = 16;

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

// A number with a letter (or any non-ASCII byte) makes the numbers sort by key, not as bytes.
bool lettered(QByteArrayView number)
{
    return std::any_of(number.begin(), number.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 || std::isalpha(byte);
    });
}

// As the engine's BINARY collation compares texts.
int compareBytes(QByteArrayView a, QByteArrayView b)
{
    const int common = std::memcmp(a.data(), b.data(), size_t(std::min(a.size(), b.size())));
    if (common != 0)
        return common;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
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
    const quint64 mark = m_db.changeMark();
    if (m_readAt && *m_readAt == now)
        return;
    if (updateInPlace(now)) {
        m_readAt = now;
        m_readMark = mark;
        return;
    }
    Statement query = m_db.prepare(selectBooks + u"ORDER BY NUMARASI, KTPADI"_s);
    std::array<TextColumn, 4> texts;
    std::vector<qint64> copies;
    std::vector<qint64> onShelf;
    std::vector<qint64> rowids;
    std::vector<bool> numberIsNull;
    for (size_t f = 0; f < texts.size(); ++f) {
        texts[f].utf8.reserve(m_texts[f].utf8.size());
        texts[f].start.reserve(m_copies.size() + 1);
    }
    copies.reserve(m_copies.size());
    onShelf.reserve(m_onShelf.size());
    rowids.reserve(m_rowids.size());
    numberIsNull.reserve(m_copies.size());
    while (query.step()) {
        for (size_t f = 0; f < texts.size(); ++f) {
            texts[f].start.push_back(texts[f].utf8.size());
            const QByteArrayView bytes = query.utf8(columnOfField[f]);
            texts[f].utf8.append(bytes.data(), bytes.size());
        }
        copies.push_back(query.integer(2));
        onShelf.push_back(query.integer(5));
        rowids.push_back(query.integer(6));
        numberIsNull.push_back(query.isNull(0));
    }
    for (TextColumn& column : texts)
        column.start.push_back(column.utf8.size());
    permute(texts, copies, onShelf, rowids, numberIsNull, standardOrder(texts));
    qsizetype letteredNumbers = 0;
    for (int row = 0; row + 1 < int(texts[size_t(Field::Number)].start.size()); ++row)
        letteredNumbers += lettered(texts[size_t(Field::Number)].bytes(row));

    // The present order is rebuilt by open() from the new rows; until then it names none.
    beginResetModel();
    m_texts = std::move(texts);
    m_copies = std::move(copies);
    m_onShelf = std::move(onShelf);
    m_rowids = std::move(rowids);
    m_numberIsNull = std::move(numberIsNull);
    m_letteredNumbers = letteredNumbers;
    m_rows.clear();
    for (auto& column : m_folded)
        column.reset();
    for (auto& rows : m_sortedBy)
        rows.reset();
    m_readAt = now;
    m_readMark = mark;
    ++m_fullReads;
    endResetModel();
}

bool BookList::updateInPlace(const Database::WriteStamp& now)
{
    // Another connection's commit, a new schema or another file leave no trace in the journal.
    if (!m_readAt || now.opening != m_readAt->opening || now.othersVersion != m_readAt->othersVersion ||
        now.schemaVersion != m_readAt->schemaVersion)
        return false;
    // The engine counts every row changed, the hook names those of rowid tables row by row: when
    // the two agree, no table was emptied at once and no WITHOUT ROWID table written.
    const auto changes = m_db.changesSince(m_readMark);
    if (!changes || qint64(changes->size()) != qint64(now.ownChanges) - m_readAt->ownChanges)
        return false;
    std::vector<qint64> changed;
    for (const Database::RowChange& change : *changes) {
        if (change.schema == "main" && change.table == "KTAPLAR" &&
            std::find(changed.cbegin(), changed.cend(), change.rowid) == changed.cend())
            changed.push_back(change.rowid);
    }
    if (changed.size() > maxRowsInPlace)
        return false;

    // The rows as they are now: a row the hook named but a rollback undid reads as it was, one
    // whose insertion was undone reads as absent.
    std::vector<FreshRow> fresh;
    Statement query = m_db.prepare(selectBooks + u"WHERE rowid = ?"_s);
    for (const qint64 rowid : changed) {
        query.reset();
        query.bind(1, rowid);
        if (!query.step())
            continue;
        FreshRow row;
        for (size_t f = 0; f < row.texts.size(); ++f)
            row.texts[f] = query.utf8(columnOfField[f]).toByteArray();
        row.copies = query.integer(2);
        row.onShelf = query.integer(5);
        row.numberIsNull = query.isNull(0);
        row.rowid = rowid;
        fresh.push_back(std::move(row));
    }

    // The kept rows that go: the changed ones, and any other row with a re-read book's number and
    // title, which a REPLACE removed without the hook hearing of it.
    std::vector<int> gone;
    for (int kept = 0; kept < int(m_rowids.size()); ++kept) {
        if (std::find(changed.cbegin(), changed.cend(), m_rowids[size_t(kept)]) != changed.cend())
            gone.push_back(kept);
    }
    for (const FreshRow& row : fresh) {
        if (row.numberIsNull)
            continue;
        StandardKey first = standardKey(row);
        first.rowid = std::numeric_limits<qint64>::min();
        for (int kept = standardPlace(first); kept < int(m_rowids.size()); ++kept) {
            if (m_numberIsNull[size_t(kept)] ||
                m_texts[size_t(Field::Number)].bytes(kept) != row.texts[size_t(Field::Number)] ||
                m_texts[size_t(Field::Title)].bytes(kept) != row.texts[size_t(Field::Title)])
                break;
            if (m_rowids[size_t(kept)] != row.rowid)
                gone.push_back(kept);
        }
    }
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    if (gone.empty() && fresh.empty())
        return true; // only other tables written (or a new row rolled back): the rows stand

    // A first or last number with a letter changes how every number sorts: read it all.
    qsizetype letteredNumbers = m_letteredNumbers;
    for (const int kept : gone)
        letteredNumbers -= lettered(m_texts[size_t(Field::Number)].bytes(kept));
    for (const FreshRow& row : fresh)
        letteredNumbers += lettered(row.texts[size_t(Field::Number)]);
    if ((letteredNumbers == 0) != (m_letteredNumbers == 0))
        return false;

    beginResetModel();
    m_rows.clear(); // rebuilt by open()
    for (auto kept = gone.crbegin(); kept != gone.crend(); ++kept)
        removeKept(*kept);
    for (const FreshRow& row : fresh)
        insertKept(standardPlace(standardKey(row)), row);
    m_letteredNumbers = letteredNumbers;
    endResetModel();
    return true;
}

BookList::StandardKey BookList::standardKey(int kept) const
{
    const QByteArrayView number = m_texts[size_t(Field::Number)].bytes(kept);
    const QByteArrayView title = m_texts[size_t(Field::Title)].bytes(kept);
    return {m_letteredNumbers ? TurkishText::sortKey(QString::fromUtf8(number)) : QString(),
            TurkishText::sortKey(QString::fromUtf8(title)),
            bool(m_numberIsNull[size_t(kept)]),
            number,
            title,
            m_rowids[size_t(kept)]};
}

BookList::StandardKey BookList::standardKey(const FreshRow& row) const
{
    const QByteArrayView number = row.texts[size_t(Field::Number)];
    const QByteArrayView title = row.texts[size_t(Field::Title)];
    return {m_letteredNumbers ? TurkishText::sortKey(QString::fromUtf8(number)) : QString(),
            TurkishText::sortKey(QString::fromUtf8(title)),
            row.numberIsNull,
            number,
            title,
            row.rowid};
}

bool BookList::before(const StandardKey& a, const StandardKey& b) const
{
    // As standardOrder() leaves the rows read in the engine's order (number and title as bytes,
    // absent numbers first, then rowid): by number (key or bytes), then title key; ties as read.
    if (m_letteredNumbers) {
        if (const int c = QString::compare(a.number, b.number); c != 0)
            return c < 0;
    } else if (const int c = compareBytes(a.numberBytes, b.numberBytes); c != 0) {
        return c < 0;
    }
    if (const int c = QString::compare(a.title, b.title); c != 0)
        return c < 0;
    if (a.numberIsNull != b.numberIsNull)
        return a.numberIsNull;
    if (const int c = compareBytes(a.numberBytes, b.numberBytes); c != 0)
        return c < 0;
    if (const int c = compareBytes(a.titleBytes, b.titleBytes); c != 0)
        return c < 0;
    return a.rowid < b.rowid;
}

int BookList::standardPlace(const StandardKey& key) const
{
    int low = 0;
    int high = int(m_rowids.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (before(standardKey(middle), key))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void BookList::removeKept(int kept)
{
    const auto row = size_t(kept);
    const auto cut = [row](auto& text, std::vector<qsizetype>& start) {
        const qsizetype length = start[row + 1] - start[row];
        text.remove(start[row], length);
        start.erase(start.begin() + qsizetype(row));
        for (size_t after = row; after < start.size(); ++after)
            start[after] -= length;
    };
    for (TextColumn& column : m_texts)
        cut(column.utf8, column.start);
    for (auto& column : m_folded) {
        if (column)
            cut(column->text, column->start);
    }
    m_copies.erase(m_copies.begin() + qsizetype(row));
    m_onShelf.erase(m_onShelf.begin() + qsizetype(row));
    m_rowids.erase(m_rowids.begin() + qsizetype(row));
    m_numberIsNull.erase(m_numberIsNull.begin() + qsizetype(row));
    for (auto& sorted : m_sortedBy) {
        if (!sorted)
            continue;
        sorted->erase(std::find(sorted->begin(), sorted->end(), kept));
        for (int& other : *sorted)
            other -= other > kept;
    }
}

void BookList::insertKept(int kept, const FreshRow& fresh)
{
    const auto row = size_t(kept);
    const auto put = [row](auto& text, std::vector<qsizetype>& start, const auto& added) {
        text.insert(start[row], added);
        start.insert(start.begin() + qsizetype(row), start[row]);
        for (size_t after = row + 1; after < start.size(); ++after)
            start[after] += added.size();
    };
    for (size_t f = 0; f < m_texts.size(); ++f) {
        put(m_texts[f].utf8, m_texts[f].start, fresh.texts[f]);
        if (m_folded[f])
            put(m_folded[f]->text, m_folded[f]->start, TurkishText::fold(QString::fromUtf8(fresh.texts[f])));
    }
    m_copies.insert(m_copies.begin() + qsizetype(row), fresh.copies);
    m_onShelf.insert(m_onShelf.begin() + qsizetype(row), fresh.onShelf);
    m_rowids.insert(m_rowids.begin() + qsizetype(row), fresh.rowid);
    m_numberIsNull.insert(m_numberIsNull.begin() + qsizetype(row), fresh.numberIsNull);
    for (size_t f = 0; f < m_sortedBy.size(); ++f) {
        auto& sorted = m_sortedBy[f];
        if (!sorted)
            continue;
        for (int& other : *sorted)
            other += other >= kept;
        // Among equal keys the rows stay in the standard order, as sortedBy() leaves them.
        const TextColumn& column = m_texts[f];
        const QString key = TurkishText::sortKey(column.at(kept));
        const auto place = std::partition_point(sorted->begin(), sorted->end(), [&](int other) {
            const int c = QString::compare(TurkishText::sortKey(column.at(other)), key);
            return c < 0 || (c == 0 && other < kept);
        });
        sorted->insert(place, kept);
    }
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
                       std::vector<qint64>& onShelf, std::vector<qint64>& rowids,
                       std::vector<bool>& numberIsNull, const std::vector<int>& order)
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
        for (std::vector<qint64>* values : {&copies, &onShelf, &rowids}) {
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
