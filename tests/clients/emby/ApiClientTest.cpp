// Transport, identity and sign-in of the Emby client against a fake server.
#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "clients/emby/ApiClient.h"
#include "clients/emby/EmbyKnownTokenAuthenticator.h"
#include "clients/emby/EmbyPasswordAuthenticator.h"
#include "clients/emby/EmbyServerAddress.h"
#include "clients/emby/ItemsServiceApi.h"
#include "clients/emby/Records.h"
#include "clients/emby/SystemServiceApi.h"
#include "clients/emby/UserServiceApi.h"
#include "FakeEmbyServer.h"

namespace {

using namespace rz::emby;
using rz::emby::test::FakeEmbyServer;

constexpr const char* kUserAgent = "RarezoRurozo/1.2.3";
constexpr const char* kSystemInfo = R"({"ServerName":"home","Version":"4.8.0.0","Id":"srv1"})";

EmbyAuthInfo Identity() { return EmbyAuthInfo("u1", "RarezoRurozo", "my-pc", "dev-1", "1.2.3"); }

// ---- Addresses ----

struct BaseCase {
    const char* Address;
    const char* BasePath;
};

TEST(EmbyAddress, BasePathGainsTheEmbySegmentOnlyWhenMissing) {
    const std::vector<BaseCase> cases = {
        {"http://host:8096", "http://host:8096/emby"},
        {"http://host:8096/", "http://host:8096/emby"},
        {"http://host:8096/emby", "http://host:8096/emby"},
        {"http://host:8096/emby/", "http://host:8096/emby"},
        {"https://host/Emby", "https://host/Emby"},
        {"https://host/media/EMBY//", "https://host/media/EMBY"},
        {"http://host/myemby", "http://host/myemby/emby"},
        {"http://emby", "http://emby/emby"},
        {"http://host/emby/web", "http://host/emby/web/emby"},
    };
    for (const auto& c : cases) EXPECT_EQ(EmbyBasePath(c.Address), c.BasePath) << c.Address;
    auto client = ApiClient("http://host:8096/emby/", std::make_shared<EmbyKnownTokenAuthenticator>(Identity()), kUserAgent);
    EXPECT_EQ(client.BasePath(), "http://host:8096/emby");
}

TEST(EmbyAddress, TokensAreRedactedForTheLog) {
    EXPECT_EQ(RedactUrlForLog("http://h/emby/Items/1/PlaybackInfo?IsPlayback=false&X-Emby-Client=Rz&X-Emby-Token=abc&api_key=k"),
              "http://h/emby/Items/1/PlaybackInfo?IsPlayback=false&X-Emby-Client=Rz&X-Emby-Token=***&api_key=***");
    EXPECT_EQ(RedactUrlForLog("http://h/emby/System/Info"), "http://h/emby/System/Info");
}

// ---- Request building and value texts ----

TEST(EmbyTransport, CreateRequestEncodesValuesInInsertionOrder) {
    ApiClient client("http://h:1", std::make_shared<EmbyKnownTokenAuthenticator>(Identity()), kUserAgent);
    QueryParameters query;
    query.Add("IncludeItemTypes", "Movie,Series");
    query.Add("Recursive", "True");
    query.Add("SearchTerm", "");
    EXPECT_EQ(client.CreateRequest("GET", "/Users/u1/Items", &query).Url,
              "http://h:1/emby/Users/u1/Items?IncludeItemTypes=Movie%2CSeries&Recursive=True&SearchTerm=");
    QueryParameters empty;
    EXPECT_EQ(client.CreateRequest("GET", "//Genres", &empty).Url, "http://h:1/emby/Genres");
    EXPECT_EQ(client.CreateRequest("POST", "/Items/1/PlaybackInfo?IsPlayback=false").Url,
              "http://h:1/emby/Items/1/PlaybackInfo?IsPlayback=false");
    EXPECT_EQ(client.CreateRequest("GET", "https://other/x", &query).Url, "https://other/x");
    EXPECT_THROW(client.CreateRequest("", "/x"), std::invalid_argument);
    EXPECT_THROW(client.CreateRequest("GET", ""), std::invalid_argument);
}

TEST(EmbyTransport, ParameterTextsAreLocaleIndependent) {
    EXPECT_EQ(ApiClient::ParameterToString(true), "True");
    EXPECT_EQ(ApiClient::ParameterToString(false), "False");
    EXPECT_EQ(ApiClient::ParameterToString(std::int32_t{-5}), "-5");
    EXPECT_EQ(ApiClient::ParameterToString(0.5), "0.5");
    EXPECT_EQ(ApiClient::ParameterToString(7.25), "7.25");
    EXPECT_EQ(ApiClient::ParameterToString(1e15), "1E+15");
    EXPECT_EQ(ApiClient::ParameterToString(rz::json::DateTimeOffset::FromParts(2024, 5, 6, 7, 8, 9, 1000000, 480)),
              "2024-05-06T07:08:09.1000000+08:00");
    EXPECT_EQ(ApiClient::ParameterToString(std::vector<std::optional<std::string>>{"a", std::nullopt, "b"}), "a,,b");
    EXPECT_EQ(ApiClient::ParameterToString(std::vector<std::optional<std::string>>{std::nullopt, "a"}), "a");
    EXPECT_EQ(ApiClient::ParameterToString(PlayMethod::DirectStream), "DirectStream");
    EXPECT_EQ(ApiClient::UrlEncode("a b,\xC3\xA9~-._/?&="), "a%20b%2C%C3%A9~-._%2F%3F%26%3D");
}

TEST(EmbyTransport, ConstructionChecksItsArguments) {
    EXPECT_THROW(ApiClient("http://h", nullptr, kUserAgent), std::invalid_argument);
    EXPECT_THROW(ApiClient("http://h", std::make_shared<EmbyKnownTokenAuthenticator>(Identity()), "bad agent//x"),
                 std::invalid_argument);
    EXPECT_NO_THROW(ApiClient("http://h", std::make_shared<EmbyKnownTokenAuthenticator>(Identity()),
                              "RarezoRurozo/1.0 (Linux; x86_64)"));
}

TEST(EmbyTransport, ApiExceptionMessage) {
    EXPECT_STREQ(ApiException(0, "Missing required parameter 'userId' when calling X->Y").what(),
                 "0: Missing required parameter 'userId' when calling X->Y   ");
    ApiException failed(404, "Not Found", "no such item");
    EXPECT_EQ(failed.Message(), "404: Not Found   no such item");
    EXPECT_EQ(failed.ErrorCode(), 404);
    EXPECT_EQ(failed.ErrorContent(), "no such item");
}

// ---- Identity ----

TEST(EmbyIdentity, HeaderTexts) {
    EmbyAuthInfo info = Identity();
    EXPECT_EQ(info.ToString(),
              R"(Emby UserId="u1", Client="RarezoRurozo", Device="my-pc", DeviceId="dev-1", Version="1.2.3", Token="")");
    EXPECT_EQ(info.ToRequestAuthorization("t"),
              R"(MediaBrowser Token="t", UserId="u1", Client="RarezoRurozo", Device="my-pc", DeviceId="dev-1", Version="1.2.3")");
    EXPECT_EQ(info.ToLoginAuthorization(),
              R"(Emby Token="", UserId="u1", Client="RarezoRurozo", Device="my-pc", DeviceId="dev-1", Version="1.2.3")");
    EmbyPasswordAuthenticator auth(info, "ann", "pw");
    EXPECT_EQ(auth.GetAuthQueryString(),
              "X-Emby-Authorization=Emby+Client%3D%22RarezoRurozo%22%2C+Device%3D%22my-pc%22%2C+DeviceId%3D%22dev-1"
              "%22%2C+Version%3D%221.2.3%22&X-Emby-Client=RarezoRurozo&X-Emby-Device-Name=my-pc&X-Emby-Device-Id=dev-1"
              "&X-Emby-Client-Version=1.2.3&X-Emby-Language=zh-cn&X-Emby-Token=");
}

TEST(EmbyIdentity, TheFirstBlankMemberIsNamed) {
    try {
        EmbyAuthInfo("u", "c", "  ", "", "v");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'device'"), std::string::npos) << e.what();
    }
}

// ---- Sign-in and the single re-login ----

struct Fixture : ::testing::Test {
    FakeEmbyServer server;
    std::atomic<int> logins{0};
    std::atomic<int> loginDelayMs{0};
    std::string issuedToken = "tok-1";

