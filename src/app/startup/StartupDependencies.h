#pragma once

namespace rz::kit {
class Kernel;
class KernelBuilder;
}  // namespace rz::kit

namespace rz::app {

// The startup page's services: the page view model (a singleton; its panels belong to it).
void AddStartupServices(kit::KernelBuilder& builder);
// The names QML finds the startup page's view models by: "StartupPageViewModel", the panels' and
// the Bilibili sign-in window's.
void RegisterStartupViewModels(kit::Kernel& kernel);
// Removes those names (a kernel that goes away before the process ends).
void UnregisterStartupViewModels();

}  // namespace rz::app
