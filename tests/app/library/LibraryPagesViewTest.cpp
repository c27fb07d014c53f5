// The library pages in a window against the fake Emby server: what they show, and that the header
// keeps its parts apart from 640 x 480 to 2560 x 1440. With RZ_SCREENSHOT_DIR set, each test also
// saves what it shows there (in the language RZ_SCREENSHOT_LANGUAGE names, if set).
#include <gtest/gtest.h>

#include <algorithm>

#include <QBuffer>
#include <QDesktopServices>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QThread>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "LibraryTestSupport.h"
#include "ShadeLayers.h"
#include "app/library/LibraryModule.h"
#include "app/library/collections/MediaCollectionPageViewModel.h"
#include "app/library/favourites/MediaFavoriteListViewModel.h"
#include "app/library/lists/MediaActorPageViewModel.h"
#include "app/library/lists/LibraryListPageViewModel.h"
#include "app/library/search/MediaSearchPageViewModel.h"
#include "app/common/IAppShell.h"
#include "app/common/ResourceToolkit.h"
#include "app/library/items/AdditionalPartViewModel.h"
#include "app/library/items/KernelLibraryContext.h"
#include "app/library/items/PeopleItemViewModel.h"
#include "support/PictureBombs.h"
#include "ui-kit/ImageEx.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ShareDependencies.h"
#include "ui-kit/ViewModels.h"
#include "support/CardLift.h"
#include "support/Gate.h"
#include "support/EventDrain.h"
#include "support/LaidOut.h"

// Takes the addresses the actor page hands to the desktop instead of opening them.
class ActorLinkCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> Opened;
public slots:
    void open(const QUrl& url) { Opened.push_back(url); }
};

namespace rz::app::test {
namespace {

// A poster of one colour with its number, as PNG.
std::string Poster(int n) {
    QImage image(200, 300, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 47) % 360, 120, 170));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font;
    font.setPixelSize(64);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// An item of the fake library with the members a card shows.
std::string Movie(int n, const std::string& type = "Movie") {
    static const char* names[] = {"Arrival", "Blade Runner 2049", "Dune: Part Two", "Her", "Interstellar", "Moon",
                                  "The Grand Budapest Hotel", "Past Lives", "Parasite", "Roma", "Aftersun", "Tár"};
    std::string name = names[n % 12];
    if (n >= 12) name += " " + std::to_string(n / 12 + 1);
    std::string played = n % 5 == 1 ? "true" : "false";
    std::string favorite = n % 4 == 2 ? "true" : "false";
    return R"({"Name":")" + name + R"(","Id":")" + ItemId(n) + R"(","Type":")" + type + R"(","ProductionYear":)" +
           std::to_string(2010 + n % 14) + R"(,"CommunityRating":)" + std::to_string(6 + (n % 8) * 0.4) +
           R"(,"ImageTags":{"Primary":"p)" + std::to_string(n) + R"("},"UserData":{"Played":)" + played +
           R"(,"IsFavorite":)" + favorite + (type == "Series" ? R"(,"UnplayedItemCount":)" + std::to_string(n % 9) : "") +
           "}}";
}

std::string Page(int start, int count, const std::string& type = "Movie") {
    std::string items;
    for (int i = start; i < start + count; ++i) items += (items.empty() ? "" : ",") + Movie(i, type);
    return R"({"Items":[)" + items + "]}";
}

// The application as the library pages see it, with an open Emby configuration; it records the
// players it is asked to open and the tips.
class RecordingShell : public IAppShell {
public:
    RecordingShell() {
        ConnectorConfig config;
        config.Id = "cfg-emby";
        config.Type = ConnectorType::Emby;
        _config = config;
    }
    const std::optional<ConnectorConfig>& Config() const override { return _config; }
    ConnectorType GetConnectorType() const override { return ConnectorType::Emby; }
    const std::optional<BackupLine>& SelectedBackupLine() const override { return _line; }
    void SetSelectedBackupLine(std::optional<BackupLine> line) override { _line = std::move(line); }
    bool HasLines() const override { return false; }
    void AddStateClearer(ConnectorType, std::function<void()>) override {}
    kit::Command* ClearCurrentAppStatesCommand() const override { return nullptr; }
    bool Restart() override { return false; }
    kit::Command* RestartCommand() const override { return nullptr; }
    bool IsConnectionTestPending() const override { return false; }
    QCoro::Task<> WaitForConnectionTestAsync() override { co_return; }
    std::exception_ptr TakeConnectionFailure() override { return nullptr; }
    QCoro::Task<> OpenPlayerAsync(MediaSnapshotPtr snapshot) override {
        Players.push_back(std::move(snapshot));
        co_return;
    }
    kit::Command* OpenPlayerCommand() const override { return nullptr; }
    QCoro::Task<> ShowTipAsync(QString text, kit::InfoType type) override {
        Tips.emplace_back(text, type);
        co_return;
    }
    QCoro::Task<bool> ReloadConfigAsync(std::string) override { co_return false; }
    void ChangeTheme(kit::ElementTheme) override {}

    std::vector<MediaSnapshotPtr> Players;
    std::vector<std::pair<QString, kit::InfoType>> Tips;

private:
    std::optional<ConnectorConfig> _config;
    std::optional<BackupLine> _line;
};

// The program's library context over the fake server.
class ShellLibrary : public KernelLibraryContext {
public:
    ShellLibrary(kit::Kernel& kernel, std::shared_ptr<FakeLibrary> fake)
        : KernelLibraryContext(kernel, {}), _fake(std::move(fake)) {}
    QCoro::Task<std::shared_ptr<IMediaServer>> GetServerAsync() override { co_return _fake->Fake().Server(); }
    kit::ISettingsToolkit& Settings() override { return _fake->Settings(); }

private:
    std::shared_ptr<FakeLibrary> _fake;
};

class LibraryPagesViewTest : public ::testing::Test {
protected:
    LibraryPagesViewTest() {
        if (QQuickStyle::name().isEmpty()) QQuickStyle::setStyle(QStringLiteral("Material"));
        // The texts of the string tables, as the program shows them.
        kit::KernelBuilder builder;
        builder.AddSingleton<kit::ISettingsToolkit, kit::SharedSettingsToolkit>().AddSingleton<kit::IResourceToolkit>(
            [](kit::Kernel& k) -> std::shared_ptr<kit::IResourceToolkit> {
                return std::make_shared<ResourceToolkit>(k.GetRequiredService<kit::ISettingsToolkit>(),
                                                         std::filesystem::path(RZ_SOURCE_ASSETS) / "strings");
            });
        kernel = builder.Build();
        // Screenshots in another language: RZ_SCREENSHOT_LANGUAGE=zh-CN.
        if (auto language = qEnvironmentVariable("RZ_SCREENSHOT_LANGUAGE"); !language.isEmpty())
            kernel->GetRequiredService<kit::ISettingsToolkit>()->WriteLocalSetting("AppLanguage", language.toStdString());
        kit::ShareDependencies::SetKernel(kernel);
        InitializeLibraryModule(engine);
        for (int i = 0; i < 130; ++i)
            library->Fake().Route("GET", "/emby/Items/" + ItemId(i) + "/Images/Primary", Answer{200, Poster(i), "image/png"});
    }
    ~LibraryPagesViewTest() override {
        window.reset();
        rz::test::DrainEvents();
        for (const auto& name : registered) kit::ViewModels::Unregister(name);
        owned.clear();
        kit::ShareDependencies::SetKernel(nullptr);
    }

    void Register(const QString& name, QObject* viewModel) {
        kit::ViewModels::Register(name, [viewModel] { return viewModel; });
        registered.push_back(name);
    }
    // A page view model of the fixture, registered under the name: it goes only after the window, as a
    // container singleton does, also when a test stops early.
    template <class T, class... Args>
    T& Register(const QString& name, Args&&... args) {
        auto* viewModel = new T(std::forward<Args>(args)...);
        owned.emplace_back(viewModel);
        Register(name, static_cast<QObject*>(viewModel));
        return *viewModel;
    }
    QQuickItem* Load(const QString& page, int width = 1280, int height = 800) {
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
                                         "import RarezoRurozo.Kit\nimport RarezoRurozo.Library\n"
                                         "ApplicationWindow { width: %1; height: %2; visible: true\n"
                                         "  Material.theme: Theme.materialTheme; Material.accent: Theme.accent\n"
                                         "  color: Theme.background\n  %3 { objectName: \"page\"; anchors.fill: parent } }")
                              .arg(width)
                              .arg(height)
                              .arg(page)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/test/%1.qml").arg(page)));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(window) << component.errorString().toStdString();
        return window ? window->findChild<QQuickItem*>(QStringLiteral("page")) : nullptr;
    }
    void Resize(int width, int height) {
        window->resize(width, height);
        WaitUntil([&] { return window->contentItem()->width() == width; });
        QCoreApplication::processEvents();
    }
    // The first visible item of the name in the scene, popups included (a control's content item is
    // no QObject child of the control).
    QQuickItem* FindShown(const char* name, QQuickItem* under = nullptr) const {
        std::function<QQuickItem*(QQuickItem*)> search = [&](QQuickItem* item) -> QQuickItem* {
            if (!item || !item->isVisible()) return nullptr;
            if (item->objectName() == QLatin1String(name)) return item;
            for (auto* child : item->childItems())
                if (auto* found = search(child)) return found;
            return nullptr;
        };
        if (under) return search(under);
        return window ? search(window->contentItem()) : nullptr;
    }
    // How many visible items of the name the scene holds.
    int CountShown(const char* name) const {
        std::function<int(QQuickItem*)> count = [&](QQuickItem* item) {
            if (!item || !item->isVisible()) return 0;
            int n = item->objectName() == QLatin1String(name) ? 1 : 0;
            for (auto* child : item->childItems()) n += count(child);
            return n;
        };
        return window ? count(window->contentItem()) : 0;
    }
    // Hands the page its subject, as the navigation does.
    void OpenWith(int n, const std::string& name, MediaItemKind kind, const std::string& collectionType = "") {
        MediaItem item;
        item.Id = ItemId(n);
        item.Name = name;
        item.Kind = kind;
        item.CollectionType = collectionType;
        item.IsFolder = kind != MediaItemKind::Person;
        QMetaObject::invokeMethod(Find("page"), "setParameter", Q_ARG(QVariant, QVariant::fromValue(item)));
    }
    // The shown cover of the card of the item of that name (a cover shows once its picture came).
    QQuickItem* CoverOf(const QString& itemName) const { return PartOf(itemName, "cover", true); }
    // The named part of the card of the item of that name; only among shown items when asked.
    QQuickItem* PartOf(const QString& itemName, const char* part, bool shownOnly = false) const {
        std::function<QQuickItem*(QQuickItem*)> search = [&](QQuickItem* item) -> QQuickItem* {
            if (!item || (shownOnly && !item->isVisible())) return nullptr;
            if (item->objectName() == QLatin1String(part))
                // The card's item: a Loader's "item" is the part it made.
                for (auto* p = item->parentItem(); p; p = p->parentItem())
                    if (auto* entry = p->inherits("QQuickLoader") ? nullptr : p->property("item").value<QObject*>())
                        return entry->property("name").toString() == itemName ? item : nullptr;
            for (auto* child : item->childItems())
                if (auto* found = search(child)) return found;
            return nullptr;
        };
        return window ? search(window->contentItem()) : nullptr;
    }
    void ClickAt(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) { rz::test::ClickLaidOut(*window, *item, button); }
    template <class T = QQuickItem>
    T* Find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QRectF Rect(const char* name) const {
        auto* item = Find(name);
        return item && item->isVisible() ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }
    // The header's parts lie side by side inside the window.
    void ExpectHeaderFits() {
        // The header lays its parts out again after a resize or once the sort button shows: wait for that.
        WaitUntil([&] {
            auto title = Rect("title"), refresh = Rect("refreshButton"), filter = Rect("filterButton");
            auto next = filter.isEmpty() ? refresh : filter;
            return !refresh.isEmpty() && refresh.right() <= window->width() && title.left() >= 0 &&
                   title.right() <= next.left() && (filter.isEmpty() || filter.right() <= refresh.left());
        });
        auto title = Rect("title"), refresh = Rect("refreshButton"), filter = Rect("filterButton");
        ASSERT_FALSE(refresh.isEmpty());
        EXPECT_LE(refresh.right(), window->width());
        EXPECT_GE(title.left(), 0);
        EXPECT_LE(title.right(), (filter.isEmpty() ? refresh : filter).left());
        if (!filter.isEmpty()) {
            EXPECT_LE(filter.right(), refresh.left());
        }
    }
    // The grid shown (a page may hold one per list).
    int GridCount() const {
        auto* grid = FindShown("grid");
        return grid ? grid->property("count").toInt() : -1;
    }
    void Shot(const std::string& name) {
        auto dir = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        WaitUntil([] { return false; }, 2500);
        window->grabWindow().save(dir + "/" + QString::fromStdString(name) + ".png");
    }

    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(core::ConnectorType::Emby);
    std::shared_ptr<kit::Kernel> kernel;
    kit::QmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::vector<QString> registered;
    std::vector<std::unique_ptr<QObject>> owned;
};

// A popup's opening transition is over once nothing above the item is faded or scaled and the
// item has kept its place and size for a few polls (asking again after that stays true).
bool IsSettled(const QQuickItem* item) {
    static const QQuickItem* watched = nullptr;
    static QRectF last;
    static int still = 0;
    if (item != watched) watched = item, still = 0, last = QRectF();
    for (const QQuickItem* p = item; p; p = p->parentItem())
        if (p->opacity() < 1.0 || p->scale() != 1.0) return (still = 0, false);
    QRectF now = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    still = now == last ? still + 1 : 0;
    last = now;
    if (still >= 5) return true;
    QThread::msleep(20);
    return false;
}

