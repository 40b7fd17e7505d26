#include "CirculationFields.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
    auto* edit = new QDateEdit(QDate::currentDate(), parent);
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

} // namespace CirculationFields
