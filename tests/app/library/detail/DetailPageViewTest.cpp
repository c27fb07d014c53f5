// The item detail page in a window over a stand-in page view model (the page only arranges what its
// view model holds): a movie and a series with pictures, in English and Chinese, from 640 x 480 to
// 2560 x 1440. It checks what the header says, the seasons and episodes, choosing a source, that the
// play button plays once on a double click, the failed and empty states, and that nothing leaves
// the window. With RZ_SCREENSHOT_DIR set, each size is saved there.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "../HomeFixture.h"
#include "app/library/LibraryModule.h"
#include "app/library/home/ItemListModel.h"
#include "support/CardLift.h"
#include "support/LaidOut.h"
#include "support/LoopbackServer.h"
#include "support/PictureBombs.h"
#include "support/TempHome.h"
#include "ui-kit/ImageCache.h"
#include "ui-kit/ImageEx.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ViewModels.h"
#include "support/EventDrain.h"

namespace rz::app::test {
namespace {

// The members of the page view model the page reads; entries and commands are plain objects. Each
// command counts its runs and keeps its last parameter; `busy` commands stay running once started.
const char* const kStandIn = R"(import QtQuick
QtObject {
    id: vm
    property Component command: Component {
        QtObject {
            property int runs: 0
            property var last: null
            property bool busy: false
            property bool isRunning: false
            property bool canExecute: true
            function execute(parameter) { runs += 1; last = parameter === undefined ? null : parameter; if (busy) isRunning = true }
        }
    }
    property Component entry: Component {
        QtObject {
            property string name
            property string subtitle
            property string role
            property string year
            property url cover
            property url avatar
            property string duration
            property int index: 0
            property int totalCount: 0
            property string scoreText
            property string typeName
            property string typeSymbol
            property string title
            property var items: null
            property var unplayCount: undefined
            property bool isSelected: false
            property bool isPlayed: false
            property bool isFavorited: false
            property bool isFolder: false
            property bool isEmpty: false
            property bool canPlay: true
            property bool useImmersiveCover: false
            property bool hasDanmakuCache: false
            property bool isLoading: false
            property bool isNoItems: false
            property double progress: 0
            property string value
            signal itemActivated()
            property QtObject activeCommand: vm.command.createObject(this)
            property QtObject activateCommand: vm.command.createObject(this)
            property QtObject playCommand: vm.command.createObject(this)
            property QtObject markAsPlayedCommand: vm.command.createObject(this)
            property QtObject markAsUnplayCommand: vm.command.createObject(this)
            property QtObject markAsFavoriteCommand: vm.command.createObject(this)
            property QtObject removeFavoriteCommand: vm.command.createObject(this)
            property QtObject matchDanmakuCommand: vm.command.createObject(this)
        }
    }
    function make(values) { return entry.createObject(null, values) }

    property bool isLoading: false
    property bool isFailed: false
    property string name
    property string description
    property string headerDescription
    property var rating: undefined
    property string subtitle
    property string studios
    property string officialRating
    property url primaryCover
    property url titleImage
    property url backdropImage
    property string playPrimaryText
    property string playSecondaryText
    property bool isPeopleEmpty: true
    property bool isSimilarEmpty: true
    property bool isLinksEmpty: true
    property bool isMovie: false
    property bool isPlayButtonEnabled: true
    property bool isPlayButtonLoading: false
    property bool shouldContinuePlay: false
    property bool isSourceOrTrackSelectable: false
    property bool isAdditionalPartsEmpty: true
    property var currentSeason: null
    property bool isDanmakuEnabled: false
    property string matchDanmakuText
    property bool canClearDanmakuCache: false
    property bool isMediaInformationEmpty: true
    property bool isMediaInformationExpanded: false
    property double progressPercentage: 0
    property double playerButtonHeight: 0
    property bool isHeaderTrackSelectorVisible: false
    property string headerMarkPlayText
    property bool isPlayed: false
    property bool isFavorited: false
    property var genres: null
    property var links: null
    property var seasons: null
    property var similars: null
    property var additionalParts: null
    property var people: null
    property QtObject sources: QtObject {
        property var sources: []
        property var audios: []
        property var subtitles: []
        property var selectedSource: null
        property var selectedAudio: null
        property var selectedSubtitle: null
        property var medias: []
    }
    property QtObject initializeCommand: command.createObject(this)
    property QtObject reloadCommand: command.createObject(this)
    property QtObject refreshAfterPlayCommand: command.createObject(this)
    property QtObject selectSeasonCommand: command.createObject(this)
    property QtObject playCommand: command.createObject(this, { busy: true })
    property QtObject playWithBeginCommand: command.createObject(this)
    property QtObject markAsPlayedCommand: command.createObject(this)
    property QtObject markAsUnplayCommand: command.createObject(this)
    property QtObject markAsFavoriteCommand: command.createObject(this)
    property QtObject removeFavoriteCommand: command.createObject(this)
    property QtObject matchProductDanmakuCommand: command.createObject(this)
    property QtObject clearDanmakuCacheCommand: command.createObject(this)
})";

// A picture: a soft diagonal gradient of the hue with a lighter disc, as a PNG file.
QUrl Picture(const std::filesystem::path& dir, const std::string& name, int hue, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor::fromHsv(hue % 360, 120, 200));
    gradient.setColorAt(1, QColor::fromHsv((hue + 60) % 360, 200, 60));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv((hue + 180) % 360, 60, 230, 120));
    int r = std::min(width, height) / 3;
    painter.drawEllipse(QPoint(width * 2 / 3, height / 3), r, r);
    painter.end();
    auto path = dir / (name + ".png");
    image.save(QString::fromStdString(path.string()));
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

