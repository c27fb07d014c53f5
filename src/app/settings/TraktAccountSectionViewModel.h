#pragma once

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/common/SettingItemViewModel.h"
#include "core/CancelToken.h"
#include "ui-kit/Command.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::trakt {
class TraktService;
}

namespace rz::app {

// The settings page's Trakt section: the signed-in user, the device-code sign-in (the code and the
// address shown, the address opened in the browser, the service polled until the user answers, with
// the time left and a cancel), signing out, and the settings that stand in for the service's
// constants (API address, client id, client secret). Failures are sentences in errorText; the retry
// command repeats what failed. A container singleton; UI thread.
class TraktAccountSectionViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Trakt section comes from the service container.")
    // "signedOut", "requesting" (asking for a code), "waiting" (the code shown) or "signedIn".
    Q_PROPERTY(QString state READ State NOTIFY stateChanged)
    Q_PROPERTY(QString userName READ UserName NOTIFY userChanged)
    Q_PROPERTY(QString userCode READ UserCode NOTIFY codeChanged)
    Q_PROPERTY(QString verificationUrl READ VerificationUrl NOTIFY codeChanged)
    // The share of the code's lifetime left, 1 to 0, while waiting.
    Q_PROPERTY(double timeLeft READ TimeLeft NOTIFY timeLeftChanged)
    Q_PROPERTY(QString errorText READ ErrorText NOTIFY errorChanged)
    Q_PROPERTY(QList<QObject*> fields READ FieldObjects CONSTANT)
    Q_PROPERTY(rz::kit::Command* signInCommand READ SignInCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* signOutCommand READ SignOutCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* reloadCommand READ ReloadCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* retryCommand READ RetryCommand CONSTANT)
public:
    // Opens an address in the system browser; whether it could.
    using UrlOpener = std::function<bool(const QString& url)>;

    explicit TraktAccountSectionViewModel(kit::Kernel& kernel);
    ~TraktAccountSectionViewModel() override;

    QString State() const { return _state; }
    QString UserName() const { return _userName; }
    QString UserCode() const { return _userCode; }
    QString VerificationUrl() const { return _verificationUrl; }
    double TimeLeft() const { return _timeLeft; }
    QString ErrorText() const { return _errorText; }
    const QList<SettingItemViewModel*>& Fields() const { return _fields; }
    QList<QObject*> FieldObjects() const { return {_fields.begin(), _fields.end()}; }
    kit::Command* SignInCommand() const { return _signInCommand; }
    kit::Command* SignOutCommand() const { return _signOutCommand; }
    kit::Command* ReloadCommand() const { return _reloadCommand; }
    kit::Command* RetryCommand() const { return _retryCommand; }

    // Shows the stored sign-in and loads its user.
    QCoro::Task<> ReloadAsync();
    // The device-code sign-in, to its end (signed in, failed or cancelled).
    QCoro::Task<> SignInAsync();
    QCoro::Task<> SignOutAsync();
    // Stops a running sign-in.
    Q_INVOKABLE void cancelSignIn();
    // Opens the code's address again.
    Q_INVOKABLE void openVerificationPage();

    void SetUrlOpener(UrlOpener opener) { _urlOpener = std::move(opener); }
    // The length of one second of the service's poll interval and code lifetime (tests shorten it).
    std::chrono::milliseconds PollUnit{1000};

signals:
    void stateChanged();
    void userChanged();
    void codeChanged();
    void timeLeftChanged();
    void errorChanged();

private:
    enum class Retry { None, SignIn, Reload };
    std::shared_ptr<trakt::TraktService> Service() const;
    void SetState(const QString& state);
    void Fail(StringNames text, Retry retry);
    void ClearError();
    void ClearCode();
    // The service forgot a sign-in Trakt refused.
    void ShowSignedOut();
    // Loads the user of a stored sign-in; the generation guards against a newer load.
    QCoro::Task<> LoadUserAsync(std::uint64_t generation);

    kit::Kernel& _kernel;
    QString _state;
    QString _userName;
    QString _userCode;
    QString _verificationUrl;
    double _timeLeft = 0;
    QString _errorText;
    Retry _retry = Retry::None;
    std::uint64_t _generation = 0;
    std::shared_ptr<core::CancelSource> _signIn;
    QList<SettingItemViewModel*> _fields;
    UrlOpener _urlOpener;
    kit::Command* _signInCommand;
    kit::Command* _signOutCommand;
    kit::Command* _reloadCommand;
    kit::Command* _retryCommand;
};

}  // namespace rz::app
