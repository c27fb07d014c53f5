#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "app/startup/StartupPageControlBase.h"

namespace rz::app {

// The panel of a media server (Emby, Jellyfin): server address, user name and password; Test signs
// in, Save stores the configuration with the token of the kept sign-in (signing in first when there
// is none). The kinds give the sign-in, the server-name look-up and the stored settings.
class MediaServerConfigPanelViewModel : public rz::app::StartupPageControlBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Panels belong to the startup page.")
public:
    using StartupPageControlBase::StartupPageControlBase;

    QCoro::Task<bool> CheckConfigValidAsync() override;
    QCoro::Task<> TestAsync() override;
    QCoro::Task<> SaveAsync() override;
    // The sign-in test; keeps its result for Save unless the form changed meanwhile.
    QCoro::Task<> InitializeAsync();

protected:
    // The blocking calls of one test, made from the form on the UI thread and run in the background.
    struct ServerCalls {
        std::function<SignInResult(const core::CancelToken&)> SignIn;
        // The server's name with the sign-in's token; empty when the server does not tell it in time.
        std::function<std::string(const std::string& token, const core::CancelToken&, std::chrono::milliseconds)>
            ServerName;
    };
    virtual ServerCalls MakeServerCalls() const = 0;
    // "Emby", "Jellyfin": for the log.
    virtual const char* KindName() const = 0;
    virtual StringNames ConnectionFailedText() const = 0;
    // The name a test gives a new configuration when the server tells none; empty for none.
    virtual QString UnnamedConfigName() const { return {}; }
    // Stores the configuration of a successful sign-in at the address.
    virtual QCoro::Task<> StoreConfigAsync(const SignInResult& signIn, const HttpAddress& address) = 0;

    // The form of stored settings.
    template <class Settings>
    void FillServerForm(const Settings& settings) {
        SetConfigName(QString::fromStdString(settings.Name.value_or("")));
        SetHost(ComposeAddress(settings.Host, settings.Port, settings.Path));
        SetUserName(QString::fromStdString(settings.UserName.value_or("")));
        SetPassword(QString::fromStdString(settings.Password.value_or("")));
        _backupLineJson = settings.BackupLinesJson.value_or("");
    }
    // The settings of the form at the address, named "<namePrefix><time>" when the form has no name.
    template <class Settings>
    Settings ServerSettings(const SignInResult& signIn, const HttpAddress& address, const QString& namePrefix) const {
        Settings settings;
        settings.Name = (ConfigName().isEmpty() ? TimeStampName(namePrefix) : ConfigName()).toStdString();
        settings.UserName = UserName().toStdString();
        settings.Host = address.Host;
        settings.Port = address.Port;
        settings.Path = address.Path;
        settings.Password = Password().toStdString();
        settings.AccessToken = signIn.AccessToken;
        settings.BackupLinesJson = _backupLineJson;
        return settings;
    }
    void ClearForm() override { _backupLineJson.clear(); }

private:
    std::string _backupLineJson;
};

// The form check shared by the media-server panels: an http or https address and a user name.
QCoro::Task<bool> CheckMediaServerForm(StartupPageViewModel& page, QString host, QString userName);

}  // namespace rz::app
