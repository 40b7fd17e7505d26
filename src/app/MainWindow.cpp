#include "MainWindow.h"

#include "Dialogs.h"
#include "StartUp.h"

#include <QLabel>

MainWindow::MainWindow(Connection& connection, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_connection(connection), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(Dialogs::programCaption());
    setFixedSize(875, 544);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette backdrop = palette();
    backdrop.setColor(QPalette::Window, QColor(38, 84, 124));
    setPalette(backdrop);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setGeometry(288, 11, 567, 82);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setTextFormat(Qt::PlainText);
    QFont titleFont(QStringLiteral("Carlito"));
    titleFont.setPixelSize(32);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setStyleSheet(QStringLiteral("color: rgb(255,251,240);"));
    setTitleText(m_connection.settings.title);
}

QString MainWindow::titleText() const
{
    return m_titleLabel->text();
}

void MainWindow::setTitleText(const QString& title)
{
    m_titleLabel->setText(title);
}
