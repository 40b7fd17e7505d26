#pragma once

#include "FramePictures.h"
#include "OverlayGroupBox.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class AdminGate;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// What the records panels (students, books) are built from: the navigator, the search box with
// its field chooser, the row of large picture buttons and the labelled fields.

// First, previous, next and last over a list, as four buttons named first<Noun>Button,
// previous<Noun>Button, next<Noun>Button and last<Noun>Button.
class RecordNavigator : public QWidget
{
    Q_OBJECT
public:
    RecordNavigator(const QString& noun, QWidget* parent);

    // Enables what can move from `row` (-1: none) in a list of `count` rows.
    void setPosition(int row, int count);

signals:
    // A button asks for this row (always within the list).
    void rowRequested(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<QToolButton*, 4> m_buttons{};
    int m_row = -1;
    int m_count = 0;
};

// The search box laid over the large buttons: "Arama Alanı" with its field chooser
// (searchFieldComboBox), "Aranan Değer" (searchValueEdit) and "  Kapat" (closeSearchButton).
// Each chooser item carries its field as a key, so a panel never tells fields by their caption.
class RecordSearchBox : public OverlayGroupBox
{
    Q_OBJECT
public:
    RecordSearchBox(const QString& title, QWidget* parent);

    void addField(const QString& caption, int key);
    // The key of the item the chooser shows; nullopt when it shows none (nothing chosen, or a
    // text typed into an editable chooser that no item has).
    std::optional<int> chosenKey() const;
    // Nothing chosen and nothing typed into the chooser.
    bool nothingChosen() const;
    // No field chosen, the value empty.
    void clear();

    QComboBox* chooser() const { return m_chooser; }
    QLineEdit* valueEdit() const { return m_valueEdit; }
    QPushButton* closeButton() const { return m_closeButton; }

    // Where the value field stands, for panels that lay more beside it.
    static constexpr int valueX = 115;
    static constexpr int valueY = 68;
    static constexpr int valueWidth = 206;

private:
    QComboBox* m_chooser;
    QLineEdit* m_valueEdit;
    QPushButton* m_closeButton;
};

struct LargeButtonSpec
{
    QString caption;
    QString objectName;
    FramePictures::Picture picture;
};

// The four 96 × 96 picture buttons of a records panel, left to right at height `y`.
std::array<QToolButton*, 4> makeLargeButtons(QWidget* parent, const std::array<LargeButtonSpec, 4>& specs,
                                             int y);

// A field with its label to the left; the label is the field's buddy.
QLineEdit* makeLabelledField(QWidget* parent, const QString& caption, const QString& objectName, int x, int y,
                             int labelWidth, int width);

// Blanks and control characters never stay at the start of the field as the librarian types.
void dropLeadingBlanksWhileTyping(QLineEdit* edit);

// Locking ends an add or an update in progress: `cancel` runs at every lock for as long as
// `panel` lives (the hook holds a guarded pointer, the gate may outlive the panel).
void cancelOnLock(AdminGate& gate, QObject* panel, std::function<void()> cancel);
