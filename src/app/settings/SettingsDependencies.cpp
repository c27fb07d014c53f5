/*
 * Wires the settings page into the application in two steps: the services are added to the kernel
 * builder first, and the built kernel is then used to register view model factories, the page and
 * the AI settings. The factories look their object up only when they are called.
 */
#include "app/settings/SettingsDependencies.h"

#include <QUrl>

#include "app/common/PageFrames.h"
#include "app/settings/BiliAccountSectionViewModel.h"
#include "app/settings/SettingsPageViewModel.h"
#include "app/settings/TraktAccountSectionViewModel.h"
#include "app/common/TraktAccount.h"
#include "app/settings/ai/AISettingsPageViewModel.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModels.h"

namespace rz::app {

void AddSettingsServices(kit::KernelBuilder& builder) {
    builder.AddSingleton<SettingsPageViewModel>()
        .AddSingleton<BiliAccountSectionViewModel>()
        .AddSingleton<TraktAccountSectionViewModel>();
    AddTraktService(builder);
    ai::AddAISettingsServices(builder);
}

void RegisterSettingsPage(kit::Kernel& kernel) {
    // The lambda keeps the kernel by reference, so the kernel must outlive this registration. The
    // raw pointer passes no ownership: the singleton stays with the kernel.
    kit::ViewModels::Register(SettingsPageKey + QStringLiteral("ViewModel"),
                              [&kernel] { return kernel.GetRequiredService<SettingsPageViewModel>().get(); });
    kit::ViewModels::Register(QStringLiteral("BiliAccountSectionViewModel"),
                              [&kernel] { return kernel.GetRequiredService<BiliAccountSectionViewModel>().get(); });
    kit::ViewModels::Register(QStringLiteral("TraktAccountSectionViewModel"),
                              [&kernel] { return kernel.GetRequiredService<TraktAccountSectionViewModel>().get(); });
    PageType page;
    page.Source = QUrl(QStringLiteral("qrc:/qt/qml/RarezoRurozo/Settings/SettingsPage.qml"));
    page.Initializable = true;
    PageRegistry::Instance().Register(SettingsPageKey, page);
    ai::RegisterAISettings(kernel);
}

void ClearSettingsPageState(kit::Kernel& kernel) {
    // The check makes this a no-op for a kernel that was built without the settings services.
    if (kernel.IsRegistered<SettingsPageViewModel>()) kernel.GetRequiredService<SettingsPageViewModel>()->ClearState();
}

}  // namespace rz::app
