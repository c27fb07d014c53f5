/*
 * Builds the three reports of an Emby play session as callables that can run later in the
 * background. MakeReports reads the item, media source, session id and position once and copies
 * them into each callable, so a report describes the moment it was made even if playback has moved
 * on. The base class decides which of them to send.
 */
#include "app/sources/emby/EmbyMediaHistoryResolver.h"

#include <charconv>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "app/sources/emby/EmbySessionReports.h"
#include "clients/emby/PlaystateServiceApi.h"
#include "core/Text.h"

namespace rz::app {

// " +42 " gives 42, while "12a", a lone "+" and a number too large for 64 bits give 0.
std::int64_t EmbyMediaHistoryResolver::QueueIdOf(const std::optional<std::string>& itemId) {
    if (!itemId) return 0;
    std::string_view text = core::Trim(*itemId);
    // std::from_chars accepts a minus sign but no plus sign, so the plus is taken off by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses text with anything after the number, which from_chars alone would
    // accept.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
    return value;
}

MediaServerHistoryResolver::Reports EmbyMediaHistoryResolver::MakeReports(double position) {
    auto client = _connection.Client;
    const auto item = _sourceResolver->GetSourceItem();
    auto source = _sourceResolver->GetSourceInfo();
    // Without source info the reports carry an empty media source id instead of failing.
    json::Text sourceId = source ? source->Id.value_or("") : std::string();
    auto sessionId = _sourceResolver->GetCurrentSessionId();
    auto itemId = item.Id;
    auto ticks = connectors::SecondsToTicks(position);
    Reports reports;
    reports.ItemText = itemId.value_or("");

    emby::PlaybackStopInfo stop;
    stop.ItemId = itemId;
    stop.PlaySessionId = sessionId;
    stop.MediaSourceId = sourceId;
    stop.PositionTicks = ticks;
    reports.Stopped = [client, stop] {
        // This report handles its own errors, a missing connection included, so ending playback is
        // not disturbed. The other two let theirs out to whoever runs them.
        try {
            if (!client) throw std::runtime_error("The Emby server is not connected.");
            emby::PlaystateServiceApi(client).PostSessionsPlayingStoppedAsync(stop);
        } catch (const std::exception& ex) {
            spdlog::error("Failed to record history when session stopped. {}", ex.what());
        }
    };

    EmbyPlaybackReport start;
    emby::QueueItem queued;
    // An id that is not a number becomes 0 here, but ItemId below still carries the full text.
    queued.Id = QueueIdOf(itemId);
    queued.PlaylistItemId = "playlistItem0";
    // The queue holds just the item being played, and the index 0 and length 1 below must agree
    // with it. The progress report repeats those two numbers but leaves the queue out.
    start.NowPlayingQueue = std::vector<std::optional<emby::QueueItem>>{queued};
    start.PlaylistIndex = 0;
    start.PlaylistLength = 1;
    start.PlayMethod = emby::PlayMethod::DirectStream;
    start.PlaySessionId = sessionId;
    start.ItemId = itemId;
    start.MediaSourceId = sourceId;
    start.PositionTicks = ticks;
    reports.Started = [client, start] {
        if (!client) throw std::runtime_error("The Emby server is not connected.");
        PostPlaybackReport(*client, "/Sessions/Playing", start);
    };

    EmbyPlaybackReport progress;
    progress.CanSeek = true;
    progress.PlaylistIndex = 0;
    progress.PlaylistLength = 1;
    progress.EventName = emby::ProgressEvent::TimeUpdate;
    progress.PlayMethod = emby::PlayMethod::DirectStream;
    progress.PlaySessionId = sessionId;
    progress.ItemId = itemId;
    progress.MediaSourceId = sourceId;
    progress.PositionTicks = ticks;
    reports.Progress = [client, progress] {
        if (!client) throw std::runtime_error("The Emby server is not connected.");
        PostPlaybackReport(*client, "/Sessions/Playing/Progress", progress);
    };
    return reports;
}

}  // namespace rz::app
