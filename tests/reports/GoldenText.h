#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// Golden display lists: a report's text form against the file kept beside the tests. With
// OKUVAN_UPDATE_GOLDEN set the file is written instead; regenerate after a deliberate change,
// then read the diff. Returns what differs: empty when equal.
inline QString goldenDifference(const QString& path, const QString& actual)
{
    QFile file(path);
    if (qEnvironmentVariableIsSet("OKUVAN_UPDATE_GOLDEN")) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(actual.toUtf8()) < 0)
            return QStringLiteral("cannot write ") + path;
        return {};
    }
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read ") + path;
    const QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n');
    const QStringList got = actual.split(u'\n');
    for (qsizetype i = 0; i < std::min(expected.size(), got.size()); ++i) {
        if (got.at(i) != expected.at(i))
            return QStringLiteral("line %1:\n got %2\n want %3").arg(i + 1).arg(got.at(i), expected.at(i));
    }
    if (got.size() != expected.size())
        return QStringLiteral("%1 lines, the golden file has %2").arg(got.size()).arg(expected.size());
    return {};
}
