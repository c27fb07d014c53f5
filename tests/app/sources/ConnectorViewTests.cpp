// The connectors' view side: the view kinds, the stream descriptions, the local cover, and
// the player views (widgets, playlist selectors, panels) loaded with real connectors.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <fstream>

#include "ConnectorTestSupport.h"
#include "FakeServer.h"
#include "app/common/CommonModule.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/sources/emby/EmbyPlayerConnectorViewModel.h"
#include "app/sources/jellyfin/JellyfinPlayerConnectorViewModel.h"
#include "app/sources/local/LocalPlayerConnectorViewModel.h"
#include "app/sources/MediaInformationViewModel.h"
#include "app/sources/smb/SmbPlayerConnectorViewModel.h"
#include "app/sources/webdav/WebDavPlayerConnectorViewModel.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/EmbyKnownTokenAuthenticator.h"
#include "clients/jellyfin/JellyfinClient.h"
#include "ui-kit/KitModule.h"
#include "ui-kit/ShareDependencies.h"
#include "support/EventDrain.h"

namespace rz::app::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// ---- view kinds

class DerivedLocalConnector : public LocalPlayerConnectorViewModel {
public:
    using LocalPlayerConnectorViewModel::LocalPlayerConnectorViewModel;
};

// The connectors get empty connections and are never initialised, so the view kind must not depend
// on either.
TEST(PlayerConnectorViewKindTest, EachConnectorNamesItsViews) {
    App();
    EmbyPlayerConnectorViewModel emby(EmbyConnection{});
    JellyfinPlayerConnectorViewModel jellyfin(JellyfinConnection{});
    LocalPlayerConnectorViewModel local;
    SmbPlayerConnectorViewModel smb;
    WebDavPlayerConnectorViewModel webDav;
    // The subclass has no Q_OBJECT and names no kind, so it inherits "Local". Its trace shows the
    // class name of its base for the same reason.
    DerivedLocalConnector derived;

    struct Case {
        const IPlayerConnectorViewModel* Connector;
        QString Expected;
    };
    const std::vector<Case> cases = {{&emby, "Emby"}, {&jellyfin, "Jellyfin"}, {&local, "Local"},
                                     {&smb, "Smb"},   {&webDav, "WebDav"},     {&derived, "Local"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Connector->metaObject()->className());
        EXPECT_EQ(c.Connector->ViewKind(), c.Expected);
        // QML reads the kind through the meta-object property, which has to agree with the C++
        // method.
        EXPECT_EQ(c.Connector->property("viewKind").toString(), c.Expected);
    }
}

// ---- stream descriptions

using Rows = std::vector<std::pair<std::string, std::string>>;

// Labels are the localised texts; without a loaded language they are the keys.
Rows RowsOf(const MediaInformationViewModel& media) {
    Rows rows;
    for (auto* item : media.Items()) rows.emplace_back(item->Name().toStdString(), item->Value().toStdString());
    return rows;
}

// An English culture for the numbers, the C one again afterwards.
struct EnglishNumbers {
    // Sets the default locale of the whole process. The destructor goes back to the C locale, not
    // to whatever was set before, so two of these must not be nested.
    EnglishNumbers() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishNumbers() { QLocale::setDefault(QLocale::c()); }
};

TEST(MediaInformationTest, DescribesWhatTheServerSaysAndNothingElse) {
    App();
    // In force from before the view model is built until its rows have been read, so it does not
    // matter at which of the two moments a number is turned into text.
    EnglishNumbers english;
    emby::MediaStream video;
    video.Type = emby::MediaStreamType::Video;
    video.Codec = "hevc";
    video.Profile = "Main 10";
    video.DisplayTitle = "4K HEVC";
    video.Width = 3840;
    video.Height = 2160;
    video.AverageFrameRate = 23.976f;
    video.BitRate = 18'500'000;
    video.IsDefault = true;
    MediaInformationViewModel media(video);
    EXPECT_EQ(media.TypeName(), "Video");
    EXPECT_EQ(media.TypeSymbol(), "Video");
    EXPECT_EQ(media.Title(), "4K HEVC");
    // No title, level, Dolby profile, language, channels or flags: a video shows no default row.
    EXPECT_EQ(RowsOf(media), (Rows{{"Codec", "hevc"},
                                   {"UserProfile", "Main 10"},
                                   {"Resolution", "3840x2160"},
                                   {"FrameRate", "23.976"},
                                   {"BitRate", "18 mbps"}}));  // 18.5 rounds to the even 18

    // Has no type, which gives the name "--" and the symbol "Database". Its channels and sample
    // rate are set to show that they stay out of the rows.
    jellyfin::MediaStream untyped;
    untyped.Title = "  commentary  ";
    untyped.Channels = 2;
    untyped.SampleRate = 48000;
    MediaInformationViewModel plain(untyped);
    EXPECT_EQ(plain.TypeName(), "--");
    EXPECT_EQ(plain.TypeSymbol(), "Database");
    // The title and an empty display title are joined by " | " and then trimmed. Of the three
    // blanks at the end two belong to the title and one to the separator.
    EXPECT_EQ(plain.Title(), "commentary   ");  // "|" and the ends trimmed off "<title> | "
    // A stream of no known type shows neither channels nor sample rate.
    EXPECT_EQ(RowsOf(plain), (Rows{{"EmbeddTitle", "  commentary  "}}));
    // What QML reads: the rows as objects with a name and a value.
    ASSERT_EQ(plain.items().size(), 1);
    EXPECT_EQ(plain.items()[0]->property("name").toString(), "EmbeddTitle");
    EXPECT_EQ(plain.items()[0]->property("value").toString(), "  commentary  ");
}

