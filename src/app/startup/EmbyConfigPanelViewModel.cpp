#include "app/startup/EmbyConfigPanelViewModel.h"

#include <QSysInfo>
#include <QUrl>

#include <spdlog/spdlog.h>

#include "app/common/AppToolkit.h"
#include "app/startup/StartupPageViewModel.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/EmbyAuthInfo.h"
#include "clients/emby/EmbyPasswordAuthenticator.h"
#include "clients/emby/SystemServiceApi.h"
#include "clients/emby/UserServiceApi.h"
#include "core/Logging.h"

namespace rz::app {
namespace {
constexpr const char* ClientName = "RarezoRurozo";

std::string Encoded(const QString& text) { return QUrl::toPercentEncoding(text).toStdString(); }

struct EmbySignIn {
    std::string Host, User, Password, EncodedUser, EncodedDevice, DeviceId, Version, LoginHeader;

    std::shared_ptr<const emby::ApiClient> Client(const std::optional<std::string>& token = std::nullopt) const {
        emby::EmbyAuthInfo identity(EncodedUser, ClientName, EncodedDevice, DeviceId, Version);
        auto authenticator = std::make_shared<emby::EmbyPasswordAuthenticator>(identity, User, Password);
        if (token) authenticator->SetAccessToken(*token);
        return std::make_shared<const emby::ApiClient>(Host, authenticator, std::string(ClientName) + "/" + Version);
    }
};

// Blocking: the sign-in request.
StartupPageControlBase::SignInResult SignInToEmby(const EmbySignIn& in, const core::CancelToken& cancel) {
    emby::AuthenticateUserByName body;
    body.Username = in.User;
    body.Pw = in.Password;
    auto reply = emby::UserServiceApi(in.Client()).PostUsersAuthenticatebynameAsync(body, in.LoginHeader, cancel);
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
        auto info = emby::SystemServiceApi(in.Client(token)).GetSystemInfoAsync(cancel, timeout);
        return info ? info->ServerName.value_or("") : std::string();
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::warn, error, "The Emby server's name could not be read.");
        return {};
    }
}
}  // namespace

void EmbyConfigPanelViewModel::FillForm(const ConnectorConfig& config) {
    FillServerForm(json::Read<EmbyConnectorConfig>(config.DetailJson.value_or("")));
}

std::string EmbyConfigPanelViewModel::GetTempAuthHeader() const {
    emby::EmbyAuthInfo identity("somebody", ClientName, Encoded(QSysInfo::machineHostName()),
                                AppToolkit::GetMachineGuid(), _page.PackageVersion());
    return identity.ToString("");
}

MediaServerConfigPanelViewModel::ServerCalls EmbyConfigPanelViewModel::MakeServerCalls() const {
    EmbySignIn request{Host().toStdString(),
                       UserName().toStdString(),
                       Password().toStdString(),
                       Encoded(UserName()),
                       Encoded(QSysInfo::machineHostName()),
                       AppToolkit::GetMachineGuid(),
                       _page.PackageVersion(),
                       GetTempAuthHeader()};
    return {[request](const core::CancelToken& cancel) { return SignInToEmby(request, cancel); },
            [request](const std::string& token, const core::CancelToken& cancel, std::chrono::milliseconds timeout) {
                return EmbyServerName(request, token, cancel, timeout);
            }};
}

QCoro::Task<> EmbyConfigPanelViewModel::StoreConfigAsync(const SignInResult& signIn, const HttpAddress& address) {
    auto settings = ServerSettings<EmbyConnectorConfig>(signIn, address, QStringLiteral("Emby-"));
    settings.UserId = signIn.UserId;
    co_await StoreAsync(_page.CreateEmbyConfigAsync(std::move(settings)));
}

}  // namespace rz::app
