#pragma once

// Media records of series (PGC) details, episodes, player information, subtitles, video pages, UGC
// seasons, the series timeline and index, recommendations and partitions.
// Members in contract order (a derived record's own, then its base's); descriptors in VideoMediaRecords.cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clients/bilibili/rest/LiveMediaRecords.h"
#include "clients/bilibili/rest/SharedMediaRecords.h"
#include "core/json/Any.h"
#include "core/json/Record.h"
#include "core/json/RecordCodec.h"

namespace rz::bilibili::media {

struct PgcArea {
    std::int32_t Id = 0;
    json::Text Name;
};

struct PgcSeries {
    std::int32_t Id = 0;
    json::Text Title;
};

struct PgcInformationStat {
    std::int64_t CoinCount = 0;
    std::int64_t DanmakuCount = 0;
    std::int64_t FavoriteCount = 0;
    std::int64_t SeriesFavoriteCount = 0;
    json::Text FollowerDisplayText;
    std::int64_t LikeCount = 0;
    json::Text PlayDisplayText;
    std::int64_t ReplyCount = 0;
    std::int64_t ShareCount = 0;
    std::int64_t PlayCount = 0;
};

struct PgcSeason {
    json::Text Badge;
    json::Text Cover;
    std::int32_t IsNew = 0;
    json::Text Link;
    std::int32_t SeasonId = 0;
    json::Text SeasonTitle;
    json::Text Title;
};

struct PgcEpisodeStat {
    std::int64_t CoinCount = 0;
    std::int64_t DanmakuCount = 0;
    std::int64_t LikeCount = 0;
    std::int64_t PlayCount = 0;
    std::int64_t ReplyCount = 0;
};

struct PgcModuleReport {
    json::Text Aid;
    json::Text EpisodeTitle;
    json::Text EpisodeId;
    json::Text SeasonId;
    json::Text SeasonType;
    json::Text SectionId;
    json::Text SectionType;
};

struct PgcEpisodeDetail {
    std::int64_t Aid = 0;
    json::Text BvId;
    std::int64_t PartId = 0;
    json::Text Cover;
    std::int32_t Duration = 0;
    std::int32_t Index = 0;
    std::int32_t Id = 0;
    json::Text Link;
    json::Text LongTitle;
    std::int32_t PublishTime = 0;
    std::int32_t IsPV = 0;
    std::int32_t SectionIndex = 0;
    json::Text ShareTitle;
    json::Text ShareUrl;
    json::Text ShortLink;
    std::int32_t Status = 0;
    json::Text Subtitle;
    json::Text Title;
    std::optional<media::PgcModuleReport> Report;
    json::Text BadgeText;
    std::optional<media::PgcEpisodeStat> Stat;
    std::optional<media::Dimension> Dimension;
};

struct PgcDetailModuleData {
    json::List<media::PgcEpisodeDetail> Episodes;
    json::List<media::PgcSeason> Seasons;
    std::int32_t Id = 0;
};

struct PgcDetailModule {
    std::optional<media::PgcDetailModuleData> Data;
    std::int32_t Id = 0;
    json::Text Style;
    json::Text Title;
};

struct PgcPlayerDialog {
    std::int32_t Code = 0;
    json::Text Message;
    json::Text Type;
};

struct PgcIndex {
    std::int32_t Id = 0;
    json::Text Name;
    json::Text Url;
};

struct PgcCelebrity {
    json::Text Avatar;
    json::Text Description;
    std::int32_t Id = 0;
    json::Text Name;
    json::Text ShortDescription;
};

struct PgcPublishInformation {
    std::int32_t IsFinish = 0;
    std::int32_t IsStarted = 0;
    json::Text PublishTime;
    json::Text DisplayPublishTime;
    json::Text DisplayReleaseDate;
    json::Text DisplayProgress;
    std::int32_t UnknowPublishDate = 0;
};

struct PgcRating {
    std::int32_t Count = 0;
    double Score = 0;
};

struct PgcProgress {
    std::int32_t LastEpisodeId = 0;
    json::Text LastEpisodeIndex;
    std::int32_t LastTime = 0;
};

struct PgcUserStatus {
    std::int32_t IsFollow = 0;
    std::int32_t Pay = 0;
    std::optional<media::PgcProgress> Progress;
    std::int32_t IsVip = 0;
};

struct PgcStaff {
    json::Text Information;
    json::Text Title;
};

struct PgcActivityTab {
    std::int32_t Id = 0;
    json::Text Link;
    json::Text DisplayName;
    json::Text Title;
    std::int32_t Type = 0;
};

struct PgcDetailResponse {
    std::optional<media::PgcStaff> Actor;
    json::Text Alias;
    json::List<media::PgcArea> Areas;
    json::Text BadgeText;
    json::Text Cover;
    json::Text DynamicSubtitle;
    json::Text Evaluate;
    json::Text Link;
    std::int32_t MediaId = 0;
    std::int32_t Mode = 0;
    json::List<media::PgcDetailModule> Modules;
    json::Text OriginName;
    std::optional<media::PgcPublishInformation> PublishInformation;
    std::int32_t SeasonId = 0;
    json::Text SeasonTitle;
    std::optional<media::PgcSeries> Series;
    json::Text ShareTitle;
    json::Text ShareUrl;
    json::Text ShortLink;
    json::Text SquareCover;
    std::optional<media::PgcStaff> Staff;
    std::optional<media::PgcInformationStat> InformationStat;
    std::int32_t Status = 0;
    json::List<media::PgcIndex> IndexList;
    json::Text Subtitle;
    json::Text Title;
    std::int32_t TotalCount = 0;
    std::int32_t Type = 0;
    json::Text TypeDescription;
    json::Text TypeName;
    std::optional<media::PgcUserStatus> UserStatus;
    std::optional<media::PgcActivityTab> ActivityTab;
    std::optional<media::PgcRating> Rating;
    json::List<media::PgcCelebrity> Celebrity;
    std::optional<media::PgcPlayerDialog> Warning;
};

struct PlayerWbiResponse {
    std::int64_t aid = 0;
    json::Text bvid;
    std::int64_t cid = 0;
    bool is_owner = false;
    std::int32_t last_play_time = 0;
    std::int64_t last_play_cid = 0;
    std::int32_t online_count = 0;
};

struct VideoFormat {
    std::int32_t Quality = 0;
    json::Text Format;
    json::Text Description;
    json::Text Superscript;
};

struct PlayerInformation {
    std::int32_t Quality = 0;
    json::Text Format;
    std::int32_t Duration = 0;
    json::List<std::string> AcceptDescription;
    std::optional<std::vector<std::int32_t>> AcceptQualities;
    std::int32_t CodecId = 0;
    std::optional<media::DashVideo> VideoInformation;
    json::List<media::FlvItem> FlvInformation;
    json::List<media::VideoFormat> SupportFormats;
};

struct SubtitleIndexItem {
    std::int64_t Id = 0;
    json::Text Language;
    json::Text DisplayLanguage;
    json::Text Url;
    std::int32_t Type = 0;
};

struct SubtitleIndexResponse {
    bool AllowSubmit = false;
    json::List<media::SubtitleIndexItem> Subtitles;
};

struct SubtitleViewResponse {
    std::optional<media::SubtitleIndexResponse> Subtitle;
};

struct SubtitleItem {
    double From = 0;
    double To = 0;
    json::Text Content;
};

struct SubtitleDetailResponse {
    json::List<media::SubtitleItem> Body;
};

struct VideoPagePart {
    std::int64_t cid = 0;
    std::int32_t page = 0;
    json::Text from;
    json::Text part;
    std::int32_t duration = 0;
    json::Text vid;
    json::Text weblink;
    std::optional<media::Dimension> dimension;
    json::Text first_frame;
};

struct Rights {
    std::int32_t is_stein_gate = 0;
};

struct VideoEpisodeArc {
    std::int64_t aid = 0;
    std::int32_t videos = 0;
    std::int32_t copyright = 0;
    json::Text pic;
    json::Text title;
    std::int32_t pubdate = 0;
    std::int32_t ctime = 0;
    json::Text desc;
    std::int32_t state = 0;
    std::int32_t duration = 0;
    std::optional<media::PublisherInfo> author;
    std::optional<media::VideoStatusInfo> stat;
    json::Text dynamic;
    bool is_chargeable_season = false;
    bool is_blooper = false;
    std::int32_t enable_vt = 0;
    json::Text vt_display;
};

struct VideoEpisode {
    std::int32_t season_id = 0;
    std::int32_t section_id = 0;
    std::int32_t id = 0;
    std::int64_t aid = 0;
    std::int64_t cid = 0;
    json::Text title;
    std::int32_t attribute = 0;
    std::optional<media::VideoEpisodeArc> arc;
    json::Text bvid;
};

struct VideoPageSection {
    std::int32_t season_id = 0;
    std::int32_t id = 0;
    json::Text title;
    std::int32_t type = 0;
    json::List<media::VideoEpisode> episodes;
};

struct UgcSeason {
    std::int32_t id = 0;
    json::Text title;
    json::Text cover;
    std::int64_t mid = 0;
    json::Text intro;
    std::int32_t sign_state = 0;
    std::int32_t attribute = 0;
    json::List<media::VideoPageSection> sections;
    std::int32_t ep_count = 0;
    std::int32_t season_type = 0;
    bool is_pay_season = false;
    std::int32_t enable_vt = 0;
};

struct VideoPageVideo {
    json::Text bvid;
    std::int64_t aid = 0;
    std::int32_t videos = 0;
    std::int32_t tid = 0;
    json::Text tname;
    std::int32_t copyright = 0;
    json::Text pic;
    json::Text title;
    std::int32_t pubdate = 0;
    std::int32_t ctime = 0;
    json::Text desc;
    std::int32_t state = 0;
    std::int32_t duration = 0;
    std::optional<media::PublisherInfo> owner;
    std::optional<media::VideoStatusInfo> stat;
    std::optional<media::UgcSeason> ugc_season;
    json::Text dynamic;
    std::int64_t cid = 0;
    std::optional<media::Dimension> dimension;
    std::int32_t teenage_mode = 0;
    bool is_chargeable_season = false;
    bool is_story = false;
    bool is_upower_exclusive = false;
    bool is_upower_play = false;
    bool is_upower_preview = false;
    std::int32_t enable_vt = 0;
    json::Text vt_display;
    bool no_cache = false;
    json::List<media::VideoPagePart> pages;
    bool need_jump_bv = false;
    bool disable_show_up_info = false;
    std::int32_t is_story_play = 0;
    std::optional<media::Rights> rights;
};

struct Level_Info {
    std::int32_t current_level = 0;
    std::int32_t current_min = 0;
    std::int32_t current_exp = 0;
    std::int32_t next_exp = 0;
};

struct Vip {
    std::int32_t type = 0;
};

struct VideoPageAuthorDetail {
    json::Text mid;
    json::Text name;
    bool approve = false;
    json::Text sex;
    json::Text rank;
    json::Text face;
    std::int32_t face_nft = 0;
    std::int32_t face_nft_type = 0;
    json::Text DisplayRank;
    std::int32_t regtime = 0;
    std::int32_t spacesta = 0;
    json::Text birthday;
    json::Text place;
    json::Text description;
    std::int32_t article = 0;
    std::optional<std::vector<json::Any>> attentions;
    std::int32_t fans = 0;
    std::int32_t friend_ = 0;
    std::int32_t attention = 0;
    json::Text sign;
    std::optional<media::Level_Info> level_info;
    std::optional<media::Vip> vip;
    std::int32_t is_senior_member = 0;
    json::Any name_render;
};

struct VideoPageAuthor {
    std::optional<media::VideoPageAuthorDetail> card;
    bool following = false;
    std::int32_t archive_count = 0;
    std::int32_t article_count = 0;
    std::int32_t follower = 0;
    std::int32_t like_num = 0;
};

struct VideoPageRelated {
    std::int64_t aid = 0;
    std::int32_t videos = 0;
    std::int32_t tid = 0;
    json::Text tname;
    std::int32_t copyright = 0;
    json::Text pic;
    json::Text title;
    std::int32_t pubdate = 0;
    std::int32_t ctime = 0;
    json::Text desc;
    std::int32_t state = 0;
    std::int32_t duration = 0;
    std::optional<media::PublisherInfo> owner;
    std::optional<media::VideoStatusInfo> stat;
    json::Text dynamic;
    std::int64_t cid = 0;
    std::optional<media::Dimension> dimension;
    json::Text short_link_v2;
    std::int32_t up_from_v2 = 0;
    json::Text first_frame;
    json::Text pub_location;
    json::Text cover43;
    json::Text bvid;
    std::int32_t season_type = 0;
    bool is_ogv = false;
    json::Any ogv_info;
    json::Text rcmd_reason;
    std::int32_t enable_vt = 0;
    std::int32_t mission_id = 0;
    std::int32_t season_id = 0;
};

struct VideoPageTag {
    std::int32_t tag_id = 0;
    json::Text tag_name;
    json::Text music_id;
    json::Text tag_type;
    json::Text jump_url;
};

struct VideoPageResponse {
    std::optional<media::VideoPageVideo> View;
    std::optional<media::VideoPageAuthor> Card;
    json::List<media::VideoPageTag> Tags;
    json::List<media::VideoPageRelated> Related;
};

struct TimeLineEpisode {
    json::Text Cover;
    std::optional<std::int64_t> EpisodeId;
    std::int32_t IsFollow = 0;
    json::Text PublishIndex;
    json::Text PublishTime;
    std::int64_t PublishTimeStamp = 0;
    std::int32_t IsPublished = 0;
    std::int64_t SeasonId = 0;
    std::int32_t SeasonType = 0;
    json::Text SqureCover;
    json::Text Title;
    json::Text Url;
};

struct PgcTimeLineItem {
    json::Text Date;
    std::int64_t DateTimeStamp = 0;
    std::int32_t DayOfWeek = 0;
    json::Text HolderText;
    json::List<media::TimeLineEpisode> Episodes;
    std::int32_t IsToday = 0;
};

struct PgcTimeLineResponse {
    json::Text Subtitle;
    json::List<media::PgcTimeLineItem> Data;
    json::Text Title;
};

struct PgcIndexFilterValue {
    json::Text Keyword;
    json::Text Name;
};

struct PgcIndexFilter {
    json::Text Field;
    json::Text Name;
    json::List<media::PgcIndexFilterValue> Values;
};

struct PgcIndexOrder {
    json::Text Field;
    json::Text Name;
};

struct PgcIndexConditionResponse {
    json::List<media::PgcIndexFilter> FilterList;
    json::List<media::PgcIndexOrder> OrderList;
};

struct PgcIndexFirstEpisode {
    json::Text Cover;
    std::int64_t EpisodeId = 0;
};

struct PgcIndexItem {
    json::Text BadgeText;
    json::Text Cover;
    json::Text AdditionalText;
    std::optional<std::int32_t> IsFinish;
    json::Text Link;
    std::optional<std::int64_t> MediaId;
    std::optional<std::int64_t> SeasonId;
    std::int32_t SeasonType = 0;
    json::Text Title;
    json::Text Subtitle;
    std::optional<media::PgcIndexFirstEpisode> FirstEpisode;
    json::Text Score;
};

struct PgcIndexResultResponse {
    std::optional<std::int32_t> HasNext;
    json::List<media::PgcIndexItem> List;
    std::optional<std::int32_t> PageNumber;
    std::optional<std::int32_t> PageSize;
    std::optional<std::int32_t> TotalCount;
};

struct PlayerArgs {
    std::optional<std::int64_t> Aid;
    std::optional<std::int64_t> Cid;
    json::Text Type;
    std::optional<std::int32_t> Duration;
};

struct OverflowReason {
    std::optional<std::int32_t> Id;
    json::Text Name;
    json::Text Toast;
};

struct OverflowFlyoutItem {
    json::Text Title;
    json::Text Type;
    json::Text Icon;
    json::Text Subtitle;
    json::List<media::OverflowReason> Reasons;
    std::optional<std::int32_t> Id;
};

struct VideoArgs {
    std::optional<std::int64_t> UpId;
    json::Text UpName;
    std::optional<std::int32_t> Rid;
    json::Text Rname;
    std::optional<std::int64_t> TagId;
    json::Text TagName;
    std::optional<std::int64_t> Aid;
};

struct RecommendCard {
    json::Text CardType;
    json::Text CardGoto;
    std::optional<media::VideoArgs> Args;
    std::int64_t Idx = 0;
    json::Text Parameter;
    json::Text Cover;
    json::Text Title;
    std::optional<media::PlayerArgs> PlayerArgs;
    json::List<media::OverflowFlyoutItem> OverflowFlyout;
    json::Text PlayCountText;
    json::Text DanmakuCountText;
    json::Text DurationText;
    json::Text RecommendReason;
};

struct RecommendVideoResponse {
    json::List<media::RecommendCard> Items;
};

struct VideoPartition {
    std::int32_t Tid = 0;
    json::Text Name;
    json::Text Logo;
    json::Text Uri;
    json::List<media::VideoPartition> Children;
    std::optional<std::int32_t> IsBangumi;
};

struct PartitionVideo {
    json::Text Title;
    std::optional<std::int64_t> PublishDateTime;
    std::optional<std::int32_t> Duration;
    json::Text Cover;
    json::Text Uri;
    json::Text Parameter;
    json::Text Type;
    json::Text Publisher;
    json::Text PublisherAvatar;
    std::optional<std::int32_t> PlayCount;
    std::optional<std::int32_t> DanmakuCount;
    std::optional<std::int32_t> ReplyCount;
    std::optional<std::int32_t> FavouriteCount;
    std::optional<std::int32_t> PartitionId;
    json::Text PartitionName;
    std::optional<std::int32_t> LikeCount;
};

struct SubPartition {
    json::List<media::PartitionVideo> RecommendVideos;
    json::List<media::PartitionVideo> NewVideos;
    std::int64_t TopOffsetId = 0;
    std::int64_t BottomOffsetId = 0;
};

struct PartitionTag {
    std::int32_t TagId = 0;
    json::Text TagName;
    std::int32_t SubPartitionId = 0;
    json::Text SubPartitionName;
    std::int32_t PartitionId = 0;
    json::Text PartitionName;
};

}  // namespace rz::bilibili::media

RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcArea)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcSeries)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcInformationStat)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcSeason)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcEpisodeStat)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcModuleReport)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcEpisodeDetail)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcDetailModuleData)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcDetailModule)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcPlayerDialog)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcIndex)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcCelebrity)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcPublishInformation)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcRating)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcProgress)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcUserStatus)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcStaff)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcActivityTab)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcDetailResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PlayerWbiResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::VideoFormat)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PlayerInformation)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::SubtitleIndexItem)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::SubtitleIndexResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::SubtitleViewResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::SubtitleItem)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::SubtitleDetailResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::VideoPagePart)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::Rights)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::VideoEpisodeArc)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::VideoEpisode)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::VideoPageSection)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::UgcSeason)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::VideoPageVideo)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::Level_Info)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::Vip)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::VideoPageAuthorDetail)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::VideoPageAuthor)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::VideoPageRelated)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::VideoPageTag)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::VideoPageResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::TimeLineEpisode)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcTimeLineItem)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcTimeLineResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcIndexFilterValue)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcIndexFilter)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcIndexOrder)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcIndexConditionResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcIndexFirstEpisode)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcIndexItem)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PgcIndexResultResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PlayerArgs)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::OverflowReason)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::OverflowFlyoutItem)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::VideoArgs)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::RecommendCard)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::RecommendVideoResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::VideoPartition)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PartitionVideo)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::SubPartition)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PartitionTag)
