/*
 * Drives the Jellyfin source and history resolvers against a fake HTTP server inside the test
 * process and checks the picked source, the stream address, the request bodies and the play
 * reports. The base fixture answers the item and report paths, while a test sets the PlaybackInfo
 * reply itself, before its resolver first loads, because a resolver keeps what it loaded. Snapshot
 * stands for the play request and deliberately knows less than the item the server returns, so a
 * title shows which of the two was used. The history fixture loads a source first, since the
 * reports carry that load's play session and media source ids.
 */
#include <gtest/gtest.h>

#include "ConnectorTestSupport.h"
#include "FakeServer.h"
#include "SignInRoads.h"
#include "app/sources/jellyfin/JellyfinMediaHistoryResolver.h"
#include "app/sources/jellyfin/JellyfinMediaSourceResolver.h"
#include "clients/jellyfin/JellyfinClient.h"

namespace rz::app::test {
namespace {

constexpr const char* kItem = "11111111-2222-3333-4444-555555555555";
constexpr const char* kSeries = "aaaaaaaa-0000-0000-0000-000000000001";
constexpr const char* kSeason = "bbbbbbbb-0000-0000-0000-000000000002";
// Both paths are built from kItem, so the handlers, the request counts and the expected addresses
// cannot drift apart when the id changes.
const std::string kInfoPath = std::string("/Items/") + kItem + "/PlaybackInfo";
const std::string kJellyfinItemPath = std::string("/Items/") + kItem;

// Writes one media source as JSON by joining strings, with no escaping, so id and name must not
// hold quotes or backslashes. The extra text goes in just before the closing brace and must
// therefore begin with a comma: ,"Bitrate":5 gives an object ending in
// "Path":"/media/a.mkv","Bitrate":5}.
std::string JellyfinSource(const std::string& id, const std::string& name, const std::string& extra = "") {
    return R"({"Id":")" + id + R"(","Name":")" + name + R"(","Container":"mkv","Path":"/media/)" + id + R"(.mkv")" +
           extra + "}";
}
std::string Info(const std::vector<std::string>& sources, const std::string& session = "jps") {
    std::string list;
    // The right side is worked out before the append, so the first source sees an empty list and
    // gets no comma; the later ones do.
    for (const auto& s : sources) list += (list.empty() ? "" : ",") + s;
    return R"({"MediaSources":[)" + list + R"(],"PlaySessionId":")" + session + R"("})";
}

class JellyfinResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        env = TestEnvironment(home.Path());
        connection.Client = TestJellyfinClient(server.Url());
        // SeriesName and the two index numbers stand only in this reply, not in the record
        // Snapshot builds. A title of "Show S1:E5 - Pilot" thus proves that the item was read
        // again from the server.
        server.OnJson("GET", kJellyfinItemPath, std::string(R"({"Id":")") + kItem + R"(","Name":"Pilot","Type":"Episode",)" +
                                            R"("SeriesName":"Show","ParentIndexNumber":1,"IndexNumber":5,"SeriesId":")" +
                                            kSeries + R"(","SeasonId":")" + kSeason + R"("})");
        // The three report paths succeed by default; a test that needs a failure registers the
        // path again with its own answer.
        for (const char* path : {"/Sessions/Playing", "/Sessions/Playing/Progress", "/Sessions/Playing/Stopped"})
            server.On("POST", path, [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    }

    // Builds a new request record on each call, so a test can change its fields without touching
    // another resolver's snapshot.
    MediaSnapshotPtr Snapshot(const std::string& type = "Episode") {
        auto snapshot = std::make_shared<MediaSnapshot>();
        snapshot->Name = "Pilot";
        snapshot->Data = json::Read<jellyfin::BaseItemDto>(
            std::string(R"({"Id":")") + kItem + R"(","Name":"Pilot","Type":")" + type + R"(","SeriesId":")" + kSeries +
                R"(","SeasonId":")" + kSeason + R"("})",
            jellyfin::JellyfinContract);
        // Config.Id begins the keys of the remembered choices, in the form id_series_Bitrate, so
        // two ids share no remembered source.
        snapshot->Config.Id = "jcfg";
        snapshot->Config.Type = ConnectorType::Jellyfin;
        // The UserId comes back in the PlaybackInfo request body. The Port does not shape the
        // stream address: that follows the client's server, which listens elsewhere.
        snapshot->Config.DetailJson = R"({"UserId":"cccccccc-0000-0000-0000-000000000003","Port":8096})";
        snapshot->Type = ConnectorType::Jellyfin;
        return snapshot;
    }

    // Members are destroyed in reverse order, so the temporary home outlives the environment that
    // was built on its path. Keep it first.
    rz::test::TempHome home;
    ResolverEnvironment env;
    FakeServer server;
    JellyfinConnection connection;
};

