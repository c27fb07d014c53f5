#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "MpvFixtures.h"
#include "PlayerTestSupport.h"
#include "app/player/ChapterItemViewModel.h"
#include "app/player/PlayerPart.h"
#include "app/common/TrackItemViewModel.h"
#include "app/common/AppToolkit.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include <fstream>
#include "core/Paths.h"
#include "support/PictureBombs.h"
#include "support/PoisonFreedMemory.h"
#include "support/TempHome.h"
#include "ui-kit/Background.h"

#include <qcoro/qcorofuture.h>

namespace rz::app::test {
namespace {

using mpv::MpvPlayerState;
using mpv::test::MpvFixtures;

class PlayerViewModelTest : public ::testing::Test {
protected:
    void Open(const MediaSnapshotPtr& snapshot) {
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(snapshot));
    }
    bool WaitPlaying(const std::string& name) {
        return WaitFor([&] {
            auto* p = h.ViewModel->Player();
            return p && p->IsPlaybackInitialized() && p->IsPlaying() && !h.ViewModel->IsConnecting() &&
                   h.ViewModel->Title().toStdString() == name;
        });
    }
    double Position() { return h.ViewModel->Player()->Position(); }

    rz::test::TempHome home;
    PlayerHarness h;
};

TEST_F(PlayerViewModelTest, OpensPlaysPausesSeeksAndReportsHistory) {
    const auto& f = PlayerFixtures::Get();
    auto snapshot = h.Snapshot(f.Long1);
    Open(snapshot);
    ASSERT_TRUE(h.Window && h.Window->Visible);
    EXPECT_EQ(h.Window->ViewModelSets, 1);
    ASSERT_TRUE(WaitPlaying("player-first")) << h.ViewModel->ErrorMessage().toStdString();
    EXPECT_FALSE(h.ViewModel->IsBlackBackgroundVisible());
    EXPECT_NEAR(h.ViewModel->Player()->Duration(), 8, 0.2);
    EXPECT_EQ(h.ViewModel->DurationText().toStdString(), "00:00:08");
    EXPECT_TRUE(h.ViewModel->IsAudioSelectable());
    EXPECT_EQ(h.Window->Title.toStdString(), "player-first");  // the source's title

    h.ViewModel->PlayPauseCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player()->PlaybackState() == MpvPlayerState::Paused; }));
    h.ViewModel->ChangePositionCommand()->execute(5.0);
    ASSERT_TRUE(WaitFor([&] { return std::abs(Position() - 5) < 0.5; }));
    // A seek within two seconds of the position is ignored.
    h.ViewModel->ChangePositionCommand()->execute(6.0);
    for (int i = 0; i < 30; ++i) Pump();
    EXPECT_NEAR(Position(), 5, 0.5);
    h.ViewModel->PlayPauseCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player()->IsPlaying(); }));

    // Periodic reports while playing, then the final one when the window closes.
    ASSERT_TRUE(WaitFor([&] { return !h.Reports->empty(); }));
    EXPECT_FALSE(h.Reports->front().IsExiting);
    h.Window->Close();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }));
    EXPECT_TRUE(h.Removed);
    ASSERT_TRUE(h.Reports->back().IsExiting);
    EXPECT_GT(h.Reports->back().Position, 4.5);
}

// A part plugged into the view model follows the session: the request, the start of playback, the
// moving position and the end.
class RecordingPart : public PlayerPart {
public:
    RecordingPart(PlayerViewModel& vm, std::shared_ptr<std::vector<std::string>> events)
        : PlayerPart(vm), _events(std::move(events)) {}
    void OnRequestOpening(const MediaSnapshotPtr& snapshot) override { _events->push_back("opening " + snapshot->Name); }
    void OnPlaybackStarted() override { _events->push_back("started"); }
    void OnPositionChanged(double position) override {
        if (position > 1 && !_moved) _events->push_back("moved");
        _moved = _moved || position > 1;
    }
    void OnDisposing() override { _events->push_back("disposing"); }

private:
    std::shared_ptr<std::vector<std::string>> _events;
    bool _moved = false;
};

