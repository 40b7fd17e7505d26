#pragma once

#include "Database.h"

#include <QString>
#include <optional>

// The small encrypted file that keeps the main database's password, encrypted twice by Codec,
// in the first column of the first row of okvnsfr. Its own SQLCipher key is fixed in the program.
class CredentialStore
{
public:
    static QString fileKey();

    // Creates a new store holding the given password. Throws DbError.
    static CredentialStore create(const QString& path, const QString& databasePassword);
    // Opens an existing store. Throws DbError (missing file, rejected key).
    static CredentialStore open(const QString& path);

    // The stored form (first column of the first row); nullopt when the table has no row.
    std::optional<QString> storedForm();
    // The decrypted password; nullopt when there is no row or it does not decrypt.
    std::optional<QString> databasePassword();
    // Replaces the stored form of the first row with the encryption of the new password, adding
    // the row when there is none; one transaction.
    void storeDatabasePassword(const QString& password);
    // The same for an existing first row only, inside the caller's transaction; false when the
    // table has no row.
    bool replaceDatabasePassword(const QString& password);

    Database& database() { return m_db; }

private:
    explicit CredentialStore(Database db) : m_db(std::move(db)) {}
    Database m_db;
};
