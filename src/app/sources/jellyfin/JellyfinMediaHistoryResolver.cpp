#include "app/sources/jellyfin/JellyfinMediaHistoryResolver.h"

#include <QDateTime>

#include <spdlog/spdlog.h>

#include "clients/jellyfin/JellyfinClient.h"
#include "clients/jellyfin/SessionRecords.h"
#include "ui-kit/Background.h"

namespace rz::app {

JellyfinMediaHistoryResolver::JellyfinMediaHistoryResolver(MediaSnapshotPtr snapshot,
                                                           std::shared_ptr<JellyfinMediaSourceResolver> sourceResolver,
                                                           JellyfinConnection connection)
    : MediaServerHistoryResolver(std::move(snapshot)),
      _sourceResolver(std::move(sourceResolver)),
      _connection(std::move(connection)) {}

std::int64_t JellyfinMediaHistoryResolver::LocalNowTicks() {
    auto now = QDateTime::currentDateTime();
    std::int64_t localMs = now.toMSecsSinceEpoch() + static_cast<std::int64_t>(now.offsetFromUtc()) * 1000;
    return localMs * 10'000 + 621'355'968'000'000'000LL;
}

std::optional<std::int64_t> JellyfinMediaHistoryResolver::StoredPositionTicks() const {
    const auto& item = _sourceResolver->GetSourceItem();
    if (item.UserData && item.UserData->PlaybackPositionTicks) return *item.UserData->PlaybackPositionTicks;
    return std::nullopt;
}

QCoro::Task<> JellyfinMediaHistoryResolver::SaveAsync(double position, double duration, bool isExiting) {
    if (position <= 1 && duration <= 1) co_return;
    auto client = _connection.Client;
    const auto item = _sourceResolver->GetSourceItem();
    auto source = _sourceResolver->GetSourceInfo();
    std::string sourceId = source ? source->Id.value_or("") : std::string();
    std::string itemText = GuidText(item.Id);

    if (isExiting) {
        jellyfin::PlaybackStopInfo stop;
        stop.ItemId = item.Id;
        stop.PlaySessionId = _sourceResolver->GetCurrentSessionId();
        stop.MediaSourceId = sourceId;
        stop.PositionTicks = connectors::SecondsToTicks(position);
        auto send = [client, stop] {
            if (!client) throw std::runtime_error("The Jellyfin server is not connected.");
            client->ReportPlaybackStopped(stop);
        };
        co_await kit::background(send);
        _isSessionStarting = false;
        co_return;
    }

    if (!_isSessionStarting) {
        try {
            jellyfin::PlaybackStartInfo start;
            start.ItemId = item.Id;
            start.PlaySessionId = _sourceResolver->GetCurrentSessionId();
            start.MediaSourceId = sourceId;
            jellyfin::QueueItem queued;
            queued.Id = item.Id;
            queued.PlaylistItemId = "playlistItem0";
            start.NowPlayingQueue = std::vector<jellyfin::QueueItem>{queued};
            start.PlayMethod = jellyfin::PlayMethod::DirectPlay;
            start.PositionTicks = connectors::SecondsToTicks(position);
            start.PlaybackStartTimeTicks = LocalNowTicks();
            auto send = [client, start] {
                if (!client) throw std::runtime_error("The Jellyfin server is not connected.");
                client->ReportPlaybackStart(start);
            };
            co_await kit::background(send);
            _isSessionStarting = true;
        } catch (const std::exception&) {
            spdlog::error("Failed to start playback session for item {}.", itemText);
        }
    }

    try {
        // The typed record writes the members in the server's expected order, escaped as JSON.
        jellyfin::PlaybackProgressInfo progress;
        progress.PositionTicks = connectors::SecondsToTicks(position);
        progress.PlaySessionId = _sourceResolver->GetCurrentSessionId();
        progress.MediaSourceId = sourceId;
        progress.CanSeek = true;
        progress.ItemId = item.Id;
        progress.EventName = "timeupdate";
        auto send = [client, progress] {
            if (!client) throw std::runtime_error("The Jellyfin server is not connected.");
            client->ReportPlaybackProgress(progress);
        };
        co_await kit::background(send);
    } catch (const std::exception&) {
        spdlog::error("Failed to save playback progress for item {}.", itemText);
    }
}

}  // namespace rz::app
