/*
 * Keeps configurations, histories, saved media, danmaku links and caches, and icon sources in one
 * SQLite file, mapped to records through the descriptions in Tables. The Async calls block on the
 * caller's thread: they take _mutex, directly or through an overload, and then use Select, Delete
 * and Upsert, which expect the lock to be held. InitializeAsync has to succeed first, since Db
 * throws until then. Writes to the configurations run inside a ScrubbedWrite and end with
 * EmptyLog, which may leave a thread that tries again under the same mutex.
 */
#include "data-center/CoreDataService.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/Text.h"
#include "data-center/TableMapping.h"

namespace rz::data {
namespace fs = std::filesystem;

// The string given to MakeTable names the key column, on which Upsert decides between insert and
// update: Source for the icon sources, Id for the others.
struct CoreDataService::Tables {
    TableInfo Configs = MakeTable<ConnectorConfig>("Id");
    TableInfo Histories = MakeTable<MediaHistory>("Id");
    TableInfo Materials = MakeTable<MediaMaterial>("Id");
    TableInfo Caches = MakeTable<DanmakuCache>("Id");
    TableInfo Links = MakeTable<DanmakuLink>("Id");
    TableInfo Icons = MakeTable<OnlineIconSource>("Source");

    // Moves the protector's two functions into the hooks of Configs, where DetailJson is the one
    // protected column; the hooks ignore the column name they are given.
    explicit Tables(DataProtector protector) {
        Configs.ProtectedColumns = {"DetailJson"};
        Configs.Protect = [protect = std::move(protector.Protect)](std::string_view, const std::string& v) {
            return protect(v);
        };
        Configs.Unprotect = [unprotect = std::move(protector.Unprotect)](std::string_view, const std::string& v) {
            return unprotect(v);
        };
    }
};

namespace {

// Quotes an identifier without escaping it, so it expects a name that holds no double quote; the
// callers here pass names from the table descriptions, not input.
std::string Q(const std::string& name) {
    return "\"" + name + "\"";
}

// OpenFile opens with OPEN_READWRITE alone, which creates no file, so this has to run before it.
// Without O_TRUNC an existing file keeps its content; a new one gets at most mode 0600, which lets
// in its owner alone.
void CreateFileIfMissing(const fs::path& path) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "Cannot open the database " + path.string());
    ::close(fd);
}

// A header that tells more pages than the file holds: the file was cut short (a crash while it
// was copied, a full disk). SQLite would only notice once it reads a missing page. Not so while a
// write-ahead log lies beside it: a checkpoint cut off mid-way leaves such a header, and the log
// that completes the file is played again when it opens.
bool IsCutShort(const fs::path& path) {
    std::error_code walError;
    const auto wal = fs::file_size(path.string() + "-wal", walError);
    // A missing log sets walError and an empty one has nothing to play again, so both go on to the
    // header check.
    if (!walError && wal > 0) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened is not called damaged, so it is not moved aside; OpenFile meets
    // the error and reports it.
    if (fd < 0) return false;
    unsigned char h[100];
    ssize_t n = ::read(fd, h, sizeof h);
    ::close(fd);
    // A file under 100 bytes, such as an empty one, has no full header to judge and is left to
    // SQLite.
    if (n != static_cast<ssize_t>(sizeof h)) return false;
    auto u32 = [&](int at) {
        return (std::uint32_t(h[at]) << 24) | (std::uint32_t(h[at + 1]) << 16) | (std::uint32_t(h[at + 2]) << 8) |
               std::uint32_t(h[at + 3]);
    };
    // Header numbers are big endian: the bytes 10 00 give 4096. Two bytes cannot hold 65536, which
    // the format writes as 1.
    std::uint64_t pageSize = (std::uint32_t(h[16]) << 8) | h[17];
    if (pageSize == 1) pageSize = 65536;
    const std::uint32_t pages = u32(28);
    // The count is only kept when the change counter matches the version it is valid for.
    if (pages == 0 || u32(24) != u32(92)) return false;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // The product is computed in 64 bits and cannot overflow. Ten pages of 4096 need 40960 bytes,
    // so a file of 40000 is cut short, while a longer file than told is accepted.
    return !ec && size < pages * pageSize;
}

// Extended codes keep the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11,
// SQLITE_CORRUPT. Comparing the whole number would miss such variants.
bool IsDamage(const SQLite::Exception& error) {
    const int code = error.getErrorCode() & 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// Tells a lock held elsewhere (InUse) from the rest (Unusable), which includes errors that are not
// SQLite's, such as the system_error of CreateFileIfMissing.
StoreUnavailable Unavailable(const fs::path& path, const std::exception& error) {
    auto why = StoreUnavailable::Reason::Unusable;
    if (const auto* sql = dynamic_cast<const SQLite::Exception*>(&error)) {
        const int code = sql->getErrorCode() & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) why = StoreUnavailable::Reason::InUse;
    }
    return StoreUnavailable(why, path, "Cannot open the database " + path.string() + ": " + error.what());
}

