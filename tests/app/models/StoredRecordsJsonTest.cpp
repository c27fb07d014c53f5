/*
 * Pins the JSON forms of the records the application stores: danmaku caches and links, play
 * history, materials and icon sources. It covers the defaults of fresh records, full round trips,
 * and members that hold another document as text and need a second Read. The failure cases show
 * that a wrong value anywhere in a list makes the whole read throw.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/common/models/AppRecords.h"

namespace rz::app {
namespace {

using json::JsonError;
using json::Read;
using json::Write;

TEST(StoredRecordsJson, FreshDanmakuItem) {
    EXPECT_EQ(Write(DanmakuItem{}),
              "{\r\n  \"Id\": null,\r\n  \"StartTime\": 0,\r\n  \"Text\": null,\r\n  \"Mode\": 0,\r\n"
              "  \"Foreground\": null\r\n}");
}

TEST(StoredRecordsJson, FreshCacheTimeIsTheEarliestMoment) {
    std::string text = Write(DanmakuCache{});
    // Zero ticks stand for the first moment of year 1 at offset zero. A null time is refused, so a
    // cache that was never filled shows this value instead.
    EXPECT_NE(text.find("\"CacheTime\": \"0001-01-01T00:00:00+00:00\""), std::string::npos);
    auto back = Read<DanmakuCache>(text);
    EXPECT_EQ(back.CacheTime.Ticks, 0);
    EXPECT_EQ(back.CacheTime.OffsetMinutes, 0);
    EXPECT_THROW(Read<DanmakuCache>(R"({"CacheTime": null})"), JsonError);
}

TEST(StoredRecordsJson, CacheItemsTravelAsAnInnerDocument) {
    DanmakuItem item;
    item.Id = "1";
    item.StartTime = 1500;
    item.Text = "\xE5\xA5\xBD \"ok\"";
    item.Mode = DanmakuPositionMode::Top;
    DanmakuCache cache;
    cache.Id = "c";
    cache.Service = DanmakuServiceType::DanDanPlay;
    cache.ItemsJson = Write(json::List<DanmakuItem>{{item}});
    // The items are now two documents deep: a list written into ItemsJson, inside a list of
    // caches. The quotes and the non-ASCII letter in the item's text must survive both rounds of
    // escaping.
    auto caches = Read<json::List<DanmakuCache>>(Write(json::List<DanmakuCache>{{cache}}));
    ASSERT_TRUE(caches);
    ASSERT_EQ(caches->size(), 1u);
    EXPECT_EQ((*caches)[0]->Service, DanmakuServiceType::DanDanPlay);
    auto items = Read<json::List<DanmakuItem>>(*(*caches)[0]->ItemsJson);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_TRUE(json::Equals(*(*items)[0], item));
}

TEST(StoredRecordsJson, HistoryNumbers) {
    MediaHistory h;
    h.Position = 12.5;
    h.Duration = 1440;
    std::string text = Write(h);
    EXPECT_NE(text.find("\"Position\": 12.5,"), std::string::npos);
    EXPECT_NE(text.find("\"Duration\": 1440,"), std::string::npos);
    EXPECT_NE(text.find("\"SourceJson\": null"), std::string::npos);
    // JSON has no form for infinity, so writing fails instead of storing a text that could not be
    // read back. The record sits in a list to show that the error comes out through the outer
    // level.
    h.Position = std::numeric_limits<double>::infinity();
    EXPECT_THROW(Write(json::List<MediaHistory>{{h}}), JsonError);
}

TEST(StoredRecordsJson, HistoryOfAOneOneFiveItemCarriesTheFileEntry) {
    StorageItem item;
    item.FileId = "f1";
    item.PlayDuration = 125;
    MediaHistory h;
    h.Id = "c1_f1";
    h.SourceJson = Write(item);
    std::string text = Write(h);
    EXPECT_NE(text.find("\"SourceJson\": \"{\\r\\n  \\u0022fid\\u0022: \\u0022f1\\u0022"), std::string::npos);
    // The history is read first to undo the escaping, and only then can its SourceJson be read as
    // a file entry.
    auto entry = Read<StorageItem>(*Read<MediaHistory>(text).SourceJson);
    EXPECT_EQ(entry.PlayDuration, 125);
}

TEST(StoredRecordsJson, OneBadEntryFailsTheWholeList) {
    const char* doc = R"([{"Id": "a", "Position": 1}, {"Id": "b", "Position": "2"}])";
    // A try block is used because the error's path is inspected as well. Indexes in it start at 0,
    // so the second entry is $[1].
    try {
        Read<json::List<MediaHistory>>(doc);
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_EQ(e.Path(), "$[1].Position");
    }
}

TEST(StoredRecordsJson, MaterialDirectoryFlag) {
    MediaMaterial m;
    // The flag has three states, and unset is written as null, which must not come back as false.
    EXPECT_NE(Write(m).find("\"IsDirectory\": null"), std::string::npos);
    EXPECT_FALSE(Read<MediaMaterial>(Write(m)).IsDirectory);
    m.IsDirectory = true;
    EXPECT_NE(Write(m).find("\"IsDirectory\": true"), std::string::npos);
    EXPECT_EQ(Read<MediaMaterial>(Write(m)).IsDirectory, true);
}

TEST(StoredRecordsJson, LinkEnumsAreNumbers) {
    DanmakuLink link;
    link.Target = DanmakuLinkTarget::Episode;
    link.Connector = ConnectorType::Jellyfin;
    std::string text = Write(link);
    // Both enums are written by number, so renumbering either one would change the meaning of
    // stored records. A number without a name, such as 17, is kept on reading.
    EXPECT_NE(text.find("\"Target\": 4"), std::string::npos);
    EXPECT_NE(text.find("\"Connector\": 4"), std::string::npos);
    EXPECT_THROW(Read<DanmakuLink>(R"({"Target": "Episode"})"), JsonError);
    EXPECT_EQ(static_cast<int>(Read<DanmakuLink>(R"({"Target": 17})").Target), 17);
}

TEST(StoredRecordsJson, EmptyTablesAreEmptyArrays) {
    EXPECT_EQ(Write(json::List<OnlineIconSource>{std::vector<std::optional<OnlineIconSource>>{}}), "[]");
    EXPECT_TRUE(Read<json::List<DanmakuLink>>("[]")->empty());
    // A null document gives a list without a value, unlike [] above, so test for the value before
    // using the list.
    EXPECT_FALSE(Read<json::List<DanmakuLink>>("null"));
}

TEST(StoredRecordsJson, RoundTripKeepsEveryMember) {
    MediaMaterial m;
    m.Id = "c_1";
    m.ConfigId = "c";
    m.MediaId = "1";
    m.FileName = "a.mkv";
    m.IsDirectory = false;
    // The last two arguments are 6 ticks of 100 ns and an offset of 60 minutes; the tiny fraction
    // would expose any rounding to milliseconds.
    m.AddedTime = json::DateTimeOffset::FromParts(2024, 1, 2, 3, 4, 5, 6, 60);
    m.SourceJson = "{}";
    auto back = Read<MediaMaterial>(Write(m));
    EXPECT_TRUE(json::Equals(m, back));
    EXPECT_EQ(back.AddedTime.Ticks, m.AddedTime.Ticks);
}

}  // namespace
}  // namespace rz::app
