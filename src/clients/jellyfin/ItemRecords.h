/*
 * Holds plain data records that the JSON reader fills from item replies, and the RZ_RECORD lists
 * that tell it which members to fill. Members are optional throughout, so a caller can tell a
 * value the server left out from a zero or false, and must test before use. BaseItemDto nests the
 * smaller records, and BaseItemDtoQueryResult wraps a list of it.
 */
#pragma once

// Library item records of the Jellyfin server, with the members the program reads. Keys are the
// member names (PascalCase, as the server writes them). GUID members hold no value for an absent or
// all-zero id.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clients/jellyfin/JellyfinContract.h"
#include "clients/jellyfin/JellyfinEnums.h"
#include "core/json/Record.h"

namespace rz::jellyfin {

using TextList = std::optional<std::vector<std::string>>;

// The signed-in user's data of one item.
struct UserItemDataDto {
    std::optional<double> PlayedPercentage;
    std::optional<std::int32_t> UnplayedItemCount;
    // Resume position in ticks of 100 nanoseconds: 10,000,000 make a second, so 900,000,000 is 90
    // seconds.
    std::optional<std::int64_t> PlaybackPositionTicks;
    std::optional<bool> IsFavorite;
    std::optional<json::DateTimeOffset> LastPlayedDate;
    std::optional<bool> Played;
};

// A person credited on an item.
struct BaseItemPerson {
    json::Text Name;
    OptionalGuid Id;
    json::Text Role;
    std::optional<PersonKind> Type;
    json::Text PrimaryImageTag;
};

// A studio or genre reference.
struct NameGuidPair {
    json::Text Name;
    OptionalGuid Id;
};

struct ExternalUrl {
    json::Text Name;
    json::Text Url;
};

struct ChapterInfo {
    // Offset from the start of the item, in the same ticks as PlaybackPositionTicks; 3,000,000,000
    // is five minutes.
    std::optional<std::int64_t> StartPositionTicks;
    json::Text Name;
    json::Text ImagePath;
    std::optional<json::DateTimeOffset> ImageDateModified;
    json::Text ImageTag;
};

// One library item: a movie, series, season, episode, folder, box set, person, genre, view, ...
struct BaseItemDto {
    json::Text Name;
    json::Text OriginalTitle;
    OptionalGuid Id;
    std::optional<json::DateTimeOffset> PremiereDate;
    std::optional<std::vector<ExternalUrl>> ExternalUrls;
    std::optional<float> CriticRating;
    TextList ProductionLocations;
    json::Text OfficialRating;
    json::Text Overview;
    std::optional<float> CommunityRating;
    // Length in 100-nanosecond ticks; dividing by 600,000,000 gives minutes, so 54,000,000,000 is
    // 90 minutes. It needs 64 bits, since a signed 32-bit count would overflow after about 214
    // seconds.
    std::optional<std::int64_t> RunTimeTicks;
    std::optional<std::int32_t> ProductionYear;
    // For an episode this is its number within the season and ParentIndexNumber is the season's
    // number: S02E05 has 5 and 2.
    std::optional<std::int32_t> IndexNumber;
    std::optional<std::int32_t> ParentIndexNumber;
    std::optional<json::StringMap> ProviderIds;
    std::optional<bool> IsFolder;
    OptionalGuid ParentId;
    std::optional<BaseItemKind> Type;
    std::optional<std::vector<BaseItemPerson>> People;
    std::optional<std::vector<NameGuidPair>> Studios;
    std::optional<std::vector<NameGuidPair>> GenreItems;
    // The item whose backdrops can be shown for this one; ParentBackdropImageTags holds the tags
    // of that item's images, so the two are used together.
    OptionalGuid ParentBackdropItemId;
    TextList ParentBackdropImageTags;
    std::optional<UserItemDataDto> UserData;
    std::optional<std::int32_t> ChildCount;
    json::Text SeriesName;
    OptionalGuid SeriesId;
    OptionalGuid SeasonId;
    TextList Tags;
    // The type is written with its namespace because the member has the same name and hides it
    // inside the struct.
    std::optional<jellyfin::CollectionType> CollectionType;
    json::Text SeasonName;
    // Image type name to tag.
    std::optional<json::StringMap> ImageTags;
    TextList BackdropImageTags;
    OptionalGuid ParentThumbItemId;
    json::Text ParentThumbImageTag;
    std::optional<std::vector<ChapterInfo>> Chapters;
    std::optional<json::DateTimeOffset> EndDate;
};

// One page of items.
struct BaseItemDtoQueryResult {
    std::optional<std::vector<BaseItemDto>> Items;
    // Number of matches on the server, which can exceed the size of Items when a limit was given.
    std::optional<std::int32_t> TotalRecordCount;
    // Position of the first entry of Items within the full result: with 100 here and 50 items, the
    // next page starts at 150.
    std::optional<std::int32_t> StartIndex;
};

// Item counts of the user's libraries.
struct ItemCounts {
    std::optional<std::int32_t> MovieCount;
    std::optional<std::int32_t> SeriesCount;
    std::optional<std::int32_t> EpisodeCount;
};

}  // namespace rz::jellyfin

