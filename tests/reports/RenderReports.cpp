// Draws every layout from the rows of a small demo library, as the report panels will query
// them: render_reports OUTPUT_DIR. Writes LAYOUT-N.png for the first pages of each layout and
// preview-LAYOUT.png screenshots of the preview window.
#include "BookLabels.h"
#include "CredentialStore.h"
#include "Database.h"
#include "DemoLibrary.h"
#include "LabelRun.h"
#include "LabelSheets.h"
#include "Moment.h"
#include "PageView.h"
#include "Report.h"
#include "ReportExport.h"
#include "ReportPainter.h"
#include "ReportPreview.h"
#include "ScriptedDialogs.h"
#include "Stocktake.h"
#include "StocktakeReports.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {
ReportRows query(Database& db, const QString& sql, const QVariantList& values = {})
{
    Statement statement = db.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values.at(i));
    return ReportRows::fromStatement(statement);
}

const QString counted = u"SELECT OGRNMR,OGRAD,OGRSYD,OGRSNF,OGRSB, COUNT(KTPAD) AS Sayi FROM ODNCVERLN "
                        "GROUP BY OGRNMR,OGRAD,OGRSYD,OGRSNF,OGRSB "_s;
const QString archiveCounted =
    u"SELECT OGRNMR,OGRAD,OGRSYD,OGRSNF,OGRSB,DONEM, COUNT(KTPAD) AS Sayi FROM YEDEKYIL "
    "GROUP BY OGRNMR,OGRAD,OGRSYD,OGRSNF,OGRSB,DONEM "_s;
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: render_reports OUTPUT_DIR\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    QTemporaryDir temp;
    const DataFolder folder(temp.path());
    DemoLibrary::create(folder, DemoLibrary::Size::Small);
    CredentialStore store = CredentialStore::open(folder.credentialStorePath());
    Database db = Database::open(folder.mainDatabasePath(), store.databasePassword().value_or(QString()));

    const QVariant grade = db.scalar(u"SELECT OGRSNF FROM ODNCVERLN GROUP BY OGRSNF ORDER BY OGRSNF"_s);
    const QVariant branch =
        db.scalar(u"SELECT OGRSB FROM ODNCVERLN WHERE OGRSNF = ? ORDER BY OGRSB"_s, {grade});
    const QVariant student =
        db.scalar(u"SELECT OGRNMR FROM ODNCVERLN GROUP BY OGRNMR ORDER BY COUNT(*) DESC, OGRNMR"_s);
    const QVariant period = db.scalar(u"SELECT DONEM FROM YEDEKYIL GROUP BY DONEM ORDER BY DONEM DESC"_s);
    const QVariant archiveGrade =
        db.scalar(u"SELECT OGRSNF FROM YEDEKYIL WHERE DONEM = ? ORDER BY OGRSNF"_s, {period});
    const QVariant archiveBranch =
        db.scalar(u"SELECT OGRSB FROM YEDEKYIL WHERE DONEM = ? AND OGRSNF = ? ORDER BY OGRSB"_s,
                  {period, archiveGrade});
    const QVariant archiveStudent = db.scalar(
        u"SELECT OGRNMR FROM YEDEKYIL WHERE DONEM = ? GROUP BY OGRNMR ORDER BY COUNT(*) DESC"_s, {period});
    const QString overdueBefore = Moment::toStorage(QDateTime::currentDateTime().addDays(-15));

    // Label codes as the barcode runs make them: random, and sequential across 99 → 100.
    LabelRun run(db);
    if (!run.random(u"869"_s, u"71"_s).isDone())
        return 1;
    const ReportRows randomCodes = run.labelRows();
    if (!run.sequential(u"869"_s, u"71"_s, u"50"_s).isDone())
        return 1;
    const ReportRows sequentialCodes = run.labelRows();

    QList<std::pair<QString, ReportRows>> reports = {
        {u"snflist"_s, query(db, counted + u"HAVING OGRSNF = ? ORDER BY OGRSB, OGRNMR"_s, {grade})},
        {u"snfayrlist"_s,
         query(db, u"SELECT * FROM ODNCVERLN WHERE OGRSNF = ? ORDER BY OGRSB, OGRNMR"_s, {grade})},
        {u"subelist"_s,
         query(db, counted + u"HAVING OGRSNF = ? AND OGRSB = ? ORDER BY OGRSB, OGRNMR"_s, {grade, branch})},
        {u"subeayrlist"_s,
         query(db, u"SELECT * FROM ODNCVERLN WHERE OGRSNF = ? AND OGRSB = ? ORDER BY OGRNMR"_s,
               {grade, branch})},
        {u"ogrlist"_s, query(db, u"SELECT * FROM ODNCVERLN WHERE OGRNMR = ?"_s, {student})},
        {u"tumogrlist"_s, query(db, counted + u"ORDER BY OGRSNF, OGRSB, OGRNMR"_s)},
        {u"tumograyrlist"_s, query(db, u"SELECT * FROM ODNCVERLN ORDER BY OGRSNF, OGRSB, OGRNMR"_s)},
        {u"tumogrsaylist"_s, query(db, counted + u"ORDER BY COUNT(KTPAD) DESC, OGRSNF, OGRSB, OGRNMR"_s)},
        {u"iadedilmeyen"_s,
         query(db,
               u"SELECT *, CAST(julianday(?) - julianday(ALTRH) AS INTEGER) AS GECIKME FROM ODNCVERLNGEC "
               u"WHERE ALTRH < ? ORDER BY OGRSNF, OGRSB, OGRNMR"_s,
               {overdueBefore, overdueBefore})},
        {u"gecikmebildirim"_s,
         query(db,
               u"SELECT 'Atatürk Ortaokulu' AS OKUL, *, CAST(julianday(?) - julianday(ALTRH) AS INTEGER) "
               u"AS GECIKME FROM ODNCVERLNGEC WHERE ALTRH < ? ORDER BY OGRSNF, OGRSB, OGRNMR"_s,
               {overdueBefore, overdueBefore})},
        {u"ktplist"_s, query(db, u"SELECT * FROM KTAPLAR ORDER BY NUMARASI, KTPADI"_s)},
        {u"ogrencilist"_s, query(db, u"SELECT * FROM OGRNCLR ORDER BY SINIF, SUBE, NUMARA"_s)},
        {u"Arsivsinifliste"_s,
         query(db, archiveCounted + u"HAVING DONEM = ? AND OGRSNF = ? ORDER BY OGRSB, OGRNMR"_s,
               {period, archiveGrade})},
        {u"Arsivayrntsnflst"_s,
         query(db, u"SELECT * FROM YEDEKYIL WHERE DONEM = ? AND OGRSNF = ? ORDER BY OGRSB, OGRNMR"_s,
               {period, archiveGrade})},
        {u"Arsivsubeliste"_s,
         query(db, archiveCounted + u"HAVING DONEM = ? AND OGRSNF = ? AND OGRSB = ? ORDER BY OGRSB, OGRNMR"_s,
               {period, archiveGrade, archiveBranch})},
        {u"Arsivayrntsb"_s,
         query(
             db,
             u"SELECT * FROM YEDEKYIL WHERE DONEM = ? AND OGRSNF = ? AND OGRSB = ? ORDER BY OGRSB, OGRNMR"_s,
             {period, archiveGrade, archiveBranch})},
        {u"Arsivogr"_s,
         query(db, u"SELECT * FROM YEDEKYIL WHERE DONEM = ? AND OGRNMR = ? ORDER BY OGRSB, OGRNMR"_s,
               {period, archiveStudent})},
        {u"Arsivtumogr"_s,
         query(db, archiveCounted + u"HAVING DONEM = ? ORDER BY OGRSNF, OGRSB, OGRNMR"_s, {period})},
        {u"Arsivtumograyrnt"_s,
         query(db, u"SELECT * FROM YEDEKYIL WHERE DONEM = ? ORDER BY OGRSNF, OGRSB, OGRNMR"_s, {period})},
        {u"Arsivokumasay"_s,
         query(db, archiveCounted + u"HAVING DONEM = ? ORDER BY COUNT(KTPAD) DESC, OGRSNF, OGRSB, OGRNMR"_s,
               {period})},
        {u"Barkodyaz"_s, randomCodes},
        {u"Barkodsrlyaz"_s, sequentialCodes},
    };

    // A stocktake of the first forty books, every other one found, a few numbers scanned twice
    // or unknown; then its missing copies written off.
    {
        Stocktake stocktake(db);
        if (!stocktake.start(u"Sayım %1"_s.arg(Clock::today().toString(u"dd.MM.yyyy"_s)), u"1"_s, u"40"_s)
                 .isDone())
            return 1;
        for (int number = 1; number <= 40; number += 2)
            stocktake.scan(QString::number(number));
        for (const QString& typed : {u"1"_s, u"1"_s, u"1"_s, u"123456789"_s, u"8690000000001"_s})
            stocktake.scan(typed);
        const StocktakeSession session = *stocktake.openSession();
        reports.append({u"sayim"_s, StocktakeReports::results(db, session).rows});
        const auto yes = [](const QString&) { return true; };
        if (!stocktake.applyWriteOff(session.id, yes, [] { return true; }).isDone())
            return 1;
        reports.append({u"sayimdusum"_s, StocktakeReports::writtenOff(db, session).rows});
    }

    QTextStream log(stdout);
    for (const auto& [name, rows] : reports) {
        const ReportLayout* layout = ReportLayouts::find(name);
        if (!layout) {
            log << "unknown layout " << name << '\n';
            return 1;
        }
        const Report report(*layout, rows);
        // The first pages, and the last one when the report is longer.
        QList<int> pages{0};
        if (report.pageCount() > 1)
            pages << 1;
        if (report.pageCount() > 2)
            pages << report.pageCount() - 1;
        const QString base = out + u'/' + name;
        for (int p : pages) {
            QImage image((Report::pageSize() * (110 / 25.4)).toSize(), QImage::Format_RGB32);
            image.setDotsPerMeterX(qRound(110 / 0.0254));
            image.setDotsPerMeterY(qRound(110 / 0.0254));
            image.fill(Qt::white);
            QPainter painter(&image);
            ReportPainter::paint(painter, report.page(p), 110 / 25.4);
            painter.end();
            image.save(u"%1-%2.png"_s.arg(base).arg(p + 1));
        }
        log << name << ": " << rows.rows.size() << " rows, " << report.pageCount() << " pages\n";
    }

    // The export files of a short list and a label sheet, to open in their programs.
    for (int i : {4, 19}) {
        const auto& [name, rows] = reports.at(i);
        const Report report(*ReportLayouts::find(name), rows);
        const QString base = out + u"/export-"_s + name;
        for (const auto& result :
             {ReportExport::toPdf(report, base + u".pdf"_s), ReportExport::toXlsx(report, base + u".xlsx"_s),
              ReportExport::toDocx(report, base + u".docx"_s),
              ReportExport::toOdt(report, base + u".odt"_s)}) {
            if (!result.done)
                log << result.message << '\n';
        }
    }

    // The label sheets as PDF files, a book label sheet (demo books and a few numbers that
    // need Code 128) and the calibration test page; a close look at the first labels of each,
    // as a 300 dpi scan sees them.
    // Through the labels' own path: one label per copy, numbers in numeric order.
    ReportRows bookRows;
    (void)BookLabels::fromRange(db, u"1"_s, u"30"_s, bookRows);
    for (const QString& number : {u"400638133393"_s, u"4006381333931"_s, u"DEM-001/7"_s, u"2026/0042"_s,
                                  u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"_s, u"Şİ-12"_s})
        bookRows.rows.prepend(QVariantList{number, u"Küçük Prens ve Uzun Bir Alt Başlık"_s});
    ReportRows noRows;
    noRows.columns = {u"Barkod"_s};
    const QList<std::tuple<QString, LabelSheets::Kind, ReportRows>> sheets = {
        {u"Barkodyaz"_s, LabelSheets::Kind::Random, randomCodes},
        {u"Barkodsrlyaz"_s, LabelSheets::Kind::Sequential, sequentialCodes},
        {u"Kitapetiket"_s, LabelSheets::Kind::Books, bookRows},
        {u"Etiketdeneme"_s, LabelSheets::Kind::TestPage, noRows},
    };
    for (const auto& [name, kind, rows] : sheets) {
        const Report sheet(LabelSheets::layout(kind), rows);
        const auto pdf = ReportExport::toPdf(sheet, out + u'/' + name + u".pdf"_s);
        if (!pdf.done)
            log << pdf.message << '\n';
        constexpr double pixelsPerMm = 300 / 25.4;
        QImage image(qRound(90 * pixelsPerMm), qRound(45 * pixelsPerMm), QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(300 / 0.0254));
        image.setDotsPerMeterY(qRound(300 / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        ReportPainter::paint(painter, sheet.page(0), pixelsPerMm);
        painter.end();
        image.save(out + u'/' + name + u"-detail.png"_s);
        if (kind == LabelSheets::Kind::Books || kind == LabelSheets::Kind::TestPage) {
            QImage whole((Report::pageSize() * (110 / 25.4)).toSize(), QImage::Format_RGB32);
            whole.fill(Qt::white);
            QPainter wholePainter(&whole);
            ReportPainter::paint(wholePainter, sheet.page(0), 110 / 25.4);
            wholePainter.end();
            whole.save(out + u'/' + name + u"-1.png"_s);
        }
    }

    // The preview as it opens, for a long and a short report.
    for (const QString& name : {u"ktplist"_s, u"Barkodyaz"_s}) {
        const ReportRows rows = name == u"ktplist" ? reports.at(9).second : randomCodes;
        const Report report(*ReportLayouts::find(name), rows);
        ScriptedDialogs dialogs;
        ReportPreview preview(report, dialogs);
        preview.resize(900, 800);
        preview.show();
        QApplication::processEvents();
        preview.grab().save(out + u"/preview-"_s + name + u".png"_s);
    }
    return 0;
}
