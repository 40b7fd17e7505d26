#include "Database.h"

#include "DbError.h"
#include "FoldedTitles.h"
#include "NetworkShare.h"
#include "Sqlite.h"
#include "TurkishCollation.h"

#include <QFileInfo>
#include <algorithm>
#include <atomic>

namespace {
std::atomic<quint64> openings{0};

void throwAndClose(sqlite3* db, int rc)
{
    const QString message = db && sqlite3_errcode(db) == rc ? QString::fromUtf8(sqlite3_errmsg(db))
                                                            : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    throw DbError(rc, message);
}
} // namespace

QByteArray Database::cipherSettings(const char* schema, Format format)
{
    if (format == Format::Sqlcipher4Defaults)
        return QByteArray("PRAGMA %1.cipher_compatibility = 4;").replace("%1", schema);
    // One file format that SQLCipher 3.4 (Debian 12) and 4.x (Debian 13) both read and write:
    // 3.4's own, stated instead of inherited from whichever library is linked. 3.4 does not know
    // the algorithm and compatibility pragmas and ignores them; 4.x would otherwise write 4 KiB
    // pages, HMAC-SHA512 and 256,000 PBKDF2-SHA512 rounds, which 3.4 cannot open.
    return QByteArray("PRAGMA %1.cipher_compatibility = 3; PRAGMA %1.cipher_page_size = 1024; "
                      "PRAGMA %1.kdf_iter = 64000; PRAGMA %1.cipher_hmac_algorithm = HMAC_SHA1; "
                      "PRAGMA %1.cipher_kdf_algorithm = PBKDF2_HMAC_SHA1;")
        .replace("%1", schema);
}

// The update hook's record. Table names are kept once each; the events are trimmed in halves so
// that a bulk write costs one push per row.
struct Database::ChangeJournal
{
    struct Event
    {
        int op;
        int table; // index into tables
        qint64 rowid;
    };
    std::vector<std::pair<QByteArray, QByteArray>> tables; // (schema, table)
    std::vector<Event> events;
    quint64 forgotten = 0; // events dropped from the front

    static void record(void* journal, int op, const char* schema, const char* table, sqlite3_int64 rowid)
    {
        auto& self = *static_cast<ChangeJournal*>(journal);
        const auto named = [&](const std::pair<QByteArray, QByteArray>& known) {
            return known.second == table && known.first == schema;
        };
        auto found = std::find_if(self.tables.cbegin(), self.tables.cend(), named);
        if (found == self.tables.cend()) {
            self.tables.emplace_back(QByteArray(schema), QByteArray(table));
            found = self.tables.cend() - 1;
        }
        self.events.push_back({op, int(found - self.tables.cbegin()), rowid});
        if (self.events.size() > 2 * size_t(maxKeptChanges)) {
            const size_t drop = self.events.size() - size_t(maxKeptChanges);
            self.events.erase(self.events.begin(), self.events.begin() + qsizetype(drop));
            self.forgotten += drop;
        }
    }
};

Database::Database(sqlite3* db, QString path)
    : m_db(db), m_journal(std::make_unique<ChangeJournal>()), m_opening(++openings), m_path(std::move(path))
{
    sqlite3_update_hook(db, &ChangeJournal::record, m_journal.get());
}

bool Database::readsSqlcipher4Format()
{
    static const bool reads = [] {
        sqlite3* db = nullptr;
        QByteArray version;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW)
                version = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            sqlite3_finalize(statement);
        }
        sqlite3_close_v2(db);
        return version.split('.').value(0).toInt() >= 4;
    }();
    return reads;
}

