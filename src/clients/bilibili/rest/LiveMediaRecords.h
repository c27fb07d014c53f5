/*
 * Plain structs without methods hold the JSON bodies exchanged with Bilibili's live and media
 * services, and the codecs declared at the end read and write them. A reply is a tree: an outer
 * record holds inner ones through std::optional or json::List, down to texts and numbers. Inner
 * records are declared first, because std::optional stores its value in place and needs the
 * complete type. A number in std::optional can tell absent from 0, while a plain number starts at
 * 0 and cannot. A new member reaches the JSON only once the descriptor in the .cpp file lists it
 * too.
 */
#pragma once

// Media records of live rooms, areas and play addresses, DASH and FLV streams, the archive relation,
// curated playlists and episode interaction.
// Members in contract order (a derived record's own, then its base's); descriptors in LiveMediaRecords.cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clients/bilibili/rest/SharedMediaRecords.h"
#include "core/json/Record.h"
#include "core/json/RecordCodec.h"

namespace rz::bilibili::media {

struct LiveCoverContent {
    json::Text Text;
};

// Defined as a keyed record in the .cpp file, with Quality as the key. LiveAppQualityDescription
// uses the same "qn" and "desc" keys but is not keyed, so the two are not interchangeable.
struct LiveQualityDescription {
    std::optional<std::int32_t> Quality;
    json::Text Description;
};

// Common part of LiveRoomCard and LiveFeedRoom. Their descriptors do not refer to this one but
// repeat its twelve members, so adding, removing or renaming a member here means editing three
// lists in the .cpp file.
struct LiveRoomBase {
    std::optional<std::int64_t> UserId;
    json::Text Cover;
    json::Text Title;
    json::List<media::LiveQualityDescription> QualityDescriptionList;
    json::Text SessionId;
    std::optional<std::int32_t> GroupId;
    std::optional<std::int32_t> ViewerCount;
    json::Text PlayUrl;
    json::Text H265PlayUrl;
    std::optional<std::int32_t> CurrentQuality;
    std::optional<std::int32_t> PkId;
    json::Text Link;
};

struct LiveFeedbackReason {
    std::optional<std::int64_t> Id;
    json::Text Name;
    json::Text IdType;
};

struct LiveFeedback {
    json::Text Title;
    json::Text Subtitle;
    json::Text Type;
    json::List<media::LiveFeedbackReason> Reasons;
};

// The descriptor lists these members first and the inherited ones after them, whereas C++ brace
// initialisation takes the base first. Use member names rather than positions when filling one by
// hand.
struct LiveRoomCard : LiveRoomBase {
    std::optional<std::int64_t> RoomId;
    std::optional<std::int64_t> AreaId;
    json::Text AreaName;
    std::optional<std::int64_t> ParentAreaId;
    json::Text ParentAreaName;
    // Left and right content are independent optionals, so test each one before reading its Text.
    std::optional<media::LiveCoverContent> CoverLeftContent;
    std::optional<media::LiveCoverContent> CoverRightContent;
    json::List<media::LiveFeedback> Feedback;
    std::optional<std::int64_t> Index;
    // An optional number, not a flag, with three states: absent, 0 and non-zero. Testing the
    // optional itself only asks whether a value is present, so a sent 0 would count as true;
    // compare the contained value instead.
    std::optional<std::int32_t> IsHideFeedback;
    json::Text UpName;
};

// Used both by the follow list of the feed and by LiveAreaDetailResponse, so a change for one
// reply changes the other. Its own numbers are plain and its inherited ones optional: an unset
// RoomId reads as 0, while an unset ViewerCount is empty.
struct LiveFeedRoom : LiveRoomBase {
    std::int64_t RoomId = 0;
    json::Text UserName;
    json::Text UserAvatar;
    std::int64_t LiveStartTime = 0;
    // Read from "area_v2_id", where LiveRoomCard takes its AreaId from "area_id"; the other area
    // members here likewise use "area_v2_" keys.
    std::int64_t AreaId = 0;
    json::Text AreaName;
    json::Text ParentAreaName;
    std::int64_t ParentAreaId = 0;
    json::Text LiveTagName;
    std::int32_t SpecialAttention = 0;
    std::int32_t OfficialVerify = 0;
};

// Exists because the rooms sit one level down, in a "list" member of an object, and not directly
// as an array.
struct LiveFeedFollowUserList {
    json::List<media::LiveFeedRoom> List;
};

// One slot for each shape a card body can take: "my_idol_v1" fills FollowList and "small_card_v1"
// fills LiveCard. Nothing in the type forces exactly one to be set, so check the slot you are
// about to read.
struct LiveFeedCardData {
    std::optional<media::LiveFeedFollowUserList> FollowList;
    std::optional<media::LiveRoomCard> LiveCard;
};

// CardType is the textual kind of the card. It is not tied by the type to the slot filled in
// CardData, and CardData itself may be empty, so a reader needs both checks.
struct LiveFeedCard {
    json::Text CardType;
    std::optional<media::LiveFeedCardData> CardData;
};

// Followed rooms are reached through CardList, CardData, FollowList and then List; a single room
// through CardList, CardData and LiveCard.
struct LiveFeedResponse {
    json::List<media::LiveFeedCard> CardList;
};

// The members are spelled exactly like their JSON keys. The first five are flags, but coin is a
// number and can carry more than yes or no.
struct ArchiveRelationResponse {
    bool attention = false;
    bool favorite = false;
    bool season_fav = false;
    bool like = false;
    bool dislike = false;
    std::int32_t coin = 0;
};

struct BuvidResponse {
    json::Text B3;
    json::Text B4;
};

struct CuratedPlaylistReason {
    json::Text Content;
};

// Several members differ in name from their keys: AvId is "id", Link is "uri", Cover is "pic",
// PublishTime is "pubdate" and RecommendReason is "rcmd_reason".
struct CuratedPlaylistVideo {
    std::int64_t AvId = 0;
    json::Text BvId;
    // Optional, unlike AvId above: test it before use, whereas an AvId that was not filled simply
    // reads as 0.
    std::optional<std::int64_t> Cid;
    json::Text Goto;
    json::Text Link;
    json::Text Cover;
    json::Text Title;
    std::optional<std::int32_t> Duration;
    std::optional<std::int64_t> PublishTime;
    std::optional<media::PublisherInfo> Owner;
    std::optional<media::VideoStatusInfo> Stat;
    std::optional<media::CuratedPlaylistReason> RecommendReason;
};

struct CuratedPlaylistResponse {
    json::List<media::CuratedPlaylistVideo> Items;
};

// The two Is members are integers rather than bool, unlike the flags of ArchiveRelationResponse,
// so compare them with 0. All three read as 0 when nothing has filled them.
struct EpisodeInteractionResponse {
    std::int32_t CoinNumber = 0;
    std::int32_t IsFavorite = 0;
    std::int32_t IsLike = 0;
};

// Both members are kept as the text that was sent; a caller that needs byte positions has to parse
// them.
struct SegmentBase {
    json::Text Initialization;
    json::Text IndexRange;
};

// Describes one DASH stream, and DashVideo uses it for video and audio alike. Members that make
// sense only for pictures, such as Width and Height, stay at 0 when an item does not carry them.
struct DashItem {
    std::int32_t Id = 0;
    json::Text BaseUrl;
    json::List<std::string> BackupUrl;
    std::int32_t BandWidth = 0;
    json::Text MimeType;
    json::Text Codecs;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    // Frame rate and Scale (key "sar") are texts, so parse them before doing arithmetic.
    json::Text FrameRate;
    json::Text Scale;
    // The media:: prefix is needed because the member has the same name as its type; without it
    // the name SegmentBase would change meaning inside the struct, which C++ does not allow.
    std::optional<media::SegmentBase> SegmentBase;
    std::int32_t CodecId = 0;
};

struct DashVideo {
    std::int32_t Duration = 0;
    // Its key is "minBufferTime", in camel case, while the keys of DashItem are in lower case. It
    // is also the only fractional number in the DASH records.
    float MinBufferTime = 0;
    json::List<media::DashItem> Video;
    json::List<media::DashItem> Audio;
};

// One piece of an FLV stream. Order is an explicit number carried by the item, so the position in
// a list need not be relied on.
struct FlvItem {
    std::int32_t Order = 0;
    std::int32_t Length = 0;
    std::int32_t Size = 0;
    json::Text Url;
    // The key is the singular "backup_url", although the value is a list, just as in DashItem.
    json::List<std::string> BackupUrls;
};

struct LiveAppQualityDescription {
    std::int32_t Quality = 0;
    json::Text Description;
    json::Text HDRSign;
};

// Carries only the Host and Extra parts of an address. BaseUrl is stored once in the enclosing
// LiveAppPlayCodec, so an entry taken out of Urls is incomplete without its codec.
struct LiveAppPlayUrl {
    json::Text Host;
    json::Text Extra;
    std::int32_t StreamTTL = 0;
};

struct LiveAppPlayCodec {
    json::Text CodecName;
    std::int32_t CurrentQuality = 0;
    // A list of bare quality numbers; the texts for them are in LiveAppPlayData::Descriptions,
    // matched through Quality. The optional separates a list that was not sent from one sent
    // empty.
    std::optional<std::vector<std::int32_t>> AcceptQualities;
    json::Text BaseUrl;
    json::List<media::LiveAppPlayUrl> Urls;
    std::int32_t DolbyType = 0;
};

struct LiveAppPlayFormat {
    json::Text FormatName;
    json::List<media::LiveAppPlayCodec> CodecList;
};

struct LiveAppPlayStream {
    json::Text ProtocolName;
    json::List<media::LiveAppPlayFormat> FormatList;
};

// Top of the choice of streams: StreamList splits by protocol, each protocol by format, each
// format by codec, and each codec has its own Urls. Descriptions sits here once, beside the
// streams, and not in each codec.
struct LiveAppPlayData {
    std::int64_t Cid = 0;
    json::List<media::LiveAppQualityDescription> Descriptions;
    json::List<media::LiveAppPlayStream> StreamList;
};

struct LiveAppPlayUrlInfo {
    std::optional<media::LiveAppPlayData> PlayUrl;
};

// To reach the streams, check PlayUrlInfo and then the PlayUrl inside it; either can be empty, for
// which dereferencing the optional is undefined behaviour.
struct LiveAppPlayResponse {
    // 32 bits wide here and in LiveRoomInformation and EnterRoomMessage, but 64 bits in the feed
    // records.
    std::int32_t RoomId = 0;
    std::int64_t UserId = 0;
    std::int32_t LiveStatus = 0;
    std::int64_t LiveTime = 0;
    std::optional<media::LiveAppPlayUrlInfo> PlayUrlInfo;
};

// Carries its parent's id and name itself, so an area taken out of its LiveAreaGroup still tells
// where it belongs.
struct LiveArea {
    std::int32_t Id = 0;
    json::Text Name;
    json::Text Link;
    json::Text Cover;
    std::int32_t ParentId = 0;
    json::Text ParentName;
    std::int32_t AreaType = 0;
    bool IsNew = false;
};

// Defined as a keyed record with Id as the key; AreaList is not part of the key.
struct LiveAreaGroup {
    std::int32_t Id = 0;
    json::Text Name;
    std::int32_t ParentAreaType = 0;
    json::List<media::LiveArea> AreaList;
};

struct LiveAreaResponse {
    json::List<media::LiveAreaGroup> List;
};

// Defined as a keyed record with Id as the key. Type and Sort are optional, so 0 is a real value
// there, while an Id of 0 can also mean that nothing was read.
struct LiveAreaDetailTag {
    std::int32_t Id = 0;
    json::Text Name;
    json::Text SortType;
    std::optional<std::int32_t> Type;
    std::optional<std::int32_t> Sort;
};

// List reuses LiveFeedRoom, so rooms of an area and followed rooms of the feed can go through the
// same code. Tags is read from "new_tags". Count is a separate optional number, not the size of
// List.
struct LiveAreaDetailResponse {
    json::List<media::LiveAreaDetailTag> Tags;
    std::optional<std::int32_t> Count;
    json::List<media::LiveFeedRoom> List;
};

struct LiveMedalInformation {
    json::Text Name;
};

struct LiveUserBasicInformation {
    json::Text UserName;
    json::Text Avatar;
    json::Text Gender;
};

struct LiveLevelInformation {
    std::int32_t Level = 0;
};

struct LiveRelationInformation {
    std::int32_t AttentionCount = 0;
};

// Four independent parts, each of which may be missing; check each one before reading its single
// level, count or name.
struct LiveAnchorInformation {
    std::optional<media::LiveUserBasicInformation> UserBasicInformation;
    std::optional<media::LiveLevelInformation> LevelInformation;
    std::optional<media::LiveRelationInformation> RelationInformation;
    // The key is "metal_info", spelled that way in the descriptor, while the name inside is
    // "medal_name". Changing the key to match the member name would stop this part from being
    // read.
    std::optional<media::LiveMedalInformation> MedalInformation;
};

// Shares keys such as "uid", "title", "cover" and "online" with LiveRoomBase but does not derive
// from it, so changes to the base do not reach this record. The numbers are plain here, so a
// ViewerCount of 0 can mean no viewers or no value.
struct LiveRoomInformation {
    std::int64_t UserId = 0;
    std::int32_t RoomId = 0;
    json::Text Title;
    json::Text Cover;
    json::Text Tags;
    json::Text Description;
    std::int32_t ViewerCount = 0;
    std::int32_t LiveStatus = 0;
    std::int32_t LiveStartTime = 0;
    std::int32_t LockStatus = 0;
    std::int32_t LockTime = 0;
    std::int32_t HiddenStatus = 0;
    std::int32_t HiddenTime = 0;
    std::int32_t AreaId = 0;
    json::Text AreaName;
    std::int32_t ParentAreaId = 0;
    json::Text ParentAreaName;
    json::Text Keyframe;
    std::int32_t SpecialFollowType = 0;
};

struct LiveRoomDetailResponse {
    std::optional<media::LiveRoomInformation> RoomInformation;
    std::optional<media::LiveAnchorInformation> AnchorInformation;
};

// One host with three separate ports, one for each kind of connection; choose the port that fits
// the protocol in use. A port left at 0 was not filled.
struct WebLiveDanmakuHost {
    json::Text Host;
    std::int32_t Port = 0;
    std::int32_t WssPort = 0;
    std::int32_t WsPort = 0;
};

// HostList offers the hosts to connect to, and Token belongs to the reply as a whole, not to a
// single host.
struct LiveDanmakuResponse {
    json::Text Group;
    std::int32_t BusinessId = 0;
    float RefreshRowFactor = 0;
    std::int32_t RefreshRate = 0;
    std::int32_t MaxDelay = 0;
    json::Text Token;
    json::List<media::WebLiveDanmakuHost> HostList;
};

// Member names equal the JSON keys letter for letter, in lower case. The numbers are plain, so set
// roomid, uid and protover before writing the message, or they go out as 0.
struct EnterRoomMessage {
    std::int32_t roomid = 0;
    std::int64_t uid = 0;
    json::Text buvid;
    std::int32_t protover = 0;
    json::Text key;
};

}  // namespace rz::bilibili::media

