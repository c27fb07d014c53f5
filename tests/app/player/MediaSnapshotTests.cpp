/*
 * Checks how a MediaSnapshot tells the player which item it stands for. Records are parsed from
 * JSON through each server's own contract, put into a snapshot beside a connector type, and the
 * identity methods are then compared with literal expectations. One test walks a table of valid
 * pairings of type and record; the other covers pairings that must throw, and which exception they
 * throw.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "app/common/MediaSnapshot.h"
#include "clients/emby/ApiClient.h"
#include "clients/jellyfin/JellyfinContract.h"
#include "core/Text.h"

namespace rz::app::test {
namespace {

emby::BaseItemDto EmbyItem(const std::string& text) { return json::Read<emby::BaseItemDto>(text, json::EmbyContract); }
jellyfin::BaseItemDto JellyfinItem(const std::string& text) {
    return json::Read<jellyfin::BaseItemDto>(text, jellyfin::JellyfinContract);
}

TEST(MediaSnapshotTest, TheItemNamesItselfForThePlayer) {
    // Jellyfin ids go in with upper-case hex digits and are expected back in lower case, so both
    // spellings are needed.
    const std::string guid = "01234567-89AB-CDEF-0123-456789ABCDEF", lower = "01234567-89ab-cdef-0123-456789abcdef";
    struct Case {
        const char* Name;
        ConnectorType Type;
        SnapshotItem Item;
        std::string Id, ItemType, Season, Series, Key;
    };
    // Local and share files have no server id, so their key joins the config id and a hash of the
    // path; the name "a" alone serves as ItemId.
    const std::string fileKey = "config-1_" + core::HashPath("/media/a.mkv");
    const Case cases[] = {
        {"local file", ConnectorType::Local, {}, "a", "Video", "", "", fileKey},
        {"share file", ConnectorType::Smb, std::string("share\\a.mkv"), "a", "Video", "", "", fileKey},
        {"emby episode", ConnectorType::Emby,
         EmbyItem(R"({"Id":"100","Type":"Episode","SeasonId":"7","SeriesId":"3"})"), "100", "Episode", "7", "3", "100"},
        {"emby movie", ConnectorType::Emby, EmbyItem(R"({"Id":"200","Type":"Movie"})"), "200", "Movie", "200", "200",
         "200"},
        {"jellyfin episode", ConnectorType::Jellyfin,
         JellyfinItem(R"({"Id":")" + guid + R"(","Type":"Episode","SeasonId":")" + guid + R"(","SeriesId":")" + guid +
                      R"("})"),
         lower, "Episode", lower, lower, lower},
        {"drive file", ConnectorType::OneOneFive, std::string("f-115"), "f-115", "Video", "", "", "f-115"},
    };
    // Name, path and config id are the same for every row, so only the type and the record can
    // change the results. A movie has no season or series and answers its own id for both: "200"
    // and "200".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MediaSnapshot snapshot;
        snapshot.Name = "a";
        snapshot.Path = "/media/a.mkv";
        snapshot.Config.Id = "config-1";
        snapshot.Type = c.Type;
        snapshot.Data = c.Item;
        EXPECT_EQ(snapshot.ItemId(), c.Id);
        EXPECT_EQ(snapshot.ItemType(), c.ItemType);
        EXPECT_EQ(snapshot.ItemContainer(false), c.Season);
        EXPECT_EQ(snapshot.ItemContainer(true), c.Series);
        EXPECT_EQ(snapshot.ItemKey(), c.Key);
        EXPECT_EQ(snapshot.IsServerRequest(), c.Type == ConnectorType::Emby || c.Type == ConnectorType::Jellyfin);
    }
}

TEST(MediaSnapshotTest, AServerRequestWithoutItsRecordHasNoIdentity) {
    MediaSnapshot emby;
    emby.Type = ConnectorType::Emby;
    // The record is well formed and has an id, so the throw comes from its mismatch with the type.
    emby.Data = JellyfinItem(R"({"Id":"01234567-89AB-CDEF-0123-456789ABCDEF"})");  // another server's record
    EXPECT_THROW(emby.ItemId(), std::logic_error);
    EXPECT_THROW(emby.ItemType(), std::logic_error);

    MediaSnapshot jellyfin;
    jellyfin.Type = ConnectorType::Jellyfin;
    EXPECT_THROW(jellyfin.ItemId(), std::logic_error);
    // Unlike ItemId, the container lookup tolerates a missing record and gives an empty string.
    EXPECT_EQ(jellyfin.ItemContainer(false), "");

    MediaSnapshot other;
    other.Type = ConnectorType::BiliBili;
    try {
        other.ItemId();
        FAIL() << "no identity for a kind the player does not play";
    } catch (const std::logic_error&) {
        // logic_error and runtime_error are unrelated siblings, so catching both tells a wrong
        // record from an unsupported type.
        FAIL() << "a kind without identity is no wrong record";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "不支持的类型: BiliBili.");
    }
}

}  // namespace
}  // namespace rz::app::test
