/*
 * Checks how a host, port and path are joined into a server address, and how the records call that
 * rule with their own settings. It also covers the age at which a token counts as expired,
 * equality of records by Id, and the URL parsing and path escaping helpers.
 */
#include <gtest/gtest.h>

#include "app/common/models/ConnectorConfig.h"
#include "core/Url.h"

namespace rz::app {
namespace {

TEST(ServerAddressTest, Table) {
    struct Case {
        const char* host;
        int port;
        const char* path;
        bool forEmby;
        const char* expected;
    };
    const Case cases[] = {
        {"http://MEDIA.Example.COM", 8096, "", true, "http://media.example.com:8096/emby"},
        {"http://MEDIA.Example.COM", 8096, "", false, "http://media.example.com:8096"},
        {"https://h", 443, "/emby", true, "https://h:443/emby"},  // no second suffix
        {"https://h", 443, "/emby", false, "https://h:443/emby"},
        {"https://h", 443, "/EMBY/", true, "https://h:443/EMBY"},
        {"h", 8096, "/jellyfin/", false, "http://h:8096/jellyfin"},
        {"h", 8096, "/media", true, "http://h:8096/media/emby"},
        {"h", 8096, "/myemby", true, "http://h:8096/myemby/emby"},  // only the whole last segment counts
        {"h", 80, R"(a\b c)", false, "http://h:80/a/b%20c"},
        {"192.168.1.2", 8920, "", false, "http://192.168.1.2:8920"},
        {"http://h/ignored", 1, "x", false, "http://h:1/x"},
    };
    for (const auto& c : cases) {
        // An empty cell stands for a path that has no value, not for an empty text.
        json::Text path = *c.path ? json::Text(c.path) : json::Text();
        EXPECT_EQ(GetServerAddress(c.host, c.port, path, c.forEmby), c.expected) << c.host << " " << c.path;
    }
    // A host that is absent, empty or not parseable throws instead of giving a partial address.
    EXPECT_THROW(GetServerAddress(std::nullopt, 80, std::nullopt, false), std::invalid_argument);
    EXPECT_THROW(GetServerAddress("", 80, std::nullopt, true), std::invalid_argument);
    EXPECT_THROW(GetServerAddress("bad host", 80, std::nullopt, true), std::invalid_argument);
}

TEST(ServerAddressTest, RecordsUseTheirOwnRules) {
    EmbyConnectorConfig emby;
    emby.Host = "http://H";
    emby.Port = 8096;
    // The Emby record asks for the /emby suffix itself and the Jellyfin record does not; a backup
    // line does not know its server's kind, so the caller passes the flag.
    EXPECT_EQ(emby.GetServer(), "http://h:8096/emby");
    JellyfinConnectorConfig jf;
    jf.Host = "http://H";
    jf.Port = 8096;
    jf.Path = "/jellyfin/";
    EXPECT_EQ(jf.GetServer(), "http://h:8096/jellyfin");
    BackupLine line;
    line.Host = "https://b";
    line.Port = 443;
    line.Path = "/emby";
    EXPECT_EQ(line.GetServer(true), "https://b:443/emby");
}

TEST(ServerAddressTest, TokenAge) {
    JellyfinConnectorConfig c;
    // A token with no recorded time counts as expired.
    EXPECT_TRUE(c.IsExpiredToken());
    auto now = json::DateTimeOffset::UtcNow();
    // The limit lies between 5 h 59 min and 6 h 1 min. The minute of margin on either side keeps
    // the time that passes between this reading of the clock and the check from changing the
    // result.
    c.LastTokenTime = json::DateTimeOffset{now.Ticks - (5 * 60 + 59) * json::DateTimeOffset::TicksPerMinute, 0};
    EXPECT_FALSE(c.IsExpiredToken());
    c.LastTokenTime = json::DateTimeOffset{now.Ticks - (6 * 60 + 1) * json::DateTimeOffset::TicksPerMinute, 0};
    EXPECT_TRUE(c.IsExpiredToken());
}

TEST(ServerAddressTest, RecordIdentity) {
    data::ConnectorConfig a, b;
    a.Id = b.Id = "x";
    b.Icon = "other";
    EXPECT_TRUE(a == b);
    BackupLine l1, l2;
    l1.Id = "x";
    l2.Id = "y";
    // Both lines are otherwise at their defaults, so the differing Ids alone make them unequal.
    EXPECT_FALSE(l1 == l2);
}

TEST(UrlTest, ParseAndEscape) {
    auto u = core::ParseAbsoluteUrl("HTTPS://Host.Example:8443/a%20b?x=1");
    ASSERT_TRUE(u);
    // Scheme and host are lowered, while the path keeps its escapes and the query comes without
    // its question mark.
    EXPECT_EQ(u->Scheme, "https");
    EXPECT_EQ(u->Host, "host.example");
    EXPECT_EQ(u->Port, 8443);
    EXPECT_EQ(u->Path, "/a%20b");
    EXPECT_EQ(u->Query, "x=1");
    EXPECT_FALSE(core::ParseAbsoluteUrl("no-scheme"));
    EXPECT_FALSE(core::ParseAbsoluteUrl("http://"));
    // A valid escape such as %41 is kept, but the percent sign of %zz becomes %25. The letter ü is
    // escaped as its two UTF-8 bytes, and slashes stay as separators.
    EXPECT_EQ(core::EscapeUrlPath("/a b/ü/%41/%zz/\""), "/a%20b/%C3%BC/%41/%25zz/%22");
}

}  // namespace
}  // namespace rz::app
