#include "app/startup/OneOneFiveConfigPanelViewModel.h"

#include <qcoro/qcorotimer.h>
#include <spdlog/spdlog.h>

#include <QPointer>
#include <chrono>

#include "app/common/FailureText.h"
#include "app/common/PageSetting.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingItemViewModel.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "app/startup/ConnectorConfigItemViewModel.h"
#include "app/startup/QrCodeImage.h"
#include "app/startup/SignedInConfig.h"
#include "app/startup/StartupPageViewModel.h"
#include "clients/cloud115/OneOneFiveClient.h"
#include "core/Logging.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

OneOneFiveConfigPanelViewModel::OneOneFiveConfigPanelViewModel(kit::Kernel& kernel) : _kernel(kernel) {
    // The attempt runs on after the command: a later reload replaces it while it polls.
    _reloadCommand = new kit::Command(
        "ReloadQrCodeCommand", kit::Command::SyncBody([this](QVariant) {
            auto attempt = ReloadQrCodeAsync();
            (void)attempt;
        }),
        [this](QVariant) { return !_isQrCodeLoading; }, this);
    auto container = SettingsToolkit::Shared()->GetSettingContainer();
    for (const auto& setting : OneOneFiveSettings()) {
        auto* item = new SettingItemViewModel(setting, container, this);
        connect(item, &SettingItemViewModel::valueChanged, this, &OneOneFiveConfigPanelViewModel::OnSettingChanged);
        _settings.append(item);
    }
}

void OneOneFiveConfigPanelViewModel::OnSettingChanged() {
    // A code of the old address or client is of no use: the panel shown starts again.
    if (!_isShown) return;
    auto attempt = ReloadQrCodeAsync();  // cancels one that still loads the old code
    (void)attempt;
}

void OneOneFiveConfigPanelViewModel::SetLoading(bool value) {
    if (SetProperty(_isQrCodeLoading, value, &OneOneFiveConfigPanelViewModel::isQrCodeLoadingChanged))
        _reloadCommand->NotifyCanExecuteChanged();
}
void OneOneFiveConfigPanelViewModel::SetTip(const QString& value) {
    SetProperty(_tip, value, &OneOneFiveConfigPanelViewModel::tipChanged);
}
void OneOneFiveConfigPanelViewModel::SetErrorTip(const QString& value) {
    SetProperty(_errorTip, value, &OneOneFiveConfigPanelViewModel::errorTipChanged);
}

void OneOneFiveConfigPanelViewModel::cancel() {
    _isShown = false;
    if (_cancel) _cancel->Cancel();
    ++_attempt;
    SetLoading(false);
}

