// Descriptors and codecs of the records declared in UserRecords.h.
#include "clients/bilibili/rest/UserRecords.h"

RZ_RECORD(rz::bilibili::user::MessageItem,
          RZ_FIELD_AS(Id, "id"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::MessageItem)

RZ_RECORD(rz::bilibili::user::MessageItemDetail,
          RZ_FIELD_AS(Type, "type"),
          RZ_FIELD_AS(Business, "business"),
          RZ_FIELD_AS(BusinessId, "business_id"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Image, "image"),
          RZ_FIELD_AS(Uri, "uri"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::MessageItemDetail)

RZ_RECORD(rz::bilibili::user::MessageUser,
          RZ_FIELD_AS(UserId, "mid"),
          RZ_FIELD_AS(IsFans, "fans"),
          RZ_FIELD_AS(UserName, "nickname"),
          RZ_FIELD_AS(Avatar, "avatar"),
          RZ_FIELD_AS(IsFollow, "follow"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::MessageUser)

RZ_RECORD(rz::bilibili::user::MessageCursor,
          RZ_FIELD_AS(IsEnd, "is_end"),
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Time, "time"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::MessageCursor)

RZ_RECORD(rz::bilibili::user::AtMessageItemDetail,
          RZ_FIELD_AS(SubjectId, "subject_id"),
          RZ_FIELD_AS(SourceId, "source_id"),
          RZ_FIELD_AS(SourceContent, "source_content"),
          RZ_FIELD_AS(AtDetails, "at_details"),
          RZ_FIELD_AS(Type, "type"),
          RZ_FIELD_AS(Business, "business"),
          RZ_FIELD_AS(BusinessId, "business_id"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Image, "image"),
          RZ_FIELD_AS(Uri, "uri"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::AtMessageItemDetail)

RZ_RECORD(rz::bilibili::user::AtMessageItem,
          RZ_FIELD_AS(User, "user"),
          RZ_FIELD_AS(Item, "item"),
          RZ_FIELD_AS(AtTime, "at_time"),
          RZ_FIELD_AS(Id, "id"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::AtMessageItem)

RZ_RECORD(rz::bilibili::user::AtMessageResponse,
          RZ_FIELD_AS(Cursor, "cursor"),
          RZ_FIELD_AS(Items, "items"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::AtMessageResponse)

RZ_RECORD(rz::bilibili::user::LikeMessageItemDetail,
          RZ_FIELD_AS(ItemId, "item_id"),
          RZ_FIELD_AS(Description, "desc"),
          RZ_FIELD_AS(Type, "type"),
          RZ_FIELD_AS(Business, "business"),
          RZ_FIELD_AS(BusinessId, "business_id"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Image, "image"),
          RZ_FIELD_AS(Uri, "uri"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::LikeMessageItemDetail)

RZ_RECORD(rz::bilibili::user::LikeMessageItem,
          RZ_FIELD_AS(Users, "users"),
          RZ_FIELD_AS(Item, "item"),
          RZ_FIELD_AS(Count, "counts"),
          RZ_FIELD_AS(LikeTime, "like_time"),
          RZ_FIELD_AS(IsLatest, "IsLatest"),
          RZ_FIELD_AS(Id, "id"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::LikeMessageItem)

RZ_RECORD(rz::bilibili::user::LikeMesageLatest,
          RZ_FIELD_AS(Items, "items"),
          RZ_FIELD_AS(LastViewTime, "last_view_at"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::LikeMesageLatest)

RZ_RECORD(rz::bilibili::user::LikeMessageTotal,
          RZ_FIELD_AS(Cursor, "cursor"),
          RZ_FIELD_AS(Items, "items"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::LikeMessageTotal)

RZ_RECORD(rz::bilibili::user::LikeMessageResponse,
          RZ_FIELD_AS(Latest, "lastest"),
          RZ_FIELD_AS(Total, "total"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::LikeMessageResponse)

RZ_RECORD(rz::bilibili::user::ReplyMessageItemDetail,
          RZ_FIELD_AS(Description, "desc"),
          RZ_FIELD_AS(SubjectId, "subject_id"),
          RZ_FIELD_AS(SourceId, "source_id"),
          RZ_FIELD_AS(SourceContent, "source_content"),
          RZ_FIELD_AS(AtDetails, "at_details"),
          RZ_FIELD_AS(Type, "type"),
          RZ_FIELD_AS(Business, "business"),
          RZ_FIELD_AS(BusinessId, "business_id"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Image, "image"),
          RZ_FIELD_AS(Uri, "uri"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::ReplyMessageItemDetail)

RZ_RECORD(rz::bilibili::user::ReplyMessageItem,
          RZ_FIELD_AS(User, "user"),
          RZ_FIELD_AS(Item, "item"),
          RZ_FIELD_AS(Counts, "counts"),
          RZ_FIELD_AS(IsMultiple, "is_multi"),
          RZ_FIELD_AS(ReplyTime, "reply_time"),
          RZ_FIELD_AS(Id, "id"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::ReplyMessageItem)

RZ_RECORD(rz::bilibili::user::ReplyMessageResponse,
          RZ_FIELD_AS(Cursor, "cursor"),
          RZ_FIELD_AS(Items, "items"),
          RZ_FIELD_AS(LastViewTime, "last_view_at"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::ReplyMessageResponse)

RZ_RECORD(rz::bilibili::user::UnreadMessage,
          RZ_FIELD_AS(At, "at"),
          RZ_FIELD_AS(Chat, "chat"),
          RZ_FIELD_AS(Like, "like"),
          RZ_FIELD_AS(Reply, "reply"),
          RZ_FIELD_AS(SystemMessage, "sys_msg"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::UnreadMessage)

RZ_RECORD(rz::bilibili::user::BiliChatMsg,
          RZ_FIELD_AS(SenderUid, "sender_uid"),
          RZ_FIELD_AS(ReceiverId, "receiver_id"),
          RZ_FIELD_AS(Content, "content"),
          RZ_FIELD_AS(Timestamp, "timestamp"),
          RZ_FIELD_AS(Key, "msg_key"),
          RZ_FIELD_AS(Type, "msg_type"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::BiliChatMsg)

RZ_RECORD(rz::bilibili::user::BiliChatSession,
          RZ_FIELD_AS(TalkerId, "talker_id"),
          RZ_FIELD_AS(SessionType, "session_type"),
          RZ_FIELD_AS(IsFollow, "is_follow"),
          RZ_FIELD_AS(DoNotDisturb, "is_dnd"),
          RZ_FIELD_AS(SessionTimestamp, "session_ts"),
          RZ_FIELD_AS(UnreadCount, "unread_count"),
          RZ_FIELD_AS(LastMessage, "last_msg"),
          RZ_FIELD_AS(SystemMessageType, "system_msg_type"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::BiliChatSession)

RZ_RECORD(rz::bilibili::user::PublisherInfo,
          RZ_FIELD_AS(UserId, "mid"),
          RZ_FIELD_AS(Publisher, "name"),
          RZ_FIELD_AS(PublisherAvatar, "face"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::PublisherInfo)

RZ_RECORD(rz::bilibili::user::Vip,
          RZ_FIELD_AS(Type, "type"),
          RZ_FIELD_AS(Status, "status"),
          RZ_FIELD_AS(DueDate, "due_date"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::Vip)

RZ_RECORD(rz::bilibili::user::BiliChatUser,
          RZ_FIELD_AS(Level, "level"),
          RZ_FIELD_AS(Sex, "sex"),
          RZ_FIELD_AS(Vip, "vip"),
          RZ_FIELD_AS(UserId, "mid"),
          RZ_FIELD_AS(Publisher, "name"),
          RZ_FIELD_AS(PublisherAvatar, "face"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::BiliChatUser)

RZ_RECORD(rz::bilibili::user::ChatEmoteInfo,
          RZ_FIELD_AS(Text, "text"),
          RZ_FIELD_AS(Url, "url"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::ChatEmoteInfo)

RZ_RECORD(rz::bilibili::user::ChatMessageResponse,
          RZ_FIELD_AS(MessageList, "messages"),
          RZ_FIELD_AS(HasMore, "has_more"),
          RZ_FIELD_AS(MinSeqNo, "min_seqno"),
          RZ_FIELD_AS(MaxSeqNo, "max_seqno"),
          RZ_FIELD_AS(EmoteInfos, "e_infos"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::ChatMessageResponse)

RZ_RECORD(rz::bilibili::user::ChatSessionListResponse,
          RZ_FIELD_AS(SessionList, "session_list"),
          RZ_FIELD_AS(HasMore, "has_more"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::ChatSessionListResponse)

RZ_RECORD(rz::bilibili::user::SendMessageResponse,
          RZ_FIELD_AS(Content, "msg_content"),
          RZ_FIELD_AS(EmoteInfos, "e_infos"),
          RZ_FIELD_AS(Key, "msg_key"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::SendMessageResponse)

RZ_RECORD(rz::bilibili::user::SendChatMessageContent,
          RZ_FIELD_AS(Content, "content"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::SendChatMessageContent)

RZ_RECORD(rz::bilibili::user::RelatedTag,
          RZ_FIELD_AS(TagId, "tagid"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(Count, "count"),
          RZ_FIELD_AS(Tip, "tip"))
RZ_JSON_DEFINE_KEYED_RECORD(rz::bilibili::user::RelatedTag, TagId)

RZ_RECORD(rz::bilibili::user::RelatedUserVip,
          RZ_FIELD_AS(Type, "type"),
          RZ_FIELD_AS(Status, "vipStatus"),
          RZ_FIELD_AS(DueDate, "vipDueDate"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::RelatedUserVip)

RZ_RECORD(rz::bilibili::user::RelatedUser,
          RZ_FIELD_AS(UserId, "mid"),
          RZ_FIELD_AS(Attribute, "attribute"),
          RZ_FIELD_AS(StartTime, "mtime"),
          RZ_FIELD_AS(Special, "special"),
          RZ_FIELD_AS(Name, "uname"),
          RZ_FIELD_AS(Avatar, "face"),
          RZ_FIELD_AS(Sign, "sign"),
          RZ_FIELD_AS(Vip, "vip"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::RelatedUser)

RZ_RECORD(rz::bilibili::user::RelatedUserResponse,
          RZ_FIELD_AS(UserList, "list"),
          RZ_FIELD_AS(TotalCount, "total"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::RelatedUserResponse)

RZ_RECORD(rz::bilibili::user::UserRelationResponse,
          RZ_FIELD_AS(UserId, "mid"),
          RZ_FIELD_AS(FollowTime, "mtime"),
          RZ_FIELD_AS(Type, "attribute"),
          RZ_FIELD_AS(IsSpecialFollow, "special"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::UserRelationResponse)

RZ_RECORD(rz::bilibili::user::FavoriteListDetail,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(OriginId, "fid"),
          RZ_FIELD_AS(Mid, "mid"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Cover, "cover"),
          RZ_FIELD_AS(Publisher, "upper"),
          RZ_FIELD_AS(Description, "intro"),
          RZ_FIELD_AS(CreateTime, "ctime"),
          RZ_FIELD_AS(CollectTime, "mtime"),
          RZ_FIELD_AS(FavoriteState, "fav_state"),
          RZ_FIELD_AS(MediaCount, "media_count"),
          RZ_FIELD_AS(ViewCount, "view_count"),
          RZ_FIELD_AS(Type, "type"),
          RZ_FIELD_AS(Link, "link"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::FavoriteListDetail)

RZ_RECORD(rz::bilibili::user::FavoriteMediaList,
          RZ_FIELD_AS(Count, "count"),
          RZ_FIELD_AS(List, "list"),
          RZ_FIELD_AS(HasMore, "has_more"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::FavoriteMediaList)

RZ_RECORD(rz::bilibili::user::FavoriteFolder,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(MediaList, "mediaListResponse"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::FavoriteFolder)

RZ_RECORD(rz::bilibili::user::FavoriteMediaStat,
          RZ_FIELD_AS(FavoriteCount, "collect"),
          RZ_FIELD_AS(PlayCount, "play"),
          RZ_FIELD_AS(DanmakuCount, "danmaku"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::FavoriteMediaStat)

RZ_RECORD(rz::bilibili::user::FavoriteMedia,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Type, "type"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Cover, "cover"),
          RZ_FIELD_AS(Description, "intro"),
          RZ_FIELD_AS(Page, "page"),
          RZ_FIELD_AS(Duration, "duration"),
          RZ_FIELD_AS(Publisher, "upper"),
          RZ_FIELD_AS(IsValid, "attr"),
          RZ_FIELD_AS(Stat, "cnt_info"),
          RZ_FIELD_AS(Link, "link"),
          RZ_FIELD_AS(CreateTime, "ctime"),
          RZ_FIELD_AS(PublishTime, "pubtime"),
          RZ_FIELD_AS(FavoriteTime, "fav_time"),
          RZ_FIELD_AS(BvId, "bvid"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::FavoriteMedia)

RZ_RECORD(rz::bilibili::user::VideoFavoriteListResponse,
          RZ_FIELD_AS(Detail, "folder_detail"),
          RZ_FIELD_AS(Information, "info"),
          RZ_FIELD_AS(Medias, "medias"),
          RZ_FIELD_AS(HasMore, "has_more"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::VideoFavoriteListResponse)

RZ_RECORD(rz::bilibili::user::VideoFavoriteGalleryResponse,
          RZ_FIELD_AS(FavoriteFolderList, "space_infos"),
          RZ_FIELD_AS(DefaultFavoriteList, "default_folder"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::VideoFavoriteGalleryResponse)

RZ_RECORD(rz::bilibili::user::FavoriteMeta,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(FolderId, "fid"),
          RZ_FIELD_AS(UserId, "mid"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(FavoriteState, "fav_state"),
          RZ_FIELD_AS(MediaCount, "media_count"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::FavoriteMeta)

RZ_RECORD(rz::bilibili::user::FavoriteListResponse,
          RZ_FIELD_AS(Count, "count"),
          RZ_FIELD_AS(List, "list"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::FavoriteListResponse)

RZ_RECORD(rz::bilibili::user::FavoriteDetailListResponse,
          RZ_FIELD_AS(Count, "count"),
          RZ_FIELD_AS(List, "list"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::FavoriteDetailListResponse)

RZ_RECORD(rz::bilibili::user::FavoriteArticleItem,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Banner, "banner_url"),
          RZ_FIELD_AS(PublisherName, "name"),
          RZ_FIELD_AS(Images, "image_urls"),
          RZ_FIELD_AS(Summary, "summary"),
          RZ_FIELD_AS(CollectTime, "favorite_time"),
          RZ_FIELD_AS(Url, "uri"),
          RZ_FIELD_AS(PublisherId, "up_mid"),
          RZ_FIELD_AS(BadgeText, "badge"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::FavoriteArticleItem)

RZ_RECORD(rz::bilibili::user::ArticleFavoriteListResponse,
          RZ_FIELD_AS(Count, "count"),
          RZ_FIELD_AS(Items, "items"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::ArticleFavoriteListResponse)

RZ_RECORD(rz::bilibili::user::UgcSeasonStat,
          RZ_FIELD_AS(view, "view"),
          RZ_FIELD_AS(vt, "vt"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::UgcSeasonStat)

RZ_RECORD(rz::bilibili::user::UgcSeasonArchive,
          RZ_FIELD_AS(aid, "aid"),
          RZ_FIELD_AS(bvid, "bvid"),
          RZ_FIELD_AS(ctime, "ctime"),
          RZ_FIELD_AS(duration, "duration"),
          RZ_FIELD_AS(interactive_video, "interactive_video"),
          RZ_FIELD_AS(pic, "pic"),
          RZ_FIELD_AS(playback_position, "playback_position"),
          RZ_FIELD_AS(pubdate, "pubdate"),
          RZ_FIELD_AS(stat, "stat"),
          RZ_FIELD_AS(state, "state"),
          RZ_FIELD_AS(title, "title"),
          RZ_FIELD_AS(ugc_pay, "ugc_pay"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::UgcSeasonArchive)

RZ_RECORD(rz::bilibili::user::UgcSeasonPage,
          RZ_FIELD_AS(page_num, "page_num"),
          RZ_FIELD_AS(page_size, "page_size"),
          RZ_FIELD_AS(total, "total"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::UgcSeasonPage)

RZ_RECORD(rz::bilibili::user::UgcSeasonDetailResponse,
          RZ_FIELD_AS(archives, "archives"),
          RZ_FIELD_AS(page, "page"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::UgcSeasonDetailResponse)

RZ_RECORD(rz::bilibili::user::MyInfo,
          RZ_FIELD_AS(Mid, "mid"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(Sign, "sign"),
          RZ_FIELD_AS(Coins, "coins"),
          RZ_FIELD_AS(Birthday, "birthday"),
          RZ_FIELD_AS(Avatar, "face"),
          RZ_FIELD_AS(Gender, "sex"),
          RZ_FIELD_AS(Level, "level"),
          RZ_FIELD_AS(IsBlocking, "silence"),
          RZ_FIELD_AS(VIP, "vip"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::MyInfo)

RZ_RECORD(rz::bilibili::user::Mine,
          RZ_FIELD_AS(Mid, "mid"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(Avatar, "face"),
          RZ_FIELD_AS(CoinNumber, "coin"),
          RZ_FIELD_AS(BcoinCount, "bcoin"),
          RZ_FIELD_AS(Gender, "sex"),
          RZ_FIELD_AS(Level, "level"),
          RZ_FIELD_AS(DynamicCount, "dynamic"),
          RZ_FIELD_AS(FollowCount, "following"),
          RZ_FIELD_AS(FansCount, "follower"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::Mine)

RZ_RECORD(rz::bilibili::user::UserLevelInfo,
          RZ_FIELD_AS(CurrentLevel, "current_level"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::UserLevelInfo)

RZ_RECORD(rz::bilibili::user::UserCardDetail,
          RZ_FIELD_AS(Mid, "mid"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(Face, "face"),
          RZ_FIELD_AS(Fans, "fans"),
          RZ_FIELD_AS(Attention, "attention"),
          RZ_FIELD_AS(Sign, "sign"),
          RZ_FIELD_AS(Level, "level_info"),
          RZ_FIELD_AS(Vip, "vip"),
          RZ_FIELD_AS(IsSeniorMember, "is_senior_member"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::UserCardDetail)

RZ_RECORD(rz::bilibili::user::UserCardDetailResponse,
          RZ_FIELD_AS(Card, "card"),
          RZ_FIELD_AS(Following, "following"),
          RZ_FIELD_AS(FollowerCount, "follower"),
          RZ_FIELD_AS(LikeCount, "like_num"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::UserCardDetailResponse)

RZ_RECORD(rz::bilibili::user::PgcProgress,
          RZ_FIELD_AS(LastEpisodeId, "last_ep_id"),
          RZ_FIELD_AS(LastEpisodeIndex, "last_ep_index"),
          RZ_FIELD_AS(LastTime, "last_time"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::PgcProgress)

RZ_RECORD(rz::bilibili::user::PgcArea,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Name, "name"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::PgcArea)

RZ_RECORD(rz::bilibili::user::PgcEpisode,
          RZ_FIELD_AS(Cover, "cover"),
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(DisplayText, "index_show"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::PgcEpisode)

RZ_RECORD(rz::bilibili::user::PgcSeries,
          RZ_FIELD_AS(Id, "series_id"),
          RZ_FIELD_AS(Title, "series_title"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::PgcSeries)

RZ_RECORD(rz::bilibili::user::FavoritePgcItem,
          RZ_FIELD_AS(Areas, "areas"),
          RZ_FIELD_AS(BadgeText, "badge"),
          RZ_FIELD_AS(Cover, "cover"),
          RZ_FIELD_AS(IsFollow, "follow"),
          RZ_FIELD_AS(IsFinish, "is_finish"),
          RZ_FIELD_AS(CollectTime, "mtime"),
          RZ_FIELD_AS(NewEpisode, "new_ep"),
          RZ_FIELD_AS(Progress, "progress"),
          RZ_FIELD_AS(SeasonId, "season_id"),
          RZ_FIELD_AS(SeasonTypeName, "season_type_name"),
          RZ_FIELD_AS(Series, "series"),
          RZ_FIELD_AS(SquareCover, "square_cover"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Url, "url"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::FavoritePgcItem)

RZ_RECORD(rz::bilibili::user::PgcFavoriteListResponse,
          RZ_FIELD_AS(FollowList, "follow_list"),
          RZ_FIELD_AS(HasMore, "has_next"),
          RZ_FIELD_AS(Total, "total"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::PgcFavoriteListResponse)

RZ_RECORD(rz::bilibili::user::VideoStatusInfo,
          RZ_FIELD_AS(Aid, "aid"),
          RZ_FIELD_AS(PlayCount, "view"),
          RZ_FIELD_AS(DanmakuCount, "danmaku"),
          RZ_FIELD_AS(ReplyCount, "reply"),
          RZ_FIELD_AS(FavoriteCount, "favorite"),
          RZ_FIELD_AS(CoinCount, "coin"),
          RZ_FIELD_AS(ShareCount, "share"),
          RZ_FIELD_AS(CurrentRanking, "now_rank"),
          RZ_FIELD_AS(HistoryRanking, "his_rank"),
          RZ_FIELD_AS(LikeCount, "like"),
          RZ_FIELD_AS(DislikeCount, "dislike"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::VideoStatusInfo)

RZ_RECORD(rz::bilibili::user::ViewLaterVideo,
          RZ_FIELD_AS(Aid, "aid"),
          RZ_FIELD_AS(Videos, "videos"),
          RZ_FIELD_AS(TagId, "tid"),
          RZ_FIELD_AS(TagName, "tname"),
          RZ_FIELD_AS(Copyright, "copyright"),
          RZ_FIELD_AS(Cover, "pic"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(PublishTime, "pubdate"),
          RZ_FIELD_AS(CreateTime, "ctime"),
          RZ_FIELD_AS(Description, "desc"),
          RZ_FIELD_AS(State, "state"),
          RZ_FIELD_AS(Duration, "duration"),
          RZ_FIELD_AS(RedirectUrl, "redirect_url"),
          RZ_FIELD_AS(Owner, "owner"),
          RZ_FIELD_AS(Status, "stat"),
          RZ_FIELD_AS(Dynamic, "dynamic"),
          RZ_FIELD_AS(ShortLink, "short_link_v2"),
          RZ_FIELD_AS(PublishLocation, "pub_location"),
          RZ_FIELD_AS(Cid, "cid"),
          RZ_FIELD_AS(Progress, "progress"),
          RZ_FIELD_AS(AddAt, "add_at"),
          RZ_FIELD_AS(Bvid, "bvid"),
          RZ_FIELD_AS(PlayCountText, "view_text_1"),
          RZ_FIELD_AS(CardType, "card_type"),
          RZ_FIELD_AS(DanmakuText, "right_text"),
          RZ_FIELD_AS(VideoState, "arc_state"),
          RZ_FIELD_AS(PgcLabel, "pgc_label"),
          RZ_FIELD_AS(ShowUp, "show_up"),
          RZ_FIELD_AS(ForbidFavorite, "forbid_fav"),
          RZ_FIELD_AS(ForbidSort, "forbid_sort"),
          RZ_FIELD_AS(SeasonTitle, "season_title"),
          RZ_FIELD_AS(LongTitle, "long_title"),
          RZ_FIELD_AS(IndexTitle, "index_title"),
          RZ_FIELD_AS(FirstFrame, "first_frame"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::ViewLaterVideo)

RZ_RECORD(rz::bilibili::user::ViewLaterSetResponse,
          RZ_FIELD_AS(Count, "count"),
          RZ_FIELD_AS(List, "list"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::user::ViewLaterSetResponse)