TEST_F(LibraryPagesViewTest, TheMoviesGridFillsTheWindowPageByPage) {
    library->Fake().Route("GET", library->Fake().ItemsPath(), [](const SeenRequest& r) {
        int start = std::stoi(r.Value("StartIndex"));
        return Answer{200, Page(start, std::max(0, std::min(50, 130 - start)))};
    });
    auto& movies = Register<LibraryListPageViewModel>(QStringLiteral("MediaMoviePageViewModel"), library, MoviesPageKind());
    ASSERT_TRUE(Load(QStringLiteral("MediaMoviePage")));
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 50; }));
    ExpectHeaderFits();
    Shot("library-movies-1280x800");
    // A tall window that 50 cards do not fill asks for the next page by itself, and no more once
    // the cards fill it; scrolling to the end asks for the rest.
    Resize(2560, 1440);
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 100; }));
    ExpectHeaderFits();
    Shot("library-movies-2560x1440");
    WaitUntil([] { return false; }, 1200);  // past the half second after the last page
    EXPECT_EQ(GridCount(), 100);
    auto* grid = Find("grid");
    grid->setProperty("contentY", grid->property("contentHeight").toReal() - grid->height());
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 130; }));
    EXPECT_TRUE(movies.Items()->IsEnd());
    EXPECT_TRUE(WaitUntil([&] { return Find("refreshButton")->isEnabled(); })) << movies.IsIncrementalLoading();
    Resize(640, 480);
    ExpectHeaderFits();
    Shot("library-movies-640x480");
    Resize(1600, 1000);
    ExpectHeaderFits();
    Shot("library-movies-1600x1000");
}

// A moving grid (a turning wheel flicks it) asks for the next page while it moves, once less than
// half a view of cards is left below; it does not first run into the end of the page. The grid is
// dragged in steps of a few pixels, so no frame's length decides how far it has gone when it asks.
TEST_F(LibraryPagesViewTest, TheGridAsksForTheNextPageWhileItMoves) {
    library->Fake().Route("GET", library->Fake().ItemsPath(), [](const SeenRequest& r) {
        int start = std::stoi(r.Value("StartIndex"));
        return Answer{200, Page(start, std::max(0, std::min(50, 130 - start)))};
    });
    auto& movies = Register<LibraryListPageViewModel>(QStringLiteral("MediaMoviePageViewModel"), library, MoviesPageKind());
    ASSERT_TRUE(Load(QStringLiteral("MediaMoviePage"), 1280, 800));
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 50; }));
    auto* grid = FindShown("grid");
    ASSERT_TRUE(grid);
    ASSERT_TRUE(WaitUntil([&] { return grid->property("contentHeight").toReal() > 2 * grid->height(); }));
    WaitUntil([] { return false; }, 700);  // past the check half a second after the page
    ASSERT_FALSE(movies.IsIncrementalLoading());
    std::optional<bool> movingWhenAsked;
    double leftWhenAsked = 0;
    QObject::connect(&movies, &LibraryListPageViewModel::isIncrementalLoadingChanged, grid, [&] {
        if (movingWhenAsked || !movies.IsIncrementalLoading()) return;
        movingWhenAsked = grid->property("moving").toBool();
        leftWhenAsked = grid->property("contentHeight").toReal() - grid->height() - grid->property("contentY").toReal();
    });
    const QPoint from = grid->mapToScene(QPointF(grid->width() / 2, grid->height() - 20)).toPoint();
    const int top = int(grid->mapToScene(QPointF(0, 20)).y());
    const int step = 8;
    // Drags up the view, each let go after a pause so that it does not flick on; the grid moves only
    // while a drag lasts.
    for (int drag = 0; drag < 12 && !movingWhenAsked; ++drag) {
        QPoint at = from;
        QTest::mousePress(window.get(), Qt::LeftButton, {}, at);
        while (at.y() - step > top && !movingWhenAsked) {
            at.ry() -= step;
            QTest::mouseMove(window.get(), at);
        }
        EXPECT_TRUE(movingWhenAsked || grid->property("moving").toBool()) << "a drag moves the grid";
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, at, 300);
        ASSERT_TRUE(WaitUntil([&] { return !grid->property("moving").toBool(); }));
    }
    ASSERT_TRUE(movingWhenAsked.has_value()) << "never asked";
    EXPECT_TRUE(*movingWhenAsked);
    EXPECT_GT(leftWhenAsked, 240) << "asked ahead of the end";
    EXPECT_TRUE(WaitUntil([&] { return GridCount() >= 100; }));
    // Ends at rest, with no page on its way.
    EXPECT_TRUE(WaitUntil([&] { return !grid->property("moving").toBool() && !movies.IsIncrementalLoading(); }));
}

// A card asks for its cover at the pixels it shows it at (a step of 40 up), not at the poster width
// of the list, and keeps the picture decoded at that size.
TEST_F(LibraryPagesViewTest, GridCardsAskForTheirCoversAtTheSizeShown) {
    library->Fake().Route("GET", library->Fake().ItemsPath(), [](const SeenRequest& r) {
        int start = std::stoi(r.Value("StartIndex"));
        return Answer{200, Page(start, std::max(0, std::min(50, 130 - start)))};
    });
    Register<LibraryListPageViewModel>(QStringLiteral("MediaMoviePageViewModel"), library, MoviesPageKind());
    ASSERT_TRUE(Load(QStringLiteral("MediaMoviePage")));
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 50; }));
    std::vector<QQuickItem*> covers;
    ASSERT_TRUE(WaitUntil([&] {
        covers.clear();
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            if (item->objectName() == QLatin1String("cover")) covers.push_back(item);
            for (auto* child : item->childItems()) collect(child);
        };
        collect(window->contentItem());
        return !covers.empty() &&
               std::all_of(covers.begin(), covers.end(), [](QQuickItem* c) { return c->property("status").toInt() == 1; });
    }));
    const qreal dpr = window->effectiveDevicePixelRatio();
    const int shown = int(std::ceil(covers.front()->width() * dpr));
    const int asked = (shown + 39) / 40 * 40;
    ASSERT_LT(asked, 600);
    int requests = 0;
    for (const auto& request : library->Fake().Requests()) {
        if (request.Path.find("/Images/Primary") == std::string::npos) continue;
        ++requests;
        EXPECT_EQ(request.Value("maxWidth"), std::to_string(asked)) << request.Path;
    }
    EXPECT_GE(requests, int(covers.size()));
    for (auto* cover : covers)
        EXPECT_EQ(cover->property("imageSize").toSize(),
                  QSize(int(std::ceil(cover->width() * dpr)), int(std::ceil(cover->height() * dpr))));
}

// A card makes its menu and its question only when they are asked for, once: a grid makes cards
// as it scrolls, and most of them open neither.
TEST_F(LibraryPagesViewTest, ACardMakesItsMenuAndQuestionWhenFirstAskedFor) {
    library->Fake().Route("GET", library->Fake().ItemsPath(),
                          Answer{200, R"({"Items":[{"Name":"Pilot Season","Id":")" + ItemId(0) +
                                          R"(","Type":"Series","ChildCount":0,"ImageTags":{"Primary":"p0"}},)" +
                                          Movie(1) + "]}"});
    Register<LibraryListPageViewModel>(QStringLiteral("MediaSeriesPageViewModel"), library, SeriesPageKind());
    ASSERT_TRUE(Load(QStringLiteral("MediaSeriesPage"), 640, 480));
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 2; }));
    // The popups the grid's cards hold, by kind.
    auto* grid = FindShown("grid");
    ASSERT_TRUE(grid);
    auto popups = [&](const char* kind) {
        int count = 0;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            for (auto* child : item->children())
                if (child->inherits(kind)) ++count;
            for (auto* child : item->childItems()) walk(child);
        };
        walk(grid);
        return count;
    };
    QQuickItem *empty = nullptr, *other = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        empty = CoverOf(QStringLiteral("Pilot Season"));
        other = CoverOf(QStringLiteral("Blade Runner 2049"));
        return empty && other;
    }));
    EXPECT_EQ(popups("QQuickMenu"), 0);
    EXPECT_EQ(popups("QQuickDialog"), 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ClickAt(other, Qt::RightButton);
        QObject* menu = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            auto* play = FindShown("playEntry");
            menu = play ? play->property("menu").value<QObject*>() : nullptr;
            return menu && menu->property("opened").toBool();
        }));
        EXPECT_EQ(popups("QQuickMenu"), 1) << "one menu, made once";
        EXPECT_TRUE(library->Opened.empty()) << "the right button opens the menu, not the item";
        QMetaObject::invokeMethod(menu, "close");
        ASSERT_TRUE(WaitUntil([&] { return !menu->property("visible").toBool(); }));
    }
    EXPECT_EQ(popups("QQuickDialog"), 0);
    ClickAt(empty);
    ASSERT_TRUE(WaitUntil([&] { return FindShown("confirmButton") != nullptr; }));
    EXPECT_EQ(popups("QQuickDialog"), 1);
}

// The grid scrolls by Page Down, End and Home once the page has the focus (End also loads what follows),
// its scroll bar lies beside the last column, and a card's menu is as wide as its longest entry.
// The arrows move a ring from card to card (the grid follows it down) and Enter opens the card the
// ring is on; without a key pressed there is no ring.
TEST_F(LibraryPagesViewTest, ArrowsMoveBetweenCardsAndEnterOpensTheCard) {
    library->Fake().Route("GET", library->Fake().ItemsPath(), [](const SeenRequest& r) {
        int start = std::stoi(r.Value("StartIndex"));
        return Answer{200, Page(start, std::max(0, std::min(50, 40 - start)))};
    });
    Register<LibraryListPageViewModel>(QStringLiteral("MediaMoviePageViewModel"), library, MoviesPageKind());
    auto* page = Load(QStringLiteral("MediaMoviePage"), 1280, 800);
    ASSERT_TRUE(page);
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 40; }));
    auto* grid = FindShown("grid");
    ASSERT_TRUE(grid);
    page->forceActiveFocus();
    ASSERT_TRUE(WaitUntil([&] { return grid->hasActiveFocus() && grid->property("contentHeight").toReal() > grid->height(); }));
    EXPECT_EQ(FindShown("keyboardRing"), nullptr);
    const int columns = grid->property("columns").toInt();
    ASSERT_GT(columns, 2);
    auto index = [&] { return grid->property("currentIndex").toInt(); };
    struct Step {
        Qt::Key key;
        int index;
    };
    const Step steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Down, 2 + columns},
                          {Qt::Key_Left, 1 + columns}, {Qt::Key_Up, 1}, {Qt::Key_Down, 1 + columns}};
    for (const auto& step : steps) {
        QTest::keyClick(window.get(), step.key);
        EXPECT_EQ(index(), step.index) << step.key;
    }
    auto* ring = FindShown("keyboardRing");
    ASSERT_NE(ring, nullptr);
    auto scene = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    auto* current = grid->property("currentItem").value<QQuickItem*>();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return scene(current).contains(scene(ring).center()); }, 2000))
        << "ring " << scene(ring).x() << "," << scene(ring).y() << " " << scene(ring).width() << "x" << scene(ring).height()
        << " card " << scene(current).x() << "," << scene(current).y() << " " << scene(current).width() << "x" << scene(current).height();
    Shot("library-keyboard-ring-1280x800");

    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !library->Opened.empty(); }));
    ASSERT_EQ(library->Opened.size(), 1u);
    EXPECT_EQ(library->Opened[0].first, QStringLiteral("MediaProductDetailPage"));
    EXPECT_EQ(library->Opened[0].second.value<MediaItem>().Id, ItemId(1 + columns));

    // Down to the last row: the grid scrolls to keep the ring's card in view.
    for (int i = 0; i < 40 / columns + 1; ++i) QTest::keyClick(window.get(), Qt::Key_Down);
    EXPECT_GE(index(), 40 - columns);
    current = grid->property("currentItem").value<QQuickItem*>();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return scene(current).bottom() <= scene(grid).bottom() + 1; }, 3000))
        << scene(current).bottom() << " below " << scene(grid).bottom();
    EXPECT_GT(grid->property("contentY").toReal(), 0);
    QTest::keyClick(window.get(), Qt::Key_Enter);
    ASSERT_TRUE(WaitUntil([&] { return library->Opened.size() == 2; }));
    EXPECT_EQ(library->Opened[1].second.value<MediaItem>().Id, ItemId(index()));
}

