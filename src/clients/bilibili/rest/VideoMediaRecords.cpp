// Descriptors and codecs of the records declared in VideoMediaRecords.h.
#include "clients/bilibili/rest/VideoMediaRecords.h"

// Binds each member of the media records to its JSON key, then defines the codec from that list.
// The key strings are the wire format, so a member can be renamed freely but its key can't. Small
// differences matter: "favorite" and "favorites" feed two members of PgcInformationStat, and
// "subTitle", "View" and "Type" keep their capitals. The member friend_ maps to "friend" because
// that word is a C++ keyword. VideoPartition and PartitionVideo use the keyed macro, which also
// names a member (Tid and Parameter), so renaming either member means updating that argument as
// well.
RZ_RECORD(rz::bilibili::media::PgcArea,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Name, "name"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcArea)

RZ_RECORD(rz::bilibili::media::PgcSeries,
          RZ_FIELD_AS(Id, "series_id"),
          RZ_FIELD_AS(Title, "series_title"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcSeries)

RZ_RECORD(rz::bilibili::media::PgcInformationStat,
          RZ_FIELD_AS(CoinCount, "coins"),
          RZ_FIELD_AS(DanmakuCount, "danmakus"),
          RZ_FIELD_AS(FavoriteCount, "favorite"),
          RZ_FIELD_AS(SeriesFavoriteCount, "favorites"),
          RZ_FIELD_AS(FollowerDisplayText, "followers"),
          RZ_FIELD_AS(LikeCount, "likes"),
          RZ_FIELD_AS(PlayDisplayText, "play"),
          RZ_FIELD_AS(ReplyCount, "reply"),
          RZ_FIELD_AS(ShareCount, "share"),
          RZ_FIELD_AS(PlayCount, "views"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcInformationStat)

RZ_RECORD(rz::bilibili::media::PgcSeason,
          RZ_FIELD_AS(Badge, "badge"),
          RZ_FIELD_AS(Cover, "cover"),
          RZ_FIELD_AS(IsNew, "is_new"),
          RZ_FIELD_AS(Link, "link"),
          RZ_FIELD_AS(SeasonId, "season_id"),
          RZ_FIELD_AS(SeasonTitle, "season_title"),
          RZ_FIELD_AS(Title, "title"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcSeason)

RZ_RECORD(rz::bilibili::media::PgcEpisodeStat,
          RZ_FIELD_AS(CoinCount, "coin"),
          RZ_FIELD_AS(DanmakuCount, "danmakus"),
          RZ_FIELD_AS(LikeCount, "likes"),
          RZ_FIELD_AS(PlayCount, "play"),
          RZ_FIELD_AS(ReplyCount, "reply"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcEpisodeStat)

RZ_RECORD(rz::bilibili::media::PgcModuleReport,
          RZ_FIELD_AS(Aid, "aid"),
          RZ_FIELD_AS(EpisodeTitle, "ep_title"),
          RZ_FIELD_AS(EpisodeId, "epid"),
          RZ_FIELD_AS(SeasonId, "season_id"),
          RZ_FIELD_AS(SeasonType, "season_type"),
          RZ_FIELD_AS(SectionId, "section_id"),
          RZ_FIELD_AS(SectionType, "section_type"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcModuleReport)

RZ_RECORD(rz::bilibili::media::PgcEpisodeDetail,
          RZ_FIELD_AS(Aid, "aid"),
          RZ_FIELD_AS(BvId, "bvid"),
          RZ_FIELD_AS(PartId, "cid"),
          RZ_FIELD_AS(Cover, "cover"),
          RZ_FIELD_AS(Duration, "duration"),
          RZ_FIELD_AS(Index, "ep_index"),
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Link, "link"),
          RZ_FIELD_AS(LongTitle, "long_title"),
          RZ_FIELD_AS(PublishTime, "pub_time"),
          RZ_FIELD_AS(IsPV, "pv"),
          RZ_FIELD_AS(SectionIndex, "section_index"),
          RZ_FIELD_AS(ShareTitle, "share_copy"),
          RZ_FIELD_AS(ShareUrl, "share_url"),
          RZ_FIELD_AS(ShortLink, "short_link"),
          RZ_FIELD_AS(Status, "status"),
          RZ_FIELD_AS(Subtitle, "subtitle"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Report, "report"),
          RZ_FIELD_AS(BadgeText, "badge"),
          RZ_FIELD_AS(Stat, "stat"),
          RZ_FIELD_AS(Dimension, "dimension"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcEpisodeDetail)

RZ_RECORD(rz::bilibili::media::PgcDetailModuleData,
          RZ_FIELD_AS(Episodes, "episodes"),
          RZ_FIELD_AS(Seasons, "seasons"),
          RZ_FIELD_AS(Id, "id"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcDetailModuleData)

RZ_RECORD(rz::bilibili::media::PgcDetailModule,
          RZ_FIELD_AS(Data, "data"),
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Style, "style"),
          RZ_FIELD_AS(Title, "title"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcDetailModule)

RZ_RECORD(rz::bilibili::media::PgcPlayerDialog,
          RZ_FIELD_AS(Code, "code"),
          RZ_FIELD_AS(Message, "msg"),
          RZ_FIELD_AS(Type, "type"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcPlayerDialog)

RZ_RECORD(rz::bilibili::media::PgcIndex,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(Url, "url"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcIndex)

RZ_RECORD(rz::bilibili::media::PgcCelebrity,
          RZ_FIELD_AS(Avatar, "avatar"),
          RZ_FIELD_AS(Description, "desc"),
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(ShortDescription, "short_desc"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcCelebrity)

RZ_RECORD(rz::bilibili::media::PgcPublishInformation,
          RZ_FIELD_AS(IsFinish, "is_finish"),
          RZ_FIELD_AS(IsStarted, "is_started"),
          RZ_FIELD_AS(PublishTime, "pub_time"),
          RZ_FIELD_AS(DisplayPublishTime, "pub_time_show"),
          RZ_FIELD_AS(DisplayReleaseDate, "release_date_show"),
          RZ_FIELD_AS(DisplayProgress, "time_length_show"),
          RZ_FIELD_AS(UnknowPublishDate, "unknow_pub_date"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcPublishInformation)

RZ_RECORD(rz::bilibili::media::PgcRating,
          RZ_FIELD_AS(Count, "count"),
          RZ_FIELD_AS(Score, "score"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcRating)

RZ_RECORD(rz::bilibili::media::PgcProgress,
          RZ_FIELD_AS(LastEpisodeId, "last_ep_id"),
          RZ_FIELD_AS(LastEpisodeIndex, "last_ep_index"),
          RZ_FIELD_AS(LastTime, "last_time"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcProgress)

RZ_RECORD(rz::bilibili::media::PgcUserStatus,
          RZ_FIELD_AS(IsFollow, "follow"),
          RZ_FIELD_AS(Pay, "pay"),
          RZ_FIELD_AS(Progress, "progress"),
          RZ_FIELD_AS(IsVip, "vip"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcUserStatus)

RZ_RECORD(rz::bilibili::media::PgcStaff,
          RZ_FIELD_AS(Information, "info"),
          RZ_FIELD_AS(Title, "title"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcStaff)

RZ_RECORD(rz::bilibili::media::PgcActivityTab,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Link, "link"),
          RZ_FIELD_AS(DisplayName, "show_name"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Type, "type"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcActivityTab)

RZ_RECORD(rz::bilibili::media::PgcDetailResponse,
          RZ_FIELD_AS(Actor, "actor"),
          RZ_FIELD_AS(Alias, "alias"),
          RZ_FIELD_AS(Areas, "areas"),
          RZ_FIELD_AS(BadgeText, "badge"),
          RZ_FIELD_AS(Cover, "cover"),
          RZ_FIELD_AS(DynamicSubtitle, "dynamic_subtitle"),
          RZ_FIELD_AS(Evaluate, "evaluate"),
          RZ_FIELD_AS(Link, "link"),
          RZ_FIELD_AS(MediaId, "media_id"),
          RZ_FIELD_AS(Mode, "mode"),
          RZ_FIELD_AS(Modules, "modules"),
          RZ_FIELD_AS(OriginName, "origin_name"),
          RZ_FIELD_AS(PublishInformation, "publish"),
          RZ_FIELD_AS(SeasonId, "season_id"),
          RZ_FIELD_AS(SeasonTitle, "season_title"),
          RZ_FIELD_AS(Series, "series"),
          RZ_FIELD_AS(ShareTitle, "share_copy"),
          RZ_FIELD_AS(ShareUrl, "share_url"),
          RZ_FIELD_AS(ShortLink, "short_link"),
          RZ_FIELD_AS(SquareCover, "square_cover"),
          RZ_FIELD_AS(Staff, "staff"),
          RZ_FIELD_AS(InformationStat, "stat"),
          RZ_FIELD_AS(Status, "status"),
          RZ_FIELD_AS(IndexList, "styles"),
          RZ_FIELD_AS(Subtitle, "subtitle"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(TotalCount, "total"),
          RZ_FIELD_AS(Type, "type"),
          RZ_FIELD_AS(TypeDescription, "type_desc"),
          RZ_FIELD_AS(TypeName, "type_name"),
          RZ_FIELD_AS(UserStatus, "user_status"),
          RZ_FIELD_AS(ActivityTab, "activity_tab"),
          RZ_FIELD_AS(Rating, "rating"),
          RZ_FIELD_AS(Celebrity, "celebrity"),
          RZ_FIELD_AS(Warning, "dialog"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcDetailResponse)

RZ_RECORD(rz::bilibili::media::PlayerWbiResponse,
          RZ_FIELD_AS(aid, "aid"),
          RZ_FIELD_AS(bvid, "bvid"),
          RZ_FIELD_AS(cid, "cid"),
          RZ_FIELD_AS(is_owner, "is_owner"),
          RZ_FIELD_AS(last_play_time, "last_play_time"),
          RZ_FIELD_AS(last_play_cid, "last_play_cid"),
          RZ_FIELD_AS(online_count, "online_count"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PlayerWbiResponse)

RZ_RECORD(rz::bilibili::media::VideoFormat,
          RZ_FIELD_AS(Quality, "quality"),
          RZ_FIELD_AS(Format, "format"),
          RZ_FIELD_AS(Description, "new_description"),
          RZ_FIELD_AS(Superscript, "superscript"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::VideoFormat)

RZ_RECORD(rz::bilibili::media::PlayerInformation,
          RZ_FIELD_AS(Quality, "quality"),
          RZ_FIELD_AS(Format, "format"),
          RZ_FIELD_AS(Duration, "timelength"),
          RZ_FIELD_AS(AcceptDescription, "accept_description"),
          RZ_FIELD_AS(AcceptQualities, "accept_quality"),
          RZ_FIELD_AS(CodecId, "video_codecid"),
          RZ_FIELD_AS(VideoInformation, "dash"),
          RZ_FIELD_AS(FlvInformation, "durl"),
          RZ_FIELD_AS(SupportFormats, "support_formats"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PlayerInformation)

RZ_RECORD(rz::bilibili::media::SubtitleIndexItem,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Language, "lan"),
          RZ_FIELD_AS(DisplayLanguage, "lan_doc"),
          RZ_FIELD_AS(Url, "subtitle_url"),
          RZ_FIELD_AS(Type, "type"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::SubtitleIndexItem)

RZ_RECORD(rz::bilibili::media::SubtitleIndexResponse,
          RZ_FIELD_AS(AllowSubmit, "allow_submit"),
          RZ_FIELD_AS(Subtitles, "subtitles"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::SubtitleIndexResponse)

RZ_RECORD(rz::bilibili::media::SubtitleViewResponse,
          RZ_FIELD_AS(Subtitle, "subtitle"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::SubtitleViewResponse)

RZ_RECORD(rz::bilibili::media::SubtitleItem,
          RZ_FIELD_AS(From, "from"),
          RZ_FIELD_AS(To, "to"),
          RZ_FIELD_AS(Content, "content"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::SubtitleItem)

RZ_RECORD(rz::bilibili::media::SubtitleDetailResponse,
          RZ_FIELD_AS(Body, "body"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::SubtitleDetailResponse)

RZ_RECORD(rz::bilibili::media::VideoPagePart,
          RZ_FIELD_AS(cid, "cid"),
          RZ_FIELD_AS(page, "page"),
          RZ_FIELD_AS(from, "from"),
          RZ_FIELD_AS(part, "part"),
          RZ_FIELD_AS(duration, "duration"),
          RZ_FIELD_AS(vid, "vid"),
          RZ_FIELD_AS(weblink, "weblink"),
          RZ_FIELD_AS(dimension, "dimension"),
          RZ_FIELD_AS(first_frame, "first_frame"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::VideoPagePart)

RZ_RECORD(rz::bilibili::media::Rights,
          RZ_FIELD_AS(is_stein_gate, "is_stein_gate"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::Rights)

RZ_RECORD(rz::bilibili::media::VideoEpisodeArc,
          RZ_FIELD_AS(aid, "aid"),
          RZ_FIELD_AS(videos, "videos"),
          RZ_FIELD_AS(copyright, "copyright"),
          RZ_FIELD_AS(pic, "pic"),
          RZ_FIELD_AS(title, "title"),
          RZ_FIELD_AS(pubdate, "pubdate"),
          RZ_FIELD_AS(ctime, "ctime"),
          RZ_FIELD_AS(desc, "desc"),
          RZ_FIELD_AS(state, "state"),
          RZ_FIELD_AS(duration, "duration"),
          RZ_FIELD_AS(author, "author"),
          RZ_FIELD_AS(stat, "stat"),
          RZ_FIELD_AS(dynamic, "dynamic"),
          RZ_FIELD_AS(is_chargeable_season, "is_chargeable_season"),
          RZ_FIELD_AS(is_blooper, "is_blooper"),
          RZ_FIELD_AS(enable_vt, "enable_vt"),
          RZ_FIELD_AS(vt_display, "vt_display"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::VideoEpisodeArc)

RZ_RECORD(rz::bilibili::media::VideoEpisode,
          RZ_FIELD_AS(season_id, "season_id"),
          RZ_FIELD_AS(section_id, "section_id"),
          RZ_FIELD_AS(id, "id"),
          RZ_FIELD_AS(aid, "aid"),
          RZ_FIELD_AS(cid, "cid"),
          RZ_FIELD_AS(title, "title"),
          RZ_FIELD_AS(attribute, "attribute"),
          RZ_FIELD_AS(arc, "arc"),
          RZ_FIELD_AS(bvid, "bvid"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::VideoEpisode)

RZ_RECORD(rz::bilibili::media::VideoPageSection,
          RZ_FIELD_AS(season_id, "season_id"),
          RZ_FIELD_AS(id, "id"),
          RZ_FIELD_AS(title, "title"),
          RZ_FIELD_AS(type, "type"),
          RZ_FIELD_AS(episodes, "episodes"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::VideoPageSection)

RZ_RECORD(rz::bilibili::media::UgcSeason,
          RZ_FIELD_AS(id, "id"),
          RZ_FIELD_AS(title, "title"),
          RZ_FIELD_AS(cover, "cover"),
          RZ_FIELD_AS(mid, "mid"),
          RZ_FIELD_AS(intro, "intro"),
          RZ_FIELD_AS(sign_state, "sign_state"),
          RZ_FIELD_AS(attribute, "attribute"),
          RZ_FIELD_AS(sections, "sections"),
          RZ_FIELD_AS(ep_count, "ep_count"),
          RZ_FIELD_AS(season_type, "season_type"),
          RZ_FIELD_AS(is_pay_season, "is_pay_season"),
          RZ_FIELD_AS(enable_vt, "enable_vt"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::UgcSeason)

RZ_RECORD(rz::bilibili::media::VideoPageVideo,
          RZ_FIELD_AS(bvid, "bvid"),
          RZ_FIELD_AS(aid, "aid"),
          RZ_FIELD_AS(videos, "videos"),
          RZ_FIELD_AS(tid, "tid"),
          RZ_FIELD_AS(tname, "tname"),
          RZ_FIELD_AS(copyright, "copyright"),
          RZ_FIELD_AS(pic, "pic"),
          RZ_FIELD_AS(title, "title"),
          RZ_FIELD_AS(pubdate, "pubdate"),
          RZ_FIELD_AS(ctime, "ctime"),
          RZ_FIELD_AS(desc, "desc"),
          RZ_FIELD_AS(state, "state"),
          RZ_FIELD_AS(duration, "duration"),
          RZ_FIELD_AS(owner, "owner"),
          RZ_FIELD_AS(stat, "stat"),
          RZ_FIELD_AS(ugc_season, "ugc_season"),
          RZ_FIELD_AS(dynamic, "dynamic"),
          RZ_FIELD_AS(cid, "cid"),
          RZ_FIELD_AS(dimension, "dimension"),
          RZ_FIELD_AS(teenage_mode, "teenage_mode"),
          RZ_FIELD_AS(is_chargeable_season, "is_chargeable_season"),
          RZ_FIELD_AS(is_story, "is_story"),
          RZ_FIELD_AS(is_upower_exclusive, "is_upower_exclusive"),
          RZ_FIELD_AS(is_upower_play, "is_upower_play"),
          RZ_FIELD_AS(is_upower_preview, "is_upower_preview"),
          RZ_FIELD_AS(enable_vt, "enable_vt"),
          RZ_FIELD_AS(vt_display, "vt_display"),
          RZ_FIELD_AS(no_cache, "no_cache"),
          RZ_FIELD_AS(pages, "pages"),
          RZ_FIELD_AS(need_jump_bv, "need_jump_bv"),
          RZ_FIELD_AS(disable_show_up_info, "disable_show_up_info"),
          RZ_FIELD_AS(is_story_play, "is_story_play"),
          RZ_FIELD_AS(rights, "rights"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::VideoPageVideo)

RZ_RECORD(rz::bilibili::media::Level_Info,
          RZ_FIELD_AS(current_level, "current_level"),
          RZ_FIELD_AS(current_min, "current_min"),
          RZ_FIELD_AS(current_exp, "current_exp"),
          RZ_FIELD_AS(next_exp, "next_exp"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::Level_Info)

RZ_RECORD(rz::bilibili::media::Vip,
          RZ_FIELD_AS(type, "type"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::Vip)

RZ_RECORD(rz::bilibili::media::VideoPageAuthorDetail,
          RZ_FIELD_AS(mid, "mid"),
          RZ_FIELD_AS(name, "name"),
          RZ_FIELD_AS(approve, "approve"),
          RZ_FIELD_AS(sex, "sex"),
          RZ_FIELD_AS(rank, "rank"),
          RZ_FIELD_AS(face, "face"),
          RZ_FIELD_AS(face_nft, "face_nft"),
          RZ_FIELD_AS(face_nft_type, "face_nft_type"),
          RZ_FIELD_AS(DisplayRank, "DisplayRank"),
          RZ_FIELD_AS(regtime, "regtime"),
          RZ_FIELD_AS(spacesta, "spacesta"),
          RZ_FIELD_AS(birthday, "birthday"),
          RZ_FIELD_AS(place, "place"),
          RZ_FIELD_AS(description, "description"),
          RZ_FIELD_AS(article, "article"),
          RZ_FIELD_AS(attentions, "attentions"),
          RZ_FIELD_AS(fans, "fans"),
          RZ_FIELD_AS(friend_, "friend"),
          RZ_FIELD_AS(attention, "attention"),
          RZ_FIELD_AS(sign, "sign"),
          RZ_FIELD_AS(level_info, "level_info"),
          RZ_FIELD_AS(vip, "vip"),
          RZ_FIELD_AS(is_senior_member, "is_senior_member"),
          RZ_FIELD_AS(name_render, "name_render"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::VideoPageAuthorDetail)

RZ_RECORD(rz::bilibili::media::VideoPageAuthor,
          RZ_FIELD_AS(card, "card"),
          RZ_FIELD_AS(following, "following"),
          RZ_FIELD_AS(archive_count, "archive_count"),
          RZ_FIELD_AS(article_count, "article_count"),
          RZ_FIELD_AS(follower, "follower"),
          RZ_FIELD_AS(like_num, "like_num"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::VideoPageAuthor)

RZ_RECORD(rz::bilibili::media::VideoPageRelated,
          RZ_FIELD_AS(aid, "aid"),
          RZ_FIELD_AS(videos, "videos"),
          RZ_FIELD_AS(tid, "tid"),
          RZ_FIELD_AS(tname, "tname"),
          RZ_FIELD_AS(copyright, "copyright"),
          RZ_FIELD_AS(pic, "pic"),
          RZ_FIELD_AS(title, "title"),
          RZ_FIELD_AS(pubdate, "pubdate"),
          RZ_FIELD_AS(ctime, "ctime"),
          RZ_FIELD_AS(desc, "desc"),
          RZ_FIELD_AS(state, "state"),
          RZ_FIELD_AS(duration, "duration"),
          RZ_FIELD_AS(owner, "owner"),
          RZ_FIELD_AS(stat, "stat"),
          RZ_FIELD_AS(dynamic, "dynamic"),
          RZ_FIELD_AS(cid, "cid"),
          RZ_FIELD_AS(dimension, "dimension"),
          RZ_FIELD_AS(short_link_v2, "short_link_v2"),
          RZ_FIELD_AS(up_from_v2, "up_from_v2"),
          RZ_FIELD_AS(first_frame, "first_frame"),
          RZ_FIELD_AS(pub_location, "pub_location"),
          RZ_FIELD_AS(cover43, "cover43"),
          RZ_FIELD_AS(bvid, "bvid"),
          RZ_FIELD_AS(season_type, "season_type"),
          RZ_FIELD_AS(is_ogv, "is_ogv"),
          RZ_FIELD_AS(ogv_info, "ogv_info"),
          RZ_FIELD_AS(rcmd_reason, "rcmd_reason"),
          RZ_FIELD_AS(enable_vt, "enable_vt"),
          RZ_FIELD_AS(mission_id, "mission_id"),
          RZ_FIELD_AS(season_id, "season_id"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::VideoPageRelated)

RZ_RECORD(rz::bilibili::media::VideoPageTag,
          RZ_FIELD_AS(tag_id, "tag_id"),
          RZ_FIELD_AS(tag_name, "tag_name"),
          RZ_FIELD_AS(music_id, "music_id"),
          RZ_FIELD_AS(tag_type, "tag_type"),
          RZ_FIELD_AS(jump_url, "jump_url"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::VideoPageTag)

RZ_RECORD(rz::bilibili::media::VideoPageResponse,
          RZ_FIELD_AS(View, "View"),
          RZ_FIELD_AS(Card, "Card"),
          RZ_FIELD_AS(Tags, "Tags"),
          RZ_FIELD_AS(Related, "Related"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::VideoPageResponse)

RZ_RECORD(rz::bilibili::media::TimeLineEpisode,
          RZ_FIELD_AS(Cover, "cover"),
          RZ_FIELD_AS(EpisodeId, "episode_id"),
          RZ_FIELD_AS(IsFollow, "follow"),
          RZ_FIELD_AS(PublishIndex, "pub_index"),
          RZ_FIELD_AS(PublishTime, "pub_time"),
          RZ_FIELD_AS(PublishTimeStamp, "pub_ts"),
          RZ_FIELD_AS(IsPublished, "published"),
          RZ_FIELD_AS(SeasonId, "season_id"),
          RZ_FIELD_AS(SeasonType, "season_type"),
          RZ_FIELD_AS(SqureCover, "square_cover"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Url, "url"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::TimeLineEpisode)

RZ_RECORD(rz::bilibili::media::PgcTimeLineItem,
          RZ_FIELD_AS(Date, "date"),
          RZ_FIELD_AS(DateTimeStamp, "date_ts"),
          RZ_FIELD_AS(DayOfWeek, "day_of_week"),
          RZ_FIELD_AS(HolderText, "day_update_text"),
          RZ_FIELD_AS(Episodes, "episodes"),
          RZ_FIELD_AS(IsToday, "is_today"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcTimeLineItem)

RZ_RECORD(rz::bilibili::media::PgcTimeLineResponse,
          RZ_FIELD_AS(Subtitle, "current_time_text"),
          RZ_FIELD_AS(Data, "data"),
          RZ_FIELD_AS(Title, "navigation_title"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcTimeLineResponse)

RZ_RECORD(rz::bilibili::media::PgcIndexFilterValue,
          RZ_FIELD_AS(Keyword, "keyword"),
          RZ_FIELD_AS(Name, "name"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcIndexFilterValue)

RZ_RECORD(rz::bilibili::media::PgcIndexFilter,
          RZ_FIELD_AS(Field, "field"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(Values, "values"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcIndexFilter)

RZ_RECORD(rz::bilibili::media::PgcIndexOrder,
          RZ_FIELD_AS(Field, "field"),
          RZ_FIELD_AS(Name, "name"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcIndexOrder)

RZ_RECORD(rz::bilibili::media::PgcIndexConditionResponse,
          RZ_FIELD_AS(FilterList, "filter"),
          RZ_FIELD_AS(OrderList, "order"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcIndexConditionResponse)

RZ_RECORD(rz::bilibili::media::PgcIndexFirstEpisode,
          RZ_FIELD_AS(Cover, "cover"),
          RZ_FIELD_AS(EpisodeId, "ep_id"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcIndexFirstEpisode)

RZ_RECORD(rz::bilibili::media::PgcIndexItem,
          RZ_FIELD_AS(BadgeText, "badge"),
          RZ_FIELD_AS(Cover, "cover"),
          RZ_FIELD_AS(AdditionalText, "index_show"),
          RZ_FIELD_AS(IsFinish, "is_finish"),
          RZ_FIELD_AS(Link, "link"),
          RZ_FIELD_AS(MediaId, "media_id"),
          RZ_FIELD_AS(SeasonId, "season_id"),
          RZ_FIELD_AS(SeasonType, "season_type"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Subtitle, "subTitle"),
          RZ_FIELD_AS(FirstEpisode, "first_ep"),
          RZ_FIELD_AS(Score, "score"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcIndexItem)

RZ_RECORD(rz::bilibili::media::PgcIndexResultResponse,
          RZ_FIELD_AS(HasNext, "has_next"),
          RZ_FIELD_AS(List, "list"),
          RZ_FIELD_AS(PageNumber, "num"),
          RZ_FIELD_AS(PageSize, "size"),
          RZ_FIELD_AS(TotalCount, "total"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PgcIndexResultResponse)

RZ_RECORD(rz::bilibili::media::PlayerArgs,
          RZ_FIELD_AS(Aid, "aid"),
          RZ_FIELD_AS(Cid, "cid"),
          RZ_FIELD_AS(Type, "type"),
          RZ_FIELD_AS(Duration, "duration"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PlayerArgs)

RZ_RECORD(rz::bilibili::media::OverflowReason,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(Toast, "toast"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::OverflowReason)

RZ_RECORD(rz::bilibili::media::OverflowFlyoutItem,
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Type, "Type"),
          RZ_FIELD_AS(Icon, "icon"),
          RZ_FIELD_AS(Subtitle, "subtitle"),
          RZ_FIELD_AS(Reasons, "reasons"),
          RZ_FIELD_AS(Id, "id"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::OverflowFlyoutItem)

RZ_RECORD(rz::bilibili::media::VideoArgs,
          RZ_FIELD_AS(UpId, "up_id"),
          RZ_FIELD_AS(UpName, "up_name"),
          RZ_FIELD_AS(Rid, "rid"),
          RZ_FIELD_AS(Rname, "rname"),
          RZ_FIELD_AS(TagId, "tid"),
          RZ_FIELD_AS(TagName, "tname"),
          RZ_FIELD_AS(Aid, "aid"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::VideoArgs)

RZ_RECORD(rz::bilibili::media::RecommendCard,
          RZ_FIELD_AS(CardType, "card_type"),
          RZ_FIELD_AS(CardGoto, "card_goto"),
          RZ_FIELD_AS(Args, "args"),
          RZ_FIELD_AS(Idx, "idx"),
          RZ_FIELD_AS(Parameter, "param"),
          RZ_FIELD_AS(Cover, "cover"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(PlayerArgs, "player_args"),
          RZ_FIELD_AS(OverflowFlyout, "three_point_v2"),
          RZ_FIELD_AS(PlayCountText, "cover_left_text_1"),
          RZ_FIELD_AS(DanmakuCountText, "cover_left_text_2"),
          RZ_FIELD_AS(DurationText, "cover_right_text"),
          RZ_FIELD_AS(RecommendReason, "rcmd_reason"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::RecommendCard)

RZ_RECORD(rz::bilibili::media::RecommendVideoResponse,
          RZ_FIELD_AS(Items, "items"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::RecommendVideoResponse)

RZ_RECORD(rz::bilibili::media::VideoPartition,
          RZ_FIELD_AS(Tid, "tid"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(Logo, "logo"),
          RZ_FIELD_AS(Uri, "uri"),
          RZ_FIELD_AS(Children, "children"),
          RZ_FIELD_AS(IsBangumi, "is_bangumi"))
RZ_JSON_DEFINE_KEYED_RECORD(rz::bilibili::media::VideoPartition, Tid)

RZ_RECORD(rz::bilibili::media::PartitionVideo,
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(PublishDateTime, "pubdate"),
          RZ_FIELD_AS(Duration, "duration"),
          RZ_FIELD_AS(Cover, "cover"),
          RZ_FIELD_AS(Uri, "uri"),
          RZ_FIELD_AS(Parameter, "param"),
          RZ_FIELD_AS(Type, "goto"),
          RZ_FIELD_AS(Publisher, "name"),
          RZ_FIELD_AS(PublisherAvatar, "face"),
          RZ_FIELD_AS(PlayCount, "play"),
          RZ_FIELD_AS(DanmakuCount, "danmaku"),
          RZ_FIELD_AS(ReplyCount, "reply"),
          RZ_FIELD_AS(FavouriteCount, "favourite"),
          RZ_FIELD_AS(PartitionId, "rid"),
          RZ_FIELD_AS(PartitionName, "rname"),
          RZ_FIELD_AS(LikeCount, "like"))
RZ_JSON_DEFINE_KEYED_RECORD(rz::bilibili::media::PartitionVideo, Parameter)

RZ_RECORD(rz::bilibili::media::SubPartition,
          RZ_FIELD_AS(RecommendVideos, "recommend"),
          RZ_FIELD_AS(NewVideos, "new"),
          RZ_FIELD_AS(TopOffsetId, "ctop"),
          RZ_FIELD_AS(BottomOffsetId, "cbottom"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::SubPartition)

RZ_RECORD(rz::bilibili::media::PartitionTag,
          RZ_FIELD_AS(TagId, "tid"),
          RZ_FIELD_AS(TagName, "tname"),
          RZ_FIELD_AS(SubPartitionId, "rid"),
          RZ_FIELD_AS(SubPartitionName, "rname"),
          RZ_FIELD_AS(PartitionId, "reid"),
          RZ_FIELD_AS(PartitionName, "rename"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::PartitionTag)
