/*
 * Works out the theme in force and prints the package version. The theme setting is read again on
 * each call, so a change shows at the next one, while the application's own theme is fixed at
 * construction and serves only as the fallback.
 */
#include "ui-kit/SharedAppToolkit.h"

#include <cctype>
#include <vector>

#ifndef RZ_PACKAGE_VERSION
#define RZ_PACKAGE_VERSION "0.0.0.0"
#endif

namespace rz::kit {

SharedAppToolkit::SharedAppToolkit(Kernel& kernel)
    : SharedAppToolkit(kernel.GetRequiredService<ISettingsToolkit>(), ApplicationTheme::Dark) {}

SharedAppToolkit::SharedAppToolkit(std::shared_ptr<ISettingsToolkit> settings, ApplicationTheme applicationTheme)
    : _settings(std::move(settings)), _applicationTheme(applicationTheme) {}

ElementTheme SharedAppToolkit::GetRequestedTheme() {
    return _settings->ReadLocalSetting<ElementTheme>(ThemeSettingKey, ElementTheme::Default);
}

ApplicationTheme SharedAppToolkit::GetCurrentTheme() {
    switch (GetRequestedTheme()) {
        case ElementTheme::Light: return ApplicationTheme::Light;
        case ElementTheme::Dark: return ApplicationTheme::Dark;
        default: return _applicationTheme;
    }
}

std::string SharedAppToolkit::GetPackageVersion() { return FourPartVersion(RZ_PACKAGE_VERSION); }

std::string SharedAppToolkit::FourPartVersion(const std::string& version) {
    std::vector<std::string> parts;
    std::string current;
    // The added dot closes the last part: "0.1" is read as "0.1." and gives 0 and 1. An empty
    // part, as in "1..2", counts as 0.
    for (char c : version + ".") {
        if (c == '.') {
            parts.push_back(current.empty() ? "0" : current);
            current.clear();
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            current += c;
        } else {
            break;  // a suffix such as "-beta" ends the numeric parts
        }
    }
    // Digits remain here only when a suffix ended the loop early: "1.2-beta" leaves the 2, which
    // would otherwise be lost.
    if (!current.empty()) parts.push_back(current);
    parts.resize(4, "0");
    // Leading zeros dropped, as a version number prints.
    std::string result;
    for (std::size_t i = 0; i < 4; ++i) {
        auto p = parts[i];
        auto nz = p.find_first_not_of('0');
        p = nz == std::string::npos ? "0" : p.substr(nz);
        if (i) result += '.';
        result += p;
    }
    return result;
}

}  // namespace rz::kit
