#pragma once

#include <QList>
#include <QTableView>

class RowModel;

// The list from which the librarian picks one of several matches: whole rows, read-only.
// A double-click or Enter on a row picks it; Ctrl+Delete, which deletes the shown row in an
// editable grid, does nothing here.
class PickList : public QTableView
{
    Q_OBJECT
public:
    struct Column
    {
        QString name;
        QString caption;
        int width;
    };

    explicit PickList(RowModel* model, QWidget* parent = nullptr);

    // Shows exactly these columns of the current rows, in the model's order; the rest are hidden.
    void showColumns(const QList<Column>& columns);
    // Puts the focus on the list with its first row current, for picking by keyboard.
    void enter();

signals:
    void picked(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    RowModel* m_model;
};
