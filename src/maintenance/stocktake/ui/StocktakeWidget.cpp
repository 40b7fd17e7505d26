#include "StocktakeWidget.h"

#include "Clock.h"
#include "Dialogs.h"
#include "EnterKeyNavigation.h"
#include "ErrorBoundary.h"
#include "Moment.h"
#include "ReportLayout.h"
#include "RowModel.h"
#include "StocktakeReports.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The session's scans as the list shows them: a taken-back scan stays in the list, struck
// through and greyed, so the librarian sees what was undone.
class ScanListModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* rows = static_cast<const RowModel*>(sourceModel());
        const bool takenBack = !rows->text(index.row(), u"GERIALINDI"_s).isEmpty();
        if (!takenBack)
            return QIdentityProxyModel::data(index, role);
        switch (role) {
        case Qt::DisplayRole:
            if (index.column() == rows->columnIndex(u"CEVAP"_s))
                return QIdentityProxyModel::data(index, role).toString() + u" (geri alındı)"_s;
            break;
        case Qt::ForegroundRole:
            return QColor(128, 128, 128);
        case Qt::FontRole: {
            QFont font;
            font.setStrikeOut(true);
            return font;
        }
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

namespace {
constexpr int fieldHeight = 24;
constexpr int buttonHeight = 26;
constexpr int largestAnswerPixels = 34;
constexpr int smallestAnswerPixels = 16;

QPushButton* newButton(QWidget* parent, const QString& caption, const QString& objectName)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setMinimumHeight(buttonHeight);
    return button;
}

QLineEdit* newEdit(QWidget* parent, const QString& objectName)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setMinimumHeight(fieldHeight);
    return edit;
}

QLabel* newCaption(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    // Capitals with accents (Ü, İ) reach above the font's stated ascent: give them room.
    label->setContentsMargins(0, 3, 0, 0);
    label->setBuddy(buddy);
    return label;
}

using EnterKeys::onEnter;

QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* layout = new QHBoxLayout;
    layout->setSpacing(4);
    for (QWidget* widget : widgets)
        layout->addWidget(widget, 1);
    return layout;
}

QString scopeText(const StocktakeSession& session)
{
    if (session.coversEveryBook())
        return u"Tüm kitaplar"_s;
    return u"Numara aralığı: %1 – %2"_s.arg(session.firstNumber, session.lastNumber);
}

QString dayOf(const QString& stored)
{
    const QDateTime moment = Moment::fromStorage(stored);
    return moment.isValid() ? Moment::dateToDisplay(moment.date()) : stored;
}

QFont pixelFont(int pixels, bool bold)
{
    QFont font(u"Liberation Sans"_s);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
} // namespace

