// The item detail page over the fake Emby and Jellyfin servers plays through the application's own
// player: the source and audio track chosen on the page open in a real player window over the page,
// the server's stream plays, the play-session reports reach the server, and once the window is closed
// the page's refresh offers to continue from the reported position. The whole screen is saved with the
// player over the page, in English and Chinese. A series' page follows the player to the next episode.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "MpvFixtures.h"
#include "PlayerTestSupport.h"
#include "PlayerWindowTestSupport.h"
#include "app/common/AppToolkit.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/SourceItemViewModel.h"
#include "app/common/TrackItemViewModel.h"
#include "app/library/HomeFixture.h"
#include "app/library/LibraryDependencies.h"
#include "app/library/LibraryModule.h"
#include "app/library/detail/DetailPictures.h"
#include "app/library/detail/DetailTestSupport.h"
#include "app/library/detail/MediaProductDetailPageViewModel.h"
#include "app/library/home/ItemListModel.h"
#include "app/library/items/EpisodeItemViewModel.h"
#include "app/library/items/SeasonItemViewModel.h"
#include "app/player/PlayerWindow.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/GlobalDependencies.h"
#include "support/TempHome.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ShareDependencies.h"
#include "ui-kit/ViewModels.h"
#include "support/AppToolkits.h"
#include "support/EventDrain.h"

