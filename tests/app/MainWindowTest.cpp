#include "ContentPanel.h"
#include "KeyTyping.h"
#include "MainWindowFixture.h"
#include "OperationsPanel.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using Tile = MainWindow::Tile;

Q_DECLARE_METATYPE(MainWindow::Tile)

namespace {
ContentPanel* panelOf(MainWindow& window, Tile tile)
{
    switch (tile) {
    case Tile::Students:
        return window.studentsPanel();
    case Tile::Books:
        return window.booksPanel();
    case Tile::Circulation:
        return window.circulationPanel();
    case Tile::Operations:
        return window.operationsPanel();
    case Tile::Reports:
        return window.reportsPanel();
    }
    return nullptr;
}

// The tiles whose previews are showing.
QList<Tile> shownPreviews(MainWindow& window)
{
    QList<Tile> shown;
    for (int i = 0; i < MainWindow::tileCount; ++i) {
        if (window.preview(Tile(i))->isVisible())
            shown << Tile(i);
    }
    return shown;
}
} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void startsWithNothingOpen();
    void tileShowsOnlyItsPanel_data();
    void tileShowsOnlyItsPanel();
    void closeFollowsTheCloseTable_data();
    void closeFollowsTheCloseTable();
    void previewsFollowThePointerOnlyWhileNoPanelIsOpen();
    void archiveCloseLeavesPreviewsFrozen();
    void enterMovesToTheNextField();
    void enterInAGridActsAsTab();
    void enterInAMultiLineBoxKeepsTheLineBreak();
};

void MainWindowTest::startsWithNothingOpen()
{
    MainWindowFixture app;
    QCOMPARE(app.window().size(), QSize(875, 544));
    QCOMPARE(app.window().windowTitle(), u"Okuvan"_s);
    QCOMPARE(app.window().titleText(), u"Okul Kütüphanesi"_s);
    QVERIFY(app.visiblePanels().empty());
    QVERIFY(shownPreviews(app.window()).isEmpty());
    QVERIFY(app.window().welcomePicture()->isVisible());
    QCOMPARE(app.window().openPanelMarker(), QString());
    for (ContentPanel* panel : app.window().contentPanels())
        QCOMPARE(panel->geometry(), QRect(336, 104, 530, 430));
}

void MainWindowTest::tileShowsOnlyItsPanel_data()
{
    QTest::addColumn<Tile>("first");
    QTest::addColumn<Tile>("second");
    QTest::newRow("students then books") << Tile::Students << Tile::Books;
    QTest::newRow("books then circulation") << Tile::Books << Tile::Circulation;
    QTest::newRow("circulation then operations") << Tile::Circulation << Tile::Operations;
    QTest::newRow("operations then reports") << Tile::Operations << Tile::Reports;
    QTest::newRow("reports then students") << Tile::Reports << Tile::Students;
    QTest::newRow("the same tile twice") << Tile::Books << Tile::Books;
}

void MainWindowTest::tileShowsOnlyItsPanel()
{
    QFETCH(Tile, first);
    QFETCH(Tile, second);
    MainWindowFixture app;
    app.clickTile(first);
    QCOMPARE(app.visiblePanels(), std::vector<ContentPanel*>{panelOf(app.window(), first)});
    app.clickTile(second);
    QCOMPARE(app.visiblePanels(), std::vector<ContentPanel*>{panelOf(app.window(), second)});
    QCOMPARE(shownPreviews(app.window()), QList<Tile>{second});
    QCOMPARE(app.window().openPanelMarker(), u"1"_s);
    QVERIFY(app.dialogs().shown().isEmpty());
}

void MainWindowTest::closeFollowsTheCloseTable_data()
{
    QTest::addColumn<Tile>("tile");
    QTest::addColumn<QString>("marker");
    QTest::newRow("students") << Tile::Students << u"0"_s;
    QTest::newRow("books") << Tile::Books << u"0"_s;
    QTest::newRow("circulation chooser") << Tile::Circulation << QString();
    QTest::newRow("operations") << Tile::Operations << u"0"_s;
    QTest::newRow("reports") << Tile::Reports << u"0"_s;
}

