#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class QThread;

// The damage check that runs behind a freshly opened window, so that the window opens at once: a
// quick check of the main database in a thread of its own, on a connection of its own. When it
// finds damage, `report` gets one Turkish message saying what to do (in the window's thread);
// the engine's own lines go to standard error for a technician. A sound library says nothing.
class StartUpCheck : public QObject
{
    Q_OBJECT

public:
    using Report = std::function<void(const QString& message)>;

    StartUpCheck(QString mainDatabasePath, QString key, Report report, QObject* parent = nullptr);
    // Stops a check still running and waits for its thread.
    ~StartUpCheck() override;

    void start();

    static QString damageMessage(const QString& mainDatabasePath);

signals:
    // The check is over; `problems` is empty when the library is sound.
    void finished(const QStringList& problems);

private:
    QString m_path;
    QString m_key;
    Report m_report;
    QThread* m_thread = nullptr;
    QStringList m_problems; // written by the thread, read after it ended
    std::atomic_bool m_stop = false;
};
