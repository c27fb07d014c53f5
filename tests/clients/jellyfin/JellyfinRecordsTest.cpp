// Reading server answers into the records, and the JSON form of GUIDs and enumerations.
#include <gtest/gtest.h>

#include "FakeJellyfinServer.h"
#include "clients/jellyfin/ItemRecords.h"
#include "clients/jellyfin/MediaRecords.h"
#include "clients/jellyfin/UserRecords.h"
#include "core/json/JsonError.h"

namespace rz::jellyfin {
namespace {

using test::Fixture;

// The parse result is dereferenced unchecked, so pass only well-formed GUID text. Both the plain
// 32-digit form and the hyphenated form are used below.
json::Guid G(std::string_view text) { return *json::Guid::Parse(text, true); }

// Reads one richly filled item and checks it member by member. The ASSERT lines guard what follows
// them: where a list is indexed or an optional is dereferenced, a wrong count or a missing value
// has to end the test first.
TEST(JellyfinRecordsTest, ReadsAFullEpisodeItem) {
    auto item = json::Read<BaseItemDto>(Fixture("item-episode.json"), JellyfinContract);

    EXPECT_EQ(item.Name, "A Scandal in Belgravia");
    EXPECT_EQ(item.OriginalTitle, "A Scandal in Belgravia");
    // Upper-case plain digits read as the same GUID, shown lower-case hyphenated.
    ASSERT_TRUE(item.Id);
    EXPECT_EQ(item.Id->ToString(), "6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1");
    // Type is optional, so this equality fails both for a wrong kind and for a missing member.
    EXPECT_EQ(item.Type, BaseItemKind::Episode);
    // GUIDs compare by value, so the spelling in the fixture and the spelling given to G need not
    // match.
    EXPECT_EQ(item.SeriesId, G("9fb0d3a6e2a24f0fb7d1c44e3e2a1b77"));
    EXPECT_EQ(item.SeasonId, G("bd2c3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f"));
    EXPECT_EQ(item.ParentId, item.SeasonId);
    EXPECT_EQ(item.SeriesName, "Sherlock");
    EXPECT_EQ(item.SeasonName, "Series 2");
    EXPECT_EQ(item.IndexNumber, 1);
    EXPECT_EQ(item.ParentIndexNumber, 2);
    EXPECT_EQ(item.ProductionYear, 2012);
    // A tick is 100 nanoseconds, so this is 5352.4 seconds, a little over 89 minutes. The number
    // does not fit in 32 bits.
    EXPECT_EQ(item.RunTimeTicks, 53524000000);
    EXPECT_FLOAT_EQ(item.CommunityRating.value(), 8.9f);
    EXPECT_EQ(item.OfficialRating, "TV-14");
    EXPECT_EQ(item.Overview, "Irene Adler \"The Woman\" appears.\r\n\r\n  A royal scandal.");
    EXPECT_EQ(item.PremiereDate->ToIso(), "2012-01-01T00:00:00+00:00");
    EXPECT_EQ(item.ProductionLocations, std::vector<std::string>{"United Kingdom"});
    EXPECT_EQ(item.Tags, std::vector<std::string>{"bbc"});
    EXPECT_EQ(item.IsFolder, false);

    ASSERT_EQ(item.ExternalUrls->size(), 2u);
    EXPECT_EQ((*item.ExternalUrls)[1].Name, "TheTVDB");
    EXPECT_EQ((*item.ExternalUrls)[1].Url, "https://thetvdb.com/?tab=episode&id=4103396");

    ASSERT_TRUE(item.ProviderIds);
    // Find gives a pointer, so a missing key has to stop the test here, before the next line
    // dereferences it.
    ASSERT_NE(item.ProviderIds->Find("Trakt"), nullptr);
    EXPECT_EQ(*item.ProviderIds->Find("Trakt"), "12345");

    ASSERT_EQ(item.People->size(), 3u);
    const auto& actor = (*item.People)[0];
    EXPECT_EQ(actor.Name, "Benedict Cumberbatch");
    EXPECT_EQ(actor.Role, "Sherlock Holmes");
    EXPECT_EQ(actor.Type, PersonKind::Actor);
    EXPECT_EQ(actor.PrimaryImageTag, "p1");
    EXPECT_EQ(actor.Id, G("11111111-2222-3333-4444-555566667777"));
    EXPECT_EQ((*item.People)[1].Type, PersonKind::Director);
    // A person kind newer than this build.
    EXPECT_EQ((*item.People)[2].Type, PersonKind::Unknown);
    EXPECT_FALSE((*item.People)[2].PrimaryImageTag);

    ASSERT_EQ(item.Studios->size(), 1u);
    EXPECT_EQ((*item.Studios)[0].Name, "BBC One");
    ASSERT_EQ(item.GenreItems->size(), 2u);
    EXPECT_TRUE((*item.GenreItems)[0].Id);
    // The all-zero id stands for none.
    EXPECT_FALSE((*item.GenreItems)[1].Id);

    ASSERT_TRUE(item.UserData);
    EXPECT_DOUBLE_EQ(item.UserData->PlayedPercentage.value(), 12.25);
    // This agrees with the percentage above: 6556690000 of 53524000000 run time ticks is 12.25
    // percent.
    EXPECT_EQ(item.UserData->PlaybackPositionTicks, 6556690000);
    EXPECT_EQ(item.UserData->Played, false);
    EXPECT_EQ(item.UserData->IsFavorite, false);
    // The milliseconds and the +01:00 offset survive the reading; the time is not converted to
    // UTC.
    EXPECT_EQ(item.UserData->LastPlayedDate->ToIso(), "2026-12-16T22:10:05.123+01:00");

    ASSERT_TRUE(item.ImageTags);
    ASSERT_EQ(item.ImageTags->size(), 2u);
    // Entries are checked by position, so the map has to keep a fixed order and not just answer
    // lookups by key.
    EXPECT_EQ(item.ImageTags->Entries()[0].first, "Primary");
    EXPECT_EQ(item.ImageTags->Entries()[1].second, "t0t1");
    EXPECT_EQ(item.BackdropImageTags, std::vector<std::string>{});
    EXPECT_EQ(item.ParentBackdropItemId, G("9fb0d3a6e2a24f0fb7d1c44e3e2a1b77"));
    EXPECT_EQ(item.ParentBackdropImageTags, std::vector<std::string>{"aa11bb22"});
    EXPECT_EQ(item.ParentThumbItemId, G("9fb0d3a6e2a24f0fb7d1c44e3e2a1b77"));
    EXPECT_EQ(item.ParentThumbImageTag, "ff55aa66");

    ASSERT_EQ(item.Chapters->size(), 2u);
    EXPECT_EQ((*item.Chapters)[0].StartPositionTicks, 0);
    // Tick zero is kept as a real date. Only GUIDs have a special value that reads as none.
    EXPECT_EQ((*item.Chapters)[0].ImageDateModified->Ticks, 0);
    EXPECT_EQ((*item.Chapters)[1].Name, "The Palace");
    // Five minutes in ticks: 300 seconds times 10000000. It is already above the signed 32-bit
    // limit of 2147483647.
    EXPECT_EQ((*item.Chapters)[1].StartPositionTicks, 3000000000);
    EXPECT_EQ((*item.Chapters)[1].ImagePath, "/var/lib/jellyfin/data/chapters/c2.jpg");
    EXPECT_EQ((*item.Chapters)[1].ImageTag, "c2tag");

    // Members the server leaves out stay without a value.
    EXPECT_FALSE(item.CollectionType);
    EXPECT_FALSE(item.ChildCount);
    EXPECT_FALSE(item.EndDate);
    EXPECT_FALSE(item.CriticRating);
}

// One unrecognised item kind must not cost the whole page: the third item reads with the Unknown
// enumerator, and its other members and its neighbours stay usable.
TEST(JellyfinRecordsTest, APageWithAnUnknownKindStillReads) {
    auto page = json::Read<BaseItemDtoQueryResult>(Fixture("items-page.json"), JellyfinContract);

    EXPECT_EQ(page.TotalRecordCount, 3);
    EXPECT_EQ(page.StartIndex, 0);
    ASSERT_EQ(page.Items->size(), 3u);
    const auto& movie = (*page.Items)[0];
    EXPECT_EQ(movie.Type, BaseItemKind::Movie);
    EXPECT_FLOAT_EQ(movie.CriticRating.value(), 94.0f);
    EXPECT_DOUBLE_EQ(movie.UserData->PlayedPercentage.value(), 41.5);
    EXPECT_EQ(movie.BackdropImageTags, std::vector<std::string>{"b0a0c0d0"});
    EXPECT_EQ(*movie.ImageTags->Find("Logo"), "c0ffee02");
    const auto& episode = (*page.Items)[1];
    EXPECT_EQ(episode.Type, BaseItemKind::Episode);
    EXPECT_EQ(episode.UserData->IsFavorite, true);
    // User data can be present while single members of it are missing, so the percentage needs its
    // own check.
    EXPECT_FALSE(episode.UserData->PlayedPercentage);
    const auto& future = (*page.Items)[2];
    EXPECT_EQ(future.Type, BaseItemKind::Unknown);
    // The text comes from the enumerator, so the kind's spelling in the answer cannot be recovered
    // from the record.
    EXPECT_EQ(core::EnumToText(*future.Type), "Unknown");
    EXPECT_EQ(future.Name, "Holo concert");
}

// The collection type is matched to its enumerator whatever its case. The third view shows the
// difference between Unknown, which is a value, and the full episode above, where the member is
// missing and the optional is empty.
TEST(JellyfinRecordsTest, ViewsCarryLowerCaseCollectionTypes) {
    auto page = json::Read<BaseItemDtoQueryResult>(Fixture("views.json"), JellyfinContract);
    ASSERT_EQ(page.Items->size(), 3u);
    EXPECT_EQ((*page.Items)[0].CollectionType, CollectionType::Movies);
    EXPECT_EQ((*page.Items)[0].Type, BaseItemKind::CollectionFolder);
    EXPECT_EQ((*page.Items)[0].ChildCount, 412);
    EXPECT_EQ((*page.Items)[1].CollectionType, CollectionType::Tvshows);
    EXPECT_EQ((*page.Items)[2].CollectionType, CollectionType::Unknown);
}

TEST(JellyfinRecordsTest, ReadsPlaybackInformation) {
    auto info = json::Read<PlaybackInfoResponse>(Fixture("playback-info.json"), JellyfinContract);

    EXPECT_EQ(info.PlaySessionId, "b6f1c4f1b9ac4d4f8a6d0e1c2b3a4f5e");
    ASSERT_EQ(info.MediaSources->size(), 1u);
    const auto& source = (*info.MediaSources)[0];
    // A media source id is plain text, not a GUID: it keeps its 32 digits without hyphens, whereas
    // an item id with the same digits would print hyphenated. Code that compares the two has to
    // allow for this.
    EXPECT_EQ(source.Id, "6a1e1f1d2c3b4a59a8b7c6d5e4f3a2b1");
    EXPECT_EQ(source.Name, "S02E01 - 1080p");
    EXPECT_EQ(source.Container, "mkv");
    EXPECT_EQ(source.Path, "/media/tv/Sherlock/Season 02/S02E01.mkv");
    // Above 2147483647, so the size needs a 64-bit member.
    EXPECT_EQ(source.Size, 2873123456);
    EXPECT_EQ(source.Bitrate, 9652345);
    ASSERT_TRUE(source.RequiredHttpHeaders);
    EXPECT_EQ(*source.RequiredHttpHeaders->Find("User-Agent"), "CustomAgent/1.0");

    ASSERT_EQ(source.MediaStreams->size(), 5u);
    const auto& video = (*source.MediaStreams)[0];
    EXPECT_EQ(video.Type, MediaStreamType::Video);
    EXPECT_EQ(video.Codec, "hevc");
    EXPECT_EQ(video.DvProfile, 8);
    EXPECT_EQ(video.Width, 3840);
    EXPECT_EQ(video.Height, 2160);
    // 23.976025 has no exact binary form, so the comparison allows a few units in the last place.
    EXPECT_FLOAT_EQ(video.AverageFrameRate.value(), 23.976025f);
    EXPECT_DOUBLE_EQ(video.Level.value(), 153);
    EXPECT_EQ(video.BitDepth, 10);
    EXPECT_EQ(video.PixelFormat, "yuv420p10le");
    EXPECT_EQ(video.ColorSpace, "bt2020nc");
    EXPECT_EQ(video.AspectRatio, "16:9");
    EXPECT_EQ(video.Profile, "Main 10");
    const auto& audio = (*source.MediaStreams)[1];
    EXPECT_EQ(audio.Type, MediaStreamType::Audio);
    EXPECT_EQ(audio.Language, "eng");
    EXPECT_EQ(audio.ChannelLayout, "5.1");
    EXPECT_EQ(audio.Channels, 6);
    EXPECT_EQ(audio.SampleRate, 48000);
    EXPECT_EQ(audio.IsDefault, true);
    const auto& subtitle = (*source.MediaStreams)[2];
    EXPECT_EQ(subtitle.Type, MediaStreamType::Subtitle);
    EXPECT_EQ(subtitle.Title, "简体中文");
    EXPECT_EQ(subtitle.IsExternal, true);
    EXPECT_EQ(subtitle.IsExternalUrl, false);
    // Index is the number the server gives the stream, not its place in the list: this stream sits
    // at position 2 and has index 3. Select a stream by Index, not by vector position.
    EXPECT_EQ(subtitle.Index, 3);
    EXPECT_EQ(subtitle.Path, "/media/tv/Sherlock/Season 02/S02E01.zh-CN.srt");
    EXPECT_EQ((*source.MediaStreams)[3].Type, MediaStreamType::Lyric);
    EXPECT_EQ((*source.MediaStreams)[4].Type, MediaStreamType::Unknown);
}

TEST(JellyfinRecordsTest, ReadsSignInUserAndServerRecords) {
    auto auth = json::Read<AuthenticationResult>(Fixture("auth-result.json"), JellyfinContract);
    EXPECT_EQ(auth.AccessToken, "0f44504948b245f870017964c077cd00");
    ASSERT_TRUE(auth.User);
    EXPECT_EQ(auth.User->Id, G("38a5a5bb-dc30-49a2-b175-1de0d1488c43"));
    EXPECT_EQ(auth.User->Name, "alice");
    // The token never shows in the text form.
    EXPECT_EQ(json::ToText(auth).find("0f6a8c2e"), std::string::npos);

    auto user = json::Read<UserDto>(Fixture("user.json"), JellyfinContract);
    EXPECT_EQ(user.PrimaryImageTag, "8d2b1a0c");
    // Two separate answers name the same user, so the ids have to compare equal across record
    // types.
    EXPECT_EQ(user.Id, auth.User->Id);

    EXPECT_EQ(json::Read<SystemInfo>(Fixture("system-info.json"), JellyfinContract).ServerName, "Living room");

    auto counts = json::Read<ItemCounts>(Fixture("item-counts.json"), JellyfinContract);
    EXPECT_EQ(counts.MovieCount, 412);
    EXPECT_EQ(counts.SeriesCount, 37);
    EXPECT_EQ(counts.EpisodeCount, 1289);

    // This answer is a bare JSON array, so it is read as a vector and not as a query result with
    // Items and a total count.
    auto latest = json::Read<std::vector<BaseItemDto>>(Fixture("latest.json"), JellyfinContract);
    ASSERT_EQ(latest.size(), 2u);
    EXPECT_EQ(latest[1].Type, BaseItemKind::Series);
    EXPECT_EQ(latest[1].UserData->UnplayedItemCount, 7);
    EXPECT_EQ(latest[1].EndDate->ToIso(), "2025-03-21T00:00:00+00:00");
}

struct GuidCase {
    const char* json;
    std::optional<std::string> expected;  // hyphenated text, or none
};

// Three spellings of one GUID give the same hyphenated lower-case text. The remaining cases all
// end as an empty optional, so callers have a single check for a missing id.
TEST(JellyfinRecordsTest, GuidFormsRead) {
    const GuidCase cases[] = {
        {R"({"Id":"38a5a5bbdc3049a2b1751de0d1488c43"})", "38a5a5bb-dc30-49a2-b175-1de0d1488c43"},
        {R"({"Id":"38A5A5BB-DC30-49A2-B175-1DE0D1488C43"})", "38a5a5bb-dc30-49a2-b175-1de0d1488c43"},
        {R"({"Id":"38a5a5bb-dc30-49a2-b175-1de0d1488c43"})", "38a5a5bb-dc30-49a2-b175-1de0d1488c43"},
        {R"({"Id":"00000000000000000000000000000000"})", std::nullopt},
        {R"({"Id":"00000000-0000-0000-0000-000000000000"})", std::nullopt},
        {R"({"Id":""})", std::nullopt},
        {R"({"Id":null})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& c : cases) {
        auto pair = json::Read<NameGuidPair>(c.json, JellyfinContract);
        // Comparing presence first makes the dereference below valid. A mismatch ends the whole
        // test, so later cases do not run; the streamed JSON tells which case it was.
        ASSERT_EQ(pair.Id.has_value(), c.expected.has_value()) << c.json;
        if (c.expected) {
            EXPECT_EQ(pair.Id->ToString(), *c.expected) << c.json;
        }
    }
}

TEST(JellyfinRecordsTest, MalformedGuidFailsWithItsPath) {
    for (const char* text : {R"({"Items":[{"Id":"not-a-guid"}]})", R"({"Items":[{"Id":"{38a5a5bb-dc30-49a2-b175-1de0d1488c43}"}]})",
                             R"({"Items":[{"Id":12}]})"}) {
        // A try block is used because the exception's path is checked as well as its type.
        // Reaching ADD_FAILURE means the text was accepted. The braced GUID and the number 12 must
        // fail just as free text does.
        try {
            json::Read<BaseItemDtoQueryResult>(text, JellyfinContract);
            ADD_FAILURE() << text;
        } catch (const json::JsonError& e) {
            // The path starts at the root $ and includes the array position, so a bad id on a long
            // page can be traced to its item.
            EXPECT_EQ(e.Path(), "$.Items[0].Id") << text;
        }
    }
}

TEST(JellyfinRecordsTest, GuidsAndEnumsWriteAsTheServerReadsThem) {
    NameGuidPair pair;
    pair.Name = "Crime";
    pair.Id = G("F1E2D3C4B5A697887766554433221100");
    // The upper-case plain digits given to G come out lower-case and hyphenated, whatever form was
    // read.
    EXPECT_EQ(json::Write(pair, JellyfinContract), R"({"Name":"Crime","Id":"f1e2d3c4-b5a6-9788-7766-554433221100"})");

    BaseItemPerson person;
    person.Type = PersonKind::GuestStar;
    // Only Type was set, and only Type is written: members without a value are left out rather
    // than sent as null.
    EXPECT_EQ(json::Write(person, JellyfinContract), R"({"Type":"GuestStar"})");
}

TEST(JellyfinRecordsTest, EnumNamesReadIgnoringCaseOrAsNumbers) {
    // The argument is pasted in as raw JSON, so a caller supplies the quotes for a string:
    // read("1") parses {"Type":1}, a number.
    auto read = [](const char* type) {
        return json::Read<MediaStream>(std::string(R"({"Type":)") + type + "}", JellyfinContract).Type;
    };
    EXPECT_EQ(read(R"("Subtitle")"), MediaStreamType::Subtitle);
    EXPECT_EQ(read(R"("subtitle")"), MediaStreamType::Subtitle);
    EXPECT_EQ(read(R"("EMBEDDEDIMAGE")"), MediaStreamType::EmbeddedImage);
    // A number selects the enumerator with that value, so reordering the enumerators would change
    // what numeric answers mean.
    EXPECT_EQ(read("1"), MediaStreamType::Video);
    EXPECT_EQ(read(R"("")"), MediaStreamType::Unknown);
    // Null gives an empty optional, not the Unknown enumerator, while a JSON type that is neither
    // text nor number throws.
    EXPECT_EQ(read("null"), std::nullopt);
    EXPECT_THROW(read("true"), json::JsonError);
}

// Unlike the JSON reader, this parser does not fall back to Unknown: a name it cannot match, such
// as Filename, gives nullopt, and the caller has to choose a default.
TEST(JellyfinRecordsTest, ParsesStoredNamesIgnoringCase) {
    EXPECT_EQ(ParseEnumIgnoreCase<ItemSortBy>("seriessortname"), ItemSortBy::SeriesSortName);
    EXPECT_EQ(ParseEnumIgnoreCase<ItemSortBy>("DateLastContentAdded"), ItemSortBy::DateLastContentAdded);
    EXPECT_EQ(ParseEnumIgnoreCase<BaseItemKind>("boxset"), BaseItemKind::BoxSet);
    EXPECT_EQ(ParseEnumIgnoreCase<ItemSortBy>("Filename"), std::nullopt);
    EXPECT_EQ(ParseEnumIgnoreCase<ItemSortBy>(""), std::nullopt);
}

}  // namespace
}  // namespace rz::jellyfin
