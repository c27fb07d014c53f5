#include "app/startup/ConfigPackageImporter.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <QString>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <system_error>

#include "app/common/models/ConnectorConfig.h"
#include "app/common/SourceKind.h"
#include "core/Logging.h"
#include "core/json/Json.h"
#include "data-center/CoreDataService.h"

namespace rz::app {
namespace fs = std::filesystem;

namespace {
using Problem = ConfigPackageProblem;

[[noreturn]] void Refuse(Problem problem, const std::string& entry, const std::string& message,
                         std::string detail = {}) {
    throw ConfigPackageError(problem, entry, message, std::move(detail));
}

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileCloser>;

ZipPtr OpenArchive(const fs::path& file) {
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        Refuse(Problem::NotAPackage, {}, "The file is not a readable configuration package: " + reason);
    }
    return ZipPtr(archive);
}

zip_uint64_t EntrySize(zip_t* archive, zip_uint64_t index, const std::string& name) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        Refuse(Problem::DamagedEntry, name, "The package entry \"" + name + "\" cannot be read.");
    return stat.size;
}

// The entry's bytes; it must unpack to exactly its recorded size, and its checksum is verified at
// its end.
std::string ReadEntry(zip_t* archive, zip_uint64_t index, const std::string& name, zip_uint64_t size) {
    ZipFilePtr file(zip_fopen_index(archive, index, 0));
    if (!file)
        Refuse(Problem::DamagedEntry, name,
               "The package entry \"" + name + "\" cannot be opened: " + zip_strerror(archive));
    std::string data(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    auto damaged = [&] {
        Refuse(Problem::DamagedEntry, name,
               "The package entry \"" + name + "\" is damaged: " + zip_file_strerror(file.get()));
    };
    while (done < data.size()) {
        zip_int64_t n = zip_fread(file.get(), data.data() + done, data.size() - done);
        if (n < 0) damaged();
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done != data.size()) Refuse(Problem::DamagedEntry, name, "The package entry \"" + name + "\" is truncated.");
    // Reading on to the end makes the archive compare the checksum.
    char extra = 0;
    zip_int64_t n = zip_fread(file.get(), &extra, 1);
    if (n < 0) damaged();
    if (n > 0) Refuse(Problem::DamagedEntry, name, "The package entry \"" + name + "\" is larger than recorded.");
    return data;
}

// UTF-8 text; a byte-order mark decides between UTF-8 and UTF-16.
std::string DecodeText(const std::string& bytes, const std::string& name) {
    auto starts = [&](std::initializer_list<unsigned char> bom) {
        if (bytes.size() < bom.size()) return false;
        std::size_t i = 0;
        for (unsigned char b : bom)
            if (static_cast<unsigned char>(bytes[i++]) != b) return false;
        return true;
    };
    if (starts({0xEF, 0xBB, 0xBF})) return bytes.substr(3);
    bool le = starts({0xFF, 0xFE}), be = starts({0xFE, 0xFF});
    if (!le && !be) return bytes;
    if (bytes.size() % 2 != 0)
        Refuse(Problem::InvalidList, name, "The package entry \"" + name + "\" is not valid UTF-16.");
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(le ? (a | (b << 8)) : ((a << 8) | b)));
    }
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())).toStdString();
}

template <class R>
std::vector<R> ParseList(const std::string& text, const std::string& name) {
    try {
        return json::Read<std::vector<R>>(text, json::AppContract);
    } catch (const std::exception& error) {
        Refuse(Problem::InvalidList, name, "The package entry \"" + name + "\" is not a valid list: " + error.what());
    }
}

// Every record has a key, and no key appears twice.
template <class R>
void CheckKeys(const std::vector<R>& records, const std::string& name, const std::function<json::Text(const R&)>& key) {
    std::set<std::string> seen;
    for (const auto& record : records) {
        auto value = key(record);
        if (!value || value->empty())
            Refuse(Problem::InvalidId, name, "The package entry \"" + name + "\" has a record without id.");
        for (unsigned char c : *value)
            if (c < 0x20 || c == 0x7F)
                Refuse(Problem::InvalidId, name, "The package entry \"" + name + "\" has an id with control characters.");
        if (!seen.insert(*value).second)
            Refuse(Problem::InvalidId, name, "The package entry \"" + name + "\" has the id \"" + *value + "\" twice.",
                   *value);
    }
}

bool IsKnownType(data::ConnectorType type) {
    const auto* kind = SourceKinds::Shared().Find(type);
    return kind && kind->ReadSettings;
}

// Reads the configuration's settings the way the program opens it: as its kind's record, with the
// backup lines of a media server.
void ReadSettings(const data::ConnectorConfig& config) {
    const auto& kind = SourceKinds::Shared().Get(config.Type);
    auto settings = kind.ReadSettings(config.DetailJson.value_or(""));
    if (kind.BackupLines) kind.BackupLines(settings);
}

