// The shared Emby and Jellyfin clients and the dispatch by connector type.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "FakeEmbyServer.h"
#include "SharedClientsTestSupport.h"
#include "app/common/FailureText.h"
#include "app/servers/ConfigWriteBack.h"
#include "app/servers/EmbyClientFactory.h"
#include "app/servers/JellyfinClientFactory.h"
#include "app/servers/MediaServerProvider.h"
#include "app/servers/OnlineUtil.h"
#include "app/shell/SourceKindRegistration.h"
#include "clients/emby/ApiClient.h"
#include "clients/jellyfin/JellyfinClient.h"
#include "core/EnumNames.h"
#include "core/HttpClient.h"

namespace rz::app::sharedtest {
namespace {

using emby::test::FakeEmbyServer;

// Scripts replies on a local fake HTTP server, opens a configuration pointing at it, awaits a
// shared client factory or the media server provider, and checks what comes back. Results are read
// from the returned client, the server's request log, the window's tips and the stored
// configuration. A reply has to be registered before the call that needs it, and a store written
// in the background has to be waited for. Helpers fetch a factory with a fixed identity, and a
// stricter server model hands out tokens that can be revoked. The dispatch tests at the end use no
// server; they record which callback ran for a connector type.
constexpr const char* kSignInReply =
    R"({"User":{"Id":"u1","Name":"alice"},"AccessToken":"fresh-token","ServerId":"s1"})";
// The token text differs from the tokens the tests put into their configurations, so finding it in
// a client or in the store proves that a sign-in ran. The user id has the GUID form here, while
// the Emby reply uses a short one.
constexpr const char* kJellyfinSignInReply =
    R"({"User":{"Id":"0123abcd-0000-4000-8000-00000000beef","Name":"bob"},"AccessToken":"fresh-token","ServerId":"s1"})";

ServerClientIdentity TestIdentity() {
    ServerClientIdentity id;
    id.Version = "1.2.3.4";
    // The space matters: the authorize header test expects it back as my%20host.
    id.DeviceName = "my host";
    id.DeviceId = "dev-1";
    return id;
}

// GoogleTest builds a new object for each TEST_F, so the request log starts empty and counts can
// be exact. Inside one test the log keeps growing, which is why tests with several rounds compare
// against an earlier count or expect a total.
class SharedClientsTest : public ::testing::Test {
protected:
    SharedClientsFixture fx;
    FakeEmbyServer server;

