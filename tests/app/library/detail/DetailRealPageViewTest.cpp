// The item detail page over its real view model against the fake Emby and Jellyfin servers: a
// series opens from its card, and its header, play button and the season's episodes show inside the
// window at two sizes; a movie plays the source chosen in the selector through the application's
// player and shows the saved progress after the refresh; with pictures and a Trakt account, a movie
// and a series in English and Chinese fit the window (saved under RZ_SCREENSHOT_DIR when set).
#include <gtest/gtest.h>

#include <QTest>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <memory>

#include "../HomeFixture.h"
#include "DetailPictures.h"
#include "DetailTestSupport.h"
#include "FakeTraktServer.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/library/LibraryModule.h"
#include "app/library/detail/MediaProductDetailPageViewModel.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ViewModels.h"
#include "support/EventDrain.h"

namespace rz::app::test {
namespace {

using trakt::test::FakeTraktServer;
using trakt::test::MemoryTokenStore;

// Plain numbers that ItemId turns into the servers' ids. The first three are the small series
// every test gets from the constructor; the others belong to ServeFilm and ServeSeries, where the
// same numbers also seed the pictures.
constexpr int kShow = 1000, kFirst = 1001, kSecond = 1002;
constexpr int kFilm = 2000, kRealSeries = 3000, kRealSeriesSeason = 3001;
// The servers count time in units of 100 nanoseconds. The 64-bit type is needed: the film's 6960
// seconds are 69,600,000,000 ticks, far beyond 32 bits.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// Runs each test against the server type and the language of its parameter. A test first sets the
// fake server's answers, then calls Load to put the page into a window, and then opens an item
// through the view model or clicks in the window. The work goes on in the event loop, so results
// are awaited with WaitUntil before they are checked.
class DetailRealPageViewTest : public ::testing::TestWithParam<std::tuple<ConnectorType, const char*>> {
protected:
    DetailRealPageViewTest() {
        InitializeLibraryModule(engine);
        // The factory hands the page the fixture's own view model, so a test drives and reads the
        // same object that the page shows. It captures this, which is why the destructor has to
        // unregister it.
        kit::ViewModels::Register(QStringLiteral("MediaProductDetailPageViewModel"), [this] { return vm.get(); });
        auto& fake = library->Fake();
        fake.Route("GET", paths.Item(kShow),
                   Answer{200, DetailItem(kShow, "Series", "The Long Show",
                                          R"("Overview":"A long show.","CommunityRating":8.25,"ProductionYear":2019)")});
        fake.Route("GET", paths.Seasons(kShow),
                   Answer{200, ItemList({DetailItem(kFirst, "Season", "Season 1", R"("IndexNumber":1)"),
                                         DetailItem(kSecond, "Season", "Season 2", R"("IndexNumber":2)")})});
        fake.Route("GET", paths.Episodes(kShow),
                   Answer{200, ItemList({DetailItem(1011, "Episode", "Pilot", R"("IndexNumber":1,"ParentIndexNumber":1)"),
                                         DetailItem(1012, "Episode", "Second", R"("IndexNumber":2,"ParentIndexNumber":1)")})});
        // An empty list, so the server names no next episode for the series.
        fake.Route("GET", paths.NextUp(), Answer{200, ItemList({})});
        // The sources' resolver reads the user of the open configuration.
        ConnectorConfig config;
        config.Id = "cfg-1";
        config.Type = Type();
        config.DetailJson = R"({"UserId":")" + kUserId + R"(","Port":1})";
        library->OpenConfig = config;
    }
    // The order matters: the window goes first, then the pending events are handled while the
    // engine and the view model still exist, and last the factory that points into this fixture is
    // removed.
    ~DetailRealPageViewTest() override {
        window.reset();
        rz::test::DrainEvents();
        kit::ViewModels::Unregister(QStringLiteral("MediaProductDetailPageViewModel"));
    }

    ConnectorType Type() const { return std::get<0>(GetParam()); }
    std::string Language() const { return std::get<1>(GetParam()); }
    // The servers differ in two ways here: Emby's paths begin with /emby, and Emby's genre ids are
    // numbers where Jellyfin's are strings.
    bool IsEmby() const { return Type() == ConnectorType::Emby; }

