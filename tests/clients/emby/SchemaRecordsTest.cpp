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

json::DateTimeOffset At(int hour, int offsetMinutes) {
    return json::DateTimeOffset::FromParts(2024, 5, 6, hour, 0, 0, 0, offsetMinutes);
}

// ---- New records: only their enumerations are written, as numbers ----

struct FormCase {
    const char* Name;
    std::function<std::string()> Write;
    const char* Json;
};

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

TEST(EmbySchemaRecords, PresentFalseZeroAndEmptyMembersAreWritten) {
    LibraryOptions options;
    options.EnablePhotos = false;
    options.MinResumePct = 0;
    options.IgnoreFileExtensions.emplace();
    options.PathInfos.emplace();
    options.PathInfos->push_back(MediaPathInfo{.Path = "/media"});
    options.PathInfos->push_back(std::nullopt);
    EXPECT_EQ(Compact(options), R"({"EnablePhotos":false,"PathInfos":[{"Path":"/media"},null],)"
                                R"("IgnoreFileExtensions":[],"MinResumePct":0})");

    TranscodingProfile transcoding;
    transcoding.MaxAudioChannels = "6";
    EXPECT_EQ(Compact(transcoding), R"({"Type":0,"TranscodeSeekInfo":0,"Context":0,"MaxAudioChannels":"6"})");

    SeriesInfo series;
    series.Name = "Show";
    series.DisplayOrder = SeriesDisplayOrder::Dvd;
    series.EpisodeAirDate = At(12, 120);
    EXPECT_EQ(Compact(series), R"({"EpisodeAirDate":"2024-05-06T12:00:00+02:00","DisplayOrder":"Dvd","Name":"Show"})");
}

// ---- Hash: 41, then h * 59 + each present member, enumerations always ----

