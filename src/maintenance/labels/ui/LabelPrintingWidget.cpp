/*
 * Builds the label-printing panel as three tabs (code generation, book labels and sheet
 * calibration), with a spin box below them for labels already used on the first sheet. Each print
 * button runs a LabelRun or BookLabels request through guarded(). An outcome that is not done is
 * shown through Dialogs, and focus moves to the field it names. A done outcome goes to showSheet,
 * which opens the report preview with the sheet layout and then empties the fields. The two
 * calibration offsets are read from the database in prepareOpening with their signals blocked, and
 * written back after each completed change.
 */
#include "LabelPrintingWidget.h"

#include "BookLabels.h"
#include "BookList.h"
#include "Dialogs.h"
#include "ErrorBoundary.h"
#include "LabelRun.h"
#include "LabelSheets.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Minimum height shared by every line edit and spin box built here; buttons use buttonHeight
// instead.
constexpr int fieldHeight = 24;
constexpr int buttonHeight = 28;

// Appends the button to the page's existing layout, so the page must come from newPage. The
// callers add buttons after addStretch, so the stretch pushes them to the foot of the page.
QPushButton* addButton(QWidget* page, const QString& caption, const QString& objectName)
{
    auto* button = new QPushButton(caption, page);
    button->setObjectName(objectName);
    button->setMinimumHeight(buttonHeight);
    page->layout()->addWidget(button);
    return button;
}

// A page of the tab widget: fields and captions stacked, buttons at the foot.
QWidget* newPage()
{
    // Created without a parent: QTabWidget::addTab takes ownership when the page is added.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(3);
    return page;
}

// Offset field in millimetres, limited to plus or minus LabelSheets::maxOffset, with one decimal
// and half-millimetre steps. Negative values move the print left or up.
QDoubleSpinBox* offsetSpin(QWidget* parent, const QString& objectName)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(objectName);
    spin->setRange(-LabelSheets::maxOffset, LabelSheets::maxOffset);
    spin->setDecimals(1);
    spin->setSingleStep(0.5);
    spin->setSuffix(u" mm"_s);
    spin->setMinimumHeight(fieldHeight);
    return spin;
}
} // namespace

