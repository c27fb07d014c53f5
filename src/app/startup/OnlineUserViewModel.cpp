#include "app/startup/OnlineUserViewModel.h"

#include <QLocale>

#include <spdlog/spdlog.h>

#include "app/shell/AppViewModel.h"
#include "app/common/FailureText.h"
#include "app/servers/EmbyClientFactory.h"
#include "app/servers/JellyfinClientFactory.h"
#include "app/servers/OnlineUtil.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/LibraryServiceApi.h"
#include "clients/emby/UserServiceApi.h"
#include "clients/jellyfin/ItemRecords.h"
#include "clients/jellyfin/JellyfinClient.h"
#include "clients/jellyfin/UserRecords.h"
#include "core/Logging.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {
using kit::Command;

template <class Settings>
Settings CurrentSettings(const AppViewModel& app) {
    if (!app.Config()) throw std::logic_error("No configuration is open.");
    return json::Read<Settings>(app.Config()->DetailJson.value_or(""), json::AppContract);
}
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
    return count ? QLocale().toString(static_cast<qlonglong>(*count)) : QStringLiteral("--");
}

std::string OnlineUserViewModel::CurrentConfigId() const {
    auto app = _kernel.GetRequiredService<AppViewModel>();
    return app->Config() ? app->Config()->Id.value_or("") : std::string();
}

OnlineUserViewModel::Ticket OnlineUserViewModel::TakeUserTicket() { return {++_userGeneration, CurrentConfigId()}; }

bool OnlineUserViewModel::IsCurrent(const Ticket& ticket) const {
    return ticket.Generation == _userGeneration && ticket.ConfigId == CurrentConfigId();
}

QCoro::Task<> OnlineUserViewModel::InitializeAsync() {
    SetProperty(_isLoading, true, &OnlineUserViewModel::isLoadingChanged);
    SetProperty(_isError, false, &OnlineUserViewModel::isErrorChanged);
    auto app = _kernel.GetRequiredService<AppViewModel>();
    try {
        co_await OnlineUtil::DispatchAsyncCallAsync(
            *app, [this] { return InitializeEmbyUserAsync(); }, [this] { return InitializeJellyfinUserAsync(); });
    } catch (const std::exception& error) {
        // No client could be made from the settings: say so instead of loading forever.
        core::LogException(spdlog::level::err, error, "Failed to load the signed-in user.");
        auto failure = std::current_exception();
        SetFailure(failure);
        auto tip = app->ShowTipAsync(FailureText(failure), kit::InfoType::Error);
        (void)tip;
    }
    SetProperty(_isLoading, false, &OnlineUserViewModel::isLoadingChanged);
}

void OnlineUserViewModel::SetFailure(const std::exception_ptr& failure) {
    SetProperty(_errorText, failure ? FailureText(failure) : QString(), &OnlineUserViewModel::errorTextChanged);
    SetProperty(_isError, true, &OnlineUserViewModel::isErrorChanged);
}

void OnlineUserViewModel::Reset() {
    ++_userGeneration;
    SetProperty(_userName, QString(), &OnlineUserViewModel::userNameChanged);
    SetProperty(_subtitle, QString(), &OnlineUserViewModel::subtitleChanged);
    SetProperty(_avatar, QUrl(), &OnlineUserViewModel::avatarChanged);
    SetProperty(_isError, false, &OnlineUserViewModel::isErrorChanged);
    SetProperty(_errorText, QString(), &OnlineUserViewModel::errorTextChanged);
    SetProperty(_isStaticsShown, false, &OnlineUserViewModel::isStaticsShownChanged);
    SetCounts(std::nullopt, std::nullopt, std::nullopt);
}

QCoro::Task<> OnlineUserViewModel::InitializeEmbyUserAsync() {
    auto ticket = TakeUserTicket();
    auto factory = _kernel.GetRequiredService<EmbyClientFactory>();
    std::shared_ptr<emby::ApiClient> client;
    try {
        client = co_await factory->GetOrCreateClientAsync();
    } catch (const core::OperationCanceled&) {
        co_return;  // the configuration was switched meanwhile
    }
    if (!IsCurrent(ticket)) co_return;
    if (!client) {
        SetProperty(_isLoading, false, &OnlineUserViewModel::isLoadingChanged);
        SetFailure(factory->LastFailure());
        co_return;
    }
    try {
        auto settings = CurrentSettings<EmbyConnectorConfig>(*_kernel.GetRequiredService<AppViewModel>());
        auto userId = settings.UserId;
        auto load = [client, userId] { return emby::UserServiceApi(client).GetUsersByIdAsync(userId); };
        auto user = co_await kit::background(load);
        if (!IsCurrent(ticket)) co_return;
        SetProperty(_userName, QString::fromStdString(user ? user->Name.value_or("") : ""),
                    &OnlineUserViewModel::userNameChanged);
        QUrl avatar;
        if (user && user->PrimaryImageTag && !user->PrimaryImageTag->empty())
            avatar = QUrl(QString::fromStdString(factory->GetServer() + "/Users/" +
                                                 emby::ApiClient::UrlEncode(userId.value_or("")) +
                                                 "/Images/Primary?maxWidth=100&quality=90&tag=" +
                                                 emby::ApiClient::UrlEncode(*user->PrimaryImageTag)));
        SetProperty(_avatar, avatar, &OnlineUserViewModel::avatarChanged);
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to load Emby user information.");
    }
}