TEST_F(PlayerViewModelTest, AnAddedPartFollowsTheSession) {
    auto events = std::make_shared<std::vector<std::string>>();
    h.ViewModel->AddPart(std::make_unique<RecordingPart>(*h.ViewModel, events));
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    ASSERT_TRUE(WaitFor([&] { return std::count(events->begin(), events->end(), "moved") == 1; }));
    h.Window->Close();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }));
    ASSERT_EQ(events->size(), 4u);
    EXPECT_EQ(events->front(), "opening player-first");
    EXPECT_EQ(std::count(events->begin(), events->end(), "started"), 1);
    EXPECT_EQ(events->back(), "disposing");
}

TEST_F(PlayerViewModelTest, VolumeAndSpeedSteps) {
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    auto* p = h.ViewModel->Player();
    EXPECT_DOUBLE_EQ(h.ViewModel->MaxVolume(), 100);
    h.ViewModel->IncreaseVolumeCommand()->execute();  // 100 is the maximum: no change
    for (int i = 0; i < 20; ++i) Pump();
    EXPECT_DOUBLE_EQ(p->Volume(), 100);
    h.ViewModel->DecreaseVolumeCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return p->Volume() == 95; }));
    EXPECT_TRUE(h.ViewModel->IsVolumeChanging());
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->CurrentVolume() == 95; }));
    EXPECT_DOUBLE_EQ(SettingsToolkit::Shared()->ReadLocalSetting<double>("Local_Volume", 0), 95);

    h.ViewModel->OnWindowKeyUp(Qt::Key_Up, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return p->PlaybackRate() == 1.25; }));
    h.ViewModel->TripleSpeedCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return p->PlaybackRate() == 3; }));
    h.ViewModel->RestoreSpeedCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return p->PlaybackRate() == 1.25; }));
    EXPECT_FALSE(h.ViewModel->IsHoldingSpeedChanging());
}

// A drag's preview outlasts the positions the video still reports while the drag holds it; the
// position reported after the drag's seek ends it.
TEST_F(PlayerViewModelTest, ADragsPreviewLastsUntilItsSeekIsReported) {
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    h.ViewModel->SetIsPreviewProgressChanging(true);
    const double from = Position();
    ASSERT_TRUE(WaitFor([&] { return Position() > from + 0.5; }));
    EXPECT_TRUE(h.ViewModel->IsPreviewProgressChanging());

    h.ViewModel->PlayPauseCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player()->PlaybackState() == MpvPlayerState::Paused; }));
    EXPECT_TRUE(h.ViewModel->IsPreviewProgressChanging());
    h.ViewModel->seekAndResume(5.0);
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->IsPreviewProgressChanging(); }));
    EXPECT_NEAR(Position(), 5, 0.5);
    EXPECT_TRUE(WaitFor([&] { return h.ViewModel->Player()->IsPlaying(); }));
}

TEST_F(PlayerViewModelTest, AudioSubtitleTracksAndChapters) {
    const auto& rich = MpvFixtures::Get().Rich;
    Open(h.Snapshot(rich));
    ASSERT_TRUE(WaitPlaying("rich"));
    auto& vm = *h.ViewModel;
    ASSERT_TRUE(WaitFor([&] { return vm.Audios().size() == 2 && vm.Subtitles().size() == 2; }));
    EXPECT_FALSE(vm.IsSubtitleEmpty());
    EXPECT_TRUE(vm.Audios()[0]->NameText().startsWith("Main"));
    EXPECT_TRUE(vm.Audios()[0]->IsSelected());
    EXPECT_TRUE(vm.Subtitles()[0]->NameText().startsWith("Full"));
    // Languages read as the culture's display name.
    EXPECT_EQ(vm.Audios()[0]->SubtitleText().toStdString(), "Japanese");
    EXPECT_EQ(vm.Subtitles()[0]->SubtitleText().toStdString(), "English");
    EXPECT_TRUE(vm.CanPickLocalSubtitle());  // the connector names a container

    // Chapters come from libmpv; the opening chapter is found.
    ASSERT_TRUE(WaitFor([&] { return vm.Chapters().size() == 2; }));
    EXPECT_EQ(vm.Chapters()[0]->Title(), "Opening");

    vm.Audios()[1]->ActiveCommand()->execute();
    auto client = vm.Client();
    ASSERT_TRUE(WaitFor([&] {
        auto track = client->GetCurrentAudioTrackAsync();
        return track.IsSuccess() && track.Value().Id == 2;
    }));
    EXPECT_FALSE(vm.Audios()[0]->IsSelected());

    vm.Subtitles()[1]->ActiveCommand()->execute();
    ASSERT_TRUE(WaitFor([&] {
        auto track = client->GetCurrentSubtitleTrackAsync();
        return track.IsSuccess() && track.Value().Id == 2;
    }));
    // Activating the selected subtitle again turns subtitles off.
    ASSERT_TRUE(WaitFor([&] { return !vm.Subtitles()[1]->ActiveCommand()->IsRunning(); }));
    vm.Subtitles()[1]->ActiveCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return client->GetCurrentSubtitleTrackAsync().IsFailed(); }));
    EXPECT_FALSE(vm.Subtitles()[1]->IsSelected());
}

