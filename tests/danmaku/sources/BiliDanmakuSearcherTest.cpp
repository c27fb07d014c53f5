/*
 * Drives BiliDanmakuSearcher from search text through child lists to the downloaded comment cache,
 * mostly over HTTP against a local FakeBiliServer. The fixture wires a real HTTP client, player
 * service and danmaku service to that server, replaces the keyword search with an in-memory table
 * and captures log lines as text. A test first installs the answers, then calls Search,
 * GetChildren or GetDanmaku, and checks the result along with the requests the server recorded.
 * Where timing between segments matters, fake danmaku services that block on a condition variable
 * or a future take the network's place. Requests and log lines pile up for the length of one test,
 * so several checks compare counts before and after a call.
 */
#include <gtest/gtest.h>

#include <limits>

#include <spdlog/sinks/ostream_sink.h>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "FakeBiliServer.h"
#include "bilibili/app/view/v1/view.pb.h"
#include "bilibili/community/service/dm/v1/dm.pb.h"
#include "bilibili/polymer/app/search/v1/search.pb.h"
#include "danmaku/engine/DanmakuParser.h"
#include "danmaku/sources/BiliDanmakuSearcher.h"

namespace rz::danmaku {
namespace {

using namespace bilibili;
using bilibili::test::FakeBiliServer;
namespace dm = ::bilibili::community::service::dm::v1;

// A partition id without a key in Hits counts as down and throws, while a key with an empty list
// is a partition that answered with nothing. The searcher treats the two differently, so tests
// must choose between erasing a key and emptying its list. There is no lock here: fill Hits and
// OnCall before calling Search.
class ListedSearch : public ISearchService {
public:
    std::map<std::int32_t, std::vector<SearchResultItem>> Hits;
    // Runs before the table is consulted, so a test can cancel in the middle of a search and throw
    // out of the service call from here.
    std::function<void(const core::CancelToken&)> OnCall;
    std::pair<std::vector<SearchResultItem>, std::string> GetPartitionSearchResult(const std::string&,
                                                                                   const SearchPartition& partition,
                                                                                   const std::optional<std::string>&,
                                                                                   const core::CancelToken& token) override {
        if (OnCall) OnCall(token);
        if (!Hits.count(partition.Id)) throw std::runtime_error("partition down");
        // The count check above has found the key, so this operator[] inserts nothing into the
        // map.
        return {Hits[partition.Id], ""};
    }
};

// gtest builds a new instance for each test, so handlers, recorded requests, log text and download
// limits do not leak from one test into the next.
class BiliDanmakuSearcherTest : public ::testing::Test {
protected:
    BiliDanmakuSearcherTest() {
        // The sink keeps a reference to the stream, not a copy, so log must live as long as the
        // logger that the searcher holds.
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
        // Level and message alone, without a time stamp, so that tests can look for a whole line
        // such as "error [Bili] Failed to ...".
        sink->set_pattern("%l %v");
        // The URL is read once here and kept by value in the callback; the settings therefore
        // always point at this fixture's server.
        client = std::make_shared<BiliHttpClient>(core::HttpClient::Create(),
                                                       [url = server.Url()] { return bilibili::test::TestSettings(url); });
        search = std::make_shared<ListedSearch>();
        // The two texts come back as subtitles of hits, EPS for a season and VID for a plain
        // video, which shows the tests which branch labelled a hit.
        searcher = std::make_unique<BiliDanmakuSearcher>(search, std::make_shared<PlayerService>(client),
                                                         std::make_shared<DanmakuService>(client),
                                                         std::make_shared<spdlog::logger>("bili", sink),
                                                         BiliSearcherTexts{"EPS", "VID"});
    }
    // Reads the stored JSON back under the contract it is written with. The list type holds
    // optional entries, and both the JSON and each entry are dereferenced unchecked, so this
    // expects a cache whose list has no null in it.
    static std::vector<data::DanmakuItem> Items(const data::DanmakuCache& cache) {
        std::vector<data::DanmakuItem> out;
        const auto list = json::Read<json::List<data::DanmakuItem>>(*cache.ItemsJson, json::AppContract);
        for (const auto& i : *list) out.push_back(*i);
        return out;
    }
    // Segment n answers with the elements (id, progress ms, mode, colour) given for it; a segment
    // without entry fails with a gRPC status.
    void ServeSegments(std::map<std::int64_t, std::vector<std::tuple<int, int, int, int>>> segments) {
        // The handler owns a copy of the map, so the caller's one may change or go away. Tests
        // call this repeatedly and count on the latest handler for the path being the one that
        // answers.
        server.On("POST", std::string("/") + paths::GrpcDmSegMobile,
                  [segments](const httplib::Request& req, httplib::Response& res) {
                      dm::DmSegMobileReq request;
                      // A gRPC message is preceded by five bytes, a compression flag and a
                      // four-byte length. Skipping them leaves the bare protobuf message, provided
                      // that the request was sent uncompressed.
                      request.ParseFromString(req.body.substr(5));
                      auto it = segments.find(request.segment_index());
                      if (it == segments.end()) {
                          // The HTTP status is left alone and no body is set, so the failure shows
                          // in the gRPC header and nowhere else.
                          res.set_header("grpc-status", "13");
                          return;
                      }
                      dm::DmSegMobileReply reply;
                      for (auto [id, progress, mode, color] : it->second) {
                          auto* e = reply.add_elems();
                          e->set_id(id);
                          e->set_progress(progress);
                          e->set_mode(mode);
                          // The field is declared as an enum but carries a colour number. Values
                          // without an enum name still have to survive the trip, which the colour
                          // checks depend on.
                          e->set_color(static_cast<dm::DmColorfulType>(color));
                          e->set_content("c" + std::to_string(id));
                      }
                      res.set_content(BiliHttpClient::Frame(reply.SerializeAsString()), "application/grpc");
                  });
    }
    // Segments are fetched concurrently and may arrive in any order, hence the sort. The list
    // covers the whole test so far: after two downloads of the same part each segment number
    // appears twice.
    std::vector<std::int64_t> RequestedSegments() {
        std::vector<std::int64_t> out;
        for (const auto& r : server.RequestsTo(std::string("/") + paths::GrpcDmSegMobile))
            out.push_back(FakeBiliServer::Decode<dm::DmSegMobileReq>(r).segment_index());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Declaration order matters: members are destroyed in reverse, so the searcher goes before the
    // log its sink writes to and before the client, and the server goes last.
    FakeBiliServer server;
    std::shared_ptr<BiliHttpClient> client;
    std::ostringstream log;
    std::shared_ptr<ListedSearch> search;
    std::unique_ptr<BiliDanmakuSearcher> searcher;
};

// Builds a part of a plain video: the missing parent is what sets it apart from an episode. The
// duration is in seconds, and the Id joins Aid and Cid with an underscore, which is the form the
// log lines use.
DanmakuMedia Part(double duration) {
    DanmakuMedia m;
    m.Id = "170001_2001";
    m.Source = json::Any::From(BiliMediaInfo{"170001", "2001", "P1", duration, std::nullopt});
    return m;
}

TEST_F(BiliDanmakuSearcherTest, DanmakuOfEverySegmentSortedAndConverted) {
    // 150 s: one segment a started minute, 1 to 3; segment 2 fails and is skipped.
    ServeSegments({{1, {{11, 50000, 1, 0xFFFFFF}, {12, 1500, 4, 0x00FF00}}}, {3, {{31, 1500, 5, 0x12345678}}}});
    const auto cache = searcher->GetDanmaku(Part(150), {});
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->Service, data::DanmakuServiceType::BiliBili);
    EXPECT_EQ(cache->Id->size(), 32u);
    EXPECT_EQ(RequestedSegments(), (std::vector<std::int64_t>{1, 2, 3}));
    const auto items = Items(*cache);
    // Two comments come from segment 1 and one from segment 3. By start time 12 and 31 tie at 1500
    // ms, and 11 comes last at 50000 ms although it was sent first.
    ASSERT_EQ(items.size(), 3u);
    // Equal positions keep the order of collection (segment 1 before segment 3).
    EXPECT_EQ(items[0].Id, "12");
    EXPECT_EQ(items[0].StartTime, 1500);
    // The wire's mode 4 becomes Bottom, 5 Top and 1 Rolling. Colours are written with an opaque
    // alpha in front, so 0x00FF00 turns into #FF00FF00.
    EXPECT_EQ(items[0].Mode, data::DanmakuPositionMode::Bottom);
    EXPECT_EQ(items[0].Foreground, "#FF00FF00");
    EXPECT_EQ(items[1].Id, "31");
    EXPECT_EQ(items[1].Mode, data::DanmakuPositionMode::Top);
    EXPECT_EQ(items[1].Foreground, "#FF345678");  // bits above 23 ignored
    EXPECT_EQ(items[2].Text, "c11");
    EXPECT_EQ(items[2].StartTime, 50000);
    EXPECT_EQ(items[2].Mode, data::DanmakuPositionMode::Rolling);
    // The minute in the line is the segment index, counted from 1, not an offset from zero.
    EXPECT_NE(log.str().find("error [Bili] Failed to get danmaku for 170001_2001 at minute 2"), std::string::npos);
    // The failed segment is counted, so the cache is not taken for complete.
    EXPECT_EQ(cache->FailedParts, 1);
    EXPECT_EQ(cache->Parts, 3);
    EXPECT_FALSE(cache->IsCut);
    // The ItemsJson is what a list of the items writes.
    std::vector<std::optional<data::DanmakuItem>> list(items.begin(), items.end());
    // Compared as text, so field order and number format must match json::Write to the character.
    // The byte limits in later tests are computed with the same writer and would shift if the two
    // differed.
    EXPECT_EQ(*cache->ItemsJson, json::Write(json::List<data::DanmakuItem>{std::move(list)}, json::AppContract));

