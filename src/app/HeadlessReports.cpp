#include "HeadlessReports.h"

#include "ArchiveReports.h"
#include "BookList.h"
#include "CurrentReports.h"
#include "DbError.h"
#include "Report.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportLinks.h"
#include "ReportRun.h"
#include "RowModel.h"
#include "StocktakeReports.h"
#include "Students.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct Entry
{
    QString name;
    std::function<ReportRun(Database&, const QMap<QString, QString>&)> run;
    QStringList takes; // the options the report's panel asks for; any other is refused
};

// The options a link reads, as the job names them.
QStringList optionsOf(ReportLinks::Picks picks)
{
    using ReportLinks::Pick;
    QStringList names;
    for (const auto& [pick, name] :
         {std::pair{Pick::Period, u"period"_s}, std::pair{Pick::Class, u"class"_s},
          std::pair{Pick::Branch, u"branch"_s}, std::pair{Pick::Student, u"student"_s},
          std::pair{Pick::DayCount, u"days"_s}}) {
        if (picks.testFlag(pick))
            names << name;
    }
    return names;
}

ReportLinks::Choice choiceOf(const QMap<QString, QString>& options)
{
    return {options.value(u"period"_s), options.value(u"class"_s), options.value(u"branch"_s),
            options.value(u"student"_s), options.value(u"days"_s)};
}

Entry current(const ReportLinks::Link& link)
{
    return {link.layout,
            [&link](Database& db, const QMap<QString, QString>& options) {
                ReportLinks::Choice choice = choiceOf(options);
                // As in the panel: the day count kept in the settings unless one is given.
                if (link.reads().testFlag(ReportLinks::Pick::DayCount) && !options.contains(u"days"_s))
                    choice.dayCount = CurrentReports(db).storedDayCount();
                return ReportLinks::run(db, link, choice);
            },
            optionsOf(link.reads())};
}

Entry archive(const ReportLinks::Link& link)
{
    return {link.layout,
            [&link](Database& db, const QMap<QString, QString>& options) {
                ArchiveReports reports(db);
                const QString period = options.value(u"period"_s);
                if (period.isEmpty())
                    return ReportRun::stop(u"Arşiv raporları için --period DÖNEM verilmelidir."_s);
                if (!reports.hasPeriod(period))
                    return ReportRun::stop(ArchiveReports::unknownPeriodMessage());
                return ReportLinks::run(db, link, choiceOf(options));
            },
            optionsOf(link.reads() | ReportLinks::Pick::Period)};
}

// The report names are the layouts' own, so that a job reads like the report it prints: the
// links of both report panels, the book and student lists, and the stocktake's reports.
const QList<Entry>& entries()
{
    static const QList<Entry> all = [] {
        QList<Entry> list;
        for (const ReportLinks::Link& link : ReportLinks::current())
            list << current(link);
        list << Entry{u"ktplist"_s,
                      [](Database& db, const QMap<QString, QString>&) {
                          // The whole book list in the books panel's standard order.
                          BookList books(db);
                          books.openStandard();
                          return ReportRun::show(u"ktplist"_s,
                                                 ReportRows::fromModel(books, BookList::columnNames()));
                      },
                      {}};
        list << Entry{u"ogrencilist"_s,
                      [](Database& db, const QMap<QString, QString>&) {
                          RowModel students;
                          Students(db).openList(students);
                          return ReportRun::show(u"ogrencilist"_s, ReportRows::fromModel(students));
                      },
                      {}};
        for (const ReportLinks::Link& link : ReportLinks::archive())
            list << archive(link);
        // A stocktake's results and what it wrote off, of the session named.
        for (const QString& layout : {StocktakeReports::resultsLayout, StocktakeReports::writtenOffLayout}) {
            list << Entry{layout,
                          [layout](Database& db, const QMap<QString, QString>& options) {
                              return StocktakeReports::ofSession(db, layout, options.value(u"session"_s));
                          },
                          {u"session"_s}};
        }
        return list;
    }();
    return all;
}

} // namespace

QStringList reportNames()
{
    QStringList names;
    for (const Entry& entry : entries())
        names << entry.name;
    return names;
}

ReportJobResult writeReportPdf(Database& db, const ReportRequest& request, const QString& pdfPath)
{
    const Entry* entry = nullptr;
    for (const Entry& candidate : entries()) {
        if (candidate.name.compare(request.name, Qt::CaseInsensitive) == 0)
            entry = &candidate;
    }
    if (!entry)
        return {u"Bilinmeyen rapor: %1 (raporlar: %2)"_s.arg(request.name, reportNames().join(u", ")), true,
                0};
    for (auto option = request.options.keyBegin(); option != request.options.keyEnd(); ++option) {
        if (!entry->takes.contains(*option))
            return {u"%1 raporu --%2 seçeneğini almaz."_s.arg(entry->name, *option), true, 0};
    }
    try {
        const ReportRun run = entry->run(db, request.options);
        if (!run.ready())
            return {run.message, false, 0};
        const ReportLayout* layout = ReportLayouts::find(run.layout);
        if (!layout)
            return {u"Raporun sayfa düzeni bulunamadı: %1"_s.arg(run.layout), false, 0};
        const Report report(*layout, run.rows);
        const ReportExport::Result written = ReportExport::toPdf(report, pdfPath);
        if (!written.done)
            return {written.message, false, 0};
        return {{}, false, report.pageCount()};
    } catch (const DbError& error) {
        return {error.userMessage(), false, 0};
    }
}
