#include "Students.h"

#include "Database.h"
#include "RowModel.h"
#include "Transaction.h"
#include "TurkishText.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace {

// Photo bytes stay out of the list: `RESIMVAR` only says whether there is one. length() of a
// blob is read from the row header, so the photo pages themselves are not touched.
const QString listColumns = u"SELECT NUMARA, AD, SOYAD, SINIF, SUBE, "
                            u"ifnull(length(RESM), 0) > 0 AS RESIMVAR FROM OGRNCLR "_s;

QString emptyFieldMessage()
{
    return u"Lütfen tüm alanları doldurunuz"_s;
}

Students::Result done(const QString& message)
{
    return {true, message};
}

Students::Result refused(const QString& message)
{
    return {false, message};
}

} // namespace

QString Students::tidy(const QString& text)
{
    auto unwanted = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && unwanted(text.at(begin)))
        ++begin;
    while (end > begin && unwanted(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

void Students::openList(RowModel& list)
{
    list.setQuery(m_db, listColumns + u"ORDER BY SINIF ASC, SUBE ASC, NUMARA ASC"_s);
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

std::optional<qint64> Students::parseWholeNumber(const QString& text)
{
    const QString digits = tidy(text);
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok); // leading zeros are fine; too long is not
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::variant<Students::Checked, QString> Students::check(const Entry& entry)
{
    const QString number = tidy(entry.number);
    const QString grade = tidy(entry.grade);
    const QString branch = tidy(entry.branch);
    const QString name = tidy(entry.name);
    const QString surname = tidy(entry.surname);
    for (const QString* field : {&number, &grade, &branch, &name, &surname}) {
        if (field->isEmpty())
            return emptyFieldMessage();
    }
    const std::optional<qint64> parsedNumber = parseWholeNumber(number);
    const std::optional<qint64> parsedGrade = parseWholeNumber(grade);
    if (!parsedNumber || !parsedGrade)
        return u"Numara ve sınıf yalnızca rakamlardan oluşmalıdır"_s;
    return Checked{*parsedNumber, *parsedGrade, branch, name, surname};
}

bool Students::numberTaken(qint64 number)
{
    return m_db.scalar(u"SELECT 1 FROM OGRNCLR WHERE NUMARA = ?"_s, {number}).isValid();
}

Students::Result Students::add(const Entry& entry, const QByteArray& photo)
{
    const auto checked = check(entry);
    if (const QString* message = std::get_if<QString>(&checked))
        return refused(*message);
    const Checked& student = std::get<Checked>(checked);

    Transaction transaction(m_db);
    if (numberTaken(student.number))
        return refused(u"Aynı numarada öğrenci kayıtlı olduğu için kayıt yapılamaz."_s);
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
    return done(u"Öğrenci eklendi"_s);
}

Students::Result Students::update(qint64 oldNumber, const Entry& entry)
{
    const auto checked = check(entry);
    if (const QString* message = std::get_if<QString>(&checked))
        return refused(*message);
    const Checked& student = std::get<Checked>(checked);

    Transaction transaction(m_db);
    if (student.number != oldNumber && numberTaken(student.number))
        return refused(u"Aynı numarada öğrenci kayıtlı olduğu için kayıt güncellenemedi."_s);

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
        return refused(u"Öğrenci kaydı bulunamadı"_s);
    transaction.commit();
    return done(u"Öğreci bilgisi güncellendi"_s);
}

Students::Result Students::remove(qint64 number)
{
    Transaction transaction(m_db);
    if (m_db.scalar(u"SELECT 1 FROM ODNCVERLNGEC WHERE OGRNMR = ?"_s, {number}).isValid())
        return refused(u"Öğrencide ödünç verilmiş kitap var. Lütfen kitabı alınız."_s);
    m_db.run(u"DELETE FROM ODNCVERLN WHERE OGRNMR = ?"_s, {number});
    m_db.run(u"DELETE FROM OGRNCLR WHERE NUMARA = ?"_s, {number});
    transaction.commit();
    return done(u"Seçilen öğrenci silindi"_s);
}

std::optional<QByteArray> Students::loadPhoto(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true); // phone pictures carry their rotation separately
    return encodePhoto(reader.read());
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
    const bool saved = image.hasAlphaChannel()
                           ? image.save(&buffer, "PNG")
                           : image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 85);
    if (!saved || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

Students::Result Students::replacePhoto(qint64 number, const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return replacePhoto(number, reader.read());
}

Students::Result Students::replacePhoto(qint64 number, const QImage& picture)
{
    const std::optional<QByteArray> bytes = encodePhoto(picture);
    if (!bytes)
        return refused(u"Resim dosyası okunamadı"_s);
    Transaction transaction(m_db);
    m_db.run(u"UPDATE OGRNCLR SET RESM = ? WHERE NUMARA = ?"_s, {*bytes, number});
    transaction.commit();
    return done({});
}

Students::Result Students::removePhoto(qint64 number)
{
    Transaction transaction(m_db);
    m_db.run(u"UPDATE OGRNCLR SET RESM = NULL WHERE NUMARA = ?"_s, {number});
    transaction.commit();
    return done(u"Resim silindi"_s);
}

int Students::locate(const RowModel& list, SearchField field, const QString& first, const QString& second)
{
    const int nameColumn = list.columnIndex(u"AD"_s);
    const int surnameColumn = list.columnIndex(u"SOYAD"_s);
    const QString wanted = tidy(first);
    const QString wantedSurname = tidy(second);

    switch (field) {
    case SearchField::Number: {
        const std::optional<qint64> number = parseWholeNumber(first);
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
