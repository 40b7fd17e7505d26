#include "OperationsHub.h"

#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
struct EntryDefinition
{
    HubAction action;
    QString caption;
};

struct GroupDefinition
{
    QString caption;
    int expandedHeight;
    QList<EntryDefinition> entries;
};

const QList<GroupDefinition>& groupDefinitions()
{
    using A = HubAction;
    static const QList<GroupDefinition> groups = {
        {u"Liste Alma - Liste Verme İşlemleri"_s,
         222,
         {{A::ImportBooks, u"  Excelden Kitap Listesi Al"_s},
          {A::ImportStudents, u"  Excelden Öğrenci Listesi Al"_s},
          {A::ExportStudents, u"  Öğrenci Listesini Excele Ver"_s},
          {A::ExportBooks, u"  Kitap Listesini Excele Ver"_s},
          {A::ImportHelp, u"  Kitap ve Öğrenci Listesi Alma Yardım"_s},
          {A::ClosePeriod, u"  Dönem Kapat / Arşivle"_s}}},
        {u"Ayarlar"_s,
         215,
         {{A::DatabasePassword, u"  Veritabanı Şifresi Değiştir"_s},
          {A::AdminPassword, u"  Yönetici Şifresi Değiştir"_s},
          {A::Title, u"  Başlığı Değiştir"_s},
          {A::Barcode, u"  Barkod Yazdırma"_s},
          {A::Stocktake, u"  Kitap Sayımı"_s},
          {A::About, u"  Program Hakkında"_s}}},
        {u"Yedekleme - Silme -  Geri Yükleme İşlemleri"_s,
         371,
         {{A::BackupDatabase, u"  Veritabanını Yedekle"_s},
          {A::RestoreDatabase, u"  Veritabanını Geri Yükle"_s},
          {A::BackupStudents, u"  Öğrenci Listesini Yedekle"_s},
          {A::ClearStudents, u"  Öğrenci Listesini Sil"_s},
          {A::RestoreStudents, u"  Öğrenci Listesini Geri Yükle"_s},
          {A::BackupBooks, u"  Kitap Listesini Yedekle"_s},
          {A::ClearBooks, u"  Kitap Listesini Sil"_s},
          {A::RestoreBooks, u"  Kitap Listesini Geri Yükle"_s},
          {A::BackupLoans, u"  Ödünç Kitap Bilgisi Yedekle"_s},
          {A::ClearLoans, u"  Ödünç Kitap Listesini Sil"_s},
          {A::RestoreLoans, u"  Ödünç Kitap Geri Yükle"_s}}},
    };
    return groups;
}

QString objectNameFor(const QString& caption, const QString& suffix)
{
    // "  Başlığı Değiştir" → "başlığıDeğiştirHubEntry": readable in tests, unique per caption.
    QString name;
    bool upper = false;
    for (const QChar c : caption.trimmed()) {
        if (!c.isLetterOrNumber()) {
            upper = !name.isEmpty();
            continue;
        }
        name += upper ? c.toUpper() : (name.isEmpty() ? c.toLower() : c);
        upper = false;
    }
    return name + suffix;
}
} // namespace

HubEntry::HubEntry(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setObjectName(objectNameFor(caption, u"HubEntry"_s));
    setFixedHeight(HubGroup::entryHeight);
    setWordWrap(true);
    QFont entryFont(u"Carlito"_s);
    entryFont.setPixelSize(14);
    setFont(entryFont);
    // Narrowing the hub wraps the captions (HubGroup::fitWidth) instead of scrolling sideways.
    setMinimumWidth(1);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    setHighlighted(false);
}

void HubEntry::setHighlighted(bool on)
{
    m_highlighted = on;
    QPalette p = palette();
    p.setColor(QPalette::Window, on ? highlightColour() : QPalette().color(QPalette::Button));
    setPalette(p);
}

void HubEntry::enterEvent(QEnterEvent* event)
{
    setHighlighted(true);
    QLabel::enterEvent(event);
}

void HubEntry::leaveEvent(QEvent* event)
{
    setHighlighted(false);
    QLabel::leaveEvent(event);
}

void HubEntry::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

namespace {
// The header reacts to a click anywhere on it.
class GroupHeader : public QLabel
{
public:
    GroupHeader(const QString& caption, std::function<void()> clicked, QWidget* parent)
        : QLabel(parent), m_caption(caption), m_clicked(std::move(clicked))
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(HubGroup::headerHeight);
        setMinimumWidth(1);
        QFont headerFont(u"Carlito"_s);
        headerFont.setPixelSize(16);
        headerFont.setBold(true);
        setFont(headerFont);
        setWordWrap(true);
        setAutoFillBackground(true);
        setContentsMargins(8, 0, 8, 0);
        setStyleSheet(u"background-color: rgb(47,143,157); color: rgb(255,251,240);"
                      u"border-bottom: 1px solid rgb(35,96,110);"_s);
        showState(false);
    }
    void showState(bool expanded) { setText(textFor(expanded)); }
    // Both states' texts are as wide: the arrows are.
    QString textFor(bool expanded) const { return (expanded ? u"▾  "_s : u"▸  "_s) + m_caption; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_clicked();
    }

private:
    QString m_caption;
    std::function<void()> m_clicked;
};
} // namespace

