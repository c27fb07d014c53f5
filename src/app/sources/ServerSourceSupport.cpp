/*
 * Turns Emby and Jellyfin records into what the source resolvers share: setting keys for the
 * default-track rules, stream addresses and StreamFacts. The two FactsOf overloads copy the
 * members both records have through CommonFacts, then add the parts whose types differ. The
 * functions keep no state between calls.
 */
#include "app/sources/ServerSourceSupport.h"

#include "app/common/ConnectorSupport.h"
#include "core/EnumNames.h"
#include "core/Text.h"
#include "core/Url.h"

namespace rz::app::connectors {

TrackRuleInputs DefaultTrackInputs(const MediaSnapshot& snapshot, const ResolverEnvironment& environment,
                                   const std::string& keyId, bool episodeWithSeason, bool audio) {
    // Configuration "c1" and keyId "s7" give "1_c1_s7_AudioTitle" for audio. Changing this format
    // would orphan the choices already stored under it.
    std::string prefix = "1_" + snapshot.Config.Id.value_or(std::string()) + "_" + keyId;
    TrackRuleInputs in;
    in.PreferIndex = audio ? snapshot.PreferAudioIndex : snapshot.PreferSubtitleIndex;
    in.Settings = environment.Settings.get();
    in.TitleKey = prefix + (audio ? "_AudioTitle" : "_SubtitleTitle");
    in.LanguageKey = prefix + (audio ? "_AudioLanguage" : "_SubtitleLanguage");
    // The remembering keys equal the reading keys, so a choice written by ResetDefaultTrack is
    // found again by the next episode with the same keyId. Otherwise they stay absent and nothing
    // is written.
    if (episodeWithSeason) {
        in.RememberTitleKey = in.TitleKey;
        in.RememberLanguageKey = in.LanguageKey;
    }
    // The lambda holds its own copy of the pointer, so the settings live at least as long as
    // PreferredCulture does, and the preference is read only when the rules call it.
    auto settings = environment.Settings;
    SettingNames preference = audio ? SettingNames::PreferAudioLanguage : SettingNames::PreferSubtitleLanguage;
    in.PreferredCulture = [settings, preference] { return PreferredTrackCulture(*settings, preference); };
    return in;
}

std::string SubtitleStreamUrl(const std::string& server, const std::string& itemId, const std::string& sourceId,
                              const std::optional<std::string>& path, const std::optional<std::string>& codec,
                              const std::optional<std::int32_t>& index) {
    // A non-empty path wins over the codec. Without either, the extension stays empty and the
    // address ends in "/Stream".
    std::string extension;
    if (path && !path->empty())
        extension = ExtensionOf(*path);
    else if (codec && !codec->empty())
        extension = "." + core::ToLowerAscii(*codec);
    // Runs after both branches: codec "PGSSUB" without a path is lowered to ".pgssub" and then
    // becomes ".sup".
    if (extension == ".pgssub") extension = ".sup";
    return server + "/Videos/" + core::EscapeUrlSegment(itemId) + "/" + core::EscapeUrlSegment(sourceId) +
           "/Subtitles/" + NumberText(index) + "/Stream" + core::EscapeDataString(extension);
}

std::string StaticStreamUrl(const std::string& videos, const std::string& itemId, const std::string& container,
                            const std::string& sourceId, const std::string& deviceId,
                            const std::string& playSessionId) {
    return videos + core::EscapeUrlSegment(itemId) + "/stream." + core::EscapeDataString(container) +
           "?MediaSourceId=" + core::EscapeDataString(sourceId) + "&DeviceId=" + core::EscapeDataString(deviceId) +
           "&PlaySessionId=" + core::EscapeDataString(playSessionId) + "&static=true";
}

namespace {

// Works for both record types because their members have the same names. The type name and Dolby
// profile are left to FactsOf, and the external address to TrackFacts.
template <class Stream>
StreamFacts CommonFacts(const Stream& s) {
    StreamFacts f;
    f.Title = s.Title;
    f.DisplayTitle = s.DisplayTitle;
    f.Codec = s.Codec;
    f.Profile = s.Profile;
    f.AspectRatio = s.AspectRatio;
    f.ColorSpace = s.ColorSpace;
    f.PixelFormat = s.PixelFormat;
    f.Language = s.Language;
    f.ChannelLayout = s.ChannelLayout;
    f.Path = s.Path;
    f.Level = s.Level;
    f.AverageFrameRate = s.AverageFrameRate;
    f.Index = s.Index;
    f.Width = s.Width;
    f.Height = s.Height;
    f.BitRate = s.BitRate;
    f.BitDepth = s.BitDepth;
    f.Channels = s.Channels;
    f.SampleRate = s.SampleRate;
    // An absent flag counts as false here and below, so a stream without IsExternalUrl gets no
    // address from TrackFacts.
    f.IsDefault = s.IsDefault.value_or(false);
    f.IsForced = s.IsForced.value_or(false);
    f.IsHearingImpaired = s.IsHearingImpaired.value_or(false);
    f.IsExternal = s.IsExternal.value_or(false);
    f.IsExternalUrl = s.IsExternalUrl.value_or(false);
    return f;
}

}  // namespace

StreamFacts FactsOf(const emby::MediaStream& stream) {
    auto facts = CommonFacts(stream);
    facts.TypeName = std::string(core::EnumName(stream.Type));
    // Other extended video types leave the Dolby profile unset, even when they carry a
    // description.
    if (stream.ExtendedVideoType == emby::ExtendedVideoTypes::DolbyVision)
        facts.DolbyProfile = stream.ExtendedVideoSubTypeDescription;
    return facts;
}

StreamFacts FactsOf(const jellyfin::MediaStream& stream) {
    auto facts = CommonFacts(stream);
    // The type is optional here, unlike Emby's; without one, TypeName keeps its initial value.
    if (stream.Type) facts.TypeName = std::string(core::EnumName(*stream.Type));
    if (stream.DvProfile) facts.DolbyProfile = "Profile " + std::to_string(*stream.DvProfile);
    return facts;
}

bool IsDescribed(const emby::MediaStream& stream) {
    using T = emby::MediaStreamType;
    return stream.Type != T::Unknown && stream.Type != T::Attachment && stream.Type != T::Data;
}

bool IsDescribed(const jellyfin::MediaStream& stream) {
    // A stream without a type is still described.
    return !stream.Type || *stream.Type != jellyfin::MediaStreamType::Data;
}

}  // namespace rz::app::connectors
