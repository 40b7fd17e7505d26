#pragma once

#include "TestLibrary.h"

#include <QString>
#include <QVariantList>

// A temporary library for the student tests: the schema, a handful of students and loans
// written directly, and small readers for checking what the program stored.
class StudentsFixture
{
public:
    StudentsFixture() = default;
    // Writes into a library someone else opened (the main window's).
    explicit StudentsFixture(Database& db) : m_library(db) {}

    Database& db() { return m_library.db(); }

    void addStudent(qint64 number, const QString& name, const QString& surname, qint64 grade,
                    const QString& branch, const QByteArray& photo = {});
    // One row in the open loans (ODNCVERLNGEC) or the loan history (ODNCVERLN) copied from the
    // student as lending and returning do.
    void addLoan(const QString& table, qint64 number, const QString& book);

    qint64 count(const QString& sql, const QVariantList& values = {});
    // "AD SOYAD SINIF SUBE" of the student, or an empty text when there is none.
    QString studentText(qint64 number);
    // The loan rows of `table` as "OGRNMR AD SOYAD SINIF SUBE KTPNMR" lines, by KTPNMR.
    QStringList loanTexts(const QString& table);

    // A sample register: students in several classes and branches, inserted out of list order,
    // with open loans and history for some of them; optionally a photo for student 100.
    void fillSample(bool photoFor100 = false);

private:
    TestLibrary m_library;
};
