// A second process for the crash tests: runs one operation on a library folder and says "ready"
// on its standard output just before it starts, so that the test can kill it at a random moment
// of the operation itself.
//
//   okuvan_archive_crash_child close FOLDER
//   okuvan_archive_crash_child restore FOLDER CHOSEN_FILE CHOSEN_PASSWORD
//   okuvan_archive_crash_child copy FOLDER TARGET [compared]
#include "Clock.h"
#include "CrashMoment.h"
#include "CredentialStore.h"
#include "DataFolder.h"
#include "Database.h"
#include "DatabaseCopy.h"
#include "DatabaseRestore.h"
#include "DbError.h"
#include "PeriodClose.h"
#include "SafetyCopies.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    const QString mode = args.at(1);
    const DataFolder folder(args.at(2));
    try {
        CredentialStore credentials = CredentialStore::open(folder.credentialStorePath());
        QString key = credentials.databasePassword().value_or(QString());
        Database main = Database::open(folder.mainDatabasePath(), key);
        std::printf("ready\n");
        std::fflush(stdout);
        if (mode == QStringLiteral("close") && args.size() == 3) {
            const Clock::Fixed moment(crashTestCloseMoment());
            SafetyCopies::write(main, key, folder, QStringLiteral("Dönem Kapatma"));
            (void)PeriodClose::close(main, QStringLiteral("2026-2027"), {});
        } else if (mode == QStringLiteral("restore") && args.size() == 5) {
            const QString staged = DatabaseRestore::stage(folder, args.at(3));
            const QString chosenKey = Database::opensWith(staged, key) ? key : args.at(4);
            DatabaseRestore::check(staged, chosenKey);
            SafetyCopies::write(main, key, folder, QStringLiteral("Geri Yükleme"));
            DatabaseRestore::replace(folder, credentials, main, key, staged, chosenKey, chosenKey);
        } else if (mode == QStringLiteral("copy") && (args.size() == 4 || args.size() == 5)) {
            const auto proof =
                args.size() == 5 ? DatabaseCopy::Proof::SameAsLibrary : DatabaseCopy::Proof::FullCheck;
            (void)DatabaseCopy::write(main, key, args.at(3), {}, proof);
        } else {
            return 2;
        }
    } catch (const DbError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("done\n");
    return 0;
}
