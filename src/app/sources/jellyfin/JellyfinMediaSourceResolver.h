#pragma once

#include <QFuture>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/ConnectorSupport.h"
#include "app/sources/MediaSourceResolverBase.h"
#include "app/servers/ResolverEnvironment.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/common/MediaSnapshot.h"
#include "clients/jellyfin/ItemRecords.h"
#include "clients/jellyfin/MediaRecords.h"
#include "core/CancelToken.h"

namespace rz::app {

// Text form of an optional GUID: lower-case hyphenated, empty when absent.
std::string GuidText(const std::optional<json::Guid>& id);

// The source resolver of Jellyfin items: one playback-information request and one item request,
// shared by every caller; the choice of media source by the remembered choices, the default audio
// and subtitle streams and the stream address with its headers. UI thread; requests in the
// background. Hold it by shared_ptr.
class JellyfinMediaSourceResolver : public MediaSourceResolverBase,
                                    public IServerMediaSource,
                                    public std::enable_shared_from_this<JellyfinMediaSourceResolver> {
public:
    // Throws std::invalid_argument without snapshot and std::logic_error
    // "Snapshot data is not a BaseItemDto." when its Data is no Jellyfin item.
    JellyfinMediaSourceResolver(MediaSnapshotPtr snapshot, JellyfinConnection connection,
                                ResolverEnvironment environment = ResolverEnvironment::Current());

    QFuture<mpv::MpvMediaSource> GetSourceAsync() override;
    std::shared_ptr<MediaSourceResolverBase> CloneResolver() const override;

    // The player's lists of the item.
    IServerMediaSource* ServerMedia() override { return this; }
    bool ListsSources() const override;
    QCoro::Task<std::vector<SourceEntry>> GetSourceEntriesAsync() override;
    std::optional<std::string> GetChosenSourceId() override;
    QCoro::Task<std::optional<std::vector<TrackEntry>>> GetAudioEntriesAsync() override;
    QCoro::Task<std::optional<std::vector<TrackEntry>>> GetSubtitleEntriesAsync() override;
    std::vector<mpv::MpvChapterInfo> GetChapterEntries() const override;
    bool FallBackToNextSource() override;
    QCoro::Task<std::vector<StreamFacts>> GetAudioStreamsAsync() override;
    QCoro::Task<std::vector<StreamFacts>> GetSubtitleStreamsAsync() override;
    std::vector<StreamFacts> GetDescribedStreams() override;

    QCoro::Task<mpv::MpvMediaSource> BuildSourceAsync();
    QCoro::Task<std::optional<std::vector<jellyfin::MediaSourceInfo>>> GetSourcesAsync();
    QCoro::Task<std::optional<std::vector<jellyfin::MediaStream>>> GetAudiosAsync();
    QCoro::Task<std::optional<std::vector<jellyfin::MediaStream>>> GetSubtitlesAsync();
    std::string GetSubtitleUrl(const jellyfin::MediaStream& stream);
    std::vector<jellyfin::ChapterInfo> GetChapters() const;
    const jellyfin::BaseItemDto& GetSourceItem() const { return _item; }
    std::shared_ptr<jellyfin::MediaSourceInfo> GetSourceInfo();
    // Throws std::logic_error "Play session ID is not initialized." before a load gave one.
    std::string GetCurrentSessionId() const;
    void ResetSource(MediaSnapshotPtr snapshot) override;
    void ResetPreferSourceId(const std::optional<std::string>& sourceId) override;
    QCoro::Task<> LoadMediaInfoAsync();
    void ResetCurrentSourceDefaultTrackIndex();
    void EnsureSingleDefaultTrack();

    const MediaSnapshotPtr& Snapshot() const { return _snapshot; }
    jellyfin::PlaybackInfoDto BuildPlaybackInfoRequest() const;

private:
    QCoro::Task<> RunLoadAsync();
    std::string ConfigId() const;
    void ResetDefaultTrackInSource(jellyfin::MediaSourceInfo& source, jellyfin::MediaStreamType type);

    MediaSnapshotPtr _snapshot;
    JellyfinConnection _connection;
    ResolverEnvironment _env;
    jellyfin::BaseItemDto _item;
    std::shared_ptr<jellyfin::PlaybackInfoResponse> _playbackInfo;
    std::shared_ptr<jellyfin::MediaSourceInfo> _preferSource;  // points into _playbackInfo
    std::shared_ptr<JellyfinConnectorConfig> _config;
    std::optional<std::string> _playSessionId;
    connectors::LoadSignal _initTask;
    std::shared_ptr<core::CancelSource> _initCts;
    std::uint64_t _generation = 0;  // bumped by ResetSource; older loads drop their results
};

}  // namespace rz::app
