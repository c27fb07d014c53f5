#include <gtest/gtest.h>

#include "FakeBiliServer.h"
#include "bilibili/app/view/v1/view.pb.h"
#include "bilibili/community/service/dm/v1/dm.pb.h"
#include "bilibili/metadata/metadata.pb.h"
#include "bilibili/polymer/app/search/v1/search.pb.h"
#include "clients/bilibili/core/BiliServices.h"
#include "core/Base64.h"

namespace rz::bilibili::test {
namespace {

namespace dm = ::bilibili::community::service::dm::v1;
namespace view = ::bilibili::app::view::v1;

class MemoryTokens : public IBiliTokenResolver {
public:
    std::optional<BiliToken> Token;
    std::optional<BiliToken> GetToken() override { return Token; }
    void SaveToken(const BiliToken& token) override { Token = token; }
    void RemoveToken() override { Token.reset(); }
};

class BiliClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        tokens = std::make_shared<MemoryTokens>();
        client = std::make_shared<BiliHttpClient>(
            core::HttpClient::Create(), [url = server.Url()] { return TestSettings(url); }, tokens, nullptr,
            [] { return std::int64_t{1700000000}; });
    }
    FakeBiliServer server;
    std::shared_ptr<MemoryTokens> tokens;
    std::shared_ptr<BiliHttpClient> client;
};

TEST_F(BiliClientTest, SignedQueryIsSortedEscapedAndSigned) {
    // md5("a=x%20y&appkey=testkey&b=2&ts=1700000000" + "testsecret"), computed outside the code.
    EXPECT_EQ(client->SignQuery({{"b", "2"}, {"a", "x y"}}, false),
              "a=x%20y&appkey=testkey&b=2&ts=1700000000&sign=605d57db0f89d3dce6170b7f2ef8519b");
    // Without a token, asking for one adds nothing; with one, access_key takes its sorted place.
    EXPECT_EQ(client->SignQuery({}, true).find("access_key"), std::string::npos);
    BiliToken token;
    token.AccessToken = "tok";
    tokens->Token = token;
    EXPECT_EQ(client->SignQuery({}, true).rfind("access_key=tok&appkey=testkey&ts=1700000000&sign=", 0), 0u);
}

core::HttpResponse Reply(int status, std::string body, core::HttpHeaders headers = {}) {
    core::HttpResponse r;
    r.StatusCode = status;
    r.Body = std::move(body);
    r.Headers = std::move(headers);
    return r;
}

TEST(BiliGrpcFrameTest, ReplyChecks) {
    const std::string message = "\x08\x01";
    const std::string framed = BiliHttpClient::Frame(message);
    ASSERT_EQ(framed, std::string("\0\0\0\0\x02\x08\x01", 7));
    EXPECT_EQ(BiliHttpClient::Unframe(Reply(200, framed)), message);
    EXPECT_EQ(BiliHttpClient::Unframe(Reply(200, BiliHttpClient::Frame(""))), "");

    std::string compressed = framed;
    compressed[0] = '\x01';
    struct Case {
        const char* name;
        core::HttpResponse response;
    } formatErrors[] = {
        {"flag 1", Reply(200, compressed)},
        {"empty body", Reply(200, "")},
        {"short header", Reply(200, std::string("\0\0\0", 3))},
        {"truncated message", Reply(200, framed.substr(0, 6))},
        {"trailing bytes", Reply(200, framed + "x")},
        {"http status", Reply(502, framed)},
    };
    for (const auto& c : formatErrors) EXPECT_THROW(BiliHttpClient::Unframe(c.response), BiliGrpcFormatError) << c.name;

    try {
        BiliHttpClient::Unframe(Reply(200, "", {{"grpc-status", "3"}, {"grpc-message", "bad%20thing"}}));
        FAIL() << "grpc-status 3 passed";
    } catch (const BiliException& ex) {
        EXPECT_EQ(ex.Code(), 3);
        EXPECT_STREQ(ex.what(), "bad thing");
    }
}

TEST_F(BiliClientTest, GrpcHeadersCarryTheClientIdentityAndToken) {
    BiliToken token;
    token.AccessToken = "tok";
    tokens->Token = token;
    const auto headers = client->GrpcHeaders();
    std::vector<std::string> names;
    for (const auto& h : headers) names.push_back(h.first);
    EXPECT_EQ(names, (std::vector<std::string>{"x-bili-device-bin", "x-bili-fawkes-req-bin", "x-bili-locale-bin",
                                               "x-bili-metadata-bin", "x-bili-network-bin", "x-bili-restriction-bin"}));
    EXPECT_EQ(headers[5].second, "");
    for (const auto& h : headers) EXPECT_EQ(h.second.find('='), std::string::npos) << h.first;
    std::string meta = headers[3].second;
    while (meta.size() % 4) meta += '=';
    ::bilibili::metadata::Metadata m;
    ASSERT_TRUE(m.ParseFromString(core::Base64Decode(meta).value()));
    EXPECT_EQ(m.access_key(), "tok");
    EXPECT_EQ(m.build(), 7000);
    EXPECT_EQ(m.buvid(), "XYbuvid");
    EXPECT_EQ(m.mobi_app(), "testapp");
}

