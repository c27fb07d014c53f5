/*
 * Plays a local clip through a PlayerViewModel with a DanmakuView attached and checks which
 * comments load, from a file beside the video or from a searcher, and what the panel says when
 * they do not. A test prepares settings, files and services, executes InitializeCommand with a
 * snapshot of the clip, pumps with WaitFor until the state settles and then reads the panel's
 * values. The searcher and the store reach the player through h.Services.Danmaku, which is set
 * before the view model is made. A new view model needs the view attached again if it is to show
 * comments. The store links an item to its comments under the configuration and item id.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QUrl>

#include "PlayerDanmakuTestSupport.h"
#include "PlayerTestSupport.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "danmaku/quick/DanmakuView.h"
#include "danmaku/sources/BiliRecords.h"
#include "danmaku/sources/DanmakuLinker.h"
#include "support/DataStore.h"
#include "support/TempHome.h"

namespace rz::app::test {
namespace {

using Settings = SettingsToolkit;

// Gives each test its own folder, harness and view. The folder is declared first, so it exists
// before the harness and is removed after it.
class PlayerDanmakuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A test can still change this after SetUp: the value counts when playback starts, as
        // SwitchedOffInTheSettingsNothingLoads relies on.
        Settings::WriteLocalSetting<bool>(SettingNames::IsDanmakuEnabled, true);
        h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
        // Without threading the test itself moves the engine on, by calling RunPending.
        view.SetThreaded(false);
        view.setSize(QSizeF(1280, 720));
        vm().Danmaku()->attachView(&view);
    }
    // The fixture clip in a folder of its own, with the given comment file beside it.
    std::filesystem::path ClipWithComments(const std::string& xml) {
        // The comment file is found by the clip's name, so the copy is called "clip" and keeps the
        // fixture's extension. Overwriting allows a second call in the same test, as in the loop
        // over services.
        auto folder = home.Path() / "videos";
        std::filesystem::create_directories(folder);
        auto clip = folder / ("clip" + PlayerFixtures::Get().Long1.extension().string());
        std::filesystem::copy_file(PlayerFixtures::Get().Long1, clip, std::filesystem::copy_options::overwrite_existing);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a player looks for it. The bytes are written as given, which the encoding test
        // needs.
        std::ofstream(folder / "clip.xml") << xml;
        return clip;
    }
    // The reference ends with the view model: after h.ViewModel is replaced, call this again and
    // drop pointers taken from the old one.
    PlayerViewModel& vm() { return *h.ViewModel; }
    // A new player whose danmaku come from the searcher plays the Emby movie 100, linked without a
    // cache, from a clip with no comment file beside it.
    // On the store given (a new one with the movie's link when none is).
    std::shared_ptr<data::CoreDataService> PlayMovie100(std::shared_ptr<danmaku::IDanmakuSearcher> searcher,
                                                        std::shared_ptr<data::CoreDataService> store = nullptr) {
        // The link is saved before the player starts, since the player looks it up while loading.
        // A store passed in is used as it is, with the cache id that an earlier player left in its
        // link.
        if (!store) {
            store = rz::test::NewDataStore();
            store->InitializeAsync(home.Path() / "data.db");
            store->SaveDanmakuLinkAsync(MovieLinkOf100());
        }
        // The lambda holds a share of the searcher, so the searcher lives as long as the services
        // or a player can call it. It answers for every service type alike.
        h.Services.Danmaku = {store, [searcher](data::DanmakuServiceType) { return searcher; }};
        h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
        vm().Danmaku()->attachView(&view);
        auto clip = ClipWithComments("");
        // Only the clip is wanted here. A comment file beside it would be a local source and would
        // compete with the link.
        std::filesystem::remove(clip.parent_path() / "clip.xml");
        auto snapshot = h.Snapshot(clip);
        // The id must stay 100: together with the configuration it makes "config-1_100", the id of
        // the link saved above.
        snapshot->Data =
            json::Read<emby::BaseItemDto>(R"({"Id":"100","Name":"The Movie","Type":"Movie"})", json::EmbyContract);
        vm().InitializeCommand()->execute(QVariant::fromValue(snapshot));
        return store;
    }

    rz::test::TempHome home;
    PlayerHarness h;
    danmaku::DanmakuView view;
};

TEST_F(PlayerDanmakuTest, EngineTimeAddsTheDelayToWholeSeconds) {
    struct Case {
        double position, delay;
        std::optional<std::uint32_t> ms;
    } cases[] = {{1, -2.5, std::nullopt}, {3, -2.5, 500u}, {10, 1.5, 11500u}, {2.5, 0, 2000u}, {3.5, 0, 4000u}, {0, 0, 0u}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayerDanmaku::EngineTime(c.position, c.delay), c.ms) << c.position << " " << c.delay;
}

TEST_F(PlayerDanmakuTest, PerItemKeysOfFilesHoldTheConfigurationAndAHashOfThePath) {
    auto clip = ClipWithComments("<i></i>");
    auto a = h.Snapshot(clip);
    vm().InitializeCommand()->execute(QVariant::fromValue(a));
    // The keys are made from the item being played, so they are read only after the player has
    // taken over this very snapshot.
    ASSERT_TRUE(WaitFor([&] { return vm().Snapshot() == a && vm().Player() && vm().Player()->IsPlaybackInitialized(); }));
    const auto pathKey = vm().Danmaku()->LocalPathKey();
    const auto delayKey = vm().Danmaku()->DelayKey();
    // rfind with position 0 matches only at the start, so this is a test for the prefix.
    EXPECT_EQ(pathKey.rfind("config-1_", 0), 0u) << pathKey;
    EXPECT_EQ(pathKey.find("clip"), std::string::npos) << pathKey;  // not the bare file name
    EXPECT_EQ(delayKey, "DanmakuDelay_Local_" + vm().GetSnapshotItemKey());
}

TEST_F(PlayerDanmakuTest, CommentsBesideALocalVideoShowAndFollowTheDelay) {
    // The first value of p is the time in seconds and the second the kind of comment. The last
    // entry has none of the needed values and cannot be shown.
    auto clip = ClipWithComments(R"(<?xml version="1.0"?><i><d p="0.5,1,25,16777215">one</d>)"
                                 R"(<d p="1,5,25,255">two</d><d p="1.5,4,25,255">three</d><d p="bad">x</d></i>)");
    vm().InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(clip)));
    auto* danmaku = vm().Danmaku();
    ASSERT_TRUE(WaitFor([&] { return danmaku->IsDanmakuEnabled() && !danmaku->IsLoading() && view.Engine(); }));
    EXPECT_TRUE(danmaku->IsLocalLoaded());
    EXPECT_FALSE(danmaku->IsAddLocalVisible());
    EXPECT_EQ(danmaku->Title(), "clip");
    // The count covers all four entries of the file, the unreadable one included, while the
    // renderer below receives three.
    EXPECT_EQ(danmaku->CountText(), ResourceToolkit::Format(StringNames::DanmakuCountTemplate, {"4"}));

    // Playback time reaches the engine: all three are handed out by 2 s.
    ASSERT_TRUE(WaitFor([&] {
        // The engine works through what is due only when called, so the wait has to run it on each
        // round.
        view.Engine()->RunPending();
        return view.Engine()->Renderer()->ItemCount() == 3;
    }));

    // Options are read again at every start: what the settings page changed meanwhile holds.
    Settings::WriteLocalSetting<double>(SettingNames::DanmakuOpacity, 0.35);
    Settings::WriteLocalSetting<bool>(SettingNames::IsTopDanmakuEnabled, false);
    // The settings were written past the view model, so the new values can only come from this
    // second start.
    vm().Danmaku()->InitializeAsync();
    ASSERT_TRUE(WaitFor([&] { return !danmaku->IsLoading(); }));
    EXPECT_DOUBLE_EQ(danmaku->Opacity(), 0.35);
    EXPECT_FALSE(danmaku->IsTopEnabled());

    // A delay is kept per item and read back by the next player.
    danmaku->SetDelay(-1.5);
    // Read without pumping in between: the delay is stored before SetDelay returns.
    EXPECT_EQ(Settings::Shared()->ReadLocalSetting<double>(danmaku->DelayKey(), 0.0), -1.5);

    // Detaching: the file beside the video is not picked again in this player.
    danmaku->detachLocalFile();
    // Detaching loads again, so the flags are read only once that has ended.
    ASSERT_TRUE(WaitFor([&] { return !danmaku->IsLoading(); }));
    EXPECT_FALSE(danmaku->IsLocalLoaded());
    EXPECT_FALSE(danmaku->IsDanmakuEnabled());
    EXPECT_TRUE(danmaku->IsAddLocalVisible());  // another file may be attached
}

// Attaching a file that is gone fails with its tip and changes nothing; detaching a file that is
// gone does nothing.
TEST_F(PlayerDanmakuTest, AttachingOrDetachingAMissingFile) {
    auto clip = ClipWithComments(R"(<?xml version="1.0"?><i><d p="0.5,1,25,16777215">one</d></i>)");
    const auto other = clip.parent_path() / "other.xml";
    std::ofstream(other) << R"(<?xml version="1.0"?><i><d p="0.5,1,25,16777215">a</d><d p="1,1,25,0">b</d></i>)";
    QStringList warnings;
    // The connection ends with the receiver. Being declared after the list, it is destroyed first,
    // so no late signal can write to a list that is gone.
    QObject receiver;
    QObject::connect(&vm(), &PlayerViewModel::warningOccurred, &receiver, [&](const QString& m) { warnings << m; });
    vm().InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(clip)));
    auto* danmaku = vm().Danmaku();
    ASSERT_TRUE(WaitFor([&] { return danmaku->IsDanmakuEnabled() && !danmaku->IsLoading(); }));

    // The failure is reported before the call returns, so there is nothing to wait for.
    danmaku->attachLocalFile(QString::fromStdString((clip.parent_path() / "gone.xml").string()));
    EXPECT_EQ(warnings, QStringList{ResourceToolkit::Text(StringNames::AttachLocalDanmakuFailed)});
    // The stored path is for a file the user attached. The clip.xml that was found by itself is in
    // use but not stored.
    EXPECT_TRUE(Settings::Shared()->ReadLocalSetting<std::string>(danmaku->LocalPathKey(), std::string()).empty());
    EXPECT_EQ(danmaku->LocalPath().toStdString(), (clip.parent_path() / "clip.xml").string());

    // A file URL is accepted as well as the plain path used above. The new file has two comments
    // against one in clip.xml, so the count tells which of them was loaded.
    danmaku->attachLocalFile(QUrl::fromLocalFile(QString::fromStdString(other.string())).toString());
    ASSERT_TRUE(WaitFor([&] { return danmaku->LocalPath().toStdString() == other.string() && !danmaku->IsLoading(); }));
    EXPECT_EQ(danmaku->CountText(), ResourceToolkit::Format(StringNames::DanmakuCountTemplate, {"2"}));

    std::filesystem::remove(other);
    danmaku->detachLocalFile();
    // No new load was started: path, stored setting and number of warnings all stay as they were.
    EXPECT_FALSE(danmaku->IsLoading());
    EXPECT_EQ(danmaku->LocalPath().toStdString(), other.string());
    EXPECT_EQ(Settings::Shared()->ReadLocalSetting<std::string>(danmaku->LocalPathKey(), std::string()), other.string());
    EXPECT_EQ(warnings.size(), 1);
}

TEST_F(PlayerDanmakuTest, SwitchedOffInTheSettingsNothingLoads) {
    Settings::WriteLocalSetting<bool>(SettingNames::IsDanmakuEnabled, false);
    auto clip = ClipWithComments(R"(<i><d p="0.5,1,25,0">one</d></i>)");
    vm().InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(clip)));
    ASSERT_TRUE(WaitFor([&] { return vm().Player() && vm().Player()->IsPlaybackInitialized(); }));
    // Something that does not happen cannot be waited for, so a few rounds of events give a wrong
    // load the time to show.
    for (int i = 0; i < 20; ++i) Pump();
    EXPECT_FALSE(vm().Danmaku()->IsDanmakuEnabled());
    EXPECT_FALSE(vm().Danmaku()->IsLocalLoaded());
    // Nothing would show a file attached now: it is not offered.
    EXPECT_FALSE(vm().Danmaku()->IsAddLocalVisible());
    // The view has no engine until danmaku are switched on.
    EXPECT_EQ(view.Engine(), nullptr);
}

TEST_F(PlayerDanmakuTest, AManualMatchIsStoredLoadedAndRememberedForTheItem) {
    auto store = rz::test::NewDataStore();
    store->InitializeAsync(home.Path() / "data.db");
    auto searcher = std::make_shared<OneAnimeSearcher>();
    h.Services.Danmaku = {store, [searcher](data::DanmakuServiceType type) -> std::shared_ptr<danmaku::IDanmakuSearcher> {
                              return type == data::DanmakuServiceType::DanDanPlay ? searcher : nullptr;
                          }};
    auto clip = ClipWithComments("");  // an empty file beside it is no danmaku
    std::filesystem::remove(clip.parent_path() / "clip.xml");
    // Each call starts a new player for the same item on the same store. It waits until the video
    // really plays, so that the pause seen later is caused by the search.
    auto play = [&] {
        h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
        vm().Danmaku()->attachView(&view);
        auto snapshot = h.Snapshot(clip);
        snapshot->Data = json::Read<emby::BaseItemDto>(R"({"Id":"100","Name":"The Movie","Type":"Movie"})",
                                                       json::EmbyContract);
        vm().InitializeCommand()->execute(QVariant::fromValue(snapshot));
        return WaitFor([&] {
            auto* p = vm().Player();
            return p && p->IsPlaybackInitialized() && p->IsPlaying() && !vm().Danmaku()->IsLoading() &&
                   vm().Danmaku()->IsMatchVisible();
        });
    };
    ASSERT_TRUE(play());
    auto* danmaku = vm().Danmaku();
    EXPECT_FALSE(danmaku->IsDanmakuEnabled());  // nothing linked yet
    EXPECT_EQ(danmaku->Selector(), nullptr);

    QStringList successTips;
    QObject receiver;
    QObject::connect(&vm(), &PlayerViewModel::successOccurred, &receiver, [&](const QString& m) { successTips << m; });
    danmaku->match();
    auto* selector = danmaku->Selector();
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(danmaku->IsDialogShowing());
    ASSERT_TRUE(WaitFor([&] { return !vm().Player()->IsPlaying(); }));  // paused for the search
    // The window's keys are the dialog's while it shows.
    emit h.Window->keyReleased(Qt::Key_Space, 0);
    for (int i = 0; i < 10; ++i) Pump();
    EXPECT_FALSE(vm().Player()->IsPlaying());

    ASSERT_TRUE(WaitFor([&] { return !selector->IsSearching(); }));
    ASSERT_EQ(selector->Results().size(), 1);
    // The search starts by itself, with the movie's name as its title.
    EXPECT_EQ(selector->SearchTitle(), "The Movie");
    // A match takes two steps: confirming the anime fetches its episodes, and confirming there
    // takes the episode. The only episode needs no selection.
    selector->select(selector->Results()[0]);
    selector->ConfirmCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return selector->Episodes() != nullptr; }));
    selector->Episodes()->confirm();

    ASSERT_TRUE(WaitFor([&] { return danmaku->IsDanmakuEnabled() && !danmaku->IsLoading(); }));
    EXPECT_EQ(danmaku->Title(), "The Movie (full)");
    EXPECT_EQ(danmaku->CountText(), ResourceToolkit::Format(StringNames::DanmakuCountTemplate, {"2"}));
    ASSERT_TRUE(WaitFor([&] { return vm().Player()->IsPlaying(); }));  // resumed once loaded
    // The link id is the configuration and the item id joined: "config-1" and "100".
    auto link = store->GetDanmakuLinkByIdAsync("config-1_100", ConnectorType::Local);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->DanmakuService, data::DanmakuServiceType::DanDanPlay);
    EXPECT_EQ(link->CacheId, "cache-1001");
    EXPECT_EQ(searcher->Downloads, 1);
    EXPECT_EQ(successTips, QStringList{ResourceToolkit::Text(StringNames::MovieDanmakuMatched)});

    // The next player of the item loads the remembered link and its cache, without a search.
    ASSERT_TRUE(play());
    ASSERT_TRUE(WaitFor([&] { return vm().Danmaku()->IsDanmakuEnabled(); }));
    EXPECT_EQ(vm().Danmaku()->Title(), "The Movie (full)");
    // Still one download: the comments came from the cache in the store.
    EXPECT_EQ(searcher->Downloads, 1);
}

// A download that fails is no "no danmaku": the panel's problem says what went wrong, and the retry
// loads the comments once the service answers.
TEST_F(PlayerDanmakuTest, AFailedDownloadSaysWhyAndARetryLoadsIt) {
    auto searcher = std::make_shared<FlakyAnimeSearcher>();
    auto gate = std::make_shared<rz::test::Gate>();
    // The gate is set before the player starts, because the download begins during loading. While
    // it is closed, the loading state lasts long enough to be seen.
    searcher->Gate = gate;
    PlayMovie100(searcher);
    auto* danmaku = vm().Danmaku();
    // The wait for the service shows as loading.
    ASSERT_TRUE(WaitFor([&] { return danmaku->IsLoading(); }));
    gate->Open();
    ASSERT_TRUE(WaitFor([&] { return !danmaku->IsLoading(); }));
    // The message is made from the name of the service and the HTTP status of the exception.
    EXPECT_EQ(danmaku->Problem(), ResourceToolkit::Format(StringNames::DanmakuFailureServerError,
                                                          {ResourceToolkit::Text(StringNames::DanDanPlay), "500"}));
    EXPECT_TRUE(danmaku->CanRetry());
    EXPECT_FALSE(danmaku->IsDanmakuEnabled());
    EXPECT_NE(danmaku->Problem(), ResourceToolkit::Text(StringNames::DanmakuEmpty));

    // The searcher starts with one failure to give, and the first download used it up, so this one
    // succeeds.
    danmaku->retry();
    ASSERT_TRUE(WaitFor([&] { return danmaku->IsDanmakuEnabled() && !danmaku->IsLoading(); }));
    EXPECT_TRUE(danmaku->Problem().isEmpty());
    EXPECT_FALSE(danmaku->CanRetry());
    EXPECT_EQ(danmaku->CountText(), ResourceToolkit::Format(StringNames::DanmakuCountTemplate, {"2"}));
    // The searcher counts a download only after its failure check: of the two attempts, the failed
    // one is not in this number.
    EXPECT_EQ(searcher->Downloads, 1);
}

// A download that kept only part shows what came and says what is missing; its retry downloads
// again (nothing partial was cached). One cut at its bound says so, with nothing to retry. While
// loading, the panel shows no count.
TEST_F(PlayerDanmakuTest, APartialDownloadSaysWhatIsMissing) {
    auto searcher = std::make_shared<PartialAnimeSearcher>();
    // One failed segment of the 15 that the searcher reports gives the "1" and "15" of the message
    // below.
    searcher->FailedParts = 1;
    auto store = PlayMovie100(searcher);
    auto* danmaku = vm().Danmaku();
    ASSERT_TRUE(WaitFor([&] { return danmaku->IsDanmakuEnabled() && !danmaku->IsLoading(); }));
    const QString dandanplay = ResourceToolkit::Text(StringNames::DanDanPlay);
    EXPECT_EQ(danmaku->CountText(), ResourceToolkit::Format(StringNames::DanmakuCountTemplate, {"2"}));
    EXPECT_EQ(danmaku->Problem(), ResourceToolkit::Format(StringNames::DanmakuPartlyMissing, {"1", "15", dandanplay}));
    EXPECT_TRUE(danmaku->CanRetry());

    auto gate = std::make_shared<rz::test::Gate>();
    // The gate is a plain pointer that a download reads, so it is changed only while none is
    // running.
    searcher->Gate = gate;
    searcher->FailedParts = 0;
    searcher->IsCut = true;
    danmaku->retry();
    ASSERT_TRUE(WaitFor([&] { return danmaku->IsLoading(); }));
    EXPECT_TRUE(danmaku->CountText().isEmpty());  // one state at a time
    gate->Open();
    ASSERT_TRUE(WaitFor([&] { return !danmaku->IsLoading(); }));
    // A second download shows that the partial result was not taken from the cache.
    EXPECT_EQ(searcher->Downloads, 2);
    // The "2" is the number of comments that were kept.
    EXPECT_EQ(danmaku->Problem(), ResourceToolkit::Format(StringNames::DanmakuCut, {dandanplay, "2"}));
    EXPECT_FALSE(danmaku->CanRetry());

    // Played again: the cut download comes from the cache and still says so.
    searcher->IsCut = false;
    searcher->Gate = nullptr;
    vm().DisposeAsync();
    // The same store is passed on, because its link now names the cached download.
    PlayMovie100(searcher, store);
    danmaku = vm().Danmaku();
    ASSERT_TRUE(WaitFor([&] { return danmaku->IsDanmakuEnabled() && !danmaku->IsLoading(); }));
    EXPECT_EQ(searcher->Downloads, 2);
    EXPECT_EQ(danmaku->Problem(), ResourceToolkit::Format(StringNames::DanmakuCut, {dandanplay, "2"}));
    EXPECT_FALSE(danmaku->CanRetry());
}

// Closing the player calls off a download still running.
TEST_F(PlayerDanmakuTest, ClosingThePlayerCallsOffTheDownload) {
    auto searcher = std::make_shared<PartialAnimeSearcher>();
    // A held download checks its token every 10 ms, up to 1000 times, so it gives up after about
    // 10 s even if nobody calls it off. CalledOff records whether the token was really cancelled.
    searcher->Hold = true;
    auto store = PlayMovie100(searcher);
    // Closing before the download has begun would leave nothing to call off.
    ASSERT_TRUE(WaitFor([&] { return searcher->Started.load(); }));
    vm().DisposeAsync();
    ASSERT_TRUE(WaitFor([&] { return searcher->CalledOff.load(); }));
    // A download that was called off leaves the link without a cache, so a later player can
    // download again.
    EXPECT_FALSE(store->GetDanmakuLinkByIdAsync("config-1_100", ConnectorType::Local)->CacheId);
}

// A local file that is not UTF-8 or UTF-16 text says so instead of showing no comments.
TEST_F(PlayerDanmakuTest, ALocalFileOfAnotherEncodingSaysSo) {
    // E9 is an accented e in Latin-1. In UTF-8 it opens a sequence of three bytes, and the "<"
    // after it cannot continue one. The escape also ends at that "<"; a hex digit there would be
    // read as part of it.
    auto clip = ClipWithComments("<i><d p=\"0.5,1,25,0\">caf\xE9</d></i>");
    vm().InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(clip)));
    auto* danmaku = vm().Danmaku();
    // The wait is for the message itself, since "not loading" is also true before loading begins.
    ASSERT_TRUE(WaitFor([&] { return !danmaku->Problem().isEmpty(); }));
    EXPECT_EQ(danmaku->Problem(), ResourceToolkit::Text(StringNames::DanmakuFileEncoding));
    EXPECT_FALSE(danmaku->IsDanmakuEnabled());
}

TEST_F(PlayerDanmakuTest, ClosingTheSearchWithoutAMatchResumesPlayback) {
    auto store = rz::test::NewDataStore();
    store->InitializeAsync(home.Path() / "data.db");
    auto searcher = std::make_shared<OneAnimeSearcher>();
    h.Services.Danmaku = {store, [searcher](data::DanmakuServiceType) { return searcher; }};
    h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    auto clip = ClipWithComments("");
    std::filesystem::remove(clip.parent_path() / "clip.xml");
    auto snapshot = h.Snapshot(clip);
    // The episode has a name of its own, "E", so the title checked below shows that the series
    // name was chosen. Nothing is linked in this store, so the player starts without danmaku.
    snapshot->Data = json::Read<emby::BaseItemDto>(R"({"Id":"7","Name":"E","Type":"Episode","SeriesName":"Show",)"
                                                   R"("SeasonId":"s1","IndexNumber":4})",
                                                   json::EmbyContract);
    vm().InitializeCommand()->execute(QVariant::fromValue(snapshot));
    ASSERT_TRUE(WaitFor([&] {
        auto* p = vm().Player();
        return p && p->IsPlaying() && vm().Danmaku()->IsMatchVisible() && !vm().Danmaku()->IsLoading();
    }));
    vm().Danmaku()->match();
    auto* selector = vm().Danmaku()->Selector();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->SearchTitle(), "Show");  // an episode searches its series
    // Both must have happened before the search is closed: only a player that was paused can show
    // that closing resumes it.
    ASSERT_TRUE(WaitFor([&] { return !vm().Player()->IsPlaying() && !selector->IsSearching(); }));
    selector->close();
    ASSERT_TRUE(WaitFor([&] { return vm().Player()->IsPlaying(); }));
    EXPECT_FALSE(vm().Danmaku()->IsDialogShowing());
}

// Tracking the playing episode from the one before it asks that episode's service; a failure there
// names that service.
TEST_F(PlayerDanmakuTest, AFailedTrackNamesTheServiceItAsked) {
    // Fails where the episodes are listed, which tracking needs before any download, and counts
    // how often it was asked.
    class FailingChildren : public OneAnimeSearcher {
    public:
        std::vector<danmaku::DanmakuMedia> GetChildren(const danmaku::DanmakuMedia&, const core::CancelToken&) override {
            ++Asked;
            throw core::HttpException("Response status code does not indicate success: 500.", false, 500);
        }
        std::atomic<int> Asked{0};
    };
    for (auto service : {data::DanmakuServiceType::BiliBili, data::DanmakuServiceType::DanDanPlay}) {
        SCOPED_TRACE(core::EnumName(service));
        auto store = rz::test::NewDataStore();
        // Each service has its own database, so the link saved in one round is not found in the
        // other.
        store->InitializeAsync(home.Path() / ("data-" + std::string(core::EnumName(service)) + ".db"));
        danmaku::DanmakuMedia previous;
        previous.Service = service;
        previous.Target = data::DanmakuLinkTarget::Episode;
        previous.Index = 3;
        // The stored source has to be the record type of the service it belongs to. Empty records
        // are enough, because the searcher ignores them and fails.
        if (service == data::DanmakuServiceType::BiliBili) previous.Source = json::Any::From(danmaku::BiliMediaInfo{});
        else previous.Source = json::Any::From(dandanplay::DanDanEpisodeItem{});
        // The linker only builds the link here, for episode 3 of season "s1", so it is given no
        // searchers.
        danmaku::DanmakuLinker linker(store, {}, "config-1", ConnectorType::Local);
        store->SaveDanmakuLinkAsync(linker.EpisodeLink("s1", 3, previous));
        auto searcher = std::make_shared<FailingChildren>();
        h.Services.Danmaku = {store, [searcher](data::DanmakuServiceType) { return searcher; }};
        h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
        QStringList warnings;
        QObject receiver;
        QObject::connect(h.ViewModel.get(), &PlayerViewModel::warningOccurred, &receiver, [&](const QString& m) { warnings << m; });
        auto clip = ClipWithComments("");
        std::filesystem::remove(clip.parent_path() / "clip.xml");
        auto snapshot = h.Snapshot(clip);
        // For 3 this reads {"Id":"e3","Type":"Episode","SeasonId":"s1","IndexNumber":3}. Season
        // and index are what tie an episode to the link saved above.
        auto episode = [](int n) {
            return json::Read<emby::BaseItemDto>(R"({"Id":"e)" + std::to_string(n) + R"(","Type":"Episode","SeasonId":"s1",)"
                                                 R"("IndexNumber":)" + std::to_string(n) + "}",
                                                 json::EmbyContract);
        };
        snapshot->Data = episode(4);
        // Episode 4 has no link, but episode 3 stands before it in the playlist and has one. This
        // is what starts the tracking.
        snapshot->Playlist = {episode(3), episode(4)};
        vm().InitializeCommand()->execute(QVariant::fromValue(snapshot));
        ASSERT_TRUE(WaitFor([&] { return !warnings.isEmpty(); }));
        // The one searcher answers for both services, so a single call shows that no second
        // service was tried.
        EXPECT_EQ(searcher->Asked, 1);
        const auto name = ResourceToolkit::Text(service == data::DanmakuServiceType::BiliBili ? StringNames::BiliBili
                                                                                              : StringNames::DanDanPlay);
        EXPECT_EQ(warnings, QStringList{ResourceToolkit::Format(StringNames::DanmakuFailureServerError, {name, "500"})});
        ASSERT_TRUE(WaitFor([&] { return !vm().Danmaku()->IsLoading(); }));
        // The player ends within its round. From here until the next one is made there is no view
        // model, so vm() must not be called.
        h.ViewModel.reset();
    }
}

}  // namespace
}  // namespace rz::app::test