    // Builds the page inside an ApplicationWindow from inline QML. Answers needed for opening an
    // item should be routed before the item is opened. The function returns nothing because
    // ASSERT_TRUE can only be used in a void function.
    void Load(int width, int height) {
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
                                         "import RarezoRurozo.Kit\nimport RarezoRurozo.Library\n"
                                         "ApplicationWindow { width: %1; height: %2; visible: true; color: Theme.background\n"
                                         "  Material.theme: Theme.materialTheme; Material.accent: Theme.accent\n"
                                         "  MediaProductDetailPage { anchors.fill: parent } }")
                              .arg(width)
                              .arg(height)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/test/DetailRealPage.qml")));
        // A QML error makes create return null, and the cast is also null for a root that is not a
        // window. The assertion then prints the component's own errors.
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
    }
    // First waits for the content item to take the new width, then pauses: a condition that never
    // holds makes WaitUntil run for its whole timeout, which gives the layout time to settle
    // before positions are read.
    void Resize(int width, int height) {
        window->resize(width, height);
        WaitUntil([&] { return window->contentItem()->width() == width; });
        WaitUntil([] { return false; }, 100);
    }
    // Gives the first item of that name that ShownItems reports, or null. Tests use the null both
    // to wait for an item and to prove that it is gone. The scene owns the item, so look it up
    // again after a change that may rebuild the page.
    QQuickItem* Find(const char* name) const {
        auto all = ShownItems(*window, name);
        return all.empty() ? nullptr : all.front();
    }
    // A missing item reads as an empty text, so a wait on a text can start before its item exists.
    QString Text(const char* name) const {
        auto* item = Find(name);
        return item ? item->property("text").toString() : QString();
    }
    // Presses the middle of the item in window coordinates. The item has to lie inside the window
    // at that moment; one scrolled out of view would not get the click.
    void Click(QQuickItem* item) {
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    // Every visible part of the page's column lies within the window's width (rows clip their cards).
    void ExpectInsideWindow() {
        // A std::function, because the lambda calls itself for the children. Hidden items and
        // items without width are passed over together with everything below them. Only left and
        // right are checked, since the page scrolls vertically, and half a pixel is allowed for
        // fractional layout positions.
        std::function<void(QQuickItem*)> check = [&](QQuickItem* item) {
            if (!item->isVisible() || item->width() <= 0) return;
            auto rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_GE(rect.left(), -0.5) << item->objectName().toStdString();
            EXPECT_LE(rect.right(), window->width() + 0.5) << item->objectName().toStdString();
            // The clipping item itself has been checked by now. Its children may reach past its
            // edge without being painted there, so the descent stops.
            if (item->objectName() == QLatin1String("rowList") || item->clip()) return;
            for (auto* child : item->childItems()) check(child);
        };
        auto* column = Find("contentColumn");
        ASSERT_TRUE(column);
        for (auto* child : column->childItems()) check(child);
    }
    // Does nothing unless the variable names a directory, which must exist, because saving an
    // image does not create one. The pause lets pictures and animations finish before the grab.
    // The language is added to the name: "detail-real-emby-movie-1120x740" becomes
    // "detail-real-emby-movie-1120x740-zh-CN.png".
    void Shot(const std::string& name) {
        auto dir = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        WaitUntil([] { return false; }, 1500);
        window->grabWindow().save(dir + "/" + QString::fromStdString(name + "-" + Language()) + ".png");
    }
    // Starts opening an item as a click on its card would. Callers then wait for IsLoading to fall
    // and for the part of the page that they need.
    void Open(int n, MediaItemKind kind, const std::string& name) {
        vm->InitializeCommand()->execute(QVariant::fromValue(Card(n, kind, name)));
    }

    // The pictures of the items: poster, backdrop, thumb and logo under each id.
    void ServePictures(const std::vector<int>& ids, const QString& title) {
        auto& fake = library->Fake();
        const auto root = IsEmby() ? std::string("/emby/Items/") : std::string("/Items/");
        for (int n : ids) {
            const auto images = root + ItemId(n) + "/Images/";
            // The item's number is also the seed, so each item gets its own colours, while all ids
            // of one call share the title painted on the poster and the logo.
            fake.Route("GET", images + "Primary", Answer{200, Poster(n, title), "image/jpeg"});
            fake.Route("GET", images + "Backdrop/0", Answer{200, Backdrop(n), "image/jpeg"});
            fake.Route("GET", images + "Thumb", Answer{200, Still(n), "image/jpeg"});
            fake.Route("GET", images + "Logo", Answer{200, Logo(title), "image/png"});
        }
    }
    // A person's face is served under the same Primary path as an item's poster, so the numbers of
    // people and items must not overlap.
    void ServeFaces(const std::vector<int>& ids) {
        const auto root = IsEmby() ? std::string("/emby/Items/") : std::string("/Items/");
        for (int n : ids) library->Fake().Route("GET", root + ItemId(n) + "/Images/Primary", Answer{200, Face(n), "image/jpeg"});
    }
    // The members of a full item: pictures, facts, people, genres, studios and provider ids.
    std::string Rich(int n, const std::string& extra) const {
        // The id is written as the server type writes it: genre 11 is the bare number 11 for Emby
        // and the quoted ItemId(11) for Jellyfin.
        const auto genre = [this](int id, const char* name) {
            return std::string(R"({"Name":")") + name + R"(","Id":)" +
                   (IsEmby() ? std::to_string(id) : "\"" + ItemId(id) + "\"") + "}";
        };
        // The image tag makes the page ask for a face: person 4001 gets the tag "f4001", and
        // ServeFaces answers for the same number.
        const auto person = [](int id, const char* name, const char* role, const char* type) {
            return std::string(R"({"Name":")") + name + R"(","Id":")" + ItemId(id) + R"(","Role":")" + role +
                   R"(","Type":")" + type + R"(","PrimaryImageTag":"f)" + std::to_string(id) + R"("})";
        };
        // Returns members without the surrounding braces, to be placed inside an item by
        // DetailItem. The fixed part ends with a comma, so extra must hold at least one member and
        // neither begin nor end with a comma.
        return R"("ImageTags":{"Primary":"p)" + std::to_string(n) + R"(","Logo":"l)" + std::to_string(n) +
               R"("},"BackdropImageTags":["b)" + std::to_string(n) + R"("],"CommunityRating":7.8,"OfficialRating":"PG-13",)" +
               R"("Genres":["Drama","Science Fiction","Mystery"],"GenreItems":[)" + genre(11, "Drama") + "," +
               genre(12, "Science Fiction") + "," + genre(13, "Mystery") + R"(],"Studios":[{"Name":"Northlight Pictures"},)" +
               R"({"Name":"Tidewater"}],"People":[)" + person(4001, "Mara Ellison", "Dr. Ines Vale", "Actor") + "," +
               person(4002, "Tomas Okafor", "Reuben", "Actor") + "," + person(4003, "Lena Holt", "Cass", "Actor") + "," +
               person(4004, "Idris Marlowe", "", "Director") + R"(],"ExternalUrls":[{"Name":"IMDb","Url":"https://www.imdb.com/"}],)" +
               extra;
    }
    // A movie with two versions: 1080p with two audio and two subtitle tracks, and 4K.
    void ServeFilm(const std::string& userData) {
        // Ends with a comma because OriginalTitle is joined straight after it.
        const auto overview =
            R"("Overview":"When a signal arrives from the far side of the bay, a linguist and a lighthouse keeper have one winter to learn what it asks of them.",)";
        // The userData goes in as it is and must be a complete JSON object. Calling ServeFilm
        // again with another one is how a test changes the progress saved on the server. The
        // running time of 6960 seconds is 1 hour 56 minutes.
        library->Fake().Route(
            "GET", paths.Item(kFilm),
            Answer{200, DetailItem(kFilm, "Movie", "The Quiet Signal",
                                   Rich(kFilm, std::string(overview) +
                                                   R"("OriginalTitle":"Le Signal","ProductionYear":2023,"RunTimeTicks":)" +
                                                   std::to_string(6960 * kTicksPerSecond) + R"(,"MediaType":"Video",)" +
                                                   R"("ProviderIds":{"Imdb":"tt2000"},"UserData":)" + userData))});
        // A comma is written before more, so it must hold at least one member.
        auto stream = [](const char* type, int index, const std::string& more) {
            return std::string(R"({"Type":")") + type + R"(","Index":)" + std::to_string(index) + "," + more + "}";
        };
        // The order and the indexes are part of the tests: src-a comes first and is expected to be
        // the selected source at the start, while src-b has one audio track at index 1 and no
        // subtitles, which is what the player must be asked for once 4K is chosen.
        const auto sources =
            R"({"PlaySessionId":"ps","MediaSources":[{"Id":"src-a","Protocol":"Http","Path":"http://media/a.mkv","Name":"1080p",)"
            R"("Bitrate":8000000,"Size":1610612736,"MediaStreams":[)" +
            stream("Video", 0, R"("DisplayTitle":"1080p H264","Codec":"h264","Width":1920,"Height":1080)") + "," +
            stream("Audio", 1, R"("DisplayTitle":"English AAC 5.1","Language":"eng","IsDefault":true)") + "," +
            stream("Audio", 2, R"("DisplayTitle":"French AAC","Language":"fre")") + "," +
            stream("Subtitle", 3, R"("DisplayTitle":"English SRT","Language":"eng")") + "," +
            stream("Subtitle", 4, R"("DisplayTitle":"Chinese ASS","Language":"chi")") +
            R"(]},{"Id":"src-b","Protocol":"Http","Path":"http://media/b.mkv","Name":"4K","Bitrate":45500000,"MediaStreams":[)" +
            stream("Video", 0, R"("DisplayTitle":"4K HEVC","Codec":"hevc","Width":3840,"Height":2160)") + "," +
            stream("Audio", 1, R"("DisplayTitle":"English TrueHD 7.1","Language":"eng")") + "]}]}";
        // The sources are asked for with a POST, unlike the other routes of the film, and the path
        // has to match the server type.
        library->Fake().Route("POST", (IsEmby() ? "/emby/Items/" : "/Items/") + ItemId(kFilm) + "/PlaybackInfo",
                              Answer{200, sources});
        library->Fake().Route("GET", paths.Similar(kFilm),
                              Answer{200, ItemList({DetailItem(2101, "Movie", "Undertow", R"("ImageTags":{"Primary":"u1"},"ProductionYear":2021)"),
                                                    DetailItem(2102, "Movie", "Glass Harbour", R"("ImageTags":{"Primary":"u2"},"ProductionYear":2022)")})});
        // One call for each film, since the title is painted into the pictures.
        ServePictures({kFilm}, QStringLiteral("The Quiet Signal"));
        ServePictures({2101}, QStringLiteral("Undertow"));
        ServePictures({2102}, QStringLiteral("Glass Harbour"));
        // The numbers of the people that Rich lists.
        ServeFaces({4001, 4002, 4003, 4004});
    }
    // A series of two seasons; the first has six episodes, the first two played.
    void ServeSeries() {
        auto& fake = library->Fake();
        fake.Route("GET", paths.Item(kRealSeries),
                   Answer{200, DetailItem(kRealSeries, "Series", "Harbour Lights",
                                          Rich(kRealSeries, R"("Overview":"Three families, one harbour town and the storm season that changes all of them.",)"
                                                        R"("ProductionYear":2021,"EndDate":"2024-05-01T00:00:00Z","Status":"Ended",)"
                                                        R"("ProviderIds":{"Imdb":"tt3000"})"))});
        fake.Route("GET", paths.Seasons(kRealSeries),
                   Answer{200, ItemList({DetailItem(kRealSeriesSeason, "Season", "Season 1",
                                                    R"("IndexNumber":1,"ImageTags":{"Primary":"s1"})"),
                                         DetailItem(kRealSeriesSeason + 1, "Season", "Season 2",
                                                    R"("IndexNumber":2,"ImageTags":{"Primary":"s2"})")})});
        const char* names[] = {"The Breakwater", "Low Tide", "Salt and Iron", "The Keeper's Log", "Night Ferry", "Landfall"};
        std::vector<std::string> episodes;
        // Episodes 3101 to 3106 all belong to the first season. They run from 45 to 50 minutes,
        // one minute more each time: the third has 2700 + 120 = 2820 seconds. The first two are
        // marked as played, and the Trakt line's count rests on that.
        for (int i = 0; i < 6; ++i)
            episodes.push_back(DetailItem(
                3101 + i, "Episode", names[i],
                R"("SeriesId":")" + ItemId(kRealSeries) + R"(","SeasonId":")" + ItemId(kRealSeriesSeason) +
                    R"(","ParentIndexNumber":1,"IndexNumber":)" + std::to_string(i + 1) + R"(,"RunTimeTicks":)" +
                    std::to_string((2700 + 60 * i) * kTicksPerSecond) +
                    R"(,"Overview":"The town prepares for the first storm.","ImageTags":{"Primary":"e)" + std::to_string(i) +
                    R"("},"UserData":{"Played":)" + (i < 2 ? "true" : "false") + R"(,"PlaybackPositionTicks":0})"));
        fake.Route("GET", paths.Episodes(kRealSeries), Answer{200, ItemList(episodes)});
        fake.Route("GET", paths.Similar(kRealSeries),
                   Answer{200, ItemList({DetailItem(3201, "Series", "North Sound", R"("ImageTags":{"Primary":"x1"},"ProductionYear":2019)"),
                                         DetailItem(3202, "Series", "The Long Shore", R"("ImageTags":{"Primary":"x2"},"ProductionYear":2020)"),
                                         DetailItem(3203, "Movie", "Fog Bank", R"("ImageTags":{"Primary":"x3"},"ProductionYear":2018)")})});
        // Covers the series, both seasons and the six episodes; an episode added to the loop above
        // needs its number here as well.
        ServePictures({kRealSeries, kRealSeriesSeason, kRealSeriesSeason + 1, 3101, 3102, 3103, 3104, 3105, 3106}, QStringLiteral("Harbour Lights"));
        ServePictures({3201}, QStringLiteral("North Sound"));
        ServePictures({3202}, QStringLiteral("The Long Shore"));
        ServePictures({3203}, QStringLiteral("Fog Bank"));
        ServeFaces({4001, 4002, 4003, 4004});
    }
    // A Trakt account that knows the film and the series' first season.
    void UseTrakt() {
        // The slug must equal the one in the /users paths below, or the requests miss their
        // answers.
        library->Settings().WriteLocalSetting<std::string>("TraktUserSlug", "sean-k");
        traktTokens->Save({"access-1", "refresh-1", 4'000'000'000});
        // Replaces the library's Trakt client by one that talks to the fake server. The settings
        // come from a function that reads the server's address through this, so the server has to
        // live as long as the client.
        library->TraktClient = std::make_shared<trakt::TraktService>(
            [this] { return trakt::TraktSettings{traktServer.Url(), "cid", "csecret", "", {}}; }, traktTokens);
        // The number tt2000 is the IMDb id that ServeFilm gives the film, and tt3000 below is the
        // one of the series. The movie's history is empty, so Trakt has not seen the film.
        traktServer.Json("GET", "/search/imdb/tt2000?type=movie", R"([{"movie":{"ids":{"trakt":2000}}}])");
        traktServer.Json("GET", "/users/sean-k/history/movies/2000?page=1&limit=100", "[]");
        traktServer.Json("GET", "/shows/tt3000/seasons/1/info", R"({"number":1,"ids":{"trakt":3001}})");
        // The season's six episodes carry the Trakt ids 31 to 36, in the order of their numbers.
        traktServer.Json("GET", "/shows/tt3000/seasons/1",
                         R"([{"number":1,"ids":{"trakt":31}},{"number":2,"ids":{"trakt":32}},{"number":3,"ids":{"trakt":33}},)"
                         R"({"number":4,"ids":{"trakt":34}},{"number":5,"ids":{"trakt":35}},{"number":6,"ids":{"trakt":36}}])");
        // Trakt has only the first episode, while the media server has the first two as played.
        // One is left to send, the POST below answers that one was added, and the page then counts
        // 2 of 6.
        traktServer.Json("GET", "/users/sean-k/history/seasons/3001?page=1&limit=100",
                         R"([{"id":1,"episode":{"ids":{"trakt":31}}}])");
        traktServer.Json("POST", "/sync/history", R"({"added":{"episodes":1}})", 201);
    }

    // Before the library, whose Trakt client it outlives.
    FakeTraktServer traktServer;
    // Members are built in this order and destroyed in reverse. The string tables come first so
    // that texts are there when the library and the view model are made.
    std::shared_ptr<kit::Kernel> strings = UseStringTables(Language());
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(Type());
    DetailPaths paths{Type()};
    // Built from the library, so it must stay below it.
    std::unique_ptr<MediaProductDetailPageViewModel> vm = std::make_unique<MediaProductDetailPageViewModel>(library);
    std::shared_ptr<MemoryTokenStore> traktTokens = std::make_shared<MemoryTokenStore>();
    // Declared after the view model and so destroyed before it: no QML object of this engine
    // outlives the view model it is bound to.
    kit::QmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

TEST_P(DetailRealPageViewTest, ASeriesFromItsCardShowsItsHeaderAndEpisodesInsideTheWindow) {
    Load(1120, 740);
    MediaItem card;
    card.Id = ItemId(kShow);
    card.Name = "The Long Show";
    card.Kind = MediaItemKind::Series;
    card.TypeName = "Series";
    vm->InitializeCommand()->execute(QVariant::fromValue(card));
    // Waits for the cards as well as for the end of loading, because the episodes become visible
    // items only after the page has taken in the data.
    ASSERT_TRUE(WaitUntil([&] { return !vm->IsLoading() && ShownItems(*window, "episodeCard").size() == 2; }));
    EXPECT_FALSE(vm->IsFailed());
    EXPECT_EQ(Text("nameBlock"), QStringLiteral("The Long Show"));
    // The server sends 8.25 and the badge shows one decimal. The number lies exactly halfway, and
    // the expected text is 8.2, not 8.3.
    EXPECT_TRUE(Text("ratingBadge").contains(QStringLiteral("8.2")));

    // One narrow and one wide window. The items are looked up again for each size, since the
    // layout may show a different one.
    for (auto [w, h] : {std::pair{640, 480}, {1600, 1000}}) {
        SCOPED_TRACE(w);
        window->resize(w, h);
        WaitUntil([&] { return window->contentItem()->width() == w; });
        WaitUntil([] { return false; }, 100);
        for (const char* name : {"nameBlock", "playMain", "episodeCard"}) {
            auto* item = Find(name);
            ASSERT_TRUE(item) << name;
            auto rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_GE(rect.left(), -0.5) << name;
            EXPECT_LE(rect.right(), w + 0.5) << name;
        }
    }

}

TEST_P(DetailRealPageViewTest, TheSecondSourceChosenInTheSelectorReachesThePlayerAndTheRefreshShowsTheProgress) {
    ServeFilm(R"({"Played":false,"PlaybackPositionTicks":0})");
    Load(1120, 740);
    Open(kFilm, MediaItemKind::Movie, "The Quiet Signal");
    // The sources come from a request of their own, so the end of loading is awaited together with
    // both entries.
    ASSERT_TRUE(WaitUntil([&] { return !vm->IsLoading() && vm->Sources()->Sources().size() == 2; }));
    ASSERT_EQ(vm->Sources()->SelectedSource(), vm->Sources()->Sources()[0]);
    EXPECT_EQ(Text("playPrimary"), ResourceToolkit::Text(StringNames::StartPlay));

    // The selector (in the header or in the page's section, by the width) lists both sources.
    QQuickItem* sourceButton = nullptr;
    // The search runs inside the condition, so the button found by the last try is the one that
    // gets clicked.
    ASSERT_TRUE(WaitUntil([&] { return (sourceButton = Find("sourceButton")) != nullptr; }));
    Click(sourceButton);
    QQuickItem* fourK = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        // The entries are told apart by the name of the source behind them, not by their place in
        // the list.
        for (auto* entry : ShownItems(*window, "choiceEntry"))
            if (entry->property("modelData").value<QObject*>()->property("name").toString() == QStringLiteral("4K"))
                fourK = entry;
        return fourK != nullptr;
    }));
    Click(fourK);
    ASSERT_TRUE(WaitUntil([&] { return vm->Sources()->SelectedSource() == vm->Sources()->Sources()[1]; }));
    // The list has to be closed before the next click, which could otherwise land on it instead of
    // the play button.
    ASSERT_TRUE(WaitUntil([&] { return ShownItems(*window, "choiceEntry").empty(); }));

    auto* play = Find("playMain");
    ASSERT_TRUE(play);
    Click(play);
    ASSERT_TRUE(WaitUntil([&] { return library->Played.size() == 1; }));
    const auto& request = *library->Played[0];
    EXPECT_EQ(ServerIdentityOf(request.Data)->Id, ItemId(kFilm));
    // All three values follow from src-b: its id, its only audio track at index 1 and, as it has
    // no subtitles, no subtitle index at all.
    EXPECT_EQ(request.PreferSourceId, "src-b");
    EXPECT_EQ(request.PreferAudioIndex, 1);
    EXPECT_FALSE(request.PreferSubtitleIndex);
    EXPECT_EQ(request.Type, Type());

    // The player reports back: the page reads the saved progress and offers to resume.
    ServeFilm(R"({"Played":false,"PlaybackPositionTicks":)" + std::to_string(600 * kTicksPerSecond) +
              R"(,"PlayedPercentage":8.6})");
    vm->RefreshAfterPlayCommand()->execute();
    ASSERT_TRUE(WaitUntil([&] { return Text("playPrimary") == ResourceToolkit::Text(StringNames::ContinuePlay); }));
    EXPECT_EQ(Text("playSecondary"), ResourceToolkit::Format(StringNames::PlayProgressTemplate, {"00:10:00"}));
    EXPECT_TRUE(WaitUntil([&] { return Find("progressRect") != nullptr; }));
}

