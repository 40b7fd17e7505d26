#include "CurrentReports.h"

#include "Branches.h"
#include "Database.h"
#include "ReportLinks.h"
#include "RowModel.h"
#include "Settings.h"

using namespace Qt::StringLiterals;

CurrentReports::CurrentReports(Database& db) : m_db(db) {}

ReportRun CurrentReports::run(Link link, const Choice& choice)
{
    return ReportLinks::run(
        m_db, ReportLinks::current().at(int(link)),
        {{}, choice.classText, choice.branchText, choice.selectedStudent, choice.dayCount});
}

QStringList CurrentReports::classes()
{
    return ReportQueries::firstColumn(m_db, u"SELECT SINIF FROM OGRNCLR GROUP BY SINIF ORDER BY SINIF"_s);
}

QStringList CurrentReports::branches()
{
    return ReportQueries::firstColumn(
        m_db, u"SELECT SUBE FROM OGRNCLR GROUP BY SUBE ORDER BY SUBE COLLATE turkish"_s);
}

QStringList CurrentReports::branchesOf(const QString& classText)
{
    const auto grade = TypedInput::readWholeNumber(classText, TypedInput::classRule);
    if (!grade)
        return {};
    return ReportQueries::firstColumn(
        m_db, u"SELECT SUBE FROM OGRNCLR WHERE SINIF = ? GROUP BY SUBE ORDER BY SUBE COLLATE turkish"_s,
        {*grade.value});
}

void CurrentReports::openStudents(RowModel& grid, const QString& classText, const QString& branchText)
{
    const auto grade = TypedInput::readWholeNumber(classText, TypedInput::classRule);
    // -1 is no class: the grid keeps its columns and shows no row.
    const qint64 value = grade.value.value_or(-1);
    if (branchText.isEmpty())
        grid.setQuery(m_db, u"SELECT NUMARA, AD, SOYAD FROM OGRNCLR WHERE SINIF = ? ORDER BY NUMARA"_s,
                      {value});
    else
        grid.setQuery(
            m_db,
            u"SELECT NUMARA, AD, SOYAD FROM OGRNCLR WHERE SINIF = ? AND SUBE = ? ORDER BY SUBE, NUMARA"_s,
            {value, Branches::stored(branchText)});
}

QString CurrentReports::storedDayCount()
{
    const auto settings = Settings::read(m_db);
    return settings ? settings->dayCount : QString();
}

QString CurrentReports::saveDayCount(const QString& typed)
{
    const auto days = TypedInput::readWholeNumber(typed, TypedInput::dayCountRule);
    if (!days)
        return days.message(u"Gün sayısı"_s);
    Settings::writeDayCount(m_db, QString::number(*days.value));
    return {};
}
