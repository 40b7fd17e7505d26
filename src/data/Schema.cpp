#include "Schema.h"

#include "Database.h"
#include "FoldedTitles.h"
#include "Transaction.h"

namespace Schema {

namespace {
QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
}

// Whole numbers INTEGER, texts TEXT, moments TEXT (ISO), pictures BLOB. The identity columns of
// the two loan tables, and the folded title of KTAPLAR, come after the given columns so that the
// given positions stay as they are.
const char* const mainDefinition = R"SQL(
CREATE TABLE OGRNCLR (
    NUMARA INTEGER UNIQUE, AD TEXT, SOYAD TEXT, SINIF INTEGER, SUBE TEXT, RESM BLOB);
CREATE TABLE KTAPLAR (
    NUMARASI TEXT, KTPADI TEXT, ADET INTEGER, YAYINEV TEXT, YAZAR TEXT, RAFADET INTEGER,
    KTPADIKUCUK TEXT, UNIQUE (NUMARASI, KTPADI));
CREATE INDEX KTAPLAR_BY_FOLDED_TITLE ON KTAPLAR (KTPADIKUCUK);
CREATE TABLE ODNCVERLNGEC (
    OGRNMR INTEGER, OGRAD TEXT, OGRSYD TEXT, OGRSNF INTEGER, OGRSB TEXT, KTPNMR TEXT, KTPAD TEXT,
    ALTRH TEXT, ODUNCNO INTEGER PRIMARY KEY);
CREATE INDEX ODNCVERLNGEC_BY_STUDENT ON ODNCVERLNGEC (OGRNMR, ALTRH);
CREATE INDEX ODNCVERLNGEC_BY_BOOK ON ODNCVERLNGEC (KTPNMR, ALTRH);
CREATE TABLE ODNCVERLN (
    OGRNMR INTEGER, OGRAD TEXT, OGRSYD TEXT, OGRSNF INTEGER, OGRSB TEXT, KTPNMR TEXT, KTPAD TEXT,
    ALTRH TEXT, VERTRH TEXT, GECMISNO INTEGER PRIMARY KEY);
CREATE INDEX ODNCVERLN_BY_STUDENT ON ODNCVERLN (OGRNMR);
CREATE INDEX ODNCVERLN_BY_CLASS ON ODNCVERLN (OGRSNF, OGRSB, OGRNMR);
CREATE TABLE YEDEKYIL (
    OGRNMR INTEGER, OGRAD TEXT, OGRSYD TEXT, OGRSNF INTEGER, OGRSB TEXT, KTPNMR TEXT, KTPAD TEXT,
    DONEM TEXT);
CREATE INDEX YEDEKYIL_BY_PERIOD ON YEDEKYIL (DONEM, OGRSNF, OGRSB, OGRNMR);
CREATE TABLE ODNCYEDEK (
    OGRNMR INTEGER, OGRAD TEXT, OGRSYD TEXT, OGRSNF INTEGER, OGRSB TEXT, KTPNMR TEXT, KTPAD TEXT,
    ALTRH TEXT, VERTRH TEXT, YEDEKTRH TEXT);
CREATE TABLE KTAPLARYEDEK (
    NUMARASI TEXT, KTPADI TEXT, ADET INTEGER, YAYINEV TEXT, YAZAR TEXT, RAFADET INTEGER, YEDEKTRH TEXT);
CREATE TABLE OGRNCLRYEDEK (
    NUMARA INTEGER, AD TEXT, SOYAD TEXT, SINIF INTEGER, SUBE TEXT, RESM BLOB, YEDEKTRH TEXT);
CREATE TABLE AYARLAR (BASLIK TEXT, SFR TEXT, GERVERGUN INTEGER);
CREATE TABLE Barkod (Barkod TEXT);
CREATE TABLE PRGAYAR (ANAHTAR TEXT PRIMARY KEY, DEGER TEXT);
)SQL";
// Version 4: the archive panel's pickers seek each distinct class and branch, its student link
// reads one student's rows of a period, and the reports panel lists one class of students.
const char* const readingIndexes = R"SQL(
CREATE INDEX IF NOT EXISTS YEDEKYIL_BY_CLASS ON YEDEKYIL (OGRSNF);
CREATE INDEX IF NOT EXISTS YEDEKYIL_BY_BRANCH ON YEDEKYIL (OGRSB);
CREATE INDEX IF NOT EXISTS YEDEKYIL_BY_STUDENT ON YEDEKYIL (OGRNMR, DONEM);
CREATE INDEX IF NOT EXISTS OGRNCLR_BY_CLASS ON OGRNCLR (SINIF, SUBE, NUMARA);
)SQL";
// Version 5: stocktake sessions, what each expects and counts, every scan, what it wrote off; a
// scan reads a book's returns since the session began through ODNCVERLN_BY_BOOK.
const char* const stocktakeTables = R"SQL(
CREATE TABLE IF NOT EXISTS SAYIM (
    SAYIMNO INTEGER PRIMARY KEY, AD TEXT UNIQUE, BASTRH TEXT, ILKNMR TEXT, SONNMR TEXT, BITTRH TEXT,
    DUSTRH TEXT, BEKLENEN INTEGER);
