/*
 * Builds picture addresses as plain text from what the item already carries. CoverUrl picks one of
 * the item's images and LogoUrl takes the logo; both end in Address, which joins server address,
 * item id, type name, query and tag. CoverUrlAtWidth later rewrites the width inside such an
 * address, so it depends on the parameter names that Scaled was given.
 */
#include "app/library/items/CoverUrls.h"

#include <array>
#include <optional>
#include <utility>

#include "clients/emby/ApiClient.h"
#include "core/Url.h"

namespace rz::app {
namespace {

// The sequence is the order of choice, and the names serve both to recognise a preferred type and
// as the last path segment.
constexpr std::array<std::pair<MediaImageKind, std::string_view>, 4> kOrder{{
    {MediaImageKind::Primary, "Primary"},
    {MediaImageKind::Backdrop, "Backdrop"},
    {MediaImageKind::Logo, "Logo"},
    {MediaImageKind::Thumb, "Thumb"},
}};

std::optional<MediaImageKind> KindOf(std::string_view name) {
    for (const auto& [kind, text] : kOrder)
        if (text == name) return kind;
    return std::nullopt;
}

std::string Address(const IMediaServer& server, const MediaImage& image, std::string_view typeName,
                    std::string_view query) {
    // The id is the picture's, which differs from the shown item's when the picture is borrowed;
    // one that cannot be escaped gives no address.
    auto segment = core::TryEscapeUrlSegment(image.ItemId);
    if (!segment) return {};
    return server.ServerAddress() + "/Items/" + *segment + "/Images/" + std::string(typeName) + std::string(query) +
           emby::ApiClient::UrlEncode(image.Tag);
}

std::string Scaled(const IMediaServer& server, const MediaImage& image, std::string_view typeName,
                   std::string_view widthKey, std::int32_t width) {
    return Address(server, image, typeName, std::string("?") + std::string(widthKey) + "=" + std::to_string(width) + "&quality=90&tag=");
}

}  // namespace

std::string CoverUrl(const IMediaServer& server, const MediaItem& item, std::int32_t width, std::string_view preferType) {
    if (auto preferred = preferType.empty() ? std::nullopt : KindOf(preferType)) {
        auto it = item.Images.find(*preferred);
        if (it != item.Images.end()) {
            if (*preferred == MediaImageKind::Backdrop) return Address(server, it->second, preferType, "?tag=");
            return Scaled(server, it->second, preferType, "maxWidth", width);
        }
    }
    // Also reached when the preferred type is unknown or the item lacks it.
    for (const auto& [kind, name] : kOrder) {
        auto it = item.Images.find(kind);
        if (it == item.Images.end()) continue;
        return Scaled(server, it->second, name, kind == MediaImageKind::Primary ? "maxWidth" : server.Dialect().ArtWidthKey,
                      width);
    }
    return {};
}

std::string LogoUrl(const IMediaServer& server, const MediaItem& item) {
    auto it = item.Images.find(MediaImageKind::Logo);
    if (it == item.Images.end() || it->second.Tag.empty()) return {};
    return Scaled(server, it->second, "Logo", server.Dialect().ArtWidthKey,
                  600);
}

std::string CoverUrlAtWidth(const std::string& url, std::int32_t width) {
    if (width <= 0) return url;
    auto query = url.find('?');
    if (query == std::string::npos || url.find("/Images/") == std::string::npos) return url;
    for (std::string_view key : {"maxWidth=", "fillWidth="}) {
        for (auto at = url.find(key, query); at != std::string::npos; at = url.find(key, at + 1)) {
            // Accepts the key only as a whole parameter name, not as the tail of a longer one. The
            // search starts at the question mark, so a character before the key always exists.
            if (url[at - 1] != '?' && url[at - 1] != '&') continue;
            auto begin = at + key.size();
            auto end = url.find('&', begin);
            if (end == std::string::npos) end = url.size();
            // Rounded up to the step: 641 gives 680, while 640 stays 640.
            std::int32_t rounded = (width + kWidthStep - 1) / kWidthStep * kWidthStep;
            return url.substr(0, begin) + std::to_string(rounded) + url.substr(end);
        }
    }
    return url;
}

QUrl CoverUrlAtWidth(const QUrl& cover, std::int32_t width) {
    if (cover.isEmpty()) return {};
    // Fully encoded, so that the escapes in the id and the tag survive the way through text.
    return QUrl(QString::fromStdString(CoverUrlAtWidth(cover.toString(QUrl::FullyEncoded).toStdString(), width)));
}

}  // namespace rz::app
