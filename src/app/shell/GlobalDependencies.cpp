#include "app/shell/GlobalDependencies.h"

#include <spdlog/spdlog.h>

#include "app/shell/AppToolkit.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/NavigationViewModel.h"
#include "app/shell/NotificationViewModel.h"
#include "app/shell/ResourceToolkit.h"
#include "app/shell/SettingsToolkit.h"
#include "core/Logging.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/ShareDependencies.h"
#include "ui-kit/SharedFileToolkit.h"
#include "ui-kit/SharedFontToolkit.h"

namespace rz::app {
namespace {
std::shared_ptr<kit::Kernel> g_kernel;

void AddLogging(kit::KernelBuilder& builder) {
    core::InitializeLogging();
    builder.AddSingletonInstance<spdlog::logger>(spdlog::default_logger());
}

void AddShareToolkits(kit::KernelBuilder& builder) {
    builder.AddSingleton<kit::IAppToolkit, AppToolkit>()
        .AddSingleton<kit::ISettingsToolkit, SettingsToolkit>()
        .AddSingleton<kit::IFileToolkit, kit::SharedFileToolkit>()
        .AddSingleton<kit::IResourceToolkit, ResourceToolkit>()
        .AddSingleton<kit::IFontToolkit, kit::SharedFontToolkit>();
}

void AddDataServices(kit::KernelBuilder& builder) { builder.AddSingleton<data::CoreDataService>(); }

void AddViewModels(kit::KernelBuilder& builder) {
    builder.AddSingleton<AppViewModel>().AddSingleton<NavigationViewModel>();
}

void AddNotificationViewModel(kit::KernelBuilder& builder) {
    builder.AddSingleton<INotificationViewModel, NotificationViewModel>();
}
}  // namespace

std::shared_ptr<kit::Kernel> GlobalDependencies::Initialize() {
    if (g_kernel) return g_kernel;
    kit::KernelBuilder builder;
    AddLogging(builder);
    AddShareToolkits(builder);
    AddDataServices(builder);
    AddViewModels(builder);
    AddNotificationViewModel(builder);
    g_kernel = builder.Build();
    kit::ShareDependencies::SetKernel(g_kernel);
    return g_kernel;
}

std::shared_ptr<kit::Kernel> GlobalDependencies::Kernel() {
    if (!g_kernel) throw kit::KernelException("The service container is not built yet.");
    return g_kernel;
}

void GlobalDependencies::Reset() {
    kit::ShareDependencies::SetKernel(nullptr);
    g_kernel.reset();
}

}  // namespace rz::app
