#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "data-center/Records.h"

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace rz::data {

struct TableInfo;

// Everything the store holds, for the configuration export.
struct AllData {
    std::vector<ConnectorConfig> Configs;  // without the local-folder configurations
    std::vector<MediaHistory> Histories;
    std::vector<MediaMaterial> Materials;
    std::vector<DanmakuCache> DanmakuCaches;
    std::vector<DanmakuLink> DanmakuLinks;
    std::vector<OnlineIconSource> IconSources;
};

// How the store keeps protected columns at rest. Protect turns plain text into the stored text.
// Unprotect gives the plain text back (text stored before protection existed comes back as it is)
// and throws a std::runtime_error when a value cannot be opened (a lost or replaced key, damage).
// Both are called from any thread.
struct DataProtector {
    std::function<std::string(std::string_view)> Protect;
    std::function<std::string(std::string_view)> Unprotect;
};

// The stored configurations one by one: a row whose protected settings cannot be opened (a lost or
// replaced key) is listed in Locked with DetailJson unset.
struct ConnectorConfigRows {
    std::vector<ConnectorConfig> Readable;
    std::vector<ConnectorConfig> Locked;
};

// The tables a configuration import replaces; a table left unset keeps its rows.
struct ReplacementSet {
    std::optional<std::vector<ConnectorConfig>> Configs;
    // With Configs: the stored local-folder configurations whose ids Configs lacks stay as they are.
    bool KeepLocalConfigs = false;
    std::optional<std::vector<MediaHistory>> Histories;
    std::optional<std::vector<DanmakuCache>> DanmakuCaches;
    std::optional<std::vector<DanmakuLink>> DanmakuLinks;
    std::optional<std::vector<OnlineIconSource>> IconSources;
};

// The store's file cannot be opened: another program holds it, or it cannot be read or written (a
// folder in its place, no permission, a full disk).
class StoreUnavailable : public std::runtime_error {
public:
    enum class Reason { InUse, Unusable };
    StoreUnavailable(Reason why, std::filesystem::path file, const std::string& what)
        : std::runtime_error(what), Why(why), File(std::move(file)) {}
    Reason Why;
    std::filesystem::path File;
};

// The program's records in one SQLite file. Calls block and may come from any thread; they run one
// at a time on one connection (WAL journal, busy timeout), so concurrent callers never see a busy
// database. Failures are exceptions, passed through unchanged; nothing is logged or retried here.
// A look-up that finds nothing gives none, an empty list or false. Every write is a whole-record
// insert-or-update by key; a replace-all runs in one transaction and keeps the old rows on failure.
// The DetailJson of a configuration is protected at rest with the protector and read back as plain text.
// A write to the configurations zeroes what it frees and empties the write-ahead log once committed:
// settings it removed (a sign-out's tokens) are gone from the files at once, not at the next close.
// When another program's reader holds the log, emptying it is tried again every LogRetryPause for
// LogRetryTime. A file written by a version that did not zero is rebuilt (VACUUM) once when opened.
class CoreDataService {
public:
    static constexpr std::chrono::milliseconds LogRetryPause{250};
    static constexpr std::chrono::seconds LogRetryTime{120};

    // Throws std::invalid_argument when a function of the protector is missing.
    explicit CoreDataService(DataProtector protector);
    ~CoreDataService();
    CoreDataService(const CoreDataService&) = delete;
    CoreDataService& operator=(const CoreDataService&) = delete;

    // Opens the store on the file (created with mode 0600 when missing) and creates every missing
    // table, column and index in one transaction. Without force, a store already initialised stays
    // as it is. A file that is not a database or is damaged (cut short, say) is renamed to
    // "<name>.bad-<time>", its write-ahead log beside it as "<name>.bad-<time>-wal", and a new store
    // is made in its place; TakeSetAsideFiles tells where it went. Any other failure leaves the store
    // uninitialised and the file untouched, and is a StoreUnavailable.
    void InitializeAsync(const std::filesystem::path& path, bool force = false);
    bool IsInitialized() const;
    // The damaged files set aside since the last call, oldest first; each is returned once.
    std::vector<std::filesystem::path> TakeSetAsideFiles();

    AllData GetAllDataAsync();

    std::vector<ConnectorConfig> GetConnectorConfigsAsync();
    // Like GetConnectorConfigsAsync, but a row that cannot be unlocked does not fail the others.
    ConnectorConfigRows GetConnectorConfigRowsAsync();
    std::optional<ConnectorConfig> GetConnectorConfigByIdAsync(const std::string& id);
    void AddOrUpdateConnectorConfigAsync(const ConnectorConfig& config);
    void DeleteConnectorConfigAsync(const ConnectorConfig& config);
    void OverrideConnectorConfigsAsync(const std::vector<ConnectorConfig>& configs);
    // Replaces every table of the set in one transaction: all of them, or none on failure.
    // beforeCommit runs inside the transaction, after the rows are written; when it throws, nothing
    // is replaced and its error is passed on.
    void ReplaceTablesAsync(const ReplacementSet& set, const std::function<void()>& beforeCommit = {});

    std::vector<OnlineIconSource> GetOnlineIconSourcesAsync();
    void AddOrUpdateOnlineIconSourceAsync(const OnlineIconSource& source);
    void DeleteOnlineIconSourceAsync(const std::string& source);
    void OverrideOnlineIconSourcesAsync(const std::vector<OnlineIconSource>& sources);

    std::optional<DanmakuLink> GetDanmakuLinkAsync(const std::string& itemId, ConnectorType type);
    std::optional<DanmakuLink> GetDanmakuLinkByIdAsync(const std::string& linkId, ConnectorType type);
    std::optional<DanmakuLink> GetEpisodeDanmakuAsync(const std::string& seasonId, std::int32_t index,
                                                      ConnectorType type);
    bool IsAnyEpisodeDanmakuLinkedAsync(const std::string& seasonId, ConnectorType type);
    void SaveDanmakuLinkAsync(const DanmakuLink& link);
    void SaveDanmakuLinksAsync(const std::vector<DanmakuLink>& links);
    void DeleteDanmakuLinkAsync(const std::string& itemId, ConnectorType type, bool deleteCache);
    void OverrideDanmakuLinksAsync(const std::vector<DanmakuLink>& links);
    std::optional<DanmakuCache> GetDanmakuCacheAsync(const std::string& cacheId);
    void SaveDanmakuCacheAsync(const DanmakuCache& cache);
    void DeleteDanmakuCacheAsync(const std::string& cacheId);
    void DeleteAllEpisodeDanmakuCacheAsync(const std::string& seasonId, ConnectorType type);
    void OverrideDanmakuCachesAsync(const std::vector<DanmakuCache>& caches);
    // The same look-ups and deletes kept to the links of one configuration (link ids begin with the
    // configuration id and "_"), so servers with equal item ids never see each other's links.
    std::optional<DanmakuLink> GetDanmakuLinkAsync(const std::string& configId, const std::string& itemId,
                                                   ConnectorType type);
    std::optional<DanmakuLink> GetEpisodeDanmakuAsync(const std::string& configId, const std::string& seasonId,
                                                      std::int32_t index, ConnectorType type);
    bool IsAnyEpisodeDanmakuLinkedAsync(const std::string& configId, const std::string& seasonId, ConnectorType type);
    void DeleteDanmakuLinkAsync(const std::string& configId, const std::string& itemId, ConnectorType type,
                                bool deleteCache);
    void DeleteAllEpisodeDanmakuCacheAsync(const std::string& configId, const std::string& seasonId,
                                           ConnectorType type);

    std::optional<MediaHistory> GetHistoryAsync(const std::string& configId, const std::string& itemId);
    // Non-finite positions or durations are stored as 0.
    void SaveHistoryAsync(const std::string& configId, const std::string& itemId, double position, double duration,
                          const std::string& name, const std::string& link, const json::Text& sourceJson);
    // The records whose Id starts with configId + "_" (matched exactly, no wildcards).
    std::vector<MediaHistory> GetHistoriesByConfigIdAsync(const std::string& configId);
    void RemoveHistoryAsync(const std::string& configId, const std::string& itemId);
    void OverrideHistoryAsync(const std::vector<MediaHistory>& histories);
    void SaveMaterialAsync(const std::string& configId, const std::string& mediaId, bool isFolder,
                           const json::Text& fileName, const json::Text& sourceJson);
    bool IsInMaterialsAsync(const std::string& configId, const std::string& mediaId);
    std::vector<MediaMaterial> GetMaterialsAsync(const std::string& configId);
    void RemoveMaterialAsync(const std::string& configId, const std::string& mediaId);

private:
    struct Tables;
    SQLite::Database& Db();
    std::unique_ptr<SQLite::Database> OpenFile(const std::filesystem::path& path);
    template <class R>
    std::vector<R> Select(const TableInfo& table, const std::string& where, auto&&... args);
    template <class R>
    void Upsert(const TableInfo& table, const std::vector<const R*>& records);
    template <class R>
    void ReplaceAll(const TableInfo& table, const std::vector<R>& records);
    template <class R>
    void ReplaceRows(const TableInfo& table, const std::vector<R>& records);
    void Delete(const TableInfo& table, const std::string& where, auto&&... args);
    // A statement prepared once per opened database, reset for its next use.
    SQLite::Statement& Prepared(const std::string& sql);
    // Under the lock, after a commit: empties the write-ahead log now or, when a reader holds it,
    // from the retrying thread.
    void EmptyLog();

    mutable std::mutex _mutex;
    std::filesystem::path _path;
    bool _initialized = false;
    std::vector<std::filesystem::path> _setAside;
    std::unique_ptr<SQLite::Database> _db;
    std::unique_ptr<Tables> _tables;
    // Declared after the database: the statements go before it.
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> _statements;
    // Per table: whether its key takes an upsert (a table of an older file may lack the key's constraint).
    std::unordered_map<std::string, bool> _upserts;
    // The thread that empties a log held by another program's reader (under _mutex).
    std::condition_variable _retryWake;
    std::chrono::steady_clock::time_point _retryUntil;
    bool _retrying = false, _stopping = false;
    std::thread _logRetry;
};

}  // namespace rz::data
