#pragma once

#include "FramePictures.h"

class QToolButton;
class QWidget;

// The records panels' 96 × 96 buttons: a picture above the caption.
QToolButton* makeLargeButton(QWidget* parent, const QString& caption, const QString& objectName,
                             FramePictures::Picture picture, int x, int y);