struct HashCase {
    const char* Name;
    std::function<std::int32_t()> Hash;
    std::int64_t Expected;
};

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
             return json::Hash(TranscodingProfile{.Type = DlnaProfileType::Video,
                                                  .TranscodeSeekInfo = TranscodeSeekInfo::Auto,
                                                  .Context = EncodingContext::Streaming});
         },
         ((2419 + 2) * 59 + 1) * 59 + 1},
        {"ProfileCondition Equals, Width",
         [] {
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
    for (const auto& c : cases) EXPECT_EQ(c.Hash(), static_cast<std::int32_t>(c.Expected)) << c.Name;
}

TEST(EmbySchemaRecords, EqualRecordsWithDistinctListsHashAlike) {
    auto options = [](std::vector<std::string> paths) {
        LibraryOptions o;
        o.PathInfos.emplace();
        for (auto& p : paths) o.PathInfos->push_back(MediaPathInfo{.Path = p});
        return o;
    };
    LibraryOptions a = options({"/a", "/b"}), b = options({"/a", "/b"}), swapped = options({"/b", "/a"});
    EXPECT_TRUE(json::Equals(a, b));
    EXPECT_EQ(json::Hash(a), json::Hash(b));
    EXPECT_FALSE(json::Equals(a, swapped));

    // A present empty list differs from an absent one.
    LibraryOptions empty;
    empty.IgnoreFileExtensions.emplace();
    EXPECT_FALSE(json::Equals(empty, LibraryOptions{}));

    // Equal maps of text, in one order, hash alike.
    LiveTvSeriesTimerInfoDto x, y;
    x.ImageTags.emplace();
    x.ImageTags->Set("Primary", "p1");
    y.ImageTags.emplace();
    y.ImageTags->Set("Primary", "p1");
    EXPECT_TRUE(json::Equals(x, y));
    EXPECT_EQ(json::Hash(x), json::Hash(y));
}

TEST(EmbySchemaRecords, DateTimesCompareAndHashByInstant) {
    LiveTvGuideInfo noonAtTwo{.StartDate = At(12, 120)};
    LiveTvGuideInfo tenAtUtc{.StartDate = At(10, 0)};
    LiveTvGuideInfo elevenAtUtc{.StartDate = At(11, 0)};
    EXPECT_TRUE(json::Equals(noonAtTwo, tenAtUtc));
    EXPECT_EQ(json::Hash(noonAtTwo), json::Hash(tenAtUtc));
    EXPECT_NE(Compact(noonAtTwo), Compact(tenAtUtc));  // each keeps its own offset on the wire
    EXPECT_FALSE(json::Equals(noonAtTwo, elevenAtUtc));

    auto back = ReadEmby<LiveTvGuideInfo>(R"({"StartDate":"2024-05-06T12:00:00+02:00"})");
    EXPECT_EQ(back.StartDate->OffsetMinutes, 120);
    EXPECT_TRUE(json::Equals(back, tenAtUtc));
}

TEST(EmbySchemaRecords, DoublesCompareNumerically) {
    ResolutionWithRate nan1{.FrameRate = std::nan("")}, nan2{.FrameRate = std::nan("1")};
    EXPECT_TRUE(json::Equals(nan1, nan2));
    ResolutionWithRate zero{.FrameRate = 0.0}, negativeZero{.FrameRate = -0.0};
    EXPECT_TRUE(json::Equals(zero, negativeZero));
    EXPECT_EQ(json::Hash(zero), json::Hash(negativeZero));
    EXPECT_THROW(Compact(nan1), json::JsonError);
}

// ---- Text form ----

TEST(EmbySchemaRecords, TextFormListsMembersAndNestsRecords) {
    EXPECT_EQ(json::ToText(ProfileCondition{}),
              "class ProfileCondition {\n  Condition: 0\n  Property: 0\n  Value: \n  IsRequired: \n}\n");
    EXPECT_NE(json::ToText(ProfileCondition{.IsRequired = false}).find("  IsRequired: False\n"), std::string::npos);

    RemoteSearchQueryBookInfo query;
    query.SearchInfo = BookInfo{.SeriesName = "Saga"};
    query.ItemId = -3;
    std::string text = json::ToText(query);
    EXPECT_EQ(text.rfind("class RemoteSearchQueryBookInfo {\n  SearchInfo: class BookInfo {\n  SeriesName: Saga\n", 0),
              0u)
        << text;
    EXPECT_NE(text.find("  EnableAdultMetadata: \n}\n\n  ItemId: -3\n"), std::string::npos) << text;

    std::string series = json::ToText(SeriesInfo{.DisplayOrder = SeriesDisplayOrder::Dvd});
    EXPECT_NE(series.find("\n  DisplayOrder: Dvd\n"), std::string::npos);
}

struct SecretCase {
    const char* Name;
    std::function<std::string()> Text;
    std::function<std::string()> Json;
};

TEST(EmbySchemaRecords, PasswordsAreMaskedInTheTextFormOnly) {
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
        EXPECT_NE(text.find("  Password: ********\n"), std::string::npos) << c.Name;
        EXPECT_NE(c.Json().find("\"Password\":\"" + password + "\""), std::string::npos) << c.Name;
    }
    // No password: nothing after the label. Records differing only in the password differ.
    EXPECT_NE(json::ToText(MediaPathInfo{}).find("  Password: \n"), std::string::npos);
    EXPECT_FALSE(json::Equals(MediaPathInfo{.Password = "a"}, MediaPathInfo{.Password = "b"}));
}

// ---- Reading enumerations ----

struct EnumCase {
    const char* Json;
    int Type;  // -1: the read fails
};

