#pragma once

#include <QString>

class Database;

// Every row of every table of the main database, in storage order, as one text: two libraries
// with equal fingerprints hold the same data.
QString libraryFingerprint(Database& db);
// The fingerprint of the main database file, opened with the key.
QString libraryFingerprint(const QString& path, const QString& key);
