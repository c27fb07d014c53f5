#include "app/startup/EmbyConfigPanelViewModel.h"

#include <QSysInfo>
#include <QUrl>

#include <spdlog/spdlog.h>

#include <chrono>

#include "app/common/AppToolkit.h"
#include "app/common/ResourceToolkit.h"
#include "app/startup/StartupPageViewModel.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/EmbyAuthInfo.h"
#include "clients/emby/EmbyPasswordAuthenticator.h"
#include "clients/emby/SystemServiceApi.h"
#include "clients/emby/UserServiceApi.h"
#include "core/Logging.h"
#include "ui-kit/Background.h"
#include "ui-kit/InfoType.h"

namespace rz::app {
namespace {
constexpr const char* ClientName = "RarezoRurozo";

std::string Encoded(const QString& text) { return QUrl::toPercentEncoding(text).toStdString(); }

struct EmbySignIn {
    std::string Host, User, Password, EncodedUser, EncodedDevice, DeviceId, Version, LoginHeader;
};

// Blocking: the sign-in request.
StartupPageControlBase::SignInResult SignInToEmby(const EmbySignIn& in, const core::CancelToken& cancel) {
    emby::EmbyAuthInfo identity(in.EncodedUser, ClientName, in.EncodedDevice, in.DeviceId, in.Version);
    auto authenticator = std::make_shared<emby::EmbyPasswordAuthenticator>(identity, in.User, in.Password);
    auto client = std::make_shared<const emby::ApiClient>(in.Host, authenticator, std::string(ClientName) + "/" + in.Version);
    emby::AuthenticateUserByName body;
    body.Username = in.User;
    body.Pw = in.Password;
    auto reply = emby::UserServiceApi(client).PostUsersAuthenticatebynameAsync(body, in.LoginHeader, cancel);
    StartupPageControlBase::SignInResult out;
    if (reply) {
        out.AccessToken = reply->AccessToken.value_or("");
        if (reply->User) out.UserId = reply->User->Id.value_or("");
    }
    return out;
}

// Blocking: the server's name with the sign-in's token; empty when the server does not tell it in time.
std::string EmbyServerName(const EmbySignIn& in, const std::string& token, const core::CancelToken& cancel,
                            std::chrono::milliseconds timeout) {
    try {
        emby::EmbyAuthInfo identity(in.EncodedUser, ClientName, in.EncodedDevice, in.DeviceId, in.Version);
        auto authenticator = std::make_shared<emby::EmbyPasswordAuthenticator>(identity, in.User, in.Password);
        authenticator->SetAccessToken(token);
        auto client =
            std::make_shared<const emby::ApiClient>(in.Host, authenticator, std::string(ClientName) + "/" + in.Version);
        auto info = emby::SystemServiceApi(client).GetSystemInfoAsync(cancel, timeout);
        return info ? info->ServerName.value_or("") : std::string();
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::warn, error, "The Emby server's name could not be read.");
        return {};
    }
}
}  // namespace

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

QCoro::Task<bool> EmbyConfigPanelViewModel::CheckConfigValidAsync() {
    SetHost(NormalizeHttpAddress(Host()));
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
    auto attempt = BeginConnecting();
    const auto version = FormVersion();
    EmbySignIn request{Host().toStdString(),
                       UserName().toStdString(),
                       Password().toStdString(),
                       Encoded(UserName()),
                       Encoded(QSysInfo::machineHostName()),
                       AppToolkit::GetMachineGuid(),
                       _page.PackageVersion(),
                       GetTempAuthHeader()};
    auto cancel = attempt.Cancel;
    auto signIn = [request, cancel] { return SignInToEmby(request, cancel); };
    std::optional<SignInResult> result;
    try {
        result = co_await kit::background(signIn);
    } catch (const std::exception& error) {
        if (IsCurrent(attempt)) ReportTestFailure(error, "Test Emby connection failed.");
    }
    // The name is a nicety: it neither fails the test nor holds it up for long.
    if (result && !result->AccessToken.empty() && ConfigName().isEmpty() && IsCurrent(attempt)) {
        auto token = result->AccessToken;
        auto timeout = LookUpTimeout();
        auto lookUp = [request, token, cancel, timeout] { return EmbyServerName(request, token, cancel, timeout); };
        auto name = co_await kit::background(lookUp);
        if (IsCurrent(attempt) && ConfigName().isEmpty() && !name.empty()) SetConfigName(QString::fromStdString(name));
    }
    if (!EndConnecting(attempt)) co_return;  // cancelled, or the panel was shown again
    if (result) {
        if (version == FormVersion()) SetAuthResult(*result);
        if (result->AccessToken.empty())
            co_await ShowErrorTipAsync(StringNames::EmbyConnectionFailed);
        else
            co_await ShowTipAsync(StringNames::TestConnectionSuccess, static_cast<int>(kit::InfoType::Success));
    }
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
    co_await StoreAsync(_page.CreateEmbyConfigAsync(std::move(settings)));
}

}  // namespace rz::app
