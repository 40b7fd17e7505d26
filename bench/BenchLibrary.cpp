#include "BenchLibrary.h"

#include "DemoLibrary.h"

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

} // namespace BenchLibrary
