/*
 * Reads a configuration package into memory and checks it, then, as a separate step, puts its
 * content into the store, the local folder and the settings. Read goes from cheap checks to costly
 * ones: the claimed entry count, names and recorded sizes, unpacking, parsing. It changes nothing
 * and throws ConfigPackageError at the first problem that rules the package out. AddressChanges
 * finds the settings that would send held credentials elsewhere; the changes the user accepted
 * come back to Apply, which works them out again. Apply takes this and the old drive tokens before
 * it replaces the tables, and touches credentials and settings only afterwards.
 */
#include "app/startup/ConfigPackageImporter.h"

#include <zip.h>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "app/common/SettingsToolkit.h"
#include "app/common/SourceKind.h"
#include "app/common/TraktAccount.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/common/models/PreferVideoKeyword.h"
#include "app/startup/ConfigPackageFormat.h"
#include "core/Logging.h"
#include "core/Text.h"
#include "core/json/Json.h"
#include "data-center/CoreDataService.h"

namespace rz::app {
namespace fs = std::filesystem;

namespace {
using Problem = ConfigPackageProblem;

// The single way out for a package that cannot be used. Being noreturn, it may end a function that
// must return a value, as in ParseList. The detail carries the limit, id or setting name concerned
// apart from the message.
[[noreturn]] void Refuse(Problem problem, const std::string& entry, const std::string& message,
                         std::string detail = {}) {
    throw ConfigPackageError(problem, entry, message, std::move(detail));
}

using Format = ConfigPackageFormat;

// Starts at the last byte, the most significant one: the bytes 34 12 give 0x12 first and then
// 0x1234. At most 8 bytes fit the result.
std::uint64_t LittleEndian(const unsigned char* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

// The most entries any end-of-directory record in the file's tail claims (the ZIP64 one a locator
// points to included), read before libzip lists the directory: it holds every entry listed.
// Nothing when the file has no such record (libzip then refuses it).
std::optional<std::uint64_t> ClaimedEntries(const fs::path& file) {
    // Opened at its end, so that tellg() gives the file's size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::uint64_t size = static_cast<std::uint64_t>(in.tellg());
    constexpr std::uint64_t Record = 22, Locator = 20, Record64 = 56;
    // The end record has 22 bytes and is followed by a comment whose length is a 16-bit field, so
    // it starts at most 65557 bytes before the end of the file. A smaller file is read whole.
    const std::uint64_t tail = std::min<std::uint64_t>(size, 0xFFFF + Record);
    std::vector<unsigned char> bytes(tail);
    in.seekg(static_cast<std::streamoff>(size - tail));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(tail))) return std::nullopt;
    std::optional<std::uint64_t> most;
    // Runs backwards from the last place where a whole record fits. With a tail of 100 bytes, at
    // starts at 79 and is lowered to 78 before the first look, and 78 + 22 is 100. A tail shorter
    // than a record gives no round, so the reads below stay inside the buffer.
    for (std::uint64_t at = tail >= Record ? tail - Record + 1 : 0; at-- > 0;) {
        if (std::memcmp(&bytes[at], "PK\x05\x06", 4) != 0) continue;
        // Bytes 10 and 11 of the record hold the total number of entries.
        std::uint64_t claimed = LittleEndian(&bytes[at + 10], 2);
        // A ZIP64 locator stands directly before the end record, and its bytes 8 to 15 give the
        // file offset of the ZIP64 record, whose count is not bound to 16 bits.
        if (at >= Locator && std::memcmp(&bytes[at - Locator], "PK\x06\x07", 4) == 0) {
            const std::uint64_t offset = LittleEndian(&bytes[at - Locator + 8], 8);
            unsigned char record[Record64];
            // A read that failed in an earlier round leaves the stream in a failed state, and
            // seeking would then do nothing.
            in.clear();
            in.seekg(static_cast<std::streamoff>(std::min(offset, size)));
            // The size is tested first, as size - Record64 would wrap around for a file shorter
            // than 56 bytes. The total count stands at byte 32 of the ZIP64 record. A locator that
            // leads to no such record counts as the largest number, which exceeds every smaller
            // entry limit.
            if (size >= Record64 && offset <= size - Record64 && in.read(reinterpret_cast<char*>(record), Record64) &&
                std::memcmp(record, "PK\x06\x06", 4) == 0)
                claimed = std::max(claimed, LittleEndian(record + 32, 8));
            else
                claimed = std::numeric_limits<std::uint64_t>::max();
        }
        // The signature can also turn up inside a comment, so several places may match. Keeping
        // the highest claim makes the result independent of which record libzip settles on.
        most = std::max(most.value_or(0), claimed);
    }
    return most;
}

ZipPtr OpenArchive(const fs::path& file) {
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the directory with the entries' own headers and refuse an
    // archive where they disagree.
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        // Copied into a string here, since zip_error_fini() releases the memory the message may
        // lie in.
        std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        Refuse(Problem::NotAPackage, {}, "The file is not a readable configuration package: " + reason);
    }
    return ZipPtr(archive);
}