// Shows the order of the rules by their results: the preferred id, then the remembered title
// without regard to case, then the nearest bitrate, then the first source. For 8000000 the
// distances are 12000000 for a, 1000000 for b and 8000000 for c, whose missing bitrate counts as
// 0, so b wins.
TEST_F(JellyfinResolverTest, SourceChoiceHasNoSingleSourceOrKeywordRule) {
    struct Case {
        std::string Name;
        std::vector<std::string> Sources;
        std::string PreferId, Title;
        double Bitrate = 0;
        std::string Expected;
        // What the bitrate setting must hold afterwards. When b is picked by title it stays 0
        // although b has 7000000, so that rule stores no bitrate; the bitrate rule stores the one
        // it picked.
        double WrittenBitrate = 0;
    };
    auto a = JellyfinSource("a", "Show 1080p", R"(,"Bitrate":20000000)");
    auto b = JellyfinSource("b", "Show 720p", R"(,"Bitrate":7000000)");
    auto c = JellyfinSource("c", "Show SD");
    std::vector<Case> cases = {
        {"preferred id", {a, b, c}, "c", "", 0, "c", 0},
        {"unknown preferred id: title", {a, b, c}, "zz", "show 720p", 0, "b", 0},
        {"nearest bitrate, absent counts as 0", {a, b, c}, "", "", 8000000, "b", 7000000},
        {"one source still runs the bitrate rule", {c}, "", "", 5, "c", 0},
        {"nothing remembered: the first", {c, a}, "", "", 0, "c", 0},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        // The settings live through the whole loop, so each case gets its own config id, j1 to j5.
        // With a shared id, a title remembered for the second case would decide the third.
        std::string config = "j" + std::to_string(++n);
        server.OnJson("POST", kInfoPath, Info(k.Sources));
        if (!k.Title.empty()) env.Settings->WriteLocalSetting<std::string>(config + "_" + kSeries + "_PreferSourceTitle", k.Title);
        // A case with 0 writes no setting at all, which is how "nothing remembered" is made.
        if (k.Bitrate > 0) env.Settings->WriteLocalSetting<double>(config + "_" + kSeries + "_Bitrate", k.Bitrate);
        auto snapshot = Snapshot();
        snapshot->Config.Id = config;
        if (!k.PreferId.empty()) snapshot->PreferSourceId = k.PreferId;
        auto resolver = std::make_shared<JellyfinMediaSourceResolver>(snapshot, connection, env);
        // The list is loaded first because GetSourceInfo is a plain call that chooses among
        // sources already loaded.
        auto listed = RunTask(resolver->GetSourcesAsync());
        ASSERT_TRUE(listed) << server.Requests("POST", kInfoPath).size();
        auto chosen = resolver->GetSourceInfo();
        ASSERT_TRUE(chosen) << listed->size() << " " << listed->front().Id.value_or("?") << " " << snapshot->PreferSourceId.value_or("-");
        EXPECT_EQ(chosen->Id.value_or(""), k.Expected);
        // This is what proves the single-source case: the stored 5 has become 0, the bitrate of c,
        // so the rule ran even with nothing to choose between.
        EXPECT_EQ(env.Settings->ReadLocalSetting<double>(config + "_" + kSeries + "_Bitrate", 0.0), k.WrittenBitrate);
    }
}

