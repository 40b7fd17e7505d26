#pragma once

#include <QWidget>

class QLabel;
class Dialogs;
struct Connection;

// The one window of the program: fixed 875 × 544, the title from the settings row at the top.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    MainWindow(Connection& connection, Dialogs& dialogs, QWidget* parent = nullptr);

    QString titleText() const;
    void setTitleText(const QString& title);

private:
    Connection& m_connection;
    Dialogs& m_dialogs;
    QLabel* m_titleLabel = nullptr;
};