namespace rz::app::test {
namespace {

using mpv::test::MpvFixtures;

// Numbers of the items the fake server offers. ItemId turns each into the id used in routes and
// reports, so a test and its routes must use the same number.
constexpr int kFilm = 2000, kSeries = 3000, kSeason = 3001, kFirst = 3101, kSecond = 3102;
// Servers count positions in units of 100 ns, so 1.5 seconds is 15,000,000 ticks.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kRunTimeTicks = 5 * kTicksPerSecond;  // the clip's length

// Opened as binary so that the clip's bytes reach the player unchanged.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Where the value of the first member `name` of a play-session report starts whose value begins
// with `first` (one of the characters given), or npos.
std::size_t ReportedValue(const std::string& body, const std::string& name, std::string_view first) {
    const std::string key = "\"" + name + "\"";
    // The quoted name may also occur as a value, so a hit counts only when a colon follows. A
    // member whose value starts with another character, such as null where digits are wanted, is
    // passed over and the search goes on behind it.
    for (std::size_t at = body.find(key); at != std::string::npos; at = body.find(key, at + 1)) {
        std::size_t colon = body.find_first_not_of(" \t\r\n", at + key.size());
        if (colon == std::string::npos || body[colon] != ':') continue;
        std::size_t value = body.find_first_not_of(" \t\r\n", colon + 1);
        if (value != std::string::npos && first.find(body[value]) != std::string_view::npos) return value;
    }
    return std::string::npos;
}

// The position ticks of a play-session report, or -1.
std::int64_t ReportedTicks(const std::string& body) {
    const std::size_t value = ReportedValue(body, "PositionTicks", "0123456789");
    // The conversion stops at the first character that is not a digit, so the rest of the body may
    // follow. A negative position never matches, since the minus sign is not among the accepted
    // characters.
    return value == std::string::npos ? -1 : std::stoll(body.substr(value));
}

// The text member of a play-session report, or "(none)".
std::string ReportedText(const std::string& body, const std::string& name) {
    const std::size_t value = ReportedValue(body, name, "\"");
    // The start is the opening quote, and the text runs to the next quote with no unescaping,
    // which is enough for ids. In "ItemId":"ab" the quotes stand at 9 and 12, so two characters
    // are taken from 10.
    const std::size_t end = value == std::string::npos ? value : body.find('"', value + 1);
    return end == std::string::npos ? std::string("(none)") : body.substr(value + 1, end - value - 1);
}

// Each test runs with a server kind and a language as its parameters. The fixture builds the
// application's services around a fake library, connects the library's play requests to the real
// players, and registers the library's page view model for QML. The film is served by default;
// other items need their routes set before the page asks for them.
class DetailPagePlaybackTest : public ::testing::TestWithParam<std::tuple<ConnectorType, const char*>> {
protected:
    // The kernel in force before the test is remembered because SetKernel changes shared state;
    // the destructor puts it back.
    DetailPagePlaybackTest() : previousKernel(kit::ShareDependencies::GetKernel()) {
        // The shell's services as the program has them; its players play without sound and report
        // their history every half second.
        PlayerSetup setup;
        setup.AdjustPlayer = [](PlayerServices& services) {
            services.CreateMediaControls = nullptr;
            services.ClientOptions.AudioOutput = "null";
            services.ClientOptions.HardwareDecodeInterop = "no";
            // The clip lasts only five seconds, so the short interval is what lets progress
            // reports arrive while it is still playing.
            services.PlayerTiming.HistoryInterval = std::chrono::milliseconds(500);
        };
        kit::KernelBuilder builder;
        rz::test::AddAppToolkits(builder, std::filesystem::path(RZ_SOURCE_ASSETS))
            .AddSingleton<AppViewModel>()
            .AddSingleton<LibraryViewModels>([this](kit::Kernel&) { return std::make_shared<LibraryViewModels>(library); });
        GlobalDependencies::AddShellInterfaces(builder);
        GlobalDependencies::AddPlayers(builder, std::move(setup));
        kernel = builder.Build();
        kit::ShareDependencies::SetKernel(kernel);
        // Both settings are written before the AppViewModel is first requested, so they are in
        // place however early it reads them. Software decoding also keeps the run independent of
        // the machine's graphics hardware.
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::AppLanguage, Language());
        SettingsToolkit::WriteLocalSetting<DecodeType>(SettingNames::PreferDecodeType, DecodeType::Software);
        app = kernel->GetRequiredService<AppViewModel>();
        // The player's session holds the server's client, as the kind's client factory gives it.
        app->SetConnectionPreparer([this](ConnectorType) -> QCoro::Task<PlaybackSessionPtr> {
            co_return library->Fake().OpenSession();
        });
        // These two hooks are the link between page and player: a play request from the library
        // opens a player in the application, and the library can ask whether one is still open.
        library->OpenPlayer = [this](MediaSnapshotPtr snapshot) { return app->OpenPlayerAsync(std::move(snapshot)); };
        library->PlayersOpen = [this] { return app->HasOpenPlayers(); };
        ConnectorConfig config;
        config.Id = "cfg-1";
        config.Type = Type();
        config.DetailJson = R"({"UserId":")" + kUserId + R"(","Port":1})";
        library->OpenConfig = config;
        // The page's view model is the library's own, which the application's players refresh.
        vm = kernel->GetRequiredService<LibraryViewModels>()->DetailPage();
        // The QML page asks for its view model by this name and receives the same object the test
        // drives through vm. The factory captures the fixture, so it has to be unregistered before
        // the fixture goes away.
        kit::ViewModels::Register(QStringLiteral("MediaProductDetailPageViewModel"), [this] { return vm; });
        InitializeLibraryModule(engine);
        ServeFilm();
    }
    // Tear-down runs from the outside in: players, page, view model registration, application,
    // kernel. A failed test may leave a window open, so closing cannot be left to the tests.
    ~DetailPagePlaybackTest() override {
        // The loop walks a copy, because closing a window can take its player out of the
        // application's list.
        for (auto player : std::vector(app->Players()))
            if (player->Window()) player->Window()->Close();
        // Closing finishes asynchronously, so the services must stay alive until the last player
        // has gone and the pending events have run.
        WaitFor([&] { return app->Players().empty(); });
        rz::test::DrainEvents();
        // The page goes while the engine and its view model still exist, since its bindings refer
        // to both.
        page.reset();
        kit::ViewModels::Unregister(QStringLiteral("MediaProductDetailPageViewModel"));
        vm = nullptr;
        app.reset();
        // The shared pointer is set back first, so that nothing reaches this test's kernel through
        // it once the kernel is released.
        kit::ShareDependencies::SetKernel(previousKernel);
        kernel.reset();
    }

    ConnectorType Type() const { return std::get<0>(GetParam()); }
    std::string Language() const { return std::get<1>(GetParam()); }
    bool IsEmby() const { return Type() == ConnectorType::Emby; }
    std::string Root() const { return IsEmby() ? "/emby" : ""; }
    // Emby streams come from /emby/videos/<id>/stream.mkv and Jellyfin's from
    // /Videos/<id>/stream.mkv. The case differs as well as the prefix, and RequestsTo compares
    // paths exactly.
    std::string StreamPath(int n = kFilm) const { return Root() + (IsEmby() ? "/videos/" : "/Videos/") + ItemId(n) + "/stream.mkv"; }

