// The home and favourites pages in a window against the fake Emby and Jellyfin servers, in English and
// Chinese, from 640 x 480 to 2560 x 1440: every block shows, nothing lies outside the window, rows
// scroll by their buttons and a card opens its item. With RZ_SCREENSHOT_DIR set, each size is saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <QBuffer>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QUrlQuery>

#include "HomeFixture.h"
#include "ShadeLayers.h"
#include "app/common/ResourceToolkit.h"
#include "app/library/LibraryModule.h"
#include "app/library/favourites/MediaFavoriteListViewModel.h"
#include "app/library/favourites/MediaFavoritesPageViewModel.h"
#include "app/library/home/MediaHomePageViewModel.h"
#include "core/Paths.h"
#include "support/CardLift.h"
#include "support/Gate.h"
#include "ui-kit/ImageCache.h"
#include "ui-kit/ImageEx.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ViewModels.h"
#include "support/EventDrain.h"
#include "support/LaidOut.h"

// Runs a function when a signal connected to it by name comes (a QML property's change).
class SignalHook : public QObject {
    Q_OBJECT
public:
    std::function<void()> Call;
public slots:
    void fire() {
        if (Call) Call();
    }
};

namespace rz::app::test {
namespace {

using core::ConnectorType;

// The colour of picture n: its three digits, one per channel, so no two pictures below 1000 share it.
QColor PictureColor(int n) { return QColor(60 + n % 10 * 18, 60 + n / 10 % 10 * 18, 60 + n / 100 % 10 * 18); }

// A picture of one colour with its number, as PNG.
std::string Picture(int n, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(PictureColor(n));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font;
    font.setPixelSize(height / 4);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

const char* const kTitles[] = {"Arrival", "Blade Runner 2049", "Dune: Part Two", "Her", "Interstellar", "Moon",
                               "The Grand Budapest Hotel", "Past Lives", "Parasite", "Roma", "Aftersun", "Tár"};

std::string Title(int n) { return kTitles[n % 12] + (n >= 12 ? " " + std::to_string(n / 12 + 1) : std::string()); }

// An item with the pictures and members the home cards show. The suggestions (140 to 147) have
// overviews long enough to fill two lines of the carousel's caption.
std::string Rich(int n, const std::string& type = "Movie", const std::string& extra = {}) {
    std::string images = R"("ImageTags":{"Primary":"p)" + std::to_string(n) + R"("},"BackdropImageTags":["b)" +
                         std::to_string(n) + R"("])";
    const std::string more = n >= 140 && n < 148 ? " Years later a letter comes back unopened, and the two who wrote it "
                                                   "cross a continent to learn who kept it, who read it and why nobody "
                                                   "ever answered; the road changes both of them more than the answer."
                                                 : "";
    return R"({"Name":")" + Title(n) + R"(","Id":")" + ItemId(n) + R"(","Type":")" + type + R"(","ProductionYear":)" +
           std::to_string(2010 + n % 14) + R"(,"CommunityRating":7.4,"Overview":"A story told in pictures, number )" +
           std::to_string(n) + "." + more + R"(",)" + images + (extra.empty() ? "" : "," + extra) + "}";
}

class HomePagesViewTest : public ::testing::TestWithParam<std::tuple<ConnectorType, const char*>> {
protected:
    HomePagesViewTest() {
        kernel = UseStringTables(Language());
        InitializeLibraryModule(engine);
        auto root = IsEmby() ? std::string("/emby") : std::string();
        for (int i = 0; i < 1000; i += i == 199 ? 701 : 1) {
            // Items 100 to 139 are episodes: their own picture is a still, as wide as a backdrop.
            bool still = i >= 100 && i < 140;
            library->Fake().Route("GET", root + "/Items/" + ItemId(i) + "/Images/Primary",
                                  Answer{200, still ? Picture(i, 640, 360) : Picture(i, 200, 300), "image/png"});
            library->Fake().Route("GET", root + "/Items/" + ItemId(i) + "/Images/Backdrop",
                                  Answer{200, Picture(i, 640, 360), "image/png"});
        }
    }
    ~HomePagesViewTest() override {
        window.reset();
        rz::test::DrainEvents();
        for (const auto& name : registered) kit::ViewModels::Unregister(name);
    }
    bool IsEmby() const { return std::get<0>(GetParam()) == ConnectorType::Emby; }
    std::string Language() const { return std::get<1>(GetParam()); }
    std::string Name() const { return std::string(IsEmby() ? "emby" : "jellyfin") + "-" + Language(); }

    // A library view with its picture.
    static std::string PicturedView(int n, const std::string& name, const std::string& collectionType) {
        auto view = View(n, name, collectionType);
        return view.substr(0, view.size() - 1) + R"(,"ImageTags":{"Primary":"v)" + std::to_string(n) + R"("}})";
    }
    // The server's record of an item, which playing asks for, and the episodes of season 8 of series 7.
    void ServePlayback(int n, const std::string& type) {
        auto root = IsEmby() ? "/emby/Users/" + kUserId + "/Items/" : std::string("/Items/");
        library->Fake().Route("GET", root + ItemId(n), Answer{200, Rich(n, type)});
        library->Fake().Route("GET", (IsEmby() ? "/emby/Shows/" : "/Shows/") + ItemId(7) + "/Episodes",
                              Answer{200, ItemsPage(10, 2, "Episode")});
    }
    // The home page's answers; a request `failing` picks gets `failure` instead.
    void ServeHome(std::function<bool(const SeenRequest&)> failing = {}, Answer failure = {500, "{}"}) {
        auto paths = HomePathsOf(std::get<0>(GetParam()));
        std::vector<std::string> views = {PicturedView(900, "Films", "movies"), PicturedView(901, "Shows", "tvshows"),
                                          View(902, "Documentaries", "homevideos")};
        std::vector<std::string> resume, next, recommended;
        for (int i = 0; i < 9; ++i)
            resume.push_back(Rich(100 + i, "Episode",
                                  R"("SeriesName":")" + Title(i) + R"(","ParentIndexNumber":1,"IndexNumber":)" +
                                      std::to_string(i + 1) + R"(,"SeriesId":")" + ItemId(7) + R"(","SeasonId":")" +
                                      ItemId(8) + R"(","UserData":{"PlayedPercentage":)" + std::to_string(10 + i * 9) +
                                      "}"));
        for (int i = 0; i < 6; ++i) next.push_back(Rich(120 + i, "Episode", R"("SeriesName":"Next )" + std::to_string(i) + R"(")"));
        for (int i = 0; i < 8; ++i) recommended.push_back(Rich(140 + i));
        auto& fake = library->Fake();
        auto route = [&fake, failing, failure](const std::string& path, std::function<Answer(const SeenRequest&)> answer) {
            fake.Route("GET", path, [failing, failure, answer](const SeenRequest& r) {
                return failing && failing(r) ? failure : answer(r);
            });
        };
        route(paths.Views, [views](const SeenRequest&) { return Answer{200, ItemsReply(views)}; });
        fake.Route("GET", paths.Resume, Answer{200, ItemsReply(resume)});
        fake.Route("GET", paths.NextUp, Answer{200, ItemsReply(next)});
        auto latest = [this, paths](const SeenRequest& r) {
            auto parent = r.Value(paths.ParentId);
            int base = parent == ItemId(900) ? 0 : parent == ItemId(901) ? 30 : 60;
            std::vector<std::string> items;
            for (int i = 0; i < 16; ++i) items.push_back(Rich(base + i, base == 30 ? "Series" : "Movie", R"("ChildCount":4)"));
            return Answer{200, IsEmby() ? ItemsReply(items) : BareList(items)};
        };
        if (IsEmby()) {
            route(paths.Items, [recommended, latest](const SeenRequest& r) {
                return r.Value("SortBy") == "Random" ? Answer{200, ItemsReply(recommended)} : latest(r);
            });
        } else {
            route(paths.Items, [recommended](const SeenRequest&) { return Answer{200, ItemsReply(recommended)}; });
            route(paths.Latest, latest);
        }
    }
    bool IsLatestOf(const SeenRequest& r, int library) const {
        auto paths = HomePathsOf(std::get<0>(GetParam()));
        return r.Value(paths.SortBy) != "Random" && r.Value(paths.ParentId) == ItemId(library);
    }
    // The favourites; the items of `failingType` (a type the server names) get a 500.
    void ServeFavorites(const std::string& failingType = {}) {
        auto paths = HomePathsOf(std::get<0>(GetParam()));
        library->Fake().Route("GET", paths.Items, [this, failingType](const SeenRequest& r) {
            auto type = r.Value(IsEmby() ? "IncludeItemTypes" : "includeItemTypes");
            if (!failingType.empty() && type == failingType) return Answer{500, "{}"};
            std::vector<std::string> items;
            int base = type == "Movie" ? 0 : type == "Series" ? 30 : 100;
            for (int i = 0; i < 14; ++i)
                items.push_back(Rich(base + i, type,
                                     type == "Episode" ? R"("SeriesName":"Show","ParentIndexNumber":2,"IndexNumber":)" +
                                                             std::to_string(i + 1) + R"(,"RunTimeTicks":25200000000)"
                                                       : ""));
            return Answer{200, ItemsReply(items)};
        });
        std::vector<std::string> people;
        for (int i = 0; i < 10; ++i) people.push_back(Rich(160 + i, "Person"));
        library->Fake().Route("GET", paths.Persons, Answer{200, ItemsReply(people)});
    }

    // `framed`: as the program shows a page, under a header with a button and inside a focus scope of
    // its own (the frame's loader), so that the keyboard's Tab walks the window as in the program.
    QQuickItem* Load(const QString& page, int width, int height, bool framed = false) {
        QQmlComponent component(&engine);
        const QString body = framed ? QStringLiteral("header: ToolBar { ToolButton { objectName: \"headerButton\"; text: \"Menu\" } }\n"
                                                     "  Loader { anchors.fill: parent; focus: true\n"
                                                     "    sourceComponent: %1 { objectName: \"page\"; anchors.fill: parent } } }")
                                          .arg(page)
                                    : QStringLiteral("%1 { objectName: \"page\"; anchors.fill: parent } }").arg(page);
        component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
                                         "import RarezoRurozo.Kit\nimport RarezoRurozo.Library\n"
                                         "ApplicationWindow { width: %1; height: %2; visible: true\n"
                                         "  Material.theme: Theme.materialTheme; Material.accent: Theme.accent\n"
                                         "  color: Theme.background\n  %3")
                              .arg(width)
                              .arg(height)
                              .arg(body)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/test/%1.qml").arg(page)));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(window) << component.errorString().toStdString();
        if (!window) return nullptr;
        // Keys reach the window the user works in: under a display, one made active.
        window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window->findChild<QQuickItem*>(QStringLiteral("page"));
    }
    void Resize(int width, int height) {
        window->resize(width, height);
        WaitUntil([&] { return window->contentItem()->width() == width; });
        QCoreApplication::processEvents();
    }
    // The visible items of the name, through the visual tree (a repeater's items are not QObject children).
    std::vector<QQuickItem*> FindAll(const char* name) const {
        std::vector<QQuickItem*> out;
        std::vector<QQuickItem*> open{window->contentItem()};
        while (!open.empty()) {
            auto* item = open.back();
            open.pop_back();
            if (!item->isVisible()) continue;
            if (item->objectName() == QLatin1String(name)) out.push_back(item);
            for (auto* child : item->childItems()) open.push_back(child);
        }
        return out;
    }
    QQuickItem* Find(const char* name) const {
        auto all = FindAll(name);
        return all.empty() ? nullptr : all.front();
    }
    // The n of a fake item's id; -1 for another id.
    static int NumberOf(const QString& id) {
        bool ok = false;
        int n = id.startsWith(QStringLiteral("00000000-0000-4000-8000-")) ? id.mid(24).toInt(&ok) : -1;
        return ok ? n : -1;
    }
    // Every picture shown (a ready "cover" inside the visible part of its clipping parents) has the
    // colour of its own card's item. Answers the number of pictures checked; each wrong one fails.
    int ExpectEachCoverShowsItsOwnPicture() {
        QImage shot = window->grabWindow();
        int checked = 0;
        for (auto* cover : FindAll("cover")) {
            if (cover->property("status").toInt() != 1) continue;
            QObject* entry = nullptr;
            // A loader's "item" is what it made.
            for (auto* up = cover->parentItem(); up && !entry; up = up->parentItem())
                entry = up->inherits("QQuickLoader") ? nullptr : up->property("item").value<QObject*>();
            if (!entry) continue;
            int n = NumberOf(entry->property("id").toString());
            if (n < 0) continue;
            QRectF shown = cover->mapRectToScene(QRectF(0, 0, cover->width(), cover->height()));
            for (auto* up = cover->parentItem(); up; up = up->parentItem())
                if (up->clip()) shown &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
            shown &= QRectF(0, 0, window->width(), window->height());
            if (shown.width() < 24 || shown.height() < 24) continue;
            // Away from the number in the middle, the badges at the right and the shades at the foot.
            QPoint at((shown.left() + shown.width() * 0.2) * shot.devicePixelRatio(),
                      (shown.top() + shown.height() * 0.12) * shot.devicePixelRatio());
            QColor seen = shot.pixelColor(at), expected = PictureColor(n);
            bool same = std::abs(seen.red() - expected.red()) <= 8 && std::abs(seen.green() - expected.green()) <= 8 &&
                        std::abs(seen.blue() - expected.blue()) <= 8;
            EXPECT_TRUE(same) << "the card of item " << n << " shows " << seen.name().toStdString() << " instead of "
                              << expected.name().toStdString() << " at " << at.x() << "," << at.y();
            ++checked;
        }
        return checked;
    }
    // All pictures of the named covers that are asked for have come (loaded or failed).
    bool CoversSettled() const {
        std::vector<QQuickItem*> open{window->contentItem()};
        while (!open.empty()) {
            auto* item = open.back();
            open.pop_back();
            if (item->objectName() == QLatin1String("cover") && item->property("status").toInt() == 2) return false;
            for (auto* child : item->childItems()) open.push_back(child);
        }
        return true;
    }
    // Each visible row lies within the window's width, its title left of its buttons.
    void ExpectRowsFit(const char* rowName) {
        for (auto* row : FindAll(rowName)) {
            auto rect = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            EXPECT_GE(rect.left(), 0) << rowName;
            EXPECT_LE(rect.right(), window->width() + 0.5) << rowName;
            auto* title = row->findChild<QQuickItem*>(QStringLiteral("rowTitle"));
            auto* left = row->findChild<QQuickItem*>(QStringLiteral("scrollLeftButton"));
            if (title && left && left->isVisible()) {
                auto scene = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
                // The buttons appear with the row's next layout pass.
                WaitUntil([&] { return scene(title).right() <= scene(left).left(); }, 2000);
                EXPECT_LE(scene(title).right(), scene(left).left()) << rowName;
            }
        }
    }
    // With `foot` the foot of a page taller than the window too.
    void Shot(const std::string& name, bool foot = true) {
        auto dir = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        WaitUntil([] { return false; }, 2000);
        window->grabWindow().save(dir + "/" + QString::fromStdString(name) + ".png");
        auto* view = Find("view");
        if (!view || !foot) return;
        auto end = view->property("contentHeight").toReal() - view->height();
        if (end <= 0) return;
        view->setProperty("contentY", end);
        WaitUntil([] { return false; }, 1500);
        window->grabWindow().save(dir + "/" + QString::fromStdString(name) + "-end.png");
        view->setProperty("contentY", 0);
    }
    void Register(const QString& name, QObject* viewModel) {
        kit::ViewModels::Register(name, [viewModel] { return viewModel; });
        registered.push_back(name);
    }
    // Closes the window and lets go of the view models registered for it (a case of a table ends so).
    void CloseWindow() {
        window.reset();
        for (const auto& name : registered) kit::ViewModels::Unregister(name);
        registered.clear();
    }
    // No picture comes from the disk cache of an earlier case.
    static void ForgetPictures() {
        std::error_code ignored;
        std::filesystem::remove_all(core::CacheFolder() / kit::ImageCache::CacheFolderName, ignored);
    }

    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(std::get<0>(GetParam()));
    std::shared_ptr<kit::Kernel> kernel;
    kit::QmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::vector<QString> registered;
};

