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

#include "core/Logging.h"
#include "core/json/Json.h"
#include "data-center/CoreDataService.h"

namespace rz::app {
namespace fs = std::filesystem;

namespace {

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
        throw ConfigPackageError("The file is not a readable configuration package: " + reason);
    }
    return ZipPtr(archive);
}

std::string ReadEntry(zip_t* archive, zip_uint64_t index, const std::string& name) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw ConfigPackageError("The package entry \"" + name + "\" cannot be read.");
    if (stat.size > ConfigPackageImporter::MaxEntrySize)
        throw ConfigPackageError("The package entry \"" + name + "\" is too large.");
    ZipFilePtr file(zip_fopen_index(archive, index, 0));
    if (!file)
        throw ConfigPackageError("The package entry \"" + name + "\" cannot be opened: " +
                                 zip_strerror(archive));
    std::string data(static_cast<std::size_t>(stat.size), '\0');
    std::size_t done = 0;
    while (done < data.size()) {
        zip_int64_t n = zip_fread(file.get(), data.data() + done, data.size() - done);
        if (n < 0)
            throw ConfigPackageError("The package entry \"" + name + "\" is damaged: " +
                                     zip_file_strerror(file.get()));
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done != data.size()) throw ConfigPackageError("The package entry \"" + name + "\" is truncated.");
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
    if (bytes.size() % 2 != 0) throw ConfigPackageError("The package entry \"" + name + "\" is not valid UTF-16.");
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
        throw ConfigPackageError("The package entry \"" + name + "\" is not a valid list: " + error.what());
    }
}

// Every record has a key, and no key appears twice.
template <class R>
void CheckKeys(const std::vector<R>& records, const std::string& name, const std::function<json::Text(const R&)>& key) {
    std::set<std::string> seen;
    for (const auto& record : records) {
        auto value = key(record);
        if (!value || value->empty()) throw ConfigPackageError("The package entry \"" + name + "\" has a record without id.");
        for (unsigned char c : *value)
            if (c < 0x20 || c == 0x7F)
                throw ConfigPackageError("The package entry \"" + name + "\" has an id with control characters.");
        if (!seen.insert(*value).second)
            throw ConfigPackageError("The package entry \"" + name + "\" has the id \"" + *value + "\" twice.");
    }
}

bool IsKnownType(data::ConnectorType type) {
    auto n = static_cast<int>(type);
    return n >= 0 && n <= static_cast<int>(data::ConnectorType::OneOneFive);
}

// A side file written beside its target and renamed over it later.
class PendingFile {
public:
    PendingFile(const fs::path& target, const std::string& text) : _target(target) {
        fs::create_directories(target.parent_path());
        std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
        int fd = ::mkstemp(pattern.data());
        if (fd < 0) throw std::system_error(errno, std::generic_category(), "Cannot create a file beside " + target.string());
        _temp = pattern;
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
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void Commit() {
        fs::rename(_temp, _target);
        _temp.clear();
    }

private:
    fs::path _target;
    fs::path _temp;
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

ConfigPackage ConfigPackageImporter::Read(const fs::path& file) {
    ZipPtr archive = OpenArchive(file);
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) throw ConfigPackageError("The package's entries cannot be listed.");

    const std::set<std::string> known = {ConfigEntry,    HistoryEntry,   DanmakuCacheEntry,       DanmakuLinkEntry,
                                         IconSourceEntry, MpvConfigEntry, PreferVideoKeywordsEntry};
    std::map<std::string, zip_uint64_t> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw) throw ConfigPackageError("A package entry has no readable name.");
        std::string name(raw);
        if (!IsSafeEntryName(name))
            throw ConfigPackageError("The package entry \"" + name + "\" points outside the package.");
        if (known.contains(name) && !entries.emplace(name, static_cast<zip_uint64_t>(i)).second)
            throw ConfigPackageError("The package holds the entry \"" + name + "\" twice.");
    }

    auto text = [&](const char* name) -> std::optional<std::string> {
        auto it = entries.find(name);
        if (it == entries.end()) return std::nullopt;
        return DecodeText(ReadEntry(archive.get(), it->second, name), name);
    };

    ConfigPackage package;
    if (auto t = text(ConfigEntry)) {
        package.Configs = ParseList<data::ConnectorConfig>(*t, ConfigEntry);
        for (const auto& config : *package.Configs) {
            if (!config.Id || !IsWellFormedConfigId(*config.Id))
                throw ConfigPackageError("The package has a configuration whose id \"" + config.Id.value_or("") +
                                         "\" is not well formed.");
            if (!IsKnownType(config.Type))
                throw ConfigPackageError("The configuration \"" + *config.Id + "\" has an unknown kind.");
        }
        CheckKeys<data::ConnectorConfig>(*package.Configs, ConfigEntry, [](const auto& r) { return r.Id; });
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
    // The side files first, beside their targets, so a full disk stops the import before any table changes.
    std::vector<std::unique_ptr<PendingFile>> files;
    if (package.MpvConfig)
        files.push_back(std::make_unique<PendingFile>(localFolder / MpvConfigEntry, *package.MpvConfig));
    if (package.PreferVideoKeywords)
        files.push_back(
            std::make_unique<PendingFile>(localFolder / PreferVideoKeywordsEntry, *package.PreferVideoKeywords));

    // Every table of the package in one transaction; the side files after it, and the tables back
    // when a side file cannot be put in place.
    data::ReplacementSet set;
    auto oldConfigs = store.GetConnectorConfigsAsync();
    if (package.Configs) {
        std::vector<data::ConnectorConfig> configs = *package.Configs;
        for (const auto& config : oldConfigs)
            if (config.Type == data::ConnectorType::Local &&
                std::find(configs.begin(), configs.end(), config) == configs.end())
                configs.push_back(config);
        set.Configs = std::move(configs);
    }
    set.Histories = package.Histories;
    set.DanmakuCaches = package.DanmakuCaches;
    set.DanmakuLinks = package.DanmakuLinks;
    set.IconSources = package.IconSources;

    auto old = store.GetAllDataAsync();
    data::ReplacementSet previous;
    if (set.Configs) previous.Configs = oldConfigs;
    if (set.Histories) previous.Histories = old.Histories;
    if (set.DanmakuCaches) previous.DanmakuCaches = old.DanmakuCaches;
    if (set.DanmakuLinks) previous.DanmakuLinks = old.DanmakuLinks;
    if (set.IconSources) previous.IconSources = old.IconSources;

    store.ReplaceTablesAsync(set);
    try {
        for (auto& file : files) file->Commit();
    } catch (...) {
        try {
            store.ReplaceTablesAsync(previous);
        } catch (const std::exception& error) {
            core::LogException(spdlog::level::err, error, "Putting the tables back after a failed import failed.");
        }
        throw;
    }
}

}  // namespace rz::app
