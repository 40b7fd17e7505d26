#pragma once

#include "ReportExport.h"

#include <QDialog>

class Dialogs;
class PageView;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class Report;
struct ReportLayout;
struct ReportRows;

// The preview of a report: opens at 100 % on the first page, paints only the pages in view,
// and offers page navigation, zoom, find, printing (the system's print dialog) and the exports.
// File names and messages go through Dialogs.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    using Format = ReportExport::Format;

    ReportPreview(const Report& report, Dialogs& dialogs, QWidget* parent = nullptr);

    // Lays the rows out in the layout and shows the preview until the user closes it.
    static void run(const ReportLayout& layout, const ReportRows& rows, Dialogs& dialogs,
                    QWidget* parent = nullptr);
    // Lays the rows out and prints them through the system's print dialog, without the preview.
    // False when cancelled or the printer could not be reached (the latter with a message).
    static bool printWithoutPreview(const ReportLayout& layout, const ReportRows& rows, Dialogs& dialogs,
                                    QWidget* parent = nullptr);

    PageView* pageView() const { return m_view; }
    int currentPage() const; // 0-based
    void goToPage(int index);
    // Finds the text (Turkish case-blind) from the page after the last find on, wrapping round;
    // shows that page with the text marked. False, with a message, when no page holds it.
    bool findNext(const QString& text);
    // Asks for a file name and writes the report in that format, overwriting the file.
    bool exportAs(Format format);
    void print();

private:
    void buildToolBar();
    void applyZoomChoice(int index);
    void showPageNumber(int index);

    const Report& m_report;
    Dialogs& m_dialogs;
    PageView* m_view = nullptr;
    QSpinBox* m_pageSpin = nullptr;
    QLabel* m_pageCountLabel = nullptr;
    QComboBox* m_zoomCombo = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QString m_lastFind;
    int m_lastFoundPage = -1;
};
