#pragma once

// Emby records: library items, people, user data, tags, counts, collections and playlists.
// Members are listed in wire order; the descriptors are in RecordsLibrary.cpp.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clients/emby/Enums.h"
#include "clients/emby/RecordCodec.h"
#include "clients/emby/RecordsMedia.h"
#include "core/json/DateTimeOffset.h"
#include "core/json/Record.h"
#include "core/json/StringMap.h"

namespace rz::emby {

struct BaseItemPerson {
    json::Text Name;
    json::Text Id;
    json::Text Role;
    emby::PersonType Type{};
    json::Text PrimaryImageTag;
};

struct ExternalUrl {
    json::Text Name;
    json::Text Url;
};

struct MediaUrl {
    json::Text Url;
    json::Text Name;
};

struct NameIdPair {
    json::Text Name;
    json::Text Id;
};

struct NameLongIdPair {
    json::Text Name;
    std::optional<std::int64_t> Id;
};

struct UserItemDataDto {
    std::optional<double> Rating;
    std::optional<double> PlayedPercentage;
    std::optional<std::int32_t> UnplayedItemCount;
    std::optional<std::int64_t> PlaybackPositionTicks;
    std::optional<std::int32_t> PlayCount;
    std::optional<bool> IsFavorite;
    std::optional<json::DateTimeOffset> LastPlayedDate;
    std::optional<bool> Played;
    json::Text Key;
    json::Text ItemId;
    json::Text ServerId;
};

struct BaseItemDto {
    json::Text Name;
    json::Text OriginalTitle;
    json::Text ServerId;
    json::Text Id;
    json::Text Guid;
    json::Text Etag;
    json::Text Prefix;
    json::Text TunerName;
    json::Text PlaylistItemId;
    json::Text ExtraType;
    std::optional<std::int32_t> SortIndexNumber;
    std::optional<std::int32_t> SortParentIndexNumber;
    std::optional<bool> CanDelete;
    std::optional<bool> CanDownload;
    std::optional<bool> CanEditItems;
    std::optional<bool> SupportsResume;
    json::Text PresentationUniqueKey;
    json::Text PreferredMetadataLanguage;
    json::Text PreferredMetadataCountryCode;
    std::optional<bool> SupportsSync;
    emby::SyncJobItemStatus SyncStatus{};
    std::optional<bool> CanManageAccess;
    std::optional<bool> CanLeaveContent;
    std::optional<bool> CanMakePublic;
    json::Text Container;
    json::Text SortName;
    json::Text ForcedSortName;
    emby::Video3DFormat Video3DFormat{};
    std::optional<json::DateTimeOffset> PremiereDate;
    json::List<emby::ExternalUrl> ExternalUrls;
    json::List<emby::MediaSourceInfo> MediaSources;
    std::optional<float> CriticRating;
    std::optional<std::int64_t> GameSystemId;
    std::optional<bool> AsSeries;
    json::Text GameSystem;
    json::List<std::string> ProductionLocations;
    json::Text Path;
    json::Text OfficialRating;
    json::Text CustomRating;
    json::Text ChannelId;
    json::Text ChannelName;
    json::Text Overview;
    json::List<std::string> Taglines;
    json::List<std::string> Genres;
    std::optional<float> CommunityRating;
    std::optional<std::int64_t> RunTimeTicks;
    std::optional<std::int64_t> Size;
    json::Text FileName;
    std::optional<std::int32_t> Bitrate;
    std::optional<std::int32_t> ProductionYear;
    json::Text Number;
    json::Text ChannelNumber;
    std::optional<std::int32_t> IndexNumber;
    std::optional<std::int32_t> IndexNumberEnd;
    std::optional<std::int32_t> ParentIndexNumber;
    json::List<emby::MediaUrl> RemoteTrailers;
    std::optional<json::StringMap> ProviderIds;
    std::optional<bool> IsFolder;
    json::Text ParentId;
    json::Text Type;
    json::List<emby::BaseItemPerson> People;
    json::List<emby::NameLongIdPair> Studios;
    json::List<emby::NameLongIdPair> GenreItems;
    json::List<emby::NameLongIdPair> TagItems;
    json::Text ParentLogoItemId;
    json::Text ParentBackdropItemId;
    json::List<std::string> ParentBackdropImageTags;
    std::optional<std::int32_t> LocalTrailerCount;
    std::optional<emby::UserItemDataDto> UserData;
    std::optional<std::int32_t> RecursiveItemCount;
    std::optional<std::int32_t> ChildCount;
    std::optional<std::int32_t> SeasonCount;
    json::Text SeriesName;
    json::Text SeriesId;
    json::Text SeasonId;
    std::optional<std::int32_t> SpecialFeatureCount;
    json::Text DisplayPreferencesId;
    json::Text Status;
    std::optional<std::vector<emby::DayOfWeek>> AirDays;
    json::List<std::string> Tags;
    std::optional<double> PrimaryImageAspectRatio;
    json::List<std::string> Artists;
    json::List<emby::NameIdPair> ArtistItems;
    json::List<emby::NameIdPair> Composers;
    json::Text Album;
    json::Text CollectionType;
    json::Text DisplayOrder;
    json::Text AlbumId;
    json::Text AlbumPrimaryImageTag;
    json::Text SeriesPrimaryImageTag;
    json::Text AlbumArtist;
    json::List<emby::NameIdPair> AlbumArtists;
    json::Text SeasonName;
    json::List<emby::MediaStream> MediaStreams;
    std::optional<std::int32_t> PartCount;
    std::optional<json::StringMap> ImageTags;
    json::List<std::string> BackdropImageTags;
    json::Text ParentLogoImageTag;
    json::Text SeriesStudio;
    json::Text PrimaryImageItemId;
    json::Text PrimaryImageTag;
    json::Text ParentThumbItemId;
    json::Text ParentThumbImageTag;
    json::List<emby::ChapterInfo> Chapters;
    emby::LocationType LocationType{};
    json::Text MediaType;
    std::optional<json::DateTimeOffset> EndDate;
    std::optional<std::vector<emby::MetadataFields>> LockedFields;
    std::optional<bool> LockData;
    std::optional<std::int32_t> Width;
    std::optional<std::int32_t> Height;
    json::Text CameraMake;
    json::Text CameraModel;
    json::Text Software;
    std::optional<double> ExposureTime;
    std::optional<double> FocalLength;
    emby::DrawingImageOrientation ImageOrientation{};
    std::optional<double> Aperture;
    std::optional<double> ShutterSpeed;
    std::optional<double> Latitude;
    std::optional<double> Longitude;
    std::optional<double> Altitude;
    std::optional<std::int32_t> IsoSpeedRating;
    json::Text SeriesTimerId;
    json::Text ChannelPrimaryImageTag;
    std::optional<json::DateTimeOffset> StartDate;
    std::optional<double> CompletionPercentage;
    std::optional<bool> IsRepeat;
    std::optional<bool> IsNew;
    json::Text EpisodeTitle;
    std::optional<bool> IsMovie;
    std::optional<bool> IsSports;
    std::optional<bool> IsSeries;
    std::optional<bool> IsLive;
    std::optional<bool> IsNews;
    std::optional<bool> IsKids;
    std::optional<bool> IsPremiere;
    emby::LiveTvTimerType TimerType{};
    std::optional<bool> Disabled;
    json::Text ManagementId;
    json::Text TimerId;
    std::shared_ptr<emby::BaseItemDto> CurrentProgram;
    std::optional<std::int32_t> MovieCount;
    std::optional<std::int32_t> SeriesCount;
    std::optional<std::int32_t> AlbumCount;
    std::optional<std::int32_t> SongCount;
    std::optional<std::int32_t> MusicVideoCount;
    json::List<std::string> Subviews;
    json::Text ListingsProviderId;
    json::Text ListingsChannelId;
    json::Text ListingsPath;
    json::Text ListingsId;
    json::Text ListingsChannelName;
    json::Text ListingsChannelNumber;
    json::Text AffiliateCallSign;
    json::Text AdditionalArgs;
};

struct ThemeMediaResult {
    std::optional<std::int64_t> OwnerId;
    json::List<emby::BaseItemDto> Items;
    std::optional<std::int32_t> TotalRecordCount;
};

struct AllThemeMediaResult {
    std::optional<emby::ThemeMediaResult> ThemeVideosResult;
    std::optional<emby::ThemeMediaResult> ThemeSongsResult;
    std::optional<emby::ThemeMediaResult> SoundtrackSongsResult;
};

struct ApiTagItem {
    json::Text Name;
    json::Text Id;
};

struct NameValuePair {
    json::Text Name;
    json::Text Value;
};

struct ImageOption {
    emby::ImageType Type{};
    std::optional<std::int32_t> Limit;
    std::optional<std::int32_t> MinWidth;
};

struct QueryResultBaseItemDto {
    json::List<emby::BaseItemDto> Items;
    std::optional<std::int32_t> TotalRecordCount;
};

struct UserLibraryTagItem {
    json::Text Name;
    json::Text Id;
};

struct QueryResultUserLibraryTagItem {
    json::List<emby::UserLibraryTagItem> Items;
    std::optional<std::int32_t> TotalRecordCount;
};

struct ItemCounts {
    std::optional<std::int32_t> MovieCount;
    std::optional<std::int32_t> SeriesCount;
    std::optional<std::int32_t> EpisodeCount;
    std::optional<std::int32_t> GameCount;
    std::optional<std::int32_t> ArtistCount;
    std::optional<std::int32_t> ProgramCount;
    std::optional<std::int32_t> GameSystemCount;
    std::optional<std::int32_t> TrailerCount;
    std::optional<std::int32_t> SongCount;
    std::optional<std::int32_t> AlbumCount;
    std::optional<std::int32_t> MusicVideoCount;
    std::optional<std::int32_t> BoxSetCount;
    std::optional<std::int32_t> BookCount;
    std::optional<std::int32_t> ItemCount;
};

struct RecommendationDto {
    json::List<emby::BaseItemDto> Items;
    emby::RecommendationType RecommendationType{};
    json::Text BaselineItemName;
    std::optional<std::int64_t> CategoryId;
};

struct DisplayPreferences {
    json::Text Id;
    json::Text SortBy;
    std::optional<json::StringMap> CustomPrefs;
    emby::SortOrder SortOrder{};
    json::Text _Client;
};

struct CollectionsCollectionCreationResult {
    json::Text Id;
    json::Text Name;
};

struct PlaylistsAddToPlaylistInfo {
    std::optional<std::int32_t> ItemCount;
    std::optional<bool> ContainsDuplicates;
};

struct PlaylistsAddToPlaylistResult {
    json::Text Id;
    std::optional<std::int32_t> ItemAddedCount;
};

struct PlaylistsPlaylistCreationResult {
    json::Text Id;
    json::Text Name;
    std::optional<std::int32_t> ItemAddedCount;
};

}  // namespace rz::emby