Database Database::open(const QString& path, const QString& key, Mode mode, Format format)
{
    sqlite3* db = nullptr;
    // Each connection belongs to one thread, so SQLite's own mutexes only cost time.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (mode == Mode::Create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK)
        throwAndClose(db, rc);
    if (!key.isEmpty()) {
        const QByteArray keyBytes = key.toUtf8();
        rc = sqlite3_key(db, keyBytes.constData(), int(keyBytes.size()));
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, cipherSettings("main", format).constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throwAndClose(db, rc);
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // Every write transaction, a single statement's included, ends here: one whose file has lost
    // its name (a pulled USB stick, a removed folder) is rolled back instead of being written into
    // a file nobody will open again. The caller's DbError then says why (DbError::fromEngine).
    sqlite3_commit_hook(
        db, [](void* connection) { return DbError::hasMoved(static_cast<sqlite3*>(connection)) ? 1 : 0; },
        db);
    sqlite3_extended_result_codes(db, 0);
    rc = FoldedTitles::registerFunction(db);
    if (rc == SQLITE_OK)
        rc = TurkishCollation::registerOn(db);
    if (rc != SQLITE_OK)
        throwAndClose(db, rc);
    // On a network share the file is held by this connection alone for as long as it is open:
    // a second computer's start stops at its first read, before it could change anything.
    const bool networkShare = NetworkShare::holds(path);
    if (networkShare && (rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr)))
        throwAndClose(db, rc);
    // A wrong key shows only at the first read of the file: read it now.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwAndClose(db, rc);
    // A file that cannot be written opens read-only without a word: say so now, not at the
    // first change.
    if (sqlite3_db_readonly(db, "main") == 1)
        throwAndClose(db, SQLITE_READONLY);
    // WAL's shared memory does not work across computers: a share gets the rollback journal.
    rc = sqlite3_exec(db,
                      networkShare
                          ? "PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=OFF; PRAGMA synchronous=FULL; "
                            "BEGIN EXCLUSIVE; COMMIT"
                          : "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=OFF; PRAGMA synchronous=NORMAL",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwAndClose(db, rc);
    Database opened(db, path);
    opened.m_networkShare = networkShare;
    FoldedTitles::follow(opened);
    return opened;
}

bool Database::opensWith(const QString& path, const QString& key, Format format)
{
    if (!QFileInfo(path).isFile())
        return false;
    try {
        open(path, key, Mode::OpenExisting, format).close();
        return true;
    } catch (const DbError& error) {
        if (error.rejectsKey())
            return false;
        throw;
    }
}

Database::Database(Database&& other) noexcept
    : m_db(other.m_db), m_journal(std::move(other.m_journal)), m_opening(other.m_opening),
      m_path(std::move(other.m_path)), m_networkShare(other.m_networkShare)
{
    other.m_db = nullptr;
}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        close();
        m_db = other.m_db;
        m_journal = std::move(other.m_journal);
        m_opening = other.m_opening;
        m_path = std::move(other.m_path);
        m_networkShare = other.m_networkShare;
        other.m_db = nullptr;
    }
    return *this;
}

Database::~Database()
{
    close();
}

void Database::close()
{
    if (m_db) {
        // A statement left unfinalized keeps the connection alive past this call: it must not
        // report to a journal that may be gone by then.
        sqlite3_update_hook(m_db, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void Database::exec(const QString& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(m_db));
        sqlite3_free(error);
        throw DbError::fromEngine(m_db, rc, message);
    }
}

Statement Database::prepare(const QString& sql)
{
    return Statement(m_db, sql);
}

void Database::run(const QString& sql, const QVariantList& values)
{
    Statement statement = prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values.at(i));
    statement.exec();
}

QVariant Database::scalar(const QString& sql, const QVariantList& values)
{
    Statement statement = prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values.at(i));
    return statement.step() ? statement.value(0) : QVariant();
}

Database::WriteStamp Database::writeStamp()
{
    if (!m_db)
        return {};
    const auto pragma = [this](const QString& sql) {
        Statement statement = prepare(sql);
        return statement.step() ? statement.integer(0) : qint64(-1);
    };
    return {m_opening, sqlite3_total_changes(m_db), pragma(QStringLiteral("PRAGMA data_version")),
            pragma(QStringLiteral("PRAGMA schema_version"))};
}

quint64 Database::changeMark() const
{
    return m_journal ? m_journal->forgotten + m_journal->events.size() : 0;
}

std::optional<std::vector<Database::RowChange>> Database::changesSince(quint64 mark) const
{
    if (!m_journal || mark < m_journal->forgotten || mark > changeMark() ||
        changeMark() - mark > quint64(maxKeptChanges))
        return std::nullopt;
    std::vector<RowChange> changes;
    for (auto event = m_journal->events.cbegin() + qsizetype(mark - m_journal->forgotten);
         event != m_journal->events.cend(); ++event) {
        const size_t table = size_t(event->table);
        changes.push_back(
            {event->op, m_journal->tables[table].first, m_journal->tables[table].second, event->rowid});
    }
    return changes;
}

qint64 Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

void Database::cacheWholeFile()
{
    const qint64 kibibytes = std::clamp<qint64>(QFileInfo(m_path).size() / 1024 + 1024, 2048, 131072);
    exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kibibytes));
}

int Database::changes() const
{
    return sqlite3_changes(m_db);
}
