#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <sstream>

#include "FakeEmbyServer.h"
#include "danmaku/sources/DanDanPlaySearcher.h"

namespace rz::danmaku {
namespace {

using namespace dandanplay;
using emby::test::FakeEmbyServer;

class DanDanPlaySearcherTest : public ::testing::Test {
protected:
    DanDanPlaySearcherTest() {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
        sink->set_pattern("%l %v");
        DanDanPlaySettings settings;
        settings.CustomEndpoint = server.Url();
        auto client = std::make_shared<DanDanPlayClient>(core::HttpClient::Create(), [settings] { return settings; });
        searcher = std::make_unique<DanDanPlaySearcher>(client, std::make_shared<spdlog::logger>("dd", sink));
    }
    DanmakuMedia Episode(std::int64_t id) {
        DanDanEpisodeItem e;
        e.episodeId = id;
        e.episodeTitle = "Ep";
        DanmakuMedia m;
        m.Source = json::Any::From(e);
        return m;
    }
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
    EXPECT_EQ(found[2].Target, data::DanmakuLinkTarget::Video);
    EXPECT_EQ(found[2].Title, "");
    EXPECT_EQ(found[0].Service, data::DanmakuServiceType::DanDanPlay);

    server.OnJson("GET", "/search/anime", R"({"success":false,"animes":null})");
    EXPECT_TRUE(searcher->Search("y", {}).empty());
    server.OnJson("GET", "/search/anime", "not json");
    EXPECT_TRUE(searcher->Search("z", {}).empty());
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
    EXPECT_EQ(children[0].Index, 12);
    EXPECT_EQ(children[1].Index, 0);
    EXPECT_EQ(children[2].Index, 0);
    EXPECT_EQ(children[0].Target, data::DanmakuLinkTarget::Episode);
    EXPECT_EQ(children[0].Source.As<DanDanEpisodeItem>().parent->bangumiId, "b1");

    // An episode payload leads to its anime; one without an anime gives nothing.
    auto fromEpisode = searcher->GetChildren(children[0], {});
    EXPECT_EQ(fromEpisode.size(), 3u);
    EXPECT_TRUE(searcher->GetChildren(Episode(5), {}).empty());
}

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
    EXPECT_EQ(items[0].StartTime, 12);
    EXPECT_EQ(items[0].Foreground, "#FFFFFFFF");
    EXPECT_EQ(items[1].StartTime, 14);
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
        {"bad time", R"({"count":1,"comments":[{"cid":1,"p":"abc,1,255","m":"x"}]})",
         "error [DanDan] Failed to get danmaku for episode: 42"},
        {"not json", "<html>", "error [DanDan] Failed to get danmaku for episode: 42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.str("");
        server.OnJson("GET", "/comment/42", c.body);
        EXPECT_FALSE(searcher->GetDanmaku(Episode(42), {}));
        EXPECT_NE(log.str().find(c.line), std::string::npos) << log.str();
    }
    DanmakuMedia notAnEpisode;
    EXPECT_FALSE(searcher->GetDanmaku(notAnEpisode, {}));
}

TEST(DanDanPlaySearcherUnsigned, BuiltInEndpointWithoutCredentialsSaysWhy) {
    std::ostringstream log;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    DanDanPlaySettings settings;
    settings.CustomEndpoint = "http://127.0.0.1:1";  // nothing listens; a custom endpoint is never signed
    auto custom = std::make_shared<DanDanPlayClient>(core::HttpClient::Create(), [settings] { return settings; });
    DanDanPlaySearcher(custom, std::make_shared<spdlog::logger>("dd", sink)).Search("x", {});
    EXPECT_EQ(log.str().find("not signed"), std::string::npos);
    EXPECT_TRUE(DanDanPlayClient(core::HttpClient::Create(), [] { return DanDanPlaySettings{}; }).IsUnsignedBuiltIn());
}

}  // namespace
}  // namespace rz::danmaku