// The header's Trakt line: what Trakt has of the item, and a failure with a retry that runs once.
TEST_P(DetailRealPageViewTest, TheHeaderSaysWhatTraktHasAndRetriesAFailedSync) {
    // Played on the media server but missing from Trakt's history, so there is something to sync.
    ServeFilm(R"({"Played":true,"LastPlayedDate":"2024-03-09T20:30:00Z"})");
    UseTrakt();
    // Must come after UseTrakt, whose answer for the same path it replaces.
    traktServer.Json("GET", "/users/sean-k/history/movies/2000?page=1&limit=100", "{}", 500);
    Load(1120, 740);
    Open(kFilm, MediaItemKind::Movie, "The Quiet Signal");
    ASSERT_TRUE(WaitUntil([&] { return !vm->IsLoading() && Find("traktRetryButton") != nullptr; }));
    EXPECT_EQ(Text("traktStatus"), ResourceToolkit::Text(StringNames::TraktSyncFailed) + QLatin1Char(' ') +
                                       ResourceToolkit::Text(StringNames::FailureServerError));

    // The good answer is set before the retry is pressed, so that the second attempt can succeed.
    traktServer.Json("GET", "/users/sean-k/history/movies/2000?page=1&limit=100", "[]");
    auto* retry = Find("traktRetryButton");
    // Two quick presses on the same spot: the second must not start another sync.
    QTest::mouseDClick(window.get(), Qt::LeftButton, {},
                       retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
    ASSERT_TRUE(WaitUntil([&] { return Text("traktStatus") == ResourceToolkit::Text(StringNames::TraktMovieWatched); }));
    EXPECT_FALSE(Find("traktRetryButton"));
    // The first attempt failed while reading the history, so the single POST expected here is the
    // one of the retry.
    EXPECT_EQ(traktServer.RequestsTo("POST", "/sync/history").size(), 1u) << "a double click syncs once";
}

// Items like this one that do not load: the section says so with a retry, whatever the reply was;
// the retry (pressed twice) asks once and shows the row.
TEST_P(DetailRealPageViewTest, FailedItemsLikeThisOneSaySoAndTheRetryShowsThem) {
    ServeFilm(R"({"Played":false})");
    // One film only, which is why the row's count is expected to be 1 after the retry.
    const Answer good{200, ItemList({DetailItem(2101, "Movie", "Undertow", R"("ImageTags":{"Primary":"u1"})")})};
    // Two error statuses, one with a body of its own, and a connection that ends without a reply.
    // The page must treat all three alike.
    const std::pair<const char*, Answer> replies[] = {
        {"server error", Answer{500, "{}"}},
        {"not found", Answer{404, R"({"error":"gone"})"}},
        {"dropped", Answer::Dropped()},
    };
    Load(1120, 740);
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        library->Fake().Route("GET", paths.Similar(kFilm), reply);
        // The first round opens the film. The later ones reload it from a page that already shows
        // the row, so they also prove that the failure takes the row away again.
        if (vm->Data().Id.empty())
            Open(kFilm, MediaItemKind::Movie, "The Quiet Signal");
        else
            vm->ReloadCommand()->execute();
        ASSERT_TRUE(WaitUntil([&] { return !vm->IsLoading() && Find("similarRetry") != nullptr; }));
        EXPECT_EQ(Text("similarFailureText"), ResourceToolkit::Text(StringNames::SimilarLoadFailed));
        EXPECT_FALSE(Find("similarRow"));
        // Only the section fails; the page itself stays usable.
        EXPECT_FALSE(vm->IsFailed());
        auto* view = Find("view");
        ASSERT_TRUE(view);
        // The sentence and its retry lie inside the window at each size.
        for (auto [w, h] : {std::pair{640, 480}, {1280, 800}, {2560, 1440}, {1120, 740}}) {
            SCOPED_TRACE(w);
            Resize(w, h);
            for (const char* part : {"similarFailureText", "similarRetry"}) {
                auto* item = Find(part);
                ASSERT_TRUE(item) << part;
                const auto rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                EXPECT_GE(rect.left(), -0.5) << part;
                EXPECT_LE(rect.right(), w + 0.5) << part;
            }
            // Scrolls to the end of the page. The maximum keeps the position at 0 when the content
            // is shorter than the window.
            view->setProperty("contentY", std::max(0.0, view->property("contentHeight").toReal() - view->height()));
            // Pictures are saved for the first reply only, as the other two lead to the same
            // sentence.
            if (std::string(name) == "server error")
                Shot(std::string("detail-similar-failed-") + (IsEmby() ? "emby-" : "jellyfin-") + std::to_string(w));
        }

        library->Fake().Route("GET", paths.Similar(kFilm), good);
        // Counts every request for this path since the start of the test, earlier rounds included,
        // so the check below compares with the count taken just before the click.
        const auto asked = [&] {
            const auto requests = library->Fake().Requests();
            return std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.Path == paths.Similar(kFilm); });
        };
        const auto before = asked();
        // Scrolled to the end of the page, where the section is.
        view->setProperty("contentY", std::max(0.0, view->property("contentHeight").toReal() - view->height()));
        auto* retry = Find("similarRetry");
        // The position changes while the view scrolls. The click waits until the middle of the
        // button is inside the window and then maps it afresh.
        ASSERT_TRUE(WaitUntil([&] {
            const auto at = retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2));
            return at.y() > 0 && at.y() < window->height();
        }));
        QTest::mouseDClick(window.get(), Qt::LeftButton, {},
                           retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
        ASSERT_TRUE(WaitUntil([&] { return Find("similarRow") != nullptr && vm->Similars()->Count() == 1; }));
        EXPECT_FALSE(Find("similarFailure"));
        // Exactly one more request shows that the second press was ignored.
        EXPECT_EQ(asked(), before + 1) << "a double click asks once";
    }
}

