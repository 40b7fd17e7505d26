/*
 * Builds the pieces the records panels share. RecordNavigator turns its four buttons' clicks into
 * rowRequested with a row computed from the position last given to setPosition, and lays the
 * buttons out side by side on each resize. RecordSearchBox places a chooser and a value field at
 * fixed coordinates and maps the chooser's item back to the integer key it carries. The free
 * functions create the large buttons and labelled fields, strip leading blanks as text is edited,
 * and tie a cancel callback to the gate's lock, guarded against the panel being destroyed.
 */
#include "RecordPanelKit.h"

#include "AdminGate.h"
#include "LargeButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

RecordNavigator::RecordNavigator(const QString& noun, QWidget* parent) : QWidget(parent)
{
    // Listed as first, previous, next, last; the connects below rely on m_buttons holding them at
    // indices 0 to 3 in that order.
    const struct
    {
        const char16_t* name;
        QStyle::StandardPixmap icon;
        const char16_t* tip;
    } buttons[] = {{u"first", QStyle::SP_MediaSkipBackward, u"İlk"},
                   {u"previous", QStyle::SP_MediaSeekBackward, u"Önceki"},
                   {u"next", QStyle::SP_MediaSeekForward, u"Sonraki"},
                   {u"last", QStyle::SP_MediaSkipForward, u"Son"}};
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        auto* button = new QToolButton(this);
        // A noun "Student" gives firstStudentButton, previousStudentButton and so on.
        button->setObjectName(QString::fromUtf16(buttons[i].name) + noun + u"Button"_s);
        button->setIcon(style()->standardIcon(buttons[i].icon));
        button->setToolTip(QString::fromUtf16(buttons[i].tip));
        m_buttons[i] = button;
    }
    connect(m_buttons[0], &QToolButton::clicked, this, [this] { emit rowRequested(0); });
    // Previous and next are computed from the stored row; setPosition disables them wherever the
    // result would leave the list.
    connect(m_buttons[1], &QToolButton::clicked, this, [this] { emit rowRequested(m_row - 1); });
    connect(m_buttons[2], &QToolButton::clicked, this, [this] { emit rowRequested(m_row + 1); });
    connect(m_buttons[3], &QToolButton::clicked, this, [this] { emit rowRequested(m_count - 1); });
    // Starts with no current row, so all four buttons begin disabled.
    setPosition(-1, 0);
}

void RecordNavigator::setPosition(int row, int count)
{
    m_row = row;
    m_count = count;
    // Row 0 of 3: back false, forward true. Row 2 of 3: back true, forward false. Row -1, or a
    // count of 0: everything disabled.
    const bool back = row > 0;
    const bool forward = row >= 0 && row < count - 1;
    m_buttons[0]->setEnabled(back);
    m_buttons[1]->setEnabled(back);
    m_buttons[2]->setEnabled(forward);
    m_buttons[3]->setEnabled(forward);
}

void RecordNavigator::resizeEvent(QResizeEvent*)
{
    // Integer division: a width of 202 gives each button 50 and leaves the last 2 pixels empty.
    const int width = this->width() / int(m_buttons.size());
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(int(i) * width, 0, width, height());
}

RecordSearchBox::RecordSearchBox(const QString& title, QWidget* parent)
    : OverlayGroupBox(title, parent), m_chooser(new QComboBox(this)), m_valueEdit(new QLineEdit(this)),
      m_closeButton(new QPushButton(u"  Kapat"_s, this))
{
    auto* fieldLabel = new QLabel(u"Arama Alanı"_s, this);
    fieldLabel->setGeometry(15, 28, valueX - 20, 26);
    m_chooser->setObjectName(u"searchFieldComboBox"_s);
    m_chooser->setGeometry(valueX, 28, valueWidth, 26);
    fieldLabel->setBuddy(m_chooser);

    auto* valueLabel = new QLabel(u"Aranan Değer"_s, this);
    valueLabel->setGeometry(15, valueY, valueX - 20, 26);
    m_valueEdit->setObjectName(u"searchValueEdit"_s);
    m_valueEdit->setGeometry(valueX, valueY, valueWidth, 26);
    valueLabel->setBuddy(m_valueEdit);

    m_closeButton->setObjectName(u"closeSearchButton"_s);
    m_closeButton->setIcon(FramePictures::icon(FramePictures::Picture::CloseButton));
    m_closeButton->setGeometry(425, 28, 75, 66);
}

void RecordSearchBox::addField(const QString& caption, int key)
{
    m_chooser->addItem(caption, key);
    // Adding the first item to an empty combo box selects it; resetting the index keeps the
    // chooser showing no field after every addition.
    m_chooser->setCurrentIndex(-1);
}

std::optional<int> RecordSearchBox::chosenKey() const
{
    // An editable chooser may show typed text, so only an exact, case-sensitive match with an
    // item's text counts; otherwise the current index is used.
    const int item = m_chooser->isEditable() ? m_chooser->findText(m_chooser->currentText(),
                                                                   Qt::MatchExactly | Qt::MatchCaseSensitive)
                                             : m_chooser->currentIndex();
    if (item < 0)
        return std::nullopt;
    return m_chooser->itemData(item).toInt();
}

bool RecordSearchBox::nothingChosen() const
{
    // Looks at the text alone, so typed text with no matching item counts as chosen here even
    // though chosenKey gives nullopt.
    return m_chooser->currentText().isEmpty();
}

void RecordSearchBox::clear()
{
    m_chooser->setCurrentIndex(-1);
    // An index of -1 leaves typed text in an editable chooser, so that text is cleared as well.
    if (m_chooser->isEditable())
        m_chooser->clearEditText();
    m_valueEdit->clear();
}

std::array<QToolButton*, 4> makeLargeButtons(QWidget* parent, const std::array<LargeButtonSpec, 4>& specs,
                                             int y)
{
    std::array<QToolButton*, 4> buttons{};
    for (size_t i = 0; i < specs.size(); ++i)
        buttons[i] = makeLargeButton(parent, specs[i].caption, specs[i].objectName, specs[i].picture,
                                     29 + int(i) * 125, y);
    return buttons;
}

QLineEdit* makeLabelledField(QWidget* parent, const QString& caption, const QString& objectName, int x, int y,
                             int labelWidth, int width)
{
    auto* label = new QLabel(caption, parent);
    // The label is 5 pixels narrower than labelWidth, leaving a gap before the field at x +
    // labelWidth.
    label->setGeometry(x, y, labelWidth - 5, 24);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setGeometry(x + labelWidth, y, width, 24);
    label->setBuddy(edit);
    return edit;
}

void dropLeadingBlanksWhileTyping(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        qsizetype start = 0;
        // Counts leading blanks and control characters, which may have arrived by paste as well as
        // by typing.
        while (start < text.size() &&
               (text.at(start).isSpace() || text.at(start).category() == QChar::Other_Control))
            ++start;
        if (start == 0)
            return;
        // The cursor moves back by the number dropped: for two blanks before "ab", cursor 4
        // becomes 2; a cursor inside the dropped part is clamped to 0.
        const int cursor = edit->cursorPosition() - int(start);
        edit->setText(text.mid(start));
        edit->setCursorPosition(std::max(0, cursor));
    });
}

void cancelOnLock(AdminGate& gate, QObject* panel, std::function<void()> cancel)
{
    // The guard turns null once the panel is destroyed, so a later lock skips the call instead of
    // running it on a dead panel.
    gate.addLockHook([guard = QPointer<QObject>(panel), cancel = std::move(cancel)] {
        if (guard)
            cancel();
    });
}
