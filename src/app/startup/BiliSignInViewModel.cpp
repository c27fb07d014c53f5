#include "app/startup/BiliSignInViewModel.h"

#include <spdlog/spdlog.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <atomic>

#include "app/common/BiliAccount.h"
#include "app/common/BiliConnectionFields.h"
#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/startup/QrCodeImage.h"
#include "app/startup/SignedInConfig.h"
#include "app/startup/StartupPageViewModel.h"
#include "core/Logging.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {

QString BiliSignInFailureText(StringNames stage, const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const bilibili::BiliException& ex) {
        return ResourceToolkit::Text(ex.Code() == bilibili::QrExpiredCode ? StringNames::BiliQrCodeExpired
                                                                          : StringNames::BiliSignInRefused);
    } catch (const std::exception& ex) {
        return ActionFailureText(stage, ex);
    } catch (...) {
    }
    return ResourceToolkit::Format(
        StringNames::ActionFailureTemplate,
        {ResourceToolkit::Text(stage), ResourceToolkit::Text(StringNames::FailureTryAgainDetailsInLog)});
}

BiliSignInViewModel::BiliSignInViewModel(kit::Kernel& kernel) : _kernel(kernel) {
    // The attempt runs on after the command: a later reload replaces it while it waits.
    _reloadCommand = new kit::Command(
        "ReloadQrCodeCommand", kit::Command::SyncBody([this](QVariant) {
            auto attempt = ReloadQrCodeAsync();
            (void)attempt;
        }),
        [this](QVariant) { return !_isQrCodeLoading; }, this);
}

BiliSignInViewModel::~BiliSignInViewModel() {
    if (_cancel) _cancel->Cancel();
}

std::shared_ptr<BiliAccount> BiliSignInViewModel::Account() {
    if (!_account) _account = BiliAccount::Of(_kernel);
    return _account;
}

void BiliSignInViewModel::SetLoading(bool value) {
    if (SetProperty(_isQrCodeLoading, value, &BiliSignInViewModel::isQrCodeLoadingChanged))
        _reloadCommand->NotifyCanExecuteChanged();
}
void BiliSignInViewModel::SetTip(const QString& value) {
    SetProperty(_tip, value, &BiliSignInViewModel::tipChanged);
}

void BiliSignInViewModel::Fail(const QString& text) {
    SetTip(QString());
    // An ended sign-in's code can no longer be used: it is not left on screen.
    SetProperty(_qrCodeImage, QString(), &BiliSignInViewModel::qrCodeImageChanged);
    SetProperty(_errorTip, text, &BiliSignInViewModel::errorTipChanged);
    SetProperty(_hasFailed, true, &BiliSignInViewModel::hasFailedChanged);
}

void BiliSignInViewModel::ShowCode(std::uint64_t attempt, QString image) {
    if (attempt != _attempt) return;
    SetProperty(_qrCodeImage, image, &BiliSignInViewModel::qrCodeImageChanged);
    // A new code: the failure of an earlier one no longer applies.
    SetProperty(_errorTip, QString(), &BiliSignInViewModel::errorTipChanged);
    SetLoading(false);
}

QVariantList BiliSignInViewModel::Fields() {
    return BiliConnectionFields(*Account());
}

bool BiliSignInViewModel::setField(const QString& key, const QString& value) {
    if (!Account()->WriteSetting(key.toStdString(), value.toStdString())) return false;
    emit fieldsChanged();
    // A code of the old hosts is of no use: the sign-in shown starts again.
    if (!_isShown) return true;
    auto attempt = ReloadQrCodeAsync();  // cancels one that still loads the old code
    (void)attempt;
    return true;
}

void BiliSignInViewModel::cancel() {
    _isShown = false;
    if (_cancel) _cancel->Cancel();
    ++_attempt;
    SetTip(QString());
    SetLoading(false);
}

void BiliSignInViewModel::retryIfFailed() {
    if (_hasFailed && !_isQrCodeLoading) _reloadCommand->execute();
}

