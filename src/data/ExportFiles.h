#pragma once

#include <QStringList>
#include <functional>

// The files of one export (a report, a chart, a list), replaced together. Each is written beside its target
// under a temporary name; commit() puts them all in place only when every one is complete. A target is never
// removed before its new file stands in its place (a rename over it), and when one replacement fails the
// targets already replaced get their old files back: the chosen names hold all new files or all old ones.
// What is not committed is removed with this object.
class ExportFiles
{
public:
    explicit ExportFiles(QStringList targets);
    ~ExportFiles();
    ExportFiles(const ExportFiles&) = delete;
    ExportFiles& operator=(const ExportFiles&) = delete;

    const QStringList& targets() const { return m_targets; }
    // Where the new content of target `index` is written.
    QString part(qsizetype index) const { return m_targets.at(index) + QStringLiteral(".part"); }
    // Empty when every target may be written; otherwise why the first that may not is refused
    // (the library's own files, a device, a folder: see WriteTargets). Asked before any writing.
    QString refusal() const;
    // False, every target as it was, when a file could not be put in place; failedTarget() names it.
    bool commit();
    QString failedTarget() const { return m_failed; }

    // One file written through its part by `fill`. Empty when it stands in place; otherwise the
    // refusal of the target, or `failure` when `fill` or the rename failed.
    static QString writeOne(const QString& target, const std::function<bool(const QString& part)>& fill,
                            const QString& failure);
    // "The file could not be written", naming it.
    static QString notWritten(const QString& target);

private:
    QStringList m_targets;
    QString m_failed;
    bool m_committed = false;
};