// The pages must be built before the connects at the end, because makeCodesPage, makeBooksPage and
// makeSheetPage create the buttons those connects use.
LabelPrintingWidget::LabelPrintingWidget(Database& db, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_db(db), m_dialogs(dialogs)
{
    setObjectName(u"labelPrintingWidget"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"labelTabWidget"_s);
    m_tabs->addTab(makeCodesPage(), u"Kodlar"_s);
    m_tabs->addTab(makeBooksPage(), u"Kitaplar"_s);
    m_tabs->addTab(makeSheetPage(), u"Sayfa Ayarı"_s);
    // Stretch factor 1 gives the tabs all spare height, which keeps the used-labels row at the
    // bottom.
    layout->addWidget(m_tabs, 1);

    // Labels already peeled off the first sheet: the print starts on the next free place.
    auto* usedRow = new QHBoxLayout;
    auto* usedCaption = new QLabel(u"İlk sayfada kullanılmış etiket"_s, this);
    m_usedLabels = new QSpinBox(this);
    m_usedLabels->setObjectName(u"usedLabelsSpinBox"_s);
    // At most labelsPerPage - 1, so at least one place on the first sheet is left to print on.
    // showSheet passes this count to the layout for every kind except the test page.
    m_usedLabels->setRange(0, LabelSheet::labelsPerPage - 1);
    m_usedLabels->setMinimumHeight(fieldHeight);
    usedCaption->setBuddy(m_usedLabels);
    usedRow->addWidget(usedCaption, 1);
    usedRow->addWidget(m_usedLabels);
    layout->addLayout(usedRow);

    connect(m_random, &QPushButton::clicked, this, &LabelPrintingWidget::printRandom);
    connect(m_sequential, &QPushButton::clicked, this, &LabelPrintingWidget::printSequential);
    connect(m_bookPrint, &QPushButton::clicked, this, &LabelPrintingWidget::printBooks);
    connect(m_testPage, &QPushButton::clicked, this, &LabelPrintingWidget::printTestPage);
    // Refreshes the count on every tab switch, so the current-list caption picks up changes made
    // to the books panel's list between visits.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { updateBookCount(); });
}

// Stacks a caption above a line edit in the page's layout and returns the edit so the caller can
// keep it. The caption belongs to the page and is not kept.
QLineEdit* LabelPrintingWidget::addField(QWidget* page, const QString& caption, const QString& objectName)
{
    auto* label = new QLabel(caption, page);
    // Capitals with accents (Ü, İ) reach above the font's stated ascent: give them room.
    label->setContentsMargins(0, 3, 0, 0);
    auto* edit = new QLineEdit(page);
    edit->setObjectName(objectName);
    edit->setMinimumHeight(fieldHeight);
    label->setBuddy(edit);
    page->layout()->addWidget(label);
    page->layout()->addWidget(edit);
    return edit;
}

QWidget* LabelPrintingWidget::makeCodesPage()
{
    QWidget* page = newPage();
    // The cast relies on newPage always installing a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    m_prefix = addField(page, u"Ülke Kodu veya Kurum Kodu"_s, u"barcodePrefixEdit"_s);
    m_count = addField(page, u"Üretilecek Kod Sayısı"_s, u"barcodeCountEdit"_s);
    m_startNumber = addField(page, u"Sıralı Kod İçin Başlangıç Numarası"_s, u"barcodeStartNumberEdit"_s);
    layout->addStretch(1);
    m_random = addButton(page, u"Barkod Yazdır      "_s, u"barcodeRandomPrintButton"_s);
    m_sequential = addButton(page, u"Sıralı Barkod Yazdır    "_s, u"barcodeSequentialPrintButton"_s);
    return page;
}

QWidget* LabelPrintingWidget::makeBooksPage()
{
    QWidget* page = newPage();
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    // No caption yet: updateBookCount writes it, with the list's size, at the end of this method.
    m_currentList = new QRadioButton(page);
    m_currentList->setObjectName(u"currentListRadioButton"_s);
    // Current list is the default choice. printBooks reads the range fields only when the range
    // button is checked.
    m_currentList->setChecked(true);
    layout->addWidget(m_currentList);
    m_numberRange = new QRadioButton(u"Numara aralığı"_s, page);
    m_numberRange->setObjectName(u"numberRangeRadioButton"_s);
    layout->addWidget(m_numberRange);
    // Both edits serve only the range mode. Because textEdited is not emitted by clear() or
    // setText(), emptying these fields in clearFields leaves the chosen mode unchanged.
    m_firstBook = addField(page, u"İlk Kitap Numarası"_s, u"firstBookNumberEdit"_s);
    m_lastBook = addField(page, u"Son Kitap Numarası"_s, u"lastBookNumberEdit"_s);
    // Typing a number chooses the range.
    for (QLineEdit* edit : {m_firstBook, m_lastBook})
        connect(edit, &QLineEdit::textEdited, m_numberRange, [this] { m_numberRange->setChecked(true); });
    layout->addStretch(1);
    m_bookPrint = addButton(page, u"Kitap Etiketi Yazdır"_s, u"bookLabelPrintButton"_s);
    // setBookList cannot have run during construction, so m_bookList is still null here and the
    // caption starts with a count of 0.
    updateBookCount();
    return page;
}

QWidget* LabelPrintingWidget::makeSheetPage()
{
    QWidget* page = newPage();
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    auto* note = new QLabel(u"Yazıcı etiketleri kaydırıyorsa baskıyı kaydırın (sağa ve aşağı artı):"_s, page);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* grid = new QHBoxLayout;
    m_horizontalOffset = offsetSpin(page, u"horizontalOffsetSpinBox"_s);
    m_verticalOffset = offsetSpin(page, u"verticalOffsetSpinBox"_s);
    auto* horizontalCaption = new QLabel(u"Yatay"_s, page);
    auto* verticalCaption = new QLabel(u"Dikey"_s, page);
    horizontalCaption->setBuddy(m_horizontalOffset);
    verticalCaption->setBuddy(m_verticalOffset);
    grid->addWidget(horizontalCaption);
    grid->addWidget(m_horizontalOffset, 1);
    grid->addSpacing(6);
    grid->addWidget(verticalCaption);
    grid->addWidget(m_verticalOffset, 1);
    layout->addLayout(grid);
    auto* testNote = new QLabel(u"Deneme sayfası her etiketin yerini bir çerçeveyle gösterir; boş bir etiket "
                                u"sayfasının üstüne konup ışığa tutularak karşılaştırılır."_s,
                                page);
    testNote->setWordWrap(true);
    testNote->setStyleSheet(u"color: rgb(90,90,90);"_s);
    layout->addWidget(testNote);
    layout->addStretch(1);
    m_testPage = addButton(page, u"Deneme Sayfası Yazdır"_s, u"testPagePrintButton"_s);
    for (QDoubleSpinBox* spin : {m_horizontalOffset, m_verticalOffset}) {
        // Saved when a value is complete (arrows, Enter, leaving the field), not at every digit.
        spin->setKeyboardTracking(false);
        // Each completed change stores both offsets together, so the stored value of the other
        // spin box is rewritten unchanged.
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this] { writeCalibration(); });
    }
    return page;
}

