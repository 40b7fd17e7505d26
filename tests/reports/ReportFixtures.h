#pragma once

#include "ReportRows.h"

#include <QDate>

// Small hand-made result sets shaped like the statements that feed each layout.
namespace ReportFixtures {

inline QDate runDate()
{
    return QDate(2026, 12, 12);
}

// Grouped reading counts: OGRNMR OGRAD OGRSYD OGRSNF OGRSB DONEM Sayi, one row per student.
// `perBranch` gives how many students each branch A, B, … has.
ReportRows readingCounts(const QList<int>& perBranch);
// Loan history rows (OGRNMR … KTPAD ALTRH VERTRH), `students` students with `books` books each.
ReportRows loanHistory(int students, int books);
// Open loans (OGRNMR … KTPAD ALTRH GECIKME).
ReportRows openLoans(int count);
// Late loans as the notices read them (OKUL OGRNMR … ALTRH GECIKME), in class, branch and
// number order: `booksPerStudent` gives each student's book count; students go three to a class
// and branch (5 / A, 5 / B, 6 / A, …).
ReportRows lateLoans(const QList<int>& booksPerStudent);
// The book list: NUMARASI KTPADI ADET YAYINEV YAZAR RAFADET.
ReportRows books(int count);
// Label codes, one column Barkod.
ReportRows labels(const QStringList& codes);
// `count` distinct 13-digit codes, some with a wrong last digit, some shorter.
QStringList labelCodes(int count);
// Every column any layout reads, in one row, for titles and literal texts.
ReportRows everyColumn();

} // namespace ReportFixtures
