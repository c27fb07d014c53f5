// The Emby wire form of the records: empty records, request bodies, lenient and strict reading.
#include <functional>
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

// Lines joined with CR LF, as the Emby wire writes them.
std::string Crlf(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (auto line : lines) {
        if (!out.empty()) out += "\r\n";
        out += line;
    }
    return out;
}

// ---- Empty records ----

struct EmptyCase {
    const char* Name;
    std::function<std::string()> Write;
    const char* Json;
};

TEST(EmbyRecords, EmptyRecordsWriteOnlyTheirEnumerationsAsZero) {
    const std::vector<EmptyCase> cases = {
        {"BaseItemDto", [] { return Compact(BaseItemDto{}); },
         R"({"SyncStatus":0,"Video3DFormat":0,"ImageOrientation":0,"TimerType":0})"},
        {"BaseItemPerson", [] { return Compact(BaseItemPerson{}); }, R"({"Type":0})"},
        {"ChapterInfo", [] { return Compact(ChapterInfo{}); }, R"({"MarkerType":0})"},
        {"AllThemeMediaResult", [] { return Compact(AllThemeMediaResult{}); }, "{}"},
        {"ApiTagItem", [] { return Compact(ApiTagItem{}); }, "{}"},
        {"ImageOption", [] { return Compact(ImageOption{}); }, R"({"Type":0})"},
        {"PlaybackInfoRequest", [] { return Compact(PlaybackInfoRequest{}); }, "{}"},
        {"PlaybackInfoResponse", [] { return Compact(PlaybackInfoResponse{}); }, R"({"ErrorCode":0})"},
        {"UserDto", [] { return Compact(UserDto{}); }, R"({"ConnectLinkType":0,"UserItemShareLevel":0})"},
        {"DeviceProfile", [] { return Compact(DeviceProfile{}); }, "{}"},
        {"DirectPlayProfile", [] { return Compact(DirectPlayProfile{}); }, R"({"Type":0})"},
        {"TranscodingProfile", [] { return Compact(TranscodingProfile{}); },
         R"({"Type":0,"TranscodeSeekInfo":0,"Context":0})"},
        {"ProfileCondition", [] { return Compact(ProfileCondition{}); }, R"({"Condition":0,"Property":0})"},
        {"SubtitleProfile", [] { return Compact(SubtitleProfile{}); }, R"({"Method":0})"},
        {"FeatureInfo", [] { return Compact(FeatureInfo{}); }, R"({"FeatureType":0})"},
        {"TranscodingInfo", [] { return Compact(TranscodingInfo{}); }, "{}"},
        {"TupleDoubleDouble", [] { return Compact(TupleDoubleDouble{}); }, "{}"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Write(), c.Json) << c.Name;
}

TEST(EmbyRecords, HashAndTextFollowTheRecordConventions) {
    EXPECT_EQ(json::Hash(DirectPlayProfile{}), 2419);
    EXPECT_EQ(json::Hash(DirectPlayProfile{.Type = DlnaProfileType::Video}), 2421);
    EXPECT_EQ(json::Hash(UserDto{}), 142721);
    ProfileCondition condition{.Condition = ProfileConditionType::LessThanEqual,
                               .Property = ProfileConditionValue::VideoBitrate};
    EXPECT_EQ(json::Hash(condition), 142721 + 3 * 59 + 9);
    EXPECT_EQ(json::ToText(NameIdPair{}), "class NameIdPair {\n  Name: \n  Id: \n}\n");

    AuthenticateUserByName signIn{.Username = "ann", .Pw = "secret-pw"};
    std::string text = json::ToText(signIn);
    EXPECT_EQ(text.find("secret-pw"), std::string::npos);
    EXPECT_NE(text.find("  Username: ann\n"), std::string::npos);
    AuthenticationAuthenticationResult result;
    result.AccessToken = "tok-123";
    EXPECT_EQ(json::ToText(result).find("tok-123"), std::string::npos);
}

// ---- The item record ----

TEST(EmbyRecords, ItemReadsByExactKeysAndSkipsIgnoredOnes) {
    auto item = ReadEmby<BaseItemDto>(R"({"Name":"A","LocationType":"Remote","AdditionalArgs":"x","name":"B"})");
    EXPECT_EQ(item.Name, "A");
    EXPECT_EQ(item.LocationType, LocationType{});
    EXPECT_FALSE(item.AdditionalArgs);

    item.AdditionalArgs = "Series";
    item.LocationType = LocationType::Virtual;
    std::string written = Compact(item);
    EXPECT_EQ(written.find("AdditionalArgs"), std::string::npos);
    EXPECT_EQ(written.find("LocationType"), std::string::npos);

    BaseItemDto other = item;
    other.AdditionalArgs = "Movie";
    EXPECT_TRUE(json::Equals(item, other));  // AdditionalArgs is not compared
    other.LocationType = LocationType::FileSystem;
    EXPECT_FALSE(json::Equals(item, other));
}

TEST(EmbyRecords, ItemWritesMembersInDeclarationOrder) {
    BaseItemDto item;
    item.Type = "Movie";
    item.Id = "42";
    item.Name = "";
    item.Genres.emplace();
    std::string written = Compact(item);
    EXPECT_EQ(written, R"({"Name":"","Id":"42","SyncStatus":0,"Video3DFormat":0,"Genres":[],"Type":"Movie",)"
                       R"("ImageOrientation":0,"TimerType":0})");
}

TEST(EmbyRecords, ItemRoundTripsANestedCurrentProgramToBothDepths) {
    BaseItemDto item;
    item.Name = "channel";
    item.CurrentProgram = std::make_shared<BaseItemDto>();
    item.CurrentProgram->Name = "show";
    item.CurrentProgram->CurrentProgram = std::make_shared<BaseItemDto>();
    item.CurrentProgram->CurrentProgram->Name = "next";
    auto back = ReadEmby<BaseItemDto>(json::Write(item, json::EmbyContract));
    ASSERT_TRUE(back.CurrentProgram && back.CurrentProgram->CurrentProgram);
    EXPECT_EQ(back.CurrentProgram->CurrentProgram->Name, "next");
    EXPECT_TRUE(json::Equals(item, back));
    EXPECT_EQ(json::Hash(item), json::Hash(back));
}

TEST(EmbyRecords, ServerFixtureWithUnknownKeysDatesAndNullElements) {
    auto item = ReadEmby<BaseItemDto>(R"({
        "Name": "Film", "ServerId": "s1", "Id": "1001",
        "FutureField": {"deep": [1, {"x": [null, true]}], "more": {"a": {}}},
        "EndDate": "2024-05-06T07:08:09.1234567Z",
        "PremiereDate": "2019-01-02T00:00:00.0000000+08:00",
        "Genres": ["Drama", null, "Crime"],
        "People": [{"Name": "P", "Id": "9", "Type": "Actor", "Role": "R"}, null],
        "Studios": [{"Name": "S", "Id": "42"}, {"Name": "T", "Id": 43}, {"Name": "U", "Id": ""}],
        "SyncStatus": "Synced", "Video3DFormat": "mvc", "ImageOrientation": 5,
        "UserData": {"PlaybackPositionTicks": 120000000, "Played": false, "Key": "k"},
        "ImageTags": {"Primary": "abc", "Thumb": "def"},
        "ProviderIds": {"Tmdb": "1", "tmdb": "2"},
        "RunTimeTicks": 72000000000
    })");
    EXPECT_EQ(item.Name, "Film");
    ASSERT_TRUE(item.EndDate);
    EXPECT_EQ(item.EndDate->ToIso(), "2024-05-06T07:08:09.1234567+00:00");
    EXPECT_EQ(item.PremiereDate->OffsetMinutes, 480);
    ASSERT_TRUE(item.Genres);
    ASSERT_EQ(item.Genres->size(), 3u);
    EXPECT_FALSE((*item.Genres)[1]);
    EXPECT_EQ((*item.People)[0]->Type, PersonType::Actor);
    EXPECT_FALSE((*item.People)[1]);
    EXPECT_EQ((*item.Studios)[0]->Id, 42);
    EXPECT_EQ((*item.Studios)[1]->Id, 43);
    EXPECT_FALSE((*item.Studios)[2]->Id);
    EXPECT_EQ(item.SyncStatus, SyncJobItemStatus::Synced);
    EXPECT_EQ(item.Video3DFormat, Video3DFormat::MVC);
    EXPECT_EQ(item.ImageOrientation, DrawingImageOrientation::LeftTop);
    EXPECT_EQ(item.UserData->PlaybackPositionTicks, 120000000);
    EXPECT_EQ(item.ProviderIds->size(), 2u);  // keys differing in case stay apart
    EXPECT_EQ(item.RunTimeTicks, 72000000000);

    // Written back: names for enumerations, ids as numbers, the null element kept.
    std::string written = Compact(item);
    EXPECT_NE(written.find(R"("Genres":["Drama",null,"Crime"])"), std::string::npos);
    EXPECT_NE(written.find(R"({"Name":"S","Id":42})"), std::string::npos);
    EXPECT_NE(written.find(R"("Video3DFormat":"MVC")"), std::string::npos);
    EXPECT_EQ(written.find("FutureField"), std::string::npos);
}