// The grid is one stop of Tab with one mark: a card that takes the focus (Tab into a card, a click)
// hands it to the grid on the grid's current cell, so the ring and Enter agree; Tab and Backtab go
// past the cards, and Backtab from below (round from the window's first stop, which reaches the last
// card made) comes back at the card the grid had; Home and End go to the first and the last card and
// show the ring at once.
TEST_F(LibraryPagesViewTest, TheGridIsOneTabStopAndHomeAndEndGoToTheEnds) {
    library->Fake().Route("GET", library->Fake().ItemsPath(), [](const SeenRequest& r) {
        int start = std::stoi(r.Value("StartIndex"));
        return Answer{200, Page(start, std::max(0, std::min(50, 40 - start)))};
    });
    Register<LibraryListPageViewModel>(QStringLiteral("MediaMoviePageViewModel"), library, MoviesPageKind());
    auto* page = Load(QStringLiteral("MediaMoviePage"), 1280, 800);
    ASSERT_TRUE(page);
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 40; }));
    auto* grid = FindShown("grid");
    ASSERT_TRUE(grid);
    page->forceActiveFocus();
    ASSERT_TRUE(WaitUntil([&] { return grid->hasActiveFocus(); }));
    auto index = [&] { return grid->property("currentIndex").toInt(); };
    auto focusItem = [&] { return window->activeFocusItem(); };
    // The grid's own focus: on itself or its current cell.
    auto onGrid = [&] {
        auto* item = focusItem();
        return item == grid || item == grid->property("currentItem").value<QQuickItem*>();
    };
    auto inside = [&](QQuickItem* item) {
        for (; item; item = item->parentItem())
            if (item == grid) return true;
        return false;
    };
    // Tab comes into a card (the third): the grid takes the focus on its current card.
    QQuickItem* third = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, third), Q_ARG(int, 2));
        return third != nullptr;
    }));
    std::function<QQuickItem*(QQuickItem*)> card = [&](QQuickItem* item) -> QQuickItem* {
        if (item->inherits("QQuickAbstractButton")) return item;
        for (auto* child : item->childItems())
            if (auto* found = card(child)) return found;
        return nullptr;
    };
    ASSERT_NE(card(third), nullptr);
    QTest::keyClick(window.get(), Qt::Key_Shift);  // the keyboard is in use, as for a Tab
    card(third)->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitUntil(onGrid)) << "the grid keeps the focus";
    EXPECT_EQ(index(), 0);
    EXPECT_FALSE(card(third)->property("visualFocus").toBool()) << "no second ring";

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int index;  // -1: the focus left the grid
    } steps[] = {{Qt::Key_End, {}, 39},          {Qt::Key_Home, {}, 0}, {Qt::Key_Right, {}, 1},
                 {Qt::Key_Tab, {}, -1},          {Qt::Key_Backtab, Qt::ShiftModifier, 1},
                 {Qt::Key_Backtab, Qt::ShiftModifier, -1}, {Qt::Key_Tab, {}, 1},
                 {Qt::Key_Backtab, Qt::ShiftModifier, -1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        QTest::keyClick(window.get(), step.key, step.modifiers);
        if (step.index < 0) {
            ASSERT_TRUE(WaitUntil([&] { return focusItem() && !inside(focusItem()); }));
            continue;
        }
        ASSERT_TRUE(WaitUntil(onGrid));
        EXPECT_EQ(index(), step.index);
        EXPECT_NE(FindShown("keyboardRing"), nullptr) << "the keyboard shows where it is";
    }
    // On round from the header's first stop: Backtab comes into the grid at its current card.
    for (int i = 0; i < 10 && !inside(focusItem()); ++i) QTest::keyClick(window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(WaitUntil(onGrid));
    EXPECT_EQ(index(), 1);
    EXPECT_EQ(CountShown("keyboardRing"), 1);
    QTest::keyClick(window.get(), Qt::Key_End);
    QQuickItem* current = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (current = grid->property("currentItem").value<QQuickItem*>()) != nullptr; }));
    auto scene = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    EXPECT_TRUE(WaitUntil([&] { return scene(current).bottom() <= scene(grid).bottom() + 1; }, 3000))
        << "End shows the last card";
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !library->Opened.empty(); }));
    EXPECT_EQ(library->Opened.back().second.value<MediaItem>().Id, ItemId(39));
}


// A playlist's episode shows as an episode: a wide picture with its series' name under its own.
TEST_F(LibraryPagesViewTest, APlaylistShowsItsEpisodesAsEpisodes) {
    library->Fake().Route("GET", library->Fake().ItemsPath(),
                          Answer{200, R"({"Items":[)" + Movie(1) + R"(,{"Name":"Pilot","Id":")" + ItemId(2) +
                                          R"(","Type":"Episode","SeriesName":"Severance","ParentIndexNumber":1,)"
                                          R"("IndexNumber":1,"ImageTags":{"Primary":"p2"}}]})"});
    Register<LibraryListPageViewModel>(QStringLiteral("MediaPlaylistDetailPageViewModel"), library, PlaylistEntriesPageKind());
    ASSERT_TRUE(Load(QStringLiteral("MediaPlaylistDetailPage"), 1280, 800));
    OpenWith(9, "Mix", MediaItemKind::Playlist);
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 2; }));
    QQuickItem* series = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (series = FindShown("seriesName")) != nullptr; }));
    EXPECT_EQ(series->property("text").toString(), "Severance");
    QQuickItem* cover = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (cover = CoverOf(QStringLiteral("Pilot"))) != nullptr; }));
    EXPECT_GT(cover->width(), cover->height());
    EXPECT_TRUE(WaitUntil([&] { return CoverOf(QStringLiteral("Blade Runner 2049")) != nullptr; }));
    Shot("library-playlist-1280x800");
}

TEST_F(LibraryPagesViewTest, TheGridScrollsByKeysKeepsItsScrollBarBesideTheCardsAndItsMenuFits) {
    library->Fake().Route("GET", library->Fake().ItemsPath(), [](const SeenRequest& r) {
        int start = std::stoi(r.Value("StartIndex"));
        return Answer{200, Page(start, std::max(0, std::min(50, 130 - start)))};
    });
    Register<LibraryListPageViewModel>(QStringLiteral("MediaMoviePageViewModel"), library, MoviesPageKind());
    auto* page = Load(QStringLiteral("MediaMoviePage"), 1280, 800);
    ASSERT_TRUE(page);
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 50; }));
    auto* grid = FindShown("grid");
    auto* bar = FindShown("gridScrollBar");
    ASSERT_TRUE(grid && bar);
    auto scene = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    EXPECT_LE(scene(grid).right(), scene(bar).left() + 0.5);
    EXPECT_LE(scene(bar).right(), window->width() + 0.5);
    EXPECT_GT(bar->width(), 0);

    page->forceActiveFocus();
    // The grid has the focus and its rows are laid out.
    ASSERT_TRUE(WaitUntil([&] {
        return grid->hasActiveFocus() && grid->property("contentHeight").toReal() > 2 * grid->height();
    }));
    auto y = [&] { return grid->property("contentY").toReal(); };
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    EXPECT_NEAR(y(), grid->height(), 1);
    // End loads on to the list's real last card, each page asked for once, and shows it.
    QTest::keyClick(window.get(), Qt::Key_End);
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 130 && grid->property("currentIndex").toInt() == 129; }, 20000))
        << GridCount() << " cards, on " << grid->property("currentIndex").toInt();
    EXPECT_FALSE(grid->property("chasingEnd").toBool());
    EXPECT_NEAR(y(), grid->property("contentHeight").toReal() - grid->height(), 1) << "at the end";
    auto requests = library->Fake().Requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](const SeenRequest& r) { return r.Path.find("/Items") != std::string::npos && r.Has("StartIndex"); }), 3);
    QTest::keyClick(window.get(), Qt::Key_Home);
    EXPECT_NEAR(y(), 0, 1);
    EXPECT_EQ(grid->property("currentIndex").toInt(), 0) << "on the first card";

    // Item 2 is a favourite: its menu offers removing it from the favourites.
    QQuickItem* cover = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (cover = CoverOf(QStringLiteral("Dune: Part Two"))) != nullptr; }));
    ClickAt(cover, Qt::RightButton);
    QObject* menu = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        auto* play = FindShown("playEntry");
        menu = play ? play->property("menu").value<QObject*>() : nullptr;
        return menu && menu->property("opened").toBool() && play->height() > 0;
    }));
    const qreal width = menu->property("width").toReal();
    int shown = 0;
    for (int i = 0; i < menu->property("count").toInt(); ++i) {
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
        if (!entry || !entry->isVisible()) continue;
        ++shown;
        EXPECT_LE(entry->implicitWidth(), entry->width() + 0.5) << entry->property("text").toString().toStdString();
        EXPECT_LE(entry->width(), width + 0.5);
    }
    EXPECT_GE(shown, 3);
}

// The scroll bar comes with the wheel and goes a while after the grid stopped, each in one step: a
// fade would draw the whole window again for each step of it while the grid is at rest.
TEST_F(LibraryPagesViewTest, TheGridsScrollBarShowsAndHidesWithoutAFade) {
    library->Fake().Route("GET", library->Fake().ItemsPath(), [](const SeenRequest& r) {
        int start = std::stoi(r.Value("StartIndex"));
        return Answer{200, Page(start, std::max(0, std::min(50, 130 - start)))};
    });
    Register<LibraryListPageViewModel>(QStringLiteral("MediaMoviePageViewModel"), library, MoviesPageKind());
    ASSERT_TRUE(Load(QStringLiteral("MediaMoviePage"), 1280, 800));
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 50; }));
    auto* grid = FindShown("grid");
    auto* bar = FindShown("gridScrollBar");
    ASSERT_TRUE(grid && bar);
    auto* thumb = bar->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(thumb);
    ASSERT_TRUE(WaitUntil([&] { return grid->property("contentHeight").toReal() > 2 * grid->height(); }));
    // The thumb at the style's opacity of an active bar (Fusion's 0.75, Material's 1, after its fade-in
    // once the cards overflow), the bar itself hidden.
    ASSERT_TRUE(WaitUntil([&] { return thumb->opacity() == 0.75 || thumb->opacity() == 1; }));
    auto shown = [&] { return bar->opacity() * thumb->opacity(); };
    EXPECT_EQ(shown(), 0);
    std::vector<qreal> steps;  // each opacity the bar is seen at
    for (auto* item : {bar, thumb})
        QObject::connect(item, &QQuickItem::opacityChanged, grid, [&] {
            if (shown() != (steps.empty() ? 0 : steps.back())) steps.push_back(shown());
        });
    const QPointF at = grid->mapToScene(QPointF(grid->width() / 2, grid->height() / 2));
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.get(), &wheel);
    ASSERT_TRUE(WaitUntil([&] { return !steps.empty(); })) << "the wheel shows the scroll bar";
    // Cards start no hover animation while the grid moves.
    QQmlExpression idle(qmlContext(grid), grid, QStringLiteral("Theme.isScrollIdle"));
    if (grid->property("moving").toBool()) { EXPECT_FALSE(idle.evaluate().toBool()); }
    ASSERT_TRUE(WaitUntil([&] { return !grid->property("moving").toBool(); }));
    EXPECT_TRUE(idle.evaluate().toBool());
    ASSERT_TRUE(WaitUntil([&] { return shown() == 0; })) << "hidden after the grid stopped";
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_GT(steps[0], 0.5);
    EXPECT_EQ(steps[1], 0);
}

// The mark of a card's kind shows where it has no picture, or its picture failed; not over a picture,
// nor while one is on its way.
TEST_F(LibraryPagesViewTest, ACardWithoutAPictureShowsItsKindAndAFolderKeepsItsMarker) {
    auto entry = [](int n, const std::string& name, const std::string& type, bool folder, bool picture) {
        return R"({"Name":")" + name + R"(","Id":")" + ItemId(n) + R"(","Type":")" + type + R"(","IsFolder":)" +
               (folder ? "true" : "false") + (picture ? R"(,"ImageTags":{"Primary":"p)" + std::to_string(n) + R"("})" : "") +
               "}";
    };
    library->Fake().Route("GET", "/emby/Items/" + ItemId(5) + "/Images/Primary", Answer{404, "", "text/plain"});
    // Held until the test has looked (at most 10 s).
    auto release = std::make_shared<std::atomic<bool>>(false);
    library->Fake().Route("GET", "/emby/Items/" + ItemId(6) + "/Images/Primary", [release](const SeenRequest&) {
        for (int i = 0; i < 500 && !*release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Answer{200, Poster(6), "image/png"};
    });
    library->Fake().Route("GET", library->Fake().ItemsPath(),
                          Answer{200, R"({"Items":[)" + entry(1, "Arrival", "Movie", false, false) + "," +
                                          entry(2, "Severance", "Series", true, false) + "," +
                                          entry(3, "Shelf", "Folder", true, true) + "," +
                                          entry(4, "Moon", "Movie", false, true) + "," +
                                          entry(5, "Lost", "Movie", false, true) + "," +
                                          entry(6, "Slow", "Movie", false, true) + "]}"});
    Register<LibraryListPageViewModel>(QStringLiteral("MediaMoviePageViewModel"), library, MoviesPageKind());
    ASSERT_TRUE(Load(QStringLiteral("MediaMoviePage"), 640, 480));
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 6; }));
    ASSERT_TRUE(WaitUntil([&] { return CoverOf(QStringLiteral("Shelf")) && CoverOf(QStringLiteral("Moon")); }));
    struct Case { const char* name; const char* mark; bool folderMarker; };
    const Case cases[] = {{"Arrival", "MoviesAndTv", false}, {"Severance", "Tv", false}, {"Shelf", nullptr, true},
                          {"Moon", nullptr, false}, {"Lost", "MoviesAndTv", false}};
    auto markOf = [&](const Case& c) -> QObject* {
        auto* mark = PartOf(QString::fromLatin1(c.name), "mark");
        return mark && mark->isVisible() ? mark->property("item").value<QObject*>() : nullptr;
    };
    const Case slow{"Slow", nullptr, false};
    ASSERT_TRUE(WaitUntil([&] { return markOf(cases[4]) != nullptr; })) << "the failed picture's mark";
    EXPECT_FALSE(CoverOf(QStringLiteral("Slow"))) << "still on its way";
    EXPECT_FALSE(markOf(slow)) << "no mark while the picture loads";
    *release = true;
    EXPECT_TRUE(WaitUntil([&] { return CoverOf(QStringLiteral("Slow")) != nullptr; }, 5000));
    EXPECT_FALSE(markOf(slow));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PartOf(QString::fromLatin1(c.name), "mark"));
        auto* mark = markOf(c);
        EXPECT_EQ(mark != nullptr, c.mark != nullptr);
        if (mark && c.mark) { EXPECT_EQ(mark->property("name").toString(), QLatin1String(c.mark)); }
        auto* marker = PartOf(QString::fromLatin1(c.name), "folderMarker");
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->isVisible(), c.folderMarker);
    }
    Shot("library-card-kinds-640x480");
}

