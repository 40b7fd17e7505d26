/*
 * Works out and carries out the close of a school period on the main database. Every entry finds
 * the leaving grade the same way: a rule's last grade wins, otherwise the highest class now held,
 * and that grade splits the students into those who move up and those who leave. preview() and
 * recentCloseQuestion() read their figures inside one Transaction. close() checks the label and
 * writes the archive, the open loans, the students and the settings inside another, and commits
 * only at the end. The label is normalised at each entry, so raw typed text may be passed in.
 */
#include "PeriodClose.h"

#include "Clock.h"
#include "Database.h"
#include "Moment.h"
#include "SafetyCopies.h"
#include "Settings.h"
#include "Transaction.h"
#include "TypedInput.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace PeriodClose {

namespace {
const QString lastGradeKey = u"SonSinif"_s;
const QString lastCloseKey = u"SonDonemKapatma"_s;

// The lowest grade that leaves; with nobody to leave, a grade no student can stand in.
std::optional<qint64> highestGrade(Database& db)
{
    // max() runs over the whole student table; only a valid QVariant becomes a grade, and any
    // other result gives nullopt.
    const QVariant highest = db.scalar(u"SELECT max(SINIF) FROM OGRNCLR"_s);
    return highest.isValid() ? std::optional(highest.toLongLong()) : std::nullopt;
}

qint64 leavingFrom(const LeavingRule& rule, std::optional<qint64> highest)
{
    // Example: a rule grade of 12 with highest 8 gives 12, so nobody leaves. No rule grade with
    // highest 8 gives 8, so the eighth class leaves. With neither, the result is the qint64
    // maximum, which no SINIF >= test can match.
    return rule.lastGrade.value_or(highest.value_or(std::numeric_limits<qint64>::max()));
}

// The lowest grade that leaves under the rule, read from the students as they are now.
qint64 leavingGrade(Database& db, const LeavingRule& rule)
{
    // The students are queried only when the rule names no grade; a rule grade makes the highest
    // class irrelevant.
    return leavingFrom(rule, rule.lastGrade ? std::nullopt : highestGrade(db));
}

std::vector<ClassCount> classCounts(Database& db, const QString& condition, qint64 grade)
{
    // Only the comparison sign is spliced into the SQL text, and the callers pass "<" or ">="; the
    // grade goes in as a bound parameter. One row comes back per class, lowest class first.
    Statement query = db.prepare(u"SELECT SINIF, count(*) FROM OGRNCLR WHERE SINIF %1 ? "
                                 u"GROUP BY SINIF ORDER BY SINIF"_s.arg(condition));
    query.bind(1, grade);
    std::vector<ClassCount> counts;
    while (query.step())
        counts.push_back({query.integer(0), query.integer(1)});
    return counts;
}

qint64 studentsIn(const std::vector<ClassCount>& counts)
{
    // qint64 sum of the per-class counts; an empty list gives 0, so leavingStudents() is 0 when
    // nobody leaves.
    qint64 total = 0;
    for (const ClassCount& count : counts)
        total += count.students;
    return total;
}
} // namespace

qint64 Preview::leavingStudents() const
{
    return studentsIn(leaving);
}

QString normalisedLabel(const QString& typed)
{
    // All normalising goes through this one function, so the archive lookup, the refusal and
    // close() compare labels the same way.
    return TypedInput::singleLine(typed);
}

QString labelProblem(const QString& typed)
{
    // The length is measured after normalising, so blanks around the label don't count against the
    // field's limit.
    return TypedInput::lengthProblem(normalisedLabel(typed), TypedInput::periodLabelLength, u"Dönem adı"_s);
}

std::optional<qint64> savedLastGrade(Database& db)
{
    const std::optional<QString> stored = Settings::value(db, lastGradeKey);
    if (!stored)
        return std::nullopt;
    bool ok = false;
    // Stored text that is not a whole number reads as nullopt, the same as a setting never
    // written.
    const qint64 grade = stored->toLongLong(&ok);
    return ok ? std::optional<qint64>(grade) : std::nullopt;
}

LeavingRule savedRule(Database& db)
{
    // A saved grade that can't be read gives the rule that follows the highest class.
    return LeavingRule{savedLastGrade(db)};
}