TEST(EmbyRecords, EnumerationsReadNamesNumbersAndDigitTexts) {
    for (const char* text : {R"({"PlayMethod":"DirectStream"})", R"({"PlayMethod":" directstream "})",
                             R"({"PlayMethod":"2"})", R"({"PlayMethod":2})"})
        EXPECT_EQ(ReadEmby<PlayerStateInfo>(text).PlayMethod, PlayMethod::DirectStream) << text;
    // A number that names no member is kept and written back as that number.
    auto state = ReadEmby<PlayerStateInfo>(R"({"PlayMethod":9})");
    EXPECT_NE(Compact(state).find(R"("PlayMethod":9)"), std::string::npos);
}

// ---- Malformed documents fail with the path of the fault ----

struct FaultCase {
    const char* Json;
    const char* Path;
};

TEST(EmbyRecords, MalformedPagesFailWithAClearPath) {
    const std::vector<FaultCase> cases = {
        {R"({"Items":[{"IndexNumber":"3"}]})", "$.Items[0].IndexNumber"},
        {R"({"Items":[{},{"SyncStatus":null}]})", "$.Items[1].SyncStatus"},
        {R"({"Items":[{"SyncStatus":"Bogus"}]})", "$.Items[0].SyncStatus"},
        {R"({"Items":[{"EndDate":"yesterday"}]})", "$.Items[0].EndDate"},
        {R"({"Items":[{"Studios":[{"Id":"4 2"}]}]})", "$.Items[0].Studios[0].Id"},
        {R"({"Items":[{"IndexNumber":3000000000}]})", "$.Items[0].IndexNumber"},
        {R"({"Items":[{"Genres":"Drama"}]})", "$.Items[0].Genres"},
        {R"({"TotalRecordCount":1.5})", "$.TotalRecordCount"},
        {R"({"Items":[{"UserData":{"Played":"yes"}}]})", "$.Items[0].UserData.Played"},
        {R"({"Items":[{"MediaSources":[{"MediaStreams":[{"Type":"Hologram"}]}]}]})",
         "$.Items[0].MediaSources[0].MediaStreams[0].Type"},
    };
    for (const auto& c : cases) {
        try {
            ReadEmby<QueryResultBaseItemDto>(c.Json);
            ADD_FAILURE() << "read succeeded: " << c.Json;
        } catch (const json::JsonError& e) {
            EXPECT_EQ(e.Path(), c.Path) << c.Json << " -> " << e.what();
        }
    }
}