CREATE TABLE IF NOT EXISTS SAYIMBEKLENEN (
    SAYIMNO INTEGER, NUMARASI TEXT, KTPADI TEXT, ADET INTEGER, ODUNC INTEGER, BEKLENEN INTEGER,
    SAYILAN INTEGER, PRIMARY KEY (SAYIMNO, NUMARASI, KTPADI)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS SAYIMOKUMA (
    OKUMANO INTEGER PRIMARY KEY, SAYIMNO INTEGER, TRH TEXT, OKUNAN TEXT, NUMARASI TEXT, KTPADI TEXT,
    SONUC INTEGER, GERIALINDI TEXT, CEVAP TEXT);
CREATE INDEX IF NOT EXISTS SAYIMOKUMA_BY_BOOK ON SAYIMOKUMA (SAYIMNO, NUMARASI, KTPADI);
CREATE INDEX IF NOT EXISTS SAYIMOKUMA_BY_ANSWER ON SAYIMOKUMA (SAYIMNO, SONUC, GERIALINDI);
CREATE INDEX IF NOT EXISTS SAYIMBEKLENEN_LENT_AT_START ON SAYIMBEKLENEN (SAYIMNO) WHERE ODUNC > 0;
CREATE TABLE IF NOT EXISTS SAYIMDUSUM (
    SAYIMNO INTEGER, NUMARASI TEXT, KTPADI TEXT, ESKIADET INTEGER, DUSULEN INTEGER, TRH TEXT);
CREATE INDEX IF NOT EXISTS SAYIMDUSUM_BY_SESSION ON SAYIMDUSUM (SAYIMNO);
CREATE INDEX IF NOT EXISTS ODNCVERLN_BY_BOOK ON ODNCVERLN (KTPNMR, VERTRH);
)SQL";
} // namespace

const QList<Table>& mainTables()
{
    static const QList<Table> tables = {
        {"OGRNCLR", words("NUMARA AD SOYAD SINIF SUBE RESM")},
        {"KTAPLAR", words("NUMARASI KTPADI ADET YAYINEV YAZAR RAFADET")},
        {"ODNCVERLNGEC", words("OGRNMR OGRAD OGRSYD OGRSNF OGRSB KTPNMR KTPAD ALTRH")},
        {"ODNCVERLN", words("OGRNMR OGRAD OGRSYD OGRSNF OGRSB KTPNMR KTPAD ALTRH VERTRH")},
        {"YEDEKYIL", words("OGRNMR OGRAD OGRSYD OGRSNF OGRSB KTPNMR KTPAD DONEM")},
        {"ODNCYEDEK", words("OGRNMR OGRAD OGRSYD OGRSNF OGRSB KTPNMR KTPAD ALTRH VERTRH YEDEKTRH")},
        {"KTAPLARYEDEK", words("NUMARASI KTPADI ADET YAYINEV YAZAR RAFADET YEDEKTRH")},
        {"OGRNCLRYEDEK", words("NUMARA AD SOYAD SINIF SUBE RESM YEDEKTRH")},
        {"AYARLAR", words("BASLIK SFR GERVERGUN")},
        {"Barkod", words("Barkod")},
        {"PRGAYAR", words("ANAHTAR DEGER")},
    };
    return tables;
}

const Table& credentialTable()
{
    static const Table table = {"okvnsfr", words("SIFRE")};
    return table;
}

void createMain(Database& db)
{
    Transaction transaction(db);
    db.exec(QString::fromLatin1(mainDefinition));
    db.exec(QString::fromLatin1(readingIndexes));
    db.exec(QString::fromLatin1(stocktakeTables));
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    transaction.commit();
    FoldedTitles::follow(db);
}

void createCredentialStore(Database& db)
{
    Transaction transaction(db);
    db.exec(QStringLiteral("CREATE TABLE okvnsfr (SIFRE TEXT)"));
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    transaction.commit();
}

int upgrade(Database& db)
{
    const int found = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
    if (found >= version)
        return found;
    // Each step brings a library of the version before it one version up; all in one transaction,
    // so an interrupted upgrade leaves the library as it was.
    Transaction transaction(db);
    if (found < 2)
        db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS PRGAYAR (ANAHTAR TEXT PRIMARY KEY, DEGER TEXT)"));
    if (found < 3) {
        // The title index of versions 1 and 2 used a collation of this program, which left the
        // file unreadable to standard SQLite clients; a folded-title column replaces it.
        db.exec(QStringLiteral("DROP INDEX IF EXISTS KTAPLAR_BY_TITLE"));
        if (!hasColumn(db, QStringLiteral("KTAPLAR"), QStringLiteral("KTPADIKUCUK")))
            db.exec(QStringLiteral("ALTER TABLE KTAPLAR ADD COLUMN KTPADIKUCUK TEXT"));
        db.exec(
            QStringLiteral("UPDATE KTAPLAR SET KTPADIKUCUK = okuvan_fold(KTPADI);"
                           "CREATE INDEX IF NOT EXISTS KTAPLAR_BY_FOLDED_TITLE ON KTAPLAR (KTPADIKUCUK)"));
    }
    if (found < 4)
        db.exec(QString::fromLatin1(readingIndexes));
    if (found < 5)
        db.exec(QString::fromLatin1(stocktakeTables));
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    transaction.commit();
    FoldedTitles::follow(db);
    return found;
}

bool hasColumn(Database& db, const QString& table, const QString& column)
{
    Statement info = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (info.step())
        if (info.text(1) == column)
            return true;
    return false;
}

QStringList allTables(Database& db)
{
    QStringList names;
    Statement query = db.prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' "
                       "ESCAPE '!' ORDER BY name"));
    while (query.step())
        names << query.text(0);
    return names;
}

QStringList missingMainTables(Database& db)
{
    QStringList missing;
    Statement query =
        db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    for (const Table& table : mainTables()) {
        query.reset();
        query.bind(1, QString::fromLatin1(table.name));
        if (!query.step())
            missing << QString::fromLatin1(table.name);
    }
    return missing;
}

} // namespace Schema
