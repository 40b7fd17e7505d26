/*
 * Checks the data layer that the program's tables rest on. It covers schema creation and upgrades,
 * binding and NULL handling in Database and Statement, transactions, Turkish case folding and
 * collation, Turkish messages for engine failures (both simulated and real), keyed files, Codec,
 * and a second process writing the same file. DataTest keeps one TempDataFolder and a counter so
 * each freshMain gets a new numbered file. PlainConnection opens the same files through the raw
 * sqlite3 API, without the program's collations or functions, to show what an outside SQLite
 * client finds. Several real-failure cases need root and skip themselves otherwise.
 */
#include "Codec.h"
#include "Database.h"
#include "DbError.h"
#include "FoldedTitles.h"
#include "Schema.h"
#include "Settings.h"
#include "Sqlite.h"
#include "TempLibrary.h"
#include "Transaction.h"
#include "TurkishText.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

// A connection as a standard SQLite client opens it: none of this program's functions, collations
// or triggers.
class PlainConnection
{
public:
    // Opens read-write without SQLITE_OPEN_CREATE, so the file must already exist. A failure ends
    // the whole test run through qFatal.
    explicit PlainConnection(const QString& path) : m_path(path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
    }
    ~PlainConnection() { sqlite3_close_v2(m_db); }

    // The first column of the first row, a null text when there is none, the error's text on failure.
    QString text(const QString& sql)
    {
        // A finalize on a statement left null by a failed prepare is a no-op in SQLite, so the
        // single cleanup path below covers every case.
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr);
        QString result;
        // The statement is stepped once, so a write runs to completion and a query yields only its
        // first row.
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
            // SQLITE_DONE leaves the result a null QString. The tests use that null result to mean
            // "the write went through".
            if (rc == SQLITE_ROW)
                result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        // An error from either prepare or step replaces any result with the engine's text,
        // prefixed "error: ".
        if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
            result = u"error: "_s + QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(statement);
        return result;
    }

    // The books table and index as the second version made them, with one book.
    void collateLikeTheSecondVersion()
    {
        // A comparator that calls everything equal is registered only so the CREATE INDEX below
        // can name TRNOCASE. The order it gives is never looked at.
        sqlite3_create_collation(m_db, "TRNOCASE", SQLITE_UTF8, nullptr,
                                 [](void*, int, const void*, int, const void*) { return 0; });
        // Rebuilds KTAPLAR as it was before the folded-title column, with a collated title index
        // and one row, and sets user_version to 2.
        for (const char* sql :
             {"DROP TABLE KTAPLAR",
              "CREATE TABLE KTAPLAR (NUMARASI TEXT, KTPADI TEXT, ADET INTEGER, YAYINEV TEXT, YAZAR TEXT, "
              "RAFADET INTEGER, UNIQUE (NUMARASI, KTPADI))",
              "CREATE INDEX KTAPLAR_BY_TITLE ON KTAPLAR (KTPADI COLLATE TRNOCASE)",
              "INSERT INTO KTAPLAR (NUMARASI, KTPADI) VALUES ('7', 'IŞIK')", "PRAGMA user_version = 2"})
            QVERIFY2(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sqlite3_errmsg(m_db));
        // Closing drops the registered collation. After reopening, the index names a collation
        // this connection does not know, which integrity_check then reports.
        sqlite3_close_v2(m_db);
        // Reopened without the collation, as a standard client finds the file.
        QVERIFY(sqlite3_open_v2(m_path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) ==
                SQLITE_OK);
    }

private:
    QString m_path;
    sqlite3* m_db = nullptr;
};

class DataTest : public QObject
{
    Q_OBJECT

private:
    // Each file below is made in this folder. The file name is derived from the counter, so no two
    // tests share a database.
    TempDataFolder m_temp;
    // Raised before use, so the first fresh file is db1.db, then db2.db, and so on.
    int m_files = 0;