class DetailPageViewTest : public ::testing::TestWithParam<const char*> {
protected:
    DetailPageViewTest() {
        kernel = UseStringTables(GetParam());
        InitializeLibraryModule(engine);
        QQmlComponent component(&engine);
        component.setData(kStandIn, QUrl(QStringLiteral("qrc:/test/StandIn.qml")));
        vm.reset(component.create());
        EXPECT_TRUE(vm) << component.errorString().toStdString();
        kit::ViewModels::Register(QStringLiteral("MediaProductDetailPageViewModel"), [this] { return vm.get(); });
    }
    ~DetailPageViewTest() override {
        window.reset();
        rz::test::DrainEvents();
        kit::ViewModels::Unregister(QStringLiteral("MediaProductDetailPageViewModel"));
    }
    std::string Language() const { return GetParam(); }

    QObject* Make(const QVariantMap& values) {
        QVariant made;
        QMetaObject::invokeMethod(vm.get(), "make", Q_RETURN_ARG(QVariant, made), Q_ARG(QVariant, values));
        auto* object = made.value<QObject*>();
        // Made by the script, so the engine's to collect: a collection before the test ends would
        // leave `owned` deleting it again.
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
        owned.emplace_back(object);
        return object;
    }
    ItemListModel* List(const char* property, int count, const std::function<QVariantMap(int)>& values) {
        auto* list = new ItemListModel(vm.get());
        for (int i = 0; i < count; ++i) {
            auto* entry = Make(values(i));
            owned.back().release();
            list->Insert(i, entry);
        }
        vm->setProperty(property, QVariant::fromValue(list));
        return list;
    }
    QObject* Command(QObject* owner, const char* name) const { return owner->property(name).value<QObject*>(); }
    int Runs(QObject* owner, const char* command) const { return Command(owner, command)->property("runs").toInt(); }