zip_uint64_t EntrySize(zip_t* archive, zip_uint64_t index, const std::string& name) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A successful call does not mean that each field is filled in; the valid bits tell which are.
    // The size is the one the archive records, and ReadEntry later holds the unpacked bytes
    // against it.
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
    // The whole buffer is allocated from the recorded size, so the caller must have checked that
    // size against its limit first, as Read does.
    std::string data(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    auto damaged = [&] {
        Refuse(Problem::DamagedEntry, name,
               "The package entry \"" + name + "\" is damaged: " + zip_file_strerror(file.get()));
    };
    // zip_fread() may return fewer bytes than asked for. A 0 before the buffer is full means the
    // data ended early, which the check after the loop reports as truncated. An entry of size 0
    // skips the loop and still goes through the final read.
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
    // Three outcomes: negative is a read error, a wrong checksum among them; 0 is the proper end;
    // 1 means there is more data than recorded, such as an entry recorded with 10 bytes that
    // unpacks to 12.
    if (n < 0) damaged();
    if (n > 0) Refuse(Problem::DamagedEntry, name, "The package entry \"" + name + "\" is larger than recorded.");
    return data;
}

// UTF-8 text; a byte-order mark decides between UTF-8 and UTF-16.
std::string DecodeText(const std::string& bytes, const std::string& name) {
    // Compares as unsigned bytes, because a plain char may be signed and 0xEF would then never
    // match.
    auto starts = [&](std::initializer_list<unsigned char> bom) {
        if (bytes.size() < bom.size()) return false;
        std::size_t i = 0;
        for (unsigned char b : bom)
            if (static_cast<unsigned char>(bytes[i++]) != b) return false;
        return true;
    };
    if (starts({0xEF, 0xBB, 0xBF})) return bytes.substr(3);
    bool le = starts({0xFF, 0xFE}), be = starts({0xFE, 0xFF});
    // Without a mark the bytes are passed on as they are; whether they make sense is left to the
    // parser that gets them.
    if (!le && !be) return bytes;
    // UTF-16 units take two bytes and so does the mark, so an odd size such as 7 leaves half a
    // unit over.
    if (bytes.size() % 2 != 0)
        Refuse(Problem::InvalidList, name, "The package entry \"" + name + "\" is not valid UTF-16.");
    // The mark is cut off before the conversion, and be tells the byte order it stood for.
    return core::Utf16ToUtf8(std::string_view(bytes).substr(2), be);
}

template <class R>
std::vector<R> ParseList(const std::string& text, const std::string& name) {
    // Whatever the JSON reader throws becomes one InvalidList problem that names the entry, so
    // callers of Read need not know the reader's exceptions.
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
        // A missing key and an empty one are treated alike.
        if (!value || value->empty())
            Refuse(Problem::InvalidId, name, "The package entry \"" + name + "\" has a record without id.");
        // Read as unsigned char, so the bytes of non-ASCII UTF-8 letters, which are 0x80 and up,
        // are not mistaken for values below 0x20.
        for (unsigned char c : *value)
            if (c < 0x20 || c == 0x7F)
                Refuse(Problem::InvalidId, name, "The package entry \"" + name + "\" has an id with control characters.");
        // insert() reports whether the key was new. For the keys a, b, a the third record is
        // refused, with a as the detail.
        if (!seen.insert(*value).second)
            Refuse(Problem::InvalidId, name, "The package entry \"" + name + "\" has the id \"" + *value + "\" twice.",
                   *value);
    }
}

// A kind that is listed but has no ReadSettings counts as unknown too. ReadSettings below relies
// on this: it calls that function without testing it.
bool IsKnownType(data::ConnectorType type) {
    const auto* kind = SourceKinds::Shared().Find(type);
    return kind && kind->ReadSettings;
}

// Reads the configuration's settings the way the program opens it: as its kind's record, with the
// backup lines of a media server.
void ReadSettings(const data::ConnectorConfig& config) {
    const auto& kind = SourceKinds::Shared().Get(config.Type);
    // A configuration without settings is read as an empty text, and the kind's reader decides
    // whether that will do.
    auto settings = kind.ReadSettings(config.DetailJson.value_or(""));
    if (kind.BackupLines) kind.BackupLines(settings);
}

// The services whose settings decide where stored credentials go and whose they are: the address
// first, then the client id and the other addresses that go with it.
struct CredentialService {
    SettingNames Address;
    std::vector<SettingNames> Members;
};
// Each address is also listed among its own members, so that a loop over the members compares it,
// and a loop that holds back a service's settings holds back the address too. The client secrets
// are not members: AddressChanges does not report them.
const std::vector<CredentialService>& CredentialServices() {
    static const std::vector<CredentialService> services = {
        {SettingNames::OneOneFive_ApiAddress, {SettingNames::OneOneFive_ApiAddress, SettingNames::OneOneFive_ClientId}},
        {SettingNames::TraktApiAddress, {SettingNames::TraktApiAddress, SettingNames::TraktClientId}},
        {SettingNames::DanDanApiAddress,
         {SettingNames::DanDanApiAddress, SettingNames::DanDanCustomEndpoint, SettingNames::DanDanAppId}},
    };
    return services;
}

