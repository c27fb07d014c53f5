// The signed-in server user and the library statistics.
#include <gtest/gtest.h>

#include <QLocale>

#include <atomic>
#include <thread>

#include "FakeEmbyServer.h"
#include "SharedClientsTestSupport.h"
#include "app/servers/EmbyClientFactory.h"
#include "app/servers/JellyfinClientFactory.h"
#include "app/startup/OnlineUserViewModel.h"

namespace rz::app::sharedtest {
namespace {

using emby::test::FakeEmbyServer;

class OnlineUserTest : public ::testing::Test {
protected:
    SharedClientsFixture fx;
    FakeEmbyServer server;
    std::shared_ptr<OnlineUserViewModel> vm = fx.Get<OnlineUserViewModel>();

    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    int Port() const { return std::stoi(server.Url().substr(server.Url().rfind(':') + 1)); }
    void OpenEmby() {
        // The ping answer is set before the configuration is opened, because getting an Emby
        // client depends on it; the test without a client turns it into a 503.
        server.OnJson("GET", "/emby/System/Ping", "{}");
        fx.Open(MakeConfig("e1", ConnectorType::Emby, EmbyDetail("http://127.0.0.1", Port(), "tok")));
    }
    void OpenJellyfin() {
        fx.Open(MakeConfig("j1", ConnectorType::Jellyfin,
                           JellyfinDetail("http://127.0.0.1", Port(), "tok", json::DateTimeOffset::Now())));
    }
};

TEST_F(OnlineUserTest, EmbyUserNameAvatarAndCounts) {
    OpenEmby();
    // The space in the tag is deliberate: the picture's address must carry it escaped, as tag%201.
    server.OnJson("GET", "/emby/Users/u1", R"({"Name":"Alice","Id":"u1","PrimaryImageTag":"tag 1"})");
    // The three counts differ on purpose: 12345 is grouped as "12,345", a zero is a real value and
    // shows "0", and the missing EpisodeCount shows "--".
    server.OnJson("GET", "/emby/Items/Counts", R"({"MovieCount":12345,"SeriesCount":0})");
    Await(vm->InitializeAsync());
    EXPECT_FALSE(vm->IsLoading());
    EXPECT_FALSE(vm->IsError());
    EXPECT_EQ(vm->UserName(), "Alice");
    EXPECT_EQ(vm->Avatar(),
              QUrl(QString::fromStdString(server.Url() + "/emby/Users/u1/Images/Primary?maxWidth=100&quality=90&tag=tag%201")));
    Await(vm->InitializeStatisticsAsync());
    EXPECT_TRUE(vm->IsStaticsShown());
    EXPECT_EQ(vm->MovieCount(), "12,345");
    EXPECT_EQ(vm->SeriesCount(), "0");
    EXPECT_EQ(vm->EpisodeCount(), "--");
    // The counts are asked for this user, not for the whole server. at(0) throws, and so fails the
    // test, when no request was made.
    EXPECT_NE(server.RequestsTo("/emby/Items/Counts").at(0).Target.find("UserId=u1"), std::string::npos);
}

TEST_F(OnlineUserTest, NoPictureWithoutAnImageTag) {
    struct Case {
        const char* reply;
    };
    OpenJellyfin();
    // A null, an empty and an absent tag all have to mean "no picture".
    for (const char* reply : {R"({"Name":"Bob","PrimaryImageTag":null})", R"({"Name":"Bob","PrimaryImageTag":""})",
                              R"({"Name":"Bob"})"}) {
        SCOPED_TRACE(reply);
        // Each round first loads a user with a tag, so the empty avatar afterwards proves that the
        // earlier picture was cleared, not that none was ever set.
        server.OnJson("GET", "/Users/0123abcd-0000-4000-8000-00000000beef",
                      R"({"Name":"Bob","PrimaryImageTag":"t"})");
        Await(vm->InitializeAsync());
        ASSERT_FALSE(vm->Avatar().isEmpty());
        EXPECT_EQ(vm->Avatar().toString().toStdString(),
                  server.Url() + "/Users/0123abcd-0000-4000-8000-00000000beef/Images/Primary?fillWidth=100&quality=90&tag=t");
        server.OnJson("GET", "/Users/0123abcd-0000-4000-8000-00000000beef", reply);
        Await(vm->InitializeAsync());
        EXPECT_TRUE(vm->Avatar().isEmpty());
        EXPECT_EQ(vm->UserName(), "Bob");
    }
}

TEST_F(OnlineUserTest, JellyfinUserWithoutNameAndItsCounts) {
    OpenJellyfin();
    server.OnJson("GET", "/Users/0123abcd-0000-4000-8000-00000000beef", R"({"Id":"0123abcd-0000-4000-8000-00000000beef"})");
    server.OnJson("GET", "/Items/Counts", R"({"MovieCount":3,"SeriesCount":1500,"EpisodeCount":7})");
    Await(vm->InitializeAsync());
    EXPECT_EQ(vm->UserName(), "--");
    Await(vm->InitializeStatisticsAsync());
    EXPECT_EQ(vm->MovieCount(), "3");
    EXPECT_EQ(vm->SeriesCount(), "1,500");
    EXPECT_EQ(vm->EpisodeCount(), "7");
}

TEST_F(OnlineUserTest, NoClientMeansErrorAndAFailedLoadKeepsTheValues) {
    OpenEmby();
    server.OnJson("GET", "/emby/Users/u1", R"({"Name":"Alice"})");
    Await(vm->InitializeAsync());
    // Without a first successful load the later check for kept values would prove nothing, hence
    // the assertion.
    ASSERT_EQ(vm->UserName(), "Alice");

    server.OnJson("GET", "/emby/Users/u1", "{}", 500);
    Await(vm->InitializeAsync());  // logged, values kept, no error state
    EXPECT_EQ(vm->UserName(), "Alice");
    EXPECT_FALSE(vm->IsError());

    // Both steps are needed: Clear drops the client already made, and the failing ping keeps a new
    // one from taking its place. Having no client is an error state, while the failed user request
    // above was not.
    fx.Get<EmbyClientFactory>()->Clear();
    server.OnJson("GET", "/emby/System/Ping", "{}", 503);
    Await(vm->InitializeAsync());
    EXPECT_TRUE(vm->IsError());
    EXPECT_FALSE(vm->IsLoading());
}

TEST_F(OnlineUserTest, StatisticsLoadsRunOneAfterTheOther) {
    OpenEmby();
    // The handler runs on the server's threads while the test reads these counters on its own, so
    // they are atomic.
    std::atomic<int> running = 0, overlap = 0, calls = 0;
    server.On("GET", "/emby/Items/Counts", [&](const httplib::Request&, httplib::Response& res) {
        // The increment counts the current request too: a second one arriving while the first
        // sleeps gets 2 and is recorded as an overlap.
        if (++running > 1) ++overlap;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a slow peer on purpose: calls overlap
        ++calls;
        --running;
        res.set_content(R"({"MovieCount":1})", "application/json");
    });
    bool a = false, b = false;
    // Both lambdas are named locals because a suspended coroutine still reaches its captures
    // through the lambda object; a temporary would be gone by the time it resumes.
    auto first = [&]() -> QCoro::Task<> {
        co_await vm->InitializeStatisticsAsync();
        a = true;
    };
    auto second = [&]() -> QCoro::Task<> {
        co_await vm->InitializeStatisticsAsync();
        b = true;
    };
    auto t1 = first();
    auto t2 = second();
    ASSERT_TRUE(WaitUntil([&] { return a && b; }));
    // Two calls without overlap show that the second load waited its turn and was not dropped or
    // merged into the first.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(overlap, 0);
}

// A view model that goes while its calls wait (a switch, the program closing) is touched no more
// when they end: the user's and the statistics' calls each end after it is gone.
TEST_F(OnlineUserTest, AViewModelGoneWhileItsCallsWaitIsLeftAlone) {
    OpenEmby();
    std::atomic<bool> release{false};
    std::atomic<int> held{0};
    auto hold = [&](const char* json) {
        // json is captured by value because it is a parameter of hold, which has returned before a
        // request arrives. The counters are locals of the test and outlive the handlers' work.
        return [&, json](const httplib::Request&, httplib::Response& res) {
            ++held;
            // The wait is bounded at 500 × 10 ms = 5 s, so a test that fails before setting
            // release does not block the server's threads for good.
            for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content(json, "application/json");
        };
    };
    server.On("GET", "/emby/Users/u1", hold(R"({"Name":"Alice"})"));
    server.On("GET", "/emby/Items/Counts", hold(R"({"MovieCount":1})"));
    // This instance has a single owner, so reset() destroys it at once; the fixture's shared one
    // could be kept alive elsewhere.
    auto gone = std::make_unique<OnlineUserViewModel>(fx.Kernel());
    auto user = gone->InitializeAsync();
    auto statistics = gone->InitializeStatisticsAsync();
    // Both requests must be inside their handlers before the view model goes, or the test would
    // not cover calls that are already under way.
    ASSERT_TRUE(WaitUntil([&] { return held == 2; }));
    gone.reset();
    // Releasing comes after the reset, so neither reply can arrive while the view model still
    // exists.
    release = true;
    // The tasks are kept outside the view model and can still be waited for. Both must end here,
    // before the locals their handlers use go out of scope.
    QCoro::waitFor(user);
    QCoro::waitFor(statistics);
    EXPECT_TRUE(rz::test::DrainEvents());
}

}  // namespace
}  // namespace rz::app::sharedtest
