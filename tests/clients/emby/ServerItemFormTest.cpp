// The program's own JSON form of the Emby item records: every member written, nulls as null, enumerations as
// numbers only, over the same record descriptors as the Emby wire.
#include <algorithm>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clients/emby/Records.h"
#include "core/json/JsonError.h"

namespace {

using namespace rz::emby;
namespace json = rz::json;

// Contract handed to Read and Write wherever a test means the program's own form. Server text goes
// through json::EmbyContract instead, so a test that names both contracts is checking how one set
// of records behaves under two sets of rules.
constexpr const json::Contract& kForm = json::ServerItemContract;

// Returns a golden file without its final line breaks, because Write ends its text at the closing
// brace. A file that can't be opened yields an empty string, so the caller's comparison fails
// rather than this function.
std::string LoadData(const std::string& name) {
    // Binary mode keeps the \r\n pairs as stored. Text mode on Windows would turn them into \n,
    // and the text from Write, which breaks lines with \r\n, would no longer match.
    std::ifstream in(std::string(RZ_EMBY_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// T appears only in the return type, so callers must name the record, as in
// ReadForm<BaseItemDto>(text).
template <class T>
T ReadForm(std::string_view text) {
    return json::Read<T>(text, kForm);
}

// The keys of the top-level object, in order.
std::vector<std::string> TopKeys(const std::string& text) {
    // Works from the indentation of the written text: a top-level key sits after exactly two
    // spaces, deeper ones after more. For the line `  "Name": null,` the closing quote is at 7, so
    // substr(3, 4) gives Name. The \r that getline leaves at the line end is never reached.
    std::vector<std::string> keys;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  \"", 0) == 0) keys.push_back(line.substr(3, line.find('"', 3) - 3));
    return keys;
}

// Server wire text: enumerations as names, absent members left out.
const char* const kWireStream = R"({
    "Codec": "srt", "Language": "chi", "Title": "\"Director's\" cut <é>\tfin",
    "NalLengthSize": "4", "IsAVC": false, "BitRate": 128000, "Extradata": "AQID",
    "AverageFrameRate": 23.976, "RealFrameRate": 24, "Level": 4.1,
    "Type": "Subtitle", "Index": 3, "IsExternal": true, "DeliveryMethod": "External",
    "DeliveryUrl": "/Videos/1/Subtitles/3/Stream.srt", "Protocol": "Http",
    "ExtendedVideoType": "DolbyVision", "ExtendedVideoSubType": "DoviProfile81",
    "SubtitleLocationType": "InternalStream"
})";

// Size is 2^32, one more than an unsigned 32-bit integer holds. Formats and RequiredHttpHeaders
// each carry a null inside a collection. The empty MediaStreams list has to stay, because the
// round-trip test appends a stream to it without creating it.
const char* const kWireSource = R"({
    "Chapters": [{"StartPositionTicks": 0, "Name": "Start", "MarkerType": "Chapter", "ChapterIndex": 0}],
    "Protocol": "Http", "Id": "ms1", "Path": "http://nas/film.mkv", "Type": "Grouping", "Container": "mkv",
    "Size": 4294967296, "Name": "Film", "IsRemote": true, "RunTimeTicks": 72000000000,
    "WallClockStart": "2024-05-06T07:08:09.5+08:00", "Video3DFormat": "MVC",
    "MediaStreams": [], "Formats": ["mkv", null], "Bitrate": 8000000, "Timestamp": "Valid",
    "RequiredHttpHeaders": {"User-Agent": "rz", "X-Empty": null}, "TrancodeLiveStartIndex": 2
})";

