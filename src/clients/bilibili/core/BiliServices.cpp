/*
 * Turns Bilibili's REST and gRPC replies into the records callers get: video pages, series pages,
 * a segment's danmaku and search hits. The services hand their client lambdas that build the
 * request and, for gRPC, read the reply. A video page is tried over gRPC first and then over REST,
 * and its extra requests are wrapped so that their failure leaves a part of the page empty.
 * Danmaku take another path: the bytes are cut into elements as they arrive, and each decoded
 * element goes straight to the caller instead of into a list.
 */
#include "clients/bilibili/core/BiliServices.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "clients/bilibili/core/BiliText.h"
#include "clients/bilibili/rest/VideoMediaRecords.h"
#include "core/Text.h"

namespace rz::bilibili {
namespace {

// A video is named by a BV id or by an av number.
struct VideoKey {
    // When set, Bvid is empty and the number is used; when none, Bvid holds the id with the
    // caller's own letter case.
    std::optional<std::int64_t> Aid;
    std::string Bvid;
};

// "bv..." (any case) is a BV id as given; otherwise, lower-cased and with every "av" removed, an
// av number. Anything else is refused.
VideoKey KeyOf(const std::string& id) {
    if (core::StartsWithIgnoreCaseAscii(id, "bv")) return {std::nullopt, id};
    std::string number;
    const std::string lowered = core::ToLowerAscii(id);
    for (std::size_t i = 0; i < lowered.size(); ++i) {
        // At the last character compare sees one character only, so it cannot match and stays in
        // bounds. On a match this ++i and the loop's own step over both letters: "AV170001"
        // becomes "170001".
        if (lowered.compare(i, 2, "av") == 0) {
            ++i;
            continue;
        }
        number += lowered[i];
    }
    if (auto aid = ParseSignedDecimal(number)) return {aid, {}};
    throw std::invalid_argument("The video id is neither an av number nor a BV id.");
}

// Runs a call whose result the page can do without; only a cancellation ends the page.
template <class F>
auto Optional(F&& call) -> std::optional<decltype(call())> {
    // The cancellation handler must stay ahead of the general one, or a cancellation that is also
    // a std::exception would be taken for a missing result. When the call itself returns an
    // optional, the result is nested: the outer level says whether the call failed, the inner one
    // whether the reply held anything.
    try {
        return call();
    } catch (const core::OperationCanceled&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<VideoSection> SectionsOf(const std::optional<media::UgcSeason>& season) {
    std::vector<VideoSection> sections;
    // A video outside a collection gives an empty list, not an error.
    if (!season || !season->sections) return sections;
    for (const auto& s : *season->sections) {
        if (!s) continue;
        VideoSection section;
        section.Id = std::to_string(s->id);
        section.Title = s->title.value_or("");
        if (s->episodes)
            for (const auto& e : *s->episodes) {
                if (!e) continue;
                VideoInformation video;
                video.Identifier.Id = std::to_string(e->aid);
                video.Identifier.Title = e->title;
                video.BvId = e->bvid;
                // Without this block the video still goes into the section, with no cover and a
                // duration of 0.
                if (e->arc) {
                    video.Identifier.Cover = e->arc->pic;
                    video.Duration = e->arc->duration;
                }
                section.Videos.push_back(std::move(video));
            }
        sections.push_back(std::move(section));
    }
    return sections;
}

}  // namespace

media::VideoPageResponse PlayerService::GetWebDetail(const BiliQuery& query, const core::CancelToken& token) const {
    auto page = _client->WithAccount(
        [&] {
            // The request is built inside the lambda, so every run of it sends a freshly made one.
            return _client->SendRest<media::VideoPageResponse>(
                _client->CreateRestRequest(core::HttpMethod::Get, _client->Settings().ApiHost, paths::VideoView, query,
                                           true, true),
                token);
        },
        token);
    // Callers dereference View without a check of their own and rely on this throw.
    if (!page || !page->View) throw std::runtime_error("The video view holds no video.");
    return std::move(*page);
}

VideoPlayerView PlayerService::GetVideoPageByGrpc(const std::string& id, const core::CancelToken& token) const {
    const auto key = KeyOf(id);
    wire::VideoView reply;
    _client->CallGrpc(
        paths::GrpcView, [&] { return _client->Wire().ViewRequest(key.Aid, key.Bvid); },
        [&](std::string_view message) { return _client->Wire().ReadViewReply(message, reply); }, token);
    if (!reply.HasVideo) throw std::runtime_error("The video view holds no video.");
    VideoPlayerView view = std::move(reply.Page);
    // Only a video that belongs to a season costs this second request. It asks by the av number
    // from the reply, so it works the same when the caller gave a BV id. If it fails, the page is
    // returned without sections.
    if (reply.SeasonId != 0) {
        const auto detail = Optional([&] { return GetWebDetail({{"aid", *view.Information.Identifier.Id}}, token); });
        if (detail) view.Sections = SectionsOf(detail->View->ugc_season);
    }
    return view;
}

VideoPlayerView PlayerService::GetVideoPageByRest(const std::string& id, const core::CancelToken& token) const {
    const auto key = KeyOf(id);
    // The query is a single pair: "av12" asks with aid=12, a BV id with bvid and the id as given.
    const auto page = GetWebDetail({key.Aid ? std::pair{std::string("aid"), std::to_string(*key.Aid)}
                                            : std::pair{std::string("bvid"), key.Bvid}},
                                   token);
    // A reference into `page`, which must outlive every use of `video` below.
    const auto& video = *page.View;
    VideoPlayerView view;
    view.Information.Identifier.Id = std::to_string(video.aid);
    view.Information.Identifier.Title = video.title;
    view.Information.Identifier.Cover = video.pic;
    view.Information.BvId = video.bvid;
    view.Information.Duration = video.duration;
    if (video.pages)
        for (const auto& p : *video.pages) {
            if (!p) continue;
            VideoPart part;
            part.Identifier.Id = std::to_string(p->cid);
            part.Identifier.Title = p->part;
            if (p->first_frame) part.Identifier.Cover = p->first_frame;
            part.Index = p->page;
            part.Duration = p->duration;
            view.Parts.push_back(std::move(part));
        }
    view.Sections = SectionsOf(video.ugc_season);

    // Taken from the reply, since a lookup by BV id has no av number before this point.
    const std::string aid = std::to_string(video.aid);
    const auto host = _client->Settings().ApiHost;
    const auto player = Optional([&] {
        return _client->SendRest<media::PlayerWbiResponse>(
            _client->CreateRestRequest(core::HttpMethod::Get, host, paths::PlayerWbi,
                                       {{"aid", aid}, {"cid", std::to_string(video.cid)}}, true, true),
            token);
    });
    // Both levels are tested: the first is none when the request threw, the second when the reply
    // was empty. In either case Progress stays none, which differs from a progress whose time is
    // 0.
    if (player && *player) view.Progress = PlaybackProgress{std::to_string((*player)->last_play_cid), (*player)->last_play_time};
    const auto relation = Optional([&] {
        return _client->SendRest<media::ArchiveRelationResponse>(
            _client->CreateRestRequest(core::HttpMethod::Get, host, paths::ArchiveRelation, {{"aid", aid}}, true, true),
            token);
    });
    if (relation && *relation) {
        const auto& r = **relation;
        // The coin count becomes a flag, so 1 and 2 both give true.
        view.Operation = VideoOperation{r.attention, r.favorite, r.like, r.coin > 0};
    }
    return view;
}

VideoPlayerView PlayerService::GetVideoPageDetail(const MediaIdentifier& video, const core::CancelToken& token) {
    const std::string id = video.Id.value_or("");
    // Called for its exception alone. It stands outside the try so that a bad id goes straight to
    // the caller and does not start the REST fallback.
    KeyOf(id);  // refused before any request
    try {
        return GetVideoPageByGrpc(id, token);
    } catch (const core::OperationCanceled&) {
        throw;
    } catch (const std::exception&) {
        // The gRPC failure may have come while the caller was cancelling; this keeps a cancelled
        // call from starting the REST requests.
        token.ThrowIfCancellationRequested();
        return GetVideoPageByRest(id, token);
    }
}

PgcPlayerView PlayerService::GetPgcPageDetail(const std::optional<std::string>& seasonId,
                                              const std::optional<std::string>& episodeId, const core::CancelToken& token) {
    BiliQuery query;
    // An id that is missing or empty is left out of the query; when both are given, both are sent.
    if (seasonId && !seasonId->empty()) query.emplace_back("season_id", *seasonId);
    if (episodeId && !episodeId->empty()) query.emplace_back("ep_id", *episodeId);
    query.emplace_back("autoplay", "0");
    query.emplace_back("is_show_all_series", "0");
    auto detail = _client->WithAccount(
        [&] {
            return _client->SendRest<media::PgcDetailResponse>(
                _client->CreateRestRequest(core::HttpMethod::Get, _client->Settings().ApiHost, paths::PgcSeasonView,
                                           query, true, true),
                token);
        },
        token);
    if (!detail) throw std::runtime_error("The season view holds no season.");
    PgcPlayerView view;
    view.Information.Identifier.Id = std::to_string(detail->SeasonId);
    view.Information.Identifier.Title = detail->Title;
    view.Information.Identifier.Cover = detail->Cover;
    // Points into `detail`, so it is valid only while that lives and its modules are unchanged.
    // The first module with the matching style wins.
    const media::PgcDetailModule* positive = nullptr;
    if (detail->Modules)
        for (const auto& module : *detail->Modules)
            if (module && module->Style == "positive") {
                positive = &*module;
                break;
            }
    // A season without an episode list is still a valid page: its identifier is filled and
    // Episodes is empty.
    if (!positive || !positive->Data || !positive->Data->Episodes) return view;
    for (const auto& e : *positive->Data->Episodes) {
        if (!e) continue;
        EpisodeInformation episode;
        if (e->Report) episode.Identifier.Id = e->Report->EpisodeId;
        // An empty long title counts as missing, so the share title takes its place.
        episode.Identifier.Title = e->LongTitle && !e->LongTitle->empty() ? e->LongTitle : e->ShareTitle;
        episode.Identifier.Cover = e->Cover;
        // Milliseconds to whole seconds, with the rest cut off: 1425999 gives 1425.
        episode.Duration = e->Duration / 1000;
        episode.Index = e->Index;
        episode.Extension["Aid"] = std::to_string(e->Aid);
        episode.Extension["Cid"] = std::to_string(e->PartId);
        if (e->Subtitle) episode.Extension["Subtitle"] = *e->Subtitle;
        if (e->Report && e->Report->SeasonId) episode.Extension["SeasonId"] = *e->Report->SeasonId;
        if (e->Report && e->Report->SeasonType) episode.Extension["SeasonType"] = *e->Report->SeasonType;
        // With no badge both flags below become "False" and "RecommendReason" is present but
        // empty. The flags look for the word anywhere in the badge, so longer badge texts match
        // too.
        const std::string badge = e->BadgeText.value_or("");
        episode.Extension["IsVip"] = badge.find("会员") != std::string::npos ? "True" : "False";
        episode.Extension["IsPreview"] = badge.find("预告") != std::string::npos ? "True" : "False";
        episode.Extension["RecommendReason"] = badge;
        // Width to height; 1920 by 1080 when the picture size is missing (or has no height).
        const bool sized = e->Dimension && e->Dimension->height > 0;
        // The cast keeps the fraction: 1080 wide by 1920 high gives 0.5625, where integer division
        // would give 0.
        episode.Extension["AspectRatio"] =
            ShortestText(sized ? static_cast<double>(e->Dimension->width) / e->Dimension->height : 1920.0 / 1080.0);
        view.Episodes.push_back(std::move(episode));
    }
    return view;
}

namespace {

// Whether the bytes are whole protobuf fields: each tag with a field number, each varint, fixed
// value and length within the bytes (what the fields hold is not looked into).
bool IsWellFramed(std::string_view bytes) {
    // Reads seven bits per byte, lowest group first, until a byte without the high bit: AC 02
    // gives 44 + (2 << 7) = 300. Shifts run from 0 to 63, so a varint of more than ten bytes is
    // refused.
    auto varint = [&](std::uint64_t& value) {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (bytes.empty()) return false;
            const auto byte = static_cast<unsigned char>(bytes.front());
            bytes.remove_prefix(1);
            value |= std::uint64_t(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return true;
        }
        return false;
    };
    while (!bytes.empty()) {
        std::uint64_t tag = 0, value = 0;
        // The low three bits are the wire type and the rest is the field number: 0A is field 1
        // with type 2, a length and its bytes.
        if (!varint(tag) || (tag >> 3) == 0) return false;
        switch (tag & 7) {
        case 0:
            if (!varint(value)) return false;
            break;
        case 1:
        case 5: {
            const std::size_t size = (tag & 7) == 1 ? 8 : 4;
            if (bytes.size() < size) return false;
            bytes.remove_prefix(size);
            break;
        }
        case 2:
            // The length is compared with what is left before it is narrowed and used, because
            // remove_prefix beyond the end is undefined.
            if (!varint(value) || value > bytes.size()) return false;
            bytes.remove_prefix(static_cast<std::size_t>(value));
            break;
        default: return false;
        }
    }
    return true;
}

// Splits a DmSegMobileReply's bytes, as they arrive, into its elements (field 1, each a DanmakuElem)
// and skips its other fields without keeping them.
class ElementSplitter {
public:
    // `element` gets each whole element in order; one longer than `maxElement` bytes is passed
    // over without being buffered.
    ElementSplitter(std::function<void(std::string_view)> element, std::size_t maxElement)
        : _element(std::move(element)), _maxElement(maxElement) {}

    // All progress is kept in the members, so a chunk may end anywhere, even between two bytes of
    // one varint, and the next call goes on from there.
    void Feed(std::string_view bytes) {
        while (!bytes.empty()) {
            switch (_state) {
            case State::Tag:
            case State::Length:
            case State::Varint: {
                const auto byte = static_cast<unsigned char>(bytes.front());
                bytes.remove_prefix(1);
                // Checked before the shift, as shifting a 64-bit value by 64 or more is undefined.
                // Ten bytes use shifts 0 to 63; an eleventh is refused.
                if (_shift >= 64) throw Malformed();
                _value |= std::uint64_t(byte & 0x7F) << _shift;
                _shift += 7;
                // Leaves the switch, not the loop: the partial value waits for its next byte, from
                // this chunk or the next.
                if (byte & 0x80) break;
                const auto value = _value;
                _value = 0;
                _shift = 0;
                if (_state == State::Tag) {
                    StartField(value);
                } else if (_state == State::Length) {
                    StartBytes(value);
                } else {
                    _state = State::Tag;
                }
                break;
            }
            case State::Element: {
                // Narrowing `_left` to size_t loses nothing here, as StartBytes lets in only
                // lengths up to `_maxElement`. A skipped field may claim any 64-bit length, so the
                // Skip case compares in 64 bits.
                const auto take = std::min<std::size_t>(bytes.size(), _left);
                _buffer.append(bytes.substr(0, take));
                bytes.remove_prefix(take);
                _left -= take;
                if (_left == 0) EndElement();
                break;
            }
            case State::Skip: {
                const auto take = std::min<std::uint64_t>(bytes.size(), _left);
                bytes.remove_prefix(static_cast<std::size_t>(take));
                _left -= take;
                if (_left == 0) _state = State::Tag;
                break;
            }
            }
        }
    }
    // Throws when the message ends inside a field.
    void End() const {
        // A nonzero shift in the Tag state means the bytes stopped inside a tag. An empty message
        // passes.
        if (_state != State::Tag || _shift != 0) throw Malformed();
    }

private:
    enum class State { Tag, Length, Varint, Element, Skip };
    static BiliGrpcFormatError Malformed() {
        return BiliGrpcFormatError(std::string("The gRPC reply of ") + paths::GrpcDmSegMobile + " cannot be parsed.");
    }
    void StartField(std::uint64_t tag) {
        _field = tag >> 3;
        switch (tag & 7) {
        case 0: _state = State::Varint; break;
        case 1: _left = 8; _state = State::Skip; break;
        case 2: _state = State::Length; break;
        case 5: _left = 4; _state = State::Skip; break;
        default: throw Malformed();
        }
    }
    void StartBytes(std::uint64_t length) {
        _left = length;
        // The length decides before any byte is stored, so a huge claimed length costs no memory.
        if (_field == 1 && length <= _maxElement) {
            _buffer.clear();
            _state = State::Element;
            // A zero-length body must be finished here. Feed acts only when there are more bytes,
            // so at the end of the message the element would be lost and End would throw.
            if (_left == 0) EndElement();
        } else {
            _state = _left == 0 ? State::Tag : State::Skip;
        }
    }
    void EndElement() {
        _state = State::Tag;
        // The view is into `_buffer`, which is cleared right after, so the callback must copy
        // whatever it keeps.
        _element(_buffer);
        _buffer.clear();
    }

    std::function<void(std::string_view)> _element;
    std::size_t _maxElement;
    State _state = State::Tag;
    std::uint64_t _value = 0;
    int _shift = 0;
    std::uint64_t _field = 0;
    // Bytes of the current field's body still to come; used in the Element and Skip states.
    std::uint64_t _left = 0;
    std::string _buffer;
};

}  // namespace

void DanmakuService::ReadSegmentDanmakus(const std::string& aid, const std::string& cid, std::int32_t segment,
                                         const std::function<void()>& begin,
                                         const std::function<void(DanmakuInformation&&)>& each,
                                         const core::CancelToken& token) {
    if (aid.empty() || cid.empty()) throw std::invalid_argument("aid 或者 cid 不能为空");
    const auto pid = ParseDecimal(aid);
    const auto oid = ParseDecimal(cid);
    if (!pid || !oid) throw std::invalid_argument("aid or cid is not a decimal integer.");
    // Empty until the stream begins, and replaced on each new start.
    std::optional<ElementSplitter> splitter;
    auto element = [&](std::string_view bytes) {
        DanmakuInformation d;
        if (_client->Wire().ReadDanmakuElement(bytes, d)) {
            each(std::move(d));
            return;
        }
        // protobuf refuses a whole comment whose text is not UTF-8: that comment is skipped, as an
        // oversized one is. A broken one is a broken reply.
        if (!IsWellFramed(bytes))
            throw BiliGrpcFormatError(std::string("The gRPC reply of ") + paths::GrpcDmSegMobile + " cannot be parsed.");
    };
    _client->CallGrpcStream(
        paths::GrpcDmSegMobile, [&] { return _client->Wire().DanmakuSegmentRequest(*pid, *oid, segment); },
        [&] {
            // A restarted call sends the reply from its first byte, so the old splitter, perhaps
            // halfway through an element, is thrown away. It has to exist before any bytes come,
            // since the next lambda dereferences it.
            splitter.emplace(element, MaxDanmakuBytes);
            begin();
        },
        [&](std::string_view bytes) { splitter->Feed(bytes); }, token);
    // A reply cut off inside a field is found only now, after its earlier comments have already
    // gone to `each`.
    splitter->End();
}

std::pair<std::vector<SearchResultItem>, std::string> SearchService::GetPartitionSearchResult(
    const std::string& keyword, const SearchPartition& partition, const std::optional<std::string>& offset,
    const core::CancelToken& token) {
    // Trimming serves this test alone; the keyword is sent with its blanks as given.
    if (core::Trim(keyword).empty()) throw std::invalid_argument("搜索关键字不能为空");
    wire::SearchPage page;
    _client->CallGrpc(
        paths::GrpcSearchByType,
        [&] { return _client->Wire().SearchRequest(partition.Id, keyword, PageSize, offset.value_or("")); },
        [&](std::string_view message) { return _client->Wire().ReadSearchReply(message, page); }, token);
    return {std::move(page.Items), std::move(page.Next)};
}

}  // namespace rz::bilibili