TEST_F(PlayerViewModelTest, SecondSnapshotInTheSameWindow) {
    const auto& f = PlayerFixtures::Get();
    Open(h.Snapshot(f.Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    auto* window = h.Window;
    auto* player = h.ViewModel->Player();
    auto client = h.ViewModel->Client();
    h.Reports->clear();
    Open(h.Snapshot(f.Long2));
    ASSERT_TRUE(WaitPlaying("player-second"));
    EXPECT_EQ(h.Window, window);
    EXPECT_EQ(h.ViewModel->Player(), player);
    EXPECT_EQ(h.ViewModel->Client(), client);
    EXPECT_EQ(window->ViewModelSets, 1);
    ASSERT_FALSE(h.Reports->empty());
    EXPECT_EQ(h.Reports->front().Item, "player-first");
    EXPECT_TRUE(h.Reports->front().IsExiting);
    EXPECT_EQ(window->Title.toStdString(), "player-second");
}

// A delay set before there is a client is kept and given to the first client once it plays; one set
// while playing goes to the client as well.
TEST_F(PlayerViewModelTest, ASubtitleDelaySetBeforePlaybackApplies) {
    ASSERT_EQ(h.ViewModel->Client(), nullptr);
    h.ViewModel->SetSubtitleDelaySecondsCommand()->execute(1.5);
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->SetSubtitleDelaySecondsCommand()->IsRunning(); }));
    EXPECT_DOUBLE_EQ(h.ViewModel->SubtitleDelaySeconds(), 1.5);

    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    auto client = h.ViewModel->Client();
    ASSERT_NE(client, nullptr);
    EXPECT_DOUBLE_EQ(client->GetSubtitleDelaySecondsAsync().Value(), 1.5);
    EXPECT_DOUBLE_EQ(h.ViewModel->SubtitleDelaySeconds(), 1.5);

    h.ViewModel->SetSubtitleDelaySecondsCommand()->execute(-0.3);
    // libmpv keeps the delay as a float.
    ASSERT_TRUE(WaitFor([&] { return std::abs(client->GetSubtitleDelaySecondsAsync().Value() + 0.3) < 1e-6; }));
    ASSERT_TRUE(WaitFor([&] { return std::abs(h.ViewModel->SubtitleDelaySeconds() + 0.3) < 1e-9; }));
}

// A network source buffers as far as the settings allow; a local file only libmpv's second ahead,
// also after a network source in the same window (the client and its options stay).
TEST_F(PlayerViewModelTest, TheCacheFollowsTheSourceKind) {
    // Raw video, so that a second of it is a small part of the file; two names, so that each open
    // shows its own title.
    const auto& raw = PlayerFixtures::RawClip();
    const auto copy = home.Path() / "raw-copy.mkv";
    std::filesystem::copy_file(raw, copy);
    // Bytes buffered ahead, by the latest state. Raised on the client's event thread, also while the
    // harness closes the player after the test, so the handler owns what it writes.
    auto ahead = std::make_shared<std::atomic<std::int64_t>>(0);
    QObject::connect(h.ViewModel.get(), &PlayerViewModel::cacheStateChanged, h.ViewModel.get(),
                     [ahead](const mpv::MpvCacheStateEventArgs& args) { *ahead = args.ForwardBytes; }, Qt::DirectConnection);
    struct Case {
        ConnectorType Kind;
        bool ToTheEnd;
    };
    const Case cases[] = {{ConnectorType::WebDav, true}, {ConnectorType::Local, false}, {ConnectorType::Smb, true}};
    const std::filesystem::path files[] = {raw, copy};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(core::EnumName(c.Kind)));
        const auto& file = files[index++ % 2];
        const double size = double(std::filesystem::file_size(file));
        auto snapshot = h.Snapshot(file);
        snapshot->Type = c.Kind;
        Open(snapshot);
        ASSERT_TRUE(WaitPlaying(file.stem().string())) << h.ViewModel->ErrorMessage().toStdString();
        h.ViewModel->PlayPauseCommand()->execute();
        ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player()->PlaybackState() == MpvPlayerState::Paused; }));
        // A 10 s clip paused in its first seconds; 1.5 s is long enough for any buffer to fill.
        bool toTheEnd = WaitFor([&] { return *ahead > 0.7 * size; }, c.ToTheEnd ? 8s : 1500ms);
        EXPECT_EQ(toTheEnd, c.ToTheEnd) << *ahead << " of " << size << " bytes ahead";
        EXPECT_LT(Position(), 5.0);
    }
}

