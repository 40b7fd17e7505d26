#include "HeadlessReports.h"

#include "ArchiveReports.h"
#include "BookList.h"
#include "CurrentReports.h"
#include "DbError.h"
#include "Report.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportRun.h"
#include "RowModel.h"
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

CurrentReports::Choice currentChoice(const QMap<QString, QString>& options)
{
    return {options.value(u"class"_s), options.value(u"branch"_s), options.value(u"student"_s),
            options.value(u"days"_s)};
}

ArchiveReports::Choice archiveChoice(const QMap<QString, QString>& options)
{
    return {options.value(u"period"_s), options.value(u"class"_s), options.value(u"branch"_s),
            options.value(u"student"_s)};
}

Entry current(const QString& name, CurrentReports::Link link, const QStringList& takes = {})
{
    return {name,
            [link](Database& db, const QMap<QString, QString>& options) {
                CurrentReports reports(db);
                CurrentReports::Choice choice = currentChoice(options);
                // As in the panel: the day count kept in the settings unless one is given.
                const bool late =
                    link == CurrentReports::Link::Overdue || link == CurrentReports::Link::Notices;
                if (late && !options.contains(u"days"_s))
                    choice.dayCount = reports.storedDayCount();
                return reports.run(link, choice);
            },
            takes};
}

Entry archive(const QString& name, ArchiveReports::Link link, const QStringList& takes = {})
{
    return {name,
            [link](Database& db, const QMap<QString, QString>& options) {
                ArchiveReports reports(db);
                const QString period = options.value(u"period"_s);
                if (period.isEmpty())
                    return ReportRun::stop(u"Arşiv raporları için --period DÖNEM verilmelidir."_s);
                if (!reports.hasPeriod(period))
                    return ReportRun::stop(ArchiveReports::unknownPeriodMessage());
                return reports.run(link, archiveChoice(options));
            },
            QStringList{u"period"_s} + takes};
}

// The report names are the layouts' own, so that a job reads like the report it prints.
const QList<Entry>& entries()
{
    using C = CurrentReports::Link;
    using A = ArchiveReports::Link;
    static const QList<Entry> all = {
        current(u"snflist"_s, C::ClassList, {u"class"_s}),
        current(u"snfayrlist"_s, C::ClassDetail, {u"class"_s}),
        current(u"subelist"_s, C::BranchList, {u"class"_s, u"branch"_s}),
        current(u"subeayrlist"_s, C::BranchDetail, {u"class"_s, u"branch"_s}),
        current(u"ogrlist"_s, C::SelectedStudent, {u"student"_s}),
        current(u"tumogrlist"_s, C::AllStudents),
        current(u"tumograyrlist"_s, C::AllStudentsDetail),
        current(u"tumogrsaylist"_s, C::ByReadingCount),
        current(u"iadedilmeyen"_s, C::Overdue, {u"class"_s, u"branch"_s, u"days"_s}),
        current(u"encokokunan"_s, C::MostRead),
        current(u"gecikmebildirim"_s, C::Notices, {u"class"_s, u"branch"_s, u"days"_s}),
        {u"ktplist"_s,
         [](Database& db, const QMap<QString, QString>&) {
             // The whole book list in the books panel's standard order.
             BookList books(db);
             books.openStandard();
             return ReportRun::show(u"ktplist"_s, ReportRows::fromModel(books, BookList::columnNames()));
         },
         {}},
        {u"ogrencilist"_s,
         [](Database& db, const QMap<QString, QString>&) {
             RowModel students;
             Students(db).openList(students);
             return ReportRun::show(u"ogrencilist"_s, ReportRows::fromModel(students));
         },
         {}},
        archive(u"Arsivsinifliste"_s, A::ClassList, {u"class"_s}),
        archive(u"Arsivayrntsnflst"_s, A::ClassDetail, {u"class"_s}),
        archive(u"Arsivsubeliste"_s, A::BranchList, {u"class"_s, u"branch"_s}),
        archive(u"Arsivayrntsb"_s, A::BranchDetail, {u"class"_s, u"branch"_s}),
        archive(u"Arsivogr"_s, A::SelectedStudent, {u"student"_s}),
        archive(u"Arsivtumogr"_s, A::AllStudents),
        archive(u"Arsivtumograyrnt"_s, A::AllStudentsDetail),
        archive(u"Arsivokumasay"_s, A::ByReadingCount),
        archive(u"Arsivencokokunan"_s, A::MostRead),
    };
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