// A card's face shows around its cover, under the titles, and through a cover with transparent
// parts; an immersive card's cover has its foot shaded. Seen in the window's pixels.
TEST_F(LibraryPagesViewTest, ACardsFaceShowsAroundItsCoverAndThroughATransparentOne) {
    auto entry = [](int n, const std::string& name) {
        return R"({"Name":")" + name + R"(","Id":")" + ItemId(n) + R"(","Type":"Movie","ImageTags":{"Primary":"p)" +
               std::to_string(n) + R"("}})";
    };
    // Its top half transparent, its bottom half blue.
    QImage halfClear(200, 300, QImage::Format_ARGB32);
    halfClear.fill(Qt::transparent);
    QPainter(&halfClear).fillRect(0, 150, 200, 150, QColor(20, 40, 200));
    QByteArray clearBytes;
    QBuffer buffer(&clearBytes);
    buffer.open(QIODevice::WriteOnly);
    halfClear.save(&buffer, "PNG");
    library->Fake().Route("GET", "/emby/Items/" + ItemId(2) + "/Images/Primary", Answer{200, clearBytes.toStdString(), "image/png"});
    library->Fake().Route("GET", library->Fake().ItemsPath(),
                          Answer{200, R"({"Items":[)" + entry(1, "Moon") + "," + entry(2, "Roma") + "]}"});
    auto cardOf = [](QQuickItem* part) {
        for (auto* p = part->parentItem(); p; p = p->parentItem())
            if (p->property("cardColor").isValid()) return p;
        return static_cast<QQuickItem*>(nullptr);
    };
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
    };
    struct Case {
        const char* name;
        bool opaque;
        bool immersive;
    };
    for (const Case& c : {Case{"Moon", true, false}, Case{"Roma", false, false}, Case{"Moon", true, true},
                          Case{"Roma", false, true}}) {
        SCOPED_TRACE(std::string(c.name) + (c.immersive ? " immersive" : ""));
        library->Settings().WriteLocalSetting<bool>("UseImmersiveCover", c.immersive);
        // A fresh page's entries read the setting.
        window.reset();
        Register<LibraryListPageViewModel>(QStringLiteral("MediaMoviePageViewModel"), library, MoviesPageKind());
        ASSERT_TRUE(Load(QStringLiteral("MediaMoviePage"), 640, 480));
        QTest::mouseMove(window.get(), QPoint(630, 470));
        ASSERT_TRUE(WaitUntil([&] { return CoverOf(QString::fromLatin1(c.name)) != nullptr; }));
        auto* cover = CoverOf(QString::fromLatin1(c.name));
        auto* card = cardOf(cover);
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(card->property("immersive").toBool(), c.immersive);
        ASSERT_TRUE(WaitUntil([&] { return FindShown("cardPicture", card) != nullptr; })) << "the card settled";
        const QColor face = card->property("cardColor").value<QColor>();
        ASSERT_FALSE(near(window->color(), face)) << "a gap in the face would show";
        const QRectF onScreen = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        const QRectF coverOnScreen = cover->mapRectToScene(QRectF(0, 0, cover->width(), cover->height()));
        const double radius = card->property("radius").toDouble();
        // Beside the cover, above it, at the foot, between it and the titles, in the cover's clear half.
        std::vector<QPoint> faceAt = {
            QPoint(int(onScreen.left() + 2), int(coverOnScreen.center().y())),
            QPoint(int(onScreen.right() - 3), int(coverOnScreen.center().y())),
            QPoint(int(onScreen.center().x()), int(onScreen.top() + 2)),
            QPoint(int(onScreen.left() + radius + 2), int(onScreen.bottom() - 2)),
        };
        if (!c.immersive) faceAt.push_back(QPoint(int(onScreen.center().x()), int(coverOnScreen.bottom() + 2)));
        if (!c.opaque) faceAt.push_back(QPoint(int(coverOnScreen.center().x()), int(coverOnScreen.top() + 20)));
        const QPoint coverAt(int(coverOnScreen.center().x()), int(coverOnScreen.bottom() - 20));
        EXPECT_TRUE(WaitUntil([&] {
            const QImage shot = window->grabWindow();
            const qreal dpr = window->effectiveDevicePixelRatio();
            if (near(shot.pixelColor(coverAt * dpr), face)) return false;  // the cover is drawn
            return std::all_of(faceAt.begin(), faceAt.end(), [&](QPoint p) { return near(shot.pixelColor(p * dpr), face); });
        })) << "the face shows where the cover does not hide it";
        if (c.opaque) {
            // Under an immersive card's texts the cover's foot is shaded; a plain card's is as it came.
            int top = 0, foot = 0;
            const bool shaded = WaitUntil([&] {
                const QImage shot = window->grabWindow();
                const qreal dpr = window->effectiveDevicePixelRatio();
                top = shot.pixelColor(QPointF(coverOnScreen.left() + 8, coverOnScreen.top() + 8).toPoint() * dpr).lightness();
                foot = shot.pixelColor(QPointF(coverOnScreen.left() + 8, coverOnScreen.bottom() - 4).toPoint() * dpr).lightness();
                return foot < top / 3;
            }, c.immersive ? 5000 : 300);
            if (c.immersive) {
                EXPECT_TRUE(shaded) << "a shaded foot: " << foot << " under " << top;
            } else {
                EXPECT_NEAR(foot, top, 2) << "an unshaded foot";
            }
        }
    }
}

// The favourite area holds the favourite, unplayed, played and empty-series marks; a host that hides the
// favourite icon gets the unplayed count alone in its place.
TEST_F(LibraryPagesViewTest, ProductCardMarksAndTheirAlternative) {
    auto entry = [](int n, const std::string& name, const std::string& type, const std::string& extra) {
        return R"({"Name":")" + name + R"(","Id":")" + ItemId(n) + R"(","Type":")" + type + R"(",)" + extra + "}";
    };
    library->Fake().Route(
        "GET", library->Fake().ItemsPath(),
        Answer{200, R"({"Items":[)" +
                        entry(1, "Pilot Season", "Series", R"("ChildCount":0,"UserData":{"Played":true})") + "," +
                        entry(2, "Moon", "Movie", R"("UserData":{"Played":true,"IsFavorite":true})") + "," +
                        entry(3, "Severance", "Series", R"("ChildCount":9,"UserData":{"UnplayedItemCount":3})") +
                        "]}"});
    Register<LibraryListPageViewModel>(QStringLiteral("MediaSeriesPageViewModel"), library, SeriesPageKind());
    ASSERT_TRUE(Load(QStringLiteral("MediaSeriesPage"), 640, 480));
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 3; }));
    struct Case {
        const char* name;
        bool favorite, unplayed, played, empty;
    };
    const Case cases[] = {{"Pilot Season", false, false, false, true},
                          {"Moon", true, false, true, false},
                          {"Severance", false, true, false, false}};
    auto shown = [&](const Case& c, const char* part) {
        auto* item = PartOf(QString::fromLatin1(c.name), part);
        return item && item->isVisible();
    };
    // The cards take their items as the grid lays them out.
    ASSERT_TRUE(WaitUntil([&] {
        return std::all_of(std::begin(cases), std::end(cases), [&](const Case& c) { return shown(c, "favoriteArea"); });
    }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(shown(c, "favoriteArea"));
        EXPECT_FALSE(shown(c, "alternativeArea"));
        EXPECT_EQ(shown(c, "favoriteBadge"), c.favorite);
        EXPECT_EQ(shown(c, "unplayedBadge"), c.unplayed);
        EXPECT_EQ(shown(c, "playedBadge"), c.played);
        EXPECT_EQ(shown(c, "emptyBadge"), c.empty);
    }
    Shot("library-card-marks-640x480");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* card = PartOf(QString::fromLatin1(c.name), "favoriteArea");
        while (card && !card->property("isFavoriteIconVisible").isValid()) card = card->parentItem();
        ASSERT_TRUE(card);
        EXPECT_TRUE(card->property("isFavoriteIconVisible").toBool()) << "shown by default";
        card->setProperty("isFavoriteIconVisible", false);
        EXPECT_FALSE(shown(c, "favoriteArea"));
        EXPECT_TRUE(shown(c, "alternativeArea"));
        EXPECT_FALSE(shown(c, "favoriteBadge"));
        EXPECT_FALSE(shown(c, "playedBadge"));
        EXPECT_FALSE(shown(c, "emptyBadge"));
        EXPECT_EQ(shown(c, "alternativeUnplayedBadge"), c.unplayed);
        if (c.unplayed) {
            EXPECT_EQ(PartOf(QString::fromLatin1(c.name), "alternativeUnplayedBadge")->property("text").toString(), "3");
        }
    }
    Shot("library-card-alternative-640x480");
}

TEST_F(LibraryPagesViewTest, AMoviesMenuPlaysItThroughTheApplicationsPlayer) {
    auto shell = std::make_shared<RecordingShell>();
    kit::KernelBuilder builder;
    builder.AddSingletonInstance<IAppShell>(shell);
    auto appKernel = builder.Build();
    auto context = std::make_shared<ShellLibrary>(*appKernel, library);
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, Page(0, 3)});
    library->Fake().Route("GET", library->Fake().ItemsPath() + "/" + ItemId(0), Answer{200, Movie(0)});
    auto& movies = Register<LibraryListPageViewModel>(QStringLiteral("MediaMoviePageViewModel"), context, MoviesPageKind());
    ASSERT_TRUE(Load(QStringLiteral("MediaMoviePage"), 1600, 1000));
    // The list is complete and no load is left that could change the cards under the menu.
    ASSERT_TRUE(WaitUntil([&] {
        return GridCount() == 3 && movies.Items()->IsEnd() && !movies.IsLoading() && !movies.IsIncrementalLoading();
    }));
    // A card's menu, opened with the right button, offers playing: the card of the item the server
    // has, once its picture came (the pictures come in any order).
    QQuickItem* cover = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (cover = CoverOf(QStringLiteral("Arrival"))) != nullptr; }));
    ClickAt(cover, Qt::RightButton);
    // The menu is fully open (its opening transition over) with the entry laid out.
    QQuickItem* play = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        play = FindShown("playEntry");
        auto* menu = play ? play->property("menu").value<QObject*>() : nullptr;
        return menu && menu->property("opened").toBool() && play->height() > 0;
    }));
    WaitUntil([&] { return IsSettled(play); }, 3000);  // then click as it stands
    Shot("library-card-menu-1600x1000");
    ClickAt(play);
    ASSERT_TRUE(WaitUntil([&] { return !shell->Players.empty(); }));
    ASSERT_EQ(shell->Players.size(), 1u);
    const auto& request = *shell->Players[0];
    EXPECT_EQ(request.Type, ConnectorType::Emby);
    EXPECT_EQ(request.Config.Id, std::optional<std::string>("cfg-emby"));
    auto* record = ItemAs<emby::BaseItemDto>(request.Data);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Id, std::optional<std::string>(ItemId(0)));
    EXPECT_EQ(request.Name, "Arrival");
    EXPECT_TRUE(request.Playlist.empty());
    ASSERT_FALSE(shell->Tips.empty());
    EXPECT_EQ(shell->Tips[0].second, kit::InfoType::Loading);
}

TEST_F(LibraryPagesViewTest, AnEmptySeriesAsksBeforeItOpens) {
    library->Fake().Route("GET", library->Fake().ItemsPath(),
                          Answer{200, R"({"Items":[{"Name":"Pilot Season","Id":")" + ItemId(0) +
                                          R"(","Type":"Series","ChildCount":0,"ImageTags":{"Primary":"p0"}}]})"});
    Register<LibraryListPageViewModel>(QStringLiteral("MediaSeriesPageViewModel"), library, SeriesPageKind());
    ASSERT_TRUE(Load(QStringLiteral("MediaSeriesPage"), 640, 480));
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 1; }));
    QQuickItem* cover = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (cover = FindShown("cover")) != nullptr; }));
    ClickAt(cover);
    QQuickItem* confirm = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (confirm = FindShown("confirmButton")) != nullptr; }));
    WaitUntil([&] { return IsSettled(confirm); }, 3000);  // then click as it stands
    EXPECT_TRUE(library->Opened.empty());
    EXPECT_TRUE(library->Questions.empty());  // the card asked, not the context
    Shot("library-empty-series-question-640x480");
    // A double click opens the page once.
    ClickAt(confirm);
    ClickAt(confirm);
    ASSERT_TRUE(WaitUntil([&] { return !library->Opened.empty() && !FindShown("confirmButton"); }));
    ASSERT_EQ(library->Opened.size(), 1u);
    EXPECT_EQ(library->Opened[0].first, QStringLiteral("MediaProductDetailPage"));
    EXPECT_EQ(library->Opened[0].second.value<MediaItem>().Id, ItemId(0));
}