// UTC to the second. Two calls within one second give the same text, which MoveAside settles by
// adding a number.
std::string Timestamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Renames the damaged file and its write-ahead log aside, never over an earlier one; the shared
// memory index is only a cache of the log and goes.
fs::path MoveAside(const fs::path& path) {
    const auto base = path.string() + ".bad-" + Timestamp();
    auto target = base;
    std::error_code ec;
    // A name counts as taken when either the file or its log exists. With base and base-1 taken,
    // the loop ends at base-2.
    for (int i = 1; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++i)
        target = base + "-" + std::to_string(i);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        // Saved at once, because building the message may change errno.
        const int error = errno;
        throw StoreUnavailable(
            StoreUnavailable::Reason::Unusable, path,
            "Cannot move the damaged database " + path.string() + " aside: " + std::generic_category().message(error));
    }
    const auto wal = path.string() + "-wal";
    // The log takes the moved file's new name plus "-wal", the name under which SQLite looks for
    // it. A failure here or in removing the index is not reported.
    if (fs::exists(wal, ec)) ::rename(wal.c_str(), (target + "-wal").c_str());
    ::unlink((path.string() + "-shm").c_str());
    return target;
}

// Ends the recursion below once no argument is left.
void BindAll(SQLite::Statement&, int) {}
// Binds the arguments in order to the parameters i, i + 1 and so on, so their order must be that
// of the question marks in the SQL. Enums go in as 64-bit integers.
template <class A, class... Rest>
void BindAll(SQLite::Statement& st, int i, A&& a, Rest&&... rest) {
    using T = std::decay_t<A>;
    if constexpr (std::is_enum_v<T>)
        st.bind(i, static_cast<std::int64_t>(a));
    else
        st.bind(i, a);
    BindAll(st, i + 1, std::forward<Rest>(rest)...);
}

// Turns NaN and the infinities into 0 before a position or duration is stored; SQLite would store
// a bound NaN as NULL.
double Finite(double v) {
    return std::isfinite(v) ? v : 0.0;
}

// How long the store waits for another program's lock (its reads and writes block meanwhile).
constexpr int BusyMilliseconds = 10'000;

// Copies the write-ahead log into the database and empties it; false when a reader in another
// connection holds it up, after waiting `wait` for it.
bool TruncateLog(SQLite::Database& db, int wait) {
    sqlite3* handle = db.getHandle();
    // The given wait holds for this checkpoint alone. The usual one is put back whether it
    // succeeded or not, so that later statements still wait for other programs' locks.
    sqlite3_busy_timeout(handle, wait);
    const int done = sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(handle, BusyMilliseconds);
    return done == SQLITE_OK;
}

// A write to the configurations, whose settings hold passwords and sign-ins: what it frees is zeroed
// (secure_delete), and once it is committed the write-ahead log is emptied (CoreDataService::EmptyLog),
// so that no earlier copy of a row stays readable in either file. Open it before the write's transaction.
class ScrubbedWrite {
public:
    explicit ScrubbedWrite(SQLite::Database& db) : _db(db) { _db.exec("PRAGMA secure_delete=ON"); }
    ~ScrubbedWrite() {
        try {
            _db.exec("PRAGMA secure_delete=OFF");
        } catch (const SQLite::Exception&) {
        }
    }
    ScrubbedWrite(const ScrubbedWrite&) = delete;
    ScrubbedWrite& operator=(const ScrubbedWrite&) = delete;

private:
    // The connection must outlive this object. The callers hold _mutex for its whole life, which
    // keeps InitializeAsync from closing the database under it.
    SQLite::Database& _db;
};

// The user_version of a store whose free pages hold nothing a version before secure_delete left
// there: older files are vacuumed once when they are first opened.
constexpr int ScrubbedFileVersion = 1;

}  // namespace

// Opens no file, which is left to InitializeAsync. An empty function is refused here instead of
// failing at the first configuration row.
CoreDataService::CoreDataService(DataProtector protector) {
    if (!protector.Protect || !protector.Unprotect)
        throw std::invalid_argument("The data store needs both functions of its protector.");
    _tables = std::make_unique<Tables>(std::move(protector));
}
// _stopping is set under the lock, so the retry thread either sees it before it waits or is woken
// from its wait. The lock is released before the join, because the thread needs the mutex to leave
// its loop.
CoreDataService::~CoreDataService() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _retryWake.notify_all();
    if (_logRetry.joinable()) _logRetry.join();
}

// Call it with _mutex held and after the commit: a checkpoint cannot run inside the connection's
// own open transaction. The caller waits about 100 ms at most for a reader; after that a thread
// takes over.
void CoreDataService::EmptyLog() {
    if (!_db || TruncateLog(*_db, 100)) return;
    // A reader of another program holds the log: tried again until it lets go, for a bounded time.
    _retryUntil = std::chrono::steady_clock::now() + LogRetryTime;
    // A running thread compares the time with _retryUntil in each round, so moving the deadline
    // above is enough and no second thread is started.
    if (_retrying) return;
    if (_logRetry.joinable()) _logRetry.join();  // it has ended: it cleared _retrying under the lock
    _retrying = true;
    // The new thread blocks on _mutex until the call that started it lets go of the lock.
    _logRetry = std::thread([this] {
        std::unique_lock lock(_mutex);
        // The mutex is free during the pause, so other calls go on between two tries. A timeout
        // returns false and enters the body; a set _stopping returns true and ends the loop.
        while (!_retryWake.wait_for(lock, LogRetryPause, [this] { return _stopping; })) {
            // With a wait of 0 the mutex is not held while another program finishes reading. _db
            // is null when a later initialisation failed, and then there is nothing left to empty.
            if (!_db || TruncateLog(*_db, 0) || std::chrono::steady_clock::now() >= _retryUntil) break;
        }
        // Cleared while the lock is still held, so a later EmptyLog that sees false can join this
        // thread without a deadlock.
        _retrying = false;
    });
}

