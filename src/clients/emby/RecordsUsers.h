#pragma once

// Emby records: users, their configuration and policy, and sign-in.
// Members are listed in wire order; the descriptors are in RecordsUsers.cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clients/emby/Enums.h"
#include "clients/emby/RecordCodec.h"
#include "clients/emby/RecordsSessions.h"
#include "core/json/DateTimeOffset.h"
#include "core/json/Record.h"

namespace rz::emby {

struct AuthenticateUserByName {
    json::Text Username;
    json::Text Pw;
};

struct UserConfiguration {
    json::Text AudioLanguagePreference;
    std::optional<bool> PlayDefaultAudioTrack;
    json::Text SubtitleLanguagePreference;
    json::Text ProfilePin;
    std::optional<bool> DisplayMissingEpisodes;
    emby::SubtitlePlaybackMode SubtitleMode{};
    json::List<std::string> OrderedViews;
    json::List<std::string> LatestItemsExcludes;
    json::List<std::string> MyMediaExcludes;
    std::optional<bool> HidePlayedInLatest;
    std::optional<bool> HidePlayedInMoreLikeThis;
    std::optional<bool> HidePlayedInSuggestions;
    std::optional<bool> RememberAudioSelections;
    std::optional<bool> RememberSubtitleSelections;
    std::optional<bool> EnableNextEpisodeAutoPlay;
    std::optional<std::int32_t> ResumeRewindSeconds;
    emby::SegmentSkipMode IntroSkipMode{};
    std::optional<bool> EnableLocalPassword;
};

struct AccessSchedule {
    emby::DynamicDayOfWeek DayOfWeek{};
    std::optional<double> StartHour;
    std::optional<double> EndHour;
};

struct UserPolicy {
    std::optional<bool> IsAdministrator;
    std::optional<bool> IsHidden;
    std::optional<bool> IsHiddenRemotely;
    std::optional<bool> IsHiddenFromUnusedDevices;
    std::optional<bool> IsDisabled;
    std::optional<std::int64_t> LockedOutDate;
    std::optional<std::int32_t> MaxParentalRating;
    std::optional<bool> AllowTagOrRating;
    json::List<std::string> BlockedTags;
    std::optional<bool> IsTagBlockingModeInclusive;
    json::List<std::string> IncludeTags;
    std::optional<bool> EnableUserPreferenceAccess;
    json::List<emby::AccessSchedule> AccessSchedules;
    std::optional<std::vector<emby::UnratedItem>> BlockUnratedItems;
    std::optional<bool> EnableRemoteControlOfOtherUsers;
    std::optional<bool> EnableSharedDeviceControl;
    std::optional<bool> EnableRemoteAccess;
    std::optional<bool> EnableLiveTvManagement;
    std::optional<bool> EnableLiveTvAccess;
    std::optional<bool> EnableMediaPlayback;
    std::optional<bool> EnableAudioPlaybackTranscoding;
    std::optional<bool> EnableVideoPlaybackTranscoding;
    std::optional<bool> EnablePlaybackRemuxing;
    std::optional<bool> EnableContentDeletion;
    json::List<std::string> RestrictedFeatures;
    json::List<std::string> EnableContentDeletionFromFolders;
    std::optional<bool> EnableContentDownloading;
    std::optional<bool> EnableSubtitleDownloading;
    std::optional<bool> EnableSubtitleManagement;
    std::optional<bool> EnableSyncTranscoding;
    std::optional<bool> EnableMediaConversion;
    json::List<std::string> EnabledChannels;
    std::optional<bool> EnableAllChannels;
    json::List<std::string> EnabledFolders;
    std::optional<bool> EnableAllFolders;
    std::optional<std::int32_t> InvalidLoginAttemptCount;
    std::optional<bool> EnablePublicSharing;
    std::optional<std::int32_t> RemoteClientBitrateLimit;
    json::Text AuthenticationProviderId;
    json::List<std::string> ExcludedSubFolders;
    std::optional<std::int32_t> SimultaneousStreamLimit;
    json::List<std::string> EnabledDevices;
    std::optional<bool> EnableAllDevices;
    std::optional<bool> AllowCameraUpload;
    std::optional<bool> AllowSharingPersonalItems;
};

struct UserDto {
    json::Text Name;
    json::Text ServerId;
    json::Text ServerName;
    json::Text Prefix;
    json::Text ConnectUserName;
    std::optional<json::DateTimeOffset> DateCreated;
    emby::ConnectUserLinkType ConnectLinkType{};
    json::Text Id;
    json::Text PrimaryImageTag;
    std::optional<bool> HasPassword;
    std::optional<bool> HasConfiguredPassword;
    std::optional<bool> EnableAutoLogin;
    std::optional<json::DateTimeOffset> LastLoginDate;
    std::optional<json::DateTimeOffset> LastActivityDate;
    std::optional<emby::UserConfiguration> Configuration;
    std::optional<emby::UserPolicy> Policy;
    std::optional<double> PrimaryImageAspectRatio;
    std::optional<bool> HasConfiguredEasyPassword;
    emby::UserItemShareLevel UserItemShareLevel{};
};

struct AuthenticationAuthenticationResult {
    std::optional<emby::UserDto> User;
    std::optional<emby::SessionSessionInfo> SessionInfo;
    json::Text AccessToken;
    json::Text ServerId;
};

struct ConnectUserLinkResult {
    std::optional<bool> IsPending;
    std::optional<bool> IsNewUserInvitation;
    json::Text GuestDisplayName;
};

struct ConnectConnectAuthenticationExchangeResult {
    json::Text LocalUserId;
    json::Text AccessToken;
};

}  // namespace rz::emby

RZ_EMBY_DECLARE_RECORD(rz::emby::AuthenticateUserByName)
RZ_EMBY_DECLARE_RECORD(rz::emby::UserConfiguration)
RZ_EMBY_DECLARE_RECORD(rz::emby::AccessSchedule)
RZ_EMBY_DECLARE_RECORD(rz::emby::UserPolicy)
RZ_EMBY_DECLARE_RECORD(rz::emby::UserDto)
RZ_EMBY_DECLARE_RECORD(rz::emby::AuthenticationAuthenticationResult)
RZ_EMBY_DECLARE_RECORD(rz::emby::ConnectUserLinkResult)
RZ_EMBY_DECLARE_RECORD(rz::emby::ConnectConnectAuthenticationExchangeResult)
