#pragma once

// The rules that mark one default audio and one default subtitle stream in a media source, shared
// by the Emby and Jellyfin source resolvers (their MediaStream records have the same members).

#include <QLocale>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/common/SettingNames.h"
#include "core/FuzzyMatcher.h"
#include "core/Text.h"
#include "ui-kit/SharedSettingsToolkit.h"

namespace rz::app::connectors {

// Inputs of the rules for one kind of stream.
struct TrackRuleInputs {
    // The request's wish: an index of the kind, -1 for none, absent for no wish.
    std::optional<std::int32_t> PreferIndex;
    kit::ISettingsToolkit* Settings = nullptr;
    // Keys of the remembered title and language ("1_<config>_<season or item>_AudioTitle", ...).
    std::string TitleKey, LanguageKey;
    // Keys to remember the choice under; absent when the item is not an episode with a season.
    std::optional<std::string> RememberTitleKey, RememberLanguageKey;
    // The culture of the language preference; none for Unset. Asked only when the rules reach it.
    std::function<std::optional<QLocale>()> PreferredCulture;
};

// The culture that the language setting (PreferAudioLanguage / PreferSubtitleLanguage) names.
std::optional<QLocale> PreferredTrackCulture(kit::ISettingsToolkit& settings, SettingNames key);
// Whether a track's language belongs to the culture.
bool TrackLanguageMeets(const std::optional<std::string>& language, const QLocale& culture);

template <class Stream>
bool IsDefaultStream(const Stream* s) {
    return s->IsDefault.value_or(false);
}

// Marks the default among the streams of one kind of one source (in stream order).
template <class Stream>
void ResetDefaultTrack(const std::vector<Stream*>& streams, const TrackRuleInputs& in) {
    auto hasIndex = [](const Stream* s, std::int32_t index) { return s->Index && *s->Index == index; };
    std::int32_t serverDefault = -1;
    for (auto* s : streams)
        if (IsDefaultStream(s)) {
            serverDefault = s->Index.value_or(-1);
            break;
        }

    bool byIndex = false;
    if (in.PreferIndex) {
        std::int32_t wish = *in.PreferIndex;
        bool exists = false;
        for (auto* s : streams) exists = exists || hasIndex(s, wish);
        if (wish == -1 || exists) {
            for (auto* s : streams) s->IsDefault = hasIndex(s, wish);
            byIndex = true;
        }
    }

    if (!byIndex) {
        bool decided = false;
        std::string title = in.Settings->ReadLocalSetting<std::string>(in.TitleKey, std::string());
        if (!title.empty() && !streams.empty()) {
            std::vector<std::string> titles;
            for (auto* s : streams) titles.push_back(s->Title.value_or(std::string()));
            auto best = core::FuzzyExtractOne(title, titles);
            if (best && best->Score > 80 && streams[best->Index]->Title) {
                std::string bestTitle = *streams[best->Index]->Title;
                for (auto* s : streams) s->IsDefault = s->Title && core::EqualsIgnoreCaseAscii(*s->Title, bestTitle);
                decided = true;
            }
        }
        if (!decided) {
            std::string language = in.Settings->ReadLocalSetting<std::string>(in.LanguageKey, std::string());
            if (!language.empty()) {
                for (auto* s : streams) {
                    bool match = s->Language && core::EqualsIgnoreCaseAscii(*s->Language, language);
                    s->IsDefault = match;
                    decided = decided || match;
                }
            }
        }
        if (!decided && in.PreferredCulture) {
            if (auto culture = in.PreferredCulture()) {
                Stream* serverStream = nullptr;
                for (auto* s : streams)
                    if (hasIndex(s, serverDefault)) {
                        serverStream = s;
                        break;
                    }
                if (serverStream && TrackLanguageMeets(serverStream->Language, *culture)) {
                    for (auto* s : streams) s->IsDefault = hasIndex(s, serverDefault);
                } else {
                    bool taken = false;
                    for (auto* s : streams) {
                        bool pick = !taken && TrackLanguageMeets(s->Language, *culture);
                        s->IsDefault = pick;
                        taken = taken || pick;
                    }
                }
            }
        }
        bool any = false;
        for (auto* s : streams) any = any || IsDefaultStream(s);
        if (!any && !streams.empty()) {
            if (serverDefault == -1) {
                streams.front()->IsDefault = true;
            } else {
                for (auto* s : streams)
                    if (hasIndex(s, serverDefault)) {
                        s->IsDefault = true;
                        break;
                    }
            }
        }
    }

    if (in.RememberTitleKey && in.RememberLanguageKey) {
        for (auto* s : streams)
            if (IsDefaultStream(s)) {
                in.Settings->WriteLocalSetting<std::string>(*in.RememberLanguageKey, s->Language.value_or(std::string()));
                in.Settings->WriteLocalSetting<std::string>(*in.RememberTitleKey, s->Title.value_or(std::string()));
                break;
            }
    }
}

// Leaves the first default stream of the kind default and sets every other one to a present false.
template <class Stream>
void KeepFirstDefault(const std::vector<Stream*>& streams) {
    bool seen = false;
    for (auto* s : streams) {
        if (!seen && IsDefaultStream(s)) {
            seen = true;
            continue;
        }
        s->IsDefault = false;
    }
}

// The streams ordered by Index (absent first, equal indexes in stream order); none when empty.
template <class Stream>
std::optional<std::vector<Stream>> SortedByIndex(const std::vector<Stream*>& streams) {
    if (streams.empty()) return std::nullopt;
    std::vector<Stream*> sorted = streams;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Stream* a, const Stream* b) {
        if (!a->Index) return b->Index.has_value();
        if (!b->Index) return false;
        return *a->Index < *b->Index;
    });
    std::vector<Stream> out;
    for (auto* s : sorted) out.push_back(*s);
    return out;
}

}  // namespace rz::app::connectors
