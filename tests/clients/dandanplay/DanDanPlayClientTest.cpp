#include <gtest/gtest.h>

#include "FakeEmbyServer.h"
#include "clients/dandanplay/DanDanPlayClient.h"

namespace rz::dandanplay {
namespace {

using emby::test::FakeEmbyServer;

std::string HeaderOf(const core::HttpRequest& r, const std::string& name) {
    for (const auto& [k, v] : r.Headers)
        if (k == name) return v;
    return "<none>";
}

DanDanPlayClient Client(DanDanPlaySettings settings) {
    return DanDanPlayClient(core::HttpClient::Create(), [settings] { return settings; }, [] { return 1700000000; });
}

const DanDanPlaySettings Credentials = [] {
    DanDanPlaySettings settings;
    settings.AppId = "testappid0";
    settings.AppSecret = "0123456789abcdef0123456789ABCDEF";
    return settings;
}();

TEST(DanDanPlayClientTest, SignsRequestsToTheBuiltInEndpoint) {
    auto client = Client(Credentials);
    auto request = client.CreateRequest("/search/anime", {{"keyword", "a b"}});
    EXPECT_EQ(request.Url, "https://api.dandanplay.net/api/v2/search/anime?keyword=a%20b");
    EXPECT_EQ(HeaderOf(request, "X-Timestamp"), "1700000000");
    EXPECT_EQ(HeaderOf(request, "X-AppId"), "testappid0");
    // Base64(SHA-256("testappid0" + "1700000000" + "/api/v2/search/anime" + secret)), computed apart.
    EXPECT_EQ(HeaderOf(request, "X-Signature"), "ohCUMPjBxWHTOA673D4+mijYCteg2Yv+qbpVyreOniM=");
    // The signature covers the path only.
    EXPECT_EQ(HeaderOf(client.CreateRequest("/search/anime", {{"keyword", "other"}}), "X-Signature"),
              HeaderOf(request, "X-Signature"));
    EXPECT_FALSE(client.IsUnsignedBuiltIn());
}

TEST(DanDanPlayClientTest, EndpointsAndSigning) {
    struct Case {
        const char* name;
        std::string endpoint;
        bool credentials;
        std::string url;
        bool signedRequest;
    } cases[] = {
        {"built-in", "", true, "https://api.dandanplay.net/api/v2/search/anime", true},
        {"built-in written out", "https://api.dandanplay.net/api/v2", true, "https://api.dandanplay.net/api/v2/search/anime", true},
        {"built-in in capitals", "HTTPS://API.DANDANPLAY.NET/api/v2/", true, "HTTPS://API.DANDANPLAY.NET/api/v2/search/anime", false},
        {"custom without scheme", "example.org/dd//", true, "http://example.org/dd/search/anime", false},
        {"custom root", "http://127.0.0.1:8080", true, "http://127.0.0.1:8080/search/anime", false},
        {"built-in without credentials", "", false, "https://api.dandanplay.net/api/v2/search/anime", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DanDanPlaySettings settings = c.credentials ? Credentials : DanDanPlaySettings{};
        settings.CustomEndpoint = c.endpoint;
        auto request = Client(settings).CreateRequest("search/anime");
        EXPECT_EQ(request.Url, c.url);
        EXPECT_EQ(HeaderOf(request, "X-Timestamp"), "1700000000");
        EXPECT_EQ(HeaderOf(request, "X-AppId") != "<none>", c.signedRequest);
        EXPECT_EQ(HeaderOf(request, "X-Signature") != "<none>", c.signedRequest);
    }
    EXPECT_TRUE(Client(DanDanPlaySettings{}).IsUnsignedBuiltIn());
    DanDanPlaySettings blank;
    blank.CustomEndpoint = "   ";
    EXPECT_THROW(Client(blank).CreateRequest("/search/anime"), std::invalid_argument);
}

TEST(DanDanPlayClientTest, TalksToACustomEndpointUnsigned) {
    FakeEmbyServer server;
    server.OnJson("GET", "/search/anime",
                  R"({"animes":[{"animeId":7,"bangumiId":"b7","animeTitle":"T","type":"tvseries"}],"success":true,"errorCode":0})");
    server.OnJson("GET", "/comment/42", R"({"count":1,"comments":[{"cid":1,"p":"1.5,1,255,u","m":"hi"}]})");
    DanDanPlaySettings settings = Credentials;
    settings.CustomEndpoint = server.Url();
    settings.WithRelated = false;
    settings.Language = 2;
    auto client = Client(settings);

    auto found = client.SearchAnime("\xE8\xBF\x9B\xE5\x87\xBB 1", {});
    ASSERT_TRUE(found);
    ASSERT_TRUE(found->animes);
    EXPECT_EQ((*found->animes)[0]->animeTitle, "T");
    auto search = server.RequestsTo("/search/anime").at(0);
    EXPECT_EQ(search.Target, "/search/anime?keyword=%E8%BF%9B%E5%87%BB%201");
    EXPECT_EQ(search.Header("X-Timestamp"), "1700000000");
    EXPECT_FALSE(search.HasHeader("X-AppId"));
    EXPECT_FALSE(search.HasHeader("X-Signature"));

    auto comments = client.GetComments(42, {});
    ASSERT_TRUE(comments);
    EXPECT_EQ(comments->count, 1);
    EXPECT_EQ(server.RequestsTo("/comment/42").at(0).Target, "/comment/42?from=0&withRelated=false&chConvert=2");

    server.OnJson("GET", "/bangumi/b7", "null");
    EXPECT_FALSE(client.GetBangumi("b7", {}));
    server.OnJson("GET", "/bangumi/b8", "<html>");
    EXPECT_ANY_THROW(client.GetBangumi("b8", {}));
}

TEST(DanDanPlayClientTest, ABangumiIdStaysInItsPathSegment) {
    FakeEmbyServer server;
    DanDanPlaySettings settings = Credentials;
    settings.CustomEndpoint = server.Url();
    auto client = Client(settings);
    const std::pair<std::string, std::string> cases[] = {
        {"b-7", "/bangumi/b-7"},
        {"../comment/1?x=", "/bangumi/..%2Fcomment%2F1%3Fx%3D"},
        {"a#b %", "/bangumi/a%23b%20%25"},
        {"进击", "/bangumi/%E8%BF%9B%E5%87%BB"},
    };
    for (const auto& [id, target] : cases) {
        SCOPED_TRACE(id);
        EXPECT_ANY_THROW(client.GetBangumi(id, {}));  // the fake server answers none of them
        EXPECT_EQ(server.Last().Target, target);
    }
    const auto sent = server.Requests().size();
    EXPECT_THROW(client.GetBangumi("..", {}), std::invalid_argument);
    EXPECT_THROW(client.GetBangumi(".", {}), std::invalid_argument);
    EXPECT_EQ(server.Requests().size(), sent);
}

TEST(DanDanPlayClientTest, EachRequestReadsTheSettingsOnce) {
    FakeEmbyServer server;
    server.OnJson("GET", "/search/anime", R"({"animes":[],"success":true})");
    server.OnJson("GET", "/bangumi/b7", "null");
    server.OnJson("GET", "/comment/42", R"({"count":0,"comments":[]})");
    DanDanPlaySettings settings = Credentials;
    settings.CustomEndpoint = server.Url();
    int reads = 0;
    DanDanPlayClient client(core::HttpClient::Create(), [&] { ++reads; return settings; }, [] { return 1700000000; });
    const std::function<void()> requests[] = {
        [&] { client.SearchAnime("x", {}); },
        [&] { client.GetBangumi("b7", {}); },
        [&] { client.GetComments(42, {}); },
    };
    for (const auto& request : requests) {
        reads = 0;
        request();
        EXPECT_EQ(reads, 1);
    }
    // Without credentials the built-in endpoint is refused after the one read.
    settings = DanDanPlaySettings{};
    reads = 0;
    EXPECT_THROW(client.GetComments(42, {}), NotSignedError);
    EXPECT_EQ(reads, 1);
}

}  // namespace
}  // namespace rz::dandanplay
