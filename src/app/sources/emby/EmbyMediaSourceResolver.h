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
#include "app/common/models/PreferVideoKeyword.h"
#include "app/common/MediaSnapshot.h"
#include "clients/emby/Records.h"
#include "core/CancelToken.h"

namespace rz::app {

// The source resolver of Emby items: asks the server for the item's playback information (a primary
// and a backup request), chooses a media source by the remembered choices, marks the default audio
// and subtitle streams and builds the stream address. One load per resolver is shared by every
// caller. Everything runs on the UI thread; the requests run in the background. Hold it by
// shared_ptr (the loads keep it alive while they wait).
class EmbyMediaSourceResolver : public MediaSourceResolverBase,
                                public IServerMediaSource,
                                public std::enable_shared_from_this<EmbyMediaSourceResolver> {
public:
    // Throws std::invalid_argument without snapshot ("snapshot") and std::logic_error
    // "Snapshot data is not a BaseItemDto." when its Data is no Emby item.
    EmbyMediaSourceResolver(MediaSnapshotPtr snapshot, EmbyConnection connection,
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

    QCoro::Task<std::optional<std::vector<emby::MediaSourceInfo>>> GetSourcesAsync();
    QCoro::Task<std::optional<std::vector<emby::MediaStream>>> GetAudiosAsync();
    QCoro::Task<std::optional<std::vector<emby::MediaStream>>> GetSubtitlesAsync();
    QCoro::Task<mpv::MpvMediaSource> BuildSourceAsync();

    // The chosen source (may choose and remember it); never loads.
    std::shared_ptr<emby::MediaSourceInfo> GetSourceInfo();
    const emby::BaseItemDto& GetSourceItem() const { return *_item; }
    std::vector<emby::ChapterInfo> GetChapters() const;
    std::optional<std::string> GetCurrentSessionId() const;
    bool IsPrimaryPlaybackFailed() const { return _isPrimaryPlaybackFailed; }
    void MarkPrimaryPlaybackFailed();
    void ResetSource(MediaSnapshotPtr snapshot) override;
    void ResetPreferSourceId(const std::optional<std::string>& id) override;
    // The shared load: requests once, later calls return at once (or wait for the pending one).
    QCoro::Task<> LoadMediaInfoAsync();
    std::string GetSubtitleUrl(const emby::MediaStream& stream);
    void ResetCurrentSourceDefaultTrackIndex();
    void ResetDefaultAudioTrackInSource(emby::MediaSourceInfo& source);
    void ResetDefaultSubtitleTrackInSource(emby::MediaSourceInfo& source);
    void EnsureSingleDefaultTrack();

    const MediaSnapshotPtr& Snapshot() const { return _snapshot; }
    // The request body of both playback-information requests.
    emby::PlaybackInfoRequest BuildPlaybackInfoRequest() const;

private:
    struct PlaybackInfos;
    QCoro::Task<> RunLoadAsync();
    std::shared_ptr<emby::PlaybackInfoResponse> CurrentResponse() const;
    std::string ConfigId() const;
    std::string SeriesKey() const;
    void ResetDefaultTrackInSource(emby::MediaSourceInfo& source, emby::MediaStreamType type);

    MediaSnapshotPtr _snapshot;
    EmbyConnection _connection;
    ResolverEnvironment _env;
    std::shared_ptr<emby::BaseItemDto> _item;
    std::shared_ptr<emby::PlaybackInfoResponse> _playbackInfo;
    std::shared_ptr<emby::PlaybackInfoResponse> _backupPlaybackInfo;
    std::shared_ptr<emby::MediaSourceInfo> _preferSource;  // points into a response
    std::shared_ptr<EmbyConnectorConfig> _config;
    std::shared_ptr<std::vector<PreferVideoKeyword>> _preferVideoKeywords;
    connectors::LoadSignal _initTask;
    std::shared_ptr<core::CancelSource> _initCts;
    bool _isPrimaryPlaybackFailed = false;
    std::uint64_t _generation = 0;  // bumped by ResetSource; a load of an older one drops its results
};

}  // namespace rz::app
