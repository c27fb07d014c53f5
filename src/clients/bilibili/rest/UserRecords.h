/*
 * Plain data holders for account-related JSON payloads, with no logic of their own: nested structs
 * form a tree that mirrors each payload, and the macros at the end announce a codec for each one.
 * Small records come first and are then embedded in items, which are gathered into lists inside
 * the response records. A number with a default reads the same whether it was zero or left unset,
 * while an std::optional keeps those two cases apart. Declaration order matters, because a base
 * class or an std::optional payload must be a complete type where it is used.
 */
#pragma once

// User records: messages, chat, relations, favourites, the account profile, bangumi follows and
// watch-later.
// Members in contract order (a derived record's own, then its base's); descriptors in UserRecords.cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clients/bilibili/rest/UserGender.h"
#include "core/json/Record.h"
#include "core/json/RecordCodec.h"

namespace rz::bilibili::user {

// Shared base of the mention, like and reply items, so the id sits in one place. Having a base
// affects brace initialisation: the base subobject comes first there, although descriptors list
// the derived members first.
struct MessageItem {
    std::int64_t Id = 0;
};

// Common part of the three message detail records. LikeMessageItemDetail derives from it directly,
// and ReplyMessageItemDetail reaches it through AtMessageItemDetail, so a member added here
// appears in all of them.
struct MessageItemDetail {
    json::Text Type;
    json::Text Business;
    // Kept separate from the textual Business member above; one is a number and the other a
    // string, so they can't stand in for each other.
    std::int64_t BusinessId = 0;
    json::Text Title;
    json::Text Image;
    json::Text Uri;
};

// Used both as a single sender (mentions and replies) and as a list element (likes, and the
// AtDetails of a mention).
struct MessageUser {
    std::int64_t UserId = 0;
    // An integer flag, unlike the bool IsFollow below. The two need different JSON value types
    // when the record is built by hand.
    std::int32_t IsFans = 0;
    json::Text UserName;
    json::Text Avatar;
    bool IsFollow = false;
};

// Paging position carried by the mention, like and reply responses. Id and Time together describe
// the position, so keep them as a pair taken from the same cursor.
struct MessageCursor {
    // Defaults to false, so a default-built cursor reads as "not at the end". A paging loop should
    // also check that the enclosing optional holds a cursor.
    bool IsEnd = false;
    std::int64_t Id = 0;
    std::int64_t Time = 0;
};

// Extends the common detail with the subject and source of the mention. It is also the base of
// ReplyMessageItemDetail, so a change here alters the reply records too.
struct AtMessageItemDetail : MessageItemDetail {
    std::int64_t SubjectId = 0;
    std::int64_t SourceId = 0;
    json::Text SourceContent;
    // A list, since one message can mention several users; it is separate from the single User
    // held by AtMessageItem.
    json::List<user::MessageUser> AtDetails;
};

// Joins who sent the mention (User) with what it refers to (Item). Either optional can be empty,
// so test each one before dereferencing it.
struct AtMessageItem : MessageItem {
    std::optional<user::MessageUser> User;
    std::optional<user::AtMessageItemDetail> Item;
    std::int64_t AtTime = 0;
};

// One page of mentions. The cursor is optional and separate from the list, so an empty Items list
// doesn't by itself say that paging has ended; IsEnd does.
struct AtMessageResponse {
    std::optional<user::MessageCursor> Cursor;
    json::List<user::AtMessageItem> Items;
};

// Derives straight from MessageItemDetail rather than from the mention detail, so it has no
// SubjectId, SourceId or AtDetails.
struct LikeMessageItemDetail : MessageItemDetail {
    std::int64_t ItemId = 0;
    json::Text Description;
};

// One entry can stand for several likes on the same item, which is why it holds a list of users
// where mentions and replies hold one.
struct LikeMessageItem : MessageItem {
    json::List<user::MessageUser> Users;
    std::optional<user::LikeMessageItemDetail> Item;
    // Stored apart from Users, and nothing here keeps the two equal. Use Count for the number of
    // likes rather than Users.size().
    std::int32_t Count = 0;
    std::int64_t LikeTime = 0;
    // Not filled by the containers below: being in LikeMessageResponse::Latest doesn't set this
    // flag, which is false by default.
    bool IsLatest = false;
};

// The recent part of the likes. It has no cursor, so paging runs on LikeMessageTotal instead. The
// spelling of the type name is repeated in the macro at the end and in LikeMessageResponse, so a
// rename must cover every use.
struct LikeMesageLatest {
    json::List<user::LikeMessageItem> Items;
    std::int32_t LastViewTime = 0;
};

// The pageable part of the likes, pairing the item list with the cursor for the next request.
struct LikeMessageTotal {
    std::optional<user::MessageCursor> Cursor;
    json::List<user::LikeMessageItem> Items;
};

// Splits likes into two independent sections, unlike mentions and replies, which have one list
// each. Both sections are optional, and a reader that wants every entry has to visit both.
struct LikeMessageResponse {
    std::optional<user::LikeMesageLatest> Latest;
    std::optional<user::LikeMessageTotal> Total;
};

// Two levels of inheritance. Following the contract order, Description comes first, then SubjectId
// to AtDetails from the mention detail, then Type to Uri from the common base.
struct ReplyMessageItemDetail : AtMessageItemDetail {
    json::Text Description;
};

// Has the shape of a mention item plus grouping data. It uses its own detail type, so an
// AtMessageItem can't be passed in its place.
struct ReplyMessageItem : MessageItem {
    std::optional<user::MessageUser> User;
    std::optional<user::ReplyMessageItemDetail> Item;
    std::int32_t Counts = 0;
    // An integer flag rather than a bool, so compare it with zero. Counts is a separate number and
    // isn't derived from it.
    std::int32_t IsMultiple = 0;
    std::int64_t ReplyTime = 0;
};

// Puts the cursor and list on one level, with the last view time beside them; for likes that time
// sits inside the Latest section.
struct ReplyMessageResponse {
    std::optional<user::MessageCursor> Cursor;
    json::List<user::ReplyMessageItem> Items;
    std::int64_t LastViewTime = 0;
};

// Separate counters with no stored total. With At = 2, Chat = 0, Like = 5, Reply = 1 and
// SystemMessage = 0, a combined badge has to add them up itself to get 8.
struct UnreadMessage {
    std::int32_t At = 0;
    std::int32_t Chat = 0;
    std::int32_t Like = 0;
    std::int32_t Reply = 0;
    std::int32_t SystemMessage = 0;
};

// A single chat message, used as an element of a message page and as the preview in a session.
struct BiliChatMsg {
    std::int64_t SenderUid = 0;
    std::int64_t ReceiverId = 0;
    // Kept as text whatever Type says, so a reader must look at Type before deciding how to
    // interpret the content.
    json::Text Content;
    std::int64_t Timestamp = 0;
    // The message's own key. SendMessageResponse returns a value of the same name and width, which
    // lets a sent message be matched with its record.
    std::int64_t Key = 0;
    std::int32_t Type = 0;
};

// One conversation in the session list. It refers to the other party by TalkerId alone; the name
// and avatar live in BiliChatUser and have to be joined by id.
struct BiliChatSession {
    std::int64_t TalkerId = 0;
    std::int32_t SessionType = 0;
    std::int32_t IsFollow = 0;
    std::int32_t DoNotDisturb = 0;
    // Optional, so a session without a timestamp can be told from one stamped 0. Sorting code has
    // to pick a place for the empty ones.
    std::optional<std::int64_t> SessionTimestamp;
    std::int32_t UnreadCount = 0;
    // Empty when there is no preview to show, so check it before reading Content or Timestamp.
    std::optional<user::BiliChatMsg> LastMessage;
    std::int32_t SystemMessageType = 0;
};

// The id, name and avatar trio shared across areas: base of BiliChatUser, and an optional member
// of favourite lists, favourite media and watch-later videos. A field added here spreads to all of
// them.
struct PublisherInfo {
    std::int64_t UserId = 0;
    json::Text Publisher;
    json::Text PublisherAvatar;
};

// Membership data shared by chat users, the account profile and user cards. RelatedUserVip has the
// same three members but is a distinct type, so there is no implicit conversion between them.
struct Vip {
    std::int32_t Type = 0;
    std::int32_t Status = 0;
    std::int64_t DueDate = 0;
};

// Adds profile details to the inherited id, name and avatar. It is a separate lookup result, not
// nested in the session record.
struct BiliChatUser : PublisherInfo {
    std::optional<std::int32_t> Level;
    json::Text Sex;
    // The user:: prefix is required: the member takes the same name as its type, and an
    // unqualified use would change meaning inside the class, which is ill-formed.
    std::optional<user::Vip> Vip;
};

// Pairs the text that stands for an emote with the URL of its picture, so chat content can be
// rendered by finding Text in the message and replacing it.
struct ChatEmoteInfo {
    json::Text Text;
    json::Text Url;
};

// One page of messages, bounded by a pair of sequence numbers. The emotes are listed once for the
// page instead of being repeated in each message.
struct ChatMessageResponse {
    json::List<user::BiliChatMsg> MessageList;
    // An integer flag here, where favourites use bool or optional<bool> under the same name.
    // Generic paging code can't assume one type for HasMore.
    std::int32_t HasMore = 0;
    std::int64_t MinSeqNo = 0;
    std::int64_t MaxSeqNo = 0;
    json::List<user::ChatEmoteInfo> EmoteInfos;
};

// Carries no cursor of its own, just the sessions and an integer flag for whether more remain.
struct ChatSessionListResponse {
    json::List<user::BiliChatSession> SessionList;
    std::int32_t HasMore = 0;
};

// Returns the content along with the emotes it uses and the new key, so a sent message can be
// displayed without fetching the page again.
struct SendMessageResponse {
    json::Text Content;
    json::List<user::ChatEmoteInfo> EmoteInfos;
    std::int64_t Key = 0;
};

// Wraps outgoing text in an object with a single member, so it is serialised as a JSON object and
// not as a bare string.
struct SendChatMessageContent {
    json::Text Content;
};

// A follow group with its own member count. TagId is 32 bits wide, unlike the 64-bit user ids in
// this header.
struct RelatedTag {
    std::int32_t TagId = 0;
    json::Text Name;
    std::int32_t Count = 0;
    json::Text Tip;
};

// Belongs to RelatedUser alone, so changing it leaves the shared Vip record and its users
// untouched.
struct RelatedUserVip {
    std::int32_t Type = 0;
    std::int32_t Status = 0;
    std::int64_t DueDate = 0;
};

// A user in a follow or fan list. Attribute and Special are plain integers that this record
// neither interprets nor limits.
struct RelatedUser {
    std::int64_t UserId = 0;
    std::int32_t Attribute = 0;
    std::int64_t StartTime = 0;
    std::int32_t Special = 0;
    json::Text Name;
    json::Text Avatar;
    json::Text Sign;
    std::optional<user::RelatedUserVip> Vip;
};

// TotalCount describes the whole relation while UserList holds what was delivered, so the two can
// differ: 50 users in the list with a TotalCount of 120 is a valid state.
struct RelatedUserResponse {
    json::List<user::RelatedUser> UserList;
    std::int32_t TotalCount = 0;
};

// The relation to one user. Apart from the id, everything is optional, so "no data" stays distinct
// from a type or flag of 0.
struct UserRelationResponse {
    std::int64_t UserId = 0;
    std::optional<std::int64_t> FollowTime;
    std::optional<std::int32_t> Type;
    std::optional<std::int32_t> IsSpecialFollow;
};

// Describes a favourites folder, not its contents. It serves as a list element in
// FavoriteMediaList and FavoriteDetailListResponse, and as Detail and Information in
// VideoFavoriteListResponse.
struct FavoriteListDetail {
    // Three different 64-bit ids follow each other here. They have the same type, so the compiler
    // won't catch a mix-up.
    std::int64_t Id = 0;
    std::int64_t OriginId = 0;
    std::int64_t Mid = 0;
    json::Text Title;
    json::Text Cover;
    std::optional<user::PublisherInfo> Publisher;
    json::Text Description;
    // CreateTime and CollectTime are both optional, because they describe different events and one
    // can be present without the other.
    std::optional<std::int64_t> CreateTime;
    std::optional<std::int64_t> CollectTime;
    std::int32_t FavoriteState = 0;
    // The number of entries in the folder; the entries themselves are FavoriteMedia records
    // delivered by VideoFavoriteListResponse.
    std::int32_t MediaCount = 0;
    std::int32_t ViewCount = 0;
    std::int32_t Type = 0;
    json::Text Link;
};

// Despite its name, the elements are folder descriptions rather than media entries. HasMore is a
// plain bool, so an unset value reads as "no more".
struct FavoriteMediaList {
    std::int32_t Count = 0;
    // The member named List doesn't clash with json::List, since the template is found through its
    // namespace.
    json::List<user::FavoriteListDetail> List;
    bool HasMore = false;
};

// A named group of favourite folders, one level above FavoriteListDetail: FavoriteFolder, then
// MediaList, then List.
struct FavoriteFolder {
    std::int64_t Id = 0;
    json::Text Name;
    std::optional<user::FavoriteMediaList> MediaList;
};

// A small set of counters for favourites. VideoStatusInfo covers more counters with 64-bit values
// and is a separate type.
struct FavoriteMediaStat {
    std::int32_t FavoriteCount = 0;
    std::int32_t PlayCount = 0;
    std::int32_t DanmakuCount = 0;
};

// An entry inside a favourites folder. Id and Type are separate members, so code that handles
// mixed entries should look at both before treating Id as a video id.
struct FavoriteMedia {
    std::int64_t Id = 0;
    std::int32_t Type = 0;
    json::Text Title;
    json::Text Cover;
    json::Text Description;
    std::int32_t Page = 0;
    std::int32_t Duration = 0;
    std::optional<user::PublisherInfo> Publisher;
    // An integer flag whose default is 0, so an entry built without it reads as not valid.
    std::int32_t IsValid = 0;
    std::optional<user::FavoriteMediaStat> Stat;
    json::Text Link;
    // Three separate times: creation, publication and when it was added to favourites. Sorting by
    // the wrong one compiles but gives a different order.
    std::int64_t CreateTime = 0;
    std::int64_t PublishTime = 0;
    std::int64_t FavoriteTime = 0;
    json::Text BvId;
};

// A folder together with a page of its contents. Detail and Information have the same type and
// both are optional, so a reader has to handle either one being empty.
struct VideoFavoriteListResponse {
    std::optional<user::FavoriteListDetail> Detail;
    std::optional<user::FavoriteListDetail> Information;
    json::List<user::FavoriteMedia> Medias;
    // Has three states. Testing `if (HasMore)` asks whether a value is present, and an optional
    // holding false passes that test; use value_or(false) to read the flag itself.
    std::optional<bool> HasMore;
};

// Combines the folder groups with one folder already opened, so the default folder's media can be
// shown without a second request.
struct VideoFavoriteGalleryResponse {
    json::List<user::FavoriteFolder> FavoriteFolderList;
    std::optional<user::VideoFavoriteListResponse> DefaultFavoriteList;
};

// A short form of a folder, with ids, title, state and count but no cover, publisher or times. Use
// FavoriteListDetail where those are needed.
struct FavoriteMeta {
    std::int64_t Id = 0;
    std::int64_t FolderId = 0;
    std::int64_t UserId = 0;
    json::Text Title;
    std::int32_t FavoriteState = 0;
    std::int32_t MediaCount = 0;
};

// Lists the short folder form. FavoriteDetailListResponse has the same two member names but holds
// the detailed form.
struct FavoriteListResponse {
    std::int32_t Count = 0;
    json::List<user::FavoriteMeta> List;
};

// The detailed counterpart of FavoriteListResponse. It has no HasMore, so the end of paging has to
// be worked out from Count and what has been received.
struct FavoriteDetailListResponse {
    std::int32_t Count = 0;
    json::List<user::FavoriteListDetail> List;
};

// A favourite article. The publisher is flattened into PublisherName and PublisherId instead of
// using PublisherInfo, and there is no avatar.
struct FavoriteArticleItem {
    std::int64_t Id = 0;
    json::Text Title;
    json::Text Banner;
    json::Text PublisherName;
    // The elements are plain std::string rather than json::Text, so code written for the text
    // members here may need a conversion.
    json::List<std::string> Images;
    json::Text Summary;
    std::int64_t CollectTime = 0;
    json::Text Url;
    std::int64_t PublisherId = 0;
    json::Text BadgeText;
};

// The list member is called Items here and List in the folder responses, although both carry a
// Count beside it.
struct ArticleFavoriteListResponse {
    std::int32_t Count = 0;
    json::List<user::FavoriteArticleItem> Items;
};

// From here to UgcSeasonDetailResponse the members are in lower snake case, so code written
// against the other records' naming won't compile against these.
struct UgcSeasonStat {
    std::int32_t view = 0;
    std::int32_t vt = 0;
};

// A video within a season. It carries both aid and bvid, and its counters sit in an optional stat
// that must be tested before use.
struct UgcSeasonArchive {
    std::int64_t aid = 0;
    json::Text bvid;
    std::int64_t ctime = 0;
    std::int32_t duration = 0;
    bool interactive_video = false;
    json::Text pic;
    std::int32_t playback_position = 0;
    std::int32_t pubdate = 0;
    std::optional<user::UgcSeasonStat> stat;
    std::int32_t state = 0;
    json::Text title;
    std::int32_t ugc_pay = 0;
};

// Page position for a season. With page_size = 30 and total = 65, pages 1 and 2 are full and page
// 3 holds 5; guard against the default page_size of 0 before dividing.
struct UgcSeasonPage {
    std::int32_t page_num = 0;
    std::int32_t page_size = 0;
    std::int32_t total = 0;
};

// Page data is optional here, so without it the archives list is all a caller has to go on.
struct UgcSeasonDetailResponse {
    json::List<user::UgcSeasonArchive> archives;
    std::optional<user::UgcSeasonPage> page;
};

// The signed-in account's profile. Mine overlaps with it but adds activity counts, so the two
// complement each other and are joined by Mid.
struct MyInfo {
    std::int64_t Mid = 0;
    json::Text Name;
    json::Text Sign;
    // A double because coin balances can be fractional; converting to an integer would drop that
    // part.
    double Coins = 0;
    json::Text Birthday;
    json::Text Avatar;
    // Optional, so an unstated gender isn't silently turned into one of the enumeration's values.
    std::optional<user::UserGender> Gender;
    std::int32_t Level = 0;
    std::int32_t IsBlocking = 0;
    std::optional<user::Vip> VIP;
};

// Account summary with optional numbers, so a missing count differs from a real zero. If FansCount
// holds 0, has_value() is true and value_or(-1) gives 0; if it is empty, value_or(-1) gives -1.
struct Mine {
    std::int64_t Mid = 0;
    json::Text Name;
    json::Text Avatar;
    std::optional<double> CoinNumber;
    std::optional<double> BcoinCount;
    std::optional<user::UserGender> Gender;
    std::optional<std::int32_t> Level;
    std::optional<std::int32_t> DynamicCount;
    std::optional<std::int32_t> FollowCount;
    std::optional<std::int32_t> FansCount;
};

// Wraps the level in an object, so a card's level is read as Level->CurrentLevel, whereas
// MyInfo::Level is a direct integer.
struct UserLevelInfo {
    std::int32_t CurrentLevel = 0;
};

// The public card of a user. Its counters and flags default to 0, while Level and Vip can be
// absent.
struct UserCardDetail {
    // Text here but a 64-bit integer in MyInfo and Mine, so comparing a card with the account
    // needs a conversion that handles empty or non-numeric text.
    json::Text Mid;
    json::Text Name;
    json::Text Face;
    std::int32_t Fans = 0;
    std::int32_t Attention = 0;
    json::Text Sign;
    std::optional<user::UserLevelInfo> Level;
    std::optional<user::Vip> Vip;
    std::int32_t IsSeniorMember = 0;
};

// Puts the viewer's relation and the totals around the card. These members stay readable when Card
// is empty, and FollowerCount is stored independently of the card's Fans.
struct UserCardDetailResponse {
    std::optional<user::UserCardDetail> Card;
    bool Following = false;
    std::int32_t FollowerCount = 0;
    std::int32_t LikeCount = 0;
};

// Last watched position in a series. The index is text, unlike the numeric id, so it suits display
// rather than arithmetic. A type of the same name in the media namespace is unrelated to the
// compiler.
struct PgcProgress {
    std::int64_t LastEpisodeId = 0;
    json::Text LastEpisodeIndex;
    std::int64_t LastTime = 0;
};

// An id and name pair, held as a list by FavoritePgcItem because a title can belong to several
// areas.
struct PgcArea {
    std::int32_t Id = 0;
    json::Text Name;
};

// Short episode description used for the newest episode of a followed title.
struct PgcEpisode {
    json::Text Cover;
    std::int64_t Id = 0;
    json::Text DisplayText;
};

// The series a season belongs to. Its id is a different number from FavoritePgcItem::SeasonId,
// though both are 32 bits wide.
struct PgcSeries {
    std::int32_t Id = 0;
    json::Text Title;
};

// A followed title, mostly made of optional parts. NewEpisode and Progress are independent: a
// title can have a newest episode while nothing of it has been watched.
struct FavoritePgcItem {
    json::List<user::PgcArea> Areas;
    json::Text BadgeText;
    json::Text Cover;
    // An optional integer flag, so it takes two checks: whether a value is present, then whether
    // it is non-zero. An optional holding 0 is true in a bool context.
    std::optional<std::int32_t> IsFollow;
    std::optional<std::int32_t> IsFinish;
    std::optional<std::int64_t> CollectTime;
    std::optional<user::PgcEpisode> NewEpisode;
    std::optional<user::PgcProgress> Progress;
    std::optional<std::int32_t> SeasonId;
    json::Text SeasonTypeName;
    std::optional<user::PgcSeries> Series;
    json::Text SquareCover;
    json::Text Title;
    json::Text Url;
};

// A page of followed titles. Total and HasMore are both optional, so paging code needs a fallback
// for when neither is given.
struct PgcFavoriteListResponse {
    json::List<user::FavoritePgcItem> FollowList;
    // Use value_or(0) != 0 to read it; `if (HasMore)` is also true when the stored value is 0.
    std::optional<std::int32_t> HasMore;
    std::optional<std::int32_t> Total;
};

// Video counters in 64 bits. The main four default to 0, while the others are optional, so a
// hidden or absent figure needn't be displayed as zero.
struct VideoStatusInfo {
    std::int64_t Aid = 0;
    std::int64_t PlayCount = 0;
    std::int64_t DanmakuCount = 0;
    std::int64_t ReplyCount = 0;
    std::optional<std::int64_t> FavoriteCount;
    std::optional<std::int64_t> CoinCount;
    std::optional<std::int64_t> ShareCount;
    std::optional<std::int32_t> CurrentRanking;
    std::optional<std::int32_t> HistoryRanking;
    std::optional<std::int64_t> LikeCount;
    std::optional<std::int64_t> DislikeCount;
};

// A watch-later entry: the video's description plus the user's state on it. Most numbers are
// optional, while Aid, Duration and Progress are plain and fall back to 0.
struct ViewLaterVideo {
    std::int64_t Aid = 0;
    std::optional<std::int32_t> Videos;
    std::optional<std::int32_t> TagId;
    json::Text TagName;
    std::optional<std::int32_t> Copyright;
    json::Text Cover;
    json::Text Title;
    std::optional<std::int64_t> PublishTime;
    std::optional<std::int64_t> CreateTime;
    json::Text Description;
    std::optional<std::int32_t> State;
    std::int32_t Duration = 0;
    json::Text RedirectUrl;
    // Reuses the shared publisher record, so the owner's name is read as Owner->Publisher after
    // checking that Owner is set.
    std::optional<user::PublisherInfo> Owner;
    std::optional<user::VideoStatusInfo> Status;
    json::Text Dynamic;
    json::Text ShortLink;
    json::Text PublishLocation;
    std::optional<std::int64_t> Cid;
    // The watched position, kept next to Duration in the same record. With Duration = 0 a
    // percentage can't be computed, so test for that before dividing.
    std::int32_t Progress = 0;
    std::optional<std::int64_t> AddAt;
    json::Text Bvid;
    // Display text, separate from the numeric Status->PlayCount. Use the number for sorting and
    // this for showing.
    json::Text PlayCountText;
    std::optional<std::int32_t> CardType;
    json::Text DanmakuText;
    std::optional<std::int32_t> VideoState;
    json::Text PgcLabel;
    // This and the two flags below are optional<bool>, so compare the contained value; testing the
    // optional itself just tells whether it was given.
    std::optional<bool> ShowUp;
    std::optional<bool> ForbidFavorite;
    std::optional<bool> ForbidSort;
    json::Text SeasonTitle;
    json::Text LongTitle;
    json::Text IndexTitle;
    json::Text FirstFrame;
};

// Count and List are filled independently, so loop over List and don't index it up to Count.
struct ViewLaterSetResponse {
    std::int32_t Count = 0;
    json::List<user::ViewLaterVideo> List;
};

}  // namespace rz::bilibili::user