// A setting as compared: without surrounding blanks; an address also without trailing slashes and
// with its scheme and host in lower case (they ignore case).
std::string Comparable(SettingNames key, std::string_view value) {
    value = core::Trim(value);
    if (!SettingsToolkit::IsAddressKey(key)) return std::string(value);
    while (!value.empty() && value.back() == '/') value.remove_suffix(1);
    std::string text(value);
    auto lower = [&text](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
    };
    const auto scheme = text.find("://");
    // An address without "://" is taken to begin with its host.
    const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    if (scheme != std::string::npos) lower(0, scheme);
    // The path, query and fragment lie beyond this point and keep their case, as servers may tell
    // cases apart there.
    auto hostEnd = text.find_first_of("/?#", hostStart);
    if (hostEnd == std::string::npos) hostEnd = text.size();
    // The user information before an '@' keeps its case.
    auto at = text.find('@', hostStart);
    // With no '@', or one that comes only in the path or query, at is not below hostEnd and the
    // host starts at hostStart.
    lower(at < hostEnd ? at + 1 : hostStart, hostEnd);
    return text;
}

// Takes the drives as they are in the store at the time of the call, so the result differs before
// and after the tables are replaced. A drive whose settings do not parse is logged and left out,
// so that one bad row does not stop the import.
std::vector<std::pair<ConnectorConfig, OneOneFiveConnectorConfig>> StoredDrives(data::CoreDataService& store) {
    std::vector<std::pair<ConnectorConfig, OneOneFiveConnectorConfig>> drives;
    for (auto& config : store.GetConnectorConfigRowsAsync().Readable) {
        if (config.Type != ConnectorType::OneOneFive) continue;
        try {
            // Parsed before config is moved into the list, since the text comes from config
            // itself.
            auto settings = json::Read<OneOneFiveConnectorConfig>(config.DetailJson.value_or(""), json::AppContract);
            drives.emplace_back(std::move(config), std::move(settings));
        } catch (const std::exception& error) {
            core::LogException(spdlog::level::warn, error, "A stored 115 configuration does not read.");
        }
    }
    return drives;
}

// The 115 tokens held before the import: those of the stored drives and of the live client.
std::set<std::string> HeldDriveTokens(data::CoreDataService& store, const HeldCredentials& held) {
    // Access and refresh tokens share one set, as the callers ask only whether a token was held
    // and not which sort it was.
    std::set<std::string> tokens;
    for (const auto& [config, drive] : StoredDrives(store))
        for (const auto& token : {drive.AccessToken, drive.RefreshToken})
            if (token && !token->empty()) tokens.insert(*token);
    for (const auto& token : held.OneOneFiveTokens)
        if (!token.empty()) tokens.insert(token);
    return tokens;
}

// An empty text counts as not set, which is also how DropCredentials clears a setting.
bool IsSet(SettingNames key) {
    return !SettingsToolkit::ReadLocalSetting<std::string>(key, std::string()).empty();
}

// Whether credentials for the service are held anywhere: in the settings, a stored configuration or a
// live client. What the package brings with it is not counted: it is not the user's.
bool HoldsCredentials(SettingNames address, data::CoreDataService& store, const HeldCredentials& held) {
    // For the 115 drives this looks at the current rows, so it gives the right answer only before
    // the package's configurations are stored. Apply therefore goes through AddressChanges before
    // it replaces the tables.
    switch (address) {
        case SettingNames::OneOneFive_ApiAddress:
            return !HeldDriveTokens(store, held).empty();
        case SettingNames::TraktApiAddress:
            return IsSet(SettingNames::TraktAccessToken) || IsSet(SettingNames::TraktRefreshToken) ||
                   IsSet(SettingNames::TraktClientSecret);
        case SettingNames::DanDanApiAddress:
            return IsSet(SettingNames::DanDanAppSecret);
        // An address that belongs to none of the three services has no credentials to guard.
        default:
            return false;
    }
}

