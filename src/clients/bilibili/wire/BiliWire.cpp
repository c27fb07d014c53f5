// The gRPC messages of the Bilibili client: built into librz_bilibili_wire.so with the generated schema
// code and libprotobuf, and opened by the client on its first gRPC call (BiliWire.h).
#include "clients/bilibili/wire/BiliWire.h"

#include "bilibili/app/view/v1/view.pb.h"
#include "bilibili/community/service/dm/v1/dm.pb.h"
#include "bilibili/metadata/device/device.pb.h"
#include "bilibili/metadata/fawkes/fawkes.pb.h"
#include "bilibili/metadata/locale/locale.pb.h"
#include "bilibili/metadata/metadata.pb.h"
#include "bilibili/metadata/network/network.pb.h"
#include "bilibili/metadata/restriction/restriction.pb.h"
#include "bilibili/polymer/app/search/v1/search.pb.h"
#include "clients/bilibili/core/BiliText.h"

namespace rz::bilibili::wire {
namespace {

namespace view = ::bilibili::app::view::v1;
namespace dm = ::bilibili::community::service::dm::v1;
namespace search = ::bilibili::polymer::app::search::v1;
namespace metadata = ::bilibili::metadata;

bool Parse(google::protobuf::MessageLite& message, std::string_view bytes) {
    return message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
}

std::string ViewRequest(std::optional<std::int64_t> aid, const std::string& bvid) {
    view::ViewReq request;
    if (aid)
        request.set_aid(*aid);
    else
        request.set_bvid(bvid);
    request.set_fnval(16);
    return request.SerializeAsString();
}

bool ReadViewReply(std::string_view message, VideoView& out) {
    view::ViewReply reply;
    if (!Parse(reply, message)) return false;
    out = {};
    if (!reply.has_arc() || reply.arc().aid() == 0) return true;
    out.HasVideo = true;
    const auto& arc = reply.arc();
    auto& page = out.Page;
    page.Information.Identifier.Id = std::to_string(arc.aid());
    page.Information.Identifier.Title = arc.title();
    page.Information.Identifier.Cover = arc.pic();
    page.Information.BvId = reply.bvid();
    page.Information.Duration = arc.duration();
    for (const auto& p : reply.pages()) {
        VideoPart part;
        part.Identifier.Id = std::to_string(p.page().cid());
        part.Identifier.Title = p.page().part();
        part.Index = p.page().page();
        part.Duration = static_cast<std::int32_t>(p.page().duration());
        page.Parts.push_back(std::move(part));
    }
    if (reply.has_req_user()) {
        const auto& user = reply.req_user();
        page.Operation = VideoOperation{user.attention() > 0, user.favorite() == 1, user.like() == 1, user.coin() == 1};
    }
    if (reply.has_history() && !reply.has_interaction())
        page.Progress = PlaybackProgress{std::to_string(reply.history().cid()), reply.history().progress()};
    out.SeasonId = arc.season_id();
    return true;
}

std::string DanmakuSegmentRequest(std::int64_t aid, std::int64_t cid, std::int32_t segment) {
    dm::DmSegMobileReq request;
    request.set_pid(aid);
    request.set_oid(cid);
    request.set_segment_index(segment);
    request.set_type(1);
    return request.SerializeAsString();
}

DanmakuInformation FromElement(const dm::DanmakuElem& elem) {
    DanmakuInformation d;
    d.Id = std::to_string(elem.id());
    d.Content = elem.content();
    d.Position = elem.progress() / 1000.0;
    d.Mode = elem.mode();
    d.Color = static_cast<std::int32_t>(elem.color());
    d.FontSize = elem.fontsize();
    return d;
}

bool ReadDanmakuElement(std::string_view element, DanmakuInformation& danmaku) {
    dm::DanmakuElem elem;
    if (!Parse(elem, element)) return false;
    danmaku = FromElement(elem);
    return true;
}

std::string WithoutKeywordMarks(std::string text) {
    for (const std::string_view mark : {std::string_view(R"(<em class="keyword">)"), std::string_view("</em>")})
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) text.erase(at, mark.size());
    return text;
}

std::optional<SeasonInformation> SeasonOf(const search::Item& item) {
    if (!item.has_bangumi()) return std::nullopt;
    const auto& card = item.bangumi();
    SeasonInformation season;
    season.Identifier =
        MediaIdentifier{std::to_string(card.season_id()), WithoutKeywordMarks(card.title()), card.cover()};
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

std::string SearchRequest(std::int32_t partition, const std::string& keyword, std::int32_t pageSize,
                          const std::string& offset) {
    search::SearchByTypeRequest request;
    request.set_type(partition);
    request.set_keyword(keyword);
    request.mutable_pagination()->set_page_size(pageSize);
    request.mutable_pagination()->set_next(offset);
    return request.SerializeAsString();
}

bool ReadSearchReply(std::string_view message, SearchPage& page) {
    search::SearchByTypeResponse reply;
    if (!Parse(reply, message)) return false;
    page = {};
    for (const auto& item : reply.items()) {
        SearchResultItem hit;
        hit.Season = SeasonOf(item);
        hit.Article = ArticleOf(item);
        hit.Live = LiveOf(item);
        hit.User = UserOf(item);
        if (hit.Season || hit.Article || hit.Live || hit.User) page.Items.push_back(std::move(hit));
    }
    page.Next = reply.pagination().next();
    return true;
}

std::vector<std::pair<std::string, std::string>> MetadataMessages(const BiliClientSettings& s,
                                                                  const std::string& accessKey) {
    metadata::device::Device device;
    device.set_app_id(s.AppId);
    device.set_build(s.Build);
    device.set_buvid(s.Buvid);
    device.set_mobi_app(s.MobiApp);
    device.set_platform(s.Platform);
    device.set_channel(s.Channel);
    device.set_brand(s.Brand);
    device.set_model(s.Model);
    device.set_osver(s.OsVersion);

    metadata::fawkes::FawkesReq fawkes;
    fawkes.set_appkey(s.AppKey);
    fawkes.set_env(s.FawkesEnv);

    metadata::locale::Locale locale;
    for (auto* ids : {locale.mutable_c_locale(), locale.mutable_s_locale()}) {
        ids->set_language(s.Language);
        ids->set_region(s.Region);
    }

    metadata::Metadata meta;
    meta.set_access_key(accessKey);
    meta.set_mobi_app(s.MobiApp);
    meta.set_build(s.Build);
    meta.set_channel(s.Channel);
    meta.set_buvid(s.Buvid);
    meta.set_platform(s.Platform);

    metadata::network::Network network;
    network.set_type(static_cast<metadata::network::NetworkType>(s.NetworkType));
    network.set_oid(s.NetworkOid);

    metadata::restriction::Restriction restriction;
    return {{"x-bili-device-bin", device.SerializeAsString()},
            {"x-bili-fawkes-req-bin", fawkes.SerializeAsString()},
            {"x-bili-locale-bin", locale.SerializeAsString()},
            {"x-bili-metadata-bin", meta.SerializeAsString()},
            {"x-bili-network-bin", network.SerializeAsString()},
            {"x-bili-restriction-bin", restriction.SerializeAsString()}};
}

constexpr Api TheApi{.Version = Version,
                     .Size = sizeof(Api),
                     .ViewRequest = ViewRequest,
                     .ReadViewReply = ReadViewReply,
                     .DanmakuSegmentRequest = DanmakuSegmentRequest,
                     .ReadDanmakuElement = ReadDanmakuElement,
                     .SearchRequest = SearchRequest,
                     .ReadSearchReply = ReadSearchReply,
                     .MetadataMessages = MetadataMessages};

}  // namespace
}  // namespace rz::bilibili::wire

extern "C" __attribute__((visibility("default"))) const rz::bilibili::wire::Api* rz_bilibili_wire_api() {
    return &rz::bilibili::wire::TheApi;
}