    // Creates a new file and the full main schema. The key defaults to empty.
    Database freshMain(const QString& key = {})
    {
        Database db =
            Database::open(m_temp.path() + u"/db%1.db"_s.arg(++m_files), key, Database::Mode::Create);
        Schema::createMain(db);
        return db;
    }

private slots:
    void createsEveryTableWithItsColumnsInOrder()
    {
        Database db = freshMain();
        QVERIFY(Schema::missingMainTables(db).isEmpty());
        QCOMPARE(Schema::mainTables().size(), 11);
        for (const Schema::Table& table : Schema::mainTables()) {
            Statement info = db.prepare(u"PRAGMA table_info(%1)"_s.arg(QString::fromLatin1(table.name)));
            QStringList columns;
            QStringList types;
            while (info.step()) {
                columns << info.text(1);
                types << info.text(2);
            }
            // The loan tables carry their own identity after the given columns, the books their
            // folded titles.
            QCOMPARE(columns.mid(0, table.columns.size()), table.columns);
            const QString name = QString::fromLatin1(table.name);
            // startsWith covers both loan tables, ODNCVERLN and ODNCVERLNGEC.
            const bool oneMore = name.startsWith(u"ODNCVERLN") || name == u"KTAPLAR";
            QCOMPARE(columns.size(), table.columns.size() + (oneMore ? 1 : 0));
            for (int i = 0; i < table.columns.size(); ++i) {
                const QString& column = table.columns.at(i);
                const bool whole = QStringList{u"NUMARA"_s, u"SINIF"_s,  u"ADET"_s,     u"RAFADET"_s,
                                               u"OGRNMR"_s, u"OGRSNF"_s, u"GERVERGUN"_s}
                                       .contains(column);
                // The listed whole-number columns must be INTEGER, RESM a BLOB, and every other
                // column TEXT.
                QCOMPARE(types.at(i), whole ? u"INTEGER"_s : column == u"RESM" ? u"BLOB"_s : u"TEXT"_s);
            }
        }
        QCOMPARE(db.scalar(u"PRAGMA user_version"_s).toInt(), Schema::version);
    }

    // A library of the first version gains the settings table at its next start, keeping its rows.
    void upgradesAnOlderLibraryInPlace()
    {
        Database db = freshMain();
        // Dropping the settings table and setting user_version to 1 makes the file look like the
        // first version.
        db.exec(u"DROP TABLE PRGAYAR"_s);
        db.exec(u"PRAGMA user_version = 1"_s);
        db.run(u"INSERT INTO OGRNCLR (NUMARA, AD) VALUES (?, ?)"_s, {7, u"Ayşe"_s});
        // upgrade returns the version it found in the file: 1 here, and Schema::version once the
        // file is current.
        QCOMPARE(Schema::upgrade(db), 1);
        QVERIFY(Schema::missingMainTables(db).isEmpty());
        QCOMPARE(db.scalar(u"PRAGMA user_version"_s).toInt(), Schema::version);
        QCOMPARE(db.scalar(u"SELECT AD FROM OGRNCLR WHERE NUMARA = 7"_s).toString(), u"Ayşe"_s);
        QCOMPARE(Schema::upgrade(db), Schema::version);

        // No value exists before the first write. Writing the same key twice keeps one entry
        // holding the last value.
        QVERIFY(!Settings::value(db, u"etiket.sonraki"_s));
        Settings::writeValue(db, u"etiket.sonraki"_s, u"100"_s);
        Settings::writeValue(db, u"etiket.sonraki"_s, u"101"_s);
        QCOMPARE(Settings::value(db, u"etiket.sonraki"_s).value_or(QString()), u"101"_s);
    }

