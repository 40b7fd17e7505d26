#include "LabelRun.h"

#include "Database.h"
#include "Ean13.h"
#include "Settings.h"
#include "Transaction.h"
#include "TypedInput.h"

#include <QRandomGenerator>
#include <QSet>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
constexpr int codeDigits = 12; // before the check digit
const QString nextNumberKey = u"labels/nextNumber"_s;

// A run's count: a whole number up to the limit. A minus sign is read, so that "-3" is refused
// for what it is (no labels) rather than for a character.
constexpr TypedInput::NumberRule countRule{std::numeric_limits<qint64>::min(), LabelRun::maxCount};
// A start number: a whole number of at most twelve digits.
constexpr TypedInput::NumberRule startRule{0, 999'999'999'999};

struct Checked
{
    QString prefix;
    qint64 count = 0;
};

// The checks both kinds of run share; nullopt with `refusal` set when one fails.
std::optional<Checked> checkPrefixAndCount(const QString& prefixText, const QString& countText,
                                           std::optional<Outcome<LabelField>>& refusal)
{
    Checked checked;
    checked.prefix = TypedInput::singleLine(prefixText);
    for (const QChar c : checked.prefix) {
        if (c < u'0' || c > u'9') {
            refusal = Outcome<LabelField>::refused(
                u"Ülke kodu veya kurum kodu yalnızca rakamlardan oluşmalıdır."_s, LabelField::Prefix);
            return std::nullopt;
        }
    }
    const auto count = TypedInput::readWholeNumber(countText, countRule);
    if (!count) {
        refusal = Outcome<LabelField>::refused(count.message(u"Üretilecek kod sayısı"_s), LabelField::Count);
        return std::nullopt;
    }
    if (*count.value < 1) {
        refusal = Outcome<LabelField>::refused(
            u"Üretilecek kod sayısı en az 1 olmalıdır; etiket tablosu değiştirilmedi."_s, LabelField::Count);
        return std::nullopt;
    }
    checked.count = *count.value;
    return checked;
}

QString withCheckDigit(const QString& twelve)
{
    return twelve + Ean13::checkDigit(twelve);
}

qint64 power(qint64 base, int exponent)
{
    qint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

// Empties the label table and writes the codes, with whatever else `also` writes, as one change.
template <typename Also> void writeCodes(Database& db, const QStringList& codes, Also&& also)
{
    Transaction transaction(db);
    db.run(u"DELETE FROM Barkod"_s);
    Statement insert = db.prepare(u"INSERT INTO Barkod (Barkod) VALUES (?)"_s);
    for (const QString& code : codes) {
        insert.reset();
        insert.bind(1, code);
        insert.exec();
    }
    also();
    transaction.commit();
}
} // namespace

LabelRun::LabelRun(Database& db, QRandomGenerator* random)
    : m_db(db), m_random(random ? random : QRandomGenerator::global())
{}

Outcome<LabelField> LabelRun::random(const QString& prefixText, const QString& countText)
{
    if (countText.trimmed().isEmpty())
        return Outcome<LabelField>::refused(u"Lütfen üretilecek kod sayısını giriniz"_s, LabelField::Count);
    std::optional<Outcome<LabelField>> refusal;
    const auto checked = checkPrefixAndCount(prefixText, countText, refusal);
    if (!checked)
        return *refusal;
    const QString& prefix = checked->prefix;
    const int randomDigits = codeDigits - int(prefix.size());
    if (randomDigits < 1) {
        return Outcome<LabelField>::refused(
            u"Ülke kodu veya kurum kodu en çok 11 haneli olabilir: rastgele kodlar için en az bir hane "
            u"kalmalıdır."_s,
            LabelField::Prefix);
    }

    // Codes already used as book numbers are left out: a new label must not name an old book.
    // A book number in the form of a code starts with the prefix and has thirteen digits; the desk
    // also finds a twelve-digit book number by a code's first twelve digits, so the code those
    // twelve make is taken as well.
    QSet<QString> taken;
    {
        Statement books =
            m_db.prepare(u"SELECT NUMARASI FROM KTAPLAR WHERE NUMARASI >= ? AND NUMARASI < ? "
                         u"AND length(NUMARASI) IN (12, 13) AND NUMARASI NOT GLOB '*[^0-9]*'"_s);
        books.bind(1, prefix);
        books.bind(2, prefix + u':'); // ':' follows '9'
        while (books.step()) {
            const QString number = books.text(0);
            taken.insert(number.size() == codeDigits ? withCheckDigit(number) : number);
        }
    }
    // Each random digit is a draw from 0 to 8.
    const qint64 possible = power(9, randomDigits);
    const auto draw = [&] {
        QString code = prefix;
        for (int i = 0; i < randomDigits; ++i)
            code += QChar(u'0' + m_random->bounded(9));
        return withCheckDigit(code);
    };
    const auto tooFew = [&](qint64 available) {
        return Outcome<LabelField>::refused(
            u"Bu ülke kodu veya kurum koduyla en çok %1 farklı kod üretilebilir; daha az kod isteyiniz ya da "
            u"daha kısa bir kod giriniz."_s.arg(available),
            LabelField::Count);
    };

    QStringList codes;
    codes.reserve(int(checked->count));
    if (possible <= 200'000) {
        // A small space: every code it holds, the taken ones out, then a random pick of them.
        QStringList all;
        for (qint64 n = 0; n < possible; ++n) {
            QString digits;
            for (qint64 rest = n, i = 0; i < randomDigits; ++i, rest /= 9)
                digits.prepend(QChar(u'0' + int(rest % 9)));
            const QString code = withCheckDigit(prefix + digits);
            if (!taken.contains(code))
                all << code;
        }
        if (checked->count > all.size())
            return tooFew(all.size());
        for (int i = 0; i < checked->count; ++i) {
            all.swapItemsAt(i, i + int(m_random->bounded(quint32(all.size() - i))));
            codes << all.at(i);
        }
    } else {
        if (possible - taken.size() < checked->count)
            return tooFew(possible - taken.size());
        QSet<QString> made;
        made.reserve(int(checked->count));
        while (codes.size() < checked->count) {
            const QString code = draw();
            if (taken.contains(code) || made.contains(code))
                continue;
            made.insert(code);
            codes << code;
        }
    }
    writeCodes(m_db, codes, [] {});
    return Outcome<LabelField>::done();
}

Outcome<LabelField> LabelRun::sequential(const QString& prefixText, const QString& countText,
                                         const QString& startText)
{
    if (countText.trimmed().isEmpty())
        return Outcome<LabelField>::refused(u"Lütfen üretilecek kod sayısını giriniz"_s, LabelField::Count);
    if (startText.trimmed().isEmpty())
        return Outcome<LabelField>::refused(u"Lütfen başlangıç numarasını giriniz"_s,
                                            LabelField::StartNumber);
    std::optional<Outcome<LabelField>> refusal;
    const auto checked = checkPrefixAndCount(prefixText, countText, refusal);
    if (!checked)
        return *refusal;
    const auto start = TypedInput::readWholeNumber(startText, startRule);
    if (!start)
        return Outcome<LabelField>::refused(start.message(u"Başlangıç numarası"_s), LabelField::StartNumber);

    const QString& prefix = checked->prefix;
    const qint64 first = *start.value;
    const qint64 last = first + std::max<qint64>(0, checked->count - 1);
    const int room = codeDigits - int(prefix.size());
    if (QString::number(last).size() > room) {
        return Outcome<LabelField>::refused(
            u"Ülke kodu veya kurum kodu (%1 hane) ile son numara %2 (%3 hane) birlikte 12 haneyi geçiyor. "
            u"Daha kısa bir kod ya da daha küçük bir başlangıç numarası giriniz."_s.arg(prefix.size())
                .arg(last)
                .arg(QString::number(last).size()),
            QString::number(first).size() > room ? LabelField::StartNumber : LabelField::Count);
    }

    QStringList codes;
    codes.reserve(int(checked->count));
    for (qint64 n = first; n < first + checked->count; ++n)
        codes << withCheckDigit(prefix + QString::number(n).rightJustified(room, u'0'));
    writeCodes(m_db, codes, [&] {
        if (checked->count > 0)
            Settings::writeValue(m_db, nextNumberKey, QString::number(first + checked->count));
    });
    return Outcome<LabelField>::done();
}

ReportRows LabelRun::labelRows()
{
    Statement query = m_db.prepare(u"SELECT Barkod FROM Barkod ORDER BY rowid"_s);
    return ReportRows::fromStatement(query);
}

std::optional<qint64> LabelRun::nextNumber()
{
    const auto stored = Settings::value(m_db, nextNumberKey);
    if (!stored)
        return std::nullopt;
    const auto reading = TypedInput::readWholeNumber(*stored, startRule);
    return reading.value;
}