TEST_F(JellyfinResolverTest, StreamAddressHeadersAndRequestBody) {
    // The two external subtitles reach their file extension by different ways: stream 3 has a
    // codec, PGSSUB, which becomes .sup, while stream 4 has none and takes .srt from its path.
    auto source = JellyfinSource("s1", "S", R"(,"RequiredHttpHeaders":{"User-Agent":"Custom"},"MediaStreams":[)"
                                    R"({"Type":"Subtitle","Index":3,"IsExternal":true,"Codec":"PGSSUB"},)"
                                    R"({"Type":"Subtitle","Index":4,"IsExternal":true,"Path":"/m/x.srt"}])");
    server.OnJson("POST", kInfoPath, Info({source}));
    auto snapshot = Snapshot();
    // -1 asks for no subtitle, which differs from leaving the index unset. It must go out in the
    // request body and also keep every listed subtitle from being the default.
    snapshot->PreferSubtitleIndex = -1;
    auto resolver = std::make_shared<JellyfinMediaSourceResolver>(snapshot, connection, env);
    auto played = Wait(resolver->GetSourceAsync());
    // The token stands in the query, no Authorization field that libmpv would carry to a redirect's host.
    EXPECT_EQ(played.Url, server.Url() + "/Videos/" + kItem +
                              "/stream.mkv?MediaSourceId=s1&DeviceId=device-1&PlaySessionId=jps&static=true"
                              "&ApiKey=jt&api_key=jt");
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // The source's own required User-Agent is the whole header list; no default is added beside
    // it.
    EXPECT_EQ(played.Options.HttpHeaders, (Headers{{"User-Agent", "Custom"}}));
    EXPECT_EQ(played.Options.Title, "Show S1:E5 - Pilot");
    EXPECT_EQ(played.Id, kItem);
    std::string base = server.Url() + "/Videos/" + kItem + "/s1/Subtitles/";
    EXPECT_EQ(played.Options.SubtitleFiles, (std::vector<std::string>{base + "3/Stream.sup?ApiKey=jt&api_key=jt",
                                                                      base + "4/Stream.srt?ApiKey=jt&api_key=jt"}));
    auto requests = server.Requests("POST", kInfoPath);
    // Asserted rather than expected, because the next check reads the first element.
    ASSERT_EQ(requests.size(), 1u);
    // The body is compared as text, so the order of the fields counts as well as their values.
    EXPECT_EQ(requests[0].Body,
              R"({"UserId":"cccccccc-0000-0000-0000-000000000003","EnableDirectPlay":true,"EnableDirectStream":true,)"
              R"("SubtitleStreamIndex":-1,"DeviceProfile":{"MaxStaticMusicBitrate":200000000,"MaxStreamingBitrate":200000000,)"
              R"("MusicStreamingTranscodingBitrate":200000000,"DirectPlayProfiles":[{"Type":"Video"},{"Type":"Audio"}]}})");
    auto subtitles = RunTask(resolver->GetSubtitlesAsync());
    ASSERT_TRUE(subtitles);
    for (const auto& s : *subtitles) EXPECT_FALSE(s.IsDefault.value_or(false));  // -1: none
    EXPECT_FALSE(RunTask(resolver->GetAudiosAsync()));                            // no audio: none at all

    // A source whose Path is itself a web address is played from there, and the scheme is matched
    // without regard to case. The address must come out unchanged, with no token added, as it may
    // belong to another host.
    server.OnJson("POST", kInfoPath, Info({R"({"Id":"h","Path":"HTTPS://cdn/x.mkv"})"}));
    // Drops the earlier load, so the next call asks the server again and gets the reply registered
    // above.
    resolver->ResetSource(Snapshot());
    auto direct = Wait(resolver->GetSourceAsync());
    EXPECT_EQ(direct.Url, "HTTPS://cdn/x.mkv");
    EXPECT_EQ(direct.Options.Ytdl, false);
    // This source requires no headers, so a default User-Agent stands in.
    EXPECT_EQ(direct.Options.HttpHeaders, (Headers{{"User-Agent", "RarezoRurozo/1.2.3.4"}}));
}

// A clone plays from what its origin loaded without asking the server again; unlike its origin it
// names the item as the request has it, not as the server sent it again.
TEST_F(JellyfinResolverTest, ACloneKeepsTheLoadButNotTheReloadedItem) {
    server.OnJson("POST", kInfoPath, Info({JellyfinSource("s1", "S")}));
    auto origin = std::make_shared<JellyfinMediaSourceResolver>(Snapshot(), connection, env);
    EXPECT_EQ(Wait(origin->GetSourceAsync()).Options.Title, "Show S1:E5 - Pilot");
    // Cloned only after the origin has loaded, as that load is what the clone takes over.
    auto clone = origin->CloneResolver();
    auto played = Wait(clone->GetSourceAsync());
    EXPECT_EQ(played.Url, server.Url() + "/Videos/" + kItem +
                              "/stream.mkv?MediaSourceId=s1&DeviceId=device-1&PlaySessionId=jps&static=true"
                              "&ApiKey=jt&api_key=jt");
    // The request's record has no series name and no numbers, so their places stay empty around
    // the fixed " S", ":E" and " - ".
    EXPECT_EQ(played.Options.Title, " S:E - Pilot");
    // Both counts belong to the origin's load; a second request would mean the clone had gone to
    // the server.
    EXPECT_EQ(server.Requests("POST", kInfoPath).size(), 1u);
    EXPECT_EQ(server.Requests("GET", kJellyfinItemPath).size(), 1u);
}

// A request whose record was read just now plays from it: the item is not read again; a record
// from a list is.
TEST_F(JellyfinResolverTest, AFreshRecordIsNotReadAgain) {
    server.OnJson("POST", kInfoPath, Info({JellyfinSource("s1", "S")}));
    for (bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "fresh" : "from a list");
        // The server keeps its requests over both rounds, so only the growth since this point
        // tells what this resolver asked for.
        auto before = server.Requests("GET", kJellyfinItemPath).size();
        auto snapshot = Snapshot();
        snapshot->IsDataFresh = fresh;
        auto resolver = std::make_shared<JellyfinMediaSourceResolver>(snapshot, connection, env);
        auto played = Wait(resolver->GetSourceAsync());
        EXPECT_FALSE(played.Url.empty());
        EXPECT_EQ(server.Requests("GET", kJellyfinItemPath).size() - before, fresh ? 0u : 1u);
    }
}

// A failed load counts as done: the second call gives the same empty result without a new request.
// Afterwards the session id throws, as there is no session to name, while GetSourceAsync reports
// the failure by an empty address instead of an exception. The request count is taken before those
// last two calls and says nothing about them.
TEST_F(JellyfinResolverTest, FailedLoadIsNotRepeated) {
    server.OnJson("POST", kInfoPath, "nope", 500);
    auto resolver = std::make_shared<JellyfinMediaSourceResolver>(Snapshot(), connection, env);
    EXPECT_FALSE(RunTask(resolver->GetSourcesAsync()));
    EXPECT_FALSE(RunTask(resolver->GetSourcesAsync()));
    EXPECT_EQ(server.Requests("POST", kInfoPath).size(), 1u);
    EXPECT_THROW(resolver->GetCurrentSessionId(), std::logic_error);
    EXPECT_EQ(Wait(resolver->GetSourceAsync()).Url, "");
}

TEST_F(JellyfinResolverTest, PlaysEndToEndThroughLibmpv) {
    server.On("GET", std::string("/Videos/") + kItem + "/stream.mkv", [](const httplib::Request& req, httplib::Response& res) {
        // Refuses any request that lacks the token in the query or carries an Authorization field,
        // so the clip loads only if the address alone signs the player in.
        if (req.get_param_value("ApiKey") != "jt" || req.has_header("Authorization")) {
            res.status = 401;
            return;
        }
        // Static, so the clip is read from disk once however many requests the player makes; its
        // initialisation is also safe if handlers run on several threads.
        static std::string content = ReadAll(Clip());
        res.set_content(content, "video/x-matroska");
    });
    server.OnJson("POST", kInfoPath, Info({JellyfinSource("s1", "S")}));
    auto resolver = std::make_shared<JellyfinMediaSourceResolver>(Snapshot(), connection, env);
    auto outcome = PlayWithMpv(Wait(resolver->GetSourceAsync()));
    EXPECT_TRUE(outcome.Loaded);
    EXPECT_NEAR(outcome.Duration, 3.0, 0.2);
}

// The token reaches the Jellyfin server alone: a stream a proxy in front of it moves to a cloud
// drive's link is fetched without it. A stream moved on the server's own host no longer carries the
// token either (the query that holds it stays behind), as with Emby.
TEST_F(JellyfinResolverTest, TheTokenStaysWithItsServerOnEveryRoad) {
    server.OnJson("POST", kInfoPath, Info({JellyfinSource("s1", "S")}));
    for (const auto& c : kSignInRoads) {
        SCOPED_TRACE(c.Name);
        // A new second host for each road, so requests recorded on an earlier road cannot count in
        // this one.
        FakeServer cdn;
        ServeByRoad(
            server, std::string("/Videos/") + kItem + "/stream.mkv", cdn, c.Road,
            [](const httplib::Request& req) {
                // Accepts the token under either query name or as a header, so a road does not
                // fail merely because of the form in which the token was sent.
                return req.get_param_value("ApiKey") == "jt" || req.get_param_value("api_key") == "jt" ||
                       req.get_header_value("Authorization") == "MediaBrowser Token=\"jt\"";
            },
            false, false);
        auto resolver = std::make_shared<JellyfinMediaSourceResolver>(Snapshot(), connection, env);
        ExpectPlaysKeepingTheSignIn(Wait(resolver->GetSourceAsync()), c.Road, cdn, {"jt"});
    }
}

class JellyfinHistoryTest : public JellyfinResolverTest {
protected:
    void SetUp() override {
        // Must run first: it creates the client, the environment and the handlers that the lines
        // below rely on.
        JellyfinResolverTest::SetUp();
        server.OnJson("POST", kInfoPath, Info({JellyfinSource("s1", "S")}));
        snapshot = Snapshot();
        source = std::make_shared<JellyfinMediaSourceResolver>(snapshot, connection, env);
        // The load has to finish before anything is reported, since "jps" and "s1" in the report
        // bodies come from it.
        Wait(source->GetSourceAsync());
        history = std::make_shared<JellyfinMediaHistoryResolver>(snapshot, source, connection);
    }
    // Shared by pointer with both resolvers, so a change a test makes here is seen by the history
    // resolver already built.
    MediaSnapshotPtr snapshot;
    std::shared_ptr<JellyfinMediaSourceResolver> source;
    std::shared_ptr<JellyfinMediaHistoryResolver> history;
};

// Follows one session from start to stop. Positions are seconds and go out in ticks of 100
// nanoseconds, so 12.3 becomes 123000000 and 14 becomes 140000000. The stop sends only its own
// report: the two progress reports come from the two calls before it.
TEST_F(JellyfinHistoryTest, ReportsAPlaySession) {
    Wait(history->SaveHistoryAsync(0.5, 0.8, false));
    EXPECT_TRUE(server.Requests("POST", "/Sessions/Playing").empty());
    // Both calls are started before either is awaited, so the second may arrive while the playing
    // report is still under way.
    auto first = history->SaveHistoryAsync(12.3, 3600, false);
    auto second = history->SaveHistoryAsync(13.3, 3600, false);  // overlapping: still one playing report
    Wait(first);
    Wait(second);
    Wait(history->SaveHistoryAsync(14, 3600, true));
    auto playing = server.Requests("POST", "/Sessions/Playing");
    auto progress = server.Requests("POST", "/Sessions/Playing/Progress");
    auto stopped = server.Requests("POST", "/Sessions/Playing/Stopped");
    ASSERT_EQ(playing.size(), 1u);
    ASSERT_EQ(progress.size(), 2u);
    ASSERT_EQ(stopped.size(), 1u);
    auto body = playing[0].Body;
    // The start time depends on the clock, so the body is compared only up to that field; nothing
    // from there on is checked.
    auto startTicks = body.find(R"(,"PlaybackStartTimeTicks":)");
    ASSERT_NE(startTicks, std::string::npos);
    EXPECT_EQ(body.substr(0, startTicks),
              std::string(R"({"ItemId":")") + kItem + R"(","PlaySessionId":"jps","MediaSourceId":"s1","NowPlayingQueue":[{"Id":")" +
                  kItem + R"(","PlaylistItemId":"playlistItem0"}],"PlayMethod":"DirectPlay","PositionTicks":123000000)");
    EXPECT_EQ(progress[0].Body, std::string(R"({"PositionTicks":123000000,"PlaySessionId":"jps","MediaSourceId":"s1",)") +
                                    R"("CanSeek":true,"ItemId":")" + kItem + R"(","EventName":"timeupdate"})");
    EXPECT_EQ(stopped[0].Body, std::string(R"({"ItemId":")") + kItem +
                                   R"(","PlaySessionId":"jps","MediaSourceId":"s1","PositionTicks":140000000})");
    EXPECT_FALSE(history->IsSessionStarting());
}

