#include "Codec.h"
#include "Database.h"
#include "DbError.h"
#include "Schema.h"
#include "Settings.h"
#include "TempLibrary.h"
#include "Transaction.h"
#include "TurkishText.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class DataTest : public QObject
{
    Q_OBJECT

private:
    TempDataFolder m_temp;
    int m_files = 0;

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
            // The loan tables carry their own identity after the given columns.
            QCOMPARE(columns.mid(0, table.columns.size()), table.columns);
            const QString name = QString::fromLatin1(table.name);
            QCOMPARE(columns.size(), table.columns.size() + (name.startsWith(u"ODNCVERLN") ? 1 : 0));
            for (int i = 0; i < table.columns.size(); ++i) {
                const QString& column = table.columns.at(i);
                const bool whole = QStringList{u"NUMARA"_s, u"SINIF"_s,  u"ADET"_s,     u"RAFADET"_s,
                                               u"OGRNMR"_s, u"OGRSNF"_s, u"GERVERGUN"_s}
                                       .contains(column);
                QCOMPARE(types.at(i), whole ? u"INTEGER"_s : column == u"RESM" ? u"BLOB"_s : u"TEXT"_s);
            }
        }
        QCOMPARE(db.scalar(u"PRAGMA user_version"_s).toInt(), Schema::version);
    }

    // A library of the first version gains the settings table at its next start, keeping its rows.
    void upgradesAnOlderLibraryInPlace()
    {
        Database db = freshMain();
        db.exec(u"DROP TABLE PRGAYAR"_s);
        db.exec(u"PRAGMA user_version = 1"_s);
        db.run(u"INSERT INTO OGRNCLR (NUMARA, AD) VALUES (?, ?)"_s, {7, u"Ayşe"_s});
        QCOMPARE(Schema::upgrade(db), 1);
        QVERIFY(Schema::missingMainTables(db).isEmpty());
        QCOMPARE(db.scalar(u"PRAGMA user_version"_s).toInt(), Schema::version);
        QCOMPARE(db.scalar(u"SELECT AD FROM OGRNCLR WHERE NUMARA = 7"_s).toString(), u"Ayşe"_s);
        QCOMPARE(Schema::upgrade(db), Schema::version);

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
        QVERIFY(row.text(0).isEmpty() && !row.text(0).isNull());
        QCOMPARE(row.optText(0), std::optional<QString>(QString()));
        QVERIFY(row.isNull(1));
        QVERIFY(row.text(1).isNull());
        QCOMPARE(row.optText(1), std::nullopt);
        QCOMPARE(row.optInteger(2), std::nullopt);
        QVERIFY(!row.value(2).isValid());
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
        QVERIFY(!found.step());
    }

    void transactionRollsBackUnlessCommitted()
    {
        Database db = freshMain();
        try {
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

    void turkishCollationIgnoresCaseTheTurkishWay()
    {
        Database db = freshMain();
        db.run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI) VALUES ('1', 'Işık ve İlkbahar')"_s);
        for (const QString& typed : {u"ışık ve ilkbahar"_s, u"IŞIK VE İLKBAHAR"_s}) {
            QCOMPARE(db.scalar(u"SELECT count(*) FROM KTAPLAR WHERE KTPADI = ? COLLATE TRNOCASE"_s, {typed})
                         .toInt(),
                     1);
        }
        // Dotted and dotless i are different letters.
        QCOMPARE(db.scalar(u"SELECT count(*) FROM KTAPLAR WHERE KTPADI = ? COLLATE TRNOCASE"_s,
                           {u"isik ve ilkbahar"_s})
                     .toInt(),
                 0);
        QVERIFY(TurkishText::equalsIgnoringCase(u"IRMAK"_s, u"ırmak"_s));
        QVERIFY(!TurkishText::equalsIgnoringCase(u"IRMAK"_s, u"irmak"_s));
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
        }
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
        QVERIFY(!Codec::decrypt(twice).value_or(QString()).isEmpty()); // one layer off is not the text
        QVERIFY(Codec::decrypt(twice) != plain);
    }

    void codecRefusesDamagedOrForeignText_data()
    {
        QTest::addColumn<QString>("encoded");
        QString tampered = Codec::encrypt(u"parola"_s);
        tampered[20] = tampered[20] == u'A' ? u'B' : u'A';
        QTest::newRow("one character changed") << tampered;
        QTest::newRow("truncated") << Codec::encrypt(u"parola"_s).left(30);
        QTest::newRow("not base64") << u"bu bir şifre değil!"_s;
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
        writer.start(QCoreApplication::applicationDirPath() + u"/okuvan_test_writer"_s,
                     {path, u"anahtar"_s, u"300"_s});
        QVERIFY(writer.waitForStarted());
        int lastSeen = 0;
        int reads = 0;
        while (writer.state() != QProcess::NotRunning) {
            const int seen = reader.scalar(u"SELECT count(*) FROM Barkod"_s).toInt();
            QVERIFY(seen >= lastSeen); // committed rows only, never going back
            lastSeen = seen;
            ++reads;
            writer.waitForFinished(5);
        }
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), 0);
        QVERIFY(reads > 1);
        QCOMPARE(reader.scalar(u"SELECT count(*) FROM Barkod"_s).toInt(), 300);
    }
};

QTEST_GUILESS_MAIN(DataTest)
#include "DataTest.moc"
