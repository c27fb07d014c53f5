// Descriptors of the Emby records: library items, people, user data, tags, counts, collections and playlists.
#include "clients/emby/RecordsLibrary.h"
#include "clients/emby/ProviderIds.h"
#include "core/json/Converters.h"

using rz::json::FlexibleLongConverter;

RZ_RECORD(rz::emby::BaseItemPerson,
          RZ_FIELD(Name),
          RZ_FIELD(Id),
          RZ_FIELD(Role),
          RZ_FIELD(Type),
          RZ_FIELD(PrimaryImageTag))
RZ_EMBY_DEFINE_RECORD(rz::emby::BaseItemPerson)

RZ_RECORD(rz::emby::ExternalUrl,
          RZ_FIELD(Name),
          RZ_FIELD(Url))
RZ_EMBY_DEFINE_RECORD(rz::emby::ExternalUrl)

RZ_RECORD(rz::emby::MediaUrl,
          RZ_FIELD(Url),
          RZ_FIELD(Name))
RZ_EMBY_DEFINE_RECORD(rz::emby::MediaUrl)

RZ_RECORD(rz::emby::NameIdPair,
          RZ_FIELD(Name),
          RZ_FIELD(Id))
RZ_EMBY_DEFINE_RECORD(rz::emby::NameIdPair)

RZ_RECORD(rz::emby::NameLongIdPair,
          RZ_FIELD(Name),
          RZ_FIELD(Id, FlexibleLongConverter))
RZ_EMBY_DEFINE_RECORD(rz::emby::NameLongIdPair)

RZ_RECORD(rz::emby::UserItemDataDto,
          RZ_FIELD(Rating),
          RZ_FIELD(PlayedPercentage),
          RZ_FIELD(UnplayedItemCount),
          RZ_FIELD(PlaybackPositionTicks),
          RZ_FIELD(PlayCount),
          RZ_FIELD(IsFavorite),
          RZ_FIELD(LastPlayedDate),
          RZ_FIELD(Played),
          RZ_FIELD(Key),
          RZ_FIELD(ItemId),
          RZ_FIELD(ServerId))
RZ_EMBY_DEFINE_RECORD(rz::emby::UserItemDataDto)

