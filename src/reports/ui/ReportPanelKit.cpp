/*
 * Builds the widgets that report panels share: editable pickers whose contents can be replaced
 * without emitting signals, a read-only student grid showing three columns, and link labels
 * coloured by what a report link needs. show presents the outcome of a report run, either a
 * message or the report itself.
 */
#include "ReportPanelKit.h"

#include "Dialogs.h"
#include "ReportLayout.h"
#include "ReportLinks.h"
#include "ReportRun.h"
#include "RowModel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {
// No student row is ever deleted from a report grid.
class SwallowCtrlDelete : public QObject
{
public:
    using QObject::QObject;

protected:
    // Only Ctrl+Delete is swallowed; the keypad bit is masked so the keypad Delete key counts too.
    // Ctrl+Shift+Delete and a plain Delete pass on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Delete &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

namespace ReportPanelKit {

QComboBox* picker(QWidget* parent, const QString& objectName)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    // Editable for typing, but NoInsert keeps typed text out of the list, and no completer means
    // typing never fills in a list entry. Index -1 starts with nothing chosen.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->setMaxVisibleItems(15);
    box->setCurrentIndex(-1);
    return box;
}

void refill(QComboBox* picker, const QStringList& items, const QString& text)
{
    // Signals stay blocked until the function returns, so clearing and refilling fires no index or
    // text change. The typed text is then put back with no item chosen.
    const QSignalBlocker quiet(picker);
    picker->clear();
    picker->addItems(items);
    picker->setCurrentIndex(-1);
    picker->setEditText(text);
}

void setQuietly(QComboBox* picker, const QString& text)
{
    const QSignalBlocker quiet(picker);
    // An editable box's line edit takes the text directly; the other branch covers a box with no
    // line edit.
    if (picker->lineEdit())
        picker->lineEdit()->setText(text);
    else
        picker->setEditText(text);
}

QTableView* studentGrid(QWidget* parent, const QString& objectName, RowModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(objectName);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->hide();
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filter is parented to the grid and deleted with it.
    grid->installEventFilter(new SwallowCtrlDelete(grid));
    // The grid shows number, first name and surname; further columns only serve the queries.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, [grid, model] {
        grid->horizontalHeader()->resizeSection(0, 56);
        grid->horizontalHeader()->resizeSection(1, 72);
        for (int c = 0; c < model->columnCount(); ++c)
            grid->setColumnHidden(c, c >= 3);
        if (model->columnCount() >= 3)
            grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    });
    return grid;
}

LinkLabel* link(QWidget* parent, const QString& text, const LinkColours& colours, const QString& objectName,
                int x, int y, int width)
{
    auto* label = new LinkLabel(text, colours, parent);
    label->setObjectName(objectName);
    // Link labels are always 20 pixels high; position and width come from the caller.
    label->setGeometry(x, y, width, 20);
    return label;
}

LinkLabel* reportLink(QWidget* parent, const ReportLinks::Link& link, int x, int y, int width)
{
    using ReportLinks::Pick;
    // The first matching flag wins, in the order Student, Branch, Class, DayCount. A link that
    // needs Class and DayCount gets the class-list colours; one that needs none gets the
    // whole-school colours.
    const auto colours = [&link] {
        if (link.required.testFlag(Pick::Student))
            return ReportLinkColours::selectedStudents();
        if (link.required.testFlag(Pick::Branch))
            return ReportLinkColours::branchLists();
        if (link.required.testFlag(Pick::Class))
            return ReportLinkColours::classLists();
        if (link.required.testFlag(Pick::DayCount))
            return ReportLinkColours::overdueBooks();
        return ReportLinkColours::wholeSchool();
    };
    return ReportPanelKit::link(parent, link.caption, colours(), link.objectName + u"LinkLabel"_s, x, y,
                                width);
}

void show(Dialogs& dialogs, const std::optional<ReportRun>& run)
{
    if (!run)
        return;
    // A run that is not ready shows its message. A ready run whose layout is not found shows
    // nothing.
    if (!run->ready())
        dialogs.information(run->message);
    else if (const ReportLayout* layout = ReportLayouts::find(run->layout))
        dialogs.showReport(*layout, run->rows);
}

} // namespace ReportPanelKit
