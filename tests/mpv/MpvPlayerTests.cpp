/*
 * Runs a real MpvPlayer on a client made by NullOutputClient and plays short fixture clips, while
 * fakes stand in for the source, history and subtitle resolvers. The main thread is the UI thread
 * and runs no event loop, so the waits pump Qt events by hand, and nothing queued to that thread
 * arrives between them. MakePlayer records the notifications in order, and the tests compare those
 * records with the player's own state. Start fills the fake source before it initializes the
 * player. TearDown disposes the player before the client.
 */
#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QPromise>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <gtest/gtest.h>

#include "MpvFixtures.h"
#include "mpv/MpvPlayer.h"
#include "support/EventDrain.h"

namespace rz::mpv {
namespace {

using namespace std::chrono_literals;
using test::MpvFixtures;

// The UI thread is the one that built the QCoreApplication in main, so the application has to
// exist before this is called.
bool OnUiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Handles waiting events for at most about 10 ms. The tests never call exec(), so this is what
// delivers queued calls and timers to the UI thread.
void Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); }

// Pumps events until the condition holds or the time is up, and the result tells which. A
// condition that is always false turns the wait into a fixed span of pumping, which the tests use
// to show that something does not happen.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
    return test::WaitFor(condition, timeout, Pump);
}

// Gives a future that has already finished with a std::runtime_error, so the caller meets the
// failure without waiting. The promise has to be started before it takes the exception and
// finished before isFinished() is true.
template <class T>
QFuture<T> FailedFuture(const char* message) {
    QPromise<T> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(std::runtime_error(message)));
    promise.finish();
    return promise.future();
}

// Hands out Source at once unless told to fail or to hang; Fails is looked at first, so it wins if
// both are set. Calls and OffThread are atomic, so a call from another thread can be recorded too.
class FakeSource : public IMpvMediaSourceResolver {
public:
    MpvMediaSource Source;
    bool Fails = false;
    bool Hangs = false;  // the future never finishes
    // Keeps the unfinished promise alive. A QPromise destroyed before it finishes cancels and
    // finishes its future, so a local one would end the wait that the hanging case needs.
    std::unique_ptr<QPromise<MpvMediaSource>> Hanging;
    std::atomic<int> Calls{0};
    std::atomic<bool> OffThread{false};

    QFuture<MpvMediaSource> GetSourceAsync() override {
        ++Calls;
        if (!OnUiThread()) OffThread = true;
        if (Fails) return FailedFuture<MpvMediaSource>("source unavailable");
        if (Hangs) {
            Hanging = std::make_unique<QPromise<MpvMediaSource>>();
            Hanging->start();
            return Hanging->future();
        }
        return QtFuture::makeReadyFuture(Source);
    }
    // Copies field by field because the atomics and the unique_ptr make the class uncopyable. Only
    // Source is taken over: a clone neither fails nor hangs, and its calls are not counted in the
    // original.
    std::shared_ptr<IMpvMediaSourceResolver> Clone() const override {
        auto copy = std::make_shared<FakeSource>();
        copy->Source = Source;
        return copy;
    }
};

struct Report {
    double Position, Duration;
    bool IsExiting;
};

// Records the reports in the order they come, and both futures are finished when returned, so the
// history never delays the player.
class FakeHistory : public IMpvMediaHistoryResolver {
public:
    double Start = 0;
    std::vector<Report> Reports;
    bool OffThread = false;

    QFuture<double> GetStartPositionAsync() override { return QtFuture::makeReadyFuture(Start); }
    QFuture<void> SaveHistoryAsync(double position, double duration, bool isExiting) override {
        if (!OnUiThread()) OffThread = true;
        Reports.push_back({position, duration, isExiting});
        return QtFuture::makeReadyFuture();
    }
    // Counts the reports made while playing or paused, leaving out the final one that is marked as
    // exiting.
    int Periodic() const {
        return static_cast<int>(std::count_if(Reports.begin(), Reports.end(), [](auto& r) { return !r.IsExiting; }));
    }
};

