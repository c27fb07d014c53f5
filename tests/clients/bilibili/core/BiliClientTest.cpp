#include <gtest/gtest.h>

#include "FakeBiliServer.h"
#include "bilibili/app/view/v1/view.pb.h"
#include "bilibili/community/service/dm/v1/dm.pb.h"
#include "bilibili/metadata/metadata.pb.h"
#include "bilibili/polymer/app/search/v1/search.pb.h"
#include "clients/bilibili/core/BiliServices.h"
#include "core/Base64.h"
#include "../Wire.h"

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

    // Skipped by the reader that takes the reply as it arrives: the other fields, and an element larger
    // than any real comment.
    reply.set_state(1);
    reply.set_context_src(std::string(100'000, 'c'));
    reply.add_elems()->set_content(std::string(DanmakuService::MaxDanmakuBytes + 1, 'h'));
    reply.add_segment_rules(7);
    server.OnGrpc(paths::GrpcDmSegMobile, reply);

    DanmakuService service(client);
    const auto streamed = ReadSegment(service, "170001", "2001", 3);
    ASSERT_EQ(streamed.size(), 1u);
    EXPECT_EQ(streamed[0].Id, "9001");
    EXPECT_EQ(streamed[0].Content, "hello");
    EXPECT_DOUBLE_EQ(streamed[0].Position, 61.5);
    EXPECT_EQ(streamed[0].Mode, 5);
    EXPECT_EQ(streamed[0].Color, 0xFF8800);
    EXPECT_EQ(streamed[0].FontSize, 25);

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
        EXPECT_THROW(ReadSegment(service, aid, cid, 1), std::invalid_argument) << aid << "/" << cid;
    EXPECT_TRUE(server.Requests().empty());

    server.On("POST", std::string("/") + paths::GrpcDmSegMobile,
              [](const httplib::Request&, httplib::Response& res) { res.set_content("", "application/grpc"); });
    EXPECT_THROW(ReadSegment(service, "1", "2", 1), BiliGrpcFormatError);
    server.On("POST", std::string("/") + paths::GrpcDmSegMobile, [](const httplib::Request&, httplib::Response& res) {
        res.set_header("grpc-status", "16");
        res.set_header("grpc-message", "unauthenticated");
    });
    EXPECT_THROW(ReadSegment(service, "1", "2", 1), BiliException);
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

TEST_F(BiliClientTest, VideoViewRequestCarriesTheIdAndFnval) {
    view::ViewReply reply;
    reply.mutable_arc()->set_aid(1);
    server.OnGrpc(paths::GrpcView, reply);
    PlayerService service(client);
    // Expected bytes as the service's documentation of the request gives them.
    const std::string ff9 = "FF FF FF FF FF FF FF FF FF";
    struct Case {
        const char* id;
        std::string bytes;
    } cases[] = {
        {"1", "08 01 40 10"},
        {"av1", "08 01 40 10"},
        {"AV1", "08 01 40 10"},
        {" \tav1 ", "08 01 40 10"},
        {"+1", "08 01 40 10"},
        {"1av", "08 01 40 10"},
        {"av-1", "08 " + ff9 + " 01 40 10"},
        {"av0", "40 10"},
        {"BV1xy", "12 05 42 56 31 78 79 40 10"},
        {"bv1xy", "12 05 62 76 31 78 79 40 10"},
    };
    for (const auto& c : cases) {
        MediaIdentifier id;
        id.Id = c.id;
        service.GetVideoPageDetail(id, {});
        const auto sent = server.Last();
        ASSERT_EQ(sent.Target, std::string("/") + paths::GrpcView) << c.id;
        EXPECT_EQ(rz::test::Hex(sent.Body.substr(5)), c.bytes) << c.id;
    }

    // Neither kind: refused before any request, never sent as a BV id.
    const auto before = server.Requests().size();
    for (const char* bad : {"", "  ", "xyz", " BV1xy", "av", "1 2", "++1", "+-1", "av1x", "99999999999999999999"}) {
        MediaIdentifier id;
        id.Id = bad;
        EXPECT_THROW(service.GetVideoPageDetail(id, {}), std::invalid_argument) << '"' << bad << '"';
        EXPECT_THROW(service.GetVideoPageByRest(bad, {}), std::invalid_argument) << '"' << bad << '"';
    }
    EXPECT_THROW(service.GetVideoPageDetail(MediaIdentifier{}, {}), std::invalid_argument);
    EXPECT_EQ(server.Requests().size(), before);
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

// One episode of a season view (without a report when epid is empty); `extra` is spliced in last.
std::string Episode(int aid, const std::string& epid, const std::string& longTitle, const std::string& extra = "") {
    return R"({"aid":)" + std::to_string(aid) + R"(,"cid":)" + std::to_string(aid + 100) +
           R"(,"duration":1441999,"ep_index":1,"id":9,"title":"never shown","long_title":)" + longTitle +
           R"(,"share_copy":"Shared )" + std::to_string(aid) + '"' +
           (epid.empty() ? "" : R"(,"report":{"epid":")" + epid + R"(","season_id":"33","season_type":"2"})") + extra +
           "}";
}

constexpr const char* WebDetail =
    R"({"code":0,"message":"0","ttl":1,"data":{"View":{"bvid":"BV1xx","aid":170001,"cid":2001,"title":"Rest video",)"
    R"("duration":300,"pages":[{"cid":2001,"page":1,"part":"Only","duration":300}],)"
    R"("ugc_season":{"id":5,"sections":[{"id":51,"title":"Main","episodes":[{"aid":170002,"title":"Next",)"
    R"("bvid":"BV2yy","arc":{"pic":"http://x/p.jpg","duration":61}}]}]}}}})";

TEST_F(BiliClientTest, RestVideoPageReadsTheDetailThenProgressAndRelation) {
    server.OnGrpcStatus(paths::GrpcView, 500);
    server.OnJson("GET", paths::VideoView, WebDetail);
    server.OnJson("GET", paths::PlayerWbi,
                  R"({"code":0,"message":"0","ttl":1,"data":{"aid":170001,"cid":2001,"last_play_time":95000,)"
                  R"("last_play_cid":4294967296}})");
    server.OnJson("GET", paths::ArchiveRelation,
                  R"({"code":0,"message":"0","ttl":1,"data":{"attention":true,"favorite":false,"like":true,"coin":2}})");
    PlayerService service(client);
    MediaIdentifier id;
    id.Id = "av170001";
    const auto page = service.GetVideoPageDetail(id, {});
    EXPECT_EQ(page.Information.Identifier.Id, "170001");
    ASSERT_EQ(page.Parts.size(), 1u);
    ASSERT_TRUE(page.Progress);
    EXPECT_EQ(page.Progress->Cid, "4294967296");
    EXPECT_EQ(page.Progress->Time, 95000);
    ASSERT_TRUE(page.Operation);
    EXPECT_TRUE(page.Operation->IsFollow);
    EXPECT_FALSE(page.Operation->IsFavorite);
    EXPECT_TRUE(page.Operation->IsLike);
    EXPECT_TRUE(page.Operation->IsCoined);
    ASSERT_EQ(page.Sections.size(), 1u);
    EXPECT_EQ(page.Sections[0].Id, "51");
    EXPECT_EQ(page.Sections[0].Title, "Main");
    ASSERT_EQ(page.Sections[0].Videos.size(), 1u);
    EXPECT_EQ(page.Sections[0].Videos[0].Identifier.Id, "170002");
    EXPECT_EQ(page.Sections[0].Videos[0].Duration, 61);

    ASSERT_EQ(server.RequestsTo(paths::VideoView).size(), 1u);
    EXPECT_NE(server.RequestsTo(paths::VideoView)[0].Target.find("aid=170001"), std::string::npos);
    const auto wbi = server.RequestsTo(paths::PlayerWbi);
    ASSERT_EQ(wbi.size(), 1u);
    for (const char* part : {"aid=170001", "cid=2001", "&sign="}) EXPECT_NE(wbi[0].Target.find(part), std::string::npos) << part;
    const auto relation = server.RequestsTo(paths::ArchiveRelation);
    ASSERT_EQ(relation.size(), 1u);
    EXPECT_NE(relation[0].Target.find("aid=170001"), std::string::npos);
}

TEST_F(BiliClientTest, RestVideoPageDoesWithoutProgressOrRelationButNotWithoutCancellation) {
    server.OnGrpcStatus(paths::GrpcView, 500);
    server.OnJson("GET", paths::VideoView, WebDetail);
    server.OnJson("GET", paths::PlayerWbi, R"({"code":-400,"message":"bad","ttl":1,"data":null})");
    server.OnJson("GET", paths::ArchiveRelation, R"({"code":-101,"message":"not signed in","ttl":1})");
    PlayerService service(client);
    MediaIdentifier id;
    id.Id = "170001";
    const auto page = service.GetVideoPageDetail(id, {});
    EXPECT_EQ(page.Information.Identifier.Title, "Rest video");
    EXPECT_FALSE(page.Progress);
    EXPECT_FALSE(page.Operation);

    // A cancellation while the progress is read ends the page with the cancellation.
    core::CancelSource cancel;
    server.On("GET", paths::PlayerWbi, [&](const httplib::Request&, httplib::Response& res) {
        cancel.Cancel();
        res.set_content(R"({"code":-400,"message":"bad","ttl":1})", "application/json");
    });
    EXPECT_THROW(service.GetVideoPageDetail(id, cancel.Token()), core::OperationCanceled);

    // A cancellation while the gRPC view fails never reaches the REST view.
    core::CancelSource early;
    server.On("POST", std::string("/") + paths::GrpcView, [&](const httplib::Request&, httplib::Response& res) {
        early.Cancel();
        res.status = 500;
    });
    const auto before = server.RequestsTo(paths::VideoView).size();
    EXPECT_THROW(service.GetVideoPageDetail(id, early.Token()), core::OperationCanceled);
    EXPECT_EQ(server.RequestsTo(paths::VideoView).size(), before);
}

TEST_F(BiliClientTest, GrpcVideoInACollectionAlsoReadsTheWebDetail) {
    view::ViewReply reply;
    reply.mutable_arc()->set_aid(170001);
    reply.mutable_req_user()->set_attention(2);
    reply.mutable_req_user()->set_favorite(1);
    reply.mutable_req_user()->set_coin(2);
    reply.mutable_history()->set_cid(2001);
    reply.mutable_history()->set_progress(-1);
    server.OnGrpc(paths::GrpcView, reply);
    server.OnJson("GET", paths::VideoView, WebDetail);
    PlayerService service(client);
    MediaIdentifier id;
    id.Id = "BV1xx";

    auto page = service.GetVideoPageDetail(id, {});  // season_id 0: the gRPC view alone
    EXPECT_TRUE(server.RequestsTo(paths::VideoView).empty());
    EXPECT_TRUE(page.Sections.empty());
    ASSERT_TRUE(page.Operation);
    EXPECT_TRUE(page.Operation->IsFollow);  // above 0
    EXPECT_TRUE(page.Operation->IsFavorite);
    EXPECT_FALSE(page.Operation->IsCoined);  // only 1 counts
    ASSERT_TRUE(page.Progress);
    EXPECT_EQ(page.Progress->Cid, "2001");
    EXPECT_EQ(page.Progress->Time, -1);

    reply.mutable_arc()->set_season_id(5);
    reply.mutable_interaction();  // an interactive video has no history progress
    server.OnGrpc(paths::GrpcView, reply);
    page = service.GetVideoPageDetail(id, {});
    const auto web = server.RequestsTo(paths::VideoView);
    ASSERT_EQ(web.size(), 1u);
    EXPECT_NE(web[0].Target.find("aid=170001"), std::string::npos);
    EXPECT_EQ(web[0].Target.find("bvid"), std::string::npos);
    ASSERT_EQ(page.Sections.size(), 1u);
    EXPECT_EQ(page.Sections[0].Videos.at(0).Identifier.Title, "Next");
    EXPECT_FALSE(page.Progress);
    EXPECT_TRUE(server.RequestsTo(paths::PlayerWbi).empty());

    // The web detail failing leaves the gRPC page without sections.
    server.OnJson("GET", paths::VideoView, R"({"code":-404,"message":"gone","ttl":1})");
    page = service.GetVideoPageDetail(id, {});
    EXPECT_EQ(page.Information.Identifier.Id, "170001");
    EXPECT_TRUE(page.Sections.empty());
}

TEST_F(BiliClientTest, FailingReplyReportsTheServiceCodeWhateverItsData) {
    PlayerService service(client);
    for (const char* data : {R"("text")", "[1,2]", "5", R"({"View":"not a record"})", R"({"View":{"aid":"1"}})"}) {
        server.OnJson("GET", paths::VideoView,
                      std::string(R"({"code":-404,"message":"nothing here","ttl":1,"data":)") + data + "}");
        try {
            service.GetVideoPageByRest("av1", {});
            FAIL() << data;
        } catch (const BiliException& ex) {
            EXPECT_EQ(ex.Code(), -404) << data;
            EXPECT_STREQ(ex.what(), "nothing here") << data;
        }
    }
    // A successful reply whose data has the wrong shape is a format error; so is a code sent as text.
    for (const char* body : {R"({"code":0,"message":"0","ttl":1,"data":"text"})", R"({"code":"-404","data":null})"})
        EXPECT_THROW(
            {
                server.OnJson("GET", paths::VideoView, body);
                service.GetVideoPageByRest("av1", {});
            },
            json::JsonError)
            << body;
    server.OnJson("GET", paths::VideoView, "null");
    EXPECT_THROW(service.GetVideoPageByRest("av1", {}), BiliException);
}

TEST_F(BiliClientTest, SeasonPageTakesTheEpisodesOfTheFirstPositiveModule) {
    const std::string modules =
        R"([{"style":"section","title":"Extras","data":{"episodes":[)" + Episode(400, "800", R"("Extra")") + R"(]}},)"
        R"({"style":"positive","data":{"episodes":[)" + Episode(501, "701", R"("Start")") + "," +
        Episode(502, "702", R"("")") + "," + Episode(503, "", "null", R"(,"subtitle":"sub","badge":"会员预告","dimension":{"width":1080,"height":1920,"rotate":0})") +
        R"(]}},{"style":"positive","data":{"episodes":[)" + Episode(600, "900", R"("Second list")") + "]}}]";
    server.OnJson("GET", paths::PgcSeasonView,
                  R"({"code":0,"message":"0","ttl":1,"data":{"season_id":33,"title":"A series","type":1,"modules":)" +
                      modules + "}}");
    PlayerService service(client);
    const auto season = service.GetPgcPageDetail(std::string("33"), std::nullopt, {});
    EXPECT_EQ(season.Information.Identifier.Id, "33");
    EXPECT_EQ(season.Information.Identifier.Title, "A series");
    ASSERT_EQ(season.Episodes.size(), 3u);
    const auto& first = season.Episodes[0];
    EXPECT_EQ(first.Identifier.Id, "701");  // report.epid, not the episode's own id
    EXPECT_EQ(first.Identifier.Title, "Start");
    EXPECT_EQ(first.Duration, 1441);
    EXPECT_EQ(first.Index, 1);
    EXPECT_EQ(first.GetExtensionIfNotNull("Aid"), "501");
    EXPECT_EQ(first.GetExtensionIfNotNull("Cid"), "601");
    EXPECT_EQ(first.GetExtensionIfNotNull("SeasonType"), "2");  // report.season_type, not the season's type
    EXPECT_EQ(first.GetExtensionIfNotNull("SeasonId"), "33");
    EXPECT_EQ(season.Episodes[1].Identifier.Title, "Shared 502");  // empty long title: the share text
    EXPECT_EQ(season.Episodes[2].Identifier.Title, "Shared 503");  // null long title too
    EXPECT_FALSE(season.Episodes[2].Identifier.Id);               // no report: no id, no season type
    EXPECT_FALSE(season.Episodes[2].GetExtensionIfNotNull("SeasonType"));
    EXPECT_EQ(season.Episodes[2].GetExtensionIfNotNull("Subtitle"), "sub");
    // The badge and the picture size: without them not a member's, not a preview, 1920 by 1080.
    EXPECT_EQ(first.GetExtensionIfNotNull("IsVip"), "False");
    EXPECT_EQ(first.GetExtensionIfNotNull("IsPreview"), "False");
    EXPECT_EQ(first.GetExtensionIfNotNull("RecommendReason"), "");
    EXPECT_EQ(first.GetExtensionIfNotNull("AspectRatio"), "1.7777777777777777");
    EXPECT_EQ(season.Episodes[2].GetExtensionIfNotNull("IsVip"), "True");
    EXPECT_EQ(season.Episodes[2].GetExtensionIfNotNull("IsPreview"), "True");
    EXPECT_EQ(season.Episodes[2].GetExtensionIfNotNull("RecommendReason"), "会员预告");
    EXPECT_EQ(season.Episodes[2].GetExtensionIfNotNull("AspectRatio"), "0.5625");

    // A view without a positive module has no episodes.
    server.OnJson("GET", paths::PgcSeasonView,
                  R"({"code":0,"message":"0","ttl":1,"data":{"season_id":33,"modules":[{"style":"section","data":{"episodes":[)" +
                      Episode(400, "800", R"("x")") + "]}},null]}}");
    EXPECT_TRUE(service.GetPgcPageDetail(std::string("33"), std::nullopt, {}).Episodes.empty());
}

TEST_F(BiliClientTest, SeasonQuerySendsOnlyTheIdsItHas) {
    server.OnJson("GET", paths::PgcSeasonView, R"({"code":0,"message":"0","ttl":1,"data":{"season_id":33}})");
    PlayerService service(client);
    struct Case {
        std::optional<std::string> season, episode;
        std::vector<std::string> sent, absent;
    } cases[] = {
        {"33", std::nullopt, {"season_id=33"}, {"ep_id"}},
        {"33", "", {"season_id=33"}, {"ep_id"}},
        {"", "701", {"ep_id=701"}, {"season_id"}},
        {std::nullopt, "701", {"ep_id=701"}, {"season_id"}},
        {"33", "701", {"season_id=33", "ep_id=701"}, {}},
    };
    for (const auto& c : cases) {
        service.GetPgcPageDetail(c.season, c.episode, {});
        const auto target = server.Last().Target;
        for (const auto& part : c.sent) EXPECT_NE(target.find(part), std::string::npos) << target;
        for (const auto& part : c.absent) EXPECT_EQ(target.find(part), std::string::npos) << target;
        for (const char* part : {"autoplay=0", "is_show_all_series=0"}) EXPECT_NE(target.find(part), std::string::npos) << part;
    }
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

TEST_F(BiliClientTest, PartitionSearchMapsSeriesArticleLiveAndUserResults) {
    namespace search = ::bilibili::polymer::app::search::v1;
    search::SearchByTypeResponse reply;
    auto* season = reply.add_items()->mutable_bangumi();
    season->set_season_id(33);
    season->set_title(R"(<em class="keyword">Sh</em>ow)");
    season->set_is_atten(1);
    season->set_label("Subtitle");
    season->set_rating(9.5);
    season->add_badges_v2()->set_text("Members");
    season->add_episodes()->set_param("701");
    reply.add_items()->mutable_live()->set_title("old live card");  // not read: dropped
    auto* article = reply.add_items()->mutable_article();
    article->set_id(44);
    article->set_title(R"(An <em class="keyword">art</em>icle)");
    article->add_image_urls("");
    article->set_mid(7);
    article->set_name("Writer");
    article->set_view(10);
    article->set_like(2);
    article->set_reply(1);
    reply.add_items()->mutable_article_new()->set_id(45);  // the new member: dropped
    auto* room = reply.add_items()->mutable_live_room();
    room->set_roomid(55);
    room->set_title("Live now");
    room->set_mid(8);
    room->set_name("Host");
    room->set_live_status(2);
    room->set_online(300);
    room->set_area_v2_name("Games");
    auto* userItem = reply.add_items();
    userItem->set_param("-42");
    auto* user = userItem->mutable_author();
    user->set_title("Uploader");
    user->set_level(6);
    user->set_fans(1000);
    user->mutable_relation()->set_status(3);
    user->mutable_vip()->set_status(1);
    auto* badUser = reply.add_items();
    badUser->set_param("x42");  // no readable id: dropped
    badUser->mutable_author()->set_title("Nobody");
    reply.add_items();  // no card: dropped
    server.OnGrpc(paths::GrpcSearchByType, reply);

    SearchService service(client);
    const auto items = service.GetPartitionSearchResult("show", SearchPartition{"Anime", 7}, std::string("p2"), {}).first;
    ASSERT_EQ(items.size(), 4u);
    ASSERT_TRUE(items[0].Season);
    EXPECT_EQ(items[0].Season->Identifier.Title, "Show");
    EXPECT_TRUE(items[0].Season->IsFollow);
    EXPECT_EQ(items[0].Season->Extension.at("Subtitle"), "Subtitle");
    EXPECT_EQ(items[0].Season->Extension.at("Score"), "9.5");
    EXPECT_EQ(items[0].Season->Extension.at("Highlight"), "Members");
    EXPECT_EQ(items[0].Season->Extension.at("EpisodeId"), "701");
    ASSERT_TRUE(items[1].Article);
    EXPECT_FALSE(items[1].Season);
    EXPECT_EQ(items[1].Article->Identifier.Id, "44");
    EXPECT_EQ(items[1].Article->Identifier.Title, "An article");
    EXPECT_FALSE(items[1].Article->Identifier.Cover);  // first image empty
    EXPECT_EQ(items[1].Article->Author.Id, "7");
    EXPECT_EQ(items[1].Article->Author.Name, "Writer");
    EXPECT_EQ(items[1].Article->ViewCount, 10);
    EXPECT_EQ(items[1].Article->ReplyCount, 1);
    ASSERT_TRUE(items[2].Live);
    EXPECT_EQ(items[2].Live->Identifier.Id, "55");
    EXPECT_EQ(items[2].Live->Owner.Name, "Host");
    EXPECT_EQ(items[2].Live->Extension.at("IsLiving"), "False");  // only 1 is live
    EXPECT_EQ(items[2].Live->Extension.at("ViewerCount"), "300");
    EXPECT_EQ(items[2].Live->Extension.at("TagName"), "Games");
    ASSERT_TRUE(items[3].User);
    EXPECT_EQ(items[3].User->Profile.Id, "-42");
    EXPECT_EQ(items[3].User->Profile.Name, "Uploader");
    EXPECT_EQ(items[3].User->Level, 6);
    EXPECT_EQ(items[3].User->FansCount, 1000);
    EXPECT_EQ(items[3].User->Relation, 3);
    EXPECT_TRUE(items[3].User->IsVip);
    EXPECT_EQ(FakeBiliServer::Decode<search::SearchByTypeRequest>(server.Last()).pagination().next(), "p2");
}

}  // namespace
}  // namespace rz::bilibili::test
