/*
 * Loads the account shown for the open configuration and, separately, its library counts.
 * InitializeAsync raises the loading flag and dispatches to the media server or the 115 loader;
 * both take a ticket first and compare it after each wait, so that an overtaken load stops before
 * it writes a property. Network calls run through kit::background on a client the lambda shares,
 * and a QPointer tells whether the view model still exists after a co_await. Statistics loads have
 * their own marker, which a later load waits on, and compare the configuration id only.
 */
#include "app/startup/OnlineUserViewModel.h"

#include <QLocale>
#include <QPointer>

#include <spdlog/spdlog.h>

#include "app/common/FailureText.h"
#include "app/common/IServerMediaSource.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/IAppShell.h"
#include "app/common/SourceKind.h"
#include "app/servers/MediaServerProvider.h"
#include "app/servers/OnlineUtil.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "core/Logging.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {
using kit::Command;
}  // namespace

OnlineUserViewModel::OnlineUserViewModel(kit::Kernel& kernel) : _kernel(kernel) {
    _initializeCommand =
        new Command("InitializeCommand", Command::AsyncBody([this](QVariant) { return InitializeAsync(); }), {}, this);
    // A switch asks again while the previous configuration's load is still ending.
    _initializeCommand->SetKeepsLatest(true);
    _initializeStatisticsCommand = new Command(
        "InitializeStatisticsCommand", Command::AsyncBody([this](QVariant) { return InitializeStatisticsAsync(); }), {},
        this);
}

QString OnlineUserViewModel::FormatCount(std::optional<std::int32_t> count) {
    // Only a missing count gives the dashes: 0 shows as "0", and 12345 as "12,345" in a US English
    // locale.
    return count ? QLocale().toString(static_cast<qlonglong>(*count)) : QStringLiteral("--");
}

std::string OnlineUserViewModel::CurrentConfigId() const {
    auto& shell = *_kernel.GetRequiredService<IAppShell>();
    // No open configuration and one without an id both give "", so the two compare as equal in a
    // ticket.
    return shell.Config() ? shell.Config()->Id.value_or("") : std::string();
}

// Raising the generation makes each earlier ticket stale. The increment comes first, so the new
// ticket carries the value that is now current.
OnlineUserViewModel::Ticket OnlineUserViewModel::TakeUserTicket() { return {++_userGeneration, CurrentConfigId()}; }

bool OnlineUserViewModel::IsCurrent(const Ticket& ticket) const {
    // Two loads of one configuration differ in generation: a load holding 4 is dropped once
    // another has taken 5. The id also catches a configuration change before Reset or a new load
    // has raised the number.
    return ticket.Generation == _userGeneration && ticket.ConfigId == CurrentConfigId();
}

QCoro::Task<> OnlineUserViewModel::InitializeAsync() {
    // The view model may go (a switch, the window closing) while a call waits: no member after that.
    QPointer<OnlineUserViewModel> self(this);
    SetProperty(_isLoading, true, &OnlineUserViewModel::isLoadingChanged);
    SetProperty(_isError, false, &OnlineUserViewModel::isErrorChanged);
    auto shell = _kernel.GetRequiredService<IAppShell>();
    try {
        // These callables are locals of the coroutine, so they live in its frame until the awaited
        // dispatch has ended. The media server loader fills the first two places, the 115 loader
        // the third.
        OnlineUtil::Call<> server = [this] { return InitializeUserAsync(); };
        OnlineUtil::Call<> drive = [this] { return Initialize115UserAsync(); };
        auto dispatch = OnlineUtil::DispatchAsyncCallAsync(*shell, server, server, drive);
        co_await std::move(dispatch);
    } catch (const std::exception& error) {
        // No client could be made from the settings: say so instead of loading forever.
        core::LogException(spdlog::level::err, error, "Failed to load the signed-in user.");
        // Logging above touches no member, so it also happens when the view model is gone;
        // everything below needs it alive.
        if (!self) co_return;
        auto failure = std::current_exception();
        SetFailure(failure);
        // The tip is not awaited, so the loading flag below is cleared without waiting for the
        // tip's task to end.
        auto tip = shell->ShowTipAsync(FailureText(failure), kit::InfoType::Error);
        (void)tip;
    }
    if (self) SetProperty(_isLoading, false, &OnlineUserViewModel::isLoadingChanged);
}

void OnlineUserViewModel::SetFailure(const std::exception_ptr& failure) {
    // The text is set before the flag, so a handler of isErrorChanged already reads the matching
    // text. A null failure still gives the error state, with an empty text.
    SetProperty(_errorText, failure ? FailureText(failure) : QString(), &OnlineUserViewModel::errorTextChanged);
    SetProperty(_isError, true, &OnlineUserViewModel::isErrorChanged);
}