class FakeSubtitles : public IMpvMediaSubtitleResolver {
public:
    // Has to be set before the player shows a position, since calling an empty std::function
    // throws.
    std::function<void(std::int32_t)> OnShow;
    void ShowSubtitleAt(std::int32_t seconds) override { OnShow(seconds); }
};

class MpvPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        client = test::NullOutputClient();
        // The errors are stored and read under a mutex, so the handler may run on another thread
        // than the test.
        client->ErrorOccurred.Subscribe([this](MpvError error, std::int64_t) {
            std::lock_guard lock(errorsMutex);
            errors.push_back(error);
        });
        source = std::make_shared<FakeSource>();
        history = std::make_shared<FakeHistory>();
    }

    // The player goes first, with events pumped until its disposal finishes, then the client, and
    // then what is still queued is drained. Some tests have disposed the player and its client
    // already, so both calls here may be the second ones and still have to end well. A test that
    // has reset the player skips that part.
    void TearDown() override {
        if (player) {
            auto done = player->DisposeAsync();
            EXPECT_TRUE(WaitFor([&] { return done.isFinished(); }));
            player.reset();
        }
        client->DisposeAsync();
        rz::test::DrainEvents();
    }

    // The subtitle resolver is optional, and withHistory = false passes a null history. The
    // connections belong to the player and end with it, so this has to be called again for a new
    // one.
    void MakePlayer(bool withHistory = true, std::shared_ptr<IMpvMediaSubtitleResolver> subtitles = nullptr) {
        MpvPlayerTiming timing;
        // Intervals of 200 ms let the tests see several periodic reports within a second, and make
        // a silence of 500 ms long enough to mean something.
        timing.StatusInterval = 200ms;
        timing.HistoryInterval = 200ms;
        player = std::make_unique<MpvPlayer>(client, source, withHistory ? history : nullptr, subtitles, nullptr,
                                             timing);
        // Records every change notification with the value it announces, in order.
#define RZ_RECORD(signal, name, value) \
    QObject::connect(player.get(), &MpvPlayer::signal, [this] { Record(name, QVariant(value).toString()); });
        // The connections name no receiver, so the lambdas run on the thread that emits. That is
        // what lets Record notice a signal raised off the UI thread. The value is read back from
        // the player at that moment, so a signal sent before its value changed would record the
        // old one.
        RZ_RECORD(playbackStateChanged, "playbackState", player->PlaybackStateValue())
        RZ_RECORD(isPlayingChanged, "isPlaying", player->IsPlaying())
        RZ_RECORD(isLoadingChanged, "isLoading", player->IsLoading())
        RZ_RECORD(isBufferingChanged, "isBuffering", player->IsBuffering())
        RZ_RECORD(isStoppedChanged, "isStopped", player->IsStopped())
        RZ_RECORD(volumeChanged, "volume", player->Volume())
        RZ_RECORD(playbackRateChanged, "playbackRate", player->PlaybackRate())
        RZ_RECORD(durationChanged, "duration", player->Duration())
        RZ_RECORD(isFullScreenChanged, "isFullScreen", player->IsFullScreen())
        RZ_RECORD(titleChanged, "title", player->TitleText())
        RZ_RECORD(isPlaybackInitializedChanged, "isPlaybackInitialized", player->IsPlaybackInitialized())
#undef RZ_RECORD
        QObject::connect(player.get(), &MpvPlayer::positionChanged, [this] {
            if (!OnUiThread()) offThread = true;
            positions.push_back(player->Position());
        });
        QObject::connect(player.get(), &MpvPlayer::trackUpdated, [this](const MpvTrackUpdatedEventArgs& args) {
            tracks = args.Tracks;
            if (!OnUiThread()) offThread = true;
        });
    }

    // QVariant gives the text the tests search for: a bool becomes "true" or "false", and a volume
    // of 50 gives "volume=50".
    void Record(const char* name, const QString& value) {
        if (!OnUiThread()) offThread = true;
        changes.push_back(QString(name) + "=" + value);
    }

    // The changes in order, for a failure's message.
    std::string Changes() const {
        QStringList all(changes.begin(), changes.end());
        return all.join(' ').toStdString();
    }

    // Finds the first match at or after from, or gives -1. Passing the last index plus one finds
    // the next repeat, and it also works after a miss, because -1 + 1 starts at 0.
    int IndexOf(const QString& change, int from = 0) const {
        for (int i = from; i < static_cast<int>(changes.size()); ++i)
            if (changes[i] == change) return i;
        return -1;
    }

    bool HasError(MpvError error) {
        std::lock_guard lock(errorsMutex);
        return std::find(errors.begin(), errors.end(), error) != errors.end();
    }

    // Sets only the address and title of the source, so options a test has set before, such as a
    // start position, stay in force. The file is loaded by the player's own call to the resolver.
    // Callers may drop the future and wait for the player's state instead.
    QFuture<void> Start(const std::filesystem::path& file, const std::string& title = "Clip") {
        source->Source.Url = file.string();
        source->Source.Title = title;
        return player->InitializeAsync(true);
    }

    std::shared_ptr<MpvClient> client;
    std::shared_ptr<FakeSource> source;
    std::shared_ptr<FakeHistory> history;
    std::unique_ptr<MpvPlayer> player;
    std::vector<QString> changes;
    std::vector<MpvTrackInfo> tracks;
    bool offThread = false;
    std::mutex errorsMutex;
    std::vector<MpvError> errors;
    std::vector<double> positions;
};

