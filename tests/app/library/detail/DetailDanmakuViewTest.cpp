// The detail page's danmaku in a window over the real view model, the fake Emby server, a fake
// dandanplay and a real data store, in English and Chinese: the header's match and clear buttons at
// 1600 x 1000, the play button's menu with the same entries at 640 x 480, the search dialog the
// match opens, and clearing from the menu; nothing leaves the window. With RZ_SCREENSHOT_DIR set,
// each state is saved there.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

#include "../HomeFixture.h"
#include "DetailTestSupport.h"
#include "FakeEmbyServer.h"
#include "app/common/ResourceToolkit.h"
#include "app/library/LibraryModule.h"
#include "app/library/detail/MediaProductDetailPageViewModel.h"
#include "danmaku/sources/DanDanPlaySearcher.h"
#include "danmaku/sources/DanmakuLinker.h"
#include "support/DataStore.h"
#include "support/TempHome.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ViewModels.h"
#include "support/EventDrain.h"
#include "support/LaidOut.h"

namespace rz::app::test {
namespace {

// The route, the stored link and the card that opens the page all take this number, so they have
// to name one movie.
constexpr int kPlayedMovie = 10;

// Runs the whole page once per language code. Member initialisers have already made the library,
// the view model and the engine when the constructor body starts, so what the body sets on the
// library (store, setting, search function) reaches the view model through the shared library
// pointer. A test calls Load, starts InitializeCommand itself, then finds items by name and clicks
// them.
class DetailDanmakuViewTest : public ::testing::TestWithParam<const char*> {
protected:
    DetailDanmakuViewTest() {
        InitializeLibraryModule(engine);
        // Hands the page a bare pointer while the fixture keeps ownership. The function captures
        // this, which is why the destructor has to unregister it before the fixture goes.
        kit::ViewModels::Register(QStringLiteral("MediaProductDetailPageViewModel"), [this] { return vm.get(); });
        DetailPaths paths{core::ConnectorType::Emby};
        library->Fake().Route("GET", paths.Item(kPlayedMovie),
                              Answer{200, DetailItem(kPlayedMovie, "Movie", "A Film With A Rather Long Name",
                                                     R"("Overview":"A film.","ProductionYear":2021)")});
        library->Store = rz::test::NewDataStore();
        // The store has to be open before MatchMovie below writes the link into it.
        library->Store->InitializeAsync(storeDir.Path() / "store.db");
        library->Settings().WriteLocalSetting<bool>("IsDanmakuEnabled", true);
        dandanplay::DanDanPlaySettings settings;
        settings.CustomEndpoint = dandan.Url();
        // The lambda copies settings when it is made, so CustomEndpoint has to be filled in first;
        // a later change to the local variable would not reach the client.
        auto client =
            std::make_shared<dandanplay::DanDanPlayClient>(core::HttpClient::Create(), [settings] { return settings; });
        std::shared_ptr<danmaku::IDanmakuSearcher> searcher = std::make_shared<danmaku::DanDanPlaySearcher>(client, nullptr);
        // Only the DanDanPlay type gets a searcher; any other type gets null.
        library->Danmaku = [searcher](data::DanmakuServiceType type) -> std::shared_ptr<danmaku::IDanmakuSearcher> {
            return type == data::DanmakuServiceType::DanDanPlay ? searcher : nullptr;
        };
        // One anime in the answer, which is why the test later waits for exactly one search
        // result.
        dandan.OnJson("GET", "/search/anime", R"({"success":true,"animes":[
            {"animeId":1,"bangumiId":"b1","animeTitle":"A Film With A Rather Long Name","type":"movie"}]})");
        // The movie is linked already: the page offers matching again and clearing.
        danmaku::DanmakuMedia chosen;
        chosen.Service = data::DanmakuServiceType::DanDanPlay;
        chosen.Source = json::Any::From(dandanplay::DanDanEpisodeItem{1001, "Film", "1", std::nullopt, std::nullopt});
        chosen.Index = 1;
        // Written with the same config id and connector type as the lookup at the end of the test.
        // The link has to be stored before the page loads its item, as the Rematch text and the
        // clear button are expected right after loading.
        danmaku::DanmakuLinker(library->Store, library->Danmaku, library->ConfigIdValue, core::ConnectorType::Emby)
            .MatchMovie(ItemId(kPlayedMovie), {chosen});
    }
    ~DetailDanmakuViewTest() override {
        // The window goes first, since its items are bound to the view model, and the drain lets
        // pending events run while that model still exists.
        window.reset();
        rz::test::DrainEvents();
        // The source's connections close before its server stops.
        vm.reset();
        // The library is declared before the fake dandanplay server and so is destroyed after it.
        // Emptying the function here drops its hold on the searcher, and on the client inside it,
        // while the server is still running.
        library->Danmaku = nullptr;
        kit::ViewModels::Unregister(QStringLiteral("MediaProductDetailPageViewModel"));
    }

