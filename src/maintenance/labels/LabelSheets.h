#pragma once

#include "ReportLayout.h"

#include <QPointF>

class Database;

// The label sheets as the barcode sub-panel shows them, and the printer calibration kept in
// the settings (it moves label sheets only, never the other reports).
namespace LabelSheets {

enum class Kind {
    Random,     // `Barkodyaz`
    Sequential, // `Barkodsrlyaz`
    Books,      // the library's own book numbers, title under the code
    TestPage,   // a frame around each label's place, to check the calibration against a sheet
};

// The layout of a sheet of this kind whose first `usedLabels` places are already used,
// everything moved by `offset` (mm, right and down).
ReportLayout layout(Kind kind, int usedLabels = 0, QPointF offset = {});

// Calibration offsets: how far the printer's output must move, in mm, each within ±maxOffset.
inline constexpr double maxOffset = 20;
QPointF offset(Database& db); // (0, 0) until written
void writeOffset(Database& db, QPointF offset);

} // namespace LabelSheets