TEST(MediaInformationTest, TypeOrderIsVideoAudioSubtitleThenTheRest) {
    std::vector<std::string> names = {"Subtitle", "", "EmbeddedImage", "audio", "Audio", "Video", "Lyric"};
    // The three leading names must match exactly, so "audio" is sorted with the rest. That rest
    // ignores letter case: "audio" comes before "EmbeddedImage", whereas a comparison by character
    // code would put the capital E first.
    std::stable_sort(names.begin(), names.end(), MediaTypeLess);
    EXPECT_EQ(names, (std::vector<std::string>{"Video", "Audio", "Subtitle", "", "audio", "EmbeddedImage", "Lyric"}));
}

// A stream description as "<type name>:<codec>".
std::string TypeAndCodec(const MediaInformationViewModel& media) {
    // Stays empty for a stream without a codec row, which then reads "Video:". The row is found by
    // the label "Codec", the key itself, so this works while no language is loaded.
    std::string codec;
    for (const auto& [name, value] : RowsOf(media))
        if (name == "Codec") codec = value;
    return media.TypeName().toStdString() + ":" + codec;
}

// ---- Emby and Jellyfin connectors' stream lists

std::string EmbyStream(const char* type, int index) {
    // EmbyStream("Audio", 1) gives {"Type":"Audio","Index":1,"Codec":"c1"}. The codec repeats the
    // index, so an expected "Audio:c1" names one certain stream.
    return R"({"Type":")" + std::string(type) + R"(","Index":)" + std::to_string(index) + R"(,"Codec":"c)" +
           std::to_string(index) + R"("})";
}

class EmbyMediasTest : public ::testing::Test {
protected:
    // Registers both answers an Emby connector asks for: the item itself and its playback info,
    // the latter with two sources, a and b, to choose from.
    void SetUp() override {
        App();
        env = TestEnvironment(home.Path());
        emby::EmbyAuthInfo auth("u1", "RarezoRurozo", "test", "device-1", "1.2.3.4");
        connection.Client = std::make_shared<emby::ApiClient>(
            server.Url() + "/emby", std::make_shared<emby::EmbyKnownTokenAuthenticator>(auth, "tok"), "RarezoRurozo/1.2.3.4");
        server.OnJson("GET", "/emby/Users/u1/Items/m1",
                      R"({"Id":"m1","Name":"Heat","Type":"Movie","Overview":"A heist.","ImageTags":{"Primary":"t"}})");
        // Server order: subtitle, audio, video, attachment, embedded image; a second source.
        server.OnJson("POST", "/emby/Items/m1/PlaybackInfo",
                      R"({"PlaySessionId":"ps","MediaSources":[{"Id":"a","Name":"A","MediaStreams":[)" +
                          EmbyStream("Subtitle", 3) + "," + EmbyStream("Audio", 1) + "," + EmbyStream("Video", 0) +
                          "," + EmbyStream("Attachment", 4) + "," + EmbyStream("EmbeddedImage", 5) + "," +
                          EmbyStream("Audio", 2) + R"(]},{"Id":"b","Name":"B","MediaStreams":[)" +
                          EmbyStream("Video", 0) + "]}]}");
    }
    // Builds a new connector per call, so no list from an earlier preference can remain. Returns
    // the streams in the order the connector holds them.
    std::vector<std::string> Medias(const std::optional<std::string>& prefer) {
        auto s = std::make_shared<MediaSnapshot>();
        emby::BaseItemDto item;
        item.Id = "m1";
        item.Name = "Heat";
        item.Type = "Movie";
        s->Data = item;
        s->Config.DetailJson = R"({"UserId":"u1","Port":1})";
        s->Type = ConnectorType::Emby;
        s->PreferSourceId = prefer;
        EmbyPlayerConnectorViewModel vm(connection);
        RunTask(vm.InitializeAsync(s, std::make_shared<EmbyMediaSourceResolver>(s, connection, env)));
        // The initialisation does not await the reload, so the list is polled for. The result is
        // not checked here: after five seconds whatever is there is returned, and the caller's
        // comparison fails on it.
        PumpUntil([&] { return !vm.Medias().empty() && !vm.IsLoading(); }, 5s);
        std::vector<std::string> out;
        for (auto* media : vm.Medias()) out.push_back(TypeAndCodec(*media));
        // The list that QML sees must be as long as the C++ one.
        EXPECT_EQ(vm.medias().size(), static_cast<qsizetype>(out.size()));
        return out;
    }
    rz::test::TempHome home;
    ResolverEnvironment env;
    FakeServer server;
    EmbyConnection connection;
};

// Source a sends the indexes 3, 1, 0, 4, 5, 2 and the connector shows 0, 1, 2, 3, 5. Audio 1 stays
// before audio 2 because it came first, and the embedded image goes last under the type name
// "EmbeddImage".
TEST_F(EmbyMediasTest, ListsThePreferredSourcesStreamsByType) {
    // Streams of one type keep the server's order; the attachment is left out.
    const std::vector<std::string> first = {"Video:c0", "Audio:c1", "Audio:c2", "Subtitle:c3", "EmbeddImage:c5"};
    EXPECT_EQ(Medias(std::nullopt), first);
    // Source b has a single video stream, also with index 0. The length of the list tells the two
    // sources apart.
    EXPECT_EQ(Medias("b"), std::vector<std::string>{"Video:c0"});
    EXPECT_EQ(Medias("nope"), first);  // a preference that matches nothing gives the first source
}