    // On into the engine: the stored items become drawable comments with their colours and modes.
    const auto drawn = DanmakuParser::FromStored(items, false);
    EXPECT_EQ(drawn.size(), 3u);
}

// A length the service gives past any real video asks for a day of segments, not billions.
TEST_F(BiliDanmakuSearcherTest, ALengthThatLiesAsksForAtMostADayOfSegments) {
    // Segment 1 alone has an answer. The rest fail with a gRPC status, and one good segment is
    // still enough for a cache.
    ServeSegments({{1, {{11, 1500, 1, 0xFFFFFF}}}});
    std::size_t before = 0;
    // 1e12 s would be about 16.7 billion minutes, more than a 32-bit integer holds, and converting
    // infinity to an integer is undefined in C++. Both lengths therefore need bounding before they
    // become a segment count.
    for (double duration : {1e12, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(duration);
        const auto cache = searcher->GetDanmaku(Part(duration), {});
        ASSERT_TRUE(cache);
        EXPECT_EQ(cache->Parts, BiliDanmakuSearcher::MaxSegments);
        const auto asked = RequestedSegments();
        // The recorded requests include those of the previous round, so the earlier total is
        // subtracted.
        ASSERT_EQ(asked.size() - before, static_cast<std::size_t>(BiliDanmakuSearcher::MaxSegments));
        // The list is sorted, so its last entry is the highest segment asked for in either round.
        EXPECT_EQ(asked.back(), BiliDanmakuSearcher::MaxSegments);
        EXPECT_EQ(Items(*cache).size(), 1u);
        before = asked.size();
    }
}

// A failed segment misses its minute, of the started minutes of the media.
TEST_F(BiliDanmakuSearcherTest, AFailedSegmentMissesItsMinutes) {
    // Missing counts whole started minutes, not seconds. A length of 121 s starts a third minute
    // (121 / 60 is just over 2), so losing segment 3 counts as one missing minute although it
    // covers a single second.
    struct Case {
        const char* Name;
        double Duration;
        std::set<std::int64_t> Failing;
        int Missing;
        int Minutes;
    } cases[] = {
        {"the middle one of three", 180, {2}, 1, 3},
        {"the short last one", 121, {3}, 1, 3},
        {"the first and the last", 150, {1, 3}, 2, 3},
        {"none", 180, {}, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::map<std::int64_t, std::vector<std::tuple<int, int, int, int>>> segments;
        // A failing segment is simply left out of the map, which makes ServeSegments answer it
        // with an error status. The others get one comment at the start of their minute: segment 3
        // gets id 3 at 120000 ms.
        for (std::int64_t segment = 1; segment <= 3; ++segment)
            if (!c.Failing.count(segment)) segments[segment] = {{static_cast<int>(segment), static_cast<int>(segment - 1) * 60000, 1, 0}};
        ServeSegments(segments);
        const auto cache = searcher->GetDanmaku(Part(c.Duration), {});
        ASSERT_TRUE(cache);
        EXPECT_EQ(cache->FailedParts, static_cast<int>(c.Failing.size()));
        EXPECT_EQ(cache->MissingMinutes, c.Missing);
        EXPECT_EQ(cache->Minutes, c.Minutes);
    }
}

TEST_F(BiliDanmakuSearcherTest, NoDanmakuIsNone) {
    // An absent cache, not an empty one, stands for no danmaku. A length of 61 s starts two
    // minutes, so two requests go out and both come back empty; a zero length and a media without
    // payload are settled without a request.
    struct Case {
        const char* name;
        DanmakuMedia media;
        std::size_t requests;
    } cases[] = {
        {"zero duration", Part(0), 0},
        {"every segment empty", Part(61), 2},
        {"not a part", DanmakuMedia{}, 0},
    };
    ServeSegments({{1, {}}, {2, {}}});
    for (const auto& c : cases) {
        // Counts requests of any path, so a look-up of another kind would show up here as well.
        const auto before = server.Requests().size();
        EXPECT_FALSE(searcher->GetDanmaku(c.media, {})) << c.name;
        EXPECT_EQ(server.Requests().size() - before, c.requests) << c.name;
    }
}

// A cancellation is no segment's failure: the download and the search end with it, not with none.
TEST_F(BiliDanmakuSearcherTest, CancellationEndsDownloadAndSearch) {
    core::CancelSource cancel;
    // Atomic because the server may run the handler on several threads at once.
    std::atomic<int> served{0};
    server.On("POST", std::string("/") + paths::GrpcDmSegMobile, [&](const httplib::Request&, httplib::Response& res) {
        // Cancels while the second request is still being answered, so the token fires in the
        // middle of the download. The request itself gets a valid empty reply, which leaves the
        // cancellation as the one thing that can end the call with an exception.
        if (++served == 2) cancel.Cancel();
        res.set_content(BiliHttpClient::Frame(dm::DmSegMobileReply().SerializeAsString()), "application/grpc");
    });
    // 36000 s are 600 segments. Without a stop at the cancellation the count checked next would
    // run far past its limit of 20.
    EXPECT_THROW(searcher->GetDanmaku(Part(36000), cancel.Token()), core::OperationCanceled);
    EXPECT_LT(RequestedSegments().size(), 20u);  // no segment is asked for after the cancellation's wave

    // Already cancelled: nothing is asked for this part (another part's, as the first download's
    // requests cut off in flight may reach the server late).
    core::CancelSource already;
    already.Cancel();
    DanmakuMedia other;
    other.Source = json::Any::From(BiliMediaInfo{"170001", "3001", "P2", 120, std::nullopt});
    EXPECT_THROW(searcher->GetDanmaku(other, already.Token()), core::OperationCanceled);
    // The oid field of a request carries the Cid, so 3001 would give away a request for the second
    // part.
    for (const auto& r : server.RequestsTo(std::string("/") + paths::GrpcDmSegMobile))
        EXPECT_NE(FakeBiliServer::Decode<dm::DmSegMobileReq>(r).oid(), 3001);

    core::CancelSource searching;
    search->Hits[7] = {};
    search->Hits[8] = {};
    // Both partitions have a key and could answer, so the cancellation is the only failure. The
    // searcher must pass it on instead of logging it and carrying on as it does for a partition
    // that is down.
    search->OnCall = [&](const core::CancelToken& token) {
        searching.Cancel();
        token.ThrowIfCancellationRequested();
    };
    EXPECT_THROW(searcher->Search("show", searching.Token()), core::OperationCanceled);
    // An id takes the look-up path instead of the partition search. No View answer is installed,
    // so a cancelled token has to surface as a cancellation here and not as a failed look-up.
    EXPECT_THROW(searcher->Search("av170001", already.Token()), core::OperationCanceled);
}

TEST_F(BiliDanmakuSearcherTest, StoredLinkPayloadFetchesDanmaku) {
    ServeSegments({{1, {{1, 1000, 1, 0}}}});
    DanmakuMedia stored;  // as the player rebuilds it: only the payload's JSON
    // The media has no Id of its own, so the name in the log must be put together from Aid and
    // Cid. A length of 400 s starts seven minutes, of which segment 1 alone is served; the other
    // six fail.
    stored.Source = json::Any::FromJson(R"({"Aid":"170001","Cid":"2001","Title":"P1","Duration":400,"Parent":null})");
    const auto cache = searcher->GetDanmaku(stored, {});
    ASSERT_TRUE(cache);
    EXPECT_EQ(Items(*cache).size(), 1u);
    // Its failed segment's line names the part all the same.
    EXPECT_NE(log.str().find("error [Bili] Failed to get danmaku for 170001_2001 at minute 2"), std::string::npos);
}

TEST_F(BiliDanmakuSearcherTest, ChildrenOfASeasonAreItsEpisodes) {
    server.OnJson("GET", paths::PgcSeasonView,
                  R"({"code":0,"message":"0","ttl":1,"data":{"season_id":33,"title":"S","type":2,"modules":[)"
                  R"({"style":"positive","data":{"episodes":[{"aid":501,"cid":601,"duration":90000,"ep_index":4,"id":9,"title":"E",)"
                  R"("report":{"epid":"701","season_type":"2"}}]}}]}})");
    DanmakuMedia parent;
    parent.Id = "33";
    parent.Source = json::Any::From(BiliSeasonInfo{"33", "S"});
    const auto children = searcher->GetChildren(parent, {});
    ASSERT_EQ(children.size(), 1u);
    // The child's Id is the report's epid, 701, and not the episode's own id of 9. The service
    // gives the duration in milliseconds, so 90000 becomes 90 s in the payload below.
    EXPECT_EQ(children[0].Id, "701");
    EXPECT_EQ(children[0].Target, data::DanmakuLinkTarget::Movie);  // season type "2"
    EXPECT_EQ(children[0].Index, 4);
    const auto info = children[0].Source.As<BiliMediaInfo>();
    EXPECT_EQ(info.Aid, "501");
    EXPECT_EQ(info.Cid, "601");
    EXPECT_DOUBLE_EQ(info.Duration, 90);
    ASSERT_TRUE(info.Parent);
    EXPECT_EQ(info.Parent->Id, "33");

    // An episode's stored payload leads back to the same season.
    DanmakuMedia episode;
    // Goes through JSON text, as a stored link does, and leaves the Id unset. The Parent inside
    // the payload is then the only way back to the season, so dropping it when writing would lose
    // the episode list.
    episode.Source = json::Any::FromJson(json::Write(info, json::AppContract));
    EXPECT_EQ(searcher->GetChildren(episode, {}).size(), 1u);
}

TEST_F(BiliDanmakuSearcherTest, ChildrenOfAVideoAreItsPartsWhenThereAreSeveral) {
    ::bilibili::app::view::v1::ViewReply reply;
    reply.mutable_arc()->set_aid(170001);
    reply.mutable_arc()->set_title("V");
    // The two pages get the Cids 2001 and 2002, which then appear as the second half of the
    // children's Ids.
    for (int i = 1; i <= 2; ++i) {
        auto* page = reply.add_pages()->mutable_page();
        page->set_cid(2000 + i);
        page->set_page(i);
        page->set_part(i == 1 ? "" : "Second");
        page->set_duration(60);
    }
    server.OnGrpc(paths::GrpcView, reply);
    // The av prefix is accepted in either letter case and leads to the View look-up. Hits is
    // empty, so falling through to the keyword search would throw.
    const auto hits = searcher->Search("AV170001", {});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Id, "170001");
    EXPECT_EQ(hits[0].Title, "V");
    EXPECT_EQ(hits[0].Subtitle, "VID");
    const auto children = searcher->GetChildren(hits[0], {});
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].Id, "170001_2001");
    EXPECT_EQ(children[0].Title, "--");
    EXPECT_EQ(children[1].Target, data::DanmakuLinkTarget::Video);
    // Without a parent a part cannot be mistaken for an episode of a season, and asking for its
    // children gives none.
    EXPECT_FALSE(children[1].Source.As<BiliMediaInfo>().Parent);