TEST_F(PlayerViewModelTest, EndRulePlaysNextItem) {
    const auto& f = PlayerFixtures::Get();
    Open(h.Snapshot(f.Long1, {f.Long1, f.Long2}));
    ASSERT_TRUE(WaitPlaying("player-first"));
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsNextButtonEnabled(); }));
    EXPECT_FALSE(h.ViewModel->IsPrevButtonEnabled());
    EXPECT_TRUE(h.ViewModel->IsVideoNavigationAvailable());
    h.ViewModel->ChangePositionCommand()->execute(6.5);
    ASSERT_TRUE(WaitPlaying("player-second"));
    EXPECT_EQ(h.Connector->NextCalls, 1);
    EXPECT_FALSE(h.ViewModel->IsNextButtonEnabled());
    EXPECT_TRUE(h.ViewModel->IsPrevButtonEnabled());

    // Without a next item the end is marked and the controls shown.
    h.ViewModel->ChangePositionCommand()->execute(6.5);
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsEnd(); }));
    EXPECT_TRUE(h.ViewModel->IsControlsVisible());
    EXPECT_EQ(h.Connector->NextCalls, 1);
}

TEST_F(PlayerViewModelTest, EndRuleWithTipAsksForTheTip) {
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::ShowTipWhenMediaEnd, true);
    const auto& f = PlayerFixtures::Get();
    Open(h.Snapshot(f.Long1, {f.Long1, f.Long2}));
    ASSERT_TRUE(WaitPlaying("player-first"));
    int shown = 0, hidden = 0;
    // Every position away from the end hides the tip again, also while the harness closes the
    // player after the test: the handlers end with the test's counters.
    QObject receiver;
    QObject::connect(h.ViewModel.get(), &PlayerViewModel::requestShowNextTip, &receiver, [&] {
        ++shown;
        h.ViewModel->IsNextTipShown = true;
    });
    QObject::connect(h.ViewModel.get(), &PlayerViewModel::requestHideNextTip, &receiver, [&] { ++hidden; });
    h.ViewModel->ChangePositionCommand()->execute(6.5);
    ASSERT_TRUE(WaitFor([&] { return shown == 1; }));
    for (int i = 0; i < 40; ++i) Pump();
    EXPECT_EQ(shown, 1);  // once per file
    EXPECT_EQ(h.Connector->NextCalls, 0);
    h.ViewModel->ChangePositionCommand()->execute(1.0);  // leaving the end hides the tip
    ASSERT_TRUE(WaitFor([&] { return hidden >= 1; }));
}

TEST_F(PlayerViewModelTest, ClosingWhileLoading) {
    h.HoldNextResolver = true;
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitFor([&] { return h.LastResolver && h.LastResolver->Pending; }));
    EXPECT_TRUE(h.ViewModel->IsConnecting());
    h.Window->Close();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }));
    h.LastResolver->Release();
    for (int i = 0; i < 50; ++i) Pump();
    EXPECT_TRUE(h.ViewModel->IsConnecting());
    EXPECT_TRUE(h.ViewModel->ErrorMessage().isEmpty() || !h.ViewModel->Player()->IsPlaying());
}