TEST_P(HomePagesViewTest, TheHomePageShowsEveryBlockAtEverySize) {
    ServeHome();
    MediaHomePageViewModel home(library);
    Register(QStringLiteral("MediaHomePageViewModel"), &home);
    ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 1120, 740));
    ASSERT_TRUE(WaitUntil([&] { return home.IsInitialized() && Find("historyRow"); }));
    EXPECT_TRUE(Find("recommendSection"));
    EXPECT_EQ(home.Sections()->Count(), 3);
    EXPECT_EQ(FindAll("sectionRow").size(), 3u);
    EXPECT_EQ(Find("nextUpRow") != nullptr, !IsEmby());
    EXPECT_TRUE(Find("collectionRow"));
    EXPECT_FALSE(Find("empty"));
    EXPECT_FALSE(Find("loading"));

    // Nine cards do not fit: the right button scrolls the row and the left one comes into use.
    auto* history = Find("historyRow");
    auto* left = history->findChild<QQuickItem*>(QStringLiteral("scrollLeftButton"));
    auto* right = history->findChild<QQuickItem*>(QStringLiteral("scrollRightButton"));
    ASSERT_TRUE(WaitUntil([&] { return history->property("scrollable").toBool() && right->isEnabled(); }));
    EXPECT_FALSE(left->isEnabled());
    EXPECT_TRUE(right->isEnabled());
    QMetaObject::invokeMethod(right, "clicked");
    auto* list = history->findChild<QQuickItem*>(QStringLiteral("rowList"));
    ASSERT_TRUE(WaitUntil([&] { return left->isEnabled(); }));
    EXPECT_GT(list->property("contentX").toReal(), 0);

    // A card opens its item.
    auto* first = home.History()->ItemAt<MediaRecordItemViewModel>(0);
    QCoro::waitFor(first->ActiveAsync());
    ASSERT_FALSE(library->Opened.empty());
    EXPECT_EQ(library->Opened.back().first, library_pages::kDetail);

    for (auto [w, h] : {std::pair{1120, 740}, {1920, 1080}, {640, 480}, {1600, 1000}, {2560, 1440}}) {
        SCOPED_TRACE(std::to_string(w));
        Resize(w, h);
        EXPECT_EQ(home.IsRecommendInNarrow(), w - 32 < 800);
        ExpectRowsFit("historyRow");
        ExpectRowsFit("sectionRow");
        Shot("home-" + Name() + "-" + std::to_string(w) + "x" + std::to_string(h));
    }
}

// A server that fails every call shows the failure with a retry in the theme's colours, whole at
// the smallest and a large window; pressing it loads the page.
TEST_P(HomePagesViewTest, AFailingServerShowsARetryThatLoadsThePage) {
    auto paths = HomePathsOf(std::get<0>(GetParam()));
    for (const auto& path : {paths.Views, paths.Resume, paths.NextUp, paths.Items, paths.Latest})
        library->Fake().Route("GET", path, Answer{503, "{}"});
    MediaHomePageViewModel home(library);
    Register(QStringLiteral("MediaHomePageViewModel"), &home);
    ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 640, 480));
    ASSERT_TRUE(WaitUntil([&] { return home.IsFailed() && Find("retry"); }));
    EXPECT_TRUE(Find("failed"));
    EXPECT_FALSE(Find("empty"));
    auto* retry = Find("retry");
    auto* back = retry->property("background").value<QQuickItem*>();
    auto* label = retry->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(back && label);
    EXPECT_EQ(back->property("color").value<QColor>(), QColor("#4FA3F7"));
    EXPECT_EQ(label->property("color").value<QColor>(), QColor("#0B1A2A"));
    for (auto [w, h] : {std::pair{640, 480}, {1600, 1000}}) {
        Resize(w, h);
        const QRectF shown = retry->mapRectToScene(QRectF(0, 0, retry->width(), retry->height()));
        EXPECT_TRUE(QRectF(0, 0, w, h).contains(shown)) << w;
        Shot("home-failed-" + Name() + "-" + std::to_string(w) + "x" + std::to_string(h));
    }
    ServeHome();
    QTest::mouseClick(window.get(), Qt::LeftButton, {},
                      retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
    ASSERT_TRUE(WaitUntil([&] { return !home.IsFailed() && Find("historyRow"); }));
    EXPECT_FALSE(Find("failed"));
}

TEST_P(HomePagesViewTest, ACardPlaysItsItemThroughTheApplicationsPlayer) {
    ServeHome();
    ServePlayback(100, "Episode");
    ServePlayback(140, "Movie");
    library->Settings().WriteLocalSetting("ClickHistoryGoToDetail", false);
    MediaHomePageViewModel home(library);
    Register(QStringLiteral("MediaHomePageViewModel"), &home);
    ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 1120, 740));
    ASSERT_TRUE(WaitUntil([&] { return home.IsInitialized() && Find("recordCard") && Find("recommendSection"); }));

    // A click on a continue-watching card plays its episode with the season's episodes.
    QQuickItem* record = nullptr;
    for (auto* card : FindAll("recordCard"))
        if (card->property("item").value<QObject*>() == home.History()->At(0)) record = card;
    ASSERT_TRUE(record);
    QMetaObject::invokeMethod(record, "clicked");
    ASSERT_TRUE(WaitUntil([&] { return library->Played.size() == 1; }));
    EXPECT_TRUE(library->Opened.empty());
    EXPECT_EQ(library->Played[0]->Type, std::get<0>(GetParam()));
    EXPECT_EQ(PlayedIds(*library->Played[0]), (std::vector<std::string>{ItemId(100), ItemId(10), ItemId(11)}));

    // The shown suggestion, a movie, plays from its menu.
    auto* carousel = Find("carousel");
    ASSERT_TRUE(carousel);
    auto* slide = carousel->property("currentItem").value<QQuickItem*>();
    ASSERT_TRUE(slide);
    // The card makes its menu when the right button asks for it.
    EXPECT_FALSE(slide->findChild<QObject*>(QStringLiteral("playEntry")));
    QTest::mouseClick(window.get(), Qt::RightButton, {}, slide->mapToScene(QPointF(slide->width() / 2, slide->height() / 2)).toPoint());
    QObject* play = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (play = slide->findChild<QObject*>(QStringLiteral("playEntry"))) != nullptr; }));
    QObject* menu = nullptr;
    for (auto* object : slide->findChildren<QObject*>())
        if (object->property("offersPlay").isValid()) menu = object;
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->property("offersPlay").toBool());  // a movie
    QMetaObject::invokeMethod(play, "triggered");
    ASSERT_TRUE(WaitUntil([&] { return library->Played.size() == 2; }));
    EXPECT_EQ(PlayedIds(*library->Played[1]), std::vector<std::string>{ItemId(140)});
}

TEST_P(HomePagesViewTest, TheSuggestionsTurnWithTheirPieAndWrapAroundUnderThePointer) {
    ServeHome();
    MediaHomePageViewModel home(library);
    Register(QStringLiteral("MediaHomePageViewModel"), &home);
    ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 1120, 740));
    ASSERT_TRUE(WaitUntil([&] { return home.IsInitialized() && Find("autoScrollPie"); }));
    auto* section = Find("recommendSection")->property("item").value<QQuickItem*>();
    auto* carousel = Find("carousel");
    auto* pie = Find("autoScrollPie");
    auto* left = section->findChild<QQuickItem*>(QStringLiteral("scrollLeftButton"));
    auto* right = section->findChild<QQuickItem*>(QStringLiteral("scrollRightButton"));
    ASSERT_TRUE(section && carousel && pie && left && right);
    const int count = home.PrimaryProducts()->Count();
    ASSERT_EQ(count, 5);
    auto index = [&] { return carousel->property("currentIndex").toInt(); };

    // The pie's end turns to the next card, and from the last to the first.
    EXPECT_EQ(index(), 0);
    EXPECT_TRUE(pie->property("running").toBool());
    QMetaObject::invokeMethod(pie, "completed");
    EXPECT_EQ(index(), 1);
    QMetaObject::invokeMethod(section, "select", Q_ARG(QVariant, count - 1));
    QMetaObject::invokeMethod(pie, "completed");
    EXPECT_EQ(index(), 0);

    // The pointer holds the pie; over the first card only the left button shows, and it leads to the last.
    EXPECT_FALSE(left->isVisible());
    QMetaObject::invokeMethod(section, "setPointerInside", Q_ARG(QVariant, true));
    EXPECT_TRUE(pie->property("paused").toBool());
    EXPECT_TRUE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
    QMetaObject::invokeMethod(left, "clicked");
    EXPECT_EQ(index(), count - 1);
    EXPECT_TRUE(pie->property("paused").toBool());  // a new turn, held from its start
    EXPECT_FALSE(left->isVisible());
    EXPECT_TRUE(right->isVisible());
    QMetaObject::invokeMethod(right, "clicked");
    EXPECT_EQ(index(), 0);
    QMetaObject::invokeMethod(section, "setPointerInside", Q_ARG(QVariant, false));
    EXPECT_FALSE(pie->property("paused").toBool());
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
}

// The home page at rest draws a frame only when something on it changes: held under the pointer
// nothing does, and with the carousel's pie counting down between two turns only its steps do, one
// frame each (a frame a second at most, the pie's own pace).
// The frames do not depend on the server or the language, and the case waits for turns: it runs
// for one of each.
class HomeAtRestViewTest : public HomePagesViewTest {};

TEST_P(HomeAtRestViewTest, TheHomePageAtRestDrawsOnlyWhatChanges) {
    ServeHome();
    MediaHomePageViewModel home(library);
    Register(QStringLiteral("MediaHomePageViewModel"), &home);
    ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 1120, 740));
    ASSERT_TRUE(WaitUntil([&] { return home.IsInitialized() && Find("autoScrollPie") && CoversSettled(); }));
    auto* section = Find("recommendSection")->property("item").value<QQuickItem*>();
    auto* carousel = Find("carousel");
    auto* pie = Find("autoScrollPie");
    ASSERT_TRUE(section && carousel && pie);
    // Two steps a turn keep the case short.
    pie->setProperty("duration", 2000);
    std::vector<qint64> frames, steps;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, window.get(), [&] { frames.push_back(clock.elapsed()); });
    SignalHook stepped;
    stepped.Call = [&] { steps.push_back(clock.elapsed()); };
    QQmlProperty(pie, QStringLiteral("progress")).connectNotifySignal(&stepped, SLOT(fire()));
    auto framesBetween = [&](qint64 from, qint64 to) {
        return std::count_if(frames.begin(), frames.end(), [&](qint64 t) { return t >= from && t < to; });
    };
    auto settle = [&] { WaitUntil([] { return false; }, 700); };

    // Held: the pointer over the carousel stops the pie, and the page stands still.
    QMetaObject::invokeMethod(section, "setPointerInside", Q_ARG(QVariant, true));
    ASSERT_TRUE(pie->property("paused").toBool());
    settle();
    const qint64 heldFrom = clock.elapsed();
    WaitUntil([] { return false; }, 1500);
    EXPECT_EQ(framesBetween(heldFrom, clock.elapsed()), 0) << "frames while nothing changes";

    // Counting down: from a turn that has come to rest to the next turn, one frame a step at most.
    QMetaObject::invokeMethod(section, "setPointerInside", Q_ARG(QVariant, false));
    const int before = carousel->property("currentIndex").toInt();
    ASSERT_TRUE(WaitUntil([&] { return carousel->property("currentIndex").toInt() != before; }, 8000));
    const int turned = carousel->property("currentIndex").toInt();
    ASSERT_TRUE(WaitUntil([&] { return !carousel->property("moving").toBool() && !carousel->property("flicking").toBool(); }));
    settle();
    const qint64 from = clock.elapsed();
    steps.clear();
    ASSERT_TRUE(WaitUntil([&] { return carousel->property("currentIndex").toInt() != turned; }, 8000));
    const qint64 to = clock.elapsed() - 1;
    const auto counted = framesBetween(from, to);
    const auto stepsBetween = std::count_if(steps.begin(), steps.end(), [&](qint64 t) { return t >= from && t < to; });
    auto times = [&](const std::vector<qint64>& all) {
        std::string text;
        for (auto t : all)
            if (t >= from && t < to) text += " " + std::to_string(t - from);
        return text;
    };
    EXPECT_GE(stepsBetween, 1);
    EXPECT_LE(counted, stepsBetween) << "frames at" << times(frames) << " ms, the pie's steps at" << times(steps) << " ms";
}