    // A part of a plain video has no children.
    EXPECT_TRUE(searcher->GetChildren(children[0], {}).empty());
}

// The usual video has one part: it is matched to that part, numbered 1 also when the page gives none.
TEST_F(BiliDanmakuSearcherTest, ASinglePartVideoHasItsOnePart) {
    // A protobuf number that was never set reads as 0, so the second round stands for a page
    // without a number. Both rounds must give Index 1.
    for (int page : {1, 0}) {
        SCOPED_TRACE(page);
        ::bilibili::app::view::v1::ViewReply reply;
        reply.mutable_arc()->set_aid(170001);
        reply.mutable_arc()->set_title("V");
        auto* part = reply.add_pages()->mutable_page();
        part->set_cid(2001);
        part->set_page(page);
        part->set_part("Only");
        part->set_duration(90);
        server.OnGrpc(paths::GrpcView, reply);
        // The BV form of an id also goes through the look-up, and the Ids of the results use the
        // numeric aid from the reply.
        const auto hits = searcher->Search("BV1xx411c7mD", {});
        ASSERT_EQ(hits.size(), 1u);
        const auto children = searcher->GetChildren(hits[0], {});
        ASSERT_EQ(children.size(), 1u);
        EXPECT_EQ(children[0].Id, "170001_2001");
        EXPECT_EQ(children[0].Title, "Only");
        EXPECT_EQ(children[0].Index, 1);
        const auto info = children[0].Source.As<BiliMediaInfo>();
        EXPECT_EQ(info.Cid, "2001");
        EXPECT_DOUBLE_EQ(info.Duration, 90);
    }
}

// A look-up, a child list or a download that failed throws what failed, not an empty answer.
TEST_F(BiliDanmakuSearcherTest, FailuresAreThrownNotEmptyAnswers) {
    // The id look-up: the View call refused (status 14), then the REST page "not signed in".
    server.On("POST", std::string("/") + paths::GrpcView,
              [](const httplib::Request&, httplib::Response& res) { res.set_header("grpc-status", "14"); });
    // After the gRPC refusal the look-up tries the REST page, and it is this second answer's code,
    // -101, that reaches the caller.
    server.OnJson("GET", paths::VideoView, R"({"code":-101,"message":"账号未登录","ttl":1})");
    try {
        searcher->Search("av170001", {});
        FAIL() << "the look-up passed";
    } catch (const BiliException& ex) {
        EXPECT_EQ(ex.Code(), -101);
    }
    DanmakuMedia video;
    video.Id = "170001";
    // The refusing handlers from above are still installed, so fetching this video's parts fails
    // in the same way as the search did.
    video.Source = json::Any::From(VideoInformation{MediaIdentifier{"170001", "V", std::nullopt}, std::nullopt, 0});
    EXPECT_THROW(searcher->GetChildren(video, {}), BiliException);

    // Both partitions down.
    EXPECT_THROW(searcher->Search("show", {}), std::runtime_error);

    // Every segment failing, each way a segment fails.
    using Check = std::function<bool(const std::exception_ptr&)>;
    // Expects a format error. The optional status is the HTTP status if that was the reason, and
    // empty if the body could not be read as a gRPC frame or message.
    auto grpcFormat = [](std::optional<int> status) -> Check {
        // Rethrowing is the way to get at the type behind an exception_ptr. An exception of
        // another type passes the catch and leaves the check, which gtest reports as a failure, so
        // no path runs off the end without a return value.
        return [status](const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const BiliGrpcFormatError& ex) {
                return ex.StatusCode() == status;
            }
        };
    };
    // Expects a BiliException whose code is the gRPC status itself.
    auto status = [](int code) -> Check {
        return [code](const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const BiliException& ex) {
                return ex.Code() == code;
            }
        };
    };
    // Each answer is given to all segments of one download. The literal of the bad frame ends at
    // its zero byte when it becomes a string, so a single byte is sent, fewer than the five that
    // start a frame.
    struct Case {
        const char* name;
        std::function<void(httplib::Response&)> answer;
        Check check;
    } cases[] = {
        {"HTTP 401", [](httplib::Response& res) { res.status = 401; }, grpcFormat(401)},
        {"gRPC 16", [](httplib::Response& res) { res.set_header("grpc-status", "16"); }, status(16)},
        {"gRPC 14", [](httplib::Response& res) { res.set_header("grpc-status", "14"); }, status(14)},
        {"bad frame", [](httplib::Response& res) { res.set_content("\x01\x00", "application/grpc"); },
         grpcFormat(std::nullopt)},
        {"frame longer than the body",
         [](httplib::Response& res) {
             dm::DmSegMobileReply reply;
             reply.add_elems()->set_content("cut short");
             const auto body = BiliHttpClient::Frame(reply.SerializeAsString());
             // The five-byte prefix still announces the full length while the body ends three
             // bytes early, so the frame itself is incomplete.
             res.set_content(body.substr(0, body.size() - 3), "application/grpc");
         },
         grpcFormat(std::nullopt)},
        {"message cut inside an element",
         [](httplib::Response& res) {
             dm::DmSegMobileReply reply;
             reply.add_elems()->set_content("cut short");
             const auto message = reply.SerializeAsString();
             // Here the message is cut before it is framed, so the prefix matches the body. The
             // damage shows only when protobuf finds an element whose length runs past the end.
             res.set_content(BiliHttpClient::Frame(message.substr(0, message.size() - 3)), "application/grpc");
         },
         grpcFormat(std::nullopt)},
        {"gRPC 13 in the trailers' place after a good body",
         [](httplib::Response& res) {
             // The body alone would pass as a segment without comments, so the status has to be
             // looked at even when the frame is good.
             res.set_header("grpc-status", "13");
             res.set_content(BiliHttpClient::Frame(dm::DmSegMobileReply().SerializeAsString()), "application/grpc");
         },
         status(13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing c by reference is enough: the element outlives the loop body, and the next
        // round installs its own handler.
        server.On("POST", std::string("/") + paths::GrpcDmSegMobile,
                  [&c](const httplib::Request&, httplib::Response& res) { c.answer(res); });
        std::exception_ptr failure;
        try {
            // Three segments are asked for and none succeeds. One good segment would have given a
            // cache with FailedParts set; with none, a segment's own failure is thrown.
            searcher->GetDanmaku(Part(150), {});
        } catch (...) {
            failure = std::current_exception();
        }
        ASSERT_TRUE(failure);
        EXPECT_TRUE(c.check(failure));
    }
}

// The ItemsJson of the first comments the fake server below sends.
std::string FirstStored(int count) {
    // Must follow the same pattern as the segments served below: three comments a minute, one
    // second apart. For i = 4 the id is 2 * 10 + 1 = 21 and the start is 60000 + 1000 = 61000 ms.
    // Fields not set here keep their defaults, which must equal what the searcher stores for a
    // comment of mode 1.
    std::vector<std::optional<data::DanmakuItem>> items;
    for (int i = 0; i < count; ++i) {
        const int id = (1 + i / 3) * 10 + i % 3;
        data::DanmakuItem item;
        item.Id = std::to_string(id);
        item.StartTime = (i / 3) * 60000 + (i % 3) * 1000;
        item.Text = "c" + std::to_string(id);
        // Uses the searcher's own conversion, so the text has the same form and length as in a
        // real cache.
        item.Foreground = BiliDanmakuSearcher::ColorText(0);
        items.push_back(item);
    }
    return json::Write(json::List<data::DanmakuItem>{std::move(items)}, json::AppContract);
}

// One download keeps at most its bound of comments and of stored bytes: the earliest, in time order,
// and says that it was cut (in the cache's id too); no segment starts once the bound is reached.
TEST_F(BiliDanmakuSearcherTest, ADownloadStopsAtItsBoundAndKeepsWhatCame) {
    std::map<std::int64_t, std::vector<std::tuple<int, int, int, int>>> segments;
    for (int segment = 1; segment <= 60; ++segment)
        for (int i = 0; i < 3; ++i) {
            // Ids run from 10 to 602 without a clash, as i stays below 3, and they rise with time.
            // The expected prefix can therefore be computed without sorting.
            const int id = segment * 10 + i;
            segments[segment].push_back({id, (segment - 1) * 60000 + i * 1000, 1, 0});
        }
    ServeSegments(segments);
    // The size of the whole JSON text, brackets and separators included, which is what the limit
    // is measured against.
    const std::size_t four = FirstStored(4).size();
    // A comment is kept whole or not at all: a limit of exactly the text of four keeps four, and
    // one byte less keeps three.
    struct Case {
        const char* name;
        BiliDownloadLimits limits;
        std::size_t kept;
    } cases[] = {
        {"bytes of seven", {FirstStored(7).size()}, 7},
        {"bytes of four", {four}, 4},
        {"a byte short of four", {four - 1}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes effect for the next download of the same searcher, so each round replaces the
        // limit of the one before.
        searcher->SetLimits(c.limits);
        const auto before = server.RequestsTo(std::string("/") + paths::GrpcDmSegMobile).size();
        const auto cache = searcher->GetDanmaku(Part(3600), {});
        ASSERT_TRUE(cache);
        EXPECT_TRUE(cache->IsCut);
        EXPECT_TRUE(IsCutCacheId(*cache->Id));
        // Segments given up because of the limit are not failures; IsCut alone tells that
        // something is left out.
        EXPECT_EQ(cache->FailedParts, 0);
        EXPECT_LE(cache->ItemsJson->size(), c.limits.Bytes);
        EXPECT_EQ(*cache->ItemsJson, FirstStored(static_cast<int>(c.kept)));
        // Six at a time: those running when the bound was reached end, and no more start.
        EXPECT_LT(server.RequestsTo(std::string("/") + paths::GrpcDmSegMobile).size() - before, 20u);
    }
    // Within the bound nothing is cut.
    searcher->SetLimits({});
    // 600 s are ten segments of three comments each, hence the 30 items checked below.
    const auto whole = searcher->GetDanmaku(Part(600), {});
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->IsCut);
    EXPECT_FALSE(IsCutCacheId(*whole->Id));
    EXPECT_EQ(Items(*whole).size(), 30u);
}

// Segments far larger than the bound, from the server: each comment counts as it arrives, the
// transfer ends at the bound, and a comment larger than any real one is skipped unread.
TEST_F(BiliDanmakuSearcherTest, OversizedSegmentsAreReadOnlyUpToTheBound) {
    const std::string text(200, 'x');
    // Built once ahead of the download. The handler only reads the list, so concurrent requests
    // need no lock.
    std::vector<std::string> bodies;
    for (int segment = 1; segment <= 4; ++segment) {
        dm::DmSegMobileReply reply;
        // The text alone is as long as the limit, so with its tag and length the element lies
        // beyond it. It comes first in segment 1, so the reader has to get past it to reach the
        // comments that are kept.
        if (segment == 1) reply.add_elems()->set_content(std::string(DanmakuService::MaxDanmakuBytes, 'h'));
        for (int i = 0; i < 40'000; ++i) {  // about 10 MB a segment
            auto* e = reply.add_elems();
            e->set_id(segment * 100'000 + i);
            // Comments lie one millisecond apart, so 40000 of them span 40 s and stay inside their
            // segment's minute. Time order is then the same as id order across segments.
            e->set_progress((segment - 1) * 60000 + i);
            e->set_content(text);
        }
        bodies.push_back(BiliHttpClient::Frame(reply.SerializeAsString()));
    }
    server.On("POST", std::string("/") + paths::GrpcDmSegMobile, [&bodies](const httplib::Request& req, httplib::Response& res) {
        dm::DmSegMobileReq request;
        request.ParseFromString(req.body.substr(5));
        res.set_content(bodies.at(static_cast<std::size_t>(request.segment_index() - 1)), "application/grpc");
    });
    // 1 MiB is a fraction of a single segment here, so segment 1 alone is more than enough to fill
    // the cache.
    const std::size_t bound = std::size_t{1} << 20;
    searcher->SetLimits({bound});
    const auto cache = searcher->GetDanmaku(Part(240), {});
    ASSERT_TRUE(cache);
    EXPECT_TRUE(cache->IsCut);
    EXPECT_LE(cache->ItemsJson->size(), bound);
    // The room left over must be smaller than one more comment would take: 200 letters plus the
    // JSON of its fields, with some slack.
    EXPECT_GT(cache->ItemsJson->size(), bound - 400);
    const auto items = Items(*cache);
    ASSERT_FALSE(items.empty());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].Id, std::to_string(100'000 + i)) << "the earliest are kept, the huge one skipped";
        // Stops at the first mismatch; a shift by one would otherwise report an error for each of
        // the remaining comments.
        if (items[i].Id != std::to_string(100'000 + i)) break;
    }
}

// protobuf refuses a comment whose text is not UTF-8: that comment is skipped, the rest of its
// segment kept, and the download comes whole on every try; a reply broken mid-comment still fails.
TEST_F(BiliDanmakuSearcherTest, ACommentWhoseTextIsNotUtf8IsSkipped) {
    // Returns the bare message without the frame, so that a byte can be altered below before the
    // frame is put around it.
    auto segment = [](std::initializer_list<std::pair<int, std::string>> comments) {
        dm::DmSegMobileReply reply;
        for (const auto& [id, text] : comments) {
            auto* e = reply.add_elems();
            e->set_id(id);
            e->set_progress(id * 1000);
            e->set_content(text);
        }
        return reply.SerializeAsString();
    };
    // The bytes FF and FE never occur in UTF-8. Serialising still writes them out, so the refusal
    // happens on the reading side, as it would with a real reply.
    const std::string first = segment({{1, "one"}, {2, "bad \xff\xfe text"}, {3, "three"}});
    // Id 400 lies at 400 s, past the minute of its segment and past the media's 120 s. It is kept
    // all the same and sorts last.
    const std::string second = segment({{400, "four"}});
    server.On("POST", std::string("/") + paths::GrpcDmSegMobile, [&](const httplib::Request& req, httplib::Response& res) {
        dm::DmSegMobileReq request;
        request.ParseFromString(req.body.substr(5));
        res.set_content(BiliHttpClient::Frame(request.segment_index() == 1 ? first : second), "application/grpc");
    });
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "first try" : "try again");
        const auto cache = searcher->GetDanmaku(Part(120), {});
        ASSERT_TRUE(cache);
        EXPECT_EQ(cache->FailedParts, 0);
        std::vector<std::string> ids;
        for (const auto& item : Items(*cache)) ids.push_back(item.Id.value_or(""));
        EXPECT_EQ(ids, (std::vector<std::string>{"1", "3", "400"}));
    }
    // Cut inside the bad comment's fields: segment 1 is broken, and fails.
    const auto bad = first.find("bad");
    ASSERT_NE(bad, std::string::npos);
    std::string broken = first;
    // The byte before the text is its length, 11, stored in one byte. 127 also fits in one byte,
    // so nothing else moves, but the text now claims more than its comment holds. Skipping the
    // comment is then no longer possible, unlike with merely bad letters.
    broken[bad - 1] = static_cast<char>(0x7F);  // the text's length runs past its comment
    server.On("POST", std::string("/") + paths::GrpcDmSegMobile, [&](const httplib::Request& req, httplib::Response& res) {
        dm::DmSegMobileReq request;
        request.ParseFromString(req.body.substr(5));
        res.set_content(BiliHttpClient::Frame(request.segment_index() == 1 ? broken : second), "application/grpc");
    });
    // Segment 2 is still good, so the broken one is counted as a failed part and the call returns
    // a cache instead of throwing.
    const auto cache = searcher->GetDanmaku(Part(120), {});
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->FailedParts, 1);
}

