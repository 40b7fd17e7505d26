#include "Stocktake.h"

#include "BookNumbers.h"
#include "Clock.h"
#include "Database.h"
#include "Moment.h"
#include "RowModel.h"
#include "Transaction.h"
#include "TypedInput.h"

using namespace Qt::StringLiterals;

namespace {

const QString sessionColumns = u"SELECT SAYIMNO, AD, BASTRH, coalesce(ILKNMR, ''), coalesce(SONNMR, ''), "
                               u"coalesce(BITTRH, ''), coalesce(DUSTRH, '') FROM SAYIM "_s;
const QString openCondition = u"coalesce(BITTRH, '') = ''"_s;

StocktakeSession sessionAt(const Statement& row)
{
    return {row.integer(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5), row.text(6)};
}

std::optional<StocktakeSession> oneSession(Database& db, const QString& condition, const QVariantList& values)
{
    Statement query =
        db.prepare(sessionColumns + u"WHERE "_s + condition + u" ORDER BY SAYIMNO DESC LIMIT 1"_s);
    for (int i = 0; i < values.size(); ++i)
        query.bind(i + 1, values[i]);
    if (!query.step())
        return std::nullopt;
    return sessionAt(query);
}

QString now()
{
    return Moment::toStorage(Clock::now());
}

// A book number inside a range: digits only, compared as a whole number (leading zeros allowed).
const QString inRange = u"K.NUMARASI <> '' AND K.NUMARASI NOT GLOB '*[^0-9]*' "
                        u"AND length(ltrim(K.NUMARASI, '0')) <= 18 "
                        u"AND CAST(K.NUMARASI AS INTEGER) BETWEEN ?2 AND ?3"_s;

// Per book of session ?1 (started at ?2): the copies expected on the shelf now, the most that
// could have been there, and the copies counted. The shelf's change since the start is the change
// in open loans (lent now against lent at the start), whatever dates the desk gave the loans: a
// loan dated back or ahead must neither hide a copy nor have one written off. Returns since the
// start (history rows returned at or after it) only widen what could have been on the shelf.
const QString perBook = uR"SQL(
WITH OUTNOW AS (
    SELECT KTPNMR, KTPAD, count(*) AS N FROM ODNCVERLNGEC GROUP BY KTPNMR, KTPAD),
RETURNED AS (
    SELECT KTPNMR, KTPAD, count(*) AS N FROM ODNCVERLN WHERE VERTRH >= ?2 GROUP BY KTPNMR, KTPAD),
MOVED AS (
    SELECT E.NUMARASI, E.KTPADI, E.SAYILAN,
           max(0, E.BEKLENEN + E.ODUNC - coalesce(L.N, 0)) AS SIMDI,
           max(E.BEKLENEN + coalesce(R.N, 0), E.BEKLENEN + E.ODUNC - coalesce(L.N, 0)) AS OLABILIR
    FROM SAYIMBEKLENEN E
    LEFT JOIN OUTNOW L ON L.KTPNMR = E.NUMARASI AND L.KTPAD = E.KTPADI
    LEFT JOIN RETURNED R ON R.KTPNMR = E.NUMARASI AND R.KTPAD = E.KTPADI
    WHERE E.SAYIMNO = ?1),
BOOKS AS (
    SELECT NUMARASI, KTPADI, SIMDI, SAYILAN, max(0, SIMDI - SAYILAN) AS EKSIK,
           max(0, SAYILAN - OLABILIR) AS FAZLA
    FROM MOVED)
)SQL"_s;

// The results as the shelves run: numbers of digits alone by their value (10 after 9), the
// others after them as texts; then title and, for lent copies, the day lent.
const QString shelfOrder =
    u"ORDER BY BOLUM, NUMARASI GLOB '*[^0-9]*' OR NUMARASI = '', length(ltrim(NUMARASI, '0')), "
    u"ltrim(NUMARASI, '0'), NUMARASI, KTPADI, ALTRH"_s;

