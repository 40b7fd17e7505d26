#include "CirculationFields.h"

#include "Clock.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace CirculationFields {

namespace {
constexpr int rowHeight = 26;
}

QLabel* caption(const QString& text, QWidget* parent, int x, int y, int width)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, rowHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLineEdit* lineEdit(const QString& objectName, QWidget* parent, int x, int y, int width)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setGeometry(x, y, width, rowHeight);
    return edit;
}

QDateEdit* dateEdit(QWidget* parent, int x, int y)
{
    auto* edit = new QDateEdit(Clock::today(), parent);
    edit->setObjectName(QStringLiteral("dateEdit"));
    edit->setGeometry(x, y, 130, rowHeight);
    edit->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    edit->calendarWidget()->setLocale(edit->locale());
    edit->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    edit->calendarWidget()->setGridVisible(true);
    return edit;
}

QLabel* groupLabel(const QString& title, const QString& labelName, QWidget* parent, int x, int y, int width,
                   int height)
{
    auto* group = new QGroupBox(title, parent);
    group->setGeometry(x, y, width, height);
    auto* label = new QLabel(group);
    label->setObjectName(labelName);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(8, 4, 8, 6);
    layout->addWidget(label);
    return label;
}

QPushButton* bigButton(const QString& text, const QString& objectName, QWidget* parent, int x, int y,
                       int width)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setGeometry(x, y, width, 44);
    QFont font = button->font();
    font.setPixelSize(15);
    font.setBold(true);
    button->setFont(font);
    button->setAutoDefault(false);
    return button;
}

QLabel* bookTitleGroup(const QString& title, QWidget* parent, int y, int height, int pixelSize)
{
    QLabel* label = groupLabel(title, u"bookTitleLabel"_s, parent, 16, y, 498, height);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(u"color: navy;"_s);
    return label;
}

QLabel* studentLineGroup(QWidget* parent, int y, int height)
{
    QLabel* label = groupLabel(u"  Öğrenci    "_s, u"studentLineLabel"_s, parent, 16, y, 498, height);
    QFont font = label->font();
    font.setPixelSize(15);
    label->setFont(font);
    return label;
}

QFrame* pickListBox(QWidget* list, QWidget* parent, int y, int height)
{
    auto* box = new QFrame(parent);
    box->setObjectName(u"pickListBox"_s);
    box->setFrameShape(QFrame::Box);
    box->setGeometry(16, y, 498, height);
    box->setAutoFillBackground(true);
    list->setParent(box);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(list);
    box->hide();
    return box;
}

void focusAndSelect(QLineEdit* field)
{
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void onSaveKeys(QWidget* panel, const std::function<void()>& save)
{
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_Return),
                                     QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, panel, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, panel, save);
    }
}

} // namespace CirculationFields
