#pragma once

#include <QString>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Building blocks shared by the lending and the taking-back sub-panels.
namespace CirculationFields {

QLabel* caption(const QString& text, QWidget* parent, int x, int y, int width);
QLineEdit* lineEdit(const QString& objectName, QWidget* parent, int x, int y, int width);
// A date field with a drop-down calendar whose weeks start on Monday, in Turkish.
QDateEdit* dateEdit(QWidget* parent, int x, int y);
// A titled group holding one word-wrapped label that fills it.
QLabel* groupLabel(const QString& title, const QString& labelName, QWidget* parent, int x, int y, int width,
                   int height);
QPushButton* bigButton(const QString& text, const QString& objectName, QWidget* parent, int x, int y,
                       int width);

} // namespace CirculationFields