    std::string Host() const { return "http://127.0.0.1"; }
    int Port() const { return std::stoi(server.Url().substr(server.Url().rfind(':') + 1)); }
    // Sets the identity again on each call. Tests compare clients obtained through separate calls
    // of this helper, so setting the same identity must not drop a client that exists already.
    std::shared_ptr<EmbyClientFactory> Emby() {
        auto f = fx.Get<EmbyClientFactory>();
        f->SetIdentity(TestIdentity());
        return f;
    }
    std::shared_ptr<JellyfinClientFactory> Jellyfin() {
        auto f = fx.Get<JellyfinClientFactory>();
        f->SetIdentity(TestIdentity());
        return f;
    }
    // Parses the stored detail anew on each call, so a WaitUntil loop sees a write that lands
    // later. It gives nullopt for an unknown id; the tests dereference the result directly, so
    // they must pass an id they have stored or opened.
    std::optional<EmbyConnectorConfig> StoredEmby(const std::string& id) {
        auto c = fx.Stored(id);
        return c ? std::optional(json::Read<EmbyConnectorConfig>(*c->DetailJson)) : std::nullopt;
    }
    std::optional<JellyfinConnectorConfig> StoredJellyfin(const std::string& id) {
        auto c = fx.Stored(id);
        return c ? std::optional(json::Read<JellyfinConnectorConfig>(*c->DetailJson)) : std::nullopt;
    }
};

TEST_F(SharedClientsTest, ConcurrentCallersShareOnePingAndOneClient) {
    server.On("GET", "/emby/System/Ping", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a slow peer on purpose: callers meet
        res.set_content("Emby Server", "text/plain");
    });
    fx.Open(MakeConfig("e1", ConnectorType::Emby, EmbyDetail(Host(), Port(), "stored-token")));
    auto factory = Emby();
    std::shared_ptr<emby::ApiClient> a, b;
    auto first = [&]() -> QCoro::Task<> { a = co_await factory->GetOrCreateClientAsync(); };
    auto second = [&]() -> QCoro::Task<> { b = co_await factory->GetOrCreateClientAsync(); };
    // A QCoro task runs as soon as it is called, up to its first suspension, so the first creation
    // is under way when the second call is made. The lambdas hold the captures and must outlive
    // their coroutines, which is why they are named locals and not temporaries.
    auto t1 = first();
    auto t2 = second();
    ASSERT_TRUE(WaitUntil([&] { return a && b; }));
    EXPECT_EQ(a, b);
    EXPECT_EQ(server.RequestsTo("/emby/System/Ping").size(), 1u);
    // The ping itself carries the configured token, so it checks the address and the token in one
    // request.
    EXPECT_NE(server.RequestsTo("/emby/System/Ping")[0].Header("X-Emby-Authorization").find("stored-token"),
              std::string::npos);
    EXPECT_TRUE(fx.Window().Tips.empty());
}

// Every page, player and resolver of a session gets the one client: it is pinged (or signed in) once
// and never made again while the configuration stays open.
TEST_F(SharedClientsTest, EveryLaterCallGetsTheSameClientWithoutAnotherPingOrSignIn) {
    server.OnJson("GET", "/emby/System/Ping", "{}");
    server.OnJson("POST", "/Users/AuthenticateByName", kJellyfinSignInReply);
    // Seven hours is past the six hours a Jellyfin token is used for, so the Jellyfin round has to
    // sign in and leaves exactly one request to count. Emby leaves a ping instead.
    auto old = json::DateTimeOffset::FromUnixSeconds(json::DateTimeOffset::UtcNow().ToUnixSeconds() - 7 * 3600);
    auto provider = fx.Get<MediaServerProvider>();
    for (auto type : {ConnectorType::Emby, ConnectorType::Jellyfin}) {
        SCOPED_TRACE(core::EnumName(type));
        bool emby = type == ConnectorType::Emby;
        fx.Open(MakeConfig(emby ? "e1" : "j1", type,
                           emby ? EmbyDetail(Host(), Port(), "tok") : JellyfinDetail(Host(), Port(), "tok", old)));
        // These four calls come before the factory is asked directly. With the three calls below,
        // seven requests for the client or connection must add up to a single ping or sign-in,
        // which also shows that the provider and the factory share one client.
        for (int i = 0; i < 4; ++i) EXPECT_NE(Await(provider->GetAsync()), nullptr) << i;
        if (emby) {
            auto first = Await(Emby()->GetOrCreateClientAsync());
            EXPECT_EQ(Await(Emby()->GetConnectionAsync()).Client, first);
            EXPECT_EQ(Await(Emby()->GetOrCreateClientAsync()), first);
            EXPECT_EQ(server.RequestsTo("/emby/System/Ping").size(), 1u);
        } else {
            auto first = Await(Jellyfin()->GetOrCreateClientAsync());
            EXPECT_EQ(Await(Jellyfin()->GetConnectionAsync()).Client, first);
            // GetClient is not awaited: it hands out the client that the calls before it have
            // made.
            EXPECT_EQ(Jellyfin()->GetClient(), first);
            EXPECT_EQ(server.RequestsTo("/Users/AuthenticateByName").size(), 1u);
        }
    }
}

TEST_F(SharedClientsTest, FailedPingShowsOneTipAndTheNextCallPingsAgain) {
    server.OnJson("GET", "/emby/System/Ping", "{}", 500);
    fx.Open(MakeConfig("e1", ConnectorType::Emby, EmbyDetail(Host(), Port(), "stored-token")));
    auto factory = Emby();
    // A failed ping reaches the caller as a null client and not as an exception, so callers have
    // to check for null.
    EXPECT_EQ(Await(factory->GetOrCreateClientAsync()), nullptr);
    // The tip may appear after the awaited call has returned. The result of the wait is not
    // checked, because the comparison below fails anyway when no tip came.
    WaitUntil([&] { return !fx.Window().Tips.empty(); });
    EXPECT_EQ(fx.Window().TipsOf(kit::InfoType::Error), std::vector<QString>{Text(StringNames::FailureServerError)});
    EXPECT_EQ(Await(factory->GetOrCreateClientAsync()), nullptr);
    // One ping for each call: a failed creation is not remembered, so the next caller gets a real
    // new attempt.
    EXPECT_EQ(server.RequestsTo("/emby/System/Ping").size(), 2u);
}

// While the window's connection test runs, the Emby ping already goes to the line selected: the
// test keeping that line, its answer decides without a second ping; a failed test gives no client
// and leaves saying so to the window. (A line the test switches to is pinged again, as
// ServerConnectionTest shows.)
TEST_F(SharedClientsTest, TheEmbyPingRunsBesideTheWindowsConnectionTest) {
    // PingStatus and TestFails are the inputs of a round; Client and Tip are what the caller and
    // the user must get from it.
    struct Case {
        const char* Name;
        int PingStatus;
        bool TestFails;
        bool Client;
        bool Tip;
    };
    const Case cases[] = {
        {"both answer", 200, false, true, false},
        {"the ping fails", 500, false, false, true},
        {"the test fails", 200, true, false, false},
    };
    const std::string ping = "/emby/System/Ping";
    fx.Open(MakeConfig("e1", ConnectorType::Emby, EmbyDetail(Host(), Port(), "stored-token")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        server.OnJson("GET", ping, "{}", c.PingStatus);
        auto factory = Emby();
        // The same configuration stays open for all rounds, so the client of the round before has
        // to be dropped. Otherwise the call would return it at once and the wait for a new ping
        // would fail.
        factory->Clear();
        fx.Window().Tips.clear();
        // The log keeps the pings of earlier rounds, so each round counts from here: the second
        // one starts at 1 and expects 2.
        const auto before = server.RequestsTo(ping).size();
        fx.App().BeginConnectionTest();
        std::shared_ptr<emby::ApiClient> client;
        bool done = false;
        auto get = [&]() -> QCoro::Task<> {
            client = co_await factory->GetOrCreateClientAsync();
            done = true;
        };
        auto task = get();
        // The ping has to arrive while the connection test is still pending. If the factory waited
        // for the test first, this would time out, since the test is ended further down.
        ASSERT_TRUE(WaitUntil([&] { return server.RequestsTo(ping).size() == before + 1; }));
        EXPECT_TRUE(fx.App().IsConnectionTestPending());
        // The caller is held until the connection test has ended, whatever the ping has answered
        // by then.
        EXPECT_FALSE(done);
        // A null exception pointer ends the test as passed; any other one ends it as failed.
        fx.App().EndConnectionTest(
            c.TestFails ? std::make_exception_ptr(core::HttpException("The server did not answer.")) : nullptr);
        ASSERT_TRUE(WaitUntil([&] { return done; }));
        EXPECT_EQ(client != nullptr, c.Client);
        // Still one ping after the test has ended: its answer is used and not asked for again.
        EXPECT_EQ(server.RequestsTo(ping).size(), before + 1);
        // Delivers events that are still queued before the tips are read, so that a tip posted
        // late also counts against the rounds that expect none.
        QCoreApplication::processEvents();
        EXPECT_EQ(!fx.Window().TipsOf(kit::InfoType::Error).empty(), c.Tip);
        // Without a tip from the factory, LastFailure is where the reason for the null client can
        // still be read.
        if (c.TestFails) { EXPECT_NE(factory->LastFailure(), nullptr); }
    }
}

TEST_F(SharedClientsTest, ClearEndsAWaitingCallerWithCancellation) {
    server.On("GET", "/emby/System/Ping", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a slow peer on purpose: a caller waits
        res.set_content("ok", "text/plain");
    });
    fx.Open(MakeConfig("e1", ConnectorType::Emby, EmbyDetail(Host(), Port(), "t")));
    auto factory = Emby();
    bool creatorCanceled = false, waiterCanceled = false, done1 = false, done2 = false;
    auto creator = [&]() -> QCoro::Task<> {
        try {
            co_await factory->GetOrCreateClientAsync();
        } catch (const core::OperationCanceled&) {
            creatorCanceled = true;
        }
        done1 = true;
    };
    auto waiter = [&]() -> QCoro::Task<> {
        try {
            co_await factory->GetOrCreateClientAsync();
        } catch (const core::OperationCanceled&) {
            waiterCanceled = true;
        }
        done2 = true;
    };
    // Both tasks run up to their first suspension before Clear is called, and no event is
    // processed in between. So the first one has started the creation and the second one is
    // waiting for it when the factory is cleared.
    auto t1 = creator();
    auto t2 = waiter();
    factory->Clear();
    // Each flag is set after its catch block, so it turns true both for a returned client and for
    // a cancellation. An exception of another type leaves it false and the wait fails.
    ASSERT_TRUE(WaitUntil([&] { return done1 && done2; }));
    EXPECT_TRUE(waiterCanceled);
    EXPECT_TRUE(creatorCanceled);  // its late client is dropped
    // The ping answers long after Clear, and that late answer must not bring the dropped settings
    // back.
    EXPECT_EQ(factory->Settings(), std::nullopt);
    EXPECT_TRUE(fx.Window().Tips.empty());
}

TEST_F(SharedClientsTest, EmbyTokenGoesIntoTheConfigurationThatAskedForIt) {
    server.OnJson("GET", "/emby/System/Ping", "{}");
    server.On("POST", "/emby/Users/AuthenticateByName", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a slow peer on purpose
        res.set_content(kSignInReply, "application/json");
    });
    // This configuration has no token and its own user and password, so a token written into the
    // wrong one would be seen below.
    fx.StoreConfig(MakeConfig("other", ConnectorType::Emby, EmbyDetail(Host(), Port(), "", "carol", "pw2", "Other")));
    // The empty token makes the creation sign in, and the 200 ms delay of that reply gives the
    // time to switch configurations.
    fx.Open(MakeConfig("asker", ConnectorType::Emby, EmbyDetail(Host(), Port(), "")));
    auto factory = Emby();
    std::shared_ptr<emby::ApiClient> client;
    bool done = false;
    auto create = [&]() -> QCoro::Task<> {
        client = co_await factory->GetOrCreateClientAsync();
        done = true;
    };
    auto t = create();
    // Another configuration becomes the open one while the sign-in runs.
    fx.OpenStored("other");
    ASSERT_TRUE(WaitUntil([&] { return done; }));
    ASSERT_NE(client, nullptr);
    // The client can be ready before its token has reached the store, so the stored value is
    // waited for and not read once.
    ASSERT_TRUE(WaitUntil([&] { return StoredEmby("asker")->AccessToken == "fresh-token"; }));
    EXPECT_EQ(StoredEmby("other")->AccessToken, "");
    EXPECT_EQ(StoredEmby("asker")->Password, "pw");  // the rest of its settings stays
    // The factory still holds the token of the creation it started, although the other
    // configuration is open by now.
    EXPECT_EQ(factory->GetAccessToken(), "fresh-token");
}

