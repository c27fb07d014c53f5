// The 115 drive's shared client holder, source resolver, history resolver and player connector
// against a fake drive on 127.0.0.1.
#include <gtest/gtest.h>

#include <cmath>

#include "ConnectorTestSupport.h"
#include "OneOneFiveTestSupport.h"
#include "SignInRoads.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/models/StorageItem.h"
#include "app/sources/cloud115/OneOneFiveMediaHistoryResolver.h"
#include "app/sources/cloud115/OneOneFiveMediaSourceResolver.h"
#include "app/sources/cloud115/OneOneFivePlayerConnectorViewModel.h"
#include "mpv/MpvException.h"

namespace rz::app::test {
namespace {

using cloud115::test::File;

// The parent is fixed to folder 40, so a test that needs another parent, or none, overwrites
// ParentId afterwards. A nullopt pick code makes the source resolver load the file's detail first.
cloud115::StorageItem Item(const std::string& id, const std::string& name, std::optional<std::string> pickCode,
                           std::int64_t size = 0) {
    cloud115::StorageItem item;
    item.FileId = id;
    item.ParentId = "40";
    item.FileCategory = "1";
    item.FileName = name;
    item.PickCode = std::move(pickCode);
    item.FileSize = size;
    return item;
}

// The configuration id has to equal the one OpenConfig stores, because history entries are looked
// up under it. Data may hold another kind than a StorageItem, such as a plain string.
MediaSnapshotPtr Snapshot(SnapshotItem data, const std::string& name = "Ep 1") {
    auto snapshot = std::make_shared<MediaSnapshot>();
    snapshot->Name = name;
    snapshot->Data = std::move(data);
    snapshot->Type = ConnectorType::OneOneFive;
    snapshot->Config.Id = "c115";
    snapshot->Config.Type = ConnectorType::OneOneFive;
    return snapshot;
}

class OneOneFivePlaybackTest : public ::testing::Test {
protected:
    // The token starts 600 seconds from its expiry, so the first call needs no refresh. A test
    // that wants another state calls OpenConfig again, which writes over the same configuration.
    void SetUp() override { fx.OpenConfig("access-1", "refresh-1", fx.Now + 600); }

