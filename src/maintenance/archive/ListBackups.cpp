/*
 * Backs up, clears and restores each of three lists (students, books, loans) through a backup
 * table beside the live one. tables() maps a List to the fixed table and column names spliced into
 * SQL, texts() to its Turkish messages. backup replaces the backup table's rows with the list's
 * rows plus a YEDEKTRH stamp; clear deletes the list only when the backup holds a row; restore
 * refills the list from the backup. Each of these runs its statements inside a Transaction
 * committed after the last one, and the refusals return before any write.
 */
#include "ListBackups.h"

#include "Branches.h"
#include "Database.h"
#include "Moment.h"
#include "Transaction.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace ListBackups {

namespace {
// The names for one list: its live table, its backup table, the columns copied between them and
// its branch column.
struct Tables
{
    QString list;
    QString backup;
    // Used on both sides of each INSERT…SELECT, so both tables must carry every one of these
    // columns.
    QString columns;
    QString branch; // the list's branch column; empty when it has none
};

// Fixed table and column names only: nothing typed ever reaches these texts.
const Tables& tables(List list)
{
    static const Tables students{u"OGRNCLR"_s, u"OGRNCLRYEDEK"_s, u"NUMARA, AD, SOYAD, SINIF, SUBE, RESM"_s,
                                 u"SUBE"_s};
    static const Tables books{u"KTAPLAR"_s, u"KTAPLARYEDEK"_s,
                              u"NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET"_s, QString()};
    static const Tables loans{u"ODNCVERLN"_s, u"ODNCYEDEK"_s,
                              u"OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH, VERTRH"_s,
                              u"OGRSB"_s};
    // Loans is returned after the switch, so a value no case names also falls back to the loan
    // tables.
    switch (list) {
    case List::Students:
        return students;
    case List::Books:
        return books;
    case List::Loans:
        break;
    }
    return loans;
}

bool holdsBackup(Database& db, const Tables& t)
{
    // Any row at all counts as a backup; an empty backup table gives an invalid variant and false.
    return db.scalar(u"SELECT 1 FROM %1 LIMIT 1"_s.arg(t.backup)).isValid();
}
} // namespace

const Texts& texts(List list)
{
    static const Texts students{
        u"Öğrenci Listesi"_s,
        u"Öğrenci listesi yedeklenecek. Emin misiniz?"_s,
        u"Öğrenci listesi yedeklendi."_s,
        u"Tüm öğrenciler silinecek. Emin misiniz?"_s,
        u"Öğrenci listesi silindi."_s,
        u"Öğrenci listesi yedekten geri yüklenecek. Asıl liste silinecek. Emin misiniz?"_s,
        u"Öğrenci listesi yedekten geri yüklendi."_s,
        u"Öğrenci listesinin yedeği yok; liste silinmedi.\nSilmeden önce listeyi yedekleyiniz."_s,
        u"Öğrenci listesinin yedeği boş; geri yükleme yapılmadı, liste olduğu gibi duruyor."_s,
        u"Öğrenci listesi"_s,
    };
    static const Texts books{
        u"Kitap Listesi"_s,
        u"Kitap listesi yedeklenecek. Emin misiniz?"_s,
        u"Kitap listesi yedeklendi."_s,
        u"Tüm kitaplar silinecek. Emin misiniz?"_s,
        u"Kitap listesi silindi."_s,
        u"Kitap listesi yedekten geri yüklenecek. Asıl liste silinecek. Emin misiniz?"_s,
        u"Kitap listesi yedekten geri yüklendi."_s,
        u"Kitap listesinin yedeği yok; liste silinmedi.\nSilmeden önce listeyi yedekleyiniz."_s,
        u"Kitap listesinin yedeği boş; geri yükleme yapılmadı, liste olduğu gibi duruyor."_s,
        u"Kitap listesi"_s,
    };
    static const Texts loans{
        u"Ödünç Kitap Listesi"_s,
        u"Ödünç kitap listesi yedeklenecek. Emin misiniz?"_s,
        u"Ödünç kitap listesi yedeklendi."_s,
        u"Ödünç verilen kitap listesi silinecek. Emin misiniz?"_s,
        u"Ödünç verilen kitap listesi silindi."_s,
        u"Ödünç kitap listesi yedekten geri yüklenecek. Asıl liste silinecek. Emin misiniz?"_s,
        u"Ödünç kitap listesi yedekten geri yüklendi."_s,
        u"Ödünç kitap listesinin yedeği yok; liste silinmedi.\nSilmeden önce listeyi yedekleyiniz."_s,
        u"Ödünç kitap listesinin yedeği boş; geri yükleme yapılmadı, liste olduğu gibi duruyor."_s,
        u"Ödünç kitap listesi"_s,
    };
    switch (list) {
    case List::Students:
        return students;
    case List::Books:
        return books;
    case List::Loans:
        break;
    }
    return loans;
}