    void Load(int width, int height) {
        QQmlComponent component(&engine);
        // The page is built from text, with %1 and %2 filled by width and height in that order.
        // The address only names the source, for error messages and relative lookups.
        component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
                                         "import RarezoRurozo.Kit\nimport RarezoRurozo.Library\n"
                                         "ApplicationWindow { width: %1; height: %2; visible: true; color: Theme.background\n"
                                         "  Material.theme: Theme.materialTheme; Material.accent: Theme.accent\n"
                                         "  Material.background: Theme.background\n"
                                         "  MediaProductDetailPage { anchors.fill: parent } }")
                              .arg(width)
                              .arg(height)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/test/DetailDanmakuPage.qml")));
        // create() leaves ownership with the caller, so window takes it. A component that fails to
        // build, or whose root is no window, gives null here and the error text is printed.
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
    }
    void Resize(int width, int height) {
        window->resize(width, height);
        // A resize reaches the content item through events, so its size is polled instead of read
        // at once.
        WaitUntil([&] { return window->contentItem()->width() == width && window->contentItem()->height() == height; });
        // A condition that is never true makes this a plain pause with events running, giving the
        // layout time to settle after the new size. The false result is expected and ignored.
        WaitUntil([] { return false; }, 100);
    }
    // Gives null when no shown item has the name, so waits can poll it until the item appears.
    // With several matches the first one counts.
    QQuickItem* Find(const char* name) const {
        auto all = ShownItems(*window, name);
        return all.empty() ? nullptr : all.front();
    }
    QString Text(const char* name) const {
        // A missing item reads as an empty text, so a comparison with a real label fails instead
        // of dereferencing null.
        auto* item = Find(name);
        return item ? item->property("text").toString() : QString();
    }
    // The item lies inside the window and shows its whole text.
    void ExpectWhole(const char* name) const {
        auto* item = Find(name);
        ASSERT_TRUE(item) << name;
        // Scene coordinates start at the window's top left corner, so the item's edges can be
        // compared with the window size directly. Half a pixel is allowed for fractional layouts:
        // at 640 wide a right edge of 640.4 passes and 640.6 fails.
        auto rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_GE(rect.left(), -0.5) << name;
        EXPECT_GE(rect.top(), -0.5) << name;
        EXPECT_LE(rect.right(), window->width() + 0.5) << name;
        EXPECT_LE(rect.bottom(), window->height() + 0.5) << name;
        // The text is not cut: the label has the room it asks for.
        auto* label = item->property("contentItem").value<QQuickItem*>();
        // Controls keep their label in contentItem. An item without that property yields null and
        // is measured itself.
        auto* measured = label ? label : item;
        // An elided label keeps the implicit width of its full text, so a label 120 wide that asks
        // for 180 fails here even though it lies inside the window.
        EXPECT_GE(measured->width() + 0.5, measured->implicitWidth()) << name;
    }
    void Click(const char* name) {
        auto* item = Find(name);
        ASSERT_TRUE(item) << name;
        rz::test::ClickLaidOut(*window, *item);
    }
    void Shot(const std::string& name) {
        auto dir = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
        // Leaves before the long pause, so ordinary runs lose no time on pictures.
        if (dir.isEmpty()) return;
        WaitUntil([] { return false; }, 1500);
        // The language code is part of the name, as in detail-danmaku-1600x1000-en-US.png, so the
        // two runs don't overwrite each other.
        window->grabWindow().save(dir + "/" + QString::fromStdString(name + "-" + GetParam()) + ".png");
    }
    bool Opened(const char* dialog) const {
        // A popup is a QObject but no QQuickItem, so it is looked up by object name among the
        // window's children and not through Find.
        auto* popup = window->findChild<QObject*>(QString::fromLatin1(dialog));
        return popup && popup->property("opened").toBool();
    }
    // Expected texts come from the string tables in use, so the same checks serve both languages.
    static QString Str(StringNames key) { return ResourceToolkit::Text(key); }

    // Declared first so that the tables are in place before the library and the view model are
    // made, and are released last.
    std::shared_ptr<kit::Kernel> strings = UseStringTables(GetParam());
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(core::ConnectorType::Emby);
    rz::test::TempDir storeDir;
    emby::test::FakeEmbyServer dandan;
    std::unique_ptr<MediaProductDetailPageViewModel> vm = std::make_unique<MediaProductDetailPageViewModel>(library);
    kit::QmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

