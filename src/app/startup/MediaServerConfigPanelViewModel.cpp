#include "app/startup/MediaServerConfigPanelViewModel.h"

#include "app/common/ResourceToolkit.h"
#include "app/startup/StartupPageViewModel.h"
#include "ui-kit/Background.h"
#include "ui-kit/InfoType.h"

namespace rz::app {

QCoro::Task<bool> CheckMediaServerForm(StartupPageViewModel& page, QString host, QString userName) {
    if (!ParseHttpAddress(host)) {
        co_await page.ShowTipAsync(ResourceToolkit::Text(StringNames::InvalidUrl), kit::InfoType::Error);
        co_return false;
    }
    if (userName.isEmpty()) {
        co_await page.ShowTipAsync(ResourceToolkit::Text(StringNames::EmptyUserName), kit::InfoType::Error);
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> MediaServerConfigPanelViewModel::CheckConfigValidAsync() {
    SetHost(NormalizeHttpAddress(Host()));
    return CheckMediaServerForm(_page, Host(), UserName());
}

QCoro::Task<> MediaServerConfigPanelViewModel::TestAsync() {
    if (!co_await CheckConfigValidAsync()) co_return;
    SetAuthResult(std::nullopt);
    auto signIn = InitializeAsync();
    co_await signIn;
}

QCoro::Task<> MediaServerConfigPanelViewModel::InitializeAsync() {
    auto attempt = BeginConnecting();
    const auto version = FormVersion();
    const auto calls = MakeServerCalls();
    auto cancel = attempt.Cancel;
    auto signIn = [calls, cancel] { return calls.SignIn(cancel); };
    std::optional<SignInResult> result;
    try {
        result = co_await kit::background(signIn);
    } catch (const std::exception& error) {
        if (IsCurrent(attempt)) ReportTestFailure(error, ("Test " + std::string(KindName()) + " connection failed.").c_str());
    }
    // The name is a nicety: it neither fails the test nor holds it up for long.
    if (result && !result->AccessToken.empty() && ConfigName().isEmpty() && IsCurrent(attempt)) {
        auto token = result->AccessToken;
        auto timeout = LookUpTimeout();
        auto lookUp = [calls, token, cancel, timeout] { return calls.ServerName(token, cancel, timeout); };
        auto name = co_await kit::background(lookUp);
        if (IsCurrent(attempt) && ConfigName().isEmpty()) {
            if (!name.empty())
                SetConfigName(QString::fromStdString(name));
            else if (auto unnamed = UnnamedConfigName(); !unnamed.isEmpty())
                SetConfigName(unnamed);
        }
    }
    if (!EndConnecting(attempt)) co_return;  // cancelled, or the panel was shown again
    if (result) {
        if (version == FormVersion()) SetAuthResult(*result);
        if (result->AccessToken.empty())
            co_await ShowErrorTipAsync(ConnectionFailedText());
        else
            co_await ShowTipAsync(StringNames::TestConnectionSuccess, static_cast<int>(kit::InfoType::Success));
    }
}

QCoro::Task<> MediaServerConfigPanelViewModel::SaveAsync() {
    if (!co_await CheckConfigValidAsync()) co_return;
    if (!AuthResult()) {
        auto signIn = InitializeAsync();
        co_await signIn;
    }
    if (!AuthResult() || AuthResult()->AccessToken.empty()) co_return;
    auto address = ParseHttpAddress(Host());
    if (!address) co_return;
    auto store = StoreConfigAsync(*AuthResult(), *address);
    co_await store;
}

}  // namespace rz::app
