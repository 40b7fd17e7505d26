#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

class Database;
class QImage;
class RowModel;

// The student register: the browse list, add, update, delete, photos and the searches.
// Each call is one operation in one transaction. Expected refusals come back as a result with
// the Turkish message to show; engine failures throw DbError and change nothing.
class Students
{
public:
    // A student as typed into a form: five texts, checked and parsed by add() and update().
    struct Entry
    {
        QString number;
        QString grade;
        QString branch;
        QString name;
        QString surname;
    };

    // One row of the browse list.
    struct Row
    {
        qint64 number = 0;
        QString name;
        QString surname;
        qint64 grade = 0;
        QString branch;
        bool hasPhoto = false;
    };

    struct Result
    {
        bool done = false;
        QString message; // shown to the user either way
        explicit operator bool() const { return done; }
    };

    enum class SearchField { Number, Name, Surname, NameAndSurname };

    explicit Students(Database& db) : m_db(db) {}

    // The whole register in class, branch, number order, without photo bytes: the list only
    // knows whether a student has a photo, and photo() reads it when needed.
    void openList(RowModel& list);
    // The list holding only the given student (while that student is being updated).
    void openOne(RowModel& list, qint64 number);
    static Row rowAt(const RowModel& list, int row);
    // The first row with this number; -1 when the list has none.
    static int rowOfNumber(const RowModel& list, qint64 number);

    // The stored photo (JPEG or PNG bytes); empty when the student has none.
    QByteArray photo(qint64 number);

    // Checks, in order: every field filled (number, class, branch, first name, surname), number
    // and class whole numbers, number not taken. `photo` is what loadPhoto() gave, or empty.
    Result add(const Entry& entry, const QByteArray& photo = {});
    // Stores the fields of the student who had `oldNumber` and carries them into every loan
    // history and open-loan row of that student. The photo is left as it is.
    Result update(qint64 oldNumber, const Entry& entry);
    // Refused while the student holds a book; otherwise the student's loan history and the
    // student go together.
    Result remove(qint64 number);
    // Stores the picture in the file as the student's photo and nothing else.
    Result replacePhoto(qint64 number, const QString& path);
    // The same for a picture already in memory (pasted from the clipboard).
    Result replacePhoto(qint64 number, const QImage& picture);
    Result removePhoto(qint64 number);

    // Reads any picture format Qt knows, scales it to fit 300 × 360 and encodes it compactly
    // (JPEG, or PNG when the picture has transparency). nullopt when it cannot be read.
    static std::optional<QByteArray> loadPhoto(const QString& path);
    static std::optional<QByteArray> encodePhoto(QImage picture);

    // The first row of the list, in its current order, that the search finds; -1 when none.
    // Number: equal as a number. Name, Surname: begins with `first`. NameAndSurname: the first
    // name equals `first` and the surname begins with `second`. Case-blind, Turkish rules.
    static int locate(const RowModel& list, SearchField field, const QString& first,
                      const QString& second = {});

    // A whole number as typed: blanks around it trimmed, digits only, leading zeros allowed.
    static std::optional<qint64> parseWholeNumber(const QString& text);
    // A field as it is stored: blanks and control characters at both ends removed.
    static QString tidy(const QString& text);

    static constexpr int photoWidth = 300;
    static constexpr int photoHeight = 360;

private:
    struct Checked
    {
        qint64 number;
        qint64 grade;
        QString branch;
        QString name;
        QString surname;
    };
    static std::variant<Checked, QString> check(const Entry& entry);
    bool numberTaken(qint64 number);

    Database& m_db;
};
