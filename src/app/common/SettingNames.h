#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/EnumNames.h"

namespace rz::app {

// The fixed setting keys. A setting is stored under the member's name; the numbers are never stored.
enum class SettingNames {
    AppTheme = 0,
    AppVersion = 1,
    HideWhenCloseWindow = 2,
    IsMainWindowMaximized = 3,
    MainWindowPositionLeft = 4,
    MainWindowPositionTop = 5,
    MainWindowHeight = 6,
    MainWindowWidth = 7,
    LastOpenConfig = 8,
    LocalStorageLayoutType = 9,
    PreferDecodeType = 10,
    EmbyLastSearchPartition2 = 11,
    EmbyMovieActiveFilter = 12,
    EmbyBoxSetActiveFilter = 13,
    EmbyPlaylistsActiveFilter = 14,
    EmbyFolderActiveFilter = 15,
    EmbySeriesActiveFilter = 16,
    PlayerWindowPositionLeft = 17,
    PlayerWindowPositionTop = 18,
    PlayerWindowWidth = 19,
    PlayerWindowHeight = 20,
    IsPlayerWindowMaximized = 21,
    EmbyFavoriteSeriesActiveFilter = 22,
    EmbyFavoriteMovieActiveFilter = 23,
    EmbyFavoriteEpisodeActiveFilter = 24,
    EmbyCollectionMovieActiveFilter = 25,
    EmbyCollectionSeriesActiveFilter = 26,
    EmbyCollectionPlaylistsActiveFilter = 27,
    EmbyPlaylistDetailActiveFilter = 28,
    EmbyGenreActiveFilter = 29,
    JellyfinMovieActiveFilter = 30,
    JellyfinSeriesActiveFilter = 31,
    JellyfinFolderActiveFilter = 32,
    JellyfinCollectionMovieActiveFilter = 33,
    JellyfinCollectionSeriesActiveFilter = 34,
    JellyfinCollectionEpisodeActiveFilter = 35,
    JellyfinFavoriteMovieActiveFilter = 36,
    JellyfinFavoriteEpisodeActiveFilter = 37,
    JellyfinFavoriteSeriesActiveFilter = 38,
    JellyfinGenreActiveFilter = 39,
    JellyfinLastSearchPartition2 = 40,
    JellyfinPlaylistDetailActiveFilter = 41,
    AppLanguage = 42,
    LaunchWithLastConfig = 43,
    FirstOpenMpvEditor = 44,
    RestartBecauseSwitchConfig = 45,
    PlayerPresenterMode = 46,
    MpvLogLevel = 47,
    ConfigSwitcherTipShown = 48,
    AutoProfileLoadBehavior = 49,
    AutoPlayNext = 50,
    HideMainWindowOnPlay = 51,
    UseSlimCollectionLayout = 52,
    PreferSubtitleLanguage = 53,
    PreferAudioLanguage = 54,
    PreferAudioChannelLayout = 55,
    UseExternalMpv = 56,
    ExternalMpvPath = 57,
    IsDanmakuEnabled = 58,
    IsDanmakuBold = 59,
    DanmakuFontFamily = 60,
    DanmakuSpeed = 61,
    DanmakuArea = 62,
    DanmakuFontSize = 63,
    DanmakuOpacity = 64,
    IsShowDanmaku = 65,
    IsRecommendEnabled = 66,
    MpvProxyType = 67,
    AutoPassSystemProxyWhenUsingExternalMpv = 68,
    StepBackwardSecond = 69,
    StepForwardSecond = 70,
    DanDanDanmakuLanguage = 71,
    DanDanRelatedDanmakuEnabled = 72,
    UseImmersiveCover = 73,
    UseIntegrationWhenSinglePlayWindow = 74,
    UsePreferVideoKeywords = 75,
    MaxCacheSize = 76,
    MaxCacheSeconds = 77,
    EnableOpeningEndingSkip = 78,
    PreferOpEdSkip = 79,
    OpeningEndingSkipBehavior = 80,
    ClickHistoryGoToDetail = 81,
    IsRollingDanmakuEnabled = 82,
    IsTopDanmakuEnabled = 83,
    IsBottomDanmakuEnabled = 84,
    StretchImageSubtitleToScreen = 85,
    MpvBuiltInProfile = 86,
    SubtitleFontSize = 87,
    SubtitleFontFamily = 88,
    DanDanCustomEndpoint = 89,
    TraktAccessToken = 90,
    TraktRefreshToken = 91,
    TraktExpiresTimestamp = 92,
    UseStrmPlayDirectly = 93,
    TraktUserSlug = 94,
    HrSeek = 95,
    CustomMpvIpcServerName = 96,
    DanmakuAutoTrack = 97,
    IsBottomProgressBarVisible = 98,
    IsChapterVisible = 99,
    DanmakuOutlineSize = 100,
    IsMediaCollectionTitleVisible = 101,
    MediaLibraryOrderIndependent = 102,
    RestartWhenReloadConfig = 103,
    ShowTipWhenMediaEnd = 104,
    IsMediaCollectionVisible = 105,
    MaxVolume = 106,
    // Limits of the requests to a server's API (Emby, Jellyfin, WebDAV listings), not of media streams.
    ApiRequestTimeoutSeconds = 107,
    ApiMaxReplyMegabytes = 108,
    // The credentials dandanplay issues to the application; its built-in server is signed with them.
    DanDanAppId = 109,
    DanDanAppSecret = 110,
    // The 115 open API's base address and the client id it issues to the application.
    OneOneFive_ApiAddress = 111,
    OneOneFive_ClientId = 112,
    // The Trakt API's base address and the client id and secret it issues to the application.
    TraktApiAddress = 113,
    TraktClientId = 114,
    TraktClientSecret = 115,
    // The dandanplay API's own base address, whose requests are signed.
    DanDanApiAddress = 116,
    // The configuration whose sign-in the startup page asks for once after a restart ("Sign in again").
    SignInAgainConfig = 117,
};

// The kind of value a fixed key holds; Enum values are stored as member names.
enum class SettingKind { Unused, String, Bool, Int32, Int64, Double, Enum };

struct SettingSpec {
    SettingKind Kind;
    // The default in text form: a member name for Enum, "true"/"false", or a number in C-locale form.
    std::string_view Default;
    // The enumeration's type name for Enum keys.
    std::string_view EnumType;
};

// The value kind and default every reader of the key passes.
const SettingSpec& SettingSpecOf(SettingNames key);

}  // namespace rz::app