TEST_F(MpvPlayerTest, CreationChecksItsArgumentsAndThread) {
    try {
        MpvPlayer bad(client, nullptr);
        FAIL();
    } catch (const std::invalid_argument& ex) {
        EXPECT_STREQ(ex.what(), "sourceResolver");
    }
    std::string message;
    // The exception is caught inside the thread, since one that leaves a thread's function ends
    // the process. The message is read only after join(), so it needs no lock.
    std::thread worker([&] {
        try {
            MpvPlayer offThread(client, source);
        } catch (const std::logic_error& ex) {
            message = ex.what();
        }
    });
    worker.join();
    EXPECT_EQ(message, "Must be created on UI thread.");
}

TEST_F(MpvPlayerTest, LoadsPlaysAndPublishesOnTheUiThread) {
    MakePlayer();
    auto started = Start(MpvFixtures::Get().Rich, "Rich clip");
    ASSERT_TRUE(WaitFor([&] { return started.isFinished(); }));
    EXPECT_NO_THROW(started.waitForFinished());
    ASSERT_TRUE(WaitFor([&] { return player->IsPlaybackInitialized() && player->IsPlaying(); }));
    // Tracks, volume and rate come in as separate notifications, so each is waited for and not
    // assumed to be there once playback starts.
    ASSERT_TRUE(WaitFor([&] { return tracks.size() == 5; })) << tracks.size();
    ASSERT_TRUE(WaitFor([&] { return player->Volume() == 100 && player->PlaybackRate() == 1; }));
    EXPECT_EQ(player->Title(), "Rich clip");
    EXPECT_NEAR(player->Duration(), 5.0, 0.1);
    EXPECT_FALSE(player->IsLoading());
    EXPECT_FALSE(player->IsStopped());
    EXPECT_FALSE(player->IsBuffering());
    EXPECT_EQ(player->PlaybackState(), MpvPlayerState::Playing);
    EXPECT_EQ(source->Calls, 1);
    EXPECT_FALSE(source->OffThread);
    EXPECT_FALSE(offThread);
    int loading = IndexOf("isLoading=true");
    ASSERT_GE(loading, 0);
    // The search starts at the "true" entry, so a "false" recorded before loading began cannot
    // satisfy it.
    EXPECT_GT(IndexOf("isLoading=false", loading), loading);
    EXPECT_GE(IndexOf("title=Rich clip"), 0);

    ASSERT_TRUE(client->PauseAsync().IsSuccess());
    ASSERT_TRUE(WaitFor([&] { return player->PlaybackState() == MpvPlayerState::Paused && !player->IsPlaying(); }));
    EXPECT_FALSE(player->IsStopped());
    ASSERT_TRUE(client->SetVolumeAsync(50).IsSuccess());
    ASSERT_TRUE(client->SetSpeedAsync(1.5).IsSuccess());
    ASSERT_TRUE(WaitFor([&] { return player->Volume() == 50 && player->PlaybackRate() == 1.5; }));
    ASSERT_TRUE(client->SetFullScreenStateAsync(true).IsSuccess());
    ASSERT_TRUE(WaitFor([&] { return player->IsFullScreen(); }));

    // The volume is not changed again, so a second "volume=50" can come only from the raised
    // notification. If the first stands at index 12, the search goes on from 13. Both "volume" and
    // "Volume" have to be accepted as the property's name.
    int before = IndexOf("volume=50");
    player->RaisePropertyChanged("volume");
    ASSERT_TRUE(WaitFor([&] { return IndexOf("volume=50", before + 1) > before; }));
    before = IndexOf("volume=50", before + 1);
    player->RaisePropertyChanged("Volume");
    ASSERT_TRUE(WaitFor([&] { return IndexOf("volume=50", before + 1) > before; }));
}

