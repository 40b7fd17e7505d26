// Runs one start-up, or one start-up and a database password change, on a data folder, so that
// a test can kill it at a named step (OKUVAN_KILL_AT) and look at what the next start makes of
// the files left behind.
//
//   okuvan_swap_runner start DIR
//   okuvan_swap_runner change DIR NEW_PASSWORD
//   okuvan_swap_runner restore DIR CHOSEN_FILE CHOSEN_PASSWORD keep|take
#include "DatabasePasswordChange.h"
#include "DatabaseRestore.h"
#include "DbError.h"
#include "StartUp.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    auto outcome = StartUp::connect(DataFolder(arguments.at(2)));
    if (auto* failure = std::get_if<StartUp::Failure>(&outcome)) {
        std::fprintf(stderr, "%s\n", qPrintable(failure->message));
        return 1;
    }
    Connection& connection = std::get<Connection>(outcome);
    if (arguments.at(1) == u"restore" && arguments.size() == 6) {
        try {
            // As the window does it: stage, check, keep the library's password or take the copy's.
            const QString staged = DatabaseRestore::stage(connection.folder, arguments.at(3));
            const QString copyKey = arguments.at(4);
            const QString newKey = arguments.at(5) == u"take" ? copyKey : connection.databasePassword;
            DatabaseRestore::check(staged, copyKey);
            DatabaseRestore::replace(connection.folder, connection.credentials, connection.main,
                                     connection.databasePassword, staged, copyKey, newKey);
            return 0;
        } catch (const DbError& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.message()));
            return 1;
        }
    }
    if (arguments.at(1) != u"change")
        return 0;
    try {
        const Outcome<> changed = DatabasePasswordChange::apply(connection, arguments.value(3));
        return changed.isDone() ? 0 : 1;
    } catch (const DbError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
}
