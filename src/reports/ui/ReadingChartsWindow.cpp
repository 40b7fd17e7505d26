#include "ReadingChartsWindow.h"

#include "Dialogs.h"
#include "ErrorBoundary.h"
#include "ExportFiles.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>

using namespace Qt::StringLiterals;

namespace {

QString notSaved(const QString& path)
{
    return u"Grafik kaydedilemedi: %1"_s.arg(QDir::toNativeSeparators(path));
}

// Whole books on the value axis: ticks at round steps from 0.
QValueAxis* countAxis(const QList<ReadingCount>& counts)
{
    qint64 most = 0;
    for (const ReadingCount& count : counts)
        most = std::max(most, count.books);
    auto* axis = new QValueAxis;
    axis->setLabelFormat(u"%d"_s);
    axis->setRange(0, std::max<qint64>(most + most / 10 + 1, 5));
    axis->applyNiceNumbers();
    axis->setTitleText(u"Kitap sayısı"_s);
    return axis;
}

QChart* newChart(const QString& title)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSize(13);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

QChartView* viewOf(QChart* chart)
{
    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// The chart drawn whole on a device of any size.
void drawChart(QChartView* view, QPainter& painter, const QRectF& target)
{
    view->render(&painter, target, view->rect());
}

} // namespace

ReadingChartsWindow::ReadingChartsWindow(ReadingStatistics statistics, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), m_dialogs(dialogs)
{
    setObjectName(u"readingChartsWindow"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    m_periodCaption = statistics.isArchive() ? statistics.period() + u" Dönemi"_s : u"Bu Dönem"_s;
    setWindowTitle(u"Okuma Grafikleri - "_s + m_periodCaption);
    resize(900, 620);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"chartsTabWidget"_s);
    m_tabs->addTab(barChart(u"Sınıf ve Şubelere Göre Okunan Kitaplar (%1)"_s.arg(m_periodCaption),
                            statistics.perClassAndBranch(), false),
                   u"Sınıf / Şube"_s);
    if (!statistics.isArchive())
        m_tabs->addTab(
            lineChart(u"Aylara Göre Okunan Kitaplar (%1)"_s.arg(m_periodCaption), statistics.perMonth()),
            u"Aylar"_s);
    m_tabs->addTab(
        barChart(u"En Çok Okunan 20 Kitap (%1)"_s.arg(m_periodCaption), statistics.mostReadTitles(), true),
        u"En Çok Okunan Kitaplar"_s);
    m_tabs->addTab(barChart(u"En Çok Kitap Okuyan 20 Öğrenci (%1)"_s.arg(m_periodCaption),
                            statistics.topReaders(), true),
                   u"En Çok Okuyanlar"_s);

    auto* print = new QPushButton(u"Yazdır"_s, this);
    print->setObjectName(u"printChartButton"_s);
    auto* png = new QPushButton(u"PNG Olarak Kaydet"_s, this);
    png->setObjectName(u"savePngButton"_s);
    auto* pdf = new QPushButton(u"PDF Olarak Kaydet"_s, this);
    pdf->setObjectName(u"savePdfButton"_s);
    auto* close = new QPushButton(u"Kapat"_s, this);
    close->setObjectName(u"closeChartsButton"_s);
    connect(print, &QPushButton::clicked, this, &ReadingChartsWindow::printShown);
    connect(png, &QPushButton::clicked, this, &ReadingChartsWindow::savePngAsked);
    connect(pdf, &QPushButton::clicked, this, &ReadingChartsWindow::savePdfAsked);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(png);
    buttons->addWidget(pdf);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);

    m_choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
}

QChartView* ReadingChartsWindow::barChart(const QString& title, const QList<ReadingCount>& counts,
                                          bool horizontal)
{
    QChart* chart = newChart(title);
    auto* set = new QBarSet(u"Kitap sayısı"_s);
    set->setColor(QColor(24, 89, 160));
    QStringList labels;
    // Horizontal bars read from the top: the largest first, so they go in reversed.
    QList<ReadingCount> ordered = counts;
    if (horizontal)
        std::reverse(ordered.begin(), ordered.end());
    for (const ReadingCount& count : ordered) {
        *set << double(count.books);
        labels << count.label;
    }
    QAbstractBarSeries* series = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                            : static_cast<QAbstractBarSeries*>(new QBarSeries);
    series->append(set);
    series->setBarWidth(horizontal ? 0.75 : 0.6);
    series->setLabelsVisible(true);
    series->setLabelsFormat(u"@value"_s);
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    set->setLabelColor(Qt::white);
    chart->addSeries(series);

    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    QValueAxis* values = countAxis(counts);
    chart->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categories);
    series->attachAxis(values);
    QChartView* view = viewOf(chart);
    view->setObjectName(horizontal ? u"horizontalBarChartView"_s : u"barChartView"_s);
    return view;
}

