#include "app/common/models/ConnectorConfig.h"

#include <stdexcept>

#include "clients/emby/EmbyServerAddress.h"
#include "core/Text.h"
#include "core/Url.h"

namespace rz::app {

std::string GetServerAddress(const json::Text& host, std::int32_t port, const json::Text& path, bool forEmby) {
    // A host brought with blanks around it (a package, a hand-edited record) is used without them.
    const std::string text(core::Trim(host.value_or("")));
    auto url = core::ParseAbsoluteUrl(text);
    if (!url) url = core::ParseAbsoluteUrl("http://" + text);
    if (!url) throw std::invalid_argument("Invalid URI: the server address \"" + text + "\" cannot be parsed.");

    std::string address = url->Scheme + "://" + url->Host + ":" + std::to_string(port);
    std::string p = path.value_or("");
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.empty() || p[0] != '/') p.insert(p.begin(), '/');
    address += core::EscapeUrlPath(p);
    while (!address.empty() && address.back() == '/') address.pop_back();
    if (forEmby) address = emby::EmbyBasePath(address);
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

bool JellyfinConnectorConfig::IsExpiredToken() const {
    if (!LastTokenTime) return true;
    return json::DateTimeOffset::UtcNow().UtcTicks() - LastTokenTime->UtcTicks() > 6 * 60 * json::DateTimeOffset::TicksPerMinute;
}

std::vector<BackupLine> ReadBackupLines(const json::Text& backupLinesJson) {
    std::vector<BackupLine> lines;
    if (!backupLinesJson || backupLinesJson->empty()) return lines;
    auto list = json::Read<json::List<BackupLine>>(*backupLinesJson);
    if (!list) return lines;
    for (auto& line : *list)
        if (line) lines.push_back(std::move(*line));
    return lines;
}

}  // namespace rz::app