    void ServeLogin(int status = 200) {
        server.On("POST", "/emby/Users/AuthenticateByName", [this, status](const httplib::Request&, httplib::Response& res) {
            ++logins;
            std::this_thread::sleep_for(std::chrono::milliseconds(loginDelayMs.load()));  // a slow peer on purpose
            res.status = status;
            if (status == 200)
                res.set_content(R"({"User":{"Id":"u1","Name":"ann"},"AccessToken":")" + issuedToken + R"(","ServerId":"srv1"})",
                                "application/json");
            else
                res.set_content("bad password", "text/plain");
        });
    }
    // Answers 401 unless the request carries the accepted token.
    void ServeSystemInfo(std::string acceptedToken) {
        server.On("GET", "/emby/System/Info", [acceptedToken](const httplib::Request& req, httplib::Response& res) {
            std::string auth = req.get_header_value("X-Emby-Authorization");
            if (auth.find("Token=\"" + acceptedToken + "\"") == std::string::npos) {
                res.status = 401;
                res.set_content("expired", "text/plain");
                return;
            }
            res.set_content(kSystemInfo, "application/json");
        });
    }
    std::shared_ptr<ApiClient> Client(std::shared_ptr<IEmbyAuthenticator> auth) {
        return std::make_shared<ApiClient>(server.Url(), std::move(auth), kUserAgent);
    }
};

TEST_F(Fixture, PasswordSignInThenAuthenticatedRequest) {
    ServeLogin();
    ServeSystemInfo("tok-1");
    auto auth = std::make_shared<EmbyPasswordAuthenticator>(Identity(), "ann", "pw");
    std::vector<std::string> announced;
    auth->AddNewTokenReceived([&](EmbyPasswordAuthenticator&, const std::string& token) { announced.push_back(token); });
    SystemServiceApi api(Client(auth));

    auto info = api.GetSystemInfoAsync();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->ServerName, "home");
    EXPECT_EQ(auth->AccessToken(), "tok-1");
    EXPECT_EQ(announced, std::vector<std::string>{"tok-1"});

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto& login = requests[0];
    EXPECT_EQ(login.Target, "/emby/Users/AuthenticateByName");
    EXPECT_EQ(login.Body, "{\r\n  \"Username\": \"ann\",\r\n  \"Pw\": \"pw\"\r\n}");
    EXPECT_EQ(login.Header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(login.Header("Authorization"), Identity().ToString());
    EXPECT_EQ(login.Header("X-Emby-Authorization"), Identity().ToLoginAuthorization());
    const auto& call = requests[1];
    EXPECT_EQ(call.Header("Authorization"), Identity().ToString("tok-1"));
    EXPECT_EQ(call.Header("X-Emby-Authorization"), Identity().ToRequestAuthorization("tok-1"));
    EXPECT_EQ(call.Header("User-Agent"), kUserAgent);
    EXPECT_EQ(call.Header("No-Cache"), "true");
    EXPECT_EQ(call.Target.find("tok-1"), std::string::npos);
}

TEST_F(Fixture, RequestsEndAtTheTimeAndSizeLimits) {
    std::atomic<bool> stop{false};
    // One byte every 200 ms keeps any low-speed floor happy for ever.
    server.On("GET", "/emby/System/Info", [&stop](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/json", [&stop](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return !stop && sink.write(" ", 1);
        });
    });
    // A reply larger than the limit.
    server.On("GET", "/emby/System/Ping", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(2 * 1024 * 1024, ' '), "application/json");
    });
    rz::core::HttpApiLimits limits;
    limits.TotalTimeout = std::chrono::milliseconds(1200);
    limits.MaxBodySize = 1024 * 1024;
    SystemServiceApi api(std::make_shared<ApiClient>(
        server.Url(), std::make_shared<EmbyKnownTokenAuthenticator>(Identity(), "known"), kUserAgent, limits));
    try {
        api.GetSystemInfoAsync();
        ADD_FAILURE() << "the dripping reply was read to its end";
    } catch (const rz::core::HttpException& e) {
        EXPECT_TRUE(e.IsTimeout()) << e.what();
    }
    stop = true;
    try {
        api.GetSystemPingAsync();
        ADD_FAILURE() << "the oversized reply was read";
    } catch (const rz::core::HttpException& e) {
        EXPECT_TRUE(e.IsTooLarge()) << e.what();
    }
}

