#include "MainWindow.h"

#include "AdminLock.h"
#include "ArchiveActions.h"
#include "ArchivePanel.h"
#include "BooksPanel.h"
#include "CirculationPanel.h"
#include "ContentPanel.h"
#include "Dialogs.h"
#include "EnterKeyNavigation.h"
#include "FramePictures.h"
#include "LabelPrintingWidget.h"
#include "OperationsHub.h"
#include "OperationsPanel.h"
#include "PictureSwitch.h"
#include "ReportRun.h"
#include "ReportsPanel.h"
#include "SettingsSubPanels.h"
#include "SpreadsheetWork.h"
#include "StartUp.h"
#include "StudentsPanel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>

using namespace Qt::StringLiterals;
using FramePictures::Picture;

namespace {
// A picture that tells the window about pointer movement and clicks over it.
class PointerPicture : public QLabel
{
public:
    PointerPicture(QWidget* parent, std::function<void()> moved, std::function<void()> clicked = {})
        : QLabel(parent), m_moved(std::move(moved)), m_clicked(std::move(clicked))
    {
        setMouseTracking(true);
        setScaledContents(true);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_moved)
            m_moved();
        QLabel::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_clicked && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_clicked();
        else
            QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_moved;
    std::function<void()> m_clicked;
};

struct TilePlace
{
    QRect tile;
    QRect preview;
    Picture tilePicture;
    Picture previewPicture;
    const char* name;
};

const TilePlace tilePlaces[MainWindow::tileCount] = {
    {{165, 131, 54, 50}, {13, 220, 170, 170}, Picture::StudentsTile, Picture::StudentsPreview, "students"},
    {{211, 214, 54, 50}, {13, 220, 170, 170}, Picture::BooksTile, Picture::BooksPreview, "books"},
    {{221, 290, 54, 50},
     {13, 219, 170, 171},
     Picture::CirculationTile,
     Picture::CirculationPreview,
     "circulation"},
    {{211, 379, 54, 50},
     {13, 220, 170, 170},
     Picture::OperationsTile,
     Picture::OperationsPreview,
     "operations"},
    {{176, 449, 54, 50}, {13, 220, 170, 170}, Picture::ReportsTile, Picture::ReportsPreview, "reports"},
};

const QRect contentArea(336, 104, ContentPanel::panelWidth, ContentPanel::panelHeight);
} // namespace

MainWindow::MainWindow(Connection& connection, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_connection(connection), m_dialogs(dialogs)
{
    initFrameResources();
    setObjectName(u"mainWindow"_s);
    setWindowTitle(Dialogs::programCaption());
    setWindowIcon(FramePictures::icon(Picture::WindowIcon));
    setFixedSize(875, 544);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    m_backdrop = new PointerPicture(this, [this] { pointerOverBackdrop(); });
    m_backdrop->setObjectName(u"backdropLabel"_s);
    m_backdrop->setGeometry(0, 0, 875, 544);
    m_backdrop->setPixmap(FramePictures::pixmap(Picture::Backdrop, m_backdrop->size()));

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(u"titleLabel"_s);
    m_titleLabel->setGeometry(288, 11, 567, 82);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setTextFormat(Qt::PlainText);
    QFont titleFont(u"Carlito"_s);
    titleFont.setPixelSize(32);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setStyleSheet(u"color: rgb(255,251,240);"_s);
    setTitleText(m_connection.settings.title);

    for (int i = 0; i < tileCount; ++i) {
        const TilePlace& place = tilePlaces[i];
        const Tile tile = Tile(i);
        auto* preview = new QLabel(this);
        preview->setObjectName(QString::fromLatin1(place.name) + u"PreviewLabel"_s);
        preview->setGeometry(place.preview);
        preview->setScaledContents(true);
        preview->setPixmap(FramePictures::pixmap(place.previewPicture, place.preview.size()));
        preview->hide();
        m_previews[i] = preview;

        auto* tileLabel = new PointerPicture(
            this, [this, tile] { pointerOverTile(tile); }, [this, tile] { clickTile(tile); });
        tileLabel->setObjectName(QString::fromLatin1(place.name) + u"TileLabel"_s);
        tileLabel->setGeometry(place.tile);
        tileLabel->setPixmap(FramePictures::pixmap(place.tilePicture, place.tile.size()));
        m_tiles[i] = tileLabel;
    }

    m_welcome = new QLabel(this);
    m_welcome->setObjectName(u"welcomeLabel"_s);
    m_welcome->setGeometry(337, 106, 530, 430);
    m_welcome->setScaledContents(true);
    m_welcome->setPixmap(FramePictures::pixmap(Picture::Welcome, m_welcome->size()));

    auto* switchCaption = new QLabel(u"Yönetici Durumu"_s, this);
    switchCaption->setObjectName(u"adminSwitchCaptionLabel"_s);
    // Right-aligned, ending a few pixels before the switch.
    switchCaption->setGeometry(162, 511, 100, 16);
    switchCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    switchCaption->setStyleSheet(u"color: rgb(255,251,240);"_s);
    m_adminSwitch = new PictureSwitch(this);
    m_adminSwitch->setObjectName(u"adminSwitch"_s);
    m_adminSwitch->setGeometry(268, 511, 50, 16);

    m_lock = new AdminLock(m_connection.settings, m_dialogs, this);
    m_adminSwitch->setChecked(m_lock->switchIsOn());
    connect(m_lock, &AdminLock::switchChanged, m_adminSwitch, [this](bool on) {
        const QSignalBlocker quiet(m_adminSwitch);
        m_adminSwitch->setChecked(on);
    });
    connect(m_adminSwitch, &PictureSwitch::toggled, this, [this](bool on) { m_lock->setSwitch(on); });

    installPanels();
    new EnterKeyNavigation(this);
    m_restartHook = [] {
        QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                QCoreApplication::arguments().mid(1));
        QCoreApplication::quit();
    };
}