QVariantList sessionValues(const StocktakeSession& session)
{
    return {session.id, session.startedAt};
}

const QString lentNow = u"FROM ODNCVERLNGEC O JOIN SAYIMBEKLENEN E ON E.SAYIMNO = ?1 "
                        u"AND E.NUMARASI = O.KTPNMR AND E.KTPADI = O.KTPAD "_s;

// The expected copies of one book now, after lends and returns since the session began.
struct BookState
{
    QString number;
    QString title;
    int counted = 0;
    int expectedNow = 0;
    int couldHaveBeen = 0;
};

BookState bookState(Database& db, const StocktakeSession& session, const QString& number,
                    const QString& title, qint64 expectedAtStart, qint64 lentAtStart, qint64 counted)
{
    static const QString lentSql = u"SELECT count(*) FROM ODNCVERLNGEC WHERE KTPNMR = ?1 AND KTPAD = ?2"_s;
    static const QString returnedSql =
        u"SELECT count(*) FROM ODNCVERLN WHERE KTPNMR = ?1 AND VERTRH >= ?3 AND KTPAD = ?2"_s;
    const QVariantList values{number, title, session.startedAt};
    const qint64 lentNow = db.scalar(lentSql, {number, title}).toLongLong();
    const qint64 returned = db.scalar(returnedSql, values).toLongLong();
    const qint64 expectedNow = qMax<qint64>(0, expectedAtStart + lentAtStart - lentNow);
    return {number, title, int(counted), int(expectedNow),
            int(qMax(expectedAtStart + returned, expectedNow))};
}

} // namespace

QString ScanAnswer::answerText() const
{
    switch (kind) {
    case ScanKind::Counted:
        return u"%1 / %2"_s.arg(counted).arg(expected);
    case ScanKind::Surplus:
        return u"Fazla: rafta beklenenden çok"_s;
    case ScanKind::Unknown:
        return u"Bu numara kütüphanede yok"_s;
    case ScanKind::OutsideScope:
        return u"Sayım kapsamı dışında"_s;
    }
    return {};
}

Stocktake::Stocktake(Database& db) : m_db(db) {}

QString Stocktake::proposedName(QDate day)
{
    return u"Sayım "_s + day.toString(u"dd.MM.yyyy"_s);
}