TEST_F(PlayerViewModelTest, ClosingStopsPlaybackBeforeTheFinalReportReturns) {
    h.HoldFinalReport = std::make_shared<QPromise<void>>();
    h.HoldFinalReport->start();
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    // Until something played, the history keeps where the file opened (0).
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player()->HasPlayedOn(); }));
    auto client = h.ViewModel->Client();
    h.Window->Close();
    // The final report is still on its way, and nothing plays any more.
    ASSERT_TRUE(WaitFor([&] { return client->IsDisposed(); }));
    ASSERT_TRUE(WaitFor([&] { return !h.Reports->empty() && h.Reports->back().IsExiting; }));
    EXPECT_GT(h.Reports->back().Position, 0);
    EXPECT_FALSE(h.ViewModel->IsDisposed());

    // A request that arrives during the disposal does not bring the window back.
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(PlayerFixtures::Get().Long2)));
    for (int i = 0; i < 30; ++i) Pump();
    EXPECT_FALSE(h.Window->Visible);
    EXPECT_EQ(h.ViewModel->Title().toStdString(), "player-first");

    h.HoldFinalReport->finish();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }));
    EXPECT_TRUE(h.Removed);
}

// A window whose video attachment waits until the gate opens.
class GatedPlayerWindow : public FakePlayerWindow {
public:
    explicit GatedPlayerWindow(std::shared_ptr<QPromise<void>> gate) : _gate(std::move(gate)) {}
    QCoro::Task<> AttachClientAsync(std::shared_ptr<mpv::MpvClient> client) override {
        Attached = client;
        auto wait = _gate->future();
        co_await wait;
    }
    std::shared_ptr<mpv::MpvClient> Attached;

private:
    std::shared_ptr<QPromise<void>> _gate;
};

TEST(PlayerViewModelDestroyTest, DestroyedWhileOpening) {
    enum class Wait { ClientCreation, VideoAttachment, SourceResolver };
    for (auto wait : {Wait::ClientCreation, Wait::VideoAttachment, Wait::SourceResolver}) {
        SCOPED_TRACE(static_cast<int>(wait));
        rz::test::TempHome home;
        rz::test::PoisonFreedMemory poison;
        PlayerHarness h;
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        GatedPlayerWindow* gated = nullptr;
        if (wait == Wait::VideoAttachment) {
            h.Services.CreateWindow = [&] {
                auto window = std::make_unique<GatedPlayerWindow>(gate);
                gated = window.get();
                h.Window = gated;
                return std::unique_ptr<IPlayerWindow>(std::move(window));
            };
            h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
        }
        h.HoldNextResolver = wait == Wait::SourceResolver;
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(PlayerFixtures::Get().Long1)));
        std::shared_ptr<mpv::MpvClient> client;
        if (wait == Wait::VideoAttachment) {
            ASSERT_TRUE(WaitFor([&] { return gated->Attached != nullptr; }));
            client = gated->Attached;
        } else if (wait == Wait::SourceResolver) {
            ASSERT_TRUE(WaitFor([&] { return h.LastResolver && h.LastResolver->Pending; }));
            client = h.ViewModel->Client();
        }

        h.ViewModel.reset();
        gate->finish();
        if (h.LastResolver) h.LastResolver->Release();
        ASSERT_TRUE(kit::BackgroundPool().waitForDone(10000));
        for (int i = 0; i < 30; ++i) Pump();
        ASSERT_TRUE(kit::BackgroundPool().waitForDone(10000));
        for (int i = 0; i < 10; ++i) Pump();
        if (client) {
            EXPECT_TRUE(client->IsDisposed());
        }
    }
}

TEST_F(PlayerViewModelTest, KeysNeedALoadedPlayer) {
    // Before anything has loaded only Escape acts, and it needs a player.
    h.ViewModel->OnWindowKeyUp(Qt::Key_Space, {});
    h.ViewModel->OnWindowKeyUp(Qt::Key_Escape, {});
    for (int i = 0; i < 10; ++i) Pump();
    EXPECT_EQ(h.ViewModel->Player(), nullptr);

    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    h.ViewModel->OnWindowKeyUp(Qt::Key_Space, {});
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player()->PlaybackState() == MpvPlayerState::Paused; }));
    h.ViewModel->OnWindowKeyUp(Qt::Key_Right, Qt::ShiftModifier);  // no next item: nothing, not a skip
    for (int i = 0; i < 20; ++i) Pump();
    EXPECT_LT(Position(), 3);
    h.ViewModel->OnWindowKeyUp(Qt::Key_F11, {});
    ASSERT_TRUE(WaitFor([&] { return h.Window->Kind == WindowPresenterKind::FullScreen; }));
    h.ViewModel->OnWindowKeyUp(Qt::Key_Escape, {});
    ASSERT_TRUE(WaitFor([&] { return h.Window->Kind == WindowPresenterKind::Overlapped; }));
}


