// Descriptors of the Emby records: library administration: library options, virtual folders and their edit requests,
// media folders, file-system browsing and thumbnail sets.
#include "clients/emby/RecordsLibraryAdmin.h"

RZ_RECORD(rz::emby::DefaultDirectoryBrowserInfo,
          RZ_FIELD(Path))
RZ_EMBY_DEFINE_RECORD(rz::emby::DefaultDirectoryBrowserInfo)

RZ_RECORD(rz::emby::GetDirectoryContents,
          RZ_FIELD(Username),
          RZ_FIELD(Password, rz::json::Secret))
RZ_EMBY_DEFINE_RECORD(rz::emby::GetDirectoryContents)

RZ_RECORD(rz::emby::IOFileSystemEntryInfo,
          RZ_FIELD(Name),
          RZ_FIELD(Path),
          RZ_FIELD(Type))
RZ_EMBY_DEFINE_RECORD(rz::emby::IOFileSystemEntryInfo)

RZ_RECORD(rz::emby::MediaPathInfo,
          RZ_FIELD(Path),
          RZ_FIELD(NetworkPath),
          RZ_FIELD(Username),
          RZ_FIELD(Password, rz::json::Secret))
RZ_EMBY_DEFINE_RECORD(rz::emby::MediaPathInfo)

RZ_RECORD(rz::emby::LibraryAddMediaPath,
          RZ_FIELD(Id),
          RZ_FIELD(Path),
          RZ_FIELD(PathInfo),
          RZ_FIELD(RefreshLibrary))
RZ_EMBY_DEFINE_RECORD(rz::emby::LibraryAddMediaPath)

RZ_RECORD(rz::emby::TypeOptions,
          RZ_FIELD(Type),
          RZ_FIELD(MetadataFetchers),
          RZ_FIELD(MetadataFetcherOrder),
          RZ_FIELD(ImageFetchers),
          RZ_FIELD(ImageFetcherOrder),
          RZ_FIELD(ImageOptions))
RZ_EMBY_DEFINE_RECORD(rz::emby::TypeOptions)

RZ_RECORD(rz::emby::LibraryOptions,
          RZ_FIELD(EnableArchiveMediaFiles),
          RZ_FIELD(EnablePhotos),
          RZ_FIELD(EnableRealtimeMonitor),
          RZ_FIELD(EnableMarkerDetection),
          RZ_FIELD(EnableMarkerDetectionDuringLibraryScan),
          RZ_FIELD(IntroDetectionFingerprintLength),
          RZ_FIELD(EnableChapterImageExtraction),
          RZ_FIELD(ExtractChapterImagesDuringLibraryScan),
          RZ_FIELD(DownloadImagesInAdvance),
          RZ_FIELD(CacheImages),
          RZ_FIELD(PathInfos),
          RZ_FIELD(IgnoreHiddenFiles),
          RZ_FIELD(IgnoreFileExtensions),
          RZ_FIELD(SaveLocalMetadata),
          RZ_FIELD(SaveMetadataHidden),
          RZ_FIELD(SaveLocalThumbnailSets),
          RZ_FIELD(ImportPlaylists),
          RZ_FIELD(EnableAutomaticSeriesGrouping),
          RZ_FIELD(ShareEmbeddedMusicAlbumImages),
          RZ_FIELD(EnableEmbeddedTitles),
          RZ_FIELD(EnableAudioResume),
          RZ_FIELD(AutoGenerateChapters),
          RZ_FIELD(AutoGenerateChapterIntervalMinutes),
          RZ_FIELD(AutomaticRefreshIntervalDays),
          RZ_FIELD(PlaceholderMetadataRefreshIntervalDays),
          RZ_FIELD(PreferredMetadataLanguage),
          RZ_FIELD(PreferredImageLanguage),
          RZ_FIELD(ContentType),
          RZ_FIELD(MetadataCountryCode),
          RZ_FIELD(MetadataSavers),
          RZ_FIELD(DisabledLocalMetadataReaders),
          RZ_FIELD(LocalMetadataReaderOrder),
          RZ_FIELD(DisabledLyricsFetchers),
          RZ_FIELD(SaveLyricsWithMedia),
          RZ_FIELD(LyricsDownloadMaxAgeDays),
          RZ_FIELD(LyricsFetcherOrder),
          RZ_FIELD(LyricsDownloadLanguages),
          RZ_FIELD(DisabledSubtitleFetchers),
          RZ_FIELD(SubtitleFetcherOrder),
          RZ_FIELD(SkipSubtitlesIfEmbeddedSubtitlesPresent),
          RZ_FIELD(SkipSubtitlesIfAudioTrackMatches),
          RZ_FIELD(SubtitleDownloadLanguages),
          RZ_FIELD(SubtitleDownloadMaxAgeDays),
          RZ_FIELD(RequirePerfectSubtitleMatch),
          RZ_FIELD(SaveSubtitlesWithMedia),
          RZ_FIELD(ForcedSubtitlesOnly),
          RZ_FIELD(HearingImpairedSubtitlesOnly),
          RZ_FIELD(TypeOptions),
          RZ_FIELD(CollapseSingleItemFolders),
          RZ_FIELD(EnableAdultMetadata),
          RZ_FIELD(ImportCollections),
          RZ_FIELD(EnableMultiVersionByFiles),
          RZ_FIELD(EnableMultiVersionByMetadata),
          RZ_FIELD(EnableMultiPartItems),
          RZ_FIELD(MinCollectionItems),
          RZ_FIELD(MusicFolderStructure),
          RZ_FIELD(MinResumePct),
          RZ_FIELD(MaxResumePct),
          RZ_FIELD(MinResumeDurationSeconds),
          RZ_FIELD(ThumbnailImagesIntervalSeconds),
          RZ_FIELD(SampleIgnoreSize))