void OnlineUserViewModel::Reset() {
    // No ticket is taken here; the increment alone makes those of running user loads stale, so
    // they cannot fill in the old account again.
    ++_userGeneration;
    SetProperty(_userName, QString(), &OnlineUserViewModel::userNameChanged);
    SetProperty(_subtitle, QString(), &OnlineUserViewModel::subtitleChanged);
    SetProperty(_avatar, QUrl(), &OnlineUserViewModel::avatarChanged);
    SetProperty(_isError, false, &OnlineUserViewModel::isErrorChanged);
    SetProperty(_errorText, QString(), &OnlineUserViewModel::errorTextChanged);
    SetProperty(_isStaticsShown, false, &OnlineUserViewModel::isStaticsShownChanged);
    // Three absent counts bring each text back to "--".
    SetCounts(std::nullopt, std::nullopt, std::nullopt);
}

QCoro::Task<> OnlineUserViewModel::InitializeUserAsync() {
    QPointer<OnlineUserViewModel> self(this);
    // Taken before the first co_await, so that whatever happens during the wait for the client is
    // noticed by IsCurrent afterwards.
    auto ticket = TakeUserTicket();
    auto provider = _kernel.GetRequiredService<MediaServerProvider>();
    std::shared_ptr<IMediaServer> server;
    try {
        auto get = provider->GetAsync();
        server = co_await get;
    } catch (const core::OperationCanceled&) {
        co_return;  // the configuration was switched meanwhile
    }
    // self is tested first because IsCurrent reads members. The same pair of tests follows each
    // later wait.
    if (!self || !IsCurrent(ticket)) co_return;
    // A null server is a failure reported without an exception; its reason is fetched from the
    // provider.
    if (!server) {
        SetProperty(_isLoading, false, &OnlineUserViewModel::isLoadingChanged);
        SetFailure(provider->LastFailure());
        co_return;
    }
    try {
        // The lambda holds its own shared_ptr, so the server object stays alive during the
        // background call even if the view model goes.
        auto load = [server] { return server->GetUser(); };
        auto user = co_await kit::background(load);
        if (!self || !IsCurrent(ticket)) co_return;
        SetProperty(_userName, QString::fromStdString(user.Name), &OnlineUserViewModel::userNameChanged);
        QUrl avatar = user.AvatarUrl.empty() ? QUrl() : QUrl(QString::fromStdString(user.AvatarUrl));
        SetProperty(_avatar, avatar, &OnlineUserViewModel::avatarChanged);
    } catch (const std::exception& error) {
        // A failure at this stage is only logged: isError stays as it was, and the name and
        // picture are not touched if the call itself failed. No member is used here, so self needs
        // no test.
        core::LogException(spdlog::level::err, error, "Failed to load the server user's information.");
    }
}

QCoro::Task<> OnlineUserViewModel::Initialize115UserAsync() {
    QPointer<OnlineUserViewModel> self(this);
    auto ticket = TakeUserTicket();
    std::shared_ptr<cloud115::OneOneFiveClient> client;
    try {
        auto get = _kernel.GetRequiredService<OneOneFiveClientFactory>()->GetClientAsync();
        client = co_await get;
    } catch (const core::OperationCanceled&) {
        co_return;  // the configuration was switched meanwhile
    }
    if (!self || !IsCurrent(ticket)) co_return;
    if (!client) {
        // The token could not be refreshed (logged by the factory): say so, with a retry.
        SetProperty(_isLoading, false, &OnlineUserViewModel::isLoadingChanged);
        SetProperty(_errorText, ResourceToolkit::Text(StringNames::OneOneFiveConnectFailed),
                    &OnlineUserViewModel::errorTextChanged);
        SetProperty(_isError, true, &OnlineUserViewModel::isErrorChanged);
        co_return;
    }
    // A 115 account has no library counts, so the statistics a media server may have shown before
    // are hidden.
    SetProperty(_isStaticsShown, false, &OnlineUserViewModel::isStaticsShownChanged);
    try {
        auto load = [client] { return client->GetUserInformation(); };
        auto user = co_await kit::background(load);
        if (!self || !IsCurrent(ticket)) co_return;
        // Checked before the first property is written, so an incomplete answer changes none of
        // them. The exception goes to the handler below, which logs it.
        if (!user.Space || !user.Space->Total || !user.Space->Use || !user.Vip)
            throw std::runtime_error("The 115 user information has no storage or membership.");
        SetProperty(_userName, QString::fromStdString(user.UserName.value_or("")), &OnlineUserViewModel::userNameChanged);
        const auto face = user.UserFaceMedium.value_or("");
        SetProperty(_avatar, face.empty() ? QUrl() : QUrl(QString::fromStdString(face)),
                    &OnlineUserViewModel::avatarChanged);
        SetProperty(_totalSapce, user.Space->Total->Size, &OnlineUserViewModel::totalSapceChanged);
        SetProperty(_usedSpace, user.Space->Use->Size, &OnlineUserViewModel::usedSpaceChanged);
        // Must follow the two assignments above, since the text is built from the members: used
        // size first, then the total.
        SetProperty(_spaceTip,
                    QString::fromStdString(LocalizedByteSizeText(_usedSpace) + " / " + LocalizedByteSizeText(_totalSapce)),
                    &OnlineUserViewModel::spaceTipChanged);
        // A missing and an empty level name are treated alike: both fall back to the general user
        // text.
        const auto level = user.Vip->LevelName.value_or("");
        SetProperty(_subtitle, level.empty() ? ResourceToolkit::Text(StringNames::User) : QString::fromStdString(level),
                    &OnlineUserViewModel::subtitleChanged);
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to load the 115 user information.");
    }
}