QCoro::Task<> BiliSignInViewModel::ReloadQrCodeAsync() {
    if (_cancel) _cancel->Cancel();
    _cancel = std::make_shared<core::CancelSource>();
    const Attempt attempt{++_attempt, _cancel->Token()};
    QPointer<BiliSignInViewModel> self(this);
    _isShown = true;
    SetLoading(true);
    SetTip(QString());
    SetProperty(_hasFailed, false, &BiliSignInViewModel::hasFailedChanged);
    auto account = Account();
    SetProperty(_needsSettings, !account->IsConfigured(), &BiliSignInViewModel::needsSettingsChanged);
    if (_needsSettings) {
        Fail(ResourceToolkit::Text(StringNames::BiliApiNotSet));
        SetLoading(false);
        co_return;
    }
    // The service draws and polls on the pool; what it reports is moved to the UI thread, where alone
    // the view model is looked at (it may go meanwhile).
    const auto id = attempt.Id;
    // Set on the pool once the code is drawn: a failure after it is one of the polls.
    auto drawn = std::make_shared<std::atomic<bool>>(false);
    auto service = account->SignIn(
        [self, id, drawn](const std::string& png) {
            drawn->store(true);
            auto image = PngDataUrl(png);
            QMetaObject::invokeMethod(
                qApp,
                [self, id, image] {
                    if (self) self->ShowCode(id, image);
                },
                Qt::QueuedConnection);
        },
        PollInterval,
        [self, id](bilibili::QrScanState state) {
            QMetaObject::invokeMethod(
                qApp,
                [self, id, state] {
                    if (self && id == self->_attempt)
                        self->SetTip(state == bilibili::QrScanState::Scanned
                                         ? ResourceToolkit::Text(StringNames::ScanAndWaitingConfirm)
                                         : QString());
                },
                Qt::QueuedConnection);
        },
        QrClock);
    StringNames stage = StringNames::ErrorWhenLoadingQrCode;
    try {
        auto signIn = [service, cancel = attempt.Cancel] { service->SignIn(nullptr, cancel); };
        try {
            co_await kit::background(signIn);
        } catch (const core::OperationCanceled&) {
            throw;
        } catch (const std::exception&) {
            if (drawn->load()) stage = StringNames::QrCodeStateUnread;
            throw;
        }
        if (!self || !IsCurrent(attempt)) co_return;
        stage = StringNames::QrSignInUnfinished;
        auto check = [account, cancel = attempt.Cancel]() -> std::exception_ptr {
            try {
                account->Authorize->EnsureTokenValid(cancel);
                return nullptr;
            } catch (const core::OperationCanceled&) {
                throw;
            } catch (const std::exception& error) {
                core::LogException(spdlog::level::critical, error, "检查授权状态时出现异常.");
                return std::current_exception();
            }
        };
        auto failure = co_await kit::background(check);
        if (!self || !IsCurrent(attempt)) co_return;
        if (failure) {
            spdlog::warn("未能成功获取授权信息，扫码可能出现了异常.");
            Fail(BiliSignInFailureText(stage, failure));
        } else {
            SetTip(ResourceToolkit::Text(StringNames::GettingUserInformation));
            auto next = OnSignedInAsync(attempt);
            co_await next;
            if (self && IsCurrent(attempt)) SetTip(QString());
        }
    } catch (const core::OperationCanceled&) {
        spdlog::info("登录二维码加载被取消.");
    } catch (const std::exception& error) {
        if (self && IsCurrent(attempt)) Fail(BiliSignInFailureText(stage, std::current_exception()));
        core::LogException(spdlog::level::info, error, "登录过程中出现异常.");
    }
    if (self && attempt.Id == _attempt) SetLoading(false);
}

QCoro::Task<> BiliConfigPanelViewModel::OnSignedInAsync(Attempt attempt) {
    QPointer<BiliConfigPanelViewModel> self(this);
    auto account = Account();
    struct Signed {
        std::optional<bilibili::BiliToken> Token;
        bilibili::UserDetailProfile Profile;
    };
    auto read = [account, cancel = attempt.Cancel] {
        Signed s{account->Tokens->GetToken(), account->Profile->GetMyInformation(cancel)};
        return s;
    };
    auto signedIn = co_await kit::background(read);
    if (!self || !IsCurrent(attempt)) co_return;
    if (!signedIn.Token) throw std::runtime_error("The sign-in stored no token.");
    // The configuration names the account (its id finds it again on a later sign-in) and shows its
    // name; the token and cookies stay in the account's own stores, which alone are read.
    std::function<void(BiliConnectorConfig&)> apply = [&](BiliConnectorConfig& settings) {
        bilibili::BiliToken user;
        user.UserId = signedIn.Token->UserId;
        settings.Token = user;
        settings.Cookies.reset();
        settings.UserName = signedIn.Profile.User.Name;
    };

    auto store = _kernel.GetRequiredService<data::CoreDataService>();
    auto list = [store] { return store->GetConnectorConfigRowsAsync().Readable; };
    auto configs = co_await kit::background(list);
    if (!self || !IsCurrent(attempt)) co_return;
    const auto userId = signedIn.Token->UserId;
    auto target = SignedInConfig<BiliConnectorConfig>(
        configs, ConnectorType::BiliBili,
        [userId](const BiliConnectorConfig& settings) { return settings.Token && settings.Token->UserId == userId; },
        apply);
    // The page is not held past this line: when the container ends it during the save, the page's
    // open stops at its own check instead of running on over the container's freed services.
    auto open = _kernel.GetRequiredService<StartupPageViewModel>()->SaveAndOpenConfigInternalAsync(target);
    co_await open;
}

QCoro::Task<> BiliStartupViewModel::OnSignedInAsync(Attempt attempt) {
    if (IsCurrent(attempt)) emit signedIn();
    co_return;
}

}  // namespace rz::app
