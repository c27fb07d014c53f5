#include "app/startup/ConfigPackageImporter.h"

#include <zip.h>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <system_error>

#include "app/common/SettingsToolkit.h"
#include "app/common/SourceKind.h"
#include "app/common/TraktAccount.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/startup/ConfigPackageFormat.h"
#include "core/Logging.h"
#include "core/Text.h"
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

using Format = ConfigPackageFormat;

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
    return core::Utf16ToUtf8(std::string_view(bytes).substr(2), be);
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

// The services whose address decides where stored credentials go, with the client id that goes with it.
struct CredentialService {
    SettingNames Address;
    SettingNames ClientId;
};
constexpr CredentialService CredentialServices[] = {
    {SettingNames::OneOneFive_ApiAddress, SettingNames::OneOneFive_ClientId},
    {SettingNames::TraktApiAddress, SettingNames::TraktClientId},
    {SettingNames::DanDanApiAddress, SettingNames::DanDanAppId},
};

// An address as compared: without surrounding blanks and trailing slashes.
std::string_view Comparable(std::string_view address) {
    address = core::Trim(address);
    while (!address.empty() && address.back() == '/') address.remove_suffix(1);
    return address;
}

std::vector<std::pair<ConnectorConfig, OneOneFiveConnectorConfig>> StoredDrives(data::CoreDataService& store) {
    std::vector<std::pair<ConnectorConfig, OneOneFiveConnectorConfig>> drives;
    for (auto& config : store.GetConnectorConfigRowsAsync().Readable) {
        if (config.Type != ConnectorType::OneOneFive) continue;
        try {
            auto settings = json::Read<OneOneFiveConnectorConfig>(config.DetailJson.value_or(""), json::AppContract);
            drives.emplace_back(std::move(config), std::move(settings));
        } catch (const std::exception& error) {
            core::LogException(spdlog::level::warn, error, "A stored 115 configuration does not read.");
        }
    }
    return drives;
}

bool IsSet(SettingNames key) {
    return !SettingsToolkit::ReadLocalSetting<std::string>(key, std::string()).empty();
}

// Whether credentials issued at the service's current address are stored and would stay after the import.
bool HoldsCredentials(SettingNames address, const ConfigPackage& package, data::CoreDataService& store) {
    switch (address) {
        case SettingNames::OneOneFive_ApiAddress:
            // A package with configurations replaces the stored ones and their tokens with them.
            if (package.Configs) return false;
            for (const auto& [config, drive] : StoredDrives(store))
                if (!drive.AccessToken.value_or("").empty() || !drive.RefreshToken.value_or("").empty()) return true;
            return false;
        case SettingNames::TraktApiAddress:
            return IsSet(SettingNames::TraktAccessToken) || IsSet(SettingNames::TraktRefreshToken) ||
                   IsSet(SettingNames::TraktClientSecret);
        case SettingNames::DanDanApiAddress:
            return IsSet(SettingNames::DanDanAppSecret);
        default:
            return false;
    }
}

// Removes the credentials issued at the service's old address.
void DropCredentials(SettingNames address, data::CoreDataService& store) {
    spdlog::warn("The imported package moved the {} address: the credentials stored for the old one are removed.",
                 SettingsToolkit::KeyName(address));
    switch (address) {
        case SettingNames::OneOneFive_ApiAddress:
            for (auto& [config, drive] : StoredDrives(store)) {
                if (!drive.AccessToken && !drive.RefreshToken) continue;
                drive.AccessToken.reset();
                drive.RefreshToken.reset();
                drive.ExpiresTime = 0;
                config.DetailJson = json::Write(drive, json::AppContract);
                store.AddOrUpdateConnectorConfigAsync(config);
            }
            break;
        case SettingNames::TraktApiAddress:
            SettingsTraktTokenStore().Clear();
            SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::TraktClientSecret, std::string());
            break;
        case SettingNames::DanDanApiAddress:
            SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::DanDanAppId, std::string());
            SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::DanDanAppSecret, std::string());
            break;
        default:
            break;
    }
}

}  // namespace