bool CoreDataService::IsInitialized() const {
    std::lock_guard lock(_mutex);
    return _initialized;
}

// Opens the store at path. Once it is open, a call without force returns at once, even for another
// path. Standard exceptions raised while opening leave as StoreUnavailable, and the store then
// stays uninitialised.
void CoreDataService::InitializeAsync(const fs::path& path, bool force) {
    std::lock_guard lock(_mutex);
    if (!force && _initialized) return;
    _path = path;
    _initialized = false;
    // The cached statements belong to the old connection and must be finalised before it closes.
    // What _upserts remembers goes too, since another file may have other constraints.
    _statements.clear();
    _upserts.clear();
    _db.reset();

    std::unique_ptr<SQLite::Database> db;
    try {
        // Damage is repaired once: the file is moved aside and OpenFile makes a new, empty one at
        // the same path. What the second opening throws goes to the outer handlers.
        try {
            // Raised as SQLITE_CORRUPT, so that a short file takes the same way as damage that
            // SQLite itself finds.
            if (IsCutShort(path))
                throw SQLite::Exception("The database file is shorter than its header says.", SQLITE_CORRUPT);
            db = OpenFile(path);
        } catch (const SQLite::Exception& error) {
            // A lock, a full disk or another error says nothing against the file's content, so it
            // stays where it is.
            if (!IsDamage(error)) throw;
            auto target = MoveAside(path);
            // Noted before the second opening, so that TakeSetAsideFiles still tells of the moved
            // file when that opening fails.
            _setAside.push_back(target);
            db = OpenFile(path);
        }
    } catch (const StoreUnavailable&) {
        // The one from MoveAside already carries its reason and path; the handler below would
        // replace them.
        throw;
    } catch (const std::exception& error) {
        throw Unavailable(path, error);
    }
    _db = std::move(db);
    _initialized = true;
    // The rebuild's copy of the file goes from the log too.
    EmptyLog();
}

// Prepares a connection that the caller stores only when no exception came. SQLite reads the file
// with the first statement rather than on opening, so damage shows up in the steps below as a
// SQLite::Exception.
std::unique_ptr<SQLite::Database> CoreDataService::OpenFile(const fs::path& path) {
    CreateFileIfMissing(path);
    auto db = std::make_unique<SQLite::Database>(path.string(), SQLite::OPEN_READWRITE);
    db->setBusyTimeout(BusyMilliseconds);
    {
        // The six tables are checked in one transaction: when one fails, the changes to the others
        // are rolled back with it.
        SQLite::Transaction tx(*db);
        for (const TableInfo* t : {&_tables->Configs, &_tables->Histories, &_tables->Materials, &_tables->Caches,
                                   &_tables->Links, &_tables->Icons})
            EnsureTable(*db, *t);
        tx.commit();
    }
    // SQLite does not switch to WAL inside a transaction, so this follows the commit.
    db->exec("PRAGMA journal_mode=WAL");
    // In WAL mode this syncs at checkpoints instead of at each commit: a power cut may lose the
    // last commits but leaves the database consistent.
    db->exec("PRAGMA synchronous=NORMAL");
    // A danmaku cache of tens of megabytes passes through the log: once copied into the database,
    // the log does not keep that size.
    db->exec("PRAGMA journal_size_limit=" + std::to_string(4 << 20));
    // A new file has user_version 0 and goes through this once as well.
    if (db->execAndGet("PRAGMA user_version").getInt() < ScrubbedFileVersion) {
        // Written before secure_delete: its free pages may still hold removed settings. Rebuilt once
        // (the version stays readable to older programs); one that cannot be rebuilt now (a full
        // disk, another program's reader) opens as it is and is tried again at the next opening.
        try {
            db->exec("VACUUM");
            // Set after the VACUUM, so a rebuild that throws leaves the old number and the next
            // opening comes here again.
            db->exec("PRAGMA user_version = " + std::to_string(ScrubbedFileVersion));
            TruncateLog(*db, 100);
        } catch (const SQLite::Exception&) {
        }
    }
    return db;
}

// Hands over the list and leaves an empty one, so a moved file is told of once.
std::vector<fs::path> CoreDataService::TakeSetAsideFiles() {
    std::lock_guard lock(_mutex);
    return std::exchange(_setAside, {});
}

// Call it with _mutex held: the reference is good until InitializeAsync replaces the connection.
// It throws before the first initialisation and after a failed one.
SQLite::Database& CoreDataService::Db() {
    if (!_db) throw std::logic_error("The data store is not initialised.");
    return *_db;
}