RZ_RECORD(rz::emby::BaseItemDto,
          RZ_FIELD(Name),
          RZ_FIELD(OriginalTitle),
          RZ_FIELD(ServerId),
          RZ_FIELD(Id),
          RZ_FIELD(Guid),
          RZ_FIELD(Etag),
          RZ_FIELD(Prefix),
          RZ_FIELD(TunerName),
          RZ_FIELD(PlaylistItemId),
          RZ_FIELD(ExtraType),
          RZ_FIELD(SortIndexNumber),
          RZ_FIELD(SortParentIndexNumber),
          RZ_FIELD(CanDelete),
          RZ_FIELD(CanDownload),
          RZ_FIELD(CanEditItems),
          RZ_FIELD(SupportsResume),
          RZ_FIELD(PresentationUniqueKey),
          RZ_FIELD(PreferredMetadataLanguage),
          RZ_FIELD(PreferredMetadataCountryCode),
          RZ_FIELD(SupportsSync),
          RZ_FIELD(SyncStatus),
          RZ_FIELD(CanManageAccess),
          RZ_FIELD(CanLeaveContent),
          RZ_FIELD(CanMakePublic),
          RZ_FIELD(Container),
          RZ_FIELD(SortName),
          RZ_FIELD(ForcedSortName),
          RZ_FIELD(Video3DFormat),
          RZ_FIELD(PremiereDate),
          RZ_FIELD(ExternalUrls),
          RZ_FIELD(MediaSources),
          RZ_FIELD(CriticRating),
          RZ_FIELD(GameSystemId),
          RZ_FIELD(AsSeries),
          RZ_FIELD(GameSystem),
          RZ_FIELD(ProductionLocations),
          RZ_FIELD(Path),
          RZ_FIELD(OfficialRating),
          RZ_FIELD(CustomRating),
          RZ_FIELD(ChannelId),
          RZ_FIELD(ChannelName),
          RZ_FIELD(Overview),
          RZ_FIELD(Taglines),
          RZ_FIELD(Genres),
          RZ_FIELD(CommunityRating),
          RZ_FIELD(RunTimeTicks),
          RZ_FIELD(Size),
          RZ_FIELD(FileName),
          RZ_FIELD(Bitrate),
          RZ_FIELD(ProductionYear),
          RZ_FIELD(Number),
          RZ_FIELD(ChannelNumber),
          RZ_FIELD(IndexNumber),
          RZ_FIELD(IndexNumberEnd),
          RZ_FIELD(ParentIndexNumber),
          RZ_FIELD(RemoteTrailers),
          RZ_FIELD(ProviderIds, rz::emby::ProviderIdDictionaryConverter),
          RZ_FIELD(IsFolder),
          RZ_FIELD(ParentId),
          RZ_FIELD(Type),
          RZ_FIELD(People),
          RZ_FIELD(Studios),
          RZ_FIELD(GenreItems),
          RZ_FIELD(TagItems),
          RZ_FIELD(ParentLogoItemId),
          RZ_FIELD(ParentBackdropItemId),
          RZ_FIELD(ParentBackdropImageTags),
          RZ_FIELD(LocalTrailerCount),
          RZ_FIELD(UserData),
          RZ_FIELD(RecursiveItemCount),
          RZ_FIELD(ChildCount),
          RZ_FIELD(SeasonCount),
          RZ_FIELD(SeriesName),
          RZ_FIELD(SeriesId),
          RZ_FIELD(SeasonId),
          RZ_FIELD(SpecialFeatureCount),
          RZ_FIELD(DisplayPreferencesId),
          RZ_FIELD(Status),
          RZ_FIELD(AirDays),
          RZ_FIELD(Tags),
          RZ_FIELD(PrimaryImageAspectRatio),
          RZ_FIELD(Artists),
          RZ_FIELD(ArtistItems),
          RZ_FIELD(Composers),
          RZ_FIELD(Album),
          RZ_FIELD(CollectionType),
          RZ_FIELD(DisplayOrder),
          RZ_FIELD(AlbumId),
          RZ_FIELD(AlbumPrimaryImageTag),
          RZ_FIELD(SeriesPrimaryImageTag),
          RZ_FIELD(AlbumArtist),
          RZ_FIELD(AlbumArtists),
          RZ_FIELD(SeasonName),
          RZ_FIELD(MediaStreams),
          RZ_FIELD(PartCount),
          RZ_FIELD(ImageTags),
          RZ_FIELD(BackdropImageTags),
          RZ_FIELD(ParentLogoImageTag),
          RZ_FIELD(SeriesStudio),
          RZ_FIELD(PrimaryImageItemId),
          RZ_FIELD(PrimaryImageTag),
          RZ_FIELD(ParentThumbItemId),
          RZ_FIELD(ParentThumbImageTag),
          RZ_FIELD(Chapters),
          RZ_FIELD(LocationType, NotInJson),
          RZ_FIELD(MediaType),
          RZ_FIELD(EndDate),
          RZ_FIELD(LockedFields),
          RZ_FIELD(LockData),
          RZ_FIELD(Width),
          RZ_FIELD(Height),
          RZ_FIELD(CameraMake),
          RZ_FIELD(CameraModel),
          RZ_FIELD(Software),
          RZ_FIELD(ExposureTime),
          RZ_FIELD(FocalLength),
          RZ_FIELD(ImageOrientation),
          RZ_FIELD(Aperture),
          RZ_FIELD(ShutterSpeed),
          RZ_FIELD(Latitude),
          RZ_FIELD(Longitude),
          RZ_FIELD(Altitude),
          RZ_FIELD(IsoSpeedRating),
          RZ_FIELD(SeriesTimerId),
          RZ_FIELD(ChannelPrimaryImageTag),
          RZ_FIELD(StartDate),
          RZ_FIELD(CompletionPercentage),
          RZ_FIELD(IsRepeat),
          RZ_FIELD(IsNew),
          RZ_FIELD(EpisodeTitle),
          RZ_FIELD(IsMovie),
          RZ_FIELD(IsSports),
          RZ_FIELD(IsSeries),
          RZ_FIELD(IsLive),
          RZ_FIELD(IsNews),
          RZ_FIELD(IsKids),
          RZ_FIELD(IsPremiere),
          RZ_FIELD(TimerType),
          RZ_FIELD(Disabled),
          RZ_FIELD(ManagementId),
          RZ_FIELD(TimerId),
          RZ_FIELD(CurrentProgram),
          RZ_FIELD(MovieCount),
          RZ_FIELD(SeriesCount),
          RZ_FIELD(AlbumCount),
          RZ_FIELD(SongCount),
          RZ_FIELD(MusicVideoCount),
          RZ_FIELD(Subviews),
          RZ_FIELD(ListingsProviderId),
          RZ_FIELD(ListingsChannelId),
          RZ_FIELD(ListingsPath),
          RZ_FIELD(ListingsId),
          RZ_FIELD(ListingsChannelName),
          RZ_FIELD(ListingsChannelNumber),
          RZ_FIELD(AffiliateCallSign),
          RZ_FIELD(AdditionalArgs, NotInJson, NotInValue))
