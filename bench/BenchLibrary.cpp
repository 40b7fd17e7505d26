#include "BenchLibrary.h"

#include "DemoLibrary.h"

#include <QFile>
#include <QTemporaryDir>

namespace BenchLibrary {

bool smoke()
{
    return !qEnvironmentVariableIsEmpty("OKUVAN_BENCH_SMOKE");
}

const DataFolder& folder(const QString& databasePassword)
{
    static QTemporaryDir dir;
    static const DataFolder made = [&] {
        const DataFolder f(dir.path());
        DemoLibrary::create(f, smoke() ? DemoLibrary::Size::Small : DemoLibrary::Size::Large,
                            databasePassword);
        return f;
    }();
    return made;
}

Database& database(const QString& databasePassword)
{
    static Database db = Database::open(folder(databasePassword).mainDatabasePath(), databasePassword);
    return db;
}

double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace BenchLibrary