TEST(JellyfinMediasTest, DropsDataStreamsAndOrdersTheRest) {
    App();
    rz::test::TempHome home;
    auto env = TestEnvironment(home.Path());
    FakeServer server;
    JellyfinConnection connection{TestJellyfinClient(server.Url())};
    const std::string id = "00000000-0000-0000-0000-000000000001";
    server.OnJson("GET", "/Items/" + id, R"({"Id":")" + id + R"(","Name":"Pilot","Type":"Movie"})");
    server.OnJson("POST", "/Items/" + id + "/PlaybackInfo",
                  R"({"PlaySessionId":"p","MediaSources":[{"Id":"s","MediaStreams":[{"Type":"Subtitle","Title":"S"},)"
                  R"({"Type":"Data","Title":"D"},{"Type":"Audio","Title":"A"},{"Title":"N"},{"Type":"Video","Title":"V"}]}]})");
    // No source is preferred, and the server offers just one.
    auto s = std::make_shared<MediaSnapshot>();
    jellyfin::BaseItemDto item;
    item.Id = json::Guid::Parse(id);
    item.Type = jellyfin::BaseItemKind::Movie;
    s->Data = item;
    s->Config.DetailJson = R"({"Port":1})";
    JellyfinPlayerConnectorViewModel vm(connection);
    RunTask(vm.InitializeAsync(s, std::make_shared<JellyfinMediaSourceResolver>(s, connection, env)));
    std::vector<std::string> titles;
    // The title is trimmed because cutting off the separator leaves a blank behind: "V" becomes "V
    // | " and then "V ".
    for (auto* media : vm.Medias())
        titles.push_back(media->TypeName().toStdString() + ":" + media->Title().trimmed().toStdString());
    // Awaited by the initialisation; the untyped stream after the subtitle.
    EXPECT_EQ(titles, (std::vector<std::string>{"Video:V", "Audio:A", "Subtitle:S", "--:N"}));
}

// ---- the local cover

MediaSnapshotPtr LocalRequest(const std::string& path, const std::vector<std::string>& playlist = {}) {
    // The file need not exist for the snapshot to be built; it is InitializeAsync that looks for
    // it.
    auto s = std::make_shared<MediaSnapshot>();
    s->Path = path;
    s->Name = fs::path(path).filename().string();
    s->Type = ConnectorType::Local;
    for (const auto& p : playlist) s->Playlist.emplace_back(p);
    return s;
}

// Uses the connector's own thumbnail lookup, where the other view tests pass in a function. It
// therefore checks the file on disk as well as the address: folder, size, embedded source address
// and permissions.
TEST(LocalCoverTest, TheThumbnailOfTheSharedCacheIsTheCover) {
    App();
    rz::test::TempHome home;
    auto cache = home.Path() / "xdg-cache";
    // Set before the connector is created, so that the thumbnail lands in the temporary folder and
    // not in the user's cache. The variable holds for the whole process and is removed again at
    // the end.
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.string()));
    auto video = home.Path() / "clip.mkv";
    // A thumbnail needs a frame that can be decoded, so this takes a real clip and not a file
    // holding "x".
    fs::copy_file(Clip(), video);

    LocalPlayerConnectorViewModel vm;
    std::vector<QVariant> covers;
    QObject::connect(&vm, &IPlayerConnectorViewModel::propertiesUpdated,
                     [&](const PlayerInformationUpdatedEventArgs& a) { covers.push_back(a.Cover); });
    RunTask(vm.InitializeAsync(LocalRequest(video.string()), nullptr));
    // One signal, already with the cover: the thumbnail is finished before the properties are
    // announced, and no second signal adds it later.
    ASSERT_EQ(covers.size(), 1u);
    EXPECT_EQ(covers[0].toString(), vm.cover());
    QUrl url(vm.cover());
    ASSERT_TRUE(url.isLocalFile()) << vm.cover().toStdString();
    auto file = fs::path(url.toLocalFile().toStdString());
    EXPECT_EQ(file.parent_path(), cache / "thumbnails" / "large");
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    // The longer side is at most 256, so a wide picture is limited by its width and a tall one by
    // its height.
    EXPECT_LE(std::max(image.width(), image.height()), 256);
    // The thumbnail carries the address of its video in encoded form, which ties the picture to
    // that file.
    EXPECT_EQ(image.text("Thumb::URI"), QUrl::fromLocalFile(QString::fromStdString(video.string())).toString(QUrl::FullyEncoded));
    // Masked with all permission bits, so that it compares equal for exactly read and write by the
    // owner. A bit for the group or others makes it fail.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    qunsetenv("XDG_CACHE_HOME");
}

