#pragma once

#include <memory>
#include <string>

#include "ui-kit/ElementTheme.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/SharedSettingsToolkit.h"

namespace rz::kit {

// Application-wide information for the kit.
class IAppToolkit {
public:
    virtual ~IAppToolkit() = default;
    // The theme in force: the "AppTheme" setting, or the application's own theme when it is Default.
    virtual ApplicationTheme GetCurrentTheme() = 0;
    // The "AppTheme" setting itself (what a window or dialog applies to itself).
    virtual ElementTheme GetRequestedTheme() = 0;
    // "major.minor.build.revision".
    virtual std::string GetPackageVersion() = 0;
};

class SharedAppToolkit : public IAppToolkit {
public:
    static constexpr const char* ThemeSettingKey = "AppTheme";

    // Resolves ISettingsToolkit; the application's own theme is dark.
    explicit SharedAppToolkit(Kernel& kernel);
    SharedAppToolkit(std::shared_ptr<ISettingsToolkit> settings, ApplicationTheme applicationTheme);

    ApplicationTheme GetCurrentTheme() override;
    ElementTheme GetRequestedTheme() override;
    std::string GetPackageVersion() override;

    // A dotted version padded or cut to four numeric parts ("0.1" → "0.1.0.0").
    static std::string FourPartVersion(const std::string& version);

private:
    std::shared_ptr<ISettingsToolkit> _settings;
    ApplicationTheme _applicationTheme;
};

}  // namespace rz::kit