TEST(EmbySchemaRecords, EnumerationsReadTrimmedNamesDigitsAndNumbers) {
    const std::vector<EnumCase> cases = {
        {R"("Video")", 2},  {R"("video")", 2},  {R"(" Video ")", 2}, {R"("2")", 2},
        {"2", 2},           {"7", 7},           {R"("Photo")", 3},   {R"("Videos")", -1},
        {"true", -1},       {"null", -1},       {"2.5", -1},         {R"("Audio, Video")", -1},
        {R"("")", -1},
    };
    for (const auto& c : cases) {
        std::string doc = std::string(R"({"Type":)") + c.Json + "}";
        if (c.Type < 0) {
            EXPECT_THROW(ReadEmby<DirectPlayProfile>(doc), json::JsonError) << doc;
            continue;
        }
        auto profile = ReadEmby<DirectPlayProfile>(doc);
        EXPECT_EQ(static_cast<int>(profile.Type), c.Type) << doc;
        EXPECT_FALSE(profile.Container) << doc;
    }
    // A number that names no member is written back as that number; keys match exactly.
    EXPECT_EQ(Compact(ReadEmby<DirectPlayProfile>(R"({"Type":7})")), R"({"Type":7})");
    EXPECT_EQ(ReadEmby<DirectPlayProfile>(R"({"type":"Video"})").Type, DlnaProfileType{});
    EXPECT_EQ(ReadEmby<ConditionsPropertyCondition>(R"({"ConditionType":"Enabled"})").ConditionType,
              ConditionsPropertyConditionType::Enabled);
    EXPECT_EQ(Compact(ReadEmby<EditorsEditorBase>(R"({"EditorType":21})")), R"({"EditorType":21})");
    EXPECT_EQ(Compact(ReadEmby<UIViewInfo>(R"({"ViewType":2})")), R"({"ViewType":"Dialog"})");
}

TEST(EmbySchemaRecords, LongEnumerationsKeepTheirNamesAndNumbers) {
    VideoCodecBase codec;
    codec.VideoMediaType = static_cast<VideoMediaTypes>(21);
    codec.SupportedColorFormats = std::vector<ColorFormats>{static_cast<ColorFormats>(130), ColorFormats::Yuv420p};
    std::string written = Compact(codec);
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
    ASSERT_TRUE(result.AlbumArtist && result.AlbumArtist->AlbumArtist);
    EXPECT_EQ(result.AlbumArtist->AlbumArtist->Name, "Label");
    ASSERT_EQ(result.Artists->size(), 2u);
    EXPECT_FALSE((*result.Artists)[1]);
    auto again = ReadEmby<RemoteSearchResult>(json::Write(result, json::EmbyContract));
    EXPECT_TRUE(json::Equals(result, again));
    EXPECT_EQ(json::Hash(result), json::Hash(again));
    again.AlbumArtist->AlbumArtist->Name = "Other";
    EXPECT_FALSE(json::Equals(result, again));
}

TEST(EmbySchemaRecords, UntypedMembersUseTheUnderscoreKey) {
    auto container = ReadEmby<GenericEditIEditObjectContainer>(
        R"({"_Object":{"Port":8096,"Hosts":["a"]},"Object":"ignored","DefaultObject":null,"TypeName":"Config"})");
    ASSERT_TRUE(container.Object.IsJson());
    EXPECT_EQ(container.Object.Json(), R"({"Port":8096,"Hosts":["a"]})");
    EXPECT_TRUE(container.DefaultObject.IsNull());
    EXPECT_EQ(Compact(container), R"({"_Object":{"Port":8096,"Hosts":["a"]},"TypeName":"Config"})");

    ConditionsPropertyCondition condition;
    condition.ValueCondition = AttributesValueCondition::IsGreater;
    condition.Value = json::Any::From<std::int32_t>(5);
    EXPECT_EQ(Compact(condition), R"({"ConditionType":0,"SimpleCondition":0,"ValueCondition":"IsGreater","Value":5})");
}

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
    ASSERT_EQ(folders.Items->size(), 1u);
    const auto& options = *(*folders.Items)[0]->LibraryOptions;
    EXPECT_EQ(options.MinResumePct, 5);
    EXPECT_EQ((*options.PathInfos)[0]->NetworkPath, "\\\\nas\\movies");
    EXPECT_EQ((*(*options.TypeOptions)[0]->ImageOptions)[0]->Type, ImageType::Backdrop);
    auto again = ReadEmby<QueryResultVirtualFolderInfo>(json::Write(folders, json::EmbyContract));
    EXPECT_TRUE(json::Equals(folders, again));
    EXPECT_EQ(json::Hash(folders), json::Hash(again));

    // Numbers are never read from text here.
    EXPECT_THROW(ReadEmby<LibraryOptions>(R"({"MinResumePct":"5"})"), json::JsonError);
    EXPECT_THROW(ReadEmby<LiveTvTimerInfoDto>(R"({"Status":null})"), json::JsonError);
}

}  // namespace