// The additional parts' pictures come from the server through the kit's bounded decoder: a bomb
// served as every part's picture is shown at the card's size or refused, an ordinary one shows.
TEST_F(LibraryPagesViewTest, AdditionalPartsPicturesComeThroughTheBoundedDecoder) {
    const struct {
        const char* name;
        std::string bytes;
        bool shows;
    } pictures[] = {
        {"1x60000 PNG", rz::test::StripPngBytes({1, 60000}), true},
        {"5790x5790 JPEG", rz::test::FlatJpegBytes({5790, 5790}), true},
        {"a header of 30000x30000", rz::test::PngHeaderBytes({30000, 30000}), false},
        {"an SVG of 200,000 circles", rz::test::SvgBombBytes(200000), false},
        {"6000x6000 JPEG", rz::test::ArtBytes({6000, 6000}, "jpeg"), true},
    };
    int round = 0;
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        ++round;
        std::string parts;
        for (int i = 0; i < 3; ++i) {
            const std::string id = ItemId(10 * round + i);
            parts += (i ? "," : "") + std::string(R"({"Id":")") + id + R"(","Name":"Part )" + std::to_string(i + 1) +
                     R"(","MediaType":"Video","ImageTags":{"Primary":"p)" + std::to_string(i) + R"("}})";
            library->Fake().Route("GET", "/emby/Items/" + id + "/Images/Primary",
                                  Answer{200, picture.bytes, "application/octet-stream"});
        }
        library->Fake().Route("GET", "/emby/Videos/" + ItemId(99) + "/AdditionalParts",
                              Answer{200, R"({"Items":[)" + parts + "]}"});
        auto server = library->Fake().Server();
        QList<QObject*> entries;
        QObject owner;
        for (auto& part : server->GetAdditionalParts(ItemId(99)))
            entries.push_back(new AdditionalPartViewModel(library, *server, std::move(part), &owner));
        ASSERT_EQ(entries.size(), 3);
        auto* row = Load(QStringLiteral("AdditionalPartsRow"), 1280, 480);
        ASSERT_TRUE(row);
        row->setProperty("model", QVariant::fromValue(entries));
        std::vector<QQuickItem*> covers;
        ASSERT_TRUE(WaitUntil([&] {
            covers.clear();
            std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                if (item->objectName() == QLatin1String("partCover")) covers.push_back(item);
                for (auto* child : item->childItems()) walk(child);
            };
            walk(window->contentItem());
            if (covers.size() < 3) return false;
            for (auto* cover : covers) {
                const int status = cover->property("status").toInt();
                if (status != kit::ImageEx::Ready && status != kit::ImageEx::Error) return false;
            }
            return true;
        }, 30000)) << covers.size();
        for (auto* cover : covers) {
            EXPECT_TRUE(qobject_cast<kit::ImageEx*>(cover)) << cover->metaObject()->className();
            EXPECT_EQ(cover->property("status").toInt(), picture.shows ? kit::ImageEx::Ready : kit::ImageEx::Error);
        }
        window.reset();
    }
}

TEST_F(LibraryPagesViewTest, AdditionalPartsPlayFromTheirRow) {
    std::string parts;
    for (int i = 0; i < 6; ++i)
        parts += (i ? "," : "") + std::string(R"({"Id":")") + ItemId(i) + R"(","Name":"Part )" + std::to_string(i + 1) +
                 R"( of the director's cut","MediaType":"Video","ImageTags":{"Primary":"p)" + std::to_string(i) +
                 R"("},"RunTimeTicks":)" + std::to_string((i + 1) * 9'000'000'000LL) +
                 R"(,"UserData":{"PlayedPercentage":)" + std::to_string(i * 15) + "}}";
    library->Fake().Route("GET", "/emby/Videos/" + ItemId(99) + "/AdditionalParts",
                          Answer{200, R"({"Items":[)" + parts + "]}"});
    auto server = library->Fake().Server();
    QList<QObject*> entries;
    QObject owner;
    for (auto& part : server->GetAdditionalParts(ItemId(99)))
        entries.push_back(new AdditionalPartViewModel(library, *server, std::move(part), &owner));
    ASSERT_EQ(entries.size(), 6);
    auto* row = Load(QStringLiteral("AdditionalPartsRow"), 640, 480);
    ASSERT_TRUE(row);
    row->setProperty("model", QVariant::fromValue(entries));
    QQuickItem* cover = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (cover = FindShown("partCover")) != nullptr; }));
    auto* list = Find("partsRow");
    ASSERT_TRUE(list);
    EXPECT_GT(list->property("contentWidth").toReal(), list->width());
    // Under the pointer the buttons show; the left one is off at the start.
    QTest::mouseMove(window.get(), QPoint(320, 100));
    ASSERT_TRUE(WaitUntil([&] { return Find("scrollRight")->isVisible(); }));
    EXPECT_FALSE(Find("scrollLeft")->isEnabled());
    EXPECT_TRUE(Find("scrollRight")->isEnabled());
    Shot("library-additional-parts-640x480");
    Resize(1600, 1000);
    Shot("library-additional-parts-1600x1000");

    ClickAt(cover);
    ASSERT_TRUE(WaitUntil([&] { return !library->Played.empty(); }));
    const auto& request = *library->Played[0];
    auto* record = ItemAs<emby::BaseItemDto>(request.Data);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Name, std::optional<std::string>(request.Name));
    EXPECT_EQ(request.Type, ConnectorType::Emby);
}

TEST_F(LibraryPagesViewTest, TheSortListShowsTheActiveConditionAndClosesOnEachPick) {
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, Page(0, 6)});
    auto& movies = Register<LibraryListPageViewModel>(QStringLiteral("MediaMoviePageViewModel"), library, MoviesPageKind());
    ASSERT_TRUE(Load(QStringLiteral("MediaMoviePage"), 640, 480));
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 6; }));
    auto open = [&] {
        ClickAt(Find("filterButton"));
        return WaitUntil([&] { return FindShown("filter_SortName") != nullptr; });
    };
    ASSERT_TRUE(open());
    WaitUntil([] { return false; }, 300);
    // Title is active (the default): only its card is checked and shows a direction, ascending.
    auto* title = FindShown("filter_SortName");
    EXPECT_TRUE(title->property("checked").toBool());
    EXPECT_FALSE(FindShown("filter_ProductionYear,SortName")->property("checked").toBool());
    EXPECT_TRUE(FindShown("ascending") != nullptr);
    EXPECT_TRUE(FindShown("descending") == nullptr);
    Shot("library-sort-list-640x480");
    // Picking the active one reverses it and closes the list.
    ClickAt(title);
    ASSERT_TRUE(WaitUntil([&] { return FindShown("filter_SortName") == nullptr; }));
    ASSERT_TRUE(WaitUntil([&] { return !movies.IsLoading(); }));
    auto* active = ActiveFilter(movies.Filters());
    ASSERT_TRUE(active);
    EXPECT_EQ(active->SortId(), "SortName");
    EXPECT_FALSE(active->IsAscending());
    // Another one becomes active with its own direction.
    ASSERT_TRUE(open());
    WaitUntil([] { return false; }, 300);
    EXPECT_TRUE(FindShown("descending") != nullptr);
    ClickAt(FindShown("filter_ProductionYear,SortName"));
    ASSERT_TRUE(WaitUntil([&] { return FindShown("filter_SortName") == nullptr; }));
    ASSERT_TRUE(WaitUntil([&] { return ActiveFilter(movies.Filters()) && ActiveFilter(movies.Filters())->SortId() != "SortName"; }));
    EXPECT_EQ(ActiveFilter(movies.Filters())->SortId(), "ProductionYear,SortName");
}

TEST_F(LibraryPagesViewTest, AnEmptyListSaysSo) {
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, R"({"Items":[]})"});
    auto& series = Register<LibraryListPageViewModel>(QStringLiteral("MediaSeriesPageViewModel"), library, SeriesPageKind());
    ASSERT_TRUE(Load(QStringLiteral("MediaSeriesPage"), 640, 480));
    ASSERT_TRUE(WaitUntil([&] { return series.IsNoItems(); }));
    EXPECT_TRUE(Find("empty")->isVisible());
    EXPECT_FALSE(Find("loading")->isVisible());
}

// The sort and refresh buttons wait for the first page; a failed load says so (not "nothing here")
// and offers a retry, and the page does not ask a failing server again by itself.
TEST_F(LibraryPagesViewTest, AFailedListOffersARetry) {
    rz::test::Gate gate;
    std::atomic<int> calls{0};
    library->Fake().Route("GET", library->Fake().ItemsPath(), [&](const SeenRequest&) {
        if (++calls == 1) {
            gate.Wait();
            return Answer{500, "{}"};
        }
        return Answer{200, Page(0, 4)};
    });
    auto& movies = Register<LibraryListPageViewModel>(QStringLiteral("MediaMoviePageViewModel"), library, MoviesPageKind());
    ASSERT_TRUE(Load(QStringLiteral("MediaMoviePage"), 640, 480));
    ASSERT_TRUE(WaitUntil([&] { return calls == 1 && movies.IsLoading(); }));
    EXPECT_TRUE(Find("loading")->isVisible());
    EXPECT_FALSE(Find("tools")->isVisible());
    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return movies.IsFailed() && FindShown("retry") != nullptr; }));
    EXPECT_FALSE(FindShown("empty"));
    EXPECT_TRUE(Find("tools")->isVisible());
    // Only the user asks again: the page does not retry by itself.
    WaitUntil([] { return false; }, 1500);
    EXPECT_EQ(calls, 1);
    Shot("library-failed-640x480");
    ASSERT_TRUE(FindShown("retry"));
    // In the theme's colours, not the light default style.
    auto* back = FindShown("retry")->property("background").value<QQuickItem*>();
    auto* label = FindShown("retry")->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(back && label);
    EXPECT_EQ(back->property("color").value<QColor>(), QColor("#4FA3F7"));
    EXPECT_EQ(label->property("color").value<QColor>(), QColor("#0B1A2A"));
    ClickAt(FindShown("retry"));
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 4; }));
    EXPECT_FALSE(FindShown("failed"));
    EXPECT_EQ(calls, 2);
}

// A next page that fails leaves the cards and says so at the end of the grid with a retry, whatever
// the reply was (an error object in a 200 too); the retry, pressed twice, asks for that page once and
// the list goes on to its end. A list whose first reply is an error object says it failed, not that
// it is empty.
TEST_F(LibraryPagesViewTest, AFailedNextPageSaysSoAtTheEndAndItsRetryGoesOn) {
    const std::pair<const char*, Answer> replies[] = {
        {"server error", Answer{500, "{}"}},
        {"error object in a 200", Answer{200, R"({"error":"Database is locked"})"}},
        {"dropped", Answer::Dropped()},
    };
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        std::atomic<bool> failing{true};
        std::atomic<int> secondPage{0};
        library->Fake().Route("GET", library->Fake().ItemsPath(), [&, reply = reply](const SeenRequest& r) {
            int start = std::stoi(r.Value("StartIndex"));
            if (start == 50 && (++secondPage, failing.load())) return reply;
            return Answer{200, Page(start, std::max(0, std::min(50, 80 - start)))};
        });
        auto& movies = Register<LibraryListPageViewModel>(QStringLiteral("MediaMoviePageViewModel"), library, MoviesPageKind());
        ASSERT_TRUE(Load(QStringLiteral("MediaMoviePage"), 640, 480));
        ASSERT_TRUE(WaitUntil([&] { return GridCount() == 50; }));
        auto* grid = FindShown("grid");
        grid->setProperty("contentY", grid->property("contentHeight").toReal() - grid->height());
        ASSERT_TRUE(WaitUntil([&] { return movies.IsFailed() && !movies.IsIncrementalLoading(); }));
        EXPECT_EQ(GridCount(), 50);
        EXPECT_FALSE(FindShown("failed")) << "the cards stay";
        ASSERT_TRUE(WaitUntil([&] { return FindShown("moreRetry") != nullptr; }));
        // At the end of the grid, in sight.
        auto* retry = FindShown("moreRetry");
        ASSERT_TRUE(WaitUntil([&] {
            grid->setProperty("contentY", std::max(0.0, grid->property("contentHeight").toReal() - grid->height()));
            const auto at = retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2));
            return at.y() > 0 && at.y() < window->height() && at.x() < window->width();
        }));
        EXPECT_EQ(FindShown("moreFailureText")->property("text").toString(),
                  ResourceToolkit::Text(StringNames::MoreItemsLoadFailed));
        Shot(std::string("library-more-failed-640x480"));
        EXPECT_EQ(secondPage, 1) << "no retry by itself";

        failing = false;
        QTest::mouseDClick(window.get(), Qt::LeftButton, {},
                           retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
        ASSERT_TRUE(WaitUntil([&] { return GridCount() == 80 && movies.Items()->IsEnd(); }));
        EXPECT_FALSE(movies.IsFailed());
        EXPECT_FALSE(FindShown("moreFailure"));
        EXPECT_EQ(secondPage, 2) << "a double click asks once";
        window.reset();
    }

    // The first reply an error object: a failure with its retry, not an empty list.
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, R"({"error":"Database is locked"})"});
    auto& movies = Register<LibraryListPageViewModel>(QStringLiteral("MediaMoviePageViewModel"), library, MoviesPageKind());
    ASSERT_TRUE(Load(QStringLiteral("MediaMoviePage"), 640, 480));
    ASSERT_TRUE(WaitUntil([&] { return movies.IsFailed() && FindShown("retry") != nullptr; }));
    EXPECT_FALSE(FindShown("empty"));
}

