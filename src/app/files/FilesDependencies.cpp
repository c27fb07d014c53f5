/*
 * Registers the files pages and the SMB and WebDAV clients with the container, then, once the
 * kernel exists, gives each kind's page its key, its QML object and its state clearer. Both steps
 * walk FileSourceKinds(), so the kinds must be registered before either runs.
 */
#include "app/files/FilesDependencies.h"

#include <QString>

#include "app/files/FileSources.h"
#include "app/files/FilesPageViewModel.h"
#include "app/files/PageRegistration.h"
#include "app/common/IAppShell.h"
#include "app/common/PageFrames.h"
#include "app/common/SettingsToolkit.h"
#include "fileshare/smb2/SMB2Client.h"
#include "fileshare/webdav/WebDavService.h"

namespace rz::app {

void AddFilesServices(kit::KernelBuilder& builder) {
    builder.AddSingleton<smb2::SMB2Client>().AddSingleton<webdav::WebDavService>(
        [](kit::Kernel&) { return std::make_shared<webdav::WebDavService>(SettingsToolkit::ApiLimits()); });
    AddFilesPages(builder);
}

void AddFilesPages(kit::KernelBuilder& builder) {
    for (const auto& kind : FileSourceKinds()) kind->AddFilesPage(builder);
}

void RegisterFilesViewModels(kit::Kernel& kernel) {
    auto app = kernel.GetRequiredService<IAppShell>();
    for (const auto& kind : FileSourceKinds()) {
        RegisterFilesAreaPage(kernel, kind->Name + QStringLiteral("FilesPage"), QStringLiteral("FilesPage"),
                              [kind](kit::Kernel& k) -> QObject* { return kind->FilesPage(k).get(); });
        // The kernel is captured by reference and must outlive this callback, while the kind is
        // kept alive by its shared pointer. The page is looked up when the clearer runs.
        app->AddStateClearer(kind->Type, [&kernel, kind] { kind->FilesPage(kernel)->ClearState(); });
    }
    RegisterCurrentKindViewModel(kernel, QStringLiteral("FilesPageViewModel"),
                                 [](const FileSourceKind& kind, kit::Kernel& k) -> QObject* {
                                     return kind.FilesPage(k).get();
                                 });
}

}  // namespace rz::app