StocktakeOutcome Stocktake::start(const QString& typedName, const QString& firstTyped,
                                  const QString& lastTyped)
{
    Transaction transaction(m_db);
    if (openSession())
        return StocktakeOutcome::refused(u"Açık bir sayım var; yenisini başlatmadan önce onu bitirin."_s);
    const QString name = TypedInput::singleLine(typedName);
    if (name.isEmpty())
        return StocktakeOutcome::refused(u"Sayıma bir ad verin."_s, StocktakeField::Name);
    if (session(name))
        return StocktakeOutcome::refused(u"Bu adla bir sayım zaten var."_s, StocktakeField::Name);

    const bool everyBook = firstTyped.trimmed().isEmpty() && lastTyped.trimmed().isEmpty();
    qint64 first = 0;
    qint64 last = 0;
    if (!everyBook) {
        const TypedInput::NumberReading firstNumber = TypedInput::readWholeNumber(firstTyped);
        const TypedInput::NumberReading lastNumber = TypedInput::readWholeNumber(lastTyped);
        const QString notWhole = u"Numara aralığının sınırları tam sayı olmalıdır."_s;
        if (!firstNumber)
            return StocktakeOutcome::refused(notWhole, StocktakeField::FirstNumber);
        if (!lastNumber)
            return StocktakeOutcome::refused(notWhole, StocktakeField::LastNumber);
        first = *firstNumber.value;
        last = *lastNumber.value;
        if (first > last)
            return StocktakeOutcome::refused(u"İlk numara son numaradan büyük olamaz."_s,
                                             StocktakeField::FirstNumber);
    }

    const QString startedAt = now();
    m_db.run(u"INSERT INTO SAYIM (AD, BASTRH, ILKNMR, SONNMR) VALUES (?, ?, ?, ?)"_s,
             {name, startedAt, everyBook ? QString() : QString::number(first),
              everyBook ? QString() : QString::number(last)});
    const qint64 id = m_db.lastInsertRowId();
    Statement freeze = m_db.prepare(
        u"INSERT INTO SAYIMBEKLENEN (SAYIMNO, NUMARASI, KTPADI, ADET, ODUNC, BEKLENEN, SAYILAN) "
        u"SELECT ?1, NUMARASI, KTPADI, ADET, ODUNC, max(0, ADET - ODUNC), 0 FROM ("
        u"SELECT K.NUMARASI, K.KTPADI, coalesce(K.ADET, 0) AS ADET, "
        u"(SELECT count(*) FROM ODNCVERLNGEC O WHERE O.KTPNMR = K.NUMARASI AND O.KTPAD = K.KTPADI) AS ODUNC "
        u"FROM KTAPLAR K WHERE K.NUMARASI IS NOT NULL AND K.KTPADI IS NOT NULL "_s +
        (everyBook ? QString() : u"AND "_s + inRange) + u")"_s);
    freeze.bind(1, id);
    if (!everyBook) {
        freeze.bind(2, first);
        freeze.bind(3, last);
    }
    freeze.exec();
    Statement sums =
        m_db.prepare(u"SELECT count(*), coalesce(sum(BEKLENEN), 0) FROM SAYIMBEKLENEN WHERE SAYIMNO = ?"_s);
    sums.bind(1, id);
    sums.step();
    const qint64 books = sums.integer(0);
    const qint64 copies = sums.integer(1);
    m_db.run(u"UPDATE SAYIM SET BEKLENEN = ? WHERE SAYIMNO = ?"_s, {copies, id});
    transaction.commit();
    return StocktakeOutcome::done(
        u"\"%1\" sayımı başladı: %2 kitaptan %3 nüsha bekleniyor."_s.arg(name).arg(books).arg(copies));
}

std::optional<StocktakeSession> Stocktake::openSession()
{
    return oneSession(m_db, openCondition, {});
}

std::optional<StocktakeSession> Stocktake::session(const QString& name)
{
    return oneSession(m_db, u"AD = ?"_s, {name});
}

QList<StocktakeSession> Stocktake::sessions()
{
    Statement query = m_db.prepare(sessionColumns + u"ORDER BY SAYIMNO DESC"_s);
    QList<StocktakeSession> all;
    while (query.step())
        all << sessionAt(query);
    return all;
}

