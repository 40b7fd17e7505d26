#include "StocktakeReports.h"

#include "RowModel.h"
#include "Stocktake.h"

using namespace Qt::StringLiterals;

namespace StocktakeReports {

namespace {

// Appends `values` under `names` to the last row; the other rows stay shorter, which the engine
// reads as blank cells.
void addToLastRow(ReportRows& rows, const QList<std::pair<QString, QVariant>>& values)
{
    QVariantList& last = rows.rows.last();
    while (last.size() < rows.columns.size())
        last.append(QVariant());
    for (const auto& [name, value] : values) {
        rows.columns << name;
        last << value;
    }
}

QString scopeText(const StocktakeSession& session)
{
    if (session.coversEveryBook())
        return u"tüm kitaplar"_s;
    return u"%1 – %2 numaralı kitaplar"_s.arg(session.firstNumber, session.lastNumber);
}

} // namespace

QString emptyResultsMessage()
{
    return u"Bu sayımda eksik, fazla, bilinmeyen ya da ödünçte kitap yoktur"_s;
}

QString notWrittenOffMessage()
{
    return u"Bu sayımda düşülen kitap yoktur"_s;
}

QString chooseSessionMessage()
{
    return u"Sayım raporları için --session AD verilmelidir."_s;
}

QString unknownSessionMessage(const QStringList& names)
{
    if (names.isEmpty())
        return u"Bu adla bir sayım yok; kütüphanede hiç sayım yapılmamış."_s;
    return u"Bu adla bir sayım yok (sayımlar: %1)."_s.arg(names.join(u", "));
}

ReportRun results(Database& db, const StocktakeSession& session)
{
    Stocktake stocktake(db);
    RowModel model;
    stocktake.results(model, session.id);
    ReportRows rows = ReportRows::fromModel(model);
    if (rows.rows.isEmpty())
        return ReportRun::stop(emptyResultsMessage());

    // Who holds a lent copy, in one cell: "Ad Soyad (number), class/branch".
    const int student = rows.columnIndex(u"OGRENCI"_s);
    const int classText = rows.columnIndex(u"SINIFSUBE"_s);
    rows.columns << u"KIMDE"_s;
    for (QVariantList& row : rows.rows) {
        const QString who = student < 0 ? QString() : row.value(student).toString();
        const QString where = classText < 0 ? QString() : row.value(classText).toString();
        if (who.isEmpty())
            row << QVariant();
        else
            row << (where.isEmpty() ? who : u"%1, %2"_s.arg(who, where));
    }

    const StocktakeTotals totals = stocktake.totals(session.id, model);
    addToLastRow(rows, {{u"SAYIMADI"_s, session.name},
                        {u"BASTRH"_s, session.startedAt},
                        {u"KAPSAM"_s, scopeText(session)},
                        {u"TBEKLENEN"_s, qint64(totals.expected)},
                        {u"TSAYILAN"_s, qint64(totals.counted)},
                        {u"TEKSIK"_s, qint64(totals.missing)},
                        {u"TEKSIKKITAP"_s, qint64(totals.missingBooks)},
                        {u"TFAZLA"_s, qint64(totals.surplus)},
                        {u"TBILINMEYEN"_s, qint64(totals.unknown)},
                        {u"TKAPSAMDISI"_s, qint64(totals.outsideScope)},
                        {u"TODUNC"_s, qint64(totals.lent)}});
    return ReportRun::show(resultsLayout, std::move(rows));
}

ReportRun writtenOff(Database& db, const StocktakeSession& session)
{
    RowModel model;
    Stocktake(db).writtenOff(model, session.id);
    ReportRows rows = ReportRows::fromModel(model);
    if (rows.rows.isEmpty())
        return ReportRun::stop(notWrittenOffMessage());
    addToLastRow(rows, {{u"SAYIMADI"_s, session.name}});
    return ReportRun::show(writtenOffLayout, std::move(rows));
}

ReportRun ofSession(Database& db, const QString& layout, const QString& sessionName)
{
    if (sessionName.trimmed().isEmpty())
        return ReportRun::stop(chooseSessionMessage());
    Stocktake stocktake(db);
    const std::optional<StocktakeSession> session = stocktake.session(sessionName);
    if (!session) {
        QStringList names;
        for (const StocktakeSession& each : stocktake.sessions())
            names << each.name;
        return ReportRun::stop(unknownSessionMessage(names));
    }
    return layout == writtenOffLayout ? writtenOff(db, *session) : results(db, *session);
}

} // namespace StocktakeReports