TEST_F(SharedClientsTest, AuthorizeHeaderAndServerFollowTheConfigurationAndBackupLine) {
    server.OnJson("GET", "/emby/System/Ping", "{}");
    fx.Open(MakeConfig("e1", ConnectorType::Emby, EmbyDetail(Host(), Port(), "tok")));
    auto factory = Emby();
    ASSERT_NE(Await(factory->GetOrCreateClientAsync()), nullptr);
    EXPECT_EQ(factory->GetEmbyAuthorizeHeader(),
              R"(MediaBrowser Token="tok", UserId="u1", Client="RarezoRurozo", Device="my%20host", DeviceId="dev-1", Version="1.2.3.4")");
    // With no backup line selected, the address is the configuration's own host and port with
    // /emby appended.
    EXPECT_EQ(factory->GetServer(), server.Url() + "/emby");
    BackupLine line;
    line.Id = "l1";
    line.Host = "https://backup.example";
    line.Port = 8920;
    line.Path = "media";
    fx.App().SetSelectedBackupLine(line);
    EXPECT_EQ(factory->GetServer(), "https://backup.example:8920/media/emby");

    auto connection = Await(factory->GetConnectionAsync());
    ASSERT_NE(connection.Client, nullptr);
    // The token belongs to the configuration and not to the line, so it stays the same after the
    // switch.
    EXPECT_EQ(connection.AccessToken(), "tok");
}