ScanAnswer Stocktake::scan(const QString& typedText)
{
    ScanAnswer answer;
    answer.typed = typedText.trimmed();
    if (answer.typed.isEmpty())
        return answer;
    Transaction transaction(m_db);
    const std::optional<StocktakeSession> open = openSession();
    if (!open)
        return answer;

    // The book it counts for: in scope first, by each number the text may stand for.
    const QStringList numbers = BookNumbers::candidates(answer.typed);
    std::optional<BookState> chosen;
    Statement inScope =
        m_db.prepare(u"SELECT KTPADI, BEKLENEN, ODUNC, SAYILAN FROM SAYIMBEKLENEN "
                     u"WHERE SAYIMNO = ? AND NUMARASI = ? ORDER BY KTPADI COLLATE turkish, KTPADI"_s);
    for (const QString& number : numbers) {
        inScope.reset();
        inScope.bind(1, open->id).bind(2, number);
        std::vector<std::tuple<QString, qint64, qint64, qint64>> books;
        while (inScope.step())
            books.emplace_back(inScope.text(0), inScope.integer(1), inScope.integer(2), inScope.integer(3));
        for (const auto& [title, expectedAtStart, lentAtStart, counted] : books) {
            BookState state = bookState(m_db, *open, number, title, expectedAtStart, lentAtStart, counted);
            if (!chosen)
                chosen = state;
            if (state.counted < state.expectedNow) {
                chosen = state;
                break;
            }
        }
        if (chosen)
            break;
    }

    QString countedNumber;
    QString countedTitle;
    if (chosen) {
        answer.bookNumber = countedNumber = chosen->number;
        answer.title = countedTitle = chosen->title;
        answer.counted = chosen->counted + 1;
        answer.expected = chosen->expectedNow;
        answer.kind = answer.counted > chosen->couldHaveBeen ? ScanKind::Surplus : ScanKind::Counted;
        m_db.run(u"UPDATE SAYIMBEKLENEN SET SAYILAN = SAYILAN + 1 "
                 u"WHERE SAYIMNO = ? AND NUMARASI = ? AND KTPADI = ?"_s,
                 {open->id, chosen->number, chosen->title});
    } else {
        answer.kind = ScanKind::Unknown;
        Statement known = m_db.prepare(
            u"SELECT NUMARASI, KTPADI FROM KTAPLAR WHERE NUMARASI = ? ORDER BY KTPADI COLLATE turkish LIMIT 1"_s);
        for (const QString& number : numbers) {
            known.reset();
            known.bind(1, number);
            if (known.step()) {
                answer.kind = ScanKind::OutsideScope;
                answer.bookNumber = known.text(0);
                answer.title = known.text(1);
                break;
            }
        }
    }
    m_db.run(
        u"INSERT INTO SAYIMOKUMA (SAYIMNO, TRH, OKUNAN, NUMARASI, KTPADI, SONUC, CEVAP) "
        u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
        {open->id, now(), answer.typed, countedNumber, countedTitle, int(answer.kind), answer.answerText()});
    answer.scanId = m_db.lastInsertRowId();
    transaction.commit();
    return answer;
}

StocktakeOutcome Stocktake::takeBack(qint64 scanId)
{
    Transaction transaction(m_db);
    const std::optional<StocktakeSession> open = openSession();
    Statement query = m_db.prepare(u"SELECT coalesce(GERIALINDI, ''), SONUC, NUMARASI, KTPADI, OKUNAN "
                                   u"FROM SAYIMOKUMA WHERE OKUMANO = ? AND SAYIMNO = ?"_s);
    query.bind(1, scanId).bind(2, open ? open->id : qint64(-1));
    if (!open || !query.step())
        return StocktakeOutcome::refused(u"Geri alınacak okuma yok."_s, StocktakeField::Scan);
    if (!query.text(0).isEmpty())
        return StocktakeOutcome::refused(u"Bu okuma zaten geri alınmış."_s, StocktakeField::Scan);
    const auto kind = ScanKind(query.integer(1));
    const QString number = query.text(2);
    const QString title = query.text(3);
    const QString typed = query.text(4);
    m_db.run(u"UPDATE SAYIMOKUMA SET GERIALINDI = ? WHERE OKUMANO = ?"_s, {now(), scanId});
    if (kind == ScanKind::Counted || kind == ScanKind::Surplus)
        m_db.run(u"UPDATE SAYIMBEKLENEN SET SAYILAN = max(0, SAYILAN - 1) "
                 u"WHERE SAYIMNO = ? AND NUMARASI = ? AND KTPADI = ?"_s,
                 {open->id, number, title});
    transaction.commit();
    return StocktakeOutcome::done(u"Okuma geri alındı: %1"_s.arg(title.isEmpty() ? typed : title));
}

StocktakeOutcome Stocktake::takeBackLast()
{
    const std::optional<StocktakeSession> open = openSession();
    const QVariant last =
        open
            ? m_db.scalar(
                  u"SELECT max(OKUMANO) FROM SAYIMOKUMA WHERE SAYIMNO = ? AND coalesce(GERIALINDI, '') = ''"_s,
                  {open->id})
            : QVariant();
    if (!last.isValid() || last.isNull())
        return StocktakeOutcome::refused(u"Geri alınacak okuma yok."_s, StocktakeField::Scan);
    return takeBack(last.toLongLong());
}

