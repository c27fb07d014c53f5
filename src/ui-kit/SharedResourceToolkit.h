#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui-kit/Kernel.h"
#include "ui-kit/SharedSettingsToolkit.h"

namespace rz::kit {

// Localised interface texts.
class IResourceToolkit {
public:
    virtual ~IResourceToolkit() = default;
    // The text of the key in the interface language; the key itself when there is none.
    virtual std::string GetLocalizedString(const std::string& key) = 0;
};

// Texts from "<strings folder>/<language>.json", a flat object of key → text. The language is the
// "AppLanguage" setting, or the system's user-interface languages when it is empty; for each
// candidate ("zh-Hans-CN") the file of the whole tag is tried, then shorter tags ("zh-Hans", "zh"),
// then "en-US". The texts are loaded once, on first use.
class SharedResourceToolkit : public IResourceToolkit {
public:
    static constexpr const char* LanguageSettingKey = "AppLanguage";
    static constexpr const char* FallbackLanguage = "en-US";

    // Resolves ISettingsToolkit from the container; texts from assets/strings.
    explicit SharedResourceToolkit(Kernel& kernel);
    SharedResourceToolkit(std::shared_ptr<ISettingsToolkit> settings, std::filesystem::path stringsFolder);

    std::string GetLocalizedString(const std::string& key) override;

    // The language whose file was loaded; empty when no file could be read.
    std::string LoadedLanguage();

    // The file names tried for the preferred languages, in order (pure; exposed for tests).
    static std::vector<std::string> CandidateLanguages(const std::vector<std::string>& preferred);

protected:
    // The system's preferred interface languages, as BCP 47 tags.
    virtual std::vector<std::string> SystemLanguages();

private:
    void EnsureLoaded();

    std::shared_ptr<ISettingsToolkit> _settings;
    std::filesystem::path _folder;
    std::once_flag _once;
    std::string _language;
    std::map<std::string, std::string, std::less<>> _texts;
};

}  // namespace rz::kit
