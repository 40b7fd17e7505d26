#pragma once

#include "SafetyCopies.h"

#include <QDialog>

class Dialogs;
class QLabel;
class QPushButton;
class QTreeWidget;

// The choice of the copy to restore: the safety copies the program kept (moment and operation,
// newest first) or any database backup file picked with "Yedek Dosyası Seç...".
class DatabaseRestoreDialog : public QDialog
{
    Q_OBJECT
public:
    DatabaseRestoreDialog(const QList<SafetyCopies::Entry>& safetyCopies, const QString& backupFolder,
                          Dialogs& dialogs, QWidget* parent = nullptr);

    // The file chosen, once accepted.
    QString chosenPath() const { return m_chosen; }

    QTreeWidget* safetyCopyList() const { return m_list; }
    QPushButton* chooseFileButton() const { return m_chooseFile; }
    QPushButton* restoreButton() const { return m_restore; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void chooseFile();
    void restoreSelected();

    Dialogs& m_dialogs;
    QString m_backupFolder;
    QString m_chosen;
    QTreeWidget* m_list;
    QPushButton* m_chooseFile;
    QPushButton* m_restore;
    QPushButton* m_cancel;
};