void Stocktake::listScans(RowModel& result, qint64 sessionId, int newest)
{
    result.setQuery(m_db,
                    u"SELECT OKUMANO, TRH, OKUNAN, NUMARASI, KTPADI, CEVAP, GERIALINDI FROM SAYIMOKUMA "
                    u"WHERE SAYIMNO = ? ORDER BY OKUMANO DESC LIMIT ?"_s,
                    {sessionId, newest > 0 ? qint64(newest) : qint64(-1)});
}

StocktakeOutcome Stocktake::close()
{
    Transaction transaction(m_db);
    const std::optional<StocktakeSession> open = openSession();
    if (!open)
        return StocktakeOutcome::refused(u"Açık bir sayım yok."_s);
    m_db.run(u"UPDATE SAYIM SET BITTRH = ? WHERE SAYIMNO = ?"_s, {now(), open->id});
    transaction.commit();
    return StocktakeOutcome::done(u"\"%1\" sayımı bitirildi."_s.arg(open->name));
}

StocktakeOutcome Stocktake::applyWriteOff(qint64 sessionId, const Confirm& confirm,
                                          const SafetyCopy& safetyCopy)
{
    const std::optional<StocktakeSession> found = oneSession(m_db, u"SAYIMNO = ?"_s, {sessionId});
    if (!found)
        return StocktakeOutcome::refused(u"Bu sayımda eksik nüsha yok."_s);
    if (found->isApplied())
        return StocktakeOutcome::refused(u"Bu sayımın eksikleri zaten düşüldü."_s);
    const StocktakeTotals before = totals(sessionId);
    if (before.missing == 0)
        return StocktakeOutcome::refused(u"Bu sayımda eksik nüsha yok."_s);
    if (!confirm ||
        !confirm(
            u"\"%1\" sayımında %2 kitaptan %3 nüsha eksik çıktı. Eksik nüshalar kitap ve raf sayılarından "
            u"düşülsün mü?\n\nFazla nüshalar düşülmez. Önce bir güvenlik kopyası alınır."_s.arg(found->name)
                .arg(before.missingBooks)
                .arg(before.missing)))
        return StocktakeOutcome::cancelled();
    if (!safetyCopy || !safetyCopy())
        return StocktakeOutcome::cancelled();

    Transaction transaction(m_db);
    // Read again inside the transaction: the desk may have lent or taken back a copy meanwhile.
    Statement missing = m_db.prepare(
        perBook +
        u"SELECT B.NUMARASI, B.KTPADI, K.ADET, min(B.EKSIK, max(0, coalesce(K.ADET, 0))) FROM BOOKS B "
        u"JOIN KTAPLAR K ON K.NUMARASI = B.NUMARASI AND K.KTPADI = B.KTPADI WHERE B.EKSIK > 0 "
        u"ORDER BY B.NUMARASI, B.KTPADI"_s);
    missing.bind(1, found->id).bind(2, found->startedAt);
    struct Loss
    {
        QString number, title;
        QVariant owned;
        qint64 copies;
    };
    std::vector<Loss> losses;
    while (missing.step())
        if (missing.integer(3) > 0)
            losses.push_back({missing.text(0), missing.text(1), missing.value(2), missing.integer(3)});
    const QString at = now();
    qint64 copies = 0;
    for (const Loss& loss : losses) {
        m_db.run(
            u"INSERT INTO SAYIMDUSUM (SAYIMNO, NUMARASI, KTPADI, ESKIADET, DUSULEN, TRH) VALUES (?, ?, ?, ?, ?, ?)"_s,
            {found->id, loss.number, loss.title, loss.owned, loss.copies, at});
        m_db.run(
            u"UPDATE KTAPLAR SET ADET = ADET - ?1, RAFADET = RAFADET - ?1 WHERE NUMARASI = ?2 AND KTPADI = ?3"_s,
            {loss.copies, loss.number, loss.title});
        copies += loss.copies;
    }
    m_db.run(u"UPDATE SAYIM SET DUSTRH = ?1, BITTRH = coalesce(nullif(BITTRH, ''), ?1) WHERE SAYIMNO = ?2"_s,
             {at, found->id});
    transaction.commit();
    return StocktakeOutcome::done(u"%1 kitaptan %2 eksik nüsha düşüldü."_s.arg(losses.size()).arg(copies));
}