RZ_EMBY_DECLARE_RECORD(rz::emby::BaseItemPerson)
RZ_EMBY_DECLARE_RECORD(rz::emby::ExternalUrl)
RZ_EMBY_DECLARE_RECORD(rz::emby::MediaUrl)
RZ_EMBY_DECLARE_RECORD(rz::emby::NameIdPair)
RZ_EMBY_DECLARE_RECORD(rz::emby::NameLongIdPair)
RZ_EMBY_DECLARE_RECORD(rz::emby::UserItemDataDto)
RZ_EMBY_DECLARE_RECORD(rz::emby::BaseItemDto)
RZ_EMBY_DECLARE_RECORD(rz::emby::ThemeMediaResult)
RZ_EMBY_DECLARE_RECORD(rz::emby::AllThemeMediaResult)
RZ_EMBY_DECLARE_RECORD(rz::emby::ApiTagItem)
RZ_EMBY_DECLARE_RECORD(rz::emby::NameValuePair)
RZ_EMBY_DECLARE_RECORD(rz::emby::ImageOption)
RZ_EMBY_DECLARE_RECORD(rz::emby::QueryResultBaseItemDto)
RZ_EMBY_DECLARE_RECORD(rz::emby::UserLibraryTagItem)
RZ_EMBY_DECLARE_RECORD(rz::emby::QueryResultUserLibraryTagItem)
RZ_EMBY_DECLARE_RECORD(rz::emby::ItemCounts)
RZ_EMBY_DECLARE_RECORD(rz::emby::RecommendationDto)
RZ_EMBY_DECLARE_RECORD(rz::emby::DisplayPreferences)
RZ_EMBY_DECLARE_RECORD(rz::emby::CollectionsCollectionCreationResult)
RZ_EMBY_DECLARE_RECORD(rz::emby::PlaylistsAddToPlaylistInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::PlaylistsAddToPlaylistResult)
RZ_EMBY_DECLARE_RECORD(rz::emby::PlaylistsPlaylistCreationResult)