// Removes the credentials held for the service before the import. Of the 115 drives stored now, only
// those the package brought, with tokens none of the old ones, keep theirs.
void DropCredentials(SettingNames address, const ConfigPackage& package, data::CoreDataService& store,
                     const std::set<std::string>& oldDriveTokens) {
    // Runs after the tables were replaced, so the drives it walks through are a mix of what the
    // package brought and what the store kept. The old tokens are passed in because they can no
    // longer be told from the store.
    spdlog::warn("The imported package moved the {} service: the credentials held for it are removed.",
                 SettingsToolkit::KeyName(address));
    switch (address) {
        case SettingNames::OneOneFive_ApiAddress: {
            // Maps the id of each 115 drive in the package to its access and refresh token. A
            // package without configurations leaves the map empty, and then no stored drive counts
            // as brought.
            std::map<std::string, std::pair<json::Text, json::Text>> brought;
            for (const auto& config : package.Configs.value_or(std::vector<data::ConnectorConfig>{})) {
                if (config.Type != ConnectorType::OneOneFive) continue;
                try {
                    // A drive that does not parse stays out of the map, so it cannot claim to own
                    // any tokens.
                    auto drive = json::Read<OneOneFiveConnectorConfig>(config.DetailJson.value_or(""), json::AppContract);
                    brought[config.Id.value_or("")] = {drive.AccessToken, drive.RefreshToken};
                } catch (const std::exception&) {
                }
            }
            auto old = [&](const json::Text& token) { return token && oldDriveTokens.contains(*token); };
            for (auto& [config, drive] : StoredDrives(store)) {
                // Nothing to remove, so the row is not written again.
                if (!drive.AccessToken && !drive.RefreshToken) continue;
                auto it = brought.find(config.Id.value_or(""));
                // The id alone is not enough: both tokens must equal those in the package. Say the
                // package brings drive d1 with tokens A and R. If d1 is stored with A and R, and
                // neither was held before, it keeps them. If A was already held, d1 loses both,
                // and so does a stored drive d2 that the package does not list.
                const bool theirs = it != brought.end() && it->second == std::pair{drive.AccessToken, drive.RefreshToken};
                if (theirs && !old(drive.AccessToken) && !old(drive.RefreshToken)) continue;
                drive.AccessToken.reset();
                drive.RefreshToken.reset();
                // The expiry belongs to the tokens and goes with them; the drive's other settings
                // are written back as they were read.
                drive.ExpiresTime = 0;
                config.DetailJson = json::Write(drive, json::AppContract);
                store.AddOrUpdateConnectorConfigAsync(config);
            }
            break;
        }
        case SettingNames::TraktApiAddress:
            // The token store clears the account's tokens; the client secret is a setting of its
            // own and is emptied separately.
            SettingsTraktTokenStore().Clear();
            SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::TraktClientSecret, std::string());
            break;
        case SettingNames::DanDanApiAddress:
            // The app id is emptied along with the secret. If the package brings one, Apply writes
            // it afterwards, so this must come first.
            SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::DanDanAppId, std::string());
            SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::DanDanAppSecret, std::string());
            break;
        default:
            break;
    }
}

// The pointer leads into the static list and stays valid; it is null for an address that heads no
// service.
const CredentialService* ServiceOf(SettingNames address) {
    for (const auto& service : CredentialServices())
        if (service.Address == address) return &service;
    return nullptr;
}

// The mpv options a package's mpv.conf may set: pictures, sound, subtitles, the on-screen display,
// the cache and playback. None names a file, a folder, a socket, a program, a script, a filter or a
// server; every other option keeps the file out.
const std::set<std::string_view>& HarmlessMpvOptions() {
    // Names are looked up in lower case, so an entry added here must be written that way. For vo,
    // ao, audio-device and profile a place in this set is only the first step:
    // FirstUnsafeMpvOption goes on to check their values.
    static const std::set<std::string_view> names = {
        // pictures
        "vo", "hwdec", "hwdec-codecs", "gpu-api", "gpu-context", "vd-lavc-threads", "vd-lavc-dr",
        "vd-lavc-skiploopfilter", "vd-lavc-fast", "vd-lavc-film-grain", "framedrop", "video-sync",
        "video-sync-max-video-change", "interpolation", "tscale", "scale", "cscale", "dscale", "scale-antiring",
        "cscale-antiring", "dscale-antiring", "correct-downscaling", "linear-downscaling", "linear-upscaling",
        "sigmoid-upscaling", "sigmoid-center", "sigmoid-slope", "dither", "dither-depth", "temporal-dither", "deband",
        "deband-iterations", "deband-threshold", "deband-range", "deband-grain", "deinterlace", "brightness",
        "contrast", "saturation", "gamma", "hue", "video-aspect-override", "keepaspect", "keepaspect-window",
        "video-zoom", "video-pan-x", "video-pan-y", "video-align-x", "video-align-y", "video-rotate", "video-unscaled",
        "panscan", "tone-mapping", "tone-mapping-param", "tone-mapping-mode", "hdr-compute-peak", "target-prim",
        "target-trc", "target-peak", "gamut-mapping-mode", "blend-subtitles", "video-output-levels", "fbo-format",
        "hwdec-extra-frames", "swapchain-depth", "vid",
        // sound
        "ao", "volume", "volume-max", "mute", "audio-channels", "audio-delay", "audio-pitch-correction",
        "audio-normalize-downmix", "audio-exclusive", "audio-samplerate", "audio-format", "audio-spdif", "audio-device",
        "audio-buffer", "audio-stream-silence", "audio-file-auto", "gapless-audio", "replaygain", "replaygain-preamp",
        "replaygain-clip", "replaygain-fallback", "alang", "aid",
        // subtitles
        "sub-auto", "sub-font", "sub-font-size", "sub-color", "sub-border-color", "sub-border-size", "sub-shadow-color",
        "sub-shadow-offset", "sub-back-color", "sub-bold", "sub-italic", "sub-margin-x", "sub-margin-y", "sub-align-x",
        "sub-align-y", "sub-justify", "sub-pos", "sub-scale", "sub-scale-by-window", "sub-scale-with-window",
        "sub-spacing", "sub-blur", "sub-delay", "sub-speed", "sub-fps", "sub-fix-timing", "sub-visibility",
        "secondary-sub-visibility", "sub-ass", "sub-ass-override", "sub-ass-force-margins", "sub-ass-force-style",
        "sub-ass-vsfilter-blur-compat", "sub-ass-hinting", "sub-ass-shaper", "sub-ass-line-spacing", "sub-use-margins",
        "sub-codepage", "sub-forced-only", "sub-gray", "sub-filter-sdh", "sub-filter-sdh-harder", "sub-clear-on-seek",
        "stretch-image-subs-to-screen", "image-subs-video-resolution", "embeddedfonts", "slang", "sid", "secondary-sid",
        // on-screen display
        "osd-level", "osd-duration", "osd-font", "osd-font-size", "osd-color", "osd-border-color", "osd-border-size",
        "osd-shadow-color", "osd-shadow-offset", "osd-back-color", "osd-bar", "osd-bar-align-x", "osd-bar-align-y",
        "osd-bar-w", "osd-bar-h", "osd-on-seek", "osd-fractions", "osd-margin-x", "osd-margin-y", "osd-align-x",
        "osd-align-y", "osd-scale", "osd-scale-by-window", "osd-bold", "osd-italic", "osd-blur", "osd-spacing", "osc",
        // cache and playback
        "cache", "cache-secs", "cache-pause", "cache-pause-initial", "cache-pause-wait", "demuxer-max-bytes",
        "demuxer-max-back-bytes", "demuxer-readahead-secs", "demuxer-seekable-cache", "demuxer-donate-buffer",
        "demuxer-thread", "hr-seek", "hr-seek-framedrop", "hr-seek-demuxer-offset", "keep-open", "keep-open-pause",
        "loop-file", "loop-playlist", "speed", "pause", "idle", "autofit", "autofit-larger", "autofit-smaller",
        "geometry", "fullscreen", "fs", "ontop", "border", "cursor-autohide", "quiet", "really-quiet", "msg-level",
        // profiles
        "profile", "profile-desc", "profile-restore"};
    return names;
}

