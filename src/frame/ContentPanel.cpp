/*
 * Builds the fixed-size framed panel that carries a bold centred title and a close button at its
 * top right. A click on close resets the panel through resetOnClose(), hides it, and only then
 * emits closed(), so listeners always see a panel that is reset and hidden.
 */
#include "ContentPanel.h"

#include "FramePictures.h"

#include <QLabel>
#include <QPushButton>

ContentPanel::ContentPanel(const QString& title, QWidget* parent) : QFrame(parent)
{
    setFixedSize(panelWidth, panelHeight);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);

    m_titleLabel = new QLabel(title, this);
    m_titleLabel->setObjectName(QStringLiteral("panelTitleLabel"));
    m_titleLabel->setGeometry(0, 6, panelWidth, 28);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont font = m_titleLabel->font();
    font.setPixelSize(20);
    font.setBold(true);
    m_titleLabel->setFont(font);

    m_closeButton = new QPushButton(QStringLiteral("  Kapat"), this);
    m_closeButton->setObjectName(QStringLiteral("panelCloseButton"));
    // Being 84 pixels wide at panelWidth − 92 leaves an 8-pixel right margin.
    m_closeButton->setGeometry(panelWidth - 92, 6, 84, 26);
    m_closeButton->setIcon(FramePictures::icon(FramePictures::Picture::CloseButton));
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        resetOnClose();
        hide();
        emit closed();
    });
}