TEST(LocalCoverTest, NoThumbnailMeansNoCoverAndAStaleOneIsNotShown) {
    App();
    rz::test::TempHome home;
    for (const char* name : {"a.mkv", "b.mkv"}) std::ofstream(home.Path() / name) << "x";
    const std::string a = (home.Path() / "a.mkv").string(), b = (home.Path() / "b.mkv").string();
    // a.mkv has a thumbnail, b.mkv has none.
    LocalPlayerConnectorViewModel vm(nullptr, [&](const fs::path& video) -> std::optional<fs::path> {
        // a.png is never written. The connector turns the returned path into an address without
        // needing the picture.
        if (video == a) return home.Path() / "a.png";
        return std::nullopt;
    });
    std::vector<QVariant> covers;
    QObject::connect(&vm, &IPlayerConnectorViewModel::propertiesUpdated,
                     [&](const PlayerInformationUpdatedEventArgs& a) { covers.push_back(a.Cover); });
    RunTask(vm.InitializeAsync(LocalRequest(a, {a, b}), nullptr));
    EXPECT_EQ(vm.cover(), QUrl::fromLocalFile(QString::fromStdString((home.Path() / "a.png").string())).toString());
    // The same view model goes on to b.mkv, which is where a cover left over from a.mkv would
    // show.
    RunTask(vm.InitializeAsync(LocalRequest(b, {a, b}), nullptr));
    EXPECT_EQ(vm.cover(), "");  // the previous file's cover is not kept
    ASSERT_EQ(covers.size(), 2u);
    // No cover is an invalid QVariant in the signal but an empty string in the property that QML
    // reads.
    EXPECT_FALSE(covers[1].isValid());
}

// ---- the views

class PlayerViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        view = std::make_unique<QQuickView>();
        // Done before any component is created, as Load builds the views with this same engine.
        InitializeCommonModule(*view->engine());
        view->setColor(QColor("#101014"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        // The player window's theme: dark Material.
        QQmlComponent root(view->engine());
        root.setData("import QtQuick\nimport QtQuick.Controls.Material\n"
                     "Item { Material.theme: Material.Dark; Material.accent: Material.LightBlue }", QUrl());
        // The views become children of this root item and take the Material theme from it.
        view->setContent(QUrl(), &root, root.create());
        view->resize(900, 640);
        // Shown for real, because layouts are brought up to date as the window renders and the
        // screenshots grab its contents.
        view->show();
        for (const char* name : {"a.mkv", "b.mkv", "c.mkv"}) std::ofstream(home.Path() / name) << "x";
    }
    // P("") gives the folder with a separator at its end, so a file name can be appended to it
    // directly.
    std::string P(const char* name) { return (home.Path() / name).string(); }

    // Loads a player view as the overlay does: the file of its kind with the connector as viewModel.
    QQuickItem* Load(const QString& file, QObject* connector, QPointF at = {16, 16}, qreal width = 0) {
        QQmlComponent component(view->engine(), QUrl("qrc:/qt/qml/RarezoRurozo/Player/" + file));
        // The properties are given at creation, so the view's bindings find the connector from
        // their first evaluation. The player is an empty value, and the views have to load without
        // one.
        auto* object = component.createWithInitialProperties(
            {{"viewModel", QVariant::fromValue(connector)}, {"player", QVariant()}});
        EXPECT_TRUE(object) << component.errorString().toStdString();
        // Null when the component failed to load or its root is not an item. The EXPECT above has
        // then reported the QML errors, and callers assert on the result before they use it.
        auto* item = qobject_cast<QQuickItem*>(object);
        if (!item) return nullptr;
        // The item is deleted by the unique_ptr in items, so the QML engine must be kept from
        // collecting it as well.
        QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
        // The visual parent puts the item into the window. Without it the item would neither be
        // drawn nor inherit the theme.
        item->setParentItem(view->rootObject());
        item->setPosition(at);
        // A width of 0 leaves the view at the width it chooses itself.
        if (width > 0) item->setWidth(width);
        items.emplace_back(item);
        Pump();
        return item;
    }
    // Waits a fixed time, since the condition is never true. Where a test knows what it is waiting
    // for it uses PumpUntil with a real condition.
    static void Pump() { PumpUntil([] { return false; }, 60ms); }
    template <class T = QQuickItem>
    T* Find(QQuickItem* root, const char* name) {
        // Searches the QObject tree, at any depth, and gives null if the name is not there.
        // Delegates may hang in the item tree alone and are not found this way.
        return root->findChild<T*>(name);
    }
    // Where screenshots go when RZ_CONNECTOR_SCREENSHOTS names a folder.
    void Shot(const char* name) {
        QString folder = qEnvironmentVariable("RZ_CONNECTOR_SCREENSHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        // A longer pause than Pump, so that running animations can end before the picture is
        // taken. Without the variable the function returns before this and costs no time.
        PumpUntil([] { return false; }, 400ms);
        view->grabWindow().save(folder + "/" + name);
    }

    rz::test::TempHome home;
    std::unique_ptr<QQuickView> view;
    // Declared last, so the items are destroyed first, while the view with its engine still
    // exists.
    std::vector<std::unique_ptr<QQuickItem>> items;
};

TEST_F(PlayerViewsTest, FileWidgetsShowTitleSubtitleAndOnlyTheLocalCover) {
    // A real picture, because the widget shows its cover once the image has loaded.
    fs::path png = home.Path() / "cover.png";
    QImage picture(256, 144, QImage::Format_RGB888);
    picture.fill(QColor("#3a7bd5"));
    picture.save(QString::fromStdString(png.string()));
    LocalPlayerConnectorViewModel local(nullptr, [&](const fs::path&) { return std::optional<fs::path>(png); });
    RunTask(local.InitializeAsync(LocalRequest(P("a.mkv"), {P("a.mkv"), P("b.mkv")}), nullptr));
    SmbPlayerConnectorViewModel smb;
    // Has no name, so the title "E01" must be worked out from the path: the part after the last
    // backslash, less its extension.
    auto smbRequest = std::make_shared<MediaSnapshot>();
    smbRequest->Path = "Videos\\Series\\E01.mkv";
    RunTask(smb.InitializeAsync(smbRequest, nullptr));

    auto* localWidget = Load("LocalPlayerWidget.qml", &local, {16, 16}, 420);
    auto* smbWidget = Load("SmbPlayerWidget.qml", &smb, {16, 120}, 420);
    ASSERT_TRUE(localWidget && smbWidget);
    EXPECT_EQ(Find(localWidget, "widgetTitle")->property("text").toString(), "a.mkv");
    EXPECT_EQ(Find(localWidget, "widgetSubtitle")->property("text").toString(), QString::fromStdString(P("a.mkv")));
    // Polled, as the image may finish loading some time after the widget has been created.
    ASSERT_TRUE(PumpUntil([&] { return Find(localWidget, "widgetCover")->isVisible(); }, 2s));
    EXPECT_EQ(Find(smbWidget, "widgetTitle")->property("text").toString(), "E01");
    EXPECT_FALSE(Find(smbWidget, "widgetCover")->isVisible());
    EXPECT_TRUE(Find(smbWidget, "widgetSubtitle")->isVisible());
    // The file widgets do not open the side panel.
    EXPECT_FALSE(Find(localWidget, "widgetButton")->property("enabled").toBool());
    Shot("file-widgets.png");

    // An empty subtitle collapses its line; the widget follows the connector.
    smbRequest = std::make_shared<MediaSnapshot>();
    // The same connector gets a second request while its widget is on screen, so the change has to
    // reach the widget through its bindings.
    smbRequest->Path = "";
    RunTask(smb.InitializeAsync(smbRequest, nullptr));
    Pump();
    EXPECT_FALSE(Find(smbWidget, "widgetSubtitle")->isVisible());
}

TEST_F(PlayerViewsTest, SelectorListsTheEntriesScrollsToThePlayingOneAndPlaysAPick) {
    std::vector<std::string> paths;
    // Thirty entries make the list taller than the flyout; a short list would have nothing to
    // scroll.
    for (int i = 0; i < 30; ++i) {
        paths.push_back(P("") + "episode " + std::to_string(i + 1) + ".mkv");
        std::ofstream(paths.back()) << "x";
    }
    LocalPlayerConnectorViewModel vm(nullptr, [](const fs::path&) { return std::optional<fs::path>(); });
    std::vector<MediaSnapshotPtr> requests;
    QObject::connect(&vm, &IPlayerConnectorViewModel::newMediaRequest, [&](MediaSnapshotPtr s) { requests.push_back(s); });
    // Index 15 is "episode 16", with 15 entries before it.
    RunTask(vm.InitializeAsync(LocalRequest(paths[15], paths), nullptr));

    auto* selector = Load("LocalPlaylistSelector.qml", &vm, {820, 560});
    ASSERT_TRUE(selector);
    EXPECT_TRUE(selector->isVisible());
    // open is called by name, as it belongs to the QML object. The flyout reports isOpen a little
    // later, hence the wait.
    QMetaObject::invokeMethod(selector, "open");
    ASSERT_TRUE(PumpUntil([&] { return selector->property("isOpen").toBool(); }, 2s));
    auto* list = Find(selector, "playlistList");
    ASSERT_TRUE(list);
    // Entry 16 of 30: 15/30 of the scrollable height.
    const double scrollable = list->property("contentHeight").toDouble() - list->height();
    // Must hold for the next check to mean anything: with no scrollable height the target would be
    // 0, where the list starts anyway.
    ASSERT_GT(scrollable, 0);
    // 15 / 30 = 0.5, so the list should rest halfway down its scrollable height, give or take a
    // pixel.
    ASSERT_TRUE(PumpUntil([&] { return std::abs(list->property("contentY").toDouble() - scrollable * 0.5) < 1; }, 2s))
        << list->property("contentY").toDouble() << " of " << scrollable;
    Shot("local-playlist.png");

    // Picking an entry plays it and closes the flyout.
    auto entries = vm.playlist();
    // Runs the command that a click on the entry runs. The signal arrives during the call, so the
    // request can be checked at once.
    QMetaObject::invokeMethod(entries[17]->property("activeCommand").value<QObject*>(), "execute");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->Path, paths[17]);

    // A playlist of one hides the selector.
    RunTask(vm.InitializeAsync(LocalRequest(paths[0], {paths[0]}), nullptr));
    Pump();
    EXPECT_FALSE(selector->isVisible());
}