// The book-number fields and the mode choice are left untouched here. Only the prefix, the count
// and the used-label count are reset.
void LabelPrintingWidget::prepareOpening()
{
    m_prefix->clear();
    m_count->clear();
    m_usedLabels->setValue(0);
    LabelRun run(m_db);
    // guarded yields an optional wrapped around nextNumber's own optional-like result. The start
    // number is replaced only when the call succeeded and a number is remembered, so a typed start
    // number survives either case.
    if (const auto next = guarded(m_dialogs, [&] { return run.nextNumber(); }); next && *next)
        m_startNumber->setText(QString::number(**next));
    // Loads the stored offsets before anything is printed, so the first preview uses the saved
    // calibration.
    readCalibration();
    updateBookCount();
}

// The offsets are kept. Resetting the used count to 0 matters, because that count shifts where the
// next print starts on the sheet.
void LabelPrintingWidget::clearFields()
{
    for (QLineEdit* edit : {m_prefix, m_count, m_startNumber, m_firstBook, m_lastBook})
        edit->clear();
    m_usedLabels->setValue(0);
}

// The same LabelRun is asked for labelRows after random() is done, so the rows come from the run
// just made. An empty guarded result at either step ends the method without a preview.
void LabelPrintingWidget::printRandom()
{
    LabelRun run(m_db);
    const auto outcome = guarded(m_dialogs, [&] { return run.random(m_prefix->text(), m_count->text()); });
    if (!outcome)
        return;
    if (!outcome->isDone()) {
        // Focus goes to the prefix only when the outcome names it; every other field, including
        // none, sends focus to the count.
        showOutcome(m_dialogs, *outcome);
        (outcome->focus() == LabelField::Prefix ? m_prefix : m_count)->setFocus();
        return;
    }
    if (const auto rows = guarded(m_dialogs, [&] { return run.labelRows(); }))
        showSheet(LabelSheets::Kind::Random, *rows);
}

