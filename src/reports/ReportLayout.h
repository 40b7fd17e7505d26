#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

// A report layout as data. Texts are templates: "{COLUMN}" prints the current row's value,
// "{COLUMN|date}" a stored moment as dd.MM.yyyy, "{COLUMN|moment}" as dd.MM.yyyy HH:mm:ss,
// "{#}" the row number, "{sum:COLUMN}" the sum of a column over the group (in a group footer)
// or over the report (anywhere else), "{today}" the run date; the rest prints as it stands.
// Title texts read the first row, the summary the last one; with no rows the column parts
// print empty and sums as 0.

struct ReportColumn
{
    QString caption;
    double width = 0; // mm
    bool centred = false;
    bool captionCentred = false;
    QString cell; // template
};

enum class TitleStyle {
    DateUnder,       // title centred, the run date right-aligned under it
    DateOnTitleLine, // title centred, the run date at the right end of the same line
    StudentTitle,    // 35 mm: title, run date centred under it, then the student box
    StudentFrame,    // a framed box: number and run date, then the name, 14 pt
};

enum class HeadingPlace { PageHeader, GroupHeader };
enum class Numbering { Continuous, PerGroup };

// How a label sheet is laid on the paper. A sheet has five columns of fourteen 40 × 20 mm
// labels; labels fill a column from the top, then the next column, then the next page.
struct LabelSheet
{
    static constexpr int labelsPerPage = 70;

    int usedLabels = 0;      // places of the first page already used (0-69): the first label takes the next
    QPointF offset;          // printer calibration in mm, right and down; moves everything printed
    bool frames = false;     // a frame and the place number on every place of each page (test page)
    bool bookLabels = false; // rows carry `Barkod` (a book number) and `KTPADI`: EAN-13 where the
                             // number allows it, Code 128 otherwise, the title under the code
};

// Notice sheets: one notice per group (the layout's group key), several to a page with a
// dashed cut line between two of them. A notice moves whole to the next page when it does not
// fit the rest of one; only a notice taller than a page runs on. A change of `newPageKey`'s
// value starts a new page. Its book rows use the layout's columns; the texts are templates
// that read the notice's first row.
struct NoticeSheet
{
    QString newPageKey;       // template, e.g. "{OGRSNF}/{OGRSB}"
    QString heading;          // centred, bold: who sends it
    QString subject;          // centred under it, the run date at the right end of its line
    QString address;          // the greeting line
    QStringList body;         // one text per line
    QString signatureCaption; // under the signature line, at the right
};

struct ReportLayout
{
    QString name;
    double leftMargin = 20; // mm; top, right and bottom margins are 10 mm
    double listWidth = 130;
    TitleStyle titleStyle = TitleStyle::DateUnder;
    QString title;
    QString titleSecondLine; // StudentFrame only
    HeadingPlace headingPlace = HeadingPlace::PageHeader;
    QString groupKey;     // column; empty means no groups
    QString groupCaption; // printed above the heading row in the group header
    bool groupStudentBox = false;
    bool keepGroupTogether = false;
    Numbering numbering = Numbering::Continuous;
    QList<ReportColumn> columns; // left to right, the row-number column "Sıra" first
    QString groupFooter;
    QString summary; // one line per "\n", on the last page under the rows
    bool shadeEvenRows = false;
    bool thinHeadingRule = false;
    bool dottedRowRules = false;

    // Label sheets: one EAN-13 label per row of the column `Barkod`.
    bool labelSheet = false;
    LabelSheet labels;

    // Notice sheets: blocks per group instead of a list (see NoticeSheet).
    bool noticeSheet = false;
    NoticeSheet notices;
};

namespace ReportLayouts {

// The layout of the given name (as the callers name them, e.g. "snflist"); nullptr if unknown.
const ReportLayout* find(const QString& name);
// Every layout, in a fixed order.
const QList<ReportLayout>& all();

} // namespace ReportLayouts