TEST_F(MpvPlayerTest, FileEndOrderAndStartFromHistory) {
    history->Start = 3;
    MakePlayer();
    Start(MpvFixtures::Get().Clip4);
    const QString endState = "playbackState=" + QString::number(static_cast<int>(MpvPlayerState::End));
    // Stopped once the end is seen: the flag may already be set by an idle moment before the end (its
    // check reads the state when it runs), so the state is asked, not the order of the flag's changes.
    ASSERT_TRUE(WaitFor([&] { return IndexOf(endState) >= 0 && player->IsStopped(); }, 30s)) << Changes();
    ASSERT_FALSE(positions.empty());
    // The first published position has to be near the start of 3 s already; a 0 published before
    // the start took effect would fail here. The 0.1 s below 3 leaves room for the frame where
    // playback begins.
    EXPECT_GE(positions.front(), 2.9);
    int end = IndexOf(endState);
    int loadingDone = IndexOf("isLoading=false");
    ASSERT_GE(loadingDone, 0);
    EXPECT_LT(loadingDone, end);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(MpvPlayerTest, StartPositionOfTheSourceStaysWithoutHistory) {
    // Start leaves the options alone, and with no history resolver there is no other start
    // position, so the 2 s given here has to reach the player.
    source->Source.Options.StartPosition = 2;
    MakePlayer(false);
    Start(MpvFixtures::Get().Clip5);
    ASSERT_TRUE(WaitFor([&] { return player->IsPlaybackInitialized() && !positions.empty(); }));
    EXPECT_GE(positions.front(), 1.9);
}

TEST_F(MpvPlayerTest, HistoryReportsPeriodicallyAndOnDisposal) {
    MakePlayer();
    Start(MpvFixtures::Get().Clip5);
    // Two reports show that the timer repeats; a single one could come from an event.
    ASSERT_TRUE(WaitFor([&] { return history->Periodic() >= 2; }));
    for (const auto& report : history->Reports) {
        EXPECT_FALSE(report.IsExiting);
        EXPECT_NEAR(report.Duration, 5.0, 0.1);
    }
    ASSERT_TRUE(client->PauseAsync().IsSuccess());
    ASSERT_TRUE(WaitFor([&] { return player->PlaybackState() == MpvPlayerState::Paused; }));
    int whilePaused = history->Periodic();
    ASSERT_TRUE(WaitFor([&] { return history->Periodic() >= whilePaused + 2; }));  // paused still reports
    // Read while paused, when the position stands still, so the final report can be compared with
    // it exactly.
    double position = player->Position();
    auto disposed = player->DisposeAsync();
    ASSERT_TRUE(WaitFor([&] { return disposed.isFinished(); }));
    EXPECT_TRUE(client->IsDisposed());
    ASSERT_FALSE(history->Reports.empty());
    const auto& last = history->Reports.back();
    EXPECT_TRUE(last.IsExiting);
    EXPECT_DOUBLE_EQ(last.Position, position);
    // Disposal makes exactly one exiting report, and the check above shows that it is the last of
    // all.
    EXPECT_EQ(std::count_if(history->Reports.begin(), history->Reports.end(), [](auto& r) { return r.IsExiting; }), 1);
    EXPECT_FALSE(history->OffThread);
    int count = static_cast<int>(history->Reports.size());
    // Covers two intervals of 200 ms, so a timer that was still running would have added a report.
    test::WaitFor([] { return false; }, 500ms, Pump);
    EXPECT_EQ(static_cast<int>(history->Reports.size()), count);  // timers stopped
    player.reset();
}

// The position jumps to a seek's target as soon as it is asked for; the history keeps what played
// until playback goes on from there (a stream that cannot serve the seek finds out only later), not
// while the served seek stands paused.
TEST_F(MpvPlayerTest, HistoryKeepsWhatPlayedUntilPlaybackGoesOnFromASeek) {
    MakePlayer(false);
    Start(MpvFixtures::Get().Clip5);
    ASSERT_TRUE(WaitFor([&] { return player->IsPlaybackInitialized(); }));
    ASSERT_TRUE(client->PauseAsync().IsSuccess());
    ASSERT_TRUE(WaitFor([&] { return player->PlaybackState() == MpvPlayerState::Paused; }));
    const double played = player->HistoryPosition();
    // Keeps what has played well below the seek's target of 4 s, so the kept place and the target
    // cannot be mistaken for each other later.
    ASSERT_LT(played, 2.0);
    std::vector<std::pair<double, double>> seen;  // position and history position at each change
    // Declared after seen, so it is destroyed first and takes the connection with it. The player
    // lives on into TearDown, and a later position change must not write to a vector that is gone.
    QObject receiver;
    QObject::connect(player.get(), &MpvPlayer::positionChanged, &receiver,
                     [&] { seen.emplace_back(player->Position(), player->HistoryPosition()); });
    ASSERT_TRUE(client->SetCurrentPositionAsync(4.0).IsSuccess());
    ASSERT_TRUE(WaitFor([&] { return player->PlayedPhase() == MpvPlayedState::Phase::SeekServed; }))
        << MpvPlayedState::Name(player->PlayedPhase());
    // Finds the first change that shows the target, give or take 0.1 s. The pair holds the history
    // position of that same moment, before the seek is known to be served.
    auto jump = std::find_if(seen.begin(), seen.end(), [](auto& s) { return std::abs(s.first - 4.0) < 0.1; });
    ASSERT_NE(jump, seen.end());
    // A frame decoded before the pause took hold may still move both a little after it: the jump
    // itself must leave the history where the change before it had put it, and so must the restart.
    const double before = jump == seen.begin() ? played : std::prev(jump)->second;
    EXPECT_DOUBLE_EQ(jump->second, before);
    EXPECT_LT(jump->second, 2.0);
    EXPECT_DOUBLE_EQ(player->HistoryPosition(), before);

    ASSERT_TRUE(client->ResumeAsync().IsSuccess());
    ASSERT_TRUE(WaitFor([&] { return player->HistoryPosition() > 4.0; }));
    // The clip is 5 s long, so the kept place has to lie between the target and the end.
    EXPECT_LT(player->HistoryPosition(), 5.0);
    EXPECT_EQ(player->PlayedPhase(), MpvPlayedState::Phase::Forward);
}

TEST_F(MpvPlayerTest, NoReportsWithoutDurationOrAfterResolversChange) {
    MakePlayer();
    // No file is loaded, so there is no duration. The 500 ms cover two report intervals in which
    // nothing may be reported.
    test::WaitFor([] { return false; }, 500ms, Pump);
    EXPECT_TRUE(history->Reports.empty());
    Start(MpvFixtures::Get().Clip5);
    ASSERT_TRUE(WaitFor([&] { return history->Periodic() >= 1; }));
    auto other = std::make_shared<FakeSource>();
    other->Source = source->Source;
    // The same history object is passed again on purpose: a report timer that survived the change
    // would still add to its count. The 600 ms wait gives it three intervals to do so.
    player->UpdateResolvers(other, history);
    int count = history->Periodic();
    test::WaitFor([] { return false; }, 600ms, Pump);
    EXPECT_EQ(history->Periodic(), count);
}

TEST_F(MpvPlayerTest, DisposingWithoutDurationMakesNoFinalReport) {
    MakePlayer();
    auto disposed = player->DisposeAsync();
    ASSERT_TRUE(WaitFor([&] { return disposed.isFinished(); }));
    EXPECT_TRUE(history->Reports.empty());
    EXPECT_TRUE(client->IsDisposed());
}

TEST_F(MpvPlayerTest, DisposingWhileLoading) {
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            // Disposing the player also disposes its client, so each further round needs a new
            // one; the first uses the one from SetUp.
            client = test::NullOutputClient();
        }
        MakePlayer();
        auto started = Start(MpvFixtures::Get().Rich);
        // The first two rounds dispose before any event is pumped, the third after 30 ms, when the
        // load has had time to get under way.
        if (i == 2) test::WaitFor([] { return false; }, 30ms, Pump);
        auto disposed = player->DisposeAsync();
        // The start has to finish as well, not only the disposal, or a caller waiting for it would
        // hang.
        ASSERT_TRUE(WaitFor([&] { return disposed.isFinished() && started.isFinished(); }));
        EXPECT_TRUE(client->IsDisposed());
        player.reset();
    }
}

