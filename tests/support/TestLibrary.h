#pragma once

#include "Database.h"
#include "TempLibrary.h"

#include <QByteArray>
#include <QVariant>

// The small library every subsystem's tests build on: an empty main database (every table and
// the settings row) in a temporary folder, with quick ways to put rows in and read counts back.
// Rows go in by plain INSERTs, never through the logic under test.
class TestLibrary
{
public:
    // A library of its own in a temporary folder, or rows written into one someone else opened
    // (the main window's).
    TestLibrary();
    explicit TestLibrary(Database& external) : m_external(&external) {}
    TestLibrary(const TestLibrary&) = delete;
    TestLibrary& operator=(const TestLibrary&) = delete;

    Database& db() { return m_external ? *m_external : *m_own; }
    QString path() const { return m_folder.path(); }

    void addStudent(qint64 number, const QString& firstName, const QString& surname, qint64 grade = 9,
                    const QString& branch = QStringLiteral("A"), const QByteArray& photo = {});
    // owned and shelf: an invalid QVariant stores NULL.
    void addBook(const QString& number, const QString& title, const QVariant& owned = 3,
                 const QVariant& shelf = 3, const QString& publisher = {}, const QString& author = {});
    // An open loan of a student in class 9, branch A; returns its identity (ODUNCNO).
    qint64 addLoan(qint64 student, const QString& firstName, const QString& surname,
                   const QString& bookNumber, const QString& title, const QString& moment);
    // A returned loan in the loan history, copying the student's row as it stands (the student
    // must exist); `lent` and `returned` are ISO moments.
    void addHistory(qint64 student, const QString& bookNumber, const QString& title,
                    const QString& lent = QStringLiteral("2026-11-01 10:00:00"),
                    const QString& returned = QStringLiteral("2026-11-02 10:00:00"));
    // An open loan copying the student's row as it stands.
    void addOpenLoanOf(qint64 student, const QString& bookNumber, const QString& title,
                       const QString& lent = QStringLiteral("2026-11-01 10:00:00"));
    // One archive row.
    void addArchive(qint64 student, const QString& firstName, const QString& surname, qint64 grade,
                    const QString& branch, const QString& bookNumber, const QString& title,
                    const QString& period);

    QVariant shelfCount(const QString& number, const QString& title);
    qint64 count(const QString& table);
    qint64 countWhere(const QString& sql, const QVariantList& values = {});

    // Makes every later write of `event` (INSERT, UPDATE, DELETE) on `table` fail in the engine.
    void failOn(const QString& event, const QString& table);
    void stopFailing();

private:
    TempDataFolder m_folder;
    std::unique_ptr<Database> m_own;
    Database* m_external = nullptr;
};
