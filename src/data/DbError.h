#pragma once

#include <QString>
#include <stdexcept>

// The one exception the data layer throws: SQLite's result code and its message.
// Expected refusals (a duplicate number, an empty field) are results, never DbError.
class DbError : public std::runtime_error
{
public:
    DbError(int code, const QString& message);

    int code() const { return m_code; }
    QString message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};
