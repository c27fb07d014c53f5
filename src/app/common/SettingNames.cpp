#include "app/common/SettingNames.h"

#include <array>

namespace rz::app {
namespace {
using K = SettingKind;
constexpr std::array<SettingSpec, 118> kSpecs = {{
    {K::Enum, "Default", "ElementTheme"},  // AppTheme
    {K::String, "", ""},  // AppVersion
    {K::Bool, "false", ""},  // HideWhenCloseWindow
    {K::Bool, "false", ""},  // IsMainWindowMaximized
    {K::Int32, "0", ""},  // MainWindowPositionLeft
    {K::Int32, "0", ""},  // MainWindowPositionTop
    {K::Double, "740", ""},  // MainWindowHeight
    {K::Double, "1120", ""},  // MainWindowWidth
    {K::String, "", ""},  // LastOpenConfig
    {K::Enum, "Grid", "LayoutType"},  // LocalStorageLayoutType
    {K::Enum, "Auto", "DecodeType"},  // PreferDecodeType
    {K::Enum, "Product", "EmbySearchPartition"},  // EmbyLastSearchPartition2
    {K::Unused, "", ""},  // EmbyMovieActiveFilter
    {K::Unused, "", ""},  // EmbyBoxSetActiveFilter
    {K::Unused, "", ""},  // EmbyPlaylistsActiveFilter
    {K::String, "SortName", ""},  // EmbyFolderActiveFilter
    {K::Unused, "", ""},  // EmbySeriesActiveFilter
    {K::Int32, "0", ""},  // PlayerWindowPositionLeft
    {K::Int32, "0", ""},  // PlayerWindowPositionTop
    {K::Double, "1120", ""},  // PlayerWindowWidth
    {K::Double, "740", ""},  // PlayerWindowHeight
    {K::Bool, "false", ""},  // IsPlayerWindowMaximized
    {K::Unused, "", ""},  // EmbyFavoriteSeriesActiveFilter
    {K::Unused, "", ""},  // EmbyFavoriteMovieActiveFilter
    {K::Unused, "", ""},  // EmbyFavoriteEpisodeActiveFilter
    {K::String, "SortName", ""},  // EmbyCollectionMovieActiveFilter
    {K::String, "SortName", ""},  // EmbyCollectionSeriesActiveFilter
    {K::String, "SortName", ""},  // EmbyCollectionPlaylistsActiveFilter
    {K::Unused, "", ""},  // EmbyPlaylistDetailActiveFilter
    {K::Unused, "", ""},  // EmbyGenreActiveFilter
    {K::Unused, "", ""},  // JellyfinMovieActiveFilter
    {K::Unused, "", ""},  // JellyfinSeriesActiveFilter
    {K::Unused, "", ""},  // JellyfinFolderActiveFilter
    {K::Unused, "", ""},  // JellyfinCollectionMovieActiveFilter
    {K::Unused, "", ""},  // JellyfinCollectionSeriesActiveFilter
    {K::Unused, "", ""},  // JellyfinCollectionEpisodeActiveFilter
    {K::Unused, "", ""},  // JellyfinFavoriteMovieActiveFilter
    {K::Unused, "", ""},  // JellyfinFavoriteEpisodeActiveFilter
    {K::Unused, "", ""},  // JellyfinFavoriteSeriesActiveFilter
    {K::Unused, "", ""},  // JellyfinGenreActiveFilter
    {K::Enum, "Product", "JellyfinSearchPartition"},  // JellyfinLastSearchPartition2
    {K::Unused, "", ""},  // JellyfinPlaylistDetailActiveFilter
    {K::String, "", ""},  // AppLanguage
    {K::Bool, "true", ""},  // LaunchWithLastConfig
    {K::Bool, "true", ""},  // FirstOpenMpvEditor
    {K::Bool, "false", ""},  // RestartBecauseSwitchConfig
    {K::Enum, "Default", "PlayerPresenterMode"},  // PlayerPresenterMode
    {K::Enum, "Warn", "MpvLogLevel"},  // MpvLogLevel
    {K::Bool, "false", ""},  // ConfigSwitcherTipShown
    {K::Unused, "", ""},  // AutoProfileLoadBehavior
    {K::Bool, "true", ""},  // AutoPlayNext
    {K::Bool, "false", ""},  // HideMainWindowOnPlay
    {K::Bool, "false", ""},  // UseSlimCollectionLayout
    {K::Enum, "Unset", "PlayerTrackLanguageKind"},  // PreferSubtitleLanguage
    {K::Enum, "Unset", "PlayerTrackLanguageKind"},  // PreferAudioLanguage
    {K::Enum, "Auto", "AudioChannelLayoutType"},  // PreferAudioChannelLayout
    {K::Bool, "false", ""},  // UseExternalMpv
    {K::String, "", ""},  // ExternalMpvPath
    {K::Bool, "false", ""},  // IsDanmakuEnabled
    {K::Bool, "true", ""},  // IsDanmakuBold
    {K::String, "", ""},  // DanmakuFontFamily (empty: the system's sans-serif family)
    {K::Double, "1.2", ""},  // DanmakuSpeed
    {K::Double, "1", ""},  // DanmakuArea
    {K::Double, "1.2", ""},  // DanmakuFontSize
    {K::Double, "0.8", ""},  // DanmakuOpacity
    {K::Bool, "true", ""},  // IsShowDanmaku
    {K::Bool, "true", ""},  // IsRecommendEnabled
    {K::Enum, "System", "MpvProxyType"},  // MpvProxyType
    {K::Bool, "true", ""},  // AutoPassSystemProxyWhenUsingExternalMpv
    {K::Double, "10", ""},  // StepBackwardSecond
    {K::Double, "30", ""},  // StepForwardSecond
    {K::Enum, "None", "DanmakuLanguage"},  // DanDanDanmakuLanguage
    {K::Bool, "true", ""},  // DanDanRelatedDanmakuEnabled
    {K::Bool, "true", ""},  // UseImmersiveCover
    {K::Bool, "true", ""},  // UseIntegrationWhenSinglePlayWindow
    {K::Bool, "false", ""},  // UsePreferVideoKeywords
    {K::Double, "300", ""},  // MaxCacheSize
    {K::Double, "360", ""},  // MaxCacheSeconds
    {K::Bool, "true", ""},  // EnableOpeningEndingSkip
    {K::Bool, "true", ""},  // PreferOpEdSkip
    {K::Enum, "ShowButton", "SkipBehavior"},  // OpeningEndingSkipBehavior
    {K::Bool, "true", ""},  // ClickHistoryGoToDetail
    {K::Bool, "true", ""},  // IsRollingDanmakuEnabled
    {K::Bool, "true", ""},  // IsTopDanmakuEnabled
    {K::Bool, "true", ""},  // IsBottomDanmakuEnabled
    {K::Bool, "false", ""},  // StretchImageSubtitleToScreen
    {K::Enum, "HighQuality", "MpvBuiltInProfile"},  // MpvBuiltInProfile
    {K::Double, "32", ""},  // SubtitleFontSize
    {K::String, "", ""},  // SubtitleFontFamily (empty: the system's sans-serif family)
    {K::String, "", ""},  // DanDanCustomEndpoint
    {K::String, "", ""},  // TraktAccessToken
    {K::String, "", ""},  // TraktRefreshToken
    {K::Int64, "0", ""},  // TraktExpiresTimestamp
    {K::Bool, "false", ""},  // UseStrmPlayDirectly
    {K::String, "", ""},  // TraktUserSlug
    {K::Enum, "Default", "HrSeekType"},  // HrSeek
    {K::String, "", ""},  // CustomMpvIpcServerName
    {K::Bool, "true", ""},  // DanmakuAutoTrack
    {K::Bool, "true", ""},  // IsBottomProgressBarVisible
    {K::Bool, "true", ""},  // IsChapterVisible
    {K::Double, "1", ""},  // DanmakuOutlineSize
    {K::Bool, "true", ""},  // IsMediaCollectionTitleVisible
    {K::Bool, "false", ""},  // MediaLibraryOrderIndependent
    {K::Bool, "false", ""},  // RestartWhenReloadConfig
    {K::Bool, "false", ""},  // ShowTipWhenMediaEnd
    {K::Bool, "true", ""},  // IsMediaCollectionVisible
    {K::Double, "100", ""},  // MaxVolume
    {K::Int32, "100", ""},  // ApiRequestTimeoutSeconds
    {K::Int32, "64", ""},  // ApiMaxReplyMegabytes
    {K::String, "", ""},  // DanDanAppId
    {K::String, "", ""},  // DanDanAppSecret
    {K::String, "", ""},  // OneOneFive_ApiAddress
    {K::String, "", ""},  // OneOneFive_ClientId
    {K::String, "https://api.trakt.tv", ""},  // TraktApiAddress
    {K::String, "", ""},  // TraktClientId
    {K::String, "", ""},  // TraktClientSecret
    {K::String, "https://api.dandanplay.net/api/v2/", ""},  // DanDanApiAddress
    {K::String, "", ""},  // SignInAgainConfig
}};
}  // namespace

const SettingSpec& SettingSpecOf(SettingNames key) { return kSpecs.at(static_cast<std::size_t>(key)); }

}  // namespace rz::app