TEST_F(SharedClientsTest, JellyfinTokenYoungerThanSixHoursIsUsedWithoutARequest) {
    // 6 * 3600 - 60 is 21540 seconds, one minute inside the limit of 21600. That minute is also
    // the time the test has to run before the token would count as old.
    auto time = json::DateTimeOffset::FromUnixSeconds(json::DateTimeOffset::UtcNow().ToUnixSeconds() - (6 * 3600 - 60));
    fx.Open(MakeConfig("j1", ConnectorType::Jellyfin, JellyfinDetail(Host(), Port(), "young", time)));
    auto factory = Jellyfin();
    auto client = Await(factory->GetOrCreateClientAsync());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->AccessToken(), "young");
    // Unlike Emby, which pings even with a stored token, a Jellyfin client with a young token is
    // made without asking the server at all.
    EXPECT_TRUE(server.Requests().empty());
    auto connection = Await(factory->GetConnectionAsync());
    EXPECT_EQ(connection.Client, client);
    // A Jellyfin address is used as it is, with nothing like the /emby suffix.
    EXPECT_EQ(connection.Server(), server.Url());
}

TEST_F(SharedClientsTest, JellyfinSignsInWhenTheTokenIsOldOrMissing) {
    struct Case {
        const char* name;
        std::optional<json::DateTimeOffset> time;
    };
    auto now = json::DateTimeOffset::UtcNow().ToUnixSeconds();
    // A token is present in both rounds, so its age decides: with no time recorded it counts as
    // old, and 6 * 3600 + 60 = 21660 seconds is one minute past the limit. Together with the test
    // above this pins the limit from both sides.
    for (const auto& c : {Case{"missing", std::nullopt},
                          Case{"old", json::DateTimeOffset::FromUnixSeconds(now - (6 * 3600 + 60))}}) {
        SCOPED_TRACE(c.name);
        server.OnJson("POST", "/Users/AuthenticateByName", kJellyfinSignInReply);
        std::string id = std::string("j-") + c.name;
        fx.Open(MakeConfig(id, ConnectorType::Jellyfin, JellyfinDetail(Host(), Port(), "stale", c.time)));
        auto factory = Jellyfin();
        factory->Clear();
        // Taken before the call, so a stored time at or after it can only come from this sign-in.
        // The times are whole seconds and may be equal, hence the check for greater or equal.
        auto before = json::DateTimeOffset::UtcNow().ToUnixSeconds();
        auto client = Await(factory->GetOrCreateClientAsync());
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->AccessToken(), "fresh-token");
        auto stored = StoredJellyfin(id);
        // Read without a wait, unlike in the Emby tests: the new token has to be in the store by
        // the time the client is handed out.
        EXPECT_EQ(stored->AccessToken, "fresh-token");
        ASSERT_TRUE(stored->LastTokenTime);
        EXPECT_GE(stored->LastTokenTime->ToUnixSeconds(), before);
        EXPECT_EQ(factory->GetAccessToken(), "fresh-token");
    }
    EXPECT_EQ(server.RequestsTo("/Users/AuthenticateByName").size(), 2u);
}

