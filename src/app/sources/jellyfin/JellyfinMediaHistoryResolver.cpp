/*
 * Builds the stopped, started and progress reports of a Jellyfin item for one position.
 * MakeReports reads item, source and session from the source resolver at once and puts them into
 * closures that send later, so a change in the resolver does not alter reports already made.
 */
#include "app/sources/jellyfin/JellyfinMediaHistoryResolver.h"

#include <QDateTime>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "clients/jellyfin/JellyfinClient.h"
#include "clients/jellyfin/SessionRecords.h"

namespace rz::app {

std::int64_t JellyfinMediaHistoryResolver::LocalNowTicks() {
    auto now = QDateTime::currentDateTime();
    // The UTC offset is added because ticks are to show local time: at two hours ahead, 7200 s
    // adds 7,200,000 ms.
    std::int64_t localMs = now.toMSecsSinceEpoch() + static_cast<std::int64_t>(now.offsetFromUtc()) * 1000;
    // One millisecond is 10,000 ticks of 100 ns, and the constant moves the start from 1970 back
    // to year 1.
    return localMs * 10'000 + 621'355'968'000'000'000LL;
}

MediaServerHistoryResolver::Reports JellyfinMediaHistoryResolver::MakeReports(double position) {
    auto client = _connection.Client;
    const auto item = _sourceResolver->GetSourceItem();
    auto source = _sourceResolver->GetSourceInfo();
    std::string sourceId = source ? source->Id.value_or("") : std::string();
    // Before a load gave a play session none of the reports can be made; each fails as it is sent.
    std::string sessionId;
    std::exception_ptr noSession;
    try {
        sessionId = _sourceResolver->GetCurrentSessionId();
    } catch (const std::logic_error&) {
        // Only the logic_error that GetCurrentSessionId throws without a session is held back;
        // other exceptions leave MakeReports.
        noSession = std::current_exception();
    }
    auto ticks = connectors::SecondsToTicks(position);
    Reports reports;
    reports.ItemText = GuidText(item.Id);

    jellyfin::PlaybackStopInfo stop;
    stop.ItemId = item.Id;
    stop.PlaySessionId = sessionId;
    stop.MediaSourceId = sourceId;
    stop.PositionTicks = ticks;
    // The closure owns copies of the client, the record and the stored error. The missing session
    // is raised before the missing client is checked, and the other two closures keep the same
    // order.
    reports.Stopped = [client, stop, noSession] {
        if (noSession) std::rethrow_exception(noSession);
        if (!client) throw std::runtime_error("The Jellyfin server is not connected.");
        client->ReportPlaybackStopped(stop);
    };

    jellyfin::PlaybackStartInfo start;
    start.ItemId = item.Id;
    start.PlaySessionId = sessionId;
    start.MediaSourceId = sourceId;
    jellyfin::QueueItem queued;
    queued.Id = item.Id;
    queued.PlaylistItemId = "playlistItem0";
    start.NowPlayingQueue = std::vector<jellyfin::QueueItem>{queued};
    start.PlayMethod = jellyfin::PlayMethod::DirectPlay;
    start.PositionTicks = ticks;
    // Taken when the reports are made, not when this one is sent.
    start.PlaybackStartTimeTicks = LocalNowTicks();
    reports.Started = [client, start, noSession] {
        if (noSession) std::rethrow_exception(noSession);
        if (!client) throw std::runtime_error("The Jellyfin server is not connected.");
        client->ReportPlaybackStart(start);
    };

    // The typed record writes the members in the server's expected order, escaped as JSON.
    jellyfin::PlaybackProgressInfo progress;
    progress.PositionTicks = ticks;
    progress.PlaySessionId = sessionId;
    progress.MediaSourceId = sourceId;
    progress.CanSeek = true;
    progress.ItemId = item.Id;
    progress.EventName = "timeupdate";
    reports.Progress = [client, progress, noSession] {
        if (noSession) std::rethrow_exception(noSession);
        if (!client) throw std::runtime_error("The Jellyfin server is not connected.");
        client->ReportPlaybackProgress(progress);
    };
    return reports;
}

}  // namespace rz::app