// A movie and a series with their pictures and a Trakt account, at two window sizes: nothing leaves the
// window, the header shows the title, the play button, the selector and the Trakt line.
class DetailRealPageShotsTest : public DetailRealPageViewTest {};

// The derived fixture adds nothing but a suite name of its own, so this test can run in both
// languages while the others run in English only.
TEST_P(DetailRealPageShotsTest, AMovieAndASeriesFitTheWindowWithTheirPictures) {
    // 2520 of 6960 seconds are 36 percent. The film is begun but not played, so its Trakt line
    // must say that it is not watched.
    ServeFilm(R"({"Played":false,"PlaybackPositionTicks":)" + std::to_string(2520 * kTicksPerSecond) +
              R"(,"PlayedPercentage":36})");
    ServeSeries();
    UseTrakt();
    const std::string server = IsEmby() ? "emby" : "jellyfin";
    struct Page {
        const char* Name;
        int Id;
        MediaItemKind Kind;
        const char* Title;
    } pages[] = {{"movie", kFilm, MediaItemKind::Movie, "The Quiet Signal"},
                 {"series", kRealSeries, MediaItemKind::Series, "Harbour Lights"}};
    Load(1120, 740);
    for (const auto& page : pages) {
        SCOPED_TRACE(page.Name);
        // Both pages open in the same window and view model, so the second also shows that the
        // first leaves nothing behind in the title and the Trakt line.
        Open(page.Id, page.Kind, page.Title);
        // The Trakt line is filled by a sync that can end after the page has loaded, so its state,
        // its text and its item are awaited too.
        ASSERT_TRUE(WaitUntil([&] {
            return !vm->IsLoading() && !vm->Trakt()->IsBusy() && !vm->Trakt()->StatusText().isEmpty() &&
                   Find("traktStatus") != nullptr;
        }));
        EXPECT_EQ(Text("nameBlock"), QString::fromUtf8(page.Title));
        // The film is neither played nor in Trakt's history. For the season, the two played
        // episodes of ServeSeries are counted against its six.
        EXPECT_EQ(Text("traktStatus"),
                  page.Kind == MediaItemKind::Movie
                      ? ResourceToolkit::Text(StringNames::TraktMovieNotWatched)
                      : ResourceToolkit::Format(StringNames::TraktSeasonWatchedTemplate, {"2", "6"}));
        for (auto [w, h] : {std::pair{1120, 740}, {1920, 1080}}) {
            SCOPED_TRACE(w);
            Resize(w, h);
            // Cover and backdrop are awaited at each size before the edges are measured, so that
            // the check includes them.
            ASSERT_TRUE(WaitUntil([&] { return Find("cover") != nullptr && Find("backdropImage") != nullptr; }));
            ExpectInsideWindow();
            EXPECT_TRUE(Find("playMain"));
            Shot("detail-real-" + server + "-" + page.Name + "-" + std::to_string(w) + "x" + std::to_string(h));
        }
        // Back to the first size, so that each page opens under the same conditions.
        Resize(1120, 740);
    }
}

// Two servers and one language make two instances of each test. The name holds only the server, so
// a second language here would need a longer name: GoogleTest rejects duplicates.
INSTANTIATE_TEST_SUITE_P(Servers, DetailRealPageViewTest,
                         ::testing::Combine(::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                                            ::testing::Values("en-US")),
                         [](const auto& info) { return std::get<0>(info.param) == ConnectorType::Emby ? "Emby" : "Jellyfin"; });
// Two servers and two languages make four instances: Emby_en, Emby_zh, Jellyfin_en and
// Jellyfin_zh.
INSTANTIATE_TEST_SUITE_P(Languages, DetailRealPageShotsTest,
                         ::testing::Combine(::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                                            ::testing::Values("en-US", "zh-CN")),
                         [](const auto& info) {
                             // The language is shortened because a test name may hold only
                             // letters, digits and underscores, and "en-US" has a hyphen.
                             return std::string(std::get<0>(info.param) == ConnectorType::Emby ? "Emby" : "Jellyfin") +
                                    (std::string(std::get<1>(info.param)) == "en-US" ? "_en" : "_zh");
                         });

}  // namespace
}  // namespace rz::app::test
