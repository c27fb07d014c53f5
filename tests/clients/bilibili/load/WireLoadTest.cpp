#include <gtest/gtest.h>

#include <spdlog/sinks/null_sink.h>

#include <filesystem>
#include <fstream>

#include "FakeBiliServer.h"
#include "clients/bilibili/core/BiliServices.h"
#include "danmaku/sources/BiliDanmakuSearcher.h"
#include "danmaku/sources/BiliRecords.h"
#include "support/TempHome.h"

namespace rz::bilibili::test {
namespace {

namespace fs = std::filesystem;

// Whether the wire library is mapped into this process.
bool WireMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(BiliWireLibrary::FileName) != std::string::npos) return true;
    return false;
}

// The program's services over a client: what the account builds at start.
struct Services {
    explicit Services(std::shared_ptr<BiliHttpClient> c)
        : client(std::move(c)),
          search(std::make_shared<SearchService>(client)),
          player(std::make_shared<PlayerService>(client)),
          danmaku(std::make_shared<DanmakuService>(client)),
          searcher(search, player, danmaku,
                   std::make_shared<spdlog::logger>("bili", std::make_shared<spdlog::sinks::null_sink_mt>())) {}
    std::shared_ptr<BiliHttpClient> client;
    std::shared_ptr<SearchService> search;
    std::shared_ptr<PlayerService> player;
    std::shared_ptr<DanmakuService> danmaku;
    danmaku::BiliDanmakuSearcher searcher;
};

std::shared_ptr<BiliHttpClient> ClientOf(const FakeBiliServer& server, std::shared_ptr<BiliWireLibrary> wire = {}) {
    return std::make_shared<BiliHttpClient>(
        core::HttpClient::Create(), [url = server.Url()] { return TestSettings(url); }, nullptr, nullptr, nullptr,
        std::move(wire));
}

constexpr const char* WebDetail =
    R"({"code":0,"message":"0","ttl":1,"data":{"View":{"bvid":"BV1xx","aid":170001,"title":"Rest video",)"
    R"("duration":300,"pages":[{"cid":2001,"page":1,"part":"Only","duration":300}]}}})";

// Runs first: nothing before it in this program makes a gRPC call.
TEST(BiliWireLoadTest, OpensOnTheFirstGrpcCallOnly) {
    ASSERT_FALSE(WireMapped()) << "mapped at start";
    FakeBiliServer server;
    Services services(ClientOf(server));
    EXPECT_FALSE(WireMapped()) << "mapped by the services' construction";

    // A REST call needs none of it.
    server.OnJson("GET", paths::VideoView, WebDetail);
    EXPECT_EQ(services.player->GetVideoPageByRest("BV1xx", {}).Information.Identifier.Id, "170001");
    EXPECT_FALSE(WireMapped()) << "mapped by a REST call";

    // An empty message is a segment without comments.
    server.OnGrpcBytes(paths::GrpcDmSegMobile, "");
    EXPECT_TRUE(ReadSegment(*services.danmaku, "170001", "2001", 1).empty());
    EXPECT_TRUE(WireMapped());
    const auto calls = server.RequestsTo(std::string("/") + paths::GrpcDmSegMobile);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].Header("x-bili-metadata-bin").empty());
    // The request message: pid 170001, oid 2001, segment 1, type 1.
    EXPECT_EQ(calls[0].Body, BiliHttpClient::Frame(std::string("\x08\x91\xb0\x0a\x10\xd1\x0f\x18\x01\x20\x01", 11)));
}

TEST(BiliWireLoadTest, AMissingLibraryFailsTheGrpcCallsBeforeAnyRequest) {
    FakeBiliServer server;
    auto missing = std::make_shared<BiliWireLibrary>(std::vector<std::string>{"/nonexistent/librz_bilibili_wire.so"});
    Services services(ClientOf(server, missing));
    server.OnGrpcBytes(paths::GrpcDmSegMobile, "");
    server.OnGrpcBytes(paths::GrpcSearchByType, "");
    server.OnGrpcBytes(paths::GrpcView, "");

    EXPECT_THROW(ReadSegment(*services.danmaku, "170001", "2001", 1), BiliWireUnavailable);
    EXPECT_THROW(services.search->GetPartitionSearchResult("k", {"Anime", 7}, std::nullopt, {}), BiliWireUnavailable);
    EXPECT_THROW(services.client->GrpcHeaders(), BiliWireUnavailable);
    EXPECT_TRUE(server.Requests().empty());

    // The danmaku source reports it as the failure of its search and of its download.
    EXPECT_THROW(services.searcher.Search("k", {}), BiliWireUnavailable);
    danmaku::DanmakuMedia media;
    media.Id = "170001_2001";
    media.Source = json::Any::From(danmaku::BiliMediaInfo{"170001", "2001", "P1", 30, std::nullopt});
    EXPECT_THROW(services.searcher.GetDanmaku(media, {}), BiliWireUnavailable);
    EXPECT_TRUE(server.Requests().empty());

    // The video page goes on to its REST form.
    server.OnJson("GET", paths::VideoView, WebDetail);
    MediaIdentifier video;
    video.Id = "BV1xx";
    EXPECT_EQ(services.player->GetVideoPageDetail(video, {}).Information.Identifier.Title, "Rest video");
    EXPECT_TRUE(server.RequestsTo(std::string("/") + paths::GrpcView).empty());
    EXPECT_FALSE(missing->IsLoaded());
}

TEST(BiliWireLoadTest, AFailedOpenIsTriedAgainOnTheNextCall) {
    rz::test::TempHome home;
    const fs::path file = fs::path(home.Path()) / BiliWireLibrary::FileName;
    FakeBiliServer server;
    auto wire = std::make_shared<BiliWireLibrary>(std::vector<std::string>{file.string()});
    DanmakuService danmaku(ClientOf(server, wire));
    server.OnGrpcBytes(paths::GrpcDmSegMobile, "");
    EXPECT_THROW(ReadSegment(danmaku, "170001", "2001", 1), BiliWireUnavailable);

    // The same file as the program's (a link to it): one copy of the schemas in the process.
    fs::create_symlink(RZ_BILIBILI_WIRE_FILE, file);
    EXPECT_TRUE(ReadSegment(danmaku, "170001", "2001", 1).empty());
    EXPECT_TRUE(wire->IsLoaded());
    EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
}  // namespace rz::bilibili::test