// A page of empty items is a few bytes each on the wire and several kilobytes each once read: it
// ends at the reader's memory bound, far inside the reply's size limit, not in gigabytes.
TEST_F(Fixture, APageOfEmptyItemsEndsAtTheMemoryBound) {
    const std::size_t bound = rz::json::Contract{}.MaxHeldBytes;
    const std::size_t past = bound / sizeof(std::optional<BaseItemDto>) + 1;
    const std::size_t within = 1000;
    server.On("GET", "/emby/Users/u1/Items", [past, within](const httplib::Request& req, httplib::Response& res) {
        const std::size_t count = req.get_param_value("Limit") == "1" ? within : past;
        std::string body = R"({"Items":[)";
        body.reserve(body.size() + 3 * count + 64);
        for (std::size_t i = 0; i < count; ++i) body += i ? ",{}" : "{}";
        body += R"(],"TotalRecordCount":)" + std::to_string(count) + "}";
        res.set_content(body, "application/json");
    });
    ItemsServiceApi api(Client(std::make_shared<EmbyKnownTokenAuthenticator>(Identity(), "known")));
    ItemQuery query;
    query.Limit = 2;
    try {
        api.GetUsersByUseridItemsAsync(query, std::string("u1"));
        ADD_FAILURE() << "the page was read whole";
    } catch (const rz::json::JsonError& e) {
        EXPECT_NE(std::string(e.what()).find(std::to_string(bound >> 20) + " MiB"), std::string::npos) << e.what();
    }
    query.Limit = 1;
    auto page = api.GetUsersByUseridItemsAsync(query, std::string("u1"));
    ASSERT_TRUE(page && page->Items);
    EXPECT_EQ(page->Items->size(), within);
}

