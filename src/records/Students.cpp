#include "Students.h"

#include "Branches.h"
#include "Database.h"
#include "EntryRules.h"
#include "RowModel.h"
#include "Transaction.h"
#include "TurkishText.h"
#include "TypedInput.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Photo bytes stay out of the list: `RESIMVAR` only says whether there is one. length() of a
// blob is read from the row header, so the photo pages themselves are not touched.
const QString listColumns = u"SELECT NUMARA, AD, SOYAD, SINIF, SUBE, "
                            u"ifnull(length(RESM), 0) > 0 AS RESIMVAR FROM OGRNCLR "_s;
// Branches in the Turkish alphabet, case ignored (C, Ç, D); among equal ones the engine's byte
// order, then the number.
const QString listOrder = u"ORDER BY SINIF ASC, SUBE COLLATE turkish, SUBE, NUMARA ASC"_s;

using Field = Students::Field;
using Result = Students::Result;

// True when some pixel lets what is behind it show through.
bool hasTransparentPixels(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return true;
        }
    }
    return false;
}

// A picture file read already scaled to fit the photo: decoders that can (JPEG) then never
// hold the full-size picture, which for today's phone cameras passes Qt's allocation limit.
QImage readScaled(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true); // phone pictures carry their rotation separately
    QSize box(Students::photoWidth, Students::photoHeight);
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        box.transpose(); // the stored picture is turned after decoding
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > box.width() || size.height() > box.height()))
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

} // namespace

std::optional<qint64> Students::readNumber(const QString& typed)
{
    return TypedInput::readWholeNumber(typed, TypedInput::studentNumberRule).value;
}

void Students::openList(RowModel& list)
{
    list.setQueryIfChanged(m_db, listColumns + listOrder);
}

void Students::openOne(RowModel& list, qint64 number)
{
    list.setQuery(m_db, listColumns + u"WHERE NUMARA = ?"_s, {number});
}

Students::Row Students::rowAt(const RowModel& list, int row)
{
    Row result;
    if (row < 0 || row >= list.rowCount())
        return result;
    result.number = list.value(row, u"NUMARA"_s).toLongLong();
    result.name = list.text(row, u"AD"_s);
    result.surname = list.text(row, u"SOYAD"_s);
    result.grade = list.value(row, u"SINIF"_s).toLongLong();
    result.branch = list.text(row, u"SUBE"_s);
    result.hasPhoto = list.value(row, u"RESIMVAR"_s).toLongLong() != 0;
    return result;
}

int Students::rowOfNumber(const RowModel& list, qint64 number)
{
    return list.locate(list.columnIndex(u"NUMARA"_s), [number](const QVariant& value) {
        return value.isValid() && value.toLongLong() == number;
    });
}

QByteArray Students::photo(qint64 number)
{
    Statement query = m_db.prepare(u"SELECT RESM FROM OGRNCLR WHERE NUMARA = ?"_s);
    query.bind(1, number);
    return query.step() ? query.blob(0) : QByteArray();
}

std::variant<Students::Checked, Result> Students::check(const Entry& entry)
{
    using namespace EntryRules::StudentField;
    static const Field formFields[Count] = {Field::Number, Field::Grade, Field::Branch, Field::Name,
                                            Field::Surname};
    const EntryRules::Checked checked = EntryRules::check(
        EntryRules::Record::Student, {entry.number, entry.grade, entry.branch, entry.name, entry.surname});
    if (!checked.problems.isEmpty()) {
        const EntryRules::Problem& first = checked.problems.first();
        return Result::refused(
            first.kind == EntryRules::Problem::Kind::Empty
                ? EntryRules::fields(EntryRules::Record::Student).at(first.field).emptyMessage
                : first.message,
            formFields[first.field]);
    }
    const QVariantList& values = checked.values;
    return Checked{values.at(Number).toLongLong(), values.at(Grade).toLongLong(),
                   values.at(Branch).toString(), values.at(Name).toString(), values.at(Surname).toString()};
}

bool Students::numberTaken(qint64 number)
{
    return m_db.scalar(u"SELECT 1 FROM OGRNCLR WHERE NUMARA = ?"_s, {number}).isValid();
}

Students::Result Students::add(const Entry& entry, const QByteArray& photo)
{
    const auto checked = check(entry);
    if (const Result* refusal = std::get_if<Result>(&checked))
        return *refusal;
    const Checked& student = std::get<Checked>(checked);

    Transaction transaction(m_db);
    if (numberTaken(student.number))
        return Result::refused(u"Aynı numarada öğrenci kayıtlı olduğu için kayıt yapılamaz."_s,
                               Field::Number);
    Statement insert = m_db.prepare(
        u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE, RESM) VALUES (?, ?, ?, ?, ?, ?)"_s);
    insert.bind(1, student.number).bind(2, student.name).bind(3, student.surname);
    insert.bind(4, student.grade).bind(5, student.branch);
    if (photo.isEmpty())
        insert.bindNull(6);
    else
        insert.bindBlob(6, photo);
    insert.exec();
    transaction.commit();
    return Result::done(u"Öğrenci eklendi"_s);
}