TEST_F(BiliClientTest, SegmentDanmakuComeFromDmSegMobile) {
    dm::DmSegMobileReply reply;
    auto* e = reply.add_elems();
    e->set_id(9001);
    e->set_progress(61500);
    e->set_mode(5);
    e->set_color(static_cast<dm::DmColorfulType>(0xFF8800));
    e->set_fontsize(25);
    e->set_content("hello");
    server.OnGrpc(paths::GrpcDmSegMobile, reply);

    DanmakuService service(client);
    const auto list = service.GetSegmentDanmakus("170001", "2001", 3, {});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Id, "9001");
    EXPECT_EQ(list[0].Content, "hello");
    EXPECT_DOUBLE_EQ(list[0].Position, 61.5);
    EXPECT_EQ(list[0].Mode, 5);
    EXPECT_EQ(list[0].Color, 0xFF8800);
    EXPECT_EQ(list[0].FontSize, 25);

    const auto sent = server.Last();
    EXPECT_EQ(sent.Header("Content-Type"), "application/grpc");
    EXPECT_TRUE(sent.HasHeader("x-bili-metadata-bin"));
    const auto req = FakeBiliServer::Decode<dm::DmSegMobileReq>(sent);
    EXPECT_EQ(req.pid(), 170001);
    EXPECT_EQ(req.oid(), 2001);
    EXPECT_EQ(req.segment_index(), 3);
    EXPECT_EQ(req.type(), 1);
}

TEST_F(BiliClientTest, SegmentDanmakuFailuresAreErrorsNotEmptyLists) {
    DanmakuService service(client);
    for (auto [aid, cid] : {std::pair{"", "1"}, {"1", ""}, {"1x", "1"}, {"1", "-"}})
        EXPECT_THROW(service.GetSegmentDanmakus(aid, cid, 1, {}), std::invalid_argument) << aid << "/" << cid;
    EXPECT_TRUE(server.Requests().empty());

    server.On("POST", std::string("/") + paths::GrpcDmSegMobile,
              [](const httplib::Request&, httplib::Response& res) { res.set_content("", "application/grpc"); });
    EXPECT_THROW(service.GetSegmentDanmakus("1", "2", 1, {}), BiliGrpcFormatError);
    server.On("POST", std::string("/") + paths::GrpcDmSegMobile, [](const httplib::Request&, httplib::Response& res) {
        res.set_header("grpc-status", "16");
        res.set_header("grpc-message", "unauthenticated");
    });
    EXPECT_THROW(service.GetSegmentDanmakus("1", "2", 1, {}), BiliException);
}

TEST_F(BiliClientTest, VideoPageComesFromGrpcView) {
    view::ViewReply reply;
    reply.mutable_arc()->set_aid(170001);
    reply.mutable_arc()->set_title("A video");
    for (int i = 1; i <= 2; ++i) {
        auto* page = reply.add_pages()->mutable_page();
        page->set_cid(2000 + i);
        page->set_page(i);
        page->set_part("P" + std::to_string(i));
        page->set_duration(90 * i);
    }
    server.OnGrpc(paths::GrpcView, reply);
    PlayerService service(client);
    MediaIdentifier id;
    id.Id = "av170001";
    const auto page = service.GetVideoPageDetail(id, {});
    EXPECT_EQ(page.Information.Identifier.Id, "170001");
    EXPECT_EQ(page.Information.Identifier.Title, "A video");
    ASSERT_EQ(page.Parts.size(), 2u);
    EXPECT_EQ(page.Parts[1].Identifier.Id, "2002");
    EXPECT_EQ(page.Parts[1].Identifier.Title, "P2");
    EXPECT_EQ(page.Parts[1].Index, 2);
    EXPECT_EQ(page.Parts[1].Duration, 180);
    EXPECT_EQ(FakeBiliServer::Decode<view::ViewReq>(server.Last()).aid(), 170001);
    EXPECT_TRUE(server.RequestsTo(paths::VideoView).empty());
}

