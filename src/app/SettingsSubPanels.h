#pragma once

#include <QFrame>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class PictureSwitch;
class Database;
class Dialogs;
class LabelPrintingWidget;
class StocktakeWidget;

// A settings sub-panel of the operations panel: 289 × 381 at 234/39, a title, its fields and a
// "  Kapat" button. The operations panel decides what showing and closing do.
class SettingsSubPanel : public QFrame
{
    Q_OBJECT
public:
    SettingsSubPanel(const QString& title, QWidget* parent = nullptr);

    static QRect place() { return QRect(234, 39, 289, 381); }
    QPushButton* closeButton() const { return m_closeButton; }
    QLabel* titleLabel() const { return m_titleLabel; }

signals:
    void closeRequested();

protected:
    QVBoxLayout* body() const { return m_body; }
    QLineEdit* addField(const QString& caption, const QString& objectName);
    QPushButton* addButton(const QString& caption, const QString& objectName);
    // Puts the close button last, under the panel's own buttons.
    void finish();

private:
    QLabel* m_titleLabel;
    QVBoxLayout* m_body;
    QPushButton* m_closeButton;
};

// The two password sub-panels: current password, new password twice, all masked with "*",
// a switch that shows or hides them, and "Şifreyi Kaydet  ".
class PasswordSubPanel : public SettingsSubPanel
{
    Q_OBJECT
public:
    PasswordSubPanel(const QString& title, const QString& prefix, QWidget* parent = nullptr);

    QLineEdit* currentEdit() const { return m_current; }
    QLineEdit* newEdit() const { return m_new; }
    QLineEdit* repeatEdit() const { return m_repeat; }
    PictureSwitch* revealSwitch() const { return m_reveal; }
    QPushButton* saveButton() const { return m_save; }

    void clearFields();

protected:
    QLineEdit* m_current;
    QLineEdit* m_new;
    QLineEdit* m_repeat;
    PictureSwitch* m_reveal;
    QPushButton* m_save;
};

class DatabasePasswordSubPanel : public PasswordSubPanel
{
    Q_OBJECT
public:
    explicit DatabasePasswordSubPanel(QWidget* parent = nullptr);
    static constexpr int maxPasswordLength = 25;
};

class AdminPasswordSubPanel : public PasswordSubPanel
{
    Q_OBJECT
public:
    explicit AdminPasswordSubPanel(QWidget* parent = nullptr);
};

class TitleSubPanel : public SettingsSubPanel
{
    Q_OBJECT
public:
    explicit TitleSubPanel(QWidget* parent = nullptr);
    QPlainTextEdit* titleEdit() const { return m_titleEdit; }
    QPushButton* saveButton() const { return m_save; }

private:
    QPlainTextEdit* m_titleEdit;
    QPushButton* m_save;
};

// The barcode sub-panel: the label printing of the barcode labels under the panel's title.
class BarcodeSubPanel : public SettingsSubPanel
{
    Q_OBJECT
public:
    BarcodeSubPanel(Database& db, Dialogs& dialogs, QWidget* parent = nullptr);
    LabelPrintingWidget* labels() const { return m_labels; }
    QLineEdit* prefixEdit() const;
    QLineEdit* countEdit() const;
    QLineEdit* startNumberEdit() const;
    QPushButton* randomPrintButton() const;
    QPushButton* sequentialPrintButton() const;

private:
    LabelPrintingWidget* m_labels;
};

// The stocktake sub-panel: a count of the shelves under the panel's title.
class StocktakeSubPanel : public SettingsSubPanel
{
    Q_OBJECT
public:
    StocktakeSubPanel(Database& db, Dialogs& dialogs, std::function<bool()> safetyCopy,
                      QWidget* parent = nullptr);
    StocktakeWidget* stocktake() const { return m_stocktake; }

private:
    StocktakeWidget* m_stocktake;
};
