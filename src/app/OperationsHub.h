#pragma once

#include <QLabel>
#include <QScrollArea>
#include <map>
#include <vector>

// What an entry of the hub does; the program wires entries by these, never by their captions.
enum class HubAction {
    ImportBooks, ImportStudents, ExportStudents, ExportBooks, ImportHelp, ClosePeriod,
    DatabasePassword, AdminPassword, Title, Barcode, Stocktake, About,
    BackupDatabase, RestoreDatabase, BackupStudents, ClearStudents, RestoreStudents,
    BackupBooks, ClearBooks, RestoreBooks, BackupLoans, ClearLoans, RestoreLoans,
};

// A text entry of the hub: a 25-pixel line with a hand cursor whose background turns silver
// while the pointer is over it.
class HubEntry : public QLabel
{
    Q_OBJECT
public:
    HubEntry(const QString& caption, QWidget* parent = nullptr);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool on);

    static QColor highlightColour() { return QColor(192, 192, 192); }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_highlighted = false;
};

// One collapsible group of the hub: a 30-pixel header and its entries.
class HubGroup : public QWidget
{
    Q_OBJECT
public:
    HubGroup(const QString& caption, const QStringList& entries, int expandedHeight,
             QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    const std::vector<HubEntry*>& entries() const { return m_entries; }
    QWidget* header() const { return m_header; }
    // Lays the captions out for this width: a caption too long for one line takes two (or
    // more), and the header or entry grows to hold them, so every caption stays readable.
    void fitWidth(int width);

    static constexpr int headerHeight = 30;
    static constexpr int entryHeight = 25;

signals:
    // The header was clicked while collapsed.
    void expandRequested();

private:
    QString m_caption;
    QLabel* m_header;
    QWidget* m_body;
    std::vector<HubEntry*> m_entries;
    int m_expandedHeight;
    int m_grown = 0; // pixels the wrapped captions add to the group
    bool m_expanded = false;
};

// The operations panel's hub: three collapsible groups, at most one open. At full width it
// covers the settings sub-panels; narrowed it uncovers them.
class OperationsHub : public QScrollArea
{
    Q_OBJECT
public:
    explicit OperationsHub(QWidget* parent = nullptr);

    static constexpr int fullWidth = 519;
    static constexpr int narrowWidth = 224;

    const std::vector<HubGroup*>& groups() const { return m_groups; }
    // The group that is open, or -1.
    int expandedGroup() const;
    void expandGroup(int index);
    void collapseAll();
    HubEntry* entry(HubAction action) const;
    // The entry with exactly this caption (two leading blanks included), or null: for tests,
    // which click what a librarian reads.
    HubEntry* entry(const QString& caption) const;
    void setFullWidth(bool full);
    bool isFullWidth() const { return width() == fullWidth; }

protected:
    bool viewportEvent(QEvent* event) override;

private:
    std::vector<HubGroup*> m_groups;
    std::map<HubAction, HubEntry*> m_entries;
    int m_fittedWidth = -1;
};
