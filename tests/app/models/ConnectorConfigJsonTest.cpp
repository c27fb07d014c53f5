/*
 * Pins how the connector setting records are written as JSON text by Write and restored by Read.
 * Records nest as text: backup lines are written into a string member of the Emby settings, and
 * those settings into the DetailJson string of a ConnectorConfig, so each level needs its own
 * Read. The tests compare exact text for member order and line ends, and feed in malformed or
 * mistyped input to settle what throws JsonError and what is ignored.
 */
#include <gtest/gtest.h>

#include "app/common/models/AppRecords.h"

namespace rz::app {
namespace {

using json::AppContract;
using json::JsonError;
using json::Read;
using json::Write;

// The whole text is compared, so adding, renaming or moving a member breaks this test. Unset texts
// are written as null rather than left out, and nothing follows the closing brace.
TEST(ConnectorConfigJson, EmbySettingsWriteEveryMemberInOrder) {
    EmbyConnectorConfig c;
    c.Host = "http://media.example";
    c.Port = 8096;
    EXPECT_EQ(Write(c),
              "{\r\n"
              "  \"Name\": null,\r\n"
              "  \"UserName\": null,\r\n"
              "  \"UserId\": null,\r\n"
              "  \"Host\": \"http://media.example\",\r\n"
              "  \"Port\": 8096,\r\n"
              "  \"Path\": null,\r\n"
              "  \"Password\": null,\r\n"
              "  \"AccessToken\": null,\r\n"
              "  \"BackupLinesJson\": null\r\n"
              "}");
}

TEST(ConnectorConfigJson, NonAsciiHostIsEscapedAndReadBack) {
    EmbyConnectorConfig c;
    c.Host = "http://\xE5\xAA\x92\xE4\xBD\x93.example";
    std::string text = Write(c);
    EXPECT_NE(text.find("\"http://\\u5A92\\u4F53.example\""), std::string::npos) << text;
    EXPECT_EQ(Read<EmbyConnectorConfig>(text).Host, c.Host);
}

TEST(ConnectorConfigJson, DetailJsonNestsAsAnEscapedString) {
    EmbyConnectorConfig emby;
    emby.Name = "Home";
    emby.Port = 8096;
    BackupLine line;
    line.Id = "3f2b";
    line.Host = "https://backup.example";
    line.Port = 443;
    // Each Write takes a snapshot as text, so the lines must be complete before this call, and the
    // Emby settings before they go into DetailJson below.
    emby.BackupLinesJson = Write(json::List<BackupLine>{{line}});
    ConnectorConfig config;
    config.Id = "c1";
    config.Type = ConnectorType::Emby;
    config.DetailJson = Write(emby);

    std::string outer = Write(config);
    EXPECT_NE(outer.find("\"DetailJson\": \"{\\r\\n  \\u0022Name\\u0022: \\u0022Home\\u0022,\\r\\n"), std::string::npos)
        << outer;
    auto back = Read<ConnectorConfig>(outer);
    EXPECT_EQ(back.DetailJson, config.DetailJson);
    EXPECT_EQ(back.Type, ConnectorType::Emby);
    auto settings = Read<EmbyConnectorConfig>(*back.DetailJson);
    EXPECT_EQ(settings.Name, "Home");
    auto lines = ReadBackupLines(settings.BackupLinesJson);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Host, "https://backup.example");
    EXPECT_FALSE(lines[0].Path);
}

TEST(ConnectorConfigJson, BackupLinesText) {
    // The inner vector is spelled out because a list may also hold no vector at all, which is a
    // different state from an empty one.
    EXPECT_EQ(Write(json::List<BackupLine>{std::vector<std::optional<BackupLine>>{}}), "[]");
    BackupLine noPath;
    noPath.Id = "x";
    EXPECT_NE(Write(noPath).find("\"Path\": null"), std::string::npos);
    // No value, empty text and a JSON null all mean no backup lines. A null entry within the array
    // is dropped, so the two entries below give one line, while broken JSON still throws.
    EXPECT_TRUE(ReadBackupLines(std::nullopt).empty());
    EXPECT_TRUE(ReadBackupLines("").empty());
    EXPECT_TRUE(ReadBackupLines("null").empty());
    EXPECT_EQ(ReadBackupLines(R"([null, {"Id": "a", "Port": 80}])").size(), 1u);
    EXPECT_THROW(ReadBackupLines("[{"), JsonError);
}

TEST(ConnectorConfigJson, ReadingRules) {
    struct Row {
        const char* doc;
        bool fails;
    } rows[] = {
        {R"({"Type": 9})", false},           // unnamed kinds are kept
        {R"({"Type": "Emby"})", true},       // never a name
        {R"({"Type": null})", true},
        {R"({"LastOpenTime": "2024-05-01T10:20:30Z"})", false},
        {R"({"LastOpenTime": 5})", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.doc);
        if (row.fails)
            EXPECT_THROW(Read<ConnectorConfig>(row.doc), JsonError);
        else
            EXPECT_NO_THROW(Read<ConnectorConfig>(row.doc));
    }
    // The number survives the cast although the enum names no such kind, so a reader of Type must
    // be ready for values outside its named ones.
    EXPECT_EQ(static_cast<int>(Read<ConnectorConfig>(R"({"Type": 9})").Type), 9);
    EXPECT_FALSE(Read<std::optional<ConnectorConfig>>("null"));
    // Empty text is not a document, so even an optional record throws here, whereas the text null
    // gives no record.
    EXPECT_THROW(Read<std::optional<ConnectorConfig>>(""), JsonError);
}

TEST(ConnectorConfigJson, PortsAreStrictNumbers) {
    // Keys match by exact case: "port" is treated as unknown and skipped like the nested "Extra"
    // object, which leaves Port at 0.
    EXPECT_EQ(Read<EmbyConnectorConfig>(R"({"port": 1, "Extra": {"a": 1}})").Port, 0);
    EXPECT_THROW(Read<EmbyConnectorConfig>(R"({"Port": "8096"})"), JsonError);
    EXPECT_THROW(Read<EmbyConnectorConfig>(R"({"Port": null})"), JsonError);
    // ProxyPort is optional and therefore takes null; the plain Port above refuses it.
    EXPECT_FALSE(Read<SmbConnectorConfig>(R"({"ProxyPort": null})").ProxyPort);
    EXPECT_EQ(Read<SmbConnectorConfig>(R"({"ProxyPort": 4455})").ProxyPort, 4455);
}

TEST(ConnectorConfigJson, JellyfinUserIdAndTokenTime) {
    // Upper-case hex digits are accepted and written back in lower case. Only the hyphenated form
    // is read: braces around it or 32 digits without hyphens throw.
    auto j = Read<JellyfinConnectorConfig>(R"({"UserId": "0F8FAD5B-D9CB-469F-A165-70867728950E"})");
    ASSERT_TRUE(j.UserId);
    EXPECT_NE(Write(j).find("\"UserId\": \"0f8fad5b-d9cb-469f-a165-70867728950e\""), std::string::npos);
    EXPECT_THROW(Read<JellyfinConnectorConfig>(R"({"UserId": "{0f8fad5b-d9cb-469f-a165-70867728950e}"})"), JsonError);
    EXPECT_THROW(Read<JellyfinConnectorConfig>(R"({"UserId": "0f8fad5bd9cb469fa16570867728950e"})"), JsonError);

    // The fraction counts ten-millionths of a second, so 5'000'000 is half a second and is written
    // as .5; the offset is in minutes, so 480 becomes +08:00. A zero fraction is left out
    // altogether, as the next case shows.
    j.LastTokenTime = json::DateTimeOffset::FromParts(2024, 5, 1, 10, 20, 30, 5'000'000, 480);
    EXPECT_NE(Write(j).find("\"LastTokenTime\": \"2024-05-01T10:20:30.5+08:00\""), std::string::npos);
    j.LastTokenTime = json::DateTimeOffset::FromParts(2024, 5, 1, 10, 20, 30, 0, -300);
    EXPECT_NE(Write(j).find("\"LastTokenTime\": \"2024-05-01T10:20:30-05:00\""), std::string::npos);
}

TEST(ConnectorConfigJson, ExtraMembersAreDroppedOnRewrite) {
    auto local = Read<LocalConnectorConfig>(R"({"Path": "/media", "Version": 2})");
    EXPECT_EQ(Write(local), "{\r\n  \"Path\": \"/media\"\r\n}");
}

TEST(ConnectorConfigJson, BiliSettingsCarryTheTokenAndCookies) {
    BiliConnectorConfig b;
    b.Token.emplace();
    b.Token->UserId = 12345;
    b.Token->AccessToken = "tok";
    // A cookie without a value is included to show that the name survives the round trip with its
    // value still missing.
    b.Cookies = json::StringMap{{"SESSDATA", "abc"}, {"bili_jct", std::nullopt}};
    auto back = Read<BiliConnectorConfig>(Write(b));
    EXPECT_EQ(back.Token->UserId, 12345);
    EXPECT_FALSE(back.Token->CookieInfo);
    EXPECT_EQ(*back.Cookies, *b.Cookies);
    // The text form never shows the token or the cookies.
    std::string text = json::ToText(b);
    EXPECT_EQ(text.find("tok"), std::string::npos);
    EXPECT_EQ(text.find("abc"), std::string::npos);
}

TEST(ConnectorConfigJson, WebDavDefaults) {
    WebDavConfig w;
    w.Host = "https://dav.example";
    EXPECT_EQ(Write(w),
              "{\r\n  \"Id\": null,\r\n  \"Name\": null,\r\n  \"Host\": \"https://dav.example\",\r\n  \"Path\": null,\r\n"
              "  \"Port\": null,\r\n  \"UserName\": null,\r\n  \"Password\": null\r\n}");
    // With no port set, the scheme decides, whatever its case: https gives 443 and http gives 80.
    // A port that is set wins over both.
    EXPECT_EQ(w.EffectivePort(), 443);
    w.Host = "HTTPS://dav.example";
    EXPECT_EQ(w.EffectivePort(), 443);
    w.Host = "http://dav.example";
    EXPECT_EQ(w.EffectivePort(), 80);
    w.Port = 8080;
    EXPECT_EQ(w.EffectivePort(), 8080);
    EXPECT_FALSE(Read<WebDavConfig>(R"({"port": 1})").Port);
    EXPECT_THROW(Read<WebDavConfig>(R"({"Port": "443"})"), JsonError);

    // Equality looks at the Id alone, so two records with different names still count as the same
    // one.
    WebDavConfig a, b;
    a.Id = b.Id = "same";
    a.Name = "one";
    EXPECT_TRUE(a == b);
}

TEST(ConnectorConfigJson, OneOneFiveSettings) {
    OneOneFiveConnectorConfig c;
    c.ExpiresTime = 1714557600;
    EXPECT_EQ(Read<OneOneFiveConnectorConfig>(Write(c)).ExpiresTime, 1714557600);
    // The expiry time is a plain number, so null is refused instead of being read as 0.
    EXPECT_THROW(Read<OneOneFiveConnectorConfig>(R"({"ExpiresTime": null})"), JsonError);
}

}  // namespace
}  // namespace rz::app