// where becomes part of the SQL as it stands, so values belong in args, one for each question
// mark. An empty where reads the whole table. No order is asked for, so callers must not count on
// one.
template <class R>
std::vector<R> CoreDataService::Select(const TableInfo& table, const std::string& where, auto&&... args) {
    std::string sql = "SELECT " + SelectColumns(table) + " FROM " + Q(table.Name);
    if (!where.empty()) sql += " WHERE " + where;
    SQLite::Statement st(Db(), sql);
    BindAll(st, 1, args...);
    std::vector<R> out;
    while (st.executeStep()) {
        // A new record for each row, so that no value is carried over from the row before.
        R record{};
        ReadRow(st, &record, table);
        out.push_back(std::move(record));
    }
    return out;
}

// An empty where deletes every row of the table, which ReplaceRows relies on.
void CoreDataService::Delete(const TableInfo& table, const std::string& where, auto&&... args) {
    SQLite::Statement st(Db(), "DELETE FROM " + Q(table.Name) + (where.empty() ? "" : " WHERE " + where));
    BindAll(st, 1, args...);
    st.exec();
}

// Compiles a statement once and keeps it under its SQL text until the next initialisation. The
// same text gives the same object, so one use has to end before the next begins. The reset alone
// would keep the old bindings, hence clearBindings.
SQLite::Statement& CoreDataService::Prepared(const std::string& sql) {
    auto it = _statements.find(sql);
    if (it == _statements.end()) it = _statements.emplace(sql, std::make_unique<SQLite::Statement>(Db(), sql)).first;
    auto& st = *it->second;
    st.reset();
    st.clearBindings();
    return st;
}

// One statement per record: an insert that updates the row its key already names. A table whose key
// has no unique constraint (a file made elsewhere) takes an update, then an insert when no row matched.
template <class R>
void CoreDataService::Upsert(const TableInfo& table, const std::vector<const R*>& records) {
    // For the columns Id (the key), A and B, set becomes "A" = ?, "B" = ? and marks becomes ?, ?,
    // ?. The key stays out of set and excluded, because it finds the row and does not change.
    std::string set, excluded, columns, marks;
    for (const auto& c : table.Columns) {
        if (!c.IsKey) {
            set += (set.empty() ? "" : ", ") + Q(c.Name) + " = ?";
            excluded += (excluded.empty() ? "" : ", ") + Q(c.Name) + " = excluded." + Q(c.Name);
        }
        columns += (columns.empty() ? "" : ", ") + Q(c.Name);
        marks += marks.empty() ? "?" : ", ?";
    }
    const std::string insertSql = "INSERT INTO " + Q(table.Name) + " (" + columns + ") VALUES (" + marks + ")";
    const std::string upsertSql = insertSql + " ON CONFLICT(" + Q(table.Key().Name) + ") DO UPDATE SET " + excluded;
    auto known = _upserts.find(table.Name);
    // Preparing the statement is the test: SQLite rejects ON CONFLICT for a column without a
    // unique constraint when it compiles the SQL. The answer is kept for each table until the next
    // initialisation.
    if (known == _upserts.end()) {
        bool takes = true;
        try {
            Prepared(upsertSql);
        } catch (const SQLite::Exception&) {
            takes = false;
        }
        known = _upserts.emplace(table.Name, takes).first;
    }
    if (known->second) {
        // No transaction is opened here. Several records are stored together or not at all only
        // when the caller has one open, as ReplaceAll and SaveDanmakuLinksAsync do.
        for (const R* r : records) {
            auto& upsert = Prepared(upsertSql);
            BoundRecord bound(upsert);
            BindRecord(upsert, 1, r, table, true);
            upsert.exec();
        }
        return;
    }
    // The values take the parameters 1 to nonKey and the key the one after them: with six columns,
    // 1 to 5 and then 6. This counts on exactly one key column.
    const int nonKey = static_cast<int>(table.Columns.size()) - 1;
    // IS also finds a row whose key is null, where = would match nothing and a further row would
    // be inserted.
    const std::string updateSql = "UPDATE " + Q(table.Name) + " SET " + set + " WHERE " + Q(table.Key().Name) + " IS ?";
    for (const R* r : records) {
        auto& update = Prepared(updateSql);
        BoundRecord boundUpdate(update);
        BindRecord(update, 1, r, table, false);
        BindKey(update, nonKey + 1, r, table);
        // SQLite counts a matched row as changed even when its values stay the same, so 0 means
        // that no row has this key.
        if (update.exec() > 0) continue;
        auto& insert = Prepared(insertSql);
        BoundRecord boundInsert(insert);
        BindRecord(insert, 1, r, table, true);
        insert.exec();
    }
}

// Needs a transaction of the caller: a failure after the delete would otherwise leave the table
// emptied. Of records that share a key, the last one stays.
template <class R>
void CoreDataService::ReplaceRows(const TableInfo& table, const std::vector<R>& records) {
    Delete(table, "");
    std::vector<const R*> ptrs;
    for (const auto& r : records) ptrs.push_back(&r);
    Upsert<R>(table, ptrs);
}