void MainWindowTest::closeFollowsTheCloseTable()
{
    QFETCH(Tile, tile);
    QFETCH(QString, marker);
    MainWindowFixture app;
    app.clickTile(tile);
    QTest::mouseClick(panelOf(app.window(), tile)->closeButton(), Qt::LeftButton);
    QVERIFY(app.visiblePanels().empty());
    QCOMPARE(app.window().openPanelMarker(), marker);
    QVERIFY(shownPreviews(app.window()).isEmpty());
    // With the panel closed the previews follow the pointer again.
    app.hoverTile(Tile::Books);
    QCOMPARE(shownPreviews(app.window()), QList<Tile>{Tile::Books});
}

void MainWindowTest::previewsFollowThePointerOnlyWhileNoPanelIsOpen()
{
    MainWindowFixture app;
    app.hoverTile(Tile::Students);
    QCOMPARE(shownPreviews(app.window()), QList<Tile>{Tile::Students});
    app.hoverTile(Tile::Reports);
    QCOMPARE(shownPreviews(app.window()), QList<Tile>{Tile::Reports});
    app.hoverBackdrop();
    QVERIFY(shownPreviews(app.window()).isEmpty());

    app.clickTile(Tile::Books);
    app.hoverTile(Tile::Students);
    app.hoverBackdrop();
    QCOMPARE(shownPreviews(app.window()), QList<Tile>{Tile::Books});
}

void MainWindowTest::archiveCloseLeavesPreviewsFrozen()
{
    MainWindowFixture app;
    app.clickTile(Tile::Reports);
    app.window().openLinkedPanel(app.window().archivePanel());
    QCOMPARE(app.visiblePanels(), std::vector<ContentPanel*>{app.window().archivePanel()});
    QTest::mouseClick(app.window().archivePanel()->closeButton(), Qt::LeftButton);
    QVERIFY(app.visiblePanels().empty());
    QCOMPARE(app.window().openPanelMarker(), u"1"_s);
    app.hoverTile(Tile::Students);
    app.hoverBackdrop();
    QCOMPARE(shownPreviews(app.window()), QList<Tile>{Tile::Reports});
    app.clickTile(Tile::Students);
    QCOMPARE(shownPreviews(app.window()), QList<Tile>{Tile::Students});
}

namespace {
// A small form inside the window: two fields and a grid.
struct Form
{
    QLineEdit* first;
    QLineEdit* second;
    QTableView* grid;
};

Form addForm(ContentPanel* panel)
{
    Form form{new QLineEdit(panel), new QLineEdit(panel), new QTableView(panel)};
    form.first->setGeometry(10, 50, 100, 24);
    form.second->setGeometry(10, 80, 100, 24);
    form.grid->setGeometry(10, 110, 300, 200);
    auto* model = new QStandardItemModel(3, 3, form.grid);
    form.grid->setModel(model);
    for (QWidget* w : {static_cast<QWidget*>(form.first), static_cast<QWidget*>(form.second),
                       static_cast<QWidget*>(form.grid)})
        w->show();
    return form;
}
} // namespace

void MainWindowTest::enterMovesToTheNextField()
{
    MainWindowFixture app;
    app.clickTile(Tile::Students);
    const Form form = addForm(app.window().studentsPanel());
    QSignalSpy returnPressed(form.first, &QLineEdit::returnPressed);
    app.window().activateWindow();
    form.first->setFocus();
    KeyTyping::type(form.first, u"123\n"_s);
    QCOMPARE(form.first->text(), u"123"_s);
    QCOMPARE(returnPressed.count(), 0);
    QVERIFY(form.second->hasFocus());
}

void MainWindowTest::enterInAGridActsAsTab()
{
    MainWindowFixture app;
    app.clickTile(Tile::Students);
    const Form form = addForm(app.window().studentsPanel());
    form.grid->setFocus();
    form.grid->setCurrentIndex(form.grid->model()->index(0, 0));
    KeyTyping::pressReturn(form.grid);
    QCOMPARE(form.grid->currentIndex(), form.grid->model()->index(0, 1));
    QVERIFY(form.grid->hasFocus());
}

void MainWindowTest::enterInAMultiLineBoxKeepsTheLineBreak()
{
    MainWindowFixture app;
    app.clickTile(Tile::Students);
    auto* box = new QPlainTextEdit(app.window().studentsPanel());
    box->show();
    box->setFocus();
    KeyTyping::type(box, u"Atatürk\nOrtaokulu"_s);
    QCOMPARE(box->toPlainText(), u"Atatürk\nOrtaokulu"_s);
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
