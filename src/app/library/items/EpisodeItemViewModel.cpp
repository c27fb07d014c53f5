/*
 * Turns a server item into the texts, cover and progress of an episode entry, and forwards
 * activation, matching and marks to the owner's actions. UpdateProperties fills everything and
 * also runs from the constructor; UpdatePlayProperties later swaps only the user data. The danmaku
 * methods find the link by configuration, season, episode number and server type, with the store
 * calls in lambdas that hold copies and run through kit::background. Of these two, only the check
 * writes its result back to the entry.
 */
#include "app/library/items/EpisodeItemViewModel.h"

#include <QPointer>

#include <spdlog/spdlog.h>

#include "app/common/ResourceToolkit.h"
#include "app/library/items/CoverUrls.h"
#include "core/Logging.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {

using kit::Command;

namespace {

// The episode's own picture, else the backdrop it borrows from its series, else the default order.
std::string EpisodeCover(const IMediaServer& server, const MediaItem& item) {
    if (auto it = item.Images.find(MediaImageKind::Primary); it != item.Images.end())
        return server.ImageUrl(it->second, MediaImageKind::Primary, EpisodeItemViewModel::kCoverWidth);
    // A picture whose id differs from the item's is borrowed. The item's own backdrop is left to
    // CoverUrl, whose order reaches it first when there is no primary picture.
    if (auto it = item.Images.find(MediaImageKind::Backdrop); it != item.Images.end() && it->second.ItemId != item.Id)
        return server.ImageUrl(it->second, MediaImageKind::Backdrop, EpisodeItemViewModel::kCoverWidth);
    return CoverUrl(server, item, EpisodeItemViewModel::kCoverWidth);
}

QString Number(const std::optional<std::int32_t>& value) { return value ? QString::number(*value) : QString(); }

}  // namespace

EpisodeItemViewModel::EpisodeItemViewModel(LibraryContextPtr context, const IMediaServer& server, MediaItem data,
                                           Actions actions, QObject* parent)
    : MediaItemViewModelBase(std::move(context), {}, parent), _actions(std::move(actions)) {
    // Set only when given, so that the base class otherwise keeps its own way of playing.
    if (_actions.Play) SetPlayFunc(_actions.Play);
    UpdateProperties(server, std::move(data));
}

QString EpisodeItemViewModel::PrefixOf(const MediaItem& item) {
    // A number the server does not know is left out with its letter.
    QString prefix;
    // A known 0 is written too: season 0, episode 3 gives "S0E3"; without a season number it is
    // just "E3".
    if (item.ParentIndexNumber) prefix += QStringLiteral("S") + Number(item.ParentIndexNumber);
    if (item.IndexNumber) prefix += QStringLiteral("E") + Number(item.IndexNumber);
    return prefix;
}

