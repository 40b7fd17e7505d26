#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

struct sqlite3_stmt;
struct sqlite3;

// A prepared statement. Values are bound by position (1-based, as SQLite counts);
// columns are read by position (0-based). Getters tell NULL from empty: text() of NULL is a
// null QString, of '' an empty non-null one; optText()/optInteger() return nullopt for NULL.
// Every failure throws DbError.
class Statement
{
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int position, const QString& text);
    Statement& bind(int position, const char16_t* text) { return bind(position, QString::fromUtf16(text)); }
    Statement& bind(int position, qint64 number);
    Statement& bind(int position, int number) { return bind(position, qint64(number)); }
    Statement& bind(int position, double number); // stored as REAL
    Statement& bindBlob(int position, const QByteArray& bytes);
    Statement& bindNull(int position);
    Statement& bind(int position, const QVariant& value);

    // Moves to the next row; false when there is none left.
    bool step();
    // Runs a statement that returns no rows (or ignores them) to its end.
    void exec();
    // Makes the statement ready to run again; bindings stay unless clearBindings() is called.
    void reset();
    void clearBindings();

    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    QString text(int column) const;
    // The UTF-8 bytes of a column read as text, without copying: valid until the next
    // step(), reset() or destruction. Empty for NULL.
    QByteArrayView utf8(int column) const;
    std::optional<QString> optText(int column) const;
    qint64 integer(int column) const; // NULL reads as 0
    std::optional<qint64> optInteger(int column) const;
    QByteArray blob(int column) const;
    QVariant value(int column) const; // NULL → invalid QVariant; INTEGER → qint64; TEXT → QString

private:
    void check(int rc) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};