// The home and favourites pages by the keyboard, walked with real key events at the smallest and a
// wide window. Tab stops once on the carousel, once on each side card and once on each row (a row's
// Show all between), each stop with one ring, in sight on the page; Right and Left move along a row,
// the card moved to scrolling into the row's view; Enter opens the marked card; Backtab comes back to
// a row at the card it left; Page Down, End and Home scroll the page from a row.
TEST_P(HomePagesViewTest, TheHomeAndFavouritesPagesGoByTheKeys) {
    struct Case {
        const char* page;
        int width, height;
    };
    const Case cases[] = {{"MediaHomePage", 640, 480}, {"MediaHomePage", 1600, 1000}, {"MediaFavoritesPage", 640, 480}};
    const std::set<std::string> containers = {"carousel",  "topItem",   "leftItem",   "rightItem", "historyRow",
                                              "nextUpRow", "collectionRow", "sectionRow", "episodeRow", "movieRow",
                                              "seriesRow", "peopleRow", "linkButton", "refreshButton", "headerButton"};
    auto scene = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.width));
        CloseWindow();
        ForgetPictures();
        const bool home = std::string(c.page) == "MediaHomePage";
        std::unique_ptr<MediaHomePageViewModel> homeModel;
        std::unique_ptr<MediaFavoritesPageViewModel> favorites;
        std::vector<std::string> expected;
        if (home) {
            ServeHome();
            homeModel = std::make_unique<MediaHomePageViewModel>(library);
            Register(QStringLiteral("MediaHomePageViewModel"), homeModel.get());
            expected = {"carousel"};
            if (c.width >= 832) expected.insert(expected.end(), {"topItem", "leftItem", "rightItem"});
            expected.push_back("historyRow");
            if (!IsEmby()) expected.push_back("nextUpRow");
            expected.insert(expected.end(), {"collectionRow", "sectionRow", "sectionRow", "sectionRow"});
        } else {
            ServeFavorites();
            favorites = std::make_unique<MediaFavoritesPageViewModel>(library);
            Register(QStringLiteral("MediaFavoritesPageViewModel"), favorites.get());
            expected = {"episodeRow", "movieRow", "seriesRow", "peopleRow"};
        }
        // The window goes before its view model.
        auto closeAtEnd = qScopeGuard([&] { CloseWindow(); });
        auto* page = Load(QString::fromLatin1(c.page), c.width, c.height, true);
        ASSERT_TRUE(page);
        const char* lastRow = home ? "sectionRow" : "peopleRow";
        // Every row has made its cards.
        ASSERT_TRUE(WaitUntil([&] {
            auto rows = FindAll(lastRow);
            if (rows.size() != (home ? 3u : 1u)) return false;
            for (auto* row : rows) {
                auto* list = row->findChild<QQuickItem*>(QStringLiteral("rowList"));
                if (!list || !list->property("currentItem").value<QQuickItem*>()) return false;
            }
            return !home || Find("carousel");
        }, 30000));
        auto* view = Find("view");
        ASSERT_TRUE(view);
        page->forceActiveFocus();
        ASSERT_TRUE(WaitUntil([&] { return view->hasActiveFocus(); })) << "the page hands its focus to its view";
        auto stop = [&]() -> QQuickItem* {
            for (auto* item = window->activeFocusItem(); item; item = item->parentItem())
                if (containers.count(item->objectName().toStdString())) return item;
            return nullptr;
        };
        auto name = [&](QQuickItem* item) { return item ? item->objectName().toStdString() : std::string("(none)"); };
        auto inSight = [&](QQuickItem* item) {
            auto rect = scene(item);
            auto shown = scene(view) & QRectF(0, 0, window->width(), window->height());
            return rect.top() >= shown.top() - 1 && rect.bottom() <= shown.bottom() + 1;
        };
        // Tab walks the page and comes round to its first stop.
        std::vector<std::string> seen;
        std::vector<QQuickItem*> rows;
        QQuickItem* first = nullptr;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(window.get(), Qt::Key_Tab);
            QQuickItem* at = stop();
            ASSERT_TRUE(at) << "Tab " << i << " left the page's stops: " << name(window->activeFocusItem());
            if (i == 0) {
                EXPECT_TRUE(view->isAncestorOf(at)) << "the first Tab from the page goes to " << name(at);
            }
            if (at == first) break;
            const auto kind = name(at);
            if (!first && kind != "refreshButton" && kind != "headerButton") first = at;
            if (kind == "linkButton" || kind == "refreshButton" || kind == "headerButton") continue;
            seen.push_back(kind);
            SCOPED_TRACE(kind);
            // One ring, in sight.
            QQuickItem* ring = nullptr;
            ASSERT_TRUE(WaitUntil([&] {
                auto rings = FindAll("keyboardRing");
                ring = rings.size() == 1 ? rings.front() : nullptr;
                return ring && inSight(ring);
            }, 3000)) << FindAll("keyboardRing").size() << " rings";
            if (kind.size() > 3 && kind.substr(kind.size() - 3) == "Row") rows.push_back(at);
        }
        EXPECT_EQ(seen, expected);

        // Along each row: the card moved to comes into the row's view, and Left comes back.
        for (auto* row : rows) {
            SCOPED_TRACE(name(row));
            auto* list = row->findChild<QQuickItem*>(QStringLiteral("rowList"));
            list->forceActiveFocus(Qt::TabFocusReason);
            const int count = list->property("count").toInt();
            const int start = list->property("currentIndex").toInt();
            auto index = [&] { return list->property("currentIndex").toInt(); };
            auto currentShown = [&] {
                auto* current = list->property("currentItem").value<QQuickItem*>();
                return current && scene(list).adjusted(-1, -1, 1, 1).contains(scene(current)) && inSight(current);
            };
            for (int step = 1; step <= std::min(6, count - 1 - start); ++step) {
                QTest::keyClick(window.get(), Qt::Key_Right);
                EXPECT_EQ(index(), start + step);
                EXPECT_TRUE(WaitUntil(currentShown, 3000)) << "card " << index() << " out of sight";
                EXPECT_EQ(FindAll("keyboardRing").size(), 1u);
            }
            const int reached = index();
            if (reached > 0) {
                QTest::keyClick(window.get(), Qt::Key_Left);
                EXPECT_EQ(index(), reached - 1);
                EXPECT_TRUE(WaitUntil(currentShown, 3000));
            }
        }
        ASSERT_FALSE(rows.empty());

        // Backtab into a row comes back to the card it left.
        auto* row = rows.front();
        auto* list = row->findChild<QQuickItem*>(QStringLiteral("rowList"));
        list->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window.get(), Qt::Key_Right);
        const int left = list->property("currentIndex").toInt();
        ASSERT_GT(left, 0);
        QTest::keyClick(window.get(), Qt::Key_Tab);
        EXPECT_NE(stop(), row);
        for (int i = 0; i < 4 && stop() != row; ++i) QTest::keyClick(window.get(), Qt::Key_Backtab);
        ASSERT_EQ(stop(), row) << "at " << name(stop());
        EXPECT_EQ(list->property("currentIndex").toInt(), left);
        EXPECT_EQ(FindAll("keyboardRing").size(), 1u);

        // Enter opens the marked card.
        QObject* marked = list->property("currentItem").value<QQuickItem*>()->property("item").value<QObject*>();
        ASSERT_TRUE(marked);
        const auto opened = library->Opened.size() + library->Played.size();
        QTest::keyClick(window.get(), Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return library->Opened.size() + library->Played.size() > opened; }));
        if (library->Opened.size() > 0 && library->Opened.back().second.canConvert<MediaItem>()) {
            EXPECT_EQ(library->Opened.back().second.value<MediaItem>().Id, marked->property("id").toString().toStdString());
        }

        // The page keys scroll the page from a row; the row keeps the focus.
        auto y = [&] { return view->property("contentY").toReal(); };
        const qreal end = view->property("contentHeight").toReal() - view->height();
        if (end > 0) {
            QTest::keyClick(window.get(), Qt::Key_Home);
            EXPECT_NEAR(y(), 0, 1);
            QTest::keyClick(window.get(), Qt::Key_PageDown);
            EXPECT_GT(y(), 0);
            QTest::keyClick(window.get(), Qt::Key_End);
            EXPECT_NEAR(y(), end, 1);
            QTest::keyClick(window.get(), Qt::Key_PageUp);
            EXPECT_LT(y(), end);
            EXPECT_EQ(stop(), row);
        }
        Shot("keys-" + Name() + "-" + c.page + "-" + std::to_string(c.width) + "x" + std::to_string(c.height), false);

        if (!home) continue;
        // The carousel: Right turns it, its ring holds the pie, Enter opens the card shown.
        auto* carousel = Find("carousel");
        auto* pie = Find("autoScrollPie");
        ASSERT_TRUE(carousel && pie);
        carousel->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window.get(), Qt::Key_Right);
        EXPECT_EQ(carousel->property("currentIndex").toInt(), 1);
        EXPECT_TRUE(pie->property("paused").toBool());
        EXPECT_EQ(FindAll("keyboardRing").size(), 1u);
        QTest::keyClick(window.get(), Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return !library->Opened.empty(); }));
        EXPECT_EQ(library->Opened.back().second.value<MediaItem>().Id,
                  homeModel->PrimaryProducts()->At(1)->property("id").toString().toStdString());
    }
    CloseWindow();
}

// The scene rectangle of an item.
QRectF SceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// The first item of the name in the visual tree below `root`.
QQuickItem* Below(QQuickItem* root, const char* name) {
    if (!root) return nullptr;
    for (auto* child : root->childItems()) {
        if (child->objectName() == QLatin1String(name)) return child;
        if (auto* found = Below(child, name)) return found;
    }
    return nullptr;
}

// The caption of the suggestion shown (its name, badges and two lines of overview) keeps clear of
// the pips and the pie at every width, 1280 among them; a press on a pip shows that card, whose
// caption keeps clear of them too.
TEST_P(HomePagesViewTest, TheSuggestionsCaptionKeepsClearOfItsPips) {
    ServeHome();
    MediaHomePageViewModel home(library);
    Register(QStringLiteral("MediaHomePageViewModel"), &home);
    ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 1280, 800));
    ASSERT_TRUE(WaitUntil([&] { return home.IsInitialized() && Find("pips"); }));
    auto* carousel = Find("carousel");
    auto* pips = Find("pips");
    ASSERT_TRUE(carousel && pips);
    // The caption of the card shown, once it is laid out with its overview.
    auto caption = [&]() -> QQuickItem* {
        auto* slide = carousel->property("currentItem").value<QQuickItem*>();
        auto* found = Below(slide, "caption");
        auto* overview = Below(slide, "overview");
        return found && overview && overview->isVisible() && overview->property("lineCount").toInt() >= 1 ? found : nullptr;
    };
    for (auto [w, h] : {std::pair{1280, 800}, {640, 480}, {1024, 700}, {1600, 1000}, {1920, 1080}, {2560, 1440}}) {
        SCOPED_TRACE(std::to_string(w));
        Resize(w, h);
        ASSERT_TRUE(WaitUntil([&] { return caption() != nullptr && pips->width() > 0; }));
        // The layout of the new width settles within a frame or two.
        EXPECT_TRUE(WaitUntil([&] { return !SceneRect(caption()).intersects(SceneRect(pips)); }, 2000))
            << "caption " << SceneRect(caption()).right() << "," << SceneRect(caption()).bottom() << " pips "
            << SceneRect(pips).left() << "," << SceneRect(pips).top();
        EXPECT_TRUE(QRectF(0, 0, w, h).contains(SceneRect(pips)));
        Shot("home-carousel-" + Name() + "-" + std::to_string(w) + "x" + std::to_string(h), false);
    }
    Resize(1280, 800);
    auto* pager = Find("pager");
    ASSERT_TRUE(pager);
    auto* dots = pager->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(dots);
    std::vector<QQuickItem*> shown;
    for (auto* dot : dots->childItems())
        if (dot->isVisible() && dot->width() > 0) shown.push_back(dot);
    ASSERT_EQ(shown.size(), 5u);
    std::sort(shown.begin(), shown.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
    const auto at = SceneRect(shown.back()).center().toPoint();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(WaitUntil([&] { return carousel->property("currentIndex").toInt() == 4 && !carousel->property("moving").toBool(); }));
    ASSERT_TRUE(WaitUntil([&] { return caption() != nullptr; }));
    EXPECT_FALSE(SceneRect(caption()).intersects(SceneRect(pips)));
}

// The animations under the window that run (not held), and with `timers` the repeating timers that
// run: each makes the window or the process wake while nothing changes.
std::vector<std::string> Running(QQuickWindow& window, bool timers) {
    std::vector<std::string> out;
    std::set<QObject*> seen;
    std::vector<QObject*> open{window.contentItem()};
    auto is = [](QObject* object, const char* className) {
        for (auto* meta = object->metaObject(); meta; meta = meta->superClass())
            if (qstrcmp(meta->className(), className) == 0) return true;
        return false;
    };
    while (!open.empty()) {
        auto* object = open.back();
        open.pop_back();
        if (!seen.insert(object).second) continue;
        auto name = [&] {
            std::string text = object->metaObject()->className();
            for (auto* up = object->parent(); up; up = up->parent())
                if (!up->objectName().isEmpty()) return text + " in " + up->objectName().toStdString();
            return text;
        };
        if (is(object, "QQuickAbstractAnimation") && object->property("running").toBool() &&
            !object->property("paused").toBool())
            out.push_back(name());
        if (timers && is(object, "QQmlTimer") && object->property("running").toBool() && object->property("repeat").toBool())
            out.push_back(name());
        for (auto* child : object->children()) open.push_back(child);
        if (auto* item = qobject_cast<QQuickItem*>(object))
            for (auto* child : item->childItems()) open.push_back(child);
    }
    return out;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// A window that nobody touches draws nothing: once the pictures are in, nothing on the home page
// animates (the suggestions' pie counts down on a timer), and with the page hidden, as when another
// page is shown, the pie holds and nothing runs at all; shown again, the pie goes on where it was.
TEST_P(HomePagesViewTest, AnIdleHomePageAnimatesNothingAndAHiddenOneRunsNoTimer) {
    ServeHome();
    MediaHomePageViewModel home(library);
    Register(QStringLiteral("MediaHomePageViewModel"), &home);
    auto* page = Load(QStringLiteral("MediaHomePage"), 1120, 740);
    ASSERT_TRUE(page);
    ASSERT_TRUE(WaitUntil([&] { return home.IsInitialized() && Find("autoScrollPie") && CoversSettled(); }));
    auto* pie = Find("autoScrollPie");
    EXPECT_TRUE(WaitUntil([&] { return Running(*window, false).empty(); })) << Joined(Running(*window, false));
    EXPECT_TRUE(pie->property("running").toBool());
    EXPECT_TRUE(pie->property("ticking").toBool());

    // Under a display the pointer may rest on a card: hidden, the card ends its lift, and then holds.
    page->setVisible(false);
    EXPECT_TRUE(WaitUntil([&] { return Running(*window, true).empty(); })) << Joined(Running(*window, true));
    EXPECT_TRUE(pie->property("running").toBool());
    EXPECT_FALSE(pie->property("ticking").toBool());
    const double held = pie->property("progress").toDouble();
    QCoreApplication::processEvents();
    EXPECT_EQ(pie->property("progress").toDouble(), held);

    page->setVisible(true);
    EXPECT_TRUE(pie->property("ticking").toBool());
    EXPECT_TRUE(WaitUntil([&] { return pie->property("progress").toDouble() > held; }));
}

// Turning the suggestions round twice asks for each picture once: the cards stay made and their
// pictures are kept on disk.
TEST_P(HomePagesViewTest, TheSuggestionsAskForEachPictureOnceWhileTheyTurn) {
    ServeHome();
    MediaHomePageViewModel home(library);
    Register(QStringLiteral("MediaHomePageViewModel"), &home);
    ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 1120, 740));
    ASSERT_TRUE(WaitUntil([&] { return home.IsInitialized() && Find("autoScrollPie") && CoversSettled(); }));
    auto* section = Find("recommendSection")->property("item").value<QQuickItem*>();
    auto* carousel = Find("carousel");
    ASSERT_TRUE(section && carousel);
    const int count = home.PrimaryProducts()->Count();
    ASSERT_GT(count, 2);
    for (int turn = 1; turn <= 2 * count; ++turn) {
        QMetaObject::invokeMethod(section, "select", Q_ARG(QVariant, turn % count));
        ASSERT_TRUE(WaitUntil([&] {
            auto* current = carousel->property("currentItem").value<QQuickItem*>();
            if (!current || carousel->property("moving").toBool()) return false;
            auto* cover = current->findChild<QQuickItem*>(QStringLiteral("cover"));
            return cover && cover->property("status").toInt() == 1;
        })) << "turn " << turn;
    }
    std::map<std::string, int> asked;
    for (const auto& request : library->Fake().Requests())
        if (request.Path.find("/Images/Backdrop") != std::string::npos) ++asked[request.Path];
    EXPECT_GE(asked.size(), std::size_t(count));
    for (const auto& [path, times] : asked) EXPECT_EQ(times, 1) << path;
}

