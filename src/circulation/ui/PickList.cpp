#include "PickList.h"

#include "RowModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>

PickList::PickList(RowModel* model, QWidget* parent) : QTableView(parent), m_model(model)
{
    setModel(model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit picked(index.row());
    });
    // A shortcut rather than a key handler: the main window turns a plain Enter into a move
    // to the next control before the list would see it.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* pickKey = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WidgetShortcut);
        connect(pickKey, &QShortcut::activated, this, [this] {
            if (currentIndex().isValid())
                emit picked(currentIndex().row());
        });
    }
}

void PickList::showColumns(const QList<Column>& columns)
{
    for (int c = 0; c < m_model->columnCount(); ++c)
        setColumnHidden(c, true);
    for (const Column& column : columns) {
        const int index = m_model->columnIndex(column.name);
        if (index < 0)
            continue;
        m_model->setCaption(column.name, column.caption);
        setColumnHidden(index, false);
        setColumnWidth(index, column.width);
    }
    m_model->headerDataChanged(Qt::Horizontal, 0, std::max(0, m_model->columnCount() - 1));
}

void PickList::enter()
{
    setFocus(Qt::OtherFocusReason);
    if (!currentIndex().isValid() && m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0, 0));
    selectRow(currentIndex().row());
}

void PickList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
