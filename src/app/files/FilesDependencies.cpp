#include "app/files/FilesDependencies.h"

#include <QString>
#include <QUrl>

#include "app/files/LocalFilesPageViewModel.h"
#include "app/files/SmbFilesPageViewModel.h"
#include "app/files/WebDavFilesPageViewModel.h"
#include "app/shell/AppViewModel.h"
#include "app/common/PageFrames.h"
#include "app/common/SettingsToolkit.h"
#include "fileshare/smb2/SMB2Client.h"
#include "fileshare/webdav/WebDavService.h"
#include "ui-kit/ViewModels.h"

namespace rz::app {
namespace {

template <class T>
void RegisterFilesPage(kit::Kernel& kernel, AppViewModel& app, ConnectorType type, const QString& pageKey) {
    kit::ViewModels::Register(pageKey + QStringLiteral("ViewModel"),
                              [&kernel] { return kernel.GetRequiredService<T>().get(); });
    PageType page;
    page.Source = QUrl(QStringLiteral("qrc:/qt/qml/RarezoRurozo/Files/%1.qml").arg(pageKey));
    page.Initializable = true;
    PageRegistry::Instance().Register(pageKey, page);
    app.AddStateClearer(type, [&kernel] { kernel.GetRequiredService<T>()->ClearState(); });
}

}  // namespace

void AddFilesServices(kit::KernelBuilder& builder) {
    builder.AddSingleton<smb2::SMB2Client>()
        .AddSingleton<webdav::WebDavService>(
            [](kit::Kernel&) { return std::make_shared<webdav::WebDavService>(SettingsToolkit::ApiLimits()); })
        .AddSingleton<LocalFilesPageViewModel>()
        .AddSingleton<SmbFilesPageViewModel>()
        .AddSingleton<WebDavFilesPageViewModel>();
}

void RegisterFilesViewModels(kit::Kernel& kernel) {
    auto app = kernel.GetRequiredService<AppViewModel>();
    RegisterFilesPage<LocalFilesPageViewModel>(kernel, *app, ConnectorType::Local, QStringLiteral("LocalFilesPage"));
    RegisterFilesPage<SmbFilesPageViewModel>(kernel, *app, ConnectorType::Smb, QStringLiteral("SmbFilesPage"));
    RegisterFilesPage<WebDavFilesPageViewModel>(kernel, *app, ConnectorType::WebDav, QStringLiteral("WebDavFilesPage"));
}

}  // namespace rz::app
