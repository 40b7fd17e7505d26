/*
 * Writes test rows into the fixture's TestLibrary and reads them back as short text lines, so
 * tests can compare what the program stored with one QCOMPARE. addStudent and addLoan pass
 * straight to the library. count, studentText and loanTexts query db() directly. fillSample builds
 * the six-student register that the panel tests navigate, with five loans split over history and
 * open loans.
 */
#include "StudentsFixture.h"

#include <QBuffer>
#include <QImage>

using namespace Qt::StringLiterals;

void StudentsFixture::addStudent(qint64 number, const QString& name, const QString& surname, qint64 grade,
                                 const QString& branch, const QByteArray& photo)
{
    m_library.addStudent(number, name, surname, grade, branch, photo);
}

void StudentsFixture::addLoan(const QString& table, qint64 number, const QString& book)
{
    // Any table name other than ODNCVERLN goes to the open-loans path, not only ODNCVERLNGEC, and
    // every loan gets the book name Kitap, which the loan-list tests later expect in their rows.
    if (table == u"ODNCVERLN"_s)
        m_library.addHistory(number, book, u"Kitap"_s);
    else
        m_library.addOpenLoanOf(number, book, u"Kitap"_s);
}

qint64 StudentsFixture::count(const QString& sql, const QVariantList& values)
{
    return db().scalar(sql, values).toLongLong();
}

QString StudentsFixture::studentText(qint64 number)
{
    Statement query = db().prepare(u"SELECT AD, SOYAD, SINIF, SUBE FROM OGRNCLR WHERE NUMARA = ?"_s);
    query.bind(1, number);
    // No matching row gives an empty string, so callers can check that a student is gone.
    if (!query.step())
        return {};
    // The arg calls are chained in groups because the multi-argument arg overload takes only
    // strings; for example 150, Ali Rıza, Işık, 7, A gives "Ali Rıza Işık 7 A".
    return u"%1 %2 %3 %4"_s.arg(query.text(0), query.text(1)).arg(query.integer(2)).arg(query.text(3));
}

QStringList StudentsFixture::loanTexts(const QString& table)
{
    QStringList lines;
    // The table name is joined into the SQL because a table cannot be a bound parameter. Ordering
    // by KTPNMR keeps the lines in a fixed order for comparison.
    Statement query = db().prepare(u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR FROM "_s + table +
                                   u" ORDER BY KTPNMR"_s);
    while (query.step()) {
        lines << u"%1 %2 %3 %4 %5 %6"_s.arg(query.integer(0))
                     .arg(query.text(1), query.text(2))
                     .arg(query.integer(3))
                     .arg(query.text(4), query.text(5));
    }
    return lines;
}

void StudentsFixture::fillSample(bool photoFor100)
{
    // List order (class, branch, number): 300, 100, 200, 400, 500, 600.
    addStudent(200, u"Ayşe"_s, u"Yılmaz"_s, 5, u"B"_s);
    addStudent(100, u"Ali"_s, u"Işık"_s, 5, u"A"_s);
    addStudent(300, u"Ali"_s, u"Demir"_s, 4, u"C"_s);
    addStudent(400, u"İlker"_s, u"Öztürk"_s, 6, u"A"_s);
    addStudent(500, u"Ilgın"_s, u"Şahin"_s, 6, u"B"_s);
    addStudent(600, u"Aynur"_s, u"O'Neil"_s, 7, u"A"_s);
    addLoan(u"ODNCVERLN"_s, 100, u"K1"_s);
    addLoan(u"ODNCVERLN"_s, 100, u"K2"_s);
    addLoan(u"ODNCVERLN"_s, 200, u"K3"_s);
    addLoan(u"ODNCVERLNGEC"_s, 100, u"K4"_s);
    addLoan(u"ODNCVERLNGEC"_s, 200, u"K5"_s);
    if (photoFor100) {
        QImage photo(30, 36, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "PNG");
        // The photo is set with a separate UPDATE after the insert. A 30x36 PNG is enough for the
        // panel to show a pixmap for student 100.
        db().run(u"UPDATE OGRNCLR SET RESM = ? WHERE NUMARA = 100"_s, {bytes});
    }
}