TEST(EmbyRecords, NullableMembersAcceptNull) {
    auto item = ReadEmby<BaseItemDto>(R"({"CanDelete":null,"Name":null,"People":null})");
    EXPECT_FALSE(item.CanDelete);
    EXPECT_FALSE(item.Name);
    EXPECT_FALSE(item.People);
    EXPECT_THROW(ReadEmby<BaseItemDto>("[]"), json::JsonError);
}

// ---- Lenient long ids ----

struct LongCase {
    const char* Id;
    std::optional<std::int64_t> Value;
    const char* Error;  // start of the error message, or nullptr
};

TEST(EmbyRecords, FlexibleLongIdsReadNumbersAndNumericText) {
    const std::vector<LongCase> cases = {
        {"42", 42, nullptr},
        {"-7", -7, nullptr},
        {"9223372036854775807", INT64_MAX, nullptr},
        {R"("42")", 42, nullptr},
        {R"(" 42 ")", 42, nullptr},
        {R"("+42")", 42, nullptr},
        {R"("-42")", -42, nullptr},
        {R"("")", std::nullopt, nullptr},
        {"null", std::nullopt, nullptr},
        {"9223372036854775808", std::nullopt, "Number too large for Int64."},
        {"1.5", std::nullopt, "Number too large for Int64."},
        {"1e3", std::nullopt, "Number too large for Int64."},
        {R"("4 2")", std::nullopt, "Unable to convert \"4 2\" to Int64."},
        {R"("42.0")", std::nullopt, "Unable to convert \"42.0\" to Int64."},
        {R"("1,000")", std::nullopt, "Unable to convert \"1,000\" to Int64."},
        {R"("0x2A")", std::nullopt, "Unable to convert \"0x2A\" to Int64."},
        {R"("99999999999999999999")", std::nullopt, "Unable to convert \"99999999999999999999\" to Int64."},
        {"true", std::nullopt, "Unexpected token True when parsing a long."},
        {"{}", std::nullopt, "Unexpected token StartObject when parsing a long."},
        {"[]", std::nullopt, "Unexpected token StartArray when parsing a long."},
    };
    for (const auto& c : cases) {
        std::string doc = std::string(R"({"Name":"n","Id":)") + c.Id + "}";
        if (c.Error) {
            try {
                ReadEmby<NameLongIdPair>(doc);
                ADD_FAILURE() << "read succeeded: " << doc;
            } catch (const json::JsonError& e) {
                EXPECT_EQ(e.Description(), c.Error) << doc;
                EXPECT_EQ(e.Path(), "$.Id");
            }
        } else {
            EXPECT_EQ(ReadEmby<NameLongIdPair>(doc).Id, c.Value) << doc;
        }
    }
    EXPECT_EQ(Compact(ReadEmby<NameLongIdPair>(R"({"Id":" 123 "})")), R"({"Id":123})");
}