TEST_F(BiliClientTest, VideoPageFallsBackToRestWhenGrpcFails) {
    server.OnGrpcStatus(paths::GrpcView, 500);
    server.OnJson("GET", paths::VideoView,
                  R"({"code":0,"message":"0","ttl":1,"data":{"View":{"bvid":"BV1xx","aid":170001,"title":"Rest video",)"
                  R"("duration":300,"pages":[{"cid":2001,"page":1,"part":"Only","duration":300}]}}})");
    PlayerService service(client);
    MediaIdentifier id;
    id.Id = "BV1xx";
    const auto page = service.GetVideoPageDetail(id, {});
    EXPECT_EQ(page.Information.Identifier.Id, "170001");
    EXPECT_EQ(page.Information.Identifier.Title, "Rest video");
    ASSERT_EQ(page.Parts.size(), 1u);
    EXPECT_EQ(page.Parts[0].Identifier.Id, "2001");
    const auto rest = server.RequestsTo(paths::VideoView);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_NE(rest[0].Target.find("bvid=BV1xx"), std::string::npos);
    EXPECT_NE(rest[0].Target.find("&sign="), std::string::npos);

    // Both failing is a failure, with the service's code.
    server.OnJson("GET", paths::VideoView, R"({"code":-404,"message":"nothing here","ttl":1,"data":null})");
    try {
        service.GetVideoPageDetail(id, {});
        FAIL() << "no error";
    } catch (const BiliException& ex) {
        EXPECT_EQ(ex.Code(), -404);
    }
}

TEST_F(BiliClientTest, SeasonPageListsEpisodesWithTheirIds) {
    server.OnJson("GET", paths::PgcSeasonView,
                  R"({"code":0,"message":"0","ttl":1,"data":{"season_id":33,"title":"A series","type":1,"modules":[)"
                  R"({"data":{"episodes":[{"aid":501,"cid":601,"duration":1441000,"ep_index":1,"id":701,"title":"1","long_title":"Start"},)"
                  R"({"aid":502,"cid":602,"duration":5000,"ep_index":2,"id":702,"title":"2","long_title":""}]}}]}})");
    PlayerService service(client);
    const auto season = service.GetPgcPageDetail(std::string("33"), std::nullopt, {});
    EXPECT_EQ(season.Information.Identifier.Id, "33");
    EXPECT_EQ(season.Information.Identifier.Title, "A series");
    ASSERT_EQ(season.Episodes.size(), 2u);
    const auto& first = season.Episodes[0];
    EXPECT_EQ(first.Identifier.Id, "701");
    EXPECT_EQ(first.Identifier.Title, "Start");
    EXPECT_EQ(first.Duration, 1441);
    EXPECT_EQ(first.Index, 1);
    EXPECT_EQ(first.GetExtensionIfNotNull("Aid"), "501");
    EXPECT_EQ(first.GetExtensionIfNotNull("Cid"), "601");
    EXPECT_EQ(first.GetExtensionIfNotNull("SeasonType"), "1");
    EXPECT_EQ(season.Episodes[1].Identifier.Title, "2");
    const auto target = server.Last().Target;
    for (const char* part : {"season_id=33", "autoplay=0", "is_show_all_series=0"})
        EXPECT_NE(target.find(part), std::string::npos) << part;
    EXPECT_EQ(target.find("ep_id"), std::string::npos);
}

TEST_F(BiliClientTest, PartitionSearchGivesTheSeasonHits) {
    namespace search = ::bilibili::polymer::app::search::v1;
    search::SearchByTypeResponse reply;
    auto* season = reply.add_items()->mutable_bangumi();
    season->set_season_id(33);
    season->set_title("Show");
    reply.add_items()->mutable_av()->set_title("a video");  // not a season: dropped
    reply.mutable_pagination()->set_next("2");
    server.OnGrpc(paths::GrpcSearchByType, reply);

    SearchService service(client);
    const auto [items, next] = service.GetPartitionSearchResult("show", SearchPartition{"Anime", 7}, std::nullopt, {});
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(items[0].Season);
    EXPECT_FALSE(items[0].Video);
    EXPECT_EQ(items[0].Season->Identifier.Id, "33");
    EXPECT_EQ(items[0].Season->Identifier.Title, "Show");
    EXPECT_EQ(next, "2");
    const auto sent = FakeBiliServer::Decode<search::SearchByTypeRequest>(server.Last());
    EXPECT_EQ(sent.type(), 7);
    EXPECT_EQ(sent.keyword(), "show");
    EXPECT_EQ(sent.pagination().next(), "");

    for (const char* blank : {"", "  \t"})
        EXPECT_THROW(service.GetPartitionSearchResult(blank, SearchPartition{"Anime", 7}, std::nullopt, {}),
                     std::invalid_argument);
    EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
}  // namespace rz::bilibili::test
