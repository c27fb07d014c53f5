#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "clients/cloud115/OneOneFiveRecords.h"
#include "core/CancelToken.h"
#include "ui-kit/Command.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

class OneOneFiveClientFactory;
class StartupPageViewModel;

// The result of polling the QR code's scan status (Cancelled: the user cancelled on the phone).
enum class OneOneFiveQrCodeStatus {
    UnknownError = 0, InvalidQrCode = 1, Continue = 2, WaitingConfirm = 3, SignedIn = 4, Cancelled = 5 };

// The 115 panel of the startup page: the drive's device-code sign-in by QR code. Reload asks for a
// device code, shows its QR code, polls the scan status (at most one request a second), exchanges the
// code for tokens, reads the user and stores (or refreshes) the configuration of that user, then
// opens it. A reload cancels the attempt before it. Without the API's address or client id it asks for
// them (needsSettings) in the panel's own setting cards (settings); a change there while the panel
// shows starts a new attempt. A container singleton; UI thread.
class OneOneFiveConfigPanelViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The 115 panel comes from the service container.")
    Q_PROPERTY(bool isQrCodeLoading READ IsQrCodeLoading NOTIFY isQrCodeLoadingChanged)
    Q_PROPERTY(QString tip READ Tip NOTIFY tipChanged)
    Q_PROPERTY(QString errorTip READ ErrorTip NOTIFY errorTipChanged)
    // The QR code as a PNG data address; empty before the first code.
    Q_PROPERTY(QString qrCodeImage READ QrCodeImage NOTIFY qrCodeImageChanged)
    Q_PROPERTY(rz::kit::Command* reloadQrCodeCommand READ ReloadQrCodeCommand CONSTANT)
    // The last attempt stopped because the API's address or client id is not set.
    Q_PROPERTY(bool needsSettings READ NeedsSettings NOTIFY needsSettingsChanged)
    // The SettingItemViewModels of the drive's API settings (OneOneFiveSettings).
    Q_PROPERTY(QList<QObject*> settings READ Settings CONSTANT)
public:
    explicit OneOneFiveConfigPanelViewModel(kit::Kernel& kernel);

    bool IsQrCodeLoading() const { return _isQrCodeLoading; }
    QString Tip() const { return _tip; }
    QString ErrorTip() const { return _errorTip; }
    QString QrCodeImage() const { return _qrCodeImage; }
    // The text the QR code shows.
    const std::string& QrCodeText() const { return _qrCodeText; }
    kit::Command* ReloadQrCodeCommand() const { return _reloadCommand; }
    bool NeedsSettings() const { return _needsSettings; }
    QList<QObject*> Settings() const { return _settings; }

    QCoro::Task<> ReloadQrCodeAsync();
    // Stops the running attempt (the panel was left).
    Q_INVOKABLE void cancel();

    // The least time between two status requests (tests shorten it).
    std::chrono::milliseconds PollInterval{1000};
    // How long a code is polled for: the drive ends its codes well before, and a drive that answers
    // "waiting" for ever is not asked for ever (tests shorten it).
    std::chrono::milliseconds QrCodeLifetime{std::chrono::minutes(10)};

signals:
    void isQrCodeLoadingChanged();
    void tipChanged();
    void errorTipChanged();
    void qrCodeImageChanged();
    void needsSettingsChanged();

private:
    struct Attempt {
        std::uint64_t Id = 0;
        core::CancelToken Cancel;
    };
    bool IsCurrent(const Attempt& attempt) const { return attempt.Id == _attempt && !attempt.Cancel.IsCancellationRequested(); }
    QCoro::Task<OneOneFiveQrCodeStatus> LoopCheckStatusAsync(Attempt attempt, cloud115::DeviceCodeResponse code);
    QCoro::Task<> TryCreateConfigAsync(Attempt attempt, cloud115::AccessTokenResponse tokens);
    void SetLoading(bool value);
    void SetTip(const QString& value);
    void SetErrorTip(const QString& value);
    void OnSettingChanged();

    kit::Kernel& _kernel;
    std::shared_ptr<OneOneFiveClientFactory> _factory;
    std::shared_ptr<core::CancelSource> _cancel;
    std::uint64_t _attempt = 0;
    bool _isQrCodeLoading = false;
    bool _needsSettings = false;
    bool _isShown = false;  // between a reload and cancel
    QList<QObject*> _settings;
    QString _tip, _errorTip, _qrCodeImage;
    std::string _qrCodeText;
    kit::Command* _reloadCommand;
};

}  // namespace rz::app