TEST_F(PlayerViewsTest, MediaServerWidgetLoadsThenOpensThePanel) {
    // The server's environment gets its own folder, apart from the media files of the fixture.
    rz::test::TempHome serverHome;
    auto env = TestEnvironment(serverHome.Path());
    FakeServer server;
    emby::EmbyAuthInfo auth("u1", "RarezoRurozo", "test", "device-1", "1.2.3.4");
    EmbyConnection connection;
    connection.Client = std::make_shared<emby::ApiClient>(
        server.Url() + "/emby", std::make_shared<emby::EmbyKnownTokenAuthenticator>(auth, "tok"), "RarezoRurozo/1.2.3.4");
    // Holds back the item's answer so that the loading state lasts until the test has looked at
    // it. Playback info is not held.
    std::atomic<bool> release{false};
    server.On("GET", "/emby/Users/u1/Items/e2", [&](const httplib::Request&, httplib::Response& res) {
        while (!release) std::this_thread::sleep_for(5ms);
        res.set_content(R"({"Id":"e2","Name":"The Long Night","Type":"Episode","ParentIndexNumber":1,"IndexNumber":2,)"
                        R"("Overview":"The crew crosses the pass before the storm closes it, and an old debt comes due.",)"
                        R"("UserData":{"Played":true}})",
                        "application/json");
    });
    server.OnJson("POST", "/emby/Items/e2/PlaybackInfo",
                  R"({"PlaySessionId":"ps","MediaSources":[{"Id":"a","MediaStreams":[)"
                  R"({"Type":"Video","Codec":"h264","Profile":"High","Width":1920,"Height":1080,"AverageFrameRate":23.976,"BitRate":8500000,"DisplayTitle":"1080p H264"},)"
                  R"({"Type":"Audio","Codec":"eac3","Language":"eng","Channels":6,"ChannelLayout":"5.1","SampleRate":48000,"DisplayTitle":"English 5.1","IsDefault":true},)"
                  R"({"Type":"Subtitle","Codec":"srt","Language":"jpn","DisplayTitle":"Japanese","IsExternal":true}]}]})");
    auto request = std::make_shared<MediaSnapshot>();
    std::vector<emby::BaseItemDto> episodes;
    for (int i = 1; i <= 12; ++i) {
        emby::BaseItemDto e;
        e.Id = "e" + std::to_string(i);
        e.Name = i == 7 ? "An episode whose name is long enough to need a second line in the list" : "Episode " + std::to_string(i);
        e.Type = "Episode";
        e.IndexNumber = i;
        e.ParentIndexNumber = 1;
        // Just the first episode is marked as played; the others have no user data at all, so the
        // selector has to cope with both.
        if (i < 2) {
            e.UserData.emplace();
            e.UserData->Played = true;
        }
        episodes.push_back(e);
        request->Playlist.emplace_back(e);
    }
    // Index 1 is e2, the item whose route is held back.
    request->Data = episodes[1];
    request->Config.DetailJson = R"({"UserId":"u1","Port":1})";
    request->Type = ConnectorType::Emby;
    EmbyPlayerConnectorViewModel vm(connection);
    int panelRequests = 0;
    QObject::connect(&vm, &IPlayerConnectorViewModel::requestOpenExtraPanel, [&] { ++panelRequests; });
    // Returns while the reload still waits for release, so the views below are loaded in the
    // middle of loading.
    RunTask(vm.InitializeAsync(request, std::make_shared<EmbyMediaSourceResolver>(request, connection, env)));

    auto* widget = Load("EmbyPlayerWidget.qml", &vm, {16, 16}, 440);
    auto* selector = Load("EmbyPlaylistSelector.qml", &vm, {470, 16});
    auto* panel = Load("EmbyPlayerPanel.qml", &vm, {520, 0}, 380);
    ASSERT_TRUE(widget && selector && panel);
    // Load sets no height, and the panel needs one to lay out its contents.
    panel->setHeight(640);
    // While the item reloads: the shimmer, no button.
    ASSERT_TRUE(vm.IsLoading());
    EXPECT_TRUE(Find(widget, "widgetShimmer")->isVisible());
    // While loading the button does not exist, as opposed to being hidden. The wait below
    // therefore looks for the object itself and not for its visibility.
    EXPECT_EQ(Find(widget, "widgetButton"), nullptr);
    release = true;
    ASSERT_TRUE(PumpUntil([&] { return !vm.IsLoading() && Find(widget, "widgetButton"); }, 5s));
    EXPECT_FALSE(Find(widget, "widgetShimmer")->isVisible());
    EXPECT_EQ(Find(widget, "widgetTitle")->property("text").toString(), "S1E2 \u00B7 The Long Night");
    EXPECT_FALSE(Find(widget, "widgetCover")->isVisible());  // no primary image
    // The streams come from the second request, the playback info, so they get a wait of their
    // own.
    ASSERT_TRUE(PumpUntil([&] { return vm.Medias().size() == 3; }, 5s));
    Pump();
    EXPECT_EQ(Find(panel, "panelTitle")->property("text").toString(), "S1E2 \u00B7 The Long Night");
    EXPECT_EQ(Find(panel, "mediaRepeater")->property("count").toInt(), 3);

    // Emits the button's signal as a click would. The connector answers with requestOpenExtraPanel
    // and opens nothing itself.
    QMetaObject::invokeMethod(Find(widget, "widgetButton"), "clicked");
    EXPECT_EQ(panelRequests, 1);
    QMetaObject::invokeMethod(selector, "open");
    ASSERT_TRUE(PumpUntil([&] { return selector->property("isOpen").toBool(); }, 2s));
    Shot("emby-views.png");
}

