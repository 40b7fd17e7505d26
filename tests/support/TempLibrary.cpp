/*
 * Test helpers for files on disk: a temporary folder that QTemporaryDir removes with the object, a
 * small file stamped with a chosen modification time, and a keyed database rewritten in SQLCipher
 * 4 default format. The rewrite exports into an empty sibling file, carries user_version across,
 * then renames the sibling over the original.
 */
#include "TempLibrary.h"

#include "Database.h"

#include <QFile>
#include <cstdio>

TempDataFolder::TempDataFolder() : m_dir(QDir::tempPath() + QStringLiteral("/okuvan-test-XXXXXX")) {}

bool writeFileModifiedAt(const QString& path, const QDateTime& modified)
{
    QFile file(path);
    // Flushed before the time is set: a later write would move it.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write("SQLite format 3") > 0 &&
           file.flush() && file.setFileTime(modified, QFileDevice::FileModificationTime);
}

bool rewriteInSqlcipher4Defaults(const QString& path, const QString& key)
{
    const QString earlier = path + QStringLiteral(".earlier");
    // A connection opened without the right to create files attaches only an existing one.
    if (!QFile(earlier).open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    {
        // The braces close this connection before the rename below replaces the file it had open.
        Database db = Database::open(path, key);
        db.run(QStringLiteral("ATTACH DATABASE ? AS earlier KEY ?"), {earlier, key});
        db.exec(QStringLiteral("PRAGMA earlier.cipher_compatibility = 4"));
        db.scalar(QStringLiteral("SELECT sqlcipher_export('earlier')"));
        // The export leaves user_version behind, so it is read from the source and written into
        // the copy by hand.
        db.exec(QStringLiteral("PRAGMA earlier.user_version = %1")
                    .arg(db.scalar(QStringLiteral("PRAGMA user_version")).toInt()));
        db.exec(QStringLiteral("DETACH DATABASE earlier"));
    }
    // Success means the renamed file no longer opens the plain way but does open with SQLCipher 4
    // defaults.
    return std::rename(QFile::encodeName(earlier).constData(), QFile::encodeName(path).constData()) == 0 &&
           !Database::opensWith(path, key) &&
           Database::opensWith(path, key, Database::Format::Sqlcipher4Defaults);
}
