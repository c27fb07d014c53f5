// A file with a part its source cannot give (from 4 s of 10 s), while libmpv still reads its end:
// resumed inside that part, or sought into it, it ends or waits before anything played from where it
// was taken. On every source kind's road nothing counts as watched: no report moves past the last
// place that played, nothing ends or hands over to the next item, and the user reads what happened.
// A seek that can be served moves the history once playback goes on from it; one past the end ends
// the file where its end can be read.
#include <algorithm>
#include <filesystem>
#include <vector>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <httplib.h>

#include "FakeEmbyConnection.h"
#include "FakeEmbyServer.h"
#include "FlakyHttpFile.h"
#include "PlayerTestSupport.h"
#include "SambaServer.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/sources/emby/EmbyMediaSourceResolver.h"
#include "app/sources/smb/SmbMediaSourceResolver.h"
#include "app/sources/webdav/WebDavMediaSourceResolver.h"
#include "core/json/Contract.h"
#include "support/PeerTests.h"
#include "support/TempHome.h"

namespace rz::app::test {
namespace {

namespace fs = std::filesystem;

// How the file reaches libmpv.
enum class CutRoad {
    HttpStops,    // over HTTP, the server stops sending at the damage and sends nothing from there
    HttpRefuses,  // over HTTP, the server answers 503 for what starts in the damage
    Smb,          // from a share, through the player's stream protocol: the file is stored cut short
    LocalFile,    // a local file cut short
};

struct CutRow {
    const char* Name;
    ConnectorType Kind;
    CutRoad Way;
    // The sentence the user reads.
    std::function<QString()> Said;
};

QString SaidLostFrom(const char* source) {
    return ResourceToolkit::Format(StringNames::MpvStreamServerLostTemplate, {QString::fromUtf8(source)});
}
QString SaidCutShort() { return ResourceToolkit::Text(StringNames::MpvFileCutShort); }

const CutRow cutRows[] = {
    {"WebDavServerStops", ConnectorType::WebDav, CutRoad::HttpStops, [] { return SaidLostFrom("Attic"); }},
    {"WebDavServerRefuses", ConnectorType::WebDav, CutRoad::HttpRefuses, [] { return SaidLostFrom("Attic"); }},
    {"EmbyServerRefuses", ConnectorType::Emby, CutRoad::HttpRefuses, [] { return SaidLostFrom("Attic"); }},
    {"JellyfinServerRefuses", ConnectorType::Jellyfin, CutRoad::HttpRefuses, [] { return SaidLostFrom("Attic"); }},
    {"Drive115Refuses", ConnectorType::OneOneFive, CutRoad::HttpRefuses,
     [] { return SaidLostFrom(ResourceToolkit::Text(StringNames::OneOneFive).toUtf8().constData()); }},
    {"SmbFileCutShort", ConnectorType::Smb, CutRoad::Smb, SaidCutShort},
    {"LocalFileCutShort", ConnectorType::Local, CutRoad::LocalFile, SaidCutShort},
};

constexpr double cutResumeAt = 7;

// The fixture of both tables: the row's server, share or file, and a player over the row's kind.
class PlayerCutFileTest : public ::testing::Test {
protected:
    virtual const CutRow& Row() const = 0;

    static void SetUpTestSuite() {
        const auto bytes = FlakyHttpFile::ReadBytes(PlayerFixtures::RawClip());
        cutShort = new std::string(bytes.substr(0, bytes.size() * 6 / 10));
        if (!smb2::test::SambaServer::CanRunSamba(unavailable)) return;
        smb2::test::SambaConfig config;
        config.Shares.push_back({"Media", "media", {"read only = yes"}});
        samba = new smb2::test::SambaServer(config);
        std::ofstream(samba->Folder("media") / "cut.mkv", std::ios::binary) << *cutShort;
        samba->Start();
    }
    static void TearDownTestSuite() {
        delete samba;
        samba = nullptr;
        delete cutShort;
        cutShort = nullptr;
    }

