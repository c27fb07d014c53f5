/*
 * Plays an Emby item through PlayerViewModel and EmbyMediaSourceResolver while a fake server
 * scripts the replies for playback info, streams and subtitles. Each test registers its handlers
 * first, then executes InitializeCommand with a snapshot and waits on the view model, because
 * results arrive asynchronously. The replies carry a play session id, ps or ps-b, which ties a
 * stream request to the playback info it came from. The fixture keeps the resolver made last, so a
 * test can compare what the view model shows with what the resolver chose and what the server was
 * asked.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FakeEmbyConnection.h"
#include "FakeEmbyServer.h"
#include "PlayerTestSupport.h"
#include "app/sources/emby/EmbyMediaSourceResolver.h"
#include "app/common/SourceItemViewModel.h"
#include "app/common/TrackItemViewModel.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/EmbyKnownTokenAuthenticator.h"
#include "core/json/Contract.h"
#include "support/TempHome.h"

namespace rz::app::test {
namespace {

// Builds one entry of MediaStreams. The extra text goes in just before the closing brace, so it
// must be empty or begin with a comma. Nothing is escaped: a quote or backslash in a title would
// break the JSON.
std::string Stream(const std::string& type, int index, const std::string& title, bool isDefault,
                   const std::string& extra = "") {
    return R"({"Type":")" + type + R"(","Index":)" + std::to_string(index) + R"(,"Title":")" + title +
           R"(","DisplayTitle":")" + title + R"(","Language":"eng","IsDefault":)" + (isDefault ? "true" : "false") +
           extra + "}";
}
// Each source gets the same three streams: two audio tracks, the first of them the default, and an
// external subtitle. The subtitle's index 3 is also part of the addresses ServeStream answers,
// ending in /Subtitles/3/Stream.srt, so the two must change together.
std::string Source(const std::string& id, const std::string& name) {
    return R"({"Id":")" + id + R"(","Name":")" + name + R"(","Container":"mkv","Path":"/media/)" + id +
           R"(.mkv","Bitrate":2000000,"MediaStreams":[)" + Stream("Audio", 1, "English", true) + "," +
           Stream("Audio", 2, "Commentary", false) + "," + Stream("Subtitle", 3, "Full", true, R"(,"IsExternal":true,"Codec":"srt","Path":"/m/a.srt")") + "]}";
}
std::string Info(const std::string& session, const std::vector<std::string>& sources) {
    std::string list;
    // The comma depends on whether the list is still empty: sources x and y give x,y and no
    // sources give an empty array.
    for (const auto& s : sources) list += (list.empty() ? "" : ",") + s;
    return R"({"MediaSources":[)" + list + R"(],"PlaySessionId":")" + session + R"("})";
}

// An Emby request played by the player view model through the real resolver against the fake server.
class EmbyPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Opened as binary so that the stream handler hands out exactly the bytes of the clip.
        std::ifstream in(PlayerFixtures::Get().Long1, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        clip = content.str();

        ConnectToFakeEmby(server.Url(), home.Path(), env, connection);
        server.OnJson("GET", "/emby/Users/u1/Items/100", R"({"Id":"100","Name":"Movie","Type":"Movie"})");

        // Set before the view model is built from these services. Each call replaces the fixture's
        // resolver, which is therefore the one made last.
        h.Services.CreateSourceResolver = [this](const MediaSnapshotPtr& s) {
            resolver = std::make_shared<EmbyMediaSourceResolver>(s, connection, env);
            return resolver;
        };
        h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    }

    // The primary session's stream fails (404) when failPrimary is set; the backup's always plays.
    void ServeStream(bool failPrimary) {
        // The session id decides the outcome, so the same address can fail for the primary and
        // play for the backup. The 404 returns before any content is set.
        server.On("GET", "/emby/videos/100/stream.mkv", [this, failPrimary](const httplib::Request& req, httplib::Response& res) {
            if (failPrimary && req.get_param_value("PlaySessionId") == "ps") {
                res.status = 404;
                return;
            }
            res.set_content(clip, "video/x-matroska");
        });
        // The external subtitle of either source.
        for (const char* id : {"a", "b"})
            server.OnJson("GET", std::string("/emby/Videos/100/") + id + "/Subtitles/3/Stream.srt",
                          "1\n00:00:00,000 --> 00:00:08,000\nHello\n");
    }

    MediaSnapshotPtr Snapshot() {
        auto s = std::make_shared<MediaSnapshot>();
        s->Name = "Movie";
        // The id 100 here and the user u1 below must match the item address that SetUp registers
        // and the stream addresses in ServeStream.
        s->Data = json::Read<emby::BaseItemDto>(R"({"Id":"100","Name":"Movie","Type":"Movie"})", json::EmbyContract);
        s->Config.Id = "cfg";
        s->Config.Type = ConnectorType::Emby;
        s->Config.DetailJson = R"({"UserId":"u1","Port":8096})";
        s->Type = ConnectorType::Emby;
        return s;
    }

    bool WaitPlaying() {
        return WaitFor([&] {
            // The player may still be null while the source is being resolved, so that is tested
            // first. IsConnecting must be over as well, since a running player alone does not show
            // that the view model has finished.
            auto* p = h.ViewModel->Player();
            return p && p->IsPlaybackInitialized() && p->IsPlaying() && !h.ViewModel->IsConnecting();
        }, 15s);
    }

    std::vector<std::string> StreamSessions() {
        std::vector<std::string> out;
        for (const auto& r : server.RequestsTo("/emby/videos/100/stream.mkv")) {
            auto at = r.Target.find("PlaySessionId=");
            // The parameter name with its equals sign has 14 characters. In
            // /x?PlaySessionId=ps&n=1 it starts at 3 and the ampersand is at 19, so the length is
            // 19 - 3 - 14 = 2, giving ps. Without an ampersand the length becomes huge and substr
            // stops at the end. A request without the parameter adds an empty string, so the
            // result keeps one entry per request.
            out.push_back(at == std::string::npos ? "" : r.Target.substr(at + 14, r.Target.find('&', at) - at - 14));
        }
        return out;
    }

    rz::test::TempHome home;
    emby::test::FakeEmbyServer server;
    ResolverEnvironment env;
    EmbyConnection connection;
    std::string clip;
    std::shared_ptr<EmbyMediaSourceResolver> resolver;
    // Declared last and so destroyed first: the view model goes while the resolver, connection,
    // environment and server behind it still exist.
    PlayerHarness h;
};

TEST_F(EmbyPlaybackTest, SourcesAndTracksReachThePlayer) {
    server.On("POST", "/emby/Items/100/PlaybackInfo", [](const httplib::Request& req, httplib::Response& res) {
        // Requests with IsPlayback get both sources under ps, the others only source a under ps-b.
        // Two entries in the view model's list therefore show that it was filled from the primary
        // reply.
        auto primary = Info("ps", {Source("a", "Movie 1080p"), Source("b", "Movie 720p")});
        res.set_content(req.has_param("IsPlayback") ? primary : Info("ps-b", {Source("a", "Movie 1080p")}),
                        "application/json");
    });
    ServeStream(false);
    auto snapshot = Snapshot();
    // Source b is second in the reply, so its selection shows that the preference decides and not
    // the order.
    snapshot->PreferSourceId = "b";
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(snapshot));
    ASSERT_TRUE(WaitPlaying()) << h.ViewModel->ErrorMessage().toStdString();
    auto& vm = *h.ViewModel;

    ASSERT_EQ(vm.Sources().size(), 2u);
    EXPECT_EQ(vm.Sources()[0]->Id(), "a");
    EXPECT_FALSE(vm.Sources()[0]->IsSelected());
    EXPECT_TRUE(vm.Sources()[1]->IsSelected());
    EXPECT_EQ(vm.SelectedSourceObject(), vm.Sources()[1]);
    EXPECT_TRUE(vm.IsSourceSelectable());
    EXPECT_EQ(resolver->GetSourceInfo()->Id.value_or(""), "b");
    EXPECT_FALSE(resolver->IsPrimaryPlaybackFailed());

    // WaitPlaying says nothing about the track lists, so they get a wait of their own before they
    // are indexed.
    ASSERT_TRUE(WaitFor([&] { return vm.Audios().size() == 2 && !vm.Subtitles().empty(); }))
        << vm.Audios().size() << " audios, " << vm.Subtitles().size() << " subtitles";
    EXPECT_TRUE(vm.Audios()[0]->NameText().startsWith("English"));
    EXPECT_TRUE(vm.IsAudioSelectable());
    EXPECT_FALSE(vm.IsSubtitleEmpty());
    auto streamed = server.RequestsTo("/emby/videos/100/stream.mkv");
    ASSERT_FALSE(streamed.empty());
    // Checked on the first request: source b must be asked for from the start, not after an
    // attempt on a.
    EXPECT_NE(streamed[0].Target.find("MediaSourceId=b"), std::string::npos);
    EXPECT_NE(streamed[0].Target.find("X-Emby-Token=tok-1"), std::string::npos);
}

TEST_F(EmbyPlaybackTest, ReloadOpensTheSelectedSourceAgain) {
    // Reload is offered with an error: here every stream fails.
    server.OnJson("POST", "/emby/Items/100/PlaybackInfo",
                  Info("ps", {Source("a", "Movie 1080p"), Source("b", "Movie 720p")}));
    server.On("GET", "/emby/videos/100/stream.mkv",
              [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    auto snapshot = Snapshot();
    snapshot->PreferSourceId = "b";
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(snapshot));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }, 15s));
    // Counted before the reload, so that the later wait can end only on a request made after this
    // point.
    auto streams = server.RequestsTo("/emby/videos/100/stream.mkv").size();

    // The reload replaces the source entries while it runs; the chosen id survives it.
    h.ViewModel->ReloadCurrentSourceCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ReloadCurrentSourceCommand()->IsRunning(); }, 15s));
    ASSERT_TRUE(WaitFor([&] { return server.RequestsTo("/emby/videos/100/stream.mkv").size() > streams; }, 15s));
    EXPECT_EQ(snapshot->PreferSourceId.value_or(""), "b");
    ASSERT_EQ(h.ViewModel->Sources().size(), 2u);
    // Both sides are read afresh, since pointers taken before the reload would name replaced
    // entries. Index 1 is source b.
    EXPECT_EQ(h.ViewModel->SelectedSourceObject(), h.ViewModel->Sources()[1]);
    EXPECT_NE(server.RequestsTo("/emby/videos/100/stream.mkv").back().Target.find("MediaSourceId=b"), std::string::npos);
}

TEST_F(EmbyPlaybackTest, FallsBackToTheBackupSourceWhenThePrimaryFailsToLoad) {
    server.On("POST", "/emby/Items/100/PlaybackInfo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.has_param("IsPlayback") ? Info("ps", {Source("a", "Movie 1080p"), Source("b", "Movie 720p")})
                                                    : Info("ps-b", {Source("a", "Movie 1080p"), Source("b", "Movie 720p")}),
                        "application/json");
    });
    ServeStream(true);
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(Snapshot()));
    ASSERT_TRUE(WaitPlaying()) << h.ViewModel->ErrorMessage().toStdString();
    auto& vm = *h.ViewModel;
    EXPECT_TRUE(resolver->IsPrimaryPlaybackFailed());
    EXPECT_TRUE(vm.ErrorMessage().isEmpty());
    auto sessions = StreamSessions();
    // A player may ask for one stream several times, so the exact number is left open: the first
    // request must belong to ps and the last to ps-b.
    ASSERT_GE(sessions.size(), 2u);
    EXPECT_EQ(sessions.front(), "ps");
    EXPECT_EQ(sessions.back(), "ps-b");
    EXPECT_NEAR(vm.Player()->Duration(), 8, 0.3);
    // The list still marks the source that plays.
    auto* selected = qobject_cast<SourceItemViewModel*>(vm.SelectedSourceObject());
    ASSERT_TRUE(selected);
    // Both replies offer a and b, so the expected id is taken from the resolver instead of being
    // fixed here.
    EXPECT_EQ(selected->Id(), resolver->GetSourceInfo()->Id.value_or(""));
}

TEST_F(EmbyPlaybackTest, ShowsTheErrorWhenTheBackupFailsToo) {
    server.OnJson("POST", "/emby/Items/100/PlaybackInfo", Info("ps", {Source("a", "Movie 1080p")}));
    server.On("GET", "/emby/videos/100/stream.mkv", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(Snapshot()));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }, 15s));
    EXPECT_TRUE(resolver->IsPrimaryPlaybackFailed());
    // One request for the primary and one for the backup is the least; fewer would mean the error
    // came without a second try.
    EXPECT_GE(server.RequestsTo("/emby/videos/100/stream.mkv").size(), 2u);
}

// A .strm source whose address is a file of this computer: the player says why it opens nothing.
TEST_F(EmbyPlaybackTest, SaysWhyItDoesNotOpenALocalPathTheServerNames) {
    const auto strm = R"({"Id":"a","Name":"Movie","Container":"strm","Path":"/etc/passwd"})";
    server.OnJson("POST", "/emby/Items/100/PlaybackInfo", Info("ps", {strm}));
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(Snapshot()));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }, 15s));
    EXPECT_TRUE(h.ViewModel->ErrorMessage().startsWith(ResourceToolkit::Text(StringNames::FailureRefusedAddress)))
        << h.ViewModel->ErrorMessage().toStdString();
    // The message gives the reason but must not repeat the path the server named.
    EXPECT_FALSE(h.ViewModel->ErrorMessage().contains("passwd"));
}

}  // namespace
}  // namespace rz::app::test
