#pragma once

#include "Statement.h"

#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

// One SQLCipher connection, used by one thread only. An empty key means an unencrypted file.
//
// open() promises a connection whose key has been checked (a wrong key throws DbError with
// SQLITE_NOTADB at once, not at the first real query), to a file it can write (else
// SQLITE_READONLY), with a busy timeout, keeping KTAPLAR's folded titles in step (see
// FoldedTitles). On a local disk the file is in WAL mode and shared with other connections; on
// a network share (NetworkShare) it is in rollback-journal mode and held exclusively until
// close, so another computer's open fails as busy. Opening derives the key (tens of
// milliseconds): open once per process.
class Database
{
public:
    enum class Mode { OpenExisting, Create };
    // The program's one file format (see cipherSettings), or the one SQLCipher 4 writes by
    // default, which earlier versions built on Debian 13 left behind (LibraryFormat converts it).
    enum class Format { Current, Sqlcipher4Defaults };
    // How long a statement waits for another connection's lock before it fails as busy.
    static constexpr int busyTimeoutMs = 5000;

    static Database open(const QString& path, const QString& key, Mode mode = Mode::OpenExisting,
                         Format format = Format::Current);
    // True when the file is there and opens with `key`; false when it is missing, holds another
    // key or is no database at all. Any other failure (busy, read-only) throws DbError.
    static bool opensWith(const QString& path, const QString& key, Format format = Format::Current);
    // The cipher settings every keyed file is written with (see Database.cpp), as statements for
    // the given schema ("main", or an attached database's name).
    static QByteArray cipherSettings(const char* schema, Format format = Format::Current);
    // True when the linked SQLCipher reads Format::Sqlcipher4Defaults (version 4 or later).
    static bool readsSqlcipher4Format();

    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Runs one or more statements without parameters (fixed texts only, never user input).
    void exec(const QString& sql);
    Statement prepare(const QString& sql);

    // Convenience: prepares, binds the values in order, runs to the end.
    void run(const QString& sql, const QVariantList& values = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {});

    // What has been written to the file, as far as this connection can tell: rows changed through
    // this connection (counted by the engine), commits of any other connection or process (the
    // engine's data version), schema changes, and the file itself opened anew in this object's
    // place (a restore). Two equal stamps promise that nothing was written between them; a
    // rolled-back change may still make them differ. Throws DbError.
    struct WriteStamp
    {
        quint64 opening = 0; // 0: no connection
        int ownChanges = 0;
        qint64 othersVersion = 0;
        qint64 schemaVersion = 0;
        bool operator==(const WriteStamp&) const = default;
    };
    WriteStamp writeStamp();

    // The rows changed through this connection, as the engine's update hook names them (op is
    // SQLITE_INSERT, SQLITE_UPDATE or SQLITE_DELETE). The hook fires for each row of a rowid
    // table, triggers included, but not for a table emptied at once, rows a REPLACE removes or
    // WITHOUT ROWID tables, and also for changes later rolled back: a reader trusts the changes
    // only when their number equals the growth of WriteStamp::ownChanges, and re-reads the named
    // rows rather than believing the operations.
    struct RowChange
    {
        int op = 0;
        QByteArray schema; // "main", "temp" or an attached database's name
        QByteArray table;
        qint64 rowid = 0;
    };
    static constexpr int maxKeptChanges = 1000;
    // The position after the last change recorded; take it together with writeStamp().
    quint64 changeMark() const;
    // The changes since `mark`, oldest first; none when more than maxKeptChanges came since (the
    // oldest were forgotten). Changes of an earlier opening are never returned: its mark is
    // compared by the caller through WriteStamp::opening.
    std::optional<std::vector<RowChange>> changesSince(quint64 mark) const;

    qint64 lastInsertRowId() const;
    int changes() const;
    // Gives this connection a page cache as large as its file (up to 128 MiB), for a check that
    // reads every page and looks every row up in its indexes: each page is then read and decrypted
    // once. Throws DbError.
    void cacheWholeFile();
    QString path() const { return m_path; }
    sqlite3* handle() const { return m_db; }
    bool isOpen() const { return m_db != nullptr; }
    // Opened on a network share: held exclusively, without WAL.
    bool onNetworkShare() const { return m_networkShare; }
    void close();

private:
    Database(sqlite3* db, QString path);
    struct ChangeJournal;
    sqlite3* m_db = nullptr;
    std::unique_ptr<ChangeJournal> m_journal; // outlives the hook: reset only after closing
    quint64 m_opening = 0;                    // which open() of the process made the connection
    QString m_path;
    bool m_networkShare = false;
};