StocktakeWidget::StocktakeWidget(Database& db, Dialogs& dialogs, SafetyCopy safetyCopy, QWidget* parent)
    : QWidget(parent), m_db(db), m_dialogs(dialogs), m_stocktake(db), m_safetyCopy(std::move(safetyCopy))
{
    setObjectName(u"stocktakeWidget"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(makeStartPage());
    m_pages->addWidget(makeScanPage());
    layout->addWidget(m_pages);
}

QWidget* StocktakeWidget::makeStartPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    m_name = newEdit(page, u"stocktakeNameEdit"_s);
    layout->addWidget(newCaption(page, u"Sayımın Adı"_s, m_name));
    layout->addWidget(m_name);

    m_everyBook = new QRadioButton(u"Tüm kitaplar"_s, page);
    m_everyBook->setObjectName(u"stocktakeEveryBookRadioButton"_s);
    m_numberRange = new QRadioButton(u"Numara aralığı"_s, page);
    m_numberRange->setObjectName(u"stocktakeNumberRangeRadioButton"_s);
    m_scope = new QButtonGroup(page);
    m_scope->addButton(m_everyBook);
    m_scope->addButton(m_numberRange);
    m_everyBook->setChecked(true);
    layout->addLayout(row({m_everyBook, m_numberRange}));

    m_firstNumber = newEdit(page, u"stocktakeFirstNumberEdit"_s);
    m_lastNumber = newEdit(page, u"stocktakeLastNumberEdit"_s);
    layout->addLayout(row(
        {newCaption(page, u"İlk numara"_s, m_firstNumber), newCaption(page, u"Son numara"_s, m_lastNumber)}));
    layout->addLayout(row({m_firstNumber, m_lastNumber}));
    const auto rangeChosen = [this] {
        m_firstNumber->setEnabled(m_numberRange->isChecked());
        m_lastNumber->setEnabled(m_numberRange->isChecked());
    };
    connect(m_numberRange, &QRadioButton::toggled, this, rangeChosen);
    rangeChosen();

    m_start = newButton(page, u"Sayımı Başlat"_s, u"stocktakeStartButton"_s);
    m_start->setDefault(true);
    layout->addWidget(m_start);
    connect(m_start, &QPushButton::clicked, this, &StocktakeWidget::startSession);
    // Keyboard first: Enter in any field of a new session starts it.
    for (QLineEdit* edit : {m_name, m_firstNumber, m_lastNumber})
        onEnter(edit, this, [this] { startSession(); });

    auto* earlier = new QLabel(u"Önceki Sayımlar"_s, page);
    earlier->setContentsMargins(0, 5, 0, 0);
    layout->addWidget(earlier);
    m_sessionList = new QTableWidget(0, 4, page);
    m_sessionList->setObjectName(u"stocktakeSessionTableWidget"_s);
    m_sessionList->setHorizontalHeaderLabels({u"Sayım"_s, u"Başlangıç"_s, u"Bitiş"_s, u"Düşüm"_s});
    m_sessionList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sessionList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sessionList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sessionList->verticalHeader()->hide();
    m_sessionList->verticalHeader()->setDefaultSectionSize(20);
    m_sessionList->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_sessionList, 1);

    m_sessionResults = newButton(page, u"Sonuçlar"_s, u"stocktakeSessionResultsButton"_s);
    m_sessionWrittenOff = newButton(page, u"Düşülenler"_s, u"stocktakeSessionWrittenOffButton"_s);
    m_sessionWriteOff = newButton(page, u"Eksikleri Düş"_s, u"stocktakeSessionWriteOffButton"_s);
    layout->addLayout(row({m_sessionResults, m_sessionWrittenOff, m_sessionWriteOff}));
    const auto withSelected = [this](const std::function<void(const StocktakeSession&)>& action) {
        return [this, action] {
            if (const auto session = selectedSession())
                action(*session);
            else
                m_dialogs.information(u"Önce listeden bir sayım seçin."_s);
        };
    };
    connect(m_sessionResults, &QPushButton::clicked, this,
            withSelected([this](const StocktakeSession& s) { showResults(s); }));
    connect(m_sessionWrittenOff, &QPushButton::clicked, this,
            withSelected([this](const StocktakeSession& s) { showWrittenOff(s); }));
    connect(m_sessionWriteOff, &QPushButton::clicked, this,
            withSelected([this](const StocktakeSession& s) { writeOff(s); }));
    return page;
}

