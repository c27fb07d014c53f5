/*
 * Answers the language questions that ResetDefaultTrack asks: which culture the user's setting
 * names, and whether a track's language fits it.
 */
#include "app/sources/TrackRules.h"

#include "app/common/PlayerEnums.h"
#include "app/common/AppToolkit.h"
#include "app/common/SettingsToolkit.h"

namespace rz::app::connectors {

std::optional<QLocale> PreferredTrackCulture(kit::ISettingsToolkit& settings, SettingNames key) {
    // A setting never stored reads as Unset and so gives no culture.
    auto kind = settings.ReadLocalSetting<PlayerTrackLanguageKind>(SettingsToolkit::KeyName(key),
                                                                   PlayerTrackLanguageKind::Unset);
    switch (kind) {
        case PlayerTrackLanguageKind::System:
            return QLocale();
        case PlayerTrackLanguageKind::App: {
            // The interface language chosen in the settings, else the first of the system's list.
            auto language = settings.ReadLocalSetting<std::string>(SettingsToolkit::KeyName(SettingNames::AppLanguage),
                                                                   std::string());
            if (!language.empty()) return QLocale(QString::fromStdString(language));
            // The list can be empty; front() would then be invalid, so the default locale stands
            // in.
            auto languages = QLocale().uiLanguages();
            return languages.isEmpty() ? QLocale() : QLocale(languages.front());
        }
        case PlayerTrackLanguageKind::Unset:
            break;
    }
    // Without a culture, ResetDefaultTrack skips its language preference and falls back to the
    // default already marked, or else the first stream.
    return std::nullopt;
}

bool TrackLanguageMeets(const std::optional<std::string>& language, const QLocale& culture) {
    // A track without a language never matches.
    return language && AppToolkit::IsTrackLanguageMeetSystemLanguage(*language, culture);
}

}  // namespace rz::app::connectors