void Stocktake::results(RowModel& result, qint64 sessionId)
{
    const std::optional<StocktakeSession> found = oneSession(m_db, u"SAYIMNO = ?"_s, {sessionId});
    if (!found) {
        result.clear();
        return;
    }
    result.setQuery(m_db, perBook + uR"SQL(
SELECT * FROM (
SELECT CASE WHEN EKSIK > 0 THEN 1 ELSE 2 END AS BOLUM,
       CASE WHEN EKSIK > 0 THEN 'Eksik Kitaplar' ELSE 'Fazla Kitaplar' END AS BOLUMADI,
       NUMARASI, KTPADI, SIMDI AS BEKLENEN, SAYILAN, EKSIK + FAZLA AS FARK,
       NULL AS OGRENCI, NULL AS SINIFSUBE, NULL AS ALTRH
FROM BOOKS WHERE EKSIK > 0 OR FAZLA > 0
UNION ALL
SELECT 3, 'Kütüphanede Olmayan Numaralar', OKUNAN, '', 0, count(*), count(*), NULL, NULL, NULL
FROM SAYIMOKUMA WHERE SAYIMNO = ?1 AND SONUC = 3 AND coalesce(GERIALINDI, '') = '' GROUP BY OKUNAN
UNION ALL
SELECT 4, 'Ödünçteki Kitaplar', O.KTPNMR, O.KTPAD, NULL, NULL, 1,
       trim(coalesce(O.OGRAD, '') || ' ' || coalesce(O.OGRSYD, '')) || ' (' || O.OGRNMR || ')',
       coalesce(O.OGRSNF, '') || '/' || coalesce(O.OGRSB, ''), O.ALTRH
)SQL"_s + lentNow + u") "_s + shelfOrder,
                    sessionValues(*found));
}

StocktakeTotals Stocktake::totals(qint64 sessionId)
{
    StocktakeTotals totals;
    const std::optional<StocktakeSession> found = oneSession(m_db, u"SAYIMNO = ?"_s, {sessionId});
    if (!found)
        return totals;
    Statement books = m_db.prepare(perBook + u"SELECT coalesce(sum(SIMDI), 0), coalesce(sum(SAYILAN), 0), "
                                             u"coalesce(sum(EKSIK), 0), coalesce(sum(EKSIK > 0), 0), "
                                             u"coalesce(sum(FAZLA), 0) FROM BOOKS"_s);
    books.bind(1, found->id).bind(2, found->startedAt);
    books.step();
    totals.expected = int(books.integer(0));
    totals.counted = int(books.integer(1));
    totals.missing = int(books.integer(2));
    totals.missingBooks = int(books.integer(3));
    totals.surplus = int(books.integer(4));
    Statement scans =
        m_db.prepare(u"SELECT coalesce(sum(SONUC = 3), 0), coalesce(sum(SONUC = 4), 0) FROM SAYIMOKUMA "
                     u"WHERE SAYIMNO = ? AND coalesce(GERIALINDI, '') = ''"_s);
    scans.bind(1, found->id);
    scans.step();
    totals.unknown = int(scans.integer(0));
    totals.outsideScope = int(scans.integer(1));
    Statement lent = m_db.prepare(u"SELECT count(*) "_s + lentNow);
    lent.bind(1, found->id);
    lent.step();
    totals.lent = int(lent.integer(0));
    return totals;
}