TEST(EmbyRecords, ChapterTicksInTextAreNotReadLeniently) {
    EXPECT_THROW(ReadEmby<ChapterInfo>(R"({"MarkerType":"IntroStart","StartPositionTicks":"10"})"), json::JsonError);
    EXPECT_EQ(Compact([] { ChapterInfo c; c.StartPositionTicks = 0; return c; }()), R"({"StartPositionTicks":0,"MarkerType":0})");
}

// ---- Request bodies, byte for byte ----

PlaybackInfoRequest PlaybackRequest() {
    PlaybackInfoRequest request;
    request.Id = "1001";
    request.UserId = "u1";
    request.AudioStreamIndex = 1;
    DeviceProfile profile;
    profile.MaxStreamingBitrate = 200000000;
    profile.MusicStreamingTranscodingBitrate = 200000000;
    profile.MaxStaticMusicBitrate = 200000000;
    profile.DirectPlayProfiles.emplace();
    profile.DirectPlayProfiles->push_back(DirectPlayProfile{.Type = DlnaProfileType::Video});
    profile.DirectPlayProfiles->push_back(DirectPlayProfile{.Type = DlnaProfileType::Audio});
    request.DeviceProfile = profile;
    return request;
}

TEST(EmbyRecords, PlaybackInformationRequestBody) {
    EXPECT_EQ(json::Write(PlaybackRequest(), json::EmbyContract),
              Crlf({"{",
                    "  \"Id\": \"1001\",",
                    "  \"UserId\": \"u1\",",
                    "  \"AudioStreamIndex\": 1,",
                    "  \"DeviceProfile\": {",
                    "    \"MaxStreamingBitrate\": 200000000,",
                    "    \"MusicStreamingTranscodingBitrate\": 200000000,",
                    "    \"MaxStaticMusicBitrate\": 200000000,",
                    "    \"DirectPlayProfiles\": [",
                    "      {",
                    "        \"Type\": \"Video\"",
                    "      },",
                    "      {",
                    "        \"Type\": \"Audio\"",
                    "      }",
                    "    ]",
                    "  }",
                    "}"}));
}

