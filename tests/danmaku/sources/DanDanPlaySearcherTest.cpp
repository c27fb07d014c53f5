/*
 * Drives DanDanPlaySearcher over real HTTP requests against an in-process FakeEmbyServer and
 * checks the media, comment caches, exceptions and log lines that come back. A test registers an
 * answer for a path, calls Search, GetChildren or GetDanmaku, then inspects the result;
 * registering the same path again changes the answer for the next call. The fixture shares one
 * server, one log buffer and one searcher within a test, while the cancellation and signing tests
 * build their own clients. The line held throughout is that "nothing found" is an empty result,
 * whereas a failed request or unreadable answer is an exception.
 */
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <atomic>
#include <functional>
#include <sstream>
#include <thread>

#include "FakeEmbyServer.h"
#include "danmaku/sources/DanDanPlaySearcher.h"

namespace rz::danmaku {
namespace {

using namespace dandanplay;
using emby::test::FakeEmbyServer;

// Members are built before the constructor body runs, so server.Url() is already usable there.
// Destruction runs in reverse: the searcher, which was handed the logger, goes before the stream
// its sink writes to, and the server goes last. Keep that order when adding members.
class DanDanPlaySearcherTest : public ::testing::Test {
protected:
    DanDanPlaySearcherTest() {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
        // Puts only the level name and the message on each line, which is why the expectations
        // below can search for text such as "error [DanDan] ..." without a timestamp in the way.
        sink->set_pattern("%l %v");
        DanDanPlaySettings settings;
        // With a custom endpoint the requests go out although no AppId or AppSecret is set, and
        // they arrive at bare paths such as /search/anime.
        settings.CustomEndpoint = server.Url();
        auto client = std::make_shared<DanDanPlayClient>(core::HttpClient::Create(), [settings] { return settings; });
        searcher = std::make_unique<DanDanPlaySearcher>(client, std::make_shared<spdlog::logger>("dd", sink));
    }
    // Builds the smallest payload the searcher accepts as an episode. The parent anime is left
    // unset, so GetDanmaku works on it but GetChildren has no anime to look up.
    DanmakuMedia Episode(std::int64_t id) {
        DanDanEpisodeItem e;
        e.episodeId = id;
        e.episodeTitle = "Ep";
        DanmakuMedia m;
        m.Source = json::Any::From(e);
        return m;
    }
    // Reads the comments back out of the cache's stored JSON, so the tests check what a later
    // reader of the cache would see. ItemsJson is dereferenced unchecked: the cache must hold a
    // list.
    std::vector<data::DanmakuItem> Items(const data::DanmakuCache& cache) {
        std::vector<data::DanmakuItem> out;
        auto list = json::Read<json::List<data::DanmakuItem>>(*cache.ItemsJson, json::AppContract);
        for (auto& i : *list) out.push_back(*i);
        return out;
    }

    FakeEmbyServer server;
    std::ostringstream log;
    std::unique_ptr<DanDanPlaySearcher> searcher;
};

TEST_F(DanDanPlaySearcherTest, SearchTurnsAnimesIntoMedia) {
    server.OnJson("GET", "/search/anime", R"({"success":true,"animes":[
        {"animeId":1,"bangumiId":"b1","animeTitle":"Movie","type":"movie","typeDescription":"M"},
        {"animeId":2,"bangumiId":"b2","animeTitle":"Series","type":"tvseries"},
        {"animeId":3,"bangumiId":"b3","type":"ova"}]})");
    auto found = searcher->Search("x", {});
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].Id, "1");
    EXPECT_EQ(found[0].Target, data::DanmakuLinkTarget::Movie);
    EXPECT_EQ(found[0].Subtitle, "M");
    EXPECT_EQ(found[1].Target, data::DanmakuLinkTarget::Series);
    // "ova" is neither "movie" nor "tvseries" and falls to Video. The same entry has no
    // animeTitle, which must become an empty title and not drop the entry.
    EXPECT_EQ(found[2].Target, data::DanmakuLinkTarget::Video);
    EXPECT_EQ(found[2].Title, "");
    EXPECT_EQ(found[0].Service, data::DanmakuServiceType::DanDanPlay);

    // An answer that says it failed is a failure with the service's code, not an empty search.
    server.OnJson("GET", "/search/anime", R"({"success":false,"errorCode":1001,"animes":null})");
    try {
        searcher->Search("y", {});
        // Reached only if Search returns normally. An exception of another type is not caught here
        // and fails the test by escaping.
        FAIL() << "success false passed";
    } catch (const ServiceError& ex) {
        EXPECT_EQ(ex.Code(), 1001);
    }
    server.OnJson("GET", "/search/anime", R"({"success":true,"animes":[]})");
    // Success with an empty list is a real answer, so it returns empty where the failed answer
    // above threw.
    EXPECT_TRUE(searcher->Search("y", {}).empty());
    server.OnJson("GET", "/search/anime", "not json");
    EXPECT_THROW(searcher->Search("z", {}), json::JsonError);
    EXPECT_NE(log.str().find("error [DanDan] Failed to get search result for keyword: z"), std::string::npos);
}

