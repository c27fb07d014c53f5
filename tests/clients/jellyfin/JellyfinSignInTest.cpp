// The identity header, the fresh sign-in after a refused token, and how failures reach the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "FakeJellyfinServer.h"
#include "clients/jellyfin/ItemRecords.h"
#include "clients/jellyfin/JellyfinClient.h"
#include "clients/jellyfin/SessionRecords.h"
#include "clients/jellyfin/UserRecords.h"
#include "core/HttpClient.h"
#include "core/json/JsonError.h"

namespace rz::jellyfin {
namespace {

using test::FakeJellyfinServer;
using test::FakeReply;
using test::Fixture;
using test::RecordedRequest;

bool HasToken(const RecordedRequest& r, const std::string& token) {
    return r.Authorization.find("Token=\"" + token + "\"") != std::string::npos;
}

class JellyfinSignInTest : public ::testing::Test {
protected:
    JellyfinClient MakeClient(std::optional<std::string> token, bool withCredentials = true) {
        JellyfinClientOptions options;
        options.ServerUrl = server.Url();
        options.Identity = {"RarezoRurozo", "desk", "machine-1", "1.2.3.4"};
        options.AccessToken = std::move(token);
        if (withCredentials) {
            options.UserName = "alice";
            options.Password = "s3cret";
        }
        options.SignedIn = [this](const AuthenticationResult& result) {
            std::lock_guard lock(mutex);
            stored.push_back(result.AccessToken.value_or(""));
        };
        return JellyfinClient(std::move(options));
    }

    // The sign-in answers with the given token when the name and password are right, else 401.
    void ServeSignIn(const std::string& newToken) {
        server.Handle("POST", "/Users/AuthenticateByName", [newToken](const RecordedRequest& r) {
            if (r.Body != R"({"Username":"alice","Pw":"s3cret"})") return FakeReply{401, ""};
            return FakeReply{200, R"({"User":{"Name":"alice","Id":"38a5a5bbdc3049a2b1751de0d1488c43"},"AccessToken":")" +
                                      newToken + R"(","ServerId":"4c7e53ee6a3c4d2b9f1e2e0d8a9b7c6d"})"};
        });
    }
    // System information answers only the given token.
    void ServeInfoFor(const std::string& token) {
        server.Handle("GET", "/System/Info", [token](const RecordedRequest& r) {
            return HasToken(r, token) ? FakeReply{200, Fixture("system-info.json")} : FakeReply{401, ""};
        });
    }
    std::size_t Count(const std::string& method, const std::string& path) {
        std::size_t n = 0;
        for (const auto& r : server.Requests()) n += r.Method == method && r.Path == path;
        return n;
    }

    FakeJellyfinServer server;
    std::mutex mutex;
    std::vector<std::string> stored;
};

TEST(JellyfinAuthorizationTest, HeaderTextAndEscaping) {
    ClientIdentity identity{"RarezoRurozo", "desk-01", "5f0c8a1e", "1.2.3.4"};
    EXPECT_EQ(AuthorizationHeaderValue(identity, std::nullopt),
              R"(MediaBrowser Client="RarezoRurozo", Device="desk-01", DeviceId="5f0c8a1e", Version="1.2.3.4")");
    EXPECT_EQ(AuthorizationHeaderValue(identity, std::string()), AuthorizationHeaderValue(identity, std::nullopt));
    EXPECT_EQ(AuthorizationHeaderValue(identity, "abc"),
              R"(MediaBrowser Client="RarezoRurozo", Device="desk-01", DeviceId="5f0c8a1e", Version="1.2.3.4", Token="abc")");

    // A computer name cannot end the value, split the header or carry bytes the server rejects.
    identity.Device = "Zoë's \"PC\", 50%+1\r\nX-Evil: 1";
    EXPECT_EQ(AuthorizationHeaderValue(identity, std::nullopt),
              R"(MediaBrowser Client="RarezoRurozo", Device="Zo%C3%AB's %22PC%22%2C 50%25%2B1%0D%0AX-Evil: 1", )"
              R"(DeviceId="5f0c8a1e", Version="1.2.3.4")");
}