// The media-server panel in the interface's language with the expanders of a video, an audio and a
// subtitle stream, at the smallest and a common window size. With RZ_CONNECTOR_SCREENSHOTS set, each
// size is saved there.
class PlayerPanelLanguageTest : public PlayerViewsTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The kernel has to be in place, and the language written, before the base class creates the
    // view, so that the first text a view asks for is already in the right language.
    void SetUp() override {
        App();
        kit::KernelBuilder builder;
        // The resource toolkit takes the settings toolkit from the same kernel and its texts from
        // the source tree's strings folder, so the real translations are tested.
        builder.AddSingleton<kit::ISettingsToolkit, SettingsToolkit>().AddSingleton<kit::IResourceToolkit>(
            [](kit::Kernel& k) -> std::shared_ptr<kit::IResourceToolkit> {
                return std::make_shared<ResourceToolkit>(k.GetRequiredService<kit::ISettingsToolkit>(),
                                                         std::filesystem::path(RZ_SOURCE_ASSETS) / "strings");
            });
        kernel = builder.Build();
        kit::ShareDependencies::SetKernel(kernel);
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::AppLanguage, GetParam());
        PlayerViewsTest::SetUp();
    }
    // The order matters: first the items, then the view with its engine, then the events still
    // pending, and last the global kernel. Anything that asks for a service while it is torn down
    // still finds one.
    void TearDown() override {
        items.clear();
        view.reset();
        rz::test::DrainEvents();
        kit::ShareDependencies::SetKernel(nullptr);
    }
    // The items of the tree under root with the object name, in tree order (delegates have their
    // layout as parent item only).
    static void Collect(QQuickItem* root, const QString& name, std::vector<QQuickItem*>& out) {
        // Adds the item before its children, root included, and follows the visual tree, which
        // also holds the delegates that Find misses.
        if (root->objectName() == name) out.push_back(root);
        for (auto* child : root->childItems()) Collect(child, name, out);
    }
    static std::vector<QQuickItem*> All(QQuickItem* root, const char* name) {
        std::vector<QQuickItem*> out;
        Collect(root, QString::fromLatin1(name), out);
        return out;
    }
    // The rows an expander shows, top to bottom.
    static std::vector<std::pair<QString, QString>> ShownRows(QQuickItem* expander) {
        // Names and values are separate items, gathered in two lists and paired by position. Each
        // list is first sorted by height in the scene, so pair i is the i-th row from the top.
        auto names = All(expander, "rowName"), values = All(expander, "rowValue");
        std::vector<std::pair<QString, QString>> rows;
        if (names.size() != values.size()) return rows;
        auto byY = [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); };
        std::stable_sort(names.begin(), names.end(), byY);
        std::stable_sort(values.begin(), values.end(), byY);
        // A row counts when its name is visible. Those of a closed expander are skipped, which
        // leaves the result empty.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i]->isVisible())
                rows.emplace_back(names[i]->property("text").toString(), values[i]->property("text").toString());
        return rows;
    }

    // Members of this class are destroyed before those of the base. The view would outlive the
    // kernel if TearDown did not reset it first.
    std::shared_ptr<kit::Kernel> kernel;
};