void SyncFolder(const fs::path& folder) {
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// A side file written beside its target. Commit puts it in place and keeps the old target as a
// backup (a hard link, so the target never goes missing); Restore puts the old target back; Finish
// drops the backup.
class PendingFile {
public:
    PendingFile(const fs::path& target, const std::string& text) : _target(target) {
        fs::create_directories(target.parent_path());
        _temp = Create(".XXXXXX");
        int fd = ::open(_temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) throw std::system_error(errno, std::generic_category(), "Cannot open " + _temp.string());
        std::size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                int e = errno;
                ::close(fd);
                throw std::system_error(e, std::generic_category(), "Cannot write " + _temp.string());
            }
            done += static_cast<std::size_t>(n);
        }
        if (::fsync(fd) != 0 || ::close(fd) != 0)
            throw std::system_error(errno, std::generic_category(), "Cannot write " + _temp.string());
    }
    ~PendingFile() {
        std::error_code ignored;
        if (!_temp.empty()) fs::remove(_temp, ignored);
        if (!_backup.empty() && !_committed) fs::remove(_backup, ignored);
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void Commit() {
        if (::link(_target.c_str(), (_backup = Reserve(".old-XXXXXX")).c_str()) != 0) {
            int e = errno;
            std::error_code ignored;
            fs::remove(_backup, ignored);
            _backup.clear();
            if (e != ENOENT)
                throw std::system_error(e, std::generic_category(), "Cannot keep a copy of " + _target.string());
        }
        if (::rename(_temp.c_str(), _target.c_str()) != 0) {
            int e = errno;
            std::error_code ignored;
            if (!_backup.empty()) fs::remove(_backup, ignored);
            _backup.clear();
            throw std::system_error(e, std::generic_category(), "Cannot replace " + _target.string());
        }
        _temp.clear();
        _committed = true;
    }

    void Restore() noexcept {
        if (!_committed) return;
        if (!_backup.empty()) {
            if (::rename(_backup.c_str(), _target.c_str()) != 0)
                spdlog::error("Cannot put {} back from {}.", _target.string(), _backup.string());
        } else {
            ::unlink(_target.c_str());
        }
        _backup.clear();
        _committed = false;
    }

    void Finish() noexcept {
        if (!_backup.empty()) ::unlink(_backup.c_str());
        _backup.clear();
        _committed = false;
    }

private:
    // A new empty file beside the target, named after it with the suffix pattern.
    fs::path Create(const char* suffix) const {
        std::string pattern = (_target.parent_path() / ("." + _target.filename().string() + suffix)).string();
        int fd = ::mkstemp(pattern.data());
        if (fd < 0) throw std::system_error(errno, std::generic_category(), "Cannot create a file beside " + _target.string());
        ::close(fd);
        return pattern;
    }
    // A free name beside the target (hard links need a name that does not exist).
    fs::path Reserve(const char* suffix) const {
        auto path = Create(suffix);
        ::unlink(path.c_str());
        return path;
    }

    fs::path _target;
    fs::path _temp;
    fs::path _backup;
    bool _committed = false;
};

}  // namespace

bool ConfigPackageImporter::IsWellFormedConfigId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'))
            return false;
    return true;
}

bool ConfigPackageImporter::IsSafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    std::size_t start = 0;
    while (start <= name.size()) {
        auto end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    for (unsigned char c : name)
        if (c < 0x20) return false;
    return true;
}

ConfigPackage ConfigPackageImporter::Read(const fs::path& file) { return Read(file, ConfigPackageLimits()); }