    // The header, people, similar items and links of any item.
    void FillCommon(const QString& name, int hue) {
        vm->setProperty("name", name);
        vm->setProperty("rating", 7.5);
        vm->setProperty("officialRating", QStringLiteral("PG-13"));
        vm->setProperty("studios", QStringLiteral("Northern Lights Pictures, Harbour Films"));
        vm->setProperty("headerDescription",
                        QStringLiteral("When a quiet signal reaches a remote observatory, a linguist and a physicist race "
                                       "to understand it before the world decides for them."));
        vm->setProperty("description", vm->property("headerDescription").toString() +
                                           QStringLiteral(" Shot on the northern coast over two winters."));
        vm->setProperty("primaryCover", Picture(dir.Path(), "cover", hue, 400, 600));
        vm->setProperty("backdropImage", Picture(dir.Path(), "backdrop", hue + 20, 1920, 1080));
        vm->setProperty("playPrimaryText", QStringLiteral("Resume"));
        vm->setProperty("playSecondaryText", QStringLiteral("00:42:10 / 01:56:00"));
        vm->setProperty("shouldContinuePlay", true);
        vm->setProperty("progressPercentage", 36.0);
        vm->setProperty("headerMarkPlayText", QStringLiteral("Mark as played"));
        static const char* genres[] = {"Drama", "Science Fiction", "Mystery"};
        List("genres", 3, [](int i) { return QVariantMap{{"name", genres[i]}}; });
        static const char* people[] = {"Ann Example", "Bo Sample", "Cyd Person", "Dee Actor", "Eli Player",
                                       "Fay Figure", "Gus Role", "Hal Cast", "Ivy Crew", "Jo Director"};
        List("people", 10, [this](int i) {
            return QVariantMap{{"name", people[i]},
                               {"role", i == 9 ? "Director" : "Character " + QString::number(i + 1)},
                               {"avatar", Picture(dir.Path(), "person" + std::to_string(i), i * 37, 200, 200)}};
        });
        vm->setProperty("isPeopleEmpty", false);
        List("similars", 9, [this, hue](int i) {
            return QVariantMap{{"name", "Similar story " + QString::number(i + 1)},
                               {"year", QString::number(2012 + i)},
                               {"scoreText", "7." + QString::number(i)},
                               {"cover", Picture(dir.Path(), "similar" + std::to_string(i), hue + i * 29, 300, 450)}};
        });
        vm->setProperty("isSimilarEmpty", false);
        List("links", 3, [](int i) { return QVariantMap{{"name", QStringList{"IMDb", "TheMovieDb", "Trakt"}[i]}}; });
        vm->setProperty("isLinksEmpty", false);
    }
    // Two sources, audio tracks and subtitles, with the media information of the first source.
    void FillSources() {
        QVariantList sources, audios, subtitles, medias;
        sources << QVariant::fromValue(Make({{"name", "Movie.2160p.mkv"}, {"subtitle", "4K HEVC / 24.1 Mbps / 18.2 GB"}, {"isSelected", true}}))
                << QVariant::fromValue(Make({{"name", "Movie.1080p.mkv"}, {"subtitle", "1080p H264 / 7.6 Mbps / 1.5 GB"}}));
        audios << QVariant::fromValue(Make({{"name", "Default"}}))
               << QVariant::fromValue(Make({{"name", "English"}, {"subtitle", "AAC 5.1"}, {"isSelected", true}}));
        subtitles << QVariant::fromValue(Make({{"name", "Off"}})) << QVariant::fromValue(Make({{"name", "English"}, {"subtitle", "SRT"}}));
        for (int i = 0; i < 3; ++i) {
            QVariantList rows;
            for (int r = 0; r < 5; ++r)
                rows << QVariant::fromValue(Make({{"name", "Row " + QString::number(r + 1)}, {"value", "Value " + QString::number(r + 1)}}));
            medias << QVariant::fromValue(Make({{"typeName", QStringList{"Video", "Audio", "Subtitle"}[i]},
                                                {"typeSymbol", i == 0 ? "Video" : ""},
                                                {"title", "Stream " + QString::number(i + 1)},
                                                {"items", rows}}));
        }
        sourceList = sources;
        auto* selection = vm->property("sources").value<QObject*>();
        selection->setProperty("sources", sources);
        selection->setProperty("audios", audios);
        selection->setProperty("subtitles", subtitles);
        selection->setProperty("medias", medias);
        selection->setProperty("selectedSource", sources[0]);
        selection->setProperty("selectedAudio", audios[1]);
        selection->setProperty("selectedSubtitle", subtitles[0]);
        vm->setProperty("isSourceOrTrackSelectable", true);
        vm->setProperty("isMediaInformationEmpty", false);
    }
    // Two seasons of twelve and eight episodes, the fifth of the first selected.
    QObject* FillSeasons() {
        QObject* first = nullptr;
        auto* seasons = List("seasons", 2, [this, &first](int s) {
            auto* episodes = new ItemListModel(vm.get());
            for (int i = 0; i < (s ? 8 : 12); ++i) {
                auto* episode = Make({{"name", "Chapter " + QString::number(i + 1) + ": The long way home"},
                                      {"index", i + 1},
                                      {"duration", "45m"},
                                      {"isSelected", s == 0 && i == 4},
                                      {"isPlayed", s == 0 && i < 4},
                                      {"cover", Picture(dir.Path(), "ep" + std::to_string(s) + "_" + std::to_string(i), 20 * i + 90 * s, 640, 360)}});
                owned.back().release();
                episodes->Insert(i, episode);
            }
            return QVariantMap{{"name", "Season " + QString::number(s + 1)},
                               {"totalCount", s ? 8 : 12},
                               {"items", QVariant::fromValue(episodes)}};
        });
        first = seasons->get(0);
        vm->setProperty("currentSeason", QVariant::fromValue(first));
        return first;
    }

    QQuickItem* Load(int width, int height) {
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
                                         "import RarezoRurozo.Kit\nimport RarezoRurozo.Library\n"
                                         "ApplicationWindow { width: %1; height: %2; visible: true\n"
                                         "  Material.theme: Theme.materialTheme; Material.accent: Theme.accent\n"
                                         "  color: Theme.background\n"
                                         "  MediaProductDetailPage { objectName: \"page\"; anchors.fill: parent } }")
                              .arg(width)
                              .arg(height)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/test/DetailPage.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(window) << component.errorString().toStdString();
        return window ? window->findChild<QQuickItem*>(QStringLiteral("page")) : nullptr;
    }
    void Resize(int width, int height) {
        window->resize(width, height);
        WaitUntil([&] { return window->contentItem()->width() == width; });
        WaitUntil([] { return false; }, 100);
    }
    std::vector<QQuickItem*> FindAll(const char* name) const {
        return ShownItems(*window, name);
    }
    QQuickItem* Find(const char* name) const {
        auto all = FindAll(name);
        return all.empty() ? nullptr : all.front();
    }
    QRectF Scene(QQuickItem* item) const { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }
    QString Text(const char* name) const {
        auto* item = Find(name);
        return item ? item->property("text").toString() : QString();
    }
    // Every visible part of the content column lies within the window's width; rows clip their own
    // cards, so only the rows themselves count.
    void ExpectInsideWindow() {
        std::function<void(QQuickItem*)> check = [&](QQuickItem* item) {
            if (!item->isVisible() || item->width() <= 0) return;
            auto rect = Scene(item);
            EXPECT_GE(rect.left(), -0.5) << item->objectName().toStdString() << " " << item->metaObject()->className();
            EXPECT_LE(rect.right(), window->width() + 0.5)
                << item->objectName().toStdString() << " " << item->metaObject()->className();
            if (item->objectName() == QLatin1String("rowList") || item->clip()) return;
            for (auto* child : item->childItems()) check(child);
        };
        auto* column = Find("contentColumn");
        ASSERT_TRUE(column);
        for (auto* child : column->childItems()) check(child);
    }
    void Click(QQuickItem* item) {
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    void Shot(const std::string& name) {
        auto dir = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        WaitUntil([] { return false; }, 1500);
        window->grabWindow().save(dir + "/" + QString::fromStdString(name + "-" + Language()) + ".png");
    }

    std::shared_ptr<kit::Kernel> kernel;
    kit::QmlEngine engine;
    rz::test::TempDir dir;
    std::unique_ptr<QObject> vm;
    std::vector<std::unique_ptr<QObject>> owned;
    QVariantList sourceList;
    std::unique_ptr<QQuickWindow> window;
};

