/*
 * Language helpers shared by the player's parts: one makes a track's language tag readable, the
 * other builds the predicate that picks a track by language. Both rest on QLocale and keep no
 * state.
 */
#include "app/player/PlayerPartSupport.h"

#include <algorithm>

#include <QLocale>
#include <QRegularExpression>

#include "app/common/AppToolkit.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"

namespace rz::app::playersupport {

std::string LanguageText(const std::optional<std::string>& language) {
    if (!language || language->empty() || *language == "und") return ResourceToolkit::GetLocalizedString(StringNames::Undefined);
    QLocale locale(Q(*language));
    // QLocale falls back to the C locale for a tag it can't interpret; the raw tag is then shown
    // instead of a wrong name.
    if (locale.language() == QLocale::AnyLanguage || locale.language() == QLocale::C) return *language;
    // The culture's display name: the language, with the region when the tag names one.
    QString name = QLocale::languageToString(locale.language());
    if (name.isEmpty()) return *language;
    static const QRegularExpression separators("[-_]");
    auto parts = Q(*language).split(separators, Qt::SkipEmptyParts);
    // QLocale fills in a likely territory even for a bare "en", so the tag itself must name a
    // region. The first part, the language, is skipped; std::min keeps the iterator valid for an
    // empty list. "zh-Hans-CN" passes by "CN", "es-419" by "419", and "en" has nothing left to
    // test.
    bool hasRegion = std::any_of(parts.begin() + std::min<qsizetype>(1, parts.size()), parts.end(),
                                 [](const QString& part) { return part.size() == 2 || (part.size() == 3 && part[0].isDigit()); });
    if (hasRegion && locale.territory() != QLocale::AnyTerritory)
        name += " (" + QLocale::territoryToString(locale.territory()) + ")";
    return name.toStdString();
}

std::optional<PlayerTrackRules::LanguageMatch> LanguageRule(PlayerTrackLanguageKind kind) {
    if (kind == PlayerTrackLanguageKind::Unset) return std::nullopt;
    QLocale culture;
    if (kind == PlayerTrackLanguageKind::App) {
        // The interface language chosen in the settings, else the first of the system's list.
        auto chosen = SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::AppLanguage, std::string());
        auto languages = AppToolkit::SystemLanguages();
        if (!chosen.empty()) culture = QLocale(Q(chosen));
        else if (!languages.empty()) culture = QLocale(Q(languages.front()));
    }
    // The culture is captured by value: the predicate outlives this call and keeps the language
    // read now, whatever the settings say later.
    return PlayerTrackRules::LanguageMatch(
        [culture](const std::string& language) { return AppToolkit::IsTrackLanguageMeetSystemLanguage(language, culture); });
}

}  // namespace rz::app::playersupport
