#include "EntryRules.h"

#include "Branches.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace TypedInput;

namespace EntryRules {

namespace {
FieldRule text(const QString& caption, const QString& noun, const QString& emptyMessage, int length,
               bool required = true, bool branch = false)
{
    FieldRule rule;
    rule.caption = caption;
    rule.noun = noun;
    rule.emptyMessage = emptyMessage;
    rule.required = required;
    rule.length = length;
    rule.branch = branch;
    return rule;
}

FieldRule number(const QString& caption, const QString& noun, const QString& emptyMessage, NumberRule bounds,
                 const QString& notNumber = {})
{
    FieldRule rule;
    rule.caption = caption;
    rule.noun = noun;
    rule.emptyMessage = emptyMessage;
    rule.number = bounds;
    rule.notNumber = notNumber;
    return rule;
}
} // namespace

const QList<FieldRule>& fields(Record record)
{
    static const QList<FieldRule> books = {
        text(u"Numarası"_s, u"Kitap numarası"_s, u"Lütfen kitap numarasını giriniz"_s, bookNumberLength),
        text(u"Kitap Adı"_s, u"Kitap adı"_s, u"Lütfen kitap adını giriniz"_s, bookTitleLength),
        text(u"Yazarı"_s, u"Yazar adı"_s, {}, authorLength, false),
        text(u"Yayınevi"_s, u"Yayınevi"_s, {}, publisherLength, false),
        number(u"Sayısı"_s, u"Kitap sayısı"_s, u"Lütfen kitap sayısını giriniz"_s, copiesRule,
               u"Kitap sayısı 0 ya da daha büyük bir tam sayı olmalıdır."_s),
        // Lending may take the shelf count below zero, so a negative count stays editable.
        number(u"Rafta Bulunan Kitap Sayısı"_s, u"Rafta bulunan kitap sayısı"_s,
               u"Lütfen rafta bulunan kitap sayısını giriniz"_s, shelfCountRule,
               u"Rafta bulunan kitap sayısı bir tam sayı olmalıdır."_s),
    };
    const QString allFields = u"Lütfen tüm alanları doldurunuz"_s;
    static const QList<FieldRule> students = {
        number(u"Numarası"_s, u"Numara"_s, allFields, studentNumberRule),
        number(u"Sınıfı"_s, u"Sınıf"_s, allFields, classRule),
        text(u"Şube"_s, u"Şube"_s, allFields, branchLength, true, true),
        text(u"Adı"_s, u"Ad"_s, allFields, studentNameLength),
        text(u"Soyadı"_s, u"Soyad"_s, allFields, studentNameLength),
    };
    return record == Record::Book ? books : students;
}

QString storedText(Record record, int field, const QString& typed)
{
    return fields(record).at(field).branch ? Branches::stored(typed) : singleLine(typed);
}

Checked check(Record record, const QStringList& typed)
{
    const QList<FieldRule>& rules = fields(record);
    Checked checked;
    const int count = int(std::min(typed.size(), rules.size()));
    for (int f = 0; f < count; ++f) {
        const FieldRule& rule = rules.at(f);
        const QString text = storedText(record, f, typed.at(f));
        if (text.isEmpty()) {
            if (rule.required)
                checked.problems.append({f, Problem::Kind::Empty, u"%1 boş bırakılamaz."_s.arg(rule.noun)});
            checked.values.append(rule.required || rule.length == 0 ? QVariant() : QVariant(QString()));
            continue;
        }
        if (rule.length == 0) {
            const NumberReading reading = readWholeNumber(text, rule.number);
            if (reading) {
                checked.values.append(*reading.value);
                continue;
            }
            const bool notNumber = reading.problem == NumberProblem::NotDigits;
            checked.problems.append(
                {f, notNumber ? Problem::Kind::NotNumber : Problem::Kind::OutOfRange,
                 notNumber && !rule.notNumber.isEmpty() ? rule.notNumber : reading.message(rule.noun)});
            checked.values.append(QVariant());
            continue;
        }
        if (const QString tooLong = lengthProblem(text, rule.length, rule.noun); !tooLong.isEmpty()) {
            checked.problems.append({f, Problem::Kind::TooLong, tooLong});
            checked.values.append(QVariant());
            continue;
        }
        checked.values.append(text);
    }
    // Empty fields first, then numbers, then lengths, each in the fields' order: the order in
    // which the forms have always asked.
    std::stable_sort(checked.problems.begin(), checked.problems.end(),
                     [](const Problem& a, const Problem& b) {
                         const auto rank = [](Problem::Kind kind) {
                             return kind == Problem::Kind::Empty ? 0 : kind == Problem::Kind::TooLong ? 2 : 1;
                         };
                         return rank(a.kind) < rank(b.kind);
                     });
    return checked;
}

} // namespace EntryRules
