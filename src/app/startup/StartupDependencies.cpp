/*
 * Adds the startup page's view models to the kernel as singletons and publishes them to QML by
 * name. Registering and unregistering both go through one array of names, so a name added there is
 * also removed again.
 */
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

namespace {

// RegisterStartupViewModels picks these by index, so their order has to match its four calls.
const char* const ViewModelNames[] = {"StartupPageViewModel", "OneOneFiveConfigPanelViewModel",
                                      "BiliConfigPanelViewModel", "BiliStartupViewModel"};

// The stored factory keeps a reference to the kernel, so the names must be unregistered before the
// kernel is destroyed.
template <class T>
void RegisterAs(kit::Kernel& kernel, const char* name) {
    kit::ViewModels::Register(QString::fromLatin1(name), [&kernel] { return kernel.GetRequiredService<T>().get(); });
}

}  // namespace

void RegisterStartupViewModels(kit::Kernel& kernel) {
    RegisterAs<StartupPageViewModel>(kernel, ViewModelNames[0]);
    RegisterAs<OneOneFiveConfigPanelViewModel>(kernel, ViewModelNames[1]);
    RegisterAs<BiliConfigPanelViewModel>(kernel, ViewModelNames[2]);
    RegisterAs<BiliStartupViewModel>(kernel, ViewModelNames[3]);
}

void UnregisterStartupViewModels() {
    for (const char* name : ViewModelNames) kit::ViewModels::Unregister(QString::fromLatin1(name));
}

}  // namespace rz::app
