/*
 * Runs LibraryCheck::quickDamage on a low-priority thread of its own. Back in this object's
 * thread, it logs at most twenty of the problems found, passes one damage message to `report` and
 * emits `finished`. The shared m_stop flag is handed to the check so it can end early. Once set,
 * the flag also keeps the finished handler from logging, reporting or emitting.
 */
#include "StartUpCheck.h"

#include "LibraryCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

using namespace Qt::StringLiterals;

StartUpCheck::StartUpCheck(QString mainDatabasePath, QString key, Report report, QObject* parent)
    : QObject(parent), m_path(std::move(mainDatabasePath)), m_key(std::move(key)), m_report(std::move(report))
{}

StartUpCheck::~StartUpCheck()
{
    // The flag is set before the wait so a check still running can stop early instead of holding
    // the destructor until it is done.
    m_stop = true;
    if (m_thread)
        m_thread->wait();
}

void StartUpCheck::start()
{
    // A second call while the thread exists does nothing, so each object runs the check at most
    // once.
    if (m_thread)
        return;
    m_thread = QThread::create([this] { m_problems = LibraryCheck::quickDamage(m_path, m_key, m_stop); });
    // Parented to this object, the thread is deleted along with it, after the destructor has
    // waited for it.
    m_thread->setParent(this);
    // Queued into this object's thread: the problems are read once the check's thread has ended.
    connect(m_thread, &QThread::finished, this, [this] {
        if (m_stop)
            return;
        if (!m_problems.isEmpty()) {
            // Only the first twenty problems are logged, however many the check returns.
            for (const QString& problem : std::as_const(m_problems).mid(0, 20))
                qWarning("Okuvan: %s: %s", qPrintable(m_path), qPrintable(problem));
            if (m_report)
                m_report(damageMessage(m_path));
        }
        emit finished(m_problems);
    });
    m_thread->start(QThread::LowPriority);
}

QString StartUpCheck::damageMessage(const QString& mainDatabasePath)
{
    // %1 is the main database path and %2 is the folder that holds it, which is what --data-dir
    // takes. Both use native separators; for example C:/Okuvan/lib.db gives the folder C:\Okuvan.
    return u"Kütüphane dosyası hasarlı:\n%1\n\n"
           u"Hasarlı dosyaya yazılan kayıtlar kaybolabilir. İşlemler panelinden (Veritabanını Geri Yükle) "
           u"son sağlam yedeği geri yükleyiniz. Hasarın ayrıntısı için Okuvan'ı kapatıp şu komutu "
           u"çalıştırabilirsiniz:\nokuvan --check --data-dir \"%2\""_s.arg(
               QDir::toNativeSeparators(mainDatabasePath),
               QDir::toNativeSeparators(QFileInfo(mainDatabasePath).absolutePath()));
}
