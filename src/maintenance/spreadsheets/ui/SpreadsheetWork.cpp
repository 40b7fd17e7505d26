#include "SpreadsheetWork.h"

#include "Clock.h"
#include "Dialogs.h"
#include "ErrorBoundary.h"
#include "ImportPreview.h"
#include "SafetyCopies.h"
#include "SheetExport.h"

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;
using SheetImport::List;

namespace {

// The hourglass while a step runs.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Whether the desktop names a program for .xlsx files. openUrl() alone cannot tell: it is
// true as soon as a launcher starts, even when the launcher then finds nothing.
bool desktopOpensWorkbooks()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QProcess query;
    query.start(u"xdg-mime"_s, {u"query"_s, u"default"_s,
                                u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"_s});
    if (!query.waitForFinished(3000))
        return false;
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
#else
    return true;
#endif
}

bool openOnDesktop(const QString& path)
{
    return desktopOpensWorkbooks() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

SpreadsheetWork::SpreadsheetWork(Database& db, std::function<QString()> databaseKey, DataFolder dataFolder,
                                 Dialogs& dialogs, QWidget* window)
    : QObject(window), m_db(db), m_databaseKey(std::move(databaseKey)), m_dataFolder(std::move(dataFolder)),
      m_dialogs(dialogs), m_window(window), m_fileOpener(openOnDesktop)
{}

QString SpreadsheetWork::importFilter()
{
    return u"Excel dosyaları (*.xls *.xlsx *.ods *.csv);;Excel 97-2003 çalışma kitabı (*.xls);;"
           u"Excel çalışma kitabı (*.xlsx);;OpenDocument hesap tablosu (*.ods);;CSV metin dosyası (*.csv)"_s;
}

QString SpreadsheetWork::exportFilter()
{
    return u"Excel çalışma kitabı (*.xlsx)"_s;
}

// A progress box for one step (it appears only when the step lasts longer than half a second, and
// its İptal cancels the step), alive as long as the callback.
std::function<bool(qint64, qint64)> SpreadsheetWork::progressFor(const QString& label)
{
    std::shared_ptr<Dialogs::Progress> box = m_dialogs.progress(label);
    return [box](qint64 done, qint64 total) { return box->report(done, total); };
}

bool SpreadsheetWork::importList(List list)
{
    const QString path =
        m_dialogs.openFile(u"Liste dosyasını seçiniz"_s, importFilter(),
                           QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (path.isEmpty())
        return false;
    if (!m_dialogs.question(SheetImport::question(list)))
        return false;

    const QString fileName = QFileInfo(path).fileName();
    std::unique_ptr<Workbook> workbook;
    {
        WaitCursor wait;
        OpenedWorkbook opened = Spreadsheets::open(path);
        if (const auto* problem = std::get_if<ReadProblem>(&opened)) {
            m_dialogs.information(Spreadsheets::failureMessage(path, *problem));
            return false;
        }
        workbook = std::move(std::get<std::unique_ptr<Workbook>>(opened));
    }
    const QStringList sheets = workbook->sheetNames();
    int sheet = 0;
    if (sheets.size() > 1) {
        const auto chosen = m_dialogs.choice(
            u"Sayfa seçimi"_s,
            u"\"%1\" dosyasında birden çok sayfa var. Alınacak sayfayı seçiniz:"_s.arg(fileName), sheets);
        if (!chosen)
            return false;
        sheet = *chosen;
    }

    SheetTable table;
    {
        WaitCursor wait;
        auto read = workbook->sheet(sheet, progressFor(u"Dosya okunuyor…"_s));
        if (const auto* problem = std::get_if<ReadProblem>(&read)) {
            if (*problem != ReadProblem::Cancelled)
                m_dialogs.information(Spreadsheets::failureMessage(path, *problem));
            return false;
        }
        table = std::get<SheetTable>(std::move(read));
    }
    workbook.reset();

    std::optional<SheetImport::Plan> plan;
    {
        WaitCursor wait;
        const auto checked = guarded(m_dialogs, [&] {
            return SheetImport::check(m_db, list, table, progressFor(u"Satırlar denetleniyor…"_s));
        });
        if (!checked || !*checked)
            return false;
        plan = std::move(**checked);
    }

    ImportPreview preview(*plan, fileName, table.name, m_dialogs, m_window);
    if (!m_dialogs.runDialog(preview) || !plan->writable())
        return false;

    if (!plan->records.isEmpty()) {
        WaitCursor wait;
        const auto copy = guarded(m_dialogs, [&] {
            return SafetyCopies::write(m_db, m_databaseKey(), m_dataFolder, u"Excelden Alma"_s,
                                       progressFor(u"Güvenlik kopyası alınıyor…"_s));
        });
        if (!copy || copy->isEmpty())
            return false;
    }
    std::optional<Outcome<>> written;
    {
        WaitCursor wait;
        written = guarded(m_dialogs, [&] {
            return SheetImport::write(m_db, *plan, progressFor(u"Liste kaydediliyor…"_s));
        });
    }
    if (!written)
        return false;
    return showOutcome(m_dialogs, *written) && !plan->records.isEmpty();
}

bool SpreadsheetWork::exportList(List list)
{
    const QString proposed = SheetExport::proposedPath(
        list, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), Clock::today());
    const QString path =
        m_dialogs.saveFile(list == List::Books ? u"Kitap listesini kaydet"_s : u"Öğrenci listesini kaydet"_s,
                           exportFilter(), proposed);
    if (path.isEmpty())
        return false;
    std::optional<Outcome<>> written;
    {
        WaitCursor wait;
        written = guarded(m_dialogs, [&] {
            return SheetExport::write(m_db, list, path, progressFor(u"Liste yazılıyor…"_s));
        });
    }
    if (!written || !showOutcome(m_dialogs, *written))
        return false;
    if (!m_fileOpener(path))
        m_dialogs.information(
            u"Liste \"%1\" dosyasına kaydedildi. Bu bilgisayarda onu açacak bir hesap tablosu "
            u"programı bulunamadı."_s.arg(QDir::toNativeSeparators(path)));
    return true;
}
