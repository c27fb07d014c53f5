// Descriptors of the Emby records: users, their configuration and policy, and sign-in.
#include "clients/emby/RecordsUsers.h"
#include "clients/emby/SessionInfoConverter.h"

using rz::emby::LenientSessionInfoConverter;

RZ_RECORD(rz::emby::AuthenticateUserByName,
          RZ_FIELD(Username),
          RZ_FIELD(Pw, Secret))
RZ_EMBY_DEFINE_RECORD(rz::emby::AuthenticateUserByName)

RZ_RECORD(rz::emby::UserConfiguration,
          RZ_FIELD(AudioLanguagePreference),
          RZ_FIELD(PlayDefaultAudioTrack),
          RZ_FIELD(SubtitleLanguagePreference),
          RZ_FIELD(ProfilePin, Secret),
          RZ_FIELD(DisplayMissingEpisodes),
          RZ_FIELD(SubtitleMode),
          RZ_FIELD(OrderedViews),
          RZ_FIELD(LatestItemsExcludes),
          RZ_FIELD(MyMediaExcludes),
          RZ_FIELD(HidePlayedInLatest),
          RZ_FIELD(HidePlayedInMoreLikeThis),
          RZ_FIELD(HidePlayedInSuggestions),
          RZ_FIELD(RememberAudioSelections),
          RZ_FIELD(RememberSubtitleSelections),
          RZ_FIELD(EnableNextEpisodeAutoPlay),
          RZ_FIELD(ResumeRewindSeconds),
          RZ_FIELD(IntroSkipMode),
          RZ_FIELD(EnableLocalPassword))
RZ_EMBY_DEFINE_RECORD(rz::emby::UserConfiguration)

RZ_RECORD(rz::emby::AccessSchedule,
          RZ_FIELD(DayOfWeek),
          RZ_FIELD(StartHour),
          RZ_FIELD(EndHour))
RZ_EMBY_DEFINE_RECORD(rz::emby::AccessSchedule)

RZ_RECORD(rz::emby::UserPolicy,
          RZ_FIELD(IsAdministrator),
          RZ_FIELD(IsHidden),
          RZ_FIELD(IsHiddenRemotely),
          RZ_FIELD(IsHiddenFromUnusedDevices),
          RZ_FIELD(IsDisabled),
          RZ_FIELD(LockedOutDate),
          RZ_FIELD(MaxParentalRating),
          RZ_FIELD(AllowTagOrRating),
          RZ_FIELD(BlockedTags),
          RZ_FIELD(IsTagBlockingModeInclusive),
          RZ_FIELD(IncludeTags),
          RZ_FIELD(EnableUserPreferenceAccess),
          RZ_FIELD(AccessSchedules),
          RZ_FIELD(BlockUnratedItems),
          RZ_FIELD(EnableRemoteControlOfOtherUsers),
          RZ_FIELD(EnableSharedDeviceControl),
          RZ_FIELD(EnableRemoteAccess),
          RZ_FIELD(EnableLiveTvManagement),
          RZ_FIELD(EnableLiveTvAccess),
          RZ_FIELD(EnableMediaPlayback),
          RZ_FIELD(EnableAudioPlaybackTranscoding),
          RZ_FIELD(EnableVideoPlaybackTranscoding),
          RZ_FIELD(EnablePlaybackRemuxing),
          RZ_FIELD(EnableContentDeletion),
          RZ_FIELD(RestrictedFeatures),
          RZ_FIELD(EnableContentDeletionFromFolders),
          RZ_FIELD(EnableContentDownloading),
          RZ_FIELD(EnableSubtitleDownloading),
          RZ_FIELD(EnableSubtitleManagement),
          RZ_FIELD(EnableSyncTranscoding),
          RZ_FIELD(EnableMediaConversion),
          RZ_FIELD(EnabledChannels),
          RZ_FIELD(EnableAllChannels),
          RZ_FIELD(EnabledFolders),
          RZ_FIELD(EnableAllFolders),
          RZ_FIELD(InvalidLoginAttemptCount),
          RZ_FIELD(EnablePublicSharing),
          RZ_FIELD(RemoteClientBitrateLimit),
          RZ_FIELD(AuthenticationProviderId),
          RZ_FIELD(ExcludedSubFolders),
          RZ_FIELD(SimultaneousStreamLimit),
          RZ_FIELD(EnabledDevices),
          RZ_FIELD(EnableAllDevices),
          RZ_FIELD(AllowCameraUpload),
          RZ_FIELD(AllowSharingPersonalItems))
RZ_EMBY_DEFINE_RECORD(rz::emby::UserPolicy)

RZ_RECORD(rz::emby::UserDto,
          RZ_FIELD(Name),
          RZ_FIELD(ServerId),
          RZ_FIELD(ServerName),
          RZ_FIELD(Prefix),
          RZ_FIELD(ConnectUserName),
          RZ_FIELD(DateCreated),
          RZ_FIELD(ConnectLinkType),
          RZ_FIELD(Id),
          RZ_FIELD(PrimaryImageTag),
          RZ_FIELD(HasPassword),
          RZ_FIELD(HasConfiguredPassword),
          RZ_FIELD(EnableAutoLogin),
          RZ_FIELD(LastLoginDate),
          RZ_FIELD(LastActivityDate),
          RZ_FIELD(Configuration),
          RZ_FIELD(Policy),
          RZ_FIELD(PrimaryImageAspectRatio),
          RZ_FIELD(HasConfiguredEasyPassword),
          RZ_FIELD(UserItemShareLevel))
RZ_EMBY_DEFINE_RECORD(rz::emby::UserDto)

RZ_RECORD(rz::emby::AuthenticationAuthenticationResult,
          RZ_FIELD(User),
          RZ_FIELD(SessionInfo, LenientSessionInfoConverter),
          RZ_FIELD(AccessToken, Secret),
          RZ_FIELD(ServerId))
RZ_EMBY_DEFINE_RECORD(rz::emby::AuthenticationAuthenticationResult)

RZ_RECORD(rz::emby::ConnectUserLinkResult,
          RZ_FIELD(IsPending),
          RZ_FIELD(IsNewUserInvitation),
          RZ_FIELD(GuestDisplayName))
RZ_EMBY_DEFINE_RECORD(rz::emby::ConnectUserLinkResult)

RZ_RECORD(rz::emby::ConnectConnectAuthenticationExchangeResult,
          RZ_FIELD(LocalUserId),
          RZ_FIELD(AccessToken, Secret))
RZ_EMBY_DEFINE_RECORD(rz::emby::ConnectConnectAuthenticationExchangeResult)