// GameSystemId is 2^53 + 1, which a double can't represent, so a detour through floating point
// would show up as a changed last digit. The two ProviderIds keys differ only in case, and the
// studio Id is text here but a number in the record. There is no MediaSources key; the round-trip
// test adds that list itself.
const char* const kWireItem = R"({
    "Name": "Film", "ServerId": "s1", "Id": "1001", "Etag": "e", "SortIndexNumber": 0, "CanDelete": false,
    "SyncStatus": "Synced", "Video3DFormat": "HalfSideBySide", "PremiereDate": "2019-01-02T00:00:00+08:00",
    "ExternalUrls": [{"Name": "IMDb", "Url": "https://imdb.example/tt1"}],
    "RemoteTrailers": [{"Url": "https://trailers.example/1", "Name": "Trailer"}],
    "CriticRating": 87.5, "GameSystemId": 9007199254740993, "Genres": ["Drama", null],
    "ProviderIds": {"Tmdb": "1", "tmdb": "2"}, "Type": "Movie",
    "People": [{"Name": "P", "Id": "9", "Role": "R", "Type": "Director"}, null],
    "Studios": [{"Name": "S", "Id": "42"}],
    "UserData": {"PlaybackPositionTicks": 120000000, "Played": false, "LastPlayedDate": "2024-01-01T00:00:00Z"},
    "AirDays": ["Monday", "Friday"], "ArtistItems": [{"Name": "A", "Id": "a1"}],
    "ImageTags": {"Primary": "abc"}, "LocationType": "Virtual", "LockedFields": ["Cast", "Tags"],
    "ImageOrientation": "LeftTop", "TimerType": "Keyword", "AdditionalArgs": "extra",
    "CurrentProgram": {"Name": "Next", "TimerType": "Program"}
})";

// ---- Golden text ----

TEST(EmbyServerItemForm, StreamMatchesTheGoldenText) {
    // Reading uses the wire contract and writing uses this form, so the names in the input must
    // come out as numbers and members missing from the input as null.
    auto stream = json::Read<MediaStream>(kWireStream, json::EmbyContract);
    EXPECT_EQ(json::Write(stream, kForm), LoadData("ServerItemFormStream.json"));
}

TEST(EmbyServerItemForm, MediaSourceMatchesTheGoldenText) {
    auto source = json::Read<MediaSourceInfo>(kWireSource, json::EmbyContract);
    EXPECT_EQ(json::Write(source, kForm), LoadData("ServerItemFormSource.json"));
}

TEST(EmbyServerItemForm, ItemMatchesTheGoldenText) {
    // The input sets LocationType and AdditionalArgs, so the golden text also depends on this form
    // dropping them at the top level.
    auto item = json::Read<BaseItemDto>(kWireItem, json::EmbyContract);
    EXPECT_EQ(json::Write(item, kForm), LoadData("ServerItemFormItem.json"));
}

// ---- Every member, in the order of the record, except the two the item leaves out ----

TEST(EmbyServerItemForm, NewRecordsWriteEveryKeyInOrder) {
    // Nothing is set on this record, so each key found below is there because the form writes
    // unset members too.
    std::string item = json::Write(BaseItemDto{}, kForm);
    auto keys = TopKeys(item);
    // Counts and positions follow the record's descriptors. Adding, removing or moving a member
    // means updating these numbers; ASSERT stops here on a wrong count, before the fixed indices
    // below could run past the end.
    ASSERT_EQ(keys.size(), 154u);
    EXPECT_EQ(keys.front(), "Name");
    EXPECT_EQ(keys[103], "Chapters");
    EXPECT_EQ(keys[104], "MediaType");  // LocationType is left out
    EXPECT_EQ(keys.back(), "AffiliateCallSign");
    for (const char* left : {"LocationType", "AdditionalArgs"})
        EXPECT_EQ(std::find(keys.begin(), keys.end(), left), keys.end()) << left;
    // An enumeration has no null state, so an unset one is written as 0. The comma in the pattern
    // makes sure 0 is the whole number and not the start of a longer one.
    for (const char* zero : {"SyncStatus", "Video3DFormat", "ImageOrientation", "TimerType"})
        EXPECT_NE(item.find(std::string("\"") + zero + "\": 0,"), std::string::npos) << zero;
    EXPECT_NE(item.find("\"CurrentProgram\": null,"), std::string::npos);

    EXPECT_EQ(TopKeys(json::Write(MediaSourceInfo{}, kForm)).size(), 50u);
    EXPECT_EQ(TopKeys(json::Write(MediaStream{}, kForm)).size(), 54u);
    EXPECT_EQ(TopKeys(json::Write(UserItemDataDto{}, kForm)).size(), 11u);
    // A record small enough to spell out whole: it pins the two-space indent, the \r\n breaks, the
    // space after the colon and the missing line break at the end.
    EXPECT_EQ(json::Write(BaseItemPerson{}, kForm),
              "{\r\n  \"Name\": null,\r\n  \"Id\": null,\r\n  \"Role\": null,\r\n  \"Type\": 0,\r\n"
              "  \"PrimaryImageTag\": null\r\n}");
}

