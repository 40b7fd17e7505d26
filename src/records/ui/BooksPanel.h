#pragma once

#include "BookList.h"
#include "Books.h"
#include "RecordPanel.h"

#include <functional>

class AdminGate;
class Database;
class Dialogs;
class OverlayGroupBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class RecordNavigator;
class RecordSearchBox;

// The books panel: one book at a time from the book list, with a navigator, the add form,
// updating in place, deleting, and the incremental search. Adding, updating and deleting pass
// the administrator lock first; the lock decides what a wrong password shows.
//
// Three states: Browse (fields read only, all four large buttons), Adding (the add form over
// the browse view, only "Kitap Ekle" enabled; after a save its fields stay disabled until the
// next "Kitap Ekle") and Updating (the list holds the books with the number being updated,
// fields editable, "İptal" and "Değişikliği Kaydet" in the navigator's place, no large
// button). The search box is an overlay of Browse. applyState() sets every control from them.
class BooksPanel : public RecordPanel
{
    Q_OBJECT
public:
    BooksPanel(Database& db, Dialogs& dialogs, AdminGate& gate, QWidget* parent = nullptr);

    // Re-reads the list in the standard order (shelf counts change through lending and
    // returning while the panel is hidden) and puts the panel into Browse.
    void prepareOpening() override;

    // Reads the list anew in the standard order from the first book on: after a close, a
    // restore or an import.
    void rereadList();

    const BookList& list() const { return *m_list; }
    int currentRow() const { return m_row; }
    // The book the browse view shows; an empty book when the list is empty.
    Book currentBook() const;
    bool searchOpen() const { return m_searchOpen; }

    // The operations, as the buttons start them.
    void startAdd();
    void saveNewBook();
    void cancelAdd() override;
    void startUpdate();
    void saveUpdate();
    void cancelUpdate() override;
    void deleteBook();
    void openSearch();
    void closeSearch();

protected:
    void resetOnClose() override;

private:
    void buildBrowseView();
    void buildLargeButtons();
    void buildAddForm();
    void buildSearchBox();

    // Puts every control in line with the state (the state table in one place).
    void applyState();
    void showRow(int row);
    void reopenStandard();
    void clearAddFields();
    void find();
    // Runs an operation through the error boundary; false when the engine failed (shown).
    bool guardedStep(const std::function<void()>& operation);
    // Puts the cursor in the field a refusal points at.
    static void focusRefused(const QList<QLineEdit*>& fields, Books::Field field);
    QList<QLineEdit*> browseFields() const;
    QList<QLineEdit*> addFields() const;

    Dialogs& m_dialogs;
    Books m_books;
    BookList* m_list;
    bool m_searchOpen = false;
    bool m_addFieldsOpen = false; // the add form's fields take input (not after a save)
    bool m_saveNewEnabled = false;
    bool m_updateEdited = false;
    int m_row = -1;
    QString m_heldNumber; // the number of the book last updated or deleted; filters a new add form
    BookKey m_updating;   // the book being updated

    QGroupBox* m_browseGroup = nullptr;
    QLineEdit* m_numberEdit = nullptr;
    QLineEdit* m_titleEdit = nullptr;
    QLineEdit* m_authorEdit = nullptr;
    QLineEdit* m_publisherEdit = nullptr;
    QLineEdit* m_copiesEdit = nullptr;
    QLineEdit* m_shelfEdit = nullptr;
    RecordNavigator* m_navigator = nullptr;
    QPushButton* m_cancelUpdateButton = nullptr;
    QPushButton* m_saveUpdateButton = nullptr;

    QToolButton* m_addButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    QToolButton* m_updateButton = nullptr;
    QToolButton* m_findButton = nullptr;

    OverlayGroupBox* m_addGroup = nullptr;
    QLineEdit* m_newNumberEdit = nullptr;
    QLineEdit* m_newTitleEdit = nullptr;
    QLineEdit* m_newAuthorEdit = nullptr;
    QLineEdit* m_newPublisherEdit = nullptr;
    QLineEdit* m_newCopiesEdit = nullptr;
    QPushButton* m_cancelAddButton = nullptr;
    QPushButton* m_saveBookButton = nullptr;
    QToolButton* m_closeAddButton = nullptr;

    RecordSearchBox* m_searchBox = nullptr;
};
