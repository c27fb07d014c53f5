/*
 * Runs the Trakt account section: device code sign-in, sign-out and loading the user's name. While
 * a sign-in runs, _signIn holds its cancel source and keeps reloads and further sign-ins out.
 * Operations raise _generation and drop their result if it has moved on when they resume. Service
 * calls that may block run through kit::background, and a QPointer is tested after the wait
 * because the section may have been destroyed.
 */
#include "app/settings/TraktAccountSectionViewModel.h"

#include <QCoreApplication>
#include <QPointer>

#include <qcoro/qcorotimer.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <optional>

#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/settings/PageSettings.h"
#include "clients/trakt/TraktService.h"
#include "core/Logging.h"
#include "platform/FileLauncher.h"
#include "ui-kit/Background.h"

namespace rz::app {

using kit::Command;

namespace {
const QString kSignedOut = QStringLiteral("signedOut");
const QString kRequesting = QStringLiteral("requesting");
const QString kWaiting = QStringLiteral("waiting");
const QString kSignedIn = QStringLiteral("signedIn");
// The longest sleep between two cancel checks while the sign-in waits for its next poll.
constexpr std::chrono::milliseconds kSlice{100};

// Only a web page is opened from the service's answer.
bool IsWebAddress(const QString& text) { return platform::FileLauncher::IsWebAddress(text.toStdString()); }

// Called only for answers that end the polling without approval, so the default stands for a
// rejected code and anything else the poll may return.
StringNames TextOf(trakt::TraktDevicePoll poll) {
    switch (poll) {
    case trakt::TraktDevicePoll::Expired: return StringNames::TraktCodeExpired;
    case trakt::TraktDevicePoll::Denied: return StringNames::TraktSignInDenied;
    default: return StringNames::TraktCodeRejected;
    }
}
}  // namespace

TraktAccountSectionViewModel::TraktAccountSectionViewModel(kit::Kernel& kernel) : _kernel(kernel), _state(kSignedOut) {
    auto container = SettingsToolkit::Shared()->GetSettingContainer();
    for (const auto& setting : TraktSectionSettings()) _fields.append(new SettingItemViewModel(setting, container, this));
    _urlOpener = [](const QString& url) { return platform::FileLauncher::OpenWebPage(url.toStdString()); };
    _signInCommand = new Command("TraktSignInCommand", Command::AsyncBody([this](QVariant) { return SignInAsync(); }),
                                 {}, this);
    _signOutCommand = new Command("TraktSignOutCommand",
                                  Command::AsyncBody([this](QVariant) { return SignOutAsync(); }), {}, this);
    _reloadCommand = new Command("TraktReloadCommand", Command::AsyncBody([this](QVariant) { return ReloadAsync(); }),
                                 {}, this);
    _retryCommand = new Command(
        "TraktRetryCommand", Command::AsyncBody([this](QVariant) -> QCoro::Task<> {
            // Fail notes which operation may be repeated, and ClearError sets it back to None, so
            // without an error this command does nothing. The value is read before the operation
            // starts, as both operations clear it.
            if (_retry == Retry::SignIn) {
                auto signIn = SignInAsync();
                co_await signIn;
            } else if (_retry == Retry::Reload) {
                auto reload = ReloadAsync();
                co_await reload;
            }
        }),
        {}, this);
    // Trakt refused the sign-in during any call (a detail page's sync): the section shows it is gone.
    QPointer<TraktAccountSectionViewModel> guard(this);
    // The handler may be called from the thread of a background service call, and it can outlive
    // this section. It therefore only posts to the application object, and guard is tested later
    // on that object's thread. During shutdown there may be no application left to post to.
    Service()->AddSignedOutHandler([guard] {
        auto* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(app, [guard] {
            if (guard) guard->ShowSignedOut();
        }, Qt::QueuedConnection);
    });
}

void TraktAccountSectionViewModel::ShowSignedOut() {
    if (_signIn || Service()->IsSignedIn()) return;  // a new sign-in owns the section
    // Makes a profile load still in progress stale, so it cannot put the old user name back.
    ++_generation;
    SetProperty(_userName, QString(), &TraktAccountSectionViewModel::userChanged);
    SetState(kSignedOut);
    Fail(StringNames::TraktSessionExpired, Retry::None);
}

TraktAccountSectionViewModel::~TraktAccountSectionViewModel() {
    // Stops the polling. The suspended coroutine then finds its QPointer null and returns without
    // touching members.
    if (_signIn) _signIn->Cancel();
}

std::shared_ptr<trakt::TraktService> TraktAccountSectionViewModel::Service() const {
    return _kernel.GetRequiredService<trakt::TraktService>();
}

void TraktAccountSectionViewModel::SetState(const QString& state) {
    SetProperty(_state, state, &TraktAccountSectionViewModel::stateChanged);
}

void TraktAccountSectionViewModel::Fail(StringNames text, Retry retry) {
    // Set before the text, so that a slot on errorChanged already sees the matching retry.
    _retry = retry;
    SetProperty(_errorText, ResourceToolkit::Text(text), &TraktAccountSectionViewModel::errorChanged);
}

void TraktAccountSectionViewModel::ClearError() {
    _retry = Retry::None;
    SetProperty(_errorText, QString(), &TraktAccountSectionViewModel::errorChanged);
}

void TraktAccountSectionViewModel::ClearCode() {
    _userCode.clear();
    _verificationUrl.clear();
    emit codeChanged();
    SetProperty(_timeLeft, 0.0, &TraktAccountSectionViewModel::timeLeftChanged);
}

QCoro::Task<> TraktAccountSectionViewModel::ReloadAsync() {
    if (_signIn) co_return;  // a sign-in in progress owns the section
    const auto generation = ++_generation;
    ClearError();
    auto load = LoadUserAsync(generation);
    co_await load;
}

// Shows the signed-in state at once and the name when the profile arrives. Failures are first kept
// in a local and shown only after the generation check, so an outdated call changes nothing with
// its error either.
QCoro::Task<> TraktAccountSectionViewModel::LoadUserAsync(std::uint64_t generation) {
    QPointer<TraktAccountSectionViewModel> self(this);
    auto service = Service();
    if (!service->IsSignedIn()) {
        SetState(kSignedOut);
        SetProperty(_userName, QString(), &TraktAccountSectionViewModel::userChanged);
        co_return;
    }
    SetState(kSignedIn);
    std::optional<trakt::TraktUserProfile> user;
    std::optional<StringNames> failure;
    auto read = [service] {
        auto answer = service->GetUserProfile({});
        // An answer without a user counts as success with an empty profile, not as a load failure.
        return answer.User.value_or(trakt::TraktUserProfile{});
    };
    try {
        user = co_await kit::background(read);
    } catch (const trakt::TraktNotAuthorized& error) {
        core::LogException(spdlog::level::warn, error, "[Trakt] The sign-in could not be renewed.");
        failure = StringNames::TraktSessionExpired;
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "[Trakt] The signed-in user could not be loaded.");
        failure = StringNames::TraktUserLoadFailed;
    }
    // self is tested first because _generation is a member and cannot be read once the section is
    // gone.
    if (!self || generation != _generation) co_return;
    if (user) {
        SettingsToolkit::WriteLocalSetting(SettingNames::TraktUserSlug, trakt::UserSlugOf(*user));
        // The display name wins if it has text: Name "" with UserName "sam" shows "sam". With
        // neither, the name stays empty.
        auto name = user->Name && !user->Name->empty() ? *user->Name : user->UserName.value_or("");
        SetProperty(_userName, QString::fromStdString(name), &TraktAccountSectionViewModel::userChanged);
        ClearError();
        co_return;
    }
    SetProperty(_userName, QString(), &TraktAccountSectionViewModel::userChanged);
    if (*failure == StringNames::TraktSessionExpired) {
        SetState(kSignedOut);  // the service forgot the tokens it could not renew
        Fail(*failure, Retry::None);
    } else {
        Fail(*failure, Retry::Reload);
    }
}

