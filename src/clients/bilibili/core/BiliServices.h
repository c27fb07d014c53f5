#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clients/bilibili/core/BiliHttpClient.h"
#include "clients/bilibili/core/BiliModels.h"
#include "clients/bilibili/rest/VideoMediaRecords.h"
#include "core/CancelToken.h"

namespace rz::bilibili {

// Pages of a video or a series. Calls block and throw on failure.
class IPlayerService {
public:
    virtual ~IPlayerService() = default;
    // `video.Id` is an av number (decimal, "av" prefix allowed) or a BV id; anything else is refused.
    virtual VideoPlayerView GetVideoPageDetail(const MediaIdentifier& video, const core::CancelToken& token) = 0;
    virtual PgcPlayerView GetPgcPageDetail(const std::optional<std::string>& seasonId,
                                           const std::optional<std::string>& episodeId, const core::CancelToken& token) = 0;
};

class IDanmakuService {
public:
    virtual ~IDanmakuService() = default;
    // One segment (numbered from 1) of a video part's danmaku, handed to `each` comment by comment as
    // the reply arrives, after `begin` (called again, dropping what came, when the call starts over).
    // What `each` throws ends the download and propagates.
    virtual void ReadSegmentDanmakus(const std::string& aid, const std::string& cid, std::int32_t segment,
                                     const std::function<void()>& begin,
                                     const std::function<void(DanmakuInformation&&)>& each,
                                     const core::CancelToken& token) = 0;
};

// Video page: gRPC View first, the REST view when that fails. Series page: the REST season view.
class PlayerService : public IPlayerService {
public:
    explicit PlayerService(std::shared_ptr<BiliHttpClient> client) : _client(std::move(client)) {}
    VideoPlayerView GetVideoPageDetail(const MediaIdentifier& video, const core::CancelToken& token) override;
    PgcPlayerView GetPgcPageDetail(const std::optional<std::string>& seasonId, const std::optional<std::string>& episodeId,
                                   const core::CancelToken& token) override;

    // Both throw std::invalid_argument for an id that is neither an av number nor a BV id, before any
    // request. The gRPC view also reads the web detail of a video in a collection (its sections); the
    // REST view reads the web detail, then the player's progress and the user's relation to the video.
    // Those extra replies are optional: only a cancellation among them fails the page.
    VideoPlayerView GetVideoPageByGrpc(const std::string& id, const core::CancelToken& token) const;
    VideoPlayerView GetVideoPageByRest(const std::string& id, const core::CancelToken& token) const;

private:
    media::VideoPageResponse GetWebDetail(const BiliQuery& query, const core::CancelToken& token) const;

    std::shared_ptr<BiliHttpClient> _client;
};

class DanmakuService : public IDanmakuService {
public:
    explicit DanmakuService(std::shared_ptr<BiliHttpClient> client) : _client(std::move(client)) {}
    // Throws std::invalid_argument when aid or cid is empty or not a decimal integer. Reads the reply as it arrives, holding one comment's bytes at a time; a comment larger than
    // MaxDanmakuBytes (no real one is) is skipped unread, and one whose texts are not UTF-8 is skipped.
    void ReadSegmentDanmakus(const std::string& aid, const std::string& cid, std::int32_t segment,
                             const std::function<void()>& begin, const std::function<void(DanmakuInformation&&)>& each,
                             const core::CancelToken& token) override;
    static constexpr std::size_t MaxDanmakuBytes = std::size_t{64} << 10;

private:
    std::shared_ptr<BiliHttpClient> _client;
};

namespace paths {
inline constexpr const char* GrpcView = "bilibili.app.view.v1.View/View";
inline constexpr const char* GrpcDmSegMobile = "bilibili.community.service.dm.v1.DM/DmSegMobile";
inline constexpr const char* GrpcSearchByType = "bilibili.polymer.app.search.v1.Search/SearchByType";
inline constexpr const char* VideoView = "/x/web-interface/view/detail";
inline constexpr const char* PlayerWbi = "/x/player/wbi/v2";
inline constexpr const char* ArchiveRelation = "/x/web-interface/archive/relation";
inline constexpr const char* PgcSeasonView = "/pgc/view/v2/app/season";
}  // namespace paths

}  // namespace rz::bilibili

namespace rz::bilibili {

// Series and video search by partition.
class ISearchService {
public:
    virtual ~ISearchService() = default;
    // One page of hits in the partition (series, articles, live rooms and users) and the offset of
    // the next page (empty also when the reply has no paging). Throws std::invalid_argument for an
    // empty or blank keyword.
    virtual std::pair<std::vector<SearchResultItem>, std::string> GetPartitionSearchResult(
        const std::string& keyword, const SearchPartition& partition, const std::optional<std::string>& offset,
        const core::CancelToken& token) = 0;
};

// gRPC SearchByType; a hit carries no video.
class SearchService : public ISearchService {
public:
    static constexpr std::int32_t PageSize = 20;
    explicit SearchService(std::shared_ptr<BiliHttpClient> client) : _client(std::move(client)) {}
    std::pair<std::vector<SearchResultItem>, std::string> GetPartitionSearchResult(
        const std::string& keyword, const SearchPartition& partition, const std::optional<std::string>& offset,
        const core::CancelToken& token) override;

private:
    std::shared_ptr<BiliHttpClient> _client;
};

}  // namespace rz::bilibili
