#pragma once

#include "Workbook.h"

#include <QDir>
#include <QTest>

// The committed workbooks of tests/fixtures/spreadsheets (see the README there).
inline QString fixture(const QString& name)
{
    return QDir(QStringLiteral(OKUVAN_SPREADSHEET_FIXTURES)).filePath(name);
}

// The sheet of a fixture, or a failed check.
inline std::optional<SheetTable> readSheet(const QString& path, int sheet = 0, const ReadLimits& limits = {})
{
    OpenedWorkbook opened = Spreadsheets::open(path, limits);
    if (!std::holds_alternative<std::unique_ptr<Workbook>>(opened))
        return std::nullopt;
    auto read = std::get<std::unique_ptr<Workbook>>(opened)->sheet(sheet);
    if (!std::holds_alternative<SheetTable>(read))
        return std::nullopt;
    return std::get<SheetTable>(std::move(read));
}