TEST_F(DanDanPlaySearcherTest, ChildrenAreTheAnimesEpisodes) {
    server.OnJson("GET", "/bangumi/b1", R"({"success":true,"bangumi":{"episodes":[
        {"episodeId":11,"episodeTitle":"One","episodeNumber":"12"},
        {"episodeId":12,"episodeTitle":"Special","episodeNumber":"SP1"},
        {"episodeId":13}]}})");
    DanDanSearchBasicResultItem anime;
    anime.animeId = 1;
    anime.bangumiId = "b1";
    anime.animeTitle = "A";
    DanmakuMedia parent;
    parent.Source = json::Any::From(anime);
    auto children = searcher->GetChildren(parent, {});
    ASSERT_EQ(children.size(), 3u);
    // Index comes from episodeNumber when it reads as a number: "12" gives 12, while "SP1" and a
    // missing number both give 0.
    EXPECT_EQ(children[0].Index, 12);
    EXPECT_EQ(children[1].Index, 0);
    EXPECT_EQ(children[2].Index, 0);
    EXPECT_EQ(children[0].Target, data::DanmakuLinkTarget::Episode);
    // Each child needs its anime attached, since that link is what lets GetChildren start from an
    // episode below.
    EXPECT_EQ(children[0].Source.As<DanDanEpisodeItem>().parent->bangumiId, "b1");

    // An episode payload leads to its anime; one without an anime gives nothing.
    auto fromEpisode = searcher->GetChildren(children[0], {});
    EXPECT_EQ(fromEpisode.size(), 3u);
    EXPECT_TRUE(searcher->GetChildren(Episode(5), {}).empty());

    // The episode step's failures are thrown: a refused answer, one that says it failed, a null one.
    server.OnJson("GET", "/bangumi/b1", R"({"success":false})", 500);
    EXPECT_THROW(searcher->GetChildren(parent, {}), core::HttpException);
    server.OnJson("GET", "/bangumi/b1", R"({"success":false,"errorCode":404})");
    EXPECT_THROW(searcher->GetChildren(parent, {}), ServiceError);
    server.OnJson("GET", "/bangumi/b1", "null");
    EXPECT_THROW(searcher->GetChildren(parent, {}), ReplyError);
    server.OnJson("GET", "/bangumi/b1", R"({"success":true,"bangumi":{"episodes":[]}})");
    EXPECT_TRUE(searcher->GetChildren(parent, {}).empty());
}

// The "p" text is cut at commas into time in seconds, mode and colour; further pieces such as
// "user" are ignored. Empty pieces are dropped before counting, so "12.5,,1,255" reads as 12.5,
// mode 1, colour 255. Fewer than three pieces skips the comment, so cid 3 vanishes and six
// comments give five items.
TEST_F(DanDanPlaySearcherTest, CommentsBecomeASortedCache) {
    server.OnJson("GET", "/comment/42", R"({"count":6,"comments":[
        {"cid":1,"p":"12.5,4,255,user","m":"bottom"},
        {"cid":2,"p":"12.5,,1,255","m":"rolling"},
        {"cid":3,"p":"1,5","m":"two pieces"},
        {"cid":4,"p":"0.0125,5,16777215","m":"half to even down"},
        {"cid":5,"p":"0.0135,1,33488896","m":"half to even up"},
        {"cid":6,"p":"12.5,5,0","m":"same time"}]})");
    auto cache = searcher->GetDanmaku(Episode(42), {});
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->Service, data::DanmakuServiceType::DanDanPlay);
    ASSERT_EQ(cache->Id->size(), 32u);
    EXPECT_EQ(cache->Id->find_first_not_of("0123456789abcdef"), std::string::npos);
    auto items = Items(*cache);
    ASSERT_EQ(items.size(), 5u);
    // Times become whole milliseconds, with halves rounded to the even neighbour: 0.0125 s is 12.5
    // and gives 12, 0.0135 s is 13.5 and gives 14. Rounding halves up would give 13 for the first.
    EXPECT_EQ(items[0].StartTime, 12);
    EXPECT_EQ(items[0].Foreground, "#FFFFFFFF");
    EXPECT_EQ(items[1].StartTime, 14);
    // 33488896 is 0x1FF0000; keeping the low 24 bits leaves FF0000, and the alpha is always
    // written as FF.
    EXPECT_EQ(items[1].Foreground, "#FFFF0000");  // bits above 23 ignored
    EXPECT_EQ(items[2].Id, "1");
    EXPECT_EQ(items[2].StartTime, 12500);
    EXPECT_EQ(items[2].Mode, data::DanmakuPositionMode::Bottom);
    EXPECT_EQ(items[2].Foreground, "#FF0000FF");
    EXPECT_EQ(items[3].Id, "2");
    EXPECT_EQ(items[3].Mode, data::DanmakuPositionMode::Rolling);
    EXPECT_EQ(items[3].Foreground, "#FF0000FF");
    EXPECT_EQ(items[4].Id, "6");  // ties keep the answer's order
    EXPECT_EQ(items[4].Mode, data::DanmakuPositionMode::Top);
}

