#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/common/models/ConnectorConfig.h"
#include "app/common/StringNames.h"
#include "core/CancelToken.h"
#include "core/json/Guid.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

class StartupPageViewModel;

// An http or https server address split the way the configurations store it.
struct HttpAddress {
    std::string Host;  // scheme "://" host name, lower case
    std::int32_t Port = 0;  // the one written, else the scheme's default
    std::string Path;  // "/" when the address has none
};

// The address as typed with each space written "%20", as an address holds it (a "%20" typed stays as
// it is): the user's "https://nas/my films" is the server's "https://nas/my%20films".
QString WithSpacesEncoded(const QString& text);
// The address when the text is an absolute http or https URL with a host (its spaces encoded); none
// otherwise.
std::optional<HttpAddress> ParseHttpAddress(const QString& text);
// The address as typed without surrounding blanks, "http://" put in front when it names no scheme.
QString NormalizeHttpAddress(const QString& text);
// "scheme://host:port/path" of stored parts, the port written out; the host text alone when it
// does not parse.
QString ComposeAddress(const json::Text& host, std::int32_t port, const json::Text& path);

// The form of one configuration panel of the startup page (name, address, user name, password) with
// its test and save commands. The view calls onShown() each time the panel becomes visible: the form
// is then filled from the page's NeedModifyConfig, or cleared for a new configuration.
//
// A media-server panel keeps the result of its last sign-in for Save; the result is dropped whenever
// the address, user name or password changes and whenever the panel is shown again, so a saved
// configuration never carries a token of another server or account.
class StartupPageControlBase : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Panels belong to the startup page.")
    Q_PROPERTY(QString configName READ ConfigName WRITE SetConfigName NOTIFY configNameChanged)
    Q_PROPERTY(QString host READ Host WRITE SetHost NOTIFY hostChanged)
    Q_PROPERTY(QString userName READ UserName WRITE SetUserName NOTIFY userNameChanged)
    Q_PROPERTY(QString password READ Password WRITE SetPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool isConnecting READ IsConnecting NOTIFY isConnectingChanged)
    Q_PROPERTY(bool isEditing READ IsEditing NOTIFY isEditingChanged)
    Q_PROPERTY(rz::kit::Command* testCommand READ TestCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* saveCommand READ SaveCommand CONSTANT)
    // Stops a running test or save at once; it then reports nothing.
    Q_PROPERTY(rz::kit::Command* cancelCommand READ CancelCommand CONSTANT)
public:
    // The result of a media-server sign-in that Save may use.
    struct SignInResult {
        std::string AccessToken;
        std::string UserId;                  // Emby
        std::optional<json::Guid> UserGuid;  // Jellyfin
    };

    explicit StartupPageControlBase(StartupPageViewModel& page, QObject* parent = nullptr);

    QString ConfigName() const { return _configName; }
    void SetConfigName(const QString& value);
    QString Host() const { return _host; }
    void SetHost(const QString& value);
    QString UserName() const { return _userName; }
    void SetUserName(const QString& value);
    QString Password() const { return _password; }
    void SetPassword(const QString& value);
    bool IsConnecting() const { return _isConnecting; }
    bool IsEditing() const { return _isEditing; }
    kit::Command* TestCommand() const { return _testCommand; }
    kit::Command* SaveCommand() const { return _saveCommand; }
    kit::Command* CancelCommand() const { return _cancelCommand; }

    // Fills the form from the page's NeedModifyConfig, or clears it; drops a kept sign-in and stops a
    // test still running for the form shown before.
    Q_INVOKABLE void onShown();
    // The panel was left: a running test stops and reports nothing.
    Q_INVOKABLE void onHidden();
    // Something was typed since the form was shown, and not saved: leaving would lose it.
    bool HasUnsavedInput() const;
    void CancelConnecting();
    // The limit of optional look-ups made during a test (the server's name); changed by tests.
    void SetLookUpTimeout(std::chrono::milliseconds timeout) { _lookUpTimeout = timeout; }
    std::chrono::milliseconds LookUpTimeout() const { return _lookUpTimeout; }

    // The form check: shows the first problem as an error tip and returns false.
    virtual QCoro::Task<bool> CheckConfigValidAsync() = 0;
    virtual QCoro::Task<> TestAsync() = 0;
    virtual QCoro::Task<> SaveAsync() = 0;

signals:
    void configNameChanged();
    void hostChanged();
    void userNameChanged();
    void passwordChanged();
    void isConnectingChanged();
    void isEditingChanged();
    // A failed connection test: the view shows a dialog with the title and the error's message.
    void errorDialogRequested(QString title, QString message);

protected:
    virtual void FillForm(const ConnectorConfig& config) = 0;
    // Clears what the panel keeps beside the four fields, for a new configuration.
    virtual void ClearForm() {}

    const std::optional<SignInResult>& AuthResult() const { return _authResult; }
    void SetAuthResult(std::optional<SignInResult> result) { _authResult = std::move(result); }
    // Changes whenever the address or the credentials change or the panel is shown again; a sign-in
    // that finishes under another version must not be kept.
    std::uint64_t FormVersion() const { return _formVersion; }

    void SetIsConnecting(bool value);
    // A connection attempt: BeginConnecting sets isConnecting and gives the attempt's cancel token;
    // EndConnecting clears isConnecting and is true while the attempt is still the panel's own (not
    // cancelled, panel not shown again), so that it may report its result.
    struct Attempt {
        std::uint64_t Session = 0;
        core::CancelToken Cancel;
    };
    Attempt BeginConnecting();
    bool IsCurrent(const Attempt& attempt) const { return attempt.Session == _session; }
    bool EndConnecting(const Attempt& attempt);
    QCoro::Task<> ShowErrorTipAsync(StringNames key);
    QCoro::Task<> ShowTipAsync(StringNames key, int infoType);
    // Runs the page's creation or update of the configuration. A new configuration is created once:
    // Save stays unavailable until the panel is shown again, unless the creation fails.
    QCoro::Task<> StoreAsync(QCoro::Task<> store);

    // Logs the failure and asks the view for the error dialog with the failure's sentence.
    void ReportTestFailure(const std::exception& error, const char* logMessage);
    // "<prefix>yyyyMMdd_HHmmss" of the current local time.
    static QString TimeStampName(const QString& prefix);

    StartupPageViewModel& _page;

private:
    void FormChanged();

    QString _configName, _host, _userName, _password;
    // The four fields as the form was shown.
    QStringList _shownFields;
    bool _isConnecting = false;
    bool _isEditing = false;
    std::optional<SignInResult> _authResult;
    std::uint64_t _formVersion = 0;
    std::uint64_t _session = 0;
    bool _isCreated = false;
    std::chrono::milliseconds _lookUpTimeout{5000};
    std::shared_ptr<core::CancelSource> _cancel;
    kit::Command* _testCommand;
    kit::Command* _saveCommand;
    kit::Command* _cancelCommand;
};

}  // namespace rz::app