QCoro::Task<> OnlineUserViewModel::InitializeJellyfinUserAsync() {
    auto ticket = TakeUserTicket();
    auto factory = _kernel.GetRequiredService<JellyfinClientFactory>();
    std::shared_ptr<jellyfin::JellyfinClient> client;
    try {
        client = co_await factory->GetOrCreateClientAsync();
    } catch (const core::OperationCanceled&) {
        co_return;  // the configuration was switched meanwhile
    }
    if (!IsCurrent(ticket)) co_return;
    if (!client) {
        SetProperty(_isLoading, false, &OnlineUserViewModel::isLoadingChanged);
        SetFailure(factory->LastFailure());
        co_return;
    }
    try {
        auto settings = CurrentSettings<JellyfinConnectorConfig>(*_kernel.GetRequiredService<AppViewModel>());
        if (!settings.UserId) throw std::runtime_error("The Jellyfin configuration has no user id.");
        auto userId = *settings.UserId;
        auto load = [client, userId] { return client->GetUserById(userId); };
        auto user = co_await kit::background(load);
        if (!IsCurrent(ticket)) co_return;
        QString name = user && user->Name ? QString::fromStdString(*user->Name) : QStringLiteral("--");
        SetProperty(_userName, name, &OnlineUserViewModel::userNameChanged);
        QUrl avatar;
        // No picture without a tag: an empty tag builds no address either.
        if (user && user->PrimaryImageTag && !user->PrimaryImageTag->empty())
            avatar = QUrl(QString::fromStdString(factory->GetServer() + "/Users/" + userId.ToString() +
                                                 "/Images/Primary?fillWidth=100&quality=90&tag=" +
                                                 emby::ApiClient::UrlEncode(*user->PrimaryImageTag)));
        SetProperty(_avatar, avatar, &OnlineUserViewModel::avatarChanged);
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to load Jellyfin user information.");
    }
}

QCoro::Task<> OnlineUserViewModel::InitializeStatisticsAsync() {
    auto app = _kernel.GetRequiredService<AppViewModel>();
    if (app->GetConnectorType() == ConnectorType::OneOneFive) co_return;
    if (_statisticsTask && !_statisticsTask->IsCompleted()) {
        auto running = _statisticsTask;
        try {
            co_await running->Wait();
        } catch (const core::OperationCanceled&) {
        }
    }
    auto marker = PendingMarker::Create();
    _statisticsTask = marker;
    try {
        co_await OnlineUtil::DispatchAsyncCallAsync(
            *app, [this] { return LoadEmbyLibraryStatisticsAsync(); },
            [this] { return LoadJellyfinLibraryStatisticsAsync(); });
    } catch (...) {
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

QCoro::Task<> OnlineUserViewModel::LoadEmbyLibraryStatisticsAsync() {
    auto configId = CurrentConfigId();
    try {
        auto factory = _kernel.GetRequiredService<EmbyClientFactory>();
        auto client = co_await factory->GetOrCreateClientAsync();
        if (!client) co_return;  // the factory has shown its tip
        auto settings = CurrentSettings<EmbyConnectorConfig>(*_kernel.GetRequiredService<AppViewModel>());
        SetProperty(_isStaticsShown, true, &OnlineUserViewModel::isStaticsShownChanged);
        auto userId = settings.UserId;
        auto load = [client, userId] { return emby::LibraryServiceApi(client).GetItemsCountsAsync(userId, std::nullopt); };
        auto counts = co_await kit::background(load);
        if (configId != CurrentConfigId()) co_return;
        if (counts)
            SetCounts(counts->MovieCount, counts->SeriesCount, counts->EpisodeCount);
        else
            SetCounts(std::nullopt, std::nullopt, std::nullopt);
    } catch (const core::OperationCanceled&) {
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to load Emby media library statistics.");
    }
}

QCoro::Task<> OnlineUserViewModel::LoadJellyfinLibraryStatisticsAsync() {
    auto configId = CurrentConfigId();
    try {
        auto factory = _kernel.GetRequiredService<JellyfinClientFactory>();
        auto client = co_await factory->GetOrCreateClientAsync();
        if (!client) co_return;
        auto settings = CurrentSettings<JellyfinConnectorConfig>(*_kernel.GetRequiredService<AppViewModel>());
        SetProperty(_isStaticsShown, true, &OnlineUserViewModel::isStaticsShownChanged);
        if (!settings.UserId) throw std::runtime_error("The Jellyfin configuration has no user id.");
        auto userId = settings.UserId;
        auto load = [client, userId] { return client->GetItemCounts(userId); };
        auto counts = co_await kit::background(load);
        if (configId != CurrentConfigId()) co_return;
        if (counts)
            SetCounts(counts->MovieCount, counts->SeriesCount, counts->EpisodeCount);
        else
            SetCounts(std::nullopt, std::nullopt, std::nullopt);
    } catch (const core::OperationCanceled&) {
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to load Jellyfin media library statistics.");
    }
}

}  // namespace rz::app
