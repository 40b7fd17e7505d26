/*
 * Stages, checks and swaps in a copy of the library. stage copies the chosen file, and its "-wal"
 * log when present, to the staging path; opensWith and check then work only on that staged copy;
 * replace rekeys it when needed, swaps it in under an exclusive hold on the main connection and
 * reopens that connection on the new file. Named steps are passed to FileSwap::step as stages
 * complete.
 */
#include "DatabaseRestore.h"

#include "Database.h"
#include "DatabaseCopy.h"
#include "DbError.h"
#include "FileSwap.h"
#include "LibraryFiles.h"
#include "LibraryFormat.h"
#include "LibrarySwap.h"
#include "SafetyCopies.h"
#include "Schema.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace DatabaseRestore {

namespace {
// Rewrites the staged file, readable with `copyKey`, under `newKey`.
void rekey(const DataFolder& folder, const QString& staged, const QString& copyKey, const QString& newKey)
{
    // Same key: the staged file is already readable under the library's key and needs no rewrite.
    if (copyKey == newKey)
        return;
    if (!DatabaseCopy::rewriteWithKey(staged, copyKey, newKey, LibraryFiles::rekeyedPath(folder)))
        throw DbError::program(u"Seçilen kopya kütüphanenin şifresiyle yeniden yazılamadı."_s);
}
} // namespace

QString stage(const DataFolder& folder, const QString& chosen, const DatabaseCopy::Progress& progress)
{
    if (!QFileInfo(chosen).isFile())
        throw DbError::program(u"Dosya bulunamadı: %1"_s.arg(QDir::toNativeSeparators(chosen)));
    if (WriteTargets::isLibraryFile(folder, chosen))
        throw DbError::program(u"Seçilen dosya kullanılmakta olan veritabanının kendisi; geri yüklenemez."_s);
    const QString staged = LibraryFiles::restoreStagingPath(folder);
    // Clears a staged file left by an earlier run before copying over it.
    discard(staged);
    try {
        // The log is copied only when it exists; && stops at the first copy returning false, so a
        // cancelled main copy never copies the log.
        const bool copied = DatabaseCopy::copyFile(chosen, staged, progress) &&
                            (!QFileInfo(chosen + u"-wal"_s).isFile() ||
                             DatabaseCopy::copyFile(chosen + u"-wal"_s, staged + u"-wal"_s, progress));
        if (!copied) {
            discard(staged);
            return {};
        }
    } catch (...) {
        // Any exception during copying leaves no partial staged file behind before it is rethrown.
        discard(staged);
        throw;
    }
    FileSwap::step("restore-staged");
    return staged;
}

void discard(const QString& staged)
{
    FileSwap::removeWithCompanions(staged);
}

void check(const QString& staged, const QString& key)
{
    {
        Database copy = Database::open(staged, key);
        // The inner block closes this connection before verify works on the file; a user_version
        // above Schema::version means a schema this program cannot read.
        if (copy.scalar(u"PRAGMA user_version"_s).toInt() > Schema::version)
            throw DbError::program(
                u"Yedek dosyası bu programdan daha yeni bir sürümle yazılmış; geri yüklenemez."_s);
    }
    // Integrity and tables; afterwards one self-contained file with no log beside it.
    DatabaseCopy::verify(staged, key);
    FileSwap::syncFile(staged);
    FileSwap::step("restore-checked");
}

bool opensWith(const QString& staged, const QString& key)
{
    try {
        if (Database::opensWith(staged, key))
            return true;
        // A backup an earlier version wrote with SQLCipher 4's defaults: the staged copy is
        // brought into the program's format, so the library put in place opens on every release.
        const DataFolder folder(QFileInfo(staged).absolutePath());
        // Only when the earlier format opens is the staged file rewritten under the same key in
        // the current format; the result of that rewrite is the answer.
        return LibraryFormat::opensInEarlierFormat(staged, key) &&
               DatabaseCopy::rewriteWithKey(staged, key, key, LibraryFiles::rekeyedPath(folder),
                                            Database::Format::Sqlcipher4Defaults);
    } catch (const DbError&) {
        return false;
    }
}

QString replace(const DataFolder& folder, CredentialStore& credentials, Database& main, QString& currentKey,
                const QString& staged, const QString& copyKey, const QString& newKey)
{
    rekey(folder, staged, copyKey, newKey);
    // currentKey may change during the swap and is overwritten below; the old key is kept for
    // moving the safety copies.
    const QString oldKey = currentKey;
    {
        // The hold lasts only for the swap; its scope ends before main is reopened on the new
        // file.
        LibrarySwap::ExclusiveHold hold(main);
        LibrarySwap::replaceMain(folder, credentials, main, staged, currentKey, newKey);
    }
    currentKey = newKey;
    try {
        // A failure to reopen is swallowed, since the file is already in place and currentKey
        // already matches it.
        main = Database::open(folder.mainDatabasePath(), newKey);
    } catch (const DbError&) {
        // The restore itself is complete; the restart that follows opens the library anew.
    }
    return SafetyCopies::rekey(folder, oldKey, newKey);
}

} // namespace DatabaseRestore
