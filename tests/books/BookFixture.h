#pragma once

#include "TestLibrary.h"

#include <QStringList>

// A main database in a temporary folder with a handful of books: numbers shared by several
// titles, Turkish capitals, an empty author and publisher, one book out on loan.
class BookFixture
{
public:
    BookFixture();

    Database& db() { return m_library.db(); }
    // "number|title|copies|publisher|author|shelf" per row, in the standard order.
    QStringList rows() { return rows(db()); }
    int loanCount();

    // The same books and loan written into any library whose lists are empty.
    static void fill(Database& db);
    static QStringList rows(Database& db);

private:
    TestLibrary m_library;
};