// The outputs that only show or play: no output that writes images, sound or video into files.
const std::set<std::string_view>& HarmlessOutputs(std::string_view option) {
    static const std::set<std::string_view> video = {
        "gpu", "gpu-next", "libmpv", "null", "x11", "xv", "vdpau", "vaapi", "wlshm", "sdl", "dmabuf-wayland", "drm"};
    static const std::set<std::string_view> audio = {"pipewire", "pulse", "alsa",  "jack", "sdl",
                                                     "openal",   "oss",   "sndio", "null"};
    // Anything but "vo" gets the audio list; the callers pass only "vo" or "ao".
    return option == "vo" ? video : audio;
}

// libmpv's own profiles that set nothing beyond the harmless options.
bool IsHarmlessBuiltInProfile(std::string_view name) {
    // Matched exactly, case included, unlike the option names.
    static const std::set<std::string_view> names = {"default",   "gpu-hq",       "sw-fast", "low-latency",
                                                     "opengl-hq", "high-quality", "fast",    "libmpv"};
    return names.contains(name);
}

// Value has three states that matter to the checks: a text, an empty text for an option written
// without '=', and nothing when a quote is not closed or a length does not fit.
struct MpvLine {
    std::string Name;                  // as written, without a leading "--"
    std::optional<std::string> Value;  // unquoted; nothing when the quoting does not read
};

// The option lines of an mpv configuration and the names of its sections, split as libmpv splits
// them: lines end at '\n', a '#' line is a comment, "[name]" opens a section, a name is ASCII letters,
// digits, '-' and '_' after an optional "--", and a value may be quoted with '"', '\'' or "%length%".
// A line libmpv would refuse still yields its name.
std::pair<std::vector<MpvLine>, std::set<std::string>> MpvLines(std::string_view text) {
    std::vector<MpvLine> lines;
    std::set<std::string> sections;
    // '\r' counts as a blank, so files with Windows line ends give the same names and unquoted
    // values.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    auto lstrip = [&](std::string_view v) {
        while (!v.empty() && space(v.front())) v.remove_prefix(1);
        return v;
    };
    auto strip = [&](std::string_view v) {
        v = lstrip(v);
        while (!v.empty() && space(v.back())) v.remove_suffix(1);
        return v;
    };
    // Left in place, these bytes would come before the first name and cut it to nothing, and
    // FirstUnsafeMpvOption passes over lines without a name.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = lstrip(text.substr(0, end));
        // The last line may lack its '\n'; then all of the text is taken and the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            auto close = line.find(']');
            // Only the section's name is kept. The options below it go into the same flat list as
            // the others, so they are checked whether or not a profile ever uses them. A '[' line
            // without a ']' yields nothing.
            if (close != std::string_view::npos) sections.emplace(line.substr(1, close - 1));
            continue;
        }
        if (line.starts_with("--")) line.remove_prefix(2);
        auto nameChar = [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        };
        std::size_t n = 0;
        while (n < line.size() && nameChar(line[n])) ++n;
        // The name ends at the first other character, whatever that is. The value starts out as an
        // empty text rather than as nothing, so an option without '=' does not look like one with
        // broken quoting.
        MpvLine option{std::string(line.substr(0, n)), std::string()};
        line = lstrip(line.substr(n));
        if (!line.empty() && line.front() == '=') {
            line = lstrip(line.substr(1));
            if (!line.empty() && (line.front() == '"' || line.front() == '\'')) {
                // The value ends at the next quote of the same sort, and the rest of the line is
                // ignored: "gpu" followed by other text gives gpu.
                auto close = line.find(line.front(), 1);
                if (close == std::string_view::npos)
                    option.Value.reset();
                else
                    option.Value = line.substr(1, close - 1);
            } else if (!line.empty() && line.front() == '%') {
                // In "%3%gpu" the second '%' is at 2, the length between the two is 3 and the rest
                // is "gpu", so the value is gpu. With "%9%gpu" the rest is shorter than 9 and
                // there is no value.
                auto close = line.find('%', 1);
                auto length =
                    close == std::string_view::npos ? std::nullopt : core::ParseInt64(line.substr(1, close - 1));
                auto rest = close == std::string_view::npos ? std::string_view() : line.substr(close + 1);
                // The negative case is excluded before the cast, which would turn it into a huge
                // number.
                if (length && *length >= 0 && static_cast<std::uint64_t>(*length) <= rest.size())
                    option.Value = rest.substr(0, static_cast<std::size_t>(*length));
                else
                    option.Value.reset();
            } else {
                // An unquoted value stops at a '#', so "50 # loud" gives 50; within quotes or a
                // counted value the '#' is kept.
                option.Value = strip(line.substr(0, line.find('#')));
            }
        }
        lines.push_back(std::move(option));
    }
    return {std::move(lines), std::move(sections)};
}

}  // namespace

