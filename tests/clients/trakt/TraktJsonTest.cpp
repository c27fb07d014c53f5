#include <gtest/gtest.h>

#include <limits>

#include "clients/trakt/TraktRecords.h"

namespace rz::trakt {
namespace {

using json::JsonError;
using json::Read;
using json::Write;

TraktSearchIdData IdsOnly(std::string trakt) {
    TraktSearchIdData d;
    d.Ids = json::StringMap{{"trakt", std::move(trakt)}};
    return d;
}

TEST(TraktJson, AddHistoryWritesOnlyListsThatExist) {
    TraktAddHistoryRequest r;
    r.Episodes = json::List<TraktSearchIdData>::value_type{IdsOnly("1")};
    EXPECT_EQ(Write(r, json::CompactContract), R"({"episodes":[{"ids":{"trakt":1}}]})");
    r.Movies.emplace();
    EXPECT_EQ(Write(r, json::CompactContract), R"({"episodes":[{"ids":{"trakt":1}}],"movies":[]})");
}

TEST(TraktJson, SearchIdDataOmitsAbsentMembersButWritesNullIds) {
    TraktSearchIdData d = IdsOnly("123");
    d.WatchedAt = "2024-05-01T10:20:30.0000000+00:00";
    EXPECT_EQ(Write(d),
              "{\r\n  \"ids\": {\r\n    \"trakt\": 123\r\n  },\r\n  \"watched_at\": \"2024-05-01T10:20:30.0000000\\u002B00:00\"\r\n}");
    TraktSearchIdData none;
    EXPECT_EQ(Write(none, json::CompactContract), R"({"ids":null})");
}

TEST(TraktJson, IdMapForms) {
    TraktEpisode e;
    e.Ids = json::StringMap{{"trakt", "123"}, {"imdb", "tt0042"}, {"slug", "TRUE"}, {"tvdb", " 42 "}};
    EXPECT_NE(Write(e, json::CompactContract).find(R"("ids":{"trakt":123,"imdb":"tt0042","slug":true,"tvdb":42})"),
              std::string::npos);
    auto back = Read<TraktEpisode>(R"({"ids": {"trakt": 123, "tvdb": null, "slug": "a-show"}})");
    EXPECT_EQ(*back.Ids, (json::StringMap{{"trakt", "123"}, {"tvdb", std::nullopt}, {"slug", "a-show"}}));
    EXPECT_THROW(Read<TraktEpisode>(R"({"ids": {"trakt": 1.5}})"), JsonError);
    EXPECT_THROW(Read<TraktEpisode>(R"({"ids": {"trakt": {}}})"), JsonError);
}

TEST(TraktJson, HistoryItems) {
    auto items = Read<json::List<TraktHistoryItem>>(
        R"([{"id": 1, "watched_at": "2024-05-01T10:20:30.000Z", "action": "watch", "type": "episode",
             "episode": {"season": 1, "number": 2, "title": "t", "ids": {"trakt": 9}}, "show": {"title": "s",
             "year": 2020, "ids": {"slug": "s"}}}])");
    const auto& item = *(*items)[0];
    EXPECT_EQ(item.WatchedAt.OffsetMinutes, 0);
    EXPECT_NE(Write(item).find("\"watched_at\": \"2024-05-01T10:20:30+00:00\""), std::string::npos);
    EXPECT_EQ(item.Episode->Season, 1);
    EXPECT_EQ(item.Show->Year, 2020);
    EXPECT_THROW(Read<TraktHistoryItem>(R"({"watched_at": null})"), JsonError);
    EXPECT_THROW(Read<TraktIdLookupData>(R"({"score": "1"})"), JsonError);
}

TEST(TraktJson, SettingsAnswerKeepsOnlyTheUser) {
    auto s = Read<TraktUserSettingsResponse>(
        R"({"user": {"username": "Ann", "private": false, "name": "Ann A", "vip": true, "ids": {"slug": "ann"},
            "joined_at": "2010-01-01T00:00:00.000Z", "images": {"avatar": {"full": "x"}}},
            "account": {"timezone": "UTC"}, "connections": {"google": true}, "limits": {"list": {"count": 2}}})");
    ASSERT_TRUE(s.User);
    EXPECT_TRUE(s.User->Vip);
    EXPECT_EQ(*s.User->Ids->Find("slug"), "ann");
}

TEST(TraktJson, TokenAnswer) {
    auto t = Read<TraktAuthResponse>(R"({"access_token": "a", "token_type": "bearer", "expires_in": 7776000,
                                        "refresh_token": "r", "scope": "public", "created_at": 1700000000})");
    EXPECT_EQ(t.ExpiresAt(), 1707776000);
    std::string text = json::ToText(t);
    EXPECT_EQ(text.find("  AccessToken: a\n"), std::string::npos);
    TraktAuthRequest req;
    req.ClientSecret = "from-settings";
    req.GrantType = "authorization_code";
    EXPECT_NE(Write(req, json::CompactContract).find(R"("client_secret":"from-settings")"), std::string::npos);
}

// The expiry of a token answer stays within a year of its creation and never overflows.
TEST(TraktJson, TokenExpiryOfHostileNumbers) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* text;
        std::int64_t expiresAt;
    } cases[] = {
        {R"({"expires_in":9223372036854775807,"created_at":1700000000})", 1700000000 + MaxLifetimeSeconds},
        {R"({"expires_in":-5,"created_at":1700000000})", 1700000000},
        {R"({"expires_in":9223372036854775807,"created_at":9223372036854775807})", kMax},
        {R"({"expires_in":-9223372036854775808,"created_at":-9223372036854775808})", kMin},
    };
    for (const auto& c : cases) EXPECT_EQ(Read<TraktAuthResponse>(c.text).ExpiresAt(), c.expiresAt) << c.text;
}

}  // namespace
}  // namespace rz::trakt