RZ_EMBY_DEFINE_RECORD(rz::emby::BaseItemDto)

RZ_RECORD(rz::emby::ThemeMediaResult,
          RZ_FIELD(OwnerId),
          RZ_FIELD(Items),
          RZ_FIELD(TotalRecordCount))
RZ_EMBY_DEFINE_RECORD(rz::emby::ThemeMediaResult)

RZ_RECORD(rz::emby::AllThemeMediaResult,
          RZ_FIELD(ThemeVideosResult),
          RZ_FIELD(ThemeSongsResult),
          RZ_FIELD(SoundtrackSongsResult))
RZ_EMBY_DEFINE_RECORD(rz::emby::AllThemeMediaResult)

RZ_RECORD(rz::emby::ApiTagItem,
          RZ_FIELD(Name),
          RZ_FIELD(Id))
RZ_EMBY_DEFINE_RECORD(rz::emby::ApiTagItem)

RZ_RECORD(rz::emby::NameValuePair,
          RZ_FIELD(Name),
          RZ_FIELD(Value))
RZ_EMBY_DEFINE_RECORD(rz::emby::NameValuePair)

RZ_RECORD(rz::emby::ImageOption,
          RZ_FIELD(Type),
          RZ_FIELD(Limit),
          RZ_FIELD(MinWidth))
RZ_EMBY_DEFINE_RECORD(rz::emby::ImageOption)

RZ_RECORD(rz::emby::QueryResultBaseItemDto,
          RZ_FIELD(Items),
          RZ_FIELD(TotalRecordCount))
RZ_EMBY_DEFINE_RECORD(rz::emby::QueryResultBaseItemDto)

RZ_RECORD(rz::emby::UserLibraryTagItem,
          RZ_FIELD(Name),
          RZ_FIELD(Id))
RZ_EMBY_DEFINE_RECORD(rz::emby::UserLibraryTagItem)

RZ_RECORD(rz::emby::QueryResultUserLibraryTagItem,
          RZ_FIELD(Items),
          RZ_FIELD(TotalRecordCount))
RZ_EMBY_DEFINE_RECORD(rz::emby::QueryResultUserLibraryTagItem)

RZ_RECORD(rz::emby::ItemCounts,
          RZ_FIELD(MovieCount),
          RZ_FIELD(SeriesCount),
          RZ_FIELD(EpisodeCount),
          RZ_FIELD(GameCount),
          RZ_FIELD(ArtistCount),
          RZ_FIELD(ProgramCount),
          RZ_FIELD(GameSystemCount),
          RZ_FIELD(TrailerCount),
          RZ_FIELD(SongCount),
          RZ_FIELD(AlbumCount),
          RZ_FIELD(MusicVideoCount),
          RZ_FIELD(BoxSetCount),
          RZ_FIELD(BookCount),
          RZ_FIELD(ItemCount))
RZ_EMBY_DEFINE_RECORD(rz::emby::ItemCounts)

RZ_RECORD(rz::emby::RecommendationDto,
          RZ_FIELD(Items),
          RZ_FIELD(RecommendationType),
          RZ_FIELD(BaselineItemName),
          RZ_FIELD(CategoryId))
RZ_EMBY_DEFINE_RECORD(rz::emby::RecommendationDto)

RZ_RECORD(rz::emby::DisplayPreferences,
          RZ_FIELD(Id),
          RZ_FIELD(SortBy),
          RZ_FIELD(CustomPrefs),
          RZ_FIELD(SortOrder),
          RZ_FIELD(_Client))
RZ_EMBY_DEFINE_RECORD(rz::emby::DisplayPreferences)

RZ_RECORD(rz::emby::CollectionsCollectionCreationResult,
          RZ_FIELD(Id),
          RZ_FIELD(Name))
RZ_EMBY_DEFINE_RECORD(rz::emby::CollectionsCollectionCreationResult)

RZ_RECORD(rz::emby::PlaylistsAddToPlaylistInfo,
          RZ_FIELD(ItemCount),
          RZ_FIELD(ContainsDuplicates))
RZ_EMBY_DEFINE_RECORD(rz::emby::PlaylistsAddToPlaylistInfo)

RZ_RECORD(rz::emby::PlaylistsAddToPlaylistResult,
          RZ_FIELD(Id),
          RZ_FIELD(ItemAddedCount))
RZ_EMBY_DEFINE_RECORD(rz::emby::PlaylistsAddToPlaylistResult)

RZ_RECORD(rz::emby::PlaylistsPlaylistCreationResult,
          RZ_FIELD(Id),
          RZ_FIELD(Name),
          RZ_FIELD(ItemAddedCount))
RZ_EMBY_DEFINE_RECORD(rz::emby::PlaylistsPlaylistCreationResult)
