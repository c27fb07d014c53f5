#include "app/startup/EmbyConfigPanelViewModel.h"

#include <QSysInfo>
#include <QUrl>

#include "app/shell/AppToolkit.h"
#include "app/shell/ResourceToolkit.h"
#include "app/startup/StartupPageViewModel.h"
#include "connectors/emby/ApiClient.h"
#include "connectors/emby/EmbyAuthInfo.h"
#include "connectors/emby/EmbyPasswordAuthenticator.h"
#include "connectors/emby/SystemServiceApi.h"
#include "connectors/emby/UserServiceApi.h"
#include "ui-kit/Background.h"
#include "ui-kit/InfoType.h"

namespace rz::app {
namespace {
constexpr const char* ClientName = "RarezoRurozo";

std::string Encoded(const QString& text) { return QUrl::toPercentEncoding(text).toStdString(); }

struct EmbySignIn {
    std::string Host, User, Password, EncodedUser, EncodedDevice, DeviceId, Version, LoginHeader;
    bool NeedServerName = false;
};

struct EmbySignInOutcome {
    StartupPageControlBase::SignInResult Result;
    std::string ServerName;
};

// Blocking: the sign-in request and, when the form has no name yet, the server's name.
EmbySignInOutcome SignInToEmby(const EmbySignIn& in) {
    emby::EmbyAuthInfo identity(in.EncodedUser, ClientName, in.EncodedDevice, in.DeviceId, in.Version);
    auto authenticator = std::make_shared<emby::EmbyPasswordAuthenticator>(identity, in.User, in.Password);
    auto client = std::make_shared<const emby::ApiClient>(in.Host, authenticator, std::string(ClientName) + "/" + in.Version);
    emby::AuthenticateUserByName body;
    body.Username = in.User;
    body.Pw = in.Password;
    auto reply = emby::UserServiceApi(client).PostUsersAuthenticatebynameAsync(body, in.LoginHeader);
    EmbySignInOutcome out;
    if (reply) {
        out.Result.AccessToken = reply->AccessToken.value_or("");
        if (reply->User) out.Result.UserId = reply->User->Id.value_or("");
    }
    if (in.NeedServerName && !out.Result.AccessToken.empty()) {
        // The sign-in's token serves the server query: no second sign-in.
        authenticator->SetAccessToken(out.Result.AccessToken);
        if (auto info = emby::SystemServiceApi(client).GetSystemInfoAsync()) out.ServerName = info->ServerName.value_or("");
    }
    return out;
}
}  // namespace

QCoro::Task<bool> CheckMediaServerForm(StartupPageViewModel& page, QString host, QString userName) {
    if (!ParseHttpAddress(host)) {
        co_await page.ShowTipAsync(ResourceToolkit::Text(StringNames::InvalidUrl), kit::InfoType::Error);
        co_return false;
    }
    if (userName.isEmpty()) {
        co_await page.ShowTipAsync(ResourceToolkit::Text(StringNames::InvalidUserNameOrPassword), kit::InfoType::Error);
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> EmbyConfigPanelViewModel::CheckConfigValidAsync() {
    return CheckMediaServerForm(_page, Host(), UserName());
}

void EmbyConfigPanelViewModel::FillForm(const ConnectorConfig& config) {
    auto settings = json::Read<EmbyConnectorConfig>(config.DetailJson.value_or(""));
    SetConfigName(QString::fromStdString(settings.Name.value_or("")));
    SetHost(ComposeAddress(settings.Host, settings.Port, settings.Path));
    SetUserName(QString::fromStdString(settings.UserName.value_or("")));
    SetPassword(QString::fromStdString(settings.Password.value_or("")));
    _backupLineJson = settings.BackupLinesJson.value_or("");
}

std::string EmbyConfigPanelViewModel::GetTempAuthHeader() const {
    emby::EmbyAuthInfo identity("somebody", ClientName, Encoded(QSysInfo::machineHostName()),
                                AppToolkit::GetMachineGuid(), _page.PackageVersion());
    return identity.ToString("");
}

QCoro::Task<> EmbyConfigPanelViewModel::TestAsync() {
    if (!co_await CheckConfigValidAsync()) co_return;
    SetAuthResult(std::nullopt);
    auto signIn = InitializeAsync();
    co_await signIn;
}

QCoro::Task<> EmbyConfigPanelViewModel::InitializeAsync() {
    SetIsConnecting(true);
    const auto version = FormVersion();
    EmbySignIn request{Host().toStdString(),
                       UserName().toStdString(),
                       Password().toStdString(),
                       Encoded(UserName()),
                       Encoded(QSysInfo::machineHostName()),
                       AppToolkit::GetMachineGuid(),
                       _page.PackageVersion(),
                       GetTempAuthHeader(),
                       ConfigName().isEmpty()};
    auto signIn = [request] { return SignInToEmby(request); };
    std::optional<EmbySignInOutcome> out;
    try {
        out = co_await kit::background(signIn);
    } catch (const std::exception& error) {
        ReportTestFailure(error, "Test Emby connection failed.");
    }
    if (out) {
        if (version == FormVersion()) SetAuthResult(out->Result);
        if (out->Result.AccessToken.empty()) {
            co_await ShowErrorTipAsync(StringNames::EmbyConnectionFailed);
        } else {
            if (ConfigName().isEmpty() && !out->ServerName.empty()) SetConfigName(QString::fromStdString(out->ServerName));
            co_await ShowTipAsync(StringNames::TestConnectionSuccess, static_cast<int>(kit::InfoType::Success));
        }
    }
    SetIsConnecting(false);
}

QCoro::Task<> EmbyConfigPanelViewModel::SaveAsync() {
    if (!co_await CheckConfigValidAsync()) co_return;
    if (!AuthResult()) {
        auto signIn = InitializeAsync();
        co_await signIn;
    }
    if (!AuthResult() || AuthResult()->AccessToken.empty()) co_return;
    auto address = ParseHttpAddress(Host());
    if (!address) co_return;
    EmbyConnectorConfig settings;
    settings.Name = (ConfigName().isEmpty() ? TimeStampName(QStringLiteral("Emby-")) : ConfigName()).toStdString();
    settings.UserName = UserName().toStdString();
    settings.UserId = AuthResult()->UserId;
    settings.Host = address->Host;
    settings.Port = address->Port;
    settings.Path = address->Path;
    settings.Password = Password().toStdString();
    settings.AccessToken = AuthResult()->AccessToken;
    settings.BackupLinesJson = _backupLineJson;
    co_await _page.CreateEmbyConfigAsync(std::move(settings));
}

}  // namespace rz::app