TEST_P(DetailPageViewTest, AMovieShowsItsHeaderAndSourcesAndPlaysOnce) {
    FillCommon(QStringLiteral("Arrival"), 200);
    FillSources();
    vm->setProperty("isMovie", true);
    vm->setProperty("subtitle", QStringLiteral("Story of Your Life  1h 56m  2016"));
    auto* page = Load(1600, 1000);
    ASSERT_TRUE(page);
    // A card hands its item to the page, which loads it through the view model.
    QMetaObject::invokeMethod(page, "setParameter", Q_ARG(QVariant, QVariant(QStringLiteral("item-1"))));
    EXPECT_EQ(Runs(vm.get(), "initializeCommand"), 1);
    EXPECT_EQ(Command(vm.get(), "initializeCommand")->property("last").toString(), QStringLiteral("item-1"));

    ASSERT_TRUE(WaitUntil([&] { return Find("nameBlock") != nullptr; }));
    EXPECT_EQ(Text("nameBlock"), QStringLiteral("Arrival"));
    EXPECT_EQ(Text("subtitleLine"), QStringLiteral("Story of Your Life  1h 56m  2016"));
    EXPECT_TRUE(Text("ratingBadge").endsWith(QLocale().toString(7.5, 'f', 1)));
    // A whole score keeps its decimal, as on the cards.
    vm->setProperty("rating", 5.0);
    EXPECT_TRUE(WaitUntil([&] { return Text("ratingBadge").endsWith(QLocale().toString(5.0, 'f', 1)); }))
        << Text("ratingBadge").toStdString();
    EXPECT_EQ(FindAll("genreButton").size(), 3u);
    EXPECT_EQ(Text("playPrimary"), QStringLiteral("Resume"));
    EXPECT_FALSE(Find("headerHolder"));
    EXPECT_FALSE(Find("seasonSection"));
    // The header is wide enough for the selector beside the play button.
    ASSERT_TRUE(WaitUntil([&] { return vm->property("isHeaderTrackSelectorVisible").toBool(); }));
    ASSERT_TRUE(WaitUntil([&] { return Find("headerSelector") != nullptr; }));
    EXPECT_FALSE(Find("sourceSection"));
    EXPECT_DOUBLE_EQ(vm->property("playerButtonHeight").toDouble(), Find("playButton")->height());
    Shot("detail-movie-1600x1000");

    // Choosing the second source runs its command.
    auto* sourceButton = Find("headerSelector")->findChild<QQuickItem*>(QStringLiteral("sourceButton"));
    ASSERT_TRUE(sourceButton && sourceButton->isVisible());
    QMetaObject::invokeMethod(sourceButton, "clicked");
    QQuickItem* second = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (auto* entry : FindAll("choiceEntry"))
            if (entry->property("modelData").value<QObject*>()->property("name").toString() == QStringLiteral("Movie.1080p.mkv"))
                second = entry;
        return second != nullptr;
    }));
    QMetaObject::invokeMethod(second, "clicked");
    auto* secondSource = sourceList[1].value<QObject*>();
    EXPECT_EQ(Runs(secondSource, "activeCommand"), 1);
    ASSERT_TRUE(WaitUntil([&] { return FindAll("choiceEntry").empty(); }));

    // The media information opens from its heading.
    ASSERT_TRUE(Find("informationHeader"));
    EXPECT_FALSE(Find("mediaRow"));
    Click(Find("informationHeader"));
    EXPECT_TRUE(vm->property("isMediaInformationExpanded").toBool());
    ASSERT_TRUE(WaitUntil([&] { return Find("mediaRow") != nullptr; }));

    // A double click plays once: the button waits for the running command.
    auto* play = Find("playMain");
    ASSERT_TRUE(play);
    QTest::mouseDClick(window.get(), Qt::LeftButton, {}, play->mapToScene(QPointF(play->width() / 2, play->height() / 2)).toPoint());
    Click(play);
    EXPECT_EQ(Runs(vm.get(), "playCommand"), 1);

    for (auto [w, h] : {std::pair{640, 480}, {2560, 1440}, {1600, 1000}}) {
        SCOPED_TRACE(std::to_string(w));
        Resize(w, h);
        ExpectInsideWindow();
        // The selector sits in the header only where it fits; else the page shows it below.
        EXPECT_EQ(Find("sourceSection") != nullptr, !vm->property("isHeaderTrackSelectorVisible").toBool());
        Shot("detail-movie-" + std::to_string(w) + "x" + std::to_string(h));
    }
    Resize(640, 480);
    EXPECT_FALSE(vm->property("isHeaderTrackSelectorVisible").toBool());
    EXPECT_TRUE(Find("sourceSection"));
}

