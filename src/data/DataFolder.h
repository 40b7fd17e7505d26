#pragma once

#include <QString>

// Where the two database files live: the folder given with --data-dir, otherwise the
// platform's application-data folder. Never the working directory.
class DataFolder
{
public:
    explicit DataFolder(QString path);
    // The folder from --data-dir when given, else QStandardPaths::AppDataLocation.
    static DataFolder resolve(const QString& dataDirArgument);

    QString path() const { return m_path; }
    QString mainDatabasePath() const;
    QString credentialStorePath() const;
    bool ensureExists() const;

    static QString mainDatabaseName() { return QStringLiteral("OKUVNMDB.db"); }
    static QString credentialStoreName() { return QStringLiteral("OKUVAN.db"); }

private:
    QString m_path;
};
