#pragma once

// Emby records: library administration: library options, virtual folders and their edit requests, media folders,
// file-system browsing and thumbnail sets.
// Members are listed in wire order; the descriptors are in RecordsLibraryAdmin.cpp.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clients/emby/Enums.h"
#include "clients/emby/RecordCodec.h"
#include "clients/emby/RecordsLibrary.h"
#include "core/json/DateTimeOffset.h"
#include "core/json/Record.h"
#include "core/json/StringMap.h"

namespace rz::emby {

struct DefaultDirectoryBrowserInfo {
    json::Text Path;
};

struct GetDirectoryContents {
    json::Text Username;
    json::Text Password;
};

struct IOFileSystemEntryInfo {
    json::Text Name;
    json::Text Path;
    emby::IOFileSystemEntryType Type{};
};

struct MediaPathInfo {
    json::Text Path;
    json::Text NetworkPath;
    json::Text Username;
    json::Text Password;
};

struct LibraryAddMediaPath {
    json::Text Id;
    json::Text Path;
    std::optional<emby::MediaPathInfo> PathInfo;
    std::optional<bool> RefreshLibrary;
};

struct TypeOptions {
    json::Text Type;
    json::List<std::string> MetadataFetchers;
    json::List<std::string> MetadataFetcherOrder;
    json::List<std::string> ImageFetchers;
    json::List<std::string> ImageFetcherOrder;
    json::List<emby::ImageOption> ImageOptions;
};

struct LibraryOptions {
    std::optional<bool> EnableArchiveMediaFiles;
    std::optional<bool> EnablePhotos;
    std::optional<bool> EnableRealtimeMonitor;
    std::optional<bool> EnableMarkerDetection;
    std::optional<bool> EnableMarkerDetectionDuringLibraryScan;
    std::optional<std::int32_t> IntroDetectionFingerprintLength;
    std::optional<bool> EnableChapterImageExtraction;
    std::optional<bool> ExtractChapterImagesDuringLibraryScan;
    std::optional<bool> DownloadImagesInAdvance;
    std::optional<bool> CacheImages;
    json::List<emby::MediaPathInfo> PathInfos;
    std::optional<bool> IgnoreHiddenFiles;
    json::List<std::string> IgnoreFileExtensions;
    std::optional<bool> SaveLocalMetadata;
    std::optional<bool> SaveMetadataHidden;
    std::optional<bool> SaveLocalThumbnailSets;
    std::optional<bool> ImportPlaylists;
    std::optional<bool> EnableAutomaticSeriesGrouping;
    std::optional<bool> ShareEmbeddedMusicAlbumImages;
    std::optional<bool> EnableEmbeddedTitles;
    std::optional<bool> EnableAudioResume;
    std::optional<bool> AutoGenerateChapters;
    std::optional<std::int32_t> AutoGenerateChapterIntervalMinutes;
    std::optional<std::int32_t> AutomaticRefreshIntervalDays;
    std::optional<std::int32_t> PlaceholderMetadataRefreshIntervalDays;
    json::Text PreferredMetadataLanguage;
    json::Text PreferredImageLanguage;
    json::Text ContentType;
    json::Text MetadataCountryCode;
    json::List<std::string> MetadataSavers;
    json::List<std::string> DisabledLocalMetadataReaders;
    json::List<std::string> LocalMetadataReaderOrder;
    json::List<std::string> DisabledLyricsFetchers;
    std::optional<bool> SaveLyricsWithMedia;
    std::optional<std::int32_t> LyricsDownloadMaxAgeDays;
    json::List<std::string> LyricsFetcherOrder;
    json::List<std::string> LyricsDownloadLanguages;
    json::List<std::string> DisabledSubtitleFetchers;
    json::List<std::string> SubtitleFetcherOrder;
    std::optional<bool> SkipSubtitlesIfEmbeddedSubtitlesPresent;
    std::optional<bool> SkipSubtitlesIfAudioTrackMatches;
    json::List<std::string> SubtitleDownloadLanguages;
    std::optional<std::int32_t> SubtitleDownloadMaxAgeDays;
    std::optional<bool> RequirePerfectSubtitleMatch;
    std::optional<bool> SaveSubtitlesWithMedia;
    std::optional<bool> ForcedSubtitlesOnly;
    std::optional<bool> HearingImpairedSubtitlesOnly;
    json::List<emby::TypeOptions> TypeOptions;
    std::optional<bool> CollapseSingleItemFolders;
    std::optional<bool> EnableAdultMetadata;
    std::optional<bool> ImportCollections;
    std::optional<bool> EnableMultiVersionByFiles;
    std::optional<bool> EnableMultiVersionByMetadata;
    std::optional<bool> EnableMultiPartItems;
    std::optional<std::int32_t> MinCollectionItems;
    json::Text MusicFolderStructure;
    std::optional<std::int32_t> MinResumePct;
    std::optional<std::int32_t> MaxResumePct;
    std::optional<std::int32_t> MinResumeDurationSeconds;
    std::optional<std::int32_t> ThumbnailImagesIntervalSeconds;
    std::optional<std::int32_t> SampleIgnoreSize;
};

struct LibraryAddVirtualFolder {
    json::Text Name;
    json::Text CollectionType;
    std::optional<bool> RefreshLibrary;
    json::List<std::string> Paths;
    std::optional<emby::LibraryOptions> LibraryOptions;
};

struct LibraryDeleteInfo {
    json::List<std::string> Paths;
};

struct LibrarySubFolder {
    json::Text Name;
    json::Text Id;
    json::Text Path;
    std::optional<bool> IsUserAccessConfigurable;
};

struct LibraryMediaFolder {
    json::Text Name;
    json::Text Id;
    json::Text Guid;
    json::List<emby::LibrarySubFolder> SubFolders;
    std::optional<bool> IsUserAccessConfigurable;
};

struct LibraryMediaUpdateInfo {
    json::Text Path;
    json::Text UpdateType;
};

struct LibraryOptionInfo {
    json::Text Name;
    json::Text SetupUrl;
    std::optional<bool> DefaultEnabled;
    std::optional<std::vector<emby::MetadataFeatures>> Features;
};

struct LibraryTypeOptions {
    json::Text Type;
    json::List<emby::LibraryOptionInfo> MetadataFetchers;
    json::List<emby::LibraryOptionInfo> ImageFetchers;
    std::optional<std::vector<emby::ImageType>> SupportedImageTypes;
    json::List<emby::ImageOption> DefaultImageOptions;
};

struct LibraryOptionsResult {
    json::List<emby::LibraryOptionInfo> MetadataSavers;
    json::List<emby::LibraryOptionInfo> MetadataReaders;
    json::List<emby::LibraryOptionInfo> SubtitleFetchers;
    json::List<emby::LibraryOptionInfo> LyricsFetchers;
    json::List<emby::LibraryTypeOptions> TypeOptions;
    std::optional<emby::LibraryOptions> DefaultLibraryOptions;
};

struct LibraryPostUpdatedMedia {
    json::List<emby::LibraryMediaUpdateInfo> Updates;
};

struct LibraryRemoveMediaPath {
    json::Text Id;
    json::Text Path;
    std::optional<bool> RefreshLibrary;
};

struct LibraryRemoveVirtualFolder {
    json::Text Id;
    std::optional<bool> RefreshLibrary;
};

struct LibraryRenameVirtualFolder {
    json::Text Id;
    json::Text NewName;
};

struct LibraryUpdateLibraryOptions {
    json::Text Id;
    std::optional<emby::LibraryOptions> LibraryOptions;
};

struct LibraryUpdateMediaPath {
    json::Text Id;
    std::optional<emby::MediaPathInfo> PathInfo;
};

struct VirtualFolderInfo {
    json::Text Name;
    json::List<std::string> Locations;
    json::Text CollectionType;
    std::optional<emby::LibraryOptions> LibraryOptions;
    json::Text ItemId;
    json::Text Id;
    json::Text Guid;
    json::Text PrimaryImageItemId;
    json::Text PrimaryImageTag;
    std::optional<double> RefreshProgress;
    json::Text RefreshStatus;
};

struct QueryResultVirtualFolderInfo {
    json::List<emby::VirtualFolderInfo> Items;
    std::optional<std::int32_t> TotalRecordCount;
};

struct RokuMetadataApiThumbnailInfo {
    std::optional<std::int64_t> PositionTicks;
    json::Text ImageTag;
};

struct RokuMetadataApiThumbnailSetInfo {
    std::optional<double> AspectRatio;
    json::List<emby::RokuMetadataApiThumbnailInfo> Thumbnails;
};

struct ValidatePath {
    std::optional<bool> ValidateWriteable;
    std::optional<bool> IsFile;
    json::Text Username;
    json::Text Password;
};

}  // namespace rz::emby

