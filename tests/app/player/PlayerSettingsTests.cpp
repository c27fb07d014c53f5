/*
 * Drives a player view model the way the user interface would, by executing its commands or
 * emitting signals of the fake window, and checks the outcome in its properties, in the stored
 * settings, in libmpv's tracks or in callbacks. Playback runs asynchronously, so a test opens a
 * snapshot, waits under a time limit for a condition and only then compares. The view model is
 * built from the harness's services, so a test that replaces a service does so before Recreate,
 * and settings meant for the start are written before Open. Small lambdas and the fixture's
 * helpers hold the conditions that several steps wait for.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "MpvFixtures.h"
#include "PlayerTestSupport.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/TrackItemViewModel.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/Records.h"
#include "clients/jellyfin/JellyfinContract.h"
#include "clients/jellyfin/ItemRecords.h"
#include "support/TempHome.h"

namespace rz::app::test {
namespace {

using mpv::MpvPlayerState;
using Settings = SettingsToolkit;

// The family fontconfig itself resolves "sans-serif" to.
QString SystemSansSerif() {
    // A function-local static is initialised once, so the external command runs at the first call
    // and later calls reuse its answer.
    static const QString family = [] {
        // pclose serves as the deleter, which unique_ptr does not call for a null pointer, so a
        // failed popen needs no branch of its own here. The read below then yields 0 bytes and the
        // family is empty.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("fc-match -f '%{family[0]}' sans-serif", "r"), pclose);
        char buffer[256] = {};
        size_t n = pipe ? fread(buffer, 1, sizeof buffer - 1, pipe.get()) : 0;
        return QString::fromUtf8(buffer, static_cast<qsizetype>(n)).trimmed();
    }();
    return family;
}

// Stands in for the system's fonts, so that a test knows which families are on offer whatever the
// machine has installed. GetFonts returns a reference to the member, so the object has to live as
// long as the list is used.
class FixedFonts : public kit::IFontToolkit {
public:
    const std::vector<std::string>& GetFonts() override { return Fonts; }
    std::vector<std::string> Fonts = {"Alpha Sans", "Beta Serif"};
};

// Subtitle style, the local subtitle file, the opening/ending settings, the main window while
// playing and the server items' ids, over real libmpv and the fake window and connector.
class PlayerSettingsTest : public ::testing::Test {
protected:
    // A view model over the harness's services as changed by the test.
    void Recreate() { h.ViewModel = std::make_unique<PlayerViewModel>(h.Services); }
    // Playback need not have begun when this returns. Tests wait with WaitPlaying, or for a
    // condition of their own, before they look at the player.
    void Open(const MediaSnapshotPtr& snapshot) { vm().InitializeCommand()->execute(QVariant::fromValue(snapshot)); }
    // The player is tested for null first, since there may be none yet. The title is part of the
    // condition because after a change of item the previous one may still be playing: without it,
    // a wait for "player-second" could succeed on "player-first".
    bool WaitPlaying(const std::string& name) {
        return WaitFor([&] {
            auto* p = vm().Player();
            return p && p->IsPlaybackInitialized() && p->IsPlaying() && !vm().IsConnecting() &&
                   vm().Title().toStdString() == name;
        });
    }
    // True at once for a command that is not running, so it tells that the work is over and not
    // that it had an effect. The tests therefore check the value afterwards.
    bool Idle(kit::Command* command) {
        return WaitFor([&] { return !command->IsRunning(); });
    }
    // Looks the view model up at each call, so it follows Recreate. A reference kept from before
    // Recreate would point to a destroyed object.
    PlayerViewModel& vm() { return *h.ViewModel; }
    // The subtitle file "episode.srt" of the home, written once, and how often the list shows it.
    std::filesystem::path EpisodeSubtitle() {
        auto subtitle = home.Path() / "episode.srt";
        if (!std::filesystem::exists(subtitle)) rz::test::WriteFile(subtitle, "1\n00:00:00,000 --> 00:00:08,000\nHello\n");
        return subtitle;
    }
    long EpisodeSubtitlesListed() {
        return std::count_if(vm().Subtitles().begin(), vm().Subtitles().end(),
                             [](auto* s) { return s->NameText().contains("episode"); });
    }

    // Declared before the harness, so it is constructed first and destroyed last: the harness
    // never outlives the home its files are in.
    rz::test::TempHome home;
    PlayerHarness h;
};

TEST_F(PlayerSettingsTest, SubtitlePositionsAreKeptPerOrientation) {
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    // Both positions have to stand at 100 before the first change, because the distances tested
    // below are measured from there.
    ASSERT_TRUE(WaitFor([&] { return vm().SubtitlePosition() == 100 && vm().SecondarySubtitlePosition() == 100; }));

    // Less than 1 away: nothing changes.
    vm().ChangeSubtitlePositionCommand()->execute(99.5);
    // Waiting for the end of the command gives the unchanged value its meaning: checked earlier,
    // 100 might just be a change not yet made.
    ASSERT_TRUE(Idle(vm().ChangeSubtitlePositionCommand()));
    EXPECT_EQ(vm().SubtitlePosition(), 100);
    // 9.5 away from 100, so this one is applied, and the half is kept rather than rounded.
    vm().ChangeSubtitlePositionCommand()->execute(90.5);
    ASSERT_TRUE(Idle(vm().ChangeSubtitlePositionCommand()));
    EXPECT_EQ(vm().SubtitlePosition(), 90.5);
    vm().ChangeSecondarySubtitlePositionCommand()->execute(20.0);
    ASSERT_TRUE(Idle(vm().ChangeSecondarySubtitlePositionCommand()));

    // A tall window has its own positions, 100 until changed; turning back restores the wide ones.
    emit h.Window->sizeChanged(QSize(400, 800));
    // The position is 90.5 up to here, so waiting for 100 together with the orientation shows that
    // the tall window's own value has been loaded.
    ASSERT_TRUE(WaitFor([&] { return vm().IsVerticalScreen() && vm().SubtitlePosition() == 100; }));
    EXPECT_EQ(vm().SecondarySubtitlePosition(), 100);
    // Changes the tall window's value only: the wide one must still be 90.5 after turning back,
    // and 70 must return at the last turn.
    vm().ChangeSubtitlePositionCommand()->execute(70.0);
    ASSERT_TRUE(Idle(vm().ChangeSubtitlePositionCommand()));
    emit h.Window->sizeChanged(QSize(800, 400));
    ASSERT_TRUE(WaitFor([&] { return !vm().IsVerticalScreen() && vm().SubtitlePosition() == 90.5; }));
    EXPECT_EQ(vm().SecondarySubtitlePosition(), 20);
    // The test does not execute this command itself. The wait keeps the next change of size from
    // arriving while it is still running.
    ASSERT_TRUE(Idle(vm().ResetSubtitlePositionCommand()));
    emit h.Window->sizeChanged(QSize(400, 800));
    ASSERT_TRUE(WaitFor([&] { return vm().SubtitlePosition() == 70; }));
}

TEST_F(PlayerSettingsTest, FontSizeAndFamilyFromTheSettings) {
    auto fonts = std::make_shared<FixedFonts>();
    // Has to precede Recreate, as the view model that the harness made earlier was built from the
    // previous services.
    h.Services.FontToolkit = fonts;
    Recreate();
    Settings::WriteLocalSetting<double>(SettingNames::SubtitleFontSize, 0.2);  // applied as at least 1
    Settings::WriteLocalSetting<std::string>(SettingNames::SubtitleFontFamily, "Beta Serif");
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    ASSERT_TRUE(WaitFor([&] { return vm().SubtitleFontFamily() == "Beta Serif" && vm().SubtitleFontSize() == 1; }));
    EXPECT_EQ(vm().Fonts(), QStringList({"Alpha Sans", "Beta Serif"}));

    vm().ChangeSubtitleFontSizeCommand()->execute(40.0);
    ASSERT_TRUE(Idle(vm().ChangeSubtitleFontSizeCommand()));
    // The fallback 0 differs from the expected 40, so the check passes only if the command really
    // stored the size.
    EXPECT_EQ(Settings::ReadLocalSetting<double>(SettingNames::SubtitleFontSize, 0), 40);
    vm().ChangeSubtitleFontSizeCommand()->execute(40.6);  // less than 1 away
    ASSERT_TRUE(Idle(vm().ChangeSubtitleFontSizeCommand()));
    EXPECT_EQ(vm().SubtitleFontSize(), 40);
    vm().ChangeSubtitleFontFamilyCommand()->execute(QString());  // empty: nothing
    ASSERT_TRUE(Idle(vm().ChangeSubtitleFontFamilyCommand()));
    EXPECT_EQ(vm().SubtitleFontFamily(), "Beta Serif");
    vm().ChangeSubtitleFontFamilyCommand()->execute(QString("Alpha Sans"));
    ASSERT_TRUE(Idle(vm().ChangeSubtitleFontFamilyCommand()));
    EXPECT_EQ(Settings::ReadLocalSetting<std::string>(SettingNames::SubtitleFontFamily, ""), "Alpha Sans");
}

// The expected fallback is the family that fc-match names, not the first of the toolkit's two. It
// also replaces the stored name, so the missing family is not met again at the next start.
TEST_F(PlayerSettingsTest, MissingStoredFontFallsBack) {
    h.Services.FontToolkit = std::make_shared<FixedFonts>();
    Recreate();
    Settings::WriteLocalSetting<std::string>(SettingNames::SubtitleFontFamily, "Not Installed");
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    ASSERT_TRUE(WaitFor([&] { return vm().SubtitleFontFamily() == SystemSansSerif(); }));
    EXPECT_EQ(Settings::ReadLocalSetting<std::string>(SettingNames::SubtitleFontFamily, ""), SystemSansSerif().toStdString());
}

// Without a saved family the subtitles use the family the system resolves sans-serif to; a saved
// family that is installed stays.
TEST_F(PlayerSettingsTest, DefaultFontIsTheSystemsSansSerif) {
    // Stops here if fc-match gave no answer, since an empty name would leave nothing to compare
    // the view model's family with.
    ASSERT_FALSE(SystemSansSerif().isEmpty());
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    ASSERT_TRUE(WaitFor([&] { return !vm().SubtitleFontFamily().isEmpty(); }));
    EXPECT_EQ(vm().SubtitleFontFamily(), SystemSansSerif());
    EXPECT_TRUE(vm().Fonts().contains(vm().SubtitleFontFamily()));

    // A saved choice among the installed families is kept by the next player.
    const QStringList fonts = vm().Fonts();
    // The choice has to differ from the default. If the default itself were saved, a player that
    // ignored the setting would pass as well. A machine with a single family fails at the
    // assertion below.
    auto other = std::find_if(fonts.begin(), fonts.end(), [](const QString& f) { return f != SystemSansSerif(); });
    ASSERT_NE(other, fonts.end());
    QString saved = *other;
    Settings::WriteLocalSetting<std::string>(SettingNames::SubtitleFontFamily, saved.toStdString());
    // Disposal is waited for before Recreate destroys the old view model, so the next player
    // starts after the previous one has finished.
    vm().DisposeAsync();
    ASSERT_TRUE(WaitFor([&] { return vm().IsDisposed(); }));
    Recreate();
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    ASSERT_TRUE(WaitFor([&] { return vm().SubtitleFontFamily() == saved; }));
}

// A subtitle file that does not load tells the user so; one that loads says nothing.
TEST_F(PlayerSettingsTest, ASubtitleFileThatFailsToLoadSaysSo) {
    const auto& f = PlayerFixtures::Get();
    auto good = home.Path() / "good.srt";
    rz::test::WriteFile(good, "1\n00:00:00,000 --> 00:00:08,000\nHello\n");
    // A path that exists and has the right extension but is no file, so a mere check for existence
    // would not catch it.
    std::filesystem::create_directories(home.Path() / "a folder.srt");
    Open(h.Snapshot(f.Long1, {f.Long1, f.Long2}));
    ASSERT_TRUE(WaitPlaying("player-first"));
    // Declared before the receiver and so destroyed after it. The receiver's end breaks the
    // connection, which matters because the view model belongs to the fixture and lives on after
    // this list is gone.
    QStringList warnings;
    QObject receiver;
    QObject::connect(&vm(), &PlayerViewModel::warningOccurred, &receiver, [&](const QString& m) { warnings << m; });
    struct Case {
        const char* name;
        std::filesystem::path file;
        bool fails;
    } cases[] = {
        {"a missing file", home.Path() / "missing.srt", true},
        {"a folder", home.Path() / "a folder.srt", true},
        {"a subtitle file", good, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        vm().PickAndSetLocalSubtitleCommand()->execute(QString::fromStdString(c.file.string()));
        ASSERT_TRUE(Idle(vm().PickAndSetLocalSubtitleCommand()));
        // A refresh of the tracks loads the stored file again: each try of a bad file warns.
        EXPECT_EQ(warnings.isEmpty(), !c.fails) << warnings.join(" | ").toStdString();
        // The number of warnings is left open, so their text is checked one by one. For the good
        // file the list is empty and the loop does nothing.
        for (const auto& warning : warnings) EXPECT_EQ(warning, ResourceToolkit::Text(StringNames::SubtitleFileFailed));
    }
}

// A subtitle file picked for one video stays with it: the next item of the playlist starts without
// it, and the video it was picked for gets it again.
TEST_F(PlayerSettingsTest, ALocalSubtitleBelongsToTheVideoItWasPickedFor) {
    const auto& f = PlayerFixtures::Get();
    const auto subtitle = EpisodeSubtitle();
    auto loaded = [&] { return EpisodeSubtitlesListed(); };

    Open(h.Snapshot(f.Long1, {f.Long1, f.Long2}));
    ASSERT_TRUE(WaitPlaying("player-first"));
    vm().PickAndSetLocalSubtitleCommand()->execute(QString::fromStdString(subtitle.string()));
    ASSERT_TRUE(Idle(vm().PickAndSetLocalSubtitleCommand()));
    EXPECT_EQ(vm().LocalSubtitlePath().toStdString(), subtitle.string());
    // libmpv got the file as a subtitle track, once.
    ASSERT_TRUE(WaitFor([&] { return loaded() == 1; }));

    vm().PlayNextCommand()->execute();
    ASSERT_TRUE(WaitPlaying("player-second"));
    EXPECT_TRUE(vm().LocalSubtitlePath().isEmpty());
    EXPECT_TRUE(vm().CanPickLocalSubtitle());
    // A file loaded late would not be listed yet right after the start. More than a second of
    // playback gives it time to appear before the count of 0 is taken.
    ASSERT_TRUE(WaitFor([&] { return vm().Player()->Position() > 1; }));
    EXPECT_EQ(loaded(), 0) << "the next video starts without the file";

    vm().PlayPreviousCommand()->execute();
    ASSERT_TRUE(WaitPlaying("player-first"));
    EXPECT_EQ(vm().LocalSubtitlePath().toStdString(), subtitle.string());
    ASSERT_TRUE(WaitFor([&] { return loaded() == 1; }));

    vm().RemoveLocalSubtitlePathCommand()->execute();
    ASSERT_TRUE(Idle(vm().RemoveLocalSubtitlePathCommand()));
    EXPECT_TRUE(vm().LocalSubtitlePath().isEmpty());
    // Going to the next video and back tells a forgotten choice from a path that was merely
    // cleared for the moment: a remembered file would come back here, as it did above.
    vm().PlayNextCommand()->execute();
    ASSERT_TRUE(WaitPlaying("player-second"));
    vm().PlayPreviousCommand()->execute();
    ASSERT_TRUE(WaitPlaying("player-first"));
    EXPECT_TRUE(vm().LocalSubtitlePath().isEmpty()) << "removed for good";
}

// The next item that auto-next plays at the end of the video starts without the file picked for
// the video: neither in the list nor in libmpv.
TEST_F(PlayerSettingsTest, ALocalSubtitleStaysWithItsVideoWhenTheNextPlaysOnItsOwn) {
    const auto& f = PlayerFixtures::Get();
    const auto subtitle = EpisodeSubtitle();
    auto listed = [&] { return EpisodeSubtitlesListed(); };
    // Asks libmpv itself, because the view model's list alone could leave out a track that is
    // still loaded. A failed query gives -1, so it cannot pass for the expected 0.
    auto inLibmpv = [&] {
        auto tracks = vm().Client()->GetTracksAsync();
        if (!tracks.IsSuccess()) return -1;
        return static_cast<int>(std::count_if(tracks.Value().begin(), tracks.Value().end(), [](const auto& t) {
            return t.Type == mpv::MpvTrackType::Subtitle && t.Title.find("episode") != std::string::npos;
        }));
    };
    Open(h.Snapshot(f.Long1, {f.Long1, f.Long2}));
    ASSERT_TRUE(WaitPlaying("player-first"));
    vm().PickAndSetLocalSubtitleCommand()->execute(QString::fromStdString(subtitle.string()));
    ASSERT_TRUE(Idle(vm().PickAndSetLocalSubtitleCommand()));
    ASSERT_TRUE(WaitFor([&] { return listed() == 1; }));
    // Jumps ahead to shorten the wait for the end. No next command is executed, so the change of
    // title has to come from the player itself, and it gets 20 seconds for the rest of the video
    // to run out.
    vm().SeekCommand()->execute(7.0);
    ASSERT_TRUE(WaitFor([&] { return vm().Title().toStdString() == "player-second"; }, 20s));
    ASSERT_TRUE(WaitPlaying("player-second"));
    ASSERT_TRUE(WaitFor([&] { return vm().Player()->Position() > 1; }));
    EXPECT_TRUE(vm().LocalSubtitlePath().isEmpty());
    EXPECT_EQ(listed(), 0);
    EXPECT_EQ(inLibmpv(), 0);
}

// A subtitle file loaded beside a video's own subtitles lists each of them once.
TEST_F(PlayerSettingsTest, ALoadedSubtitleFileListsEachEmbeddedTrackOnce) {
    const auto& rich = mpv::test::MpvFixtures::Get().Rich;
    auto subtitle = home.Path() / "episode.srt";
    rz::test::WriteFile(subtitle, "1\n00:00:00,000 --> 00:00:08,000\nHello\n");
    auto names = [&] {
        QStringList shown;
        for (auto* s : vm().Subtitles()) shown << s->NameText();
        shown.sort();
        return shown;
    };
    Open(h.Snapshot(rich));
    // The size is compared first, so Player() is not dereferenced before the two embedded
    // subtitles are listed.
    ASSERT_TRUE(WaitFor([&] { return vm().Subtitles().size() == 2 && vm().Player()->IsPlaying(); }))
        << names().join(",").toStdString();
    // Paused, so that the clip does not end meanwhile.
    vm().PauseCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return vm().Player()->PlaybackState() == mpv::MpvPlayerState::Paused; }));
    vm().PickAndSetLocalSubtitleCommand()->execute(QString::fromStdString(subtitle.string()));
    ASSERT_TRUE(Idle(vm().PickAndSetLocalSubtitleCommand()));
    // Waits for at least 3 and then demands exactly 3, the two embedded tracks and the file. If
    // the embedded ones were listed twice, making 5, the wait would still end and the check would
    // print the names.
    ASSERT_TRUE(WaitFor([&] { return vm().Subtitles().size() >= 3; }));
    EXPECT_EQ(vm().Subtitles().size(), 3u) << names().join(",").toStdString();
    EXPECT_EQ(names().filter("Full").size(), 1);
    EXPECT_EQ(names().filter("Signs").size(), 1);
    EXPECT_EQ(names().filter("episode").size(), 1);
}

// A file picked while the player still sets up the start is tried once: the set-up's own load of
// the stored file would try it again (and warn twice of a file that cannot be loaded).
TEST_F(PlayerSettingsTest, ASubtitlePickedAsPlaybackStartsIsTriedOnce) {
    auto missing = home.Path() / "missing.srt";
    QStringList warnings;
    QObject receiver;
    // Connected before Open, so that a warning given during the start is counted too.
    QObject::connect(&vm(), &PlayerViewModel::warningOccurred, &receiver, [&](const QString& m) { warnings << m; });
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitFor([&] { return vm().Player() != nullptr; }));
    auto* player = vm().Player();
    // The pick below hangs on the change of this flag. Were the player initialised already, the
    // signal would have passed and the file would never be picked.
    ASSERT_FALSE(player->IsPlaybackInitialized());
    // Runs after the view model's own handler, which sets up the start and waits on libmpv.
    QObject::connect(player, &mpv::MpvPlayer::isPlaybackInitializedChanged, &receiver, [&, player] {
        if (player->IsPlaybackInitialized())
            vm().PickAndSetLocalSubtitleCommand()->execute(QString::fromStdString(missing.string()));
    });
    ASSERT_TRUE(WaitPlaying("player-first"));
    ASSERT_TRUE(WaitFor([&] { return !warnings.isEmpty(); }));
    // The first warning has arrived by now. Another second of playback leaves time for an unwanted
    // second try to warn as well.
    double shown = player->Position();
    ASSERT_TRUE(WaitFor([&] { return player->Position() > shown + 1; }));
    // Comparing the joined text checks the count along with the wording, since two warnings would
    // contain the separator.
    EXPECT_EQ(warnings.join(" | ").toStdString(), ResourceToolkit::Text(StringNames::SubtitleFileFailed).toStdString());
}

TEST_F(PlayerSettingsTest, OpeningEndingDialogPausesSavesAndResumes) {
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    vm().ShowOpeningEndingDialogCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return vm().IsOpeningEndingDialogVisible(); }));
    ASSERT_TRUE(WaitFor([&] { return vm().Player()->PlaybackState() == MpvPlayerState::Paused; }));

    auto shown = vm().openingEndingSettings();
    EXPECT_EQ(shown["enabled"].toBool(), true);
    EXPECT_EQ(shown["behavior"].toInt(), 0);
    // Whole seconds, ties to even.
    vm().saveOpeningEndingSettings(true, false, 60.5, 150.5, 119.6, 1);
    // The times are stored under a key made of the configuration, the folder and a suffix. The
    // fallback -1 tells a missing entry from a stored 0.
    auto read = [&](const char* suffix) { return Settings::Shared()->ReadLocalSetting<std::int32_t>(std::string("config-1_folder") + suffix, -1); };
    // 60.5 and 150.5 lie halfway and go to the even neighbours 60 and 150, where rounding halves
    // up would give 61 and 151. 119.6 is no tie and becomes 120.
    EXPECT_EQ(read("_OpeningStart"), 60);
    EXPECT_EQ(read("_OpeningEnd"), 150);
    EXPECT_EQ(read("_Ending"), 120);
    // This fallback and the next are the opposite of what is expected, so a setting that was not
    // written fails the check.
    EXPECT_FALSE(Settings::ReadLocalSetting<bool>(SettingNames::PreferOpEdSkip, true));
    EXPECT_EQ(Settings::ReadLocalSetting<SkipBehavior>(SettingNames::OpeningEndingSkipBehavior, SkipBehavior::ShowButton),
              SkipBehavior::AutoSkip);

    vm().SetIsOpeningEndingDialogVisible(false);
    ASSERT_TRUE(WaitFor([&] { return vm().Player()->IsPlaying(); }));

    // Opened while paused it leaves the player paused; switching skipping off hides a shown button.
    vm().PlayPauseCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return vm().Player()->PlaybackState() == MpvPlayerState::Paused; }));
    // Shown by hand, so that there is a button for switching off to hide without playing into an
    // opening.
    vm().SetIsOpeningSkipButtonVisible(true);
    vm().ShowOpeningEndingDialogCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return vm().IsOpeningEndingDialogVisible(); }));
    vm().saveOpeningEndingSettings(false, false, 0, 0, 0, 0);
    vm().SetIsOpeningEndingDialogVisible(false);
    EXPECT_FALSE(vm().IsOpeningSkipButtonVisible());
    // That something does not happen cannot be waited for. Handling events for a number of rounds
    // gives a wrong resume the chance to show before the state is checked.
    for (int i = 0; i < 30; ++i) Pump();
    EXPECT_EQ(vm().Player()->PlaybackState(), MpvPlayerState::Paused);
}

// One way of leaving the player, with how often the main window is expected to be shown again and
// to be closed. Closing an integrated player closes the main window too, while going back from it
// brings the main window back.
struct MainWindowCase {
    const char* Name;
    bool Integration;
    bool LeaveByBack;
    int Shown, Closed;
};

TEST_F(PlayerSettingsTest, MainWindowIsHiddenWhilePlaying) {
    const MainWindowCase cases[] = {
        {"separate windows", false, false, 1, 0},
        {"integrated, closed", true, false, 0, 1},
        {"integrated, back", true, true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Settings::WriteLocalSetting<bool>(SettingNames::HideMainWindowOnPlay, true);
        Settings::WriteLocalSetting<bool>(SettingNames::UseIntegrationWhenSinglePlayWindow, c.Integration);
        int hidden = 0, closed = 0;
        std::vector<std::optional<QRect>> shown;
        // The callbacks refer to the counters of this round, so the round must not end before the
        // view model is disposed.
        h.Services.HideMainWindow = [&]() -> std::optional<QRect> {
            ++hidden;
            return QRect(10, 20, 800, 600);
        };
        h.Services.ShowMainWindow = [&](std::optional<QRect> geometry) { shown.push_back(geometry); };
        h.Services.CloseMainWindow = [&] { ++closed; };
        Recreate();
        Open(h.Snapshot(PlayerFixtures::Get().Long1));
        ASSERT_TRUE(WaitPlaying("player-first"));
        EXPECT_EQ(hidden, 1);
        EXPECT_EQ(h.Window->Geometry, QRect(10, 20, 800, 600));  // the player takes the main window's place
        EXPECT_EQ(vm().UseIntegrationOperation(), c.Integration);
        // Moves the player away from where it opened. The rectangle handed back can then be told
        // from the one that HideMainWindow returned.
        h.Window->Geometry = QRect(30, 40, 900, 700);
        if (c.LeaveByBack) vm().BackCommand()->execute();
        else h.Window->Close();
        ASSERT_TRUE(WaitFor([&] { return vm().IsDisposed(); }));
        // The extra rounds let a late or repeated callback arrive, so that the counts below are
        // final.
        for (int i = 0; i < 10; ++i) Pump();
        // An assertion rather than an expectation, because the next line reads the first entry.
        ASSERT_EQ(static_cast<int>(shown.size()), c.Shown);
        if (c.Shown) { EXPECT_EQ(shown[0], QRect(30, 40, 900, 700)); }  // and gives it back
        EXPECT_EQ(closed, c.Closed);
    }
}

TEST_F(PlayerSettingsTest, ServerItemsGiveIdTypeAndRefreshAfterPlay) {
    int refreshes = 0;
    // Counts across both server items on the one view model, so the expected value grows from 1 to
    // 2.
    h.Services.RefreshAfterPlay = [&] { ++refreshes; };
    Recreate();
    const auto& f = PlayerFixtures::Get();

    std::vector<std::string> played;
    auto emby = h.Snapshot(f.Long1);
    emby->Type = ConnectorType::Emby;
    emby->Data = json::Read<emby::BaseItemDto>(R"({"Id":"100","Name":"Pilot","Type":"Episode","SeasonId":"7"})",
                                               json::EmbyContract);
    emby->PlayCallback = [&](const std::string& id) { played.push_back(id); };
    Open(emby);
    ASSERT_TRUE(WaitPlaying("player-first"));
    ASSERT_TRUE(WaitFor([&] { return played.size() == 1; }));
    EXPECT_EQ(played[0], "100");
    EXPECT_EQ(vm().GetSnapshotItemType(), "Episode");
    EXPECT_EQ(refreshes, 1);

    auto jellyfin = h.Snapshot(f.Long2);
    jellyfin->Type = ConnectorType::Jellyfin;
    jellyfin->Data = json::Read<jellyfin::BaseItemDto>(
        R"({"Id":"01234567-89AB-CDEF-0123-456789ABCDEF","Name":"Film","Type":"Movie"})", jellyfin::JellyfinContract);
    jellyfin->PlayCallback = [&](const std::string& id) { played.push_back(id); };
    Open(jellyfin);
    ASSERT_TRUE(WaitPlaying("player-second"));
    // The record gives the id in capitals and the view model returns it in lower case.
    EXPECT_EQ(vm().GetSnapshotItemId(), "01234567-89ab-cdef-0123-456789abcdef");
    EXPECT_EQ(vm().GetSnapshotItemType(), "Movie");
    // The play callback gets the id of the episode only, whereas the refresh above ran for the
    // film as well.
    EXPECT_EQ(played.size(), 1u);  // a movie is no episode
    EXPECT_EQ(refreshes, 2);

    // A request whose data is not the server's record fails to name its item.
    auto wrong = h.Snapshot(f.Long1);
    // Only the type is changed and no record is set. The video still plays, and the mismatch
    // surfaces as a logic_error when the id is asked for.
    wrong->Type = ConnectorType::Emby;
    Open(wrong);
    ASSERT_TRUE(WaitPlaying("player-first"));
    EXPECT_THROW(vm().GetSnapshotItemId(), std::logic_error);
}

}  // namespace
}  // namespace rz::app::test