HubGroup::HubGroup(const QString& caption, const QStringList& entries, int expandedHeight, QWidget* parent)
    : QWidget(parent), m_caption(caption), m_expandedHeight(expandedHeight)
{
    setObjectName(objectNameFor(caption, u"HubGroup"_s));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new GroupHeader(
        caption,
        [this] {
            if (!m_expanded)
                emit expandRequested();
            else
                setExpanded(false);
        },
        this);
    layout->addWidget(m_header);
    m_body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 4, 0, 4);
    bodyLayout->setSpacing(0);
    for (const QString& text : entries) {
        auto* entry = new HubEntry(text, m_body);
        bodyLayout->addWidget(entry);
        m_entries.push_back(entry);
    }
    bodyLayout->addStretch(1);
    layout->addWidget(m_body);
    setExpanded(false);
}

namespace {
// The height a label needs to show all of `text` at `width`, at least `least`.
int neededHeight(const QLabel* label, const QString& text, int width, int least)
{
    const QMargins margins = label->contentsMargins();
    const int room = width - margins.left() - margins.right() - 2 * label->margin();
    const QFontMetrics metrics(label->font());
    if (room <= 0 || metrics.horizontalAdvance(text) <= room)
        return least;
    const int lines = metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text).height();
    return std::max(least, lines + margins.top() + margins.bottom() + 8);
}
} // namespace

void HubGroup::fitWidth(int width)
{
    auto* header = static_cast<GroupHeader*>(m_header);
    const int headerNeeds = neededHeight(header, header->textFor(true), width, headerHeight);
    header->setFixedHeight(headerNeeds);
    m_grown = headerNeeds - headerHeight;
    for (HubEntry* entry : m_entries) {
        const int needs = neededHeight(entry, entry->text(), width, entryHeight);
        entry->setFixedHeight(needs);
        m_grown += needs - entryHeight;
    }
    setExpanded(m_expanded);
}

void HubGroup::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_body->setVisible(expanded);
    setFixedHeight(expanded ? m_expandedHeight + m_grown : m_header->maximumHeight());
    static_cast<GroupHeader*>(m_header)->showState(expanded);
    if (!expanded) {
        for (HubEntry* entry : m_entries)
            entry->setHighlighted(false);
    }
}

OperationsHub::OperationsHub(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(u"operationsHub"_s);
    setFrameShape(QFrame::StyledPanel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (const GroupDefinition& definition : groupDefinitions()) {
        QStringList captions;
        for (const EntryDefinition& entry : definition.entries)
            captions << entry.caption;
        auto* group = new HubGroup(definition.caption, captions, definition.expandedHeight, content);
        for (int i = 0; i < definition.entries.size(); ++i)
            m_entries.emplace(definition.entries.at(i).action, group->entries().at(size_t(i)));
        const int index = int(m_groups.size());
        connect(group, &HubGroup::expandRequested, this, [this, index] { expandGroup(index); });
        layout->addWidget(group);
        m_groups.push_back(group);
    }
    layout->addStretch(1);
    setWidget(content);
}

int OperationsHub::expandedGroup() const
{
    for (size_t i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i]->isExpanded())
            return int(i);
    }
    return -1;
}

void OperationsHub::expandGroup(int index)
{
    for (size_t i = 0; i < m_groups.size(); ++i)
        m_groups[i]->setExpanded(int(i) == index);
}

void OperationsHub::collapseAll()
{
    expandGroup(-1);
}

HubEntry* OperationsHub::entry(HubAction action) const
{
    const auto found = m_entries.find(action);
    return found == m_entries.end() ? nullptr : found->second;
}

HubEntry* OperationsHub::entry(const QString& caption) const
{
    for (HubGroup* group : m_groups) {
        for (HubEntry* e : group->entries()) {
            if (e->text() == caption)
                return e;
        }
    }
    return nullptr;
}

bool OperationsHub::viewportEvent(QEvent* event)
{
    // The captions wrap at the width they really have, a vertical scroll bar's taken off.
    if (event->type() == QEvent::Resize && viewport()->width() != m_fittedWidth) {
        m_fittedWidth = viewport()->width();
        for (HubGroup* group : m_groups)
            group->fitWidth(m_fittedWidth);
    }
    return QScrollArea::viewportEvent(event);
}

void OperationsHub::setFullWidth(bool full)
{
    resize(full ? fullWidth : narrowWidth, height());
}