    void uniqueKeysBackTheRecords()
    {
        Database db = freshMain();
        db.run(u"INSERT INTO OGRNCLR (NUMARA, AD) VALUES (?, ?)"_s, {100, u"Ali"_s});
        // "0100" typed for a whole-number column is the number 100.
        QVERIFY_THROWS_EXCEPTION(DbError, db.run(u"INSERT INTO OGRNCLR (NUMARA, AD) VALUES (?, ?)"_s,
                                                 {u"0100"_s.toLongLong(), u"Veli"_s}));
        db.run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI) VALUES (?, ?)"_s, {u"7"_s, u"Martı"_s});
        // The same number with another title is a new book. Only a repeated number-and-title pair
        // breaks the unique key.
        db.run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI) VALUES (?, ?)"_s, {u"7"_s, u"Heidi"_s});
        QVERIFY_THROWS_EXCEPTION(
            DbError, db.run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI) VALUES (?, ?)"_s, {u"7"_s, u"Martı"_s}));
    }

    void tellsNullFromEmpty()
    {
        Database db = freshMain();
        db.run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, YAZAR, YAYINEV) VALUES ('1', 'A', '', NULL)"_s);
        Statement row = db.prepare(u"SELECT YAZAR, YAYINEV, ADET FROM KTAPLAR"_s);
        QVERIFY(row.step());
        QVERIFY(!row.isNull(0));
        // An empty non-NULL text reads as an empty but non-null QString, and optText wraps it
        // instead of giving nullopt.
        QVERIFY(row.text(0).isEmpty() && !row.text(0).isNull());
        QCOMPARE(row.optText(0), std::optional<QString>(QString()));
        QVERIFY(row.isNull(1));
        QVERIFY(row.text(1).isNull());
        QCOMPARE(row.optText(1), std::nullopt);
        // ADET was never set, so the column is NULL. optInteger gives nullopt and value() an
        // invalid QVariant.
        QCOMPARE(row.optInteger(2), std::nullopt);
        QVERIFY(!row.value(2).isValid());
    }

    void bindsEachValueWithItsOwnType_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("type");
        QTest::newRow("double") << QVariant(2.5) << u"real"_s;
        QTest::newRow("negative fraction") << QVariant(-0.1) << u"real"_s;
        QTest::newRow("huge double") << QVariant(1e300) << u"real"_s;
        QTest::newRow("float") << QVariant(0.25f) << u"real"_s;
        // 3.0 must stay real and not be narrowed to an integer.
        QTest::newRow("whole double") << QVariant(3.0) << u"real"_s;
        QTest::newRow("int") << QVariant(7) << u"integer"_s;
        QTest::newRow("64-bit") << QVariant(qint64(9223372036854775807LL)) << u"integer"_s;
        // A bool is stored as an integer.
        QTest::newRow("bool") << QVariant(true) << u"integer"_s;
        // The digits stay text, keeping the leading zero.
        QTest::newRow("text of digits") << QVariant(u"0100"_s) << u"text"_s;
        QTest::newRow("bytes") << QVariant(QByteArray("\0\1", 2)) << u"blob"_s;
        QTest::newRow("null") << QVariant() << u"null"_s;
    }

    // Column V has no declared type and so no affinity. typeof therefore shows exactly the type
    // the binding chose.
    void bindsEachValueWithItsOwnType()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, type);
        Database db = freshMain();
        db.exec(u"CREATE TABLE T (V)"_s);
        db.run(u"INSERT INTO T VALUES (?)"_s, {value});
        QCOMPARE(db.scalar(u"SELECT typeof(V) FROM T"_s).toString(), type);
        if (type == u"real") {
            QCOMPARE(db.scalar(u"SELECT V FROM T"_s).typeId(), int(QMetaType::Double));
            QCOMPARE(db.scalar(u"SELECT V FROM T"_s).toDouble(), value.toDouble());
            // The direct overload stores the same.
            db.prepare(u"UPDATE T SET V = ?"_s).bind(1, value.toDouble()).exec();
            QCOMPARE(db.scalar(u"SELECT typeof(V) FROM T"_s).toString(), type);
        }
    }

    void storesAndFindsSpecialCharactersExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << u"O'Brien"_s;
        QTest::newRow("percent") << u"10%"_s;
        QTest::newRow("underscore") << u"A_B"_s;
        QTest::newRow("all three and Turkish") << u"Şu'%_İçerik"_s;
    }

    void storesAndFindsSpecialCharactersExactly()
    {
        QFETCH(QString, text);
        Database db = freshMain();
        // Neighbours that a wildcard or a broken quote would also match.
        for (const QString& other : {u"OXBrien"_s, u"10x"_s, u"AxB"_s, u"Şu"_s})
            db.run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI) VALUES (?, ?)"_s, {other, other});
        db.run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI) VALUES (?, ?)"_s, {text, text});
        Statement found = db.prepare(u"SELECT KTPADI FROM KTAPLAR WHERE NUMARASI = ?"_s);
        found.bind(1, text);
        QVERIFY(found.step());
        QCOMPARE(found.text(0), text);
        // A second step finding nothing proves that exactly one row matched.
        QVERIFY(!found.step());
    }

    void transactionRollsBackUnlessCommitted()
    {
        Database db = freshMain();
        try {
            // The failing insert throws, so the Transaction is destroyed without commit and the
            // first insert is rolled back. Without the throw, the count check below would fail.
            Transaction transaction(db);
            db.run(u"INSERT INTO Barkod VALUES (?)"_s, {u"1"_s});
            db.run(u"INSERT INTO no_such_table VALUES (1)"_s);
            transaction.commit();
        } catch (const DbError& error) {
            QVERIFY(error.message().contains(u"no_such_table"));
        }
        QCOMPARE(db.scalar(u"SELECT count(*) FROM Barkod"_s).toInt(), 0);
        {
            Transaction transaction(db);
            db.run(u"INSERT INTO Barkod VALUES (?)"_s, {u"2"_s});
            transaction.commit();
        }
        QCOMPARE(db.scalar(u"SELECT count(*) FROM Barkod"_s).toInt(), 1);
    }

    void foldedTitlesIgnoreCaseTheTurkishWay()
    {
        Database db = freshMain();
        db.run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI) VALUES ('1', 'Işık ve İlkbahar')"_s);
        // Searches the stored folded column with the typed text folded the same way.
        const auto count = [&db](const QString& typed) {
            return db
                .scalar(u"SELECT count(*) FROM KTAPLAR WHERE KTPADIKUCUK = ?"_s, {TurkishText::fold(typed)})
                .toInt();
        };
        for (const QString& typed : {u"ışık ve ilkbahar"_s, u"IŞIK VE İLKBAHAR"_s})
            QCOMPARE(count(typed), 1);
        // Dotted and dotless i are different letters.
        QCOMPARE(count(u"isik ve ilkbahar"_s), 0);
        QVERIFY(TurkishText::equalsIgnoringCase(u"IRMAK"_s, u"ırmak"_s));
        QVERIFY(!TurkishText::equalsIgnoringCase(u"IRMAK"_s, u"irmak"_s));

        // A changed title is folded anew; other changes leave it alone.
        db.run(u"UPDATE KTAPLAR SET KTPADI = 'ÇALIKUŞU'"_s);
        db.run(u"UPDATE KTAPLAR SET ADET = 3"_s);
        QCOMPARE(count(u"Çalıkuşu"_s), 1);
        QCOMPARE(count(u"ışık ve ilkbahar"_s), 0);
    }

    // ORDER BY … COLLATE turkish gives the order of TurkishText::sortKey, on the quick path for
    // plain ASCII and on the slow one alike, so reports list branch Ç after C, not after Z.
    void turkishCollationOrdersLikeTheAlphabet()
    {
        Database db = freshMain();
        // The words mix plain-ASCII entries with Turkish letters, a null QString, digits,
        // punctuation and an accented letter.
        const QStringList words = {u"Z"_s,     u"Ç"_s,     u"c"_s,    u"C"_s,   u"D"_s,    u"ı"_s,
                                   u"I"_s,     u"i"_s,     u"İ"_s,    u"Ab"_s,  u"a"_s,    u"Şeker"_s,
                                   u"sabah"_s, u"Sabah"_s, u"Öykü"_s, u"oya"_s, u"9-A"_s,  u"10"_s,
                                   QString(),  u"ğ"_s,     u"G"_s,    u"é"_s,   u"ex"_s,   u"Çiçek"_s,
                                   u"Cicek"_s, u"A B"_s,   u"A-B"_s,  u"zz"_s,  u"Üzüm"_s, u"ufuk"_s};
        for (const QString& word : words)
            db.run(u"INSERT INTO OGRNCLR (SUBE) VALUES (?)"_s, {word});
        QStringList expected = words;
        // stable_sort keeps equal keys in insertion order. The query's ", rowid" tiebreak gives
        // the same order, so the two lists can be compared exactly.
        std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            return TurkishText::sortKey(a) < TurkishText::sortKey(b);
        });
        Statement ordered = db.prepare(u"SELECT SUBE FROM OGRNCLR ORDER BY SUBE COLLATE turkish, rowid"_s);
        QStringList listed;
        while (ordered.step())
            listed << ordered.text(0);
        QCOMPARE(listed, expected);
        QVERIFY(listed.indexOf(u"C"_s) < listed.indexOf(u"Ç"_s) &&
                listed.indexOf(u"Ç"_s) < listed.indexOf(u"D"_s));
    }

    // A technician checks, counts and adds rows with a standard SQLite client, which knows nothing
    // of this program; the program folds the titles written that way at its next start.
    void standardClientsCheckAndWriteTheLibrary()
    {
        // Each Database lives in its own block, so it is closed before the plain connection opens
        // the file.
        const QString path = m_temp.path() + u"/plain.db"_s;
        {
            Database db = Database::open(path, {}, Database::Mode::Create);
            Schema::createMain(db);
            db.run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI) VALUES ('1', 'Kırmızı Başlıklı Kız')"_s);
        }
        {
            PlainConnection plain(path);
            // A clean integrity_check shows the schema needs nothing a standard client lacks.
            QCOMPARE(plain.text(u"PRAGMA integrity_check"_s), u"ok"_s);
            QCOMPARE(plain.text(u"SELECT count(*) FROM KTAPLAR"_s), u"1"_s);
            // Nothing but SQL runs here, so this row's folded title is not written. A null result
            // means the write succeeded.
            QCOMPARE(plain.text(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI) VALUES ('2', 'İNCE MEMED')"_s),
                     QString());
            // Changes the title and clears its folded form, as an outside tool would leave it.
            QCOMPARE(plain.text(
                         u"UPDATE KTAPLAR SET KTPADI = 'KIRMIZI', KTPADIKUCUK = NULL WHERE NUMARASI = '1'"_s),
                     QString());
            QCOMPARE(plain.text(u"PRAGMA integrity_check"_s), u"ok"_s);
        }
        Database db = Database::open(path, {});
        // refresh fills the two rows whose folded title is missing or stale and returns that
        // count. A second run finds nothing left to do.
        QCOMPARE(FoldedTitles::refresh(db), 2);
        QCOMPARE(FoldedTitles::refresh(db), 0);
        QCOMPARE(
            db.scalar(u"SELECT NUMARASI FROM KTAPLAR WHERE KTPADIKUCUK = ?"_s, {u"ince memed"_s}).toString(),
            u"2"_s);
        QCOMPARE(
            db.scalar(u"SELECT NUMARASI FROM KTAPLAR WHERE KTPADIKUCUK = ?"_s, {u"kırmızı"_s}).toString(),
            u"1"_s);
    }

    // A library of the second version indexed its titles with a collation of this program; it is
    // upgraded at its next start, keeping its rows, and is plain SQLite afterwards.
    void upgradesTheTitleIndexOfTheSecondVersion()
    {
        const QString path = m_temp.path() + u"/second.db"_s;
        {
            Database created = Database::open(path, {}, Database::Mode::Create);
            Schema::createMain(created);
        }
        {
            PlainConnection plain(path);
            plain.collateLikeTheSecondVersion();
            // With the collation gone, the index can no longer be checked, so integrity_check
            // cannot pass.
            QVERIFY(plain.text(u"PRAGMA integrity_check"_s) != u"ok"_s);
            QCOMPARE(plain.text(u"PRAGMA user_version"_s), u"2"_s);
        }
        Database db = Database::open(path, {});
        // The upgrade reports that it found version 2, then rebuilds so the old row can be found
        // by its folded title.
        QCOMPARE(Schema::upgrade(db), 2);
        QVERIFY(Schema::missingMainTables(db).isEmpty());
        QCOMPARE(db.scalar(u"SELECT NUMARASI FROM KTAPLAR WHERE KTPADIKUCUK = ?"_s, {u"ışık"_s}).toString(),
                 u"7"_s);
        db.run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI) VALUES ('8', 'İz')"_s);
        QCOMPARE(db.scalar(u"SELECT NUMARASI FROM KTAPLAR WHERE KTPADIKUCUK = 'iz'"_s).toString(), u"8"_s);
        // A folded title given with the row is kept only when it is the right one.
        db.run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, KTPADIKUCUK) VALUES ('9', 'IŞIK', 'isik')"_s);
        QCOMPARE(db.scalar(u"SELECT KTPADIKUCUK FROM KTAPLAR WHERE NUMARASI = '9'"_s).toString(), u"ışık"_s);
        // Closed so the plain connection sees the file as the upgraded program leaves it.
        db.close();

        PlainConnection plain(path);
        QCOMPARE(plain.text(u"PRAGMA integrity_check"_s), u"ok"_s);
        QCOMPARE(plain.text(u"SELECT count(*) FROM KTAPLAR"_s), u"3"_s);
        QCOMPARE(plain.text(u"PRAGMA user_version"_s), QString::number(Schema::version));
        // No stored schema SQL mentions COLLATE any longer, so no object depends on a collation a
        // standard client lacks.
        QCOMPARE(plain.text(u"SELECT count(*) FROM sqlite_master WHERE sql LIKE '%COLLATE%'"_s), u"0"_s);
    }

    // A write that waits longer than the busy timeout fails, and the box that shows its message
    // speaks Turkish.
    void aWriteBlockedTooLongIsToldInTurkish()
    {
        const QString path = m_temp.path() + u"/blocked.db"_s;
        Database writer = Database::open(path, {}, Database::Mode::Create);
        Schema::createMain(writer);
        // A second connection on the same file. BEGIN IMMEDIATE takes the write lock and holds it
        // until the rollback below.
        Database other = Database::open(path, {});
        other.exec(u"BEGIN IMMEDIATE"_s);
        // The writer waits only 50 ms before giving up, which keeps the test short.
        writer.exec(u"PRAGMA busy_timeout = 50"_s);
        try {
            writer.run(u"INSERT INTO Barkod VALUES (?)"_s, {u"1"_s});
            QFAIL("the write went through a held lock");
        } catch (const DbError& error) {
            QVERIFY(error.isBusy());
            QCOMPARE(error.engineMessage(), u"database is locked"_s);
            // The message shown is the Turkish user message, while the engine's English text stays
            // in engineMessage.
            QCOMPARE(error.message(), error.userMessage());
            QVERIFY2(error.message().contains(u"başka bir program tarafından kullanılıyor"_s),
                     qPrintable(error.message()));
            QVERIFY(error.message().contains(u"hiçbir değişiklik yazılmadı"_s));
        }
        other.exec(u"ROLLBACK"_s);
        // Once the lock is released, the count of 0 shows the blocked insert left nothing behind.
        QCOMPARE(writer.scalar(u"SELECT count(*) FROM Barkod"_s).toInt(), 0);
    }

    // A library whose folder is removed or renamed, or whose file is replaced, while it is open
    // takes no write: neither a single statement nor a transaction is confirmed, and the message
    // says why in Turkish.
    void aWriteIntoAVanishedLibraryIsRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("folder renamed, one statement") << u"rename"_s << false;
        QTest::newRow("folder removed, transaction") << u"remove"_s << true;
        QTest::newRow("file replaced, one statement") << u"replace"_s << false;
    }

    void aWriteIntoAVanishedLibraryIsRefused()
    {
        QFETCH(QString, how);
        QFETCH(bool, inTransaction);
        const QString folder = m_temp.path() + u"/usb-bellek"_s;
        const QString moved = m_temp.path() + u"/taşındı"_s;
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + u"/kütüphane.db"_s;
        Database db = Database::open(path, {}, Database::Mode::Create);
        Schema::createMain(db);
        db.run(u"INSERT INTO Barkod VALUES (?)"_s, {u"1"_s});
        if (how == u"rename") {
            QVERIFY(QDir().rename(folder, moved));
        } else if (how == u"remove") {
            QVERIFY(QDir(folder).removeRecursively());
        } else {
            // The temporary Database is closed at the end of this statement, leaving a complete
            // file to move.
            Database::open(path + u".yeni"_s, {}, Database::Mode::Create).exec(u"CREATE TABLE t (x)"_s);
            // std::rename replaces the open file's name. QFile::rename refuses when the target
            // already exists.
            QVERIFY(std::rename(QFile::encodeName(path + u".yeni"_s).constData(),
                                QFile::encodeName(path).constData()) == 0);
        }
        try {
            if (inTransaction) {
                Transaction transaction(db);
                db.run(u"INSERT INTO Barkod VALUES (?)"_s, {u"2"_s});
                transaction.commit();
            } else {
                db.run(u"INSERT INTO Barkod VALUES (?)"_s, {u"2"_s});
            }
            // Reached only if the write was accepted.
            QFAIL("a write into a vanished library was confirmed");
        } catch (const DbError& error) {
            QVERIFY(error.isLibraryMoved());
            QVERIFY2(error.message().contains(u"Kütüphane dosyası yerinde değil"_s),
                     qPrintable(error.message()));
            QVERIFY(error.message().contains(u"son değişiklik yazılmadı"_s));
        }
        if (how == u"rename") {
            // Back in place, the library holds what it held before, and takes writes again.
            QVERIFY(QDir().rename(moved, folder));
            // The count of 1 shows the refused second insert never reached the file. The next
            // insert succeeds.
            QCOMPARE(db.scalar(u"SELECT count(*) FROM Barkod"_s).toInt(), 1);
            db.run(u"INSERT INTO Barkod VALUES (?)"_s, {u"3"_s});
        }
        db.close();
        // Removing a folder that no longer exists does nothing, so both removals can run for every
        // case.
        QDir(folder).removeRecursively();
        QDir(moved).removeRecursively();
    }

    // What the librarian reads for each cause the engine reports: Turkish, with what to do; the
    // engine's own words stay with the error for a technician.
    void engineFailuresAreToldInTurkish_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("says");
        QTest::newRow("damaged file") << SQLITE_CORRUPT << u"database disk image is malformed"_s
                                      << QStringList{u"hasarlı"_s, u"yedeği geri yükleyiniz"_s, u"--check"_s};
        QTest::newRow("no database, another key")
            << SQLITE_NOTADB << u"file is encrypted or is not a database"_s
            << QStringList{u"Okuvan veritabanı değil"_s, u"başka bir şifreyle"_s};
        QTest::newRow("disk full") << SQLITE_FULL << u"database or disk is full"_s
                                   << QStringList{u"Disk dolu"_s, u"yer açıp"_s, u"yazılmadı"_s};
        QTest::newRow("disk error") << SQLITE_IOERR << u"disk I/O error"_s
                                    << QStringList{u"disk hatası"_s, u"yazılmadı"_s};
        // Extended result codes carry extra bits above the low byte. The classification must still
        // land on the disk-error text.
        QTest::newRow("disk error, extended code")
            << (SQLITE_IOERR | (3 << 8)) << u"disk I/O error"_s << QStringList{u"disk hatası"_s};
        QTest::newRow("cannot open") << SQLITE_CANTOPEN << u"unable to open database file"_s
                                     << QStringList{u"açılamadı"_s, u"yazma iznini"_s};
        QTest::newRow("busy") << SQLITE_BUSY << u"database is locked"_s
                              << QStringList{u"başka bir program tarafından kullanılıyor"_s};
    }

    void engineFailuresAreToldInTurkish()
    {
        QFETCH(int, code);
        QFETCH(QString, engine);
        QFETCH(QStringList, says);
        // The error is built directly from a code and engine text, without touching a database.
        const DbError error(code, engine);
        for (const QString& part : says)
            QVERIFY2(error.message().contains(part), qPrintable(error.message()));
        // The engine's English text must not leak into what the librarian reads. It stays
        // available through engineMessage.
        QVERIFY2(!error.message().contains(engine), qPrintable(error.message()));
        QCOMPARE(error.userMessage(), error.message());
        QCOMPARE(error.engineMessage(), engine);
        QCOMPARE(error.code(), code);
    }

    // The same, caused for real: what the engine says in each case, and what the librarian reads.
    void realFailuresAreToldInTurkish_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QStringList>("says");
        QTest::newRow("not a library") << u"not-a-library"_s << QStringList{u"Okuvan veritabanı değil"_s};
        QTest::newRow("another key") << u"another-key"_s << QStringList{u"başka bir şifreyle"_s};
        QTest::newRow("damaged file") << u"damaged"_s << QStringList{u"hasarlı"_s, u"--check"_s};
        QTest::newRow("missing table")
            << u"missing-table"_s << QStringList{u"KTAPLAR tablosu yok"_s, u"yedeği geri yükleyiniz"_s};
        QTest::newRow("read-only folder") << u"read-only-folder"_s << QStringList{u"yazma izni"_s};
        QTest::newRow("full disk") << u"full-disk"_s << QStringList{u"Disk dolu"_s, u"yazılmadı"_s};
    }

    void realFailuresAreToldInTurkish()
    {
        QFETCH(QString, cause);
        QFETCH(QStringList, says);
        const QString folder = m_temp.path() + u"/"_s + cause;
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + u"/OKUVNMDB.db"_s;
        // Only the another-key case writes an encrypted file, under the key "okul".
        const QString key = cause == u"another-key" ? u"okul"_s : QString();
        {
            Database db = Database::open(path, key, Database::Mode::Create);
            // Rollback-journal mode keeps the whole database in the single file that the cases
            // below overwrite.
            db.exec(u"CREATE TABLE OGRNCLR (NUMARA INTEGER, AD TEXT); PRAGMA journal_mode = DELETE"_s);
            // 400 rows of 200 characters make a file of many pages, so its middle is far from the
            // header.
            for (int i = 0; i < 400; ++i)
                db.run(u"INSERT INTO OGRNCLR VALUES (?, ?)"_s, {i, QString(200, u'ş')});
        }
        QString umount;
        // Runs on every exit, including QSKIP and failures. It clears the immutable flag and
        // lazily unmounts the tmpfs so the temporary folder can be removed.
        const auto cleanUp = qScopeGuard([&] {
            if (cause == u"read-only-folder")
                QProcess::execute(u"chattr"_s, {u"-i"_s, folder});
            if (!umount.isEmpty())
                QProcess::execute(u"umount"_s, {u"-l"_s, umount});
        });
        // The default attempt opens the file and reads from a table it has. Some cases replace it
        // with their own.
        std::function<void()> attempt = [&] {
            Database::open(path, key).scalar(u"SELECT count(*) FROM OGRNCLR"_s);
        };
        if (cause == u"not-a-library") {
            QFile file(path);
            // Truncating and writing 8192 'x' bytes leaves a file without an SQLite header.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(8192, 'x'));
        } else if (cause == u"another-key") {
            // Opening alone with the wrong key must already fail.
            attempt = [&] { Database::open(path, u"başka"_s); };
        } else if (cause == u"damaged") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Overwrites 8192 bytes halfway into the file, well past the header.
            QVERIFY(file.seek(file.size() / 2));
            file.write(QByteArray(8192, '\x5a'));
        } else if (cause == u"missing-table") {
            // The seeded file has only OGRNCLR, so the query names a table it lacks.
            attempt = [&] { Database::open(path, key).scalar(u"SELECT count(*) FROM KTAPLAR"_s); };
        } else if (cause == u"read-only-folder") {
            // The log beside the file cannot be made; as root only the immutable flag stops a write.
            if (QProcess::execute(u"chattr"_s, {u"+i"_s, folder}) != 0)
                QSKIP("chattr +i is not possible here");
        } else if (cause == u"full-disk") {
            // A small file system of its own, filled up: needs root.
            const QString small = folder + u"/küçük"_s;
            QVERIFY(QDir().mkpath(small));
            if (QProcess::execute(u"mount"_s,
                                  {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=512k"_s, u"tmpfs"_s, small}) != 0)
                QSKIP("mounting a small tmpfs needs root");
            umount = small;
            const QString full = small + u"/OKUVNMDB.db"_s;
            // The check accepts a copy that already exists as well as a new one.
            QVERIFY(QFile::copy(path, full) || QFile::exists(full));
            // Captures the path by value. Inserting 10000 rows of 500 characters runs past the 512
            // KiB limit.
            attempt = [full] {
                Database db = Database::open(full, QString());
                for (int i = 0; i < 10000; ++i)
                    db.run(u"INSERT INTO OGRNCLR VALUES (?, ?)"_s, {i, QString(500, u'ğ')});
            };
        }
        try {
            attempt();
            QFAIL("no failure");
        } catch (const DbError& error) {
            for (const QString& part : says)
                QVERIFY2(error.message().contains(part), qPrintable(error.message()));
            QVERIFY(!error.engineMessage().isEmpty());
            // The engine text must exist yet stay out of the message the librarian reads.
            QVERIFY2(!error.message().contains(error.engineMessage()), qPrintable(error.message()));
        }
    }

    void reportsAWrongKey()
    {
        const QString path = m_temp.path() + u"/keyed.db"_s;
        {
            Database db = Database::open(path, u"doğru şifre"_s, Database::Mode::Create);
            db.exec(u"CREATE TABLE t (x)"_s);
        }
        try {
            Database::open(path, u"yanlış"_s);
            QFAIL("a wrong key was accepted");
        } catch (const DbError& error) {
            QCOMPARE(error.code(), 26); // SQLITE_NOTADB
            QVERIFY2(error.message().contains(u"başka bir şifreyle"_s), qPrintable(error.message()));
        }
        // A keyed file opened without any key is refused too. The right key reads it again below.
        QVERIFY_THROWS_EXCEPTION(DbError, Database::open(path, QString()));
        Database reopened = Database::open(path, u"doğru şifre"_s);
        QCOMPARE(reopened.scalar(u"SELECT count(*) FROM t"_s).toInt(), 0);
    }

    void codecRoundTrips_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << u"secret"_s;
        QTest::newRow("turkish and blanks") << u" Öğretmen şifresi İ ı "_s;
        QTest::newRow("long") << QString(500, u'ç');
    }

    void codecRoundTrips()
    {
        QFETCH(QString, plain);
        const QString once = Codec::encrypt(plain);
        QCOMPARE(Codec::decrypt(once).value_or(u"<none>"_s), plain);
        QVERIFY(Codec::encrypt(plain) != once); // a fresh IV each time
        const QString twice = Codec::encryptTwice(plain);
        QCOMPARE(Codec::decryptTwice(twice).value_or(u"<none>"_s), plain);
        // Removing one layer of a double encoding gives non-empty text that is not the plain text.
        QVERIFY(!Codec::decrypt(twice).value_or(QString()).isEmpty()); // one layer off is not the text
        QVERIFY(Codec::decrypt(twice) != plain);
    }

    void codecRefusesDamagedOrForeignText_data()
    {
        QTest::addColumn<QString>("encoded");
        QString tampered = Codec::encrypt(u"parola"_s);
        // Flips one character. decrypt must notice the change rather than return altered text.
        tampered[20] = tampered[20] == u'A' ? u'B' : u'A';
        QTest::newRow("one character changed") << tampered;
        // The first 30 characters of an encoding must be refused as incomplete.
        QTest::newRow("truncated") << Codec::encrypt(u"parola"_s).left(30);
        QTest::newRow("not base64") << u"bu bir şifre değil!"_s;
        // Valid base64 that Codec never produced.
        QTest::newRow("foreign base64") << QString::fromLatin1(QByteArray(48, 'x').toBase64());
        QTest::newRow("empty") << QString();
    }

    void codecRefusesDamagedOrForeignText()
    {
        QFETCH(QString, encoded);
        QCOMPARE(Codec::decrypt(encoded), std::nullopt);
        QCOMPARE(Codec::decryptTwice(encoded), std::nullopt);
    }

    void twoProcessesShareTheFiles()
    {
        const QString path = m_temp.path() + u"/shared.db"_s;
        Database reader = Database::open(path, u"anahtar"_s, Database::Mode::Create);
        Schema::createMain(reader);

        QProcess writer;
        // A helper program next to the test binary, given the path, the key and 300. The final
        // count shows it writes 300 rows.
        writer.start(QCoreApplication::applicationDirPath() + u"/okuvan_test_writer"_s,
                     {path, u"anahtar"_s, u"300"_s});
        QVERIFY(writer.waitForStarted());
        int lastSeen = 0;
        int reads = 0;
        // Polls while the writer runs, pausing up to 5 ms between reads.
        while (writer.state() != QProcess::NotRunning) {
            const int seen = reader.scalar(u"SELECT count(*) FROM Barkod"_s).toInt();
            // The count may stay the same or rise between reads, but it must never fall.
            QVERIFY(seen >= lastSeen); // committed rows only, never going back
            lastSeen = seen;
            ++reads;
            writer.waitForFinished(5);
        }
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), 0);
        // More than one read shows the reading overlapped the writing.
        QVERIFY(reads > 1);
        QCOMPARE(reader.scalar(u"SELECT count(*) FROM Barkod"_s).toInt(), 300);
    }
};

QTEST_GUILESS_MAIN(DataTest)
#include "DataTest.moc"
