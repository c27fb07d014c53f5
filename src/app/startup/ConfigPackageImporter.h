#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data-center/Records.h"

namespace rz::data {
class CoreDataService;
}

namespace rz::app {

// A configuration package that cannot be imported: no ZIP archive, an unsafe entry name, an entry
// that is not a valid list of its records, an id that is not well formed.
class ConfigPackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a package holds; an entry the package lacks stays empty, and its table or file is kept.
struct ConfigPackage {
    std::optional<std::vector<data::ConnectorConfig>> Configs;         // "config.json"
    std::optional<std::vector<data::MediaHistory>> Histories;          // "history.json"
    std::optional<std::vector<data::DanmakuCache>> DanmakuCaches;      // "danmuCache.json"
    std::optional<std::vector<data::DanmakuLink>> DanmakuLinks;        // "danmuLinks.json"
    std::optional<std::vector<data::OnlineIconSource>> IconSources;    // "iconSources.json"
    std::optional<std::string> MpvConfig;                              // "mpv.conf"
    std::optional<std::string> PreferVideoKeywords;                    // "PreferVideoKeywords.json"
};

// Restores a ".xqv" package written by the configuration export. Everything is read and checked
// before anything is changed; then the tables are replaced and the side files written, and a failure
// there puts back what was replaced. Blocking: run it through background().
class ConfigPackageImporter {
public:
    static constexpr const char* ConfigEntry = "config.json";
    static constexpr const char* HistoryEntry = "history.json";
    static constexpr const char* DanmakuCacheEntry = "danmuCache.json";
    static constexpr const char* DanmakuLinkEntry = "danmuLinks.json";
    static constexpr const char* IconSourceEntry = "iconSources.json";
    static constexpr const char* MpvConfigEntry = "mpv.conf";
    static constexpr const char* PreferVideoKeywordsEntry = "PreferVideoKeywords.json";
    // The largest entry read, unpacked.
    static constexpr std::uint64_t MaxEntrySize = 256ull * 1024 * 1024;

    // Reads and checks the package: every entry name must stay inside the package (no absolute
    // path, no "..", no backslash); each known entry must appear once and parse as its list (text
    // entries: UTF-8, or UTF-16 with its byte-order mark); configuration ids must be well formed and
    // every record key present and unique. Throws ConfigPackageError.
    static ConfigPackage Read(const std::filesystem::path& file);

    // Replaces the tables the package holds and writes its side files into the local folder (each
    // through a temporary file and a rename). The local-folder configurations, which an export leaves
    // out, are kept unless the package has one with the same id. On failure the tables already
    // replaced get their old rows back, no side file is changed, and the error is rethrown.
    static void Apply(const ConfigPackage& package, data::CoreDataService& store,
                      const std::filesystem::path& localFolder);

    // A configuration id as the program makes them: 1 to 64 ASCII letters, digits, '-' or '_'.
    static bool IsWellFormedConfigId(const std::string& id);
    // An archive entry name that names a file inside the package.
    static bool IsSafeEntryName(const std::string& name);
};

}  // namespace rz::app