QCoro::Task<> OnlineUserViewModel::InitializeStatisticsAsync() {
    auto type = _kernel.GetRequiredService<IAppShell>()->GetConnectorType();
    const auto* kind = SourceKinds::Shared().Find(type);
    // A type with no registered kind counts as no server; it passes the next test and ends in the
    // UnsupportedConnectorError below.
    bool isServer = kind && kind->OpenMediaServerAsync;
    // An account that is no media server's has no library to count.
    if (kind && kind->ShowsAvatar && !isServer) co_return;
    QPointer<OnlineUserViewModel> self(this);
    if (_statisticsTask && !_statisticsTask->IsCompleted()) {
        // The local copy keeps the marker alive during the wait, even if _statisticsTask is
        // replaced or the view model is destroyed.
        auto running = _statisticsTask;
        try {
            // Cancellation of the earlier load is swallowed, as it only means that load has ended
            // and this one may go on.
            co_await running->Wait();
        } catch (const core::OperationCanceled&) {
        }
        if (!self) co_return;
    }
    // Installed before the load starts, so a call that comes in during it finds an uncompleted
    // marker and waits.
    auto marker = PendingMarker::Create();
    _statisticsTask = marker;
    try {
        // Thrown inside the try so that the marker is completed before the exception reaches the
        // caller.
        if (!isServer) throw UnsupportedConnectorError(type);
        co_await LoadLibraryStatisticsAsync();
    } catch (...) {
        // Completed on the failure path too, or a waiting load would never resume. The local
        // pointer is used because the view model may be gone after the co_await.
        marker->Complete(true);
        throw;
    }
    marker->Complete(true);
}

void OnlineUserViewModel::SetCounts(std::optional<std::int32_t> movies, std::optional<std::int32_t> series,
                                    std::optional<std::int32_t> episodes) {
    SetProperty(_movieCount, FormatCount(movies), &OnlineUserViewModel::movieCountChanged);
    SetProperty(_seriesCount, FormatCount(series), &OnlineUserViewModel::seriesCountChanged);
    SetProperty(_episodeCount, FormatCount(episodes), &OnlineUserViewModel::episodeCountChanged);
}

QCoro::Task<> OnlineUserViewModel::LoadLibraryStatisticsAsync() {
    QPointer<OnlineUserViewModel> self(this);
    // Remembered before the waits, to be compared with the configuration open when the counts
    // arrive.
    auto configId = CurrentConfigId();
    try {
        auto provider = _kernel.GetRequiredService<MediaServerProvider>();
        auto get = provider->GetAsync();
        auto server = co_await get;
        if (!self || !server) co_return;  // without a server the client factory has shown its tip
        SetProperty(_isStaticsShown, true, &OnlineUserViewModel::isStaticsShownChanged);
        auto load = [server] { return server->GetItemCounts(); };
        auto counts = co_await kit::background(load);
        // The generation is not compared: reloading the user raises it, and that alone must not
        // discard counts of the same configuration.
        if (!self || configId != CurrentConfigId()) co_return;
        SetCounts(counts.Movies, counts.Series, counts.Episodes);
    } catch (const core::OperationCanceled&) {
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to load the media library statistics.");
    }
}

}  // namespace rz::app
