#include "KnownLibraries.h"

#include "LibraryFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace KnownLibraries {

namespace {
const QString key = u"libraries/openedFolders"_s;
// Enough for every folder a school's computer has used; the oldest are forgotten first.
constexpr int kept = 50;

QSettings store()
{
    return QSettings(u"Okuvan"_s, u"Okuvan"_s);
}

QStringList pathsOf(const DataFolder& folder)
{
    QStringList paths{folder.path()};
    const QString canonical = QFileInfo(folder.path()).canonicalFilePath();
    if (!canonical.isEmpty() && canonical != folder.path())
        paths << canonical;
    return paths;
}

bool wereOpenedIn(const DataFolder& folder)
{
    const QStringList known = store().value(key).toStringList();
    for (const QString& path : pathsOf(folder)) {
        if (known.contains(path))
            return true;
    }
    return false;
}

QString explanation(const DataFolder& folder)
{
    return u"Bu klasörde daha önce bir kütüphane açılmıştı, ama kütüphane dosyaları şimdi yok:\n%1\n\n"
           u"Klasör bir USB bellekte ya da ağ paylaşımındaysa bağlı olmayabilir; kütüphane başka bir "
           u"yere taşınmış da olabilir."_s.arg(QDir::toNativeSeparators(folder.path()));
}
} // namespace

void remember(const DataFolder& folder)
{
    QSettings settings = store();
    QStringList known = settings.value(key).toStringList();
    for (const QString& path : pathsOf(folder)) {
        known.removeAll(path);
        known.prepend(path);
    }
    settings.setValue(key, known.mid(0, kept));
}

bool wasEmptied(const DataFolder& folder)
{
    return !LibraryFiles::holds(folder) && wereOpenedIn(folder);
}

QString emptiedQuestion(const DataFolder& folder)
{
    return explanation(folder) +
           u" Öyleyse Hayır deyip diski ya da klasörü bağlayınız ve Okuvan'ı yeniden başlatınız.\n\n"
           u"Bu klasörde yeni, boş bir kütüphane oluşturulsun mu?"_s;
}

QString emptiedRefusal(const DataFolder& folder)
{
    return explanation(folder) + u"\nYeni bir kütüphane oluşturulmadı; hiçbir şey yapılmadı."_s;
}

} // namespace KnownLibraries