// These lines sit at global scope with fully qualified names, after the namespace has closed. The
// order follows the struct definitions, which makes a missing entry easy to spot. A new record
// needs a line here as well as its descriptor in the source file; nested and base records have
// their own lines too.
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::MessageItem)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::MessageItemDetail)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::MessageUser)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::MessageCursor)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::AtMessageItemDetail)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::AtMessageItem)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::AtMessageResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::LikeMessageItemDetail)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::LikeMessageItem)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::LikeMesageLatest)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::LikeMessageTotal)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::LikeMessageResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::ReplyMessageItemDetail)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::ReplyMessageItem)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::ReplyMessageResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::UnreadMessage)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::BiliChatMsg)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::BiliChatSession)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::PublisherInfo)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::Vip)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::BiliChatUser)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::ChatEmoteInfo)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::ChatMessageResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::ChatSessionListResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::SendMessageResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::SendChatMessageContent)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::RelatedTag)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::RelatedUserVip)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::RelatedUser)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::RelatedUserResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::UserRelationResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::FavoriteListDetail)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::FavoriteMediaList)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::FavoriteFolder)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::FavoriteMediaStat)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::FavoriteMedia)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::VideoFavoriteListResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::VideoFavoriteGalleryResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::FavoriteMeta)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::FavoriteListResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::FavoriteDetailListResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::FavoriteArticleItem)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::ArticleFavoriteListResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::UgcSeasonStat)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::UgcSeasonArchive)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::UgcSeasonPage)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::UgcSeasonDetailResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::MyInfo)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::Mine)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::UserLevelInfo)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::UserCardDetail)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::UserCardDetailResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::PgcProgress)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::PgcArea)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::PgcEpisode)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::PgcSeries)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::FavoritePgcItem)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::PgcFavoriteListResponse)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::VideoStatusInfo)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::ViewLaterVideo)
RZ_JSON_DECLARE_RECORD(rz::bilibili::user::ViewLaterSetResponse)