TEST_P(DetailPageViewTest, ASeriesShowsItsSeasonsAndTheSelectedEpisode) {
    FillCommon(QStringLiteral("The Lighthouse Keepers"), 30);
    vm->setProperty("subtitle", QStringLiteral("2019 - 2023"));
    vm->setProperty("playPrimaryText", QStringLiteral("S1E5"));
    auto* first = FillSeasons();
    ASSERT_TRUE(Load(1600, 1000));
    ASSERT_TRUE(WaitUntil([&] { return Find("seasonSection") != nullptr && FindAll("episodeCard").size() >= 12; }));
    EXPECT_EQ(Find("seasonList")->property("displayText").toString(), QStringLiteral("Season 1"));
    EXPECT_TRUE(Find("episodeCount")->property("text").toString().endsWith(QStringLiteral("12")));
    // The selected episode is brought into view when the page reports the season activated.
    QMetaObject::invokeMethod(first, "itemActivated");
    auto* row = Find("episodeRow")->findChild<QQuickItem*>(QStringLiteral("rowList"));
    ASSERT_TRUE(row);
    const double target = 4 * 248 - row->width() / 2 + 120;
    EXPECT_TRUE(WaitUntil([&] { return std::abs(row->property("contentX").toReal() - target) < 1; }))
        << row->property("contentX").toReal() << " " << target;
    Shot("detail-series-1600x1000");

    // A click on an episode runs its command; picking the other season runs the page's command once.
    auto* episodes = first->property("items").value<ItemListModel*>();
    // A card wholly in view.
    auto rowRect = Scene(row);
    QQuickItem* shown = nullptr;
    for (auto* card : FindAll("episodeCard"))
        if (Scene(card).left() >= rowRect.left() && Scene(card).right() <= rowRect.right()) shown = card;
    ASSERT_TRUE(shown);
    // The right button offers the episode's menu and runs none of its commands.
    QTest::mouseClick(window.get(), Qt::RightButton, {}, Scene(shown).center().toPoint());
    QObject* menu = nullptr;
    for (auto* child : shown->children())
        if (child->inherits("QQuickMenu")) menu = child;
    ASSERT_TRUE(menu);
    ASSERT_TRUE(WaitUntil([&] { return menu->property("opened").toBool(); }));
    for (int i = 0; i < episodes->Count(); ++i) EXPECT_EQ(Runs(episodes->At(i), "activeCommand"), 0) << i;
    QTest::keyClick(window.get(), Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !menu->property("visible").toBool(); }));
    Click(shown);
    int clicked = 0;
    for (int i = 0; i < episodes->Count(); ++i) clicked += Runs(episodes->At(i), "activeCommand");
    EXPECT_EQ(clicked, 1);
    auto* list = Find("seasonList");
    QMetaObject::invokeMethod(list, "activated", Q_ARG(int, 1));
    EXPECT_EQ(Runs(vm.get(), "selectSeasonCommand"), 1);
    auto seasons = vm->property("seasons").value<ItemListModel*>();
    EXPECT_EQ(Command(vm.get(), "selectSeasonCommand")->property("last").value<QObject*>(), seasons->get(1));

    // Typing an episode number selects that episode.
    Click(Find("locateButton"));
    ASSERT_TRUE(WaitUntil([&] { return Find("episodeIndexBox") != nullptr; }));
    auto* box = Find("episodeIndexBox");
    box->setProperty("text", QStringLiteral("12"));
    box->forceActiveFocus();
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return Runs(episodes->At(11), "activeCommand") == 1; }));
    // A number beyond the episodes selects nothing.
    Click(Find("locateButton"));
    ASSERT_TRUE(WaitUntil([&] { return Find("episodeIndexBox") != nullptr; }));
    Find("episodeIndexBox")->setProperty("text", QStringLiteral("13"));
    Find("episodeIndexBox")->forceActiveFocus();
    QTest::keyClick(window.get(), Qt::Key_Return);
    WaitUntil([] { return false; }, 200);
    int total = 0;
    for (int i = 0; i < episodes->Count(); ++i) total += Runs(episodes->At(i), "activeCommand");
    EXPECT_EQ(total, 2);

    for (auto [w, h] : {std::pair{640, 480}, {2560, 1440}}) {
        SCOPED_TRACE(std::to_string(w));
        Resize(w, h);
        ExpectInsideWindow();
        Shot("detail-series-" + std::to_string(w) + "x" + std::to_string(h));
    }
}

