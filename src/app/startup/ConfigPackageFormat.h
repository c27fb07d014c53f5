#pragma once

#include <zip.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/common/SettingNames.h"

namespace rz::app {

// The ".xqv" configuration package: a ZIP archive of JSON lists, one per table, and the two side
// files of the local folder. The export writes it, the import reads it back.
struct ConfigPackageFormat {
    static constexpr const char* Extension = ".xqv";

    static constexpr const char* ConfigEntry = "config.json";
    static constexpr const char* HistoryEntry = "history.json";
    static constexpr const char* MaterialEntry = "materials.json";  // written, never read back
    static constexpr const char* DanmakuCacheEntry = "danmuCache.json";
    static constexpr const char* DanmakuLinkEntry = "danmuLinks.json";
    static constexpr const char* IconSourceEntry = "iconSources.json";
    static constexpr const char* SettingsEntry = "settings.json";
    // The side files, packed under their own names when they exist.
    static constexpr const char* MpvConfigEntry = "mpv.conf";
    static constexpr const char* PreferVideoKeywordsEntry = "PreferVideoKeywords.json";

    // The entries an import reads.
    static constexpr std::array<std::string_view, 8> ImportedEntries = {
        ConfigEntry, HistoryEntry, DanmakuCacheEntry, DanmakuLinkEntry, IconSourceEntry, MpvConfigEntry,
        PreferVideoKeywordsEntry, SettingsEntry};

    // The settings the sources of the configurations need (the 115 open API, dandanplay, Trakt).
    // A package is not protected, so the protected ones among them go in by name only: the import
    // says they must be entered again.
    static constexpr std::array<SettingNames, 9> SourceSettings = {
        SettingNames::OneOneFive_ApiAddress, SettingNames::OneOneFive_ClientId, SettingNames::DanDanApiAddress,
        SettingNames::DanDanCustomEndpoint,  SettingNames::DanDanAppId,         SettingNames::DanDanAppSecret,
        SettingNames::TraktApiAddress,       SettingNames::TraktClientId,       SettingNames::TraktClientSecret};
};

// The "settings.json" entry: {"Values":{"<setting>":"<text>",...},"Withheld":["<setting>",...]}.
// Only the source settings are read: any other name is dropped, and a protected one never takes a
// value.
struct PackageSettings {
    std::vector<std::pair<SettingNames, std::string>> Values;
    std::vector<SettingNames> Withheld;  // protected settings that were set where the package was made

    // The source settings of this program that are set.
    static PackageSettings Collect();
    std::string Write() const;
    // Throws std::invalid_argument when the text is not such an object.
    static PackageSettings Read(const std::string& text);
    // Writes the values into this program's settings.
    void Apply() const;
};

// Owners of libzip handles: an archive is discarded (never written) unless closed by hand.
struct ZipDiscarder {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct ZipSourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscarder>;
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileCloser>;
using ZipSourcePtr = std::unique_ptr<zip_source_t, ZipSourceFreer>;

// A file written beside its target (mode 0600, synced) before it replaces it. Commit puts it in place
// and keeps the old target as a backup (a hard link, so the target never goes missing); Restore puts
// the old target back; Finish drops the backup. A file never committed is removed. Throws
// std::system_error when the file cannot be written or put in place.
class PendingFile {
public:
    PendingFile(const std::filesystem::path& target, const std::string& bytes);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void Commit();
    void Restore() noexcept;
    void Finish() noexcept;

private:
    // A new empty file beside the target, named after it with the suffix pattern.
    std::filesystem::path Create(const char* suffix) const;
    // A free name beside the target (hard links need a name that does not exist).
    std::filesystem::path Reserve(const char* suffix) const;

    std::filesystem::path _target;
    std::filesystem::path _temp;
    std::filesystem::path _backup;
    bool _committed = false;
};

// Makes the folder's entries durable (after a rename into it).
void SyncFolder(const std::filesystem::path& folder);

}  // namespace rz::app
