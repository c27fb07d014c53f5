#include "app/files/MediaRecentDependencies.h"

#include <QUrl>

#include "app/files/LocalMediaPageViewModel.h"
#include "app/files/LocalRecentPageViewModel.h"
#include "app/files/SmbMediaPageViewModel.h"
#include "app/files/SmbRecentPageViewModel.h"
#include "app/files/WebDavMediaPageViewModel.h"
#include "app/files/WebDavRecentPageViewModel.h"
#include "app/shell/AppViewModel.h"
#include "app/common/PageFrames.h"
#include "ui-kit/ViewModels.h"

namespace rz::app {

namespace {
// The page key, the QML file of the page in the module RarezoRurozo.Files and the view model's QML name.
template <class T>
void RegisterPage(kit::Kernel& kernel, const char* pageKey, const char* qmlFile, const char* viewModelName) {
    kit::ViewModels::Register(QString::fromLatin1(viewModelName),
                              [&kernel] { return kernel.GetRequiredService<T>().get(); });
    PageType type;
    type.Source = QUrl(QStringLiteral("qrc:/qt/qml/RarezoRurozo/Files/%1.qml").arg(QString::fromLatin1(qmlFile)));
    type.Initializable = true;
    PageRegistry::Instance().Register(QString::fromLatin1(pageKey), type);
}

template <class T>
void AddClearer(kit::Kernel& kernel, AppViewModel& app, ConnectorType type) {
    app.AddStateClearer(type, [&kernel] { kernel.GetRequiredService<T>()->ClearState(); });
}
}  // namespace

void AddMediaRecentServices(kit::KernelBuilder& builder) {
    builder.AddSingleton<LocalMediaPageViewModel>()
        .AddSingleton<SmbMediaPageViewModel>()
        .AddSingleton<WebDavMediaPageViewModel>()
        .AddSingleton<LocalRecentPageViewModel>()
        .AddSingleton<SmbRecentPageViewModel>()
        .AddSingleton<WebDavRecentPageViewModel>();
}

void RegisterMediaRecentViewModels(kit::Kernel& kernel) {
    // Page keys as the navigation knows them; the QML files are named after their area.
    RegisterPage<LocalMediaPageViewModel>(kernel, "LocalMediaPage", "MediaLocalPage", "LocalMediaPageViewModel");
    RegisterPage<SmbMediaPageViewModel>(kernel, "SmbMediaPage", "MediaSmbPage", "SmbMediaPageViewModel");
    RegisterPage<WebDavMediaPageViewModel>(kernel, "WebDavMediaPage", "MediaWebDavPage", "WebDavMediaPageViewModel");
    RegisterPage<LocalRecentPageViewModel>(kernel, "LocalRecentPage", "RecentLocalPage", "LocalRecentPageViewModel");
    RegisterPage<SmbRecentPageViewModel>(kernel, "SmbRecentPage", "RecentSmbPage", "SmbRecentPageViewModel");
    RegisterPage<WebDavRecentPageViewModel>(kernel, "WebDavRecentPage", "RecentWebDavPage",
                                            "WebDavRecentPageViewModel");

    auto& app = *kernel.GetRequiredService<AppViewModel>();
    AddClearer<LocalMediaPageViewModel>(kernel, app, ConnectorType::Local);
    AddClearer<LocalRecentPageViewModel>(kernel, app, ConnectorType::Local);
    AddClearer<SmbMediaPageViewModel>(kernel, app, ConnectorType::Smb);
    AddClearer<SmbRecentPageViewModel>(kernel, app, ConnectorType::Smb);
    AddClearer<WebDavMediaPageViewModel>(kernel, app, ConnectorType::WebDav);
    AddClearer<WebDavRecentPageViewModel>(kernel, app, ConnectorType::WebDav);
}

}  // namespace rz::app
