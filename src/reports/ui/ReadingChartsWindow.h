#pragma once

#include "ReadingStatistics.h"

#include <QWidget>
#include <functional>

class Dialogs;
class QChartView;
class QPrinter;
class QTabWidget;

// The reading charts of the current period or of one archived period, one chart per tab: books
// read per class and branch (bars), per month (a line; the current period only), the most-read
// titles and the readers with most books (horizontal bars). The chart shown can be printed and
// saved as PNG or PDF. A window of its own beside the main window, not modal.
class ReadingChartsWindow : public QWidget
{
    Q_OBJECT
public:
    // Reads the figures at once; throws DbError when the engine fails.
    ReadingChartsWindow(ReadingStatistics statistics, Dialogs& dialogs, QWidget* parent = nullptr);

    int chartCount() const;
    QChartView* chart(int index) const;
    void showChart(int index);

    // The chart shown now, written to a file of the chosen name; false (with a message) when the
    // file cannot be written or may not be (see WriteTargets).
    bool savePng(const QString& path);
    bool savePdf(const QString& path);
    // The print dialog; tests replace it. True when the user chose a printer.
    void setPrinterChooser(std::function<bool(QPrinter&)> chooser) { m_choosePrinter = std::move(chooser); }

    void printShown();
    void savePngAsked();
    void savePdfAsked();

private:
    QChartView* barChart(const QString& title, const QList<ReadingCount>& counts, bool horizontal);
    QChartView* lineChart(const QString& title, const QList<ReadingCount>& counts);
    QChartView* shown() const;
    QString suggestedName(const QString& extension) const;
    // Shows what kept a chart from being saved; true when nothing did (`problem` is empty).
    bool saved(const QString& problem);

    Dialogs& m_dialogs;
    QString m_periodCaption;
    QTabWidget* m_tabs;
    std::function<bool(QPrinter&)> m_choosePrinter;
};

namespace ReadingChartsKit {
// Reads the figures and shows a new charts window beside `parent`; nullptr when the engine
// failed (its message was shown).
ReadingChartsWindow* open(Database& db, std::optional<QString> period, Dialogs& dialogs, QWidget* parent);
} // namespace ReadingChartsKit