TEST_P(PlayerPanelLanguageTest, EachStreamOpensItsRows) {
    rz::test::TempHome serverHome;
    auto env = TestEnvironment(serverHome.Path());
    FakeServer server;
    JellyfinConnection connection{TestJellyfinClient(server.Url())};
    const std::string id = "00000000-0000-0000-0000-000000000002";
    server.OnJson("GET", "/Items/" + id,
                  R"({"Id":")" + id + R"(","Name":"The Long Night","Type":"Movie",)"
                  R"("Overview":"The crew crosses the pass before the storm closes it, and an old debt comes due."})");
    // Server order: subtitle, audio, video.
    server.OnJson("POST", "/Items/" + id + "/PlaybackInfo",
                  R"({"PlaySessionId":"p","MediaSources":[{"Id":"s","MediaStreams":[)"
                  R"({"Type":"Subtitle","Codec":"srt","Language":"jpn","DisplayTitle":"Japanese","IsExternal":true,)"
                  R"("Path":"/media/Films/The Long Night (2019)/The Long Night.ja.srt"},)"
                  R"({"Type":"Audio","Codec":"eac3","Language":"eng","Channels":6,"ChannelLayout":"5.1","SampleRate":48000,)"
                  R"("BitDepth":24,"DisplayTitle":"English 5.1","IsDefault":true},)"
                  R"({"Type":"Video","Codec":"hevc","Profile":"Main 10","Level":150,"Width":3840,"Height":2160,)"
                  R"("AspectRatio":"16:9","AverageFrameRate":23.976,"BitRate":45500000,"ColorSpace":"bt2020nc",)"
                  R"("BitDepth":10,"PixelFormat":"yuv420p10le","Title":"Main feature","DisplayTitle":"4K HEVC HDR10"}]}]})");
    auto request = std::make_shared<MediaSnapshot>();
    jellyfin::BaseItemDto item;
    item.Id = json::Guid::Parse(id);
    item.Name = "The Long Night";
    item.Type = jellyfin::BaseItemKind::Movie;
    request->Data = item;
    request->Config.DetailJson = R"({"Port":1})";
    request->Type = ConnectorType::Jellyfin;
    JellyfinPlayerConnectorViewModel vm(connection);
    // The Jellyfin connector awaits its reload and the streams, so their number can be asserted
    // right away.
    RunTask(vm.InitializeAsync(request, std::make_shared<JellyfinMediaSourceResolver>(request, connection, env)));
    ASSERT_EQ(vm.Medias().size(), 3u);

    // Chooses the column of expected texts. The values stay the same in both languages, apart from
    // Yes and its translation.
    const bool chinese = std::string(GetParam()) == "zh-CN";
    QQmlComponent backdrop(view->engine());
    backdrop.setData("import QtQuick\nRectangle { color: '#2a2b30' }", QUrl());
    std::unique_ptr<QQuickItem> panelBackground(qobject_cast<QQuickItem*>(backdrop.create()));
    ASSERT_TRUE(panelBackground);
    // Made a child of the root before the panel is loaded, because siblings are painted in order
    // and the backdrop has to lie behind.
    panelBackground->setParentItem(view->rootObject());
    auto* panel = Load("JellyfinPlayerPanel.qml", &vm);
    ASSERT_TRUE(panel);
    auto expanders = All(panel, "mediaExpander");
    ASSERT_EQ(expanders.size(), 3u);
    // Video, audio, subtitle; the first one open.
    const char* types[][2] = {{"Video", "视频"}, {"Audio", "音频"}, {"Subtitle", "字幕"}};
    // The server sent subtitle, audio and video; the expanders must come as video, audio and
    // subtitle, with the first one open.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(All(expanders[i], "expanderTypeName").front()->property("text").toString(),
                  QString::fromUtf8(types[i][chinese ? 1 : 0]));
        EXPECT_EQ(expanders[i]->property("expanded").toBool(), i == 0);
    }
    // The stream's own title and its display title are joined by " | ", here with both present.
    EXPECT_EQ(All(expanders[0], "expanderTitle").front()->property("text").toString(), "Main feature | 4K HEVC HDR10");
    EXPECT_TRUE(ShownRows(expanders[1]).empty());
    // Starts at 1, since the first expander is open already and a click would close it.
    for (std::size_t i = 1; i < 3; ++i)
        QMetaObject::invokeMethod(All(expanders[i], "expanderHeader").front(), "clicked");
    Pump();

    // Each expander shows its stream's rows in order, and the texts people read.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The expected rows come from the view model, so this checks what QML shows and in which
        // order. The fixed texts further down check the content.
        std::vector<std::pair<QString, QString>> expected;
        for (auto* row : vm.Medias()[i]->Items()) expected.emplace_back(row->Name(), row->Value());
        EXPECT_EQ(ShownRows(expanders[i]), expected);
    }
    // Reads the rows afresh on each call and looks for name and value as a pair, so a right value
    // under a wrong label does not count.
    auto has = [&](std::size_t expander, const char* english, const char* chineseName, const char* value) {
        auto rows = ShownRows(expanders[expander]);
        auto row = std::make_pair(QString::fromUtf8(chinese ? chineseName : english), QString::fromUtf8(value));
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    };
    EXPECT_TRUE(has(0, "Resolution", "分辨率", "3840x2160"));
    // 45,500,000 is 45.5 million and rounds to the even 46, by the same rule that turns 18.5 into
    // 18.
    EXPECT_TRUE(has(0, "Bit rate", "码率", "46 mbps"));
    EXPECT_TRUE(has(1, "Channels", "声道", "6 ch"));
    // The row shows the last part of the stream's path and none of its folders.
    EXPECT_TRUE(has(2, "File", "文件", "The Long Night.ja.srt"));
    EXPECT_TRUE(has(2, "External", "外部", chinese ? "是" : "Yes"));

    for (QSize size : {QSize(640, 480), QSize(1120, 740)}) {
        // As the overlay's drawer places it.
        const qreal width = std::min<qreal>(420, size.width() * 0.9);
        view->resize(size);
        // The panel sits at the right edge. Both sizes give a width of 420, since 90 percent of
        // 640 is already 576, so x is 220 and then 700; the percentage takes over below about 467.
        panel->setPosition({size.width() - width, 0});
        panel->setSize({width, qreal(size.height())});
        panelBackground->setPosition(panel->position());
        panelBackground->setSize(panel->size());
        // Lets the layout settle at the new size. The measurements that follow would otherwise be
        // those of the size before.
        Pump();
        // Every label and value is whole and inside the panel.
        for (const char* part : {"rowName", "rowValue"})
            for (auto* text : All(panel, part)) {
                const auto shown = text->property("text").toString().toStdString();
                EXPECT_FALSE(text->property("truncated").toBool()) << shown;
                // Maps the text's right edge into the panel's coordinates. A text can be complete
                // and still stick out, which the truncated property alone does not tell.
                EXPECT_LE(text->mapToItem(panel, QPointF(text->width(), 0)).x(), panel->width()) << shown;
            }
        const auto folder = qEnvironmentVariable("RZ_CONNECTOR_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            PumpUntil([] { return false; }, 400ms);
            // The language and the size go into the name, as in jellyfin-panel-en-US-640x480.png,
            // so the runs do not overwrite each other's pictures.
            view->grabWindow().save(QStringLiteral("%1/jellyfin-panel-%2-%3x%4.png")
                                        .arg(folder, QString::fromLatin1(GetParam()))
                                        .arg(size.width())
                                        .arg(size.height()));
        }
    }
}

// Test names may not contain a hyphen, so "en-US" cannot serve as one and each value is mapped to
// a word. A third language needs its own word here, as it would otherwise be called English too
// and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Languages, PlayerPanelLanguageTest, ::testing::Values("en-US", "zh-CN"),
                         [](const auto& info) { return std::string(info.param) == "zh-CN" ? "Chinese" : "English"; });

}  // namespace
}  // namespace rz::app::test
