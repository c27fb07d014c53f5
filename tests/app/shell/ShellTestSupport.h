#pragma once

#include <QApplication>
#include <QList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/AppViewModel.h"
#include "app/shell/GlobalDependencies.h"
#include "app/shell/ShellWindow.h"
#include "app/FakeWindows.h"
#include "support/TempHome.h"
#include "ui-kit/Kernel.h"

namespace rz::app::test {

// The process's QApplication on the offscreen platform, created on first use.
QApplication& EnsureApplication();

// A fresh home, the container of the shell's services, fake windows and recorded process hooks.
class ShellFixture {
public:
    // The players of the container are built with setup's changes; `more` adds services of its own.
    explicit ShellFixture(PlayerSetup setup = {}, const std::function<void(kit::KernelBuilder&)>& more = {});
    ~ShellFixture();

    AppViewModel& App() { return *_app; }
    std::shared_ptr<kit::Kernel> Kernel() { return _kernel; }
    FakeWindowFactory& Windows() { return *_windows; }
    const std::filesystem::path& Home() const { return _home.Path(); }
    // Stores a configuration in the data store (initialising it).
    void StoreConfig(const ConnectorConfig& config);

    std::vector<std::string> Events;  // "release", "start", "reclaim", "exit:N", "fatal"
    bool StartSucceeds = true;
    QString FatalMessage;

private:
    rz::test::TempHome _home;
    std::shared_ptr<kit::Kernel> _kernel;
    std::shared_ptr<AppViewModel> _app;
    std::unique_ptr<FakeWindowFactory> _windows;
};

ConnectorConfig MakeConfig(const std::string& id, ConnectorType type, const std::string& detailJson);

}  // namespace rz::app::test
