#include "StartUp.h"

#include "DbError.h"
#include "FoldedTitles.h"
#include "LibraryFiles.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace StartUp {

namespace {
QString withCause(const QString& headline, const QString& path, const QString& cause = {})
{
    QString text = headline + QStringLiteral("\n") + QDir::toNativeSeparators(path);
    if (!cause.isEmpty())
        text += QStringLiteral("\n\n") + cause;
    return text;
}

QString previousFilePath(const QString& mainPath)
{
    return mainPath + QStringLiteral(".old");
}

// A database password change puts the new file in place and then commits the credential row.
// Interrupted between the two (power cut), the stored password still opens the previous file,
// kept beside it: that file goes back in place and the unconfirmed one is set aside.
std::optional<Database> reopenAfterInterruptedPasswordChange(const QString& mainPath, const QString& password)
{
    const QString previous = previousFilePath(mainPath);
    if (!QFileInfo::exists(previous))
        return std::nullopt;
    try {
        Database::open(previous, password).close();
    } catch (const DbError&) {
        return std::nullopt;
    }
    const QString unconfirmed = mainPath + QStringLiteral(".unconfirmed");
    QFile::remove(unconfirmed);
    if (!QFile::rename(mainPath, unconfirmed) || !QFile::rename(previous, mainPath))
        return std::nullopt;
    try {
        return Database::open(mainPath, password);
    } catch (const DbError&) {
        return std::nullopt;
    }
}

} // namespace

std::variant<Connection, Failure> connect(const DataFolder& folder)
{
    const QString credentialPath = folder.credentialStorePath();
    const QString mainPath = folder.mainDatabasePath();
    const bool hasCredentials = QFileInfo::exists(credentialPath);
    const bool hasMain = QFileInfo::exists(mainPath);

    if (!hasCredentials && !hasMain) {
        if (!folder.ensureExists())
            return Failure{withCause(QStringLiteral("Veri klasörü oluşturulamadı:"), folder.path())};
        try {
            LibraryFiles::create(folder);
        } catch (const DbError& error) {
            return Failure{withCause(QStringLiteral("Yeni kütüphane dosyaları oluşturulamadı:"),
                                     folder.path(), error.message())};
        }
    } else if (!hasCredentials) {
        return Failure{withCause(QStringLiteral("Şifre deposu bulunamadı:"), credentialPath)};
    } else if (!hasMain) {
        return Failure{withCause(QStringLiteral("Ana veritabanı bulunamadı:"), mainPath)};
    }

    std::optional<CredentialStore> credentials;
    std::optional<QString> password;
    try {
        credentials.emplace(CredentialStore::open(credentialPath));
        password = credentials->databasePassword();
    } catch (const DbError& error) {
        return Failure{withCause(QStringLiteral("Şifre deposu okunamadı:"), credentialPath, error.message())};
    }
    if (!password)
        return Failure{withCause(QStringLiteral("Şifre deposundaki kayıt çözülemedi:"), credentialPath)};

    std::optional<Database> main;
    try {
        main.emplace(Database::open(mainPath, *password));
    } catch (const DbError& error) {
        std::optional<Database> restored = reopenAfterInterruptedPasswordChange(mainPath, *password);
        if (!restored)
            return Failure{withCause(QStringLiteral("Ana veritabanı açılamadı, şifre kabul edilmedi:"),
                                     mainPath, error.message())};
        main = std::move(restored);
    }
    // A finished password change may have left the file as it was before: not needed any more.
    QFile::remove(previousFilePath(mainPath));

    std::optional<Settings> settings;
    try {
        Schema::upgrade(*main);
        FoldedTitles::refresh(*main);
        const QStringList missing = Schema::missingMainTables(*main);
        if (!missing.isEmpty())
            return Failure{
                withCause(QStringLiteral("Ana veritabanında eksik tablo var (%1):").arg(missing.join(u", ")),
                          mainPath)};
        settings = Settings::read(*main);
    } catch (const DbError& error) {
        return Failure{withCause(QStringLiteral("Ana veritabanı okunamadı:"), mainPath, error.message())};
    }
    if (!settings)
        return Failure{withCause(QStringLiteral("Ana veritabanında ayar satırı (AYARLAR) yok:"), mainPath)};

    return Connection{folder, std::move(*credentials), std::move(*main), *password, *settings};
}

} // namespace StartUp
