#pragma once

#include "SheetImport.h"

#include <QDialog>

class Dialogs;
class QLabel;
class QPushButton;
class QTableWidget;

// What an import will do before it writes: the first rows as they will be stored, how many rows
// there are and, when any row is wrong, the list of problems, which can be printed (through the
// report preview) or saved. Accepted only for a sheet without problems.
class ImportPreview : public QDialog
{
    Q_OBJECT
public:
    ImportPreview(const SheetImport::Plan& plan, const QString& fileName, const QString& sheetName,
                  Dialogs& dialogs, QWidget* parent = nullptr);

    static constexpr int shownRows = 20;

    QLabel* summaryLabel() const { return m_summary; }
    QTableWidget* recordsTable() const { return m_records; }
    QTableWidget* problemsTable() const { return m_problems; }
    QPushButton* importButton() const { return m_import; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The problem list as a report: its layout and rows.
    static void showProblems(const SheetImport::Plan& plan, const QString& fileName, Dialogs& dialogs);
    // Writes the problem list as CSV (UTF-8 with its mark, semicolons) for a spreadsheet program.
    // Empty when written; otherwise the Turkish message saying why nothing was.
    static QString saveProblems(const SheetImport::Plan& plan, const QString& path);

private:
    void saveProblemsAs();

    const SheetImport::Plan& m_plan;
    QString m_fileName;
    Dialogs& m_dialogs;
    QLabel* m_summary;
    QTableWidget* m_records;
    QTableWidget* m_problems;
    QPushButton* m_import;
    QPushButton* m_print;
    QPushButton* m_save;
    QPushButton* m_cancel;
};
