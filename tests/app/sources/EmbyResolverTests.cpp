/*
 * Checks how the Emby resolvers turn a server's playback answers into something the player can
 * open, and how playback is reported back. A fake HTTP server holds the answers and records the
 * requests, so a test judges both the resulting source and what was asked for it. The fixture sets
 * up settings, connection and server; a test then registers answers, builds a resolver on a
 * snapshot and starts its asynchronous getters, which share one load. The history tests build on
 * that fixture with a source already resolved, since their reports carry its session and source
 * ids.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "ConnectorTestSupport.h"
#include "FakeServer.h"
#include "app/common/SettingsToolkit.h"
#include "app/sources/emby/EmbyMediaHistoryResolver.h"
#include "app/sources/emby/EmbyMediaSourceResolver.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/EmbyKnownTokenAuthenticator.h"
#include "mpv/MpvException.h"

namespace rz::app::test {
namespace {

// The primary and the backup request both post to this path and differ only in their query, so one
// complete load counts as two requests here.
constexpr const char* kItemPath = "/emby/Items/100/PlaybackInfo";

// The text is pasted into the JSON without escaping, so an id or name must not hold quotes or
// backslashes. `extra` goes right before the closing brace and has to bring its own leading comma,
// as in `,"Bitrate":4000000`.
std::string Source(const std::string& id, const std::string& name, const std::string& extra = "") {
    return R"({"Id":")" + id + R"(","Name":")" + name + R"(","Container":"mkv","Path":"/media/)" + id + R"(.mkv")" +
           extra + "}";
}
// With no sources this still gives a valid answer, with an empty MediaSources array. That is how
// the tests describe a primary or backup that has nothing to play.
std::string Info(const std::string& sessionId, const std::vector<std::string>& sources) {
    std::string list;
    for (const auto& s : sources) list += (list.empty() ? "" : ",") + s;
    return R"({"MediaSources":[)" + list + R"(],"PlaySessionId":")" + sessionId + R"("})";
}

// The body in compact form, members in their order.
std::string Compact(const std::string& body) { return nlohmann::ordered_json::parse(body).dump(); }

// Members are destroyed in reverse order: `connection`, `server`, `env`, and the temporary home
// last, since `env` is built on its path.
class EmbyResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        env = TestEnvironment(home.Path());
        // These values come back in the expectations: the user id in the item's path, the device
        // id in the stream address, and the name with its version as the User-Agent of a backup
        // source.
        emby::EmbyAuthInfo auth("u1", "RarezoRurozo", "test", "device-1", "1.2.3.4");
        connection.Client = std::make_shared<emby::ApiClient>(
            server.Url() + "/emby", std::make_shared<emby::EmbyKnownTokenAuthenticator>(auth, "tok-1"),
            "RarezoRurozo/1.2.3.4");
        connection.AccessToken = [] { return std::string("tok-1"); };
        // The name differs from the "Movie" of the snapshot on purpose: a test that sees "Full
        // Movie" knows the item was loaded again from the server.
        server.OnJson("GET", "/emby/Users/u1/Items/100", R"({"Id":"100","Name":"Full Movie","Type":"Movie"})");
    }

    // The primary (IsPlayback=false) and backup answers of the playback-information request.
    void Answer(const std::string& primary, const std::string& backup) {
        // The answers are captured by value because the handler runs later, when the caller's
        // strings are gone. Only the presence of the parameter is tested: the primary request
        // sends `IsPlayback=false`, the backup sends no query at all.
        server.On("POST", kItemPath, [primary, backup](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.has_param("IsPlayback") ? primary : backup, "application/json");
        });
    }

    // `Config.Id` and the item id together prefix the remembered settings, giving keys such as
    // `cfg_100_Bitrate`, and the UserId in `DetailJson` matches the item path registered in SetUp.
    // `Data` must hold a `BaseItemDto`, or the resolver's constructor throws.
    MediaSnapshotPtr Snapshot(const std::string& itemJson = R"({"Id":"100","Name":"Movie","Type":"Movie"})") {
        auto snapshot = std::make_shared<MediaSnapshot>();
        snapshot->Name = "Movie";
        snapshot->Data = json::Read<emby::BaseItemDto>(itemJson, json::EmbyContract);
        snapshot->Config.Id = "cfg";
        snapshot->Config.Type = ConnectorType::Emby;
        snapshot->Config.DetailJson = R"({"UserId":"u1","Port":8096})";
        snapshot->Type = ConnectorType::Emby;
        return snapshot;
    }

    // Returns only after the load has run, so the synchronous getters such as `GetSourceInfo` and
    // `GetSourceItem` can be read straight away.
    std::shared_ptr<EmbyMediaSourceResolver> Loaded(MediaSnapshotPtr snapshot) {
        auto resolver = std::make_shared<EmbyMediaSourceResolver>(snapshot, connection, env);
        RunTask(resolver->GetSourcesAsync());
        return resolver;
    }

    // Pass a real `std::string` for text. A string literal would convert to `bool` sooner than to
    // `std::string` and pick the last overload, and an `int` would be ambiguous between `double`
    // and `bool`.
    void Set(const std::string& key, const std::string& value) { env.Settings->WriteLocalSetting<std::string>(key, value); }
    void Set(const std::string& key, double value) { env.Settings->WriteLocalSetting<double>(key, value); }
    void Set(const std::string& key, bool value) { env.Settings->WriteLocalSetting<bool>(key, value); }

    rz::test::TempHome home;
    ResolverEnvironment env;
    FakeServer server;
    EmbyConnection connection;
};

// An empty `PreferId` or `Title` and a `Bitrate` of 0 mean that the value is not set at all before
// the load, which is different from storing an empty one.
struct ChoiceCase {
    std::string Name;
    std::vector<std::string> Sources;
    bool Keywords = false;
    std::string KeywordFile = "[]";
    std::string PreferId;
    std::string Title;
    double Bitrate = 0;
    std::string Expected;       // chosen source id
    std::string WrittenTitle;   // "_PreferSourceTitle" afterwards
    double WrittenBitrate = 0;  // "_Bitrate" afterwards
};

// The order proved here is: a single source, then keywords in the order of their file, the
// preferred id, a remembered title that is similar enough, the nearest remembered bitrate, and at
// last the first source.
TEST_F(EmbyResolverTest, SourceChoiceFollowsTheRuleOrder) {
    // The variables are named after the bitrate, not the picture: `s4k` has 4,000,000 and is
    // called "Movie 1080p", while `s10` has 10,000,000 and is the one called "Movie 4K HDR".
    auto s4k = Source("a", "Movie 1080p", R"(,"Bitrate":4000000)");
    auto s10 = Source("b", "Movie 4K HDR", R"(,"Bitrate":10000000)");
    auto none = Source("c", "Other cut");
    // A choice by title or bitrate also updates what is remembered. With 8,000,000 stored, the
    // distances are 4,000,000 to "a", 2,000,000 to "b" and 8,000,000 to "c", so "b" wins and
    // 10,000,000 is written, while the title that did not match stays. With 3,000,000 the source
    // without a bitrate is 3,000,000 away and "a" only 1,000,000. A choice by keyword or preferred
    // id leaves both values alone.
    std::vector<ChoiceCase> cases = {
        {"single source wins over everything", {Source("only", "X")}, true, R"([{"Keyword":"zzz","Index":0}])", "nope",
         "Other", 5, "only", "Other", 5},
        {"keyword order outranks source order", {s4k, s10}, true,
         R"([{"Keyword":"4K","Index":0},{"Keyword":"1080","Index":1}])", "", "", 0, "b", "", 0},
        {"keyword ignores case and beats the preferred id", {s4k, s10, none}, true, R"([{"Keyword":"hdr","Index":0}])",
         "c", "", 0, "b", "", 0},
        {"keywords switched off: preferred id", {s4k, s10, none}, false, R"([{"Keyword":"hdr","Index":0}])", "c", "", 0,
         "c", "", 0},
        // The settings page reads an empty file as no keywords; playback does too.
        {"an empty keyword file: preferred id", {s4k, s10, none}, true, "", "c", "", 0, "c", "", 0},
        {"remembered title above 80", {s4k, s10, none}, false, "[]", "", "movie 4k hdr", 0, "b", "Movie 4K HDR", 0},
        {"remembered title too far: bitrate decides", {s4k, s10, none}, false, "[]", "", "Completely different", 8000000,
         "b", "Completely different", 10000000},
        {"nearest bitrate, absent counts as 0", {s4k, none, s10}, false, "[]", "", "", 3000000, "a", "", 4000000},
        {"nothing remembered: the first", {none, s4k}, false, "[]", "", "", 0, "c", "", 0},
        {".strm sources dropped", {Source("s", "Strm", R"(,"DirectStreamUrl":"/x/a.STRM")"), s10}, false, "[]", "", "", 0,
         "b", "", 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own configuration id, so a title or bitrate remembered by one case
        // cannot steer the next.
        std::string config = "cfg" + std::to_string(++n);
        Answer(Info("ps", c.Sources), Info("ps-backup", c.Sources));
        // The switch and the keyword file are not tied to a configuration id, so both are written
        // anew for each case. The braces around the stream close the file, and with that flush it,
        // before the resolver reads it.
        Set("UsePreferVideoKeywords", c.Keywords);
        { std::ofstream(home.Path() / "PreferVideoKeywords.json") << c.KeywordFile; }
        // The sixth case, for example, stores its title under `cfg6_100_PreferSourceTitle`, the
        // same key that is read back below.
        if (!c.Title.empty()) Set(config + "_100_PreferSourceTitle", c.Title);
        if (c.Bitrate > 0) Set(config + "_100_Bitrate", c.Bitrate);
        auto snapshot = Snapshot();
        snapshot->Config.Id = config;
        if (!c.PreferId.empty()) snapshot->PreferSourceId = c.PreferId;
        auto resolver = Loaded(snapshot);
        auto chosen = resolver->GetSourceInfo();
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->Id.value_or(""), c.Expected);
        // The load went on to the item: no step of it failed.
        EXPECT_EQ(resolver->GetSourceItem().Name.value_or(""), "Full Movie");
        // The defaults of these reads equal the "nothing stored" values of the case, so an
        // expected "" or 0 also covers a key that was never written.
        EXPECT_EQ(env.Settings->ReadLocalSetting<std::string>(config + "_100_PreferSourceTitle", ""), c.WrittenTitle);
        EXPECT_EQ(env.Settings->ReadLocalSetting<double>(config + "_100_Bitrate", 0.0), c.WrittenBitrate);
    }
}

// Three getters are started before any is waited for. The first runs the load and the others must
// join it, which the request counts show.
TEST_F(EmbyResolverTest, SendsThePlaybackInformationRequestOnceForConcurrentCallers) {
    Answer(Info("ps", {Source("a", "A")}), Info("ps-b", {Source("a", "A")}));
    auto snapshot = Snapshot();
    // Has to appear in the request as `AudioStreamIndex`, in the primary as well as the backup.
    snapshot->PreferAudioIndex = 2;
    auto resolver = std::make_shared<EmbyMediaSourceResolver>(snapshot, connection, env);
    auto first = connectors::AsFuture(resolver->GetSourcesAsync());
    auto second = connectors::AsFuture(resolver->GetAudiosAsync());
    auto source = Wait(resolver->GetSourceAsync());
    Wait(first);
    Wait(second);
    auto requests = server.Requests("POST", kItemPath);
    ASSERT_EQ(requests.size(), 2u);  // the primary and the backup, once
    EXPECT_EQ(requests[0].Query, "IsPlayback=false");
    EXPECT_EQ(requests[1].Query, "");
    // `Compact` keeps the members in the order they were sent, so this comparison also fails when
    // the writer reorders them.
    const std::string body =
        R"({"Id":"100","UserId":"u1","AudioStreamIndex":2,"DeviceProfile":{"MaxStreamingBitrate":200000000,)"
        R"("MusicStreamingTranscodingBitrate":200000000,"MaxStaticMusicBitrate":200000000,)"
        R"("DirectPlayProfiles":[{"Type":"Video"},{"Type":"Audio"}]}})";
    EXPECT_EQ(Compact(requests[0].Body), body);
    EXPECT_EQ(Compact(requests[1].Body), body);
    // The item is part of the shared load too: one request for three callers.
    EXPECT_EQ(server.Requests("GET", "/emby/Users/u1/Items/100").size(), 1u);
    EXPECT_EQ(resolver->GetSourceItem().Name.value_or(""), "Full Movie");
    EXPECT_EQ(source.Options.Title, "Full Movie");
}

// Covers which address wins. The static one is built from ids and token, while an http path or a
// direct stream address from the server is used instead where the source allows it.
TEST_F(EmbyResolverTest, BuildsTheStreamAddress) {
    struct Case {
        std::string Name, SourceJson, Expected;
        std::optional<bool> Ytdl;
    };
    std::string server0 = server.Url() + "/emby";
    // The iso case has a `DirectStreamUrl` that is ignored, and its upper-case extension still
    // counts. The doubled slash of "//videos" shrinks to one when it is joined to the base
    // address. In the last case each ".strm" name is replaced, whatever its case and even within
    // the query. `Ytdl` stays unset for the static address and is false for the others.
    std::vector<Case> cases = {
        {"static address with token", Source("s", "S"),
         server0 + "/videos/100/stream.mkv?MediaSourceId=s&DeviceId=device-1&PlaySessionId=ps&static=true&X-Emby-Token=tok-1",
         std::nullopt},
        {"iso path takes the static address", R"({"Id":"s","Container":"iso","Path":"/m/disc.ISO","DirectStreamUrl":"/v/x"})",
         server0 + "/videos/100/stream.iso?MediaSourceId=s&DeviceId=device-1&PlaySessionId=ps&static=true&X-Emby-Token=tok-1",
         std::nullopt},
        {"https path plays directly", R"({"Id":"s","Container":"mkv","Path":"HTTPS://cdn/x.mkv"})", "HTTPS://cdn/x.mkv", false},
        {"direct stream address", R"({"Id":"s","Path":"/m/a.mkv","DirectStreamUrl":"//videos/100/original.mkv?api_key=k"})",
         server0 + "/videos/100/original.mkv?api_key=k", false},
        {".strm segment becomes stream.m3u8",
         R"({"Id":"s","Path":"/m/a.strm","DirectStreamUrl":"/videos/a.strm/A.STRM?x=a.strm"})",
         server0 + "/videos/stream.m3u8/stream.m3u8?x=stream.m3u8", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Answer(Info("ps", {c.SourceJson}), Info("ps-b", {c.SourceJson}));
        auto resolver = std::make_shared<EmbyMediaSourceResolver>(Snapshot(), connection, env);
        auto source = Wait(resolver->GetSourceAsync());
        EXPECT_EQ(source.Url, c.Expected);
        EXPECT_EQ(source.Options.Ytdl, c.Ytdl);
        // A primary source that requires no headers leaves the option unset rather than holding an
        // empty list.
        EXPECT_FALSE(source.Options.HttpHeaders.has_value());
        EXPECT_EQ(source.Id, "100");
        // The source keeps the snapshot's name; the reloaded name "Full Movie" goes into
        // `Options.Title`.
        EXPECT_EQ(source.Title, "Movie");
    }
}

// The server names the address of a .strm source and of a remote path: the player opens it only
// when it is a network stream, never a file of this computer nor one of libmpv's own protocols.
TEST_F(EmbyResolverTest, OpensOnlyANetworkStreamTheServerNames) {
    struct Case {
        std::string Path;
        bool Opens;
        bool PlayDirectly = false;
    };
    const std::vector<Case> cases = {
        {"http://cdn.example/a.mkv", true},
        {"https://cdn.example/a.m3u8?k=1", true},
        {"rtsp://camera.example:554/live", true},
        {"https://cdn.example/a.mkv", true, true},
        {"/etc/passwd", false},
        {"file:///home/user/.ssh/id_rsa", false},
        {"av://lavfi:sine=frequency=1000", false},
        {"lavfi://sine", false},
        {"edl:///etc/passwd,0,10", false},
        {"memory://#EXTM3U", false},
        {"fd://0", false},
        {"httpproxy://cdn.example/a.mkv", false},
        {"http://cdn.example/a.mkv\nfile:///etc/passwd", false},
        {"http:///etc/passwd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        // Written on every pass, also when false, because the settings live on from one case to
        // the next.
        Set(SettingsToolkit::KeyName(SettingNames::UseStrmPlayDirectly), c.PlayDirectly);
        // Built with the JSON library instead of `Source`, because a path here may hold a line
        // break, which has to be escaped to make valid JSON.
        const std::string strm = nlohmann::json({{"Id", "s"}, {"Container", "strm"}, {"Path", c.Path}}).dump();
        const std::string direct =
            nlohmann::json({{"Id", "s"}, {"Container", "strm"}, {"Path", c.Path}, {"DirectStreamUrl", "/v/s.strm"}})
                .dump();
        // The backup is empty, so whatever opens can only come from the primary's source.
        Answer(Info("ps", {c.PlayDirectly ? direct : strm}), Info("ps-b", {}));
        auto resolver = std::make_shared<EmbyMediaSourceResolver>(Snapshot(), connection, env);
        ExpectOpensOnlyAsNetworkStream(resolver->GetSourceAsync(), c.Path, c.Opens);
    }
}

// An answer that arrives but lists no source counts as a failed primary, without anyone calling
// `MarkPrimaryPlaybackFailed`.
TEST_F(EmbyResolverTest, BackupBecomesCurrentWhenThePrimaryHasNoSource) {
    Answer(Info("ps", {}), Info("ps-b", {Source("b1", "B", R"(,"RequiredHttpHeaders":{"Referer":"r","User-Agent":"UA2"})")}));
    auto resolver = std::make_shared<EmbyMediaSourceResolver>(Snapshot(), connection, env);
    auto source = Wait(resolver->GetSourceAsync());
    EXPECT_TRUE(resolver->IsPrimaryPlaybackFailed());
    // The closing "&" makes the whole session id match, not just the beginning of a longer one.
    EXPECT_NE(source.Url.find("PlaySessionId=ps-b&"), std::string::npos);
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // The comparison depends on order: User-Agent comes first although the server lists Referer
    // first, and the server's value takes the place of the connection's own instead of being added
    // beside it.
    EXPECT_EQ(source.Options.HttpHeaders, (Headers{{"User-Agent", "UA2"}, {"Referer", "r"}}));
}

TEST_F(EmbyResolverTest, MarkPrimaryFailedSwitchesToTheBackupChoice) {
    Answer(Info("ps", {Source("a", "A"), Source("b", "B")}), Info("ps-b", {Source("x", "X"), Source("b", "B")}));
    // Neither source has a bitrate, so both count as 0 and tie at distance 1; the earlier one is
    // taken.
    Set("cfg_100_Bitrate", 1.0);  // caches a choice: "a"
    auto resolver = Loaded(Snapshot());
    ASSERT_EQ(resolver->GetSourceInfo()->Id.value_or(""), "a");
    // Switches the session and the list of sources together, using the backup answer already held
    // from the load.
    resolver->MarkPrimaryPlaybackFailed();
    EXPECT_EQ(resolver->GetCurrentSessionId().value_or(""), "ps-b");
    EXPECT_EQ(resolver->GetSourceInfo()->Id.value_or(""), "x");  // "a" is not in the backup: chosen anew
    // A backup source gets the connection's User-Agent as its first header even though it requires
    // none, unlike a primary source, which then has no headers.
    EXPECT_EQ(Wait(resolver->GetSourceAsync()).Options.HttpHeaders->front().second, "RarezoRurozo/1.2.3.4");
}

// A clone plays from what its origin loaded, without asking the server again, and shares the request
// (a source picked on the origin is played by the clone) and the item loaded again (its chapters).
TEST_F(EmbyResolverTest, ACloneKeepsTheLoadTheRequestAndTheReloadedItem) {
    server.OnJson("GET", "/emby/Users/u1/Items/100",
                  R"({"Id":"100","Name":"Full Movie","Type":"Movie","Chapters":[{"Name":"Intro","StartPositionTicks":50000000}]})");
    Answer(Info("ps", {Source("a", "A"), Source("b", "B")}), Info("ps-backup", {Source("a", "A"), Source("b", "B")}));
    auto origin = Loaded(Snapshot());
    auto clone = origin->CloneResolver();
    // Done after the clone was made, so the clone can only learn of "b" through state it shares
    // with its origin; a choice made anew would give "a", the first.
    origin->ResetPreferSourceId("b");
    auto played = Wait(clone->GetSourceAsync());
    EXPECT_NE(played.Url.find("/videos/100/stream.mkv?MediaSourceId=b&"), std::string::npos) << played.Url;
    EXPECT_NE(played.Url.find("&PlaySessionId=ps&"), std::string::npos) << played.Url;
    ASSERT_TRUE(clone->ServerMedia());
    auto chapters = clone->ServerMedia()->GetChapterEntries();
    ASSERT_EQ(chapters.size(), 1u);
    EXPECT_EQ(chapters[0].Title, "Intro");
    // Ticks are units of 100 nanoseconds: 50,000,000 / 10,000,000 = 5 seconds.
    EXPECT_DOUBLE_EQ(chapters[0].Time, 5.0);
    // Both requests belong to the origin's load, the primary and the backup. A clone that loaded
    // for itself would raise this to four.
    EXPECT_EQ(server.Requests("POST", kItemPath).size(), 2u);
    EXPECT_EQ(server.Requests("GET", "/emby/Users/u1/Items/100").size(), 1u);
}

TEST_F(EmbyResolverTest, RefusesAHeaderValueWithALineBreak) {
    // The `\r\n` is a JSON escape inside a raw string. It becomes a real line break only when the
    // answer is parsed, so the check has to look at the decoded value.
    Answer(Info("ps", {Source("a", "A", R"(,"RequiredHttpHeaders":{"X-A":"ok\r\nX-Evil: 1"})")}), Info("ps-b", {}));
    auto resolver = std::make_shared<EmbyMediaSourceResolver>(Snapshot(), connection, env);
    EXPECT_THROW(Wait(resolver->GetSourceAsync()), std::invalid_argument);
}

// Replaces the item while its request is still open and checks three things: waiters are
// cancelled, the new load does not wait for the old one, and the old answer changes nothing when
// it finally comes.
TEST_F(EmbyResolverTest, ResetSourceDropsALateAnswer) {
    // Atomic because the test sets it while the server's handler polls it from another thread.
    std::atomic<bool> release{false};
    server.On("POST", "/emby/Items/100/PlaybackInfo", [&](const httplib::Request&, httplib::Response& res) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        res.set_content(Info("old", {Source("old", "Old")}), "application/json");
    });
    server.OnJson("POST", "/emby/Items/200/PlaybackInfo", Info("new", {Source("new", "New")}));
    server.OnJson("GET", "/emby/Users/u1/Items/200", R"({"Id":"200","Name":"Second","Type":"Movie"})");
    auto resolver = std::make_shared<EmbyMediaSourceResolver>(Snapshot(), connection, env);
    auto stale = connectors::AsFuture(resolver->GetSourcesAsync());  // runs the load
    auto waiting = connectors::AsFuture(resolver->GetAudiosAsync());  // waits for it
    // Resetting before the request has reached the server would not test a load in flight, so the
    // test pumps until it is there.
    ASSERT_TRUE(PumpUntil([&] { return server.Requests("POST", kItemPath).size() == 1; }));
    resolver->ResetSource(Snapshot(R"({"Id":"200","Name":"Second","Type":"Movie"})"));
    EXPECT_THROW(Wait(waiting), core::OperationCanceled);
    // The caller that ran the old load is not cancelled like the waiter. It may get nothing, an
    // empty list or other sources, but not the old ones.
    auto staleSources = Wait(stale);
    EXPECT_FALSE(staleSources && !staleSources->empty() && staleSources->front().Id == "old");
    // Finishes while the old handler is still blocked, which shows that the new load does not
    // queue behind it.
    auto fresh = RunTask(resolver->GetSourcesAsync());
    // Set before the assertion on `fresh`, since a failed assertion leaves the test at once and
    // the handler would go on waiting.
    release = true;
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->front().Id.value_or(""), "new");
    // Let the old load finish: it must not land on the new item.
    PumpUntil([&] { return server.Requests("POST", kItemPath).size() == 2; }, std::chrono::seconds(3));
    // The condition is never true, so this is a plain wait of 300 ms that keeps the event loop
    // running and gives a late result time to land. The result of the pump before it is ignored
    // because the dropped load may stop before asking for its backup.
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(resolver->GetCurrentSessionId().value_or(""), "new");
    EXPECT_EQ(resolver->GetSourceItem().Id.value_or(""), "200");
}

// The caller that starts the load and the callers that join it see a failure differently: the
// first gets an empty result, the joined ones an exception.
TEST_F(EmbyResolverTest, AFailedLoadReachesItsWaitersAndIsNotRepeated) {
    server.OnJson("POST", kItemPath, "down", 503);
    auto resolver = std::make_shared<EmbyMediaSourceResolver>(Snapshot(), connection, env);
    auto runner = connectors::AsFuture(resolver->GetSourcesAsync());
    auto waiter = connectors::AsFuture(resolver->GetSubtitlesAsync());
    EXPECT_FALSE(Wait(runner));  // the caller that ran the load goes on with nothing
    try {
        Wait(waiter);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Failed to load media info.");
    }
    EXPECT_THROW(Wait(resolver->GetSourceAsync()), std::runtime_error);  // no source to play
    // One request in total: the load ends at the failed primary without asking for the backup, and
    // the later `GetSourceAsync` does not start another load.
    EXPECT_EQ(server.Requests("POST", kItemPath).size(), 1u);
}

TEST_F(EmbyResolverTest, WrongSnapshotData) {
    auto snapshot = Snapshot();
    // The constructor itself checks the type held in `Data`, so the mistake shows up before any
    // load is started.
    snapshot->Data = std::string("no item");
    try {
        EmbyMediaSourceResolver resolver(snapshot, connection, env);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Snapshot data is not a BaseItemDto.");
    }
}

// ---- tracks

std::string Stream(const std::string& type, int index, const std::string& title, const std::string& language,
                   bool isDefault = false, const std::string& extra = "") {
    // `extra` follows directly after the `IsDefault` value, so it needs its own leading comma, as
    // in `Source`.
    return R"({"Type":")" + type + R"(","Index":)" + std::to_string(index) + R"(,"Title":")" + title +
           R"(","Language":")" + language + R"(","IsDefault":)" + (isDefault ? "true" : "false") + extra + "}";
}

// Shows the order in which the default track is decided: preferred index, remembered title,
// remembered language, the server's default, then the first track. At most one track ends up
// marked.
TEST_F(EmbyResolverTest, DefaultAudioTrackRules) {
    struct Case {
        std::string Name;
        // This is the stream's own `Index`, not its place in the list: 3 marks the second entry,
        // since the tracks start at 2. An index that no track has is passed over, while -1 asks
        // for no track and also overrides the server's default.
        std::optional<int> PreferIndex;
        std::string Title, Language, Preference;
        std::vector<std::string> Streams;
        std::vector<bool> Expected;
        std::string RememberedTitle;  // written for the season afterwards
    };
    // The first case replaces the remembered "Main" with "Commentary", the title of the chosen
    // track. Titles and languages are compared without regard to case, as "commentary" and "GER"
    // show.
    std::vector<Case> cases = {
        {"preferred index wins", 3, "Main", "", "Unset",
         {Stream("Audio", 2, "English 5.1", "eng", true), Stream("Audio", 3, "Commentary", "eng")}, {false, true},
         "Commentary"},
        {"missing preferred index is ignored; title above 80", 9, "Commentary", "", "Unset",
         {Stream("Audio", 2, "English 5.1", "eng", true), Stream("Audio", 3, "Commentary", "eng")}, {false, true},
         "Commentary"},
        {"two equal titles: only the first stays", std::nullopt, "Commentary", "", "Unset",
         {Stream("Audio", 2, "Commentary", "eng"), Stream("Audio", 3, "commentary", "jpn")}, {true, false}, "Commentary"},
        {"language with no match falls back to the server default", std::nullopt, "", "jpn", "Unset",
         {Stream("Audio", 2, "A", "eng"), Stream("Audio", 3, "B", "ger", true)}, {false, true}, "B"},
        {"remembered language", std::nullopt, "", "GER", "Unset",
         {Stream("Audio", 2, "A", "eng", true), Stream("Audio", 3, "B", "ger")}, {false, true}, "B"},
        {"no decision: the first", std::nullopt, "", "", "Unset", {Stream("Audio", 2, "A", "eng"), Stream("Audio", 3, "B", "ger")},
         {true, false}, "A"},
        {"preferred -1: none", -1, "", "", "Unset", {Stream("Audio", 2, "A", "eng", true)}, {false}, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string config = "t" + std::to_string(++n);
        std::string streams;
        for (const auto& s : c.Streams) streams += (streams.empty() ? "" : ",") + s;
        auto source = Source("a", "A", R"(,"MediaStreams":[)" + streams + "]");
        Answer(Info("ps", {source}), Info("ps-b", {source}));
        env.Settings->WriteLocalSetting<std::string>("PreferAudioLanguage", c.Preference);
        // The key joins the configuration id and the season id, for example `1_t1_s1_AudioTitle`,
        // so the choice carries over to other episodes of the same season.
        if (!c.Title.empty()) Set("1_" + config + "_s1_AudioTitle", c.Title);
        if (!c.Language.empty()) Set("1_" + config + "_s1_AudioLanguage", c.Language);
        // Has to be an episode with a `SeasonId`, because the settings written above are looked up
        // by that season.
        auto snapshot = Snapshot(R"({"Id":"100","Name":"Ep","Type":"Episode","SeasonId":"s1","SeriesId":"x"})");
        snapshot->Config.Id = config;
        snapshot->PreferAudioIndex = c.PreferIndex;
        auto resolver = std::make_shared<EmbyMediaSourceResolver>(snapshot, connection, env);
        // No `GetSourcesAsync` before it: asking for the tracks starts the load by itself.
        auto audios = RunTask(resolver->GetAudiosAsync());
        ASSERT_TRUE(audios);
        std::vector<bool> marks;
        for (const auto& a : *audios) marks.push_back(a.IsDefault.value_or(false));
        EXPECT_EQ(marks, c.Expected);
        // An empty `RememberedTitle` means that the stored title must be unchanged, so the value
        // written before the load is expected again.
        EXPECT_EQ(env.Settings->ReadLocalSetting<std::string>("1_" + config + "_s1_AudioTitle", ""), c.RememberedTitle.empty() ? c.Title : c.RememberedTitle);
    }
}

// The extension is taken from the stream's path as it stands, so "PGSSUB" stays in upper case.
// Only without a path does the codec decide, and there PGSSUB becomes "sup". Stream 6 is not
// external and gets no file, yet it still counts among the four listed subtitles.
TEST_F(EmbyResolverTest, SubtitleAddresses) {
    auto streams = Stream("Subtitle", 3, "S", "eng", false, R"(,"IsExternal":true,"Path":"/m/a.srt")") + "," +
                   Stream("Subtitle", 4, "P", "eng", false, R"(,"IsExternal":true,"Codec":"PGSSUB")") + "," +
                   Stream("Subtitle", 5, "Q", "eng", false, R"(,"IsExternal":true,"Path":"/m/b.PGSSUB")") + "," +
                   Stream("Subtitle", 6, "I", "eng", false, R"(,"Codec":"ass")");
    auto source = Source("a", "A", R"(,"MediaStreams":[)" + streams + "]");
    Answer(Info("ps", {source}), Info("ps-b", {source}));
    auto resolver = std::make_shared<EmbyMediaSourceResolver>(Snapshot(), connection, env);
    auto played = Wait(resolver->GetSourceAsync());
    std::string base = server.Url() + "/emby/Videos/100/a/Subtitles/";
    // The server lets a subtitle out only with the token the stream's own address carries.
    const std::string token = "?X-Emby-Token=tok-1";
    EXPECT_EQ(played.Options.SubtitleFiles, (std::vector<std::string>{base + "3/Stream.srt" + token, base + "4/Stream.sup" + token,
                                                                      base + "5/Stream.PGSSUB" + token}));
    EXPECT_NE(played.Url.find("X-Emby-Token=tok-1"), std::string::npos);
    auto subtitles = RunTask(resolver->GetSubtitlesAsync());
    ASSERT_EQ(subtitles->size(), 4u);
    EXPECT_TRUE((*subtitles)[0].IsDefault.value_or(false));  // nothing decided: the first
}

// mpv fetches each external subtitle the file opens with: a source that lists thousands opens with
// the first ones, and every one stays in the list to be fetched when picked.
TEST_F(EmbyResolverTest, TheFileOpensWithABoundedNumberOfExternalSubtitles) {
    // Taken from the resolver, so the cases follow when the bound changes. It must have the same
    // type as `listed`, because `std::min` deduces a single type from both.
    constexpr auto bound = EmbyMediaSourceResolver::kMaxOpeningSubtitles;
    struct Case {
        const char* name;
        std::size_t listed;
    };
    const Case cases[] = {
        {"as many as the bound", bound}, {"one more", bound + 1}, {"fifty times as many", 50 * bound}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string streams;
        for (std::size_t i = 0; i < c.listed; ++i)
            streams += (i ? "," : "") + Stream("Subtitle", static_cast<int>(i) + 3, "S", "eng", false,
                                               R"(,"IsExternal":true,"Codec":"srt")");
        auto source = Source("a", "A", R"(,"MediaStreams":[)" + streams + "]");
        Answer(Info("ps", {source}), Info("ps-b", {source}));
        auto resolver = std::make_shared<EmbyMediaSourceResolver>(Snapshot(), connection, env);
        auto played = Wait(resolver->GetSourceAsync());
        const std::string base = server.Url() + "/emby/Videos/100/a/Subtitles/";
        ASSERT_EQ(played.Options.SubtitleFiles.size(), std::min(c.listed, bound));
        EXPECT_EQ(played.Options.SubtitleFiles.back(),
                  base + std::to_string(std::min(c.listed, bound) + 2) + "/Stream.srt?X-Emby-Token=tok-1");
        auto entries = RunTask(resolver->GetSubtitleEntriesAsync());
        ASSERT_TRUE(entries);
        ASSERT_EQ(entries->size(), c.listed);
        // Entries beyond the bound still carry their full address, token included, so they can be
        // fetched later.
        EXPECT_EQ(entries->back().ExternalUrl, base + std::to_string(c.listed + 2) + "/Stream.srt?X-Emby-Token=tok-1");
    }
}

// Ids, container and subtitle extension come from the server and may hold characters that separate
// the parts of an address. Each has to be percent-encoded for the one place it fills.
TEST_F(EmbyResolverTest, TheServersIdsStayInTheirPartsOfTheAddresses) {
    const std::string item = "a/b?c 电影";
    const std::string subtitle = Stream("Subtitle", 3, "S", "eng", false, R"(,"IsExternal":true,"Path":"/m/a.s?rt")");
    const std::string source =
        R"({"Id":"s/1&api_key=x","Container":"../../x","Path":"/m/a.mkv","MediaStreams":[)" + subtitle + "]}";
    // Registered under the plain id. The request has to carry it encoded, since a bare "?" would
    // end the path and start the query.
    server.OnJson("POST", "/emby/Items/" + item + "/PlaybackInfo", Info("ps#1&x", {source}));
    auto resolver = std::make_shared<EmbyMediaSourceResolver>(
        Snapshot(R"({"Id":"a/b?c 电影","Name":"Movie","Type":"Movie"})"), connection, env);
    auto played = Wait(resolver->GetSourceAsync());
    const std::string root = server.Url() + "/emby";
    // The three dots after "stream" are the separator plus the first two dots of the container
    // "../../x"; its slashes become %2F. Each Chinese character is encoded as its three UTF-8
    // bytes, and the "&" and "=" in the source id become %26 and %3D, so they add no parameter.
    EXPECT_EQ(played.Url,
              root +
                  "/videos/a%2Fb%3Fc%20%E7%94%B5%E5%BD%B1/stream...%2F..%2Fx?MediaSourceId=s%2F1%26api_key%3Dx"
                  "&DeviceId=device-1&PlaySessionId=ps%231%26x&static=true&X-Emby-Token=tok-1");
    EXPECT_EQ(played.Options.SubtitleFiles,
              std::vector<std::string>{root + "/Videos/a%2Fb%3Fc%20%E7%94%B5%E5%BD%B1/s%2F1%26api_key%3Dx/Subtitles/3/"
                                              "Stream.s%3Frt?X-Emby-Token=tok-1"});

    // An item named "..": nothing is asked of the server for it, and nothing plays.
    const auto asked = server.Count();
    // Encoding does not help for this id: dots are left as they are, and a path segment ".." means
    // the parent folder. It has to be refused before a request is made.
    auto dots = std::make_shared<EmbyMediaSourceResolver>(Snapshot(R"({"Id":"..","Name":"Movie","Type":"Movie"})"),
                                                          connection, env);
    EXPECT_ANY_THROW(Wait(dots->GetSourceAsync()));
    EXPECT_EQ(server.Count(), asked);
}

TEST_F(EmbyResolverTest, EpisodeTitle) {
    Answer(Info("ps", {Source("a", "A")}), Info("ps-b", {}));
    server.OnJson("GET", "/emby/Users/u1/Items/100",
                  R"({"Id":"100","Name":"Beta","Type":"Episode","SeriesName":"Alpha","IndexNumber":2})");
    auto resolver = std::make_shared<EmbyMediaSourceResolver>(Snapshot(), connection, env);
    // The answer has an episode number but no season number, so nothing stands between "S" and
    // ":E2". The snapshot describes a movie, which shows that the title is made from the reloaded
    // item.
    EXPECT_EQ(Wait(resolver->GetSourceAsync()).Options.Title, "Alpha S:E2 - Beta");
}

// ---- history

class EmbyHistoryTest : public EmbyResolverTest {
protected:
    // The base SetUp has to come first, as it fills `env` and `connection`. The source is resolved
    // before the history resolver is made, so the session "ps" and the source "a" are known to the
    // reports, and three requests are already on the server's count when a test begins.
    void SetUp() override {
        EmbyResolverTest::SetUp();
        Answer(Info("ps", {Source("a", "A")}), Info("ps-b", {}));
        server.OnJson("POST", "/emby/Sessions/Playing", "");
        server.OnJson("POST", "/emby/Sessions/Playing/Progress", "");
        server.OnJson("POST", "/emby/Sessions/Playing/Stopped", "");
        // Test, source and history hold the same snapshot object, so a test can change it
        // afterwards, as the one on the start position does.
        snapshot = Snapshot();
        source = std::make_shared<EmbyMediaSourceResolver>(snapshot, connection, env);
        Wait(source->GetSourceAsync());
        history = std::make_shared<EmbyMediaHistoryResolver>(snapshot, source, connection);
    }
    std::size_t Sent(const std::string& path) { return server.Requests("POST", path).size(); }

    MediaSnapshotPtr snapshot;
    std::shared_ptr<EmbyMediaSourceResolver> source;
    std::shared_ptr<EmbyMediaHistoryResolver> history;
};

// Follows one session from start to stop. The save at 12.3 seconds opens it and sends progress as
// well, the one at 20 sends progress alone, and the one with the stop flag sends only the stopped
// report, which makes one, two and one.
TEST_F(EmbyHistoryTest, ReportsAPlaySession) {
    Wait(history->SaveHistoryAsync(0.5, 0, false));
    EXPECT_EQ(server.Count(), 3u);  // two playback-information requests and the item: nothing sent
    Wait(history->SaveHistoryAsync(12.34567891, 100, false));
    Wait(history->SaveHistoryAsync(20, 100, false));
    Wait(history->SaveHistoryAsync(25, 100, true));
    auto playing = server.Requests("POST", "/emby/Sessions/Playing");
    auto progress = server.Requests("POST", "/emby/Sessions/Playing/Progress");
    auto stopped = server.Requests("POST", "/emby/Sessions/Playing/Stopped");
    ASSERT_EQ(playing.size(), 1u);
    ASSERT_EQ(progress.size(), 2u);
    ASSERT_EQ(stopped.size(), 1u);
    // Positions are sent in ticks: 12.34567891 s × 10,000,000 gives 123456789 as a whole number.
    // The queue's `Id` is a number made from the item id, whereas `ItemId` stays text.
    EXPECT_EQ(Compact(playing[0].Body),
              R"({"NowPlayingQueue":[{"Id":100,"PlaylistItemId":"playlistItem0"}],"PlaylistIndex":0,"PlaylistLength":1,)"
              R"("PlayMethod":"DirectStream","PlaySessionId":"ps","ItemId":"100","MediaSourceId":"a","PositionTicks":123456789})");
    EXPECT_EQ(Compact(progress[0].Body),
              R"({"CanSeek":true,"PlaylistIndex":0,"PlaylistLength":1,"EventName":"TimeUpdate","PlayMethod":"DirectStream",)"
              R"("PlaySessionId":"ps","ItemId":"100","MediaSourceId":"a","PositionTicks":123456789})");
    EXPECT_EQ(Compact(stopped[0].Body), R"({"PlaySessionId":"ps","ItemId":"100","MediaSourceId":"a","PositionTicks":250000000})");
    // Written by the Emby writer: indented, CRLF line ends, enumerations by name.
    EXPECT_NE(playing[0].Body.find("{\r\n  \"NowPlayingQueue\": [\r\n"), std::string::npos);
    EXPECT_NE(progress[0].Body.find("\r\n  \"EventName\": \"TimeUpdate\",\r\n  \"PlayMethod\": \"DirectStream\","),
              std::string::npos);
    EXPECT_FALSE(history->IsSessionStarting());
    Wait(history->SaveHistoryAsync(30, 100, false));
    EXPECT_EQ(Sent("/emby/Sessions/Playing"), 2u);  // a new session after the stop
}

// Both saves are begun before either is waited for. The second must see that a session is already
// starting and not open another, but its own progress is still sent.
TEST_F(EmbyHistoryTest, OverlappingSavesSendOnePlayingReport) {
    auto a = history->SaveHistoryAsync(10, 100, false);
    auto b = history->SaveHistoryAsync(15, 100, false);
    Wait(a);
    Wait(b);
    EXPECT_EQ(Sent("/emby/Sessions/Playing"), 1u);
    EXPECT_EQ(Sent("/emby/Sessions/Playing/Progress"), 2u);
}

TEST_F(EmbyHistoryTest, FailedPlayingReportIsTriedAgain) {
    // Takes the place of the empty success answer registered in SetUp.
    server.OnJson("POST", "/emby/Sessions/Playing", "boom", 500);
    Wait(history->SaveHistoryAsync(10, 100, false));
    // The failure does not reach the caller and the starting state is cleared, otherwise the next
    // save could not try again. Progress is sent even when the playing report failed, hence two of
    // each at the end.
    EXPECT_FALSE(history->IsSessionStarting());
    Wait(history->SaveHistoryAsync(15, 100, false));
    EXPECT_EQ(Sent("/emby/Sessions/Playing"), 2u);
    EXPECT_EQ(Sent("/emby/Sessions/Playing/Progress"), 2u);
}

TEST_F(EmbyHistoryTest, QueueIdAndStartPosition) {
    // Spaces around the number and a sign are accepted. Text that is not a number as a whole gives
    // 0, so the digits in "abc123" are not picked out, and a missing id gives 0 too.
    EXPECT_EQ(EmbyMediaHistoryResolver::QueueIdOf(std::string(" -42 ")), -42);
    EXPECT_EQ(EmbyMediaHistoryResolver::QueueIdOf(std::string("+7")), 7);
    EXPECT_EQ(EmbyMediaHistoryResolver::QueueIdOf(std::string("abc123")), 0);
    EXPECT_EQ(EmbyMediaHistoryResolver::QueueIdOf(std::nullopt), 0);
    // A stored 0 is a position of its own, unlike the unset value tried next, which falls back to
    // the item's user data.
    snapshot->StartPosition = 0;
    EXPECT_EQ(Wait(history->GetStartPositionAsync()), 0.0);
    snapshot->StartPosition.reset();
    EXPECT_EQ(Wait(history->GetStartPositionAsync()), 0.0);  // the server's item has no user data
}

TEST_F(EmbyResolverTest, PlaysEndToEndThroughLibmpv) {
    std::string content = ReadAll(Clip());
    // Served under the path of the static address that the resolver builds for a mkv source of
    // item 100; with any other path the player would find no file.
    server.OnFile("/emby/videos/100/stream.mkv", content);
    Answer(Info("ps", {Source("s", "S")}), Info("ps-b", {}));
    auto resolver = std::make_shared<EmbyMediaSourceResolver>(Snapshot(), connection, env);
    auto source = Wait(resolver->GetSourceAsync());
    auto outcome = PlayWithMpv(source);
    EXPECT_TRUE(outcome.Loaded);
    EXPECT_NEAR(outcome.Duration, 3.0, 0.2);
    auto streamed = server.Requests("GET", "/emby/videos/100/stream.mkv");
    // Only checks that there was a request, because a player may fetch a file in several parts.
    ASSERT_FALSE(streamed.empty());
    EXPECT_NE(streamed[0].Query.find("X-Emby-Token=tok-1"), std::string::npos);
}

}  // namespace
}  // namespace rz::app::test
