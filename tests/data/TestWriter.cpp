#include "Database.h"
#include "DbError.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <cstdio>

// A second process for the sharing tests: inserts N label rows, one transaction each, then prints
// how many label rows it sees.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return 2;
    try {
        Database db = Database::open(args.at(1), args.at(2));
        const int count = args.at(3).toInt();
        for (int i = 0; i < count; ++i) {
            Transaction transaction(db);
            db.run(QStringLiteral("INSERT INTO Barkod VALUES (?)"), {QString::number(i)});
            transaction.commit();
        }
        std::printf("%lld\n", db.scalar(QStringLiteral("SELECT count(*) FROM Barkod")).toLongLong());
    } catch (const DbError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
