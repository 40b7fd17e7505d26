/*
 * Derives the layouts of the four label sheet kinds from two stored report layouts. It also keeps
 * the printer calibration as two settings values, each clamped to ±maxOffset when read and when
 * written.
 */
#include "LabelSheets.h"

#include "Settings.h"
#include "Transaction.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace LabelSheets {

namespace {
const QString offsetXKey = u"labels/offsetX"_s;
const QString offsetYKey = u"labels/offsetY"_s;

double readOffset(Database& db, const QString& key)
{
    bool ok = false;
    const double value = Settings::value(db, key).value_or(QString()).toDouble(&ok);
    // A missing or unreadable value counts as 0, and a stored value outside the range is clamped
    // rather than refused.
    return ok ? std::clamp(value, -maxOffset, maxOffset) : 0.0;
}
} // namespace

ReportLayout layout(Kind kind, int usedLabels, QPointF offset)
{
    // The two code sheets are the program's own layouts; the book sheet and the test page are
    // the same page with other labels.
    const ReportLayout* base =
        ReportLayouts::find(kind == Kind::Sequential ? u"Barkodsrlyaz"_s : u"Barkodyaz"_s);
    ReportLayout result = *base;
    if (kind == Kind::Books) {
        result.name = u"Kitapetiket"_s;
        result.labels.bookLabels = true;
        result.columns = {ReportColumn{u"Barkod"_s, 40, false, false, u"{Barkod}"_s},
                          ReportColumn{u"Kitap Adı"_s, 60, false, false, u"{KTPADI}"_s}};
    } else if (kind == Kind::TestPage) {
        result.name = u"Etiketdeneme"_s;
        result.labels.frames = true;
    }
    // At most labelsPerPage - 1 places can be marked used, so at least one place on the page is
    // always left to print on.
    result.labels.usedLabels = std::clamp(usedLabels, 0, LabelSheet::labelsPerPage - 1);
    result.labels.offset = offset;
    return result;
}

QPointF offset(Database& db)
{
    return QPointF(readOffset(db, offsetXKey), readOffset(db, offsetYKey));
}

void writeOffset(Database& db, QPointF offset)
{
    // The transaction makes both offsets change together or not at all.
    Transaction transaction(db);
    // Stored with one decimal, so 1.26 mm is kept as "1.3".
    Settings::writeValue(db, offsetXKey,
                         QString::number(std::clamp(offset.x(), -maxOffset, maxOffset), 'f', 1));
    Settings::writeValue(db, offsetYKey,
                         QString::number(std::clamp(offset.y(), -maxOffset, maxOffset), 'f', 1));
    transaction.commit();
}

} // namespace LabelSheets