QCoro::Task<> OneOneFiveConfigPanelViewModel::ReloadQrCodeAsync() {
    if (_cancel) _cancel->Cancel();
    _cancel = std::make_shared<core::CancelSource>();
    const Attempt attempt{++_attempt, _cancel->Token()};
    QPointer<OneOneFiveConfigPanelViewModel> self(this);
    _isShown = true;
    SetLoading(true);
    SetTip(QString());
    SetErrorTip(QString());
    // The code before is no longer polled: scanning it would sign in nowhere.
    _qrCodeText.clear();
    SetProperty(_qrCodeImage, QString(), &OneOneFiveConfigPanelViewModel::qrCodeImageChanged);
    if (!_factory) _factory = _kernel.GetRequiredService<OneOneFiveClientFactory>();
    auto client = _factory->SharedClient();
    const bool missing = client->BaseUrl().empty() || client->ClientId().empty();
    SetProperty(_needsSettings, missing, &OneOneFiveConfigPanelViewModel::needsSettingsChanged);
    if (missing) {
        SetErrorTip(ResourceToolkit::Text(StringNames::OneOneFiveApiNotSet));
        SetLoading(false);
        co_return;
    }
    // What a failure stopped, said before why.
    StringNames stage = StringNames::ErrorWhenLoadingQrCode;
    try {
        auto load = [client, cancel = attempt.Cancel] { return client->LoadAuthDeviceCode(cancel); };
        auto code = co_await kit::background(load);
        if (!self || !IsCurrent(attempt)) co_return;
        _qrCodeText = code.QrCode.value_or("");
        SetProperty(_qrCodeImage, PngDataUrl(core::RenderQrCodePng(_qrCodeText, core::QrErrorLevel::Q, 20)),
                    &OneOneFiveConfigPanelViewModel::qrCodeImageChanged);
        SetLoading(false);
        stage = StringNames::QrCodeStateUnread;
        auto poll = LoopCheckStatusAsync(attempt, code);
        auto status = co_await poll;
        if (!self || !IsCurrent(attempt)) co_return;
        if (status == OneOneFiveQrCodeStatus::SignedIn) {
            stage = StringNames::QrSignInUnfinished;
            SetTip(ResourceToolkit::Text(StringNames::GettingUserInformation));
            auto exchange = [client, uid = code.Uid.value_or(""), cancel = attempt.Cancel] {
                return client->GetAccessToken(uid, cancel);
            };
            auto tokens = co_await kit::background(exchange);
            if (!self || !IsCurrent(attempt)) co_return;
            if (!tokens.AccessToken || tokens.AccessToken->empty()) {
                SetTip(QString());
                spdlog::error("[115] 没有正确获取到访问令牌");
                SetErrorTip(ResourceToolkit::Text(StringNames::InvalidAccessToken));
            } else {
                auto store = TryCreateConfigAsync(attempt, tokens);
                co_await store;
            }
        } else {
            // The code shown is dead: said, and the refresh gives a new one.
            SetErrorTip(ResourceToolkit::Text(status == OneOneFiveQrCodeStatus::InvalidQrCode ? StringNames::OneOneFiveQrCodeExpired
                                              : status == OneOneFiveQrCodeStatus::Cancelled
                                                  ? StringNames::OneOneFiveQrCodeCancelled
                                                  : StringNames::OneOneFiveQrCodeCheckFailed));
        }
    } catch (const core::OperationCanceled&) {
        spdlog::info("[115] 登录二维码加载被取消.");
    } catch (const std::exception& error) {
        if (self && IsCurrent(attempt)) {
            SetTip(QString());
            SetErrorTip(ActionFailureText(stage, error));
        }
        core::LogException(spdlog::level::err, error, "[115] 登录过程中出现异常.");
    }
    if (self && attempt.Id == _attempt) SetLoading(false);
}

