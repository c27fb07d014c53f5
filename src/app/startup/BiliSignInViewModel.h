#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "app/common/StringNames.h"
#include "core/CancelToken.h"
#include "ui-kit/Command.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

struct BiliAccount;

// The Bilibili TV QR sign-in as a panel shows it: a reload asks the service for a code, shows it,
// waits (polling at PollInterval at the least) until the phone confirms, makes sure the stored token
// is valid and hands over to OnSignedInAsync. A reload cancels the attempt before it; a failure
// shows a sentence in errorTip and sets hasFailed. Without the hosts or keys it asks for them
// (needsSettings) in the account's connection fields, which setField stores; a change while the
// sign-in shows starts a new attempt. The account is BiliAccount::Of the container. UI thread.
class BiliSignInViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Bilibili sign-in view models come from the service container.")
    Q_PROPERTY(bool isQrCodeLoading READ IsQrCodeLoading NOTIFY isQrCodeLoadingChanged)
    // The QR code as a PNG data address; empty before the first code.
    Q_PROPERTY(QString qrCodeImage READ QrCodeImage NOTIFY qrCodeImageChanged)
    Q_PROPERTY(QString tip READ Tip NOTIFY tipChanged)
    Q_PROPERTY(QString errorTip READ ErrorTip NOTIFY errorTipChanged)
    Q_PROPERTY(bool hasFailed READ HasFailed NOTIFY hasFailedChanged)
    Q_PROPERTY(rz::kit::Command* reloadQrCodeCommand READ ReloadQrCodeCommand CONSTANT)
    // The last attempt stopped because the hosts or the application key are not set.
    Q_PROPERTY(bool needsSettings READ NeedsSettings NOTIFY needsSettingsChanged)
    // The connection settings (BiliConnectionFields).
    Q_PROPERTY(QVariantList fields READ Fields NOTIFY fieldsChanged)
public:
    explicit BiliSignInViewModel(kit::Kernel& kernel);
    ~BiliSignInViewModel() override;

    bool IsQrCodeLoading() const { return _isQrCodeLoading; }
    QString QrCodeImage() const { return _qrCodeImage; }
    QString Tip() const { return _tip; }
    QString ErrorTip() const { return _errorTip; }
    bool HasFailed() const { return _hasFailed; }
    kit::Command* ReloadQrCodeCommand() const { return _reloadCommand; }
    bool NeedsSettings() const { return _needsSettings; }
    QVariantList Fields();

    QCoro::Task<> ReloadQrCodeAsync();
    // Stores a connection field; false (nothing stored) when the text does not fit the field.
    Q_INVOKABLE bool setField(const QString& key, const QString& value);
    // Stops the running attempt (the panel was left, the window closed).
    Q_INVOKABLE void cancel();
    // A new attempt when the last one failed; nothing while one runs or after a success.
    Q_INVOKABLE void retryIfFailed();

    // The least time between two polls (tests shorten it).
    std::chrono::milliseconds PollInterval{2000};
    // The clock a code's lifetime is measured by, read on the pool; empty: the steady clock (tests
    // step it).
    std::function<std::chrono::steady_clock::time_point()> QrClock;

signals:
    void isQrCodeLoadingChanged();
    void qrCodeImageChanged();
    void tipChanged();
    void errorTipChanged();
    void hasFailedChanged();
    void needsSettingsChanged();
    void fieldsChanged();

protected:
    struct Attempt {
        std::uint64_t Id = 0;
        core::CancelToken Cancel;
    };
    bool IsCurrent(const Attempt& attempt) const {
        return attempt.Id == _attempt && !attempt.Cancel.IsCancellationRequested();
    }
    // What follows a sign-in whose token is valid; a failure it throws is shown like any other.
    virtual QCoro::Task<> OnSignedInAsync(Attempt attempt) = 0;
    std::shared_ptr<BiliAccount> Account();
    void Fail(const QString& text);

    kit::Kernel& _kernel;

private:
    void SetLoading(bool value);
    void SetTip(const QString& value);
    void ShowCode(std::uint64_t attempt, QString image);

    std::shared_ptr<BiliAccount> _account;
    std::shared_ptr<core::CancelSource> _cancel;
    std::uint64_t _attempt = 0;
    bool _isQrCodeLoading = false;
    bool _hasFailed = false;
    bool _needsSettings = false;
    bool _isShown = false;  // between a reload and cancel
    QString _qrCodeImage, _tip, _errorTip;
    kit::Command* _reloadCommand;
};

// The Bilibili panel of the startup page: after the sign-in, stores (or refreshes) the BiliBili
// configuration of the account with a copy of its token, cookies and user name, then opens it.
class BiliConfigPanelViewModel final : public rz::app::BiliSignInViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Bilibili panel comes from the service container.")
public:
    using BiliSignInViewModel::BiliSignInViewModel;

protected:
    QCoro::Task<> OnSignedInAsync(Attempt attempt) override;
};

// The Bilibili sign-in window the settings page opens: a sign-in ends in signedIn, after which the
// window closes and the page reloads the account.
class BiliStartupViewModel final : public rz::app::BiliSignInViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Bilibili sign-in window's view model comes from the service container.")
public:
    using BiliSignInViewModel::BiliSignInViewModel;

signals:
    void signedIn();

protected:
    QCoro::Task<> OnSignedInAsync(Attempt attempt) override;
};

// The sentence shown for a failed sign-in: what `stage` says did not happen, then why (the service's
// own refusal and expiry have their sentences).
QString BiliSignInFailureText(StringNames stage, const std::exception_ptr& error);

}  // namespace rz::app
