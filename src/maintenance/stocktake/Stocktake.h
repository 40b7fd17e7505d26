#pragma once

#include "Outcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;
class RowModel;

// A count of the shelves. Starting a session freezes, for every book in its scope, the copies
// that should be on the shelf (owned minus lent at that moment); every scan is stored at once,
// so a crash loses at most the scan in flight. One session is open at a time; closed ones stay
// readable. Lends and returns made after the start are read from the loan tables when the
// results are computed; a book added after the start is outside the scope.
//
// Tables (schema version 5):
//   SAYIM         (SAYIMNO INTEGER PRIMARY KEY, AD TEXT UNIQUE, BASTRH TEXT, ILKNMR TEXT,
//                  SONNMR TEXT, BITTRH TEXT, DUSTRH TEXT, BEKLENEN INTEGER)
//                 a session: name, start moment, scope bounds (empty: every book), the moment it
//                 was closed (empty while open), the moment its missing copies were written off,
//                 the copies expected at the start in all (what the panel's running total starts from)
//   SAYIMBEKLENEN (SAYIMNO, NUMARASI, KTPADI, ADET, ODUNC, BEKLENEN, SAYILAN)
//                 per book in scope: owned and lent at the start, expected on the shelf, counted
//   SAYIMOKUMA    (OKUMANO INTEGER PRIMARY KEY, SAYIMNO, TRH, OKUNAN, NUMARASI, KTPADI, SONUC,
//                  GERIALINDI, CEVAP)
//                 every scan: moment, what was typed, the book it counted for (empty when none),
//                 its answer (ScanKind as a number), the moment it was taken back (empty if not),
//                 the answer text as shown (its "2 / 3" cannot be worked out again later)
//   SAYIMDUSUM    (SAYIMNO, NUMARASI, KTPADI, ESKIADET, DUSULEN, TRH)
//                 what applying the session wrote off, kept for printing later

struct StocktakeSession
{
    qint64 id = 0;
    QString name;
    QString startedAt;   // stored moment
    QString firstNumber; // scope; both empty: every book
    QString lastNumber;
    QString closedAt;  // empty while open
    QString appliedAt; // empty until the missing copies are written off
    bool isOpen() const { return closedAt.isEmpty(); }
    bool isApplied() const { return !appliedAt.isEmpty(); }
    bool coversEveryBook() const { return firstNumber.isEmpty() && lastNumber.isEmpty(); }
};

enum class ScanKind {
    Counted = 1,      // a copy of a book in scope, within what is expected
    Surplus = 2,      // a copy more than could have been on the shelf
    Unknown = 3,      // no book has this number
    OutsideScope = 4, // a book of the library outside the session's scope (or added after its start)
};

// What a scan answers, at once and in large type.
struct ScanAnswer
{
    ScanKind kind = ScanKind::Unknown;
    qint64 scanId = 0;  // the stored scan (0 when nothing was stored: blank input, no open session)
    QString typed;      // as scanned
    QString bookNumber; // the book it counted for (a 13-digit label of a 12-digit number: the 12)
    QString title;
    int counted = 0;  // copies of this book counted so far, this scan included
    int expected = 0; // copies expected on the shelf now (start, less lends, plus returns since)

    // "2 / 3", "Fazla: rafta beklenenden çok", "Bu numara kütüphanede yok",
    // "Sayım kapsamı dışında".
    QString answerText() const;
};

struct StocktakeTotals
{
    int expected = 0; // copies expected on the shelf (after lends and returns since the start)
    int counted = 0;  // scans that counted (taken-back ones excluded)
    int missing = 0;  // copies
    int missingBooks = 0;
    int surplus = 0; // copies
    int unknown = 0; // scans of numbers no book has
    int outsideScope = 0;
    int lent = 0; // copies of books in scope lent now
};

enum class StocktakeField { None, Name, FirstNumber, LastNumber, Scan };
using StocktakeOutcome = Outcome<StocktakeField>;

class Stocktake
{
public:
    explicit Stocktake(Database& db);

    // "Sayım dd.MM.yyyy".
    static QString proposedName(QDate day);

    // Starts a session named `name` over every book (both bounds blank) or the books whose
    // numbers lie between the two typed whole numbers (inclusive; a number with anything but
    // digits lies in no range). Refused, with nothing written, when a session is open, the name
    // is blank or taken, or a bound is not a whole number or the first is above the last.
    // Freezes the expected copies in one transaction. Throws DbError.
    StocktakeOutcome start(const QString& name, const QString& firstTyped, const QString& lastTyped);

    std::optional<StocktakeSession> openSession();
    std::optional<StocktakeSession> session(const QString& name);
    // Every session, newest first.
    QList<StocktakeSession> sessions();

    // Counts one copy for the open session and stores the scan before returning (one
    // transaction). Blank input, or no open session, stores nothing (scanId 0). Throws DbError.
    ScanAnswer scan(const QString& typed);

    // Takes a scan of the open session back (marks it; its copy no longer counts). Refused when
    // the scan is not one of the open session's or was already taken back.
    StocktakeOutcome takeBack(qint64 scanId);
    StocktakeOutcome takeBackLast();

    // The session's scans, newest first; only the `newest` last ones when it is above 0. Columns: OKUMANO TRH
    // OKUNAN NUMARASI KTPADI CEVAP (the answer text as shown when scanned) GERIALINDI.
    void listScans(RowModel& result, qint64 sessionId, int newest = 0);

    // Closes the open session without writing anything off.
    StocktakeOutcome close();

    // Applies a closed or open session: asks `confirm` a question that names the totals, makes
    // a safety copy through `safetyCopy` (false: nothing written), then lowers ADET and RAFADET
    // of every book by its missing copies and records them in SAYIMDUSUM, all in one
    // transaction; closes the session. Refused when nothing is missing or it was applied already.
    using Confirm = std::function<bool(const QString& question)>;
    using SafetyCopy = std::function<bool()>;
    StocktakeOutcome applyWriteOff(qint64 sessionId, const Confirm& confirm, const SafetyCopy& safetyCopy);

    // The session's results, as the report lists them: sections in the order missing (BOLUM 1),
    // surplus (2), unknown numbers (3), then, apart, the copies lent now (4), each by book number.
    // Columns: BOLUM BOLUMADI NUMARASI KTPADI BEKLENEN SAYILAN FARK OGRENCI SINIFSUBE ALTRH
    // (FARK: copies missing or surplus, or scans of an unknown number; OGRENCI, SINIFSUBE and
    // ALTRH only for lent copies: who holds it and since when). Throws DbError.
    void results(RowModel& result, qint64 sessionId);
    StocktakeTotals totals(qint64 sessionId);
    // The same totals, the sections' ones read from `results` (what results() gave for this
    // session) instead of computed a second time.
    StocktakeTotals totals(qint64 sessionId, const RowModel& results);
    // What the panel shows while scanning, cheap enough for every scan: expected (now), counted,
    // and the scans answered surplus, unknown and outside the scope; missing and lent stay 0.
    StocktakeTotals progress(qint64 sessionId);
    // What applying wrote off. Columns: NUMARASI KTPADI ESKIADET DUSULEN TRH.
    void writtenOff(RowModel& result, qint64 sessionId);

private:
    Database& m_db;
};
