/*
 * Checks the SMB form, tests it against a server and hands it to the startup page for storing.
 * Test and Save both go through CheckConfigValidAsync first, which also trims the host in the
 * form. The test works on copies of the fields in the background and returns an outcome; tips are
 * shown only afterwards, and only if the attempt is still the current one.
 */
#include "app/startup/SmbConfigPanelViewModel.h"

#include <QHostAddress>

#include <optional>

#include "app/startup/StartupPageViewModel.h"
#include "fileshare/smb2/SMB2Client.h"
#include "ui-kit/Background.h"
#include "ui-kit/InfoType.h"

namespace rz::app {

bool IsHalfCredential(const QString& userName, const QString& password) {
    // With "anna" and "" the sides are false and true, so the pair is half given. Both empty or
    // both filled gives false, so a form without credentials passes.
    return userName.isEmpty() != password.isEmpty();
}

void SmbConfigPanelViewModel::FillForm(const ConnectorConfig& config) {
    auto settings = json::Read<SmbConnectorConfig>(config.DetailJson.value_or(""));
    SetConfigName(QString::fromStdString(settings.Name.value_or("")));
    SetHost(QString::fromStdString(settings.IP.value_or("")));
    SetUserName(QString::fromStdString(settings.UserName.value_or("")));
    SetPassword(QString::fromStdString(settings.Password.value_or("")));
}

QCoro::Task<bool> SmbConfigPanelViewModel::CheckConfigValidAsync() {
    // The address parses with blanks around it, while the connection would not use it so.
    SetHost(Host().trimmed());
    QHostAddress address;
    // setAddress takes literal IPv4 or IPv6 text and resolves nothing, so a host name such as
    // "nas.local" is refused.
    if (Host().isEmpty() || !address.setAddress(Host())) {
        co_await ShowErrorTipAsync(StringNames::InvalidIP);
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

QCoro::Task<> SmbConfigPanelViewModel::TestAsync() {
    if (!co_await CheckConfigValidAsync()) co_return;
    auto attempt = BeginConnecting();
    enum class Outcome { ConnectFailed, LoginFailed, NoShares, Success };
    // Copied before the background call so that the worker reads no form fields. The port gets a
    // local as well, because naming _testPort in the lambda would capture this.
    const std::string host = Host().toStdString(), user = UserName().toStdString(), password = Password().toStdString();
    const std::uint16_t port = _testPort;
    auto test = [=]() {
        // A client of the test's own, so that no other user's session is reused or closed.
        smb2::SMB2Client client;
        // Declared after the client, so it is destroyed first and disconnects on each return and
        // on an exception, also when Connect failed.
        struct Closer {
            smb2::SMB2Client& Client;
            ~Closer() { Client.Disconnect(); }
        } closer{client};
        if (!client.Connect(host, port)) return Outcome::ConnectFailed;
        if (client.Login(host, user, password) != smb2::NTStatus::STATUS_SUCCESS) return Outcome::LoginFailed;
        auto [shares, status] = client.ListShares();
        client.Logoff();
        // A listing that succeeds but is empty counts as NoShares, like one that fails.
        return status == smb2::NTStatus::STATUS_SUCCESS && shares && !shares->empty() ? Outcome::Success
                                                                                      : Outcome::NoShares;
    };
    std::optional<Outcome> outcome;
    try {
        outcome = co_await kit::background(test);
    } catch (const std::exception& error) {
        // An attempt that is no longer current fails silently, without a message on a panel that
        // has moved on.
        if (IsCurrent(attempt)) ReportTestFailure(error, "Test SMB connection failed.");
    }
    // EndConnecting stands first so that it is called even when an exception left the outcome
    // empty.
    if (!EndConnecting(attempt) || !outcome) co_return;  // failed, cancelled, or the panel was shown again
    switch (*outcome) {
        case Outcome::ConnectFailed: co_await ShowErrorTipAsync(StringNames::SmbConnectFailed); break;
        case Outcome::LoginFailed: co_await ShowErrorTipAsync(StringNames::SmbLoginFailed); break;
        case Outcome::NoShares: co_await ShowErrorTipAsync(StringNames::NoValidItems); break;
        case Outcome::Success:
            co_await ShowTipAsync(StringNames::TestConnectionSuccess, static_cast<int>(kit::InfoType::Success));
            break;
    }
}

QCoro::Task<> SmbConfigPanelViewModel::SaveAsync() {
    if (!co_await CheckConfigValidAsync()) co_return;
    SmbConnectorConfig settings;
    settings.Name = ConfigName().toStdString();
    settings.IP = Host().toStdString();
    // The standard port is stored even if SetTestPort has pointed the test elsewhere.
    settings.ProxyPort = SmbPort;
    settings.UserName = UserName().toStdString();
    settings.Password = Password().toStdString();
    co_await StoreAsync(_page.CreateSmbConfigAsync(std::move(settings)));
}

}  // namespace rz::app
