#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clients/bilibili/core/BiliHttpClient.h"
#include "clients/bilibili/core/BiliModels.h"
#include "core/CancelToken.h"

namespace rz::bilibili {

// Pages of a video or a series. Calls block and throw on failure.
class IPlayerService {
public:
    virtual ~IPlayerService() = default;
    // `video.Id` is an av number (decimal) or a BV id.
    virtual VideoPlayerView GetVideoPageDetail(const MediaIdentifier& video, const core::CancelToken& token) = 0;
    virtual PgcPlayerView GetPgcPageDetail(const std::optional<std::string>& seasonId,
                                           const std::optional<std::string>& episodeId, const core::CancelToken& token) = 0;
};

class IDanmakuService {
public:
    virtual ~IDanmakuService() = default;
    // One segment (numbered from 1) of a video part's danmaku.
    virtual std::vector<DanmakuInformation> GetSegmentDanmakus(const std::string& aid, const std::string& cid,
                                                               std::int32_t segment, const core::CancelToken& token) = 0;
};

// Video page: gRPC View first, the REST view when that fails. Series page: the REST season view.
class PlayerService : public IPlayerService {
public:
    explicit PlayerService(std::shared_ptr<BiliHttpClient> client) : _client(std::move(client)) {}
    VideoPlayerView GetVideoPageDetail(const MediaIdentifier& video, const core::CancelToken& token) override;
    PgcPlayerView GetPgcPageDetail(const std::optional<std::string>& seasonId, const std::optional<std::string>& episodeId,
                                   const core::CancelToken& token) override;

    VideoPlayerView GetVideoPageByGrpc(const std::string& id, const core::CancelToken& token) const;
    VideoPlayerView GetVideoPageByRest(const std::string& id, const core::CancelToken& token) const;

private:
    std::shared_ptr<BiliHttpClient> _client;
};

class DanmakuService : public IDanmakuService {
public:
    explicit DanmakuService(std::shared_ptr<BiliHttpClient> client) : _client(std::move(client)) {}
    // Throws std::invalid_argument when aid or cid is empty or not a decimal integer.
    std::vector<DanmakuInformation> GetSegmentDanmakus(const std::string& aid, const std::string& cid,
                                                       std::int32_t segment, const core::CancelToken& token) override;

private:
    std::shared_ptr<BiliHttpClient> _client;
};

namespace paths {
inline constexpr const char* GrpcView = "bilibili.app.view.v1.View/View";
inline constexpr const char* GrpcDmSegMobile = "bilibili.community.service.dm.v1.DM/DmSegMobile";
inline constexpr const char* GrpcSearchByType = "bilibili.polymer.app.search.v1.Search/SearchByType";
inline constexpr const char* VideoView = "/x/web-interface/view/detail";
inline constexpr const char* PgcSeasonView = "/pgc/view/v2/app/season";
}  // namespace paths

}  // namespace rz::bilibili

namespace rz::bilibili {

// Series and video search by partition.
class ISearchService {
public:
    virtual ~ISearchService() = default;
    // One page of hits in the partition and the offset of the next page. Throws
    // std::invalid_argument for an empty or blank keyword.
    virtual std::pair<std::vector<SearchResultItem>, std::string> GetPartitionSearchResult(
        const std::string& keyword, const SearchPartition& partition, const std::optional<std::string>& offset,
        const core::CancelToken& token) = 0;
};

// gRPC SearchByType; the hits of a partition carry a season and no video.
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
