#include "app/settings/PageSettings.h"

namespace rz::app {
namespace {
using G = SettingsGroup;
using K = SettingNames;
using S = StringNames;

PageSetting Toggle(K key, G group, S title, std::optional<S> description = std::nullopt) {
    return {key, group, title, description, {}, 0, 0, 1};
}
PageSetting Choice(K key, G group, S title, std::optional<S> description, std::vector<SettingChoice> choices) {
    return {key, group, title, description, std::move(choices), 0, 0, 1};
}
PageSetting Number(K key, G group, S title, std::optional<S> description, double minimum, double maximum,
                   double step) {
    return {key, group, title, description, {}, minimum, maximum, step};
}
PageSetting Text(K key, G group, S title, std::optional<S> description = std::nullopt) {
    return {key, group, title, description, {}, 0, 0, 1};
}

std::vector<PageSetting> Build() {
    const std::vector<SettingChoice> trackLanguage = {
        {"Unset", S::Unset}, {"System", S::SameAsSystem}, {"App", S::SameAsApp}};
    std::vector<PageSetting> settings = {
        // Appearance and language
        Choice(K::AppTheme, G::Appearance, S::AppTheme, S::AppThemeDescription,
               {{"Default", S::SameAsSystem}, {"Light", S::LightTheme}, {"Dark", S::DarkTheme}}),
        Choice(K::AppLanguage, G::Appearance, S::AppLanguage, S::AppLanguageDescription,
               {{"", S::SameAsSystem}, {"en-US", S::LanguageEnglish}, {"zh-CN", S::LanguageChinese}}),
        // General
        Toggle(K::LaunchWithLastConfig, G::General, S::LaunchWithLatestConfig, S::LaunchWithLatestConfigDescription),
        Toggle(K::RestartWhenReloadConfig, G::General, S::RestartWhenSwtichConfig, S::RestartWhenSwtichConfigDescription),
        Toggle(K::HideWhenCloseWindow, G::General, S::HideWhenClose, S::HideWhenCloseDescription),
        Toggle(K::ClickHistoryGoToDetail, G::General, S::ClickHistoryGoToDetail, S::ClickHistoryGoToDetailDescription),
        // Media library
        Toggle(K::UseSlimCollectionLayout, G::Library, S::UseSlimCollectionLayout, S::UseSlimCollectionLayoutDescription),
        Toggle(K::IsRecommendEnabled, G::Library, S::RecommendEnabled, S::RecommendEnabledDescription),
        Toggle(K::UseImmersiveCover, G::Library, S::UseImmersiveCover, S::UseImmersiveCoverDescription),
        Toggle(K::IsMediaCollectionTitleVisible, G::Library, S::ShowMediaCollectionTitle,
               S::ShowMediaCollectionTitleDescription),
        Toggle(K::IsMediaCollectionVisible, G::Library, S::MediaCollectionVisible, S::MediaCollectionVisibleDescription),
        Toggle(K::MediaLibraryOrderIndependent, G::Library, S::MediaLibrarySortIndependent,
               S::MediaLibrarySortIndependentDescription),
        // Playback
        Choice(K::PreferDecodeType, G::Playback, S::PlayerDecodeSetting, S::PlayerDecodeSettingDescription,
               {{"Auto", S::Auto}, {"NVDEC", S::Nvdec}, {"Vulkan", S::DecodeVulkan}, {"Software", S::SoftwareDecode},
                {"Custom", S::Custom}}),
        Choice(K::MpvBuiltInProfile, G::Playback, S::BuiltInProfileSwitch, std::nullopt,
               {{"HighQuality", S::HighQuality}, {"Fast", S::Fast}}),
        Choice(K::HrSeek, G::Playback, S::HrSeekSetting, std::nullopt,
               {{"Default", S::Default}, {"Absolute", S::HrSeekAbsolute}, {"Yes", S::Yes}, {"No", S::No}}),
        Toggle(K::AutoPlayNext, G::Playback, S::AutoPlayNext, S::AutoPlayNextDescription),
        Toggle(K::ShowTipWhenMediaEnd, G::Playback, S::ShowNextTipWhenMediaEnd, S::ShowNextTipWhenMediaEndDescription),
        Toggle(K::HideMainWindowOnPlay, G::Playback, S::HideMainWindowOnPlay, S::HideMainWindowOnPlayDescription),
        Number(K::StepBackwardSecond, G::Playback, S::StepBackwardSeconds, S::StepBackwardSecondsDescription, 1, 600, 1),
        Number(K::StepForwardSecond, G::Playback, S::StepForwardSeconds, S::StepForwardSecondsDescription, 1, 600, 1),
        Number(K::MaxVolume, G::Playback, S::MaxVolume, std::nullopt, 100, 1000, 10),
        Choice(K::PreferAudioLanguage, G::Playback, S::PreferAudioLanguage, S::PreferAudioLanguageDescription,
               trackLanguage),
        Choice(K::PreferAudioChannelLayout, G::Playback, S::AudioChannelLayout, std::nullopt,
               {{"Auto", S::Auto}, {"Stereo", S::Stereo}, {"Mono", S::Mono}}),
        Toggle(K::UseStrmPlayDirectly, G::Playback, S::StrmDirectPlay, S::StrmDirectPlayDescription),
        Toggle(K::UsePreferVideoKeywords, G::Playback, S::PreferVideoKeyword, S::PreferVideoKeywordTip),
        Toggle(K::UseExternalMpv, G::Playback, S::UseExternalMpv, S::UseExternalMpvDescription),
        Text(K::ExternalMpvPath, G::Playback, S::SpecificMpvLocation, S::SpecificMpvLocationDescription),
        Text(K::CustomMpvIpcServerName, G::Playback, S::CustomIpcServerName, S::CustomIpcServerNameDescription),
        Choice(K::MpvLogLevel, G::Playback, S::LogLevel, S::LogLevelDescription,
               {{"None", S::LogLevelNone}, {"Fatal", S::LogLevelFatal}, {"Error", S::Error}, {"Warn", S::Warn},
                {"Info", S::Info}, {"V", S::LogLevelVerbose}, {"Debug", S::LogLevelDebug}, {"Trace", S::LogLevelTrace}}),
        // Player window
        Choice(K::PlayerPresenterMode, G::PlayerWindow, S::PlayerPresenter, S::PlayerPresenterDescription,
               {{"Default", S::Default}, {"FullScreen", S::FullScreen}, {"CompactOverlay", S::CompactOverlay}}),
        Toggle(K::UseIntegrationWhenSinglePlayWindow, G::PlayerWindow, S::UseIntegrationBehavior,
               S::UseIntegrationBehaviorDescription),
        Toggle(K::IsBottomProgressBarVisible, G::PlayerWindow, S::BottomProgressBar, S::BottomProgressBarDescription),
        Toggle(K::IsChapterVisible, G::PlayerWindow, S::MediaChapterVisible, S::MediaChapterVisibleDescription),
        // Subtitles
        Choice(K::PreferSubtitleLanguage, G::Subtitles, S::PreferSubtitleLanguage, S::PreferSubtitleLanguageDescription,
               trackLanguage),
        Toggle(K::StretchImageSubtitleToScreen, G::Subtitles, S::StretchImageSubtitleToScreen),
        // Danmaku
        Toggle(K::IsDanmakuEnabled, G::Danmaku, S::EnableDanmaku, S::EnableDanmakuDescription),
        Toggle(K::DanmakuAutoTrack, G::Danmaku, S::DanmakuAutoTrack, S::DanmakuAutoTrackDescription),
        Toggle(K::IsShowDanmaku, G::Danmaku, S::ShowDanmakuOnPlay),
        Toggle(K::IsRollingDanmakuEnabled, G::Danmaku, S::RollingDanmaku),
        Toggle(K::IsTopDanmakuEnabled, G::Danmaku, S::TopDanmaku),
        Toggle(K::IsBottomDanmakuEnabled, G::Danmaku, S::BottomDanmaku),
        Text(K::DanmakuFontFamily, G::Danmaku, S::DanmakuFont),
        Toggle(K::IsDanmakuBold, G::Danmaku, S::DanmakuBold),
        Number(K::DanmakuFontSize, G::Danmaku, S::DanmakuFontSize, std::nullopt, 0.5, 3, 0.1),
        Number(K::DanmakuOpacity, G::Danmaku, S::DanmakuOpacity, std::nullopt, 0.1, 1, 0.05),
        Number(K::DanmakuSpeed, G::Danmaku, S::DanmakuSpeed, std::nullopt, 0.5, 3, 0.1),
        Number(K::DanmakuArea, G::Danmaku, S::DanmakuArea, std::nullopt, 0.1, 1, 0.05),
        Number(K::DanmakuOutlineSize, G::Danmaku, S::DanmakuOutlineSize, std::nullopt, 0, 5, 0.5),
        Choice(K::DanDanDanmakuLanguage, G::Danmaku, S::DanDanChConvert, S::DanDanChConvertDescription,
               {{"None", S::Original},
                {"SimplifiedChinese", S::DanmakuSimplifiedChinese},
                {"TraditionalChinese", S::DanmakuTraditionalChinese}}),
        Toggle(K::DanDanRelatedDanmakuEnabled, G::Danmaku, S::DanDanRelatedDanmaku, S::DanDanRelatedDanmakuDescription),
        Text(K::DanDanApiAddress, G::Danmaku, S::DanDanApiAddress, S::DanDanApiAddressDescription),
        Text(K::DanDanCustomEndpoint, G::Danmaku, S::DanDanCustomEndpoint, S::DanDanCustomEndpointDescription),
        Text(K::DanDanAppId, G::Danmaku, S::DanDanAppId, S::DanDanAppIdDescription),
        Text(K::DanDanAppSecret, G::Danmaku, S::DanDanAppSecret, S::DanDanAppSecretDescription),
        // Network and proxy
        Choice(K::MpvProxyType, G::Network, S::PlayerProxy, std::nullopt,
               {{"System", S::UseSystemProxy}, {"None", S::NoProxy}}),
        Toggle(K::AutoPassSystemProxyWhenUsingExternalMpv, G::Network, S::AutoPassSystemProxy,
               S::AutoPassSystemProxyDescription),
        Number(K::ApiRequestTimeoutSeconds, G::Network, S::ApiRequestTimeout, std::nullopt, 5, 600, 5),
        Number(K::ApiMaxReplyMegabytes, G::Network, S::ApiMaxReply, std::nullopt, 1, 1024, 1),
    };
    // The 115 drive's open API, which the startup page's 115 panel shows too
    settings.insert(settings.end(), OneOneFiveSettings().begin(), OneOneFiveSettings().end());
    // Storage and cache
    settings.push_back(Number(K::MaxCacheSize, G::Storage, S::MaxCacheSize, std::nullopt, 0, 4096, 50));
    settings.push_back(Number(K::MaxCacheSeconds, G::Storage, S::MaxCacheSeconds, std::nullopt, 0, 3600, 30));
    return settings;
}
}  // namespace

const std::vector<PageSetting>& PageSettings() {
    static const std::vector<PageSetting> settings = Build();
    return settings;
}

const std::vector<PageSetting>& TraktSectionSettings() {
    static const std::vector<PageSetting> settings = {
        Text(K::TraktApiAddress, G::Trakt, S::TraktApiAddress, S::TraktApiAddressDescription),
        Text(K::TraktClientId, G::Trakt, S::TraktClientId, S::TraktClientIdDescription),
        Text(K::TraktClientSecret, G::Trakt, S::TraktClientSecret, S::TraktClientSecretDescription),
    };
    return settings;
}

StringNames GroupTitle(SettingsGroup group) {
    switch (group) {
    case G::Appearance: return S::SettingsGroupAppearance;
    case G::General: return S::SettingsGroupGeneral;
    case G::Library: return S::MediaLibrarySetting;
    case G::Playback: return S::SettingsGroupPlayback;
    case G::PlayerWindow: return S::SettingsGroupPlayerWindow;
    case G::Subtitles: return S::SubtitleSetting;
    case G::Danmaku: return S::DanmakuDisplaySettings;
    case G::Network: return S::SettingsGroupNetwork;
    case G::OneOneFive: return S::OneOneFiveSettings;
    case G::Storage: return S::SettingsGroupStorage;
    case G::Trakt: return S::TraktSetting;
    }
    return S::Settings;
}

}  // namespace rz::app