Preview preview(Database& db, const QString& label, const LeavingRule& rule)
{
    // One read transaction: every figure describes the same moment.
    Transaction snapshot(db);
    Preview result;
    // ODNCVERLN is the loan history that close() archives and empties; the loans still out come
    // from ODNCVERLNGEC below.
    result.loansToArchive = db.scalar(u"SELECT count(*) FROM ODNCVERLN"_s).toLongLong();
    result.archivedUnderLabel = archivedUnder(db, label);
    result.highestGrade = highestGrade(db);
    // Computed once from the highestGrade just read, so movingUp, leaving and the DURUM marks all
    // split the students at the same grade.
    const qint64 from = leavingFrom(rule, result.highestGrade);
    result.movingUp = classCounts(db, u"<"_s, from);
    result.leaving = classCounts(db, u">="_s, from);

    // ?1 appears twice but is bound once. A loan whose student has no row in OGRNCLR gets NULL
    // from the left join, so the comparison fails: the loan is neither marked nor sorted first.
    Statement loans = db.prepare(
        u"SELECT g.OGRNMR, g.OGRAD, g.OGRSYD, g.OGRSNF, g.OGRSB, g.KTPNMR, g.KTPAD, g.ALTRH, "
        u"CASE WHEN s.SINIF >= ?1 THEN 'Ayrılıyor' ELSE '' END AS DURUM "
        u"FROM ODNCVERLNGEC g LEFT JOIN OGRNCLR s ON s.NUMARA = g.OGRNMR "
        u"ORDER BY CASE WHEN s.SINIF >= ?1 THEN 0 ELSE 1 END, g.OGRSNF, g.OGRSB COLLATE turkish, g.OGRNMR, g.ALTRH"_s);
    loans.bind(1, from);
    result.openLoans = ReportRows::fromStatement(loans);
    // The column is found by its DURUM alias rather than a fixed position; every row the CASE
    // marked adds one to leavingOpenLoans.
    const int status = result.openLoans.columnIndex(u"DURUM"_s);
    for (const QVariantList& row : std::as_const(result.openLoans.rows)) {
        if (!row.at(status).toString().isEmpty())
            ++result.leavingOpenLoans;
    }
    return result;
}

qint64 archivedUnder(Database& db, const QString& label)
{
    // Compares the normalised label, so " Güz " finds the rows stored under "Güz".
    return db.scalar(u"SELECT count(*) FROM YEDEKYIL WHERE DONEM = ?"_s, {normalisedLabel(label)})
        .toLongLong();
}

QString labelRefusal(Database& db, const QString& typed)
{
    // The length check comes first, so a label too long for the field never reaches the database.
    if (const QString problem = labelProblem(typed); !problem.isEmpty())
        return problem;
    if (archivedUnder(db, typed) > 0)
        return alreadyArchivedMessage(typed);
    return {};
}

std::optional<QDateTime> lastClose(Database& db)
{
    const std::optional<QString> stored = Settings::value(db, lastCloseKey);
    // A stored value that Moment::fromStorage cannot turn into a valid moment reads as no close at
    // all.
    const QDateTime moment = stored ? Moment::fromStorage(*stored) : QDateTime();
    return moment.isValid() ? std::optional(moment) : std::nullopt;
}

std::optional<QDateTime> previousClose(Database& db, const DataFolder& dataFolder)
{
    if (std::optional<QDateTime> stored = lastClose(db))
        return stored;
    // A library last closed before the moment was kept in it: its close left a safety copy.
    std::optional<QDateTime> newest;
    // Only safety copies named after operationName count; among them the latest moment wins,
    // whatever the order of the list.
    for (const SafetyCopies::Entry& entry : SafetyCopies::list(dataFolder)) {
        if (entry.operation == operationName && (!newest || entry.moment > *newest))
            newest = entry.moment;
    }
    return newest;
}

std::optional<QString> recentCloseQuestion(Database& db, const LeavingRule& rule,
                                           const std::optional<QDateTime>& previous)
{
    if (!previous)
        return std::nullopt;
    // A previous close dated after today (a clock set back) is as suspicious as one of today.
    const qint64 days = std::max<qint64>(0, previous->date().daysTo(Clock::today()));
    // Example: a close 30 days ago gives days 30 and the question is built; one 181 days ago is
    // past 180 and nothing is asked; one dated tomorrow is clamped to 0 and shown as "bugün".
    if (days > recentCloseDays)
        return std::nullopt;

    // Read in one transaction, like preview(), so the leaving grade and the class counts come from
    // the same moment.
    Transaction snapshot(db);
    const std::vector<ClassCount> leaving = classCounts(db, u">="_s, leavingGrade(db, rule));
    QString leavers = u"kayıttan silinecek öğrenci yok"_s;
    if (!leaving.empty()) {
        QStringList grades;
        for (const ClassCount& count : leaving)
            grades << u"%1."_s.arg(count.grade);
        // Builds the class phrase from the lowest-first list: class 8 alone gives "8. sınıftaki";
        // 7 and 8 give "7. ve 8. sınıflardaki"; 6, 7 and 8 give "6., 7. ve 8. sınıflardaki".
        const QString last = grades.takeLast();
        const QString classes = grades.isEmpty()
                                    ? last + u" sınıftaki"_s
                                    : grades.join(u", "_s) + u" ve "_s + last + u" sınıflardaki"_s;
        leavers = u"%1 %2 öğrenci kayıttan silinecek"_s.arg(classes).arg(studentsIn(leaving));
    }
    return u"Son dönem kapatma %1 tarihinde yapıldı (%2). Yeniden kapatılırsa bütün öğrenciler bir sınıf "
           u"daha yükseltilecek ve %3. Devam edilsin mi?"_s.arg(
               Moment::dateToDisplay(previous->date()), days == 0 ? u"bugün"_s : u"%1 gün önce"_s.arg(days),
               leavers);
}

