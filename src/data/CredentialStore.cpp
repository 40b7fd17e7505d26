#include "CredentialStore.h"

#include "Codec.h"
#include "Schema.h"
#include "Transaction.h"

QString CredentialStore::fileKey()
{
    return QStringLiteral("morzelibu407ke");
}

CredentialStore CredentialStore::create(const QString& path, const QString& databasePassword)
{
    Database db = Database::open(path, fileKey(), Database::Mode::Create);
    Schema::createCredentialStore(db);
    db.run(QStringLiteral("INSERT INTO okvnsfr VALUES (?)"), {Codec::encryptTwice(databasePassword)});
    return CredentialStore(std::move(db));
}

CredentialStore CredentialStore::open(const QString& path)
{
    return CredentialStore(Database::open(path, fileKey()));
}

std::optional<QString> CredentialStore::storedForm()
{
    Statement query = m_db.prepare(QStringLiteral("SELECT * FROM okvnsfr ORDER BY rowid LIMIT 1"));
    if (!query.step())
        return std::nullopt;
    return query.text(0);
}

std::optional<QString> CredentialStore::databasePassword()
{
    const auto stored = storedForm();
    if (!stored)
        return std::nullopt;
    return Codec::decryptTwice(*stored);
}

bool CredentialStore::replaceDatabasePassword(const QString& password)
{
    const QString firstColumn = Schema::credentialTable().columns.first();
    m_db.run(QStringLiteral("UPDATE okvnsfr SET %1 = ? WHERE rowid = (SELECT min(rowid) FROM okvnsfr)")
                 .arg(firstColumn),
             {Codec::encryptTwice(password)});
    return m_db.changes() == 1;
}

void CredentialStore::storeDatabasePassword(const QString& password)
{
    Transaction transaction(m_db);
    if (!replaceDatabasePassword(password))
        m_db.run(QStringLiteral("INSERT INTO okvnsfr VALUES (?)"), {Codec::encryptTwice(password)});
    transaction.commit();
}
