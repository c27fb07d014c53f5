#pragma once

#include "core/json/DateTimeOffset.h"
#include "fileshare/webdav/XmlName.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rz::webdav {

enum class ResourceType { Collection = 0, Other = 1 };
enum class LockScope { Shared = 0, Exclusive = 1 };
enum class LockDepth { ResourceOnly = 0, ResourceAndDescendants = 1 };

// One property of a successful propstat: its name and its inner XML.
struct WebDavProperty {
    XmlName Name;
    std::string Value;

    // Throws std::invalid_argument ("name") for an empty local name.
    WebDavProperty(XmlName name, std::string value);
    std::string ToString() const;
};

// One property of any propstat with that propstat's status.
struct WebDavPropertyStatus {
    XmlName Name;
    int StatusCode = 0;
    std::optional<std::string> Description;

    // Throws std::invalid_argument ("name") for an empty local name.
    WebDavPropertyStatus(XmlName name, int statusCode, std::optional<std::string> description);
    std::string ToString() const;
};

// The owner of a lock: a principal's name, or an absolute URI.
struct LockOwner {
    enum class Kind { Principal, Uri };
    Kind OwnerKind = Kind::Principal;
    std::string Value;

    static LockOwner Principal(std::string name) { return {Kind::Principal, std::move(name)}; }
    // Throws std::invalid_argument when the text is not an absolute URI.
    static LockOwner FromUri(std::string absoluteUri);
    friend bool operator==(const LockOwner&, const LockOwner&) = default;
};

struct ActiveLock {
    std::optional<std::string> LockToken;
    std::optional<LockOwner> Owner;
    std::optional<std::string> LockRoot;
    std::optional<LockDepth> ApplyTo;
    std::optional<webdav::LockScope> LockScope;
    std::optional<std::chrono::seconds> Timeout;
};

// One resource of a PROPFIND reply. Two resources are equal when their Uri texts are equal.
struct WebDavResource {
    std::vector<ActiveLock> ActiveLocks;
    std::optional<std::string> ContentLanguage;
    std::optional<std::int64_t> ContentLength;
    std::optional<std::string> ContentType;
    std::optional<json::DateTimeOffset> CreationDate;
    std::string DisplayName;
    std::optional<std::string> ETag;
    // The href as received (percent-escaped as the server sent it); a collection's ends with one "/".
    std::optional<std::string> Uri;
    std::vector<WebDavProperty> Properties;
    std::vector<WebDavPropertyStatus> PropertyStatuses;
    bool IsCollection = false;
    bool IsHidden = false;
    std::optional<json::DateTimeOffset> LastModifiedDate;

    friend bool operator==(const WebDavResource& a, const WebDavResource& b) { return a.Uri == b.Uri; }
};

}  // namespace rz::webdav

template <>
struct std::hash<rz::webdav::WebDavResource> {
    std::size_t operator()(const rz::webdav::WebDavResource& r) const noexcept {
        return std::hash<std::string>{}(r.Uri.value_or(std::string{}));
    }
};