TEST_P(DetailPageViewTest, AFailedLoadSaysSoAndTriesAgain) {
    vm->setProperty("isFailed", true);
    ASSERT_TRUE(Load(640, 480));
    auto* holder = Find("failedHolder");
    ASSERT_TRUE(holder);
    EXPECT_FALSE(Find("view"));
    EXPECT_FALSE(Find("backgroundLayer"));
    QQuickItem* retry = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (retry = Find("retryButton")) != nullptr; }));
    Shot("detail-failed-640x480");
    Click(retry);
    EXPECT_EQ(Runs(vm.get(), "reloadCommand"), 1);
    // The holder goes once the view model loads again.
    vm->setProperty("isFailed", false);
    vm->setProperty("isLoading", true);
    EXPECT_FALSE(Find("failedHolder"));
    EXPECT_TRUE(Find("headerHolder"));
    EXPECT_FALSE(Find("emptyHolder"));
    // Not loading and nothing to show: the page says so instead of a placeholder.
    vm->setProperty("isLoading", false);
    EXPECT_TRUE(Find("emptyHolder"));
}

TEST_P(DetailPageViewTest, WindowActivationsRefreshAtMostEveryTenSeconds) {
    auto* page = Load(640, 480);
    ASSERT_TRUE(page);
    // Before a load has ended nothing refreshes.
    QMetaObject::invokeMethod(page, "refresh", Q_ARG(QVariant, false));
    EXPECT_EQ(Runs(vm.get(), "refreshAfterPlayCommand"), 0);
    vm->setProperty("isPlayButtonLoading", true);
    vm->setProperty("isPlayButtonLoading", false);
    QMetaObject::invokeMethod(page, "refresh", Q_ARG(QVariant, false));
    EXPECT_EQ(Runs(vm.get(), "refreshAfterPlayCommand"), 0);
    // Ten seconds after the load ended (the clock moved back instead of waiting).
    page->setProperty("lastRefreshTime", page->property("lastRefreshTime").toDouble() - 10000);
    QMetaObject::invokeMethod(page, "refresh", Q_ARG(QVariant, false));
    QMetaObject::invokeMethod(page, "refresh", Q_ARG(QVariant, false));
    EXPECT_EQ(Runs(vm.get(), "refreshAfterPlayCommand"), 1);
}

// A hovered card lifts out of its place: the first card of each row, at the row's top, stays whole
// inside what the page shows; at rest each row's first cell stands at the row's top.
TEST_P(DetailPageViewTest, TheFirstCardOfEachRowLiftsInsideIt) {
    FillCommon(QStringLiteral("The Lighthouse Keepers"), 30);
    // No episode selected: the row stays at its start.
    auto* episodes = FillSeasons()->property("items").value<ItemListModel*>();
    for (int i = 0; i < episodes->Count(); ++i) episodes->At(i)->setProperty("isSelected", false);
    FillSources();
    vm->setProperty("isMediaInformationExpanded", true);
    List("additionalParts", 3, [](int i) { return QVariantMap{{"name", "Part " + QString::number(i + 1)}}; });
    vm->setProperty("isAdditionalPartsEmpty", false);
    ASSERT_TRUE(Load(1280, 800));
    struct Case {
        // The row, or the list itself when it has no "rowList".
        const char* Row;
        // The media information's cards do not lift.
        bool Lifts;
        // A control just above the row, which the row, reaching higher, must leave uncovered.
        const char* Above;
    };
    for (const auto& c : std::vector<Case>{
             {"episodeRow", true, "seasonList"},
             {"mediaRow", false, "informationHeader"},
             {"partsRow", true, nullptr},
             {"peopleRow", true, nullptr},
             {"similarRow", true, nullptr},
         }) {
        SCOPED_TRACE(c.Row);
        QQuickItem* list = nullptr;
        QQuickItem* cell = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            list = Find(c.Row);
            if (list && !list->inherits("QQuickItemView"))
                list = list->findChild<QQuickItem*>(QStringLiteral("rowList"));
            cell = nullptr;
            if (list) QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, cell), Q_ARG(int, 0));
            return cell && cell->height() > 0 && (!c.Lifts || rz::test::FirstCardIn(cell));
        }));
        // The row in the middle of the window, once the page has laid itself out.
        auto* view = Find("view");
        ASSERT_TRUE(view);
        ASSERT_TRUE(WaitUntil([&] {
            if (!rz::test::WaitLaidOut(*window, 0)) return false;
            const double most = std::max(0.0, view->property("contentHeight").toReal() - view->height());
            const double at = view->property("contentY").toReal();
            const double to = std::clamp(at + Scene(cell).center().y() - window->height() / 2.0, 0.0, most);
            if (std::abs(to - at) > 1) {
                view->setProperty("contentY", to);
                return false;
            }
            return Scene(cell).top() >= 0 && Scene(cell).bottom() <= window->height();
        }));
        EXPECT_NEAR(Scene(cell).top(), Scene(list->parentItem()).top(), 0.5) << "the first cell left the row's top";
        if (c.Above) {
            EXPECT_GE(Scene(list).top(), Scene(Find(c.Above)).bottom()) << c.Above;
        }
        if (!c.Lifts) continue;
        auto* card = rz::test::FirstCardIn(cell);
        const auto lifted = rz::test::HoverUntilLifted(*window, *card);
        ASSERT_TRUE(lifted) << "never lifted";
        const QRectF shown = rz::test::ShownArea(*card);
        EXPECT_GE(lifted->top(), shown.top() - 0.5) << "card at " << lifted->top() << ", shown from " << shown.top();
        Shot(std::string("detail-lifted-") + c.Row);
    }
}

