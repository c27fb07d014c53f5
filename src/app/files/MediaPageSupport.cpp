/*
 * Converts WebDAV settings into the service's form and cuts WebDAV addresses and SMB paths down to
 * the folder that holds a file, as plain text work without shared state.
 */
#include "app/files/MediaPageSupport.h"

#include <stdexcept>


namespace rz::app {

webdav::WebDavServerConfig ToServerConfig(const WebDavConfig& config) {
    webdav::WebDavServerConfig server;
    server.Host = config.Host.value_or("");
    server.Path = config.Path.value_or("");
    server.Port = config.Port;
    server.UserName = config.UserName.value_or("");
    server.Password = config.Password.value_or("");
    return server;
}

std::string WebDavRootUrl(const WebDavConfig& config) { return ToServerConfig(config).RootUrl(); }

std::string WebDavParentFolderOf(std::string_view fullPath, std::string_view rootUrl) {
    if (rootUrl.empty() || !fullPath.starts_with(rootUrl))
        throw std::invalid_argument("The address " + std::string(fullPath) + " does not lie below " +
                                    std::string(rootUrl) + ".");
    // The rest stays percent-escaped: decoding it would turn an escaped '%', '#' or '?' of a name
    // into syntax of the listing's URL.
    std::string_view rest = fullPath.substr(rootUrl.size());
    // A rest of "/films/a.mkv" gives "/films"; in "/a.mkv" the only slash stands at 0, which means
    // the base folder.
    auto slash = rest.rfind('/');
    if (rest.empty() || slash == std::string_view::npos || slash == 0) return "/";
    return std::string(rest.substr(0, slash));
}

std::string RemoveAll(std::string text, std::string_view part) {
    // An empty part would be found at the same place forever.
    if (part.empty()) return text;
    // The search goes on from the cut, so text joined by a removal is not matched across it:
    // "aabb" without "ab" becomes "ab".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

// "media\films\old\a.mkv" gives the share "media" and the folder "films\old". With a single '\'
// the first and last positions coincide and the folder is empty.
SmbLocation SmbParentFolderOf(std::string_view smbPath) {
    SmbLocation location;
    auto first = smbPath.find('\\');
    if (first == std::string_view::npos) {
        location.Share = std::string(smbPath);
        return location;
    }
    location.Share = std::string(smbPath.substr(0, first));
    auto last = smbPath.rfind('\\');
    std::string_view folder = smbPath.substr(first, last - first);
    while (!folder.empty() && folder.front() == '\\') folder.remove_prefix(1);
    while (!folder.empty() && folder.back() == '\\') folder.remove_suffix(1);
    location.Folder = std::string(folder);
    return location;
}

}  // namespace rz::app