// The carousel makes the card shown and those near it, not every card; a turn makes the new
// neighbours and lets the far ones go.
TEST_P(HomePagesViewTest, TheCarouselMakesOnlyTheCardShownAndItsNeighbours) {
    ServeHome();
    MediaHomePageViewModel home(library);
    Register(QStringLiteral("MediaHomePageViewModel"), &home);
    ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 1120, 740));
    ASSERT_TRUE(WaitUntil([&] { return home.IsInitialized() && Find("autoScrollPie"); }));
    auto* section = Find("recommendSection")->property("item").value<QQuickItem*>();
    auto* carousel = Find("carousel");
    ASSERT_TRUE(section && carousel);
    ASSERT_EQ(home.PrimaryProducts()->Count(), 5);
    auto made = [&] {
        std::set<int> indices;
        auto* content = carousel->property("contentItem").value<QQuickItem*>();
        for (auto* slide : content->childItems()) {
            auto* item = slide->property("item").value<QObject*>();
            if (!item) continue;
            for (int i = 0; i < home.PrimaryProducts()->Count(); ++i)
                if (home.PrimaryProducts()->ItemAt<QObject>(i) == item) indices.insert(i);
        }
        return indices;
    };
    auto text = [&] {
        std::string out;
        for (int i : made()) out += std::to_string(i) + " ";
        return out;
    };
    auto holds = [&](std::set<int> shown, int far) {
        auto now = made();
        return std::includes(now.begin(), now.end(), shown.begin(), shown.end()) && !now.count(far);
    };
    EXPECT_TRUE(WaitUntil([&] { return holds({0, 1}, 4); })) << text();
    QMetaObject::invokeMethod(section, "select", Q_ARG(QVariant, 3));
    EXPECT_TRUE(WaitUntil([&] { return holds({2, 3, 4}, 0); })) << text();
}

// Continue-watching cards and library tiles ask the server for their pictures at the pixels they
// show and decode them at that size.
TEST_P(HomePagesViewTest, RecordCardsAndTilesAskForThePicturesAtTheSizeTheyShow) {
    ServeHome();
    MediaHomePageViewModel home(library);
    Register(QStringLiteral("MediaHomePageViewModel"), &home);
    ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 1120, 740));
    ASSERT_TRUE(WaitUntil([&] { return home.IsInitialized() && Find("historyRow") && Find("collectionRow"); }));
    const qreal dpr = window->effectiveDevicePixelRatio();
    for (const char* rowName : {"historyRow", "collectionRow"}) {
        SCOPED_TRACE(rowName);
        auto* row = Find(rowName);
        std::vector<QQuickItem*> covers;
        ASSERT_TRUE(WaitUntil([&] {
            covers.clear();
            for (auto* cover : FindAll("cover"))
                if (row->isAncestorOf(cover) && cover->property("status").toInt() == 1) covers.push_back(cover);
            return covers.size() >= 2;
        }));
        for (auto* cover : covers) {
            const QSize pixels(int(std::ceil(cover->width() * dpr)), int(std::ceil(cover->height() * dpr)));
            EXPECT_EQ(cover->property("imageSize").toSize(), pixels);
            auto source = cover->property("source").toUrl();
            QUrlQuery query(source);
            auto width = query.queryItemValue(query.hasQueryItem("maxWidth") ? "maxWidth" : "fillWidth").toStdString();
            EXPECT_EQ(width, std::to_string((pixels.width() + 39) / 40 * 40)) << source.toString().toStdString();
            auto requests = library->Fake().Requests();
            EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [&](const SeenRequest& r) {
                return r.Path == source.path().toStdString() && (r.Value("maxWidth") == width || r.Value("fillWidth") == width);
            })) << source.toString().toStdString();
        }
    }
}

TEST_P(HomePagesViewTest, LibraryTilesWriteTheirNamesOverTheirPicturesByTheSetting) {
    ServeHome();
    for (bool titles : {true, false}) {
        SCOPED_TRACE(titles);
        library->Settings().WriteLocalSetting("IsMediaCollectionTitleVisible", titles);
        MediaHomePageViewModel home(library);
        Register(QStringLiteral("MediaHomePageViewModel"), &home);
        ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 1120, 740));
        ASSERT_TRUE(WaitUntil([&] { return home.IsInitialized() && Find("collectionRow"); }));
        auto* row = Find("collectionRow");
        // Two libraries have pictures; the third shows its mark.
        ASSERT_TRUE(WaitUntil([&] {
            int shown = 0;
            for (auto* cover : FindAll("cover")) shown += row->isAncestorOf(cover) ? 1 : 0;
            return shown == 2;
        }));
        auto inRow = [&](const char* objectName) {
            int n = 0;
            for (auto* item : FindAll(objectName)) n += row->isAncestorOf(item) ? 1 : 0;
            return n;
        };
        // The third tile's picture fails on its own time; wait for its mark before counting.
        WaitUntil([&] { return inRow("placeholder") == 1 && inRow("name") == (titles ? 3 : 0); });
        EXPECT_EQ(inRow("name"), titles ? 3 : 0);
        EXPECT_EQ(inRow("placeholder"), 1);
        // A name lies over its picture's blurred foot; a tile without a name shows the picture alone.
        int blurred = 0;
        for (auto* cover : FindAll("cover")) blurred += row->isAncestorOf(cover) && cover->property("blurFoot").toBool();
        EXPECT_EQ(blurred, titles ? 2 : 0);
        // The blur and the tint under the name are drawn into the picture: nothing a pictured tile shows
        // draws through an offscreen layer or lays a translucent shade over it.
        std::vector<QQuickItem*> open;
        for (auto* cover : FindAll("cover"))
            if (row->isAncestorOf(cover)) open.push_back(cover->parentItem());
        ASSERT_EQ(open.size(), 2u);
        for (auto* tile : open) EXPECT_TRUE(ShadeLayersIn(tile).empty());
        while (!open.empty()) {
            auto* item = open.back();
            open.pop_back();
            if (!item->isVisible()) continue;
            EXPECT_FALSE(item->inherits("QQuickShaderEffectSource") || item->inherits("QQuickShaderEffect"))
                << item->metaObject()->className();
            auto* layer = item->property("layer").value<QObject*>();
            EXPECT_FALSE(layer && layer->property("enabled").toBool()) << item->metaObject()->className();
            for (auto* child : item->childItems()) open.push_back(child);
        }
        window.reset();
        kit::ViewModels::Unregister(QStringLiteral("MediaHomePageViewModel"));
    }
}

TEST_P(HomePagesViewTest, SlimLibraryTilesShowTheIconOfTheirKind) {
    ServeHome();
    // The libraries the home page shows (music, live TV and playlists are not). Jellyfin has no games
    // libraries: its client reads the type as another kind.
    const std::vector<std::pair<std::string, const char*>> kinds = {{"books", "BookOpen"},
                                                                    {"games", IsEmby() ? "Games" : "Folder"},
                                                                    {"movies", "MoviesAndTv"},
                                                                    {"tvshows", "Tv"},
                                                                    {"homevideos", "Folder"}};
    std::vector<std::string> views;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        views.push_back(View(910 + int(i), "Library " + kinds[i].first, kinds[i].first));
    library->Fake().Route("GET", HomePathsOf(std::get<0>(GetParam())).Views, Answer{200, ItemsReply(views)});
    library->Settings().WriteLocalSetting("UseSlimCollectionLayout", true);
    MediaHomePageViewModel home(library);
    Register(QStringLiteral("MediaHomePageViewModel"), &home);
    ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 2560, 1440));
    ASSERT_TRUE(WaitUntil([&] { return home.IsInitialized() && Find("collectionRow"); }));
    auto* row = Find("collectionRow");
    // The tiles of the row's start, then of its end: together every library.
    std::map<std::string, QString> iconOf;
    auto collect = [&] {
        for (auto* icon : FindAll("kindIcon")) {
            if (!row->isAncestorOf(icon)) continue;
            QQuickItem* tile = icon;
            while (tile && !tile->property("item").value<QObject*>()) tile = tile->parentItem();
            if (!tile) continue;
            iconOf[tile->property("item").value<QObject*>()->property("name").toString().toStdString()] =
                icon->property("name").toString();
            // The kit draws every one of these icons.
            EXPECT_FALSE(icon->childItems().isEmpty() || !icon->childItems().front()->isVisible())
                << icon->property("name").toString().toStdString();
        }
    };
    ASSERT_TRUE(WaitUntil([&] { return collect(), iconOf.size() >= 3; }));
    auto* list = row->property("view").value<QQuickItem*>();
    ASSERT_TRUE(list);
    list->setProperty("contentX", list->property("originX").toReal() +
                                      std::max(0.0, list->property("contentWidth").toReal() - list->width()));
    ASSERT_TRUE(WaitUntil([&] { return collect(), iconOf.size() == kinds.size(); })) << iconOf.size();
    for (const auto& [type, icon] : kinds) {
        SCOPED_TRACE(type);
        EXPECT_EQ(iconOf["Library " + type], QLatin1String(icon));
    }
    Shot("home-slim-tiles-" + Name());
}

TEST_P(HomePagesViewTest, TheFavouritesPageShowsItsRowsAndOpensTheFullLists) {
    ServeFavorites();
    MediaFavoritesPageViewModel favorites(library);
    Register(QStringLiteral("MediaFavoritesPageViewModel"), &favorites);
    ASSERT_TRUE(Load(QStringLiteral("MediaFavoritesPage"), 1120, 740));
    ASSERT_TRUE(WaitUntil([&] { return favorites.IsInitialized() && Find("peopleRow"); }));
    for (auto name : {"episodeRow", "movieRow", "seriesRow", "peopleRow"}) EXPECT_TRUE(Find(name)) << name;
    auto* link = Find("movieRow")->findChild<QQuickItem*>(QStringLiteral("linkButton"));
    ASSERT_TRUE(link);
    QMetaObject::invokeMethod(link, "clicked");
    ASSERT_FALSE(library->Opened.empty());
    EXPECT_EQ(library->Opened.back().first, "MediaFavoriteMoviePage");

    for (auto [w, h] : {std::pair{1120, 740}, {1920, 1080}, {640, 480}, {1600, 1000}, {2560, 1440}}) {
        SCOPED_TRACE(std::to_string(w));
        Resize(w, h);
        for (auto name : {"episodeRow", "movieRow", "seriesRow", "peopleRow"}) ExpectRowsFit(name);
        Shot("favorites-" + Name() + "-" + std::to_string(w) + "x" + std::to_string(h));
    }
}

// With every call failing the favourites page says so with Try again (not "No favourites"); pressing
// it with only people still failing shows the rows, the people row saying so in its place with its
// own Try again (clear of the page's scroll bar, without Show all and the row's arrows), which loads
// the row once the server answers and brings them back. Home's continue watching does the same.
TEST_P(HomePagesViewTest, FailedFavouritesAndHomeRowsSaySoWithTheirRetry) {
    auto paths = HomePathsOf(std::get<0>(GetParam()));
    for (const auto& path : {paths.Items, paths.Persons}) library->Fake().Route("GET", path, Answer{500, "{}"});
    MediaFavoritesPageViewModel favorites(library);
    Register(QStringLiteral("MediaFavoritesPageViewModel"), &favorites);
    ASSERT_TRUE(Load(QStringLiteral("MediaFavoritesPage"), 640, 480));
    ASSERT_TRUE(WaitUntil([&] { return favorites.IsFailed() && Find("retry"); }));
    EXPECT_TRUE(Find("failed"));
    EXPECT_FALSE(Find("empty"));
    auto click = [&](QQuickItem* item) { rz::test::ClickLaidOut(*window, *item); };
    auto whole = [&](QQuickItem* item) {
        return QRectF(0, 0, window->width(), window->height())
            .contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
    };
    for (auto [w, h] : {std::pair{640, 480}, {1600, 1000}}) {
        Resize(w, h);
        EXPECT_TRUE(whole(Find("retry"))) << w;
        Shot("favorites-failed-" + Name() + "-" + std::to_string(w) + "x" + std::to_string(h));
    }

    ServeFavorites();
    library->Fake().Route("GET", paths.Persons, Answer{500, "{}"});
    click(Find("retry"));
    ASSERT_TRUE(WaitUntil([&] { return !favorites.IsFailed() && Find("movieRow") && Find("peopleRow"); }, 30000));
    EXPECT_FALSE(Find("failed"));
    auto* people = Find("peopleRow");
    auto* rowRetry = people->findChild<QQuickItem*>(QStringLiteral("rowRetry"));
    auto* rowText = people->findChild<QQuickItem*>(QStringLiteral("rowFailureText"));
    ASSERT_TRUE(rowRetry && rowText);
    EXPECT_TRUE(rowRetry->isVisible());
    EXPECT_FALSE(rowText->property("text").toString().isEmpty());
    EXPECT_FALSE(Find("movieRow")->findChild<QQuickItem*>(QStringLiteral("rowRetry"))->isVisible());
    // A failed row offers its sentence and Try again only.
    const char* const rowControls[] = {"linkButton", "scrollLeftButton", "scrollRightButton"};
    auto shows = [](QQuickItem* row, const char* name) {
        auto* control = row->findChild<QQuickItem*>(QString::fromLatin1(name));
        return control && control->isVisible();
    };
    for (auto* name : rowControls) {
        EXPECT_FALSE(shows(people, name)) << name;
        EXPECT_TRUE(shows(Find("movieRow"), name)) << name;
    }
    // Try again lies left of where the page's scroll bar shows.
    auto clearOfTheScrollBar = [&](QQuickItem* button) {
        auto* view = Find("view");
        auto* bar = window->findChild<QQuickItem*>(QStringLiteral("pageScrollBar"));
        return view && bar && bar->width() > 0 &&
               button->mapRectToScene(QRectF(0, 0, button->width(), button->height())).right() <=
                   view->mapRectToScene(QRectF(0, 0, view->width(), view->height())).right() - bar->width();
    };
    for (auto [w, h] : {std::pair{640, 480}, {1280, 800}, {1600, 1000}, {2560, 1440}}) {
        Resize(w, h);
        auto* view = Find("view");
        view->setProperty("contentY", std::max(0.0, view->property("contentHeight").toReal() - view->height()));
        ASSERT_TRUE(WaitUntil([&] { return whole(rowRetry); })) << w;
        EXPECT_TRUE(WaitUntil([&] { return clearOfTheScrollBar(rowRetry); }, 2000)) << w;
        Shot("favorites-row-failed-" + Name() + "-" + std::to_string(w) + "x" + std::to_string(h), false);
    }
    std::vector<std::string> person = {Rich(160, "Person")};
    library->Fake().Route("GET", paths.Persons, Answer{200, ItemsReply(person)});
    click(rowRetry);
    ASSERT_TRUE(WaitUntil([&] { return !favorites.IsPeopleFailed() && favorites.People()->Count() == 1; }, 30000));
    EXPECT_FALSE(rowRetry->isVisible());
    // They come back once the row has laid out what it lists.
    for (auto* name : rowControls) EXPECT_TRUE(WaitUntil([&] { return shows(people, name); }, 5000)) << name;

    // Home: continue watching fails beside the libraries, whose newest items are held, so that Try
    // again is pressed while the page's load still runs (after it asked for continue watching).
    window.reset();
    // The server keeps the rule after the test: the gate lives as long as the rule, and opens however
    // the test ends (a closed one would hold the server's thread while the fixture stops it).
    auto held = std::make_shared<rz::test::Gate>();
    auto holdFilms = [this, held](const SeenRequest& r) {
        if (IsLatestOf(r, 900)) held->Wait();
        return false;
    };
    struct OpenAtEnd {
        std::shared_ptr<rz::test::Gate> gate;
        ~OpenAtEnd() { gate->Open(); }
    } openAtEnd{held};
    ServeHome(holdFilms);
    library->Fake().Route("GET", paths.Resume, Answer{500, "{}"});
    MediaHomePageViewModel home(library);
    Register(QStringLiteral("MediaHomePageViewModel"), &home);
    ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 640, 480));
    ASSERT_TRUE(WaitUntil([&] { return home.IsHistoryFailed() && Find("historyRow"); }));
    auto* history = Find("historyRow");
    auto* historyRetry = history->findChild<QQuickItem*>(QStringLiteral("rowRetry"));
    ASSERT_TRUE(historyRetry && historyRetry->isVisible());
    for (auto* name : {"scrollLeftButton", "scrollRightButton"}) EXPECT_FALSE(shows(history, name)) << name;
    // Pressed where the frame shows it (grabbing the window lays out what it shows; the rows below
    // may still be coming in).
    ASSERT_TRUE(WaitUntil([&] {
        (void)window->grabWindow();
        return whole(historyRetry);
    })) << "Try again at " << historyRetry->mapToScene({0, 0}).y() << " in a window of " << window->height();
    EXPECT_TRUE(clearOfTheScrollBar(historyRetry));
    Shot("home-row-failed-" + Name() + "-640x480", false);
    ServeHome(holdFilms);
    // Whether the click reached Try again tells a missed press from a refresh that did not load.
    auto refreshes = std::make_shared<int>(0);
    QObject::connect(home.RefreshCommand(), &kit::Command::isRunningChanged, window.get(), [refreshes] { ++*refreshes; });
    auto resumeAsked = [&] {
        auto requests = library->Fake().Requests();
        return std::count_if(requests.begin(), requests.end(), [&](const SeenRequest& r) { return r.Path == paths.Resume; });
    };
    const auto resumeBefore = resumeAsked();
    auto* running = Below(historyRetry, "retryRunning");
    ASSERT_TRUE(running);
    EXPECT_FALSE(running->isVisible()) << "a Try again not pressed shows no ring";
    // A double click: the first press asks, the ring turns while the refresh runs, the second asks nothing.
    const QPoint centre = historyRetry->mapToScene(QPointF(historyRetry->width() / 2, historyRetry->height() / 2)).toPoint();
    QTest::mouseDClick(window.get(), Qt::LeftButton, {}, centre);
    EXPECT_GT(*refreshes, 0) << "the click did not run Try again";
    EXPECT_TRUE(running->isVisible()) << "Try again shows that it runs";
    Shot("home-row-retrying-" + Name() + "-640x480", false);
    held->Open();
    ASSERT_TRUE(WaitUntil([&] { return !home.IsHistoryFailed() && home.History()->Count() == 9; }, 30000));
    ASSERT_TRUE(WaitUntil([&] { return !home.RefreshCommand()->IsRunning(); }));
    EXPECT_EQ(resumeAsked() - resumeBefore, 1) << "a double click refreshes once";
    EXPECT_FALSE(historyRetry->isVisible());
    for (auto* name : {"scrollLeftButton", "scrollRightButton"}) EXPECT_TRUE(shows(history, name)) << name;
}

