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

namespace view = ::bilibili::app::view::v1;
namespace search = ::bilibili::polymer::app::search::v1;

std::optional<std::int64_t> ParseDecimal(const std::string& text) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::string ShortestText(double value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

bool IsNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A 64-bit decimal with white space around it and an optional sign.
std::optional<std::int64_t> ParseSignedDecimal(std::string_view text) {
    while (!text.empty() && IsNumberSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsNumberSpace(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    return ParseDecimal(std::string(text));
}

// A video is named by a BV id or by an av number.
struct VideoKey {
    std::optional<std::int64_t> Aid;
    std::string Bvid;
};

// "bv..." (any case) is a BV id as given; otherwise, lower-cased and with every "av" removed, an
// av number. Anything else is refused.
VideoKey KeyOf(const std::string& id) {
    if (core::StartsWithIgnoreCaseAscii(id, "bv")) return {std::nullopt, id};
    std::string number;
    const std::string lowered = core::ToLowerAscii(id);
    for (std::size_t i = 0; i < lowered.size(); ++i) {
        if (lowered.compare(i, 2, "av") == 0) {
            ++i;
            continue;
        }
        number += lowered[i];
    }
    if (auto aid = ParseSignedDecimal(number)) return {aid, {}};
    throw std::invalid_argument("The video id is neither an av number nor a BV id.");
}

// Runs a call whose result the page can do without; only a cancellation ends the page.
template <class F>
auto Optional(F&& call) -> std::optional<decltype(call())> {
    try {
        return call();
    } catch (const core::OperationCanceled&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string WithoutKeywordMarks(std::string text) {
    for (const std::string_view mark : {std::string_view(R"(<em class="keyword">)"), std::string_view("</em>")})
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) text.erase(at, mark.size());
    return text;
}

std::vector<VideoSection> SectionsOf(const std::optional<media::UgcSeason>& season) {
    std::vector<VideoSection> sections;
    if (!season || !season->sections) return sections;
    for (const auto& s : *season->sections) {
        if (!s) continue;
        VideoSection section;
        section.Id = std::to_string(s->id);
        section.Title = s->title.value_or("");
        if (s->episodes)
            for (const auto& e : *s->episodes) {
                if (!e) continue;
                VideoInformation video;
                video.Identifier.Id = std::to_string(e->aid);
                video.Identifier.Title = e->title;
                video.BvId = e->bvid;
                if (e->arc) {
                    video.Identifier.Cover = e->arc->pic;
                    video.Duration = e->arc->duration;
                }
                section.Videos.push_back(std::move(video));
            }
        sections.push_back(std::move(section));
    }
    return sections;
}

}  // namespace

media::VideoPageResponse PlayerService::GetWebDetail(const BiliQuery& query, const core::CancelToken& token) const {
    auto page = _client->WithAccount(
        [&] {
            return _client->SendRest<media::VideoPageResponse>(
                _client->CreateRestRequest(core::HttpMethod::Get, _client->Settings().ApiHost, paths::VideoView, query,
                                           true, true),
                token);
        },
        token);
    if (!page || !page->View) throw std::runtime_error("The video view holds no video.");
    return std::move(*page);
}

VideoPlayerView PlayerService::GetVideoPageByGrpc(const std::string& id, const core::CancelToken& token) const {
    const auto key = KeyOf(id);
    view::ViewReq request;
    if (key.Aid)
        request.set_aid(*key.Aid);
    else
        request.set_bvid(key.Bvid);
    request.set_fnval(16);
    view::ViewReply reply;
    _client->CallGrpc(paths::GrpcView, request, reply, token);
    if (!reply.has_arc() || reply.arc().aid() == 0) throw std::runtime_error("The video view holds no video.");
    const auto& arc = reply.arc();
    VideoPlayerView view;
    view.Information.Identifier.Id = std::to_string(arc.aid());
    view.Information.Identifier.Title = arc.title();
    view.Information.Identifier.Cover = arc.pic();
    view.Information.BvId = reply.bvid();
    view.Information.Duration = arc.duration();
    for (const auto& page : reply.pages()) {
        VideoPart part;
        part.Identifier.Id = std::to_string(page.page().cid());
        part.Identifier.Title = page.page().part();
        part.Index = page.page().page();
        part.Duration = static_cast<std::int32_t>(page.page().duration());
        view.Parts.push_back(std::move(part));
    }
    if (reply.has_req_user()) {
        const auto& user = reply.req_user();
        view.Operation = VideoOperation{user.attention() > 0, user.favorite() == 1, user.like() == 1, user.coin() == 1};
    }
    if (reply.has_history() && !reply.has_interaction())
        view.Progress = PlaybackProgress{std::to_string(reply.history().cid()), reply.history().progress()};
    if (arc.season_id() != 0) {
        const auto detail = Optional([&] { return GetWebDetail({{"aid", std::to_string(arc.aid())}}, token); });
        if (detail) view.Sections = SectionsOf(detail->View->ugc_season);
    }
    return view;
}

VideoPlayerView PlayerService::GetVideoPageByRest(const std::string& id, const core::CancelToken& token) const {
    const auto key = KeyOf(id);
    const auto page = GetWebDetail({key.Aid ? std::pair{std::string("aid"), std::to_string(*key.Aid)}
                                            : std::pair{std::string("bvid"), key.Bvid}},
                                   token);
    const auto& video = *page.View;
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
            if (p->first_frame) part.Identifier.Cover = p->first_frame;
            part.Index = p->page;
            part.Duration = p->duration;
            view.Parts.push_back(std::move(part));
        }
    view.Sections = SectionsOf(video.ugc_season);

    const std::string aid = std::to_string(video.aid);
    const auto host = _client->Settings().ApiHost;
    const auto player = Optional([&] {
        return _client->SendRest<media::PlayerWbiResponse>(
            _client->CreateRestRequest(core::HttpMethod::Get, host, paths::PlayerWbi,
                                       {{"aid", aid}, {"cid", std::to_string(video.cid)}}, true, true),
            token);
    });
    if (player && *player) view.Progress = PlaybackProgress{std::to_string((*player)->last_play_cid), (*player)->last_play_time};
    const auto relation = Optional([&] {
        return _client->SendRest<media::ArchiveRelationResponse>(
            _client->CreateRestRequest(core::HttpMethod::Get, host, paths::ArchiveRelation, {{"aid", aid}}, true, true),
            token);
    });
    if (relation && *relation) {
        const auto& r = **relation;
        view.Operation = VideoOperation{r.attention, r.favorite, r.like, r.coin > 0};
    }
    return view;
}

VideoPlayerView PlayerService::GetVideoPageDetail(const MediaIdentifier& video, const core::CancelToken& token) {
    const std::string id = video.Id.value_or("");
    KeyOf(id);  // refused before any request
    try {
        return GetVideoPageByGrpc(id, token);
    } catch (const core::OperationCanceled&) {
        throw;
    } catch (const std::exception&) {
        token.ThrowIfCancellationRequested();
        return GetVideoPageByRest(id, token);
    }
}

PgcPlayerView PlayerService::GetPgcPageDetail(const std::optional<std::string>& seasonId,
                                              const std::optional<std::string>& episodeId, const core::CancelToken& token) {
    BiliQuery query;
    if (seasonId && !seasonId->empty()) query.emplace_back("season_id", *seasonId);
    if (episodeId && !episodeId->empty()) query.emplace_back("ep_id", *episodeId);
    query.emplace_back("autoplay", "0");
    query.emplace_back("is_show_all_series", "0");
    auto detail = _client->WithAccount(
        [&] {
            return _client->SendRest<media::PgcDetailResponse>(
                _client->CreateRestRequest(core::HttpMethod::Get, _client->Settings().ApiHost, paths::PgcSeasonView,
                                           query, true, true),
                token);
        },
        token);
    if (!detail) throw std::runtime_error("The season view holds no season.");
    PgcPlayerView view;
    view.Information.Identifier.Id = std::to_string(detail->SeasonId);
    view.Information.Identifier.Title = detail->Title;
    view.Information.Identifier.Cover = detail->Cover;
    const media::PgcDetailModule* positive = nullptr;
    if (detail->Modules)
        for (const auto& module : *detail->Modules)
            if (module && module->Style == "positive") {
                positive = &*module;
                break;
            }
    if (!positive || !positive->Data || !positive->Data->Episodes) return view;
    for (const auto& e : *positive->Data->Episodes) {
        if (!e) continue;
        EpisodeInformation episode;
        if (e->Report) episode.Identifier.Id = e->Report->EpisodeId;
        episode.Identifier.Title = e->LongTitle && !e->LongTitle->empty() ? e->LongTitle : e->ShareTitle;
        episode.Identifier.Cover = e->Cover;
        episode.Duration = e->Duration / 1000;
        episode.Index = e->Index;
        episode.Extension["Aid"] = std::to_string(e->Aid);
        episode.Extension["Cid"] = std::to_string(e->PartId);
        if (e->Subtitle) episode.Extension["Subtitle"] = *e->Subtitle;
        if (e->Report && e->Report->SeasonId) episode.Extension["SeasonId"] = *e->Report->SeasonId;
        if (e->Report && e->Report->SeasonType) episode.Extension["SeasonType"] = *e->Report->SeasonType;
        const std::string badge = e->BadgeText.value_or("");
        episode.Extension["IsVip"] = badge.find("会员") != std::string::npos ? "True" : "False";
        episode.Extension["IsPreview"] = badge.find("预告") != std::string::npos ? "True" : "False";
        episode.Extension["RecommendReason"] = badge;
        // Width to height; 1920 by 1080 when the picture size is missing (or has no height).
        const bool sized = e->Dimension && e->Dimension->height > 0;
        episode.Extension["AspectRatio"] =
            ShortestText(sized ? static_cast<double>(e->Dimension->width) / e->Dimension->height : 1920.0 / 1080.0);
        view.Episodes.push_back(std::move(episode));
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

namespace {

std::optional<SeasonInformation> SeasonOf(const search::Item& item) {
    if (!item.has_bangumi()) return std::nullopt;
    const auto& card = item.bangumi();
    SeasonInformation season;
    season.Identifier = MediaIdentifier{std::to_string(card.season_id()), WithoutKeywordMarks(card.title()), card.cover()};
    season.IsFollow = card.is_atten() == 1;
    season.Extension["Subtitle"] = card.label();
    season.Extension["Score"] = ShortestText(card.rating());
    season.Extension["PublishTime"] = std::to_string(card.ptime());
    if (card.badges_v2_size() > 0) season.Extension["Highlight"] = card.badges_v2(0).text();
    season.Extension["Celebrity"] = card.cv();
    if (card.episodes_size() > 0) season.Extension["EpisodeId"] = card.episodes(0).param();
    return season;
}

std::optional<ArticleInformation> ArticleOf(const search::Item& item) {
    if (!item.has_article()) return std::nullopt;
    const auto& card = item.article();
    ArticleInformation article;
    article.Identifier.Id = std::to_string(card.id());
    article.Identifier.Title = WithoutKeywordMarks(card.title());
    if (card.image_urls_size() > 0 && !card.image_urls(0).empty()) article.Identifier.Cover = card.image_urls(0);
    article.Description = card.desc();
    article.Author = UserProfile{std::to_string(card.mid()), card.name(), {}};
    article.ViewCount = card.view();
    article.LikeCount = card.like();
    article.ReplyCount = card.reply();
    return article;
}

std::optional<LiveInformation> LiveOf(const search::Item& item) {
    if (!item.has_live_room()) return std::nullopt;
    const auto& card = item.live_room();
    LiveInformation live;
    live.Identifier = MediaIdentifier{std::to_string(card.roomid()), card.title(), card.cover()};
    live.Owner = UserProfile{std::to_string(card.mid()), card.name(), {}};
    live.Extension["IsLiving"] = card.live_status() == 1 ? "True" : "False";
    live.Extension["ViewerCount"] = std::to_string(card.online());
    live.Extension["TagName"] = card.area_v2_name();
    return live;
}

// The user id is the item's param; a user whose id cannot be read is left out.
std::optional<UserCard> UserOf(const search::Item& item) {
    if (!item.has_author()) return std::nullopt;
    const auto id = ParseSignedDecimal(item.param());
    if (!id) return std::nullopt;
    const auto& card = item.author();
    UserCard user;
    user.Profile = UserProfile{std::to_string(*id), card.title(), card.cover()};
    user.Sign = card.sign();
    user.Level = card.level();
    user.IsVip = card.vip().status() == 1;
    user.IsSeniorMember = card.is_senior_member() == 1;
    user.Relation = card.relation().status();
    user.FollowCount = card.attentions();
    user.FansCount = card.fans();
    return user;
}

}  // namespace

std::pair<std::vector<SearchResultItem>, std::string> SearchService::GetPartitionSearchResult(
    const std::string& keyword, const SearchPartition& partition, const std::optional<std::string>& offset,
    const core::CancelToken& token) {
    if (core::Trim(keyword).empty()) throw std::invalid_argument("搜索关键字不能为空");
    search::SearchByTypeRequest request;
    request.set_type(partition.Id);
    request.set_keyword(keyword);
    request.mutable_pagination()->set_page_size(PageSize);
    request.mutable_pagination()->set_next(offset.value_or(""));
    search::SearchByTypeResponse reply;
    _client->CallGrpc(paths::GrpcSearchByType, request, reply, token);
    std::vector<SearchResultItem> items;
    for (const auto& item : reply.items()) {
        SearchResultItem hit;
        hit.Season = SeasonOf(item);
        hit.Article = ArticleOf(item);
        hit.Live = LiveOf(item);
        hit.User = UserOf(item);
        if (hit.Season || hit.Article || hit.Live || hit.User) items.push_back(std::move(hit));
    }
    return {std::move(items), reply.pagination().next()};
}

}  // namespace rz::bilibili