MainWindow::~MainWindow() = default;

// One line per content panel: the panels of later work replace the placeholders here.
void MainWindow::installPanels()
{
    m_studentsPanel = seat(new StudentsPanel(m_connection.main, m_dialogs, *m_lock, this), Tile::Students,
                           AfterClose::MarkerZero);
    m_booksPanel = seat(new BooksPanel(m_connection.main, m_dialogs, *m_lock, this), Tile::Books,
                        AfterClose::MarkerZero);
    m_circulationPanel = seat(new CirculationPanel(m_connection.main, m_dialogs, this), Tile::Circulation,
                              AfterClose::MarkerEmpty);
    m_operationsPanel = seat(new OperationsPanel(m_connection, m_dialogs, *m_lock, this), Tile::Operations,
                             AfterClose::MarkerZero);
    auto* reports =
        seat(new ReportsPanel(m_connection.main, m_dialogs, this), Tile::Reports, AfterClose::MarkerZero);
    auto* archive = seat(new ArchivePanel(m_connection.main, m_dialogs, m_connection.folder,
                                          m_connection.databasePassword, this),
                         std::nullopt, AfterClose::MarkerUnchanged);
    m_reportsPanel = reports;
    m_archivePanel = archive;
    // The book and student lists print as their panels hold them at the moment of the click.
    auto* books = static_cast<BooksPanel*>(m_booksPanel);
    auto* students = static_cast<StudentsPanel*>(m_studentsPanel);
    reports->setListSources(
        [books] {
            // The books panel reads its list when it first opens; before that the list is the
            // whole book list in the standard order.
            if (books->list().count() == 0)
                books->rereadList();
            return ReportRows::fromModel(books->list(), BookList::columnNames());
        },
        [students] { return ReportRows::fromModel(students->list()); });
    connect(reports, &ReportsPanel::archiveRequested, this, [this, archive] { openLinkedPanel(archive); });

    m_operationsPanel->setTitleSink([this](const QString& title) { setTitleText(title); });
    m_operationsPanel->setRestartHook([this] { restart(); });
    // Book labels print the books panel's list as it stands.
    m_operationsPanel->barcodeSubPanel()->labels()->setBookList(
        &static_cast<BooksPanel*>(m_booksPanel)->list());

    // The list entries: spreadsheet import and export (a child of the window, found by type).
    auto* sheets = new SpreadsheetWork(
        m_connection.main, [this] { return m_connection.databasePassword; }, m_connection.folder, m_dialogs,
        this);
    const auto importing = [this, sheets](SheetImport::List list) {
        return [this, sheets, list] {
            m_operationsPanel->hideSettingsSubPanels();
            if (sheets->importList(list))
                rereadRecordLists();
        };
    };
    m_operationsPanel->onEntry(HubAction::ImportBooks, importing(SheetImport::List::Books));
    m_operationsPanel->onEntry(HubAction::ImportStudents, importing(SheetImport::List::Students));
    m_operationsPanel->onEntry(HubAction::ExportStudents,
                               [sheets] { sheets->exportList(SheetImport::List::Students); });
    m_operationsPanel->onEntry(HubAction::ExportBooks,
                               [sheets] { sheets->exportList(SheetImport::List::Books); });

    installArchiveActions();
}

