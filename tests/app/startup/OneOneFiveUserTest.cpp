// The signed-in 115 user: name, membership level and storage use.
#include <gtest/gtest.h>

#include <QLocale>

#include <chrono>

#include "FakeOneOneFiveServer.h"
#include "SharedClientsTestSupport.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "app/startup/OnlineUserViewModel.h"

namespace rz::app::sharedtest {
namespace {

// ExpiresTime is an absolute count of Unix seconds, so expiresIn is an offset from now: 3600 gives
// a token good for another hour, -5 one that ran out five seconds ago.
std::string Detail(std::int64_t expiresIn, const std::string& refreshToken = "refresh-1") {
    OneOneFiveConnectorConfig settings;
    settings.AccessToken = "access-1";
    settings.RefreshToken = refreshToken;
    settings.ExpiresTime =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() +
        expiresIn;
    settings.UserId = "3105";
    return json::Write(settings);
}

class OneOneFiveUserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected texts are written the American way ("1.5 KB"), so the locale is pinned
        // instead of being taken from the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        auto settings = SettingsToolkit::Shared();
        settings->WriteLocalSetting<std::string>(kOneOneFiveApiAddressKey, server.Url());
        settings->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, "client-7");
    }

    cloud115::test::FakeOneOneFiveServer server;
    SharedClientsFixture fx;
    // Members are built before SetUp runs, so the view model exists before the server's address is
    // written. The address only has to be there by the time a test calls fx.Open.
    std::shared_ptr<OnlineUserViewModel> vm = fx.Get<OnlineUserViewModel>();
};

TEST_F(OneOneFiveUserTest, NameLevelAndStorageUse) {
    struct Case {
        std::string Level;
        std::int64_t Used, Total;
        QString Subtitle, SpaceTip;
    };
    // Units step by 1024: 1536 / 1024 = 1.5 KB and 2147483648 = 2 × 1024³ = 2 GB. An empty level
    // falls back to the general user text, and zero use still shows a figure.
    const std::vector<Case> cases = {
        {"VIP", 1536, 2147483648, "VIP", "1.5 KB / 2 GB"},
        {"", 0, 1024, Text(StringNames::User), "0 B / 1 KB"},
    };
    fx.Open(MakeConfig("c115", ConnectorType::OneOneFive, Detail(3600)));
    // The same view model loads twice, so the second row also shows that new values replace those
    // of the first.
    for (const auto& c : cases) {
        server.VipLevel = c.Level;
        server.UsedBytes = c.Used;
        server.TotalBytes = c.Total;
        Await(vm->InitializeAsync());
        EXPECT_FALSE(vm->IsLoading());
        EXPECT_FALSE(vm->IsError());
        EXPECT_FALSE(vm->IsStaticsShown());
        EXPECT_EQ(vm->UserName(), "Ann");
        EXPECT_EQ(vm->Subtitle(), c.Subtitle);
        EXPECT_EQ(vm->SpaceTip(), c.SpaceTip);
        EXPECT_EQ(vm->UsedSpace(), c.Used);
        EXPECT_EQ(vm->TotalSapce(), c.Total);
    }
    // The flyout asks nothing of the drive.
    const auto asked = server.Requests().size();
    Await(vm->InitializeStatisticsAsync());
    EXPECT_EQ(server.Requests().size(), asked);
}

TEST_F(OneOneFiveUserTest, AFailedRefreshShowsTheErrorStateWithRetry) {
    // An expired token makes a renewal necessary before the user can be asked for, and that
    // renewal fails.
    fx.Open(MakeConfig("c115", ConnectorType::OneOneFive, Detail(-5, "stale")));
    Await(vm->InitializeAsync());
    EXPECT_TRUE(vm->IsError());
    EXPECT_FALSE(vm->IsLoading());
    EXPECT_EQ(vm->ErrorText(), Text(StringNames::OneOneFiveConnectFailed));
    // The load ends at the failed renewal, so the user request is not sent.
    EXPECT_TRUE(server.Requests("GET", "/open/user/info").empty());
}

TEST_F(OneOneFiveUserTest, AReplyWithoutStorageKeepsTheValues) {
    fx.Open(MakeConfig("c115", ConnectorType::OneOneFive, Detail(3600)));
    Await(vm->InitializeAsync());
    ASSERT_EQ(vm->UserName(), "Ann");
    // The reply succeeds and brings a new name, but no storage part. Ann must stay: a reply is
    // taken whole or not at all, so Bob's name is never paired with Ann's storage figures.
    server.Handle("GET", "/open/user/info", [](const cloud115::test::SeenRequest&) {
        return cloud115::test::FakeReply{200, cloud115::test::Ok(R"({"user_id":1,"user_name":"Bob"})")};
    });
    Await(vm->InitializeAsync());
    EXPECT_EQ(vm->UserName(), "Ann");
    EXPECT_FALSE(vm->IsError());
}

}  // namespace
}  // namespace rz::app::sharedtest
