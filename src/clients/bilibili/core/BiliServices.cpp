#include "clients/bilibili/core/BiliServices.h"

#include <charconv>
#include <stdexcept>

#include "bilibili/app/view/v1/view.pb.h"
#include "bilibili/community/service/dm/v1/dm.pb.h"
#include "bilibili/polymer/app/search/v1/search.pb.h"
#include "clients/bilibili/rest/VideoMediaRecords.h"
#include "core/Text.h"

namespace rz::bilibili {
namespace {

std::optional<std::int64_t> ParseDecimal(const std::string& text) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// "av123" and "123" are av numbers; anything else is taken as a BV id.
std::optional<std::int64_t> AvNumber(const std::string& id) {
    if (id.size() > 2 && core::StartsWithIgnoreCaseAscii(id, "av")) return ParseDecimal(id.substr(2));
    return ParseDecimal(id);
}

}  // namespace

VideoPlayerView PlayerService::GetVideoPageByGrpc(const std::string& id, const core::CancelToken& token) const {
    ::bilibili::app::view::v1::ViewReq request;
    if (auto aid = AvNumber(id))
        request.set_aid(*aid);
    else
        request.set_bvid(id);
    ::bilibili::app::view::v1::ViewReply reply;
    _client->CallGrpc(paths::GrpcView, request, reply, token);
    if (!reply.has_arc() || reply.arc().aid() == 0) throw std::runtime_error("The video view holds no video.");
    VideoPlayerView view;
    view.Information.Identifier.Id = std::to_string(reply.arc().aid());
    view.Information.Identifier.Title = reply.arc().title();
    view.Information.Identifier.Cover = reply.arc().pic();
    view.Information.BvId = reply.bvid();
    view.Information.Duration = reply.arc().duration();
    for (const auto& page : reply.pages()) {
        VideoPart part;
        part.Identifier.Id = std::to_string(page.page().cid());
        part.Identifier.Title = page.page().part();
        part.Index = page.page().page();
        part.Duration = static_cast<std::int32_t>(page.page().duration());
        view.Parts.push_back(std::move(part));
    }
    return view;
}

VideoPlayerView PlayerService::GetVideoPageByRest(const std::string& id, const core::CancelToken& token) const {
    const auto settings = _client->Settings();
    BiliQuery query;
    if (auto aid = AvNumber(id))
        query.emplace_back("aid", std::to_string(*aid));
    else
        query.emplace_back("bvid", id);
    auto request = _client->CreateRestRequest(core::HttpMethod::Get, settings.ApiHost, paths::VideoView, std::move(query),
                                              true, true);
    auto page = _client->SendRest<media::VideoPageResponse>(std::move(request), token);
    if (!page || !page->View) throw std::runtime_error("The video view holds no video.");
    const auto& video = *page->View;
    VideoPlayerView view;
    view.Information.Identifier.Id = std::to_string(video.aid);
    view.Information.Identifier.Title = video.title;
    view.Information.Identifier.Cover = video.pic;
    view.Information.BvId = video.bvid;
    view.Information.Duration = video.duration;
    if (video.pages)
        for (const auto& p : *video.pages) {
            if (!p) continue;
            VideoPart part;
            part.Identifier.Id = std::to_string(p->cid);
            part.Identifier.Title = p->part;
            part.Index = p->page;
            part.Duration = p->duration;
            view.Parts.push_back(std::move(part));
        }
    return view;
}

VideoPlayerView PlayerService::GetVideoPageDetail(const MediaIdentifier& video, const core::CancelToken& token) {
    const std::string id = video.Id.value_or("");
    if (core::Trim(id).empty()) throw std::invalid_argument("The video id is empty.");
    try {
        return GetVideoPageByGrpc(id, token);
    } catch (const core::OperationCanceled&) {
        throw;
    } catch (const std::exception&) {
        return GetVideoPageByRest(id, token);
    }
}

PgcPlayerView PlayerService::GetPgcPageDetail(const std::optional<std::string>& seasonId,
                                              const std::optional<std::string>& episodeId, const core::CancelToken& token) {
    BiliQuery query;
    if (seasonId) query.emplace_back("season_id", *seasonId);
    if (episodeId) query.emplace_back("ep_id", *episodeId);
    query.emplace_back("autoplay", "0");
    query.emplace_back("is_show_all_series", "0");
    auto request = _client->CreateRestRequest(core::HttpMethod::Get, _client->Settings().ApiHost, paths::PgcSeasonView,
                                              std::move(query), true, true);
    auto detail = _client->SendRest<media::PgcDetailResponse>(std::move(request), token);
    if (!detail) throw std::runtime_error("The season view holds no season.");
    PgcPlayerView view;
    view.Information.Identifier.Id = std::to_string(detail->SeasonId);
    view.Information.Identifier.Title = detail->Title;
    view.Information.Identifier.Cover = detail->Cover;
    if (detail->Modules)
        for (const auto& module : *detail->Modules) {
            if (!module || !module->Data || !module->Data->Episodes) continue;
            for (const auto& e : *module->Data->Episodes) {
                if (!e) continue;
                EpisodeInformation episode;
                episode.Identifier.Id = std::to_string(e->Id);
                episode.Identifier.Title = e->LongTitle && !e->LongTitle->empty() ? e->LongTitle : e->Title;
                episode.Identifier.Cover = e->Cover;
                episode.Duration = e->Duration / 1000;
                episode.Index = e->Index;
                episode.Extension["Aid"] = std::to_string(e->Aid);
                episode.Extension["Cid"] = std::to_string(e->PartId);
                episode.Extension["SeasonType"] = std::to_string(detail->Type);
                view.Episodes.push_back(std::move(episode));
            }
        }
    return view;
}

std::vector<DanmakuInformation> DanmakuService::GetSegmentDanmakus(const std::string& aid, const std::string& cid,
                                                                   std::int32_t segment, const core::CancelToken& token) {
    if (aid.empty() || cid.empty()) throw std::invalid_argument("aid 或者 cid 不能为空");
    const auto pid = ParseDecimal(aid);
    const auto oid = ParseDecimal(cid);
    if (!pid || !oid) throw std::invalid_argument("aid or cid is not a decimal integer.");
    ::bilibili::community::service::dm::v1::DmSegMobileReq request;
    request.set_pid(*pid);
    request.set_oid(*oid);
    request.set_segment_index(segment);
    request.set_type(1);
    ::bilibili::community::service::dm::v1::DmSegMobileReply reply;
    _client->CallGrpc(paths::GrpcDmSegMobile, request, reply, token);
    std::vector<DanmakuInformation> list;
    list.reserve(reply.elems_size());
    for (const auto& elem : reply.elems()) {
        DanmakuInformation d;
        d.Id = std::to_string(elem.id());
        d.Content = elem.content();
        d.Position = elem.progress() / 1000.0;
        d.Mode = elem.mode();
        d.Color = static_cast<std::int32_t>(elem.color());
        d.FontSize = elem.fontsize();
        list.push_back(std::move(d));
    }
    return list;
}

std::pair<std::vector<SearchResultItem>, std::string> SearchService::GetPartitionSearchResult(
    const std::string& keyword, const SearchPartition& partition, const std::optional<std::string>& offset,
    const core::CancelToken& token) {
    if (core::Trim(keyword).empty()) throw std::invalid_argument("搜索关键字不能为空");
    ::bilibili::polymer::app::search::v1::SearchByTypeRequest request;
    request.set_type(partition.Id);
    request.set_keyword(keyword);
    request.mutable_pagination()->set_page_size(PageSize);
    if (offset) request.mutable_pagination()->set_next(*offset);
    ::bilibili::polymer::app::search::v1::SearchByTypeResponse reply;
    _client->CallGrpc(paths::GrpcSearchByType, request, reply, token);
    std::vector<SearchResultItem> items;
    for (const auto& item : reply.items()) {
        if (!item.has_bangumi()) continue;
        const auto& card = item.bangumi();
        SearchResultItem hit;
        hit.Season = SeasonInformation{MediaIdentifier{std::to_string(card.season_id()), card.title(), card.cover()}};
        items.push_back(std::move(hit));
    }
    return {std::move(items), reply.pagination().next()};
}

}  // namespace rz::bilibili