// A next page that fails is asked for once, whatever road reached it: the wheel (whose movement comes
// to rest after the failure), End (which follows the list on and stops at the failure, on the last
// card that came) and a drag of the view. The footer says so; a later End asks again.
TEST_F(LibraryPagesViewTest, AFailedNextPageIsAskedForOnceOnEveryRoad) {
    enum class Road { Wheel, End, Drag };
    const std::pair<const char*, Road> roads[] = {{"wheel", Road::Wheel}, {"End", Road::End}, {"drag", Road::Drag}};
    for (const auto& [name, road] : roads) {
        SCOPED_TRACE(name);
        std::atomic<int> failedPage{0};
        library->Fake().Route("GET", library->Fake().ItemsPath(), [&](const SeenRequest& r) {
            int start = std::stoi(r.Value("StartIndex"));
            if (start == 100) return (++failedPage, Answer{500, "{}"});
            return Answer{200, Page(start, std::max(0, std::min(50, 300 - start)))};
        });
        auto& movies = Register<LibraryListPageViewModel>(QStringLiteral("MediaMoviePageViewModel"), library, MoviesPageKind());
        auto* page = Load(QStringLiteral("MediaMoviePage"), 640, 480);
        ASSERT_TRUE(page);
        ASSERT_TRUE(WaitUntil([&] { return GridCount() == 50; }));
        auto* grid = FindShown("grid");
        ASSERT_TRUE(WaitUntil([&] { return grid->property("contentHeight").toReal() > 2 * grid->height(); }));
        page->forceActiveFocus();
        ASSERT_TRUE(WaitUntil([&] { return grid->hasActiveFocus(); }));
        const QPointF middle = grid->mapToScene(QPointF(grid->width() / 2, grid->height() / 2));
        QElapsedTimer clock;
        clock.start();
        // Goes on by the road until the third page has failed.
        ASSERT_TRUE(WaitUntil([&] {
            if (movies.IsFailed()) return true;
            if (road == Road::End) {
                if (!grid->property("chasingEnd").toBool() && !movies.IsIncrementalLoading())
                    QTest::keyClick(window.get(), Qt::Key_End);
            } else if (road == Road::Wheel) {
                if (grid->property("moving").toBool()) return false;
                QWheelEvent wheel(middle, window->mapToGlobal(middle), QPoint(), QPoint(0, -360), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                // The view takes the wheel's turns by their times.
                wheel.setTimestamp(ulong(clock.elapsed()) + 1);
                QCoreApplication::sendEvent(window.get(), &wheel);
            } else if (!grid->property("moving").toBool()) {
                QPoint at = middle.toPoint() + QPoint(0, 100);
                QTest::mousePress(window.get(), Qt::LeftButton, {}, at);
                for (int i = 0; i < 20; ++i) QTest::mouseMove(window.get(), at -= QPoint(0, 10));
                QTest::mouseRelease(window.get(), Qt::LeftButton, {}, at);
            }
            return false;
        }, 20000)) << GridCount() << " cards, at " << grid->property("contentY").toReal() << " of "
                    << grid->property("contentHeight").toReal();
        // At rest (a movement asks as it ends, at once): nothing more on its way.
        ASSERT_TRUE(WaitUntil([&] { return FindShown("moreRetry") && !grid->property("moving").toBool(); }));
        EXPECT_FALSE(movies.IsIncrementalLoading());
        EXPECT_EQ(failedPage, 1) << "asked again by itself";
        EXPECT_EQ(GridCount(), 100);
        if (road == Road::End) {
            // The chase ends at the failure, on the last card that came.
            EXPECT_TRUE(WaitUntil([&] { return !grid->property("chasingEnd").toBool(); }));
            EXPECT_EQ(grid->property("currentIndex").toInt(), 99);
            EXPECT_EQ(failedPage, 1);
            QTest::keyClick(window.get(), Qt::Key_End);
            EXPECT_TRUE(WaitUntil([&] { return failedPage == 2 && movies.IsFailed() && !movies.IsIncrementalLoading(); }));
        }
        window.reset();
    }
}

// The full favourite episode and people lists: a failed first load says so with a retry, not "no
// favourites", and the list does not ask the failing server again by itself.
TEST_F(LibraryPagesViewTest, AFailedFavouriteListOffersARetry) {
    struct Case {
        const char* Page;
        MediaFavoriteListViewModel::Kind Kind;
        std::string Path;
        std::string Type;
    };
    const Case cases[] = {
        {"MediaFavoriteEpisodePage", MediaFavoriteListViewModel::Kind::Episodes, library->Fake().ItemsPath(), "Episode"},
        {"MediaFavoritePeoplePage", MediaFavoriteListViewModel::Kind::People, "/emby/Persons", "Person"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Page);
        std::atomic<int> calls{0};
        auto type = c.Type;
        library->Fake().Route("GET", c.Path, [&calls, type](const SeenRequest&) {
            return ++calls == 1 ? Answer{500, "{}"} : Answer{200, Page(0, 3, type)};
        });
        auto& list = Register<MediaFavoriteListViewModel>(QString::fromLatin1(c.Page) + QStringLiteral("ViewModel"), library, c.Kind);
        ASSERT_TRUE(Load(QString::fromLatin1(c.Page), 640, 480));
        ASSERT_TRUE(WaitUntil([&] { return list.IsFailed() && FindShown("retry") != nullptr; }));
        EXPECT_FALSE(FindShown("empty"));
        EXPECT_TRUE(FindShown("failed"));
        EXPECT_EQ(calls, 1);
        Shot(std::string("library-") + c.Page + "-failed-640x480");
        ClickAt(FindShown("retry"));
        ASSERT_TRUE(WaitUntil([&] { return GridCount() == 3; }));
        EXPECT_FALSE(FindShown("failed"));
        EXPECT_FALSE(list.IsFailed());
        EXPECT_EQ(calls, 2);
        window.reset();
    }
}

TEST_F(LibraryPagesViewTest, ACollectionShowsItsSubViews) {
    library->Fake().Route("GET", "/emby/Users/" + kUserId + "/Items/" + ItemId(900),
                          Answer{200, R"({"Name":"Shows","Id":")" + ItemId(900) +
                                          R"(","Type":"CollectionFolder","Subviews":["series","genres","folders"]})"});
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, Page(0, 24, "Series")});
    library->Fake().Route("GET", "/emby/Genres", Answer{200, Page(0, 5, "Genre")});
    auto& collection = Register<MediaCollectionPageViewModel>(QStringLiteral("MediaCollectionDetailPageViewModel"), library);
    ASSERT_TRUE(Load(QStringLiteral("MediaCollectionDetailPage"), 1600, 1000));
    OpenWith(900, "Shows", MediaItemKind::CollectionFolder, "tvshows");
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 24; }));
    EXPECT_TRUE(Find("subViews")->isVisible());
    EXPECT_TRUE(FindShown("section_Series"));
    // Each sub-view is a card with an icon the kit draws, the current one checked.
    for (const char* kind : {"subView_Series", "subView_Genres", "subView_Folders"}) {
        SCOPED_TRACE(kind);
        auto* card = FindShown(kind);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->property("checked").toBool(), std::string(kind) == "subView_Series");
        auto* icon = FindShown("subViewIcon", card);
        ASSERT_TRUE(icon);
        EXPECT_FALSE(icon->property("path").toString().isEmpty()) << icon->property("name").toString().toStdString();
    }
    ExpectHeaderFits();
    Shot("library-collection-1600x1000");
    // Genres show in their own section, as genre cards; the series keep their section.
    ClickAt(FindShown("subView_Genres"));
    ASSERT_TRUE(WaitUntil([&] { return FindShown("section_Genres") && GridCount() == 5; }));
    EXPECT_FALSE(FindShown("section_Series"));
    EXPECT_TRUE(FindShown("subView_Genres")->property("checked").toBool());
    // The icon of the card shown takes the accent colour; the others give it back.
    auto iconColor = [&](const char* card) { return FindShown("subViewIcon", FindShown(card))->property("color").value<QColor>(); };
    EXPECT_EQ(iconColor("subView_Genres"), QColor("#4FA3F7"));
    EXPECT_NE(iconColor("subView_Series"), QColor("#4FA3F7"));
    EXPECT_EQ(collection.SubViews()[0]->Items()->Count(), 24);
    Resize(640, 480);
    ExpectHeaderFits();
    Shot("library-collection-genres-640x480");
}

// A library view opened while no client of the server can be made: the page says it failed, with its
// retry, which asks the server again for the view's lists.
TEST_F(LibraryPagesViewTest, ACollectionOpenedWithoutAServerOffersARetry) {
    library->Fake().Route("GET", "/emby/Users/" + kUserId + "/Items/" + ItemId(900),
                          Answer{200, R"({"Name":"Films","Id":")" + ItemId(900) +
                                          R"(","Type":"CollectionFolder","Subviews":["movies","genres"]})"});
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, Page(0, 6)});
    library->NoServer = true;
    auto& collection = Register<MediaCollectionPageViewModel>(QStringLiteral("MediaCollectionDetailPageViewModel"), library);
    ASSERT_TRUE(Load(QStringLiteral("MediaCollectionDetailPage"), 640, 480));
    OpenWith(900, "Films", MediaItemKind::CollectionFolder, "movies");
    ASSERT_TRUE(WaitUntil([&] { return collection.IsFailed() && FindShown("retry") != nullptr; }));
    EXPECT_TRUE(FindShown("section_None"));
    EXPECT_TRUE(FindShown("failed"));
    EXPECT_FALSE(FindShown("empty"));
    Shot("library-collection-failed-640x480");
    library->NoServer = false;
    ClickAt(FindShown("retry"));
    ASSERT_TRUE(WaitUntil([&] { return FindShown("section_Movies") && GridCount() == 6; }));
    EXPECT_FALSE(FindShown("section_None"));
    EXPECT_FALSE(FindShown("failed"));
    EXPECT_TRUE(FindShown("subView_Genres"));
}

// A page whose load failed asks again when it shows again, as the frame makes it (a menu page's
// initialize, a page over the menu's opened with its item again): the server back, its cards show
// without a press on Try again. A page that loaded asks nothing when it shows again.
TEST_F(LibraryPagesViewTest, AFailedPageAsksAgainWhenItShowsAgain) {
    library->Fake().Route("GET", "/emby/Users/" + kUserId + "/Items/" + ItemId(900),
                          Answer{200, R"({"Name":"Films","Id":")" + ItemId(900) +
                                          R"(","Type":"CollectionFolder","Subviews":["movies"]})"});
    struct Case {
        const char* Page;
        std::function<QObject*()> ViewModel;
        std::function<void()> Show;
        const char* Type = "Movie";
        bool Overlay = false;
    };
    auto initialize = [&] { QMetaObject::invokeMethod(Find("page"), "initialize"); };
    auto reopen = [&] { OpenWith(900, "Films", MediaItemKind::CollectionFolder, "movies"); };
    const Case cases[] = {
        {"MediaMoviePage",
         [&] { return &Register<LibraryListPageViewModel>(QStringLiteral("MediaMoviePageViewModel"), library, MoviesPageKind()); },
         initialize},
        {"MediaFavoriteEpisodePage",
         [&] {
             return &Register<MediaFavoriteListViewModel>(QStringLiteral("MediaFavoriteEpisodePageViewModel"), library,
                                                          MediaFavoriteListViewModel::Kind::Episodes);
         },
         initialize, "Episode"},
        {"MediaCollectionDetailPage",
         [&] { return &Register<MediaCollectionPageViewModel>(QStringLiteral("MediaCollectionDetailPageViewModel"), library); },
         reopen, "Movie", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Page);
        std::atomic<bool> back{false};
        std::atomic<int> calls{0};
        const std::string type = c.Type;
        library->Fake().Route("GET", library->Fake().ItemsPath(), [&](const SeenRequest&) {
            ++calls;
            return back ? Answer{200, Page(0, 5, type)} : Answer{500, "{}"};
        });
        auto* viewModel = c.ViewModel();
        ASSERT_TRUE(Load(QString::fromLatin1(c.Page), 640, 480));
        if (c.Overlay) c.Show();
        ASSERT_TRUE(WaitUntil([&] { return viewModel->property("isFailed").toBool() && FindShown("retry"); }));
        back = true;
        c.Show();
        ASSERT_TRUE(WaitUntil([&] { return GridCount() == 5; }));
        EXPECT_FALSE(FindShown("failed"));
        EXPECT_FALSE(viewModel->property("isFailed").toBool());
        const int asked = calls;
        c.Show();
        WaitUntil([] { return false; }, 300);
        EXPECT_EQ(calls, asked);
        EXPECT_EQ(GridCount(), 5);
        window.reset();
    }
}

TEST_F(LibraryPagesViewTest, AFolderShowsItsItemsWithoutSubViews) {
    library->Fake().Route("GET", "/emby/Users/" + kUserId + "/Items/" + ItemId(901),
                          Answer{200, R"({"Name":"Box","Id":")" + ItemId(901) + R"(","Type":"BoxSet"})"});
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, Page(0, 7)});
    auto& collection = Register<MediaCollectionPageViewModel>(QStringLiteral("MediaCollectionDetailPageViewModel"), library);
    ASSERT_TRUE(Load(QStringLiteral("MediaCollectionDetailPage"), 640, 480));
    OpenWith(901, "Box", MediaItemKind::BoxSet);
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 7; }));
    ASSERT_TRUE(collection.IsInFolder());
    EXPECT_TRUE(FindShown("section_Items"));
    EXPECT_FALSE(FindShown("subViews"));
    // The one sort button lists the folder's conditions.
    ClickAt(Find("filterButton"));
    EXPECT_TRUE(WaitUntil([&] { return FindShown("filter_DateCreated,SortName") != nullptr; }));
    ExpectHeaderFits();
}

