#include "LargeButton.h"

#include <QToolButton>

QToolButton* makeLargeButton(QWidget* parent, const QString& caption, const QString& objectName,
                             FramePictures::Picture picture, int x, int y)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setIcon(FramePictures::icon(picture));
    button->setIconSize(QSize(56, 56));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setGeometry(x, y, 96, 96);
    return button;
}