    // A film of two versions with its pictures and similar items.
    void ServeFilm() {
        auto& fake = library->Fake();
        // A handler instead of a fixed answer, because UserData has to be worked out for each
        // request: the page's refresh after playing must see the position reported in the
        // meantime.
        fake.Route("GET", paths.Item(kFilm), [this](const SeenRequest&) {
            return Answer{200, DetailItem(kFilm, "Movie", "The Quiet Signal",
                                          R"("Overview":"When a signal arrives from the far side of the bay, a linguist and a )"
                                          R"(lighthouse keeper have one winter to learn what it asks of them.","ProductionYear":2023,)"
                                          R"("CommunityRating":7.8,"OfficialRating":"PG-13","Genres":["Drama","Mystery"],)"
                                          R"("MediaType":"Video","ImageTags":{"Primary":"p1","Logo":"l1"},"BackdropImageTags":["b1"],)" +
                                              UserData(kFilm))};
        });
        // The order matters: the test picks the 4K version as the second entry of the page's
        // sources.
        ServePlayable(kFilm, {"src-a", "src-b"});
        fake.Route("GET", paths.Similar(kFilm),
                   Answer{200, ItemList({DetailItem(2101, "Movie", "Undertow", R"("ImageTags":{"Primary":"u1"},"ProductionYear":2021)"),
                                         DetailItem(2102, "Movie", "Glass Harbour", R"("ImageTags":{"Primary":"u2"},"ProductionYear":2022)")})});
        const std::pair<int, QString> pictures[] = {
            {kFilm, QStringLiteral("The Quiet Signal")}, {2101, QStringLiteral("Undertow")}, {2102, QStringLiteral("Glass Harbour")}};
        // Primary, backdrop and logo are served for all three items, though the two similar films
        // announce only a primary picture.
        for (const auto& [n, title] : pictures) {
            const auto images = Root() + "/Items/" + ItemId(n) + "/Images/";
            fake.Route("GET", images + "Primary", Answer{200, Poster(n, title), "image/jpeg"});
            fake.Route("GET", images + "Backdrop/0", Answer{200, Backdrop(n), "image/jpeg"});
            fake.Route("GET", images + "Logo", Answer{200, Logo(title), "image/png"});
        }
    }
    // The item's versions ("src-a" 1080p, "src-b" 4K), each the fixture clip with its two audio tracks,
    // its stream, and the play-session reports, whose position the server keeps per item.
    void ServePlayable(int n, const std::vector<std::string>& sources) {
        auto& fake = library->Fake();
        // Builds one entry of MediaStreams. The extra members follow a comma, so they must not be
        // empty.
        auto stream = [](const char* type, int index, const std::string& more) {
            return std::string(R"({"Type":")") + type + R"(","Index":)" + std::to_string(index) + "," + more + "}";
        };
        std::string list;
        for (const auto& id : sources) {
            const std::string name = id == "src-b" ? "4K" : "1080p";
            // The comma goes in front of each entry except the first, which keeps the list valid
            // for one source as well as for two.
            list += (list.empty() ? "" : ",") + std::string(R"({"Id":")") + id + R"(","Protocol":"File","Path":"/media/)" +
                    ItemId(n) + "-" + id + R"(.mkv","Container":"mkv","Name":")" + name +
                    R"(","Bitrate":8000000,"Size":1610612736,"MediaStreams":[)" +
                    stream("Video", 0, R"("DisplayTitle":")" + name + R"( H264","Codec":"h264","Width":320,"Height":180)") + "," +
                    stream("Audio", 1, R"("DisplayTitle":"Japanese AAC - Main","Title":"Main","Language":"jpn","IsDefault":true)") +
                    "," + stream("Audio", 2, R"("DisplayTitle":"English AAC - Commentary","Title":"Commentary","Language":"eng")") +
                    "]}";
        }
        // The fixed play session id lets the test follow one session from this answer through the
        // stream request to the reports.
        fake.Route("POST", Root() + "/Items/" + ItemId(n) + "/PlaybackInfo",
                   Answer{200, R"({"PlaySessionId":"ps-1","MediaSources":[)" + list + "]}"});
        // All versions of an item share this route and the same clip, so the chosen version can be
        // told only from the MediaSourceId in the recorded request.
        fake.Route("GET", StreamPath(n), Answer{200, FileText(MpvFixtures::Get().Rich), "video/x-matroska"});
        for (const char* report : {"/Sessions/Playing", "/Sessions/Playing/Progress", "/Sessions/Playing/Stopped"}) {
            // The start report is answered but not kept, so a saved position can come only from
            // progress or from the stop.
            bool keeps = std::string(report) != "/Sessions/Playing";
            fake.Route("POST", Root() + report, [this, keeps](const SeenRequest& request) {
                // A report without a position gives -1 and leaves the saved value alone, while a
                // reported 0 does overwrite it.
                if (auto ticks = ReportedTicks(request.Body); keeps && ticks >= 0) {
                    std::lock_guard lock(mutex);
                    savedTicks[ReportedText(request.Body, "ItemId")] = ticks;
                }
                return Answer{204, ""};
            });
        }
    }
    std::int64_t SavedTicks(int n) {
        // The report handlers write this map while the test reads it, so both sides take the lock.
        // An item without a report yet reads as position 0.
        std::lock_guard lock(mutex);
        auto it = savedTicks.find(ItemId(n));
        return it == savedTicks.end() ? 0 : it->second;
    }
    // The user's data of the item as the server keeps it: the position of the last report.
    std::string UserData(int n) {
        std::int64_t ticks = SavedTicks(n);
        // With 20,000,000 of the clip's 50,000,000 ticks reported, this gives 40.000000.
        auto percentage = std::to_string(100.0 * static_cast<double>(ticks) / static_cast<double>(kRunTimeTicks));
        return R"("RunTimeTicks":)" + std::to_string(kRunTimeTicks) + R"(,"UserData":{"Played":false,"PlaybackPositionTicks":)" +
               std::to_string(ticks) + R"(,"PlayedPercentage":)" + percentage + "}";
    }
    // A series of one season with two episodes, both playable.
    void ServeSeries() {
        auto& fake = library->Fake();
        fake.Route("GET", paths.Item(kSeries),
                   Answer{200, DetailItem(kSeries, "Series", "Harbour Lights", R"("ProductionYear":2021,"ImageTags":{"Primary":"s"})")});
        fake.Route("GET", paths.Seasons(kSeries),
                   Answer{200, ItemList({DetailItem(kSeason, "Season", "Season 1", R"("IndexNumber":1)")})});
        // The server suggests no next episode, and the test then expects playback to begin with
        // The Breakwater.
        fake.Route("GET", paths.NextUp(), Answer{200, ItemList({})});
        // The lambda is copied into the handlers below and calls UserData when a request comes in,
        // so the season's list and the single item both carry the latest saved position.
        auto episode = [this](int n, int index, const char* name) {
            return DetailItem(n, "Episode", name,
                              R"("SeriesId":")" + ItemId(kSeries) + R"(","SeasonId":")" + ItemId(kSeason) +
                                  R"(","SeriesName":"Harbour Lights","ParentIndexNumber":1,"IndexNumber":)" +
                                  std::to_string(index) + "," + UserData(n));
        };
        fake.Route("GET", paths.Episodes(kSeries), [episode](const SeenRequest&) {
            return Answer{200, ItemList({episode(kFirst, 1, "The Breakwater"), episode(kSecond, 2, "Low Tide")})};
        });
        fake.Route("GET", paths.Item(kFirst), [episode](const SeenRequest&) { return Answer{200, episode(kFirst, 1, "The Breakwater")}; });
        fake.Route("GET", paths.Item(kSecond), [episode](const SeenRequest&) { return Answer{200, episode(kSecond, 2, "Low Tide")}; });
        ServePlayable(kFirst, {"src-a"});
        ServePlayable(kSecond, {"src-a"});
    }
    std::vector<SeenRequest> RequestsTo(const std::string& method, const std::string& path) const {
        std::vector<SeenRequest> out;
        // Requests keep the order in which the fake server lists them, so callers take the front
        // as the earliest and the back as the latest.
        for (auto& request : library->Fake().Requests())
            if (request.Method == method && request.Path == path) out.push_back(std::move(request));
        return out;
    }

    // The positions of the reports to the path, in seconds, for failure messages.
    std::string ReportedPositions(const std::string& path) const {
        std::string out = path + ":";
        // A report that carried no position shows up as -0.000000, because its -1 is divided like
        // a tick count.
        for (const auto& request : RequestsTo("POST", path))
            out += " " + std::to_string(static_cast<double>(ReportedTicks(request.Body)) / kTicksPerSecond);
        return out;
    }

    // A failed assertion in here ends only this helper, not the calling test.
    void LoadPage() {
        QQmlComponent component(&engine);
        // The window sits at the screen's corner with a fixed size, so the player's window can be
        // checked against it by geometry.
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
                          "import RarezoRurozo.Kit\nimport RarezoRurozo.Library\n"
                          "ApplicationWindow { x: 0; y: 0; width: 1120; height: 740; visible: true; color: Theme.background\n"
                          "  Material.theme: Theme.materialTheme; Material.accent: Theme.accent\n"
                          "  MediaProductDetailPage { anchors.fill: parent } }",
                          QUrl(QStringLiteral("qrc:/test/DetailPlaybackPage.qml")));
        // The cast gives null both when the QML fails to load and when its root is not a window;
        // the component's error text then explains the first case. The fixture owns the created
        // window.
        page.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(page) << component.errorString().toStdString();
    }
    QQuickItem* Find(const char* name) const {
        // When several shown items carry the name, the first is taken. Null means none is shown at
        // the moment, so callers wait or assert before using it.
        auto all = ShownItems(*page, name);
        return all.empty() ? nullptr : all.front();
    }
    QString Text(const char* name) const {
        auto* item = Find(name);
        // A missing item reads as empty text, which lets the tests poll a label while the page is
        // still being rebuilt.
        return item ? item->property("text").toString() : QString();
    }
    void Click(QQuickItem* item) {
        // The click goes to the item's centre, converted to window coordinates; the item must not
        // be null.
        QTest::mouseClick(page.get(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    // Opens the selector's button and clicks the entry of the name; false when either is missing.
    bool Choose(const char* button, const QString& entryName) {
        QQuickItem* opener = nullptr;
        // The button is looked up again on each try, since it may appear only after the item's
        // sources have loaded.
        if (!WaitFor([&] { return (opener = Find(button)) != nullptr; }, 15s)) return false;
        Click(opener);
        QQuickItem* entry = nullptr;
        bool found = WaitFor([&] {
            // The entries carry view models as their model data, so the match is made on the name
            // property and not on the drawn text.
            for (auto* choice : ShownItems(*page, "choiceEntry"))
                if (choice->property("modelData").value<QObject*>()->property("name").toString() == entryName) entry = choice;
            return entry != nullptr;
        }, 15s);
        if (!found) return false;
        Click(entry);
        // Waits until the list has closed, so that the next click reaches the page and not a popup
        // still lying over it.
        return WaitFor([&] { return ShownItems(*page, "choiceEntry").empty(); }, 15s);
    }
    // The whole screen once the player's window has drawn a few frames.
    QImage GrabScreen(PlayerWindow& window) {
        // The spy is in place before the first update, so no frame is missed. Each round waits for
        // one more swap, but for a second at most, after which the picture is taken anyway.
        QSignalSpy swapped(window.View(), &QQuickWindow::frameSwapped);
        for (int frame = 0; frame < 3; ++frame) {
            window.View()->update();
            WaitFor([&] { return swapped.count() > frame; }, 1s);
        }
        // Window id 0 means the whole screen, so the page behind the player is in the picture too.
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    }

    // Declared first, so the temporary home exists before the other members and is removed after
    // them.
    rz::test::TempHome home;
    std::shared_ptr<kit::Kernel> previousKernel;
    std::shared_ptr<kit::Kernel> kernel;
    std::shared_ptr<AppViewModel> app;
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(Type());
    DetailPaths paths{Type()};
    // Not owned here: the library's view models hold the page's model, which is why tear-down only
    // clears this pointer.
    MediaProductDetailPageViewModel* vm = nullptr;
    std::mutex mutex;
    std::map<std::string, std::int64_t> savedTicks;  // by item id
    // The page is declared after the engine so that it would be destroyed first even without the
    // explicit reset.
    kit::QmlEngine engine;
    std::unique_ptr<QQuickWindow> page;
};

TEST_P(DetailPagePlaybackTest, TheChosenSourceAndAudioPlayOverThePageAndTheReportedPositionComesBack) {
    LoadPage();
    vm->InitializeCommand()->execute(QVariant::fromValue(Card(kFilm, MediaItemKind::Movie, "The Quiet Signal")));
    // Both conditions are needed: the page starts out idle, so the end of loading alone could be
    // seen before loading has begun.
    ASSERT_TRUE(WaitFor([&] { return !vm->IsLoading() && vm->Sources()->Sources().size() == 2; }, 15s));
    // No report has been saved yet, so the button offers a fresh start; the end of the test
    // expects it to change.
    EXPECT_EQ(Text("playPrimary"), ResourceToolkit::Text(StringNames::StartPlay));

    ASSERT_TRUE(Choose("sourceButton", QStringLiteral("4K")));
    // The selection must have settled before the audio list is opened, because the tracks belong
    // to the selected source.
    ASSERT_TRUE(WaitFor([&] { return vm->Sources()->SelectedSource() == vm->Sources()->Sources()[1]; }, 15s));
    ASSERT_TRUE(Choose("audioButton", QStringLiteral("English AAC - Commentary")));
    auto* play = Find("playMain");
    ASSERT_TRUE(play);
    Click(play);

    // The application's player opens its own window and plays the server's stream of the chosen source.
    ASSERT_TRUE(WaitFor([&] { return app->Players().size() == 1; }, 15s));
    // This pointer belongs to the application's list and is good only until the window has closed;
    // everything read from the player comes before that.
    auto* player = app->Players().front().get();
    // The inner player may not exist yet on early tries, hence the null check ahead of the state
    // checks.
    ASSERT_TRUE(WaitFor([&] {
        auto* p = player->Player();
        return p && p->IsPlaybackInitialized() && p->IsPlaying() && !player->IsConnecting();
    }, 15s)) << player->ErrorMessage().toStdString();
    auto* window = dynamic_cast<PlayerWindow*>(player->Window());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->View()->isVisible());
    EXPECT_EQ(player->Title(), QStringLiteral("The Quiet Signal"));
    // Emby's player lists the sources with the chosen one selected; Jellyfin's lists none.
    if (IsEmby()) {
        auto* source = qobject_cast<SourceItemViewModel*>(player->SelectedSourceObject());
        ASSERT_TRUE(source);
        EXPECT_EQ(source->Id(), "src-b");
    } else {
        EXPECT_TRUE(player->Sources().empty());
    }
    auto streams = RequestsTo("GET", StreamPath());
    ASSERT_FALSE(streams.empty());
    // The query of the first stream request proves that the page's choice reached the server,
    // since both versions would play the same clip.
    EXPECT_EQ(streams.front().Value("MediaSourceId"), "src-b");
    EXPECT_EQ(streams.front().Value("PlaySessionId"), "ps-1");
    // The first selected track decides. Until one is marked as selected the answer is false and
    // the wait goes on.
    ASSERT_TRUE(WaitFor([&] {
        for (auto* audio : player->Audios())
            if (audio->IsSelected()) return audio->NameText() == QStringLiteral("English AAC - Commentary");
        return false;
    }, 15s));

    // The session's start and its progress reach the server while it plays.
    const auto playing = Root() + "/Sessions/Playing";
    const auto progress = Root() + "/Sessions/Playing/Progress";
    const auto stopped = Root() + "/Sessions/Playing/Stopped";
    // The last progress report must reach 1.5 seconds, that is 15,000,000 ticks. That leaves a
    // position clearly above zero for the later steps and still lies well within the clip.
    ASSERT_TRUE(WaitFor([&] {
        auto reports = RequestsTo("POST", progress);
        return !RequestsTo("POST", playing).empty() && !reports.empty() &&
               ReportedTicks(reports.back().Body) >= 3 * kTicksPerSecond / 2;
    }, 15s)) << ReportedPositions(progress) << "; player at " << player->Player()->Position() << " s, state "
             << static_cast<int>(player->Player()->PlaybackState()) << ", " << RequestsTo("GET", StreamPath()).size()
             << " stream requests";
    // Start and progress are both checked for source, session and item, as the server needs all
    // three to file a position under the right item.
    for (const auto& path : {playing, progress}) {
        const auto body = RequestsTo("POST", path).front().Body;
        EXPECT_EQ(ReportedText(body, "MediaSourceId"), "src-b") << path << ": " << body;
        EXPECT_EQ(ReportedText(body, "PlaySessionId"), "ps-1") << path << ": " << body;
        EXPECT_EQ(ReportedText(body, "ItemId"), ItemId(kFilm)) << path << ": " << body;
    }

    // The player's window over the page, the whole screen.
    QImage screen = GrabScreen(*window);
    const auto server = IsEmby() ? std::string("emby") : std::string("jellyfin");
    const auto name = "detail-playback-" + server + "-" + (Language() == "en-US" ? "en" : "zh") + ".png";
    screen.save(ScreenshotPath(name.c_str()));
    // The window's geometry is used directly as coordinates in the screen picture, so the
    // rectangle has to lie inside it before pixels are read.
    const QRect over = window->View()->geometry();
    ASSERT_TRUE(screen.rect().contains(over));
    ASSERT_TRUE(over.intersects(page->geometry()));
    // Samples one row a third of the way down, every 20 pixels and clear of the side edges. A
    // window 640 wide gives 30 samples, of which at least 6 must not be dark; an empty black
    // window fails.
    int bright = 0;
    for (int x = over.left() + 20; x < over.right() - 20; x += 20)
        if (!IsDark(screen.pixel(x, over.top() + over.height() / 3))) ++bright;
    EXPECT_GT(bright, 5) << "the video shows in the player's window";

    // Paused, closed: the stopped report carries the position, which the page offers after its refresh.
    player->PlayPauseCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return !player->Player()->IsPlaying(); }, 15s));
    // Read while paused, so the position no longer moves, and before Close, after which the player
    // may be gone.
    const double position = player->Player()->Position();
    window->Close();
    // The player can leave the list before its stop report has arrived, so both are awaited.
    ASSERT_TRUE(WaitFor([&] { return app->Players().empty() && !RequestsTo("POST", stopped).empty(); }, 15s));
    const auto stop = RequestsTo("POST", stopped).back().Body;
    EXPECT_EQ(ReportedText(stop, "MediaSourceId"), "src-b") << stop;
    // Half a second of tolerance, 5,000,000 ticks, allows for a small difference between the
    // player's position and the reported one.
    EXPECT_NEAR(static_cast<double>(ReportedTicks(stop)) / kTicksPerSecond, position, 0.5) << stop;

    // The refresh is started by hand; it reads the item again, and the new label appears only
    // after that answer, hence the wait.
    vm->RefreshAfterPlayCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return Text("playPrimary") == ResourceToolkit::Text(StringNames::ContinuePlay); }, 15s))
        << Text("playPrimary").toStdString() << "; saved " << SavedTicks(kFilm) << " ticks; progress "
        << ReportedPositions(progress) << "; stopped " << ReportedPositions(stopped) << "; item reads "
        << RequestsTo("GET", paths.Item(kFilm)).size();
    // Whole division drops the fraction: 19,000,000 ticks are shown as 00:00:01. The clip is
    // shorter than a minute, so only the seconds field varies.
    const auto seconds = SavedTicks(kFilm) / kTicksPerSecond;
    ASSERT_GT(seconds, 0);
    EXPECT_EQ(Text("playSecondary"),
              ResourceToolkit::Format(StringNames::PlayProgressTemplate, {QStringLiteral("00:00:%1").arg(seconds, 2, 10, QLatin1Char('0'))}));
    EXPECT_TRUE(WaitFor([&] { return Find("progressRect") != nullptr; }, 15s));
}