TEST_F(MpvPlayerTest, OneSecondFilesAreFailedLoads) {
    MakePlayer(false);
    Start(MpvFixtures::Get().Clip1);
    ASSERT_TRUE(WaitFor([&] { return HasError(MpvError::LoadingFailed); }, 3s));

    {
        std::lock_guard lock(errorsMutex);
        // Forgets the failure of the first clip, so the last check speaks for the second load
        // alone.
        errors.clear();
    }
    Start(MpvFixtures::Get().Clip4);
    ASSERT_TRUE(WaitFor([&] { return player->IsPlaybackInitialized() && std::abs(player->Duration() - 4) < 0.1; }));
    // Gives a late error time to arrive; checking at once could pass before it was raised.
    test::WaitFor([] { return false; }, 300ms, Pump);
    EXPECT_FALSE(HasError(MpvError::LoadingFailed));
}

TEST_F(MpvPlayerTest, SourceFailureReachesTheCaller) {
    source->Fails = true;
    MakePlayer();
    auto started = player->InitializeAsync(true);
    ASSERT_TRUE(WaitFor([&] { return started.isFinished(); }));
    // The resolver's own exception has to come through the future, with the player left at
    // position 0 and not initialized.
    EXPECT_THROW(started.waitForFinished(), std::runtime_error);
    EXPECT_EQ(player->Position(), 0);
    EXPECT_FALSE(player->IsPlaybackInitialized());
}