// The page's rows by the keyboard, with key events through the window at the smallest and a large
// size: Tab stops once on each row (the episodes come in at the selected one), the page scrolls to
// show the row's ring, Right moves along the row with the ring in view, and Enter runs the marked
// card's command.
TEST_P(DetailPageViewTest, TheRowsGoByTheKeys) {
    FillCommon(QStringLiteral("The Lighthouse Keepers"), 30);
    auto* season = FillSeasons();
    struct Case {
        const char* row;  // the row, or its section, holding a "rowList"
        int first;        // the card the keyboard comes in at
    };
    const Case cases[] = {{"episodeRow", 4}, {"peopleRow", 0}, {"similarRow", 0}};
    for (auto [w, h] : {std::pair{640, 480}, {1600, 1000}}) {
        SCOPED_TRACE(w);
        window.reset();
        auto* page = Load(w, h);
        ASSERT_TRUE(page);
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(WaitUntil([&] { return FindAll("episodeCard").size() >= 12 && Find("peopleRow") && Find("similarRow"); }));
        // The season reported activated brings its selected episode into view.
        QMetaObject::invokeMethod(season, "itemActivated");
        page->forceActiveFocus();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.row);
            auto* list = Find(c.row)->findChild<QQuickItem*>(QStringLiteral("rowList"));
            ASSERT_TRUE(list);
            for (int i = 0; i < 60 && !list->hasActiveFocus(); ++i) QTest::keyClick(window.get(), Qt::Key_Tab);
            ASSERT_TRUE(list->hasActiveFocus()) << "Tab never reached the row";
            // The ring on the current card, both in view.
            auto ringShown = [&] {
                auto rings = FindAll("keyboardRing");
                auto* current = list->property("currentItem").value<QQuickItem*>();
                if (rings.size() != 1 || !list->isAncestorOf(rings.front()) || !current) return false;
                const QRectF shown = (Scene(list) & QRectF(0, 0, window->width(), window->height())).adjusted(-1, -1, 1, 1);
                return shown.contains(Scene(rings.front())) && shown.contains(Scene(current)) &&
                       QLineF(Scene(rings.front()).center(), Scene(current).center()).length() < 1;
            };
            EXPECT_EQ(list->property("currentIndex").toInt(), c.first);
            EXPECT_TRUE(WaitUntil(ringShown, 3000)) << "no ring in view";
            QTest::keyClick(window.get(), Qt::Key_Right);
            EXPECT_EQ(list->property("currentIndex").toInt(), c.first + 1);
            EXPECT_TRUE(WaitUntil(ringShown, 3000)) << "the ring left the view";
            auto* entry = list->property("currentItem").value<QQuickItem*>()->property("item").value<QObject*>();
            ASSERT_TRUE(entry);
            auto runs = [&] { return Runs(entry, "activeCommand") + Runs(entry, "activateCommand") + Runs(entry, "playCommand"); };
            const int before = runs();
            QTest::keyClick(window.get(), Qt::Key_Return);
            EXPECT_EQ(runs(), before + 1) << "Enter ran no command of the marked card";
        }
        Shot("detail-rows-keys-" + std::to_string(w) + "x" + std::to_string(h));
    }
}

// Every picture of the detail page (the header's cover, the backdrop, the title picture, the people,
// the episodes and the similar items) comes from a server through the kit's bounded decoder: each
// bomb, served by a fake server as every picture, is shown at the size drawn or refused, the page's
// peak memory stays within the decodes' budget, and ordinary art of 3000x3000 and 6000x6000 shows
// (the one-bit bomb, slow to decode two dozen times, is the other roads' and the decoder's).
class DetailPicturesTest : public DetailPageViewTest {
protected:
    // Every picture item of the page, shown or not yet.
    std::vector<QQuickItem*> Pictures() const {
        std::vector<QQuickItem*> found;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            for (const char* name : {"cover", "backdropImage", "titleImage", "avatar", "episodeCover"})
                if (item->objectName() == QLatin1String(name)) found.push_back(item);
            for (auto* child : item->childItems()) walk(child);
        };
        walk(window->contentItem());
        return found;
    }
};

