/*
 * Looks up interface texts in one JSON file chosen by language. The first lookup makes a list of
 * candidate languages from the setting or the system, and loads the first file that opens and
 * parses. After that the texts do not change, so lookups read them without a lock, and a new
 * language setting takes effect only in a new toolkit.
 */
#include "ui-kit/SharedResourceToolkit.h"

#include <QLocale>

#include <cctype>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "core/Paths.h"

namespace rz::kit {

SharedResourceToolkit::SharedResourceToolkit(Kernel& kernel)
    : SharedResourceToolkit(kernel.GetRequiredService<ISettingsToolkit>(), core::AssetsFolder() / "strings") {}

SharedResourceToolkit::SharedResourceToolkit(std::shared_ptr<ISettingsToolkit> settings,
                                             std::filesystem::path stringsFolder)
    : _settings(std::move(settings)), _folder(std::move(stringsFolder)) {}

std::vector<std::string> SharedResourceToolkit::SystemLanguages() {
    std::vector<std::string> result;
    for (const auto& tag : QLocale::system().uiLanguages()) result.push_back(tag.toStdString());
    return result;
}

// Keeps the first place of a repeated tag: "zh_Hans_CN" gives zh-Hans-CN, zh-Hans, zh, en-US,
// while "en-US" and "en-GB" give en-US, en, en-GB, with no second en-US at the end.
std::vector<std::string> SharedResourceToolkit::CandidateLanguages(const std::vector<std::string>& preferred) {
    std::vector<std::string> result;
    auto add = [&](const std::string& tag) {
        if (tag.empty()) return;
        for (const auto& t : result)
            if (t == tag) return;
        result.push_back(tag);
    };
    for (auto tag : preferred) {
        for (auto& c : tag)
            if (c == '_') c = '-';
        // Only letters, digits and '-': a tag never names a path.
        bool plain = !tag.empty();
        for (char c : tag)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) plain = false;
        if (!plain) continue;
        while (!tag.empty()) {
            add(tag);
            auto dash = tag.rfind('-');
            if (dash == std::string::npos) break;
            tag.resize(dash);
        }
    }
    add(FallbackLanguage);
    return result;
}

void SharedResourceToolkit::EnsureLoaded() {
    std::call_once(_once, [this] {
        std::vector<std::string> preferred;
        auto setting = _settings ? _settings->ReadLocalSetting<std::string>(LanguageSettingKey, std::string())
                                 : std::string();
        // A language set by the user replaces the system's languages altogether; only its shorter
        // forms and the fallback follow it.
        if (!setting.empty())
            preferred.push_back(setting);
        else
            preferred = SystemLanguages();
        for (const auto& language : CandidateLanguages(preferred)) {
            std::ifstream in(_folder / (language + ".json"), std::ios::binary);
            if (!in) continue;
            std::ostringstream text;
            text << in.rdbuf();
            try {
                auto doc = nlohmann::json::parse(text.str());
                // Thrown into the handler below, so a file holding a list or a bare value is
                // passed over just like one that does not parse.
                if (!doc.is_object()) throw std::runtime_error("not an object");
                for (auto& [k, v] : doc.items())
                    if (v.is_string()) _texts[k] = v.get<std::string>();
                _language = language;
                return;
            } catch (const std::exception& ex) {
                spdlog::warn("Strings file {}.json is unreadable: {}", language, ex.what());
                // Drops whatever was already copied, so that texts of two languages never mix when
                // the next candidate loads.
                _texts.clear();
            }
        }
        // The once flag is set by this outcome too: the files are not tried again, and each lookup
        // then returns its key.
        spdlog::warn("No strings file found in {}.", _folder.string());
    });
}

std::string SharedResourceToolkit::GetLocalizedString(const std::string& key) {
    EnsureLoaded();
    auto it = _texts.find(key);
    // An empty text counts as untranslated, so the interface shows the key and not a blank.
    if (it == _texts.end() || it->second.empty()) return key;
    return it->second;
}

std::string SharedResourceToolkit::LoadedLanguage() {
    EnsureLoaded();
    return _language;
}

}  // namespace rz::kit