TEST_F(JellyfinSignInTest, RefusedTokenLeadsToOneSignInAndTheNewTokenIsStored) {
    ServeSignIn("fresh");
    ServeInfoFor("fresh");
    auto client = MakeClient("stale");

    auto info = client.GetSystemInfo();

    ASSERT_TRUE(info);
    EXPECT_EQ(info->ServerName, "Living room");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(HasToken(requests[0], "stale"));
    EXPECT_EQ(requests[1].Path, "/Users/AuthenticateByName");
    EXPECT_EQ(requests[1].Authorization.find("Token="), std::string::npos);
    EXPECT_TRUE(HasToken(requests[2], "fresh"));
    EXPECT_EQ(client.AccessToken(), "fresh");
    EXPECT_EQ(stored, std::vector<std::string>{"fresh"});

    // Later requests use the new token without signing in again.
    client.GetSystemInfo();
    EXPECT_EQ(Count("POST", "/Users/AuthenticateByName"), 1u);
    EXPECT_TRUE(HasToken(server.LastRequest(), "fresh"));
}

TEST_F(JellyfinSignInTest, ASecondRefusalIsReportedWithoutAnotherSignIn) {
    ServeSignIn("fresh");
    ServeInfoFor("never");
    auto client = MakeClient("stale");
    try {
        client.GetSystemInfo();
        FAIL() << "no error";
    } catch (const core::HttpException& e) {
        EXPECT_EQ(e.StatusCode(), 401);
    }
    EXPECT_EQ(server.Requests().size(), 3u);
    EXPECT_EQ(Count("POST", "/Users/AuthenticateByName"), 1u);
    EXPECT_EQ(stored, std::vector<std::string>{"fresh"});
}

TEST_F(JellyfinSignInTest, WithoutCredentialsARefusalIsReported) {
    ServeSignIn("fresh");
    ServeInfoFor("fresh");
    auto client = MakeClient("stale", false);
    try {
        client.GetSystemInfo();
        FAIL() << "no error";
    } catch (const core::HttpException& e) {
        EXPECT_EQ(e.StatusCode(), 401);
    }
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(stored.empty());
    EXPECT_THROW(client.SignIn(), std::logic_error);
}

TEST_F(JellyfinSignInTest, ARefusedSignInKeepsTheOldToken) {
    server.Reply("POST", "/Users/AuthenticateByName", FakeReply{401, ""});
    ServeInfoFor("fresh");
    auto client = MakeClient("stale");
    try {
        client.GetSystemInfo();
        FAIL() << "no error";
    } catch (const core::HttpException& e) {
        EXPECT_EQ(e.StatusCode(), 401);
        EXPECT_NE(std::string(e.what()).find("/Users/AuthenticateByName"), std::string::npos);
    }
    EXPECT_EQ(client.AccessToken(), "stale");
    EXPECT_TRUE(stored.empty());
}

TEST_F(JellyfinSignInTest, ASignInWithoutTokenFails) {
    server.Reply("POST", "/Users/AuthenticateByName", FakeReply{200, R"({"User":{"Name":"alice"},"AccessToken":""})"});
    auto client = MakeClient(std::nullopt);
    EXPECT_THROW(client.SignIn(), std::runtime_error);
    EXPECT_EQ(client.AccessToken(), std::nullopt);
    EXPECT_TRUE(stored.empty());

    server.Reply("POST", "/Users/AuthenticateByName", FakeReply{200, ""});
    EXPECT_THROW(client.SignIn(), std::runtime_error);
}

