#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup/ConfigPackageFormat.h"
#include "data-center/Records.h"

namespace rz::data {
class CoreDataService;
}

namespace rz::app {

// Why a package is refused.
enum class ConfigPackageProblem {
    NotAPackage,         // not a ZIP archive, or its entries cannot be listed
    UnsafeEntry,         // an entry name that leaves the package
    DuplicateEntry,      // a known entry twice
    DamagedEntry,        // an entry that does not unpack to its recorded size and checksum
    EntryTooLarge,       // an entry above MaxEntrySize
    PackageTooLarge,     // the known entries together above MaxPackageSize
    TooManyEntries,      // more entries than MaxEntries
    InvalidList,         // an entry that is not a valid list of its records
    InvalidId,           // a record id that is missing, repeated or not well formed
    UnknownKind,         // a configuration of an unknown kind
    UnreadableSettings,  // a configuration whose settings do not read as its kind's
    SettingTooLong,      // a source setting longer than MaxSettingLength
};

// A configuration package that cannot be imported. Entry names the package entry at fault (empty
// for the whole package), Detail the record id or the size limit where one applies.
class ConfigPackageError : public std::runtime_error {
public:
    ConfigPackageError(ConfigPackageProblem problem, std::string entry, const std::string& message,
                       std::string detail = {})
        : std::runtime_error(message), _problem(problem), _entry(std::move(entry)), _detail(std::move(detail)) {}
    ConfigPackageProblem Problem() const noexcept { return _problem; }
    const std::string& Entry() const noexcept { return _entry; }
    const std::string& Detail() const noexcept { return _detail; }

private:
    ConfigPackageProblem _problem;
    std::string _entry;
    std::string _detail;
};

// What a package holds (the entries of ConfigPackageFormat); an entry the package lacks stays empty,
// and its table or file is kept.
struct ConfigPackage {
    std::optional<std::vector<data::ConnectorConfig>> Configs;
    std::optional<std::vector<data::MediaHistory>> Histories;
    std::optional<std::vector<data::DanmakuCache>> DanmakuCaches;
    std::optional<std::vector<data::DanmakuLink>> DanmakuLinks;
    std::optional<std::vector<data::OnlineIconSource>> IconSources;
    std::optional<std::string> MpvConfig;
    std::optional<std::string> PreferVideoKeywords;
    std::optional<PackageSettings> Settings;
    // The option that kept the package's mpv.conf out (MpvConfig is then empty): one that can run
    // code or reach files or sockets.
    std::optional<std::string> LeftOutMpvOption;
};

// A setting of a service that the package would change while credentials for the service are held
// anywhere: the tokens of a stored 115 drive or of the live client, the Trakt tokens and client
// secret, the dandanplay application secret. Address is the service's address setting, which names
// it; Setting the one that changes: the address, the client id (dandanplay's application id) or
// dandanplay's custom endpoint.
struct ConfigPackageAddressChange {
    SettingNames Address;
    SettingNames Setting;
    std::string Current;
    std::string Package;
};

// The credentials live clients hold besides the store and the settings: the tokens of the open 115
// drive (it may be one the package removes).
struct HeldCredentials {
    std::vector<std::string> OneOneFiveTokens;
};

// How much a package may unpack to: each entry, and all known entries together; and how many
// entries it may list (each one listed is held while the package is read, a few hundred bytes).
struct ConfigPackageLimits {
    std::uint64_t EntrySize = 256ull * 1024 * 1024;
    std::uint64_t PackageSize = 256ull * 1024 * 1024;
    std::uint64_t Entries = 4096;
};

// Restores a ".xqv" package written by the configuration export. Everything is read and checked
// before anything is changed; then the tables are replaced and the side files put in place as one
// step: a failure in either leaves the tables and every side file as they were. Blocking: run it
// through background().
class ConfigPackageImporter {
public:
    // The largest entry read, unpacked, and the most all known entries may unpack to together.
    static constexpr std::uint64_t MaxEntrySize = ConfigPackageLimits().EntrySize;
    static constexpr std::uint64_t MaxPackageSize = ConfigPackageLimits().PackageSize;
    static constexpr std::uint64_t MaxEntries = ConfigPackageLimits().Entries;
    // The longest source setting (an address, a client id) a package may carry, in bytes.
    static constexpr std::size_t MaxSettingLength = 2048;

    // Reads and checks the package: every entry name must stay inside the package (no absolute
    // path, no "..", no backslash); each known entry must appear once, unpack to its recorded size
    // and checksum within the limits and parse as its list (text entries: UTF-8, or UTF-16 with its
    // byte-order mark); configuration ids must be well formed, every record key present and unique,
    // and every configuration's settings must read as its kind's; no source setting may be longer
    // than MaxSettingLength. Throws ConfigPackageError.
    static ConfigPackage Read(const std::filesystem::path& file);
    static ConfigPackage Read(const std::filesystem::path& file, ConfigPackageLimits limits);

    // Replaces the tables the package holds and writes its side files into the local folder. Every
    // side file is written beside its target first; they replace their targets only inside the
    // tables' transaction, and are put back when anything later fails. The local-folder
    // configurations, which an export leaves out, are kept unless the package has one with the same
    // id. The source settings are written once the tables are in place. On failure nothing is
    // changed and the error is rethrown.
    //
    // Where the package would change a setting of a service with credentials behind it
    // (AddressChanges), `accepted` decides: the changes the user said yes to. A service each of whose
    // changes is accepted takes the package's settings, and the credentials held for it before the
    // import are dropped (a 115 drive the package brings keeps tokens that none of the old ones are),
    // so that none reaches the new address or client before the user signs in there; any other
    // keeps every setting of the service as it is. `held` names what live clients hold; dropping
    // those is the caller's.
    static void Apply(const ConfigPackage& package, data::CoreDataService& store,
                      const std::filesystem::path& localFolder,
                      const std::vector<ConfigPackageAddressChange>& accepted = {}, const HeldCredentials& held = {});

    // The settings the package would change of services with credentials held, in the order of the
    // services (115, Trakt, dandanplay) and of their settings. Addresses compare without
    // surrounding blanks and trailing slashes, and their scheme and host in any letter case.
    // Blocking (reads the store).
    static std::vector<ConfigPackageAddressChange> AddressChanges(const ConfigPackage& package,
                                                                  data::CoreDataService& store,
                                                                  const HeldCredentials& held = {});

    // A configuration id as the program makes them: 1 to 64 ASCII letters, digits, '-' or '_'.
    static bool IsWellFormedConfigId(const std::string& id);
    // An archive entry name that names a file inside the package.
    static bool IsSafeEntryName(const std::string& name);
    // The first option of an mpv configuration, read line by line as libmpv reads it (every
    // section, "--opt", "no-opt", list suffixes, any case), that is not a known harmless one: the
    // others can run code (scripts, profile conditions), open sockets or read and write files
    // (filters, logs, records, includes). Nothing when every option is harmless.
    static std::optional<std::string> FirstUnsafeMpvOption(std::string_view config);
};

}  // namespace rz::app
