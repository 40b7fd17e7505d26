#pragma once

#include <QString>
#include <optional>

class Database;

// The single settings row of AYARLAR: window title, administrator password (its stored form)
// and the overdue day count. A second row, should one exist, is ignored.
struct Settings
{
    QString title;                 // BASLIK; may hold line breaks
    QString administratorPassword; // SFR as stored; empty means no administrator password
    QString dayCount;              // GERVERGUN as text (empty when NULL)

    // nullopt when the table has no row. Throws DbError.
    static std::optional<Settings> read(Database& db);
    // Inserts the row of a new library.
    static void insertDefaults(Database& db);

    static void writeTitle(Database& db, const QString& title);
    static void writeAdministratorPassword(Database& db, const QString& storedForm);
    static void writeDayCount(Database& db, const QString& dayCount);

    // The program's own settings beyond AYARLAR (PRGAYAR), by key: labels' next number and
    // offsets, the school's last grade and the like. nullopt when never written.
    static std::optional<QString> value(Database& db, const QString& key);
    static void writeValue(Database& db, const QString& key, const QString& value);

    static QString defaultTitle();
    static constexpr int defaultDayCount = 15;
};