TEST_F(SharedClientsTest, JellyfinTokenGoesIntoTheConfigurationThatAskedForIt) {
    server.On("POST", "/Users/AuthenticateByName", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a slow peer on purpose
        res.set_content(kJellyfinSignInReply, "application/json");
    });
    fx.StoreConfig(MakeConfig("other", ConnectorType::Jellyfin, JellyfinDetail(Host(), Port(), "", std::nullopt)));
    fx.Open(MakeConfig("asker", ConnectorType::Jellyfin, JellyfinDetail(Host(), Port(), "", std::nullopt)));
    auto factory = Jellyfin();
    bool done = false;
    std::shared_ptr<jellyfin::JellyfinClient> client;
    auto create = [&]() -> QCoro::Task<> {
        client = co_await factory->GetOrCreateClientAsync();
        done = true;
    };
    auto t = create();
    // Switches while the delayed sign-in is still running. The target of the write must therefore
    // have been fixed when the creation began, not looked up when the reply comes.
    fx.OpenStored("other");
    ASSERT_TRUE(WaitUntil([&] { return done; }));
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(StoredJellyfin("asker")->AccessToken, "fresh-token");
    EXPECT_EQ(StoredJellyfin("other")->AccessToken, "");
    // The token and its time are written together, so both have to be absent from the
    // configuration that did not ask.
    EXPECT_FALSE(StoredJellyfin("other")->LastTokenTime);
}

TEST_F(SharedClientsTest, RefusedJellyfinSignInShowsTheTipAndGivesNoClient) {
    // 401 must lead to the text about refused credentials, while the failed ping with 500 above
    // leads to the one about a server error.
    server.OnJson("POST", "/Users/AuthenticateByName", "{}", 401);
    fx.Open(MakeConfig("j1", ConnectorType::Jellyfin, JellyfinDetail(Host(), Port(), "", std::nullopt, "wrong")));
    auto factory = Jellyfin();
    EXPECT_EQ(Await(factory->GetOrCreateClientAsync()), nullptr);
    WaitUntil([&] { return !fx.Window().Tips.empty(); });
    EXPECT_EQ(fx.Window().TipsOf(kit::InfoType::Error),
              std::vector<QString>{Text(StringNames::FailureRefusedCredentials)});
    EXPECT_EQ(StoredJellyfin("j1")->AccessToken, "");
}

TEST_F(SharedClientsTest, SettingsThatMakeNoClientFailTheCallerWithoutLeavingAPendingCreation) {
    // An address that cannot be read makes no client.
    auto settings = json::Read<EmbyConnectorConfig>(EmbyDetail(Host(), Port(), "t"));
    // Only the host is emptied and the rest stays as the helper made it, so the failure can come
    // from nothing but the address.
    settings.Host = "";
    fx.Open(MakeConfig("e1", ConnectorType::Emby, json::Write(settings)));
    auto factory = Emby();
    // Bad settings reach the caller as an exception, whereas a server that answers with an error
    // gives a null client and a tip. The second call has to fail in the same way: if the first had
    // left its creation pending, it would wait for a result that never comes.
    EXPECT_TRUE(IsFailure<std::invalid_argument>(AwaitFailure(factory->GetOrCreateClientAsync())));
    // No wait for a creation that has ended.
    EXPECT_TRUE(IsFailure<std::invalid_argument>(AwaitFailure(factory->GetOrCreateClientAsync())));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(fx.Window().Tips.empty());
}

TEST_F(SharedClientsTest, TheMediaServerIsTheOpenConfigurationsOwn) {
    struct Case {
        const char* name;
        ConnectorType type;
        std::string detail;
        int pingStatus;
        const char* viewsPath;  // none: no server
        std::string viewsQuery;
    };
    const std::string jellyfinUser = "0123abcd-0000-4000-8000-00000000beef";
    const Case cases[] = {
        {"emby", ConnectorType::Emby, EmbyDetail(Host(), Port(), "tok"), 200, "/emby/Users/u1/Views",
         "IncludeExternalContent=False"},
        {"jellyfin", ConnectorType::Jellyfin, JellyfinDetail(Host(), Port(), "tok", json::DateTimeOffset::Now()), 200,
         "/UserViews", "userId=" + jellyfinUser},
        {"emby without an answer", ConnectorType::Emby, EmbyDetail(Host(), Port(), "tok"), 500, nullptr, ""},
    };
    server.OnJson("GET", "/emby/Users/u1/Views", R"({"Items":[{"Name":"Films","Id":"v1"}]})");
    server.OnJson("GET", "/UserViews", R"({"Items":[{"Name":"Films","Id":"f137a2dd-21bb-c1b9-9aa5-c0f6bf02a805"}]})");
    auto provider = fx.Get<MediaServerProvider>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The replies are set again in each round because the two Emby rows need different ping
        // results, 200 and then 500.
        server.OnJson("GET", "/emby/System/Ping", "{}", c.pingStatus);
        fx.Open(MakeConfig(std::string("m-") + c.name, c.type, c.detail));
        // Each round starts with no client in either factory, so the last Emby row has to ping and
        // meets its 500.
        Emby()->Clear();
        Jellyfin()->Clear();
        auto media = Await(provider->GetAsync());
        if (!c.viewsPath) {
            EXPECT_EQ(media, nullptr);
            // The null server alone does not say what went wrong; the provider keeps the failure,
            // and it has to map to the same text key as a failed ping.
            EXPECT_EQ(FailureTextKey(provider->LastFailure()), StringNames::FailureServerError);
            continue;
        }
        ASSERT_NE(media, nullptr);
        EXPECT_FALSE(provider->LastFailure());
        auto views = media->GetViews();
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0].Name, "Films");
        auto sent = server.Last();
        // The target shows which kind of server was built: Emby carries the user id in the path,
        // Jellyfin in the query.
        EXPECT_EQ(sent.Target, std::string(c.viewsPath) + "?" + c.viewsQuery);
    }
}