// Coming back to a home page that loaded once while every call now fails (the server answers 500,
// or no client of it can be made) asks again and says so: continue watching, the library tiles and
// every library row each say they could not be loaded, with Try again; the suggestions, fetched once,
// stay. Try again, once the server answers, brings the rows back.
TEST_P(HomePagesViewTest, ComingBackToHomeWhileEveryCallFailsAsksAgainAndSaysSo) {
    auto paths = HomePathsOf(std::get<0>(GetParam()));
    const std::pair<const char*, bool> roads[] = {{"the server answers 500", false}, {"no client of the server", true}};
    auto failedRows = [&] {
        int failed = 0;
        for (auto* row : FindAll("sectionRow"))
            if (auto* retry = row->findChild<QQuickItem*>(QStringLiteral("rowRetry")); retry && retry->isVisible()) ++failed;
        return failed;
    };
    auto rowSaysFailed = [&](const char* name) {
        auto* row = Find(name);
        auto* retry = row ? row->findChild<QQuickItem*>(QStringLiteral("rowRetry")) : nullptr;
        return retry && retry->isVisible();
    };
    for (const auto& [name, noServer] : roads) {
        SCOPED_TRACE(name);
        CloseWindow();
        library->NoServer = false;
        ServeHome();
        MediaHomePageViewModel home(library);
        Register(QStringLiteral("MediaHomePageViewModel"), &home);
        // The window goes before its view model.
        auto closeAtEnd = qScopeGuard([&] { CloseWindow(); });
        ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 640, 480));
        ASSERT_TRUE(WaitUntil([&] { return home.IsInitialized() && FindAll("sectionRow").size() == 3; }, 30000));
        ASSERT_TRUE(WaitUntil([&] { return !home.RefreshCommand()->IsRunning(); }));
        EXPECT_EQ(failedRows(), 0);
        if (noServer) {
            library->NoServer = true;
        } else {
            for (const auto& path : {paths.Views, paths.Resume, paths.NextUp, paths.Items, paths.Latest})
                library->Fake().Route("GET", path, Answer{500, "{}"});
        }
        const auto asked = library->Fake().Requests().size();
        // The navigation back to the page: a forced refresh.
        home.pageRefresh(true);
        ASSERT_TRUE(WaitUntil([&] { return !home.RefreshCommand()->IsRunning(); }));
        if (!noServer) {
            EXPECT_GT(library->Fake().Requests().size(), asked) << "asked again";
        }
        EXPECT_TRUE(WaitUntil([&] { return rowSaysFailed("historyRow") && rowSaysFailed("collectionRow") && failedRows() == 3; }))
            << failedRows() << " library rows say they failed";
        EXPECT_TRUE(Find("recommendSection")) << "the suggestions stay";
        EXPECT_FALSE(Find("failed")) << "the page keeps what it showed";
        Shot(std::string("home-back-failed-") + (noServer ? "noserver-" : "500-") + Name() + "-640x480");

        library->NoServer = false;
        ServeHome();
        auto* retry = Find("historyRow")->findChild<QQuickItem*>(QStringLiteral("rowRetry"));
        ASSERT_TRUE(WaitUntil([&] {
            rz::test::WaitLaidOut(*window);
            return QRectF(0, 0, window->width(), window->height()).contains(SceneRect(retry));
        }));
        rz::test::ClickLaidOut(*window, *retry);
        EXPECT_TRUE(WaitUntil([&] { return !rowSaysFailed("historyRow") && !rowSaysFailed("collectionRow") && failedRows() == 0; }, 30000));
    }
    CloseWindow();
}

// One library's newest items failing alone (a 500, a proxy's error page inside a 200, a dropped
// connection) leave its row in place saying so with Try again, which loads the row once the server
// answers; the library tiles and the suggestions failing say so in their places the same way.
TEST_P(HomePagesViewTest, ALibraryRowTheTilesAndTheSuggestionsThatFailSaySoWithTheirRetry) {
    auto paths = HomePathsOf(std::get<0>(GetParam()));
    auto click = [&](QQuickItem* item) { rz::test::ClickLaidOut(*window, *item); };
    auto idle = [&](MediaHomePageViewModel& home) {
        return WaitUntil([&] { return !home.InitializeCommand()->IsRunning() && !home.RefreshCommand()->IsRunning(); });
    };
    auto rowOf = [&](const QString& title) -> QQuickItem* {
        for (auto* row : FindAll("sectionRow"))
            if (row->property("title").toString() == title) return row;
        return nullptr;
    };
    const std::pair<const char*, Answer> failures[] = {
        {"500", Answer{500, "{}"}},
        {"an error page inside a 200", Answer{200, "<html><body>502 Bad Gateway</body></html>", "text/html"}},
        {"a dropped connection", Answer::Dropped()},
    };
    bool shot = false;
    for (const auto& [name, failure] : failures) {
        SCOPED_TRACE(name);
        window.reset();
        ServeHome([this](const SeenRequest& r) { return IsLatestOf(r, 901); }, failure);
        MediaHomePageViewModel home(library);
        Register(QStringLiteral("MediaHomePageViewModel"), &home);
        ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 640, 480));
        QQuickItem* shows = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return home.IsInitialized() && (shows = rowOf(QStringLiteral("Shows"))); }, 30000));
        ASSERT_TRUE(idle(home));
        auto* retry = shows->findChild<QQuickItem*>(QStringLiteral("rowRetry"));
        auto* text = shows->findChild<QQuickItem*>(QStringLiteral("rowFailureText"));
        ASSERT_TRUE(retry && text);
        EXPECT_TRUE(retry->isVisible());
        EXPECT_EQ(text->property("text").toString(), ResourceToolkit::Text(StringNames::RowLoadFailed));
        EXPECT_FALSE(rowOf(QStringLiteral("Films"))->findChild<QQuickItem*>(QStringLiteral("rowRetry"))->isVisible());
        // Neither Show all nor the arrows on the failed row; the others keep theirs.
        auto showing = [](QQuickItem* row, const char* name) {
            auto* control = row->findChild<QQuickItem*>(QString::fromLatin1(name));
            return control && control->isVisible();
        };
        for (auto* name : {"linkButton", "scrollLeftButton", "scrollRightButton"}) {
            EXPECT_FALSE(showing(shows, name)) << name;
            EXPECT_TRUE(showing(rowOf(QStringLiteral("Films")), name)) << name;
        }
        EXPECT_FALSE(home.IsFailed());
        if (!shot) {
            for (auto [w, h] : {std::pair{640, 480}, {1600, 1000}}) {
                Resize(w, h);
                auto* view = Find("view");
                auto scene = shows->mapRectToScene(QRectF(0, 0, shows->width(), shows->height()));
                view->setProperty("contentY", std::max(0.0, view->property("contentY").toReal() + scene.top() - 40));
                QCoreApplication::processEvents();
                Shot("home-library-row-failed-" + Name() + "-" + std::to_string(w) + "x" + std::to_string(h), false);
            }
            Resize(640, 480);
            shot = true;
        }
        ServeHome();
        // Scrolled to until the laid-out list shows it: the list places its rows (and may move back
        // to its top) on its next layout pass.
        auto* view = Find("view");
        ASSERT_TRUE(WaitUntil([&] {
            rz::test::WaitLaidOut(*window);
            auto at = retry->mapRectToScene(QRectF(0, 0, retry->width(), retry->height()));
            if (QRectF(0, 0, window->width(), window->height()).contains(at)) return true;
            view->setProperty("contentY", std::max(0.0, view->property("contentY").toReal() + at.top() - 100));
            return false;
        }));
        click(retry);
        ASSERT_TRUE(WaitUntil([&] {
            auto* row = home.Sections()->Count() == 3 ? home.Sections()->ItemAt<MediaCollectionSectionViewModel>(1) : nullptr;
            return row && !row->IsFailed() && row->Items()->Count() > 0 && !retry->isVisible();
        }, 30000));
        EXPECT_TRUE(shows->findChild<QQuickItem*>(QStringLiteral("rowList"))->isVisible());
        for (auto* name : {"linkButton", "scrollLeftButton", "scrollRightButton"}) {
            auto* control = shows->findChild<QQuickItem*>(QString::fromLatin1(name));
            EXPECT_TRUE(control && control->isVisible()) << name;
        }
    }

    // The libraries and the suggestions fail: their rows say so; one Try again loads both.
    window.reset();
    ServeHome([this, paths](const SeenRequest& r) { return r.Path == paths.Views || r.Value(paths.SortBy) == "Random"; });
    MediaHomePageViewModel home(library);
    Register(QStringLiteral("MediaHomePageViewModel"), &home);
    ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 640, 480));
    ASSERT_TRUE(WaitUntil([&] { return home.IsInitialized() && Find("collectionRow") && Find("recommendRow"); }, 30000));
    ASSERT_TRUE(idle(home));
    EXPECT_FALSE(Find("recommendSection"));
    auto* tilesRetry = Find("collectionRow")->findChild<QQuickItem*>(QStringLiteral("rowRetry"));
    ASSERT_TRUE(tilesRetry && tilesRetry->isVisible());
    ASSERT_TRUE(Find("recommendRow")->findChild<QQuickItem*>(QStringLiteral("rowRetry"))->isVisible());
    for (auto [w, h] : {std::pair{640, 480}, {1600, 1000}}) {
        Resize(w, h);
        Shot("home-tiles-failed-" + Name() + "-" + std::to_string(w) + "x" + std::to_string(h), false);
    }
    Resize(640, 480);
    ServeHome();
    click(Find("recommendRow")->findChild<QQuickItem*>(QStringLiteral("rowRetry")));
    ASSERT_TRUE(WaitUntil([&] {
        return !home.IsCollectionsFailed() && !home.IsRecommendFailed() && home.Collections()->Count() == 3 &&
               Find("recommendSection") && !Find("recommendRow");
    }, 30000));
    EXPECT_FALSE(tilesRetry->isVisible());
}

// The full list of favourite episodes asks for the next page while its first does not fill the window;
// the people list without favourites says so and shows no loading state.
TEST_P(HomePagesViewTest, TheFullFavouriteListsFillTheWindowAndSayWhenEmpty) {
    auto paths = HomePathsOf(std::get<0>(GetParam()));
    library->Fake().Route("GET", paths.Items, [this](const SeenRequest& r) {
        int start = std::stoi(r.Value(IsEmby() ? "StartIndex" : "startIndex"));
        std::vector<std::string> items;
        for (int i = start; i < std::min(start + 50, 60); ++i)
            items.push_back(Rich(i, "Episode", R"("SeriesName":"Show","ParentIndexNumber":1,"IndexNumber":)" +
                                                    std::to_string(i + 1)));
        return Answer{200, ItemsReply(items)};
    });
    library->Fake().Route("GET", paths.Persons, Answer{200, ItemsReply({})});
    MediaFavoriteListViewModel episodes(library, MediaFavoriteListViewModel::Kind::Episodes);
    MediaFavoriteListViewModel people(library, MediaFavoriteListViewModel::Kind::People);
    Register(QStringLiteral("MediaFavoriteEpisodePageViewModel"), &episodes);
    Register(QStringLiteral("MediaFavoritePeoplePageViewModel"), &people);

    ASSERT_TRUE(Load(QStringLiteral("MediaFavoriteEpisodePage"), 2560, 1440));
    ASSERT_TRUE(WaitUntil([&] { return episodes.Items()->Count() == 60; }));
    auto starts = [&] {
        std::vector<std::string> out;
        for (const auto& r : library->Fake().Requests())
            if (r.Path == paths.Items) out.push_back(r.Value(IsEmby() ? "StartIndex" : "startIndex"));
        return out;
    };
    EXPECT_EQ(starts(), (std::vector<std::string>{"0", "50"}));
    EXPECT_FALSE(Find("empty"));
    EXPECT_FALSE(Find("loading"));
    // A cover shows once its picture came.
    EXPECT_TRUE(WaitUntil([&] { return !FindAll("cover").empty(); }));
    // At the end of the list no further page is asked for.
    WaitUntil([] { return false; }, 800);
    EXPECT_EQ(starts().size(), 2u);

    ASSERT_TRUE(Load(QStringLiteral("MediaFavoritePeoplePage"), 1120, 740));
    ASSERT_TRUE(WaitUntil([&] { return people.IsNoItems() && Find("empty"); }));
    EXPECT_FALSE(Find("loading"));
}