    std::shared_ptr<cloud115::OneOneFiveClient> Client() { return RunTask(fx.Factory->GetClientAsync()); }
    std::shared_ptr<OneOneFiveMediaSourceResolver> Resolver(MediaSnapshotPtr snapshot) {
        return std::make_shared<OneOneFiveMediaSourceResolver>(std::move(snapshot), OneOneFiveConnection{fx.Factory},
                                                               TestEnvironment(fx.Home.Path()));
    }
    // Turns the outcome into text, so a test can compare the exact message. A source that resolves
    // gives "no failure", which makes such a comparison fail readably.
    std::string FailureOf(QFuture<mpv::MpvMediaSource> future) {
        try {
            Wait(future);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }

    OneOneFiveFixture fx;
};

// The boundary counts as expired: with one second left the stored token is used, while at zero
// seconds, when expiry equals now, it is refreshed. The fake drive appends r on a refresh, so
// access-1 turns into access-1r.
TEST_F(OneOneFivePlaybackTest, TokenIsRefreshedOnlyOnceItsExpiryIsReached) {
    struct Case {
        std::int64_t ExpiresIn;  // relative to now
        bool Refreshes;
    };
    for (const auto& c : std::vector<Case>{{1, false}, {0, true}, {-30, true}}) {
        SCOPED_TRACE(c.ExpiresIn);
        // Server, factory and store are all put back to the first pair before a case runs, or a
        // refresh made by one case would leak into the next.
        fx.Server.AccessToken = "access-1";
        fx.Server.RefreshToken = "refresh-1";
        fx.Factory->Clear();
        fx.OpenConfig("access-1", "refresh-1", fx.Now + c.ExpiresIn);
        // The server's request log runs on through the cases, so one case's refreshes are the
        // difference between two counts.
        const auto before = fx.Server.Requests("POST", "/open/refreshToken").size();
        auto client = Client();
        ASSERT_TRUE(client);
        EXPECT_EQ(fx.Server.Requests("POST", "/open/refreshToken").size() - before, c.Refreshes ? 1u : 0u);
        client->GetUserInformation();
        EXPECT_EQ(fx.Server.Requests("GET", "/open/user/info").back().Authorization,
                  c.Refreshes ? "Bearer access-1r" : "Bearer access-1");
    }
}

TEST_F(OneOneFivePlaybackTest, RefreshedTokensAreStoredAndUsedOnce) {
    fx.OpenConfig("access-1", "refresh-1", fx.Now - 1);
    std::shared_ptr<cloud115::OneOneFiveClient> a, b;
    // The lambdas are named and live to the end of the test because their coroutines reach a and b
    // through the lambda objects. Called as temporaries, they would leave the captures dangling
    // after the first suspension.
    auto first = [&]() -> QCoro::Task<> { a = co_await fx.Factory->GetClientAsync(); };
    auto second = [&]() -> QCoro::Task<> { b = co_await fx.Factory->GetClientAsync(); };
    // Both requests are made before the event loop is pumped below, so neither caller waits for
    // the other's client before asking.
    auto t1 = first();
    auto t2 = second();
    ASSERT_TRUE(PumpUntil([&] { return a && b; }));
    EXPECT_EQ(a, b);
    auto stored = fx.StoredSettings();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->AccessToken, "access-1r");
    EXPECT_EQ(stored->RefreshToken, "refresh-1r");
    // The factory reads its clock from fx.Now, so the expiry can be compared exactly: 1800000000
    // plus 7200 seconds gives 1800007200.
    EXPECT_EQ(stored->ExpiresTime, fx.Now + 7200);
    // The open configuration still holds the old expiry: the refreshed one is used, not asked again.
    Client();
    EXPECT_EQ(fx.Server.Requests("POST", "/open/refreshToken").size(), 1u);
    // Tokens are kept protected in the store.
    auto raw = rz::test::ReadFile(fx.Home.Path() / "store.db");
    // The read through the store above returned these same two strings, so this search looks for
    // their plain text in the database file.
    EXPECT_EQ(raw.find("access-1r"), std::string::npos);
    EXPECT_EQ(raw.find("refresh-1r"), std::string::npos);
}

TEST_F(OneOneFivePlaybackTest, TheClientFollowsTheApiSettingsTheUserChanges) {
    Client()->GetUserInformation();
    ASSERT_EQ(fx.Server.Requests("GET", "/open/user/info").size(), 1u);
    cloud115::test::FakeOneOneFiveServer other;
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveApiAddressKey, other.Url());
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, "client-9");
    Client()->GetUserInformation();
    EXPECT_EQ(fx.Server.Requests("GET", "/open/user/info").size(), 1u);
    auto asked = other.Requests("GET", "/open/user/info");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Authorization, "Bearer access-1");
    // Starting a sign-in needs no account token, so this goes through the shared client; the
    // device code request shows which client id is in use.
    fx.Factory->SharedClient()->LoadAuthDeviceCode();
    auto signIn = other.Requests("POST", "/open/authDeviceCode");
    ASSERT_EQ(signIn.size(), 1u);
    EXPECT_EQ(signIn[0].Field("client_id"), "client-9");
}