RZ_EMBY_DEFINE_RECORD(rz::emby::LibraryOptions)

RZ_RECORD(rz::emby::LibraryAddVirtualFolder,
          RZ_FIELD(Name),
          RZ_FIELD(CollectionType),
          RZ_FIELD(RefreshLibrary),
          RZ_FIELD(Paths),
          RZ_FIELD(LibraryOptions))
RZ_EMBY_DEFINE_RECORD(rz::emby::LibraryAddVirtualFolder)

RZ_RECORD(rz::emby::LibraryDeleteInfo,
          RZ_FIELD(Paths))
RZ_EMBY_DEFINE_RECORD(rz::emby::LibraryDeleteInfo)

RZ_RECORD(rz::emby::LibrarySubFolder,
          RZ_FIELD(Name),
          RZ_FIELD(Id),
          RZ_FIELD(Path),
          RZ_FIELD(IsUserAccessConfigurable))
RZ_EMBY_DEFINE_RECORD(rz::emby::LibrarySubFolder)

RZ_RECORD(rz::emby::LibraryMediaFolder,
          RZ_FIELD(Name),
          RZ_FIELD(Id),
          RZ_FIELD(Guid),
          RZ_FIELD(SubFolders),
          RZ_FIELD(IsUserAccessConfigurable))
RZ_EMBY_DEFINE_RECORD(rz::emby::LibraryMediaFolder)

RZ_RECORD(rz::emby::LibraryMediaUpdateInfo,
          RZ_FIELD(Path),
          RZ_FIELD(UpdateType))
RZ_EMBY_DEFINE_RECORD(rz::emby::LibraryMediaUpdateInfo)

RZ_RECORD(rz::emby::LibraryOptionInfo,
          RZ_FIELD(Name),
          RZ_FIELD(SetupUrl),
          RZ_FIELD(DefaultEnabled),
          RZ_FIELD(Features))
RZ_EMBY_DEFINE_RECORD(rz::emby::LibraryOptionInfo)

RZ_RECORD(rz::emby::LibraryTypeOptions,
          RZ_FIELD(Type),
          RZ_FIELD(MetadataFetchers),
          RZ_FIELD(ImageFetchers),
          RZ_FIELD(SupportedImageTypes),
          RZ_FIELD(DefaultImageOptions))
