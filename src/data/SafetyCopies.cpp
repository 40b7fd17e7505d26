#include "SafetyCopies.h"

#include "Clock.h"
#include "Database.h"
#include "DbError.h"
#include "FileSwap.h"
#include "UnfinishedCopies.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace SafetyCopies {

namespace {
// "2026-12-12 14.05.33 Dönem Kapatma.db": sortable by name, readable in a file manager, and free of
// the characters file systems refuse.
const QString momentFormat = u"yyyy-MM-dd HH.mm.ss"_s;

QString safeName(const QString& operation)
{
    QString name = operation;
    name.replace(QRegularExpression(u"[/\\\\:*?\"<>|]"_s), u"-"_s);
    return name.simplified();
}

struct Found
{
    Entry entry;
    int sequence; // 1, or the number that tells apart copies made in one second
};

std::optional<Found> parse(const QFileInfo& file)
{
    const QString base = file.completeBaseName();
    if (base.size() < momentFormat.size() + 2)
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(base.left(momentFormat.size()), momentFormat);
    if (!moment.isValid())
        return std::nullopt;
    QString operation = base.mid(momentFormat.size() + 1);
    int sequence = 1;
    static const QRegularExpression numbered(u" \\((\\d+)\\)$"_s);
    if (const QRegularExpressionMatch match = numbered.match(operation); match.hasMatch()) {
        sequence = match.captured(1).toInt();
        operation.chop(match.capturedLength());
    }
    return Found{{file.absoluteFilePath(), moment, operation}, sequence};
}
} // namespace

QString folder(const DataFolder& dataFolder)
{
    return QDir(dataFolder.path()).filePath(u"Güvenlik Kopyaları"_s);
}

namespace {
QList<Found> findAll(const DataFolder& dataFolder)
{
    QList<Found> found;
    for (const QFileInfo& file : QDir(folder(dataFolder)).entryInfoList({u"*.db"_s}, QDir::Files)) {
        if (const auto parsed = parse(file))
            found << *parsed;
    }
    return found;
}

// The name of a new copy: copies of one operation in one second are numbered, and the number goes
// past every one still there, so the newest never takes the name of a pruned older one (and is
// never the first one pruned).
QString newCopyPath(const DataFolder& dataFolder, const QString& operation, const QDateTime& now)
{
    const QString stem = now.toString(momentFormat) + u" "_s + safeName(operation);
    const QDateTime moment = QDateTime::fromString(stem.left(momentFormat.size()), momentFormat);
    int last = 0;
    for (const Found& f : findAll(dataFolder)) {
        if (f.entry.moment == moment && f.entry.operation == safeName(operation))
            last = std::max(last, f.sequence);
    }
    const QDir dir(folder(dataFolder));
    const auto numbered = [&](int n) {
        return dir.filePath(n == 1 ? stem + u".db"_s : u"%1 (%2).db"_s.arg(stem).arg(n));
    };
    int n = last + 1;
    while (QFile::exists(numbered(n)))
        ++n;
    return numbered(n);
}

// Removes the unfinished copies (".part" files) last modified before `before`; returns their names.
QStringList removeLeftovers(const DataFolder& dataFolder, const QDateTime& before)
{
    return UnfinishedCopies::remove(folder(dataFolder), {u"*.db.part"_s}, before);
}
} // namespace

QList<Entry> list(const DataFolder& dataFolder)
{
    QList<Found> found = findAll(dataFolder);
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::tie(a.entry.moment, a.sequence) > std::tie(b.entry.moment, b.sequence);
    });
    QList<Entry> entries;
    for (const Found& f : found)
        entries << f.entry;
    return entries;
}

QString write(Database& db, const QString& key, const DataFolder& dataFolder, const QString& operation,
              const DatabaseCopy::Progress& progress)
{
    const QDir dir(folder(dataFolder));
    if (!dir.exists() && !QDir().mkpath(dir.path()))
        throw DbError::program(
            u"Güvenlik kopyası klasörü oluşturulamadı: %1"_s.arg(QDir::toNativeSeparators(dir.path())));
    const QDateTime began = Clock::now();
    const QString path = newCopyPath(dataFolder, operation, began);
    // The library itself is kept known-sound elsewhere (the check behind every start, the nightly
    // backup's full check): a copy equal to it byte for byte is as sound as it is.
    if (!DatabaseCopy::write(db, key, path, progress, DatabaseCopy::Proof::SameAsLibrary))
        return {};
    const QList<Entry> entries = list(dataFolder);
    for (qsizetype i = kept; i < entries.size(); ++i)
        QFile::remove(entries.at(i).path);
    removeLeftovers(dataFolder, began);
    return path;
}

QStringList removeLeftoversAtStart(const DataFolder& dataFolder)
{
    return removeLeftovers(dataFolder, Clock::now().addSecs(-UnfinishedCopies::quietMinutes * 60));
}

QString rekey(const DataFolder& dataFolder, const QString& oldKey, const QString& newKey)
{
    if (oldKey == newKey)
        return {};
    int rewritten = 0;
    int removed = 0;
    for (const QFileInfo& file : QDir(folder(dataFolder)).entryInfoList({u"*.db"_s}, QDir::Files)) {
        const QString path = file.absoluteFilePath();
        try {
            if (Database::opensWith(path, newKey))
                continue;
            // A copy that does not open with the old key either throws here.
            if (DatabaseCopy::rewriteWithKey(path, oldKey, newKey, path + u".part"_s)) {
                ++rewritten;
                continue;
            }
        } catch (const DbError&) {
            // Removed below: a copy left under the old key is the very thing to avoid.
        }
        FileSwap::removeWithCompanions(path);
        ++removed;
    }
    QStringList said;
    if (rewritten > 0)
        said << u"%1 güvenlik kopyası yeni şifreyle yeniden yazıldı."_s.arg(rewritten);
    if (removed > 0)
        said << u"Yeni şifreyle yeniden yazılamayan %1 güvenlik kopyası silindi (eski bir şifreyle "
                u"yazılmışlardı)."_s.arg(removed);
    return said.join(u'\n');
}

} // namespace SafetyCopies