TEST_F(JellyfinSignInTest, ExplicitSignInTakesAndReportsTheToken) {
    ServeSignIn("fresh");
    auto client = MakeClient(std::nullopt);
    auto result = client.SignIn();
    EXPECT_EQ(result.AccessToken, "fresh");
    ASSERT_TRUE(result.User);
    EXPECT_EQ(result.User->Id->ToString(), "38a5a5bb-dc30-49a2-b175-1de0d1488c43");
    EXPECT_EQ(client.AccessToken(), "fresh");
    EXPECT_EQ(stored, std::vector<std::string>{"fresh"});
}

TEST_F(JellyfinSignInTest, CallersRefusedTogetherShareOneSignIn) {
    constexpr int kCallers = 4;
    std::mutex gate;
    std::condition_variable arrived;
    int staleArrivals = 0;
    ServeSignIn("fresh");
    server.Handle("GET", "/System/Info", [&](const RecordedRequest& r) {
        if (HasToken(r, "fresh")) return FakeReply{200, Fixture("system-info.json")};
        // Hold the refusals until every caller has been refused with the old token.
        std::unique_lock lock(gate);
        ++staleArrivals;
        arrived.notify_all();
        arrived.wait_for(lock, std::chrono::seconds(3), [&] { return staleArrivals >= kCallers; });
        return FakeReply{401, ""};
    });
    auto client = MakeClient("stale");

    std::atomic<int> succeeded{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i)
        callers.emplace_back([&] {
            if (client.GetSystemInfo()) ++succeeded;
        });
    for (auto& t : callers) t.join();

    EXPECT_EQ(succeeded.load(), kCallers);
    EXPECT_EQ(Count("POST", "/Users/AuthenticateByName"), 1u);
    EXPECT_EQ(stored.size(), 1u);
}

TEST_F(JellyfinSignInTest, FailuresAndEmptyRepliesReachTheCaller) {
    auto client = MakeClient("tok");
    const auto item = *json::Guid::Parse("6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1");
    const std::string path = "/Items/" + item.ToString();

    server.Reply("GET", path, FakeReply{404, R"({"Message":"Not found"})"});
    try {
        client.GetItem(item, item);
        FAIL() << "no error";
    } catch (const core::HttpException& e) {
        EXPECT_EQ(e.StatusCode(), 404);
        const std::string message = e.what();
        EXPECT_NE(message.find("404"), std::string::npos);
        EXPECT_NE(message.find(path), std::string::npos);
        EXPECT_EQ(message.find("userId"), std::string::npos);
    }

    server.Reply("GET", path, FakeReply{200, ""});
    EXPECT_EQ(client.GetItem(item, std::nullopt), std::nullopt);
    server.Reply("GET", path, FakeReply{200, "null"});
    EXPECT_EQ(client.GetItem(item, std::nullopt), std::nullopt);
    server.Reply("GET", path, FakeReply{200, R"({"Name":"x","Id":"nonsense"})"});
    EXPECT_THROW(client.GetItem(item, std::nullopt), json::JsonError);
    server.Reply("GET", path, FakeReply{200, R"({"Name":"x",)"});
    EXPECT_THROW(client.GetItem(item, std::nullopt), json::JsonError);

    // A failed report reaches the caller too.
    server.Reply("POST", "/Sessions/Playing/Stopped", FakeReply{500, ""});
    EXPECT_THROW(client.ReportPlaybackStopped({}), core::HttpException);
}

TEST_F(JellyfinSignInTest, CancelledCallSendsNothing) {
    ServeInfoFor("tok");
    auto client = MakeClient("tok");
    core::CancelSource source;
    source.Cancel();
    EXPECT_THROW(client.GetSystemInfo(source.Token()), core::OperationCanceled);
    EXPECT_TRUE(server.Requests().empty());
}

TEST(JellyfinClientTest, RejectsAnEmptyServerAddress) {
    JellyfinClientOptions options;
    options.ServerUrl = "///";
    EXPECT_THROW(JellyfinClient client(options), std::invalid_argument);
}

}  // namespace
}  // namespace rz::jellyfin
