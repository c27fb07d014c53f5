#pragma once

#include "core/json/DateTimeOffset.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace rz::webdav {

// One file or folder of a listed WebDAV folder. Two items are equal when their FullPath texts are.
struct WebDavStorageItem {
    // Display name: the server's display name, else the last segment of the href, percent-decoded.
    std::string Name;
    // The text of Name from its last "." on, lower-cased; empty when there is none or Name ends with it.
    std::string Extension;
    // Absolute URL; a folder's ends with exactly one "/".
    std::string FullPath;
    // Relative to the configured base path, percent-escaped as the server sent it, without leading or
    // trailing "/".
    std::string Path;
    bool IsFolder = false;
    std::optional<std::int64_t> Size;
    std::optional<json::DateTimeOffset> LastModified;

    // The Extension of a name as defined above.
    static std::string ExtensionOf(std::string_view name);

    friend bool operator==(const WebDavStorageItem& a, const WebDavStorageItem& b) { return a.FullPath == b.FullPath; }
};

}  // namespace rz::webdav

template <>
struct std::hash<rz::webdav::WebDavStorageItem> {
    std::size_t operator()(const rz::webdav::WebDavStorageItem& item) const noexcept {
        return std::hash<std::string>{}(item.FullPath);
    }
};
