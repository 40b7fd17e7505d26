#include "HeadlessReports.h"

using namespace Qt::StringLiterals;

QStringList reportNames()
{
    return {};
}

ReportJobResult writeReportPdf(Database&, const ReportRequest& request, const QString&)
{
    return {u"Bilinmeyen rapor: %1"_s.arg(request.name), true, 0};
}
