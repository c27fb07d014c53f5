/*
 * Publishes the library and recently-played pages of each registered source kind in two steps:
 * AddMediaRecentServices puts the view models into the container builder, then
 * RegisterMediaRecentViewModels ties names, pages and state clearers to the built kernel. The
 * second step relies on the first, because its callbacks fetch the view models from the container.
 */
#include "app/files/MediaRecentDependencies.h"

#include <QString>

#include "app/files/FileSources.h"
#include "app/files/MediaListPageViewModel.h"
#include "app/files/PageRegistration.h"
#include "app/common/IAppShell.h"
#include "app/common/PageFrames.h"
#include "ui-kit/ViewModels.h"

namespace rz::app {

void AddMediaRecentServices(kit::KernelBuilder& builder) {
    for (const auto& kind : FileSourceKinds()) kind->AddMediaRecentPages(builder);
}

void RegisterMediaRecentViewModels(kit::Kernel& kernel) {
    auto& app = *kernel.GetRequiredService<IAppShell>();
    for (const auto& kind : FileSourceKinds()) {
        RegisterFilesAreaPage(kernel, kind->Name + QStringLiteral("MediaPage"), QStringLiteral("MediaPage"),
                              [kind](kit::Kernel& k) -> QObject* { return kind->MediaPage(k).get(); });
        RegisterFilesAreaPage(kernel, kind->Name + QStringLiteral("RecentPage"), QStringLiteral("RecentPage"),
                              [kind](kit::Kernel& k) -> QObject* { return kind->RecentPage(k).get(); });
        // The kind is captured by copy because the loop's reference ends with each turn, while the
        // kernel is captured by reference and must outlive the clearers.
        app.AddStateClearer(kind->Type, [&kernel, kind] { kind->MediaPage(kernel)->ClearState(); });
        app.AddStateClearer(kind->Type, [&kernel, kind] { kind->RecentPage(kernel)->ClearState(); });
    }
    // These callbacks receive the kind as an argument instead of capturing one, so a single name
    // can serve different kinds.
    RegisterCurrentKindViewModel(kernel, QStringLiteral("MediaPageViewModel"),
                                 [](const FileSourceKind& kind, kit::Kernel& k) -> QObject* {
                                     return kind.MediaPage(k).get();
                                 });
    RegisterCurrentKindViewModel(kernel, QStringLiteral("RecentPageViewModel"),
                                 [](const FileSourceKind& kind, kit::Kernel& k) -> QObject* {
                                     return kind.RecentPage(k).get();
                                 });
}

}  // namespace rz::app
