#pragma once

#include "DataFolder.h"
#include "SheetImport.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class Database;
class Dialogs;
class ImportPreview;
class QWidget;

// The four list entries of the operations hub: importing books or students from a spreadsheet
// (file, question, sheet, reading, checking, preview, safety copy, writing) and exporting either
// table to an .xlsx that then opens in the desktop's spreadsheet program. Every step can be
// cancelled and a cancel changes nothing.
class SpreadsheetWork : public QObject
{
    Q_OBJECT
public:
    enum class Step { Reading, Checking, SafetyCopy, Writing, Exporting };

    SpreadsheetWork(Database& db, std::function<QString()> databaseKey, DataFolder dataFolder,
                    Dialogs& dialogs, QWidget* window);

    // True when rows were written (the lists must be read anew).
    bool importList(SheetImport::List list);
    // True when the file was written.
    bool exportList(SheetImport::List list);

    static QString importFilter();
    static QString exportFilter();

    // Seams for tests and screenshots: how the preview is run (default: modal, true when
    // accepted); what every progress report also passes through (false cancels); how a file is
    // handed to the desktop (false when nothing can open it).
    void setPreviewRunner(std::function<bool(ImportPreview&)> runner) { m_previewRunner = std::move(runner); }
    void setProgressObserver(std::function<bool(Step, qint64, qint64)> observer)
    {
        m_progressObserver = std::move(observer);
    }
    void setFileOpener(std::function<bool(const QString&)> opener) { m_fileOpener = std::move(opener); }
    // How the sheet of a workbook with several is chosen: from the names, the first preselected;
    // nullopt when the librarian cancels.
    using SheetChooser = std::function<std::optional<int>(const QString& prompt, const QStringList& sheets)>;
    void setSheetChooser(SheetChooser chooser) { m_sheetChooser = std::move(chooser); }

private:
    std::function<bool(qint64, qint64)> progressFor(Step step, const QString& label);

    Database& m_db;
    std::function<QString()> m_databaseKey;
    DataFolder m_dataFolder;
    Dialogs& m_dialogs;
    QWidget* m_window;
    std::function<bool(ImportPreview&)> m_previewRunner;
    std::function<bool(Step, qint64, qint64)> m_progressObserver;
    std::function<bool(const QString&)> m_fileOpener;
    SheetChooser m_sheetChooser;
};