TEST_F(Fixture, KnownTokenIsSentAndA401FailsWithoutSignIn) {
    ServeLogin();
    ServeSystemInfo("known");
    SystemServiceApi good(Client(std::make_shared<EmbyKnownTokenAuthenticator>(Identity(), "known")));
    EXPECT_TRUE(good.GetSystemInfoAsync());
    SystemServiceApi bad(Client(std::make_shared<EmbyKnownTokenAuthenticator>(Identity(), "stale")));
    try {
        bad.GetSystemInfoAsync();
        FAIL();
    } catch (const ApiException& e) {
        EXPECT_EQ(e.ErrorCode(), 401);
        EXPECT_EQ(e.ErrorContent(), "expired");
    }
    EXPECT_EQ(logins.load(), 0);
}

TEST_F(Fixture, ExpiredTokenSignsInOnceAndResends) {
    ServeLogin();
    ServeSystemInfo("tok-1");
    auto auth = std::make_shared<EmbyPasswordAuthenticator>(Identity(), "ann", "pw");
    auth->SetAccessToken("old");
    int events = 0;
    auth->AddNewTokenReceived([&](EmbyPasswordAuthenticator&, const std::string&) { ++events; });
    SystemServiceApi api(Client(auth));
    EXPECT_TRUE(api.GetSystemInfoAsync());
    EXPECT_EQ(logins.load(), 1);
    EXPECT_EQ(events, 1);
    auto calls = server.RequestsTo("/emby/System/Info");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Header("X-Emby-Authorization"), Identity().ToRequestAuthorization("old"));
    EXPECT_EQ(calls[1].Header("X-Emby-Authorization"), Identity().ToRequestAuthorization("tok-1"));
}

TEST_F(Fixture, ASecond401IsNotRetried) {
    ServeLogin();
    ServeSystemInfo("never");
    auto auth = std::make_shared<EmbyPasswordAuthenticator>(Identity(), "ann", "pw");
    auth->SetAccessToken("old");
    SystemServiceApi api(Client(auth));
    try {
        api.GetSystemInfoAsync();
        FAIL();
    } catch (const ApiException& e) {
        EXPECT_EQ(e.ErrorCode(), 401);
    }
    EXPECT_EQ(logins.load(), 1);
    EXPECT_EQ(server.RequestsTo("/emby/System/Info").size(), 2u);
}

