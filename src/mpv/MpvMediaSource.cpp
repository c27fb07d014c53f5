#include "mpv/MpvMediaSource.h"

#include <algorithm>

#include "core/Text.h"
#include "core/Url.h"
#include "mpv/MpvException.h"

namespace rz::mpv {

bool IsPeerStreamAddress(std::string_view address) {
    static constexpr std::string_view kNetwork[] = {"http", "https", "rtsp", "rtsps", "rtmp", "rtmps",
                                                    "mms",  "mmsh",  "udp",  "rtp",   "srt"};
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
