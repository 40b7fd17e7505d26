/*
 * Fills a fresh library with seven books and one open loan, and reads the book table back as
 * pipe-joined text for comparison.
 */
#include "BookFixture.h"

using namespace Qt::StringLiterals;

BookFixture::BookFixture()
{
    fill(db());
}

void BookFixture::fill(Database& db)
{
    // Numbers are stored as text, so rows sorts them 1, 10, 2, 5, 5, 5, 7; the three books
    // numbered 5 exercise number-and-title pairs.
    const QList<QVariantList> books = {
        {u"1"_s, u"Çalıkuşu"_s, 3, u"İnkılap"_s, u"Reşat Nuri Güntekin"_s, 2},
        {u"10"_s, u"Işık Yolu"_s, 1, u"Can"_s, u"Ahmet Ümit"_s, 1},
        {u"2"_s, u"İstanbul Hatırası"_s, 2, u"Everest"_s, u"Ahmet Ümit"_s, 2},
        {u"5"_s, u"Aşk"_s, 1, u"Yapı Kredi"_s, u"Elif Şafak"_s, 1},
        {u"5"_s, u"Beyaz Kale"_s, 2, u"İletişim"_s, u"Orhan Pamuk"_s, 0},
        {u"5"_s, u"Kar"_s, 4, u"İletişim"_s, u"Orhan Pamuk"_s, 4},
        {u"7"_s, u"Istanbul Notları"_s, 1, u""_s, u""_s, 1},
    };
    for (const QVariantList& book : books)
        db.run(
            u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET) VALUES (?, ?, ?, ?, ?, ?)"_s,
            book);
    // The one open loan is on 5|Beyaz Kale, so deleting that book can be checked against a loan
    // that remains.
    db.run(u"INSERT INTO ODNCVERLNGEC (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH) "
           u"VALUES (120, 'Ayşe', 'Yılmaz', 6, 'A', '5', 'Beyaz Kale', '2026-12-01 10:00:00')"_s);
}

QStringList BookFixture::rows(Database& db)
{
    QStringList result;
    Statement query = db.prepare(u"SELECT * FROM KTAPLAR ORDER BY NUMARASI, KTPADI"_s);
    while (query.step()) {
        QStringList fields;
        // Only the first six columns are read, in the table's own column order.
        for (int c = 0; c < 6; ++c)
            fields << query.text(c);
        result << fields.join(u'|');
    }
    return result;
}

int BookFixture::loanCount()
{
    return int(m_library.count(u"ODNCVERLNGEC"_s));
}