std::optional<std::string> ConfigPackageImporter::FirstUnsafeMpvOption(std::string_view config) {
    // Looks at each option line in order and returns the first name that does not pass, spelled as
    // in the file, or nothing when all pass. The set is a list of what is allowed, so a name it
    // does not know is refused.
    const auto [lines, sections] = MpvLines(config);
    for (const auto& line : lines) {
        // libmpv finds no option whose name is empty.
        if (line.Name.empty()) continue;
        // Names match in any case here, so that a spelling libmpv might take is never let through.
        std::string name = core::ToLowerAscii(line.Name);
        const auto& harmless = HarmlessMpvOptions();
        // The suffix is cut off only when the full name is not listed and the shortened one is:
        // "sub-ass-force-style-add" becomes "sub-ass-force-style". With an unknown base the name
        // stays whole and fails below. The shortened name is then used for the value checks too.
        if (!harmless.contains(name)) {
            for (std::string_view suffix : {"-add", "-append", "-clr", "-del", "-pre", "-remove", "-set", "-toggle"})
                if (name.ends_with(suffix) && harmless.contains(name.substr(0, name.size() - suffix.size()))) {
                    name.erase(name.size() - suffix.size());
                    break;
                }
        }
        // The switched-off form is judged by its option: "no-osc" becomes "osc".
        if (!harmless.contains(name) && name.starts_with("no-") && harmless.contains(name.substr(3))) name.erase(0, 3);
        if (!harmless.contains(name)) return line.Name;
        // A device names its output first ("pcm/x" writes a file as "ao=pcm" does).
        if (name == "audio-device") {
            // When the quoting does not read, there is no telling what value would take effect, so
            // the option is refused.
            if (!line.Value) return line.Name;
            // "alsa/default" gives alsa; a device without a slash is taken whole.
            const auto output = std::string_view(*line.Value).substr(0, line.Value->find('/'));
            // "auto" names no output, so it is allowed apart from the list.
            if (*line.Value != "auto" && !HarmlessOutputs("ao").contains(output)) return line.Name;
            continue;
        }
        if (name != "vo" && name != "ao" && name != "profile") continue;
        // A list of outputs or profiles: each one must be harmless.
        if (!line.Value) return line.Name;
        // A view into line.Value, which lives as long as lines does.
        std::string_view rest = *line.Value;
        while (true) {
            auto comma = rest.find(',');
            auto item = core::Trim(rest.substr(0, comma));
            // A profile may also be a section of this same file, as the options in that section
            // pass through this loop themselves. An empty item is accepted for vo and ao, as left
            // by a trailing comma. For vo, "gpu,image" passes gpu, finds image in no list and
            // returns the option's name.
            const bool ok = name == "profile" ? (IsHarmlessBuiltInProfile(item) || sections.contains(std::string(item)))
                                              : (item.empty() || HarmlessOutputs(name).contains(item));
            if (!ok) return line.Name;
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    return std::nullopt;
}

std::vector<ConfigPackageAddressChange> ConfigPackageImporter::AddressChanges(const ConfigPackage& package,
                                                                              data::CoreDataService& store,
                                                                              const HeldCredentials& held) {
    std::vector<ConfigPackageAddressChange> changes;
    // Without settings the package cannot move a service.
    if (!package.Settings) return changes;
    for (const auto& service : CredentialServices()) {
        // Collected for one service at a time, because its changes are reported together or not at
        // all.
        std::vector<ConfigPackageAddressChange> found;
        for (auto key : service.Members) {
            auto value = std::find_if(package.Settings->Values.begin(), package.Settings->Values.end(),
                                      [&](const auto& entry) { return entry.first == key; });
            // A setting the package does not mention keeps its present value, so it is no change.
            if (value == package.Settings->Values.end()) continue;
            auto current = SettingsToolkit::ReadLocalSetting<std::string>(key);
            // Compared in the normalised form, so a trailing slash or the case of a host alone
            // does not raise a question. The change itself records both texts unaltered, and Apply
            // later matches the user's answer by the package's text.
            if (Comparable(key, current) == Comparable(key, value->second)) continue;
            found.push_back({service.Address, key, std::move(current), value->second});
        }
        // With no credentials held there is nothing that could go to the wrong place, so the
        // change is not reported and Apply simply writes it. The test for an empty list comes
        // first and spares the look into the store.
        if (found.empty() || !HoldsCredentials(service.Address, store, held)) continue;
        changes.insert(changes.end(), found.begin(), found.end());
    }
    return changes;
}

bool ConfigPackageImporter::IsWellFormedConfigId(const std::string& id) {
    // The length is in bytes: 64 is still accepted, 65 is not.
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'))
            return false;
    return true;
}

bool ConfigPackageImporter::IsSafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    // Compares whole path parts, so "a/../b" is refused and "a..b" is allowed. The loop also runs
    // with start equal to the size, which covers an empty last part as in "a/", and then ends
    // because start becomes size + 1.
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
    auto tooMany = [&] {
        Refuse(Problem::TooManyEntries, {},
               "The package lists more than " + std::to_string(limits.Entries) + " entries.",
               std::to_string(limits.Entries));
    };
    // The limit itself is allowed. A file without any end record counts as 0 here and goes on to
    // OpenArchive.
    if (ClaimedEntries(file).value_or(0) > limits.Entries) tooMany();
    ZipPtr archive = OpenArchive(file);
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) Refuse(Problem::NotAPackage, {}, "The package's entries cannot be listed.");
    // Checked again with the number libzip really lists, which need not equal the one read from
    // the file's tail.
    if (static_cast<std::uint64_t>(count) > limits.Entries) tooMany();

    const std::set<std::string> known(Format::ImportedEntries.begin(), Format::ImportedEntries.end());
    std::map<std::string, std::pair<zip_uint64_t, zip_uint64_t>> entries;  // name -> index, size
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw) Refuse(Problem::NotAPackage, {}, "A package entry has no readable name.");
        std::string name(raw);
        // Comes before the test for known names, so one unsafe name refuses the whole package even
        // if the entry would not have been read.
        if (!IsSafeEntryName(name))
            Refuse(Problem::UnsafeEntry, name, "The package entry \"" + name + "\" points outside the package.");
        // Entries the import has no use for, such as materials.json, are passed over; their sizes
        // count towards no limit, as they are never unpacked.
        if (!known.contains(name)) continue;
        auto size = EntrySize(archive.get(), static_cast<zip_uint64_t>(i), name);
        if (size > limits.EntrySize)
            Refuse(Problem::EntryTooLarge, name, "The package entry \"" + name + "\" is too large.",
                   std::to_string(limits.EntrySize));
        // emplace() does not overwrite and reports false for a name already there. A second entry
        // of the same name would leave open which one is meant.
        if (!entries.emplace(name, std::make_pair(static_cast<zip_uint64_t>(i), size)).second)
            Refuse(Problem::DuplicateEntry, name, "The package holds the entry \"" + name + "\" twice.");
        // Summed from recorded sizes while nothing is unpacked yet. Each size was held against the
        // entry limit just above, and the sum is tested after every addition.
        total += size;
        if (total > limits.PackageSize)
            Refuse(Problem::PackageTooLarge, {}, "The package unpacks to more than " +
                   std::to_string(limits.PackageSize) + " bytes.", std::to_string(limits.PackageSize));
    }

    // Unpacks an entry only when it is asked for. Nothing means that the entry is absent and its
    // field in the package stays unset, whereas an empty text means that it is there and empty.
    auto text = [&](const char* name) -> std::optional<std::string> {
        auto it = entries.find(name);
        if (it == entries.end()) return std::nullopt;
        return DecodeText(ReadEntry(archive.get(), it->second.first, name, it->second.second), name);
    };

    ConfigPackage package;
    if (auto t = text(Format::ConfigEntry)) {
        package.Configs = ParseList<data::ConnectorConfig>(*t, Format::ConfigEntry);
        // Stored as a panel stores them: a server's address pasted with blanks around it fails elsewhere.
        for (auto& config : *package.Configs)
            if (config.DetailJson) config.DetailJson = WithTrimmedAddresses(*config.DetailJson);
        // The passes build on one another: this one makes sure that each id exists and each kind
        // is known, the next that no id repeats, and the last can then use *config.Id and
        // ReadSettings without further tests.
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
        // History ids need only be present, unique and free of control characters; the stricter
        // form is asked of configuration ids alone.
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
        // Icon sources have no separate id here: the source itself is the key.
        CheckKeys<data::OnlineIconSource>(*package.IconSources, Format::IconSourceEntry, [](const auto& r) { return r.Source; });
    }
    if (auto t = text(Format::MpvConfigEntry)) {
        // Unlike the other checks this one does not refuse the package: the file is dropped, the
        // option's name is kept in LeftOutMpvOption and the rest of the import goes on.
        if (auto option = FirstUnsafeMpvOption(*t)) {
            spdlog::warn("The package's mpv.conf sets {}, which can run code or reach files; it is left out.", *option);
            package.LeftOutMpvOption = std::move(option);
        } else {
            package.MpvConfig = std::move(t);
        }
    }
    package.PreferVideoKeywords = text(Format::PreferVideoKeywordsEntry);
    // Playback reads the keywords as this list and fails on a file that is not one.
    if (package.PreferVideoKeywords && !package.PreferVideoKeywords->empty())
        ParseList<PreferVideoKeyword>(*package.PreferVideoKeywords, Format::PreferVideoKeywordsEntry);
    if (auto t = text(Format::SettingsEntry)) {
        // PackageSettings::Read throws std::invalid_argument for a text that is no JSON object; it
        // is turned into the same problem as an entry that is no valid list.
        try {
            package.Settings = PackageSettings::Read(*t);
        } catch (const std::invalid_argument& error) {
            Refuse(Problem::InvalidList, Format::SettingsEntry, error.what());
        }
        // Measured in bytes; a value of exactly MaxSettingLength is accepted.
        for (const auto& [key, value] : package.Settings->Values)
            if (value.size() > MaxSettingLength)
                Refuse(Problem::SettingTooLong, Format::SettingsEntry,
                       "The package setting " + SettingsToolkit::KeyName(key) + " is longer than " +
                           std::to_string(MaxSettingLength) + " bytes.",
                       SettingsToolkit::KeyName(key));
    }
    return package;
}

