#pragma once

#include "RecordPanel.h"
#include "RowModel.h"
#include "StudentLoans.h"
#include "Students.h"

#include <functional>
#include <optional>

class AdminGate;
class QAction;
class Database;
class Dialogs;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class RecordNavigator;
class RecordSearchBox;
class StudentLoansList;

// The students panel: one student at a time from the register with a navigator, the add form,
// the update of the current student, deletion, photos and the search box.
//
// Three states: Browse (fields read only, all four large buttons), Adding (the add form over
// the browse view, only "Öğrenci Ekle" enabled) and Updating (the list holds only the student
// being updated, fields editable, "İptal" in the navigator's place, no large button). The
// search box is an overlay of Browse.
class StudentsPanel : public RecordPanel
{
    Q_OBJECT
public:
    StudentsPanel(Database& db, Dialogs& dialogs, AdminGate& gate, QWidget* parent = nullptr);

    bool isSearchOpen() const { return m_searchOpen; }
    // The number of the student shown; nullopt when the list is empty.
    std::optional<qint64> currentNumber() const;
    const RowModel& list() const { return m_list; }
    StudentLoansList* loansList() const { return m_loansList; }
    QLabel* readingFiguresLabel() const { return m_readingFiguresLabel; }

    void prepareOpening() override;
    // Reads the list anew from the first student on: after a close, a restore or an import.
    void rereadList();

protected:
    void resetOnClose() override;

private:
    void buildBrowseView();
    void buildAddForm();
    void buildLargeButtons();
    void buildSearchBox();

    // Puts every control in line with the state (the state table in one place).
    void applyState();
    void showCurrent();
    void showPhoto();
    // The books the shown student holds and the reading figures; empty without a student.
    void showLoans();
    void moveTo(int row);
    void reopenList();

    void startAdd();
    void choosePhoto();
    void dropChosenPhoto();
    void saveNewStudent();
    void cancelAdd() override;
    void startUpdate();
    void saveUpdate();
    void cancelUpdate() override;
    void replacePhoto();
    void storeReplacedPhoto(const Students::Result& result);
    void copyPhoto();
    void pastePhoto();
    void removePhoto();
    void deleteStudent();
    void openSearch();
    void chooseSearchField();
    void find();
    void closeSearch();

    void clearAddForm();
    QString pickPhotoFile();
    // Runs one user operation through the error boundary: an engine failure is shown and ends it.
    void guardedStep(const std::function<void()>& operation);
    // Puts the cursor in the field a refusal points at.
    static void focusField(const QList<QLineEdit*>& edits, Students::Field field);

    Dialogs& m_dialogs;
    Students m_students;
    StudentLoans m_studentLoans;
    RowModel m_list;
    int m_current = -1;
    bool m_searchOpen = false;
    bool m_updateEdited = false;
    qint64 m_numberBeforeUpdate = 0;
    QByteArray m_chosenPhoto;

    QGroupBox* m_browseGroup = nullptr;
    QLineEdit* m_numberEdit = nullptr;
    QLineEdit* m_gradeEdit = nullptr;
    QLineEdit* m_branchEdit = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_surnameEdit = nullptr;
    QLabel* m_photoLabel = nullptr;
    StudentLoansList* m_loansList = nullptr;
    QLabel* m_readingFiguresLabel = nullptr;
    QAction* m_copyPhotoAction = nullptr;
    QAction* m_pastePhotoAction = nullptr;
    QPushButton* m_replacePhotoButton = nullptr;
    QPushButton* m_removePhotoButton = nullptr;
    QPushButton* m_saveUpdateButton = nullptr;
    RecordNavigator* m_navigator = nullptr;
    QPushButton* m_cancelUpdateButton = nullptr;

    QGroupBox* m_addGroup = nullptr;
    QLineEdit* m_newNumberEdit = nullptr;
    QLineEdit* m_newGradeEdit = nullptr;
    QLineEdit* m_newBranchEdit = nullptr;
    QLineEdit* m_newNameEdit = nullptr;
    QLineEdit* m_newSurnameEdit = nullptr;
    QLabel* m_previewLabel = nullptr;
    QPushButton* m_choosePhotoButton = nullptr;
    QPushButton* m_dropPhotoButton = nullptr;
    QPushButton* m_saveNewButton = nullptr;
    QPushButton* m_cancelAddButton = nullptr;

    QToolButton* m_addButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    QToolButton* m_updateButton = nullptr;
    QToolButton* m_findButton = nullptr;

    RecordSearchBox* m_searchBox = nullptr;
    QLineEdit* m_searchSecondValueEdit = nullptr;
    QPushButton* m_searchButton = nullptr;
};
