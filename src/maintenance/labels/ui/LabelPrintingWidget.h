#pragma once

#include <QWidget>

class BookList;
class Database;
class Dialogs;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
struct ReportRows;
namespace LabelSheets {
enum class Kind;
}

// The body of the barcode sub-panel: codes (random or sequential), labels for the library's
// own books, and the sheet's calibration, with the count of labels already used on the first
// sheet under them. Every print is shown in the report preview; after the preview the typed
// fields are emptied.
class LabelPrintingWidget : public QWidget
{
    Q_OBJECT
public:
    LabelPrintingWidget(Database& db, Dialogs& dialogs, QWidget* parent = nullptr);

    // The list the books panel shows: its rows are the "current list" of book labels.
    void setBookList(const BookList* list) { m_bookList = list; }

    // Opening the sub-panel: prefix and count emptied, the remembered next number proposed as
    // the start number (the typed start number stays when none is remembered).
    void prepareOpening();
    // Closing it: every field emptied.
    void clearFields();

    QTabWidget* tabs() const { return m_tabs; }
    QLineEdit* prefixEdit() const { return m_prefix; }
    QLineEdit* countEdit() const { return m_count; }
    QLineEdit* startNumberEdit() const { return m_startNumber; }
    QPushButton* randomPrintButton() const { return m_random; }
    QPushButton* sequentialPrintButton() const { return m_sequential; }
    QRadioButton* currentListRadio() const { return m_currentList; }
    QRadioButton* numberRangeRadio() const { return m_numberRange; }
    QLineEdit* firstBookNumberEdit() const { return m_firstBook; }
    QLineEdit* lastBookNumberEdit() const { return m_lastBook; }
    QPushButton* bookPrintButton() const { return m_bookPrint; }
    QDoubleSpinBox* horizontalOffsetSpin() const { return m_horizontalOffset; }
    QDoubleSpinBox* verticalOffsetSpin() const { return m_verticalOffset; }
    QPushButton* testPageButton() const { return m_testPage; }
    QSpinBox* usedLabelsSpin() const { return m_usedLabels; }

private:
    QWidget* makeCodesPage();
    QWidget* makeBooksPage();
    QWidget* makeSheetPage();
    QLineEdit* addField(QWidget* page, const QString& caption, const QString& objectName);
    void printRandom();
    void printSequential();
    void printBooks();
    void printTestPage();
    void showSheet(LabelSheets::Kind kind, const ReportRows& rows);
    void readCalibration();
    void writeCalibration();
    void updateBookCount();

    Database& m_db;
    Dialogs& m_dialogs;
    const BookList* m_bookList = nullptr;
    QTabWidget* m_tabs;
    QLineEdit* m_prefix = nullptr;
    QLineEdit* m_count = nullptr;
    QLineEdit* m_startNumber = nullptr;
    QPushButton* m_random = nullptr;
    QPushButton* m_sequential = nullptr;
    QRadioButton* m_currentList = nullptr;
    QRadioButton* m_numberRange = nullptr;
    QLineEdit* m_firstBook = nullptr;
    QLineEdit* m_lastBook = nullptr;
    QPushButton* m_bookPrint = nullptr;
    QDoubleSpinBox* m_horizontalOffset = nullptr;
    QDoubleSpinBox* m_verticalOffset = nullptr;
    QPushButton* m_testPage = nullptr;
    QSpinBox* m_usedLabels = nullptr;
};
