#pragma once

#include <QApplication>
#include <QString>

#include <qcoro/qcorotask.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "app/shell/AppViewModel.h"
#include "app/shell/QmlWindows.h"
#include "app/shell/ShellWindow.h"
#include "app/FakeWindows.h"
#include "app/TipRecordingWindow.h"
#include "app/common/StringNames.h"
#include "app/startup/StartupPageViewModel.h"
#include "data-center/CoreDataService.h"
#include "support/TempHome.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/QmlEngine.h"

namespace rz::app::test {

QApplication& EnsureApplication();
std::filesystem::path SourceAssets();

// The startup window as the application view model sees it: records the tips it is asked to show.
using RecordingWindow = TipRecordingWindow;

// A fresh home with the store, the shell's toolkits, the application view model (its restart
// recorded, its main windows fakes), the startup window and the startup page view model.
class StartupFixture {
public:
    // The interface texts in the language ("en-US", "zh-CN").
    // `extra` adds services to the container.
    explicit StartupFixture(const std::string& language = "en-US",
                            const std::function<void(kit::KernelBuilder&)>& extra = {});
    ~StartupFixture();

    kit::Kernel& Kernel() { return *_kernel; }
    AppViewModel& App() { return *_app; }
    StartupPageViewModel& Page() { return *_page; }
    data::CoreDataService& Store() { return *_store; }
    RecordingWindow& Window() { return *_window; }
    // The windows the application view model created (main windows).
    FakeWindowFactory& Windows() { return *_windows; }
    const std::filesystem::path& Home() const { return _home.Path(); }

    void StoreConfig(const ConnectorConfig& config) { _store->AddOrUpdateConnectorConfigAsync(config); }
    std::optional<ConnectorConfig> Stored(const std::string& id) { return _store->GetConnectorConfigByIdAsync(id); }
    // Runs InitializeAsync to its end.
    void InitializePage();
    // Destroys the windows, the view models and the container (the page with them) but keeps the
    // home, which work still running on a worker may write to.
    void DestroyServices();
    // Holds the store's writes with a write lock of its own (reads go on) and runs `start`; once a
    // write waits behind the lock, runs `release` (the test's own references to services), destroys
    // the services and lets the write go. False when no write came.
    bool DestroyServicesWhileAWriteWaits(const std::function<void()>& start, const std::function<void()>& release);

    std::vector<std::string> Events;  // "release", "start", "exit:N"
    bool StartSucceeds = true;

private:
    rz::test::TempHome _home;
    std::shared_ptr<kit::Kernel> _kernel;
    std::shared_ptr<AppViewModel> _app;
    std::shared_ptr<StartupPageViewModel> _page;
    std::shared_ptr<data::CoreDataService> _store;
    std::unique_ptr<RecordingWindow> _window;
    std::unique_ptr<FakeWindowFactory> _windows;
};

ConnectorConfig MakeConfig(const std::string& id, ConnectorType type, const std::string& detailJson);

// The real startup window over the fixture's kernel, shown. Its startup view models are registered
// while it lives: later tests must not reach the kernel once it is gone.
class StartupWindowUnderTest {
public:
    explicit StartupWindowUnderTest(StartupFixture& f);
    ~StartupWindowUnderTest();

    StartupWindow* Shell() const { return _shell.get(); }
    QQuickWindow* Window() const { return _shell ? _shell->Window() : nullptr; }

private:
    kit::QmlEngine _engine;
    std::unique_ptr<QmlWindowFactory> _factory;
    std::unique_ptr<StartupWindow> _shell;
};

// The first item named `name` at or below `root` in the visual tree (delegates of views have no
// QObject parent), shown or not; none for a null root.
QQuickItem* FindItem(QQuickItem* root, const QString& name);
// A text tip as the view model shows it.
QString Text(StringNames key);

}  // namespace rz::app::test
