/*
 * Connects names to factories: a page key to its QML file and view model, and a view-model name to
 * whichever source kind is open. The stored factories hold the kernel by reference, so it must
 * outlive the registrations.
 */
#include "app/files/PageRegistration.h"

#include <QUrl>

#include "app/common/IAppShell.h"
#include "app/common/PageFrames.h"
#include "ui-kit/ViewModels.h"

namespace rz::app {

void RegisterFilesAreaPage(kit::Kernel& kernel, const QString& pageKey, const QString& qmlPage,
                           std::function<QObject*(kit::Kernel&)> viewModel) {
    // For the key "Recent" the registered name is "RecentViewModel".
    kit::ViewModels::Register(pageKey + QStringLiteral("ViewModel"),
                              [&kernel, viewModel = std::move(viewModel)] { return viewModel(kernel); });
    PageType page;
    page.Source = QUrl(QStringLiteral("qrc:/qt/qml/RarezoRurozo/Files/%1.qml").arg(qmlPage));
    page.Initializable = true;
    PageRegistry::Instance().Register(pageKey, page);
}

void RegisterCurrentKindViewModel(kit::Kernel& kernel, const QString& name,
                                  std::function<QObject*(const FileSourceKind&, kit::Kernel&)> viewModel) {
    kit::ViewModels::Register(name, [&kernel, viewModel = std::move(viewModel)]() -> QObject* {
        const auto& config = kernel.GetRequiredService<IAppShell>()->Config();
        // Looked up on each creation, not at registration, so the view model follows the
        // configuration open at that moment.
        const auto* kind = config ? FindFileSourceKind(config->Type) : nullptr;
        return kind ? viewModel(*kind, kernel) : nullptr;
    });
}

}  // namespace rz::app