// A fake service read segment by segment only, as the download reads.
class ReadSegments : public IDanmakuService {
public:
    // Announces the segment and hands over no comments. The derived fakes keep the same order:
    // begin first, then the comments.
    void ReadSegmentDanmakus(const std::string&, const std::string&, std::int32_t, const std::function<void()>& begin,
                             const std::function<void(DanmakuInformation&&)>&, const core::CancelToken&) override {
        begin();
    }
};

// A fake service that counts its calls in flight: the first six wait until six run at once.
class GatedSegments : public ReadSegments {
public:
    void ReadSegmentDanmakus(const std::string&, const std::string&, std::int32_t segment, const std::function<void()>& begin,
                             const std::function<void(DanmakuInformation&&)>& each, const core::CancelToken&) override {
        {
            // One lock covers the bookkeeping from arrival to departure. The wait releases it,
            // which is what lets the other callers in to be counted.
            std::unique_lock lock(mutex);
            asked.push_back(segment);
            // The caller counts itself before the peak is taken, so a lone call already gives 1.
            most = std::max(most, ++inFlight);
            changed.notify_all();
            // Waits on the number of calls ever made, which never falls, so the gate stays open
            // once six have come and a seventh call passes at once. If fewer than six run
            // together, the timeout records that in neverSix instead of hanging the test.
            if (!changed.wait_for(lock, std::chrono::seconds(20), [this] { return asked.size() >= 6; }))
                neverSix = true;
            --inFlight;
        }
        begin();
        DanmakuInformation d;
        d.Id = std::to_string(segment);
        d.Content = "c";
        // Position is in seconds, so segment 3 places its comment at 120.0.
        d.Position = (segment - 1) * 60.0;
        each(std::move(d));
    }
    // Guards the fields below; the test takes it as well before reading them.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::int32_t> asked;
    int inFlight = 0, most = 0;
    bool neverSix = false;
};