// The page follows the player: when the player goes on to the season's next episode, the page
// selects it and its episodes show the progress the player reported of the one before.
class DetailPageFollowsPlayerTest : public DetailPagePlaybackTest {};

TEST_P(DetailPageFollowsPlayerTest, ToTheNextEpisodeWithTheProgressOfTheOneBefore) {
    // The routes must exist before the page is initialised, as the fixture itself serves only the
    // film.
    ServeSeries();
    LoadPage();
    vm->InitializeCommand()->execute(QVariant::fromValue(Card(kSeries, MediaItemKind::Series, "Harbour Lights")));
    // The list is fetched anew on each call, because the page may replace its episodes when it
    // refreshes; it is empty while no season is current. The cast relies on a season's list
    // holding episodes only.
    auto episodes = [&] {
        std::vector<EpisodeItemViewModel*> out;
        if (auto* season = vm->CurrentSeason())
            for (auto* item : season->Items()->Items()) out.push_back(static_cast<EpisodeItemViewModel*>(item));
        return out;
    };
    // The play button finishes loading separately from the page, and a click before that would
    // have no episode to start.
    ASSERT_TRUE(WaitFor([&] { return !vm->IsLoading() && !vm->IsPlayButtonLoading() && episodes().size() == 2; }, 15s));
    auto* play = Find("playMain");
    ASSERT_TRUE(play);
    Click(play);

    ASSERT_TRUE(WaitFor([&] { return app->Players().size() == 1; }, 15s));
    auto* player = app->Players().front().get();
    // The title is part of the condition, since the same player goes on to the next episode and
    // would otherwise still count as playing the old one.
    auto playing = [&](const char* name) {
        auto* p = player->Player();
        return p && p->IsPlaybackInitialized() && p->IsPlaying() && !player->IsConnecting() && player->Title() == QString::fromUtf8(name);
    };
    ASSERT_TRUE(WaitFor([&] { return playing("The Breakwater"); }, 15s)) << player->ErrorMessage().toStdString();
    // The server must hold a position for the first episode before the player moves on; otherwise
    // the page would have no progress to show for it.
    ASSERT_TRUE(WaitFor([&] { return SavedTicks(kFirst) >= 3 * kTicksPerSecond / 2; }, 15s))
        << ReportedPositions(Root() + "/Sessions/Playing/Progress");

    player->PlayNextCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return playing("Low Tide"); }, 15s)) << player->ErrorMessage().toStdString();
    // Proves that the second episode's own stream was fetched, and not merely that the title
    // changed.
    EXPECT_FALSE(RequestsTo("GET", StreamPath(kSecond)).empty());
    // Nothing in the test tells the page to refresh here: the new selection and the old episode's
    // progress must both arrive through the player.
    ASSERT_TRUE(WaitFor([&] { return episodes()[1]->IsSelected() && episodes()[0]->Progress() > 0; }, 15s))
        << "first episode's progress " << episodes()[0]->Progress() << ", second selected " << episodes()[1]->IsSelected();
    // Selection has to move, not spread, so the earlier episode must have lost it.
    EXPECT_FALSE(episodes()[0]->IsSelected());
}

// Two servers and two languages give four runs, named Emby_en, Emby_zh, Jellyfin_en and
// Jellyfin_zh.
INSTANTIATE_TEST_SUITE_P(Servers, DetailPagePlaybackTest,
                         ::testing::Combine(::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                                            ::testing::Values("en-US", "zh-CN")),
                         [](const auto& info) {
                             // The string conversions make the comparison go by content and allow
                             // the parts to be joined; the names may hold only letters, digits and
                             // underscores.
                             return std::string(std::get<0>(info.param) == ConnectorType::Emby ? "Emby" : "Jellyfin") +
                                    (std::string(std::get<1>(info.param)) == "en-US" ? "_en" : "_zh");
                         });

// A derived fixture is a suite of its own and needs its own instantiation. Following the player
// does not depend on the language, so it runs once per server.
INSTANTIATE_TEST_SUITE_P(Servers, DetailPageFollowsPlayerTest,
                         ::testing::Combine(::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                                            ::testing::Values("en-US")),
                         [](const auto& info) { return std::get<0>(info.param) == ConnectorType::Emby ? "Emby" : "Jellyfin"; });

}  // namespace
}  // namespace rz::app::test
