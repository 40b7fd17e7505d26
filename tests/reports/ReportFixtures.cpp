/*
 * Builds small in-memory ReportRows tables for report tests: each function sets the column names,
 * then appends rows of QVariant values made from its loop indices. Student names and surnames are
 * picked by index modulo the two constant lists, so any count of rows is filled and the text has
 * non-ASCII letters and an apostrophe. labelCodes makes barcode strings and labels wraps any such
 * list into a one-column table. Nothing is shared except the two read-only lists, so the functions
 * can be called in any order.
 */
#include "ReportFixtures.h"

#include "Ean13.h"

using namespace Qt::StringLiterals;

namespace ReportFixtures {

namespace {
const QStringList names = {u"Zeynep"_s, u"Ömer"_s, u"İpek"_s, u"Çınar"_s, u"Şevval"_s, u"Ali"_s, u"Ilgın"_s};
// With seven names and six surnames, the same name and surname pair comes back only every 42
// indices.
const QStringList surnames = {u"Yılmaz"_s, u"Öztürk"_s, u"Işık"_s, u"Çelik"_s, u"O'Neill"_s, u"Güneş"_s};
} // namespace

// Each entry of perBranch is how many students that branch has, and branch b gets the letter 'A' +
// b; an empty list gives the columns and no rows.
ReportRows readingCounts(const QList<int>& perBranch)
{
    ReportRows rows;
    rows.columns = {u"OGRNMR"_s, u"OGRAD"_s, u"OGRSYD"_s, u"OGRSNF"_s, u"OGRSB"_s, u"DONEM"_s, u"Sayi"_s};
    int student = 0;
    for (int b = 0; b < perBranch.size(); ++b) {
        // The student counter keeps running across branches, so {2, 1} gives numbers 100 and 103
        // in A and 106 in B.
        for (int i = 0; i < perBranch.at(b); ++i, ++student) {
            // Sayi is 1 + student % 7, so it cycles through 1 to 7.
            rows.rows << QVariantList{qint64(100 + student * 3),
                                      names.at(student % names.size()),
                                      surnames.at(student % surnames.size()),
                                      qint64(6),
                                      QString(QChar(u'A' + b)),
                                      u"2025-2026"_s,
                                      qint64(1 + student % 7)};
        }
    }
    return rows;
}

// Gives students × books rows, one for each pair, and no rows if either is zero.
ReportRows loanHistory(int students, int books)
{
    ReportRows rows;
    rows.columns = {u"OGRNMR"_s, u"OGRAD"_s, u"OGRSYD"_s, u"OGRSNF"_s, u"OGRSB"_s,
                    u"KTPNMR"_s, u"KTPAD"_s, u"ALTRH"_s,  u"VERTRH"_s};
    for (int s = 0; s < students; ++s) {
        for (int b = 0; b < books; ++b) {
            // For s = 1 and b = 2, the book is lent on 2026-10-04 at 09:17:05 and, nine days
            // later, returned on 2026-10-13 at the same time; its number is 40 + 14 + 1 = 55.
            const QDateTime lent(QDate(2026, 10, 1 + s + b), QTime(9, 15 + b, 5));
            rows.rows << QVariantList{qint64(200 + s),
                                      names.at(s % names.size()),
                                      surnames.at(s % surnames.size()),
                                      qint64(7),
                                      u"B"_s,
                                      QString::number(40 + b * 7 + s),
                                      u"Kitap %1 – Şeker Portakalı"_s.arg(b + 1),
                                      lent.toString(u"yyyy-MM-dd HH:mm:ss"_s),
                                      lent.addDays(9).toString(u"yyyy-MM-dd HH:mm:ss"_s)};
        }
    }
    return rows;
}

// The class cycles 5 to 8 and the branch cycles A to C.
ReportRows openLoans(int count)
{
    ReportRows rows;
    rows.columns = {u"OGRNMR"_s, u"OGRAD"_s, u"OGRSYD"_s, u"OGRSNF"_s, u"OGRSB"_s,
                    u"KTPNMR"_s, u"KTPAD"_s, u"ALTRH"_s,  u"GECIKME"_s};
    for (int i = 0; i < count; ++i) {
        // The same 1 + i % 9 fills both the day and the minute digit, so i = 4 gives "2026-11-05
        // 14:35:00"; the delay falls from 24 to 16 and then starts again.
        rows.rows << QVariantList{qint64(300 + i),
                                  names.at(i % names.size()),
                                  surnames.at(i % surnames.size()),
                                  qint64(5 + i % 4),
                                  QString(QChar(u'A' + i % 3)),
                                  QString::number(10 + i),
                                  u"Define Adası"_s,
                                  u"2026-11-0%1 14:3%1:00"_s.arg(1 + i % 9),
                                  qint64(24 - i % 9)};
    }
    return rows;
}

// Each entry is one student's number of late books; a zero adds that student with no rows.
ReportRows lateLoans(const QList<int>& booksPerStudent)
{
    ReportRows rows;
    rows.columns = {u"OKUL"_s,  u"OGRNMR"_s, u"OGRAD"_s, u"OGRSYD"_s, u"OGRSNF"_s,
                    u"OGRSB"_s, u"KTPNMR"_s, u"KTPAD"_s, u"ALTRH"_s,  u"GECIKME"_s};
    for (int s = 0; s < booksPerStudent.size(); ++s) {
        const int place = s / 3; // the class and branch: 5 / A, 5 / B, 6 / A, 6 / B, …
        for (int b = 0; b < booksPerStudent.at(s); ++b) {
            // Book b of each student is dated 2026-10-(10 + b) with a delay of 48 - b, so every
            // student's first book has delay 48.
            rows.rows << QVariantList{u"Atatürk Ortaokulu"_s,
                                      qint64(400 + s),
                                      names.at(s % names.size()),
                                      surnames.at(s % surnames.size()),
                                      qint64(5 + place / 2),
                                      QString(QChar(u'A' + place % 2)),
                                      QString::number(20 + b),
                                      u"Küçük Prens %1"_s.arg(b + 1),
                                      u"2026-10-%1 09:15:00"_s.arg(10 + b),
                                      qint64(48 - b)};
        }
    }
    return rows;
}

// ADET is 1 + i % 3 and RAFADET is i % 3, so the shelf count is always one less than the copies: i
// = 4 gives 2 and 1.
ReportRows books(int count)
{
    ReportRows rows;
    rows.columns = {u"NUMARASI"_s, u"KTPADI"_s, u"ADET"_s, u"YAYINEV"_s, u"YAZAR"_s, u"RAFADET"_s};
    for (int i = 0; i < count; ++i) {
        rows.rows << QVariantList{QString::number(i + 1), u"Küçük Prens %1"_s.arg(i + 1), qint64(1 + i % 3),
                                  u"Can Çocuk"_s,         u"Antoine de Saint-Exupéry"_s,  qint64(i % 3)};
    }
    return rows;
}

// One row per code, in the given order, with duplicates kept.
ReportRows labels(const QStringList& codes)
{
    ReportRows rows;
    rows.columns = {u"Barkod"_s};
    for (const QString& code : codes)
        rows.rows << QVariantList{code};
    return rows;
}

QStringList labelCodes(int count)
{
    QStringList codes;
    for (int i = 0; i < count; ++i) {
        // Codes as the runs store them (twelve digits and the check digit), some short ones
        // (zero-filled when printed) and some with a wrong check digit (never printed as a code).
        const QString twelve = u"869"_s + QString::number(1000 + i * 37).rightJustified(9, u'0');
        // For i = 0 the twelve digits are "869000001000" before the check digit is added.
        QString code = twelve + Ean13::checkDigit(twelve);
        // i = 3 gives "869000001111", and dropping the first two characters leaves ten digits.
        if (i % 10 == 3)
            code = twelve.mid(2);
        else if (i % 10 == 7)
            code = twelve + QChar(u'0' + (code.back().digitValue() + 1) % 10);
        codes << code;
    }
    return codes;
}

// One row that fills all 23 columns; the student values appear under both the OGR… and
// NUMARA/AD/SOYAD/SINIF/SUBE columns, and the book under both KTPNMR/KTPAD and NUMARASI/KTPADI.
ReportRows everyColumn()
{
    ReportRows rows;
    rows.columns = {u"OGRNMR"_s, u"OGRAD"_s, u"OGRSYD"_s,  u"OGRSNF"_s, u"OGRSB"_s,   u"KTPNMR"_s,
                    u"KTPAD"_s,  u"ALTRH"_s, u"VERTRH"_s,  u"DONEM"_s,  u"Sayi"_s,    u"NUMARASI"_s,
                    u"KTPADI"_s, u"ADET"_s,  u"YAYINEV"_s, u"YAZAR"_s,  u"RAFADET"_s, u"NUMARA"_s,
                    u"AD"_s,     u"SOYAD"_s, u"SINIF"_s,   u"SUBE"_s,   u"Barkod"_s};
    rows.rows << QVariantList{qint64(123),
                              u"Ayşe"_s,
                              u"Işık"_s,
                              qint64(5),
                              u"C"_s,
                              u"77"_s,
                              u"Momo"_s,
                              u"2026-09-30 08:05:09"_s,
                              u"2026-10-07 13:00:00"_s,
                              u"2024-2025"_s,
                              qint64(4),
                              u"77"_s,
                              u"Momo"_s,
                              qint64(2),
                              u"Tudem"_s,
                              u"Michael Ende"_s,
                              qint64(1),
                              qint64(123),
                              u"Ayşe"_s,
                              u"Işık"_s,
                              qint64(5),
                              u"C"_s,
                              u"4006381333931"_s};
    return rows;
}

} // namespace ReportFixtures