TEST_F(MpvPlayerTest, DestroyingThePlayerFailsWaitingOperations) {
    source->Hangs = true;
    MakePlayer();
    auto started = player->InitializeAsync(true);
    // Gives the start a turn of events, after which it hangs on the source's unfinished future.
    Pump();
    EXPECT_FALSE(started.isFinished());
    player.reset();
    // Checked without pumping: destroying the player has to finish the waiting future by itself,
    // with an exception, before reset() returns.
    ASSERT_TRUE(started.isFinished());
    EXPECT_THROW(started.waitForFinished(), std::runtime_error);
}

TEST_F(MpvPlayerTest, ReplayPlaysAgainFromTheGivenPosition) {
    MakePlayer(false);
    Start(MpvFixtures::Get().Clip4);
    ASSERT_TRUE(WaitFor([&] { return player->IsPlaybackInitialized(); }));
    ASSERT_TRUE(client->PauseAsync().IsSuccess());
    ASSERT_TRUE(WaitFor([&] { return player->PlaybackState() == MpvPlayerState::Paused; }));
    // Positions from before the replay are dropped, so the last one checked below belongs to the
    // new load.
    positions.clear();
    auto replay = player->ReplayAsync(2.0);
    ASSERT_TRUE(WaitFor([&] { return replay.isFinished(); }));
    EXPECT_NO_THROW(replay.waitForFinished());
    // A replay asks the resolver for the source again and does not reuse the first answer.
    EXPECT_EQ(source->Calls, 2);
    ASSERT_TRUE(WaitFor([&] { return player->IsPlaying() && !positions.empty() && positions.back() > 1.9; }));
}