TEST_P(DetailPicturesTest, EveryPictureComesThroughTheBoundedDecoder) {
    rz::test::TempHome home;
    std::map<std::string, std::string> files{
        {"strip.png", rz::test::StripPngBytes({1, 60000})},
        {"big.jpg", rz::test::FlatJpegBytes({5790, 5790})},
        // Twenty thousand circles: seconds and tens of megabytes a drawing (the decoder's own test
        // has two hundred thousand; here every picture's bytes are in flight at once).
        {"circles.svg", rz::test::SvgBombBytes(20000)},
        {"header.png", rz::test::PngHeaderBytes({30000, 30000})},
        {"art.png", rz::test::ArtBytes({3000, 3000}, "png")},
        {"art.jpg", rz::test::ArtBytes({6000, 6000}, "jpeg")},
    };
    httplib::Server server;
    std::thread thread;
    server.Get(R"(/p/([^?]+))", [&files](const httplib::Request& req, httplib::Response& res) {
        auto it = files.find(req.matches[1].str());
        if (it == files.end()) res.status = 404;
        else res.set_content(it->second, "application/octet-stream");
    });
    const int port = rz::test::StartLoopback(server, thread, "picture");
    struct Stop {
        httplib::Server& server;
        std::thread& thread;
        ~Stop() {
            server.stop();
            thread.join();
        }
    } stop{server, thread};
    const struct {
        const char* file;
        bool shows;
    } bombs[] = {{"strip.png", true},   {"big.jpg", true}, {"circles.svg", false},
                 {"header.png", false}, {"art.png", true}, {"art.jpg", true}};
    int round = 0;
    for (const auto& bomb : bombs) {
        SCOPED_TRACE(bomb.file);
        ++round;
        // Each picture at an address of its own, as a server's are: nothing comes from the disk cache.
        int n = 0;
        auto url = [&] {
            return QUrl(QStringLiteral("http://127.0.0.1:%1/p/%2?r=%3&n=%4").arg(port).arg(bomb.file).arg(round).arg(++n));
        };
        FillCommon(QStringLiteral("Pictures"), 40);
        vm->setProperty("primaryCover", url());
        vm->setProperty("backdropImage", url());
        vm->setProperty("titleImage", url());
        List("people", 6, [&](int i) { return QVariantMap{{"name", "Person " + QString::number(i)}, {"avatar", url()}}; });
        List("similars", 6, [&](int i) { return QVariantMap{{"name", "Similar " + QString::number(i)}, {"cover", url()}}; });
        auto* seasons = List("seasons", 1, [&](int) {
            auto* episodes = new ItemListModel(vm.get());
            for (int i = 0; i < 6; ++i) {
                auto* episode = Make({{"name", "Episode " + QString::number(i + 1)}, {"index", i + 1}, {"cover", url()}});
                owned.back().release();
                episodes->Insert(i, episode);
            }
            return QVariantMap{{"name", "Season 1"}, {"totalCount", 6}, {"items", QVariant::fromValue(episodes)}};
        });
        vm->setProperty("currentSeason", QVariant::fromValue(seasons->get(0)));
        const bool resets = rz::test::ResetPeakMemory();
        const auto before = rz::test::ProcessMemory("VmRSS");
        // Tall enough that the people's row is in view too.
        Load(1280, 2400);
        ASSERT_TRUE(window);
        std::vector<QQuickItem*> pictures;
        // Every picture in the window's view has settled: shown (Ready) or refused (Error).
        const auto settled = [&] {
            pictures.clear();
            int inView = 0;
            for (auto* picture : Pictures()) {
                auto* image = qobject_cast<kit::ImageEx*>(picture);
                if (!image || !image->IsInView()) continue;
                ++inView;
                pictures.push_back(picture);
                const int status = picture->property("status").toInt();
                if (status != kit::ImageEx::Ready && status != kit::ImageEx::Error) return false;
            }
            return inView >= 5;
        };
        ASSERT_TRUE(WaitUntil(settled, 60000)) << pictures.size() << " pictures in view";
        std::set<std::string> roads;
        for (auto* picture : Pictures()) {
            EXPECT_TRUE(qobject_cast<kit::ImageEx*>(picture))
                << picture->objectName().toStdString() << " is a " << picture->metaObject()->className();
        }
        for (auto* picture : pictures) {
            roads.insert(picture->objectName().toStdString());
            EXPECT_EQ(picture->property("status").toInt(), bomb.shows ? kit::ImageEx::Ready : kit::ImageEx::Error)
                << picture->objectName().toStdString();
        }
        for (const char* road : {"cover", "backdropImage", "titleImage", "avatar", "episodeCover"})
            EXPECT_TRUE(roads.count(road)) << road << " not in view";
        if (resets) {
            const auto peak = rz::test::ProcessMemory("VmHWM") - before;
            EXPECT_LT(peak, kit::DecodeBudgetBytes + (qint64{160} << 20)) << peak / (1 << 20) << " MiB";
        }
        window.reset();
        owned.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(English, DetailPicturesTest, ::testing::Values("en-US"));

INSTANTIATE_TEST_SUITE_P(Languages, DetailPageViewTest, ::testing::Values("en-US", "zh-CN"), [](const auto& info) {
    std::string lang = info.param;
    lang.erase(lang.find('-'), 1);
    return lang;
});

}  // namespace
}  // namespace rz::app::test
