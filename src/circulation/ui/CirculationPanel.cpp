#include "CirculationPanel.h"

#include "LendingPanel.h"
#include "ReturningPanel.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QPushButton* chooserButton(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setFixedSize(320, 76);
    QFont font = button->font();
    font.setPixelSize(22);
    font.setBold(true);
    button->setFont(font);
    button->setAutoDefault(false);
    return button;
}
} // namespace

CirculationPanel::CirculationPanel(Database& db, Dialogs& dialogs, QWidget* parent)
    : ContentPanel(QString(), parent)
{
    setObjectName(u"circulationPanel"_s);

    m_chooser = new QWidget(this);
    m_chooser->setObjectName(u"circulationChooser"_s);
    m_chooser->setGeometry(0, 40, panelWidth, panelHeight - 40);
    m_lendingButton = chooserButton(u"Ödünç Kitap Verme"_s, u"chooseLendingButton"_s, m_chooser);
    m_returningButton = chooserButton(u"Kitap Geri Alma    "_s, u"chooseReturningButton"_s, m_chooser);
    auto* layout = new QVBoxLayout(m_chooser);
    layout->addStretch(2);
    layout->addWidget(m_lendingButton, 0, Qt::AlignHCenter);
    layout->addSpacing(28);
    layout->addWidget(m_returningButton, 0, Qt::AlignHCenter);
    layout->addStretch(3);

    m_lending = new LendingPanel(db, dialogs, this);
    m_lending->move(0, 0);
    m_lending->hide();
    m_returning = new ReturningPanel(db, dialogs, this);
    m_returning->move(0, 0);
    m_returning->hide();

    connect(m_lendingButton, &QPushButton::clicked, this, &CirculationPanel::openLending);
    connect(m_returningButton, &QPushButton::clicked, this, &CirculationPanel::openReturning);
    connect(m_lending, &LendingPanel::returningRequested, this, &CirculationPanel::openReturning);
    connect(m_returning, &ReturningPanel::lendingRequested, this, [this] {
        // From taking back the title field keeps its text.
        m_returning->hide();
        m_chooser->hide();
        m_lending->open(true);
    });
    // A sub-panel's own close brings the chooser back.
    connect(m_lending, &ContentPanel::closed, this, &CirculationPanel::prepareOpening);
    connect(m_returning, &ContentPanel::closed, this, &CirculationPanel::prepareOpening);
}

void CirculationPanel::prepareOpening()
{
    m_lending->hide();
    m_returning->hide();
    m_chooser->show();
    m_lendingButton->setFocus(Qt::OtherFocusReason);
}

void CirculationPanel::openLending()
{
    m_chooser->hide();
    m_returning->hide();
    m_lending->open(false);
}

void CirculationPanel::openReturning()
{
    m_chooser->hide();
    m_lending->hide();
    m_returning->open();
}

void CirculationPanel::resetOnClose()
{
    prepareOpening();
}