// The drive refuses the refresh token: the sign-in is dead, so the stored tokens go with it.
TEST_F(OneOneFivePlaybackTest, ARefusedRefreshGivesNoClientAndForgetsTheStoredTokens) {
    // An expiry equal to now forces a refresh, and the refresh token sent with it is one the fake
    // drive does not know.
    fx.OpenConfig("access-1", "stale", fx.Now);
    EXPECT_FALSE(Client());
    auto stored = fx.StoredSettings();
    // The configuration itself stays in the store with its two tokens emptied, which is why stored
    // can be dereferenced here.
    EXPECT_FALSE(stored->AccessToken);
    EXPECT_FALSE(stored->RefreshToken);
    auto resolver = Resolver(Snapshot(Item("12", "Ep 1.mkv", std::string("pc12"))));
    EXPECT_EQ(FailureOf(resolver->GetSourceAsync()), "Failed to get 115 client.");
}

// A token the drive no longer takes, though its stored expiry is ahead: one refresh, then the call
// again with the new token; the new tokens are stored.
TEST_F(OneOneFivePlaybackTest, ARevokedTokenIsRefreshedOnceAndTheSourceStillResolves) {
    fx.Server.Add(File("12", "40", "Ep 1.mkv"));
    // A refusal with HTTP status 200 looks like success to a client that checks the status alone,
    // so it has to be found in the reply itself.
    fx.Server.RefusedStatus = 200;
    // The stored expiry still lies 600 seconds ahead, so it is the drive's refusal that starts the
    // refresh. The server's token is now revoked, and the refresh appends r, hence revokedr below.
    fx.Server.RevokeAccessTokens("revoked");
    auto source = Wait(Resolver(Snapshot(Item("12", "Ep 1.mkv", std::string("pc12"))))->GetSourceAsync());
    EXPECT_EQ(source.Url, fx.Server.Url() + "/media/pc12");
    EXPECT_EQ(fx.Server.Requests("POST", "/open/refreshToken").size(), 1u);
    auto asked = fx.Server.Requests("POST", "/open/ufile/downurl");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].Authorization, "Bearer revokedr");
    EXPECT_EQ(fx.StoredSettings()->AccessToken, "revokedr");
}

TEST_F(OneOneFivePlaybackTest, ItemWithPickCodeNeedsNoDetail) {
    fx.Server.Add(File("12", "40", "Ep 1.mkv"));
    // With a pick code the download address can be asked for at once, and the listed entry stays
    // the resolver's item, its size of 1536 included.
    auto resolver = Resolver(Snapshot(Item("12", "Ep 1.mkv", std::string("pc12"), 1536)));
    auto source = Wait(resolver->GetSourceAsync());
    EXPECT_TRUE(fx.Server.Requests("GET", "/open/folder/get_info").empty());
    EXPECT_EQ(source.Url, fx.Server.Url() + "/media/pc12");
    EXPECT_EQ(source.Id, "12");
    EXPECT_EQ(source.Title, "Ep 1.mkv");
    EXPECT_EQ(source.Options.Title, "Ep 1.mkv");
    EXPECT_EQ(source.Options.UserAgent, TestEnvironment(fx.Home.Path()).UserAgent());
    EXPECT_EQ(source.Options.Cookies, true);
    EXPECT_EQ(source.Options.Ytdl, false);
    EXPECT_EQ(source.Options.Volume, 100.0);
    EXPECT_EQ(source.Options.Speed, 1.0);
    // The cookie is bound to the download host, no header field that libmpv would carry on.
    ASSERT_TRUE(source.Options.HttpHeaders);
    EXPECT_TRUE(source.Options.HttpHeaders->empty());
    // The first two parts of the sign-in stay empty, since the cookie alone signs the player in.
    EXPECT_EQ(source.Options.SignIn, (mpv::MpvOriginSignIn{{}, {}, {{"UID", "cookie-1"}}}));
    EXPECT_EQ(resolver->GetItem().FileSize, 1536);
}