QCoro::Task<OneOneFiveQrCodeStatus> OneOneFiveConfigPanelViewModel::LoopCheckStatusAsync(
    Attempt attempt, cloud115::DeviceCodeResponse code) {
    QPointer<OneOneFiveConfigPanelViewModel> self(this);
    auto client = _factory->SharedClient();
    std::optional<std::chrono::steady_clock::time_point> last;
    const auto ends = std::chrono::steady_clock::now() + QrCodeLifetime;
    for (;;) {
        if (!self || !IsCurrent(attempt)) co_return OneOneFiveQrCodeStatus::UnknownError;
        if (std::chrono::steady_clock::now() >= ends) {
            SetTip(QString());
            spdlog::info("[115] The QR code was not confirmed within {} s.",
                         std::chrono::duration_cast<std::chrono::seconds>(QrCodeLifetime).count());
            co_return OneOneFiveQrCodeStatus::InvalidQrCode;
        }
        // The drive is asked at most once per interval.
        if (last) {
            auto wait = PollInterval - (std::chrono::steady_clock::now() - *last);
            if (wait > std::chrono::steady_clock::duration::zero()) {
                // Rounded up: a wait cut to whole milliseconds asks the drive early.
                co_await QCoro::sleepFor(std::chrono::ceil<std::chrono::milliseconds>(wait));
                if (!self || !IsCurrent(attempt)) co_return OneOneFiveQrCodeStatus::UnknownError;
            }
        }
        last = std::chrono::steady_clock::now();
        // A failed request ends the loop; the caller says why.
        auto ask = [client, code, cancel = attempt.Cancel] {
            return client->GetQrCodeStatus(code.Uid.value_or(""), code.Time, code.Sign.value_or(""), cancel);
        };
        auto reply = co_await kit::background(ask);
        if (!self || !IsCurrent(attempt)) co_return OneOneFiveQrCodeStatus::UnknownError;
        // A scan stays said until the drive reports the next state.
        if (!reply.Data || reply.Data->Status != 1) SetTip(QString());
        if (!reply.Data) {
            if (reply.State == 1) continue;
            // The drive ends a code (expired, or timed out on its side) with an error reply without
            // data: the code is dead, and a refresh gives a new one.
            spdlog::info("[115] The QR code ended with the drive's error {}: {}", reply.Code, reply.Message.value_or(""));
            co_return OneOneFiveQrCodeStatus::InvalidQrCode;
        }
        const auto message = reply.Data->Message.value_or("");
        const auto status = reply.Data->Status;
        if (status == 1) {
            SetTip(ResourceToolkit::Text(StringNames::ScanAndWaitingConfirm));
            spdlog::info("[115] 已扫码，等待用户确认. MSG：{}", message);
            continue;
        }
        if (status == 2) {
            spdlog::info("[115] 用户已确认登录. MSG: {}", message);
            co_return OneOneFiveQrCodeStatus::SignedIn;
        }
        // -1 expired, -2 cancelled on the phone: the code is dead either way.
        if (status && *status < 0) {
            spdlog::info("[115] The QR code ended with status {}: {}", *status, message);
            co_return *status == -2 ? OneOneFiveQrCodeStatus::Cancelled : OneOneFiveQrCodeStatus::InvalidQrCode;
        }
        spdlog::info("[115] 未知状态码 {}，MSG: {}", status ? std::to_string(*status) : std::string(), message);
        co_return OneOneFiveQrCodeStatus::UnknownError;
    }
}

QCoro::Task<> OneOneFiveConfigPanelViewModel::TryCreateConfigAsync(Attempt attempt,
                                                                   cloud115::AccessTokenResponse tokens) {
    QPointer<OneOneFiveConfigPanelViewModel> self(this);
    auto client = _factory->SharedClient();
    client->SetAccessToken(tokens.AccessToken.value_or(""));
    auto read = [client, cancel = attempt.Cancel] { return client->GetUserInformation(cancel); };
    auto user = co_await kit::background(read);
    if (!self || !IsCurrent(attempt)) co_return;
    const std::string userId = user.UserId ? std::to_string(*user.UserId) : std::string();
    const std::int64_t expires = UnixNow() + tokens.ExpiresIn;
    std::function<void(OneOneFiveConnectorConfig&)> apply = [&](OneOneFiveConnectorConfig& settings) {
        settings.AccessToken = tokens.AccessToken;
        settings.RefreshToken = tokens.RefreshToken;
        settings.ExpiresTime = expires;
        settings.UserId = userId;
        settings.UserName = user.UserName;
    };

    auto store = _kernel.GetRequiredService<data::CoreDataService>();
    auto list = [store] { return store->GetConnectorConfigRowsAsync().Readable; };
    auto configs = co_await kit::background(list);
    if (!self || !IsCurrent(attempt)) co_return;
    auto target = SignedInConfig<OneOneFiveConnectorConfig>(
        configs, ConnectorType::OneOneFive,
        [&](const OneOneFiveConnectorConfig& settings) { return settings.UserId == userId; }, apply);
    // The page is not held past this line: when the container ends it during the save, the page's
    // open stops at its own check instead of running on over the container's freed services.
    auto open = _kernel.GetRequiredService<StartupPageViewModel>()->SaveAndOpenConfigInternalAsync(target);
    co_await open;
}

}  // namespace rz::app