// A hovered card lifts out of its place: the first card of each list, at the list's top, stays whole
// inside what the page shows, on the smallest window and a large one.
TEST_P(HomePagesViewTest, TheFirstCardOfEachListLiftsInsideIt) {
    struct Case {
        const char* Page;
        // The view whose first cell holds the card; a row's view is its "rowList".
        const char* List;
        bool Favorites;  // the favourites' answers, else the home page's
    };
    for (const auto& c : std::vector<Case>{
             {"MediaHomePage", "carousel", false},
             {"MediaHomePage", "historyRow", false},
             {"MediaFavoritesPage", "movieRow", true},
             {"MediaFavoriteEpisodePage", "grid", true},
         }) {
        for (auto [w, h] : {std::pair{640, 480}, {1120, 740}}) {
            SCOPED_TRACE(std::string(c.Page) + " " + c.List + " " + std::to_string(w));
            ForgetPictures();
            if (c.Favorites) ServeFavorites();
            else ServeHome();
            std::unique_ptr<QObject> viewModel;
            const QString page = QString::fromLatin1(c.Page);
            if (page == "MediaHomePage") viewModel = std::make_unique<MediaHomePageViewModel>(library);
            else if (page == "MediaFavoritesPage") viewModel = std::make_unique<MediaFavoritesPageViewModel>(library);
            else viewModel = std::make_unique<MediaFavoriteListViewModel>(library, MediaFavoriteListViewModel::Kind::Episodes);
            Register(page + "ViewModel", viewModel.get());
            ASSERT_TRUE(Load(page, w, h));
            QQuickItem* card = nullptr;
            ASSERT_TRUE(WaitUntil([&] {
                auto* list = Find(c.List);
                if (list && !list->inherits("QQuickItemView")) list = list->findChild<QQuickItem*>(QStringLiteral("rowList"));
                QQuickItem* cell = nullptr;
                if (list) QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, cell), Q_ARG(int, 0));
                card = cell ? rz::test::FirstCardIn(cell) : nullptr;
                return card && card->height() > 0 && CoversSettled() && QQuickTest::qWaitForPolish(window.get(), 0);
            }, 20000));
            // A row below the window's foot comes into view first.
            if (auto* view = Find("view"); view && view->inherits("QQuickFlickable")) {
                const double below = rz::test::SceneRectOf(*card).bottom() - window->height() + 8;
                if (below > 0) view->setProperty("contentY", view->property("contentY").toReal() + below);
                ASSERT_TRUE(WaitUntil([&] { return rz::test::SceneRectOf(*card).bottom() <= window->height(); }));
            }
            const auto lifted = rz::test::HoverUntilLifted(*window, *card);
            ASSERT_TRUE(lifted) << "never lifted";
            const QRectF shown = rz::test::ShownArea(*card);
            EXPECT_GE(lifted->top(), shown.top() - 0.5) << "card at " << lifted->top() << ", shown from " << shown.top();
            Shot("lifted-" + Name() + "-" + c.Page + "-" + c.List + "-" + std::to_string(w), false);
            CloseWindow();
        }
    }
}

// The rows make their cards once the suggestions' covers have come, so that making them does not hold
// back the first pictures shown: while those covers are held at the server the rows have no cards,
// and they fill once the covers come; without suggestions at once; with the covers held for good,
// a little later all the same.
TEST_P(HomePagesViewTest, TheRowsMakeTheirCardsOnceTheSuggestionsCoversHaveCome) {
    const struct {
        const char* name;
        bool suggestions;
        bool coversCome;
    } cases[] = {{"the covers come", true, true}, {"no suggestions", false, false}, {"the covers never come", true, false}};
    auto root = IsEmby() ? std::string("/emby") : std::string();
    auto cardsOf = [&](const char* row) {
        auto* list = Find(row) ? Find(row)->findChild<QQuickItem*>(QStringLiteral("rowList")) : nullptr;
        return list ? list->property("count").toInt() : -1;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetPictures();
        // Shared with the server's handlers, which may outlive the case.
        auto held = std::make_shared<rz::test::Gate>();
        auto asked = std::make_shared<std::atomic<int>>(0);
        for (int i = 140; i < 148; ++i)
            library->Fake().Route("GET", root + "/Items/" + ItemId(i) + "/Images/Backdrop",
                                  [held, asked, picture = Picture(i, 640, 360)](const SeenRequest&) {
                                      ++*asked;
                                      held->Wait();
                                      return Answer{200, picture, "image/png"};
                                  });
        library->Settings().WriteLocalSetting("IsRecommendEnabled", c.suggestions);
        ServeHome();
        MediaHomePageViewModel home(library);
        Register(QStringLiteral("MediaHomePageViewModel"), &home);
        ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 1120, 740));
        ASSERT_TRUE(WaitUntil([&] { return !home.IsLoading() && home.History()->Count() == 9 && Find("historyRow"); }));
        if (c.suggestions) {
            ASSERT_TRUE(WaitUntil([&] { return *asked > 0; }));
            EXPECT_EQ(cardsOf("historyRow"), 0) << "the rows wait for the suggestions' covers";
            EXPECT_LE(cardsOf("sectionRow"), 0) << "a row shown, if any, has no cards";
        }
        if (c.coversCome) held->Open();
        ASSERT_TRUE(WaitUntil([&] { return cardsOf("historyRow") == 9 && cardsOf("sectionRow") > 0; }, 15000))
            << cardsOf("historyRow");
        held->Open();
        CloseWindow();
    }
    library->Settings().WriteLocalSetting("IsRecommendEnabled", true);
}

// The frame that shows the suggestions' covers is drawn before the rows make their cards, which would
// hold it back: a frame synced after those covers had all come was on the screen when continue
// watching began making its cards, and the rows still fill.
TEST_P(HomePagesViewTest, TheSuggestionsCoversAreDrawnBeforeTheRowsMakeTheirCards) {
    ForgetPictures();
    ServeHome();
    MediaHomePageViewModel home(library);
    Register(QStringLiteral("MediaHomePageViewModel"), &home);
    ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 1120, 740));
    // Frames synced and swapped, counted on the render thread as they happen.
    std::atomic<int> synced{0}, swapped{0};
    QObject::connect(window.get(), &QQuickWindow::beforeSynchronizing, window.get(), [&] { ++synced; },
                     Qt::DirectConnection);
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, window.get(), [&] { ++swapped; }, Qt::DirectConnection);
    // The frames synced when the suggestions' covers had come, and those swapped when continue
    // watching began making its cards (-1: not yet).
    int syncedAtCovers = -1, swappedAtCards = -1;
    SignalHook coversCame, cardsMade;
    QObject* suggestions = nullptr;
    QObject* row = nullptr;
    coversCame.Call = [&] {
        if (syncedAtCovers < 0 && suggestions->property("picturesSettled").toBool()) syncedAtCovers = synced;
    };
    cardsMade.Call = [&] {
        if (swappedAtCards < 0 && row->property("cardsMade").toBool()) swappedAtCards = swapped;
    };
    // Both are watched from when the suggestions have come, before their covers come (the section is
    // made before, empty, while the page loads).
    ASSERT_TRUE(WaitUntil([&] {
        auto* loader = Find("recommendSection");
        auto* section = loader ? loader->property("item").value<QObject*>() : nullptr;
        if (!section || section->property("count").toInt() == 0 || !Find("historyRow")) return false;
        suggestions = section;
        row = Find("historyRow");
        QQmlProperty(suggestions, QStringLiteral("picturesSettled")).connectNotifySignal(&coversCame, SLOT(fire()));
        QQmlProperty(row, QStringLiteral("cardsMade")).connectNotifySignal(&cardsMade, SLOT(fire()));
        return true;
    }));
    ASSERT_FALSE(suggestions->property("picturesSettled").toBool()) << "the covers are not in yet";
    ASSERT_TRUE(WaitUntil([&] { return swappedAtCards >= 0; }));
    ASSERT_GE(syncedAtCovers, 0) << "the suggestions' covers come before the cards";
    EXPECT_GT(swappedAtCards, syncedAtCovers) << "the frame that shows the covers is drawn first";
    // The rows fill and show their pictures.
    ASSERT_TRUE(WaitUntil([&] { return FindAll("recordCard").size() > 0 && CoversSettled(); }));
    EXPECT_GT(ExpectEachCoverShowsItsOwnPicture(), 4);
}

// The suggestions' section is made while the first load waits for the server, out of sight behind the
// loading ring, and is the one that shows them when they come; with the suggestions off there is none.
TEST_P(HomePagesViewTest, TheSuggestionsSectionIsMadeWhileThePageWaitsForThem) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "suggestions on" : "suggestions off");
        auto held = std::make_shared<rz::test::Gate>();
        struct OpenAtEnd {
            std::shared_ptr<rz::test::Gate> gate;
            ~OpenAtEnd() { gate->Open(); }
        } openAtEnd{held};
        library->Settings().WriteLocalSetting("IsRecommendEnabled", enabled);
        // The library list and the suggestions wait: the first load lasts until the gate opens (off,
        // continue watching, which does not wait, ends it).
        ServeHome([held](const SeenRequest&) {
            held->Wait();
            return false;
        });
        MediaHomePageViewModel home(library);
        Register(QStringLiteral("MediaHomePageViewModel"), &home);
        ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 1120, 740));
        // Found shown or not (Find sees only what shows).
        auto any = [&](const char* name) { return window->findChild<QQuickItem*>(QLatin1String(name)); };
        auto shows = [&](const char* name) { return any(name) && any(name)->isVisible(); };
        auto sectionOf = [&] { return any("recommendSection")->property("item").value<QObject*>(); };
        QPointer<QObject> early;
        if (enabled) {
            ASSERT_TRUE(WaitUntil([&] { return sectionOf() != nullptr; })) << "made while the page loads";
            early = sectionOf();
            EXPECT_TRUE(home.IsLoading());
            EXPECT_TRUE(shows("loading"));
            EXPECT_FALSE(shows("view")) << "nothing of the page shows yet";
        }
        held->Open();
        ASSERT_TRUE(WaitUntil([&] { return !home.IsLoading() && shows("view"); }));
        if (enabled) {
            ASSERT_TRUE(WaitUntil([&] { return sectionOf() && sectionOf()->property("count").toInt() == 5; }));
            EXPECT_EQ(sectionOf(), early.data()) << "the section made early shows the suggestions";
            EXPECT_TRUE(shows("recommendSection"));
            EXPECT_TRUE(WaitUntil([&] { return sectionOf()->property("picturesSettled").toBool(); }));
        } else {
            EXPECT_TRUE(WaitUntil([&] { return !sectionOf(); }));
            EXPECT_FALSE(shows("recommendSection"));
            EXPECT_TRUE(WaitUntil([&] { return home.History()->Count() == 9; }));
        }
        CloseWindow();
    }
    library->Settings().WriteLocalSetting("IsRecommendEnabled", true);
}

// A suggestion's caption lies on a shade drawn into its backdrop as it is decoded: its lower part is
// darker in the window's pixels while no translucent layer lies over the card; a suggestion without
// a picture has the same shade over its placeholder.
TEST_P(HomePagesViewTest, TheSuggestionsShadeUnderTheirCaptionsIsDrawnIntoTheirBackdrops) {
    ForgetPictures();
    ServeHome();
    const auto root = IsEmby() ? std::string("/emby") : std::string();
    const int failing = 146;  // one of the three beside the carousel
    library->Fake().Route("GET", root + "/Items/" + ItemId(failing) + "/Images/Backdrop", Answer{404, "{}"});
    MediaHomePageViewModel home(library);
    Register(QStringLiteral("MediaHomePageViewModel"), &home);
    ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 1280, 800));
    std::vector<QQuickItem*> cards;
    ASSERT_TRUE(WaitUntil([&] {
        cards.clear();
        for (auto* name : {"topItem", "leftItem", "rightItem"})
            if (auto* card = Find(name); card && card->findChild<QQuickItem*>(QStringLiteral("cover")))
                cards.push_back(card);
        bool settled = cards.size() == 3;
        for (auto* card : cards)
            settled = settled && card->property("coverSettled").toBool();
        return settled;
    }));
    (void)window->grabWindow();  // lays out what it shows
    const QImage shot = window->grabWindow();
    int pictured = 0, bare = 0;
    for (auto* card : cards) {
        auto* entry = card->property("item").value<QObject*>();
        ASSERT_NE(entry, nullptr);
        const int n = NumberOf(entry->property("id").toString());
        auto* cover = card->findChild<QQuickItem*>(QStringLiteral("cover"));
        auto* shade = card->findChild<QQuickItem*>(QStringLiteral("captionShade"));
        ASSERT_NE(shade, nullptr);
        SCOPED_TRACE("item " + std::to_string(n));
        if (n == failing) {
            ++bare;
            EXPECT_FALSE(cover->isVisible());
            EXPECT_TRUE(shade->isVisible()) << "the shade lies over the placeholder";
            continue;
        }
        ++pictured;
        EXPECT_TRUE(cover->isVisible());
        EXPECT_FALSE(shade->isVisible()) << "no translucent layer over the picture";
        // At the right, clear of the caption: as it came above 30 % of the card, darkened at its foot
        // (73 % black at 90 % of its height).
        const QRectF box = cover->mapRectToScene(QRectF(0, 0, cover->width(), cover->height()));
        auto at = [&](double y) {
            return shot.pixelColor(QPointF(box.left() + box.width() * 0.9, box.top() + box.height() * y).toPoint() *
                                   shot.devicePixelRatio());
        };
        const QColor expected = PictureColor(n);
        EXPECT_NEAR(at(0.2).red(), expected.red(), 8);
        EXPECT_NEAR(at(0.9).red(), expected.red() * 0.27, 10);
        EXPECT_NEAR(at(0.9).green(), expected.green() * 0.27, 10);
    }
    EXPECT_EQ(pictured, 2);
    EXPECT_EQ(bare, 1);
}