TEST_F(OneOneFivePlaybackTest, ItemWithoutPickCodeIsLoadedFromItsDetail) {
    fx.Server.SendsCookie = false;
    fx.Server.Add(File("12", "40", "Ep 1.mkv", 1536));
    auto resolver = Resolver(Snapshot(Item("12", "listed name", std::nullopt, 1536)));
    // For an entry without a pick code the item is unknown until the source has been resolved;
    // asking early throws instead of returning the incomplete entry.
    EXPECT_THROW(resolver->GetItem(), std::logic_error);
    auto source = Wait(resolver->GetSourceAsync());
    ASSERT_EQ(fx.Server.Requests("GET", "/open/folder/get_info").size(), 1u);
    const auto& item = resolver->GetItem();
    EXPECT_EQ(item.FileId, "12");
    // The detail replaces the listed entry as a whole. The name comes from the drive, while size
    // and parent, listed as 1536 and 40, are not carried over and end up as 0 and empty.
    EXPECT_EQ(item.FileName, "Ep 1.mkv");
    EXPECT_EQ(item.PickCode, "pc12");
    EXPECT_EQ(item.FileSize, 0);
    EXPECT_FALSE(item.ParentId);
    // No cookie from the drive yet: none goes.
    EXPECT_EQ(source.Options.SignIn, (mpv::MpvOriginSignIn{}));
}

TEST_F(OneOneFivePlaybackTest, SourceFailuresSayWhatIsMissing) {
    EXPECT_EQ(FailureOf(Resolver(Snapshot(std::string("12")))->GetSourceAsync()),
              "Snapshot data is not a valid StorageItem.");
    EXPECT_EQ(FailureOf(Resolver(Snapshot(Item("13", "gone.mkv", std::string("pc13"))))->GetSourceAsync()),
              "Failed to get download URL for the media item.");
    // Closing the configuration leaves no account to make a client for. This comes last because
    // the case above still needs a client.
    fx.Shell->Open.reset();
    EXPECT_EQ(FailureOf(Resolver(Snapshot(Item("13", "x", std::nullopt)))->GetSourceAsync()),
              "Failed to get 115 client.");
}

// The drive's download address is played only when it is a network stream.
TEST_F(OneOneFivePlaybackTest, OnlyANetworkDownloadAddressIsOpened) {
    struct Case {
        std::string Url;
        bool Opens;
    };
    const std::vector<Case> cases = {
        {"https://cdnfhnfile.115.com/a/b.mkv?t=1", true},
        {"file:///etc/passwd", false},
        {"/home/user/video.mkv", false},
        {"av://lavfi:testsrc", false},
        {"edl://%10%/etc/passwd", false},
    };
    fx.Server.Add(File("12", "40", "Ep 1.mkv"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Url);
        // Each case sets a new reply for the same route. The address is captured by value, so the
        // handler does not depend on the loop's variables.
        fx.Server.Handle("POST", "/open/ufile/downurl", [url = c.Url](const cloud115::test::SeenRequest&) {
            return cloud115::test::FakeReply{
                200, R"({"state":true,"code":0,"message":"","data":{"12":{"file_name":"Ep 1.mkv","url":{"url":")" +
                         url + R"("}}}})"};
        });
        ExpectOpensOnlyAsNetworkStream(
            Resolver(Snapshot(Item("12", "Ep 1.mkv", std::string("pc12"))))->GetSourceAsync(), c.Url, c.Opens);
    }
}

TEST_F(OneOneFivePlaybackTest, FilePlaysThroughItsDownloadAddressWithTheCookie) {
    auto clip = File("12", "40", "Clip.mkv");
    clip.Media = ReadAll(Clip());
    fx.Server.Add(clip);
    auto source = Wait(Resolver(Snapshot(Item("12", "Clip.mkv", std::string("pc12"))))->GetSourceAsync());
    auto outcome = PlayWithMpv(source);
    EXPECT_TRUE(outcome.Loaded);
    EXPECT_GT(outcome.Duration, 2.0);
    auto media = fx.Server.Requests("GET", "/media/pc12");
    ASSERT_FALSE(media.empty());
    // The resolver hands the cookie over as sign-in data and not as a header field, so this shows
    // that it still arrives as a Cookie header.
    EXPECT_EQ(media[0].Cookie, "UID=cookie-1");
    EXPECT_EQ(media[0].UserAgent, source.Options.UserAgent);
}