// A server that lets only the token of its latest sign-in in: the tokens it handed out before are
// revoked. Each sign-in is counted.
class RevokingServer {
public:
    // The handlers registered here and in Serve keep a pointer to this object, so it must stay
    // alive while requests can still arrive. The prefix is /emby for Emby and empty for Jellyfin.
    RevokingServer(FakeEmbyServer& server, const std::string& prefix, const std::string& userId) : _server(server) {
        server.On("POST", prefix + "/Users/AuthenticateByName", [this, userId](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(_mutex);
            // Overwriting the valid token is what revokes the one before. The number makes the
            // tokens tell their order: the first sign-in gives new-1, the second new-2.
            _valid = "new-" + std::to_string(++_signIns);
            res.set_content(R"({"User":{"Id":")" + userId + R"(","Name":"alice"},"AccessToken":")" + _valid +
                                R"(","ServerId":"s1"})",
                            "application/json");
        });
    }
    // Answers the path with the body while the request carries the valid token, else with 401.
    void Serve(const std::string& method, const std::string& path, std::string body) {
        _server.On(method, path, [this, body](const httplib::Request& req, httplib::Response& res) {
            // A missing header reads as an empty string, so joining the two lets one search serve
            // clients that send their token in either header.
            auto auth = req.get_header_value("Authorization") + " " + req.get_header_value("X-Emby-Authorization");
            std::lock_guard lock(_mutex);
            // The token is searched with its quotes, so new-1 does not match inside new-10. The
            // check for an empty token is needed because the search would otherwise look for two
            // quotes in a row and accept any header with an empty quoted value.
            if (_valid.empty() || auth.find("\"" + _valid + "\"") == std::string::npos) {
                ++_refusals;
                res.status = 401;
                return;
            }
            res.set_content(body, "application/json");
        });
    }
    // With no valid token, everything registered through Serve answers 401 until the next sign-in.
    // The counters are left alone, so a test can count on across a revocation.
    void Revoke() {
        std::lock_guard lock(_mutex);
        _valid.clear();
    }
    int SignIns() {
        std::lock_guard lock(_mutex);
        return _signIns;
    }
    int Refusals() {
        std::lock_guard lock(_mutex);
        return _refusals;
    }

private:
    FakeEmbyServer& _server;
    // The server runs its handlers on its own threads while the test reads the counters, so each
    // access to the token and the counts takes this lock.
    std::mutex _mutex;
    std::string _valid;
    int _signIns = 0, _refusals = 0;
};

// After the server refused a token once, every later request of the configuration, its stream
// token, its picture header and the stored configuration carry the token of the one new sign-in.
TEST_F(SharedClientsTest, ARevokedEmbyTokenIsReplacedOnceForEveryRequest) {
    RevokingServer revoking(server, "/emby", "u1");
    revoking.Serve("GET", "/emby/System/Ping", "{}");
    revoking.Serve("GET", "/emby/Users/u1/Views", R"({"Items":[{"Name":"Films","Id":"v1"}]})");
    fx.Open(MakeConfig("e1", ConnectorType::Emby, EmbyDetail(Host(), Port(), "revoked")));
    auto factory = Emby();
    auto media = Await(fx.Get<MediaServerProvider>()->GetAsync());
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(revoking.SignIns(), 1);  // the stored token was refused at the ping
    revoking.Revoke();
    // Each page asks for the server anew, as the pages do.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Await(fx.Get<MediaServerProvider>()->GetAsync())->GetViews().size(), 1u);
    // The first GetViews is refused with new-1, leads to the second sign-in and is sent again with
    // new-2. The other three rounds use new-2 from the start; a renewal per page would give a
    // higher count here.
    EXPECT_EQ(revoking.SignIns(), 2);
    // One refusal of the stored token at the ping and one of new-1 at the first views request
    // after Revoke.
    EXPECT_EQ(revoking.Refusals(), 2);
    auto connection = Await(factory->GetConnectionAsync());
    EXPECT_EQ(connection.AccessToken(), "new-2");
    EXPECT_EQ(factory->GetAccessToken(), "new-2");
    EXPECT_NE(factory->GetEmbyAuthorizeHeader().find(R"(Token="new-2")"), std::string::npos)
        << factory->GetEmbyAuthorizeHeader();
    // The renewed token is stored in the background, so the requests can succeed before the store
    // has it.
    ASSERT_TRUE(WaitUntil([&] { return StoredEmby("e1")->AccessToken == "new-2"; }));
    for (const auto& r : server.RequestsTo("/emby/Users/u1/Views")) {
        if (r.Header("X-Emby-Authorization").find("new-1") != std::string::npos) continue;  // the refused one
        EXPECT_NE(r.Header("X-Emby-Authorization").find("new-2"), std::string::npos);
    }
}

