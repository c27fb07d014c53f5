#include "fileshare/webdav/WebDavService.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "core/Text.h"
#include "fileshare/webdav/WebDavUrl.h"

namespace rz::webdav {

namespace {

std::string BasePath(const WebDavServerConfig& config) {
    std::string path = config.Path;
    std::replace(path.begin(), path.end(), '\\', '/');
    return std::string(TrimSlashes(path));
}

// Decoded and case-folded, for comparing path segments the way servers treat them.
std::u32string Folded(std::string_view segment) {
    std::u32string text = core::DecodeUtf8(PercentDecode(segment));
    for (auto& c : text) c = core::ToLowerChar(c);
    return text;
}

std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) result.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// The path of an href (absolute URLs are cut to their path), without query.
std::string_view HrefPath(std::string_view href) {
    if (IsAbsoluteUrl(href)) {
        const auto authority = href.find("://") + 3;
        const auto slash = href.find('/', authority);
        href = slash == std::string_view::npos ? std::string_view("/") : href.substr(slash);
    }
    return href.substr(0, href.find_first_of("?#"));
}

// A segment that names one entry, also once decoded: no "." or "..", no separator, no NUL.
bool IsEntrySegment(std::string_view segment) {
    std::string decoded;  // byte for byte, as the server reads it
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] == '%' && i + 2 < segment.size() && core::IsAsciiHexDigit(segment[i + 1]) &&
            core::IsAsciiHexDigit(segment[i + 2])) {
            decoded +=
                static_cast<char>(core::AsciiHexValue(segment[i + 1]) * 16 + core::AsciiHexValue(segment[i + 2]));
            i += 2;
        } else {
            decoded += segment[i];
        }
    }
    return decoded != "." && decoded != ".." &&
           decoded.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

// Turns hrefs into paths relative to the base path: the base path's segments are removed from an
// href's start when they match (decoded, ignoring case), the rest is kept as the server escaped it.
// An href on another origin, or with a segment that is no entry's name, has none.
class RelativePaths {
public:
    RelativePaths(const WebDavServerConfig& config, std::string_view root)
        : _base(BasePath(config)), _origin(WebDavUrl::Parse(root)) {
        for (auto segment : Segments(_base)) _baseSegments.push_back({segment, Folded(segment)});
    }

    std::optional<std::string> Of(std::string_view href) const {
        if (IsAbsoluteUrl(href)) {
            auto url = WebDavUrl::TryParse(href);
            if (!url || !url->SameOrigin(_origin)) return std::nullopt;
        }
        const auto hrefSegments = Segments(HrefPath(href));
        if (!std::all_of(hrefSegments.begin(), hrefSegments.end(), IsEntrySegment)) return std::nullopt;
        std::size_t skip = 0;
        if (!_baseSegments.empty() && hrefSegments.size() >= _baseSegments.size() &&
            std::equal(_baseSegments.begin(), _baseSegments.end(), hrefSegments.begin(),
                       [](const BaseSegment& a, std::string_view b) { return a.Text == b || a.Folded == Folded(b); }))
            skip = _baseSegments.size();
        std::string result;
        for (std::size_t i = skip; i < hrefSegments.size(); ++i) {
            if (!result.empty()) result += '/';
            result += hrefSegments[i];
        }
        return result;
    }

private:
    struct BaseSegment {
        std::string_view Text;
        std::u32string Folded;
    };
    std::string _base;
    WebDavUrl _origin;
    std::vector<BaseSegment> _baseSegments;
};

std::string ComparablePath(std::string_view path) {
    return PercentDecode(TrimSlashes(path));
}

bool SamePath(std::string_view a, std::string_view b) {
    return ComparablePath(a) == ComparablePath(b);
}

// Appends a text whose code-unit order is the natural order of names (core::NaturalCompare): a character
// is its lower-cased code point above 1, a run of digits is 1, the run's length without leading
// zeros, then those digits. Digits thus sort before any other character and shorter numbers first.
void AppendNaturalKey(std::u32string& key, std::string_view name) {
    std::size_t i = 0;
    while (i < name.size()) {
        if (name[i] >= '0' && name[i] <= '9') {
            std::size_t end = i;
            while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
            while (i < end && name[i] == '0') ++i;
            key += U'\1';
            key += static_cast<char32_t>(end - i);
            for (; i < end; ++i) key += static_cast<char32_t>(name[i]);
            continue;
        }
        key += core::ToLowerChar(core::DecodeUtf8At(name, i)) + 2;
    }
}

std::string RootWithoutSlash(const WebDavServerConfig& config) {
    if (config.Host.empty()) throw std::invalid_argument("Invalid URI: the WebDAV server address is empty.");
    std::string root = config.RootUrl();
    while (!root.empty() && root.back() == '/') root.pop_back();
    return root;
}

// Turns the resources of a listing into storage items one by one, as they are read.
class StorageItemBuilder {
public:
    StorageItemBuilder(const WebDavServerConfig& config, std::string_view path)
        : _root(RootWithoutSlash(config)), _relativePaths(config, _root), _listed(ComparablePath(path)) {}