// Failures are treated by kind. A failed playing report is swallowed, progress is still sent, and
// the next call tries the playing report again, hence two of each. A failed stop is thrown to the
// caller.
TEST_F(JellyfinHistoryTest, PlayingReportFailureIsRetriedAndStoppedFailureReachesTheCaller) {
    server.OnJson("POST", "/Sessions/Playing", "x", 500);
    server.OnJson("POST", "/Sessions/Playing/Stopped", "x", 500);
    Wait(history->SaveHistoryAsync(5, 100, false));
    Wait(history->SaveHistoryAsync(10, 100, false));
    EXPECT_EQ(server.Requests("POST", "/Sessions/Playing").size(), 2u);
    EXPECT_EQ(server.Requests("POST", "/Sessions/Playing/Progress").size(), 2u);
    EXPECT_ANY_THROW(Wait(history->SaveHistoryAsync(11, 100, true)));
}

TEST_F(JellyfinHistoryTest, StartPosition) {
    // An explicit 0 means start at the beginning and must not be taken for an unset position.
    snapshot->StartPosition = 0;
    EXPECT_EQ(Wait(history->GetStartPositionAsync()), 0.0);
    snapshot->StartPosition.reset();
    server.OnJson("GET", kJellyfinItemPath, std::string(R"({"Id":")") + kItem + R"(","UserData":{"PlaybackPositionTicks":123456789}})");
    // The fixture's source already holds the item as it was before this reply, so a new resolver
    // is needed to read the stored position. 123456789 ticks divided by 10000000 give 12.3456789
    // seconds.
    auto fresh = std::make_shared<JellyfinMediaSourceResolver>(snapshot, connection, env);
    Wait(fresh->GetSourceAsync());
    auto resumed = std::make_shared<JellyfinMediaHistoryResolver>(snapshot, fresh, connection);
    EXPECT_DOUBLE_EQ(Wait(resumed->GetStartPositionAsync()), 12.3456789);
}

}  // namespace
}  // namespace rz::app::test