TEST(EmbyServerItemForm, LeftOutMembersAreNeitherWrittenNorRead) {
    BaseItemDto item;
    // Both members get real values first, so their absence from the text can't be put down to
    // their being unset.
    item.LocationType = LocationType::Virtual;
    item.AdditionalArgs = "Series";
    std::string written = json::Write(item, kForm);
    EXPECT_EQ(written.find("LocationType"), std::string::npos);
    EXPECT_EQ(written.find("AdditionalArgs"), std::string::npos);

    // The two keys are passed over without an error, and Name after them is still read, so
    // skipping a value leaves the reader at the right place.
    auto read = ReadForm<BaseItemDto>(R"({"LocationType": 2, "AdditionalArgs": "x", "Name": "n"})");
    EXPECT_EQ(read.Name, "n");
    EXPECT_EQ(read.LocationType, LocationType{});
    EXPECT_FALSE(read.AdditionalArgs);
}

TEST(EmbyServerItemForm, PageWritesNullItemsAndZeroCount) {
    QueryResultBaseItemDto page;
    // A list that was never set and a list with no entries are different states: the first is
    // written as null, the second, after emplace(), as [].
    page.TotalRecordCount = 0;
    EXPECT_EQ(json::Write(page, kForm), "{\r\n  \"Items\": null,\r\n  \"TotalRecordCount\": 0\r\n}");
    page.Items.emplace();
    EXPECT_EQ(json::Write(page, kForm), "{\r\n  \"Items\": [],\r\n  \"TotalRecordCount\": 0\r\n}");
}

// ---- Round trip: server wire -> records -> this form -> records ----

TEST(EmbyServerItemForm, WireRecordsRoundTripThroughThisForm) {
    auto item = json::Read<BaseItemDto>(kWireItem, json::EmbyContract);
    item.MediaSources.emplace();
    item.MediaSources->push_back(json::Read<MediaSourceInfo>(kWireSource, json::EmbyContract));
    item.MediaSources->back()->MediaStreams->push_back(json::Read<MediaStream>(kWireStream, json::EmbyContract));
    // The form does not carry these two members. Left at Virtual and "extra", they would come back
    // as zero and unset, and the comparisons below would fail.
    item.LocationType = {};
    item.AdditionalArgs.reset();

    auto back = ReadForm<BaseItemDto>(json::Write(item, kForm));
    // The nested records in back are newly built objects, so equality here has to come from
    // comparing contents, not pointers. Hash and ToText must then agree with it.
    EXPECT_TRUE(json::Equals(item, back));
    EXPECT_EQ(json::Hash(item), json::Hash(back));
    EXPECT_EQ(json::ToText(item), json::ToText(back));
    EXPECT_EQ(back.AirDays, (std::vector<DayOfWeek>{DayOfWeek::Monday, DayOfWeek::Friday}));
    // The wire gave this id as the text "42". The record holds a number, and this form writes it
    // as one.
    EXPECT_EQ((*back.Studios)[0]->Id, 42);
    // Unwraps in turn the optional list, its first pointer, the optional stream list and its first
    // pointer.
    const auto& stream = *(*(*back.MediaSources)[0]->MediaStreams)[0];
    EXPECT_EQ(stream.ExtendedVideoSubType, ExtendedVideoSubTypes::DoviProfile81);
    // Exact float equality: the written digits must be enough to restore the same single-precision
    // value.
    EXPECT_EQ(stream.AverageFrameRate, 23.976f);

    // This form is also readable by the wire contract, which takes numbers for enumerations.
    EXPECT_TRUE(json::Equals(item, json::Read<BaseItemDto>(json::Write(item, kForm), json::EmbyContract)));
}

