#pragma once

#include "Stocktake.h"

#include <QWidget>
#include <functional>

class Database;
class Dialogs;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;
class QTableWidget;
class RowModel;
struct ReportRun;
class ScanListModel;

// The body of the stocktake sub-panel. With no open session: the name and scope of a new one and
// the earlier sessions; with one open: the scan field (a keyboard-wedge scanner types digits and
// Enter into it), the answer in large type, the running totals and the session's scans.
// Every read and write goes through Stocktake; every message through Dialogs.
class StocktakeWidget : public QWidget
{
    Q_OBJECT
public:
    // Writes the safety copy before a write-off; false when none was made (the reason shown).
    using SafetyCopy = std::function<bool()>;

    StocktakeWidget(Database& db, Dialogs& dialogs, SafetyCopy safetyCopy, QWidget* parent = nullptr);

    // Opening the sub-panel: resumes the open session, or proposes a new one.
    void prepareOpening();

    bool isScanning() const;
    QLineEdit* nameEdit() const { return m_name; }
    QRadioButton* everyBookRadio() const { return m_everyBook; }
    QRadioButton* numberRangeRadio() const { return m_numberRange; }
    QLineEdit* firstNumberEdit() const { return m_firstNumber; }
    QLineEdit* lastNumberEdit() const { return m_lastNumber; }
    QPushButton* startButton() const { return m_start; }
    QTableWidget* sessionList() const { return m_sessionList; }
    QPushButton* sessionResultsButton() const { return m_sessionResults; }
    QPushButton* sessionWrittenOffButton() const { return m_sessionWrittenOff; }
    QPushButton* sessionWriteOffButton() const { return m_sessionWriteOff; }

    QLabel* sessionLabel() const { return m_sessionLabel; }
    QLineEdit* scanEdit() const { return m_scan; }
    QLabel* answerTitleLabel() const { return m_answerTitle; }
    QLabel* answerLabel() const { return m_answer; }
    QLabel* totalsLabel() const { return m_totals; }
    QTableView* scanList() const { return m_scanList; }
    RowModel* scans() const { return m_scans; }
    QPushButton* takeBackLastButton() const { return m_takeBackLast; }
    QPushButton* takeBackSelectedButton() const { return m_takeBackSelected; }
    QPushButton* resultsButton() const { return m_results; }
    QPushButton* writeOffButton() const { return m_writeOff; }
    QPushButton* closeSessionButton() const { return m_closeSession; }

    // The colour an answer of this kind is drawn in.
    static QColor answerColour(ScanKind kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeStartPage();
    QWidget* makeScanPage();
    void showStartPage();
    void showScanPage(const StocktakeSession& session);
    void startSession();
    void scanTyped();
    void showAnswer(const ScanAnswer& answer);
    void showTakenBack(const StocktakeOutcome& outcome);
    void takeBackLast();
    void takeBackSelected();
    void closeSession();
    void writeOff(const StocktakeSession& session);
    // The session's results, or what its write-off lowered, in the report preview.
    void showResults(const StocktakeSession& session);
    void showWrittenOff(const StocktakeSession& session);
    void showReport(const std::function<ReportRun()>& build);
    void refreshScans();
    std::optional<StocktakeSession> selectedSession() const;
    void focusRefused(StocktakeField field);

    Database& m_db;
    Dialogs& m_dialogs;
    Stocktake m_stocktake;
    SafetyCopy m_safetyCopy;
    std::optional<StocktakeSession> m_open;
    QList<StocktakeSession> m_earlier;

    QStackedWidget* m_pages;
    QLineEdit* m_name;
    QButtonGroup* m_scope;
    QRadioButton* m_everyBook;
    QRadioButton* m_numberRange;
    QLineEdit* m_firstNumber;
    QLineEdit* m_lastNumber;
    QPushButton* m_start;
    QTableWidget* m_sessionList;
    QPushButton* m_sessionResults;
    QPushButton* m_sessionWrittenOff;
    QPushButton* m_sessionWriteOff;

    QLabel* m_sessionLabel;
    QLineEdit* m_scan;
    QLabel* m_answerTitle;
    QLabel* m_answer;
    QLabel* m_totals;
    QTableView* m_scanList;
    RowModel* m_scans;
    ScanListModel* m_scanView;
    QPushButton* m_takeBackLast;
    QPushButton* m_takeBackSelected;
    QPushButton* m_results;
    QPushButton* m_writeOff;
    QPushButton* m_closeSession;
};
