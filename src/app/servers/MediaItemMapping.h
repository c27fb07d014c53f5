#pragma once

// Reads the Emby and Jellyfin item records into the program's MediaItem. Both servers name the members
// alike; the overloads below bridge the few types that differ (text or GUID ids, enum or text kinds).
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/servers/MediaServerRecords.h"
#include "core/EnumNames.h"
#include "core/json/Guid.h"
#include "core/json/JsonError.h"
#include "core/json/StringMap.h"

namespace rz::app::mapping {

inline std::string Text(const std::optional<std::string>& value) { return value.value_or(""); }
inline std::string Text(const std::optional<json::Guid>& value) { return value ? value->ToString() : std::string(); }
inline std::string Text(const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : std::string(); }
template <class E>
    requires std::is_enum_v<E>
std::string Text(const std::optional<E>& value) {
    return value ? std::string(core::EnumName(*value)) : std::string();
}
template <class E>
    requires std::is_enum_v<E>
std::string Text(E value) {
    return std::string(core::EnumName(value));
}

// The element of a list entry, which may be optional.
template <class T>
const T* Element(const std::optional<T>& value) {
    return value ? &*value : nullptr;
}
template <class T>
const T* Element(const T& value) {
    return &value;
}

template <class List>
std::string FirstText(const List& list) {
    if (!list) return {};
    for (const auto& entry : *list)
        if (auto* text = Element(entry); text && !text->empty()) return *text;
    return {};
}

inline std::string MapTag(const std::optional<json::StringMap>& tags, std::string_view key) {
    if (!tags) return {};
    auto* value = tags->Find(key);
    return value && *value ? **value : std::string();
}

template <class UserData>
MediaUserData ToUserData(const UserData& data) {
    MediaUserData out;
    out.Played = data.Played.value_or(false);
    out.IsFavorite = data.IsFavorite.value_or(false);
    out.PlaybackPositionTicks = data.PlaybackPositionTicks;
    out.PlayedPercentage = data.PlayedPercentage;
    out.UnplayedItemCount = data.UnplayedItemCount;
    out.LastPlayedDate = data.LastPlayedDate;
    return out;
}

inline void PutImage(MediaItem& item, MediaImageKind kind, std::string owner, std::string tag) {
    if (!owner.empty() && !tag.empty()) item.Images.emplace(kind, MediaImage{std::move(owner), std::move(tag)});
}

// The members the two servers share. The kind and collection names come from the caller.
template <class Dto>
MediaItem ToMediaItem(const Dto& dto, std::string typeName, std::string collectionType) {
    MediaItem item;
    item.Id = Text(dto.Id);
    item.Name = Text(dto.Name);
    item.TypeName = std::move(typeName);
    item.Kind = MediaItemKindOf(item.TypeName);
    item.CollectionType = std::move(collectionType);
    item.IsFolder = dto.IsFolder.value_or(false);
    item.Overview = Text(dto.Overview);
    item.OfficialRating = Text(dto.OfficialRating);
    item.CommunityRating = dto.CommunityRating;
    item.CriticRating = dto.CriticRating;
    item.ProductionYear = dto.ProductionYear;
    item.PremiereDate = dto.PremiereDate;
    item.EndDate = dto.EndDate;
    item.RunTimeTicks = dto.RunTimeTicks;
    item.IndexNumber = dto.IndexNumber;
    item.ParentIndexNumber = dto.ParentIndexNumber;
    item.ChildCount = dto.ChildCount;
    item.ParentId = Text(dto.ParentId);
    item.SeriesId = Text(dto.SeriesId);
    item.SeriesName = Text(dto.SeriesName);
    item.SeasonId = Text(dto.SeasonId);
    item.SeasonName = Text(dto.SeasonName);
    if (dto.GenreItems)
        for (const auto& entry : *dto.GenreItems)
            if (auto* genre = Element(entry); genre && genre->Name) item.Genres.push_back(*genre->Name);
    if (dto.ProductionLocations)
        for (const auto& entry : *dto.ProductionLocations)
            if (auto* place = Element(entry)) item.ProductionLocations.push_back(*place);
    if (dto.ExternalUrls)
        for (const auto& entry : *dto.ExternalUrls)
            if (auto* link = Element(entry)) item.ExternalUrls.push_back({Text(link->Name), Text(link->Url)});
    if (dto.People)
        for (const auto& entry : *dto.People) {
            auto* person = Element(entry);
            if (!person) continue;
            item.People.push_back(
                {Text(person->Id), Text(person->Name), Text(person->Role), Text(person->Type), Text(person->PrimaryImageTag)});
        }
    PutImage(item, MediaImageKind::Primary, item.Id, MapTag(dto.ImageTags, "Primary"));
    PutImage(item, MediaImageKind::Logo, item.Id, MapTag(dto.ImageTags, "Logo"));
    // Episodes and seasons show their series' backdrop and thumb when they have none of their own.
    if (auto own = FirstText(dto.BackdropImageTags); !own.empty())
        PutImage(item, MediaImageKind::Backdrop, item.Id, own);
    else
        PutImage(item, MediaImageKind::Backdrop, Text(dto.ParentBackdropItemId), FirstText(dto.ParentBackdropImageTags));
    if (auto own = MapTag(dto.ImageTags, "Thumb"); !own.empty())
        PutImage(item, MediaImageKind::Thumb, item.Id, own);
    else
        PutImage(item, MediaImageKind::Thumb, Text(dto.ParentThumbItemId), Text(dto.ParentThumbImageTag));
    item.ParentThumb = {Text(dto.ParentThumbItemId), Text(dto.ParentThumbImageTag)};
    if (dto.ParentBackdropImageTags && !dto.ParentBackdropImageTags->empty())
        if (auto* first = Element(dto.ParentBackdropImageTags->front()))
            item.ParentBackdrop = {Text(dto.ParentBackdropItemId), *first};
    if (dto.UserData) item.UserData = ToUserData(*dto.UserData);
    item.OriginalTitle = Text(dto.OriginalTitle);
    if (dto.Studios)
        for (const auto& entry : *dto.Studios)
            if (auto* studio = Element(entry); studio && studio->Name && !studio->Name->empty())
                item.Studios.push_back(*studio->Name);
    if (dto.GenreItems)
        for (const auto& entry : *dto.GenreItems)
            if (auto* genre = Element(entry)) item.GenreItems.push_back({Text(genre->Id), Text(genre->Name)});
    if (dto.BackdropImageTags)
        for (const auto& entry : *dto.BackdropImageTags)
            if (auto* tag = Element(entry)) item.BackdropTags.push_back(*tag);
    item.HasImageTags = dto.ImageTags && !dto.ImageTags->empty();
    if (dto.ProviderIds)
        for (const auto& [name, value] : dto.ProviderIds->Entries()) item.ProviderIds.emplace_back(name, value.value_or(""));
    return item;
}

// A reply of a list query with neither an item list nor a count (an error object in a 200, say) is
// no empty list: it throws json::JsonError, an unreadable reply. An empty list or a count of 0 is a list.
template <class Result>
void RequireItemList(const Result& result) {
    if (!result.Items && !result.TotalRecordCount)
        throw json::JsonError("The reply has no item list (\"Items\") nor a count.");
}

// A reply that holds no record at all (an empty body or null in a 200) is no answer of the query:
// json::JsonError, never an empty list.
template <class Reply>
const Reply& RequireReply(const std::optional<Reply>& reply) {
    if (!reply) throw json::JsonError("The reply holds no record.");
    return *reply;
}

// One item's reply without its id (an error object in a 200) is no item.
template <class Dto>
const Dto& RequireItem(const Dto& dto) {
    if (!dto.Id) throw json::JsonError("The item reply has no id.");
    return dto;
}

// The answer to a mark is the item's new user data with the mark that was set; one without it (no
// body, an error object in a 200) is unreadable, never the mark taken away.
template <class UserData>
MediaUserData MarkAnswer(const std::optional<UserData>& data, std::optional<bool> UserData::*mark) {
    if (!data || !((*data).*mark)) throw json::JsonError("The reply to a mark holds no user data with it.");
    return ToUserData(*data);
}

template <class List, class Convert>
std::vector<MediaItem> ToMediaItems(const List& list, Convert convert) {
    std::vector<MediaItem> out;
    if (!list) return out;
    for (const auto& entry : *list)
        if (auto* dto = Element(entry)) out.push_back(convert(*dto));
    return out;
}

// "scheme://host/…/Items/{id}/Images/{kind}?{widthKey}={width}&quality=90&tag={tag}"; empty when the
// server, the item id or the tag is.
std::string ImageAddress(const std::string& server, const MediaImage& image, MediaImageKind kind, std::int32_t width,
                         const char* widthKey);
// The same address from its parts, at the given quality, whichever of them is empty; empty for an item
// id of "." or "..", which would ask another path.
std::string ImageAddress(const std::string& server, const std::string& itemId, std::string_view typeName,
                         const std::string& tag, std::int32_t width, std::string_view widthKey, int quality);

}  // namespace rz::app::mapping
