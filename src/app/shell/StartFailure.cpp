#include "app/shell/StartFailure.h"

#include <filesystem>
#include <string>

#include "app/common/ResourceToolkit.h"
#include "core/Paths.h"
#include "ui-kit/ShareDependencies.h"
#include "ui-kit/SharedResourceToolkit.h"

namespace rz::app {
namespace {

// The container's strings when it has them (the user's language setting), else the system's.
QString StartText(StringNames key) {
    auto kernel = kit::ShareDependencies::GetKernel();
    if (kernel && kernel->IsRegistered<kit::IResourceToolkit>()) return ResourceToolkit::Text(key);
    kit::SharedResourceToolkit strings(nullptr, core::AssetsFolder() / "strings");
    return QString::fromStdString(strings.GetLocalizedString(std::string(KeyOf(key))));
}

}  // namespace

QString StartFailureText(const std::exception& error) {
    if (const auto* fs = dynamic_cast<const std::filesystem::filesystem_error*>(&error); fs && !fs->path1().empty()) {
        // A file where a folder or a readable file should be is named as a file.
        std::error_code ec;
        const auto status = std::filesystem::status(fs->path1(), ec);
        const bool file = !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
        auto text = StartText(file ? StringNames::StartFileUnusableTemplate : StringNames::StartFolderUnusableTemplate);
        return text.replace(QStringLiteral("{0}"), QString::fromStdString(fs->path1().string()));
    }
    return StartText(StringNames::StartFailed);
}

}  // namespace rz::app
