#include "app/startup/JellyfinConfigPanelViewModel.h"

#include <QSysInfo>

#include <spdlog/spdlog.h>

#include "app/common/AppToolkit.h"
#include "app/startup/StartupPageViewModel.h"
#include "clients/jellyfin/JellyfinClient.h"
#include "clients/jellyfin/UserRecords.h"
#include "core/Logging.h"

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

void JellyfinConfigPanelViewModel::FillForm(const ConnectorConfig& config) {
    FillServerForm(json::Read<JellyfinConnectorConfig>(config.DetailJson.value_or("")));
}

MediaServerConfigPanelViewModel::ServerCalls JellyfinConfigPanelViewModel::MakeServerCalls() const {
    JellyfinSignIn request;
    request.Options.ServerUrl = Host().toStdString();
    request.Options.Identity = {"RarezoRurozo", QSysInfo::machineHostName().toStdString(), AppToolkit::GetMachineGuid(),
                                _page.PackageVersion()};
    request.User = UserName().toStdString();
    request.Password = Password().toStdString();
    return {[request](const core::CancelToken& cancel) { return SignInToJellyfin(request, cancel); },
            [request](const std::string& token, const core::CancelToken& cancel, std::chrono::milliseconds timeout) {
                return JellyfinServerName(request, token, cancel, timeout);
            }};
}

QCoro::Task<> JellyfinConfigPanelViewModel::StoreConfigAsync(const SignInResult& signIn, const HttpAddress& address) {
    auto settings = ServerSettings<JellyfinConnectorConfig>(signIn, address, QStringLiteral("Jellyfin-"));
    settings.UserId = signIn.UserGuid;
    settings.LastTokenTime = json::DateTimeOffset::Now();
    co_await StoreAsync(_page.CreateJellyfinConfigAsync(std::move(settings)));
}

}  // namespace rz::app