// 361 s are seven started minutes: segments 1 to 7, six of them in flight at once and never more.
TEST_F(BiliDanmakuSearcherTest, EachStartedMinuteIsASegmentSixInFlight) {
    auto service = std::make_shared<GatedSegments>();
    // Passing no logger is allowed, and the download has to work without one.
    BiliDanmakuSearcher gated(search, std::make_shared<PlayerService>(client), service, nullptr);
    const auto cache = gated.GetDanmaku(Part(361), {});
    ASSERT_TRUE(cache);
    std::lock_guard lock(service->mutex);
    auto asked = service->asked;
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(service->neverSix);
    // The seventh segment may start only after one of the first six has returned, and by then that
    // one has left the count. A peak of seven would mean a start without waiting for a free place.
    EXPECT_EQ(service->most, 6);
    EXPECT_EQ(cache->Parts, 7);
    EXPECT_EQ(cache->Minutes, 7);
    EXPECT_EQ(Items(*cache).size(), 7u);
}

// A fake service whose segments arrive when the test lets them.
class OrderedSegments : public ReadSegments {
public:
    // Blocks segment 1 until segment 2 is over, which reverses the usual order of arrival. The
    // wait is bounded, so a searcher that ran one segment at a time would see segment 1 fail after
    // 20 s instead of hanging.
    void ReadSegmentDanmakus(const std::string&, const std::string&, std::int32_t segment, const std::function<void()>& begin,
                             const std::function<void(DanmakuInformation&&)>& each, const core::CancelToken&) override {
        // Segment 1 comes only once segment 2 has come whole.
        if (segment == 1 && secondDone.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
            throw std::runtime_error("segment 2 never came");
        begin();
        // The callback may throw when the searcher wants no more comments. The promise must be
        // fulfilled on that path too, or segment 1 would wait in vain, and the exception is passed
        // on for the searcher to handle. Each path sets the value once, as a second set_value
        // would throw.
        try {
            for (int i = 0; i < 10; ++i) {
                DanmakuInformation d;
                d.Id = std::to_string(segment * 100 + i);
                d.Content = "c";
                d.Position = (segment - 1) * 60.0 + i;
                each(std::move(d));
            }
        } catch (...) {
            if (segment == 2) second.set_value();
            throw;
        }
        if (segment == 2) second.set_value();
    }
    // Must be declared before the shared future, which is taken from it during initialisation. A
    // promise can be fulfilled once, so one instance serves one download.
    std::promise<void> second;
    std::shared_future<void> secondDone = second.get_future().share();
};

// A later segment that came first gives way to the earlier one: what is kept is the earliest.
TEST_F(BiliDanmakuSearcherTest, ALaterSegmentGivesWayToAnEarlierOne) {
    auto service = std::make_shared<OrderedSegments>();
    BiliDanmakuSearcher ordered(search, std::make_shared<PlayerService>(client), service, nullptr);
    // The bytes of the fifteen earliest: the ten of segment 1 and five of segment 2.
    std::vector<std::optional<data::DanmakuItem>> earliest;
    // For i = 12 this gives id 202 at 62 s, that is 62000 ms, the same as the fake's third comment
    // of segment 2.
    for (int i = 0; i < 15; ++i) {
        data::DanmakuItem item;
        item.Id = std::to_string(i < 10 ? 100 + i : 200 + i - 10);
        item.StartTime = i < 10 ? i * 1000 : (60 + i - 10) * 1000;
        item.Text = "c";
        item.Foreground = BiliDanmakuSearcher::ColorText(0);
        earliest.push_back(item);
    }
    // Sets the limit to exactly the text of these fifteen. The ten comments of segment 2 fit when
    // they arrive first; as the ten of segment 1 follow, the latest five, 205 to 209, have to go.
    ordered.SetLimits({json::Write(json::List<data::DanmakuItem>{std::move(earliest)}, json::AppContract).size()});
    const auto cache = ordered.GetDanmaku(Part(120), {});
    ASSERT_TRUE(cache);
    EXPECT_TRUE(cache->IsCut);
    const auto items = Items(*cache);
    ASSERT_EQ(items.size(), 15u);
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].Id, std::to_string(i < 10 ? 100 + i : 200 + i - 10));
}