    void SetUp() override {
        const auto& row = Row();
        if (row.Way == CutRoad::Smb && !samba) RZ_PEER_UNAVAILABLE(unavailable);
        SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSeconds, 1);
        SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSize, 1);
        // The player's own window: libmpv's reconnects (about 26 s) end first.
        h.StartPosition = cutResumeAt;
        file = std::make_unique<FlakyHttpFile>(FlakyHttpFile::ReadBytes(PlayerFixtures::RawClip()), true);
        // From 4 s to 9 s of the 10 s clip; its index at the end still reads.
        file->Damage(file->Size() * 4 / 10, file->Size() * 9 / 10, row.Way == CutRoad::HttpRefuses);
        server.On("GET", "/media/raw.mkv", [this](const httplib::Request& req, httplib::Response& res) { file->Serve(req, res); });
        server.On("GET", "/emby/videos/100/stream.mkv",
                  [this](const httplib::Request& req, httplib::Response& res) { file->Serve(req, res); });
        if (row.Kind == ConnectorType::WebDav) {
            h.Services.CreateSourceResolver = [](const MediaSnapshotPtr& s) {
                return std::make_shared<WebDavMediaSourceResolver>(s, ResolverEnvironment::Current());
            };
        } else if (row.Kind == ConnectorType::Emby) {
            ConnectToFakeEmby(server.Url(), home.Path(), env, connection);
            server.OnJson("GET", "/emby/Users/u1/Items/100", R"({"Id":"100","Name":"Movie","Type":"Movie"})");
            server.OnJson("POST", "/emby/Items/100/PlaybackInfo",
                          R"({"MediaSources":[{"Id":"a","Name":"Movie","Container":"mkv","Path":"/media/a.mkv",)"
                          R"("MediaStreams":[]}],"PlaySessionId":"ps"})");
            h.Services.CreateSourceResolver = [this](const MediaSnapshotPtr& s) {
                return std::make_shared<EmbyMediaSourceResolver>(s, connection, env);
            };
        } else if (row.Kind == ConnectorType::Smb) {
            h.Services.CreateSourceResolver = [this](const MediaSnapshotPtr& s) {
                return std::make_shared<SmbMediaSourceResolver>(s, ResolverEnvironment::Current(),
                                                                home.Path() / "no-mounts", home.Path() / "no-gvfs");
            };
        }
        // Jellyfin, the drive and local files: the harness's resolver plays the path as it is.
        h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    }
    void TearDown() override {
        h.ViewModel.reset();
        file->Close();
        SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSeconds, 360);
        SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSize, 300);
    }

    // Two more progress reports, then the window closes: the last report is the exit's.
    void CloseAfterTwoReports() {
        const auto reports = h.Reports->size();
        ASSERT_TRUE(WaitFor([&] { return h.Reports->size() >= reports + 2; }));
        h.ViewModel->Close();
        ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }, 10s));
        ASSERT_FALSE(h.Reports->empty());
        EXPECT_TRUE(h.Reports->back().IsExiting);
    }

    int ServerPort() { return std::stoi(server.Url().substr(server.Url().rfind(':') + 1)); }

    // The request of the row's kind, the first of a playlist of two.
    MediaSnapshotPtr Snapshot() {
        auto s = std::make_shared<MediaSnapshot>();
        s->Name = "raw";
        s->Config.Id = "cfg";
        s->Type = s->Config.Type = Row().Kind;
        const std::string host = server.Url();
        std::string next;
        switch (Row().Kind) {
            case ConnectorType::Emby:
                s->Data = json::Read<emby::BaseItemDto>(R"({"Id":"100","Name":"Movie","Type":"Movie"})",
                                                        json::EmbyContract);
                s->Config.DetailJson = R"({"Name":"Attic","UserId":"u1","Port":8096})";
                break;
            case ConnectorType::WebDav:
                s->Path = host + "/media/raw.mkv";
                next = host + "/media/next.mkv";
                s->Config.DetailJson =
                    R"({"Name":"Attic","Host":")" + host + R"(","Port":)" + std::to_string(ServerPort()) + "}";
                break;
            case ConnectorType::Jellyfin:
                s->Path = host + "/media/raw.mkv";
                next = host + "/media/next.mkv";
                s->Config.DetailJson = R"({"Name":"Attic","UserId":"u1","Port":8096})";
                break;
            case ConnectorType::OneOneFive:
                s->Path = host + "/media/raw.mkv";
                next = host + "/media/next.mkv";
                break;
            case ConnectorType::Smb:
                s->Path = "Media\\cut.mkv";
                next = "Media\\next.mkv";
                s->Config.DetailJson = R"({"IP":"127.0.0.1:)" + std::to_string(samba->Port()) + R"(","UserName":")" +
                                       samba->Config().User + R"(","Password":")" + samba->Config().Password + R"("})";
                break;
            default: {
                const auto local = home.Path() / "cut.mkv";
                std::ofstream(local, std::ios::binary) << *cutShort;
                s->Path = local.string();
                next = (home.Path() / "next.mkv").string();
                break;
            }
        }
        if (s->Path) s->Playlist = {std::string(*s->Path), next};
        return s;
    }

    static inline smb2::test::SambaServer* samba = nullptr;
    static inline std::string* cutShort = nullptr;
    static inline std::string unavailable;
    rz::test::TempHome home;
    std::unique_ptr<FlakyHttpFile> file;
    emby::test::FakeEmbyServer server;
    ResolverEnvironment env;
    EmbyConnection connection;
    PlayerHarness h;
};