QWidget* StocktakeWidget::makeScanPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    m_sessionLabel = new QLabel(page);
    m_sessionLabel->setObjectName(u"stocktakeSessionLabel"_s);
    m_sessionLabel->setWordWrap(true);
    layout->addWidget(m_sessionLabel);

    m_scan = newEdit(page, u"stocktakeScanEdit"_s);
    m_scan->setFont(pixelFont(18, false));
    m_scan->setMinimumHeight(30);
    m_scan->setPlaceholderText(u"Barkodu okutun veya yazın"_s);
    layout->addWidget(m_scan);
    onEnter(m_scan, this, [this] { scanTyped(); });

    // The answer, readable from a step back while the librarian holds a book and the scanner.
    auto* answerBox = new QFrame(page);
    answerBox->setObjectName(u"stocktakeAnswerFrame"_s);
    answerBox->setFrameShape(QFrame::StyledPanel);
    answerBox->setStyleSheet(u"#stocktakeAnswerFrame { background-color: rgb(250,250,246); }"_s);
    auto* answerLayout = new QVBoxLayout(answerBox);
    answerLayout->setContentsMargins(6, 3, 6, 3);
    answerLayout->setSpacing(0);
    m_answerTitle = new QLabel(answerBox);
    m_answerTitle->setObjectName(u"stocktakeAnswerTitleLabel"_s);
    m_answerTitle->setFont(pixelFont(15, true));
    m_answerTitle->setMinimumWidth(1);
    m_answer = new QLabel(answerBox);
    m_answer->setObjectName(u"stocktakeAnswerLabel"_s);
    m_answer->setFont(pixelFont(largestAnswerPixels, true));
    m_answer->setMinimumHeight(largestAnswerPixels + 8);
    m_answer->setMinimumWidth(1);
    m_answer->setWordWrap(true);
    answerLayout->addWidget(m_answerTitle);
    answerLayout->addWidget(m_answer);
    layout->addWidget(answerBox);

    m_totals = new QLabel(page);
    m_totals->setObjectName(u"stocktakeTotalsLabel"_s);
    m_totals->setFont(pixelFont(13, true));
    layout->addWidget(m_totals);

    m_scans = new RowModel(this);
    m_scans->setCaption(u"OKUNAN"_s, u"Okunan"_s);
    m_scans->setCaption(u"KTPADI"_s, u"Kitap Adı"_s);
    m_scans->setCaption(u"CEVAP"_s, u"Cevap"_s);
    m_scanView = new ScanListModel(this);
    m_scanView->setSourceModel(m_scans);
    m_scanList = new QTableView(page);
    m_scanList->setObjectName(u"stocktakeScanTableView"_s);
    m_scanList->setModel(m_scanView);
    m_scanList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_scanList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_scanList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_scanList->verticalHeader()->hide();
    m_scanList->verticalHeader()->setDefaultSectionSize(20);
    m_scanList->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_scanList, 1);

    m_takeBackLast = newButton(page, u"Son Okumayı Geri Al"_s, u"stocktakeTakeBackLastButton"_s);
    m_takeBackLast->setToolTip(u"Ctrl+Z"_s);
    m_takeBackSelected = newButton(page, u"Seçili Okumayı Geri Al"_s, u"stocktakeTakeBackSelectedButton"_s);
    layout->addLayout(row({m_takeBackLast, m_takeBackSelected}));
    m_results = newButton(page, u"Sonuçlar"_s, u"stocktakeResultsButton"_s);
    m_writeOff = newButton(page, u"Eksikleri Düş"_s, u"stocktakeWriteOffButton"_s);
    m_closeSession = newButton(page, u"Sayımı Bitir"_s, u"stocktakeCloseButton"_s);
    layout->addLayout(row({m_results, m_writeOff, m_closeSession}));

    // The scanner types into the field; a mistaken scan is taken back with Ctrl+Z without
    // leaving it (the field's own undo has nothing to undo: it is emptied after each scan).
    m_scan->installEventFilter(this);
    connect(m_takeBackLast, &QPushButton::clicked, this, &StocktakeWidget::takeBackLast);
    connect(m_takeBackSelected, &QPushButton::clicked, this, &StocktakeWidget::takeBackSelected);
    connect(m_results, &QPushButton::clicked, this, [this] {
        if (m_open)
            showResults(*m_open);
        m_scan->setFocus();
    });
    connect(m_writeOff, &QPushButton::clicked, this, [this] {
        if (m_open)
            writeOff(*m_open);
    });
    connect(m_closeSession, &QPushButton::clicked, this, &StocktakeWidget::closeSession);
    return page;
}