// The account's cookie reaches the download host alone, on its first request; a link that host
// moves elsewhere is fetched without it.
TEST_F(OneOneFivePlaybackTest, TheCookieStaysWithTheDownloadHostOnEveryRoad) {
    fx.Server.Add(File("12", "40", "Clip.mkv"));
    for (const auto& c : kSignInRoads) {
        SCOPED_TRACE(c.Name);
        // New servers for each road, so the logs checked below hold that road's requests alone.
        FakeServer download, cdn;
        // The first flag leaves the Basic challenge out of a 401, since the sign-in is a cookie.
        // The second makes the file moved on its own host ask for the cookie again, so losing it
        // on a same-host redirect would fail the playback.
        ServeByRoad(
            download, "/file/clip.mkv", cdn, c.Road,
            [](const httplib::Request& req) { return req.get_header_value("Cookie") == "UID=cookie-1"; }, false, true);
        fx.Server.Handle("POST", "/open/ufile/downurl", [url = download.Url() + "/file/clip.mkv"](const auto&) {
            return cloud115::test::FakeReply{
                200, R"({"state":true,"code":0,"message":"","data":{"12":{"file_name":"Clip.mkv","url":{"url":")" +
                         url + R"("}}}})"};
        });
        auto source = Wait(Resolver(Snapshot(Item("12", "Clip.mkv", std::string("pc12"))))->GetSourceAsync());
        ExpectPlaysKeepingTheSignIn(source, c.Road, cdn, {"cookie-1"});
        auto first = download.Requests("GET", "/file/clip.mkv");
        ASSERT_FALSE(first.empty());
        // The first request is checked because a cookie sent only after a 401 could still let the
        // file play.
        EXPECT_EQ(first[0].Header("Cookie"), "UID=cookie-1");
    }
}

TEST_F(OneOneFivePlaybackTest, HistoryStartsAtTheDrivesPositionAndReportsProgress) {
    fx.Server.Add(File("12", "40", "Ep 1.mkv"));
    fx.Server.Progress["pc12"] = 3599;
    auto snapshot = Snapshot(Item("12", "Ep 1.mkv", std::string("pc12")));
    auto source = Resolver(snapshot);
    // The history resolver is given this same source resolver, whose item is settled by resolving
    // the source, so this wait comes first.
    Wait(source->GetSourceAsync());
    auto history = std::make_shared<OneOneFiveMediaHistoryResolver>(snapshot, source, fx.Store);
    EXPECT_EQ(Wait(history->GetStartPositionAsync()), 3599.0);

    struct Case {
        double Position, Duration;
        std::string Time, WatchEnd;
    };
    // Time is rounded to whole seconds, halves to the even number: 12.5 gives 12 and 13.5 gives
    // 14. The end mark goes by the unrounded position and is set from one second before the end:
    // 3599.0 of 3600 counts as watched and 3598.9 does not, although both are sent as 3599.
    const std::vector<Case> cases = {
        {12.5, 3600, "12", "0"},     {13.5, 3600, "14", "0"},     {3598.9, 3600, "3599", "0"},
        {3600.0, 3600, "3600", "1"}, {3599.0, 3600, "3599", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Position);
        Wait(history->SaveHistoryAsync(c.Position, c.Duration, false));
        auto sent = fx.Server.Requests("POST", "/open/video/history").back();
        EXPECT_EQ(sent.Field("pick_code"), "pc12");
        EXPECT_EQ(sent.Field("time"), c.Time);
        EXPECT_EQ(sent.Field("watch_end"), c.WatchEnd);
    }
    // 3599.4 rounds to 3599, the second reported last, so saving it sends nothing, and the local
    // entry below still reads 3599.0.
    auto reports = fx.Server.Requests("POST", "/open/video/history").size();
    Wait(history->SaveHistoryAsync(3599.4, 3600, false));
    EXPECT_EQ(fx.Server.Requests("POST", "/open/video/history").size(), reports);

    auto entry = fx.Store->GetHistoryAsync("c115", "12");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Position, 3599.0);
    EXPECT_EQ(entry->Name, "Ep 1.mkv");
    auto kept = json::Read<StorageItem>(entry->SourceJson.value_or(""));
    EXPECT_EQ(kept.PickCode, "pc12");
}

