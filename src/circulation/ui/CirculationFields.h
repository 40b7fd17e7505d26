#pragma once

#include "EnterKeyNavigation.h"

#include <QString>
#include <functional>

class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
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
// The chosen book's title: a group with large bold navy text.
QLabel* bookTitleGroup(const QString& title, QWidget* parent, int y, int height, int pixelSize);
// The student line under it; the group's layout may take more below the line.
QLabel* studentLineGroup(QWidget* parent, int y = 248, int height = 80);
// The hidden box that lays a pick-list over the two groups while it is open.
QFrame* pickListBox(QWidget* list, QWidget* parent, int y, int height);
// Focuses a field with its text selected, so that the next scan replaces it.
void focusAndSelect(QLineEdit* field);
// Enter on a field; a shortcut, so that it runs before the main window's Enter-to-next-field.
using EnterKeys::onEnter;
// F2, Ctrl+Return and Ctrl+Enter anywhere in the sub-panel save.
void onSaveKeys(QWidget* panel, const std::function<void()>& save);

} // namespace CirculationFields
