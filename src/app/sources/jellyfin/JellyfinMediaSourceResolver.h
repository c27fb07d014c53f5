#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/models/ConnectorConfig.h"
#include "app/sources/MediaServerSourceResolver.h"
#include "clients/jellyfin/ItemRecords.h"
#include "clients/jellyfin/MediaRecords.h"

namespace rz::app {

// Text form of an optional GUID: lower-case hyphenated, empty when absent.
inline std::string GuidText(const std::optional<json::Guid>& id) { return connectors::IdText(id); }

struct JellyfinRecords {
    using Item = jellyfin::BaseItemDto;
    using Response = jellyfin::PlaybackInfoResponse;
    using Source = jellyfin::MediaSourceInfo;
    using Stream = jellyfin::MediaStream;
    using StreamType = jellyfin::MediaStreamType;
    using Chapter = jellyfin::ChapterInfo;
    using Config = JellyfinConnectorConfig;
    using Connection = JellyfinConnection;
    using Playback = std::optional<jellyfin::PlaybackInfoResponse>;
    static constexpr const char* Name = "Jellyfin";
    static constexpr const char* Unnamed = "--";
    static bool IsEpisode(const Item& item) { return item.Type == jellyfin::BaseItemKind::Episode; }
};

// The source resolver of Jellyfin items: one playback-information request whose play session the
// stream names, and the stream address with the user agent, the source's required headers and, for
// the server's own stream, the token in an Authorization header. A clone does not carry the item
// loaded again: its item is the request's.
class JellyfinMediaSourceResolver : public MediaServerSourceResolver<JellyfinRecords> {
public:
    JellyfinMediaSourceResolver(MediaSnapshotPtr snapshot, JellyfinConnection connection,
                                ResolverEnvironment environment = ResolverEnvironment::Current());

    QCoro::Task<mpv::MpvMediaSource> BuildSourceAsync() override;
    std::shared_ptr<MediaSourceResolverBase> CloneResolver() const override;

    bool ListsSources() const override { return false; }
    QCoro::Task<std::optional<std::vector<TrackEntry>>> GetAudioEntriesAsync() override;
    QCoro::Task<std::optional<std::vector<TrackEntry>>> GetSubtitleEntriesAsync() override;
    bool FallBackToNextSource() override { return false; }

    // Throws std::logic_error "Play session ID is not initialized." before a load gave one.
    std::string GetCurrentSessionId() const;
    jellyfin::PlaybackInfoDto BuildPlaybackInfoRequest() const;

protected:
    std::function<Playback()> PlaybackFetch(core::CancelToken cancel) override;
    void TakePlayback(Playback info) override;
    std::function<std::optional<jellyfin::BaseItemDto>()> ItemFetch(core::CancelToken cancel) override;
    std::string AuthorizedSideFileUrl(std::string url) const override;
    void ForgetLoad() override { _playSessionId.reset(); }

private:
    std::optional<std::string> _playSessionId;
};

}  // namespace rz::app
