/*
 * Decides whether a file may be written or read at a path by comparing the path with the library
 * folders registered for the process. protect() fills a process-wide list guarded by a mutex. The
 * checks copy that list under the lock and then work on the copy, so no file system lookup runs
 * while the lock is held. Each path is compared in two spellings, as given and as the file system
 * resolves it, so that links and differently spelled folders all land on the same name.
 */
#include "WriteTargets.h"

#include "LibraryFiles.h"
#include "SafetyCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace WriteTargets {

namespace {

// Guards the list of protected folders, since protect() may add to it while other threads read it.
QMutex protectedLock;
std::vector<DataFolder>& protectedFolders()
{
    static std::vector<DataFolder> folders;
    return folders;
}

// The two files, the names LibraryFiles moves them through, and SQLite's companions of each.
bool isLibraryName(const QString& name)
{
    // The empty first entry lets the bare names match too. Together with the empty companion, each
    // of the two names is tried under every passing suffix and every companion, in any letter
    // case.
    static const QStringList passing = QStringList{QString()} + LibraryFiles::passingSuffixes();
    static const QStringList companions = {{}, u"-wal"_s, u"-shm"_s, u"-journal"_s};
    for (const QString& file : {DataFolder::mainDatabaseName(), DataFolder::credentialStoreName()}) {
        for (const QString& step : passing) {
            for (const QString& companion : companions) {
                // A share mounted from a case-blind file system finds the file under any case.
                if (name.compare(file + step + companion, Qt::CaseInsensitive) == 0)
                    return true;
            }
        }
    }
    return false;
}

// Where a write to `path` lands: the file a link leads to (even one not there yet), in its
// folder as the file system resolves it.
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    // A name that is not there yet may still be a dangling link, and its target is where the write
    // would go. When even the target's folder does not exist, its canonical path is empty and the
    // plain absolute path is used instead.
    const QFileInfo leadsTo(info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath());
    const QString folder = QFileInfo(leadsTo.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? leadsTo.absoluteFilePath() : folder + u'/' + leadsTo.fileName();
}

// A folder as given and as the file system resolves it.
QStringList spellings(const QString& folder)
{
    // A folder reached through a link has a canonical spelling that differs from its absolute one.
    // Both are kept so that either spelling of a candidate matches.
    QStringList names{QDir::cleanPath(QFileInfo(folder).absoluteFilePath())};
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty() && !names.contains(canonical))
        names << canonical;
    return names;
}

QStringList landings(const QString& path)
{
    // A link inside the library folder is caught by the first form, and a link from elsewhere into
    // the folder by the second.
    return {QDir::cleanPath(QFileInfo(path).absoluteFilePath()), resolved(path)};
}

bool inSafetyCopies(const DataFolder& folder, const QString& path)
{
    const QString safety = SafetyCopies::folder(folder);
    // The safety folder is also spelled as each spelling of the data folder plus the safety
    // folder's own last name, so it is found when the data folder is reached through a link.
    QStringList homes = spellings(safety);
    for (const QString& data : spellings(folder.path()))
        homes << data + u'/' + QFileInfo(safety).fileName();
    for (const QString& landing : landings(path)) {
        for (const QString& home : homes) {
            // The slash keeps a sibling such as /d/copies2 beside /d/copies from counting as
            // inside it.
            if (landing == home || landing.startsWith(home + u'/'))
                return true;
        }
    }
    return false;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

void protect(const DataFolder& folder)
{
    QMutexLocker locker(&protectedLock);
    // Folders are compared by their path text only, so protecting the same path a second time adds
    // nothing.
    for (const DataFolder& known : protectedFolders()) {
        if (known.path() == folder.path())
            return;
    }
    protectedFolders().push_back(folder);
}

bool isLibraryFile(const DataFolder& folder, const QString& path)
{
    const QStringList homes = spellings(folder.path());
    for (const QString& landing : landings(path)) {
        const QFileInfo file(landing);
        // A name counts only when it is a library name and its folder is one of the spellings of
        // this library's folder.
        if (isLibraryName(file.fileName()) && homes.contains(QDir::cleanPath(file.absolutePath())))
            return true;
    }
    return false;
}

bool isProtectedLibraryFile(const QString& path)
{
    std::vector<DataFolder> folders;
    {
        QMutexLocker locker(&protectedLock);
        folders = protectedFolders();
    }
    return std::any_of(folders.cbegin(), folders.cend(),
                       [&path](const DataFolder& folder) { return isLibraryFile(folder, path); });
}

QString refusal(const QString& path)
{
    const QString part = path + u".part"_s;
    // This check comes first and ignores letter case, because a name ending in .part could meet
    // another writer's temporary file.
    if (path.endsWith(u".part"_s, Qt::CaseInsensitive))
        return u"Adı .part ile biten dosyalar, yazılmakta olan dosyaların geçici adlarıdır; bu ada "
               u"yazılamaz:\n%1\nBaşka bir ad seçiniz."_s.arg(shown(path));
    std::vector<DataFolder> folders;
    {
        QMutexLocker locker(&protectedLock);
        folders = protectedFolders();
    }
    for (const DataFolder& folder : folders) {
        // The temporary file beside the target counts too: a link there would be written through.
        if (isLibraryFile(folder, path) || isLibraryFile(folder, part))
            return u"Bu dosya kütüphanenin kendi dosyalarından biri; üzerine yazılamaz:\n%1\n"
                   u"Başka bir ad ya da klasör seçiniz."_s.arg(shown(path));
        if (inSafetyCopies(folder, path))
            return u"Güvenlik kopyalarının klasörüne başka bir dosya yazılamaz:\n%1\nBaşka bir klasör "
                   u"seçiniz."_s.arg(shown(path));
    }
    const QFileInfo target(path);
    // An existing target must be a plain file; a target that is not there yet passes this step.
    if (target.exists() && !target.isFile())
        return u"Seçilen ad bir dosya değil (bir klasör ya da aygıt); üzerine yazılamaz:\n%1\n"
               u"Başka bir ad seçiniz."_s.arg(shown(path));
    const QFileInfo temporary(part);
    // A link at the temporary name is refused even when it dangles, because a write there would
    // follow it.
    if (temporary.isSymLink() || (temporary.exists() && !temporary.isFile()))
        return u"Dosyanın yazılırken alacağı geçici ad bir bağlantı ya da aygıt; yazılamaz:\n%1\n"
               u"Bu adı silip yeniden deneyiniz."_s.arg(shown(part));
    return {};
}

} // namespace WriteTargets
