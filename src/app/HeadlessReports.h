#pragma once

#include <QMap>
#include <QStringList>

class Database;

// A report of the reports panels written to PDF without a window: `okuvan --report NAME --pdf FILE`.
struct ReportRequest
{
    QString name;                   // a layout's name, as reportNames() lists them
    QMap<QString, QString> options; // "class", "branch", "period", "days", "student", "session"
};

struct ReportJobResult
{
    QString problem;         // empty when the PDF was written
    bool wrongUsage = false; // an unknown report or a missing option rather than a failure
    int pages = 0;
};

// The reports a job can write, by name.
QStringList reportNames();
// Runs the report's statement with the options, lays the rows out and writes the PDF under a
// temporary name, renamed when complete. Needs a QGuiApplication (fonts).
ReportJobResult writeReportPdf(Database& db, const ReportRequest& request, const QString& pdfPath);