QString alreadyArchivedMessage(const QString& label)
{
    return u"“%1” dönemi arşivde zaten var: bu dönem daha önce kapatılmış.\n"
           u"Aynı dönem ikinci kez kapatılamaz; hiçbir şey değiştirilmedi."_s.arg(normalisedLabel(label));
}

Outcome<> close(Database& db, const QString& label, const LeavingRule& rule)
{
    // An empty label is cancelled before any transaction opens, so nothing is read or written.
    const QString period = normalisedLabel(label);
    if (period.isEmpty())
        return Outcome<>::cancelled();

    Transaction transaction(db);
    // The refusal is checked inside the same transaction as the writes, and it returns before any
    // of them runs.
    if (const QString refusal = labelRefusal(db, period); !refusal.isEmpty())
        return Outcome<>::refused(refusal);
    // Read before any student is deleted or promoted; afterwards the highest class would be a
    // different one.
    const qint64 from = leavingGrade(db, rule);
    // ORDER BY GECMISNO copies the history into the archive in its own order, each row stamped
    // with the normalised label.
    db.run(
        u"INSERT INTO YEDEKYIL (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, DONEM) "
        u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ? FROM ODNCVERLN ORDER BY GECMISNO"_s,
        {period});
    db.run(u"DELETE FROM ODNCVERLN"_s);
    // Books still out stay lent. The class in the loans of the students who stay moves up with
    // them; the loans of leavers keep theirs, so the books can still be taken back.
    db.run(u"UPDATE ODNCVERLNGEC SET OGRSNF = OGRSNF + 1 "
           u"WHERE OGRNMR IN (SELECT NUMARA FROM OGRNCLR WHERE SINIF < ?)"_s,
           {from});
    // Leavers are deleted before the promotion: with from at 8, promoting first would lift the
    // seventh class to 8 and delete it too.
    db.run(u"DELETE FROM OGRNCLR WHERE SINIF >= ?"_s, {from});
    db.run(u"UPDATE OGRNCLR SET SINIF = SINIF + 1"_s);
    // Only a rule with its own grade is saved; a rule that follows the highest class leaves any
    // saved grade as it was.
    if (rule.lastGrade)
        Settings::writeValue(db, lastGradeKey, QString::number(*rule.lastGrade));
    Settings::writeValue(db, lastCloseKey, Moment::toStorage(Clock::now()));
    transaction.commit();
    return Outcome<>::done(closingMessage());
}

QString question()
{
    return u"1) Yıl kapatılıp ödünç kitap listesi silinecek.\n"
           u"2) Öğrenciler 1 sınıf yükseltilecek.\n"
           u"3) Bu işlem geri alınamaz.\n"
           u"   Emin misiniz?"_s;
}

QString labelPrompt()
{
    return u"Lütfen dönemi giriniz :"_s;
}

QString closingMessage()
{
    return u"Sınıflar yükseltildi.\nSon sınıf öğrencileri silindi.\nÖdünç kitap listesi arşivlendi."_s;
}

ReportLayout openLoansLayout()
{
    // The two helpers differ only in the two flags they pass to ReportColumn; each column supplies
    // its own caption, width and cell template.
    const auto left = [](const QString& caption, double width, const QString& cell) {
        return ReportColumn{caption, width, false, false, cell};
    };
    const auto centred = [](const QString& caption, double width, const QString& cell) {
        return ReportColumn{caption, width, true, true, cell};
    };
    ReportLayout layout;
    layout.name = u"donemacik"_s;
    layout.leftMargin = 10;
    layout.listWidth = 190;
    layout.title = u"Dönem Kapanışında Açık Kalan Ödünç Kitaplar"_s;
    // The widths add up to 12+16+44+16+18+50+18+16 = 190, the listWidth. The names in braces are
    // the columns preview() selects, and DURUM is its CASE alias.
    layout.columns = {centred(u"Sıra"_s, 12, u"{#}"_s),
                      left(u"Num"_s, 16, u"{OGRNMR}"_s),
                      left(u"Adı Soyadı"_s, 44, u"{OGRAD} {OGRSYD}"_s),
                      centred(u"Sınıfı"_s, 16, u"{OGRSNF} / {OGRSB}"_s),
                      left(u"Kitap No"_s, 18, u"{KTPNMR}"_s),
                      left(u"Kitap Adı"_s, 50, u"{KTPAD}"_s),
                      centred(u"Alış Tarihi"_s, 18, u"{ALTRH|date}"_s),
                      centred(u"Durum"_s, 16, u"{DURUM}"_s)};
    layout.shadeEvenRows = true;
    return layout;
}

} // namespace PeriodClose
