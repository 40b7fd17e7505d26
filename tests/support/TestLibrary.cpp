/*
 * Builds a throwaway main database and offers raw-SQL helpers that seed students, books, open and
 * returned loans and archive rows, read counts back, and inject failures. Every helper goes
 * through db(), so the same calls write into this object's own database or into one passed in. The
 * constructor creates the schema and default settings before any helper can run. Failure injection
 * adds temporary triggers that stopFailing drops again.
 */
#include "TestLibrary.h"

#include "Schema.h"
#include "Settings.h"

using namespace Qt::StringLiterals;

// Members are built in declaration order, so m_folder exists before its main database path is
// taken here.
TestLibrary::TestLibrary()
    : m_own(std::make_unique<Database>(
          Database::open(m_folder.folder().mainDatabasePath(), QString(), Database::Mode::Create)))
{
    Schema::createMain(*m_own);
    Settings::insertDefaults(*m_own);
}

void TestLibrary::addStudent(qint64 number, const QString& firstName, const QString& surname, qint64 grade,
                             const QString& branch, const QByteArray& photo)
{
    // An empty photo is stored as NULL, not as an empty blob.
    db().run(u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE, RESM) VALUES (?, ?, ?, ?, ?, ?)"_s,
             {number, firstName, surname, grade, branch, photo.isEmpty() ? QVariant() : QVariant(photo)});
}

void TestLibrary::addBook(const QString& number, const QString& title, const QVariant& owned,
                          const QVariant& shelf, const QString& publisher, const QString& author)
{
    // shelf is bound last to match RAFADET's place in the column list, although it comes before
    // publisher and author in the parameters.
    db().run(
        u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET) VALUES (?, ?, ?, ?, ?, ?)"_s,
        {number, title, owned, publisher, author, shelf});
}

qint64 TestLibrary::addLoan(qint64 student, const QString& firstName, const QString& surname,
                            const QString& bookNumber, const QString& title, const QString& moment)
{
    // Class 9 and branch A are written as literals, whatever the student's row says. The row id of
    // this insert is returned as the loan's identity.
    db().run(u"INSERT INTO ODNCVERLNGEC (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH) "
             u"VALUES (?, ?, ?, 9, 'A', ?, ?, ?)"_s,
             {student, firstName, surname, bookNumber, title, moment});
    return db().lastInsertRowId();
}

void TestLibrary::addHistory(qint64 student, const QString& bookNumber, const QString& title,
                             const QString& lent, const QString& returned)
{
    // The student's name, class and branch are copied from OGRNCLR. If no student has that number,
    // the SELECT yields nothing and no row is added, without an error. The student number binds
    // last because its placeholder sits in the WHERE clause.
    db().run(u"INSERT INTO ODNCVERLN (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH, VERTRH) "
             u"SELECT NUMARA, AD, SOYAD, SINIF, SUBE, ?, ?, ?, ? FROM OGRNCLR WHERE NUMARA = ?"_s,
             {bookNumber, title, lent, returned, student});
}

void TestLibrary::addOpenLoanOf(qint64 student, const QString& bookNumber, const QString& title,
                                const QString& lent)
{
    db().run(u"INSERT INTO ODNCVERLNGEC (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH) "
             u"SELECT NUMARA, AD, SOYAD, SINIF, SUBE, ?, ?, ? FROM OGRNCLR WHERE NUMARA = ?"_s,
             {bookNumber, title, lent, student});
}

void TestLibrary::addArchive(qint64 student, const QString& firstName, const QString& surname, qint64 grade,
                             const QString& branch, const QString& bookNumber, const QString& title,
                             const QString& period)
{
    db().run(u"INSERT INTO YEDEKYIL (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, DONEM) "
             u"VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
             {student, firstName, surname, grade, branch, bookNumber, title, period});
}

QVariant TestLibrary::shelfCount(const QString& number, const QString& title)
{
    return db().scalar(u"SELECT RAFADET FROM KTAPLAR WHERE NUMARASI = ? AND KTPADI = ?"_s, {number, title});
}

qint64 TestLibrary::count(const QString& table)
{
    // The table name is joined into the text because identifiers cannot be bound as parameters.
    return db().scalar(u"SELECT count(*) FROM "_s + table).toLongLong();
}

qint64 TestLibrary::countWhere(const QString& sql, const QVariantList& values)
{
    return db().scalar(sql, values).toLongLong();
}

void TestLibrary::failOn(const QString& event, const QString& table)
{
    // The trigger name comes from the event and the table, so a second call for the same pair
    // repeats a name the engine already holds. A TEMP trigger lives only on this connection.
    db().exec(u"CREATE TEMP TRIGGER injected_failure_%1_%2 BEFORE %1 ON %2 "
              u"BEGIN SELECT RAISE(ABORT, 'injected failure'); END"_s.arg(event, table));
}

void TestLibrary::stopFailing()
{
    // Names are collected first and dropped afterwards, so no trigger is dropped while the listing
    // query is still being stepped.
    Statement triggers = db().prepare(
        u"SELECT name FROM sqlite_temp_master WHERE type = 'trigger' AND name LIKE 'injected_failure%'"_s);
    QStringList names;
    while (triggers.step())
        names << triggers.text(0);
    for (const QString& name : names)
        db().exec(u"DROP TRIGGER temp.\"%1\""_s.arg(name));
}