std::optional<QDateTime> backupMoment(Database& db, List list)
{
    // Reads the stamp of any one row, since backup() gives every row of a backup the same stamp.
    const QVariant stored = db.scalar(u"SELECT YEDEKTRH FROM %1 LIMIT 1"_s.arg(tables(list).backup));
    // No row: nullopt, which tells no backup apart from a backup whose stamp cannot be read.
    if (!stored.isValid())
        return std::nullopt;
    const QDateTime moment = Moment::fromStorage(stored.toString());
    // A row without a readable stamp is still a backup: its moment is simply unknown.
    return moment.isValid() ? moment : QDateTime();
}

QString clearQuestion(List list, const QDateTime& backupMoment)
{
    // A valid moment shows as its day, then " saat " and the time as HH:mm; an invalid one shows
    // as "?".
    const QString when = backupMoment.isValid() ? backupMoment.toString(u"dd.MM.yyyy"_s) + u" saat "_s +
                                                      backupMoment.toString(u"HH:mm"_s)
                                                : u"?"_s;
    return texts(list).clearQuestion + u"\n\nEn son yedeklemenizi "_s + when + u" de yaptınız."_s;
}

std::optional<QString> emptyListQuestion(Database& db, List list)
{
    const Tables& t = tables(list);
    // Asks only when the list is empty and its backup is not, since backing up then would
    // overwrite the backed-up rows with nothing.
    if (db.scalar(u"SELECT 1 FROM %1 LIMIT 1"_s.arg(t.list)).isValid())
        return std::nullopt;
    const qint64 rows = db.scalar(u"SELECT count(*) FROM %1"_s.arg(t.backup)).toLongLong();
    if (rows == 0)
        return std::nullopt;
    const std::optional<QDateTime> moment = backupMoment(db, list);
    // A backup with an unreadable stamp is still asked about, worded as one of unknown date.
    const QString when = moment && moment->isValid() ? Moment::toDisplay(*moment) + u" tarihinde alınmış"_s
                                                     : u"tarihi bilinmeyen"_s;
    // The count is formatted with the Turkish locale, so 1234 rows read as "1.234".
    return u"%1 boş. Şimdi yedeklenirse yedekteki, %2 %3 kaydın yerine boş liste yazılacak.\n\n"
           u"Boş liste yedeklensin mi?"_s.arg(texts(list).emptyListSubject, when,
                                              QLocale(QLocale::Turkish).toString(rows));
}

Outcome<> backup(Database& db, List list, const QDateTime& now)
{
    const Tables& t = tables(list);
    Transaction transaction(db);
    // Empties the backup first so it holds exactly the current list and no rows of an older
    // backup.
    db.run(u"DELETE FROM %1"_s.arg(t.backup));
    // The columns fill both %2 places; the single bound parameter gives every row the same stamp,
    // and ORDER BY rowid keeps the list's order.
    db.run(u"INSERT INTO %1 (%2, YEDEKTRH) SELECT %2, ? FROM %3 ORDER BY rowid"_s.arg(t.backup, t.columns,
                                                                                      t.list),
           {Moment::toStorage(now)});
    transaction.commit();
    return Outcome<>::done(texts(list).backupDone);
}

Outcome<> clear(Database& db, List list)
{
    const Tables& t = tables(list);
    Transaction transaction(db);
    // Tested inside the transaction, so the check and the delete see the same backup.
    if (!holdsBackup(db, t))
        return Outcome<>::refused(texts(list).noBackupForClear);
    db.run(u"DELETE FROM %1"_s.arg(t.list));
    transaction.commit();
    return Outcome<>::done(texts(list).clearDone);
}

Outcome<> restore(Database& db, List list)
{
    const Tables& t = tables(list);
    Transaction transaction(db);
    // An empty backup refuses the restore instead of leaving the list empty.
    if (!holdsBackup(db, t))
        return Outcome<>::refused(texts(list).emptyBackup);
    db.run(u"DELETE FROM %1"_s.arg(t.list));
    // YEDEKTRH is not among the columns, so the stamp stays in the backup table only.
    db.run(u"INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid"_s.arg(t.list, t.columns, t.backup));
    // A backup taken before branches were kept in upper case brings its own back in upper case.
    if (!t.branch.isEmpty())
        Branches::upperCase(db, t.list, t.branch);
    transaction.commit();
    return Outcome<>::done(texts(list).restoreDone);
}

} // namespace ListBackups
