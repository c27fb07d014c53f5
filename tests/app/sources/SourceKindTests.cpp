/*
 * Checks the lookup of source kinds, then that the playback parts one kind creates stay with the
 * player session they were created for. The second test runs two sessions against two fake servers
 * through the same kind and the same snapshot, so only the session passed to each factory can keep
 * them apart. A source resolver is created first, the history resolver is built on it, and the
 * source is fetched before progress is saved, because the report carries the play session id from
 * the playback reply.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "ConnectorTestSupport.h"
#include "FakeServer.h"
#include "app/common/SourceKind.h"
#include "app/sources/emby/EmbyPlayerConnectorViewModel.h"
#include "app/sources/emby/EmbySourceKind.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/EmbyKnownTokenAuthenticator.h"
#include "core/json/Contract.h"

namespace rz::app::test {
namespace {

TEST(SourceKindsTest, AnUnregisteredKindFailsWithAClearError) {
    SourceKinds kinds;
    SourceKind local;
    local.Type = ConnectorType::Local;
    kinds.Register(local);
    EXPECT_NE(kinds.Find(ConnectorType::Local), nullptr);
    EXPECT_EQ(kinds.Find(ConnectorType::BiliBili), nullptr);
    // Find reports a missing kind as null, while Get throws. Only std::out_of_range is caught
    // here, so another exception type also fails the test.
    try {
        kinds.Get(ConnectorType::BiliBili);
        FAIL() << "no error for an unregistered kind";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "No source kind is registered for BiliBili.");
    }
}

// One Emby server: its own play session id, so that a report names the resolver it came from.
struct EmbyPeer {
    explicit EmbyPeer(const std::string& sessionId) {
        server.OnJson("GET", "/emby/Users/u1/Items/100", R"({"Id":"100","Name":"Movie","Type":"Movie"})");
        // The id is captured by value because the handler runs after the constructor's parameter
        // is gone. For "ps-first" the body ends in "PlaySessionId":"ps-first"}.
        server.On("POST", "/emby/Items/100/PlaybackInfo", [sessionId](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"MediaSources":[{"Id":"a","Name":"A","Container":"mkv","Path":"/m/a.mkv"}],)"
                            R"("PlaySessionId":")" + sessionId + R"("})",
                            "application/json");
        });
        server.OnJson("POST", "/emby/Sessions/Playing", "");
        server.OnJson("POST", "/emby/Sessions/Playing/Progress", "");
        emby::EmbyAuthInfo auth("u1", "RarezoRurozo", "test", "device-1", "1.2.3.4");
        // The "/emby" suffix makes the client's requests match the routes registered above.
        connection.Client = std::make_shared<emby::ApiClient>(
            server.Url() + "/emby", std::make_shared<emby::EmbyKnownTokenAuthenticator>(auth, "tok"), "RarezoRurozo/1.2.3.4");
        connection.AccessToken = [] { return std::string("tok"); };
    }
    std::vector<SeenRequest> Playing() const { return server.Requests("POST", "/emby/Sessions/Playing"); }

    // Declared before the connection, so it is destroyed after it.
    FakeServer server;
    EmbyConnection connection;
};

class MediaServerKindTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        // The history factories take a kernel; the media-server parts use nothing of it.
        kit::KernelBuilder builder;
        builder.AddSingleton<SourceKinds>();
        kernel = builder.Build();
    }
    // User u1 and item 100 have to agree with the routes and the sign-in data in EmbyPeer.
    static MediaSnapshotPtr Snapshot() {
        auto snapshot = std::make_shared<MediaSnapshot>();
        snapshot->Name = "Movie";
        snapshot->Data = json::Read<emby::BaseItemDto>(R"({"Id":"100","Name":"Movie","Type":"Movie"})", json::EmbyContract);
        snapshot->Config.Id = "cfg";
        snapshot->Config.Type = ConnectorType::Emby;
        snapshot->Config.DetailJson = R"({"UserId":"u1","Port":8096})";
        snapshot->Type = ConnectorType::Emby;
        return snapshot;
    }

    // Declared before the kernel, so the fixture lets go of its kernel before the home is
    // destroyed.
    rz::test::TempHome home;
    std::shared_ptr<kit::Kernel> kernel;
};

TEST_F(MediaServerKindTest, TwoPlayersKeepTheirOwnConnections) {
    SourceKind kind;
    AddEmbyPlayback(kind);
    EmbyPeer first("ps-first"), second("ps-second");
    PlaybackSession firstSession(first.connection), secondSession(second.connection);
    auto snapshot = Snapshot();

    auto firstSource = kind.CreateSourceResolver(snapshot, firstSession);
    auto secondSource = kind.CreateSourceResolver(snapshot, secondSession);
    auto firstHistory = kind.CreateHistoryResolver(*kernel, snapshot, firstSource, firstSession);
    auto secondHistory = kind.CreateHistoryResolver(*kernel, snapshot, secondSource, secondSession);
    ASSERT_TRUE(firstHistory && secondHistory);
    // Both sources are fetched before either report. If the id were shared, the first report would
    // carry "ps-second", the later one.
    Wait(firstSource->GetSourceAsync());
    Wait(secondSource->GetSourceAsync());

    Wait(firstHistory->SaveHistoryAsync(10, 100, false));
    // Asserted, not expected: the lines below index the first request.
    ASSERT_EQ(first.Playing().size(), 1u);
    EXPECT_TRUE(second.Playing().empty());
    // The report names the play session of the player's own source resolver.
    EXPECT_NE(first.Playing()[0].Body.find("\"ps-first\""), std::string::npos) << first.Playing()[0].Body;
    Wait(secondHistory->SaveHistoryAsync(10, 100, false));
    ASSERT_EQ(second.Playing().size(), 1u);
    EXPECT_NE(second.Playing()[0].Body.find("\"ps-second\""), std::string::npos) << second.Playing()[0].Body;
    // Still one: the second player's report did not also reach the first server.
    EXPECT_EQ(first.Playing().size(), 1u);

    // Another player's resolver gives this player no history resolver.
    EXPECT_EQ(kind.CreateHistoryResolver(*kernel, snapshot, firstSource, secondSession), nullptr);

    // The factory returns a raw pointer, which the test owns from here.
    std::unique_ptr<IPlayerConnectorViewModel> firstConnector(kind.CreateConnector(firstSession, nullptr));
    std::unique_ptr<IPlayerConnectorViewModel> secondConnector(kind.CreateConnector(secondSession, nullptr));
    auto* emby = dynamic_cast<EmbyPlayerConnectorViewModel*>(firstConnector.get());
    ASSERT_NE(emby, nullptr);
    // Compares shared pointers, so it must be the same client object; an equal one built from the
    // same user and token would not pass.
    EXPECT_EQ(emby->Connection().Client, first.connection.Client);
    emby = dynamic_cast<EmbyPlayerConnectorViewModel*>(secondConnector.get());
    ASSERT_NE(emby, nullptr);
    EXPECT_EQ(emby->Connection().Client, second.connection.Client);
}

}  // namespace
}  // namespace rz::app::test