class PlayerUnplayedEndTest : public PlayerCutFileTest, public ::testing::WithParamInterface<CutRow> {
protected:
    const CutRow& Row() const override { return GetParam(); }
};

TEST_P(PlayerUnplayedEndTest, NothingCountsAsWatchedAndTheUserIsTold) {
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(Snapshot()));
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player() && !h.ViewModel->ErrorMessage().isEmpty(); }, 60s));
    auto& player = *h.ViewModel->Player();
    EXPECT_EQ(h.ViewModel->ErrorMessage(), Row().Said());
    EXPECT_FALSE(player.HasPlayedOn());
    EXPECT_FALSE(h.ViewModel->IsEnd());
    EXPECT_EQ(h.Connector->NextCalls, 0);
    EXPECT_NEAR(player.HistoryPosition(), cutResumeAt, 0.5);

    // The reports go on from where it opened, and so does the last one, as the window closes.
    ASSERT_NO_FATAL_FAILURE(CloseAfterTwoReports());
    for (const auto& report : *h.Reports) EXPECT_NEAR(report.Position, cutResumeAt, 0.5) << report.IsExiting;
    EXPECT_EQ(h.Connector->NextCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlayerUnplayedEndTest, ::testing::ValuesIn(cutRows),
                         [](const ::testing::TestParamInfo<CutRow>& info) { return std::string(info.param.Name); });

// What the user does once the file plays from its start.
enum class Journey {
    PauseThenSeekIntoTheDamage,  // pauses, then seeks into the damage (and plays again: a stream that
                                 // waits while paused is not given up)
    PauseThenSeekAndWait,        // pauses, seeks into the damage, and waits for libmpv to give up
    SeekIntoTheDamageWhilePlaying,
    ServedSeek,      // seeks forward, short of the damage
    SeekPastTheEnd,  // where only the files stored cut short have no end to show
    PlayIntoTheDamage,  // a file stored cut short plays on, unsought, to where its data ends
};

struct SeekRow {
    const CutRow* Cut;
    Journey Way;
    const char* Name;
};

std::vector<SeekRow> SeekRows() {
    const std::pair<Journey, const char*> fast[] = {
        {Journey::PauseThenSeekIntoTheDamage, "PauseThenSeekIntoTheDamage"},
        {Journey::SeekIntoTheDamageWhilePlaying, "SeekIntoTheDamageWhilePlaying"},
        {Journey::ServedSeek, "ServedSeek"},
        {Journey::SeekPastTheEnd, "SeekPastTheEnd"},
    };
    std::vector<SeekRow> rows;
    for (const auto& cut : cutRows) {
        // The server that stops sending costs libmpv's reconnects (about 26 s) on each unserved
        // seek: it takes the one road only it shows, the paused seek libmpv gives up by itself.
        if (cut.Way == CutRoad::HttpStops) {
            rows.push_back({&cut, Journey::PauseThenSeekAndWait, "PauseThenSeekAndWait"});
            continue;
        }
        for (const auto& [way, name] : fast) rows.push_back({&cut, way, name});
        if (cut.Way == CutRoad::Smb || cut.Way == CutRoad::LocalFile)
            rows.push_back({&cut, Journey::PlayIntoTheDamage, "PlayIntoTheDamage"});
    }
    return rows;
}

class PlayerSeekIntoDamageTest : public PlayerCutFileTest, public ::testing::WithParamInterface<SeekRow> {
protected:
    const CutRow& Row() const override { return *GetParam().Cut; }
    bool IsFile() const { return Row().Way == CutRoad::Smb || Row().Way == CutRoad::LocalFile; }
};

constexpr double damageFrom = 4;  // seconds: the first byte it cannot give lies in the fifth second

