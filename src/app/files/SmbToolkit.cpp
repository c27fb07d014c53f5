/*
 * Brings the shared SMB client into a session for the open configuration. Settings are read and
 * checked first, then a background step reuses the present session or replaces it by disconnect,
 * connect and login in that order. One mutex covers that whole step, so callers from several pages
 * take turns.
 */
#include "app/files/SmbToolkit.h"

#include <arpa/inet.h>

#include <spdlog/spdlog.h>

#include <mutex>
#include <stdexcept>

#include "app/common/ConnectorSupport.h"
#include "app/common/IAppShell.h"
#include "app/common/SourceKind.h"
#include "fileshare/smb2/SMB2Client.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {
// Connect, login and disconnect of the shared client must not overlap.
std::mutex g_connectMutex;

// inet_pton only parses text and returns 1 for a valid literal, so a host name fails here without
// any lookup.
bool IsIpLiteral(const std::string& text) {
    in_addr v4{};
    in6_addr v6{};
    return inet_pton(AF_INET, text.c_str(), &v4) == 1 || inet_pton(AF_INET6, text.c_str(), &v6) == 1;
}
}  // namespace

std::pair<std::string, std::uint16_t> SmbToolkit::EndPointOf(const SmbConnectorConfig& config) {
    std::string host = config.IP.value_or("");
    // Brackets are removed before the check because inet_pton rejects them: "[::1]" becomes "::1".
    // A missing IP stays empty and throws below.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (!IsIpLiteral(host)) throw std::invalid_argument("The SMB server address \"" + host + "\" is not an IP address.");
    std::int32_t port = config.ProxyPort.value_or(smb2::SMB2Client::DefaultPort);
    // The range check has to come before the narrowing cast, which would turn 65536 into 0.
    if (port < 0 || port > 65535) throw std::invalid_argument("The SMB server port " + std::to_string(port) + " is out of range.");
    return {host, static_cast<std::uint16_t>(port)};
}

QCoro::Task<bool> SmbToolkit::TryConnectSmbAsync(kit::Kernel& kernel) {
    auto outcome = co_await ConnectSmbAsync(kernel);
    co_return !outcome.Failure;
}

QCoro::Task<SmbToolkit::ConnectOutcome> SmbToolkit::ConnectSmbAsync(kit::Kernel& kernel) {
    auto app = kernel.GetRequiredService<IAppShell>();
    const auto* kind = SourceKinds::Shared().Find(app->GetConnectorType());
    if (!app->Config() || !kind || !kind->HasSettings<SmbConnectorConfig>())
        co_return ConnectOutcome{FileFailure{FileFailureKind::Unknown}, false};
    auto client = kernel.GetRequiredService<smb2::SMB2Client>();
    auto config = connectors::ReadConfigDetail<SmbConnectorConfig>(*app->Config());
    // Runs outside the background step, so a bad address or port reaches the awaiting caller as an
    // exception, not as a Failure.
    auto [host, port] = EndPointOf(config);
    // The domain is the setting as written, so an IPv6 literal keeps the brackets that host has
    // lost.
    std::string domain = config.IP.value_or("");
    std::string user = config.UserName.value_or("");
    std::string password = config.Password.value_or("");

    auto connect = [client, host, port, domain, user, password]() -> ConnectOutcome {
        // Held from the session check to the end of login, so a second caller with the same
        // settings waits and can then reuse the new session. Waiting blocks only the background
        // thread.
        std::lock_guard lock(g_connectMutex);
        // The client itself knows whom its session belongs to: a session another caller moved to
        // another server, logged off or lost does not count.
        if (client->IsSignedInAs(host, port, domain, user, password)) return {};
        if (client->IsConnected()) client->Disconnect();
        if (!client->Connect(host, port)) {
            spdlog::warn("SMB connection to {} port {} failed: {}", host, port, client->LastError());
            return {FileFailure{FileFailureKind::Unreachable}, false};
        }
        auto status = client->Login(domain, user, password);
        if (status != smb2::NTStatus::STATUS_SUCCESS) {
            spdlog::warn("SMB sign-in to {} port {} failed, status: {}", host, port, smb2::ToString(status));
            client->Disconnect();
            return {FileFailure::FromSmbStatus(status), false};
        }
        // NewSession is true only on this path; the reuse path above returns it false, which tells
        // callers that their tree connections may be kept.
        return {std::nullopt, true};
    };
    co_return co_await kit::background(connect);
}

}  // namespace rz::app
