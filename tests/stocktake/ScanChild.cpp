// A second process for the interrupted-session test: scans the given numbers in turn, over and
// over, into the open session of the library at PATH, and prints each stored scan's identity as
// soon as scan() returns, until it is killed.
//
//   okuvan_stocktake_scan_child PATH NUMBER...
#include "Database.h"
#include "DbError.h"
#include "Stocktake.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    try {
        Database db = Database::open(args.at(1), QString());
        Stocktake stocktake(db);
        for (qsizetype i = 0;; ++i) {
            const ScanAnswer answer = stocktake.scan(args.at(2 + i % (args.size() - 2)));
            if (answer.scanId == 0)
                return 1;
            std::printf("%lld\n", static_cast<long long>(answer.scanId));
            std::fflush(stdout);
        }
    } catch (const DbError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
