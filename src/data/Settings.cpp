#include "Settings.h"

#include "Database.h"

namespace {
const QString firstRow = QStringLiteral("(SELECT min(rowid) FROM AYARLAR)");
}

QString Settings::defaultTitle()
{
    return QStringLiteral("Okul Kütüphanesi");
}

std::optional<Settings> Settings::read(Database& db)
{
    Statement query =
        db.prepare(QStringLiteral("SELECT BASLIK, SFR, GERVERGUN FROM AYARLAR ORDER BY rowid LIMIT 1"));
    if (!query.step())
        return std::nullopt;
    Settings settings;
    settings.title = query.text(0);
    settings.administratorPassword = query.text(1);
    settings.dayCount = query.isNull(2) ? QString() : query.text(2);
    return settings;
}

void Settings::insertDefaults(Database& db)
{
    db.run(QStringLiteral("INSERT INTO AYARLAR (BASLIK, SFR, GERVERGUN) VALUES (?, ?, ?)"),
           {defaultTitle(), QStringLiteral(""), defaultDayCount});
}

void Settings::writeTitle(Database& db, const QString& title)
{
    db.run(QStringLiteral("UPDATE AYARLAR SET BASLIK = ? WHERE rowid = ") + firstRow, {title});
}

void Settings::writeAdministratorPassword(Database& db, const QString& storedForm)
{
    db.run(QStringLiteral("UPDATE AYARLAR SET SFR = ? WHERE rowid = ") + firstRow, {storedForm});
}

void Settings::writeDayCount(Database& db, const QString& dayCount)
{
    db.run(QStringLiteral("UPDATE AYARLAR SET GERVERGUN = ? WHERE rowid = ") + firstRow, {dayCount});
}

std::optional<QString> Settings::value(Database& db, const QString& key)
{
    Statement query = db.prepare(QStringLiteral("SELECT DEGER FROM PRGAYAR WHERE ANAHTAR = ?"));
    query.bind(1, key);
    if (!query.step())
        return std::nullopt;
    return query.text(0);
}

void Settings::writeValue(Database& db, const QString& key, const QString& value)
{
    db.run(QStringLiteral("INSERT OR REPLACE INTO PRGAYAR (ANAHTAR, DEGER) VALUES (?, ?)"),
           {key, value});
}
