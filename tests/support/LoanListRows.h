#pragma once

#include <QStringList>
#include <QTreeWidget>

// The rows of a student's loan list as "number|title|lent|late", with "!" after a row drawn in
// the late colour, so that a test sees the text and the colour together.
inline QStringList loanListRows(const QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column)
            cells << item->text(column);
        const bool coloured = item->background(0).style() != Qt::NoBrush;
        rows << cells.join(u'|') + (coloured ? QStringLiteral("!") : QString());
    }
    return rows;
}
