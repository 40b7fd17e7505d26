#include "ForbiddenTargets.h"

#include "LibraryFiles.h"
#include "SafetyCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {
const QString device = u"/dev/full"_s;

// The bytes' digest, read by a process of its own: this process may hold a connection to the
// file, and closing any descriptor of it here would drop that connection's locks.
QString digest(const QString& path)
{
    QProcess sum;
    sum.start(u"sha256sum"_s, {u"--"_s, path});
    sum.waitForFinished(60000);
    return QString::fromUtf8(sum.readAllStandardOutput()).section(u' ', 0, 0);
}

// What stands at `path` (links not followed): nothing, a link and where it leads, a folder, a
// file with its identity and bytes, or something else (a device, a pipe) with its identity.
QString standing(const QString& path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return u"absent"_s;
    const QString identity = u"%1:%2"_s.arg(info.st_dev).arg(info.st_ino);
    if (S_ISLNK(info.st_mode))
        return u"link to "_s + QFileInfo(path).symLinkTarget();
    if (S_ISDIR(info.st_mode))
        return u"folder "_s + identity + u" holding "_s +
               QDir(path).entryList(QDir::NoDotAndDotDot).join(u',');
    // SQLite itself writes read marks into a live library's -shm: only its identity counts.
    if (S_ISREG(info.st_mode))
        return u"file "_s + identity + u' ' + (path.endsWith(u"-shm") ? QString() : digest(path));
    return u"other "_s + identity + u' ' + QString::number(info.st_mode, 8);
}
} // namespace

void ForbiddenTargets::createAndOpen(const DataFolder& folder)
{
    LibraryFiles::create(folder);
    QVERIFY(LibraryFiles::openMain(folder, QString()).has_value());
}

void ForbiddenTargets::addRows()
{
    QTest::addColumn<QString>("target");
    for (const char* kind : {"main database", "its -wal", "its -shm", "its -journal", "set aside (.old)",
                             "credential store", "a .part file", "inside the safety copies", "folder", "pipe",
                             "link to the main database", "link to its -wal", "through a link to the folder"})
        QTest::newRow(kind) << QString::fromUtf8(kind);
    if (QFileInfo::exists(device))
        QTest::newRow("device") << device;
}

QString ForbiddenTargets::make(const QString& kind)
{
    const QDir library(m_library.path());
    const QDir elsewhere(m_elsewhere.path());
    const QString main = m_library.mainDatabasePath();
    if (kind == u"main database")
        m_target = main;
    else if (kind.startsWith(u"its -"))
        m_target = main + kind.mid(4);
    else if (kind == u"set aside (.old)")
        m_target = main + u".old"_s;
    else if (kind == u"credential store")
        m_target = m_library.credentialStorePath();
    else if (kind == u"a .part file")
        m_target = elsewhere.filePath(u"rapor.pdf.part"_s);
    else if (kind == u"inside the safety copies") {
        QDir().mkpath(SafetyCopies::folder(m_library));
        m_target = QDir(SafetyCopies::folder(m_library)).filePath(u"rapor.pdf"_s);
    } else if (kind == u"folder") {
        m_target = elsewhere.filePath(u"klasör"_s);
        QDir().mkpath(m_target);
    } else if (kind == u"pipe") {
        m_target = elsewhere.filePath(u"boru"_s);
        ::mkfifo(QFile::encodeName(m_target).constData(), 0600);
    } else if (kind == u"link to the main database") {
        m_target = elsewhere.filePath(u"rapor.pdf"_s);
        QFile::link(main, m_target);
    } else if (kind == u"link to its -wal") {
        // Whether or not the WAL is there now, a write through the link would land on it.
        m_target = elsewhere.filePath(u"wal.pdf"_s);
        QFile::link(main + u"-wal"_s, m_target);
    } else if (kind == u"through a link to the folder") {
        QFile::link(library.path(), elsewhere.filePath(u"kısayol"_s));
        m_target = elsewhere.filePath(u"kısayol/"_s + DataFolder::mainDatabaseName());
    } else {
        m_target = kind; // a device, by its own path
    }
    m_before = state();
    return m_target;
}

QStringList ForbiddenTargets::state() const
{
    return {u"main database: "_s + standing(m_library.mainDatabasePath()),
            u"credential store: "_s + standing(m_library.credentialStorePath()),
            u"target: "_s + standing(m_target), u"its .part: "_s + standing(m_target + u".part"_s)};
}

QString ForbiddenTargets::changes() const
{
    const QStringList after = state();
    QStringList changed;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after.at(i) != m_before.value(i))
            changed << m_before.value(i) + u" -> "_s + after.at(i);
    }
    return changed.join(u"; "_s);
}
