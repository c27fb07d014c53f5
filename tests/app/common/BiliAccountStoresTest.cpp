// The database-backed Bilibili stores over a real data store in a temporary home.
#include <gtest/gtest.h>

#include "app/common/BiliAccountStores.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/models/ConnectorConfig.h"
#include "support/DataStore.h"
#include "support/TempHome.h"

namespace rz::app {
namespace {

// The refresh token follows from the access token: "a1" gives "r-a1".
bilibili::BiliToken Token(const char* access, std::int64_t mid = 42) {
    bilibili::BiliToken token;
    token.UserId = mid;
    token.AccessToken = access;
    token.RefreshToken = std::string("r-") + access;
    return token;
}

// Each test gets its own home and store. Member order matters: the store is made before the
// context that shares it, and the context before the two resolvers.
class BiliAccountStoresTest : public ::testing::Test {
protected:
    // Runs after the member initialisers, so home and store already exist.
    BiliAccountStoresTest() { store->InitializeAsync(home.Path() / "data.db"); }
    ConnectorConfig Add(std::string id, ConnectorType type, std::string detail) {
        ConnectorConfig config;
        config.Id = std::move(id);
        config.Type = type;
        config.DetailJson = std::move(detail);
        config.CreatedTime = json::DateTimeOffset::Now();
        config.LastUpdateTime = config.CreatedTime;
        config.LastOpenTime = config.CreatedTime;
        store->AddOrUpdateConnectorConfigAsync(config);
        return config;
    }
    // "a1" gives the cookie SESSDATA=s-a1. The user name belongs to neither resolver, so a test
    // can see whether a save keeps the rest of the settings.
    ConnectorConfig AddBili(std::string id, const char* access) {
        BiliConnectorConfig settings;
        settings.Token = Token(access);
        settings.Cookies = json::StringMap{{"SESSDATA", std::optional<std::string>("s-" + std::string(access))}};
        settings.UserName = "Viewer";
        return Add(std::move(id), ConnectorType::BiliBili, json::Write(settings, json::AppContract));
    }
    // The record must exist, since the result is dereferenced unchecked; a record without details
    // gives an empty string.
    std::string Detail(const std::string& id) { return store->GetConnectorConfigByIdAsync(id)->DetailJson.value_or(""); }
    // Sets which configuration the resolvers take as the current one.
    void Open(const std::string& id) { SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, id); }

    rz::test::TempHome home;
    std::shared_ptr<data::CoreDataService> store = rz::test::NewDataStore();
    bool inStartup = false;
    // The lambda reads inStartup at each call, so a test can change the flag after the resolvers
    // are made.
    BiliAccountStoreContext context{store, [this] { return inStartup; }};
    BiliTokenResolver tokens{context};
    BiliCookieResolver cookies{context};
};

TEST_F(BiliAccountStoresTest, ReadAndWriteTheConfigurationOpenedLast) {
    AddBili("b1", "a1");
    Open("b1");
    ASSERT_TRUE(tokens.GetToken());
    EXPECT_EQ(tokens.GetToken()->AccessToken, "a1");
    EXPECT_EQ(cookies.GetCookieString(), "SESSDATA=s-a1");

    tokens.SaveToken(Token("a2"));
    bilibili::BiliCookies jar{{"a", "1"}, {"b", "2"}};
    cookies.SaveCookies(jar);
    jar["a"] = "changed";  // the stores keep their own copy
    EXPECT_EQ(cookies.GetCookieString(), "a=1; b=2");
    // Reads the record itself, past the caches: each save replaced its own part and left the user
    // name alone.
    auto stored = json::Read<BiliConnectorConfig>(Detail("b1"), json::AppContract);
    EXPECT_EQ(stored.Token->AccessToken, "a2");
    EXPECT_EQ(stored.UserName, "Viewer");
    // The saved jar replaces the old cookies as a whole, so SESSDATA is gone.
    EXPECT_EQ(*stored.Cookies, (json::StringMap{{"a", "1"}, {"b", "2"}}));

    // Removing forgets the cache only: the next read loads the record again.
    tokens.RemoveToken();
    cookies.RemoveCookies();
    EXPECT_EQ(tokens.GetToken()->AccessToken, "a2");
    EXPECT_EQ(cookies.GetCookieString(), "a=1; b=2");
}

TEST_F(BiliAccountStoresTest, InTheStartupWindowOnlyTheCacheChanges) {
    AddBili("b1", "a1");
    Open("b1");
    // Set before the first read, while both caches are still empty; the record holds "a1", yet
    // nothing is returned.
    inStartup = true;
    EXPECT_FALSE(tokens.GetToken());
    EXPECT_TRUE(cookies.GetCookies().empty());
    const auto before = Detail("b1");
    tokens.SaveToken(Token("a2"));
    cookies.SaveCookies({{"x", "y"}});
    EXPECT_EQ(tokens.GetToken()->AccessToken, "a2");
    EXPECT_EQ(cookies.GetCookieString(), "x=y");
    // Compares the raw text, so even a rewrite with equal content but another layout would show.
    EXPECT_EQ(Detail("b1"), before);
}

TEST_F(BiliAccountStoresTest, NoUsableRecordGivesNothingAndIsNeverWritten) {
    // Kept as text so that the end of the test can compare it character by character.
    const std::string embyDetail = R"({"Name":"Home","Host":"http://nas","Port":8096,"UserName":"u"})";
    Add("e1", ConnectorType::Emby, embyDetail);
    Add("broken", ConnectorType::BiliBili, "{not json");
    struct Case {
        const char* name;
        std::string lastOpen;
    } cases[] = {{"no setting", ""}, {"no record", "gone"}, {"another kind", "e1"}, {"unreadable", "broken"}};
    // Each case takes new resolvers, because the token and cookies saved at its end stay in their
    // caches and would answer the next case's reads.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.lastOpen);
        BiliTokenResolver freshTokens(context);
        BiliCookieResolver freshCookies(context);
        EXPECT_FALSE(freshTokens.GetToken());
        EXPECT_TRUE(freshCookies.GetCookies().empty());
        EXPECT_EQ(freshCookies.GetCookieString(), "");
        freshTokens.SaveToken(Token("a9"));
        freshCookies.SaveCookies({{"k", "v"}});
        EXPECT_EQ(freshTokens.GetToken()->AccessToken, "a9");  // the cache still takes it
    }
    // The Emby configuration keeps its own settings.
    EXPECT_EQ(Detail("e1"), embyDetail);
    // Text that cannot be parsed is left as it was and not replaced by fresh settings.
    EXPECT_EQ(Detail("broken"), "{not json");
}

}  // namespace
}  // namespace rz::app