// These stand outside the namespace, with full type names, and after the structs they refer to.
// Each one pairs with a definition in LiveMediaRecords.cpp, so a new record needs both. Keyed and
// ordinary records are declared alike; only the definition shows the difference.
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveCoverContent)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveQualityDescription)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveRoomBase)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveFeedbackReason)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveFeedback)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveRoomCard)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveFeedRoom)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveFeedFollowUserList)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveFeedCardData)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveFeedCard)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveFeedResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::ArchiveRelationResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::BuvidResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::CuratedPlaylistReason)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::CuratedPlaylistVideo)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::CuratedPlaylistResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::EpisodeInteractionResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::SegmentBase)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::DashItem)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::DashVideo)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::FlvItem)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveAppQualityDescription)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveAppPlayUrl)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveAppPlayCodec)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveAppPlayFormat)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveAppPlayStream)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveAppPlayData)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveAppPlayUrlInfo)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveAppPlayResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveArea)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveAreaGroup)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveAreaResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveAreaDetailTag)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveAreaDetailResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveMedalInformation)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveUserBasicInformation)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveLevelInformation)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveRelationInformation)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveAnchorInformation)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveRoomInformation)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveRoomDetailResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::WebLiveDanmakuHost)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::LiveDanmakuResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::EnterRoomMessage)
