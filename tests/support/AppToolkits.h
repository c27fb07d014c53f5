#pragma once

// The program's settings, app and resource toolkits in a test's kernel, the texts read from the
// string tables under the given assets folder (the source tree's, for tests).

#include <filesystem>
#include <memory>

#include "app/common/AppToolkit.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "ui-kit/Kernel.h"

namespace rz::test {

inline kit::KernelBuilder& AddAppToolkits(kit::KernelBuilder& builder, const std::filesystem::path& assets) {
    return builder.AddSingleton<kit::ISettingsToolkit, app::SettingsToolkit>()
        .AddSingleton<kit::IAppToolkit, app::AppToolkit>()
        .AddSingleton<kit::IResourceToolkit>([strings = assets / "strings"](kit::Kernel& k) -> std::shared_ptr<kit::IResourceToolkit> {
            return std::make_shared<app::ResourceToolkit>(k.GetRequiredService<kit::ISettingsToolkit>(), strings);
        });
}

}  // namespace rz::test