// Before the player's first frame the video is black: no cover over it while the first file loads,
// so that its first frame shows as libmpv draws it, not a round through the event loop later.
TEST_F(PlayerViewModelTest, NoCoverOverTheVideoBeforeTheFirstFrame) {
    const auto& f = PlayerFixtures::Get();
    h.HoldNextResolver = true;
    Open(h.Snapshot(f.Long1));
    ASSERT_TRUE(WaitFor([&] { return h.LastResolver && h.LastResolver->Pending; }));
    EXPECT_FALSE(h.ViewModel->IsBlackBackgroundVisible());
    h.LastResolver->Release();
    ASSERT_TRUE(WaitPlaying("player-first"));
    EXPECT_FALSE(h.ViewModel->IsBlackBackgroundVisible());
}

// A first file that cannot be opened is covered with its failure.
TEST_F(PlayerViewModelTest, AFirstFileThatFailsIsCovered) {
    rz::test::WriteFile(home.Path() / "broken.mkv", "not a video");
    Open(h.Snapshot(home.Path() / "broken.mkv"));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }, 15s));
    EXPECT_TRUE(h.ViewModel->IsBlackBackgroundVisible());
}

// A window whose video never gets a render context (its GL context failed): the load waits for
// one, then the player shows its video failure instead of a black window that never plays.
class NeverDrawingWindow : public FakePlayerWindow {
public:
    mpv::VideoOutputType VideoOutput() const override { return mpv::VideoOutputType::Libmpv; }
    QCoro::Task<> AttachClientAsync(std::shared_ptr<mpv::MpvClient> client) override {
        client->SetRenderContextWait(std::chrono::milliseconds(300));
        co_return;
    }
};

TEST_F(PlayerViewModelTest, AVideoOutputWithoutRenderContextShowsTheVideoFailure) {
    h.Services.CreateWindow = [] { return std::unique_ptr<IPlayerWindow>(std::make_unique<NeverDrawingWindow>()); };
    h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }, 15s));
    EXPECT_TRUE(h.ViewModel->ErrorMessage().startsWith(ResourceToolkit::Text(StringNames::MpvErrorVideoFailed)))
        << h.ViewModel->ErrorMessage().toStdString();
    EXPECT_FALSE(h.ViewModel->Player()->IsPlaying());
}

TEST_F(PlayerViewModelTest, CustomConfigSetsMaxVolumeFromMpvConf) {
    std::filesystem::create_directories(core::LocalFolder());
    // A "vo" line does not take the video out of the window (here: frames written as image files).
    rz::test::TempDir frames;
    std::ofstream(core::LocalFolder() / "mpv.conf")
        << "# custom\n  Volume-Max = 150.5\nvolume-max=90\nvo=image\nvo-image-outdir=" << frames.Path().string() << "\n";
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>("PreferDecodeType", "Custom");
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    EXPECT_DOUBLE_EQ(h.ViewModel->MaxVolume(), 150.5);  // the first matching line, read in the C locale
    ASSERT_TRUE(WaitFor([&] { return Position() > 0.5; }));
    EXPECT_TRUE(std::filesystem::is_empty(frames.Path()));
}

TEST_F(PlayerViewModelTest, SavedOpeningIsSkippedAutomatically) {
    auto settings = SettingsToolkit::Shared();
    settings->WriteLocalSetting<std::int32_t>("config-1_folder_OpeningStart", 1);
    settings->WriteLocalSetting<std::int32_t>("config-1_folder_OpeningEnd", 3);
    settings->WriteLocalSetting<std::string>("OpeningEndingSkipBehavior", "AutoSkip");
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    // A target within the first half is an opening: the player jumps to its end.
    ASSERT_TRUE(WaitFor([&] { return Position() >= 3; }, 4s));
    EXPECT_LT(Position(), 4.5);
    EXPECT_FALSE(h.ViewModel->IsOpeningSkipButtonVisible());
}

