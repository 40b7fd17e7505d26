#include "BookList.h"

#include "Database.h"
#include "TurkishText.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {
const QString selectBooks = u"SELECT NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET FROM KTAPLAR "_s;

// The query's column of each field.
constexpr std::array<int, 4> columnOfField = {0, 1, 4, 3}; // Number, Title, Author, Publisher
// Decodes straight into the column's string: no string per cell.
void appendUtf8(QString& text, QByteArrayView bytes, QStringDecoder& decoder)
{
    const qsizetype used = text.size();
    text.resize(used + decoder.requiredSpace(bytes.size()));
    QChar* end = decoder.appendToBuffer(text.data() + used, bytes);
    text.resize(end - text.constData());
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
        texts[f].text.reserve(m_texts[f].text.size());
        texts[f].start.reserve(m_copies.size() + 1);
    }
    copies.reserve(m_copies.size());
    onShelf.reserve(m_onShelf.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    while (query.step()) {
        for (size_t f = 0; f < texts.size(); ++f) {
            texts[f].start.push_back(texts[f].text.size());
            appendUtf8(texts[f].text, query.utf8(columnOfField[f]), decoder);
        }
        copies.push_back(query.integer(2));
        onShelf.push_back(query.integer(5));
    }
    for (TextColumn& column : texts)
        column.start.push_back(column.text.size());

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

void BookList::openStandard()
{
    open(Order::Standard, selectBooks + u"ORDER BY NUMARASI, KTPADI"_s);
}

void BookList::openWithNumber(const QString& number)
{
    open(Order::OneNumber, selectBooks + u"WHERE NUMARASI = ? ORDER BY KTPADI"_s, {number});
}

// Ties are broken by number and title so that stepping through the list is repeatable.
void BookList::openByAuthor()
{
    open(Order::ByAuthor, selectBooks + u"ORDER BY YAZAR, NUMARASI, KTPADI"_s);
}

void BookList::openByPublisher()
{
    open(Order::ByPublisher, selectBooks + u"ORDER BY YAYINEV, NUMARASI, KTPADI"_s);
}

void BookList::reread()
{
    if (m_sql.isEmpty())
        openStandard();
    else
        open(m_order, m_sql, m_values);
}

Book BookList::book(int row) const
{
    if (row < 0 || row >= count())
        return {};
    const auto text = [&](Field field) { return m_texts[size_t(field)].at(row).toString(); };
    return {text(Field::Number),    text(Field::Title),  m_copies[size_t(row)],
            text(Field::Publisher), text(Field::Author), m_onShelf[size_t(row)]};
}

int BookList::rowOf(const BookKey& key) const
{
    const TextColumn& numbers = m_texts[size_t(Field::Number)];
    const TextColumn& titles = m_texts[size_t(Field::Title)];
    for (int row = 0; row < count(); ++row) {
        if (numbers.at(row) == key.number && titles.at(row) == key.title)
            return row;
    }
    return -1;
}

const BookList::TextColumn& BookList::folded(Field field) const
{
    auto& column = m_folded[size_t(field)];
    if (!column) {
        const TextColumn& original = m_texts[size_t(field)];
        // Folding keeps the length of every text met in practice; when it does not, fold
        // row by row so that the offsets stay right.
        TextColumn made{TurkishText::fold(original.text), original.start};
        if (made.text.size() != original.text.size()) {
            made.text.clear();
            for (int row = 0; row < count(); ++row) {
                made.start[size_t(row)] = made.text.size();
                made.text.append(TurkishText::fold(original.at(row).toString()));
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
    const TextColumn& texts = folded(field);
    for (int row = 0; row < count(); ++row) {
        if (texts.at(row).startsWith(wanted))
            return row;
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
        return m_texts[size_t(Field::Number)].at(row).toString();
    case 1:
        return m_texts[size_t(Field::Title)].at(row).toString();
    case 2:
        return m_copies[size_t(row)];
    case 3:
        return m_texts[size_t(Field::Publisher)].at(row).toString();
    case 4:
        return m_texts[size_t(Field::Author)].at(row).toString();
    case 5:
        return m_onShelf[size_t(row)];
    }
    return {};
}
