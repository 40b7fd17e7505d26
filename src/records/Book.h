#pragma once

#include <QString>

// One row of the book table as the program reads it.
struct Book
{
    QString number;
    QString title;
    qint64 copies = 0;
    QString publisher;
    QString author;
    qint64 onShelf = 0;
};

// A book is its number and its title together; several books may share a number.
struct BookKey
{
    QString number;
    QString title;
};

// The fields of a book as the librarian typed them, before any checking.
struct BookEntry
{
    QString number;
    QString title;
    QString author;
    QString publisher;
    QString copies;
    QString onShelf; // ignored when adding: a new book starts with every copy on the shelf
};