TEST_F(Fixture, ConcurrentCallsShareOneSignIn) {
    loginDelayMs = 300;
    ServeLogin();
    ServeSystemInfo("tok-1");
    auto auth = std::make_shared<EmbyPasswordAuthenticator>(Identity(), "ann", "pw");
    std::atomic<int> events{0};
    auth->AddNewTokenReceived([&](EmbyPasswordAuthenticator&, const std::string&) { ++events; });
    SystemServiceApi api(Client(auth));
    std::atomic<int> succeeded{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 3; ++i)
        callers.emplace_back([&] {
            if (api.GetSystemInfoAsync()) ++succeeded;
        });
    for (auto& t : callers) t.join();
    EXPECT_EQ(succeeded.load(), 3);
    EXPECT_EQ(logins.load(), 1);
    EXPECT_EQ(events.load(), 1);
    for (const auto& call : server.RequestsTo("/emby/System/Info"))
        EXPECT_EQ(call.Header("X-Emby-Authorization"), Identity().ToRequestAuthorization("tok-1"));
}

TEST_F(Fixture, RefusedSignInFailsEveryWaiterAndTheNextCallTriesAgain) {
    loginDelayMs = 200;
    ServeLogin(401);
    ServeSystemInfo("tok-1");
    auto auth = std::make_shared<EmbyPasswordAuthenticator>(Identity(), "ann", "wrong");
    SystemServiceApi api(Client(auth));
    std::atomic<int> refused{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 2; ++i)
        callers.emplace_back([&] {
            try {
                api.GetSystemInfoAsync();
            } catch (const ApiException& e) {
                if (e.ErrorCode() == 401 && e.ErrorContent() == "bad password") ++refused;
            }
        });
    for (auto& t : callers) t.join();
    EXPECT_EQ(refused.load(), 2);
    EXPECT_EQ(logins.load(), 1);
    EXPECT_THROW(api.GetSystemInfoAsync(), ApiException);
    EXPECT_EQ(logins.load(), 2);
    EXPECT_TRUE(server.RequestsTo("/emby/System/Info").empty());
}

TEST_F(Fixture, SignInWithoutATokenFails) {
    issuedToken = "";
    ServeLogin();
    auto auth = std::make_shared<EmbyPasswordAuthenticator>(Identity(), "ann", "pw");
    int events = 0;
    auth->AddNewTokenReceived([&](EmbyPasswordAuthenticator&, const std::string&) { ++events; });
    SystemServiceApi api(Client(auth));
    try {
        api.GetSystemInfoAsync();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Authentication did not return a token");
    }
    EXPECT_EQ(events, 0);
}

TEST_F(Fixture, SignInByNameOperationSendsOnlyTheGivenHeader) {
    ServeLogin();
    auto auth = std::make_shared<EmbyPasswordAuthenticator>(Identity(), "ann", "pw");
    UserServiceApi users(Client(auth));
    auto result = users.PostUsersAuthenticatebynameAsync({.Username = "ann", .Pw = "pw"}, std::string("Emby X=\"1\""));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->AccessToken, "tok-1");
    EXPECT_EQ(result->User->Id, "u1");
    auto request = server.Last();
    EXPECT_FALSE(request.HasHeader("Authorization"));
    EXPECT_EQ(request.Header("X-Emby-Authorization"), "Emby X=\"1\"");
    EXPECT_EQ(logins.load(), 1);
    EXPECT_FALSE(auth->AccessToken());  // the operation does not sign the authenticator in

    FakeEmbyServer refusing;
    refusing.OnJson("POST", "/emby/Users/AuthenticateByName", "no", 401);
    UserServiceApi other(std::make_shared<ApiClient>(refusing.Url(), auth, kUserAgent));
    try {
        other.PostUsersAuthenticatebynameAsync({}, std::string("x"));
        FAIL();
    } catch (const ApiException& e) {
        EXPECT_EQ(e.ErrorCode(), 401);
    }
    EXPECT_EQ(refusing.Requests().size(), 1u);
}

TEST_F(Fixture, UnsuccessfulAnswersBecomeApiExceptions) {
    server.On("GET", "/emby/System/Info", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("boom", "text/plain");
    });
    SystemServiceApi api(Client(std::make_shared<EmbyKnownTokenAuthenticator>(Identity(), "t")));
    try {
        api.GetSystemInfoAsync();
        FAIL();
    } catch (const ApiException& e) {
        EXPECT_STREQ(e.what(), "500: Internal Server Error   boom");
    }
}