TEST_F(OneOneFivePlaybackTest, HistoryWithoutClientFailsTheStartAndOnlyLogsSaves) {
    fx.Server.Add(File("12", "40", "Ep 1.mkv"));
    auto snapshot = Snapshot(Item("12", "Ep 1.mkv", std::string("pc12")));
    auto source = Resolver(snapshot);
    Wait(source->GetSourceAsync());
    auto history = std::make_shared<OneOneFiveMediaHistoryResolver>(snapshot, source, fx.Store);
    // The configuration is closed only after the source has been resolved, which itself needs a
    // client. From here on the start position throws, while a save keeps the failure from its
    // caller.
    fx.Shell->Open.reset();
    EXPECT_THROW(Wait(history->GetStartPositionAsync()), std::runtime_error);
    EXPECT_NO_THROW(Wait(history->SaveHistoryAsync(10, 100, false)));
    EXPECT_TRUE(fx.Store->GetHistoryAsync("c115", "12"));  // the local entry is written first
}

TEST(OneOneFiveConnectorTest, SubtitleContainerAndPlaylistFollowTheRequest) {
    App();
    struct Case {
        std::int64_t Size;
        std::optional<std::string> Parent;
        std::string Subtitle, Container;
    };
    // Sizes go by 1024: 3 * 512 is 1536 bytes, or 1.5 KB, 1023 stays in bytes, and 0 gives two
    // dashes. The container is the parent's id, even an empty one; a missing parent falls back to
    // the file's own id, 12.
    const std::vector<Case> cases = {
        {0, std::string("40"), "--", "40"},
        {3 * 512, std::nullopt, "1.5 KB", "12"},
        {1073741824, std::string(""), "1 GB", ""},
        {1023, std::string("40"), "1023 B", "40"},
    };
    for (const auto& c : cases) {
        auto item = Item("12", "Ep 1.mkv", std::string("pc12"), c.Size);
        item.ParentId = c.Parent;
        auto snapshot = Snapshot(item);
        // The requested file sits between two others, so its index has to be found in the list: it
        // is 1, and the next file is 13.
        snapshot->Playlist = {Item("11", "Ep 0.mkv", std::string("pc11")), item, Item("13", "Ep 2.mkv", std::nullopt)};
        OneOneFivePlayerConnectorViewModel connector;
        MediaSnapshotPtr requested;
        QObject::connect(&connector, &IPlayerConnectorViewModel::newMediaRequest,
                         [&](MediaSnapshotPtr r) { requested = std::move(r); });
        RunTask(connector.InitializeAsync(snapshot, nullptr));
        EXPECT_EQ(connector.subtitle().toStdString(), c.Subtitle);
        EXPECT_EQ(connector.ContainerId(), c.Container);
        ASSERT_EQ(connector.Playlist().size(), 3u);
        EXPECT_EQ(connector.GetCurrentIndex(), 1);
        RunTask(connector.PlayNextAsync());
        ASSERT_TRUE(requested);
        // The new request carries the whole item in Data and leaves Path empty. The pointer is
        // checked before use because Data can hold other kinds.
        const auto* next = ItemAs<cloud115::StorageItem>(requested->Data);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->FileId, "13");
        EXPECT_EQ(requested->Name, "Ep 2.mkv");
        EXPECT_FALSE(requested->Path);
    }
}

}  // namespace
}  // namespace rz::app::test