// One continuous run: each step needs the state the step before left, from the linked movie
// through the open menu and the closed dialog to the removed link.
TEST_P(DetailDanmakuViewTest, TheHeaderAndThePlayMenuMatchAndClearTheDanmaku) {
    Load(1600, 1000);
    vm->InitializeCommand()->execute(QVariant::fromValue(Card(kPlayedMovie, MediaItemKind::Movie)));
    // The buttons are waited for as well as the end of loading, because the bindings may show them
    // a little later.
    ASSERT_TRUE(WaitUntil([&] { return !vm->IsLoading() && Find("clearDanmakuButton") && Find("matchDanmakuButton"); }));
    EXPECT_EQ(Text("matchDanmakuButton"), Str(StringNames::RematchDanmaku));
    EXPECT_EQ(Text("clearDanmakuButton"), Str(StringNames::ClearDanmakuCache));
    ExpectWhole("matchDanmakuButton");
    ExpectWhole("clearDanmakuButton");
    Shot("detail-danmaku-1600x1000");

    // Narrow: the buttons' entries are in the play button's menu.
    Resize(640, 480);
    Click("playMenuButton");
    ASSERT_TRUE(WaitUntil([&] { return Find("matchDanmakuEntry") && Find("clearDanmakuEntry"); }));
    WaitUntil([] { return false; }, 400);  // the menu's opening transition
    EXPECT_EQ(Text("matchDanmakuEntry"), Str(StringNames::RematchDanmaku));
    ExpectWhole("matchDanmakuEntry");
    ExpectWhole("clearDanmakuEntry");
    Shot("detail-danmaku-menu-640x480");

    // The match opens the search dialog over the page, with the source's result.
    Click("matchDanmakuEntry");
    ASSERT_TRUE(WaitUntil([&] { return Opened("danmakuSearchDialog"); }));
    auto* selector = vm->DanmakuSelector();
    ASSERT_NE(selector, nullptr);
    // Checking IsSearching too keeps the test from going on while a search is still under way.
    ASSERT_TRUE(WaitUntil([&] { return !selector->IsSearching() && selector->Results().size() == 1; }));
    ExpectWhole("danmakuSearchBox");
    Shot("detail-danmaku-search-640x480");
    selector->close();
    // The dialog has to be gone before the next click, or it could still lie over the play button.
    // A popup that can't be found counts as not closed.
    ASSERT_TRUE(WaitUntil([&] {
        auto* popup = window->findChild<QObject*>(QStringLiteral("danmakuSearchDialog"));
        return popup && !popup->property("visible").toBool();
    }));

    // Clearing from the menu: the link goes, and with it the entry.
    Click("playMenuButton");
    ASSERT_TRUE(WaitUntil([&] { return Find("clearDanmakuEntry") != nullptr; }));
    WaitUntil([] { return false; }, 400);
    Click("clearDanmakuEntry");
    ASSERT_TRUE(WaitUntil([&] { return !vm->CanClearDanmakuCache(); }));
    // The link's key is the config id, an underscore and the item id; an empty answer shows the
    // stored link was removed and not just hidden on the page.
    EXPECT_FALSE(library->Store->GetDanmakuLinkByIdAsync(library->ConfigIdValue + "_" + ItemId(kPlayedMovie), core::ConnectorType::Emby));
    ASSERT_FALSE(library->Tips.empty());
    EXPECT_EQ(library->Tips.back().first, Str(StringNames::ClearDanmakuCacheSuccess));
    // Without a link the text falls back from rematching to matching.
    EXPECT_EQ(vm->MatchDanmakuText(), Str(StringNames::MatchDanmaku));
}

// Test names may not contain a hyphen, so the language codes are turned into words.
INSTANTIATE_TEST_SUITE_P(Languages, DetailDanmakuViewTest, ::testing::Values("en-US", "zh-CN"), [](const auto& info) {
    return std::string(info.param) == "en-US" ? "English" : "Chinese";
});

}  // namespace
}  // namespace rz::app::test