bool StocktakeWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scan && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo)) {
        takeBackLast();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool StocktakeWidget::isScanning() const
{
    return m_pages->currentIndex() == 1;
}

QColor StocktakeWidget::answerColour(ScanKind kind)
{
    switch (kind) {
    case ScanKind::Counted:
        return QColor(27, 122, 52);
    case ScanKind::Surplus:
        return QColor(204, 102, 0);
    case ScanKind::Unknown:
        return QColor(190, 30, 30);
    case ScanKind::OutsideScope:
        return QColor(110, 110, 110);
    }
    return QColor(Qt::black);
}

void StocktakeWidget::prepareOpening()
{
    const auto open = guarded(m_dialogs, [&] { return m_stocktake.openSession(); });
    if (open && *open)
        showScanPage(**open);
    else
        showStartPage();
}

void StocktakeWidget::showStartPage()
{
    m_open.reset();
    m_pages->setCurrentIndex(0);
    m_name->setText(Stocktake::proposedName(Clock::today()));
    m_everyBook->setChecked(true);
    m_firstNumber->clear();
    m_lastNumber->clear();
    m_sessionList->setRowCount(0);
    const auto sessions = guarded(m_dialogs, [&] { return m_stocktake.sessions(); });
    m_earlier = sessions ? *sessions : QList<StocktakeSession>();
    m_sessionList->setRowCount(int(m_earlier.size()));
    for (int i = 0; i < m_earlier.size(); ++i) {
        const StocktakeSession& session = m_earlier.at(i);
        const QStringList cells{session.name, dayOf(session.startedAt), dayOf(session.closedAt),
                                dayOf(session.appliedAt)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            item->setToolTip(scopeText(session));
            m_sessionList->setItem(i, column, item);
        }
    }
    m_sessionList->resizeColumnsToContents();
    if (!m_earlier.isEmpty())
        m_sessionList->selectRow(0);
    m_name->setFocus();
    m_name->selectAll();
}

void StocktakeWidget::showScanPage(const StocktakeSession& session)
{
    m_open = session;
    m_pages->setCurrentIndex(1);
    m_sessionLabel->setText(u"<b>%1</b> · %2"_s.arg(session.name.toHtmlEscaped(), scopeText(session)));
    m_answerTitle->clear();
    m_answer->clear();
    refreshScans();
    m_scan->clear();
    m_scan->setFocus();
}

std::optional<StocktakeSession> StocktakeWidget::selectedSession() const
{
    const int selected = m_sessionList->currentRow();
    if (selected < 0 || selected >= m_earlier.size() || m_sessionList->selectedItems().isEmpty())
        return std::nullopt;
    return m_earlier.at(selected);
}

void StocktakeWidget::focusRefused(StocktakeField field)
{
    switch (field) {
    case StocktakeField::Name:
        m_name->setFocus();
        m_name->selectAll();
        break;
    case StocktakeField::FirstNumber:
        m_firstNumber->setFocus();
        m_firstNumber->selectAll();
        break;
    case StocktakeField::LastNumber:
        m_lastNumber->setFocus();
        m_lastNumber->selectAll();
        break;
    case StocktakeField::Scan:
        m_scan->setFocus();
        break;
    case StocktakeField::None:
        break;
    }
}

void StocktakeWidget::startSession()
{
    const bool range = m_numberRange->isChecked();
    const auto outcome = guarded(m_dialogs, [&] {
        return m_stocktake.start(m_name->text(), range ? m_firstNumber->text() : QString(),
                                 range ? m_lastNumber->text() : QString());
    });
    if (!outcome)
        return;
    if (!showOutcome(m_dialogs, *outcome)) {
        focusRefused(outcome->focus());
        return;
    }
    prepareOpening();
}

void StocktakeWidget::scanTyped()
{
    const QString typed = m_scan->text();
    m_scan->clear();
    m_scan->setFocus();
    if (typed.trimmed().isEmpty())
        return;
    const auto answer = guarded(m_dialogs, [&] { return m_stocktake.scan(typed); });
    m_scan->setFocus();
    if (!answer || answer->scanId == 0)
        return;
    showAnswer(*answer);
    refreshScans();
}

void StocktakeWidget::showAnswer(const ScanAnswer& answer)
{
    const QString title = answer.kind == ScanKind::Unknown ? u"Okunan: %1"_s.arg(answer.typed) : answer.title;
    m_answerTitle->setText(title);
    m_answerTitle->setToolTip(title);
    m_answer->setText(answer.answerText());
    // As large as one line of the panel allows: "2 / 3" at full size, the longer answers smaller.
    QFont font = m_answer->font();
    font.setPixelSize(largestAnswerPixels);
    const int room = m_answer->contentsRect().width() - 4;
    const int needed = QFontMetrics(font).horizontalAdvance(m_answer->text());
    if (room > 0 && needed > room)
        font.setPixelSize(qMax(smallestAnswerPixels, largestAnswerPixels * room / needed));
    m_answer->setFont(font);
    m_answer->setStyleSheet(u"color: %1;"_s.arg(answerColour(answer.kind).name()));
}

namespace {
constexpr int shownScans = 300;
} // namespace

void StocktakeWidget::refreshScans()
{
    if (!m_open)
        return;
    const qint64 id = m_open->id;
    const auto totals = guarded(m_dialogs, [&] {
        // The newest scans only, and the cheap totals: this runs after every scan, and a
        // count of the whole library reaches tens of thousands of them.
        m_stocktake.listScans(*m_scans, id, shownScans);
        return m_stocktake.progress(id);
    });
    for (const QString& hidden : {u"OKUMANO"_s, u"TRH"_s, u"NUMARASI"_s, u"GERIALINDI"_s}) {
        if (const int column = m_scans->columnIndex(hidden); column >= 0)
            m_scanList->setColumnHidden(column, true);
    }
    // The answer reads before the title: it is what the librarian looks for in the list.
    const int answerColumn = m_scans->columnIndex(u"CEVAP"_s);
    const int titleColumn = m_scans->columnIndex(u"KTPADI"_s);
    QHeaderView* header = m_scanList->horizontalHeader();
    if (answerColumn >= 0 && titleColumn >= 0 &&
        header->visualIndex(answerColumn) > header->visualIndex(titleColumn))
        header->moveSection(header->visualIndex(answerColumn), header->visualIndex(titleColumn));
    m_scanList->resizeColumnsToContents();
    if (!totals)
        return;
    m_totals->setText(u"Sayılan: %1   Beklenen: %2   Fazla: %3"_s.arg(totals->counted)
                          .arg(totals->expected)
                          .arg(totals->surplus));
}

void StocktakeWidget::showTakenBack(const StocktakeOutcome& outcome)
{
    showOutcome(m_dialogs, outcome);
    if (outcome.isDone()) {
        m_answerTitle->clear();
        m_answer->clear();
        refreshScans();
    }
    m_scan->setFocus();
}

void StocktakeWidget::takeBackLast()
{
    if (const auto outcome = guarded(m_dialogs, [&] { return m_stocktake.takeBackLast(); }))
        showTakenBack(*outcome);
}

void StocktakeWidget::takeBackSelected()
{
    const QModelIndex current = m_scanList->currentIndex();
    if (!current.isValid() || !m_scanList->selectionModel()->isRowSelected(current.row(), {})) {
        m_dialogs.information(u"Önce listeden geri alınacak okumayı seçin."_s);
        m_scan->setFocus();
        return;
    }
    const qint64 id = m_scans->value(current.row(), u"OKUMANO"_s).toLongLong();
    if (const auto outcome = guarded(m_dialogs, [&] { return m_stocktake.takeBack(id); }))
        showTakenBack(*outcome);
}

void StocktakeWidget::closeSession()
{
    if (!m_open)
        return;
    if (!m_dialogs.question(u"\"%1\" sayımı bitirilsin mi?\n\nBitirilen sayıma okuma eklenemez; sonuçları "
                            u"yine görülebilir ve eksikleri sonra da düşülebilir."_s.arg(m_open->name))) {
        m_scan->setFocus();
        return;
    }
    const auto outcome = guarded(m_dialogs, [&] { return m_stocktake.close(); });
    if (!outcome)
        return;
    showOutcome(m_dialogs, *outcome);
    prepareOpening();
}

void StocktakeWidget::writeOff(const StocktakeSession& session)
{
    const auto outcome = guarded(m_dialogs, [&] {
        return m_stocktake.applyWriteOff(
            session.id, [this](const QString& question) { return m_dialogs.question(question); },
            [this] { return m_safetyCopy && m_safetyCopy(); });
    });
    if (outcome)
        showOutcome(m_dialogs, *outcome);
    prepareOpening();
}

void StocktakeWidget::showReport(const std::function<ReportRun()>& build)
{
    const auto run = guarded(m_dialogs, build);
    if (!run)
        return;
    if (!run->ready())
        m_dialogs.information(run->message);
    else if (const ReportLayout* layout = ReportLayouts::find(run->layout))
        m_dialogs.showReport(*layout, run->rows);
}

void StocktakeWidget::showResults(const StocktakeSession& session)
{
    showReport([&] { return StocktakeReports::results(m_db, session); });
}

void StocktakeWidget::showWrittenOff(const StocktakeSession& session)
{
    showReport([&] { return StocktakeReports::writtenOff(m_db, session); });
}
