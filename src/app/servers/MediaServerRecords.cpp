#include "app/servers/MediaServerRecords.h"

#include <array>
#include <utility>

#include "app/servers/MediaItemMapping.h"
#include "clients/emby/ApiClient.h"
#include "core/Url.h"

namespace rz::app {
namespace {

constexpr std::array<std::pair<MediaItemKind, std::string_view>, 15> kKindNames{{
    {MediaItemKind::Movie, "Movie"},
    {MediaItemKind::Series, "Series"},
    {MediaItemKind::Season, "Season"},
    {MediaItemKind::Episode, "Episode"},
    {MediaItemKind::Video, "Video"},
    {MediaItemKind::Folder, "Folder"},
    {MediaItemKind::CollectionFolder, "CollectionFolder"},
    {MediaItemKind::UserView, "UserView"},
    {MediaItemKind::BoxSet, "BoxSet"},
    {MediaItemKind::Playlist, "Playlist"},
    {MediaItemKind::Person, "Person"},
    {MediaItemKind::Genre, "Genre"},
    {MediaItemKind::MusicVideo, "MusicVideo"},
    {MediaItemKind::Trailer, "Trailer"},
    {MediaItemKind::Tag, "Tag"},
}};

std::string_view ImageKindName(MediaImageKind kind) {
    switch (kind) {
    case MediaImageKind::Primary: return "Primary";
    case MediaImageKind::Backdrop: return "Backdrop";
    case MediaImageKind::Thumb: return "Thumb";
    case MediaImageKind::Logo: return "Logo";
    }
    return "Primary";
}

}  // namespace

MediaItemKind MediaItemKindOf(std::string_view typeName) {
    for (const auto& [kind, name] : kKindNames)
        if (name == typeName) return kind;
    return MediaItemKind::Other;
}

std::string_view MediaItemKindName(MediaItemKind kind) {
    for (const auto& [k, name] : kKindNames)
        if (k == kind) return name;
    return {};
}

std::string mapping::ImageAddress(const std::string& server, const MediaImage& image, MediaImageKind kind,
                                  std::int32_t width, const char* widthKey) {
    if (server.empty() || image.ItemId.empty() || image.Tag.empty()) return {};
    return ImageAddress(server, image.ItemId, ImageKindName(kind), image.Tag, width, widthKey, 90);
}

std::string mapping::ImageAddress(const std::string& server, const std::string& itemId, std::string_view typeName,
                                  const std::string& tag, std::int32_t width, std::string_view widthKey, int quality) {
    auto segment = core::TryEscapeUrlSegment(itemId);
    if (!segment) return {};
    return server + "/Items/" + *segment + "/Images/" + std::string(typeName) + "?" + std::string(widthKey) + "=" +
           std::to_string(width) + "&quality=" + std::to_string(quality) + "&tag=" + emby::ApiClient::UrlEncode(tag);
}

}  // namespace rz::app