// Two renewals close together: the first one's store is slow, and the second one's token is kept.
TEST_F(SharedClientsTest, WriteBacksStoreInTheOrderTheyWereStarted) {
    fx.Open(MakeConfig("e1", ConnectorType::Emby, EmbyDetail(Host(), Port(), "stored-token")));
    auto store = fx.Get<data::CoreDataService>();
    // Atomic because the callbacks may run on another thread than the test. They capture it by
    // reference, so the test must not end before both have run.
    std::atomic<int> done{0};
    StartWriteBack<EmbyConnectorConfig>(
        store, "e1",
        [&](EmbyConnectorConfig& s) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a slow write on purpose: they overlap
            s.AccessToken = "renewed-1";
            ++done;
        },
        "first");
    StartWriteBack<EmbyConnectorConfig>(
        store, "e1",
        [&](EmbyConnectorConfig& s) {
            s.AccessToken = "renewed-2";
            ++done;
        },
        "second");
    // The counter rises inside the callbacks, before their result is stored, so it cannot show
    // alone that the writes are finished; the stored token is checked with it.
    ASSERT_TRUE(WaitUntil([&] { return done == 2 && StoredEmby("e1")->AccessToken == "renewed-2"; }));
    // Whatever was still on its way has landed.
    WaitUntil([] { return false; }, std::chrono::milliseconds(400));
    // Checked a second time after the pause: if the slow first write could land after the second
    // one, the older renewed-1 would be found here.
    EXPECT_EQ(StoredEmby("e1")->AccessToken, "renewed-2");
}

TEST_F(SharedClientsTest, ARevokedJellyfinTokenIsReplacedOnceForEveryRequest) {
    const std::string user = "0123abcd-0000-4000-8000-00000000beef";
    RevokingServer revoking(server, "", user);
    revoking.Serve("GET", "/UserViews", R"({"Items":[{"Name":"Films","Id":"f137a2dd-21bb-c1b9-9aa5-c0f6bf02a805"}]})");
    // An old token: the creation signs in.
    auto old = json::DateTimeOffset::FromUnixSeconds(json::DateTimeOffset::UtcNow().ToUnixSeconds() - 7 * 3600);
    // At seven hours the token is too old to be tried, so the creation signs in without sending it
    // and the server has nothing to refuse yet.
    fx.Open(MakeConfig("j1", ConnectorType::Jellyfin, JellyfinDetail(Host(), Port(), "revoked", old)));
    auto factory = Jellyfin();
    auto media = Await(fx.Get<MediaServerProvider>()->GetAsync());
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(revoking.SignIns(), 1);
    EXPECT_EQ(factory->GetAccessToken(), "new-1");
    revoking.Revoke();
    // Each page asks for the server anew, as the pages do.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Await(fx.Get<MediaServerProvider>()->GetAsync())->GetViews().size(), 1u);
    EXPECT_EQ(revoking.SignIns(), 2);
    // One refusal, where the Emby test has two: the stored token was never sent, so only new-1 is
    // refused, at the first views request after Revoke.
    EXPECT_EQ(revoking.Refusals(), 1);
    auto connection = Await(factory->GetConnectionAsync());
    EXPECT_EQ(connection.Client->AccessToken(), "new-2");
    // The client from the synchronous getter and the one from the connection must be the same
    // object after the renewal, so no page is left with one that holds new-1.
    EXPECT_EQ(factory->GetClient(), connection.Client);
    EXPECT_EQ(factory->GetAccessToken(), "new-2");
    ASSERT_TRUE(WaitUntil([&] { return StoredJellyfin("j1")->AccessToken == "new-2"; }));
}

