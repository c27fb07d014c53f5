/*
 * Backs the WebDAV form: it fills the fields from a stored configuration, validates them, tries
 * the connection and hands the result to the startup page for storing. Testing and saving both
 * pass the same validation first, then split the single address text into host, path and port. The
 * test blocks on a background thread, so it works on copies of the form values, and an attempt
 * object decides whether its outcome may still be shown.
 */
#include "app/startup/WebDavConfigPanelViewModel.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "app/common/models/WebDavConfig.h"
#include "app/startup/SmbConfigPanelViewModel.h"
#include "app/startup/StartupPageViewModel.h"
#include "core/HttpClient.h"
#include "fileshare/webdav/WebDavService.h"
#include "ui-kit/Background.h"
#include "ui-kit/InfoType.h"

namespace rz::app {

void WebDavConfigPanelViewModel::FillForm(const ConnectorConfig& config) {
    auto settings = json::Read<WebDavConfig>(config.DetailJson.value_or(""));
    SetConfigName(QString::fromStdString(settings.Name.value_or("")));
    // The stored host, port and path become one editable address, which testing and saving parse
    // apart again.
    SetHost(ComposeAddress(settings.Host, settings.EffectivePort(), settings.Path));
    SetUserName(QString::fromStdString(settings.UserName.value_or("")));
    SetPassword(QString::fromStdString(settings.Password.value_or("")));
}

QCoro::Task<bool> WebDavConfigPanelViewModel::CheckConfigValidAsync() {
    // The trimmed text goes back into the form, so the callers, which parse the field again and
    // dereference the result unchecked, see the address accepted here.
    SetHost(Host().trimmed());
    if (!ParseHttpAddress(Host())) {
        co_await ShowErrorTipAsync(StringNames::InvalidUrl);
        co_return false;
    }
    if (ConfigName().isEmpty()) {
        co_await ShowErrorTipAsync(StringNames::InvalidConfigName);
        co_return false;
    }
    if (IsHalfCredential(UserName(), Password())) {
        co_await ShowErrorTipAsync(StringNames::InvalidUserNameOrPassword);
        co_return false;
    }
    co_return true;
}

QCoro::Task<> WebDavConfigPanelViewModel::TestAsync() {
    if (!co_await CheckConfigValidAsync()) co_return;
    auto address = ParseHttpAddress(Host());
    auto attempt = BeginConnecting();
    webdav::WebDavServerConfig config;
    config.Host = address->Host;
    config.Path = address->Path;
    config.Port = address->Port;
    config.UserName = UserName().toStdString();
    config.Password = Password().toStdString();
    const auto timeout = _timeout;
    auto abort = attempt.Cancel;
    auto test = [config, timeout, abort]() {
        // A service of the test's own: the shared one keeps serving the pages meanwhile.
        webdav::WebDavService service;
        // Declared before Initialize runs, so Dispose is also called when initialization or
        // listing throws.
        struct Releaser {
            webdav::WebDavService& Service;
            ~Releaser() { Service.Dispose(); }
        } releaser{service};
        service.Initialize(config);
        core::CancelSource cancel;
        auto stopping = abort.OnCancel([&cancel] { cancel.Cancel(); });
        std::mutex mutex;
        std::condition_variable_any wake;
        // Waits out the timeout, then cancels the listing. If the listing ends first, the jthread
        // destructor requests stop, which wakes the wait, and joins before the mutex and cancel
        // source it uses are destroyed.
        std::jthread timer([&](std::stop_token stop) {
            std::unique_lock lock(mutex);
            wake.wait_for(lock, stop, timeout, [] { return false; });
            if (!stop.stop_requested()) cancel.Cancel();
        });
        try {
            auto items = service.GetItemsAsync("/", cancel.Token());
            return !items.empty();
        } catch (const core::OperationCanceled&) {
            // Abort and timeout both arrive as the same exception; only an abort is passed on as a
            // cancellation.
            if (abort.IsCancellationRequested()) throw;
            throw core::HttpException("The WebDAV server did not answer in time.", true);
        }
    };
    std::optional<bool> found;
    try {
        found = co_await kit::background(test);
    } catch (const std::exception& error) {
        if (IsCurrent(attempt)) ReportTestFailure(error, "Test WebDav connection failed.");
    }
    // EndConnecting comes first so that it also runs after a failed test, when found is empty.
    if (!EndConnecting(attempt) || !found) co_return;  // failed, cancelled, or the panel was shown again
    if (*found)
        co_await ShowTipAsync(StringNames::TestConnectionSuccess, static_cast<int>(kit::InfoType::Success));
    else
        co_await ShowErrorTipAsync(StringNames::NoValidItems);
}

QCoro::Task<> WebDavConfigPanelViewModel::SaveAsync() {
    if (!co_await CheckConfigValidAsync()) co_return;
    auto address = ParseHttpAddress(Host());
    WebDavConfig settings;
    const auto& editing = _page.NeedModifyConfig();
    // A new id is also generated when the edited configuration has none.
    settings.Id = editing && editing->Id ? *editing->Id : StartupPageViewModel::NewConfigId();
    settings.Name = ConfigName().toStdString();
    settings.Host = address->Host;
    settings.Path = address->Path;
    settings.Port = address->Port;
    settings.UserName = UserName().toStdString();
    settings.Password = Password().toStdString();
    co_await StoreAsync(_page.CreateWebDavConfigAsync(std::move(settings)));
}

}  // namespace rz::app