QString EpisodeItemViewModel::DurationOf(const MediaItem& item) {
    if (!item.RunTimeTicks || *item.RunTimeTicks <= 0) return {};
    auto seconds = *item.RunTimeTicks / 10'000'000;
    // 39'090'000'000 ticks are 3909 seconds, so 1, 5 and 9 here, shown as "01:05:09". Hours are
    // not cut at a day: 90000 seconds give "25:00:00".
    auto hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    auto two = [](long long v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    QString tail = two(minutes) + QLatin1Char(':') + two(rest);
    return hours >= 1 ? two(hours) + QLatin1Char(':') + tail : tail;
}

void EpisodeItemViewModel::UpdateProperties(const IMediaServer& server, MediaItem data) {
    if (auto cover = EpisodeCover(server, data); !cover.empty()) _cover = QUrl(QString::fromStdString(cover));
    _name = data.Name.empty() ? QStringLiteral("--") : QString::fromStdString(data.Name);
    _progress = data.UserData.PlayedPercentage.value_or(0);
    _duration = DurationOf(data);
    _description = QString::fromStdString(data.Overview);
    _seriesName = QString::fromStdString(data.SeriesName);
    _episodePrefix = PrefixOf(data);
    // Moves the item away, so the fields above must be read before it. The signal follows it
    // because the id and index are read from the stored item.
    SetData(std::move(data));
    emit propertiesChanged();
    UpdateState();
}

void EpisodeItemViewModel::UpdatePlayProperties(const MediaItem& item) {
    // Starts from the stored item and replaces its user data alone, so the name, cover and other
    // details stay as they were.
    auto data = Data();
    data.UserData = item.UserData;
    _progress = data.UserData.PlayedPercentage.value_or(0);
    SetData(std::move(data));
    emit propertiesChanged();
    UpdateState();
}

Command* EpisodeItemViewModel::ActiveCommand() {
    // Active is a plain call; a coroutine that never suspends wraps it to give the command a task.
    return Command::Lazy(_activeCommand, this, "ActiveCommand", [this](QVariant) -> QCoro::Task<> {
        Active();
        co_return;
    });
}

Command* EpisodeItemViewModel::MatchDanmakuCommand() {
    return Command::Lazy(_matchDanmakuCommand, this, "MatchDanmakuCommand", [this](QVariant) -> QCoro::Task<> {
        MatchDanmaku();
        co_return;
    });
}

Command* EpisodeItemViewModel::CheckHasDanmakuCacheCommand() {
    return Command::Lazy(_checkHasDanmakuCacheCommand, this, "CheckHasDanmakuCacheCommand",
                         [this](QVariant) { return CheckHasDanmakuCacheAsync(); });
}

Command* EpisodeItemViewModel::ClearDanmakuCacheCommand() {
    return Command::Lazy(_clearDanmakuCacheCommand, this, "ClearDanmakuCacheCommand",
                         [this](QVariant) { return ClearDanmakuCacheAsync(); });
}

namespace {

// The danmaku link of an episode within the open configuration; none without a store.
std::optional<data::DanmakuLink> FindEpisodeLink(std::shared_ptr<data::CoreDataService> store, std::string configId,
                                                 std::string seasonId, std::int32_t index, core::ConnectorType type) {
    // The store hands back the link itself, not a task, so both callers run this inside
    // kit::background.
    if (!store) return std::nullopt;
    return store->GetEpisodeDanmakuAsync(configId, seasonId, index, type);
}

// An empty cache id counts as no cache; that is the state ClearDanmakuCacheAsync leaves in the
// link.
bool HasCache(const std::optional<data::DanmakuLink>& link) { return link && link->CacheId && !link->CacheId->empty(); }

}  // namespace

QCoro::Task<> EpisodeItemViewModel::CheckHasDanmakuCacheAsync() {
    if (SeasonId().empty()) co_return;
    // The entry may be deleted during the wait; the result is then dropped.
    QPointer<EpisodeItemViewModel> self(this);
    auto context = Context();
    auto find = [store = context->DataStore(), configId = context->ConfigId(), seasonId = SeasonId(),
                 index = IndexNumber(), type = context->ServerType()] {
        return FindEpisodeLink(store, configId, seasonId, index, type);
    };
    try {
        auto link = co_await kit::background(find);
        if (self) SetHasDanmakuCache(HasCache(link));
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to check the danmaku cache of an episode.");
    }
}

QCoro::Task<> EpisodeItemViewModel::ClearDanmakuCacheAsync() {
    auto context = Context();
    auto clear = [store = context->DataStore(), configId = context->ConfigId(), seasonId = SeasonId(),
                  index = IndexNumber(), type = context->ServerType()] {
        auto link = FindEpisodeLink(store, configId, seasonId, index, type);
        // Also ends here without a store, since FindEpisodeLink then finds nothing; the calls
        // below rely on that.
        if (!HasCache(link)) return false;
        // Deleted before the link is saved: if this throws, the stored link keeps its id and a
        // later call can try again.
        store->DeleteDanmakuCacheAsync(*link->CacheId);
        link->CacheId = std::string();
        store->SaveDanmakuLinkAsync(*link);
        return true;
    };
    try {
        bool cleared = co_await kit::background(clear);
        // Uses only the local context, so the entry needs no guard after the wait.
        if (cleared) context->ShowTip(ResourceToolkit::Text(StringNames::ClearDanmakuCacheSuccess), kit::InfoType::Success);
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to clear the danmaku cache of an episode.");
    }
}

void EpisodeItemViewModel::Active() {
    if (_actions.Activate) _actions.Activate(this);
}

void EpisodeItemViewModel::MatchDanmaku() {
    if (_actions.MatchDanmaku) _actions.MatchDanmaku(this);
}

void EpisodeItemViewModel::OnUnFavorited() {
    if (_actions.Unfavorite) _actions.Unfavorite(this);
}

void EpisodeItemViewModel::OnMarkPlayed() {
    if (_actions.TraktSync) _actions.TraktSync();
}

// The stored cover keeps the width it was built with; each call derives a new address from it.
QUrl EpisodeItemViewModel::coverAt(int pixelWidth) const {
    return CoverUrlAtWidth(_cover, pixelWidth);
}

}  // namespace rz::app
