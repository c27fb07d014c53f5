// Descriptors and codecs of the records declared in LiveMediaRecords.h.
#include "clients/bilibili/rest/LiveMediaRecords.h"

// Pairs each record member with its JSON key and defines the codec built on that list, so a member
// missing here is not part of the record's JSON form. The quoted keys are the service's own
// spelling and must stay exact: the room id is "id" in LiveRoomCard, "roomid" in LiveFeedRoom and
// "room_id" in LiveRoomInformation. The descriptors of LiveRoomCard and LiveFeedRoom repeat the
// members inherited from LiveRoomBase after their own, so a new base member goes into three lists.
// LiveQualityDescription, LiveAreaGroup and LiveAreaDetailTag are keyed records, and their
// definition also names the key member.
RZ_RECORD(rz::bilibili::media::LiveCoverContent,
          RZ_FIELD_AS(Text, "text"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveCoverContent)

RZ_RECORD(rz::bilibili::media::LiveQualityDescription,
          RZ_FIELD_AS(Quality, "qn"),
          RZ_FIELD_AS(Description, "desc"))
RZ_JSON_DEFINE_KEYED_RECORD(rz::bilibili::media::LiveQualityDescription, Quality)

RZ_RECORD(rz::bilibili::media::LiveRoomBase,
          RZ_FIELD_AS(UserId, "uid"),
          RZ_FIELD_AS(Cover, "cover"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(QualityDescriptionList, "quality_description"),
          RZ_FIELD_AS(SessionId, "session_id"),
          RZ_FIELD_AS(GroupId, "group_id"),
          RZ_FIELD_AS(ViewerCount, "online"),
          RZ_FIELD_AS(PlayUrl, "play_url"),
          RZ_FIELD_AS(H265PlayUrl, "play_url_h265"),
          RZ_FIELD_AS(CurrentQuality, "current_quality"),
          RZ_FIELD_AS(PkId, "pk_id"),
          RZ_FIELD_AS(Link, "link"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveRoomBase)

RZ_RECORD(rz::bilibili::media::LiveFeedbackReason,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(IdType, "id_type"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveFeedbackReason)

RZ_RECORD(rz::bilibili::media::LiveFeedback,
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Subtitle, "subtitle"),
          RZ_FIELD_AS(Type, "type"),
          RZ_FIELD_AS(Reasons, "reasons"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveFeedback)

RZ_RECORD(rz::bilibili::media::LiveRoomCard,
          RZ_FIELD_AS(RoomId, "id"),
          RZ_FIELD_AS(AreaId, "area_id"),
          RZ_FIELD_AS(AreaName, "area_name"),
          RZ_FIELD_AS(ParentAreaId, "parent_area_id"),
          RZ_FIELD_AS(ParentAreaName, "parent_area_name"),
          RZ_FIELD_AS(CoverLeftContent, "cover_left_style"),
          RZ_FIELD_AS(CoverRightContent, "cover_right_style"),
          RZ_FIELD_AS(Feedback, "feedback"),
          RZ_FIELD_AS(Index, "index"),
          RZ_FIELD_AS(IsHideFeedback, "is_hide_feedback"),
          RZ_FIELD_AS(UpName, "uname"),
          RZ_FIELD_AS(UserId, "uid"),
          RZ_FIELD_AS(Cover, "cover"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(QualityDescriptionList, "quality_description"),
          RZ_FIELD_AS(SessionId, "session_id"),
          RZ_FIELD_AS(GroupId, "group_id"),
          RZ_FIELD_AS(ViewerCount, "online"),
          RZ_FIELD_AS(PlayUrl, "play_url"),
          RZ_FIELD_AS(H265PlayUrl, "play_url_h265"),
          RZ_FIELD_AS(CurrentQuality, "current_quality"),
          RZ_FIELD_AS(PkId, "pk_id"),
          RZ_FIELD_AS(Link, "link"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveRoomCard)

RZ_RECORD(rz::bilibili::media::LiveFeedRoom,
          RZ_FIELD_AS(RoomId, "roomid"),
          RZ_FIELD_AS(UserName, "uname"),
          RZ_FIELD_AS(UserAvatar, "face"),
          RZ_FIELD_AS(LiveStartTime, "live_time"),
          RZ_FIELD_AS(AreaId, "area_v2_id"),
          RZ_FIELD_AS(AreaName, "area_v2_name"),
          RZ_FIELD_AS(ParentAreaName, "area_v2_parent_name"),
          RZ_FIELD_AS(ParentAreaId, "area_v2_parent_id"),
          RZ_FIELD_AS(LiveTagName, "live_tag_name"),
          RZ_FIELD_AS(SpecialAttention, "special_attention"),
          RZ_FIELD_AS(OfficialVerify, "official_verify"),
          RZ_FIELD_AS(UserId, "uid"),
          RZ_FIELD_AS(Cover, "cover"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(QualityDescriptionList, "quality_description"),
          RZ_FIELD_AS(SessionId, "session_id"),
          RZ_FIELD_AS(GroupId, "group_id"),
          RZ_FIELD_AS(ViewerCount, "online"),
          RZ_FIELD_AS(PlayUrl, "play_url"),
          RZ_FIELD_AS(H265PlayUrl, "play_url_h265"),
          RZ_FIELD_AS(CurrentQuality, "current_quality"),
          RZ_FIELD_AS(PkId, "pk_id"),
          RZ_FIELD_AS(Link, "link"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveFeedRoom)

RZ_RECORD(rz::bilibili::media::LiveFeedFollowUserList,
          RZ_FIELD_AS(List, "list"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveFeedFollowUserList)

RZ_RECORD(rz::bilibili::media::LiveFeedCardData,
          RZ_FIELD_AS(FollowList, "my_idol_v1"),
          RZ_FIELD_AS(LiveCard, "small_card_v1"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveFeedCardData)

RZ_RECORD(rz::bilibili::media::LiveFeedCard,
          RZ_FIELD_AS(CardType, "card_type"),
          RZ_FIELD_AS(CardData, "card_data"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveFeedCard)

RZ_RECORD(rz::bilibili::media::LiveFeedResponse,
          RZ_FIELD_AS(CardList, "card_list"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveFeedResponse)

RZ_RECORD(rz::bilibili::media::ArchiveRelationResponse,
          RZ_FIELD_AS(attention, "attention"),
          RZ_FIELD_AS(favorite, "favorite"),
          RZ_FIELD_AS(season_fav, "season_fav"),
          RZ_FIELD_AS(like, "like"),
          RZ_FIELD_AS(dislike, "dislike"),
          RZ_FIELD_AS(coin, "coin"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::ArchiveRelationResponse)

RZ_RECORD(rz::bilibili::media::BuvidResponse,
          RZ_FIELD_AS(B3, "b_3"),
          RZ_FIELD_AS(B4, "b_4"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::BuvidResponse)

RZ_RECORD(rz::bilibili::media::CuratedPlaylistReason,
          RZ_FIELD_AS(Content, "content"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::CuratedPlaylistReason)

RZ_RECORD(rz::bilibili::media::CuratedPlaylistVideo,
          RZ_FIELD_AS(AvId, "id"),
          RZ_FIELD_AS(BvId, "bvid"),
          RZ_FIELD_AS(Cid, "cid"),
          RZ_FIELD_AS(Goto, "goto"),
          RZ_FIELD_AS(Link, "uri"),
          RZ_FIELD_AS(Cover, "pic"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Duration, "duration"),
          RZ_FIELD_AS(PublishTime, "pubdate"),
          RZ_FIELD_AS(Owner, "owner"),
          RZ_FIELD_AS(Stat, "stat"),
          RZ_FIELD_AS(RecommendReason, "rcmd_reason"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::CuratedPlaylistVideo)

RZ_RECORD(rz::bilibili::media::CuratedPlaylistResponse,
          RZ_FIELD_AS(Items, "item"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::CuratedPlaylistResponse)

RZ_RECORD(rz::bilibili::media::EpisodeInteractionResponse,
          RZ_FIELD_AS(CoinNumber, "coin_number"),
          RZ_FIELD_AS(IsFavorite, "favorite"),
          RZ_FIELD_AS(IsLike, "like"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::EpisodeInteractionResponse)

RZ_RECORD(rz::bilibili::media::SegmentBase,
          RZ_FIELD_AS(Initialization, "initialization"),
          RZ_FIELD_AS(IndexRange, "index_range"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::SegmentBase)

RZ_RECORD(rz::bilibili::media::DashItem,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(BaseUrl, "base_url"),
          RZ_FIELD_AS(BackupUrl, "backup_url"),
          RZ_FIELD_AS(BandWidth, "bandwidth"),
          RZ_FIELD_AS(MimeType, "mime_type"),
          RZ_FIELD_AS(Codecs, "codecs"),
          RZ_FIELD_AS(Width, "width"),
          RZ_FIELD_AS(Height, "height"),
          RZ_FIELD_AS(FrameRate, "frame_rate"),
          RZ_FIELD_AS(Scale, "sar"),
          RZ_FIELD_AS(SegmentBase, "segment_base"),
          RZ_FIELD_AS(CodecId, "codecid"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::DashItem)

RZ_RECORD(rz::bilibili::media::DashVideo,
          RZ_FIELD_AS(Duration, "duration"),
          RZ_FIELD_AS(MinBufferTime, "minBufferTime"),
          RZ_FIELD_AS(Video, "video"),
          RZ_FIELD_AS(Audio, "audio"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::DashVideo)

RZ_RECORD(rz::bilibili::media::FlvItem,
          RZ_FIELD_AS(Order, "order"),
          RZ_FIELD_AS(Length, "length"),
          RZ_FIELD_AS(Size, "size"),
          RZ_FIELD_AS(Url, "url"),
          RZ_FIELD_AS(BackupUrls, "backup_url"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::FlvItem)

RZ_RECORD(rz::bilibili::media::LiveAppQualityDescription,
          RZ_FIELD_AS(Quality, "qn"),
          RZ_FIELD_AS(Description, "desc"),
          RZ_FIELD_AS(HDRSign, "hdr_desc"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveAppQualityDescription)

RZ_RECORD(rz::bilibili::media::LiveAppPlayUrl,
          RZ_FIELD_AS(Host, "host"),
          RZ_FIELD_AS(Extra, "extra"),
          RZ_FIELD_AS(StreamTTL, "stream_ttl"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveAppPlayUrl)

RZ_RECORD(rz::bilibili::media::LiveAppPlayCodec,
          RZ_FIELD_AS(CodecName, "codec_name"),
          RZ_FIELD_AS(CurrentQuality, "current_qn"),
          RZ_FIELD_AS(AcceptQualities, "accept_qn"),
          RZ_FIELD_AS(BaseUrl, "base_url"),
          RZ_FIELD_AS(Urls, "url_info"),
          RZ_FIELD_AS(DolbyType, "dolby_type"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveAppPlayCodec)

RZ_RECORD(rz::bilibili::media::LiveAppPlayFormat,
          RZ_FIELD_AS(FormatName, "format_name"),
          RZ_FIELD_AS(CodecList, "codec"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveAppPlayFormat)

RZ_RECORD(rz::bilibili::media::LiveAppPlayStream,
          RZ_FIELD_AS(ProtocolName, "protocol_name"),
          RZ_FIELD_AS(FormatList, "format"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveAppPlayStream)

RZ_RECORD(rz::bilibili::media::LiveAppPlayData,
          RZ_FIELD_AS(Cid, "cid"),
          RZ_FIELD_AS(Descriptions, "g_qn_desc"),
          RZ_FIELD_AS(StreamList, "stream"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveAppPlayData)

RZ_RECORD(rz::bilibili::media::LiveAppPlayUrlInfo,
          RZ_FIELD_AS(PlayUrl, "playurl"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveAppPlayUrlInfo)

RZ_RECORD(rz::bilibili::media::LiveAppPlayResponse,
          RZ_FIELD_AS(RoomId, "room_id"),
          RZ_FIELD_AS(UserId, "uid"),
          RZ_FIELD_AS(LiveStatus, "live_status"),
          RZ_FIELD_AS(LiveTime, "live_time"),
          RZ_FIELD_AS(PlayUrlInfo, "playurl_info"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveAppPlayResponse)

RZ_RECORD(rz::bilibili::media::LiveArea,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(Link, "link"),
          RZ_FIELD_AS(Cover, "pic"),
          RZ_FIELD_AS(ParentId, "parent_id"),
          RZ_FIELD_AS(ParentName, "parent_name"),
          RZ_FIELD_AS(AreaType, "area_type"),
          RZ_FIELD_AS(IsNew, "is_new"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveArea)

RZ_RECORD(rz::bilibili::media::LiveAreaGroup,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(ParentAreaType, "parent_area_type"),
          RZ_FIELD_AS(AreaList, "area_list"))
RZ_JSON_DEFINE_KEYED_RECORD(rz::bilibili::media::LiveAreaGroup, Id)

RZ_RECORD(rz::bilibili::media::LiveAreaResponse,
          RZ_FIELD_AS(List, "list"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveAreaResponse)

RZ_RECORD(rz::bilibili::media::LiveAreaDetailTag,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(SortType, "sort_type"),
          RZ_FIELD_AS(Type, "type"),
          RZ_FIELD_AS(Sort, "sort"))
RZ_JSON_DEFINE_KEYED_RECORD(rz::bilibili::media::LiveAreaDetailTag, Id)

RZ_RECORD(rz::bilibili::media::LiveAreaDetailResponse,
          RZ_FIELD_AS(Tags, "new_tags"),
          RZ_FIELD_AS(Count, "count"),
          RZ_FIELD_AS(List, "list"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveAreaDetailResponse)

RZ_RECORD(rz::bilibili::media::LiveMedalInformation,
          RZ_FIELD_AS(Name, "medal_name"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveMedalInformation)

RZ_RECORD(rz::bilibili::media::LiveUserBasicInformation,
          RZ_FIELD_AS(UserName, "uname"),
          RZ_FIELD_AS(Avatar, "face"),
          RZ_FIELD_AS(Gender, "gender"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveUserBasicInformation)

RZ_RECORD(rz::bilibili::media::LiveLevelInformation,
          RZ_FIELD_AS(Level, "level"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveLevelInformation)

RZ_RECORD(rz::bilibili::media::LiveRelationInformation,
          RZ_FIELD_AS(AttentionCount, "attention"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveRelationInformation)

RZ_RECORD(rz::bilibili::media::LiveAnchorInformation,
          RZ_FIELD_AS(UserBasicInformation, "base_info"),
          RZ_FIELD_AS(LevelInformation, "live_info"),
          RZ_FIELD_AS(RelationInformation, "relation_info"),
          RZ_FIELD_AS(MedalInformation, "metal_info"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveAnchorInformation)

RZ_RECORD(rz::bilibili::media::LiveRoomInformation,
          RZ_FIELD_AS(UserId, "uid"),
          RZ_FIELD_AS(RoomId, "room_id"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Cover, "cover"),
          RZ_FIELD_AS(Tags, "tags"),
          RZ_FIELD_AS(Description, "description"),
          RZ_FIELD_AS(ViewerCount, "online"),
          RZ_FIELD_AS(LiveStatus, "live_status"),
          RZ_FIELD_AS(LiveStartTime, "live_start_time"),
          RZ_FIELD_AS(LockStatus, "lock_status"),
          RZ_FIELD_AS(LockTime, "lock_time"),
          RZ_FIELD_AS(HiddenStatus, "hidden_status"),
          RZ_FIELD_AS(HiddenTime, "hidden_time"),
          RZ_FIELD_AS(AreaId, "area_id"),
          RZ_FIELD_AS(AreaName, "area_name"),
          RZ_FIELD_AS(ParentAreaId, "parent_area_id"),
          RZ_FIELD_AS(ParentAreaName, "parent_area_name"),
          RZ_FIELD_AS(Keyframe, "keyframe"),
          RZ_FIELD_AS(SpecialFollowType, "special_type"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveRoomInformation)

RZ_RECORD(rz::bilibili::media::LiveRoomDetailResponse,
          RZ_FIELD_AS(RoomInformation, "room_info"),
          RZ_FIELD_AS(AnchorInformation, "anchor_info"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveRoomDetailResponse)

RZ_RECORD(rz::bilibili::media::WebLiveDanmakuHost,
          RZ_FIELD_AS(Host, "host"),
          RZ_FIELD_AS(Port, "port"),
          RZ_FIELD_AS(WssPort, "wss_port"),
          RZ_FIELD_AS(WsPort, "ws_port"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::WebLiveDanmakuHost)

RZ_RECORD(rz::bilibili::media::LiveDanmakuResponse,
          RZ_FIELD_AS(Group, "group"),
          RZ_FIELD_AS(BusinessId, "business_id"),
          RZ_FIELD_AS(RefreshRowFactor, "refresh_row_factor"),
          RZ_FIELD_AS(RefreshRate, "refresh_rate"),
          RZ_FIELD_AS(MaxDelay, "max_delay"),
          RZ_FIELD_AS(Token, "token"),
          RZ_FIELD_AS(HostList, "host_list"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::LiveDanmakuResponse)

RZ_RECORD(rz::bilibili::media::EnterRoomMessage,
          RZ_FIELD_AS(roomid, "roomid"),
          RZ_FIELD_AS(uid, "uid"),
          RZ_FIELD_AS(buvid, "buvid"),
          RZ_FIELD_AS(protover, "protover"),
          RZ_FIELD_AS(key, "key"))
RZ_JSON_DEFINE_RECORD(rz::bilibili::media::EnterRoomMessage)