QCoro::Task<> TraktAccountSectionViewModel::SignInAsync() {
    if (_signIn) co_return;
    QPointer<TraktAccountSectionViewModel> self(this);
    auto service = Service();
    const auto generation = ++_generation;
    ClearError();
    if (!service->IsConfigured()) {
        Fail(StringNames::TraktNotConfigured, Retry::SignIn);
        co_return;
    }
    auto source = std::make_shared<core::CancelSource>();
    // The local source doubles as this run's identity: finish compares it with _signIn to learn
    // whether the run still owns the section.
    _signIn = source;
    SetState(kRequesting);
    // Every way out of the sign-in ends here: the section shows the outcome.
    auto finish = [&](std::optional<StringNames> failure) {
        // After a cancel _signIn is empty or belongs to a newer sign-in, and this run must not
        // change what the section shows.
        if (!self || _signIn != source) return;
        _signIn.reset();
        ClearCode();
        if (failure) {
            // An earlier sign-in may still be valid when a new attempt fails, so the service
            // decides the state.
            SetState(service->IsSignedIn() ? kSignedIn : kSignedOut);
            Fail(*failure, Retry::SignIn);
        }
    };
    try {
        auto cancel = source->Token();
        auto request = [service, cancel] { return service->RequestDeviceCode(cancel); };
        auto code = co_await kit::background(request);
        if (!self || cancel.IsCancellationRequested()) co_return;
        const auto address = QString::fromStdString(code.VerificationUrl.value_or(""));
        // Past this test DeviceCode and UserCode both hold text, which the dereferences further
        // down rely on.
        if (code.DeviceCode.value_or("").empty() || code.UserCode.value_or("").empty() || !IsWebAddress(address)) {
            spdlog::error("[Trakt] The device code answer lacks a code or a web address.");
            finish(StringNames::TraktSignInFailed);
            co_return;
        }
        _userCode = QString::fromStdString(*code.UserCode);
        _verificationUrl = address;
        emit codeChanged();
        SetProperty(_timeLeft, 1.0, &TraktAccountSectionViewModel::timeLeftChanged);
        SetState(kWaiting);
        // Not a failure: the code and address are already on show, so the user can open the page
        // by hand and polling goes on.
        if (!_urlOpener(address)) spdlog::warn("[Trakt] The browser could not be opened; the address is shown.");

        // The service's numbers are taken within a year, and a poll never waits beyond the code's
        // lifetime: a hostile number would overflow the waits computed from it.
        const auto seconds = std::max<std::int64_t>(trakt::LifetimeSeconds(code.ExpiresIn), 1);
        const auto lifetime = PollUnit * seconds;
        // With seconds at 600, an Interval of 0 becomes 1 and one of 900 becomes 600. The lower
        // bound of 1 for seconds keeps the clamp range valid.
        auto interval = std::clamp<std::int64_t>(code.Interval, 1, seconds);
        const auto started = std::chrono::steady_clock::now();
        for (;;) {
            // Slices, so that a cancel frees the command at once.
            for (auto wait = PollUnit * interval; wait.count() > 0; wait -= kSlice) {
                // A wait of 250 ms sleeps 100, 100 and 50 ms; the last subtraction then takes it
                // below zero and ends the loop.
                co_await QCoro::sleepFor(std::min(wait, kSlice));
                if (!self || cancel.IsCancellationRequested()) co_return;
            }
            const auto deviceCode = *code.DeviceCode;
            auto poll = [service, deviceCode, cancel] { return service->PollDeviceToken(deviceCode, cancel); };
            const auto answer = co_await kit::background(poll);
            if (!self || cancel.IsCancellationRequested()) co_return;
            const auto elapsed = std::chrono::steady_clock::now() - started;
            // The share of the lifetime that remains: 150 of 600 seconds gone gives 0.75. The
            // clamp is needed because a poll can return after the lifetime has ended.
            const double left = 1.0 - std::chrono::duration<double>(elapsed) / std::chrono::duration<double>(lifetime);
            SetProperty(_timeLeft, std::clamp(left, 0.0, 1.0), &TraktAccountSectionViewModel::timeLeftChanged);
            if (answer == trakt::TraktDevicePoll::Approved) break;
            // The service asked for slower polling: an interval of 5 becomes 10, and the lifetime
            // caps it, so 598 with 600 seconds becomes 600.
            if (answer == trakt::TraktDevicePoll::SlowDown) interval = std::min(interval + 5, seconds);
            if (answer == trakt::TraktDevicePoll::Pending || answer == trakt::TraktDevicePoll::SlowDown) {
                // Expiry is checked only after an answer, so an approval that arrives in the last
                // poll still counts.
                if (elapsed < lifetime) continue;
                finish(StringNames::TraktCodeExpired);
                co_return;
            }
            finish(TextOf(answer));
            co_return;
        }
        // Releases _signIn and clears the code before the profile is loaded, so a slow load does
        // not block a reload or a sign-out. LoadUserAsync then sets the state.
        finish(std::nullopt);
        auto load = LoadUserAsync(generation);
        co_await load;
    } catch (const core::OperationCanceled&) {
        spdlog::info("[Trakt] The sign-in was cancelled.");
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "[Trakt] The sign-in failed.");
        finish(StringNames::TraktSignInFailed);
    }
}

