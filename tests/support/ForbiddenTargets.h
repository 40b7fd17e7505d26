#pragma once

#include "DataFolder.h"

#include <QStringList>
#include <QTemporaryDir>

// The names no writer may write over, for a library opened in this process or another: its
// files with their companions and the names they pass through, a temporary ".part" name, a file
// among the safety copies, a device, a pipe, a folder, and links that lead onto the library.
// One table for every writer's test:
//
//     void refusesForbiddenTargets_data() { ForbiddenTargets::addRows(); }
//     void refusesForbiddenTargets()
//     {
//         QFETCH(QString, target);
//         ForbiddenTargets targets(folderOfAnOpenedLibrary);
//         const QString path = targets.make(target);
//         ...the writer, given `path`, refuses with a message naming it...
//         QVERIFY2(targets.changes().isEmpty(), qPrintable(targets.changes()));
//     }
class ForbiddenTargets
{
public:
    explicit ForbiddenTargets(const DataFolder& library) : m_library(library) {}

    // A new library in `folder`, opened once as the program opens it (which protects it from
    // every writer in this process) and closed again.
    static void createAndOpen(const DataFolder& folder);

    // The QTest column "target" and one row per kind of name (a device only where the machine
    // has /dev/full).
    static void addRows();

    // Makes what the kind needs (a link, a folder, a pipe) and returns the path to hand a writer;
    // notes how the library's files and the target stand.
    QString make(const QString& kind);

    // Empty when the library's two files (their bytes and identity) and the target are as make()
    // found them and nothing was left beside the target; otherwise what changed.
    QString changes() const;

private:
    QStringList state() const;

    DataFolder m_library;
    QTemporaryDir m_elsewhere;
    QString m_target;
    QStringList m_before;
};