QChartView* ReadingChartsWindow::lineChart(const QString& title, const QList<ReadingCount>& counts)
{
    QChart* chart = newChart(title);
    auto* series = new QLineSeries;
    series->setPointsVisible(true);
    series->setPointLabelsVisible(true);
    series->setPointLabelsFormat(u"@yPoint"_s);
    QStringList labels;
    for (int i = 0; i < counts.size(); ++i) {
        series->append(i, double(counts.at(i).books));
        labels << counts.at(i).label;
    }
    chart->addSeries(series);
    // The months as categories under their points.
    auto* months = new QBarCategoryAxis;
    months->append(labels);
    QValueAxis* values = countAxis(counts);
    chart->addAxis(months, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(months);
    series->attachAxis(values);
    QChartView* view = viewOf(chart);
    view->setObjectName(u"lineChartView"_s);
    return view;
}

int ReadingChartsWindow::chartCount() const
{
    return m_tabs->count();
}

QChartView* ReadingChartsWindow::chart(int index) const
{
    return qobject_cast<QChartView*>(m_tabs->widget(index));
}

void ReadingChartsWindow::showChart(int index)
{
    m_tabs->setCurrentIndex(index);
}

QChartView* ReadingChartsWindow::shown() const
{
    return chart(m_tabs->currentIndex());
}

QString ReadingChartsWindow::suggestedName(const QString& extension) const
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString name = m_tabs->tabText(m_tabs->currentIndex()) + u" - "_s + m_periodCaption;
    name.replace(u'/', u'-');
    return QDir(folder).filePath(name + u'.' + extension);
}

bool ReadingChartsWindow::saved(const QString& problem)
{
    if (!problem.isEmpty())
        m_dialogs.critical(problem);
    return problem.isEmpty();
}

bool ReadingChartsWindow::savePng(const QString& path)
{
    const auto draw = [this](const QString& part) {
        // Twice the screen size, so that the picture stays sharp on a board or a slide.
        QChartView* view = shown();
        QImage image(view->size() * 2, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            drawChart(view, painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
        }
        return image.save(part, "PNG");
    };
    return saved(ExportFiles::writeOne(path, draw, notSaved(path)));
}

bool ReadingChartsWindow::savePdf(const QString& path)
{
    const auto draw = [this](const QString& part) {
        QPdfWriter writer(part);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        writer.setResolution(150);
        writer.setTitle(m_tabs->tabText(m_tabs->currentIndex()));
        writer.setCreator(u"Okuvan"_s);
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
        drawChart(shown(), painter, QRectF(0, 0, page.width(), page.height()));
        return painter.end();
    };
    return saved(ExportFiles::writeOne(path, draw, notSaved(path)));
}

void ReadingChartsWindow::printShown()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!m_choosePrinter || !m_choosePrinter(printer))
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_dialogs.critical(u"Yazıcıya ulaşılamadı."_s);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    drawChart(shown(), painter,
              QRectF(printer.pageLayout()
                         .paintRectPixels(printer.resolution())
                         .translated(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft())));
    painter.end();
}

void ReadingChartsWindow::savePngAsked()
{
    const QString path =
        m_dialogs.saveFile(u"Grafiği PNG Olarak Kaydet"_s, u"PNG resmi (*.png)"_s, suggestedName(u"png"_s));
    if (!path.isEmpty())
        savePng(path);
}

void ReadingChartsWindow::savePdfAsked()
{
    const QString path =
        m_dialogs.saveFile(u"Grafiği PDF Olarak Kaydet"_s, u"PDF belgesi (*.pdf)"_s, suggestedName(u"pdf"_s));
    if (!path.isEmpty())
        savePdf(path);
}

namespace ReadingChartsKit {
ReadingChartsWindow* open(Database& db, std::optional<QString> period, Dialogs& dialogs, QWidget* parent)
{
    const auto window = guarded(dialogs, [&] {
        return new ReadingChartsWindow(ReadingStatistics(db, std::move(period)), dialogs, parent);
    });
    if (!window)
        return nullptr;
    (*window)->show();
    return *window;
}
} // namespace ReadingChartsKit