TEST(EmbyRecords, SessionReportBodies) {
    PlaybackStartInfo start;
    start.NowPlayingQueue.emplace();
    start.NowPlayingQueue->push_back(QueueItem{.Id = 1001, .PlaylistItemId = "playlistItem0"});
    start.PlaylistIndex = 0;
    start.PlaylistLength = 1;
    start.PlayMethod = PlayMethod::DirectStream;
    start.PlaySessionId = "ps1";
    start.ItemId = "1001";
    start.MediaSourceId = "";
    start.PositionTicks = 123450000;
    EXPECT_EQ(json::Write(start, json::EmbyContract),
              Crlf({"{",
                    "  \"NowPlayingQueue\": [",
                    "    {",
                    "      \"Id\": 1001,",
                    "      \"PlaylistItemId\": \"playlistItem0\"",
                    "    }",
                    "  ],",
                    "  \"PlaylistIndex\": 0,",
                    "  \"PlaylistLength\": 1,",
                    "  \"EventName\": 0,",
                    "  \"PlayMethod\": \"DirectStream\",",
                    "  \"RepeatMode\": 0,",
                    "  \"SleepTimerMode\": 0,",
                    "  \"PlaySessionId\": \"ps1\",",
                    "  \"ItemId\": \"1001\",",
                    "  \"MediaSourceId\": \"\",",
                    "  \"PositionTicks\": 123450000",
                    "}"}));

    PlaybackProgressInfo progress;
    progress.CanSeek = true;
    progress.PlaylistIndex = 0;
    progress.PlaylistLength = 1;
    progress.EventName = ProgressEvent::TimeUpdate;
    progress.PlayMethod = PlayMethod::DirectStream;
    progress.ItemId = "1001";
    progress.MediaSourceId = "ms1";
    progress.PositionTicks = 0;
    EXPECT_EQ(Compact(progress),
              R"({"CanSeek":true,"PlaylistIndex":0,"PlaylistLength":1,"EventName":"TimeUpdate",)"
              R"("PlayMethod":"DirectStream","RepeatMode":0,"SleepTimerMode":0,"ItemId":"1001",)"
              R"("MediaSourceId":"ms1","PositionTicks":0})");

    PlaybackStopInfo stop;
    stop.PlaySessionId = "ps1";
    stop.ItemId = "1001";
    stop.MediaSourceId = "ms1";
    stop.PositionTicks = 72000000000;
    EXPECT_EQ(Compact(stop), R"({"PlaySessionId":"ps1","ItemId":"1001","MediaSourceId":"ms1","PositionTicks":72000000000})");
}

TEST(EmbyRecords, SignInRequestBodyEscapesHtmlSensitiveCharacters) {
    AuthenticateUserByName signIn{.Username = "ann", .Pw = "p<&>\"'+w\xC3\xA9"};
    EXPECT_EQ(json::Write(signIn, json::EmbyContract),
              Crlf({"{", "  \"Username\": \"ann\",", "  \"Pw\": \"p\\u003C\\u0026\\u003E\\u0022\\u0027\\u002Bw\\u00E9\"",
                    "}"}));
    EXPECT_EQ(Compact(AuthenticateUserByName{.Username = "ann"}), R"({"Username":"ann"})");
}