// Binds the members to JSON, so a member added to a struct also needs an RZ_FIELD entry here. Each
// OptionalGuid member names GuidConverter explicitly, which turns an empty string or empty GUID
// into no value; without it the member would not get that treatment. The lists stand outside the
// namespace, hence the fully qualified names.
RZ_RECORD(rz::jellyfin::UserItemDataDto, RZ_FIELD(PlayedPercentage), RZ_FIELD(UnplayedItemCount),
          RZ_FIELD(PlaybackPositionTicks), RZ_FIELD(IsFavorite), RZ_FIELD(LastPlayedDate), RZ_FIELD(Played))
RZ_RECORD(rz::jellyfin::BaseItemPerson, RZ_FIELD(Name), RZ_FIELD(Id, rz::jellyfin::GuidConverter), RZ_FIELD(Role),
          RZ_FIELD(Type), RZ_FIELD(PrimaryImageTag))
RZ_RECORD(rz::jellyfin::NameGuidPair, RZ_FIELD(Name), RZ_FIELD(Id, rz::jellyfin::GuidConverter))
RZ_RECORD(rz::jellyfin::ExternalUrl, RZ_FIELD(Name), RZ_FIELD(Url))
RZ_RECORD(rz::jellyfin::ChapterInfo, RZ_FIELD(StartPositionTicks), RZ_FIELD(Name), RZ_FIELD(ImagePath),
          RZ_FIELD(ImageDateModified), RZ_FIELD(ImageTag))
RZ_RECORD(rz::jellyfin::BaseItemDto, RZ_FIELD(Name), RZ_FIELD(OriginalTitle),
          RZ_FIELD(Id, rz::jellyfin::GuidConverter), RZ_FIELD(PremiereDate), RZ_FIELD(ExternalUrls),
          RZ_FIELD(CriticRating), RZ_FIELD(ProductionLocations), RZ_FIELD(OfficialRating), RZ_FIELD(Overview),
          RZ_FIELD(CommunityRating), RZ_FIELD(RunTimeTicks), RZ_FIELD(ProductionYear), RZ_FIELD(IndexNumber),
          RZ_FIELD(ParentIndexNumber), RZ_FIELD(ProviderIds), RZ_FIELD(IsFolder),
          RZ_FIELD(ParentId, rz::jellyfin::GuidConverter), RZ_FIELD(Type), RZ_FIELD(People), RZ_FIELD(Studios),
          RZ_FIELD(GenreItems), RZ_FIELD(ParentBackdropItemId, rz::jellyfin::GuidConverter),
          RZ_FIELD(ParentBackdropImageTags), RZ_FIELD(UserData), RZ_FIELD(ChildCount), RZ_FIELD(SeriesName),
          RZ_FIELD(SeriesId, rz::jellyfin::GuidConverter), RZ_FIELD(SeasonId, rz::jellyfin::GuidConverter),
          RZ_FIELD(Tags), RZ_FIELD(CollectionType), RZ_FIELD(SeasonName), RZ_FIELD(ImageTags),
          RZ_FIELD(BackdropImageTags), RZ_FIELD(ParentThumbItemId, rz::jellyfin::GuidConverter),
          RZ_FIELD(ParentThumbImageTag), RZ_FIELD(Chapters), RZ_FIELD(EndDate))
RZ_RECORD(rz::jellyfin::BaseItemDtoQueryResult, RZ_FIELD(Items), RZ_FIELD(TotalRecordCount), RZ_FIELD(StartIndex))
RZ_RECORD(rz::jellyfin::ItemCounts, RZ_FIELD(MovieCount), RZ_FIELD(SeriesCount), RZ_FIELD(EpisodeCount))