// A replace ends the file played before (libmpv's end event, states read before the load): once the
// new file has loaded, the player never shows that end, which for a network stream would be a loss.
TEST_F(MpvPlayerTest, AReplayedFileIsNotEndedOnceItLoaded) {
    // As the program plays: a file that ends stays open at its end.
    ASSERT_TRUE(client->UseKeepOpenAsync(true).IsSuccess());
    MakePlayer(false);
    // Holds the playback state at each moment loading turns false, which is when an end left over
    // from the file before would show.
    std::vector<MpvPlayerState> statesAtLoaded;
    QObject::connect(player.get(), &MpvPlayer::isLoadingChanged, [&] {
        if (!player->IsLoading()) statesAtLoaded.push_back(player->PlaybackState());
    });
    Start(MpvFixtures::Get().Clip4);
    ASSERT_TRUE(WaitFor([&] { return player->IsPlaybackInitialized() && player->IsPlaying(); }));
    // The second round waits for the end by itself: the first replay starts at 1 s of a 4 s clip,
    // so about 3 s remain, well within the 8 s allowed.
    for (bool atTheEnd : {false, true}) {
        SCOPED_TRACE(atTheEnd ? "replayed at the end" : "replayed while playing");
        if (atTheEnd) { ASSERT_TRUE(WaitFor([&] { return player->PlaybackState() == MpvPlayerState::End; }, 8s)); }
        statesAtLoaded.clear();
        auto replay = player->ReplayAsync(1.0);
        // Waiting for at least one recorded state keeps the loop below from passing with nothing
        // to check.
        ASSERT_TRUE(WaitFor([&] { return replay.isFinished() && !statesAtLoaded.empty(); }));
        EXPECT_NO_THROW(replay.waitForFinished());
        for (auto state : statesAtLoaded) EXPECT_NE(state, MpvPlayerState::End);
        ASSERT_TRUE(WaitFor([&] { return player->IsPlaying() && player->Position() > 1.0; }));
        EXPECT_NE(player->PlaybackState(), MpvPlayerState::End);
    }
}