// ---- The session inside a sign-in result ----

TEST(EmbyRecords, SignInResultReadsUnknownNamesInTheSessionAsZero) {
    auto result = ReadEmby<AuthenticationAuthenticationResult>(R"({
        "User": {"Name": "ann", "Id": "u1", "ConnectLinkType": "Guest"},
        "SessionInfo": {"Id": "s1", "PlayState": {"PlayMethod": "Teleport", "RepeatMode": "RepeatAll"},
                        "TranscodingInfo": {"TranscodeReasons": ["ContainerNotSupported", "FromTheFuture"]}},
        "AccessToken": "tok", "ServerId": "srv"
    })");
    EXPECT_EQ(result.AccessToken, "tok");
    EXPECT_EQ(result.User->ConnectLinkType, ConnectUserLinkType::Guest);
    ASSERT_TRUE(result.SessionInfo);
    EXPECT_EQ(result.SessionInfo->Id, "s1");
    EXPECT_EQ(result.SessionInfo->PlayState->PlayMethod, PlayMethod{});
    EXPECT_EQ(result.SessionInfo->PlayState->RepeatMode, RepeatMode::RepeatAll);
    const auto& reasons = *result.SessionInfo->TranscodingInfo->TranscodeReasons;
    ASSERT_EQ(reasons.size(), 2u);
    EXPECT_EQ(reasons[0], TranscodeReason::ContainerNotSupported);
    EXPECT_EQ(static_cast<int>(reasons[1]), 0);
}

TEST(EmbyRecords, SignInResultReadsManyUnknownNamesInTheSession) {
    // A newer server may send many names this build does not know: far more than a few dozen.
    std::string reasons;
    for (int i = 0; i < 5000; ++i) {
        if (i > 0) reasons += ',';
        reasons += i % 2 ? "\"Future" : "\"Later";
        reasons += std::to_string(i);
        reasons += '"';
    }
    auto result = ReadEmby<AuthenticationAuthenticationResult>(
        R"({"SessionInfo": {"Id": "s1", "PlayState": {"PlayMethod": "Teleport", "RepeatMode": "Spiral"},
                            "TranscodingInfo": {"TranscodeReasons": [)" + reasons + R"(, "ContainerNotSupported"]}},
            "AccessToken": "tok"})");
    EXPECT_EQ(result.AccessToken, "tok");
    ASSERT_TRUE(result.SessionInfo);
    EXPECT_EQ(result.SessionInfo->PlayState->RepeatMode, RepeatMode{});
    const auto& read = *result.SessionInfo->TranscodingInfo->TranscodeReasons;
    ASSERT_EQ(read.size(), 5001u);
    EXPECT_EQ(static_cast<int>(read[4999]), 0);
    EXPECT_EQ(read[5000], TranscodeReason::ContainerNotSupported);
    // The lenient reading ends with the session: an unknown name after it still fails.
    EXPECT_THROW(ReadEmby<AuthenticationAuthenticationResult>(
                     R"({"SessionInfo": {"PlayState": {"PlayMethod": "Teleport"}}, "User": {"ConnectLinkType": "Alien"}})"),
                 json::JsonError);
}

TEST(EmbyRecords, SignInResultStaysStrictOutsideTheSession) {
    // The user record is used: an unknown name there still fails.
    EXPECT_THROW(ReadEmby<AuthenticationAuthenticationResult>(R"({"User":{"ConnectLinkType":"Alien"}})"),
                 json::JsonError);
    // Inside the session, faults other than unknown names still fail.
    EXPECT_THROW(ReadEmby<AuthenticationAuthenticationResult>(R"({"SessionInfo":{"PlayState":{"PositionTicks":"x"}}})"),
                 json::JsonError);
    // The same session read alone is strict.
    EXPECT_THROW(ReadEmby<SessionSessionInfo>(R"({"PlayState":{"PlayMethod":"Teleport"}})"), json::JsonError);
}

}  // namespace
