#include "app/startup/JellyfinConfigPanelViewModel.h"

#include <QSysInfo>

#include <spdlog/spdlog.h>

#include <chrono>

#include "app/common/AppToolkit.h"
#include "app/startup/EmbyConfigPanelViewModel.h"
#include "app/startup/StartupPageViewModel.h"
#include "clients/jellyfin/JellyfinClient.h"
#include "clients/jellyfin/UserRecords.h"
#include "core/Logging.h"
#include "ui-kit/Background.h"
#include "ui-kit/InfoType.h"

namespace rz::app {
namespace {

struct JellyfinSignIn {
    jellyfin::JellyfinClientOptions Options;
    std::string User, Password;
};

// Blocking: the sign-in request.
StartupPageControlBase::SignInResult SignInToJellyfin(const JellyfinSignIn& in, const core::CancelToken& cancel) {
    jellyfin::JellyfinClient client(in.Options);
    jellyfin::AuthenticateUserByName body;
    body.Username = in.User;
    body.Pw = in.Password;
    auto reply = client.AuthenticateUserByName(body, cancel);
    StartupPageControlBase::SignInResult out;
    if (reply) {
        out.AccessToken = reply->AccessToken.value_or("");
        if (reply->User) out.UserGuid = reply->User->Id;
    }
    return out;
}

// Blocking: the server's name with the sign-in's token; empty when the server does not tell it in time.
std::string JellyfinServerName(const JellyfinSignIn& in, const std::string& token, const core::CancelToken& cancel,
                            std::chrono::milliseconds timeout) {
    try {
        jellyfin::JellyfinClient client(in.Options);
        client.SetAccessToken(token);
        auto info = client.GetSystemInfo(cancel, timeout);
        return info ? info->ServerName.value_or("") : std::string();
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::warn, error, "The Jellyfin server's name could not be read.");
        return {};
    }
}

}  // namespace

QCoro::Task<bool> JellyfinConfigPanelViewModel::CheckConfigValidAsync() {
    SetHost(NormalizeHttpAddress(Host()));
    return CheckMediaServerForm(_page, Host(), UserName());
}

void JellyfinConfigPanelViewModel::FillForm(const ConnectorConfig& config) {
    auto settings = json::Read<JellyfinConnectorConfig>(config.DetailJson.value_or(""));
    SetConfigName(QString::fromStdString(settings.Name.value_or("")));
    SetHost(ComposeAddress(settings.Host, settings.Port, settings.Path));
    SetUserName(QString::fromStdString(settings.UserName.value_or("")));
    SetPassword(QString::fromStdString(settings.Password.value_or("")));
    _backupLineJson = settings.BackupLinesJson.value_or("");
}

QCoro::Task<> JellyfinConfigPanelViewModel::TestAsync() {
    if (!co_await CheckConfigValidAsync()) co_return;
    SetAuthResult(std::nullopt);
    auto signIn = InitializeAsync();
    co_await signIn;
}

QCoro::Task<> JellyfinConfigPanelViewModel::InitializeAsync() {
    auto attempt = BeginConnecting();
    const auto version = FormVersion();
    JellyfinSignIn request;
    request.Options.ServerUrl = Host().toStdString();
    request.Options.Identity = {"RarezoRurozo", QSysInfo::machineHostName().toStdString(), AppToolkit::GetMachineGuid(),
                                _page.PackageVersion()};
    request.User = UserName().toStdString();
    request.Password = Password().toStdString();
    auto cancel = attempt.Cancel;
    auto signIn = [request, cancel] { return SignInToJellyfin(request, cancel); };
    std::optional<SignInResult> result;
    try {
        result = co_await kit::background(signIn);
    } catch (const std::exception& error) {
        if (IsCurrent(attempt)) ReportTestFailure(error, "Test Jellyfin connection failed.");
    }
    // The name is a nicety: it neither fails the test nor holds it up for long.
    if (result && !result->AccessToken.empty() && ConfigName().isEmpty() && IsCurrent(attempt)) {
        auto token = result->AccessToken;
        auto timeout = LookUpTimeout();
        auto lookUp = [request, token, cancel, timeout] { return JellyfinServerName(request, token, cancel, timeout); };
        auto name = co_await kit::background(lookUp);
        if (IsCurrent(attempt) && ConfigName().isEmpty())
            SetConfigName(name.empty() ? TimeStampName({}) : QString::fromStdString(name));
    }
    if (!EndConnecting(attempt)) co_return;  // cancelled, or the panel was shown again
    if (result) {
        if (version == FormVersion()) SetAuthResult(*result);
        if (result->AccessToken.empty())
            co_await ShowErrorTipAsync(StringNames::JellyfinConnectionFailed);
        else
            co_await ShowTipAsync(StringNames::TestConnectionSuccess, static_cast<int>(kit::InfoType::Success));
    }
}

QCoro::Task<> JellyfinConfigPanelViewModel::SaveAsync() {
    if (!co_await CheckConfigValidAsync()) co_return;
    if (!AuthResult()) {
        auto signIn = InitializeAsync();
        co_await signIn;
    }
    if (!AuthResult() || AuthResult()->AccessToken.empty()) co_return;
    auto address = ParseHttpAddress(Host());
    if (!address) co_return;
    JellyfinConnectorConfig settings;
    settings.Name = (ConfigName().isEmpty() ? TimeStampName(QStringLiteral("Jellyfin-")) : ConfigName()).toStdString();
    settings.UserName = UserName().toStdString();
    settings.UserId = AuthResult()->UserGuid;
    settings.Host = address->Host;
    settings.Port = address->Port;
    settings.Path = address->Path;
    settings.Password = Password().toStdString();
    settings.AccessToken = AuthResult()->AccessToken;
    settings.LastTokenTime = json::DateTimeOffset::Now();
    settings.BackupLinesJson = _backupLineJson;
    co_await StoreAsync(_page.CreateJellyfinConfigAsync(std::move(settings)));
}

}  // namespace rz::app
