#include "app/startup/JellyfinConfigPanelViewModel.h"

#include <QSysInfo>

#include "app/shell/AppToolkit.h"
#include "app/startup/EmbyConfigPanelViewModel.h"
#include "app/startup/StartupPageViewModel.h"
#include "connectors/jellyfin/JellyfinClient.h"
#include "connectors/jellyfin/UserRecords.h"
#include "ui-kit/Background.h"
#include "ui-kit/InfoType.h"

namespace rz::app {
namespace {

struct JellyfinSignIn {
    jellyfin::JellyfinClientOptions Options;
    std::string User, Password;
    bool NeedServerName = false;
};

struct JellyfinSignInOutcome {
    StartupPageControlBase::SignInResult Result;
    std::string ServerName;
};

// Blocking: the sign-in request and, when the form has no name yet, the server's name.
JellyfinSignInOutcome SignInToJellyfin(const JellyfinSignIn& in) {
    jellyfin::JellyfinClient client(in.Options);
    jellyfin::AuthenticateUserByName body;
    body.Username = in.User;
    body.Pw = in.Password;
    auto reply = client.AuthenticateUserByName(body);
    JellyfinSignInOutcome out;
    if (reply) {
        out.Result.AccessToken = reply->AccessToken.value_or("");
        if (reply->User) out.Result.UserGuid = reply->User->Id;
    }
    if (in.NeedServerName && !out.Result.AccessToken.empty()) {
        client.SetAccessToken(out.Result.AccessToken);
        if (auto info = client.GetSystemInfo()) out.ServerName = info->ServerName.value_or("");
    }
    return out;
}

}  // namespace

QCoro::Task<bool> JellyfinConfigPanelViewModel::CheckConfigValidAsync() {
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
    SetIsConnecting(true);
    const auto version = FormVersion();
    JellyfinSignIn request;
    request.Options.ServerUrl = Host().toStdString();
    request.Options.Identity = {"RarezoRurozo", QSysInfo::machineHostName().toStdString(), AppToolkit::GetMachineGuid(),
                                _page.PackageVersion()};
    request.User = UserName().toStdString();
    request.Password = Password().toStdString();
    request.NeedServerName = ConfigName().isEmpty();
    auto signIn = [request] { return SignInToJellyfin(request); };
    std::optional<JellyfinSignInOutcome> out;
    try {
        out = co_await kit::background(signIn);
    } catch (const std::exception& error) {
        ReportTestFailure(error, "Test Jellyfin connection failed.");
    }
    if (out) {
        if (version == FormVersion()) SetAuthResult(out->Result);
        if (out->Result.AccessToken.empty()) {
            co_await ShowErrorTipAsync(StringNames::JellyfinConnectionFailed);
        } else {
            if (ConfigName().isEmpty())
            SetConfigName(out->ServerName.empty() ? TimeStampName({}) : QString::fromStdString(out->ServerName));
            co_await ShowTipAsync(StringNames::TestConnectionSuccess, static_cast<int>(kit::InfoType::Success));
        }
    }
    SetIsConnecting(false);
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
    co_await _page.CreateJellyfinConfigAsync(std::move(settings));
}

}  // namespace rz::app