// ---- Reading is strict ----

struct FormFaultCase {
    const char* Json;
    // Where the error must point: $ is the root, .Name a member and [n] a list position counted
    // from zero.
    const char* Path;
};

TEST(EmbyServerItemForm, ServerTextWithNamesOrLooseValuesFails) {
    // Each text holds one bad value. In the AirDays case 2 is accepted and "Monday" is not, so the
    // path ends in [1]. Strictness runs both ways: text is refused for the number IndexNumber, and
    // a number is refused for the text NalLengthSize.
    const std::vector<FormFaultCase> cases = {
        {R"({"SyncStatus": "Synced"})", "$.SyncStatus"},
        {R"({"SyncStatus": null})", "$.SyncStatus"},
        {R"({"SyncStatus": 1.5})", "$.SyncStatus"},
        {R"({"AirDays": [2, "Monday"]})", "$.AirDays[1]"},
        {R"({"LockedFields": ["Cast"]})", "$.LockedFields[0]"},
        {R"({"People": [{"Type": "Director"}]})", "$.People[0].Type"},
        {R"({"MediaSources": [{"Protocol": "Http"}]})", "$.MediaSources[0].Protocol"},
        {R"({"MediaStreams": [{"NalLengthSize": 4}]})", "$.MediaStreams[0].NalLengthSize"},
        {R"({"Chapters": [{"MarkerType": null}]})", "$.Chapters[0].MarkerType"},
        {R"({"ProviderIds": {"Tmdb": 1}})", "$.ProviderIds.Tmdb"},
        {R"({"IndexNumber": "3"})", "$.IndexNumber"},
        {R"({"CanDelete": "true"})", "$.CanDelete"},
    };
    for (const auto& c : cases) {
        try {
            ReadForm<BaseItemDto>(c.Json);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "read succeeded: " << c.Json;
        } catch (const json::JsonError& e) {
            EXPECT_EQ(e.Path(), c.Path) << c.Json << " -> " << e.what();
        }
    }
    // Comments and trailing commas are refused as well, even where the values around them are
    // fine.
    EXPECT_THROW(ReadForm<BaseItemDto>("{\"Name\": \"a\", /* note */ \"Id\": \"1\"}"), json::JsonError);
    EXPECT_THROW(ReadForm<BaseItemDto>(R"({"Name": "a",})"), json::JsonError);
}

TEST(EmbyServerItemForm, KeysMatchExactlyAndUnknownOnesAreSkipped) {
    auto item = ReadForm<BaseItemDto>(
        R"({"name": "x", "ETag": "y", "Extra": {"a": [1, {"b": null}]}, "Etag": "e", "Name": "first", "Name": "last",
            "MediaStreams": [{"Bitrate": 5, "BitRate": 6, "IsAvc": true}],
            "MediaSources": [{"TranscodeLiveStartIndex": 1, "BitRate": 2}],
            "SyncStatus": 9})");
    EXPECT_EQ(item.Name, "last");
    EXPECT_EQ(item.Etag, "e");
    // The stream's key is BitRate, so 6 is taken and the 5 under Bitrate is skipped. The media
    // source is the other way round: its key is Bitrate, and the BitRate value 2 is skipped, as
    // checked below.
    EXPECT_EQ((*item.MediaStreams)[0]->BitRate, 6);
    EXPECT_FALSE((*item.MediaStreams)[0]->IsAVC);
    EXPECT_FALSE((*item.MediaSources)[0]->TrancodeLiveStartIndex);
    EXPECT_FALSE((*item.MediaSources)[0]->Bitrate);
    // The number goes into the enumeration as it stands and is written back unchanged.
    EXPECT_EQ(static_cast<int>(item.SyncStatus), 9);
    EXPECT_NE(json::Write(item, kForm).find("\"SyncStatus\": 9,"), std::string::npos);
}

