#pragma once

#include "Database.h"
#include "Schema.h"
#include "TempLibrary.h"

#include <QVariant>

using namespace Qt::StringLiterals;

// An empty library in a temporary folder, with quick ways to put students, books and loans in.
class CirculationLibrary
{
public:
    CirculationLibrary()
        : m_db(Database::open(m_folder.path() + u"/circulation.db"_s, {}, Database::Mode::Create))
    {
        Schema::createMain(m_db);
    }

    Database& db() { return m_db; }

    void addStudent(qint64 number, const QString& firstName, const QString& surname, int classNumber = 9,
                    const QString& branch = u"A"_s)
    {
        m_db.run(u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (?, ?, ?, ?, ?)"_s,
                 {number, firstName, surname, classNumber, branch});
    }

    // shelf and owned: an invalid QVariant stores NULL.
    void addBook(const QString& number, const QString& title, const QVariant& owned = 3,
                 const QVariant& shelf = 3)
    {
        m_db.run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, RAFADET) VALUES (?, ?, ?, ?)"_s,
                 {number, title, owned, shelf});
    }

    qint64 addLoan(qint64 student, const QString& firstName, const QString& surname,
                   const QString& bookNumber, const QString& title, const QString& moment)
    {
        m_db.run(u"INSERT INTO ODNCVERLNGEC (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH) "
                 u"VALUES (?, ?, ?, 9, 'A', ?, ?, ?)"_s,
                 {student, firstName, surname, bookNumber, title, moment});
        return m_db.lastInsertRowId();
    }

    QVariant shelfCount(const QString& number, const QString& title)
    {
        return m_db.scalar(u"SELECT RAFADET FROM KTAPLAR WHERE NUMARASI = ? AND KTPADI = ?"_s,
                           {number, title});
    }

    qint64 count(const QString& table)
    {
        return m_db.scalar(u"SELECT count(*) FROM "_s + table).toLongLong();
    }

    // Makes every later write of `event` on `table` fail inside the engine.
    void failOn(const QString& event, const QString& table)
    {
        m_db.exec(u"CREATE TEMP TRIGGER injected_failure BEFORE "_s + event + u" ON "_s + table +
                  u" BEGIN SELECT RAISE(ABORT, 'injected failure'); END"_s);
    }

private:
    TempDataFolder m_folder;
    Database m_db;
};
