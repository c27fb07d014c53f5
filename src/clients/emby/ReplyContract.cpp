#include "clients/emby/ReplyContract.h"

#include <mutex>
#include <string>
#include <unordered_set>

#include <spdlog/spdlog.h>

namespace rz::emby {
namespace {

// Names remembered for the once-per-name log; a server sending ever new names stops being logged here.
constexpr std::size_t kRememberedNames = 1000;
// A name longer than this is logged cut.
constexpr std::size_t kLoggedLength = 80;

}  // namespace

bool AcceptUnknownEnumName(std::string_view name) {
    static std::mutex mutex;
    static std::unordered_set<std::string> seen;
    std::lock_guard lock(mutex);
    if (seen.size() > kRememberedNames) return true;
    std::string key(name.substr(0, kLoggedLength));
    for (char& c : key)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    if (!seen.insert(key).second) return true;
    if (seen.size() > kRememberedNames)
        spdlog::warn("Emby: more than {} unknown enumeration names; further ones are not logged", kRememberedNames);
    else
        spdlog::warn("Emby: the enumeration name '{}' is unknown to this version; read as an unknown value", key);
    return true;
}

}  // namespace rz::emby
