#include "StartUp.h"

#include "Branches.h"
#include "DbError.h"
#include "FoldedTitles.h"
#include "LibraryFiles.h"
#include "LibraryFormat.h"
#include "NetworkShare.h"
#include "SafetyCopies.h"
#include "Schema.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

using namespace Qt::StringLiterals;

namespace StartUp {

namespace {
QString withCause(const QString& headline, const QString& path, const QString& cause = {})
{
    QString text = headline + u"\n"_s + QDir::toNativeSeparators(path);
    if (!cause.isEmpty())
        text += u"\n\n"_s + cause;
    return text;
}

// Branches typed in lower case before they were kept in upper case split a class in two; they
// are mended once, after a safety copy, in one transaction. A copy or fix that fails leaves the
// library as it was, to be mended at the next start.
void upperCaseBranches(const DataFolder& folder, Database& main, const QString& password)
{
    try {
        if (!Branches::anyToUpperCase(main))
            return;
        if (SafetyCopies::write(main, password, folder, u"Şube Düzeltme"_s).isEmpty())
            return;
        Branches::upperCaseEverywhere(main);
    } catch (const DbError&) {
    }
}

} // namespace

QString openFailure(const QString& file, const QString& path, const DbError& error, bool onNetworkShare)
{
    if (error.isBusy() && onNetworkShare)
        return withCause(
            u"Kütüphane şu anda ağdaki başka bir bilgisayarda açık:"_s, path,
            u"Ağ klasöründeki kütüphane aynı anda yalnızca bir bilgisayarda açılabilir. "
            u"Diğer bilgisayarda Okuvan'ı kapatıp yeniden deneyiniz; hiçbir şey değiştirilmedi."_s);
    if (error.isBusy())
        return withCause(u"%1 şu anda başka bir program tarafından kullanılıyor:"_s.arg(file), path,
                         u"Diğer programın (başka bir Okuvan penceresi ya da bir yedekleme programı) işi "
                         u"bitince Okuvan'ı yeniden başlatınız; hiçbir şey değiştirilmedi."_s);
    if (error.isReadOnly() || error.cannotOpen())
        return withCause(u"%1 açılamadı, dosyaya ya da klasörüne yazılamıyor:"_s.arg(file), path,
                         u"Dosyanın ve klasörünün salt okunur olmadığını, bu kullanıcının yazma izni "
                         u"olduğunu denetleyiniz."_s);
    if (error.rejectsKey())
        return withCause(u"%1 açılamadı, şifre kabul edilmedi:"_s.arg(file), path, error.message());
    return withCause(u"%1 açılamadı:"_s.arg(file), path, error.message());
}

std::variant<Connection, Failure> connect(const DataFolder& folder)
{
    const QString credentialPath = folder.credentialStorePath();
    const QString mainPath = folder.mainDatabasePath();
    const bool network = NetworkShare::holds(folder.path());

    if (!LibraryFiles::holds(folder)) {
        if (!folder.ensureExists())
            return Failure{withCause(u"Veri klasörü oluşturulamadı:"_s, folder.path())};
        try {
            LibraryFiles::create(folder);
        } catch (const DbError& error) {
            return Failure{
                withCause(u"Yeni kütüphane dosyaları oluşturulamadı:"_s, folder.path(), error.message())};
        }
    } else if (!QFileInfo::exists(credentialPath)) {
        return Failure{withCause(u"Şifre deposu bulunamadı:"_s, credentialPath)};
    }
    // Every open writes beside the files (the log, its index): when one fails in a folder that
    // cannot be written, the folder is the cause to name, not the file that failed first. Asked only
    // after a failure: a share's permission bits may say no where writing works.
    const auto unwritableFolder = [&folder](const DbError& error) -> std::optional<Failure> {
        if (!(error.cannotOpen() || error.isReadOnly()) || QFileInfo(folder.path()).isWritable())
            return std::nullopt;
        return Failure{withCause(u"Kütüphane klasörüne yazılamıyor:"_s, folder.path(),
                                 u"Klasörün salt okunur olmadığını ve bu kullanıcının yazma izni olduğunu "
                                 u"denetleyiniz; hiçbir şey değiştirilmedi."_s)};
    };

    std::optional<CredentialStore> credentials;
    std::optional<QString> password;
    try {
        try {
            credentials.emplace(CredentialStore::open(credentialPath));
        } catch (const DbError& error) {
            if (!error.rejectsKey() || !LibraryFormat::convertCredentialStore(credentialPath))
                throw;
            credentials.emplace(CredentialStore::open(credentialPath));
        }
        password = credentials->databasePassword();
    } catch (const DbError& error) {
        if (auto failure = unwritableFolder(error))
            return *failure;
        if (error.isBusy() || error.isReadOnly() || error.cannotOpen())
            return Failure{openFailure(u"Şifre deposu"_s, credentialPath, error, network)};
        return Failure{withCause(u"Şifre deposu okunamadı:"_s, credentialPath, error.message())};
    }
    if (!password)
        return Failure{withCause(u"Şifre deposundaki kayıt çözülemedi:"_s, credentialPath)};

    std::optional<Database> main;
    try {
        try {
            main = LibraryFiles::openMain(folder, *password);
        } catch (const DbError& error) {
            if (!error.rejectsKey() || !LibraryFormat::convertMain(folder, *credentials, *password))
                throw;
            main = LibraryFiles::openMain(folder, *password);
        }
    } catch (const DbError& error) {
        if (auto failure = unwritableFolder(error))
            return *failure;
        return Failure{openFailure(u"Ana veritabanı"_s, mainPath, error, network)};
    }
    if (!main)
        return Failure{withCause(u"Ana veritabanı bulunamadı:"_s, mainPath)};

    std::optional<Settings> settings;
    try {
        Schema::upgrade(*main);
        FoldedTitles::refresh(*main);
        const QStringList missing = Schema::missingMainTables(*main);
        if (!missing.isEmpty())
            return Failure{
                withCause(u"Ana veritabanında eksik tablo var (%1):"_s.arg(missing.join(u", ")), mainPath)};
        settings = Settings::read(*main);
    } catch (const DbError& error) {
        if (error.isBusy() || error.isReadOnly())
            return Failure{openFailure(u"Ana veritabanı"_s, mainPath, error, network)};
        return Failure{withCause(u"Ana veritabanı okunamadı:"_s, mainPath, error.message())};
    }
    if (!settings)
        return Failure{withCause(u"Ana veritabanında ayar satırı (AYARLAR) yok:"_s, mainPath)};

    // A safety copy killed midway leaves a file as large as the library; nothing else removes it.
    SafetyCopies::removeLeftoversAtStart(folder);
    upperCaseBranches(folder, *main, *password);
    return Connection{folder, std::move(*credentials), std::move(*main), *password, *settings};
}

} // namespace StartUp