TEST_F(BiliDanmakuSearcherTest, KeywordSearchJoinsBothPartitionsAndSurvivesAFailure) {
    SearchResultItem season;
    season.Season = SeasonInformation{MediaIdentifier{"33", "Show", std::nullopt}};
    SearchResultItem both = season;
    both.Video = VideoInformation{MediaIdentifier{"99", "Film", std::nullopt}, std::nullopt, 0};
    // A row with neither a season nor a video cannot become a hit: three rows are listed, and two
    // hits come back.
    SearchResultItem neither;
    search->Hits[7] = {season, neither};
    search->Hits[8] = {both};
    auto hits = searcher->Search("show", {});
    ASSERT_EQ(hits.size(), 2u);
    // The order in which the partitions' hits are joined is not part of what is tested, so the
    // hits are put in a fixed order by Id.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return *a.Id < *b.Id; });
    EXPECT_EQ(hits[0].Title, "Show");
    EXPECT_EQ(hits[0].Subtitle, "EPS");
    // The payload keeps the season's own type, which is what GetChildren needs later to list the
    // episodes.
    EXPECT_TRUE(hits[0].Source.Get<SeasonInformation>());
    EXPECT_EQ(hits[1].Title, "Film");  // the video wins; the subtitle follows the season
    EXPECT_EQ(hits[1].Subtitle, "EPS");

    // Without its key partition 8 throws. The failure is logged under the name Cinema, and the one
    // usable hit of partition 7 still comes back.
    search->Hits.erase(8);
    EXPECT_EQ(searcher->Search("show", {}).size(), 1u);
    EXPECT_NE(log.str().find("error [Bili] Failed to search Cinema partition for keyword: show"), std::string::npos);
    search->Hits[7] = {};
    EXPECT_THROW(searcher->Search("show", {}), std::runtime_error);  // nothing listed, one down: a failure
    search->Hits[8] = {};
    EXPECT_TRUE(searcher->Search("show", {}).empty());  // both answered with nothing: nothing found
    EXPECT_NE(log.str().find("info [Bili] No search results found for keyword: show"), std::string::npos);
    search->Hits.clear();
    EXPECT_THROW(searcher->Search("show", {}), std::runtime_error);  // both down: a failure
}