TEST(EmbyServerItemForm, ProviderIdsKeepCaseAndTheLaterDuplicate) {
    auto item = ReadForm<BaseItemDto>(R"({"ProviderIds": {"Tmdb": "1", "tmdb": "2", "Imdb": "a", "Imdb": "b",
                                                          "Tvdb": null}})");
    const auto& ids = *item.ProviderIds;
    // Five pairs go in and four entries remain: Tmdb and tmdb count as two keys, while the second
    // Imdb replaces the first.
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(*ids.Find("Tmdb"), "1");
    EXPECT_EQ(*ids.Find("tmdb"), "2");
    EXPECT_EQ(*ids.Find("Imdb"), "b");
    // Find succeeds for this key and the value it leads to is empty, so a null value is kept as an
    // entry and later written as null.
    EXPECT_FALSE(*ids.Find("Tvdb"));
    EXPECT_NE(json::Write(item, kForm).find("\"Tvdb\": null"), std::string::npos);
}

TEST(EmbyServerItemForm, LongIdsReadNumbersOrTextAndWriteNumbers) {
    // Text is accepted for these ids, unlike for IndexNumber: spaces around the digits are
    // ignored, and empty text reads as no value, just like null.
    auto item = ReadForm<BaseItemDto>(R"({"Studios": [{"Id": 42}, {"Id": " -7 "}, {"Id": ""}, {"Id": null}]})");
    const auto& studios = *item.Studios;
    ASSERT_EQ(studios.size(), 4u);
    EXPECT_EQ(studios[0]->Id, 42);
    EXPECT_EQ(studios[1]->Id, -7);
    EXPECT_FALSE(studios[2]->Id);
    EXPECT_FALSE(studios[3]->Id);
    std::string written = json::Write(item, kForm);
    // Id is the last member of a written studio, so the line break follows the value directly,
    // with no comma.
    EXPECT_NE(written.find("\"Id\": -7\r\n"), std::string::npos);
    EXPECT_NE(written.find("\"Id\": null\r\n"), std::string::npos);
    try {
        ReadForm<BaseItemDto>(R"({"Studios": [{"Id": 1.5}]})");
        ADD_FAILURE() << "a fraction was read as an id";
    } catch (const json::JsonError& e) {
        // The message is the same for a number that is not a whole 64-bit value, so the small
        // fraction 1.5 produces it too.
        EXPECT_EQ(e.Description(), "Number too large for Int64.");
        EXPECT_EQ(e.Path(), "$.Studios[0].Id");
    }
}

TEST(EmbyServerItemForm, WritingFailsOnNonFiniteNumbersAndEndlessNesting) {
    MediaStream stream;
    // JSON has no notation for infinity, so writing has to fail instead of producing text that
    // could not be read back.
    stream.AverageFrameRate = std::numeric_limits<float>::infinity();
    EXPECT_THROW(json::Write(stream, kForm), json::JsonError);

    auto looped = std::make_shared<BaseItemDto>();
    looped->Name = "loop";
    // The item now contains itself, and following CurrentProgram never ends. The writer has to
    // give up with an error before the call stack runs out.
    looped->CurrentProgram = looped;
    EXPECT_THROW(json::Write(*looped, kForm), json::JsonError);
    // While the object holds a shared_ptr to itself its count can't reach zero, so it would leak.
    // EXPECT_THROW doesn't leave the test on failure, so this line runs in that case as well.
    looped->CurrentProgram.reset();  // break the cycle
}

}  // namespace
