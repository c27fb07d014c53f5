// The Emby records of profiles, DLNA, live TV, metadata look-up, library administration and plug-in pages:
// their wire form, value equality, hash and text form.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clients/emby/Records.h"
#include "core/json/JsonError.h"
#include "WireForm.h"

namespace {

using namespace rz::emby;
namespace json = rz::json;

using test::Compact;
using test::ReadEmby;

// The hour is local to the given offset, not UTC, so At(12, 120) is noon at +02:00 and names the
// same instant as At(10, 0). The date is fixed at 6 May 2024, which keeps the expected texts
// constant.
json::DateTimeOffset At(int hour, int offsetMinutes) {
    return json::DateTimeOffset::FromParts(2024, 5, 6, hour, 0, 0, 0, offsetMinutes);
}

// ---- New records: only their enumerations are written, as numbers ----

struct FormCase {
    // Printed when an expectation fails, since the loop over the table gives no other hint of
    // which row broke.
    const char* Name;
    // Building the record inside a callable lets one table hold rows for unrelated record types,
    // and nothing is written until the loop calls it.
    std::function<std::string()> Write;
    // The exact text expected. The table of untyped members further down reuses this struct and
    // puts nullptr here to mean that the write must fail.
    const char* Json;
};

// An absent optional member leaves no trace on the wire, so a record without enumerations gives
// {}. An enumeration is a plain value with no absent state, so it appears even when untouched, as
// 0. A new enumeration member in one of these records therefore changes its expected text here.
TEST(EmbySchemaRecords, NewRecordsWriteOnlyTheirEnumerations) {
    const std::vector<FormCase> cases = {
        {"LibraryOptions", [] { return Compact(LibraryOptions{}); }, "{}"},
        {"MediaPathInfo", [] { return Compact(MediaPathInfo{}); }, "{}"},
        {"DeviceProfile", [] { return Compact(DeviceProfile{}); }, "{}"},
        {"ContainerProfile", [] { return Compact(ContainerProfile{}); }, R"({"Type":0})"},
        {"SeriesInfo", [] { return Compact(SeriesInfo{}); }, R"({"DisplayOrder":0})"},
        {"MovieInfo", [] { return Compact(MovieInfo{}); }, "{}"},
        {"RemoteSearchQuerySeriesInfo", [] { return Compact(RemoteSearchQuerySeriesInfo{}); }, "{}"},
        {"DlnaProfilesDlnaProfile", [] { return Compact(DlnaProfilesDlnaProfile{}); }, R"({"Type":0})"},
        {"DlnaProfilesHttpHeaderInfo", [] { return Compact(DlnaProfilesHttpHeaderInfo{}); }, R"({"Match":0})"},
        {"LiveTvTimerInfoDto", [] { return Compact(LiveTvTimerInfoDto{}); },
         R"({"Status":0,"TimerType":0,"KeepUntil":0})"},
        {"LiveTvKeywordInfo", [] { return Compact(LiveTvKeywordInfo{}); }, R"({"KeywordType":0})"},
        {"VideoCodecBase", [] { return Compact(VideoCodecBase{}); },
         R"({"CodecKind":0,"VideoMediaType":0,"Direction":0,"SecondaryFramework":0})"},
        {"UIViewInfo", [] { return Compact(UIViewInfo{}); }, R"({"ViewType":0})"},
        {"UICommand", [] { return Compact(UICommand{}); }, R"({"CommandType":0})"},
        {"EditorsEditorRoot", [] { return Compact(EditorsEditorRoot{}); }, R"({"EditorType":0})"},
        {"ConditionsPropertyCondition", [] { return Compact(ConditionsPropertyCondition{}); },
         R"({"ConditionType":0,"SimpleCondition":0,"ValueCondition":0})"},
        {"EditObjectContainer", [] { return Compact(EditObjectContainer{}); }, "{}"},
        {"IOFileSystemEntryInfo", [] { return Compact(IOFileSystemEntryInfo{}); }, R"({"Type":0})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Write(), c.Json) << c.Name;
}

// Presence decides what is written, not the value: false, 0 and an empty list are all kept once
// assigned. Dropping them as defaults would lose the difference between "set to off" and "not
// set".
TEST(EmbySchemaRecords, PresentFalseZeroAndEmptyMembersAreWritten) {
    LibraryOptions options;
    options.EnablePhotos = false;
    options.MinResumePct = 0;
    // emplace() turns the absent list into a present, empty one, which is written as [] and not
    // left out.
    options.IgnoreFileExtensions.emplace();
    options.PathInfos.emplace();
    options.PathInfos->push_back(MediaPathInfo{.Path = "/media"});
    // List entries are optional as well. An empty entry is written as null and keeps its position.
    options.PathInfos->push_back(std::nullopt);
    // Members come out in the record's wire order, not in the order of assignment:
    // IgnoreFileExtensions was set before PathInfos but is written after it.
    EXPECT_EQ(Compact(options), R"({"EnablePhotos":false,"PathInfos":[{"Path":"/media"},null],)"
                                R"("IgnoreFileExtensions":[],"MinResumePct":0})");

    TranscodingProfile transcoding;
    transcoding.MaxAudioChannels = "6";
    // MaxAudioChannels holds text, so its 6 stays in quotes, while the three untouched
    // enumerations appear as bare zeros.
    EXPECT_EQ(Compact(transcoding), R"({"Type":0,"TranscodeSeekInfo":0,"Context":0,"MaxAudioChannels":"6"})");

    SeriesInfo series;
    series.Name = "Show";
    series.DisplayOrder = SeriesDisplayOrder::Dvd;
    series.EpisodeAirDate = At(12, 120);
    // An enumeration value that has a name is written as that name, here "Dvd"; the bare 0 of a
    // new record is the form for a value without one. The date keeps its +02:00 offset and is not
    // converted to UTC.
    EXPECT_EQ(Compact(series), R"({"EpisodeAirDate":"2024-05-06T12:00:00+02:00","DisplayOrder":"Dvd","Name":"Show"})");
}

// ---- Hash: 41, then h * 59 + each present member, enumerations always ----

struct HashCase {
    const char* Name;
    std::function<std::int32_t()> Hash;
    // Held wider than the 32-bit hash and narrowed when compared. Rows may spell out the
    // arithmetic, such as 41 * 59 * 59 * 59 for three enumerations at zero.
    std::int64_t Expected;
};

// Each number can be worked out by hand. One present member with value v gives 41 * 59 + v = 2419
// + v, so true gives 2420 and 5 gives 2424. A present false adds 0 but still multiplies: (2419 +
// 1) * 59 + 0 = 142780. An absent member skips the step altogether, which is why a new
// LibraryOptions stays at 41. Changing the order of members in a hash breaks the rows that set
// more than one.
TEST(EmbySchemaRecords, HashesPinnedByTheRecordRule) {
    const std::vector<HashCase> cases = {
        {"new LibraryOptions", [] { return json::Hash(LibraryOptions{}); }, 41},
        {"EnablePhotos true", [] { return json::Hash(LibraryOptions{.EnablePhotos = true}); }, 2420},
        {"EnableArchiveMediaFiles true, EnablePhotos false",
         [] { return json::Hash(LibraryOptions{.EnableArchiveMediaFiles = true, .EnablePhotos = false}); }, 142780},
        {"MinResumePct 5", [] { return json::Hash(LibraryOptions{.MinResumePct = 5}); }, 2424},
        {"new DeviceProfile", [] { return json::Hash(DeviceProfile{}); }, 41},
        {"new ContainerProfile", [] { return json::Hash(ContainerProfile{}); }, 2419},
        {"DirectPlayProfile Audio", [] { return json::Hash(DirectPlayProfile{.Type = DlnaProfileType::Audio}); }, 2420},
        {"new TranscodingProfile", [] { return json::Hash(TranscodingProfile{}); }, 41 * 59 * 59 * 59},
        {"TranscodingProfile Video, Auto, Streaming",
         [] {
             // Type is 2, and the other two members are 1 each, folded in that order: 2419 + 2 =
             // 2421, then 2421 * 59 + 1, then that times 59 plus 1.
             return json::Hash(TranscodingProfile{.Type = DlnaProfileType::Video,
                                                  .TranscodeSeekInfo = TranscodeSeekInfo::Auto,
                                                  .Context = EncodingContext::Streaming});
         },
         ((2419 + 2) * 59 + 1) * 59 + 1},
        {"ProfileCondition Equals, Width",
         [] {
             // Here the two members contribute 1 and 4: (2419 + 1) * 59 + 4 = 142784. Value and
             // IsRequired are absent and take no part.
             return json::Hash(ProfileCondition{.Condition = ProfileConditionType::Equals,
                                                .Property = ProfileConditionValue::Width});
         },
         142784},
        {"new SeriesInfo", [] { return json::Hash(SeriesInfo{}); }, 2419},
        {"SeriesInfo Dvd", [] { return json::Hash(SeriesInfo{.DisplayOrder = SeriesDisplayOrder::Dvd}); }, 2421},
        {"MovieInfo Year 0", [] { MovieInfo m; m.Year = 0; return json::Hash(m); }, 2419},
        {"PersonLookupInfo automated", [] { PersonLookupInfo p; p.IsAutomated = true; return json::Hash(p); }, 2420},
        {"PersonLookupInfo not automated", [] { PersonLookupInfo p; p.IsAutomated = false; return json::Hash(p); }, 2419},
        {"query ItemId 1", [] { return json::Hash(RemoteSearchQueryMovieInfo{.ItemId = 1}); }, 2420},
        {"query ItemId -1", [] { return json::Hash(RemoteSearchQueryMovieInfo{.ItemId = -1}); }, 2419},
        {"query ItemId 0", [] { return json::Hash(RemoteSearchQueryMovieInfo{.ItemId = 0}); }, 2419},
        {"query with a new series", [] { return json::Hash(RemoteSearchQuerySeriesInfo{.SearchInfo = SeriesInfo{}}); },
         2419 + 2419},
        {"guide page of 5", [] { return json::Hash(QueryResultApiEpgRow{.TotalRecordCount = 5}); }, 2424},
        {"live TV off", [] { return json::Hash(LiveTvLiveTvInfo{.IsEnabled = false}); }, 2419},
        {"live TV on", [] { return json::Hash(LiveTvLiveTvInfo{.IsEnabled = true}); }, 2420},
        {"new UICommand", [] { return json::Hash(UICommand{}); }, 2419},
        {"new property condition", [] { return json::Hash(ConditionsPropertyCondition{}); }, 41 * 59 * 59 * 59},
    };
    // The rows below the enumerations pin less obvious inputs. A 64-bit ItemId of -1 adds 0, just
    // as 0 does, so both give 2419; equal hashes therefore do not imply equal records. A nested
    // record adds its own hash, so a query holding a new series gives 2419 + 2419.
    for (const auto& c : cases) EXPECT_EQ(c.Hash(), static_cast<std::int32_t>(c.Expected)) << c.Name;
}

// Equality and hash must go by content: lists built separately, with their own storage, have to
// count as the same value. Otherwise a record read twice from one document would not equal itself.
TEST(EmbySchemaRecords, EqualRecordsWithDistinctListsHashAlike) {
    // Builds a fresh list on every call, so two results share no storage and can match only by
    // their entries.
    auto options = [](std::vector<std::string> paths) {
        LibraryOptions o;
        o.PathInfos.emplace();
        for (auto& p : paths) o.PathInfos->push_back(MediaPathInfo{.Path = p});
        return o;
    };
    LibraryOptions a = options({"/a", "/b"}), b = options({"/a", "/b"}), swapped = options({"/b", "/a"});
    EXPECT_TRUE(json::Equals(a, b));
    EXPECT_EQ(json::Hash(a), json::Hash(b));
    // The same two paths in another order make a different record, because lists are compared
    // position by position.
    EXPECT_FALSE(json::Equals(a, swapped));

    // A present empty list differs from an absent one.
    LibraryOptions empty;
    // Only presence separates this record from a new one, as the list has no entries to compare.
    empty.IgnoreFileExtensions.emplace();
    EXPECT_FALSE(json::Equals(empty, LibraryOptions{}));

    // Equal maps of text, in one order, hash alike.
    LiveTvSeriesTimerInfoDto x, y;
    // The map is optional too, so it has to be created before Set can be called on it.
    x.ImageTags.emplace();
    x.ImageTags->Set("Primary", "p1");
    y.ImageTags.emplace();
    y.ImageTags->Set("Primary", "p1");
    EXPECT_TRUE(json::Equals(x, y));
    EXPECT_EQ(json::Hash(x), json::Hash(y));
}

// Dates are equal when they name the same moment, whatever offset they carry. The hash has to
// follow the same rule, since hashing the local time or the offset would give equal records
// different hashes.
TEST(EmbySchemaRecords, DateTimesCompareAndHashByInstant) {
    // Noon at +02:00 is 10:00 UTC, so this equals the second record and is one hour before the
    // third.
    LiveTvGuideInfo noonAtTwo{.StartDate = At(12, 120)};
    LiveTvGuideInfo tenAtUtc{.StartDate = At(10, 0)};
    LiveTvGuideInfo elevenAtUtc{.StartDate = At(11, 0)};
    EXPECT_TRUE(json::Equals(noonAtTwo, tenAtUtc));
    EXPECT_EQ(json::Hash(noonAtTwo), json::Hash(tenAtUtc));
    EXPECT_NE(Compact(noonAtTwo), Compact(tenAtUtc));  // each keeps its own offset on the wire
    EXPECT_FALSE(json::Equals(noonAtTwo, elevenAtUtc));

    // Reading keeps the offset of 120 minutes instead of normalising to UTC, yet the result still
    // equals the UTC record because only the instant is compared.
    auto back = ReadEmby<LiveTvGuideInfo>(R"({"StartDate":"2024-05-06T12:00:00+02:00"})");
    EXPECT_EQ(back.StartDate->OffsetMinutes, 120);
    EXPECT_TRUE(json::Equals(back, tenAtUtc));
}

// Plain == is not enough for the equality of doubles, as NaN never equals itself under it. These
// records treat NaN as equal to NaN, even when made from different payload strings.
TEST(EmbySchemaRecords, DoublesCompareNumerically) {
    ResolutionWithRate nan1{.FrameRate = std::nan("")}, nan2{.FrameRate = std::nan("1")};
    EXPECT_TRUE(json::Equals(nan1, nan2));
    ResolutionWithRate zero{.FrameRate = 0.0}, negativeZero{.FrameRate = -0.0};
    EXPECT_TRUE(json::Equals(zero, negativeZero));
    // 0.0 and -0.0 compare equal but differ in their sign bit, so a hash over the raw bits would
    // break the rule that equal records hash alike.
    EXPECT_EQ(json::Hash(zero), json::Hash(negativeZero));
    // JSON has no number form for NaN, so the write throws instead of producing text that no
    // reader could accept.
    EXPECT_THROW(Compact(nan1), json::JsonError);
}

// ---- Text form ----

TEST(EmbySchemaRecords, TextFormListsMembersAndNestsRecords) {
    // The text form lists absent members too: the label is followed by a space and nothing else.
    // Enumerations at zero show as 0, as they do on the wire.
    EXPECT_EQ(json::ToText(ProfileCondition{}),
              "class ProfileCondition {\n  Condition: 0\n  Property: 0\n  Value: \n  IsRequired: \n}\n");
    // A present false reads "False" with a capital, unlike the JSON form, and so stays distinct
    // from the blank of an absent member.
    EXPECT_NE(json::ToText(ProfileCondition{.IsRequired = false}).find("  IsRequired: False\n"), std::string::npos);

    RemoteSearchQueryBookInfo query;
    query.SearchInfo = BookInfo{.SeriesName = "Saga"};
    query.ItemId = -3;
    std::string text = json::ToText(query);
    // rfind with position 0 can match only at the start, so this is a prefix test. The members of
    // the nested record get the same two-space indent as the outer ones; nesting adds no depth.
    EXPECT_EQ(text.rfind("class RemoteSearchQueryBookInfo {\n  SearchInfo: class BookInfo {\n  SeriesName: Saga\n", 0),
              0u)
        << text;
    // The nested text ends with its own line break after the brace, and the outer member line adds
    // another. That produces the blank line before ItemId.
    EXPECT_NE(text.find("  EnableAdultMetadata: \n}\n\n  ItemId: -3\n"), std::string::npos) << text;

    // A provider-id map names its type and lists no entries; the member line's own line break follows it.
    MovieInfo movie;
    movie.ProviderIds = json::StringMap{{"Tmdb", "603"}};
    movie.Year = 1999;
    EXPECT_NE(json::ToText(movie).find("\n  ProviderIds: class ProviderIdDictionary {\n"
                                       "  Emby.ApiClient.Model.ProviderIdDictionary\n}\n\n  Year: 1999\n"),
              std::string::npos)
        << json::ToText(movie);
    // The ids themselves must not show up anywhere in the text, not merely be missing from the
    // expected place.
    EXPECT_EQ(json::ToText(movie).find("603"), std::string::npos);
    // An absent map prints like any other absent member, with no class block after the label.
    EXPECT_NE(json::ToText(MovieInfo{}).find("\n  ProviderIds: \n  Year: \n"), std::string::npos);
    // The same block is expected from a different record type, so the special form belongs to the
    // provider-id member and not to MovieInfo alone.
    BaseItemDto item;
    item.ProviderIds = json::StringMap{{"Imdb", "tt1"}};
    EXPECT_NE(json::ToText(item).find("\n  ProviderIds: class ProviderIdDictionary {\n"
                                      "  Emby.ApiClient.Model.ProviderIdDictionary\n}\n\n  IsFolder: \n"),
              std::string::npos);
    RemoteSearchResult result;
    // Present but empty: the class block is still printed, because presence and not the number of
    // entries selects it.
    result.ProviderIds = json::StringMap{};
    EXPECT_NE(json::ToText(result).find("  ProviderIds: class ProviderIdDictionary {\n"), std::string::npos);

    std::string series = json::ToText(SeriesInfo{.DisplayOrder = SeriesDisplayOrder::Dvd});
    EXPECT_NE(series.find("\n  DisplayOrder: Dvd\n"), std::string::npos);
}

// Pairs the two renderings of the same record, so that one row can check the masked text and the
// unmasked JSON together.
struct SecretCase {
    const char* Name;
    std::function<std::string()> Text;
    std::function<std::string()> Json;
};

// The text form hides the password, while the wire form has to carry it as given, or the server
// would receive the mask in its place. A record type that gains a password member belongs in this
// table.
TEST(EmbySchemaRecords, PasswordsAreMaskedInTheTextFormOnly) {
    // The callables capture this by reference, which holds because they run before the test
    // returns. The value is unusual enough that finding it in the text can only mean that the
    // member was printed.
    const std::string password = "hunter2-secret";
    const std::vector<SecretCase> cases = {
        {"MediaPathInfo", [&] { return json::ToText(MediaPathInfo{.Username = "ann", .Password = password}); },
         [&] { return Compact(MediaPathInfo{.Username = "ann", .Password = password}); }},
        {"ValidatePath", [&] { return json::ToText(ValidatePath{.Username = "ann", .Password = password}); },
         [&] { return Compact(ValidatePath{.Username = "ann", .Password = password}); }},
        {"GetDirectoryContents",
         [&] { return json::ToText(GetDirectoryContents{.Username = "ann", .Password = password}); },
         [&] { return Compact(GetDirectoryContents{.Username = "ann", .Password = password}); }},
        {"LiveTvListingsProviderInfo",
         [&] { return json::ToText(LiveTvListingsProviderInfo{.Username = "ann", .Password = password}); },
         [&] { return Compact(LiveTvListingsProviderInfo{.Username = "ann", .Password = password}); }},
    };
    for (const auto& c : cases) {
        std::string text = c.Text();
        EXPECT_EQ(text.find(password), std::string::npos) << c.Name;
        EXPECT_NE(text.find("  Username: ann\n"), std::string::npos) << c.Name;
        // The mask is eight asterisks although the password has 14 characters, so its length does
        // not show either.
        EXPECT_NE(text.find("  Password: ********\n"), std::string::npos) << c.Name;
        EXPECT_NE(c.Json().find("\"Password\":\"" + password + "\""), std::string::npos) << c.Name;
    }
    // No password: nothing after the label. Records differing only in the password differ.
    EXPECT_NE(json::ToText(MediaPathInfo{}).find("  Password: \n"), std::string::npos);
    // Equality uses the real values, not the masked text, under which these two records would look
    // the same.
    EXPECT_FALSE(json::Equals(MediaPathInfo{.Password = "a"}, MediaPathInfo{.Password = "b"}));
}

// ---- Reading enumerations ----

struct EnumCase {
    const char* Json;
    // The numeric value is used so that a row can also expect a number without a name, such as 7.
    // The loop takes a negative value as the sign of failure.
    int Type;  // -1: the read fails
};

// Names are matched without regard to case and after trimming, which covers line breaks, tabs and
// Unicode spaces such as the no-break space. Digits in quotes count as the number. Refused are
// unknown names, comma-separated lists, empty text, fractions, booleans and null.
TEST(EmbySchemaRecords, EnumerationsReadTrimmedNamesDigitsAndNumbers) {
    const std::vector<EnumCase> cases = {
        {R"("Video")", 2},  {R"("video")", 2},  {R"(" Video ")", 2}, {R"("2")", 2},
        {"2", 2},           {"7", 7},           {R"("Photo")", 3},   {R"("Videos")", -1},
        {"true", -1},       {"null", -1},       {"2.5", -1},         {R"("Audio, Video")", -1},
        {R"("")", -1},      {R"("\nVideo")", 2}, {R"("\r\nVideo\t")", 2}, {R"("\u00a0Photo\u2003")", 3},
        {R"("\n2\n")", 2},
    };
    for (const auto& c : cases) {
        std::string doc = std::string(R"({"Type":)") + c.Json + "}";
        if (c.Type < 0) {
            EXPECT_THROW(ReadEmby<DirectPlayProfile>(doc), json::JsonError) << doc;
            continue;
        }
        auto profile = ReadEmby<DirectPlayProfile>(doc);
        EXPECT_EQ(static_cast<int>(profile.Type), c.Type) << doc;
        // A member missing from the document stays absent and does not turn into empty text.
        EXPECT_FALSE(profile.Container) << doc;
    }
    // A number that names no member is written back as that number; keys match exactly.
    EXPECT_EQ(Compact(ReadEmby<DirectPlayProfile>(R"({"Type":7})")), R"({"Type":7})");
    // Only the value ignores case, not the key: "type" is passed over without an error and Type
    // keeps its zero value.
    EXPECT_EQ(ReadEmby<DirectPlayProfile>(R"({"type":"Video"})").Type, DlnaProfileType{});
    EXPECT_EQ(ReadEmby<ConditionsPropertyCondition>(R"({"ConditionType":"Enabled"})").ConditionType,
              ConditionsPropertyConditionType::Enabled);
    EXPECT_EQ(Compact(ReadEmby<EditorsEditorBase>(R"({"EditorType":21})")), R"({"EditorType":21})");
    // A number that does have a name comes back as the name, so reading and writing can change 2
    // into "Dialog" while the value stays the same.
    EXPECT_EQ(Compact(ReadEmby<UIViewInfo>(R"({"ViewType":2})")), R"({"ViewType":"Dialog"})");
}

// Long enumerations are easily shifted by one inserted or missing entry, which would silently
// rename the values after it. Checking pairs deep in the list, such as 21, 130 and 233, catches
// that.
TEST(EmbySchemaRecords, LongEnumerationsKeepTheirNamesAndNumbers) {
    VideoCodecBase codec;
    codec.VideoMediaType = static_cast<VideoMediaTypes>(21);
    codec.SupportedColorFormats = std::vector<ColorFormats>{static_cast<ColorFormats>(130), ColorFormats::Yuv420p};
    std::string written = Compact(codec);
    // The wire name starts with an underscore, which must be kept as part of the name.
    EXPECT_NE(written.find(R"("VideoMediaType":"_012v")"), std::string::npos) << written;
    EXPECT_NE(written.find(R"("SupportedColorFormats":["Nv42","Yuv420p"])"), std::string::npos) << written;
    auto back = ReadEmby<VideoCodecBase>(R"({"VideoMediaType":"zmbv","CodecKind":"SubTitles"})");
    EXPECT_EQ(static_cast<int>(back.VideoMediaType), 233);
    EXPECT_EQ(back.CodecKind, CodecKinds::SubTitles);
}

// ---- Nesting, untyped members and whole documents ----

TEST(EmbySchemaRecords, SearchResultsNestThemselves) {
    auto result = ReadEmby<RemoteSearchResult>(R"({
        "Name": "Album", "ProviderIds": {"MusicBrainz": "m1"},
        "AlbumArtist": {"Name": "Band", "AlbumArtist": {"Name": "Label"}},
        "Artists": [{"Name": "Singer"}, null],
        "PremiereDate": "2001-02-03T00:00:00Z"
    })");
    // Both levels are checked with ASSERT because the next lines dereference them; a plain EXPECT
    // would carry on into an empty value.
    ASSERT_TRUE(result.AlbumArtist && result.AlbumArtist->AlbumArtist);
    EXPECT_EQ(result.AlbumArtist->AlbumArtist->Name, "Label");
    ASSERT_EQ(result.Artists->size(), 2u);
    // The null in the list is kept as an empty second entry, so the size stays 2.
    EXPECT_FALSE((*result.Artists)[1]);
    auto again = ReadEmby<RemoteSearchResult>(json::Write(result, json::EmbyContract));
    EXPECT_TRUE(json::Equals(result, again));
    EXPECT_EQ(json::Hash(result), json::Hash(again));
    // A change two levels down must be enough to make the outer records differ. It also shows that
    // the re-read record shares nothing with the first.
    again.AlbumArtist->AlbumArtist->Name = "Other";
    EXPECT_FALSE(json::Equals(result, again));
}

// The member Object travels under the key _Object, and a plain "Object" key is ignored like an
// unknown one. Mixing up the two would read the wrong value without any error.
TEST(EmbySchemaRecords, UntypedMembersUseTheUnderscoreKey) {
    auto container = ReadEmby<GenericEditIEditObjectContainer>(
        R"({"_Object":{"Port":8096,"Hosts":["a"]},"Object":"ignored","DefaultObject":null,"TypeName":"Config"})");
    ASSERT_TRUE(container.Object.IsJson());
    // An untyped value is kept as its JSON text and not parsed into a structure, since no type is
    // known for it.
    EXPECT_EQ(container.Object.Json(), R"({"Port":8096,"Hosts":["a"]})");
    EXPECT_TRUE(container.DefaultObject.IsNull());
    // Replacing the raw JSON with a typed value makes the record writable again. DefaultObject was
    // read as null and is left out of the output.
    container.Object = json::Any::From<std::string>("text");
    EXPECT_EQ(Compact(container), R"({"_Object":"text","TypeName":"Config"})");

    ConditionsPropertyCondition condition;
    condition.ValueCondition = AttributesValueCondition::IsGreater;
    // The value is stored with its own type, int32, and that tells the writer to emit a bare 5.
    condition.Value = json::Any::From<std::int32_t>(5);
    EXPECT_EQ(Compact(condition), R"({"ConditionType":0,"SimpleCondition":0,"ValueCondition":"IsGreater","Value":5})");
}

// An untyped member read from JSON holds the raw text, which these records do not write back: the write fails,
// also from inside the records and lists that hold them. JSON null leaves the member absent and writable.
TEST(EmbySchemaRecords, UntypedValuesReadFromJsonAreNotWrittenBack) {
    const std::vector<FormCase> cases = {
        {"GenericEditIEditObjectContainer",
         [] { return Compact(ReadEmby<GenericEditIEditObjectContainer>(R"({"_Object":{"Port":8096}})")); }, nullptr},
        {"GenericEditIEditObjectContainer.DefaultObject",
         [] { return Compact(ReadEmby<GenericEditIEditObjectContainer>(R"({"DefaultObject":"x"})")); }, nullptr},
        {"EditObjectContainer",
         [] { return Compact(ReadEmby<EditObjectContainer>(R"({"TypeName":"T","DefaultObject":[1]})")); }, nullptr},
        {"ConditionsPropertyCondition",
         [] { return Compact(ReadEmby<ConditionsPropertyCondition>(R"({"Value":5})")); }, nullptr},
        {"EditorsEditorRoot",
         [] { return Compact(ReadEmby<EditorsEditorRoot>(R"({"PropertyConditions":[null,{"Value":true}]})")); },
         nullptr},
        {"UIViewInfo",
         [] { return Compact(ReadEmby<UIViewInfo>(R"({"EditObjectContainer":{"_Object":{}}})")); }, nullptr},
        {"UIViewInfo in the program's form",
         [] {
             // The same refusal holds under the other contract, so it does not depend on which
             // form is being written. Even a plain 0 counts as raw JSON here.
             return json::Write(ReadEmby<UIViewInfo>(R"({"EditObjectContainer":{"_Object":0}})"),
                                json::ServerItemContract);
         },
         nullptr},
        {"null members", [] { return Compact(ReadEmby<EditObjectContainer>(R"({"_Object":null,"DefaultObject":null})")); },
         "{}"},
    };
    for (const auto& c : cases) {
        // Rows with an expected text must succeed; the rest fall through to the check for an
        // exception.
        if (c.Json) {
            EXPECT_EQ(c.Write(), c.Json) << c.Name;
            continue;
        }
        // Written out instead of using EXPECT_THROW because the message matters too: a JsonError
        // raised for another reason, such as a failed read, must not pass. Reaching ADD_FAILURE
        // means that nothing was thrown.
        try {
            c.Write();
            ADD_FAILURE() << c.Name << " was written";
        } catch (const json::JsonError& e) {
            EXPECT_NE(std::string(e.what()).find("not supported"), std::string::npos) << c.Name << ": " << e.what();
        }
    }
    // Reading, equality and the text form of such a record still work.
    auto a = ReadEmby<ConditionsPropertyCondition>(R"({"Value":{"a":1}})");
    auto b = ReadEmby<ConditionsPropertyCondition>(R"({"Value":{"a":1}})");
    EXPECT_TRUE(json::Equals(a, b));
    EXPECT_NE(json::ToText(a).find(R"(  Value: {"a":1})"), std::string::npos);
}

// Whole documents of the DLNA, codec and live-TV records, written in wire order: each reads and writes back to
// the same text, and survives the program's own form (nulls written, enumerations as numbers) unchanged.
struct DocumentCase {
    const char* Name;
    // One signature for all record types: each row stores the RoundTrip instance for its own type.
    // The flag selects the extra pass through the program's own form.
    std::function<std::string(std::string_view, bool ownForm)> RoundTrip;
    const char* Json;
};

// Reads the text as T and writes it again in the compact Emby form. With ownForm it first goes
// through ServerItemContract and back, comparing equality, hash and text form on the way. Both
// paths end in the Emby form, so the caller can compare either result with the same source text.
template <class T>
std::string RoundTrip(std::string_view text, bool ownForm) {
    T record = ReadEmby<T>(text);
    if (!ownForm) return Compact(record);
    // The same contract must be used for writing and reading, as this form differs from Emby's in
    // its nulls and enumerations.
    T again = json::Read<T>(json::Write(record, json::ServerItemContract), json::ServerItemContract);
    EXPECT_TRUE(json::Equals(record, again));
    EXPECT_EQ(json::Hash(record), json::Hash(again));
    EXPECT_EQ(json::ToText(record), json::ToText(again));
    return Compact(again);
}

TEST(EmbySchemaRecords, DlnaCodecAndLiveTvDocumentsRoundTrip) {
    const std::vector<DocumentCase> cases = {
        {"DlnaProfilesDlnaProfile", &RoundTrip<DlnaProfilesDlnaProfile>,
         R"({"Type":"User","Path":"/config/dlna/tv.xml","MaxAlbumArtWidth":480,"FriendlyName":"Living room TV",)"
         R"("EnableAlbumArtInDidl":false,"TimelineOffsetSeconds":0,"Identification":{"FriendlyName":"TV.*",)"
         R"("Manufacturer":"Maker","Headers":[{"Name":"User-Agent","Value":"DLNADOC/1.50","Match":"Substring"},null]},)"
         R"("ProtocolInfoDetection":{"EnabledForVideo":true,"EnabledForPhotos":false},"Name":"TV","Id":"p1",)"
         R"("MaxStreamingBitrate":120000000000,"DeclaredFeatures":[],"DirectPlayProfiles":[{"Container":"mkv,mp4",)"
         R"("VideoCodec":"h264","Type":"Video"}],"CodecProfiles":[{"Type":"VideoAudio","Conditions":[{"Condition":)"
         R"("LessThanEqual","Property":"AudioChannels","Value":"6","IsRequired":false}],"Codec":"aac"}]})"},
        {"VideoCodecBase", &RoundTrip<VideoCodecBase>,
         R"({"CodecDeviceInfo":{"Capabilities":{"SupportsHwUpload":true,"Supports10BitProcessing":false},"Adapter":0,)"
         R"("Name":"Intel","DriverVersion":{"Major":23,"Minor":1},"VendorId":32902,"HardwareContextFramework":"VaApi",)"
         R"("DevPath":"/dev/dri/renderD128"},"CodecKind":"Video","MediaTypeName":"H.264","VideoMediaType":"H264",)"
         R"("MaxWidth":4096,"MaxBitRate":{"bps":1500,"kbps":1.5,"Mbps":0.0015},"SupportedColorFormats":["Yuv420p",999],)"
         R"("SupportedColorFormatStrings":["nv12",null],"ProfileAndLevelInformation":[{"Profile":{"ShortName":"High",)"
         R"("BitDepths":[8,10]},"Level":{"ShortName":"4.1","MaxBitRate":{"bps":50000000},"ResolutionRates":[{"Width":1920,)"
         R"("Height":1080,"FrameRate":29.97,"Resolution":{"Width":1920,"Height":1080}}]}},null],"Id":"h264_vaapi",)"
         R"("Direction":"Decoder","IsHardwareCodec":true,"SecondaryFramework":0,"DefaultPriority":100})"},
        {"LiveTvTimerInfoDto", &RoundTrip<LiveTvTimerInfoDto>,
         R"({"Status":"InProgress","SeriesTimerId":"st1","RunTimeTicks":36000000000,"ProgramInfo":{"Name":"News",)"
         R"("Id":"prog1","SyncStatus":0,"Video3DFormat":0,"Type":"Program","ImageOrientation":0,"TimerType":0},"TimerType":"Program","Id":"t1","ChannelId":"c7","Name":"News at nine",)"
         R"("StartDate":"2024-05-06T21:00:00+02:00","EndDate":"2024-05-06T19:30:00+00:00","Priority":0,"PrePaddingSeconds":60,)"
         R"("IsPrePaddingRequired":true,"ParentBackdropImageTags":[],"KeepUntil":"UntilWatched"})"},
        {"LiveTvSeriesTimerInfoDto", &RoundTrip<LiveTvSeriesTimerInfoDto>,
         R"({"RecordAnyTime":false,"KeepUpTo":5,"RecordNewOnly":true,"ChannelIds":["c7","c8"],)"
         R"("Days":["Monday","Saturday",9],"ImageTags":{"Primary":"tag1","Thumb":null},"SeriesId":"s1",)"
         R"("Keywords":[{"KeywordType":"EpisodeTitle","Keyword":"Finale"},{"KeywordType":0}],"TimerType":"Keyword",)"
         R"("Name":"Every finale","KeepUntil":"UntilDate"})"},
        {"QueryResultApiEpgRow", &RoundTrip<QueryResultApiEpgRow>,
         // An item always carries its enumerations.
         R"({"Items":[{"Channel":{"Name":"Seven","Id":"c7","SyncStatus":0,"Video3DFormat":0,"ChannelNumber":"7",)"
         R"("ImageOrientation":0,"TimerType":0},"Programs":[{"Name":"News","Id":"p1","SyncStatus":0,"Video3DFormat":0,)"
         R"("ImageOrientation":0,"StartDate":"2024-05-06T19:00:00+00:00","TimerType":0},null]}],"TotalRecordCount":1})"},
        {"LiveTvTunerHostInfo", &RoundTrip<LiveTvTunerHostInfo>,
         R"({"Id":"h1","Url":"http://192.168.1.20:5004","Type":"hdhomerun","ImportFavoritesOnly":false,)"
         R"("AllowHWTranscoding":true,"TunerCount":4,"ProviderOptions":"{\u0022a\u0022:1}","DataVersion":2})"},
    };
    for (const auto& c : cases) {
        // Names the record type for failures raised inside RoundTrip as well, which knows nothing
        // of the table.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.RoundTrip(c.Json, false), c.Json);
        EXPECT_EQ(c.RoundTrip(c.Json, true), c.Json);
    }
    // What the reading kept, by kind: nested records, list entries, enumerations by name and by number.
    auto profile = ReadEmby<DlnaProfilesDlnaProfile>(cases[0].Json);
    EXPECT_EQ(profile.Type, DlnaProfilesDeviceProfileType::User);
    EXPECT_EQ((*profile.Identification->Headers)[0]->Match, DlnaProfilesHeaderMatchType::Substring);
    EXPECT_FALSE((*profile.Identification->Headers)[1]);
    // 120000000000 does not fit in 32 bits, so the member has to be 64 bits wide.
    EXPECT_EQ(profile.MaxStreamingBitrate, 120000000000);
    auto codec = ReadEmby<VideoCodecBase>(cases[1].Json);
    EXPECT_EQ(codec.CodecDeviceInfo->HardwareContextFramework, SecondaryFrameworks::VaApi);
    // The number has no matching name, yet it is kept as it came instead of being dropped or reset
    // to 0.
    EXPECT_EQ(static_cast<int>((*codec.SupportedColorFormats)[1]), 999);
    EXPECT_EQ(codec.MaxBitRate->kbps, 1.5);
    auto timer = ReadEmby<LiveTvTimerInfoDto>(cases[2].Json);
    EXPECT_EQ(timer.Status, LiveTvRecordingStatus::InProgress);
    EXPECT_EQ(timer.ProgramInfo->Id, "prog1");
}

// This document has spaces and a key the record does not know, so it cannot be compared with its
// own source text. It is read, written and read again, and the two records are compared. The
// "Unknown" object is skipped without an error.
TEST(EmbySchemaRecords, LibraryDocumentRoundTrips) {
    auto folders = ReadEmby<QueryResultVirtualFolderInfo>(R"({
        "Items": [{
            "Name": "Movies", "Locations": ["/srv/movies"], "CollectionType": "movies", "RefreshProgress": 12.5,
            "LibraryOptions": {
                "EnablePhotos": true, "MinResumePct": 5,
                "PathInfos": [{"Path": "/srv/movies", "NetworkPath": "\\\\nas\\movies", "Username": "u", "Password": "p"}],
                "TypeOptions": [{"Type": "Movie", "ImageOptions": [{"Type": "Backdrop", "Limit": 3}]}],
                "Unknown": {"x": [1, 2]}
            }
        }],
        "TotalRecordCount": 1
    })");
    // Stops the test if the list has any other size, because the next line dereferences its first
    // entry.
    ASSERT_EQ(folders.Items->size(), 1u);
    // A reference into folders, so folders must stay alive and unchanged while options is in use.
    const auto& options = *(*folders.Items)[0]->LibraryOptions;
    EXPECT_EQ(options.MinResumePct, 5);
    // The JSON escapes are undone by the read: the stored path is \\nas\movies, with two leading
    // backslashes.
    EXPECT_EQ((*options.PathInfos)[0]->NetworkPath, "\\\\nas\\movies");
    EXPECT_EQ((*(*options.TypeOptions)[0]->ImageOptions)[0]->Type, ImageType::Backdrop);
    auto again = ReadEmby<QueryResultVirtualFolderInfo>(json::Write(folders, json::EmbyContract));
    EXPECT_TRUE(json::Equals(folders, again));
    EXPECT_EQ(json::Hash(folders), json::Hash(again));

    // Numbers are never read from text here.
    EXPECT_THROW(ReadEmby<LibraryOptions>(R"({"MinResumePct":"5"})"), json::JsonError);
    // Null is accepted for optional members, but an enumeration has no absent state to hold it, so
    // the read fails instead of falling back to 0.
    EXPECT_THROW(ReadEmby<LiveTvTimerInfoDto>(R"({"Status":null})"), json::JsonError);
}

}  // namespace