void TraktAccountSectionViewModel::cancelSignIn() {
    if (!_signIn) return;
    // _signIn is emptied before Cancel, so the sign-in no longer owns the section when it notices
    // the cancel, and its finish does nothing.
    auto source = std::move(_signIn);
    source->Cancel();
    ++_generation;
    ClearCode();
    SetState(Service()->IsSignedIn() ? kSignedIn : kSignedOut);
}

void TraktAccountSectionViewModel::openVerificationPage() {
    // Checked again because _verificationUrl is empty whenever no code is on show.
    if (IsWebAddress(_verificationUrl)) _urlOpener(_verificationUrl);
}

QCoro::Task<> TraktAccountSectionViewModel::SignOutAsync() {
    // A running sign-in is stopped first, as its next poll could otherwise sign the user in again.
    // It raises _generation itself, so this call takes its own number afterwards.
    cancelSignIn();
    QPointer<TraktAccountSectionViewModel> self(this);
    auto service = Service();
    const auto generation = ++_generation;
    // Errors are caught inside the background work, so the wait below does not throw for them and
    // the section still turns to signed out.
    auto signOut = [service] {
        try {
            service->SignOut({});
        } catch (const std::exception& error) {
            // The tokens are gone either way; the revocation is the service's courtesy.
            core::LogException(spdlog::level::warn, error, "[Trakt] The token could not be revoked.");
        }
    };
    co_await kit::background(signOut);
    if (!self || generation != _generation) co_return;
    SetProperty(_userName, QString(), &TraktAccountSectionViewModel::userChanged);
    ClearError();
    SetState(kSignedOut);
}

}  // namespace rz::app