StocktakeTotals Stocktake::totals(qint64 sessionId, const RowModel& results)
{
    StocktakeTotals totals = progress(sessionId);
    totals.surplus = totals.unknown = 0;
    const int section = results.columnIndex(u"BOLUM"_s);
    const int difference = results.columnIndex(u"FARK"_s);
    for (int r = 0; r < results.rowCount(); ++r) {
        const int copies = results.value(r, difference).toInt();
        switch (results.value(r, section).toInt()) {
        case 1:
            totals.missing += copies;
            ++totals.missingBooks;
            break;
        case 2:
            totals.surplus += copies;
            break;
        case 3:
            totals.unknown += copies;
            break;
        case 4:
            ++totals.lent;
            break;
        }
    }
    return totals;
}

StocktakeTotals Stocktake::progress(qint64 sessionId)
{
    StocktakeTotals totals;
    const std::optional<StocktakeSession> found = oneSession(m_db, u"SAYIMNO = ?"_s, {sessionId});
    if (!found)
        return totals;
    // Expected now differs from expected at the start only for books whose open loans changed:
    // those with a loan at the start or one now, a small part of the shelves. Every read here goes
    // through an index; a whole pass over the expected copies costs a tenth of a second.
    Statement books = m_db.prepare(uR"SQL(
SELECT coalesce(BEKLENEN, 0) FROM SAYIM WHERE SAYIMNO = ?1
UNION ALL
SELECT coalesce(sum(max(0, E.BEKLENEN + E.ODUNC - L.N) - E.BEKLENEN), 0)
FROM (SELECT KTPNMR, KTPAD, count(*) AS N FROM ODNCVERLNGEC GROUP BY KTPNMR, KTPAD) L
JOIN SAYIMBEKLENEN E ON E.SAYIMNO = ?1 AND E.NUMARASI = L.KTPNMR AND E.KTPADI = L.KTPAD
UNION ALL
SELECT coalesce(sum(E.ODUNC), 0) FROM SAYIMBEKLENEN E
WHERE E.SAYIMNO = ?1 AND E.ODUNC > 0
  AND NOT EXISTS (SELECT 1 FROM ODNCVERLNGEC O WHERE O.KTPNMR = E.NUMARASI AND O.KTPAD = E.KTPADI)
)SQL"_s);
    books.bind(1, found->id);
    while (books.step())
        totals.expected += int(books.integer(0));
    // A scan answered "counted" or "surplus" is one copy counted until it is taken back.
    Statement scans = m_db.prepare(u"SELECT SONUC, count(*) FROM SAYIMOKUMA "
                                   u"WHERE SAYIMNO = ? AND coalesce(GERIALINDI, '') = '' GROUP BY SONUC"_s);
    scans.bind(1, found->id);
    while (scans.step()) {
        const int count = int(scans.integer(1));
        switch (ScanKind(scans.integer(0))) {
        case ScanKind::Counted:
            totals.counted += count;
            break;
        case ScanKind::Surplus:
            totals.counted += count;
            totals.surplus = count;
            break;
        case ScanKind::Unknown:
            totals.unknown = count;
            break;
        case ScanKind::OutsideScope:
            totals.outsideScope = count;
            break;
        }
    }
    return totals;
}

void Stocktake::writtenOff(RowModel& result, qint64 sessionId)
{
    result.setQuery(m_db,
                    u"SELECT NUMARASI, KTPADI, ESKIADET, DUSULEN, TRH FROM SAYIMDUSUM WHERE SAYIMNO = ? "
                    u"ORDER BY NUMARASI GLOB '*[^0-9]*' OR NUMARASI = '', length(ltrim(NUMARASI, '0')), "
                    u"ltrim(NUMARASI, '0'), NUMARASI, KTPADI COLLATE turkish"_s,
                    {sessionId});
}