RZ_ENUM_NAMES(rz::app::SettingNames, AppTheme, AppVersion, HideWhenCloseWindow, IsMainWindowMaximized,
              MainWindowPositionLeft, MainWindowPositionTop, MainWindowHeight, MainWindowWidth, LastOpenConfig,
              LocalStorageLayoutType, PreferDecodeType, EmbyLastSearchPartition2, EmbyMovieActiveFilter,
              EmbyBoxSetActiveFilter, EmbyPlaylistsActiveFilter, EmbyFolderActiveFilter, EmbySeriesActiveFilter,
              PlayerWindowPositionLeft, PlayerWindowPositionTop, PlayerWindowWidth, PlayerWindowHeight,
              IsPlayerWindowMaximized, EmbyFavoriteSeriesActiveFilter, EmbyFavoriteMovieActiveFilter,
              EmbyFavoriteEpisodeActiveFilter, EmbyCollectionMovieActiveFilter, EmbyCollectionSeriesActiveFilter,
              EmbyCollectionPlaylistsActiveFilter, EmbyPlaylistDetailActiveFilter, EmbyGenreActiveFilter,
              JellyfinMovieActiveFilter, JellyfinSeriesActiveFilter, JellyfinFolderActiveFilter,
              JellyfinCollectionMovieActiveFilter, JellyfinCollectionSeriesActiveFilter,
              JellyfinCollectionEpisodeActiveFilter, JellyfinFavoriteMovieActiveFilter,
              JellyfinFavoriteEpisodeActiveFilter, JellyfinFavoriteSeriesActiveFilter, JellyfinGenreActiveFilter,
              JellyfinLastSearchPartition2, JellyfinPlaylistDetailActiveFilter, AppLanguage, LaunchWithLastConfig,
              FirstOpenMpvEditor, RestartBecauseSwitchConfig, PlayerPresenterMode, MpvLogLevel, ConfigSwitcherTipShown,
              AutoProfileLoadBehavior, AutoPlayNext, HideMainWindowOnPlay, UseSlimCollectionLayout,
              PreferSubtitleLanguage, PreferAudioLanguage, PreferAudioChannelLayout, UseExternalMpv, ExternalMpvPath,
              IsDanmakuEnabled, IsDanmakuBold, DanmakuFontFamily, DanmakuSpeed, DanmakuArea, DanmakuFontSize,
              DanmakuOpacity, IsShowDanmaku, IsRecommendEnabled, MpvProxyType, AutoPassSystemProxyWhenUsingExternalMpv,
              StepBackwardSecond, StepForwardSecond, DanDanDanmakuLanguage, DanDanRelatedDanmakuEnabled,
              UseImmersiveCover, UseIntegrationWhenSinglePlayWindow, UsePreferVideoKeywords, MaxCacheSize,
              MaxCacheSeconds, EnableOpeningEndingSkip, PreferOpEdSkip, OpeningEndingSkipBehavior,
              ClickHistoryGoToDetail, IsRollingDanmakuEnabled, IsTopDanmakuEnabled, IsBottomDanmakuEnabled,
              StretchImageSubtitleToScreen, MpvBuiltInProfile, SubtitleFontSize, SubtitleFontFamily,
              DanDanCustomEndpoint, TraktAccessToken, TraktRefreshToken, TraktExpiresTimestamp, UseStrmPlayDirectly,
              TraktUserSlug, HrSeek, CustomMpvIpcServerName, DanmakuAutoTrack, IsBottomProgressBarVisible,
              IsChapterVisible, DanmakuOutlineSize, IsMediaCollectionTitleVisible, MediaLibraryOrderIndependent,
              RestartWhenReloadConfig, ShowTipWhenMediaEnd, IsMediaCollectionVisible, MaxVolume,
              ApiRequestTimeoutSeconds, ApiMaxReplyMegabytes, DanDanAppId, DanDanAppSecret,
              OneOneFive_ApiAddress, OneOneFive_ClientId, TraktApiAddress, TraktClientId,
              TraktClientSecret, DanDanApiAddress, SignInAgainConfig)