void MainWindow::installArchiveActions()
{
    auto* actions = new ArchiveActions(
        {m_connection.main, m_connection.credentials, m_connection.databasePassword, m_connection.folder},
        m_dialogs,
        {[this] { m_operationsPanel->hideSettingsSubPanels(); }, [this] { rereadRecordLists(); },
         [this] { restart(); }},
        this);
    using List = ListBackups::List;
    const auto on = [this](HubAction action, std::function<void()> handler) {
        m_operationsPanel->onEntry(action, std::move(handler));
    };
    on(HubAction::ClosePeriod, [actions] { actions->closePeriod(); });
    on(HubAction::BackupDatabase, [actions] { actions->backupDatabase(); });
    on(HubAction::RestoreDatabase, [actions] { actions->restoreDatabase(); });
    on(HubAction::BackupStudents, [actions] { actions->backupList(List::Students); });
    on(HubAction::ClearStudents, [actions] { actions->clearList(List::Students); });
    on(HubAction::RestoreStudents, [actions] { actions->restoreList(List::Students); });
    on(HubAction::BackupBooks, [actions] { actions->backupList(List::Books); });
    on(HubAction::ClearBooks, [actions] { actions->clearList(List::Books); });
    on(HubAction::RestoreBooks, [actions] { actions->restoreList(List::Books); });
    on(HubAction::BackupLoans, [actions] { actions->backupList(List::Loans); });
    on(HubAction::ClearLoans, [actions] { actions->clearList(List::Loans); });
    on(HubAction::RestoreLoans, [actions] { actions->restoreList(List::Loans); });
}

void MainWindow::seatPanel(ContentPanel* panel, std::optional<Tile> tile, AfterClose afterClose)
{
    panel->setGeometry(contentArea);
    panel->hide();
    m_seats.push_back({panel, tile, afterClose});
    const Seat seat = m_seats.back();
    connect(panel, &ContentPanel::closed, this, [this, seat] { panelClosed(seat); });
}

void MainWindow::rereadRecordLists()
{
    static_cast<StudentsPanel*>(m_studentsPanel)->rereadList();
    static_cast<BooksPanel*>(m_booksPanel)->rereadList();
}

std::vector<ContentPanel*> MainWindow::contentPanels() const
{
    std::vector<ContentPanel*> panels;
    for (const Seat& seat : m_seats)
        panels.push_back(seat.panel);
    return panels;
}

QString MainWindow::titleText() const
{
    return m_titleLabel->text();
}

void MainWindow::setTitleText(const QString& title)
{
    m_titleLabel->setText(title);
}

QWidget* MainWindow::tile(Tile tile) const
{
    return m_tiles.at(size_t(tile));
}

QWidget* MainWindow::preview(Tile tile) const
{
    return m_previews.at(size_t(tile));
}

QWidget* MainWindow::backdrop() const
{
    return m_backdrop;
}

QWidget* MainWindow::welcomePicture() const
{
    return m_welcome;
}

ContentPanel* MainWindow::panelOf(Tile tile) const
{
    for (const Seat& seat : m_seats) {
        if (seat.tile == tile)
            return seat.panel;
    }
    return nullptr;
}

void MainWindow::clickTile(Tile tile)
{
    if (tile == Tile::Operations) {
        // Unlocking at this tile does not open the panel yet: the next click does.
        const bool wasUnlocked = m_lock->isUnlocked();
        if (!m_lock->pass(AdminGate::Action::OpenOperations))
            return;
        if (!wasUnlocked) {
            m_operationsPanel->collapseAllGroups();
            return;
        }
    }
    ContentPanel* panel = panelOf(tile);
    for (const Seat& seat : m_seats) {
        if (seat.panel != panel)
            seat.panel->hide();
    }
    panel->show();
    panel->raise();
    showOnlyPreview(tile);
    m_openPanelMarker = u"1"_s;
    panel->prepareOpening();
}

void MainWindow::openLinkedPanel(ContentPanel* panel)
{
    for (const Seat& seat : m_seats) {
        if (seat.panel != panel)
            seat.panel->hide();
    }
    panel->show();
    panel->raise();
    panel->prepareOpening();
}

void MainWindow::panelClosed(const Seat& seat)
{
    switch (seat.afterClose) {
    case AfterClose::MarkerZero:
        m_openPanelMarker = u"0"_s;
        break;
    case AfterClose::MarkerEmpty:
        m_openPanelMarker.clear();
        break;
    case AfterClose::MarkerUnchanged:
        break;
    }
    if (seat.tile)
        preview(*seat.tile)->hide();
}

void MainWindow::pointerOverTile(Tile tile)
{
    if (m_openPanelMarker != u"1")
        showOnlyPreview(tile);
}

void MainWindow::pointerOverBackdrop()
{
    if (m_openPanelMarker != u"1")
        showOnlyPreview(std::nullopt);
}

void MainWindow::showOnlyPreview(std::optional<Tile> tile)
{
    for (int i = 0; i < tileCount; ++i)
        m_previews[i]->setVisible(tile && int(*tile) == i);
}

void MainWindow::setRestartHook(std::function<void()> hook)
{
    m_restartHook = std::move(hook);
}

void MainWindow::restart()
{
    if (m_restartHook)
        m_restartHook();
}