void ConfigPackageImporter::Apply(const ConfigPackage& package, data::CoreDataService& store,
                                  const fs::path& localFolder, const std::vector<ConfigPackageAddressChange>& accepted,
                                  const HeldCredentials& held) {
    // Both values describe the state before the import and must be taken before
    // ReplaceTablesAsync. Afterwards the store would also show the package's own drives, and their
    // tokens would pass for ones held earlier.
    const auto moved = AddressChanges(package, store, held);
    const auto oldDriveTokens = HeldDriveTokens(store, held);
    // The side files are written beside their targets first, so a full disk stops the import
    // before anything changes.
    std::vector<std::unique_ptr<PendingFile>> files;
    // A side file that the package lacks gets no PendingFile, so the local one is not touched.
    if (package.MpvConfig)
        files.push_back(std::make_unique<PendingFile>(localFolder / Format::MpvConfigEntry, *package.MpvConfig));
    if (package.PreferVideoKeywords)
        files.push_back(
            std::make_unique<PendingFile>(localFolder / Format::PreferVideoKeywordsEntry, *package.PreferVideoKeywords));

    data::ReplacementSet set;
    set.Configs = package.Configs;
    // An export leaves the local-folder configurations out, so the replacement is asked to keep
    // those of this machine.
    set.KeepLocalConfigs = true;
    set.Histories = package.Histories;
    set.DanmakuCaches = package.DanmakuCaches;
    set.DanmakuLinks = package.DanmakuLinks;
    set.IconSources = package.IconSources;

    // The side files replace their targets inside the tables' transaction: a failed file rolls the
    // tables back, a failed commit puts the files back.
    auto restore = [&files] {
        // Can be called at any point: files whose Commit was never reached, or failed, ignore it.
        for (auto& file : files) file->Restore();
    };
    try {
        store.ReplaceTablesAsync(set, [&] {
            for (auto& file : files) file->Commit();
            // Once after all renames, since they go into the same folder.
            SyncFolder(localFolder);
        });
    } catch (...) {
        // The exception may come from the callback or from the store after the callback has
        // finished; in the second case all files are already in place and have to go back. The
        // temporary files that were not committed are removed when files is destroyed.
        restore();
        throw;
    }
    // Only now have the tables and files both been taken over, so the backups are no longer
    // needed.
    for (auto& file : files) file->Finish();
    // A service moves when the user said yes to each of its changes; the others stay as they are.
    std::set<SettingNames> moving, staying;
    for (const auto& change : moved) {
        // An answer counts only for the same service, setting and package text. If the user
        // accepted one address and the package holds another, the change is treated as not
        // accepted.
        const bool yes = std::any_of(accepted.begin(), accepted.end(), [&](const auto& a) {
            return a.Address == change.Address && a.Setting == change.Setting && a.Package == change.Package;
        });
        (yes ? moving : staying).insert(change.Address);
    }
    // A service can be in both sets when only some of its changes were accepted. Staying wins:
    // with the address accepted but the client id not, the whole service remains as it is.
    for (auto address : staying) moving.erase(address);
    // Comes before the settings are written, so that for the services that move the old
    // credentials are gone by the time the new address is in force, and so that it does not empty
    // values the package brings.
    for (auto address : moving) DropCredentials(address, package, store, oldDriveTokens);
    // Nothing is lost by leaving here: without settings AddressChanges returned no changes, so
    // both sets are empty.
    if (!package.Settings) return;
    // A copy, because the package is const and the settings of the staying services are taken out
    // below.
    auto settings = *package.Settings;
    for (auto address : staying)
        std::erase_if(settings.Values, [&](const auto& entry) {
            // Never null here, since staying holds only addresses that AddressChanges took from
            // the same list. All members are removed, including those that did not differ.
            const auto& members = ServiceOf(address)->Members;
            return std::find(members.begin(), members.end(), entry.first) != members.end();
        });
    // Writes what is left: the services that move, those with no reported change, and the source
    // settings that belong to no service's members.
    settings.Apply();
}

}  // namespace rz::app