RZ_EMBY_DEFINE_RECORD(rz::emby::LibraryTypeOptions)

RZ_RECORD(rz::emby::LibraryOptionsResult,
          RZ_FIELD(MetadataSavers),
          RZ_FIELD(MetadataReaders),
          RZ_FIELD(SubtitleFetchers),
          RZ_FIELD(LyricsFetchers),
          RZ_FIELD(TypeOptions),
          RZ_FIELD(DefaultLibraryOptions))
RZ_EMBY_DEFINE_RECORD(rz::emby::LibraryOptionsResult)

RZ_RECORD(rz::emby::LibraryPostUpdatedMedia,
          RZ_FIELD(Updates))
RZ_EMBY_DEFINE_RECORD(rz::emby::LibraryPostUpdatedMedia)

RZ_RECORD(rz::emby::LibraryRemoveMediaPath,
          RZ_FIELD(Id),
          RZ_FIELD(Path),
          RZ_FIELD(RefreshLibrary))
RZ_EMBY_DEFINE_RECORD(rz::emby::LibraryRemoveMediaPath)

RZ_RECORD(rz::emby::LibraryRemoveVirtualFolder,
          RZ_FIELD(Id),
          RZ_FIELD(RefreshLibrary))
RZ_EMBY_DEFINE_RECORD(rz::emby::LibraryRemoveVirtualFolder)

RZ_RECORD(rz::emby::LibraryRenameVirtualFolder,
          RZ_FIELD(Id),
          RZ_FIELD(NewName))
RZ_EMBY_DEFINE_RECORD(rz::emby::LibraryRenameVirtualFolder)

RZ_RECORD(rz::emby::LibraryUpdateLibraryOptions,
          RZ_FIELD(Id),
          RZ_FIELD(LibraryOptions))
RZ_EMBY_DEFINE_RECORD(rz::emby::LibraryUpdateLibraryOptions)

RZ_RECORD(rz::emby::LibraryUpdateMediaPath,
          RZ_FIELD(Id),
          RZ_FIELD(PathInfo))
RZ_EMBY_DEFINE_RECORD(rz::emby::LibraryUpdateMediaPath)

RZ_RECORD(rz::emby::VirtualFolderInfo,
          RZ_FIELD(Name),
          RZ_FIELD(Locations),
          RZ_FIELD(CollectionType),
          RZ_FIELD(LibraryOptions),
          RZ_FIELD(ItemId),
          RZ_FIELD(Id),
          RZ_FIELD(Guid),
          RZ_FIELD(PrimaryImageItemId),
          RZ_FIELD(PrimaryImageTag),
          RZ_FIELD(RefreshProgress),
          RZ_FIELD(RefreshStatus))
RZ_EMBY_DEFINE_RECORD(rz::emby::VirtualFolderInfo)

RZ_RECORD(rz::emby::QueryResultVirtualFolderInfo,
          RZ_FIELD(Items),
          RZ_FIELD(TotalRecordCount))
RZ_EMBY_DEFINE_RECORD(rz::emby::QueryResultVirtualFolderInfo)

RZ_RECORD(rz::emby::RokuMetadataApiThumbnailInfo,
          RZ_FIELD(PositionTicks),
          RZ_FIELD(ImageTag))
RZ_EMBY_DEFINE_RECORD(rz::emby::RokuMetadataApiThumbnailInfo)

RZ_RECORD(rz::emby::RokuMetadataApiThumbnailSetInfo,
          RZ_FIELD(AspectRatio),
          RZ_FIELD(Thumbnails))
RZ_EMBY_DEFINE_RECORD(rz::emby::RokuMetadataApiThumbnailSetInfo)

RZ_RECORD(rz::emby::ValidatePath,
          RZ_FIELD(ValidateWriteable),
          RZ_FIELD(IsFile),
          RZ_FIELD(Username),
          RZ_FIELD(Password, rz::json::Secret))
RZ_EMBY_DEFINE_RECORD(rz::emby::ValidatePath)