TEST_F(LibraryPagesViewTest, AnActorPageShowsTheirRows) {
    const std::string person = ItemId(800);
    library->Fake().Route("GET", "/emby/Users/" + kUserId + "/Items/" + person,
                          Answer{200, R"({"Name":"Ann Example","Id":")" + person +
                                          R"(","Type":"Person","Overview":"Born in a small town.<br>Actor and director.",)"
                                          R"("PremiereDate":"1980-04-02T00:00:00Z","ProductionLocations":["Oslo, Norway"],)"
                                          R"("ExternalUrls":[{"Name":"IMDb","Url":"https://example.org/ann"}],)"
                                          R"("ImageTags":{"Primary":"p1"}})"});
    library->Fake().Route("GET", library->Fake().ItemsPath(), [](const SeenRequest& r) {
        return Answer{200, r.Value("IncludeItemTypes") == "Series" ? Page(20, 4, "Series") : Page(0, 12)};
    });
    auto& actor = Register<MediaActorPageViewModel>(QStringLiteral("MediaActorPageViewModel"), library);
    ASSERT_TRUE(Load(QStringLiteral("MediaActorPage"), 1600, 1000));
    OpenWith(800, "Ann Example", MediaItemKind::Person);
    ASSERT_TRUE(WaitUntil([&] { return !actor.IsLoading() && actor.Series()->Count() == 4; }));
    EXPECT_EQ(actor.Movies()->Count(), 12);
    EXPECT_EQ(actor.Description(), "Born in a small town.\r\nActor and director.");
    EXPECT_TRUE(Find("movieRow")->isVisible());
    EXPECT_TRUE(Find("links")->isVisible());
    auto subtitle = Find("subtitle")->property("text").toString();
    EXPECT_TRUE(subtitle.contains("1980-04-02") && subtitle.contains("Oslo, Norway")) << subtitle.toStdString();
    Shot("library-actor-1600x1000");
    // The header goes narrow by its own width, below 640, whatever the page's.
    auto* header = Find("header");
    bool sawNarrowHeaderOnAWidePage = false;
    for (int width : {1600, 700, 640}) {
        SCOPED_TRACE(width);
        Resize(width, 800);
        ASSERT_TRUE(WaitUntil([&] { return header->width() > 0 && header->width() < window->width(); }));
        int expected = header->width() < 640 ? 1 : 2;
        EXPECT_TRUE(WaitUntil([&] { return header->property("columns").toInt() == expected; }));
        sawNarrowHeaderOnAWidePage = sawNarrowHeaderOnAWidePage || (width >= 640 && expected == 1);
        auto rectOf = [&](const char* part) {
            auto* item = FindShown(part, header);
            return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
        };
        auto name = rectOf("name"), avatar = rectOf("avatar");
        ASSERT_FALSE(name.isEmpty() || avatar.isEmpty());
        if (expected == 1)
            EXPECT_GE(name.top(), avatar.bottom());
        else
            EXPECT_GE(name.left(), avatar.right());
    }
    EXPECT_TRUE(sawNarrowHeaderOnAWidePage);
    Resize(640, 480);
    Shot("library-actor-640x480");
}

// A person's rows and a video's additional parts by the keyboard, with key events through the window
// at the smallest and a large size: Tab stops once on a row, the page scrolls to show its ring, Right
// moves along it with the ring in view (also for keys faster than frames), the row's arrow (the
// pointer) pages it back and Right then marks a card in view, and Enter opens the marked card (plays
// the marked part).
TEST_F(LibraryPagesViewTest, APersonsRowsAndThePartsRowGoByTheKeys) {
    const std::string person = ItemId(800);
    library->Fake().Route("GET", "/emby/Users/" + kUserId + "/Items/" + person,
                          Answer{200, R"({"Name":"Ann Example","Id":")" + person + R"(","Type":"Person"})"});
    library->Fake().Route("GET", library->Fake().ItemsPath(), [](const SeenRequest& r) {
        return Answer{200, r.Value("IncludeItemTypes") == "Series" ? Page(20, 12, "Series") : Page(0, 12)};
    });
    std::string parts;
    for (int i = 0; i < 8; ++i)
        parts += (i ? "," : "") + std::string(R"({"Id":")") + ItemId(i) + R"(","Name":"Part )" + std::to_string(i + 1) +
                 R"(","MediaType":"Video","RunTimeTicks":9000000000})";
    library->Fake().Route("GET", "/emby/Videos/" + ItemId(99) + "/AdditionalParts", Answer{200, R"({"Items":[)" + parts + "]}"});
    auto server = library->Fake().Server();
    QList<QObject*> entries;
    QObject owner;
    for (auto& part : server->GetAdditionalParts(ItemId(99)))
        entries.push_back(new AdditionalPartViewModel(library, *server, std::move(part), &owner));
    auto& actor = Register<MediaActorPageViewModel>(QStringLiteral("MediaActorPageViewModel"), library);
    auto scene = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    for (auto [w, h] : {std::pair{640, 480}, {1600, 1000}}) {
        for (const char* rowName : {"seriesRow", "partsRow"}) {
            SCOPED_TRACE(std::string(rowName) + " " + std::to_string(w));
            const bool parts = std::string(rowName) == "partsRow";
            QQuickItem* page = Load(QStringLiteral("%1").arg(parts ? "AdditionalPartsRow" : "MediaActorPage"), w, h);
            ASSERT_TRUE(page);
            window->requestActivate();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            if (parts) {
                page->setProperty("model", QVariant::fromValue(entries));
            } else {
                OpenWith(800, "Ann Example", MediaItemKind::Person);
                ASSERT_TRUE(WaitUntil([&] { return !actor.IsLoading() && actor.Series()->Count() == 12; }));
            }
            QQuickItem* list = nullptr;
            ASSERT_TRUE(WaitUntil([&] {
                auto* row = FindShown(rowName);
                list = row && !row->inherits("QQuickItemView") ? FindShown("rowList", row) : row;
                return list && list->property("currentItem").value<QQuickItem*>();
            }));
            page->forceActiveFocus();
            for (int i = 0; i < 30 && !list->hasActiveFocus(); ++i) QTest::keyClick(window.get(), Qt::Key_Tab);
            ASSERT_TRUE(list->hasActiveFocus()) << "Tab never reached the row";
            auto index = [&] { return list->property("currentIndex").toInt(); };
            // The ring on the current card, both in view.
            auto ringShown = [&] {
                auto* ring = FindShown("keyboardRing");
                auto* current = list->property("currentItem").value<QQuickItem*>();
                const QRectF shown = (scene(list) & QRectF(0, 0, window->width(), window->height())).adjusted(-1, -1, 1, 1);
                return CountShown("keyboardRing") == 1 && list->isAncestorOf(ring) && current &&
                       shown.contains(scene(ring)) && shown.contains(scene(current)) &&
                       QLineF(scene(ring).center(), scene(current).center()).length() < 1;
            };
            EXPECT_EQ(index(), 0);
            EXPECT_TRUE(WaitUntil(ringShown, 3000)) << "no ring in view";
            for (int step = 1; step <= 4; ++step) {
                QTest::keyClick(window.get(), Qt::Key_Right);
                EXPECT_EQ(index(), step);
                EXPECT_TRUE(WaitUntil(ringShown, 3000)) << "card " << step << " out of view";
            }
            // Keys faster than frames: three Rights in a row go three cards on.
            const int at = index();
            for (int i = 0; i < 3; ++i) QTest::keyClick(window.get(), Qt::Key_Right);
            EXPECT_EQ(index(), at + 3);
            EXPECT_TRUE(WaitUntil(ringShown, 3000));
            // The pointer pages the row back to its start, away from the mark (where the mark moved it).
            auto x = [&] { return list->property("contentX").toReal() - list->property("originX").toReal(); };
            if (x() > 1) {
                QQuickItem* left = nullptr;
                if (parts) QTest::mouseMove(window.get(), scene(list).center().toPoint());
                ASSERT_TRUE(WaitUntil([&] { return (left = FindShown(parts ? "scrollLeft" : "left", list->parentItem())) && left->isEnabled(); }));
                for (int i = 0; i < 6 && left->isEnabled(); ++i) {
                    const qreal from = x();
                    ClickAt(left);
                    ASSERT_TRUE(WaitUntil([&] { return x() < from - 1; })) << "the arrow did not page the row";
                    // Until its scroll ends.
                    ASSERT_TRUE(WaitUntil([&] {
                        const qreal now = x();
                        WaitUntil([] { return false; }, 50);
                        return x() == now;
                    }));
                }
                ASSERT_FALSE(left->isEnabled()) << "the row is not back at its start";
                QTest::keyClick(window.get(), Qt::Key_Right);
                EXPECT_TRUE(WaitUntil(ringShown, 3000)) << "the mark stayed out of view";
                EXPECT_EQ(index(), 0) << "the first card in view";
            }
            const int marked = index();
            const auto opened = library->Opened.size();
            const auto played = library->Played.size();
            QTest::keyClick(window.get(), Qt::Key_Return);
            if (parts) {
                ASSERT_TRUE(WaitUntil([&] { return library->Played.size() > played; }));
                EXPECT_EQ(library->Played.back()->Name, "Part " + std::to_string(marked + 1));
            } else {
                ASSERT_TRUE(WaitUntil([&] { return library->Opened.size() > opened; }));
                EXPECT_EQ(library->Opened.back().second.value<MediaItem>().Id, ItemId(20 + marked));
            }
            Shot(std::string("library-keys-") + rowName + "-" + std::to_string(w) + "x" + std::to_string(h));
        }
    }
}

// A hovered card lifts out of its place: the first card of each of a person's rows, at the row's top,
// stays whole inside what the page shows.
TEST_F(LibraryPagesViewTest, TheFirstCardOfEachActorRowLiftsInsideIt) {
    const std::string person = ItemId(800);
    library->Fake().Route("GET", "/emby/Users/" + kUserId + "/Items/" + person,
                          Answer{200, R"({"Name":"Ann Example","Id":")" + person + R"(","Type":"Person"})"});
    library->Fake().Route("GET", library->Fake().ItemsPath(), [](const SeenRequest& r) {
        return Answer{200, r.Value("IncludeItemTypes") == "Series" ? Page(20, 4, "Series") : Page(0, 12)};
    });
    auto& actor = Register<MediaActorPageViewModel>(QStringLiteral("MediaActorPageViewModel"), library);
    ASSERT_TRUE(Load(QStringLiteral("MediaActorPage"), 640, 480));
    OpenWith(800, "Ann Example", MediaItemKind::Person);
    ASSERT_TRUE(WaitUntil([&] { return !actor.IsLoading() && actor.Series()->Count() == 4; }));
    for (const char* name : {"movieRow", "seriesRow"}) {
        SCOPED_TRACE(name);
        auto* row = Find(name);
        ASSERT_TRUE(row);
        QQuickItem* list = nullptr;
        for (auto* child : row->childItems())
            if (child->inherits("QQuickListView")) list = child;
        ASSERT_TRUE(list);
        QQuickItem* card = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            QQuickItem* cell = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, cell), Q_ARG(int, 0));
            card = nullptr;
            for (auto* child : cell ? cell->childItems() : QList<QQuickItem*>{})
                if (child->property("targetState").isValid()) card = child;
            return card && card->height() > 0;
        }));
        // The row in the middle of the window, once the page has laid itself out.
        QQuickItem* view = list->parentItem();
        while (view && !view->inherits("QQuickFlickable")) view = view->parentItem();
        ASSERT_TRUE(view);
        ASSERT_TRUE(WaitUntil([&] {
            if (!rz::test::WaitLaidOut(*window, 0)) return false;
            const QRectF at = rz::test::SceneRectOf(*card);
            const double most = std::max(0.0, view->property("contentHeight").toReal() - view->height());
            const double now = view->property("contentY").toReal();
            const double to = std::clamp(now + at.center().y() - window->height() / 2.0, 0.0, most);
            if (std::abs(to - now) > 1) {
                view->setProperty("contentY", to);
                return false;
            }
            return at.top() >= 0 && at.bottom() <= window->height();
        }));
        // The row, reaching higher than its cards, leaves its buttons above uncovered.
        auto* jump = FindShown("jump", row);
        ASSERT_TRUE(jump);
        EXPECT_GE(rz::test::SceneRectOf(*list).top(), rz::test::SceneRectOf(*jump).bottom());
        const auto lifted = rz::test::HoverUntilLifted(*window, *card);
        ASSERT_TRUE(lifted) << "never lifted";
        const QRectF shown = rz::test::ShownArea(*card);
        EXPECT_GE(lifted->top(), shown.top() - 0.5) << "card at " << lifted->top() << ", shown from " << shown.top();
        Shot(std::string("library-actor-lifted-") + name);
    }
}

// A person whose record fails shows the failure with its retry, not a blank page; the retry shows them.
TEST_F(LibraryPagesViewTest, AFailedActorPageSaysSoAndItsRetryShowsThePerson) {
    const std::string person = ItemId(800);
    const std::string path = "/emby/Users/" + kUserId + "/Items/" + person;
    library->Fake().Route("GET", path, Answer{503, "<html>busy</html>"});
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, Page(0, 3)});
    auto& actor = Register<MediaActorPageViewModel>(QStringLiteral("MediaActorPageViewModel"), library);
    ASSERT_TRUE(Load(QStringLiteral("MediaActorPage"), 1280, 800));
    OpenWith(800, "Ann Example", MediaItemKind::Person);
    ASSERT_TRUE(WaitUntil([&] { return actor.IsFailed() && FindShown("retry") != nullptr; }));
    EXPECT_FALSE(Find("movieRow")->isVisible());
    EXPECT_EQ(FindShown("name"), nullptr);

    library->Fake().Route("GET", path, Answer{200, R"({"Name":"Ann Example","Id":")" + person + R"(","Type":"Person"})"});
    ClickAt(FindShown("retry"));
    ASSERT_TRUE(WaitUntil([&] { return !actor.IsFailed() && !actor.IsLoading() && FindShown("movieRow") != nullptr; }));
    EXPECT_EQ(FindShown("name")->property("text").toString(), "Ann Example");
    EXPECT_EQ(FindShown("retry"), nullptr);
}

