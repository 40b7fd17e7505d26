#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

class Database;
class QImage;
class RowModel;

// The student register: the browse list, add, update, delete, photos and the searches.
// Each call is one operation in one transaction. Expected refusals come back as an Outcome with
// the Turkish message to show and the field to put the cursor in; engine failures throw DbError
// and change nothing.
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

    // The fields of a form, in their order; what a refusal points at.
    enum class Field { None, Number, Grade, Branch, Name, Surname };
    using Result = Outcome<Field>;

    enum class SearchField { Number, Name, Surname, NameAndSurname };

    explicit Students(Database& db) : m_db(db) {}

    // The whole register in class, branch (Turkish alphabet, case ignored), number order,
    // without photo bytes: the list only
    // knows whether a student has a photo, and photo() reads it when needed. The rows are kept
    // when nothing has been written since the list last read them (RowModel::setQueryIfChanged).
    void openList(RowModel& list);
    // The list holding only the given student (while that student is being updated).
    void openOne(RowModel& list, qint64 number);
    static Row rowAt(const RowModel& list, int row);
    // The first row with this number; -1 when the list has none.
    static int rowOfNumber(const RowModel& list, qint64 number);

    // The stored photo (JPEG or PNG bytes); empty when the student has none.
    QByteArray photo(qint64 number);

    // Every text is stored as one line (control characters removed, blanks at both ends trimmed),
    // the branch in Turkish upper case (Branches::stored).
    // Checks, in order: every field filled (number, class, branch, first name, surname); the
    // number a whole number of at most 18 digits and the class one from 0 to 99 (TypedInput);
    // branch, first name and surname within their lengths; the number not taken. `photo` is
    // what loadPhoto() gave, or empty.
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

    // Reads any picture format Qt knows, decoded already scaled to fit 300 × 360 where the format
    // allows (a phone's 48-megapixel photo never lies in memory at full size), and encodes it
    // compactly: JPEG, or PNG when some pixel is transparent. nullopt when it cannot be read.
    static std::optional<QByteArray> loadPhoto(const QString& path);
    // What a picture that cannot be read gets.
    static QString unreadablePhoto();
    static std::optional<QByteArray> encodePhoto(QImage picture);

    // The first row of the list, in its current order, that the search finds; -1 when none.
    // Number: equal as a number. Name, Surname: begins with `first`. NameAndSurname: the first
    // name equals `first` and the surname begins with `second`. Case-blind, Turkish rules.
    static int locate(const RowModel& list, SearchField field, const QString& first,
                      const QString& second = {});

    // The number a search or the update form typed, when it reads as a student number.
    static std::optional<qint64> readNumber(const QString& typed);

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
    static std::variant<Checked, Result> check(const Entry& entry);
    bool numberTaken(qint64 number);

    Database& m_db;
};
