#pragma once

#include "DataFolder.h"
#include "SheetImport.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class Database;
class Dialogs;
class QWidget;

// The four list entries of the operations hub: importing books or students from a spreadsheet
// (file, question, sheet, reading, checking, preview, safety copy, writing; each through Dialogs) and
// exporting either table to an .xlsx that then opens in the desktop's spreadsheet program. Every step can be
// cancelled and a cancel changes nothing.
class SpreadsheetWork : public QObject
{
    Q_OBJECT
public:
    SpreadsheetWork(Database& db, std::function<QString()> databaseKey, DataFolder dataFolder,
                    Dialogs& dialogs, QWidget* window);

    // True when rows were written (the lists must be read anew).
    bool importList(SheetImport::List list);
    // True when the file was written.
    bool exportList(SheetImport::List list);

    static QString importFilter();
    static QString exportFilter();

    // A seam for tests: how a file is handed to the desktop (false when nothing can open it).
    void setFileOpener(std::function<bool(const QString&)> opener) { m_fileOpener = std::move(opener); }

private:
    std::function<bool(qint64, qint64)> progressFor(const QString& label);

    Database& m_db;
    std::function<QString()> m_databaseKey;
    DataFolder m_dataFolder;
    Dialogs& m_dialogs;
    QWidget* m_window;
    std::function<bool(const QString&)> m_fileOpener;
};