// The links of a person come from the server's metadata: only the web addresses among them open.
TEST_F(LibraryPagesViewTest, AnActorsLinksOpenOnlyWebAddresses) {
    ActorLinkCatcher catcher;
    const char* const schemes[] = {"https", "file", "smb"};
    for (const char* scheme : schemes) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    auto unset = qScopeGuard([&] {
        for (const char* scheme : schemes) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    });
    const std::string person = ItemId(801);
    library->Fake().Route("GET", "/emby/Users/" + kUserId + "/Items/" + person,
                          Answer{200, R"({"Name":"Ann Example","Id":")" + person + R"(","Type":"Person","ExternalUrls":[)"
                                          R"({"Name":"IMDb","Url":"https://example.org/ann"},)"
                                          R"({"Name":"Local","Url":"file:///etc/passwd"},)"
                                          R"({"Name":"Share","Url":"smb://host/share"}]})"});
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, R"({"Items":[]})"});
    auto& actor = Register<MediaActorPageViewModel>(QStringLiteral("MediaActorPageViewModel"), library);
    ASSERT_TRUE(Load(QStringLiteral("MediaActorPage"), 1280, 800));
    OpenWith(801, "Ann Example", MediaItemKind::Person);
    ASSERT_TRUE(WaitUntil([&] { return !actor.IsLoading() && actor.Links().size() == 3u; }));
    std::vector<QQuickItem*> buttons;
    ASSERT_TRUE(WaitUntil([&] {
        buttons.clear();
        for (auto* button : Find("links")->childItems())
            if (button->isVisible() && button->objectName() == QStringLiteral("linkButton")) buttons.push_back(button);
        return buttons.size() == 3u;
    }));
    for (auto* button : buttons) {
        SCOPED_TRACE(button->property("text").toString().toStdString());
        // The header settles first (the avatar's picture may still fail or arrive and move the links).
        QPointF at, last(-1, -1);
        int still = 0;
        ASSERT_TRUE(WaitUntil([&] {
            at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
            still = at == last ? still + 1 : 0;
            last = at;
            QTest::qWait(20);
            return still >= 5;
        }));
        ASSERT_TRUE(at.y() > 0 && at.y() < window->height());
        auto before = catcher.Opened.size();
        ClickAt(button);
        if (button->property("text").toString() == QStringLiteral("IMDb")) {
            ASSERT_TRUE(WaitUntil([&] { return catcher.Opened.size() == before + 1; }));
            EXPECT_EQ(catcher.Opened.back(), QUrl(QStringLiteral("https://example.org/ann")));
        }
    }
    // Each press has run by now (the web address opened in its turn); the other two opened nothing.
    QCoreApplication::processEvents();
    ASSERT_EQ(catcher.Opened.size(), 1u);
    EXPECT_EQ(catcher.Opened[0], QUrl(QStringLiteral("https://example.org/ann")));
    Shot("library-actor-links-1280x800");
}

// A person card: the name over the picture's foot (immersive cover) or centred below it, the role
// left to the small card of a credit.
TEST_F(LibraryPagesViewTest, PeopleCardsFollowTheCoverSettingAndCreditsShowTheRole) {
    MediaPerson person;
    person.Id = ItemId(3);
    person.Name = "Ann Example";
    person.Type = "Actor";
    person.Role = "Narrator";
    person.PrimaryImageTag = "p3";
    MediaPerson faceless = person;
    faceless.PrimaryImageTag.clear();
    struct Case {
        const char* Name;
        bool Immersive;
        const MediaPerson* Person;
    };
    const Case cases[] = {
        {"immersive with a picture", true, &person},
        {"plain with a picture", false, &person},
        {"immersive without a picture", true, &faceless},
        {"plain without a picture", false, &faceless},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        library->Settings().WriteLocalSetting<bool>("UseImmersiveCover", c.Immersive);
        PeopleItemViewModel entry(library, *library->Fake().Server(), *c.Person);
        auto* card = Load(QStringLiteral("PeopleCard"), 180, 300);
        ASSERT_TRUE(card);
        card->setProperty("item", QVariant::fromValue(static_cast<QObject*>(&entry)));
        bool pictured = !c.Person->PrimaryImageTag.empty();
        ASSERT_TRUE(WaitUntil([&] { return card->property("avatarReady").toBool() == pictured && FindShown(pictured ? "avatar" : "holder"); }));
        auto* shownName = FindShown(c.Immersive ? "immersiveName" : "name");
        ASSERT_TRUE(shownName);
        EXPECT_FALSE(FindShown(c.Immersive ? "name" : "immersiveName"));
        EXPECT_EQ(shownName->property("text").toString(), "Ann Example");
        auto nameRect = shownName->mapRectToScene(QRectF(0, 0, shownName->width(), shownName->height()));
        auto* picture = FindShown("pictureArea");
        auto pictureRect = picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
        if (c.Immersive) {
            EXPECT_TRUE(pictureRect.contains(nameRect));
            EXPECT_EQ(shownName->property("maximumLineCount").toInt(), 2);
            EXPECT_EQ(shownName->property("horizontalAlignment").toInt(), Qt::AlignLeft);
        } else {
            EXPECT_GE(nameRect.top(), pictureRect.bottom());
            EXPECT_LE(nameRect.bottom(), window->height());
            EXPECT_EQ(shownName->property("maximumLineCount").toInt(), 1);
            EXPECT_EQ(shownName->property("horizontalAlignment").toInt(), Qt::AlignHCenter);
        }
        // Light on the picture's shade; the page's own text colour on the placeholder.
        bool light = shownName->property("color").value<QColor>() == QColor(Qt::white);
        EXPECT_EQ(light, pictured);
        if (pictured) {
            // At its right, clear of the name: the picture as it came at its top, and at its foot
            // darkened under an immersive name, as it came under a plain one. The shade is drawn into
            // the picture: no translucent layer lies over it.
            const QImage shot = window->grabWindow();
            auto grey = [&](double y) {
                const QPointF at(pictureRect.left() + pictureRect.width() * 0.9, pictureRect.top() + pictureRect.height() * y);
                return qGray(shot.pixel((at * shot.devicePixelRatio()).toPoint()));
            };
            if (c.Immersive) EXPECT_LT(grey(0.93), grey(0.2) * 0.35);
            else EXPECT_NEAR(grey(0.93), grey(0.2), 8);
            EXPECT_TRUE(ShadeLayersIn(picture).empty());
        }
        // The role belongs to the credit's card, not to this one.
        std::function<bool(QQuickItem*)> showsRole = [&](QQuickItem* item) {
            if (!item->isVisible()) return false;
            if (item->property("text").toString().contains("Narrator")) return true;
            for (auto* child : item->childItems())
                if (showsRole(child)) return true;
            return false;
        };
        EXPECT_FALSE(showsRole(window->contentItem()));
        window.reset();
    }
    PeopleItemViewModel credit(library, *library->Fake().Server(), person);
    auto* avatar = Load(QStringLiteral("MediaAvatar"), 140, 200);
    ASSERT_TRUE(avatar);
    avatar->setProperty("item", QVariant::fromValue(static_cast<QObject*>(&credit)));
    ASSERT_TRUE(WaitUntil([&] { return FindShown("role") != nullptr; }));
    EXPECT_TRUE(FindShown("role")->property("text").toString().contains("Narrator"));
    EXPECT_EQ(FindShown("name")->property("text").toString(), "Ann Example");
    window.reset();
}

TEST_F(LibraryPagesViewTest, SearchResultsInTheirPartition) {
    library->Fake().Route("GET", "/emby/ItemTypes", Answer{200, R"({"Items":[{"Name":"Movie"},{"Name":"Episode"}]})"});
    library->Fake().Route("GET", library->Fake().ItemsPath(), [](const SeenRequest& r) {
        return Answer{200, r.Value("IncludeItemTypes") == "Episode" ? Page(30, 5, "Episode") : Page(0, 9)};
    });
    Register<MediaSearchPageViewModel>(QStringLiteral("EmbySearchPageViewModel"), library);
    ASSERT_TRUE(Load(QStringLiteral("MediaSearchPage"), 1600, 1000));
    QMetaObject::invokeMethod(Find("page"), "setParameter", Q_ARG(QVariant, QVariant(QStringLiteral("the"))));
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 9; }));
    EXPECT_TRUE(Find("productPartition")->property("checked").toBool());
    EXPECT_FALSE(Find("episodePartition")->property("checked").toBool());
    ExpectHeaderFits();
    Shot("library-search-1600x1000");
    // The episodes come as episode cards in their own list.
    ClickAt(Find("episodePartition"));
    ASSERT_TRUE(WaitUntil([&] { return FindShown("episodeResults") && GridCount() == 5; }));
    EXPECT_TRUE(Find("episodePartition")->property("checked").toBool());
    EXPECT_TRUE(WaitUntil([&] { return FindShown("prefix") != nullptr; }));
    EXPECT_FALSE(FindShown("productResults"));
    EXPECT_TRUE(WaitUntil([&] { return Find("refreshButton")->isEnabled(); }));
    Resize(640, 480);
    ExpectHeaderFits();
    Shot("library-search-episodes-640x480");
}

// A search without hits says that nothing matches the words, not that the library is empty; a list
// page still says the latter.
TEST_F(LibraryPagesViewTest, ASearchWithoutHitsSaysNothingMatches) {
    library->Fake().Route("GET", "/emby/ItemTypes", Answer{200, R"({"Items":[{"Name":"Movie"}]})"});
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, R"({"Items":[]})"});
    auto& search = Register<MediaSearchPageViewModel>(QStringLiteral("EmbySearchPageViewModel"), library);
    ASSERT_TRUE(Load(QStringLiteral("MediaSearchPage"), 640, 480));
    QMetaObject::invokeMethod(Find("page"), "setParameter", Q_ARG(QVariant, QVariant(QStringLiteral("zzz"))));
    ASSERT_TRUE(WaitUntil([&] { return search.IsNoItems() && FindShown("empty") != nullptr; }));
    EXPECT_EQ(FindShown("empty")->property("title").toString(), ResourceToolkit::Text(StringNames::SearchNoMatches));
    EXPECT_EQ(FindShown("empty")->property("description").toString(),
              ResourceToolkit::Text(StringNames::SearchNoMatchesDescription));
    Shot("library-search-nothing-640x480");
    window.reset();
    auto& series = Register<LibraryListPageViewModel>(QStringLiteral("MediaSeriesPageViewModel"), library, SeriesPageKind());
    ASSERT_TRUE(Load(QStringLiteral("MediaSeriesPage"), 640, 480));
    ASSERT_TRUE(WaitUntil([&] { return series.IsNoItems() && FindShown("empty") != nullptr; }));
    EXPECT_EQ(FindShown("empty")->property("title").toString(), ResourceToolkit::Text(StringNames::LibraryNoItems));
}

// A failed search asks the server once and says so once (the hidden partition's grid asks for
// nothing); its retry asks again and shows the results.
TEST_F(LibraryPagesViewTest, AFailedSearchAsksOnceAndItsRetryLoads) {
    library->Fake().Route("GET", "/emby/ItemTypes", Answer{200, R"({"Items":[{"Name":"Movie"},{"Name":"Episode"}]})"});
    std::atomic<int> calls{0};
    library->Fake().Route("GET", library->Fake().ItemsPath(), [&calls](const SeenRequest&) {
        return ++calls == 1 ? Answer{500, "{}"} : Answer{200, Page(0, 4)};
    });
    auto& search = Register<MediaSearchPageViewModel>(QStringLiteral("EmbySearchPageViewModel"), library);
    ASSERT_TRUE(Load(QStringLiteral("MediaSearchPage"), 640, 480));
    QMetaObject::invokeMethod(Find("page"), "setParameter", Q_ARG(QVariant, QVariant(QStringLiteral("the"))));
    ASSERT_TRUE(WaitUntil([&] { return search.IsFailed() && FindShown("retry") != nullptr; }));
    WaitUntil([] { return false; }, 1500);  // past the grids' checks after a layout
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(library->Tips.size(), 1u);
    ClickAt(FindShown("retry"));
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 4; }));
    EXPECT_FALSE(FindShown("failed"));
    WaitUntil([] { return false; }, 1000);
    EXPECT_EQ(calls, 2);
}

TEST_F(LibraryPagesViewTest, ASearchHidesThePartitionWithoutMatches) {
    library->Fake().Route("GET", "/emby/ItemTypes", Answer{200, R"({"Items":[{"Name":"Episode"}]})"});
    library->Fake().Route("GET", library->Fake().ItemsPath(), Answer{200, Page(0, 3, "Episode")});
    Register<MediaSearchPageViewModel>(QStringLiteral("EmbySearchPageViewModel"), library);
    ASSERT_TRUE(Load(QStringLiteral("MediaSearchPage"), 640, 480));
    QMetaObject::invokeMethod(Find("page"), "setParameter", Q_ARG(QVariant, QVariant(QStringLiteral("pilot"))));
    ASSERT_TRUE(WaitUntil([&] { return GridCount() == 3; }));
    EXPECT_FALSE(Find("productPartition")->isVisible());
    EXPECT_TRUE(Find("episodePartition")->isVisible());
}

}  // namespace
}  // namespace rz::app::test

#include "LibraryPagesViewTest.moc"