TEST_P(PlayerSeekIntoDamageTest, TheHistoryKeepsWhatPlayedAndAnUnservedSeekIsSaid) {
    const auto way = GetParam().Way;
    h.StartPosition = 0;
    // A stream that waits while playing is given up soon; a paused one only when libmpv gives up.
    h.Services.PlayerTiming.WaitShownAfter = 500ms;
    h.Services.PlayerTiming.WaitWindow = 3s;
    h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(Snapshot()));
    ASSERT_TRUE(WaitFor([&] {
        auto* p = h.ViewModel->Player();
        return p && p->IsPlaying() && p->HistoryPosition() >= 1.0 && !h.ViewModel->IsConnecting();
    }, 30s)) << h.ViewModel->ErrorMessage().toStdString();
    auto& player = *h.ViewModel->Player();
    if (way == Journey::PauseThenSeekIntoTheDamage || way == Journey::PauseThenSeekAndWait) {
        h.ViewModel->PauseCommand()->execute();
        ASSERT_TRUE(WaitFor([&] { return player.PlaybackState() == mpv::MpvPlayerState::Paused; }));
    }
    const double played = player.HistoryPosition();
    ASSERT_LT(played, damageFrom - 1);
    if (way == Journey::PlayIntoTheDamage) {
        // Its last frame stood with a play icon and nothing said, and a play started it anew.
        ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }, 20s))
            << mpv::MpvPlayedState::Name(player.PlayedPhase());
        EXPECT_EQ(h.ViewModel->ErrorMessage(), Row().Said());
        EXPECT_EQ(player.StreamStatus(), mpv::MpvStreamStatus::Lost);
        EXPECT_FALSE(h.ViewModel->IsEnd());
        const double kept = player.HistoryPosition();
        EXPECT_GT(kept, played);
        EXPECT_LT(kept, player.Duration() - mpv::MpvPlayedState::Step);
        ASSERT_NO_FATAL_FAILURE(CloseAfterTwoReports());
        EXPECT_DOUBLE_EQ(h.Reports->back().Position, kept);
        EXPECT_EQ(h.Connector->NextCalls, 0);
        return;
    }
    const double target = way == Journey::ServedSeek ? played + 1 : way == Journey::SeekPastTheEnd ? 12 : 8;
    h.ViewModel->SeekCommand()->execute(target);

    if (way == Journey::ServedSeek) {
        ASSERT_TRUE(WaitFor([&] { return player.HistoryPosition() > target; }, 10s))
            << mpv::MpvPlayedState::Name(player.PlayedPhase()) << " " << player.HistoryPosition();
        EXPECT_LT(player.HistoryPosition(), damageFrom);
        EXPECT_TRUE(player.HasPlayedOn());
        EXPECT_TRUE(h.ViewModel->ErrorMessage().isEmpty());
        EXPECT_EQ(h.Connector->NextCalls, 0);
        return;
    }
    if (way == Journey::SeekPastTheEnd && !IsFile()) {
        // Its end is there: the file ended, played to its end, and the next one starts (the server's
        // item without a playlist shows its end).
        ASSERT_TRUE(WaitFor([&] { return h.Connector->NextCalls == 1 || h.ViewModel->IsEnd(); }, 20s))
            << mpv::MpvPlayedState::Name(player.PlayedPhase()) << " " << h.ViewModel->ErrorMessage().toStdString();
        EXPECT_TRUE(h.ViewModel->ErrorMessage().isEmpty());
        EXPECT_TRUE(WaitFor([&] {
            return std::any_of(h.Reports->begin(), h.Reports->end(),
                               [](auto& r) { return r.Item == "raw" && r.Position > r.Duration - 1.5; });
        }));
        return;
    }
    if (way == Journey::PauseThenSeekIntoTheDamage && !IsFile()) {
        // Paused, the stream waits for the seek without a word, and keeps what played.
        WaitFor([] { return false; }, 1s);
        EXPECT_TRUE(h.ViewModel->ErrorMessage().isEmpty());
        EXPECT_DOUBLE_EQ(player.HistoryPosition(), played);
        h.ViewModel->ResumeCommand()->execute();
    }
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); },
                        way == Journey::PauseThenSeekAndWait ? 60s : 20s))
        << mpv::MpvPlayedState::Name(player.PlayedPhase());
    EXPECT_EQ(h.ViewModel->ErrorMessage(), Row().Said());
    EXPECT_EQ(player.StreamStatus(), mpv::MpvStreamStatus::Lost);
    EXPECT_FALSE(player.HasPlayedOn());
    EXPECT_FALSE(h.ViewModel->IsEnd());
    // Where it was sought from (while playing, the frames up to the seek played too).
    const double kept = player.HistoryPosition();
    EXPECT_GE(kept, played);
    EXPECT_LT(kept, way == Journey::SeekIntoTheDamageWhilePlaying || way == Journey::SeekPastTheEnd ? played + 0.5
                                                                                                   : played + 1e-9);
    ASSERT_TRUE(WaitFor([&] { return player.PlaybackState() != mpv::MpvPlayerState::Playing; }));

    // The reports and the last one, as the window closes, stay where it played.
    ASSERT_NO_FATAL_FAILURE(CloseAfterTwoReports());
    for (const auto& report : *h.Reports) EXPECT_LE(report.Position, kept + 1e-9) << report.IsExiting;
    EXPECT_DOUBLE_EQ(h.Reports->back().Position, kept);
    EXPECT_EQ(h.Connector->NextCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, PlayerSeekIntoDamageTest, ::testing::ValuesIn(SeekRows()),
                         [](const ::testing::TestParamInfo<SeekRow>& info) {
                             return std::string(info.param.Cut->Name) + "_" + info.param.Name;
                         });

}  // namespace
}  // namespace rz::app::test
