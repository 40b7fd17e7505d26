#include "ReportExport.h"

#include "ExportFiles.h"
#include "ExportSupport.h"
#include "PdfPages.h"
#include "Report.h"
#include "ReportPainter.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace ReportExport {

using namespace Support;

const QList<FormatInfo>& formats()
{
    static const QList<FormatInfo> all = {
        {Format::Pdf, u"PDF dosyası…"_s, u"PDF dosyası (*.pdf)"_s, u"pdf"_s},
        {Format::Xlsx, u"Excel dosyası (XLSX)…"_s, u"Excel dosyası (*.xlsx)"_s, u"xlsx"_s},
        {Format::Docx, u"Word belgesi (DOCX)…"_s, u"Word belgesi (*.docx)"_s, u"docx"_s},
        {Format::Odt, u"OpenDocument metni (ODT)…"_s, u"OpenDocument metni (*.odt)"_s, u"odt"_s},
        {Format::Png, u"PNG resimleri…"_s, u"PNG resmi (*.png)"_s, u"png"_s},
    };
    return all;
}

const FormatInfo& info(Format format)
{
    for (const FormatInfo& entry : formats()) {
        if (entry.format == format)
            return entry;
    }
    return formats().front();
}

Result write(Format format, const Report& report, const QString& path, const Progress& progress)
{
    switch (format) {
    case Format::Pdf:
        return toPdf(report, path, progress);
    case Format::Xlsx:
        return toXlsx(report, path, progress);
    case Format::Docx:
        return toDocx(report, path, progress);
    case Format::Odt:
        return toOdt(report, path, progress);
    case Format::Png:
        return toPng(report, path, 150, progress);
    }
    return failed(path);
}

Result toPdf(const Report& report, const QString& path, const Progress& progress)
{
    ExportFiles files({path});
    if (const auto no = refused(files))
        return *no;
    auto pdf = PdfPages::create(files.part(0), report.title());
    // Without the report font's file the pages still go out, through Qt's writer.
    if (!pdf)
        return toQtPdf(report, path, progress);
    const int pages = report.pageCount();
    for (int p = 0; p < pages; ++p) {
        if (!pdf->add(report.page(p)))
            return failed(path);
        if (!goOn(progress, p + 1, pages))
            return cancelled();
    }
    if (!pdf->finish())
        return failed(path);
    return files.commit() ? Result{true, {}} : failed(path);
}

Result toQtPdf(const Report& report, const QString& path, const Progress& progress)
{
    ExportFiles files({path});
    if (const auto no = refused(files))
        return *no;
    {
        QPdfWriter writer(files.part(0));
        writer.setTitle(report.title());
        writer.setCreator(u"Okuvan"_s);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            return failed(path);
        const double pixelsPerMm = writer.resolution() / 25.4;
        const int pages = report.pageCount();
        for (int p = 0; p < pages; ++p) {
            if (p > 0)
                writer.newPage();
            ReportPainter::paint(painter, report.page(p), pixelsPerMm);
            if (!goOn(progress, p + 1, pages)) {
                painter.end();
                return cancelled();
            }
        }
        if (!painter.end())
            return failed(path);
    }
    return files.commit() ? Result{true, {}} : failed(path);
}

QStringList pngFileNames(const QString& path, int pageCount)
{
    if (pageCount <= 1)
        return {path};
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? u"png"_s : info.suffix();
    const QString base = info.path() + u'/' + info.completeBaseName();
    QStringList names;
    for (int p = 1; p <= pageCount; ++p)
        names << u"%1-%2.%3"_s.arg(base).arg(p).arg(suffix);
    return names;
}

Result toPng(const Report& report, const QString& path, int dpi, const Progress& progress)
{
    const double pixelsPerMm = dpi / 25.4;
    const QSizeF size = Report::pageSize() * pixelsPerMm;
    ExportFiles files(pngFileNames(path, report.pageCount()));
    if (const auto no = refused(files))
        return *no;
    const int pages = int(files.targets().size());
    for (int p = 0; p < pages; ++p) {
        QImage image(size.toSize(), QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            ReportPainter::paint(painter, report.page(p), pixelsPerMm);
        }
        if (!image.save(files.part(p), "PNG"))
            return failed(files.targets().at(p));
        if (!goOn(progress, p + 1, pages))
            return cancelled();
    }
    return files.commit() ? Result{true, {}} : failed(files.failedTarget());
}

} // namespace ReportExport
