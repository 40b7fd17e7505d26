#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class AdminLock;
class ContentPanel;
class Dialogs;
class OperationsPanel;
class PictureSwitch;
struct Connection;

// The one window of the program: fixed 875 × 544. A backdrop with five tiles on the left, the
// title at the top and a content area on the right that shows at most one panel at a time.
// A tile opens its panel and shows its preview; while a panel opened by a tile is showing
// (the open-panel marker is "1"), the previews no longer follow the pointer.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Tile { Students, Books, Circulation, Operations, Reports };
    static constexpr int tileCount = 5;

    MainWindow(Connection& connection, Dialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    QString titleText() const;
    void setTitleText(const QString& title);

    AdminLock& adminLock() const { return *m_lock; }

    ContentPanel* studentsPanel() const { return m_studentsPanel; }
    ContentPanel* booksPanel() const { return m_booksPanel; }
    ContentPanel* circulationPanel() const { return m_circulationPanel; }
    OperationsPanel* operationsPanel() const { return m_operationsPanel; }
    ContentPanel* reportsPanel() const { return m_reportsPanel; }
    ContentPanel* archivePanel() const { return m_archivePanel; }
    // Every content panel, in the order they were installed.
    std::vector<ContentPanel*> contentPanels() const;
    // Has the students and books panels read their lists anew: any work that changes many rows
    // at once (a close, a restore, an import) calls it after its commit.
    void rereadRecordLists();

    QWidget* tile(Tile tile) const;
    QWidget* preview(Tile tile) const;
    QWidget* backdrop() const;
    QWidget* welcomePicture() const;
    PictureSwitch* adminSwitch() const { return m_adminSwitch; }

    // "1" while a panel opened by a tile is showing; "0" or empty otherwise, empty at start.
    QString openPanelMarker() const { return m_openPanelMarker; }

    // What a click on a tile does: the operations tile first passes the administrator lock.
    void clickTile(Tile tile);
    // Pointer movement over a tile or over the backdrop.
    void pointerOverTile(Tile tile);
    void pointerOverBackdrop();
    // Opens a panel reached from another panel rather than from a tile (the archive reports from
    // the reports panel): hides the others and shows it; the marker and the previews stay.
    void openLinkedPanel(ContentPanel* panel);

    // After the database password has changed the program starts anew. The default starts this
    // executable again with the same arguments and quits; tests replace it.
    void setRestartHook(std::function<void()> hook);

private:
    enum class AfterClose { MarkerZero, MarkerEmpty, MarkerUnchanged };
    struct Seat
    {
        ContentPanel* panel;
        std::optional<Tile> tile;
        AfterClose afterClose;
    };

    void installPanels();
    void installArchiveActions();
    template <typename Panel> Panel* seat(Panel* panel, std::optional<Tile> tile, AfterClose afterClose)
    {
        seatPanel(panel, tile, afterClose);
        return panel;
    }
    void seatPanel(ContentPanel* panel, std::optional<Tile> tile, AfterClose afterClose);
    void panelClosed(const Seat& seat);
    ContentPanel* panelOf(Tile tile) const;
    void showOnlyPreview(std::optional<Tile> tile);
    void restart();

    Connection& m_connection;
    Dialogs& m_dialogs;
    AdminLock* m_lock = nullptr;
    QLabel* m_backdrop = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_welcome = nullptr;
    std::array<QLabel*, tileCount> m_tiles{};
    std::array<QLabel*, tileCount> m_previews{};
    PictureSwitch* m_adminSwitch = nullptr;
    QString m_openPanelMarker;
    std::vector<Seat> m_seats;
    std::function<void()> m_restartHook;

    ContentPanel* m_studentsPanel = nullptr;
    ContentPanel* m_booksPanel = nullptr;
    ContentPanel* m_circulationPanel = nullptr;
    OperationsPanel* m_operationsPanel = nullptr;
    ContentPanel* m_reportsPanel = nullptr;
    ContentPanel* m_archivePanel = nullptr;
};
