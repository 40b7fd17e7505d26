/*
 * Writes the files of one export beside their targets as .part files and puts them in place
 * together. The caller asks refusal() first, fills each part(i), then calls commit(); the
 * destructor removes every part unless commit() succeeded. With more than one target, commit()
 * first keeps each existing target as a .old hard link or copy, so that a rename failing halfway
 * can be rolled back to the old set.
 */
#include "ExportFiles.h"

#include "FileSwap.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Goes through QFile's local file-name encoding, so std::filesystem sees the same bytes that
// QFile::remove and FileSwap use.
fs::path pathOf(const QString& name)
{
    return fs::path(QFile::encodeName(name).toStdString());
}
} // namespace

ExportFiles::ExportFiles(QStringList targets) : m_targets(std::move(targets)) {}

ExportFiles::~ExportFiles()
{
    // After a successful commit the parts have already become the targets; in every other case
    // each part is removed, and one never written simply fails to be removed.
    if (m_committed)
        return;
    for (qsizetype i = 0; i < m_targets.size(); ++i)
        QFile::remove(part(i));
}

QString ExportFiles::refusal() const
{
    // Checks in list order and stops at the first target that WriteTargets refuses.
    for (const QString& target : m_targets) {
        if (QString refused = WriteTargets::refusal(target); !refused.isEmpty())
            return refused;
    }
    return {};
}

bool ExportFiles::commit()
{
    const size_t count = size_t(m_targets.size());
    std::error_code error;
    // With more than one file the old ones are kept (a second name on the same file, or a
    // copy) until all new ones are in place. One file needs no keeping: its rename either
    // happens whole or not at all.
    std::vector<fs::path> kept(count);
    const auto dropKept = [&kept] {
        std::error_code ignored;
        for (const fs::path& old : kept) {
            if (!old.empty())
                fs::remove(old, ignored);
        }
    };
    if (count > 1) {
        for (size_t i = 0; i < count; ++i) {
            const fs::path target = pathOf(m_targets.at(qsizetype(i)));
            // A target that does not exist yet has nothing to keep; its kept slot stays empty, and
            // rollback reads that as "remove the new file".
            if (!fs::is_regular_file(target, error))
                continue;
            fs::path old = target;
            old += ".old";
            // create_hard_link fails when the destination exists, so an old .old is removed first.
            fs::remove(old, error);
            fs::create_hard_link(target, old, error);
            if (error)
                fs::copy_file(target, old, fs::copy_options::overwrite_existing, error);
            if (error) {
                dropKept();
                m_failed = m_targets.at(qsizetype(i));
                return false;
            }
            kept[i] = old;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        if (FileSwap::replace(part(qsizetype(i)), m_targets.at(qsizetype(i))))
            continue;
        m_failed = m_targets.at(qsizetype(i));
        // Back to the old files: those replaced get them again, new names go away.
        for (size_t j = 0; j < i; ++j) {
            std::error_code ignored;
            const fs::path target = pathOf(m_targets.at(qsizetype(j)));
            if (!kept[j].empty()) {
                fs::rename(kept[j], target, ignored);
                kept[j].clear();
            } else {
                fs::remove(target, ignored);
            }
        }
        dropKept();
        return false;
    }
    dropKept();
    m_committed = true;
    return true;
}

QString ExportFiles::writeOne(const QString& target, const std::function<bool(const QString& part)>& fill,
                              const QString& failure)
{
    ExportFiles file({target});
    if (QString refused = file.refusal(); !refused.isEmpty())
        return refused;
    // fill runs only when no target is refused, and commit only when fill returned true; on every
    // failure the local object's destructor removes the part.
    return fill(file.part(0)) && file.commit() ? QString() : failure;
}

QString ExportFiles::notWritten(const QString& target)
{
    return QStringLiteral("Dosya yazılamadı: ") + QDir::toNativeSeparators(target);
}