void LabelPrintingWidget::printSequential()
{
    LabelRun run(m_db);
    const auto outcome = guarded(
        m_dialogs, [&] { return run.sequential(m_prefix->text(), m_count->text(), m_startNumber->text()); });
    if (!outcome)
        return;
    if (!outcome->isDone()) {
        showOutcome(m_dialogs, *outcome);
        // None falls through to the count field, the same as Count.
        switch (outcome->focus()) {
        case LabelField::Prefix:
            m_prefix->setFocus();
            break;
        case LabelField::StartNumber:
            m_startNumber->setFocus();
            break;
        case LabelField::None:
        case LabelField::Count:
            m_count->setFocus();
            break;
        }
        return;
    }
    if (const auto rows = guarded(m_dialogs, [&] { return run.labelRows(); }))
        showSheet(LabelSheets::Kind::Sequential, *rows);
}

void LabelPrintingWidget::printBooks()
{
    // Filled in place by fromRange or fromList, and read only when the outcome is done.
    ReportRows rows;
    std::optional<Outcome<BookLabels::Field>> outcome;
    // fromRange takes the database and runs under guarded. fromList reads the rows of the list
    // given to setBookList and is called directly.
    if (m_numberRange->isChecked()) {
        outcome = guarded(m_dialogs, [&] {
            return BookLabels::fromRange(m_db, m_firstBook->text(), m_lastBook->text(), rows);
        });
    } else {
        outcome = BookLabels::fromList(m_bookList, rows);
    }
    if (!outcome)
        return;
    if (!outcome->isDone()) {
        showOutcome(m_dialogs, *outcome);
        // Field To focuses the last-number edit, and any other named field focuses the first. None
        // leaves focus where it is.
        if (outcome->focus() != BookLabels::Field::None)
            (outcome->focus() == BookLabels::Field::To ? m_lastBook : m_firstBook)->setFocus();
        return;
    }
    showSheet(LabelSheets::Kind::Books, rows);
}

void LabelPrintingWidget::printTestPage()
{
    // An empty table with the single column: the test-page layout needs no data rows.
    ReportRows none;
    none.columns = {u"Barkod"_s};
    showSheet(LabelSheets::Kind::TestPage, none);
}

// The offsets come from the spin boxes at print time, not from the database. The used count is
// forced to 0 for a test page, so its layout starts at the first place on the sheet.
void LabelPrintingWidget::showSheet(LabelSheets::Kind kind, const ReportRows& rows)
{
    const QPointF offset(m_horizontalOffset->value(), m_verticalOffset->value());
    const int used = kind == LabelSheets::Kind::TestPage ? 0 : m_usedLabels->value();
    m_dialogs.showReport(LabelSheets::layout(kind, used, offset), rows);
    // The preview is closed: the run is over and the next one starts from empty fields.
    clearFields();
}

// Signals are blocked while both values are set. Otherwise, setting the horizontal value would
// call writeCalibration with the new x and the old y still on screen, and a second call would then
// write back the values just read.
void LabelPrintingWidget::readCalibration()
{
    const auto offset = guarded(m_dialogs, [&] { return LabelSheets::offset(m_db); });
    if (!offset)
        return;
    for (QDoubleSpinBox* spin : {m_horizontalOffset, m_verticalOffset})
        spin->blockSignals(true);
    m_horizontalOffset->setValue(offset->x());
    m_verticalOffset->setValue(offset->y());
    for (QDoubleSpinBox* spin : {m_horizontalOffset, m_verticalOffset})
        spin->blockSignals(false);
}

// Stores the pair currently shown. If the write fails inside guarded, the spin boxes keep their
// values.
void LabelPrintingWidget::writeCalibration()
{
    const QPointF offset(m_horizontalOffset->value(), m_verticalOffset->value());
    guarded(m_dialogs, [&] { LabelSheets::writeOffset(m_db, offset); });
}

void LabelPrintingWidget::updateBookCount()
{
    // With no list set, the caption shows a count of 0.
    const int count = m_bookList ? m_bookList->count() : 0;
    m_currentList->setText(u"Kitaplar panelindeki liste (%1 kitap)"_s.arg(count));
}