TEST(OnlineUtilTest, DispatchesByConnectorType) {
    struct Case {
        ConnectorType type;
        const char* expected;  // "emby", "jellyfin" or the error message
    };
    const Case cases[] = {
        {ConnectorType::Emby, "emby"},
        {ConnectorType::Jellyfin, "jellyfin"},
        {ConnectorType::Local, "Unsupported connector type: Local"},
        {ConnectorType::WebDav, "Unsupported connector type: WebDav"},
        {ConnectorType::Smb, "Unsupported connector type: Smb"},
        {ConnectorType::BiliBili, "Unsupported connector type: BiliBili"},
        {ConnectorType::OneOneFive, "Unsupported connector type: OneOneFive"},
    };
    rz::app::test::EnsureApplication();
    RegisteredSourceKinds();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::string ran, error, syncRan, valueRan;
        // For Emby the first callback sets ran and the failure stays null. For Local neither
        // callback runs, ran stays empty and the failure carries the message that is compared
        // below.
        auto failure = AwaitFailure(OnlineUtil::DispatchAsyncCallAsync(
            c.type, [&]() -> QCoro::Task<> { ran = "emby"; co_return; },
            [&]() -> QCoro::Task<> { ran = "jellyfin"; co_return; }));
        // Rethrown to get at the message. Only the unsupported connector error is caught, so a
        // failure of another type escapes and fails the test.
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const UnsupportedConnectorError& e) {
            error = e.what();
        }
        try {
            // This form throws straight from the call. The exception is dropped because the
            // comparison of syncRan with ran covers it: both are empty for an unsupported type.
            OnlineUtil::DispatchAsyncCall(c.type, [&] { syncRan = "emby"; }, [&] { syncRan = "jellyfin"; });
        } catch (const UnsupportedConnectorError&) {
        }
        // The wrapper stores the value in a local, so that the value form can go through the same
        // AwaitFailure check as the others. On an error the assignment never happens and valueRan
        // stays empty.
        auto valueCall = [&]() -> QCoro::Task<> {
            valueRan = co_await OnlineUtil::DispatchAsyncCallAsync<std::string>(
                c.type, []() -> QCoro::Task<std::string> { co_return "emby"; },
                []() -> QCoro::Task<std::string> { co_return "jellyfin"; });
        };
        EXPECT_EQ(IsFailure<UnsupportedConnectorError>(AwaitFailure(valueCall())), ran.empty());
        // Picks the error text when nothing ran and the name of the callback otherwise, so one
        // expected column serves both outcomes.
        EXPECT_EQ(ran.empty() ? error : ran, c.expected);
        EXPECT_EQ(syncRan, ran);
        EXPECT_EQ(valueRan, ran);
    }
}

TEST(OnlineUtilTest, The115CallRunsForThe115DriveOnly) {
    struct Case {
        ConnectorType type;
        const char* expected;  // the call that ran or the error message
    };
    const Case cases[] = {
        {ConnectorType::OneOneFive, "115"},
        {ConnectorType::Emby, "emby"},
        {ConnectorType::Jellyfin, "jellyfin"},
        {ConnectorType::Local, "Unsupported connector type: Local"},
        {ConnectorType::BiliBili, "Unsupported connector type: BiliBili"},
    };
    rz::app::test::EnsureApplication();
    RegisteredSourceKinds();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::string ran, error, valueRan;
        // The third callback is what makes OneOneFive supported; the same type with two callbacks
        // is an error in the test above. Local and BiliBili stay unsupported even with three.
        auto failure = AwaitFailure(OnlineUtil::DispatchAsyncCallAsync(
            c.type, [&]() -> QCoro::Task<> { ran = "emby"; co_return; },
            [&]() -> QCoro::Task<> { ran = "jellyfin"; co_return; },
            [&]() -> QCoro::Task<> { ran = "115"; co_return; }));
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const UnsupportedConnectorError& e) {
            error = e.what();
        }
        auto valueCall = [&]() -> QCoro::Task<> {
            valueRan = co_await OnlineUtil::DispatchAsyncCallAsync<std::string>(
                c.type, []() -> QCoro::Task<std::string> { co_return "emby"; },
                []() -> QCoro::Task<std::string> { co_return "jellyfin"; },
                []() -> QCoro::Task<std::string> { co_return "115"; });
        };
        EXPECT_EQ(IsFailure<UnsupportedConnectorError>(AwaitFailure(valueCall())), ran.empty());
        EXPECT_EQ(ran.empty() ? error : ran, c.expected);
        EXPECT_EQ(valueRan, ran);
    }
}

TEST(OnlineUtilTest, AFailureOfTheChosenCallPassesThroughUnchanged) {
    rz::app::test::EnsureApplication();
    RegisteredSourceKinds();
    auto failure = AwaitFailure(OnlineUtil::DispatchAsyncCallAsync(
        ConnectorType::Jellyfin, []() -> QCoro::Task<> { co_return; },
        []() -> QCoro::Task<> {
            // The co_return after the throw is never reached but makes the lambda a coroutine. Its
            // exception is therefore kept in the task and appears when the task is awaited;
            // without it the lambda would be a plain function that throws at the call.
            throw std::out_of_range("inner");
            co_return;
        }));
    // The type has to survive the dispatch, so callers can tell a failure of the chosen call from
    // an unsupported connector type.
    EXPECT_TRUE(IsFailure<std::out_of_range>(failure));
}

}  // namespace
}  // namespace rz::app::sharedtest
