#include "mpv/MpvMediaSource.h"

#include <algorithm>
#include <filesystem>

#include "core/Text.h"
#include "core/Url.h"
#include "mpv/MpvException.h"

namespace rz::mpv {

bool IsPeerStreamAddress(std::string_view address) {
    static constexpr std::string_view kNetwork[] = {"http", "https", "rtsp", "rtsps", "rtmp", "rtmps",
                                                    "mms",  "mmsh",  "udp",  "rtp",   "srt"};
    // Control characters are refused before any parsing, so a line break or a NUL cannot hide in
    // an address that otherwise looks right.
    if (std::any_of(address.begin(), address.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return false;
    const auto length = core::UrlSchemeLength(address);
    if (length == 0 || address.substr(length, 3) != "://") return false;
    const auto scheme = core::ToLowerAscii(address.substr(0, length));
    if (std::find(std::begin(kNetwork), std::end(kNetwork), scheme) == std::end(kNetwork)) return false;
    auto authority = address.substr(length + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    return !authority.empty() && authority.front() != ':';
}

bool IsLocalFileAddress(std::string_view address) {
    if (address.empty() || address == "-") return false;
    const auto length = core::UrlSchemePrefixLength(address);
    return length == 0 || core::ToLowerAscii(address.substr(0, length)) == "file://";
}

std::optional<std::string> LocalFilePath(std::string_view address) {
    if (!IsLocalFileAddress(address)) return std::nullopt;
    const auto length = core::UrlSchemePrefixLength(address);
    if (length == 0) return std::string(address);
    return core::PercentDecodeBytes(address.substr(length));
}

namespace {

int PortOf(const core::UrlParts& parts) {
    if (parts.Port) return *parts.Port;
    return parts.Scheme == "https" ? 443 : parts.Scheme == "http" ? 80 : -1;
}

}  // namespace

bool IsWithinShare(std::string_view address, std::string_view scope) {
    namespace fs = std::filesystem;
    if (core::UrlSchemePrefixLength(scope) == 0) {
        auto path = LocalFilePath(address);
        if (!path || scope.empty()) return false;
        std::error_code error;
        // Symbolic links are resolved on both sides, so a link inside the folder that leads out of
        // it does not count as within. An error in resolving refuses the address.
        const auto file = fs::weakly_canonical(fs::path(*path), error);
        if (error) return false;
        const auto folder = fs::weakly_canonical(fs::path(scope), error);
        if (error) return false;
        // For the folder /mnt/s, /mnt/s/a/b.mkv gives "a/b.mkv" and passes, /mnt/sx/b gives
        // "../sx/b" and fails, and the folder itself gives "." and fails.
        auto relative = file.lexically_relative(folder);
        return !relative.empty() && *relative.begin() != ".." && relative != ".";
    }
    // curl's parser takes dot segments away; escaped ones are found in the decoded path below.
    auto entry = core::ParseAbsoluteUrl(address);
    auto share = core::ParseAbsoluteUrl(scope);
    if (!entry || !share || entry->Scheme != share->Scheme || entry->Host != share->Host ||
        PortOf(*entry) != PortOf(*share))
        return false;
    std::string folder = share->Path;
    // The closing slash makes the prefix end at a whole segment: the scope /films does not take in
    // /films2/a.
    if (folder.empty() || folder.back() != '/') folder += '/';
    if (entry->Path.compare(0, folder.size(), folder) != 0) return false;
    // Decoding comes before splitting, so an escaped slash separates segments too: "%2e%2e%2fx" is
    // seen as ".." and "x". Backslashes are refused because some servers read them as separators.
    for (const auto& segment : core::Split(core::PercentDecodeBytes(entry->Path), '/'))
        if (segment == "." || segment == ".." || segment.find('\\') != std::string::npos) return false;
    return true;
}

bool NamesPlaylist(std::string_view address) {
    auto path = address.substr(0, address.find_first_of("?#"));
    auto dot = path.rfind('.');
    // A dot followed by a slash belongs to a folder's name: "/a.m3u/b" has no extension.
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return false;
    const auto extension = core::ToLowerAscii(path.substr(dot));
    return extension == ".m3u" || extension == ".m3u8" || extension == ".pls";
}

void RequirePeerStreamAddress(std::string_view address) {
    if (IsPeerStreamAddress(address)) return;
    const auto length = core::UrlSchemeLength(address);
    const bool named = length != 0 && address.substr(length, 1) == ":";
    throw MpvException(named ? "The player does not open " + core::ToLowerAscii(address.substr(0, length)) +
                                   ": addresses a server gives."
                             : std::string("The player does not open a local path a server gives."),
                       MpvError::RefusedAddress);
}

}  // namespace rz::mpv