// The transaction rolls back when it is destroyed without a commit, so after an exception the old
// rows are still there. An empty list empties the table.
template <class R>
void CoreDataService::ReplaceAll(const TableInfo& table, const std::vector<R>& records) {
    SQLite::Transaction tx(Db());
    ReplaceRows(table, records);
    tx.commit();
}

// Replaces the tables that the set holds, in one transaction. A missing member leaves its table
// alone, while a present but empty list clears it, except for the local configurations when those
// are kept.
void CoreDataService::ReplaceTablesAsync(const ReplacementSet& set, const std::function<void()>& beforeCommit) {
    std::vector<MediaHistory> histories;
    if (set.Histories) {
        // The set is const, so the numbers are cleaned in a copy, made before the lock is taken so
        // that other calls do not wait for it.
        histories = *set.Histories;
        for (auto& h : histories) {
            h.Position = Finite(h.Position);
            h.Duration = Finite(h.Duration);
        }
    }
    std::lock_guard lock(_mutex);
    // Declared before tx and so destroyed after it: secure_delete is on before the transaction
    // begins and stays on until it has been committed or rolled back.
    std::optional<ScrubbedWrite> scrubbed;
    if (set.Configs) scrubbed.emplace(Db());
    SQLite::Transaction tx(Db());
    // IS NOT also deletes rows whose Type is null, which a plain <> would leave in place.
    if (set.Configs && set.KeepLocalConfigs) {
        // Only the other kinds are deleted; a package row with a local row's id updates it.
        Delete(_tables->Configs, "\"Type\" IS NOT ?", ConnectorType::Local);
        std::vector<const ConnectorConfig*> ptrs;
        for (const auto& c : *set.Configs) ptrs.push_back(&c);
        Upsert<ConnectorConfig>(_tables->Configs, ptrs);
    } else if (set.Configs) {
        ReplaceRows(_tables->Configs, *set.Configs);
    }
    if (set.Histories) ReplaceRows(_tables->Histories, histories);
    if (set.DanmakuCaches) ReplaceRows(_tables->Caches, *set.DanmakuCaches);
    if (set.DanmakuLinks) ReplaceRows(_tables->Links, *set.DanmakuLinks);
    if (set.IconSources) ReplaceRows(_tables->Icons, *set.IconSources);
    // Runs with _mutex held and the new rows written but not yet committed: an exception from it
    // rolls back the tables together.
    if (beforeCommit) beforeCommit();
    tx.commit();
    // The log can be emptied after the commit, not before, and only a write to the configurations
    // asks for it.
    if (scrubbed) EmptyLog();
}

// The lock is held across the six reads, so no write through this object falls between them. Local
// configurations are left out of the result.
AllData CoreDataService::GetAllDataAsync() {
    std::lock_guard lock(_mutex);
    AllData all;
    for (auto& c : Select<ConnectorConfig>(_tables->Configs, ""))
        if (c.Type != ConnectorType::Local) all.Configs.push_back(std::move(c));
    all.Histories = Select<MediaHistory>(_tables->Histories, "");
    all.Materials = Select<MediaMaterial>(_tables->Materials, "");
    all.DanmakuCaches = Select<DanmakuCache>(_tables->Caches, "");
    all.DanmakuLinks = Select<DanmakuLink>(_tables->Links, "");
    all.IconSources = Select<OnlineIconSource>(_tables->Icons, "");
    return all;
}

// ---- configurations and icon sources ----

std::vector<ConnectorConfig> CoreDataService::GetConnectorConfigsAsync() {
    std::lock_guard lock(_mutex);
    return Select<ConnectorConfig>(_tables->Configs, "");
}

// Sorts the rows by whether their DetailJson can be unprotected, so that one unreadable row does
// not fail the whole read as it would in GetConnectorConfigsAsync.
ConnectorConfigRows CoreDataService::GetConnectorConfigRowsAsync() {
    std::lock_guard lock(_mutex);
    // A copy, because the shared description must keep its hook. Without the hook, Select returns
    // DetailJson as it is stored, and the loop below unprotects it row by row.
    TableInfo stored = _tables->Configs;
    stored.Unprotect = nullptr;
    ConnectorConfigRows rows;
    for (auto& c : Select<ConnectorConfig>(stored, "")) {
        try {
            if (c.DetailJson) c.DetailJson = _tables->Configs.Unprotect("DetailJson", *c.DetailJson);
        } catch (const std::runtime_error&) {
            // A locked row keeps its other columns and loses the text that could not be read.
            // Exceptions that are not a runtime_error leave the method.
            c.DetailJson.reset();
            rows.Locked.push_back(std::move(c));
            continue;
        }
        rows.Readable.push_back(std::move(c));
    }
    return rows;
}