// Many pictures load at once over few connections; each card draws its own, not another card's, and
// none stays unloaded.
TEST_P(HomePagesViewTest, EveryCardDrawsItsOwnPicture) {
    ServeHome();
    MediaHomePageViewModel home(library);
    Register(QStringLiteral("MediaHomePageViewModel"), &home);
    ASSERT_TRUE(Load(QStringLiteral("MediaHomePage"), 2560, 1440));
    ASSERT_TRUE(WaitUntil([&] { return home.IsInitialized() && FindAll("sectionRow").size() == 3u; }));
    // The view settles: every asked picture has come and the grab shows it.
    WaitUntil([&] { return false; }, 1500);
    ASSERT_TRUE(WaitUntil([&] { return CoversSettled(); }));
    WaitUntil([&] { return false; }, 300);
    EXPECT_GT(ExpectEachCoverShowsItsOwnPicture(), 12);
    CloseWindow();

    ServeFavorites();
    MediaFavoritesPageViewModel favorites(library);
    Register(QStringLiteral("MediaFavoritesPageViewModel"), &favorites);
    ASSERT_TRUE(Load(QStringLiteral("MediaFavoritesPage"), 2560, 1440));
    ASSERT_TRUE(WaitUntil([&] { return favorites.IsInitialized() && Find("peopleRow"); }));
    WaitUntil([&] { return false; }, 1500);
    ASSERT_TRUE(WaitUntil([&] { return CoversSettled(); }));
    WaitUntil([&] { return false; }, 300);
    EXPECT_GT(ExpectEachCoverShowsItsOwnPicture(), 20);
}

// The menus made under an object: its children's and its items' (a delegate is no QObject child).
std::vector<QObject*> MenusUnder(QObject* root) {
    std::vector<QObject*> out;
    std::set<QObject*> seen;
    std::vector<QObject*> open{root};
    while (!open.empty()) {
        auto* object = open.back();
        open.pop_back();
        if (!seen.insert(object).second) continue;
        if (object->inherits("QQuickMenu")) out.push_back(object);
        for (auto* child : object->children()) open.push_back(child);
        if (auto* item = qobject_cast<QQuickItem*>(object))
            for (auto* child : item->childItems()) open.push_back(child);
    }
    return out;
}

QRectF SceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// The cards' menus in one language: the servers differ in the calls the marks make.
class CardMenuViewTest : public HomePagesViewTest {
protected:
    ~CardMenuViewTest() override {
        window.reset();
        rz::test::DrainEvents();
    }

    // Serves the page, gives it its view model and shows it (`framed` as Load's); `alter` changes
    // what the server answers before the page asks.
    QQuickItem* Show(const std::string& page, int width, int height, bool framed = false,
                     const std::function<void()>& alter = {}) {
        window.reset();
        for (const auto& name : registered) kit::ViewModels::Unregister(name);
        registered.clear();
        if (page == "MediaHomePage") {
            ServeHome();
            model = std::make_unique<MediaHomePageViewModel>(library);
        } else {
            ServeFavorites();
            if (page == "MediaFavoritesPage")
                model = std::make_unique<MediaFavoritesPageViewModel>(library);
            else
                model = std::make_unique<MediaFavoriteListViewModel>(library, page == "MediaFavoritePeoplePage"
                                                                                  ? MediaFavoriteListViewModel::Kind::People
                                                                                  : MediaFavoriteListViewModel::Kind::Episodes);
        }
        if (alter) alter();
        Register(QString::fromStdString(page + "ViewModel"), model.get());
        return Load(QString::fromStdString(page), width, height, framed);
    }
    // The first card of the QML type under the container that the window shows whole, the page
    // scrolled to bring the container into view.
    QQuickItem* ShownCard(QQuickItem* container, const char* type) {
        if (auto* view = Find("view"); view && !QRectF(0, 0, window->width(), window->height()).contains(SceneRect(container))) {
            const qreal end = std::max(0.0, view->property("contentHeight").toReal() - view->height());
            const qreal y = view->property("contentY").toReal() + SceneRect(container).top() - SceneRect(view).top();
            view->setProperty("contentY", std::min(end, y));
        }
        const QByteArray prefix = QByteArray(type) + "_QML";
        const QRectF shownArea(0, 0, window->width(), window->height());
        QQuickItem* best = nullptr;
        std::vector<QQuickItem*> open{container};
        while (!open.empty()) {
            auto* item = open.back();
            open.pop_back();
            if (!item->isVisible()) continue;
            for (auto* child : item->childItems()) open.push_back(child);
            if (!QByteArray(item->metaObject()->className()).startsWith(prefix) || !item->property("item").value<QObject*>())
                continue;
            QRectF shown = SceneRect(item) & shownArea;
            for (auto* up = item->parentItem(); up; up = up->parentItem())
                if (up->clip()) shown &= SceneRect(up);
            if (shown != SceneRect(item)) continue;
            if (!best || std::pair(SceneRect(item).top(), SceneRect(item).left()) <
                             std::pair(SceneRect(best).top(), SceneRect(best).left()))
                best = item;
        }
        return best;
    }
    // The shown entry of the menu with the text.
    static QQuickItem* Entry(QObject* menu, const QString& text) {
        for (int i = 0; i < menu->property("count").toInt(); ++i) {
            QQuickItem* entry = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
            if (entry && entry->isVisible() && entry->height() > 0 && entry->property("text").toString() == text)
                return entry;
        }
        return nullptr;
    }
    // The item keeps its place in the window for a tenth of a second (a menu's opening transition is over).
    bool Settled(const QQuickItem* item) {
        QElapsedTimer still;
        still.start();
        QRectF last = SceneRect(item);
        return WaitUntil([&] {
            if (SceneRect(item) != last) last = SceneRect(item), still.restart();
            return still.elapsed() >= 100;
        }, 3000);
    }
    std::string MarkPath(bool favorite, int n) const {
        if (IsEmby()) return "/emby/Users/" + kUserId + (favorite ? "/FavoriteItems/" : "/PlayedItems/") + ItemId(n);
        return (favorite ? "/UserFavoriteItems/" : "/UserPlayedItems/") + ItemId(n);
    }
    int Sent(const std::string& method, const std::string& path) const {
        auto requests = library->Fake().Requests();
        return int(std::count_if(requests.begin(), requests.end(),
                                 [&](const SeenRequest& r) { return r.Method == method && r.Path == path; }));
    }

    std::unique_ptr<QObject> model;
};

// Each kind of card, where the pages show it, makes its menu the first time it is asked for: a row or
// grid holds no menu until then; a right click makes it and opens it at the pointer, a second right
// click and the menu key open the same one (Escape gives the focus back to the card), and an entry
// chosen reaches the server.
TEST_P(CardMenuViewTest, ACardMakesItsMenuWhenFirstAskedFor) {
    struct Case {
        const char* type;
        const char* page;
        const char* container;
        int width, height;
        bool favorite;  // the entry chosen marks a favourite, else played
    };
    const Case cases[] = {
        {"RecordCard", "MediaHomePage", "historyRow", 640, 480, false},
        {"RecordCard", "MediaHomePage", "historyRow", 1600, 1000, false},
        {"RecommendCard", "MediaHomePage", "recommendSection", 640, 480, true},
        {"RecommendCard", "MediaHomePage", "recommendSection", 1600, 1000, true},
        {"EpisodeCard", "MediaFavoritesPage", "episodeRow", 1600, 1000, false},
        {"EpisodeCard", "MediaFavoriteEpisodePage", "grid", 640, 480, false},
        {"PeopleCard", "MediaFavoritesPage", "peopleRow", 640, 480, true},
        {"PeopleCard", "MediaFavoritePeoplePage", "grid", 1600, 1000, true},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.type) + " " + c.page + " " + std::to_string(c.width);
        SCOPED_TRACE(name);
        Show(c.page, c.width, c.height);
        QQuickItem *container = nullptr, *card = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (container = Find(c.container)) && (card = ShownCard(container, c.type)); }));
        // Clicked where it stands once the page has laid out what landed (a loaded machine lays out late).
        ASSERT_TRUE(Settled(card)) << "the card keeps moving";
        // The suggestions hold still as under the pointer.
        if (auto* section = container->property("item").value<QQuickItem*>(); section && std::string(c.container) == "recommendSection")
            QMetaObject::invokeMethod(section, "setPointerInside", Q_ARG(QVariant, true));
        QObject* item = card->property("item").value<QObject*>();
        const int n = NumberOf(item->property("id").toString());
        ASSERT_GE(n, 0);
        EXPECT_TRUE(MenusUnder(container).empty()) << MenusUnder(container).size() << " menus before any was asked for";

        // Opened at the pointer (or moved into the window where it does not fit there), the same menu each time.
        QObject* menu = nullptr;
        auto openAt = [&](QPointF at, const std::function<void()>& ask) {
            ask();
            if (!WaitUntil([&] {
                    auto made = MenusUnder(card);
                    return made.size() == 1 && made[0]->property("opened").toBool();
                })) {
                ADD_FAILURE() << "no menu opened; " << MenusUnder(card).size() << " made";
                return false;
            }
            if (menu) {
                EXPECT_EQ(MenusUnder(card)[0], menu) << "made again";
            }
            menu = MenusUnder(card)[0];
            EXPECT_EQ(MenusUnder(container).size(), 1u);
            EXPECT_TRUE(library->Opened.empty() && library->Played.empty()) << "the menu's button opened the item too";
            auto* background = menu->property("background").value<QQuickItem*>();
            if (!background || !Settled(background)) {
                ADD_FAILURE() << "the menu does not settle";
                return false;
            }
            // A menu pushed up against the window's foot ends there give or take a rounding of the
            // card's animated lift (272.00000000004 + 208 against 480).
            const QRectF rect = SceneRect(background), area(0, 0, window->width(), window->height());
            EXPECT_TRUE(area.adjusted(-0.01, -0.01, 0.01, 0.01).contains(rect)) << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
            // The card's lift (on hover, less on press) animates while the menu places itself, and
            // the menu stays where it last did: its top lies within the lift of the point asked for,
            // give or take the click's whole pixels.
            const QPointF wanted = card->parentItem()->mapToScene(card->position() + at);
            const qreal lift = -QQmlExpression(qmlContext(card), card, QStringLiteral("KitLayout.cardShadowState(false, true).translateY"))
                                    .evaluate()
                                    .toReal();
            if (area.contains(QRectF(wanted, rect.size()))) {
                EXPECT_NEAR(rect.x(), wanted.x(), 2);
                EXPECT_GE(rect.y(), wanted.y() - lift - 1);
                EXPECT_LE(rect.y(), wanted.y() + 1);
            }
            return true;
        };
        auto rightClick = [&](QPointF at) {
            return [this, card, at] { QTest::mouseClick(window.get(), Qt::RightButton, {}, card->mapToScene(at).toPoint()); };
        };
        auto close = [&] {
            QTest::keyClick(window.get(), Qt::Key_Escape);
            ASSERT_TRUE(WaitUntil([&] { return !menu->property("visible").toBool(); }));
        };
        const QPointF middle(card->width() / 2, card->height() / 2), corner(card->width() / 4, card->height() / 4);
        ASSERT_TRUE(openAt(middle, rightClick(middle)));
        Shot("card-menu-" + Name() + "-" + c.type + "-" + c.page + "-" + std::to_string(c.width) + "x" +
                 std::to_string(c.height),
             false);
        close();
        ASSERT_TRUE(openAt(corner, rightClick(corner)));
        close();
        // The menu key opens it beside the card's left edge, half way down: the card's row, grid or
        // carousel has the keyboard, on this card (its current one), and hands the key to it.
        card->forceActiveFocus(Qt::TabFocusReason);
        auto keyboardOnCard = [&] {
            auto* focus = window->activeFocusItem();
            return focus && (focus == card || focus->isAncestorOf(card)) && container->isAncestorOf(focus);
        };
        ASSERT_TRUE(WaitUntil(keyboardOnCard));
        const qreal indent = QQmlExpression(qmlContext(card), card, QStringLiteral("Theme.spacingLarge")).evaluate().toReal();
        ASSERT_GT(indent, 0);
        ASSERT_TRUE(openAt(QPointF(indent, card->height() / 2), [&] { QTest::keyClick(window.get(), Qt::Key_Menu); }));
        close();
        EXPECT_TRUE(WaitUntil(keyboardOnCard)) << "the focus back on the card";

        // The mark the entry sets reaches the server and shows on the card.
        const std::string path = MarkPath(c.favorite, n);
        library->Fake().Route("POST", path, Answer{200, c.favorite ? R"({"Played":false,"IsFavorite":true})"
                                                                   : R"({"Played":true,"IsFavorite":false})"});
        const int sent = Sent("POST", path);  // an earlier case may have marked the same item
        ASSERT_TRUE(openAt(middle, rightClick(middle)));
        auto* entry = Entry(menu, ResourceToolkit::Text(c.favorite ? StringNames::MarkAsFavorite : StringNames::MarkAsPlayed));
        ASSERT_TRUE(entry);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, SceneRect(entry).center().toPoint());
        EXPECT_TRUE(WaitUntil([&] { return Sent("POST", path) == sent + 1; }));
        EXPECT_TRUE(WaitUntil([&] { return item->property(c.favorite ? "isFavorited" : "isPlayed").toBool(); }));
        EXPECT_TRUE(WaitUntil([&] { return !menu->property("visible").toBool(); }));
        EXPECT_EQ(MenusUnder(container).size(), 1u);
    }
}

// Where the keyboard stands on the pages of cards, walked with key events through the window.
class KeyboardPlaceViewTest : public CardMenuViewTest {
protected:
    // The stop of Tab (a row, a grid, a button) that holds the window's focus.
    QQuickItem* FocusStop() const {
        for (auto* item = window->activeFocusItem(); item; item = item->parentItem())
            if (item->activeFocusOnTab()) return item;
        return nullptr;
    }
    // Tab, a bounded number of times, until the item holds the focus.
    bool TabTo(QQuickItem* item) {
        for (int i = 0; i < 40 && !item->hasActiveFocus(); ++i) QTest::keyClick(window.get(), Qt::Key_Tab);
        return item->hasActiveFocus();
    }
    // The part of the window the view shows.
    QRectF Shown(QQuickItem* view) const {
        QRectF shown = SceneRect(view) & QRectF(0, 0, window->width(), window->height());
        for (auto* up = view->parentItem(); up; up = up->parentItem())
            if (up->clip()) shown &= SceneRect(up);
        return shown.adjusted(-1, -1, 1, 1);
    }
    QQuickItem* Cell(QQuickItem* view, int index) const {
        QQuickItem* cell = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, cell), Q_ARG(int, index));
        return cell;
    }
    int Current(QQuickItem* view) const { return view->property("currentIndex").toInt(); }
    // The view's current card shows whole, with the one ring of the window on it (the ring follows the
    // card a frame later).
    bool MarkedInView(QQuickItem* view) const {
        auto* current = view->property("currentItem").value<QQuickItem*>();
        auto rings = FindAll("keyboardRing");
        return current && Shown(view).contains(SceneRect(current)) && rings.size() == 1 &&
               view->isAncestorOf(rings.front()) && Shown(view).contains(SceneRect(rings.front())) &&
               QLineF(SceneRect(rings.front()).center(), SceneRect(current).center()).length() < 1;
    }
    // The view's current card is the first that shows whole: the one before it does not.
    bool FirstWholeIsCurrent(QQuickItem* view) const {
        const int index = Current(view);
        auto* before = index > 0 ? Cell(view, index - 1) : nullptr;
        return MarkedInView(view) && (!before || !Shown(view).contains(SceneRect(before)));
    }
    // The page scrolled (as by the wheel) until the item shows whole in the window.
    void BringIntoView(QQuickItem* item) {
        auto* view = Find("view");
        if (!view) return;
        WaitUntil([&] {
            rz::test::WaitLaidOut(*window);
            const QRectF at = SceneRect(item), area = SceneRect(view);
            if (at.top() >= area.top() && at.bottom() <= area.bottom()) return true;
            const qreal end = std::max(0.0, view->property("contentHeight").toReal() - view->height());
            const qreal y = view->property("contentY").toReal() + at.top() - area.top() - 8;
            view->setProperty("contentY", std::clamp(y, 0.0, end));
            return false;
        }, 5000);
    }
    QQuickItem* Row(const char* name, const QString& title = {}) const {
        for (auto* row : FindAll(name))
            if (title.isEmpty() || row->property("title").toString() == title) return row;
        return nullptr;
    }
    // What the opened card's click reached: the pages it opened and the items it played.
    std::size_t Reached() const { return library->Opened.size() + library->Played.size(); }
};