    void Add(const WebDavResource& resource) {
        if (resource.LastModifiedDate && resource.LastModifiedDate->UtcTicks() == 0) return;
        if (!resource.Uri) throw std::runtime_error("A WebDAV reply holds an entry without an href.");
        // An href that would name something outside the share, or on another server, is left out.
        auto found = _relativePaths.Of(*resource.Uri);
        if (!found) return;
        std::string relative = std::move(*found);
        if (relative.empty() || ComparablePath(relative) == _listed) return;

        WebDavStorageItem item;
        item.Name = resource.DisplayName;
        item.Extension = WebDavStorageItem::ExtensionOf(item.Name);
        item.FullPath = _root + "/" + EscapePath(relative);
        if (resource.IsCollection) item.FullPath += '/';
        item.Path = std::move(relative);
        item.IsFolder = resource.IsCollection;
        item.Size = resource.ContentLength;
        item.LastModified = resource.LastModifiedDate;
        // The sort key is made once rather than in every comparison.
        std::u32string key(1, item.IsFolder ? U'\0' : U'\1');
        key.reserve(item.Name.size() + 1);
        AppendNaturalKey(key, item.Name);
        _order.emplace_back(std::move(key), _items.size());
        _items.push_back(std::move(item));
    }

    // Folders first, then natural name order; equal names keep the reply's order.
    std::vector<WebDavStorageItem> Sorted() && {
        std::sort(_order.begin(), _order.end());
        std::vector<WebDavStorageItem> sorted;
        sorted.reserve(_items.size());
        for (const auto& entry : _order) sorted.push_back(std::move(_items[entry.second]));
        return sorted;
    }

private:
    std::string _root;
    RelativePaths _relativePaths;
    std::string _listed;
    std::vector<WebDavStorageItem> _items;
    std::vector<std::pair<std::u32string, std::size_t>> _order;
};

}  // namespace

void WebDavService::Initialize(const WebDavServerConfig& config) {
    WebDavClientParams params;
    params.Timeout = _limits.TotalTimeout;
    params.MaxResponseSize = _limits.MaxBodySize;
    // The credentials are bound to the server's own origin; a host that does not parse leaves the
    // client without them, and the listing then fails on the same host.
    if (auto host = WebDavUrl::TryParse(config.Host)) {
        params.BaseAddress = config.ServerUrl();
        if (!config.UserName.empty()) params.Credentials = NetworkCredential{config.UserName, config.Password, {}};
    }
    auto client = std::make_shared<WebDavClient>(std::move(params));
    auto snapshot = std::make_shared<const WebDavServerConfig>(config);
    std::lock_guard lock(_mutex);
    _config = std::move(snapshot);
    _client = std::move(client);
    _disposed = false;
}

std::vector<WebDavStorageItem> WebDavService::GetItemsAsync(std::string_view path,
                                                            const core::CancelToken& token) const {
    std::shared_ptr<const WebDavServerConfig> config;
    std::shared_ptr<WebDavClient> client;
    {
        std::lock_guard lock(_mutex);
        if (_disposed) throw std::logic_error("The WebDAV service has been disposed.");
        if (!_client) throw std::logic_error("The WebDAV service is not initialized.");
        config = _config;
        client = _client;
    }
    const std::string url = GetWebDavServer(*config, path);
    // Each entry is converted while the rest of the reply is still arriving.
    StorageItemBuilder builder(*config, path);
    PropfindParameters parameters;
    parameters.CancellationToken = token;
    parameters.OnResource = [&builder](WebDavResource&& resource) { builder.Add(resource); };
    client->PropfindAsync(url, parameters);
    return std::move(builder).Sorted();
}

void WebDavService::Dispose() {
    std::shared_ptr<WebDavClient> client;
    {
        std::lock_guard lock(_mutex);
        if (_disposed) return;
        _disposed = true;
        client = std::move(_client);
    }
    if (client) client->Dispose();
}

std::string WebDavService::GetWebDavServer(std::string_view path) const {
    std::shared_ptr<const WebDavServerConfig> config;
    {
        std::lock_guard lock(_mutex);
        config = _config;
    }
    if (!config) throw std::logic_error("The WebDAV service is not initialized.");
    return GetWebDavServer(*config, path);
}

std::string WebDavService::GetWebDavServer(const WebDavServerConfig& config, std::string_view path) {
    std::string root = RootWithoutSlash(config);
    if (path.empty() || SamePath(path, BasePath(config))) path = "/";
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return root + "/" + EscapePath(path);
}

std::vector<WebDavStorageItem> WebDavService::ConvertToStorageItems(const WebDavServerConfig& config,
                                                                    const std::vector<WebDavResource>& resources,
                                                                    std::string_view path) {
    StorageItemBuilder builder(config, path);
    for (const auto& resource : resources) builder.Add(resource);
    return std::move(builder).Sorted();
}

}  // namespace rz::webdav
