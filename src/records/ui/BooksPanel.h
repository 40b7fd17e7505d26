#pragma once

#include "BookList.h"
#include "Books.h"
#include "ContentPanel.h"
#include "FramePictures.h"

#include <functional>

class AdminGate;
class Database;
class Dialogs;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// The books panel: one book at a time from the book list, with a navigator, the add form,
// updating in place, deleting, and the incremental search. Adding, updating and deleting pass
// the administrator lock first; the lock decides what a wrong password shows.
class BooksPanel : public ContentPanel
{
    Q_OBJECT
public:
    enum class State { Browse, Adding, Updating };

    BooksPanel(Database& db, Dialogs& dialogs, AdminGate& gate, QWidget* parent = nullptr);

    // Re-reads the list in the standard order (shelf counts change through lending and
    // returning while the panel is hidden) and puts the panel into Browse.
    void prepareOpening() override;

    // Reads the list anew in the standard order from the first book on: after a close, a
    // restore or an import.
    void rereadList();

    State state() const { return m_state; }
    const BookList& list() const { return *m_list; }
    int currentRow() const { return m_row; }
    // The book the browse view shows; an empty book when the list is empty.
    Book currentBook() const;
    bool searchOpen() const;

    // The operations, as the buttons start them.
    void startAdd();
    void saveNewBook();
    void cancelAdd();
    void startUpdate();
    void saveUpdate();
    void cancelUpdate();
    void deleteBook();
    void openSearch();
    void closeSearch();

protected:
    void resetOnClose() override;

private:
    void buildBrowseView();
    void buildAddForm();
    void buildSearchBox();
    QToolButton* makeLargeButton(const QString& caption, const QString& objectName,
                                 FramePictures::Picture picture, int x);

    void showRow(int row);
    void reopenStandard();
    void setBrowseFieldsEnabled(bool enabled, bool withShelfCount);
    void setLargeButtonsEnabled(bool enabled);
    void showUpdateButtons(bool shown);
    void clearAddFields(bool enabled);
    void find();
    // Runs an operation; an engine failure is shown and ends it (false).
    bool guarded(const std::function<void()>& operation);

    Database& m_db;
    Dialogs& m_dialogs;
    AdminGate& m_gate;
    Books m_books;
    BookList* m_list;
    State m_state = State::Browse;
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
    QWidget* m_navigator = nullptr;
    QToolButton* m_firstButton = nullptr;
    QToolButton* m_previousButton = nullptr;
    QToolButton* m_nextButton = nullptr;
    QToolButton* m_lastButton = nullptr;
    QPushButton* m_cancelUpdateButton = nullptr;
    QPushButton* m_saveUpdateButton = nullptr;

    QToolButton* m_addButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    QToolButton* m_updateButton = nullptr;
    QToolButton* m_findButton = nullptr;

    QGroupBox* m_addGroup = nullptr;
    QLineEdit* m_newNumberEdit = nullptr;
    QLineEdit* m_newTitleEdit = nullptr;
    QLineEdit* m_newAuthorEdit = nullptr;
    QLineEdit* m_newPublisherEdit = nullptr;
    QLineEdit* m_newCopiesEdit = nullptr;
    QPushButton* m_cancelAddButton = nullptr;
    QPushButton* m_saveBookButton = nullptr;
    QToolButton* m_closeAddButton = nullptr;

    QGroupBox* m_searchGroup = nullptr;
    QComboBox* m_searchFieldCombo = nullptr;
    QLineEdit* m_searchValueEdit = nullptr;
    QPushButton* m_closeSearchButton = nullptr;
};