// The program opens a player (its own client) for each file and disposes it on close: every later
// open in the same process plays and shows that it plays while its position moves.
TEST_F(MpvPlayerTest, EachOfSeveralOpensInOneProcessPlays) {
    for (int open = 1; open <= 6; ++open) {
        SCOPED_TRACE("open " + std::to_string(open));
        if (open > 1) {
            // GoogleTest calls these once around the whole test, so the rounds between renew the
            // client, source and history by hand. The first round uses its SetUp and the last is
            // closed by its TearDown.
            TearDown();
            SetUp();
        }
        MakePlayer();
        Start(MpvFixtures::Get().Clip4);
        ASSERT_TRUE(WaitFor([&] {
            return player->IsPlaybackInitialized() && player->IsPlaying() && player->Position() > 0.5;
        }, 10s)) << "state " << static_cast<int>(player->PlaybackState()) << ", position " << player->Position()
                 << ": " << Changes();
        // The recorded lists are members that SetUp does not empty, so they are cleared to keep a
        // failure's message to the current open.
        changes.clear();
        positions.clear();
    }
}

TEST_F(MpvPlayerTest, ClientShutdownResetsTheState) {
    // The subscription lasts as long as the fixture's client: the handler owns its flag.
    auto shutdown = std::make_shared<std::atomic<bool>>(false);
    client->Shutdown.Subscribe([shutdown] { *shutdown = true; });
    MakePlayer();
    Start(MpvFixtures::Get().Clip5);
    // Volume and duration have to be nonzero first, or the zeros checked after the shutdown would
    // prove nothing.
    ASSERT_TRUE(WaitFor([&] { return player->IsPlaying() && player->Volume() == 100 && player->Duration() > 0; }));
    // libmpv quits through its default key bindings, which a configuration file can turn on.
    auto conf = MpvFixtures::Get().Folder / "quit.conf";
    std::ofstream(conf) << "input-default-bindings=yes\n";
    ASSERT_TRUE(client->SetConfigFileAsync(conf.string()).IsSuccess());
    ASSERT_TRUE(client->SendKeyPressAsync("q").IsSuccess());
    ASSERT_TRUE(WaitFor([&] { return shutdown->load(); }));
    // The reset is waited for separately, since the shutdown event may be seen before the player's
    // values have changed on the UI thread.
    ASSERT_TRUE(WaitFor([&] {
        return player->PlaybackState() == MpvPlayerState::Idle && player->Duration() == 0 && player->Volume() == 0 &&
               player->PlaybackRate() == 0 && player->Position() == 0 && !player->IsLoading();
    }));
}

TEST_F(MpvPlayerTest, SubtitleResolverSeesRoundedPositions) {
    auto subtitles = std::make_shared<FakeSubtitles>();
    std::vector<std::pair<std::int32_t, double>> shown;
    bool offUi = false;
    subtitles->OnShow = [&](std::int32_t seconds) {
        if (!OnUiThread()) offUi = true;
        // The position is read inside the call, so the player has to hold the new value before it
        // asks for the subtitle.
        shown.emplace_back(seconds, player->Position());
    };
    MakePlayer(false, subtitles);
    Start(MpvFixtures::Get().Clip4);
    ASSERT_TRUE(WaitFor([&] { return player->Position() > 1.6; }));
    ASSERT_FALSE(shown.empty());
    EXPECT_FALSE(offUi);
    // The seconds are rounded to the nearest, not cut off: 1.6 s has to ask for second 2, where a
    // plain cast would give 1. In the default rounding mode nearbyint takes a half to the even
    // number, so 0.5 gives 0 and 1.5 gives 2.
    for (const auto& [seconds, position] : shown) EXPECT_EQ(seconds, static_cast<std::int32_t>(std::nearbyint(position)));
    // One subtitle call for each position change, with none skipped even when the rounded second
    // stays the same.
    EXPECT_EQ(shown.size(), positions.size());
}

}  // namespace
}  // namespace rz::mpv

// The tests need their own main because the application has to exist before they run, and the
// thread that builds it becomes the UI thread they check against. RUN_ALL_TESTS runs on that same
// thread.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

