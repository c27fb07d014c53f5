#include "app/sources/emby/EmbyMediaHistoryResolver.h"

#include <charconv>

#include <spdlog/spdlog.h>

#include "app/sources/emby/EmbySessionReports.h"
#include "clients/emby/PlaystateServiceApi.h"
#include "core/Text.h"
#include "ui-kit/Background.h"

namespace rz::app {

EmbyMediaHistoryResolver::EmbyMediaHistoryResolver(MediaSnapshotPtr snapshot,
                                                   std::shared_ptr<EmbyMediaSourceResolver> sourceResolver,
                                                   EmbyConnection connection)
    : MediaServerHistoryResolver(std::move(snapshot)),
      _sourceResolver(std::move(sourceResolver)),
      _connection(std::move(connection)) {}

std::int64_t EmbyMediaHistoryResolver::QueueIdOf(const std::optional<std::string>& itemId) {
    if (!itemId) return 0;
    std::string_view text = core::Trim(*itemId);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
    return value;
}

std::optional<std::int64_t> EmbyMediaHistoryResolver::StoredPositionTicks() const {
    const auto& item = _sourceResolver->GetSourceItem();
    if (item.UserData && item.UserData->PlaybackPositionTicks) return *item.UserData->PlaybackPositionTicks;
    return std::nullopt;
}

QCoro::Task<> EmbyMediaHistoryResolver::SaveAsync(double position, double duration, bool isExiting) {
    if (position <= 1 && duration <= 1) co_return;
    auto client = _connection.Client;
    const auto item = _sourceResolver->GetSourceItem();
    auto source = _sourceResolver->GetSourceInfo();
    json::Text sourceId = source ? source->Id.value_or("") : std::string();
    auto sessionId = _sourceResolver->GetCurrentSessionId();
    auto itemId = item.Id;

    if (isExiting) {
        try {
            emby::PlaybackStopInfo stop;
            stop.ItemId = itemId;
            stop.PlaySessionId = sessionId;
            stop.MediaSourceId = sourceId;
            stop.PositionTicks = connectors::SecondsToTicks(position);
            auto send = [client, stop] {
                if (!client) throw std::runtime_error("The Emby server is not connected.");
                emby::PlaystateServiceApi(client).PostSessionsPlayingStoppedAsync(stop);
            };
            co_await kit::background(send);
        } catch (const std::exception& ex) {
            spdlog::error("Failed to record history when session stopped. {}", ex.what());
        }
        _isSessionStarting = false;
        co_return;
    }

    if (!_isSessionStarting) {
        try {
            EmbyPlaybackReport start;
            emby::QueueItem queued;
            queued.Id = QueueIdOf(itemId);
            queued.PlaylistItemId = "playlistItem0";
            start.NowPlayingQueue = std::vector<std::optional<emby::QueueItem>>{queued};
            start.PlaylistIndex = 0;
            start.PlaylistLength = 1;
            start.PlayMethod = emby::PlayMethod::DirectStream;
            start.PlaySessionId = sessionId;
            start.ItemId = itemId;
            start.MediaSourceId = sourceId;
            start.PositionTicks = connectors::SecondsToTicks(position);
            auto send = [client, start] {
                if (!client) throw std::runtime_error("The Emby server is not connected.");
                PostPlaybackReport(*client, "/Sessions/Playing", start);
            };
            co_await kit::background(send);
            _isSessionStarting = true;
        } catch (const std::exception&) {
            spdlog::error("Failed to start playback session for item {}.", itemId.value_or(""));
        }
    }

    try {
        EmbyPlaybackReport progress;
        progress.CanSeek = true;
        progress.PlaylistIndex = 0;
        progress.PlaylistLength = 1;
        progress.EventName = emby::ProgressEvent::TimeUpdate;
        progress.PlayMethod = emby::PlayMethod::DirectStream;
        progress.PlaySessionId = sessionId;
        progress.ItemId = itemId;
        progress.MediaSourceId = sourceId;
        progress.PositionTicks = connectors::SecondsToTicks(position);
        auto send = [client, progress] {
            if (!client) throw std::runtime_error("The Emby server is not connected.");
            PostPlaybackReport(*client, "/Sessions/Playing/Progress", progress);
        };
        co_await kit::background(send);
    } catch (const std::exception&) {
        spdlog::error("Failed to save playback progress for item {}.", itemId.value_or(""));
    }
}

}  // namespace rz::app