RZ_EMBY_DECLARE_RECORD(rz::emby::DefaultDirectoryBrowserInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::GetDirectoryContents)
RZ_EMBY_DECLARE_RECORD(rz::emby::IOFileSystemEntryInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::MediaPathInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::LibraryAddMediaPath)
RZ_EMBY_DECLARE_RECORD(rz::emby::TypeOptions)
RZ_EMBY_DECLARE_RECORD(rz::emby::LibraryOptions)
RZ_EMBY_DECLARE_RECORD(rz::emby::LibraryAddVirtualFolder)
RZ_EMBY_DECLARE_RECORD(rz::emby::LibraryDeleteInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::LibrarySubFolder)
RZ_EMBY_DECLARE_RECORD(rz::emby::LibraryMediaFolder)
RZ_EMBY_DECLARE_RECORD(rz::emby::LibraryMediaUpdateInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::LibraryOptionInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::LibraryTypeOptions)
RZ_EMBY_DECLARE_RECORD(rz::emby::LibraryOptionsResult)
RZ_EMBY_DECLARE_RECORD(rz::emby::LibraryPostUpdatedMedia)
RZ_EMBY_DECLARE_RECORD(rz::emby::LibraryRemoveMediaPath)
RZ_EMBY_DECLARE_RECORD(rz::emby::LibraryRemoveVirtualFolder)
RZ_EMBY_DECLARE_RECORD(rz::emby::LibraryRenameVirtualFolder)
RZ_EMBY_DECLARE_RECORD(rz::emby::LibraryUpdateLibraryOptions)
RZ_EMBY_DECLARE_RECORD(rz::emby::LibraryUpdateMediaPath)
RZ_EMBY_DECLARE_RECORD(rz::emby::VirtualFolderInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::QueryResultVirtualFolderInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::RokuMetadataApiThumbnailInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::RokuMetadataApiThumbnailSetInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::ValidatePath)
