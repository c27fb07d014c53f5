#include "app/startup/StartupDependencies.h"

#include "app/startup/StartupPageViewModel.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModels.h"

namespace rz::app {

void AddStartupServices(kit::KernelBuilder& builder) { builder.AddSingleton<StartupPageViewModel>(); }

void RegisterStartupViewModels(kit::Kernel& kernel) {
    kit::ViewModels::Register(QStringLiteral("StartupPageViewModel"),
                              [&kernel] { return kernel.GetRequiredService<StartupPageViewModel>().get(); });
}

}  // namespace rz::app