Students::Result Students::update(qint64 oldNumber, const Entry& entry)
{
    const auto checked = check(entry);
    if (const Result* refusal = std::get_if<Result>(&checked))
        return *refusal;
    const Checked& student = std::get<Checked>(checked);

    Transaction transaction(m_db);
    if (student.number != oldNumber && numberTaken(student.number))
        return Result::refused(u"Aynı numarada öğrenci kayıtlı olduğu için kayıt güncellenemedi."_s,
                               Field::Number);

    const QVariantList values = {student.number, student.name,   student.surname,
                                 student.grade,  student.branch, oldNumber};
    for (const QString& table : {u"ODNCVERLN"_s, u"ODNCVERLNGEC"_s}) {
        m_db.run(u"UPDATE "_s + table +
                     u" SET OGRNMR = ?, OGRAD = ?, OGRSYD = ?, OGRSNF = ?, OGRSB = ? WHERE OGRNMR = ?"_s,
                 values);
    }
    m_db.run(u"UPDATE OGRNCLR SET NUMARA = ?, AD = ?, SOYAD = ?, SINIF = ?, SUBE = ? WHERE NUMARA = ?"_s,
             values);
    // Nothing is stored for a student that is no longer there (the loan rewrites roll back).
    if (m_db.changes() == 0)
        return Result::refused(u"Öğrenci kaydı bulunamadı"_s);
    transaction.commit();
    return Result::done(u"Öğreci bilgisi güncellendi"_s);
}

Students::Result Students::remove(qint64 number)
{
    Transaction transaction(m_db);
    if (m_db.scalar(u"SELECT 1 FROM ODNCVERLNGEC WHERE OGRNMR = ?"_s, {number}).isValid())
        return Result::refused(u"Öğrencide ödünç verilmiş kitap var. Lütfen kitabı alınız."_s);
    m_db.run(u"DELETE FROM ODNCVERLN WHERE OGRNMR = ?"_s, {number});
    m_db.run(u"DELETE FROM OGRNCLR WHERE NUMARA = ?"_s, {number});
    transaction.commit();
    return Result::done(u"Seçilen öğrenci silindi"_s);
}

QString Students::unreadablePhoto()
{
    return u"Resim dosyası okunamadı"_s;
}

std::optional<QByteArray> Students::loadPhoto(const QString& path)
{
    return encodePhoto(readScaled(path));
}

std::optional<QByteArray> Students::encodePhoto(QImage image)
{
    if (image.isNull())
        return std::nullopt;
    if (image.width() > photoWidth || image.height() > photoHeight)
        image = image.scaled(photoWidth, photoHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An alpha channel alone (many editors and screenshots add one) is no reason for a large PNG.
    const bool saved = hasTransparentPixels(image)
                           ? image.save(&buffer, "PNG")
                           : image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 85);
    if (!saved || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

Students::Result Students::replacePhoto(qint64 number, const QString& path)
{
    return replacePhoto(number, readScaled(path));
}

Students::Result Students::replacePhoto(qint64 number, const QImage& picture)
{
    const std::optional<QByteArray> bytes = encodePhoto(picture);
    if (!bytes)
        return Result::refused(unreadablePhoto());
    Transaction transaction(m_db);
    m_db.run(u"UPDATE OGRNCLR SET RESM = ? WHERE NUMARA = ?"_s, {*bytes, number});
    transaction.commit();
    return Result::done({});
}

Students::Result Students::removePhoto(qint64 number)
{
    Transaction transaction(m_db);
    m_db.run(u"UPDATE OGRNCLR SET RESM = NULL WHERE NUMARA = ?"_s, {number});
    transaction.commit();
    return Result::done(u"Resim silindi"_s);
}

int Students::locate(const RowModel& list, SearchField field, const QString& first, const QString& second)
{
    const int nameColumn = list.columnIndex(u"AD"_s);
    const int surnameColumn = list.columnIndex(u"SOYAD"_s);
    const QString wanted = TypedInput::singleLine(first);
    const QString wantedSurname = TypedInput::singleLine(second);

    switch (field) {
    case SearchField::Number: {
        const std::optional<qint64> number = readNumber(first);
        if (!number)
            return -1;
        return rowOfNumber(list, *number);
    }
    case SearchField::Name:
        return list.locate(nameColumn, [&](const QVariant& value) {
            return TurkishText::startsWithIgnoringCase(value.toString(), wanted);
        });
    case SearchField::Surname:
        return list.locate(surnameColumn, [&](const QVariant& value) {
            return TurkishText::startsWithIgnoringCase(value.toString(), wanted);
        });
    case SearchField::NameAndSurname:
        for (int row = 0; row < list.rowCount(); ++row) {
            if (TurkishText::equalsIgnoringCase(list.value(row, nameColumn).toString(), wanted) &&
                TurkishText::startsWithIgnoringCase(list.value(row, surnameColumn).toString(), wantedSurname))
                return row;
        }
        return -1;
    }
    return -1;
}