// A skip setting stored with another type (another version's file) cannot be read: the user reads
// one sentence for the item, not the settings store's exception, and the video plays on.
TEST_F(PlayerViewModelTest, ASkipThatCannotBeReadWarnsOnceInASentence) {
    auto settings = SettingsToolkit::Shared();
    settings->WriteLocalSetting<std::int32_t>("config-1_folder_OpeningStart", 1);
    settings->WriteLocalSetting<std::int32_t>("config-1_folder_OpeningEnd", 3);
    settings->WriteLocalSetting<std::string>("PreferOpEdSkip", "yes");
    QStringList warnings;
    QObject receiver;
    QObject::connect(h.ViewModel.get(), &PlayerViewModel::warningOccurred, &receiver, [&](const QString& m) { warnings << m; });
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    ASSERT_TRUE(WaitFor([&] { return !warnings.isEmpty(); }, 4s));
    ASSERT_TRUE(WaitFor([&] { return Position() >= 3; }, 4s));  // checks went on meanwhile
    EXPECT_EQ(warnings, QStringList({ResourceToolkit::Text(StringNames::SkipFailed)}));
    EXPECT_TRUE(h.ViewModel->Player()->IsPlaying());
    EXPECT_FALSE(h.ViewModel->IsOpeningSkipButtonVisible());
}

TEST_F(PlayerViewModelTest, SavedOpeningShowsTheSkipButton) {
    auto settings = SettingsToolkit::Shared();
    settings->WriteLocalSetting<std::int32_t>("config-1_folder_OpeningStart", 0);
    settings->WriteLocalSetting<std::int32_t>("config-1_folder_OpeningEnd", 3);
    Open(h.Snapshot(PlayerFixtures::Get().Long1));
    ASSERT_TRUE(WaitPlaying("player-first"));
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsOpeningSkipButtonVisible(); }, 4s));
    h.ViewModel->SkipOpeningCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return Position() >= 3; }, 4s));
    // The button goes once the seek has returned: a position past the opening can be read before.
    EXPECT_TRUE(WaitFor([&] { return !h.ViewModel->IsOpeningSkipButtonVisible(); }, 4s));
    EXPECT_FALSE(h.ViewModel->IsEndingSkipButtonVisible());
}

// A file whose only picture is too large to decode plays its sound; the user reads why nothing shows.
TEST_F(PlayerViewModelTest, AFileWhosePictureIsTooLargePlaysItsSoundAndSaysWhy) {
    rz::test::TempDir dir;
    const auto cover = dir.Path() / "picture.jpg", music = dir.Path() / "music.mp3";
    const std::string ff = "ffmpeg -nostdin -v error -y ";
    rz::test::WriteFile(cover, rz::test::FfmpegJpegHeaderBytes(QSize(16000, 16000)));
    ASSERT_EQ(std::system((ff + "-f lavfi -i sine=d=8 -i " + cover.string() + " -map 0 -map 1 -c:a libmp3lame " +
                           "-c:v copy -disposition:v attached_pic -id3v2_version 3 " + music.string())
                              .c_str()),
              0);
    QStringList warnings;
    QObject receiver;
    QObject::connect(h.ViewModel.get(), &PlayerViewModel::warningOccurred, &receiver,
                     [&](const QString& m) { warnings << m; });
    Open(h.Snapshot(music));
    ASSERT_TRUE(WaitFor([&] {
        auto* p = h.ViewModel->Player();
        return p && p->IsPlaybackInitialized() && p->IsPlaying() && Position() > 0.5;
    })) << h.ViewModel->ErrorMessage().toStdString();
    ASSERT_TRUE(WaitFor([&] { return !warnings.isEmpty(); }, 4s));
    EXPECT_EQ(warnings, QStringList({ResourceToolkit::Text(StringNames::MpvPictureTooLarge)}));
    EXPECT_TRUE(h.ViewModel->ErrorMessage().isEmpty());
}

}  // namespace
}  // namespace rz::app::test
