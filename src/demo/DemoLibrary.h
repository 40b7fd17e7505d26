#pragma once

#include "DataFolder.h"

class Database;

// A realistic Turkish school library for demonstrations and benchmarks. The same seed always
// gives the same library.
namespace DemoLibrary {

enum class Size { Small, Large };

struct Counts
{
    int students;
    int books;
    int openLoans;
    int history;
    int archive;
    int photos;
};

Counts counts(Size size);

// Fills the lists of a library whose tables are empty; one transaction. Throws DbError.
void fill(Database& db, Size size);
// Opens the library in the folder (through its credential store) and fills it.
void fillFolder(const DataFolder& folder, Size size);
// Creates a new library in an empty folder and fills it.
void create(const DataFolder& folder, Size size, const QString& databasePassword = {});

} // namespace DemoLibrary