std::vector<ConfigPackageAddressChange> ConfigPackageImporter::AddressChanges(const ConfigPackage& package,
                                                                              data::CoreDataService& store) {
    std::vector<ConfigPackageAddressChange> changes;
    if (!package.Settings) return changes;
    for (const auto& service : CredentialServices) {
        auto value = std::find_if(package.Settings->Values.begin(), package.Settings->Values.end(),
                                  [&](const auto& entry) { return entry.first == service.Address; });
        if (value == package.Settings->Values.end()) continue;
        auto current = SettingsToolkit::ReadLocalSetting<std::string>(service.Address);
        if (Comparable(current) == Comparable(value->second)) continue;
        if (!HoldsCredentials(service.Address, package, store)) continue;
        changes.push_back({service.Address, service.ClientId, std::move(current), value->second});
    }
    return changes;
}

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

    const std::set<std::string> known(Format::ImportedEntries.begin(), Format::ImportedEntries.end());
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
    if (auto t = text(Format::ConfigEntry)) {
        package.Configs = ParseList<data::ConnectorConfig>(*t, Format::ConfigEntry);
        for (const auto& config : *package.Configs) {
            if (!config.Id || !IsWellFormedConfigId(*config.Id))
                Refuse(Problem::InvalidId, Format::ConfigEntry, "The package has a configuration whose id \"" +
                       config.Id.value_or("") + "\" is not well formed.", config.Id.value_or(""));
            if (!IsKnownType(config.Type))
                Refuse(Problem::UnknownKind, Format::ConfigEntry, "The configuration \"" + *config.Id + "\" has an unknown kind.",
                       *config.Id);
        }
        CheckKeys<data::ConnectorConfig>(*package.Configs, Format::ConfigEntry, [](const auto& r) { return r.Id; });
        for (const auto& config : *package.Configs) {
            try {
                ReadSettings(config);
            } catch (const std::exception& error) {
                Refuse(Problem::UnreadableSettings, Format::ConfigEntry,
                       "The settings of configuration \"" + *config.Id + "\" do not read: " + error.what(), *config.Id);
            }
        }
    }
    if (auto t = text(Format::HistoryEntry)) {
        package.Histories = ParseList<data::MediaHistory>(*t, Format::HistoryEntry);
        CheckKeys<data::MediaHistory>(*package.Histories, Format::HistoryEntry, [](const auto& r) { return r.Id; });
    }
    if (auto t = text(Format::DanmakuCacheEntry)) {
        package.DanmakuCaches = ParseList<data::DanmakuCache>(*t, Format::DanmakuCacheEntry);
        CheckKeys<data::DanmakuCache>(*package.DanmakuCaches, Format::DanmakuCacheEntry, [](const auto& r) { return r.Id; });
    }
    if (auto t = text(Format::DanmakuLinkEntry)) {
        package.DanmakuLinks = ParseList<data::DanmakuLink>(*t, Format::DanmakuLinkEntry);
        CheckKeys<data::DanmakuLink>(*package.DanmakuLinks, Format::DanmakuLinkEntry, [](const auto& r) { return r.Id; });
    }
    if (auto t = text(Format::IconSourceEntry)) {
        package.IconSources = ParseList<data::OnlineIconSource>(*t, Format::IconSourceEntry);
        CheckKeys<data::OnlineIconSource>(*package.IconSources, Format::IconSourceEntry, [](const auto& r) { return r.Source; });
    }
    package.MpvConfig = text(Format::MpvConfigEntry);
    package.PreferVideoKeywords = text(Format::PreferVideoKeywordsEntry);
    if (auto t = text(Format::SettingsEntry)) {
        try {
            package.Settings = PackageSettings::Read(*t);
        } catch (const std::invalid_argument& error) {
            Refuse(Problem::InvalidList, Format::SettingsEntry, error.what());
        }
    }
    return package;
}

void ConfigPackageImporter::Apply(const ConfigPackage& package, data::CoreDataService& store,
                                  const fs::path& localFolder, bool moveCredentials) {
    const auto moved = AddressChanges(package, store);
    // The side files are written beside their targets first, so a full disk stops the import
    // before anything changes.
    std::vector<std::unique_ptr<PendingFile>> files;
    if (package.MpvConfig)
        files.push_back(std::make_unique<PendingFile>(localFolder / Format::MpvConfigEntry, *package.MpvConfig));
    if (package.PreferVideoKeywords)
        files.push_back(
            std::make_unique<PendingFile>(localFolder / Format::PreferVideoKeywordsEntry, *package.PreferVideoKeywords));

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
    if (!package.Settings) return;
    auto settings = *package.Settings;
    for (const auto& change : moved) {
        if (moveCredentials) {
            DropCredentials(change.Address, store);
            continue;
        }
        // The service stays where it is: its address and client id are not taken.
        std::erase_if(settings.Values, [&](const auto& entry) {
            return entry.first == change.Address || entry.first == change.ClientId;
        });
    }
    settings.Apply();
}

}  // namespace rz::app
