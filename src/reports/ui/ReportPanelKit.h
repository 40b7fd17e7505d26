#pragma once

#include "LinkLabel.h"

#include <QStringList>
#include <optional>

class Dialogs;
namespace ReportLinks {
struct Link;
}
class QComboBox;
struct ReportRun;
class QTableView;
class QWidget;
class RowModel;

// What the two report panels share: pickers whose list is rebuilt without touching their text,
// the read-only student grid, and the report entries.
namespace ReportPanelKit {

// A drop-down list whose text may also be typed; no inline completion, so what is typed is
// what the statements receive.
QComboBox* picker(QWidget* parent, const QString& objectName);
// Replaces the list and sets the text, both without change signals.
void refill(QComboBox* picker, const QStringList& items, const QString& text = {});
// Sets the text without change signals.
void setQuietly(QComboBox* picker, const QString& text);

// Whole rows selected, no editing, the vertical scroll bar always shown, Ctrl+Delete swallowed.
QTableView* studentGrid(QWidget* parent, const QString& objectName, RowModel* model);

// A report entry at (x, y) of `parent`, one line high.
LinkLabel* link(QWidget* parent, const QString& text, const LinkColours& colours, const QString& objectName,
                int x, int y, int width);

// A report link of ReportLinks at (x, y) of `parent`: its caption, its object name, and the
// colours of its kind (a student's, a branch's, a class's, the late books', the whole school's).
LinkLabel* reportLink(QWidget* parent, const ReportLinks::Link& link, int x, int y, int width);

// What a link ends with: its message in a box, or its report in the preview. Nothing when the
// engine failed (`run` empty: the error box was shown).
void show(Dialogs& dialogs, const std::optional<ReportRun>& run);

} // namespace ReportPanelKit