TEST_F(BiliDanmakuSearcherTest, SeriesSearchToDanmakuEndToEnd) {
    namespace search = ::bilibili::polymer::app::search::v1;
    server.On("POST", std::string("/") + paths::GrpcSearchByType, [](const httplib::Request& req, httplib::Response& res) {
        // Inside this test the name search means the protobuf namespace and hides the fixture's
        // member. Both partitions use the same path, so the request's type field tells them apart;
        // the other one gets an empty reply.
        search::SearchByTypeRequest request;
        request.ParseFromString(req.body.substr(5));
        search::SearchByTypeResponse reply;
        if (request.type() == 7) {  // anime only
            auto* card = reply.add_items()->mutable_bangumi();
            card->set_season_id(33);
            card->set_title(request.keyword() + " season");
        }
        res.set_content(BiliHttpClient::Frame(reply.SerializeAsString()), "application/grpc");
    });
    server.OnJson("GET", paths::PgcSeasonView,
                  R"({"code":0,"message":"0","ttl":1,"data":{"season_id":33,"title":"show season","type":1,"modules":[)"
                  R"({"style":"positive","data":{"episodes":[{"aid":501,"cid":601,"duration":59000,"ep_index":1,"id":9,"title":"1",)"
                  R"("report":{"epid":"701","season_type":"1"}}]}}]}})");
    ServeSegments({{1, {{5, 2000, 1, 0xFF0000}}}});
    // Uses the real SearchService in place of the fixture's table, so all three services talk to
    // the server.
    BiliDanmakuSearcher real(std::make_shared<SearchService>(client), std::make_shared<PlayerService>(client),
                             std::make_shared<DanmakuService>(client), nullptr);

    const auto hits = real.Search("show", {});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Id, "33");
    EXPECT_EQ(hits[0].Title, "show season");
    // Both partitions are asked even though one of them has nothing to give.
    EXPECT_EQ(server.RequestsTo(std::string("/") + paths::GrpcSearchByType).size(), 2u);
    const auto episodes = real.GetChildren(hits[0], {});
    ASSERT_EQ(episodes.size(), 1u);
    // Season type 1 gives an Episode target, where type 2 in the earlier season test gave a Movie.
    EXPECT_EQ(episodes[0].Target, data::DanmakuLinkTarget::Episode);
    const auto cache = real.GetDanmaku(episodes[0], {});
    ASSERT_TRUE(cache);
    const auto items = Items(*cache);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Foreground, "#FFFF0000");
    // The episode's 59000 ms are 59 s, which start a single minute, so segment 1 is the whole
    // download.
    EXPECT_EQ(RequestedSegments(), (std::vector<std::int64_t>{1}));
    // Shows that the ids of the season page travel unchanged through the child's payload into the
    // request: Aid 501 as pid and Cid 601 as oid.
    const auto sent = FakeBiliServer::Decode<dm::DmSegMobileReq>(server.RequestsTo(std::string("/") + paths::GrpcDmSegMobile)[0]);
    EXPECT_EQ(sent.pid(), 501);
    EXPECT_EQ(sent.oid(), 601);
}

}  // namespace
}  // namespace rz::danmaku