ConfigPackage ConfigPackageImporter::Read(const fs::path& file, ConfigPackageLimits limits) {
    ZipPtr archive = OpenArchive(file);
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) Refuse(Problem::NotAPackage, {}, "The package's entries cannot be listed.");

    const std::set<std::string> known = {ConfigEntry,    HistoryEntry,   DanmakuCacheEntry,       DanmakuLinkEntry,
                                         IconSourceEntry, MpvConfigEntry, PreferVideoKeywordsEntry};
    std::map<std::string, std::pair<zip_uint64_t, zip_uint64_t>> entries;  // name -> index, size
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw) Refuse(Problem::NotAPackage, {}, "A package entry has no readable name.");
        std::string name(raw);
        if (!IsSafeEntryName(name))
            Refuse(Problem::UnsafeEntry, name, "The package entry \"" + name + "\" points outside the package.");
        if (!known.contains(name)) continue;
        auto size = EntrySize(archive.get(), static_cast<zip_uint64_t>(i), name);
        if (size > limits.EntrySize)
            Refuse(Problem::EntryTooLarge, name, "The package entry \"" + name + "\" is too large.",
                   std::to_string(limits.EntrySize));
        if (!entries.emplace(name, std::make_pair(static_cast<zip_uint64_t>(i), size)).second)
            Refuse(Problem::DuplicateEntry, name, "The package holds the entry \"" + name + "\" twice.");
        total += size;
        if (total > limits.PackageSize)
            Refuse(Problem::PackageTooLarge, {}, "The package unpacks to more than " +
                   std::to_string(limits.PackageSize) + " bytes.", std::to_string(limits.PackageSize));
    }

    auto text = [&](const char* name) -> std::optional<std::string> {
        auto it = entries.find(name);
        if (it == entries.end()) return std::nullopt;
        return DecodeText(ReadEntry(archive.get(), it->second.first, name, it->second.second), name);
    };

    ConfigPackage package;
    if (auto t = text(ConfigEntry)) {
        package.Configs = ParseList<data::ConnectorConfig>(*t, ConfigEntry);
        for (const auto& config : *package.Configs) {
            if (!config.Id || !IsWellFormedConfigId(*config.Id))
                Refuse(Problem::InvalidId, ConfigEntry, "The package has a configuration whose id \"" +
                       config.Id.value_or("") + "\" is not well formed.", config.Id.value_or(""));
            if (!IsKnownType(config.Type))
                Refuse(Problem::UnknownKind, ConfigEntry, "The configuration \"" + *config.Id + "\" has an unknown kind.",
                       *config.Id);
        }
        CheckKeys<data::ConnectorConfig>(*package.Configs, ConfigEntry, [](const auto& r) { return r.Id; });
        for (const auto& config : *package.Configs) {
            try {
                ReadSettings(config);
            } catch (const std::exception& error) {
                Refuse(Problem::UnreadableSettings, ConfigEntry,
                       "The settings of configuration \"" + *config.Id + "\" do not read: " + error.what(), *config.Id);
            }
        }
    }
    if (auto t = text(HistoryEntry)) {
        package.Histories = ParseList<data::MediaHistory>(*t, HistoryEntry);
        CheckKeys<data::MediaHistory>(*package.Histories, HistoryEntry, [](const auto& r) { return r.Id; });
    }
    if (auto t = text(DanmakuCacheEntry)) {
        package.DanmakuCaches = ParseList<data::DanmakuCache>(*t, DanmakuCacheEntry);
        CheckKeys<data::DanmakuCache>(*package.DanmakuCaches, DanmakuCacheEntry, [](const auto& r) { return r.Id; });
    }
    if (auto t = text(DanmakuLinkEntry)) {
        package.DanmakuLinks = ParseList<data::DanmakuLink>(*t, DanmakuLinkEntry);
        CheckKeys<data::DanmakuLink>(*package.DanmakuLinks, DanmakuLinkEntry, [](const auto& r) { return r.Id; });
    }
    if (auto t = text(IconSourceEntry)) {
        package.IconSources = ParseList<data::OnlineIconSource>(*t, IconSourceEntry);
        CheckKeys<data::OnlineIconSource>(*package.IconSources, IconSourceEntry, [](const auto& r) { return r.Source; });
    }
    package.MpvConfig = text(MpvConfigEntry);
    package.PreferVideoKeywords = text(PreferVideoKeywordsEntry);
    return package;
}

void ConfigPackageImporter::Apply(const ConfigPackage& package, data::CoreDataService& store,
                                  const fs::path& localFolder) {
    // The side files are written beside their targets first, so a full disk stops the import
    // before anything changes.
    std::vector<std::unique_ptr<PendingFile>> files;
    if (package.MpvConfig)
        files.push_back(std::make_unique<PendingFile>(localFolder / MpvConfigEntry, *package.MpvConfig));
    if (package.PreferVideoKeywords)
        files.push_back(
            std::make_unique<PendingFile>(localFolder / PreferVideoKeywordsEntry, *package.PreferVideoKeywords));

    data::ReplacementSet set;
    set.Configs = package.Configs;
    set.KeepLocalConfigs = true;
    set.Histories = package.Histories;
    set.DanmakuCaches = package.DanmakuCaches;
    set.DanmakuLinks = package.DanmakuLinks;
    set.IconSources = package.IconSources;

    // The side files replace their targets inside the tables' transaction: a failed file rolls the
    // tables back, a failed commit puts the files back.
    auto restore = [&files] {
        for (auto& file : files) file->Restore();
    };
    try {
        store.ReplaceTablesAsync(set, [&] {
            for (auto& file : files) file->Commit();
            SyncFolder(localFolder);
        });
    } catch (...) {
        restore();
        throw;
    }
    for (auto& file : files) file->Finish();
}

}  // namespace rz::app
