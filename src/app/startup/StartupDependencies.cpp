#include "app/startup/StartupDependencies.h"

#include "app/startup/BiliSignInViewModel.h"
#include "app/startup/OneOneFiveConfigPanelViewModel.h"
#include "app/startup/StartupPageViewModel.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModels.h"

namespace rz::app {

void AddStartupServices(kit::KernelBuilder& builder) {
    builder.AddSingleton<StartupPageViewModel>().AddSingleton<OneOneFiveConfigPanelViewModel>();
    builder.AddSingleton<BiliConfigPanelViewModel>().AddSingleton<BiliStartupViewModel>();
}

void RegisterStartupViewModels(kit::Kernel& kernel) {
    kit::ViewModels::Register(QStringLiteral("StartupPageViewModel"),
                              [&kernel] { return kernel.GetRequiredService<StartupPageViewModel>().get(); });
    kit::ViewModels::Register(QStringLiteral("OneOneFiveConfigPanelViewModel"),
                              [&kernel] { return kernel.GetRequiredService<OneOneFiveConfigPanelViewModel>().get(); });
    kit::ViewModels::Register(QStringLiteral("BiliConfigPanelViewModel"),
                              [&kernel] { return kernel.GetRequiredService<BiliConfigPanelViewModel>().get(); });
    kit::ViewModels::Register(QStringLiteral("BiliStartupViewModel"),
                              [&kernel] { return kernel.GetRequiredService<BiliStartupViewModel>().get(); });
}

}  // namespace rz::app
