#pragma once

// The records the Bilibili services hand to their callers: video and season pages, their parts and
// episodes, one segment's danmaku, search partitions and hits.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json/Json.h"

namespace rz::bilibili {

struct MediaIdentifier {
    json::Text Id;
    json::Text Title;
    json::Text Cover;
};

// Named values a record carries beside its fields ("Aid", "Cid", "SeasonType", ...), as text.
using Extensions = std::map<std::string, std::string>;

struct VideoInformation {
    MediaIdentifier Identifier;  // Id: the av number in decimal
    json::Text BvId;
    std::int64_t Duration = 0;  // seconds
};

// The JSON form (a stored danmaku link) holds the identifier only.
struct SeasonInformation {
    MediaIdentifier Identifier;  // Id: the season id
    bool IsFollow = false;
    Extensions Extension{};  // of a search hit: "Subtitle", "Score", "PublishTime", "Highlight", "Celebrity", "EpisodeId"
};

struct EpisodeInformation {
    MediaIdentifier Identifier;  // Id: the episode id
    std::int64_t Duration = 0;   // whole seconds
    std::int32_t Index = 0;
    Extensions Extension;

    // The extension's value, or none when it is missing.
    std::optional<std::string> GetExtensionIfNotNull(const std::string& name) const {
        auto it = Extension.find(name);
        if (it == Extension.end()) return std::nullopt;
        return it->second;
    }
};

struct VideoPart {
    MediaIdentifier Identifier;  // Id: the part's cid
    std::int32_t Index = 0;
    std::int32_t Duration = 0;  // whole seconds
};

// Where the signed-in user last stopped. Time -1 and 0 are two marks without a position.
struct PlaybackProgress {
    std::string Cid;
    std::int64_t Time = 0;
};

// The signed-in user's state for a video.
struct VideoOperation {
    bool IsFollow = false;
    bool IsFavorite = false;
    bool IsLike = false;
    bool IsCoined = false;
};

// A section of the collection a video belongs to.
struct VideoSection {
    std::string Id;
    std::string Title;
    std::vector<VideoInformation> Videos;
};

struct VideoPlayerView {
    VideoInformation Information;
    std::vector<VideoPart> Parts;
    std::optional<PlaybackProgress> Progress;
    std::optional<VideoOperation> Operation;  // none when it could not be read
    std::vector<VideoSection> Sections;
};

struct PgcPlayerView {
    SeasonInformation Information;
    std::vector<EpisodeInformation> Episodes;
};

struct DanmakuInformation {
    std::string Id;  // decimal
    std::string Content;
    double Position = 0;  // seconds
    std::int32_t Mode = 0;
    std::int32_t Color = 0;  // RGB in the low 24 bits
    std::int32_t FontSize = 0;
};

struct SearchPartition {
    std::string Title;
    std::int32_t Id = 0;
    friend bool operator==(const SearchPartition& a, const SearchPartition& b) { return a.Id == b.Id; }
};

struct UserProfile {
    std::string Id;  // decimal
    std::string Name;
    std::string Avatar;
};

struct LiveInformation {
    MediaIdentifier Identifier;  // Id: the room id
    UserProfile Owner;
    Extensions Extension{};  // "IsLiving" ("True"/"False"), "ViewerCount", "TagName"
};

struct ArticleInformation {
    MediaIdentifier Identifier;  // Id: the article id
    std::string Description;
    UserProfile Author;
    std::int64_t ViewCount = 0;
    std::int64_t LikeCount = 0;
    std::int64_t ReplyCount = 0;
};

struct UserCard {
    UserProfile Profile;
    std::string Sign;
    std::int32_t Level = 0;
    bool IsVip = false;
    bool IsSeniorMember = false;
    std::int32_t Relation = 0;  // the service's relation status
    std::int64_t FollowCount = 0;
    std::int64_t FansCount = 0;
};

struct SearchResultItem {
    std::optional<VideoInformation> Video{};
    std::optional<SeasonInformation> Season{};
    std::optional<LiveInformation> Live{};
    std::optional<ArticleInformation> Article{};
    std::optional<UserCard> User{};
};

}  // namespace rz::bilibili

RZ_RECORD(rz::bilibili::MediaIdentifier, RZ_FIELD(Id), RZ_FIELD(Title), RZ_FIELD(Cover))
RZ_RECORD(rz::bilibili::VideoInformation, RZ_FIELD(Identifier), RZ_FIELD(BvId), RZ_FIELD(Duration))
RZ_RECORD(rz::bilibili::SeasonInformation, RZ_FIELD(Identifier))
