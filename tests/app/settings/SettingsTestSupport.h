#pragma once

#include <QApplication>
#include <QQuickItem>

#include <functional>
#include <memory>
#include <string>

#include "app/TipRecordingWindow.h"
#include "app/settings/SettingsPageViewModel.h"
#include "app/shell/AppViewModel.h"
#include "data-center/CoreDataService.h"
#include "support/TempHome.h"
#include "ui-kit/Kernel.h"

namespace rz::app::test {

QApplication& EnsureApplication();

// Runs the event loop until the condition holds; false when it does not within the time.
bool WaitFor(const std::function<bool()>& condition, int ms = 10000);
// Lets pending events and bindings run.
void Settle();
// The item of that objectName in the visual tree from `item` (repeater delegates included), or null.
QQuickItem* FindItem(QQuickItem* item, const QString& name);

// A home with the store, the toolkits, the application view model (tips recorded by a window) and
// the settings page view model. Restart drops everything but the home and builds it again, as a new
// process of the program would find it.
class SettingsFixture {
public:
    explicit SettingsFixture(const std::string& language = "en-US");
    ~SettingsFixture();

    void Restart();

    kit::Kernel& Kernel() { return *_kernel; }
    AppViewModel& App() { return *_app; }
    SettingsPageViewModel& Page() { return *_page; }
    data::CoreDataService& Store() { return *_store; }
    TipRecordingWindow& Window() { return *_window; }
    const std::filesystem::path& Home() const { return _home.Path(); }

    // Stores the configuration and opens it as the current one.
    void Open(const ConnectorConfig& config);

private:
    void Build(bool writeLanguage);
    void TearDown();

    rz::test::TempHome _home;
    std::string _language;
    std::shared_ptr<kit::Kernel> _kernel;
    std::shared_ptr<AppViewModel> _app;
    std::shared_ptr<SettingsPageViewModel> _page;
    std::shared_ptr<data::CoreDataService> _store;
    std::unique_ptr<TipRecordingWindow> _window;
};

ConnectorConfig MakeConfig(const std::string& id, ConnectorType type, const std::string& detailJson);

}  // namespace rz::app::test