TEST_F(DanDanPlaySearcherTest, CommentsThatGiveNothing) {
    struct Case {
        const char* name;
        std::string body;
        const char* line;
    } cases[] = {
        {"no comments", R"({"count":0,"comments":[]})", "warning [DanDan] No danmaku found for episode: 42 (Ep)"},
        {"all skipped", R"({"count":1,"comments":[{"cid":1,"p":"1,1","m":"x"}]})",
         "warning [DanDan] No valid danmaku found for episode: 42 (Ep)"},
        {"no comment list", R"({"count":0,"comments":null})", "warning [DanDan] No danmaku found for episode: 42 (Ep)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the shared buffer, because the first and last cases expect the same line and an
        // earlier one would otherwise satisfy the later check.
        log.str("");
        server.OnJson("GET", "/comment/42", c.body);
        EXPECT_FALSE(searcher->GetDanmaku(Episode(42), {}));
        EXPECT_NE(log.str().find(c.line), std::string::npos) << log.str();
    }
    DanmakuMedia notAnEpisode;
    // Media without any payload gives an empty result and does not throw.
    EXPECT_FALSE(searcher->GetDanmaku(notAnEpisode, {}));
}

// Every way a download or a search can fail ends with what went wrong, never with "nothing found".
TEST_F(DanDanPlaySearcherTest, FailuresAreThrownNotNone) {
    using Check = std::function<void(const std::exception_ptr&)>;
    auto status = [](int code) -> Check {
        return [code](const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const core::HttpException& ex) {
                EXPECT_EQ(ex.StatusCode(), code);
            }
        };
    };
    // The argument only supplies a type through decltype; its "x" text is never compared. An
    // exception of another type is not caught by the check and fails the test.
    auto is = [](auto tag) -> Check {
        return [](const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const decltype(tag)&) {
            }
        };
    };
    struct Case {
        const char* name;
        int status;
        std::string body;
        Check check;
    } cases[] = {
        {"server error", 500, R"({"success":false})", status(500)},
        {"refused signature", 403, R"({"success":false,"errorCode":403})", status(403)},
        {"not found", 404, "", status(404)},
        {"malformed JSON", 200, R"({"count":1,"comments":[)", is(json::JsonError("x"))},
        {"an HTML page", 200, "<html><body>Welcome</body></html>", is(json::JsonError("x"))},
        {"null", 200, "null", is(ReplyError("x"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.OnJson("GET", "/comment/42", c.body, c.status);
        server.OnJson("GET", "/search/anime", c.body, c.status);
        // Declared inside the loop so both start null for every case; a call that returns normally
        // leaves its pointer null.
        std::exception_ptr download, search;
        try {
            searcher->GetDanmaku(Episode(42), {});
        } catch (...) {
            download = std::current_exception();
        }
        try {
            searcher->Search("x", {});
        } catch (...) {
            search = std::current_exception();
        }
        // Must come before the checks, since rethrowing a null exception_ptr is undefined
        // behaviour.
        ASSERT_TRUE(download);
        ASSERT_TRUE(search);
        c.check(download);
        c.check(search);
    }
    // A time or colour that cannot be read fails the download, as the whole answer is then suspect.
    server.OnJson("GET", "/comment/42", R"({"count":1,"comments":[{"cid":1,"p":"abc,1,255","m":"x"}]})");
    EXPECT_THROW(searcher->GetDanmaku(Episode(42), {}), std::invalid_argument);
    EXPECT_NE(log.str().find("error [DanDan] Failed to get danmaku for episode: 42"), std::string::npos);
}

// A cancelled download stops its request while the server still holds it (it does not wait for the
// answer), and a search with a cancelled token sends nothing.
TEST_F(DanDanPlaySearcherTest, CancellationEndsDownloadAndSearch) {
    // Atomic because the server's handler, the canceller thread and the test body all touch them.
    // The waits are bounded at 1500 steps of 10 ms, about 15 seconds, so a broken run ends instead
    // of hanging.
    std::atomic<bool> arrived{false}, answered{false}, release{false};
    std::atomic<int> searches{0};
    server.On("GET", "/comment/42", [&](const httplib::Request&, httplib::Response& res) {
        arrived = true;
        for (int i = 0; i < 1500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        answered = true;
        res.set_content("{}", "application/json");
    });
    server.On("GET", "/search/anime", [&](const httplib::Request&, httplib::Response& res) {
        ++searches;
        res.set_content(R"({"success":true,"animes":[]})", "application/json");
    });
    DanDanPlaySettings settings;
    settings.CustomEndpoint = server.Url();
    auto http = core::HttpClient::Create();
    auto client = std::make_shared<DanDanPlayClient>(http, [settings] { return settings; });
    DanDanPlaySearcher dd(client, nullptr);

    core::CancelSource cancel;
    std::thread canceller([&] {
        // Cancels once the server holds the request.
        for (int i = 0; i < 1500 && !arrived; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        cancel.Cancel();
    });
    // Kept non-fatal on purpose of the join below: a fatal assertion would return with the thread
    // still joinable, and destroying it then terminates the process.
    EXPECT_THROW(dd.GetDanmaku(Episode(42), cancel.Token()), core::OperationCanceled);
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(answered) << "the download waited for the server's answer";
    canceller.join();
    // The source stays cancelled, so this token is already set before the search begins.
    EXPECT_THROW(dd.Search("x", cancel.Token()), core::OperationCanceled);
    EXPECT_EQ(searches, 0);
    // The fixture's server outlives these flags: its handler is let go and seen done before they go.
    release = true;
    for (int i = 0; i < 1500 && !answered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(answered);
}

// Uses no fixture because that one sets CustomEndpoint, which needs no credentials. Here the
// address comes from ApiAddress, and the server has a good search answer ready, so only the
// searcher's own refusal can make Search throw.
TEST(DanDanPlaySearcherUnsigned, SignedEndpointWithoutCredentialsIsRefusedUpFront) {
    std::ostringstream log;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    FakeEmbyServer server;
    server.OnJson("GET", "/api/v2/search/anime", R"({"success":true,"animes":[{"animeId":1,"animeTitle":"A"}]})");
    DanDanPlaySettings settings;
    settings.ApiAddress = server.Url() + "/api/v2/";  // the signed endpoint moved by the setting
    auto unsigned_ = std::make_shared<DanDanPlayClient>(core::HttpClient::Create(), [settings] { return settings; });
    DanDanPlaySearcher dd(unsigned_, std::make_shared<spdlog::logger>("dd", sink));
    EXPECT_THROW(dd.Search("x", {}), NotSignedError);
    DanmakuMedia episode;
    episode.Source = json::Any::From(DanDanEpisodeItem{7, "E", "1", std::nullopt, std::nullopt});
    EXPECT_THROW(dd.GetDanmaku(episode, {}), NotSignedError);
    DanmakuMedia anime;
    anime.Source = json::Any::FromJson(R"({"animeId":1,"bangumiId":"b1","animeTitle":"A"})");
    EXPECT_THROW(dd.GetChildren(anime, {}), NotSignedError);  // the episode step too
    EXPECT_TRUE(server.Requests().empty());  // nothing is sent that the service would refuse
    EXPECT_NE(log.str().find("not sent"), std::string::npos);

    // With credentials the moved endpoint is signed and answers.
    settings.AppId = "testappid0";
    settings.AppSecret = "secret";
    // A new client is needed: the first one's callable captured its own copy of the settings and
    // never sees the credentials set above.
    auto signedClient = std::make_shared<DanDanPlayClient>(core::HttpClient::Create(), [settings] { return settings; });
    EXPECT_EQ(DanDanPlaySearcher(signedClient, nullptr).Search("x", {}).size(), 1u);
    // One request in total also confirms that the three refused calls sent nothing, and it guards
    // the index used next.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_FALSE(server.Requests()[0].Header("X-Signature").empty());
}

}  // namespace
}  // namespace rz::danmaku