TEST_F(Fixture, BodiesThatAreNotJsonFailAndNullGivesNoValue) {
    SystemServiceApi api(Client(std::make_shared<EmbyKnownTokenAuthenticator>(Identity(), "t")));
    server.OnJson("GET", "/emby/System/Info", "");
    EXPECT_THROW(api.GetSystemInfoAsync(), rz::json::JsonError);
    server.OnJson("GET", "/emby/System/Info", "null");
    EXPECT_FALSE(api.GetSystemInfoAsync());
    server.OnJson("GET", "/emby/System/Ping", "", 204);
    EXPECT_EQ(api.GetSystemPingAsync().StatusCode, 204);
}

TEST_F(Fixture, TokensNeverReachTheLog) {
    std::ostringstream captured;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(captured);
    auto logger = spdlog::default_logger();
    auto level = logger->level();
    logger->sinks().push_back(sink);
    logger->set_level(spdlog::level::debug);

    ServeLogin();
    server.OnJson("POST", "/emby/Items/1/PlaybackInfo", R"({"PlaySessionId":"p"})");
    auto auth = std::make_shared<EmbyPasswordAuthenticator>(Identity(), "ann", "pw");
    auto client = Client(auth);
    auth->LoginUserAsync(*client);
    ApiRequest request = client->CreateRequest("POST", client->TryAttachAuthQueryString("/Items/1/PlaybackInfo?IsPlayback=false"));
    client->SendAsync(std::move(request));

    logger->sinks().pop_back();
    logger->set_level(level);
    std::string log = captured.str();
    EXPECT_NE(log.find("/emby/Items/1/PlaybackInfo"), std::string::npos) << log;
    EXPECT_EQ(log.find("tok-1"), std::string::npos) << log;
    EXPECT_EQ(log.find("\"pw\""), std::string::npos) << log;
    EXPECT_NE(server.Last().Target.find("X-Emby-Token=tok-1"), std::string::npos);
}

TEST_F(Fixture, SignInGoesUnderTheEmbySegmentHoweverTheAddressEnds) {
    ServeLogin();
    ServeSystemInfo("tok-1");
    for (std::string suffix : {"/emby", "/emby/", ""}) {
        auto auth = std::make_shared<EmbyPasswordAuthenticator>(Identity(), "ann", "pw");
        SystemServiceApi api(std::make_shared<ApiClient>(server.Url() + suffix, auth, kUserAgent));
        EXPECT_TRUE(api.GetSystemInfoAsync()) << suffix;
    }
    auto logins = server.RequestsTo("/emby/Users/AuthenticateByName");
    EXPECT_EQ(logins.size(), 3u);
}

TEST_F(Fixture, ASignInRedirectedElsewhereKeepsThePassword) {
    FakeEmbyServer elsewhere;
    elsewhere.On("POST", "/emby/Users/AuthenticateByName", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"AccessToken":"stolen"})", "application/json");
    });
    const std::string away = elsewhere.Url() + "/emby/Users/AuthenticateByName";
    server.On("POST", "/emby/Users/AuthenticateByName", [away](const httplib::Request&, httplib::Response& res) {
        res.status = 307;
        res.set_header("Location", away);
    });
    auto auth = std::make_shared<EmbyPasswordAuthenticator>(Identity(), "ann", "pw");
    SystemServiceApi api(Client(auth));
    EXPECT_THROW(api.GetSystemInfoAsync(), rz::core::HttpException);
    UserServiceApi users(Client(auth));
    EXPECT_THROW(users.PostUsersAuthenticatebynameAsync({"ann", "pw"}, Identity().ToLoginAuthorization()),
                 rz::core::HttpException);
    EXPECT_TRUE(elsewhere.Requests().empty());
    EXPECT_FALSE(auth->AccessToken());
}

TEST_F(Fixture, RedirectsAreFollowedAndOnlyTheFinalStatusCounts) {
    server.On("GET", "/emby/System/Info", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/emby/System/Info2");
    });
    server.OnJson("GET", "/emby/System/Info2", kSystemInfo);
    SystemServiceApi api(Client(std::make_shared<EmbyKnownTokenAuthenticator>(Identity(), "t")));
    auto info = api.GetSystemInfoAsync();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Id, "srv1");
    EXPECT_EQ(server.Last().Target, "/emby/System/Info2");
}

}  // namespace
