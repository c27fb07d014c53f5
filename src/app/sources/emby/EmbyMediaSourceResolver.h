#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/models/ConnectorConfig.h"
#include "app/common/models/PreferVideoKeyword.h"
#include "app/sources/MediaServerSourceResolver.h"
#include "clients/emby/Records.h"

namespace rz::app {

// What Emby's playback-information requests bring back: the primary answer (when its request was
// made), the backup answer, the first failure, and the preferred-video keywords with their failure.
struct EmbyPlaybackInfos {
    bool PrimaryDone = false;
    std::optional<emby::PlaybackInfoResponse> Primary;
    std::optional<emby::PlaybackInfoResponse> Backup;
    std::exception_ptr Error;
    std::vector<PreferVideoKeyword> Keywords;
    std::exception_ptr KeywordError;
};

struct EmbyRecords {
    using Item = emby::BaseItemDto;
    using Response = emby::PlaybackInfoResponse;
    using Source = emby::MediaSourceInfo;
    using Stream = emby::MediaStream;
    using StreamType = emby::MediaStreamType;
    using Chapter = emby::ChapterInfo;
    using Config = EmbyConnectorConfig;
    using Connection = EmbyConnection;
    using Playback = EmbyPlaybackInfos;
    static constexpr const char* Name = "Emby";
    static constexpr const char* Unnamed = "";
    static bool IsEpisode(const Item& item) { return item.Type == "Episode"; }
};

// The source resolver of Emby items: two playback-information requests (the primary one and a
// backup that plays when the primary fails), ".strm" sources left out, the preferred-video keywords
// and a single source chosen before the request's preferred id, and the stream address by the
// source's path, direct-stream address or the server's static stream.
class EmbyMediaSourceResolver : public MediaServerSourceResolver<EmbyRecords> {
public:
    EmbyMediaSourceResolver(MediaSnapshotPtr snapshot, EmbyConnection connection,
                            ResolverEnvironment environment = ResolverEnvironment::Current());

    QCoro::Task<mpv::MpvMediaSource> BuildSourceAsync() override;
    std::shared_ptr<MediaSourceResolverBase> CloneResolver() const override;

    bool ListsSources() const override { return true; }
    QCoro::Task<std::optional<std::vector<TrackEntry>>> GetAudioEntriesAsync() override;
    QCoro::Task<std::optional<std::vector<TrackEntry>>> GetSubtitleEntriesAsync() override;
    bool FallBackToNextSource() override;

    std::optional<std::string> GetCurrentSessionId() const;
    bool IsPrimaryPlaybackFailed() const { return _isPrimaryPlaybackFailed; }
    // Plays from the backup answer from now on, keeping the chosen source when it has one there.
    void MarkPrimaryPlaybackFailed();
    // The request body of both playback-information requests.
    emby::PlaybackInfoRequest BuildPlaybackInfoRequest() const;

protected:
    std::function<EmbyPlaybackInfos()> PlaybackFetch(core::CancelToken cancel) override;
    void TakePlayback(EmbyPlaybackInfos infos) override;
    std::function<std::optional<emby::BaseItemDto>()> ItemFetch(core::CancelToken cancel) override;
    emby::MediaSourceInfo* ChooseBeforePreferred(const std::vector<emby::MediaSourceInfo*>& sources) override;
    std::shared_ptr<emby::PlaybackInfoResponse> CurrentResponse() const override;
    std::vector<emby::PlaybackInfoResponse*> HeldResponses() const override;
    void ForgetLoad() override;
    // The stream's token, as the stream's own address carries it.
    std::string AuthorizedSideFileUrl(std::string url) const override;

private:
    std::shared_ptr<emby::PlaybackInfoResponse> _backupPlaybackInfo;
    std::shared_ptr<std::vector<PreferVideoKeyword>> _preferVideoKeywords;
    bool _isPrimaryPlaybackFailed = false;
};

}  // namespace rz::app
