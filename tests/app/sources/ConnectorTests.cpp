/*
 * Drives the local, SMB, WebDAV, Emby and Jellyfin connectors through the same steps: a
 * MediaSnapshot with the current item, its playlist and its config goes into InitializeAsync, and
 * the test looks at the signals raised and the state left behind. PlayNextAsync and
 * PlayPreviousAsync answer with a newMediaRequest signal and do not move the connector itself.
 * Events records the signals, so it has to be connected before the first InitializeAsync. The file
 * connectors run without a source resolver, while Emby and Jellyfin get one built from the same
 * snapshot and connection and talk to a FakeServer. A handler held back by an atomic flag gives
 * the late-reload tests a fixed order of events.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "ConnectorTestSupport.h"
#include "FakeServer.h"
#include "app/sources/emby/EmbyPlayerConnectorViewModel.h"
#include "app/sources/jellyfin/JellyfinPlayerConnectorViewModel.h"
#include "app/sources/local/LocalMediaSourceResolver.h"
#include "app/sources/local/LocalPlayerConnectorViewModel.h"
#include "app/sources/smb/SmbPlayerConnectorViewModel.h"
#include "app/sources/webdav/WebDavPlayerConnectorViewModel.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/EmbyKnownTokenAuthenticator.h"
#include "clients/jellyfin/JellyfinClient.h"
#include "core/Text.h"
#include "fileshare/webdav/WebDavStorageItem.h"

namespace rz::app::test {
namespace {

// What a connector raised.
struct Events {
    // The lambdas hold this and name no receiver object, so the connections last as long as the
    // view model. An Events must therefore stay at its address, neither copied nor moved, while
    // signals can still arrive.
    explicit Events(IPlayerConnectorViewModel& vm) {
        QObject::connect(&vm, &IPlayerConnectorViewModel::playlistInitialized,
                         [this](const PlaylistInitializedEventArgs& a) { Playlist.push_back(a); });
        QObject::connect(&vm, &IPlayerConnectorViewModel::newMediaRequest,
                         [this](MediaSnapshotPtr s) { Requests.push_back(s); });
        QObject::connect(&vm, &IPlayerConnectorViewModel::propertiesUpdated,
                         [this](const PlayerInformationUpdatedEventArgs& a) { Properties.push_back(a); });
    }
    // One entry per announced playlist; a snapshot with an empty playlist adds none.
    std::vector<PlaylistInitializedEventArgs> Playlist;
    // In the order raised. Asking for a neighbour that does not exist adds nothing, so the count
    // also tells which calls had no effect.
    std::vector<MediaSnapshotPtr> Requests;
    std::vector<PlayerInformationUpdatedEventArgs> Properties;
};

// Works on real files in a temporary folder, because InitializeAsync throws for a local path that
// does not exist.
class LocalConnectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        // b.mkv and B.mkv are two files on a case-sensitive file system, which the letter case row
        // below depends on. The content is no real video; the tests here need the names and the
        // existence of the files.
        for (const char* name : {"a.mkv", "b.mkv", "c.mkv", "B.mkv"}) std::ofstream(home.Path() / name) << "x";
    }
    std::string P(const char* name) { return (home.Path() / name).string(); }
    // The path is not checked against the playlist, so a test can ask for a current file that the
    // list lacks. Local entries are plain path strings, where WebDAV and the media servers put
    // their own item types into the same list.
    MediaSnapshotPtr Request(const std::string& path, std::vector<std::string> playlist) {
        auto s = std::make_shared<MediaSnapshot>();
        s->Path = path;
        s->Name = "n";
        s->Type = ConnectorType::Local;
        s->Config.Id = "local";
        for (auto& p : playlist) s->Playlist.emplace_back(p);
        return s;
    }
    rz::test::TempHome home;
};

TEST_F(LocalConnectorTest, PlaylistNavigation) {
    // Previous and Next are the bare names announced by playlistInitialized; NextRequest and
    // PreviousRequest are the full paths expected from the navigation calls. An empty optional
    // means no such neighbour.
    struct Case {
        std::string Name, Current;
        std::vector<std::string> Playlist;
        bool Raised;
        std::optional<std::string> Previous, Next;
        std::optional<std::string> NextRequest, PreviousRequest;
        bool Available;
    };
    // A current file that is missing from the list counts as entry 0: c.mkv against {a, b} has no
    // previous, and its next is b.mkv. B.mkv against {a, b} ends the same way, since a match
    // ignoring case would find index 1 and give a.mkv as previous. A list of one is announced but
    // not available for navigation.
    std::vector<Case> cases = {
        {"no playlist", P("a.mkv"), {}, false, {}, {}, {}, {}, false},
        {"one entry", P("a.mkv"), {P("a.mkv")}, true, {}, {}, {}, {}, false},
        {"middle of three", P("b.mkv"), {P("a.mkv"), P("b.mkv"), P("c.mkv")}, true, "a.mkv", "c.mkv", P("c.mkv"), P("a.mkv"), true},
        {"last", P("c.mkv"), {P("a.mkv"), P("b.mkv"), P("c.mkv")}, true, "b.mkv", {}, {}, P("b.mkv"), true},
        {"not in the list: the first counts", P("c.mkv"), {P("a.mkv"), P("b.mkv")}, true, {}, "b.mkv", P("b.mkv"), {}, true},
        {"letter case makes another file", P("B.mkv"), {P("a.mkv"), P("b.mkv")}, true, {}, "b.mkv", P("b.mkv"), {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        LocalPlayerConnectorViewModel vm;
        Events events(vm);
        auto request = Request(c.Current, c.Playlist);
        RunTask(vm.InitializeAsync(request, nullptr));
        // An ASSERT, since the checks below index element 0 and must not run on an empty vector.
        ASSERT_EQ(events.Playlist.size(), c.Raised ? 1u : 0u);
        if (c.Raised) {
            EXPECT_EQ(events.Playlist[0].PreviousName, c.Previous);
            EXPECT_EQ(events.Playlist[0].NextName, c.Next);
            EXPECT_EQ(events.Playlist[0].HasPrevious, c.Previous.has_value());
            EXPECT_EQ(events.Playlist[0].HasNext, c.Next.has_value());
            // The connector stays on its item after PlayNextAsync, as it has merely asked for
            // another one. From b.mkv in {a, b, c} the two calls therefore request c.mkv and then
            // a.mkv; had the first call moved it, the second would give b.mkv.
            RunTask(vm.PlayNextAsync());
            RunTask(vm.PlayPreviousAsync());
            std::vector<std::optional<std::string>> expected;
            if (c.NextRequest) expected.push_back(c.NextRequest);
            if (c.PreviousRequest) expected.push_back(c.PreviousRequest);
            std::vector<std::optional<std::string>> got;
            for (auto& r : events.Requests) got.push_back(r->Path);
            EXPECT_EQ(got, expected);
            // A request for a neighbour keeps the config and the whole playlist, so navigation can
            // go on from there. It carries no resolver and no start position, as those would
            // belong to the file that was playing.
            for (auto& r : events.Requests) {
                EXPECT_EQ(r->Config.Id, request->Config.Id);
                EXPECT_EQ(r->Playlist.size(), request->Playlist.size());
                EXPECT_FALSE(r->SourceResolver);
                EXPECT_FALSE(r->StartPosition);
            }
        }
        EXPECT_EQ(vm.IsPlaylistAvailable(), c.Available);
        // Raised exactly once per initialisation, also when there is no playlist to announce.
        ASSERT_EQ(events.Properties.size(), 1u);
        EXPECT_EQ(events.Properties[0].Title, connectors::FileNameOf(c.Current));
        EXPECT_EQ(events.Properties[0].Subtitle, c.Current);
        // The id is a hash of the parent folder, so files of one folder share it, whether or not
        // the snapshot brought a playlist.
        EXPECT_EQ(vm.ContainerId(), core::HashPath(home.Path().string()));
    }
}

TEST_F(LocalConnectorTest, PickingTheEntryThatPlaysRequestsNothingAndAMissingFileFails) {
    LocalPlayerConnectorViewModel vm;
    Events events(vm);
    RunTask(vm.InitializeAsync(Request(P("a.mkv"), {P("a.mkv"), P("b.mkv")}), nullptr));
    // Entry 0 is the one playing, and activating it must not restart it. Entry 1 is then picked
    // through its command, the route a view takes.
    vm.Playlist()[0]->Active();
    EXPECT_TRUE(events.Requests.empty());
    vm.Playlist()[1]->ActiveCommand()->execute();
    ASSERT_EQ(events.Requests.size(), 1u);
    // The name comes from the picked file and not from the old request, whose name was "n".
    EXPECT_EQ(events.Requests[0]->Name, "b.mkv");
    int opened = 0;
    QObject::connect(&vm, &IPlayerConnectorViewModel::requestOpenExtraPanel, [&] { ++opened; });
    // Two reads give the same pointer, so the command is one lasting object and not a new one per
    // call.
    EXPECT_EQ(vm.OpenPanelCommand(), vm.OpenPanelCommand());
    vm.OpenPanelCommand()->execute();
    EXPECT_EQ(opened, 1);
    // The call fails on the missing file, and the two entries of the earlier request are gone
    // afterwards. The Emby connector differs: refusing a wrong resolver leaves its list as it was.
    EXPECT_ANY_THROW(RunTask(vm.InitializeAsync(Request(P("gone.mkv"), {}), nullptr)));
    EXPECT_TRUE(vm.Playlist().empty());
}

// Needs no server, as names, neighbours and the container id come from the snapshot alone. The
// current entry is found by comparing its FullPath with the snapshot's Path, letter case included:
// b.mkv is index 1, so its neighbours are a.mkv and B.mkv.
TEST(WebDavConnectorTest, EntriesAreWebDavItemsKeyedByFullPath) {
    App();
    WebDavPlayerConnectorViewModel vm;
    Events events(vm);
    auto s = std::make_shared<MediaSnapshot>();
    s->Path = "http://h/v/b.mkv";
    s->Name = "b.mkv";
    for (const char* name : {"a.mkv", "b.mkv", "B.mkv"}) {
        webdav::WebDavStorageItem item;
        item.Name = name;
        item.FullPath = std::string("http://h/v/") + name;
        s->Playlist.emplace_back(item);
    }
    RunTask(vm.InitializeAsync(s, nullptr));
    ASSERT_EQ(events.Playlist.size(), 1u);
    EXPECT_EQ(events.Playlist[0].PreviousName, "a.mkv");
    EXPECT_EQ(events.Playlist[0].NextName, "B.mkv");
    EXPECT_EQ(vm.ContainerId(), core::HashPath("http:\\h\\v"));
    RunTask(vm.PlayNextAsync());
    ASSERT_EQ(events.Requests.size(), 1u);
    EXPECT_EQ(events.Requests[0]->Path, "http://h/v/B.mkv");
    EXPECT_EQ(events.Requests[0]->Name, "B.mkv");
}

// The header shows what the user knows the file as: its name, decoded, never the share's path or
// the encoded address.
TEST(FileConnectorTextsTest, TitleAndSubtitleAreTheDisplayName) {
    App();
    struct Case {
        const char* Name;
        ConnectorType Type;
        std::string Path, SnapshotName, Title, Subtitle;
    };
    // These are the same bytes that the WebDavEncoded path spells with percent signs, so the row
    // compares a decoded name with its encoded address.
    const std::string cjk = "\xE6\xB7\xB1\xE5\xA4\x9C\xE9\xA3\x9F\xE5\xA0\x82";  // a CJK name, UTF-8
    // The kinds differ in the title: SMB drops the extension and WebDAV keeps it. The subtitle is
    // the file name with its extension for both, without the share's folders or the query
    // "?token=x".
    const std::vector<Case> cases = {
        {"SmbPath", ConnectorType::Smb, "media\\Movies\\Heat (1995).mkv", "Heat (1995).mkv", "Heat (1995)", "Heat (1995).mkv"},
        {"WebDavEncoded", ConnectorType::WebDav, "http://dav.local/v/%E6%B7%B1%E5%A4%9C%E9%A3%9F%E5%A0%82%2001.mkv",
         cjk + " 01.mkv", cjk + " 01.mkv", cjk + " 01.mkv"},
        {"WebDavQuery", ConnectorType::WebDav, "http://dav.local/v/a%20b.mkv?token=x", "a b.mkv", "a b.mkv", "a b.mkv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<FilePlayerConnectorViewModel> vm;
        // Anything that is not SMB is built as WebDAV, so a row of another type needs its own
        // branch here.
        if (c.Type == ConnectorType::Smb) vm = std::make_unique<SmbPlayerConnectorViewModel>();
        else vm = std::make_unique<WebDavPlayerConnectorViewModel>();
        auto s = std::make_shared<MediaSnapshot>();
        s->Type = c.Type;
        s->Path = c.Path;
        s->Name = c.SnapshotName;
        RunTask(vm->InitializeAsync(s, nullptr));
        EXPECT_EQ(vm->Title(), c.Title);
        EXPECT_EQ(vm->Subtitle(), c.Subtitle);
    }
}

// ---- Emby

class EmbyConnectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        env = TestEnvironment(home.Path());
        // The user id has to agree with the UserId in the snapshot's DetailJson and with the
        // /Users/u1/ part of the routes the tests register.
        emby::EmbyAuthInfo auth("u1", "RarezoRurozo", "test", "device-1", "1.2.3.4");
        // The base address ends in /emby, which is why the routes on the fake server start with
        // it.
        connection.Client = std::make_shared<emby::ApiClient>(
            server.Url() + "/emby", std::make_shared<emby::EmbyKnownTokenAuthenticator>(auth, "tok"), "RarezoRurozo/1.2.3.4");
        // Numbers start at 1, so episode n has the id "e<n>" and sits at index n - 1.
        for (int i = 1; i <= 10; ++i) episodes.push_back(Episode(i));
    }
    static emby::BaseItemDto Episode(int n, const std::string& id = "") {
        emby::BaseItemDto e;
        e.Id = id.empty() ? "e" + std::to_string(n) : id;
        e.Name = "Episode " + std::to_string(n);
        e.Type = "Episode";
        e.IndexNumber = n;
        e.ParentIndexNumber = 1;
        e.SeasonId = "season";
        return e;
    }
    MediaSnapshotPtr Request(const emby::BaseItemDto& item, const std::vector<emby::BaseItemDto>& playlist) {
        auto s = std::make_shared<MediaSnapshot>();
        s->Data = item;
        s->Name = item.Name.value_or("");
        s->Config.Id = "cfg";
        s->Config.DetailJson = R"({"UserId":"u1","Port":1})";
        s->Type = ConnectorType::Emby;
        for (auto& e : playlist) s->Playlist.emplace_back(e);
        return s;
    }
    // Built from the very snapshot that is passed to InitializeAsync. The Emby connector accepts
    // this resolver type and throws for another one.
    std::shared_ptr<IPlayerSourceResolver> Resolver(const MediaSnapshotPtr& s) {
        return std::make_shared<EmbyMediaSourceResolver>(s, connection, env);
    }
    rz::test::TempHome home;
    ResolverEnvironment env;
    FakeServer server;
    // Declared after the server, so it lets go of its client before the server is destroyed.
    EmbyConnection connection;
    std::vector<emby::BaseItemDto> episodes;
};

// With an episode number the neighbours are the nearest numbers on either side, wherever they
// stand: around 5 in {7, 3, 9} the next is 7 and the previous 3. The current item need not be in
// the list for that, as {1, 2, 9} gives 9 and 2.
TEST_F(EmbyConnectorTest, NavigatesByEpisodeNumberThenPosition) {
    struct Case {
        std::string Name;
        std::vector<int> List;
        int Current;
        std::string Next, Previous;  // requested item ids ("" for none)
    };
    std::vector<Case> cases = {
        {"5 of 1..10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 5, "e6", "e4"},
        {"10 of 10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, "", "e9"},
        {"out of order", {7, 3, 9}, 5, "e7", "e3"},
        {"not in the list, with a number", {1, 2, 9}, 5, "e9", "e2"},
        {"no number: by position", {1, 2, 3}, 0, "e1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<emby::BaseItemDto> list;
        for (int n : c.List) list.push_back(Episode(n));
        // Current 0 stands for an item without a number. Episode would store 0 as a real number,
        // so it is reset, and the id "x" matches no entry. The search by position then finds
        // nothing: next is the first entry and there is no previous.
        auto current = c.Current ? Episode(c.Current) : Episode(0, "x");
        if (!c.Current) current.IndexNumber.reset();
        EmbyPlayerConnectorViewModel vm(connection);
        Events events(vm);
        auto request = Request(current, list);
        // No item route is registered on the server here, so navigation has to work from the
        // snapshot, whatever becomes of the reload.
        RunTask(vm.InitializeAsync(request, Resolver(request)));
        RunTask(vm.PlayNextAsync());
        RunTask(vm.PlayPreviousAsync());
        std::vector<std::string> got;
        for (auto& r : events.Requests) got.push_back(std::get<emby::BaseItemDto>(r->Data).Id.value_or(""));
        std::vector<std::string> expected;
        if (!c.Next.empty()) expected.push_back(c.Next);
        if (!c.Previous.empty()) expected.push_back(c.Previous);
        EXPECT_EQ(got, expected);
    }
}

TEST_F(EmbyConnectorTest, FindsTheCurrentItemByIdAndAnnouncesNeighbours) {
    auto current = Episode(5);
    current.ProviderIds = json::StringMap{{"Tmdb", "1"}};  // another read of the same item
    auto list = episodes;
    list[4].ProviderIds = json::StringMap{{"Tmdb", "1"}};
    EmbyPlayerConnectorViewModel vm(connection);
    Events events(vm);
    auto request = Request(current, list);
    RunTask(vm.InitializeAsync(request, Resolver(request)));
    // Episode 5 is found by its id at the zero-based index 4.
    EXPECT_EQ(vm.GetCurrentIndex(), 4);
    EXPECT_TRUE(vm.Playlist()[4]->IsPlaying());
    ASSERT_EQ(events.Playlist.size(), 1u);
    EXPECT_EQ(events.Playlist[0].PreviousName, "Episode 4");
    EXPECT_EQ(events.Playlist[0].NextName, "Episode 6");
    EXPECT_EQ(vm.ContainerId(), "season");
    EXPECT_TRUE(vm.IsPlaylistAvailable());
    // The right snapshot in the wrong kind of resolver: it is the type that is refused, before the
    // playlist is touched.
    auto wrong = std::make_shared<LocalMediaSourceResolver>(request, env);
    try {
        RunTask(vm.InitializeAsync(request, wrong));
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid source resolver type. (Parameter 'sourceResolver')");
    }
    EXPECT_EQ(vm.Playlist().size(), 10u);  // untouched by the refused call
}

TEST_F(EmbyConnectorTest, ALateReloadOfAnOlderItemIsDropped) {
    // Read by the handler on the server's thread and set by the test's thread, hence atomic.
    std::atomic<bool> release{false};
    server.On("GET", "/emby/Users/u1/Items/e1", [&](const httplib::Request&, httplib::Response& res) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        res.set_content(R"({"Id":"e1","Name":"Old","Type":"Movie","ImageTags":{"Primary":"t1"}})", "application/json");
    });
    server.OnJson("GET", "/emby/Users/u1/Items/e2",
                  R"({"Id":"e2","Name":"New","Type":"Episode","ParentIndexNumber":1,"IndexNumber":2,"Overview":"  Text  "})");
    EmbyPlayerConnectorViewModel vm(connection);
    auto first = Request(Episode(1), {});
    // Returns although the answer for e1 is held back, as the Emby connector does not await its
    // reload. The Jellyfin connector does.
    RunTask(vm.InitializeAsync(first, Resolver(first)));
    // Waits until the server has seen the first request. Without this the second item could
    // overtake a reload that had not begun, and there would be no late answer to drop.
    ASSERT_TRUE(PumpUntil([&] { return !server.Requests("GET", "/emby/Users/u1/Items/e1").empty(); }));
    auto second = Request(Episode(2), {});
    RunTask(vm.InitializeAsync(second, Resolver(second)));
    // The answer for e1 is still blocked, so a title appearing now comes from e2.
    ASSERT_TRUE(PumpUntil([&] { return vm.Title().has_value(); }));
    release = true;
    // The condition is never true, so this simply pumps events for half a second, giving the late
    // answer time to arrive and be dropped.
    PumpUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(vm.Title(), "S1E2 \xC2\xB7 New");
    EXPECT_EQ(vm.Subtitle(), "Text");
    // The old item has a primary image and the new one has none, so a cover here would come from
    // the dropped answer.
    EXPECT_FALSE(vm.Cover());
    EXPECT_EQ(vm.CurrentItem().Id, "e2");
    EXPECT_FALSE(vm.IsLoading());
}

// ---- Jellyfin

TEST(JellyfinConnectorTest, NavigatesByPositionAndAwaitsTheReload) {
    App();
    rz::test::TempHome home;
    auto env = TestEnvironment(home.Path());
    FakeServer server;
    JellyfinConnection connection{TestJellyfinClient(server.Url())};
    // Takes a single digit: the last group has eleven zeros before it and a GUID needs twelve
    // places there.
    auto id = [](int n) { return "00000000-0000-0000-0000-00000000000" + std::to_string(n); };
    // The reply names the item "Pilot" while the playlist calls it "E2", so the title shows which
    // of the two records is on display.
    server.OnJson("GET", "/Items/" + id(2),
                  R"({"Id":")" + id(2) + R"(","Name":"Pilot","Type":"Episode","IndexNumber":5,"SeriesName":"Show",)"
                  R"("SeasonName":"Season 1","ImageTags":{"Primary":"tg"},"SeriesId":")" + id(9) + R"("})");
    auto snapshot = std::make_shared<MediaSnapshot>();
    std::vector<jellyfin::BaseItemDto> items;
    for (int n : {1, 2, 3}) {
        jellyfin::BaseItemDto item;
        item.Id = json::Guid::Parse(id(n));
        item.Name = n == 3 ? std::nullopt : std::optional<std::string>("E" + std::to_string(n));
        // Items 1, 2 and 3 get the numbers 9, 8 and 7. By number the item after 2 would be item 1;
        // the test expects item 3, the next by position.
        item.IndexNumber = 10 - n;  // numbers play no part
        item.Type = jellyfin::BaseItemKind::Episode;
        item.SeriesId = json::Guid::Parse(id(9));
        snapshot->Playlist.emplace_back(item);
        items.push_back(item);
    }
    snapshot->Data = items[1];
    snapshot->Config.Id = "j";
    snapshot->Config.DetailJson = R"({"Port":1})";
    JellyfinPlayerConnectorViewModel vm(connection);
    Events events(vm);
    // The checks follow without pumping, so the reload must be complete when this task ends.
    RunTask(vm.InitializeAsync(snapshot, std::make_shared<JellyfinMediaSourceResolver>(snapshot, connection, env)));
    // The reply has an episode number but no season number, so nothing stands between S and E.
    EXPECT_EQ(vm.Title(), "SE5 \xC2\xB7 Pilot");
    EXPECT_EQ(vm.Subtitle(), "Show - Season 1");
    EXPECT_EQ(vm.Cover(), server.Url() + "/Items/" + id(2) + "/Images/Primary?fillWidth=640&quality=90&tag=tg");
    EXPECT_EQ(vm.ContainerId(), id(9));
    ASSERT_EQ(events.Playlist.size(), 1u);
    // The third item has no name, and "--" takes its place; HasNext alone would not show that.
    EXPECT_EQ(events.Playlist[0].NextName, "--");
    RunTask(vm.PlayNextAsync());
    RunTask(vm.PlayPreviousAsync());
    ASSERT_EQ(events.Requests.size(), 2u);
    EXPECT_EQ(std::get<jellyfin::BaseItemDto>(events.Requests[0]->Data).Id, json::Guid::Parse(id(3)));
    EXPECT_EQ(std::get<jellyfin::BaseItemDto>(events.Requests[1]->Data).Id, json::Guid::Parse(id(1)));
}

}  // namespace
}  // namespace rz::app::test

namespace rz::app::test {
namespace {

// A request whose record was read just now shows it without asking the server for the item again.
TEST(JellyfinConnectorTest, AFreshRecordIsShownWithoutAnotherRead) {
    App();
    rz::test::TempHome home;
    auto env = TestEnvironment(home.Path());
    FakeServer server;
    JellyfinConnection connection{TestJellyfinClient(server.Url())};
    const std::string id = "00000000-0000-0000-0000-000000000002";
    // The route exists and gives another name, so a needless read would be seen twice: in the
    // title and in the server's record of requests.
    server.OnJson("GET", "/Items/" + id, R"({"Id":")" + id + R"(","Name":"Changed","Type":"Movie"})");
    auto snapshot = std::make_shared<MediaSnapshot>();
    jellyfin::BaseItemDto item;
    item.Id = json::Guid::Parse(id);
    item.Name = "Heat";
    item.Type = jellyfin::BaseItemKind::Movie;
    snapshot->Data = item;
    snapshot->IsDataFresh = true;
    snapshot->Config.Id = "j";
    snapshot->Config.DetailJson = R"({"Port":1})";
    JellyfinPlayerConnectorViewModel vm(connection);
    RunTask(vm.InitializeAsync(snapshot, std::make_shared<JellyfinMediaSourceResolver>(snapshot, connection, env)));
    EXPECT_EQ(vm.Title(), "Heat");
    EXPECT_FALSE(vm.IsLoading());
    EXPECT_TRUE(server.Requests("GET", "/Items/" + id).empty());
}

TEST(JellyfinConnectorTest, ALateReloadOfAnOlderItemIsDropped) {
    App();
    rz::test::TempHome home;
    auto env = TestEnvironment(home.Path());
    FakeServer server;
    JellyfinConnection connection{TestJellyfinClient(server.Url())};
    const std::string oldId = "00000000-0000-0000-0000-000000000001", newId = "00000000-0000-0000-0000-000000000002";
    std::atomic<bool> release{false};
    server.On("GET", "/Items/" + oldId, [&](const httplib::Request&, httplib::Response& res) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        res.set_content(R"({"Id":")" + oldId + R"(","Name":"Old","Type":"Movie"})", "application/json");
    });
    server.OnJson("GET", "/Items/" + newId, R"({"Id":")" + newId + R"(","Name":"New","Type":"Movie"})");
    // The item has no name and the snapshot is not marked fresh, so the title has to come from the
    // server.
    auto request = [&](const std::string& id) {
        auto s = std::make_shared<MediaSnapshot>();
        jellyfin::BaseItemDto item;
        item.Id = json::Guid::Parse(id);
        item.Type = jellyfin::BaseItemKind::Movie;
        s->Data = item;
        s->Config.DetailJson = R"({"Port":1})";
        return s;
    };
    JellyfinPlayerConnectorViewModel vm(connection);
    auto first = request(oldId);
    // Kept as a future and not run to its end: this initialisation awaits the held-back reload,
    // and RunTask would never return.
    auto pending = connectors::AsFuture(
        vm.InitializeAsync(first, std::make_shared<JellyfinMediaSourceResolver>(first, connection, env)));
    ASSERT_TRUE(PumpUntil([&] { return !server.Requests("GET", "/Items/" + oldId).empty(); }));
    auto second = request(newId);
    RunTask(vm.InitializeAsync(second, std::make_shared<JellyfinMediaSourceResolver>(second, connection, env)));
    EXPECT_EQ(vm.Title(), "New");
    // The handler has to be released before the wait, which otherwise could not finish. When the
    // old initialisation completes, the newer title, item and loading state must still stand.
    release = true;
    Wait(pending);
    EXPECT_EQ(vm.Title(), "New");
    EXPECT_EQ(vm.CurrentItem().Id, json::Guid::Parse(newId));
    EXPECT_FALSE(vm.IsLoading());
}

}  // namespace
}  // namespace rz::app::test
