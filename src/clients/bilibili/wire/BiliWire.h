#pragma once

// The seam between the Bilibili client and its gRPC messages. Everything that touches protobuf (the
// generated schema code, libprotobuf, the request messages of the three calls, the reading of their
// replies and the metadata headers) is in the shared library librz_bilibili_wire.so, which the client
// opens on the first call that needs it (core/BiliWireLibrary.h). Across the seam go plain types only:
// a request's message bytes out, a reply's message bytes in and the client's records out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clients/bilibili/core/BiliModels.h"
#include "clients/bilibili/core/BiliSettings.h"

namespace rz::bilibili::wire {

// Changes with every change of the types below: a library built with another one is refused.
inline constexpr std::int32_t Version = 3;

// The gRPC view of a video.
struct VideoView {
    bool HasVideo = false;      // the reply holds a video (an archive with an av number)
    VideoPlayerView Page;       // without sections
    std::int64_t SeasonId = 0;  // the collection the video belongs to; 0: none
};

struct SearchPage {
    std::vector<SearchResultItem> Items;  // hits without a card the client reads are left out
    std::string Next;                     // the next page's offset; empty at the end
};

// Each Read function returns false when the bytes are not a message of the reply's type.
struct Api {
    std::int32_t Version;
    std::size_t Size;  // sizeof(Api)

    // View: by av number, or by BV id when there is none.
    std::string (*ViewRequest)(std::optional<std::int64_t> aid, const std::string& bvid);
    bool (*ReadViewReply)(std::string_view message, VideoView& view);

    // DmSegMobile: the segment (from 1) of a video part's danmaku.
    std::string (*DanmakuSegmentRequest)(std::int64_t aid, std::int64_t cid, std::int32_t segment);
    // One element (a DanmakuElem) of a DmSegMobile reply, for a reply read as it arrives.
    bool (*ReadDanmakuElement)(std::string_view element, DanmakuInformation& danmaku);

    // SearchByType: a page of hits of the partition.
    std::string (*SearchRequest)(std::int32_t partition, const std::string& keyword, std::int32_t pageSize,
                                 const std::string& offset);
    bool (*ReadSearchReply)(std::string_view message, SearchPage& page);

    // The six metadata messages every call carries, in order: the header's name and the message's bytes.
    std::vector<std::pair<std::string, std::string>> (*MetadataMessages)(const BiliClientSettings& settings,
                                                                         const std::string& accessKey);
};

// The library's one exported entry, looked up by this name.
inline constexpr const char* EntryName = "rz_bilibili_wire_api";
using Entry = const Api* (*)();

}  // namespace rz::bilibili::wire