// A row of Home or the favourites scrolled by its arrow button, then Tab: the keyboard comes in at
// the first card that shows whole, with its ring, and Right goes on from there; Enter opens that
// card. Another page shows, then Back (the page shown again takes the focus as the frame gives it):
// the keyboard is back on the opened card with its ring, Right and the menu key work there, and the
// next Tab goes on to the stop after the row, not back to the top of the page.
TEST_P(KeyboardPlaceViewTest, ARowScrolledByThePointerTakesTheKeyboardInViewAndBackReturnsToTheOpenedCard) {
    struct Case {
        const char* page;
        const char* row;
        const char* title;  // the row of this title, among rows of one name
        int width, height;
    };
    const Case cases[] = {{"MediaHomePage", "sectionRow", "Films", 640, 480},
                          {"MediaHomePage", "historyRow", "", 1600, 1000},
                          {"MediaFavoritesPage", "movieRow", "", 640, 480},
                          {"MediaFavoritesPage", "episodeRow", "", 1600, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.row + " " + std::to_string(c.width));
        auto* page = Show(c.page, c.width, c.height, true);
        ASSERT_TRUE(page);
        QQuickItem *row = nullptr, *list = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            row = Row(c.row, QString::fromLatin1(c.title));
            list = row ? row->findChild<QQuickItem*>(QStringLiteral("rowList")) : nullptr;
            return list && list->property("currentItem").value<QQuickItem*>() && list->property("count").toInt() > 6;
        }, 30000));
        page->forceActiveFocus();
        // The pointer pages the row on by its arrow.
        BringIntoView(row);
        auto* right = row->findChild<QQuickItem*>(QStringLiteral("scrollRightButton"));
        ASSERT_TRUE(right);
        ASSERT_TRUE(WaitUntil([&] { return right->isEnabled(); }));
        rz::test::ClickLaidOut(*window, *right);
        ASSERT_TRUE(WaitUntil([&] { return !Shown(list).intersects(SceneRect(Cell(list, 0))); })) << "the row did not move";
        ASSERT_TRUE(Settled(Cell(list, 0)));
        EXPECT_EQ(Current(list), 0);

        ASSERT_TRUE(TabTo(list));
        EXPECT_TRUE(WaitUntil([&] { return FirstWholeIsCurrent(list); }, 3000)) << "at card " << Current(list);
        const int entered = Current(list);
        EXPECT_GT(entered, 0);
        QTest::keyClick(window.get(), Qt::Key_Right);
        EXPECT_EQ(Current(list), entered + 1) << "Right goes on from the card in view";
        EXPECT_TRUE(WaitUntil([&] { return MarkedInView(list); }, 3000));

        const int opened = Current(list);
        QObject* item = list->property("currentItem").value<QQuickItem*>()->property("item").value<QObject*>();
        ASSERT_TRUE(item);
        const auto reached = Reached();
        QTest::keyClick(window.get(), Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return Reached() > reached; }));
        if (!library->Opened.empty() && library->Opened.back().second.canConvert<MediaItem>()) {
            EXPECT_EQ(library->Opened.back().second.value<MediaItem>().Id, item->property("id").toString().toStdString());
        }

        // Another page takes the window's focus, and the frame hides this one; Back shows it again.
        auto* frame = page->parentItem();
        frame->setVisible(false);
        Find("headerButton")->forceActiveFocus();
        frame->setVisible(true);
        page->forceActiveFocus();
        ASSERT_TRUE(WaitUntil([&] { return list->hasActiveFocus(); })) << "the focus on " << FocusStop();
        EXPECT_EQ(Current(list), opened);
        EXPECT_TRUE(WaitUntil([&] { return MarkedInView(list); }, 3000)) << "the ring on the opened card";
        Shot("keys-back-" + Name() + "-" + c.page + "-" + std::to_string(c.width) + "x" + std::to_string(c.height), false);

        // The menu key opens the opened card's menu; Escape gives the keyboard back to the row.
        auto* card = list->property("currentItem").value<QQuickItem*>();
        QTest::keyClick(window.get(), Qt::Key_Menu);
        ASSERT_TRUE(WaitUntil([&] {
            auto menus = MenusUnder(card);
            return menus.size() == 1 && menus[0]->property("opened").toBool();
        })) << "the menu key opened no menu";
        QTest::keyClick(window.get(), Qt::Key_Escape);
        ASSERT_TRUE(WaitUntil([&] { return !MenusUnder(card)[0]->property("visible").toBool() && list->hasActiveFocus(); }));
        if (opened + 1 < list->property("count").toInt()) {
            QTest::keyClick(window.get(), Qt::Key_Right);
            EXPECT_EQ(Current(list), opened + 1);
            EXPECT_TRUE(WaitUntil([&] { return MarkedInView(list); }, 3000));
        }
        // Tab goes on below the row.
        auto* content = Find("view")->property("contentItem").value<QQuickItem*>();
        QTest::keyClick(window.get(), Qt::Key_Tab);
        auto* next = FocusStop();
        ASSERT_TRUE(next && next != list && content->isAncestorOf(next)) << "Tab left the page";
        EXPECT_GT(next->mapToItem(content, QPointF(0, 0)).y(), row->mapToItem(content, QPointF(0, 0)).y())
            << "Tab went up to " << next->objectName().toStdString();
    }
}

// A grid of favourites scrolled by the wheel, then Tab: the keyboard comes in at the first card that
// shows whole, Right and Down go on from there; the page keys scroll the grid away from its mark, and
// an arrow then marks the first card in view again.
TEST_P(KeyboardPlaceViewTest, AGridScrolledByTheWheelTakesTheKeyboardAtACardInView) {
    for (auto [width, height] : {std::pair{640, 480}, {1600, 1000}}) {
        SCOPED_TRACE(width);
        // Sixty episodes, fifty a page.
        auto* page = Show("MediaFavoriteEpisodePage", width, height, true, [this] {
            library->Fake().Route("GET", HomePathsOf(std::get<0>(GetParam())).Items, [this](const SeenRequest& r) {
                const int start = std::stoi(r.Value(IsEmby() ? "StartIndex" : "startIndex"));
                std::vector<std::string> items;
                for (int i = start; i < std::min(start + 50, 60); ++i)
                    items.push_back(Rich(i, "Episode", R"("SeriesName":"Show","ParentIndexNumber":1,"IndexNumber":)" +
                                                           std::to_string(i + 1)));
                return Answer{200, ItemsReply(items)};
            });
        });
        ASSERT_TRUE(page);
        QQuickItem* grid = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            grid = Find("grid");
            return grid && grid->property("count").toInt() >= 50 && Cell(grid, 0);
        }, 30000));
        page->forceActiveFocus();
        QTest::keyClick(window.get(), Qt::Key_Tab);  // out of the grid, to the header
        ASSERT_FALSE(grid->hasActiveFocus());
        rz::test::WaitLaidOut(*window);
        const QPointF middle = grid->mapToScene(QPointF(grid->width() / 2, grid->height() / 2));
        QElapsedTimer clock;
        clock.start();
        // The wheel turned until the first row of cards is out of sight, and the grid at rest.
        auto wheelOnFromTheTop = [&] {
            return WaitUntil([&] {
                if (!Shown(grid).intersects(SceneRect(Cell(grid, 0)))) return true;
                if (grid->property("moving").toBool()) return false;
                QWheelEvent wheel(middle, window->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                // The view takes the wheel's turns by their times.
                wheel.setTimestamp(ulong(clock.elapsed()) + 1);
                QCoreApplication::sendEvent(window.get(), &wheel);
                return false;
            }, 10000) && WaitUntil([&] { return !grid->property("moving").toBool(); });
        };
        ASSERT_TRUE(wheelOnFromTheTop()) << "the wheel did not scroll the grid";
        EXPECT_EQ(Current(grid), 0);

        ASSERT_TRUE(TabTo(grid));
        EXPECT_TRUE(WaitUntil([&] { return FirstWholeIsCurrent(grid); }, 3000)) << "at card " << Current(grid);
        const int entered = Current(grid);
        EXPECT_GT(entered, 0);
        const int columns = int(grid->width() / grid->property("cellWidth").toReal());
        QTest::keyClick(window.get(), Qt::Key_Right);
        if (columns > 1) {
            EXPECT_EQ(Current(grid), entered + 1);
        }
        EXPECT_TRUE(WaitUntil([&] { return MarkedInView(grid); }, 3000));
        // Home scrolls to the top and marks the first card; the wheel takes the grid away from it.
        QTest::keyClick(window.get(), Qt::Key_Home);
        EXPECT_EQ(Current(grid), 0);
        ASSERT_TRUE(wheelOnFromTheTop());
        QTest::keyClick(window.get(), Qt::Key_Down);
        EXPECT_TRUE(WaitUntil([&] { return FirstWholeIsCurrent(grid); }, 3000)) << "at card " << Current(grid);
        EXPECT_TRUE(grid->hasActiveFocus());
    }
}

// Try again of a failed row pressed by the keys: the row comes with its ring on its first card, the
// keyboard stays on it, and the next Tab goes on below it inside the page (the favourites' row hides
// for a moment between its failure and its cards). The suggestions' row goes as the carousel comes
// in its place: the keyboard goes on to the carousel.
TEST_P(KeyboardPlaceViewTest, TryAgainByTheKeysLeavesTheKeyboardOnTheRowThatCame) {
    auto paths = HomePathsOf(std::get<0>(GetParam()));
    struct Case {
        const char* page;
        const char* row;
        int width, height;
    };
    const Case cases[] = {{"MediaHomePage", "historyRow", 640, 480},
                          {"MediaFavoritesPage", "movieRow", 1600, 1000},
                          {"MediaHomePage", "recommendRow", 1600, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const bool home = std::string(c.page) == "MediaHomePage";
        const bool suggestions = std::string(c.row) == "recommendRow";
        auto* page = Show(c.page, c.width, c.height, true, [&] {
            if (suggestions) ServeHome([paths](const SeenRequest& r) { return r.Value(paths.SortBy) == "Random"; });
            else if (home) library->Fake().Route("GET", paths.Resume, Answer{500, "{}"});
            else ServeFavorites("Movie");
        });
        ASSERT_TRUE(page);
        QQuickItem *row = nullptr, *retry = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            row = Row(c.row);
            retry = row ? row->findChild<QQuickItem*>(QStringLiteral("rowRetry")) : nullptr;
            return retry && retry->isVisible();
        }, 30000));
        auto* command = home ? static_cast<MediaHomePageViewModel*>(model.get())->RefreshCommand()
                             : static_cast<MediaFavoritesPageViewModel*>(model.get())->RefreshCommand();
        ASSERT_TRUE(WaitUntil([&] { return !command->IsRunning(); }));
        page->forceActiveFocus();
        ASSERT_TRUE(TabTo(retry));
        if (home) ServeHome();
        else ServeFavorites();
        auto runs = std::make_shared<int>(0);
        QObject::connect(command, &kit::Command::isRunningChanged, window.get(), [runs] { ++*runs; });
        QTest::keyClick(window.get(), Qt::Key_Return);
        EXPECT_GT(*runs, 0) << "Return did not press Try again";
        if (suggestions) {
            QQuickItem* carousel = nullptr;
            ASSERT_TRUE(WaitUntil([&] { return (carousel = Find("carousel")) && !row->isVisible(); }, 30000));
            EXPECT_TRUE(WaitUntil([&] { return carousel->hasActiveFocus(); })) << "the focus on " << FocusStop();
            continue;
        }
        auto* list = row->findChild<QQuickItem*>(QStringLiteral("rowList"));
        ASSERT_TRUE(WaitUntil([&] { return list->isVisible() && list->property("currentItem").value<QQuickItem*>(); }, 30000));
        EXPECT_TRUE(WaitUntil([&] { return list->hasActiveFocus(); })) << "the focus left the row";
        EXPECT_TRUE(WaitUntil([&] { return MarkedInView(list); }, 3000));
        EXPECT_EQ(Current(list), 0);
        QTest::keyClick(window.get(), Qt::Key_Right);
        EXPECT_EQ(Current(list), 1);
        auto* content = Find("view")->property("contentItem").value<QQuickItem*>();
        QTest::keyClick(window.get(), Qt::Key_Tab);
        auto* next = FocusStop();
        ASSERT_TRUE(next && content->isAncestorOf(next)) << "Tab left the page";
        EXPECT_GT(next->mapToItem(content, QPointF(0, 0)).y(), row->mapToItem(content, QPointF(0, 0)).y());
        Shot("retry-keys-" + Name() + "-" + c.page + "-" + std::to_string(c.width), false);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, KeyboardPlaceViewTest,
                         ::testing::Combine(::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                                            ::testing::Values("en-US")),
                         [](const auto& info) { return std::string(core::EnumName(std::get<0>(info.param))); });

INSTANTIATE_TEST_SUITE_P(Servers, HomePagesViewTest,
                         ::testing::Combine(::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                                            ::testing::Values("en-US", "zh-CN")),
                         [](const auto& info) {
                             std::string lang = std::get<1>(info.param);
                             lang.erase(lang.find('-'), 1);
                             return std::string(core::EnumName(std::get<0>(info.param))) + "_" + lang;
                         });

INSTANTIATE_TEST_SUITE_P(Servers, HomeAtRestViewTest,
                         ::testing::Combine(::testing::Values(ConnectorType::Emby), ::testing::Values("en-US")),
                         [](const auto&) { return std::string("Emby_enUS"); });

INSTANTIATE_TEST_SUITE_P(Servers, CardMenuViewTest,
                         ::testing::Combine(::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                                            ::testing::Values("en-US")),
                         [](const auto& info) { return std::string(core::EnumName(std::get<0>(info.param))); });

}  // namespace
}  // namespace rz::app::test

#include "HomePagesViewTest.moc"