std::optional<ConnectorConfig> CoreDataService::GetConnectorConfigByIdAsync(const std::string& id) {
    std::lock_guard lock(_mutex);
    auto rows = Select<ConnectorConfig>(_tables->Configs, "\"Id\" = ? LIMIT 1", id);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

void CoreDataService::AddOrUpdateConnectorConfigAsync(const ConnectorConfig& config) {
    std::lock_guard lock(_mutex);
    // Must come before the upsert, which frees the bytes of the old row. No transaction is open,
    // so the upsert commits by itself and EmptyLog can follow directly.
    ScrubbedWrite scrubbed(Db());
    Upsert<ConnectorConfig>(_tables->Configs, {&config});
    EmptyLog();
}

// Finds the row by the key alone; the other fields of config do not matter. IS lets a null id
// match a null one.
void CoreDataService::DeleteConnectorConfigAsync(const ConnectorConfig& config) {
    std::lock_guard lock(_mutex);
    ScrubbedWrite scrubbed(Db());
    SQLite::Statement st(Db(), "DELETE FROM \"ConnectorConfig\" WHERE \"Id\" IS ?");
    BindKey(st, 1, &config, _tables->Configs);
    st.exec();
    EmptyLog();
}

void CoreDataService::OverrideConnectorConfigsAsync(const std::vector<ConnectorConfig>& configs) {
    std::lock_guard lock(_mutex);
    ScrubbedWrite scrubbed(Db());
    // Opens and commits its own transaction, so the log already holds the finished write when
    // EmptyLog runs.
    ReplaceAll(_tables->Configs, configs);
    EmptyLog();
}

std::vector<OnlineIconSource> CoreDataService::GetOnlineIconSourcesAsync() {
    std::lock_guard lock(_mutex);
    return Select<OnlineIconSource>(_tables->Icons, "");
}

void CoreDataService::AddOrUpdateOnlineIconSourceAsync(const OnlineIconSource& source) {
    std::lock_guard lock(_mutex);
    Upsert<OnlineIconSource>(_tables->Icons, {&source});
}

void CoreDataService::DeleteOnlineIconSourceAsync(const std::string& source) {
    std::lock_guard lock(_mutex);
    Delete(_tables->Icons, "\"Source\" = ?", source);
}

void CoreDataService::OverrideOnlineIconSourcesAsync(const std::vector<OnlineIconSource>& sources) {
    std::lock_guard lock(_mutex);
    ReplaceAll(_tables->Icons, sources);
}

// ---- danmaku links and caches ----

namespace {
// Link ids begin with the configuration id and "_"; an empty prefix takes every configuration.
constexpr const char* InScope = "substr(\"Id\", 1, length(?)) = ?";
// For the configuration c1 the scope is c1_: the id c1_42 begins with it, c12_42 does not. InScope
// has two question marks, so callers pass the scope twice.
std::string ScopeOf(const std::string& configId) {
    return configId.empty() ? std::string() : configId + "_";
}
}  // namespace

// The empty configuration id lifts the scope, so the link may belong to any configuration.
std::optional<DanmakuLink> CoreDataService::GetDanmakuLinkAsync(const std::string& itemId, ConnectorType type) {
    return GetDanmakuLinkAsync(std::string(), itemId, type);
}

std::optional<DanmakuLink> CoreDataService::GetDanmakuLinkAsync(const std::string& configId, const std::string& itemId,
                                                                ConnectorType type) {
    std::lock_guard lock(_mutex);
    const auto scope = ScopeOf(configId);
    // Without an order, LIMIT 1 leaves the choice to SQLite when several links match, as may
    // happen without a scope.
    auto rows = Select<DanmakuLink>(
        _tables->Links, std::string("\"ConnectorDataId\" = ? AND \"Connector\" = ? AND ") + InScope + " LIMIT 1",
        itemId, type, scope, scope);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

std::optional<DanmakuLink> CoreDataService::GetDanmakuLinkByIdAsync(const std::string& linkId, ConnectorType type) {
    std::lock_guard lock(_mutex);
    auto rows = Select<DanmakuLink>(_tables->Links, "\"Id\" = ? LIMIT 1", linkId);
    // The type is compared after the read: a link of another connector under this id counts as not
    // found.
    if (rows.empty() || rows.front().Connector != type) return std::nullopt;
    return std::move(rows.front());
}

std::optional<DanmakuLink> CoreDataService::GetEpisodeDanmakuAsync(const std::string& seasonId, std::int32_t index,
                                                                   ConnectorType type) {
    return GetEpisodeDanmakuAsync(std::string(), seasonId, index, type);
}

std::optional<DanmakuLink> CoreDataService::GetEpisodeDanmakuAsync(const std::string& configId,
                                                                   const std::string& seasonId, std::int32_t index,
                                                                   ConnectorType type) {
    std::lock_guard lock(_mutex);
    const auto scope = ScopeOf(configId);
    // AND binds tighter than OR, so without the inner parentheses a Video link would escape the
    // conditions on season and connector.
    auto rows = Select<DanmakuLink>(
        _tables->Links,
        std::string("\"ConnectorDataId\" = ? AND \"Connector\" = ? AND (\"Target\" = ? OR \"Target\" = ?) AND ") +
            InScope,
        seasonId, type, DanmakuLinkTarget::Episode, DanmakuLinkTarget::Video, scope, scope);
    // The episode is told by the end of the link's id. Index 2 looks for _2, which matches an id
    // ending in _2 but not one ending in _12, because the underscore is part of the suffix.
    const std::string suffix = "_" + std::to_string(index);
    for (auto& link : rows)
        if (link.Id && core::EndsWithIgnoreCaseAscii(*link.Id, suffix)) return std::move(link);
    return std::nullopt;
}

bool CoreDataService::IsAnyEpisodeDanmakuLinkedAsync(const std::string& seasonId, ConnectorType type) {
    return IsAnyEpisodeDanmakuLinkedAsync(std::string(), seasonId, type);
}

bool CoreDataService::IsAnyEpisodeDanmakuLinkedAsync(const std::string& configId, const std::string& seasonId,
                                                     ConnectorType type) {
    std::lock_guard lock(_mutex);
    const auto scope = ScopeOf(configId);
    // EXISTS yields exactly one row, 0 or 1, so the result of executeStep needs no check. Links
    // whose target is Video do not count here, though GetEpisodeDanmakuAsync accepts them.
    SQLite::Statement st(Db(),
                         std::string("SELECT EXISTS (SELECT 1 FROM \"DanmakuLink\" WHERE \"ConnectorDataId\" = ? AND "
                                     "\"Connector\" = ? AND \"Target\" = ? AND ") +
                             InScope + ")");
    BindAll(st, 1, seasonId, type, DanmakuLinkTarget::Episode, scope, scope);
    st.executeStep();
    return st.getColumn(0).getInt() != 0;
}

void CoreDataService::SaveDanmakuLinkAsync(const DanmakuLink& link) {
    std::lock_guard lock(_mutex);
    Upsert<DanmakuLink>(_tables->Links, {&link});
}

void CoreDataService::SaveDanmakuLinksAsync(const std::vector<DanmakuLink>& links) {
    std::lock_guard lock(_mutex);
    std::vector<const DanmakuLink*> ptrs;
    for (const auto& l : links) ptrs.push_back(&l);
    // One transaction for the batch: a failure stores none of the links, and there is one commit
    // instead of one per link.
    SQLite::Transaction tx(Db());
    Upsert<DanmakuLink>(_tables->Links, ptrs);
    tx.commit();
}

void CoreDataService::DeleteDanmakuLinkAsync(const std::string& itemId, ConnectorType type, bool deleteCache) {
    DeleteDanmakuLinkAsync(std::string(), itemId, type, deleteCache);
}

void CoreDataService::DeleteDanmakuLinkAsync(const std::string& configId, const std::string& itemId, ConnectorType type,
                                             bool deleteCache) {
    std::lock_guard lock(_mutex);
    const auto scope = ScopeOf(configId);
    const std::string where = std::string("\"ConnectorDataId\" = ? AND \"Connector\" = ? AND ") + InScope;
    // Read before anything is deleted, because the link is what names its cache record.
    auto rows = Select<DanmakuLink>(_tables->Links, where + " LIMIT 1", itemId, type, scope, scope);
    // A null or empty CacheId names no record, so there is nothing to delete for it.
    if (deleteCache && !rows.empty() && rows.front().CacheId && !rows.front().CacheId->empty())
        Delete(_tables->Caches, "\"Id\" = ?", *rows.front().CacheId);
    Delete(_tables->Links, where, itemId, type, scope, scope);
}

void CoreDataService::OverrideDanmakuLinksAsync(const std::vector<DanmakuLink>& links) {
    std::lock_guard lock(_mutex);
    ReplaceAll(_tables->Links, links);
}

std::optional<DanmakuCache> CoreDataService::GetDanmakuCacheAsync(const std::string& cacheId) {
    std::lock_guard lock(_mutex);
    auto rows = Select<DanmakuCache>(_tables->Caches, "\"Id\" = ? LIMIT 1", cacheId);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

void CoreDataService::SaveDanmakuCacheAsync(const DanmakuCache& cache) {
    std::lock_guard lock(_mutex);
    // Outside a transaction the row is committed when this returns, which the checkpoint after it
    // needs.
    Upsert<DanmakuCache>(_tables->Caches, {&cache});
    // Tens of megabytes went through the log and are in the database by now: the log does not keep
    // them until the next write (one a reader holds is left to it).
    TruncateLog(Db(), 0);
}

void CoreDataService::DeleteDanmakuCacheAsync(const std::string& cacheId) {
    std::lock_guard lock(_mutex);
    Delete(_tables->Caches, "\"Id\" = ?", cacheId);
}

void CoreDataService::DeleteAllEpisodeDanmakuCacheAsync(const std::string& seasonId, ConnectorType type) {
    DeleteAllEpisodeDanmakuCacheAsync(std::string(), seasonId, type);
}

void CoreDataService::DeleteAllEpisodeDanmakuCacheAsync(const std::string& configId, const std::string& seasonId,
                                                        ConnectorType type) {
    std::lock_guard lock(_mutex);
    const auto scope = ScopeOf(configId);
    // The two conditions differ: caches are deleted through links whose target is Episode, while
    // the last statement deletes the links of this season and connector whatever their target. The
    // links go last, since they name the caches.
    auto links = Select<DanmakuLink>(
        _tables->Links, std::string("\"ConnectorDataId\" = ? AND \"Connector\" = ? AND \"Target\" = ? AND ") + InScope,
        seasonId, type, DanmakuLinkTarget::Episode, scope, scope);
    for (const auto& link : links)
        if (link.CacheId && !link.CacheId->empty()) Delete(_tables->Caches, "\"Id\" = ?", *link.CacheId);
    Delete(_tables->Links, std::string("\"ConnectorDataId\" = ? AND \"Connector\" = ? AND ") + InScope, seasonId, type,
           scope, scope);
}

void CoreDataService::OverrideDanmakuCachesAsync(const std::vector<DanmakuCache>& caches) {
    std::lock_guard lock(_mutex);
    ReplaceAll(_tables->Caches, caches);
}

// ---- history and saved media ----

std::optional<MediaHistory> CoreDataService::GetHistoryAsync(const std::string& configId, const std::string& itemId) {
    std::lock_guard lock(_mutex);
    // The key is put together as in SaveHistoryAsync: c1 and 42 give c1_42.
    auto rows = Select<MediaHistory>(_tables->Histories, "\"Id\" = ? LIMIT 1", configId + "_" + itemId);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

// Stores one row per item of a configuration: a second save with the same ids overwrites the
// first, its time included. The record is filled before the lock is taken.
void CoreDataService::SaveHistoryAsync(const std::string& configId, const std::string& itemId, double position,
                                       double duration, const std::string& name, const std::string& link,
                                       const json::Text& sourceJson) {
    MediaHistory h;
    h.Id = configId + "_" + itemId;
    h.Position = Finite(position);
    h.Duration = Finite(duration);
    h.LastUpdateTime = json::DateTimeOffset::Now();
    h.Link = link;
    h.Name = name;
    h.ConfigId = configId;
    h.SourceJson = sourceJson;
    std::lock_guard lock(_mutex);
    Upsert<MediaHistory>(_tables->Histories, {&h});
}

std::vector<MediaHistory> CoreDataService::GetHistoriesByConfigIdAsync(const std::string& configId) {
    std::lock_guard lock(_mutex);
    // size() counts bytes, as substr does over a BLOB; over text it would count characters, and é_
    // is three bytes but two characters. For c1 the prefix c1_ leaves out c12_7.
    const std::string prefix = configId + "_";
    // Compared as bytes: no pattern characters, no case folding.
    return Select<MediaHistory>(_tables->Histories, "substr(CAST(\"Id\" AS BLOB), 1, ?) = CAST(? AS BLOB)",
                                static_cast<int>(prefix.size()), prefix);
}

void CoreDataService::RemoveHistoryAsync(const std::string& configId, const std::string& itemId) {
    std::lock_guard lock(_mutex);
    Delete(_tables->Histories, "\"Id\" = ?", configId + "_" + itemId);
}

void CoreDataService::OverrideHistoryAsync(const std::vector<MediaHistory>& histories) {
    // Cleaned in a copy, as the argument is const, and before the lock, so that other calls do not
    // wait for it.
    std::vector<MediaHistory> clean = histories;
    for (auto& h : clean) {
        h.Position = Finite(h.Position);
        h.Duration = Finite(h.Duration);
    }
    std::lock_guard lock(_mutex);
    ReplaceAll(_tables->Histories, clean);
}

void CoreDataService::SaveMaterialAsync(const std::string& configId, const std::string& mediaId, bool isFolder,
                                        const json::Text& fileName, const json::Text& sourceJson) {
    std::lock_guard lock(_mutex);
    const std::string id = configId + "_" + mediaId;
    // An item saved before keeps its first record, AddedTime included. The check and the insert
    // share one lock, so no other call on this object comes between them.
    if (!Select<MediaMaterial>(_tables->Materials, "\"Id\" = ? LIMIT 1", id).empty()) return;
    MediaMaterial m;
    m.Id = id;
    m.ConfigId = configId;
    m.MediaId = mediaId;
    m.FileName = fileName;
    m.IsDirectory = isFolder;
    m.AddedTime = json::DateTimeOffset::Now();
    m.SourceJson = sourceJson;
    Upsert<MediaMaterial>(_tables->Materials, {&m});
}

bool CoreDataService::IsInMaterialsAsync(const std::string& configId, const std::string& mediaId) {
    std::lock_guard lock(_mutex);
    SQLite::Statement st(Db(), "SELECT EXISTS (SELECT 1 FROM \"MediaMaterial\" WHERE \"Id\" = ?)");
    st.bind(1, configId + "_" + mediaId);
    // EXISTS gives one row whether or not the item is there, so the step always has a column to
    // read.
    st.executeStep();
    return st.getColumn(0).getInt() != 0;
}

std::vector<MediaMaterial> CoreDataService::GetMaterialsAsync(const std::string& configId) {
    std::lock_guard lock(_mutex);
    // Compares the ConfigId column, not the beginning of the id as GetHistoriesByConfigIdAsync
    // does, so a row counts by what that column holds.
    return Select<MediaMaterial>(_tables->Materials, "\"ConfigId\" = ?", configId);
}

void CoreDataService::RemoveMaterialAsync(const std::string& configId, const std::string& mediaId) {
    std::lock_guard lock(_mutex);
    // An id that is not stored deletes nothing and is no error.
    Delete(_tables->Materials, "\"Id\" = ?", configId + "_" + mediaId);
}

}  // namespace rz::data
