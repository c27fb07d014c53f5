/*
 * Looks up JSON codecs by type name at run time, for callers that have a name as text and no C++
 * type. The media and user namespaces each keep two constant tables, one of records and one of the
 * response envelopes wrapped around them, and both hand them to the one search function in detail.
 * The namespace is part of the question: names such as "PgcArea", "PublisherInfo" and "Vip" stand
 * in both record tables, so the caller must ask the right side. The tables are filled by hand, and
 * a type without an entry cannot be found by name even if it has a codec.
 */
#include "clients/bilibili/rest/RecordRegistry.h"

#include "clients/bilibili/rest/Envelopes.h"
#include "clients/bilibili/rest/UserRecords.h"
#include "clients/bilibili/rest/VideoMediaRecords.h"

namespace rz::bilibili {
namespace detail {
namespace {

// Linear search by exact, case-sensitive name, through the records first and then the envelopes.
// If a name were entered twice, the earlier entry would win and the later one would never be
// returned. For example, "Level_Info" is found in the media records, but "LevelInfo" matches
// nothing. The result points to the codec named in the table, and the caller does not own it.
const json::Codec* Find(std::string_view name, std::span<const RecordEntry> records,
                        std::span<const RecordEntry> envelopes) {
    // The braces make a list of two spans, which works because both parameters have the same type.
    // Only the small span objects are copied here, not the table entries.
    for (auto set : {records, envelopes})
        for (const RecordEntry& e : set)
            if (e.Name == name) return e.Codec;
    // Reached for an unknown name and also for an empty one, since no entry has an empty name.
    // Callers must test for null before using the codec.
    return nullptr;
}

}  // namespace
}  // namespace detail

namespace media {
namespace {

// The string is the lookup key and must match what callers pass, character for character; the
// compiler does not check it against the type beside it, so a copied line needs both halves
// changed. Entries are in byte order, with capitals before small letters, which is why
// "LiveFeedRoom" comes before "LiveFeedback". The search does not depend on that order; it only
// helps to spot a missing or doubled entry. Each entry stores the address of a codec, not a copy.
const RecordEntry kRecords[] = {
    {"ArchiveRelationResponse", &json::CodecFor<ArchiveRelationResponse>()},
    {"BuvidResponse", &json::CodecFor<BuvidResponse>()},
    {"CuratedPlaylistReason", &json::CodecFor<CuratedPlaylistReason>()},
    {"CuratedPlaylistResponse", &json::CodecFor<CuratedPlaylistResponse>()},
    {"CuratedPlaylistVideo", &json::CodecFor<CuratedPlaylistVideo>()},
    {"DashItem", &json::CodecFor<DashItem>()},
    {"DashVideo", &json::CodecFor<DashVideo>()},
    {"Dimension", &json::CodecFor<Dimension>()},
    {"EnterRoomMessage", &json::CodecFor<EnterRoomMessage>()},
    {"EpisodeInteractionResponse", &json::CodecFor<EpisodeInteractionResponse>()},
    {"FlvItem", &json::CodecFor<FlvItem>()},
    {"Level_Info", &json::CodecFor<Level_Info>()},
    {"LiveAnchorInformation", &json::CodecFor<LiveAnchorInformation>()},
    {"LiveAppPlayCodec", &json::CodecFor<LiveAppPlayCodec>()},
    {"LiveAppPlayData", &json::CodecFor<LiveAppPlayData>()},
    {"LiveAppPlayFormat", &json::CodecFor<LiveAppPlayFormat>()},
    {"LiveAppPlayResponse", &json::CodecFor<LiveAppPlayResponse>()},
    {"LiveAppPlayStream", &json::CodecFor<LiveAppPlayStream>()},
    {"LiveAppPlayUrl", &json::CodecFor<LiveAppPlayUrl>()},
    {"LiveAppPlayUrlInfo", &json::CodecFor<LiveAppPlayUrlInfo>()},
    {"LiveAppQualityDescription", &json::CodecFor<LiveAppQualityDescription>()},
    {"LiveArea", &json::CodecFor<LiveArea>()},
    {"LiveAreaDetailResponse", &json::CodecFor<LiveAreaDetailResponse>()},
    {"LiveAreaDetailTag", &json::CodecFor<LiveAreaDetailTag>()},
    {"LiveAreaGroup", &json::CodecFor<LiveAreaGroup>()},
    {"LiveAreaResponse", &json::CodecFor<LiveAreaResponse>()},
    {"LiveCoverContent", &json::CodecFor<LiveCoverContent>()},
    {"LiveDanmakuResponse", &json::CodecFor<LiveDanmakuResponse>()},
    {"LiveFeedCard", &json::CodecFor<LiveFeedCard>()},
    {"LiveFeedCardData", &json::CodecFor<LiveFeedCardData>()},
    {"LiveFeedFollowUserList", &json::CodecFor<LiveFeedFollowUserList>()},
    {"LiveFeedResponse", &json::CodecFor<LiveFeedResponse>()},
    {"LiveFeedRoom", &json::CodecFor<LiveFeedRoom>()},
    {"LiveFeedback", &json::CodecFor<LiveFeedback>()},
    {"LiveFeedbackReason", &json::CodecFor<LiveFeedbackReason>()},
    {"LiveLevelInformation", &json::CodecFor<LiveLevelInformation>()},
    {"LiveMedalInformation", &json::CodecFor<LiveMedalInformation>()},
    {"LiveQualityDescription", &json::CodecFor<LiveQualityDescription>()},
    {"LiveRelationInformation", &json::CodecFor<LiveRelationInformation>()},
    {"LiveRoomBase", &json::CodecFor<LiveRoomBase>()},
    {"LiveRoomCard", &json::CodecFor<LiveRoomCard>()},
    {"LiveRoomDetailResponse", &json::CodecFor<LiveRoomDetailResponse>()},
    {"LiveRoomInformation", &json::CodecFor<LiveRoomInformation>()},
    {"LiveUserBasicInformation", &json::CodecFor<LiveUserBasicInformation>()},
    {"OverflowFlyoutItem", &json::CodecFor<OverflowFlyoutItem>()},
    {"OverflowReason", &json::CodecFor<OverflowReason>()},
    {"PartitionTag", &json::CodecFor<PartitionTag>()},
    {"PartitionVideo", &json::CodecFor<PartitionVideo>()},
    {"PgcActivityTab", &json::CodecFor<PgcActivityTab>()},
    {"PgcArea", &json::CodecFor<PgcArea>()},
    {"PgcCelebrity", &json::CodecFor<PgcCelebrity>()},
    {"PgcDetailModule", &json::CodecFor<PgcDetailModule>()},
    {"PgcDetailModuleData", &json::CodecFor<PgcDetailModuleData>()},
    {"PgcDetailResponse", &json::CodecFor<PgcDetailResponse>()},
    {"PgcEpisodeDetail", &json::CodecFor<PgcEpisodeDetail>()},
    {"PgcEpisodeStat", &json::CodecFor<PgcEpisodeStat>()},
    {"PgcIndex", &json::CodecFor<PgcIndex>()},
    {"PgcIndexConditionResponse", &json::CodecFor<PgcIndexConditionResponse>()},
    {"PgcIndexFilter", &json::CodecFor<PgcIndexFilter>()},
    {"PgcIndexFilterValue", &json::CodecFor<PgcIndexFilterValue>()},
    {"PgcIndexFirstEpisode", &json::CodecFor<PgcIndexFirstEpisode>()},
    {"PgcIndexItem", &json::CodecFor<PgcIndexItem>()},
    {"PgcIndexOrder", &json::CodecFor<PgcIndexOrder>()},
    {"PgcIndexResultResponse", &json::CodecFor<PgcIndexResultResponse>()},
    {"PgcInformationStat", &json::CodecFor<PgcInformationStat>()},
    {"PgcModuleReport", &json::CodecFor<PgcModuleReport>()},
    {"PgcPlayerDialog", &json::CodecFor<PgcPlayerDialog>()},
    {"PgcProgress", &json::CodecFor<PgcProgress>()},
    {"PgcPublishInformation", &json::CodecFor<PgcPublishInformation>()},
    {"PgcRating", &json::CodecFor<PgcRating>()},
    {"PgcSeason", &json::CodecFor<PgcSeason>()},
    {"PgcSeries", &json::CodecFor<PgcSeries>()},
    {"PgcStaff", &json::CodecFor<PgcStaff>()},
    {"PgcTimeLineItem", &json::CodecFor<PgcTimeLineItem>()},
    {"PgcTimeLineResponse", &json::CodecFor<PgcTimeLineResponse>()},
    {"PgcUserStatus", &json::CodecFor<PgcUserStatus>()},
    {"PlayerArgs", &json::CodecFor<PlayerArgs>()},
    {"PlayerInformation", &json::CodecFor<PlayerInformation>()},
    {"PlayerWbiResponse", &json::CodecFor<PlayerWbiResponse>()},
    {"PublisherInfo", &json::CodecFor<PublisherInfo>()},
    {"RecommendCard", &json::CodecFor<RecommendCard>()},
    {"RecommendVideoResponse", &json::CodecFor<RecommendVideoResponse>()},
    {"Rights", &json::CodecFor<Rights>()},
    {"SegmentBase", &json::CodecFor<SegmentBase>()},
    {"SubPartition", &json::CodecFor<SubPartition>()},
    {"SubtitleDetailResponse", &json::CodecFor<SubtitleDetailResponse>()},
    {"SubtitleIndexItem", &json::CodecFor<SubtitleIndexItem>()},
    {"SubtitleIndexResponse", &json::CodecFor<SubtitleIndexResponse>()},
    {"SubtitleItem", &json::CodecFor<SubtitleItem>()},
    {"SubtitleViewResponse", &json::CodecFor<SubtitleViewResponse>()},
    {"TimeLineEpisode", &json::CodecFor<TimeLineEpisode>()},
    {"UgcSeason", &json::CodecFor<UgcSeason>()},
    {"VideoArgs", &json::CodecFor<VideoArgs>()},
    {"VideoEpisode", &json::CodecFor<VideoEpisode>()},
    {"VideoEpisodeArc", &json::CodecFor<VideoEpisodeArc>()},
    {"VideoFormat", &json::CodecFor<VideoFormat>()},
    {"VideoPageAuthor", &json::CodecFor<VideoPageAuthor>()},
    {"VideoPageAuthorDetail", &json::CodecFor<VideoPageAuthorDetail>()},
    {"VideoPagePart", &json::CodecFor<VideoPagePart>()},
    {"VideoPageRelated", &json::CodecFor<VideoPageRelated>()},
    {"VideoPageResponse", &json::CodecFor<VideoPageResponse>()},
    {"VideoPageSection", &json::CodecFor<VideoPageSection>()},
    {"VideoPageTag", &json::CodecFor<VideoPageTag>()},
    {"VideoPageVideo", &json::CodecFor<VideoPageVideo>()},
    {"VideoPartition", &json::CodecFor<VideoPartition>()},
    {"VideoStatusInfo", &json::CodecFor<VideoStatusInfo>()},
    {"Vip", &json::CodecFor<Vip>()},
    {"WebLiveDanmakuHost", &json::CodecFor<WebLiveDanmakuHost>()},
};

// Each key is the wrapper's name followed by the payload's, with "List" in between when the
// payload is a std::vector: "BiliDataResponseListPartitionVideo" stands for
// BiliDataResponse<std::vector<media::PartitionVideo>>. The wrapper is part of the key because one
// payload can come in both: PlayerInformation has a BiliDataResponse entry and a
// BiliResultResponse entry. Unlike the records, these entries are not sorted, so the linear search
// cannot simply be replaced by a binary one.
const RecordEntry kEnvelopes[] = {
    {"BiliDataResponseLiveFeedResponse", &json::CodecFor<BiliDataResponse<media::LiveFeedResponse>>()},
    {"BiliDataResponseArchiveRelationResponse", &json::CodecFor<BiliDataResponse<media::ArchiveRelationResponse>>()},
    {"BiliDataResponseBuvidResponse", &json::CodecFor<BiliDataResponse<media::BuvidResponse>>()},
    {"BiliDataResponseCuratedPlaylistResponse", &json::CodecFor<BiliDataResponse<media::CuratedPlaylistResponse>>()},
    {"BiliDataResponseEpisodeInteractionResponse",
     &json::CodecFor<BiliDataResponse<media::EpisodeInteractionResponse>>()},
    {"BiliDataResponseLiveAppPlayResponse", &json::CodecFor<BiliDataResponse<media::LiveAppPlayResponse>>()},
    {"BiliDataResponseLiveAreaDetailResponse", &json::CodecFor<BiliDataResponse<media::LiveAreaDetailResponse>>()},
    {"BiliDataResponseLiveAreaResponse", &json::CodecFor<BiliDataResponse<media::LiveAreaResponse>>()},
    {"BiliDataResponseLiveDanmakuResponse", &json::CodecFor<BiliDataResponse<media::LiveDanmakuResponse>>()},
    {"BiliDataResponseLiveRoomDetailResponse", &json::CodecFor<BiliDataResponse<media::LiveRoomDetailResponse>>()},
    {"BiliDataResponsePgcDetailResponse", &json::CodecFor<BiliDataResponse<media::PgcDetailResponse>>()},
    {"BiliDataResponsePlayerInformation", &json::CodecFor<BiliDataResponse<media::PlayerInformation>>()},
    {"BiliDataResponsePlayerWbiResponse", &json::CodecFor<BiliDataResponse<media::PlayerWbiResponse>>()},
    {"BiliDataResponseSubtitleViewResponse", &json::CodecFor<BiliDataResponse<media::SubtitleViewResponse>>()},
    {"BiliDataResponseVideoPageResponse", &json::CodecFor<BiliDataResponse<media::VideoPageResponse>>()},
    {"BiliDataResponsePgcIndexConditionResponse",
     &json::CodecFor<BiliDataResponse<media::PgcIndexConditionResponse>>()},
    {"BiliDataResponsePgcIndexResultResponse", &json::CodecFor<BiliDataResponse<media::PgcIndexResultResponse>>()},
    {"BiliDataResponseRecommendVideoResponse", &json::CodecFor<BiliDataResponse<media::RecommendVideoResponse>>()},
    {"BiliDataResponseSubPartition", &json::CodecFor<BiliDataResponse<media::SubPartition>>()},
    {"BiliDataResponseListPartitionVideo", &json::CodecFor<BiliDataResponse<std::vector<media::PartitionVideo>>>()},
    {"BiliDataResponseListVideoPartition", &json::CodecFor<BiliDataResponse<std::vector<media::VideoPartition>>>()},
    {"BiliResultResponsePgcTimeLineResponse", &json::CodecFor<BiliResultResponse<media::PgcTimeLineResponse>>()},
    {"BiliResultResponsePlayerInformation", &json::CodecFor<BiliResultResponse<media::PlayerInformation>>()},
};

}  // namespace

// Returns a view of the media record table, without the envelopes. The table has static storage,
// so the view stays valid after the call and there is nothing to free.
std::span<const RecordEntry> AllRecords() {
    // The span takes its length from the array type, so adding an entry needs no count to be
    // updated.
    return kRecords;
}
// The counterpart of AllRecords for wrapped replies. Code that wants every media codec has to go
// through both views.
std::span<const RecordEntry> AllEnvelopes() {
    return kEnvelopes;
}
// Searches the media tables alone and returns null for a name known only to the user side, such as
// "BiliDataResponseMine" or "BiliDataResponseBoolean".
const json::Codec* FindCodec(std::string_view name) {
    // Both table names resolve to the arrays in this namespace, not to those of the same name in
    // user. "DashItem" is found in the first table; "BiliDataResponseBuvidResponse" runs through
    // all the records without a match and is then found among the envelopes.
    return detail::Find(name, kRecords, kEnvelopes);
}

}  // namespace media

namespace user {
namespace {

// Separate from the media table of the same name; each sits in an unnamed namespace inside its own
// parent, so the two do not clash. The unqualified types are looked up from within user, so
// "PgcArea" here gives the codec of the type that name means in user. Keys copy the spelling of
// the type, as in "LikeMesageLatest", and a caller has to use that same spelling.
const RecordEntry kRecords[] = {
    {"ArticleFavoriteListResponse", &json::CodecFor<ArticleFavoriteListResponse>()},
    {"AtMessageItem", &json::CodecFor<AtMessageItem>()},
    {"AtMessageItemDetail", &json::CodecFor<AtMessageItemDetail>()},
    {"AtMessageResponse", &json::CodecFor<AtMessageResponse>()},
    {"BiliChatMsg", &json::CodecFor<BiliChatMsg>()},
    {"BiliChatSession", &json::CodecFor<BiliChatSession>()},
    {"BiliChatUser", &json::CodecFor<BiliChatUser>()},
    {"ChatEmoteInfo", &json::CodecFor<ChatEmoteInfo>()},
    {"ChatMessageResponse", &json::CodecFor<ChatMessageResponse>()},
    {"ChatSessionListResponse", &json::CodecFor<ChatSessionListResponse>()},
    {"FavoriteArticleItem", &json::CodecFor<FavoriteArticleItem>()},
    {"FavoriteDetailListResponse", &json::CodecFor<FavoriteDetailListResponse>()},
    {"FavoriteFolder", &json::CodecFor<FavoriteFolder>()},
    {"FavoriteListDetail", &json::CodecFor<FavoriteListDetail>()},
    {"FavoriteListResponse", &json::CodecFor<FavoriteListResponse>()},
    {"FavoriteMedia", &json::CodecFor<FavoriteMedia>()},
    {"FavoriteMediaList", &json::CodecFor<FavoriteMediaList>()},
    {"FavoriteMediaStat", &json::CodecFor<FavoriteMediaStat>()},
    {"FavoriteMeta", &json::CodecFor<FavoriteMeta>()},
    {"FavoritePgcItem", &json::CodecFor<FavoritePgcItem>()},
    {"LikeMesageLatest", &json::CodecFor<LikeMesageLatest>()},
    {"LikeMessageItem", &json::CodecFor<LikeMessageItem>()},
    {"LikeMessageItemDetail", &json::CodecFor<LikeMessageItemDetail>()},
    {"LikeMessageResponse", &json::CodecFor<LikeMessageResponse>()},
    {"LikeMessageTotal", &json::CodecFor<LikeMessageTotal>()},
    {"MessageCursor", &json::CodecFor<MessageCursor>()},
    {"MessageItem", &json::CodecFor<MessageItem>()},
    {"MessageItemDetail", &json::CodecFor<MessageItemDetail>()},
    {"MessageUser", &json::CodecFor<MessageUser>()},
    {"Mine", &json::CodecFor<Mine>()},
    {"MyInfo", &json::CodecFor<MyInfo>()},
    {"PgcArea", &json::CodecFor<PgcArea>()},
    {"PgcEpisode", &json::CodecFor<PgcEpisode>()},
    {"PgcFavoriteListResponse", &json::CodecFor<PgcFavoriteListResponse>()},
    {"PgcProgress", &json::CodecFor<PgcProgress>()},
    {"PgcSeries", &json::CodecFor<PgcSeries>()},
    {"PublisherInfo", &json::CodecFor<PublisherInfo>()},
    {"RelatedTag", &json::CodecFor<RelatedTag>()},
    {"RelatedUser", &json::CodecFor<RelatedUser>()},
    {"RelatedUserResponse", &json::CodecFor<RelatedUserResponse>()},
    {"RelatedUserVip", &json::CodecFor<RelatedUserVip>()},
    {"ReplyMessageItem", &json::CodecFor<ReplyMessageItem>()},
    {"ReplyMessageItemDetail", &json::CodecFor<ReplyMessageItemDetail>()},
    {"ReplyMessageResponse", &json::CodecFor<ReplyMessageResponse>()},
    {"SendChatMessageContent", &json::CodecFor<SendChatMessageContent>()},
    {"SendMessageResponse", &json::CodecFor<SendMessageResponse>()},
    {"UgcSeasonArchive", &json::CodecFor<UgcSeasonArchive>()},
    {"UgcSeasonDetailResponse", &json::CodecFor<UgcSeasonDetailResponse>()},
    {"UgcSeasonPage", &json::CodecFor<UgcSeasonPage>()},
    {"UgcSeasonStat", &json::CodecFor<UgcSeasonStat>()},
    {"UnreadMessage", &json::CodecFor<UnreadMessage>()},
    {"UserCardDetail", &json::CodecFor<UserCardDetail>()},
    {"UserCardDetailResponse", &json::CodecFor<UserCardDetailResponse>()},
    {"UserLevelInfo", &json::CodecFor<UserLevelInfo>()},
    {"UserRelationResponse", &json::CodecFor<UserRelationResponse>()},
    {"VideoFavoriteGalleryResponse", &json::CodecFor<VideoFavoriteGalleryResponse>()},
    {"VideoFavoriteListResponse", &json::CodecFor<VideoFavoriteListResponse>()},
    {"VideoStatusInfo", &json::CodecFor<VideoStatusInfo>()},
    {"ViewLaterSetResponse", &json::CodecFor<ViewLaterSetResponse>()},
    {"ViewLaterVideo", &json::CodecFor<ViewLaterVideo>()},
    {"Vip", &json::CodecFor<Vip>()},
};

// Follows the key pattern of the media envelopes, with one special case: the payload bool is
// spelled "Boolean". Lists of users and tags are entered as std::vector payloads, for instance
// "BiliDataResponseListRelatedTag". PgcFavoriteListResponse is entered only under
// BiliResultResponse, so asking for it with the "BiliDataResponse" prefix returns null.
const RecordEntry kEnvelopes[] = {
    {"BiliDataResponseBoolean", &json::CodecFor<BiliDataResponse<bool>>()},
    {"BiliDataResponseArticleFavoriteListResponse",
     &json::CodecFor<BiliDataResponse<user::ArticleFavoriteListResponse>>()},
    {"BiliDataResponseAtMessageResponse", &json::CodecFor<BiliDataResponse<user::AtMessageResponse>>()},
    {"BiliDataResponseChatMessageResponse", &json::CodecFor<BiliDataResponse<user::ChatMessageResponse>>()},
    {"BiliDataResponseChatSessionListResponse", &json::CodecFor<BiliDataResponse<user::ChatSessionListResponse>>()},
    {"BiliDataResponseFavoriteDetailListResponse",
     &json::CodecFor<BiliDataResponse<user::FavoriteDetailListResponse>>()},
    {"BiliDataResponseFavoriteListResponse", &json::CodecFor<BiliDataResponse<user::FavoriteListResponse>>()},
    {"BiliDataResponseLikeMessageResponse", &json::CodecFor<BiliDataResponse<user::LikeMessageResponse>>()},
    {"BiliDataResponseMine", &json::CodecFor<BiliDataResponse<user::Mine>>()},
    {"BiliDataResponseUgcSeasonDetailResponse", &json::CodecFor<BiliDataResponse<user::UgcSeasonDetailResponse>>()},
    {"BiliDataResponseMyInfo", &json::CodecFor<BiliDataResponse<user::MyInfo>>()},
    {"BiliDataResponseRelatedUserResponse", &json::CodecFor<BiliDataResponse<user::RelatedUserResponse>>()},
    {"BiliDataResponseReplyMessageResponse", &json::CodecFor<BiliDataResponse<user::ReplyMessageResponse>>()},
    {"BiliDataResponseSendMessageResponse", &json::CodecFor<BiliDataResponse<user::SendMessageResponse>>()},
    {"BiliDataResponseUnreadMessage", &json::CodecFor<BiliDataResponse<user::UnreadMessage>>()},
    {"BiliDataResponseUserCardDetailResponse", &json::CodecFor<BiliDataResponse<user::UserCardDetailResponse>>()},
    {"BiliDataResponseUserRelationResponse", &json::CodecFor<BiliDataResponse<user::UserRelationResponse>>()},
    {"BiliDataResponseVideoFavoriteGalleryResponse",
     &json::CodecFor<BiliDataResponse<user::VideoFavoriteGalleryResponse>>()},
    {"BiliDataResponseVideoFavoriteListResponse", &json::CodecFor<BiliDataResponse<user::VideoFavoriteListResponse>>()},
    {"BiliDataResponseViewLaterSetResponse", &json::CodecFor<BiliDataResponse<user::ViewLaterSetResponse>>()},
    {"BiliDataResponseListBiliChatUser", &json::CodecFor<BiliDataResponse<std::vector<user::BiliChatUser>>>()},
    {"BiliDataResponseListRelatedTag", &json::CodecFor<BiliDataResponse<std::vector<user::RelatedTag>>>()},
    {"BiliDataResponseListRelatedUser", &json::CodecFor<BiliDataResponse<std::vector<user::RelatedUser>>>()},
    {"BiliResultResponsePgcFavoriteListResponse", &json::CodecFor<BiliResultResponse<user::PgcFavoriteListResponse>>()},
};

}  // namespace

// View of the user record table, with the same lifetime as the media one. Some names occur in both
// views, so a caller that merges them into one map must keep the namespace as part of the key.
std::span<const RecordEntry> AllRecords() {
    return kRecords;
}
// View of the user envelopes. Their payload records have entries of their own in AllRecords, apart
// from the plain bool and the std::vector payloads, whose element types are listed there instead.
std::span<const RecordEntry> AllEnvelopes() {
    return kEnvelopes;
}
// Searches the user tables alone; there is no fallback to media, so "DashItem" returns null here.
const json::Codec* FindCodec(std::string_view name) {
    // Records are passed first, so "Mine" is answered from the first table, while
    // "BiliDataResponseMine" is found only after the whole record table has been passed.
    return detail::Find(name, kRecords, kEnvelopes);
}

}  // namespace user
}  // namespace rz::bilibili
