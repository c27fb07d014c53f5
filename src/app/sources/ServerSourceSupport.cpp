#include "app/sources/ServerSourceSupport.h"

#include "app/common/ConnectorSupport.h"
#include "core/Text.h"

namespace rz::app::connectors {

TrackRuleInputs DefaultTrackInputs(const MediaSnapshot& snapshot, const ResolverEnvironment& environment,
                                   const std::string& keyId, bool episodeWithSeason, bool audio) {
    std::string prefix = "1_" + snapshot.Config.Id.value_or(std::string()) + "_" + keyId;
    TrackRuleInputs in;
    in.PreferIndex = audio ? snapshot.PreferAudioIndex : snapshot.PreferSubtitleIndex;
    in.Settings = environment.Settings.get();
    in.TitleKey = prefix + (audio ? "_AudioTitle" : "_SubtitleTitle");
    in.LanguageKey = prefix + (audio ? "_AudioLanguage" : "_SubtitleLanguage");
    if (episodeWithSeason) {
        in.RememberTitleKey = in.TitleKey;
        in.RememberLanguageKey = in.LanguageKey;
    }
    auto settings = environment.Settings;
    SettingNames preference = audio ? SettingNames::PreferAudioLanguage : SettingNames::PreferSubtitleLanguage;
    in.PreferredCulture = [settings, preference] { return PreferredTrackCulture(*settings, preference); };
    return in;
}

std::string SubtitleStreamUrl(const std::string& server, const std::string& itemId, const std::string& sourceId,
                              const std::optional<std::string>& path, const std::optional<std::string>& codec,
                              const std::optional<std::int32_t>& index) {
    std::string extension;
    if (path && !path->empty())
        extension = ExtensionOf(*path);
    else if (codec && !codec->empty())
        extension = "." + core::ToLowerAscii(*codec);
    if (extension == ".pgssub") extension = ".sup";
    return server + "/Videos/" + itemId + "/" + sourceId + "/Subtitles/" + NumberText(index) + "/Stream" + extension;
}

}  // namespace rz::app::connectors
