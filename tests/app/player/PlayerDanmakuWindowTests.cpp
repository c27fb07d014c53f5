#include <fstream>
#include <functional>
#include <random>
#include <tuple>
#include <vector>

#include <QPainter>
#include <QTest>
#include <cmath>

#include "MpvFixtures.h"
#include "PlayerDanmakuTestSupport.h"
#include "PlayerWindowTestSupport.h"
#include "app/danmaku/DanmakuSelectorViewModel.h"
#include "app/shell/SourceKindRegistration.h"
#include "clients/bilibili/core/BiliHttpClient.h"
#include "danmaku/quick/DanmakuView.h"
#include "danmaku/quick/QtTextPainter.h"
#include "danmaku/sources/DanmakuLinker.h"
#include "support/DataStore.h"

namespace rz::app::test {
namespace {

// A few hundred comments over the first seconds, in every layer, beside a copy of the clip.
std::filesystem::path ClipWithComments(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const auto& source = mpv::test::MpvFixtures::Get().Rich;
    auto clip = folder / ("danmaku" + source.extension().string());
    std::filesystem::copy_file(source, clip, std::filesystem::copy_options::overwrite_existing);
    std::ofstream xml(folder / "danmaku.xml");
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><i><chatid>1</chatid>\n";
    std::mt19937 random(7);
    const char* texts[] = {"hello", "前方高能", "2333333", "this scene!", "好耶", "again", "lol", "哈哈哈哈"};
    const std::uint32_t colours[] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFE0302, 0x00CD00, 0xFFFF00, 0x89D5FF};
    for (int i = 0; i < 300; ++i) {
        const int mode = i % 10 == 0 ? 5 : i % 10 == 1 ? 4 : 1;
        const double start = (i % 150) * 0.02;
        xml << "<d p=\"" << start << "," << mode << ",25," << colours[random() % 7] << "\">" << texts[random() % 8] << " "
            << i << "</d>\n";
    }
    xml << "</i>\n";
    return clip;
}

// The program's source kinds, as its start registers them: the per-item keys ask them.
class DanmakuWindowTest : public EnglishPlayerWindowTest {
protected:
    DanmakuWindowTest() { RegisteredSourceKinds(); }
    // Danmaku on, the Emby movie 100 linked without a cache, played by a new player over the given
    // sources; true once it plays.
    bool PlayMovie100(danmaku::DanmakuLinker::SearcherOf searchers) {
        SettingsToolkit::WriteLocalSetting<bool>(SettingNames::IsDanmakuEnabled, true);
        store = rz::test::NewDataStore();
        store->InitializeAsync(home.Path() / "data.db");
        store->SaveDanmakuLinkAsync(MovieLinkOf100());
        h.Services.Danmaku = {store, std::move(searchers)};
        h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
        auto snapshot = h.Snapshot(mpv::test::MpvFixtures::Get().Rich);
        snapshot->Name = "The Movie";
        snapshot->Data =
            json::Read<emby::BaseItemDto>(R"({"Id":"100","Name":"The Movie","Type":"Movie"})", json::EmbyContract);
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(snapshot));
        return WaitPlaying("The Movie");
    }
    // Danmaku on, the clip with comments played and paused once the renderer holds what `enough`
    // asks; its view, or null.
    danmaku::DanmakuView* PausedWithComments(const std::function<bool(danmaku::DanmakuRenderer&)>& enough) {
        SettingsToolkit::WriteLocalSetting<bool>(SettingNames::IsDanmakuEnabled, true);
        auto clip = ClipWithComments(home.Path() / "videos");
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(clip)));
        EXPECT_TRUE(WaitPlaying("danmaku")) << h.ViewModel->ErrorMessage().toStdString();
        auto* view = Find<danmaku::DanmakuView>("danmaku");
        if (!view) return nullptr;
        if (!WaitFor([&] { return view->Engine() && enough(*view->Engine()->Renderer()); }, 15s)) {
            ADD_FAILURE() << "the comments did not come";
            return nullptr;
        }
        h.ViewModel->PlayPauseCommand()->execute();
        if (!WaitFor([&] { return !h.ViewModel->Player()->IsPlaying(); })) {
            ADD_FAILURE() << "the player did not pause";
            return nullptr;
        }
        return view;
    }
    // The danmaku panel opened at 640x480; its content, or null.
    QQuickItem* OpenPanel() {
        h.ViewModel->SetIsControlsVisible(true);
        Window->View()->resize(640, 480);
        auto* panel = OpenDanmakuPanel();
        if (!panel) return nullptr;
        return qobject_cast<QQuickItem*>(panel->property("contentItem").value<QObject*>());
    }

    std::shared_ptr<data::CoreDataService> store;
};

// A popup's parts are found through the item tree, not the object tree.
QQuickItem* ItemNamed(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (auto* child : item->childItems())
        if (auto* found = ItemNamed(child, name)) return found;
    return nullptr;
}

TEST_F(DanmakuWindowTest, CommentsShowInEveryLayerOverThePlayingVideo) {
    auto* view = PausedWithComments([](danmaku::DanmakuRenderer& r) {
        return r.ItemCount(0) > 20 && r.ItemCount(2) > 0 && r.ItemCount(3) > 0;
    });
    ASSERT_NE(view, nullptr);

    for (QSize size : {QSize(1120, 740), QSize(640, 480)}) {
        // Shown again, the comments are laid out anew by the engine's worker: the fixed ones stand
        // where they were.
        ASSERT_TRUE(WaitFor([&] {
            auto* engine = view->Engine();
            return engine && engine->Renderer()->ItemCount(2) > 0 && engine->Renderer()->ItemCount(3) > 0;
        }, 15s)) << size.width();
        Window->View()->resize(size);
        QImage image = Grab();
        ASSERT_EQ(image.size(), size);
        image.save(ScreenshotPath(size.width() == 640 ? "player-danmaku-640x480.png" : "player-danmaku-1120x740.png"));
        // The same paused frame without the comments differs where they stand.
        h.ViewModel->Danmaku()->SetIsShown(false);
        QImage bare = Grab();
        h.ViewModel->Danmaku()->SetIsShown(true);
        int changed = 0;
        for (int y = 0; y < size.height(); y += 2)
            for (int x = 0; x < size.width(); x += 2) changed += image.pixel(x, y) != bare.pixel(x, y);
        EXPECT_GT(changed, 500) << size.width();
    }

    // The display options panel: made on the first ask, in a small window, and kept.
    h.ViewModel->SetIsControlsVisible(true);
    EXPECT_EQ(Find("danmakuSettingsPanel"), nullptr);
    QObject* made = nullptr;
    for (QSize size : {QSize(640, 480), QSize(1120, 740)}) {
        // Asked for while the window still takes its new size.
        Window->View()->resize(size);
        auto* panel = OpenDanmakuPanel();
        ASSERT_NE(panel, nullptr);
        if (!made) made = panel;
        EXPECT_EQ(panel, made);
        Grab().save(ScreenshotPath(size.width() == 640 ? "player-danmaku-panel-640x480.png" : "player-danmaku-panel.png"));
        auto* item = qobject_cast<QQuickItem*>(panel->property("contentItem").value<QObject*>());
        ASSERT_NE(item, nullptr);
        EXPECT_LE(item->mapToScene(QPointF(0, item->height())).y(), size.height());
        QMetaObject::invokeMethod(panel, "close");
        ASSERT_TRUE(WaitFor([&] { return !panel->property("opened").toBool(); }));
    }
}

// On the player's OpenGL path the window shows each comment's picture where it stands, texel for
// pixel, as a painter draws it over the same frame without comments (only its ink is drawn, on a
// sheet shared with others); hidden, none.
TEST_F(DanmakuWindowTest, TheWindowShowsEachCommentsWholePicture) {
    auto* view = PausedWithComments([](danmaku::DanmakuRenderer& r) { return r.ItemCount(0) > 20 && r.ItemCount(2) > 0; });
    ASSERT_NE(view, nullptr);
    h.ViewModel->SetIsControlsVisible(false);
    // The comments may still take a last step as the pause reaches the danmaku clock: the picture
    // is taken while the comments stand where they stood before it.
    auto places = [](const std::vector<danmaku::Sprite>& of) {
        std::vector<std::tuple<const void*, float, float>> out;
        for (const auto& sprite : of) out.emplace_back(sprite.Bitmap.get(), sprite.X, sprite.Y);
        return out;
    };
    QImage shown;
    std::vector<danmaku::Sprite> sprites;
    ASSERT_TRUE(WaitFor([&] {
        std::vector<danmaku::Sprite> before;
        view->Engine()->Renderer()->Collect(before);
        shown = Grab().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        sprites.clear();
        view->Engine()->Renderer()->Collect(sprites);
        return places(before) == places(sprites);
    }, 15s));
    ASSERT_GT(sprites.size(), 20u);
    h.ViewModel->Danmaku()->SetIsShown(false);
    const QImage bare = Grab().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    h.ViewModel->Danmaku()->SetIsShown(true);
    QImage expected = bare;
    ASSERT_EQ(shown.size(), expected.size());
    {
        QPainter painter(&expected);
        for (const auto& sprite : sprites) {
            auto bitmap = std::dynamic_pointer_cast<const danmaku::ImageBitmap>(sprite.Bitmap);
            ASSERT_NE(bitmap, nullptr);
            painter.drawImage(QPointF(std::round(sprite.X), std::round(sprite.Y)), bitmap->Image);
        }
    }
    // Between the header and the bar, where the controls never lie.
    auto apart = [](QRgb a, QRgb b, int by) {
        return std::abs(qRed(a) - qRed(b)) > by || std::abs(qGreen(a) - qGreen(b)) > by ||
               std::abs(qBlue(a) - qBlue(b)) > by;
    };
    int differing = 0, drawn = 0;
    for (int y = shown.height() / 6; y < shown.height() * 3 / 4; ++y)
        for (int x = 0; x < shown.width(); ++x) {
            drawn += apart(shown.pixel(x, y), bare.pixel(x, y), 0);
            differing += apart(shown.pixel(x, y), expected.pixel(x, y), 3);
        }
    EXPECT_GT(drawn, 5000);
    EXPECT_EQ(differing, 0) << "of " << drawn;
}

QPoint Centre(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }

// The bar's danmaku switch and options button: both follow the show option, the switch writes it,
// the options button opens the display options; the bar's narrow limit is wider while danmaku show.
TEST_F(DanmakuWindowTest, TheBarSwitchesDanmakuAndOpensTheirOptions) {
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::IsDanmakuEnabled, true);
    auto clip = ClipWithComments(home.Path() / "videos");
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(clip)));
    ASSERT_TRUE(WaitPlaying("danmaku")) << h.ViewModel->ErrorMessage().toStdString();
    auto* danmaku = h.ViewModel->Danmaku();
    ASSERT_TRUE(WaitFor([&] { return danmaku->IsDanmakuEnabled() && !danmaku->IsLoading(); }, 15s));
    h.ViewModel->SetIsControlsVisible(true);
    auto* toggle = Find<QQuickItem>("danmakuToggleButton");
    auto* options = Find<QQuickItem>("danmakuOptionButton");
    auto* bar = Find<QQuickItem>("transportControls");
    ASSERT_TRUE(toggle && options && bar);

    for (QSize size : {QSize(640, 480), QSize(1280, 720)}) {
        Window->View()->resize(size);
        ASSERT_TRUE(WaitFor([&] { return toggle->isVisible() && options->isVisible() && bar->width() == size.width(); }));
        Pump();
        for (auto* button : {toggle, options}) {
            const QRectF box = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
            EXPECT_GE(box.left(), 0) << size.width();
            EXPECT_LE(box.right(), size.width()) << size.width();
            EXPECT_LE(box.bottom(), size.height()) << size.width();
        }
        EXPECT_TRUE(toggle->property("checked").toBool());
        Grab().save(ScreenshotPath(size.width() == 640 ? "player-danmaku-bar-640x480.png" : "player-danmaku-bar-1280x720.png"));
    }

    // Shown controls hide once the pointer is not over the window, and a click then reaches the
    // video beneath: the pointer goes to the button and the bar is shown before each click.
    auto click = [&](QQuickItem* button) {
        QTest::mouseMove(Window->View(), Centre(button) + QPoint(1, 0));
        QTest::mouseMove(Window->View(), Centre(button));
        ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsControlsVisible() && bar->opacity() == 1; }));
        QTest::mouseClick(Window->View(), Qt::LeftButton, {}, Centre(button));
    };

    // The switch hides the comments and stores it; pressed again it shows them.
    click(toggle);
    ASSERT_TRUE(WaitFor([&] { return !danmaku->IsShown(); }));
    EXPECT_FALSE(toggle->property("checked").toBool());
    EXPECT_FALSE(SettingsToolkit::ReadLocalSetting<bool>(SettingNames::IsShowDanmaku, true));
    click(toggle);
    ASSERT_TRUE(WaitFor([&] { return danmaku->IsShown(); }));
    // And it still follows the option when that changes elsewhere.
    danmaku->SetIsShown(false);
    EXPECT_FALSE(toggle->property("checked").toBool());
    danmaku->SetIsShown(true);
    EXPECT_TRUE(toggle->property("checked").toBool());

    click(options);
    QObject* panel = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        panel = Find("danmakuSettingsPanel");
        return panel && panel->property("opened").toBool();
    }));
    Grab().save(ScreenshotPath("player-danmaku-options-1280x720.png"));
    QMetaObject::invokeMethod(panel, "close");
    ASSERT_TRUE(WaitFor([&] { return !panel->property("opened").toBool(); }));

    // 800 wide: narrow while danmaku show, medium without them.
    Window->View()->resize(800, 600);
    ASSERT_TRUE(WaitFor([&] { return bar->width() == 800; }));
    Pump();
    EXPECT_EQ(bar->state(), "NarrowState");
    Window->View()->resize(1000, 600);
    ASSERT_TRUE(WaitFor([&] { return bar->width() == 1000; }));
    EXPECT_EQ(bar->state(), "MediumState");

    // Without danmaku the group hides and the narrow limit is 760 again.
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::IsDanmakuEnabled, false);
    danmaku->InitializeAsync();
    ASSERT_TRUE(WaitFor([&] { return !danmaku->IsDanmakuEnabled(); }));
    EXPECT_FALSE(toggle->isVisible());
    Window->View()->resize(800, 600);
    Window->View()->resize(801, 600);
    ASSERT_TRUE(WaitFor([&] { return bar->width() == 801; }));
    EXPECT_EQ(bar->state(), "MediumState");
}

// With danmaku off in the settings the player offers no danmaku panel, and so no file to attach.
TEST_F(DanmakuWindowTest, WithDanmakuOffNoFileIsOffered) {
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::IsDanmakuEnabled, false);
    auto clip = ClipWithComments(home.Path() / "videos");
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(clip)));
    ASSERT_TRUE(WaitPlaying("danmaku")) << h.ViewModel->ErrorMessage().toStdString();
    h.ViewModel->SetIsControlsVisible(true);
    for (int i = 0; i < 20; ++i) Pump();
    // Shown in the open settings menu, or not.
    auto offered = [&] {
        auto* menu = OpenPopup("headerSettingButton", "headerSettingsMenu");
        auto* item = Find("danmakuSettingsItem");
        EXPECT_TRUE(menu && item);
        if (!menu || !item) return false;
        for (int i = 0; i < 5; ++i) Pump();
        const bool visible = item->property("visible").toBool();
        QMetaObject::invokeMethod(menu, "close");
        EXPECT_TRUE(WaitFor([&] { return !menu->property("opened").toBool(); }));
        return visible;
    };
    EXPECT_FALSE(offered());
    // Nor does the panel itself, opened all the same.
    auto* panel = OpenDanmakuPanel();
    ASSERT_NE(panel, nullptr);
    auto* attach = Find<QQuickItem>("attachLocalDanmakuButton");
    ASSERT_NE(attach, nullptr);
    for (int i = 0; i < 5; ++i) Pump();
    EXPECT_FALSE(attach->isVisible());
    EXPECT_FALSE(h.ViewModel->Danmaku()->IsAddLocalVisible());
    QMetaObject::invokeMethod(panel, "close");
    ASSERT_TRUE(WaitFor([&] { return !panel->property("opened").toBool(); }));
    EXPECT_FALSE(Find<QQuickItem>("danmakuToggleButton")->isVisible());

    // Switched on, the next start offers both.
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::IsDanmakuEnabled, true);
    h.ViewModel->Danmaku()->InitializeAsync();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Danmaku()->IsDanmakuEnabled(); }, 15s));
    EXPECT_TRUE(offered());
    h.ViewModel->SetIsControlsVisible(true);
    EXPECT_TRUE(WaitFor([&] { return Find<QQuickItem>("danmakuToggleButton")->isVisible(); }));
}

TEST_F(DanmakuWindowTest, TheMatchDialogsOpenOverThePlayerAndTheMatchPlays) {
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::IsDanmakuEnabled, true);
    auto store = rz::test::NewDataStore();
    store->InitializeAsync(home.Path() / "data.db");
    auto searcher = std::make_shared<OneAnimeSearcher>();
    h.Services.Danmaku = {store, [searcher](data::DanmakuServiceType type) -> std::shared_ptr<danmaku::IDanmakuSearcher> {
                              return type == data::DanmakuServiceType::DanDanPlay ? searcher : nullptr;
                          }};
    h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    auto snapshot = h.Snapshot(mpv::test::MpvFixtures::Get().Rich);
    snapshot->Name = "The Movie";
    snapshot->Data = json::Read<emby::BaseItemDto>(R"({"Id":"100","Name":"The Movie","Type":"Movie"})", json::EmbyContract);
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(snapshot));
    ASSERT_TRUE(WaitPlaying("The Movie")) << h.ViewModel->ErrorMessage().toStdString();
    auto* danmaku = h.ViewModel->Danmaku();
    ASSERT_TRUE(WaitFor([&] { return danmaku->IsMatchVisible() && !danmaku->IsLoading(); }));

    // The panel offers the match; it opens the search over the paused video.
    h.ViewModel->SetIsControlsVisible(true);
    Window->View()->resize(640, 480);
    auto* panel = OpenDanmakuPanel();
    ASSERT_NE(panel, nullptr);
    auto* button = ItemNamed(qobject_cast<QQuickItem*>(panel->property("contentItem").value<QObject*>()),
                             "matchDanmakuButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    QMetaObject::invokeMethod(button, "clicked");
    auto* search = Find("danmakuSearchDialog");
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        auto* s = danmaku->Selector();
        return search->property("opened").toBool() && s && !s->IsSearching() && s->Results().size() == 1;
    }));
    EXPECT_FALSE(panel->property("opened").toBool());
    EXPECT_FALSE(h.ViewModel->Player()->IsPlaying());
    auto* selector = danmaku->Selector();
    selector->select(selector->Results()[0]);
    for (QSize size : {QSize(640, 480), QSize(1120, 740)}) {
        Window->View()->resize(size);
        Grab().save(ScreenshotPath(size.width() == 640 ? "player-danmaku-search-640x480.png" : "player-danmaku-search-1120x740.png"));
    }

    selector->ConfirmCommand()->execute();
    // The player makes the dialog once the episodes are listed.
    QObject* episodes = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        episodes = Find("danmakuEpisodeDialog");
        return episodes && episodes->property("opened").toBool() && !search->property("opened").toBool();
    }));
    for (QSize size : {QSize(640, 480), QSize(1120, 740)}) {
        Window->View()->resize(size);
        Grab().save(ScreenshotPath(size.width() == 640 ? "player-danmaku-episodes-640x480.png" : "player-danmaku-episodes-1120x740.png"));
    }
    ASSERT_NE(selector->Episodes(), nullptr);
    selector->Episodes()->confirm();
    ASSERT_TRUE(WaitFor([&] { return danmaku->IsDanmakuEnabled() && h.ViewModel->Player()->IsPlaying(); }, 15s));
    EXPECT_EQ(danmaku->Title(), "The Movie (full)");
    EXPECT_FALSE(episodes->property("opened").toBool());
}


// A download that fails shows in the panel: loading while the service is awaited, then the reason
// and a retry button, which loads the comments when pressed.
TEST_F(DanmakuWindowTest, ThePanelShowsAFailedDownloadAndItsRetryLoadsIt) {
    auto searcher = std::make_shared<FlakyAnimeSearcher>();
    auto gate = std::make_shared<rz::test::Gate>();
    searcher->Gate = gate;
    ASSERT_TRUE(PlayMovie100([searcher](data::DanmakuServiceType) { return searcher; }))
        << h.ViewModel->ErrorMessage().toStdString();
    auto* danmaku = h.ViewModel->Danmaku();
    auto* content = OpenPanel();
    ASSERT_NE(content, nullptr);
    auto* loading = ItemNamed(content, "danmakuLoading");
    auto* problem = ItemNamed(content, "danmakuProblem");
    auto* retry = ItemNamed(content, "danmakuRetryButton");
    ASSERT_TRUE(loading && problem && retry);
    ASSERT_TRUE(WaitFor([&] { return danmaku->IsLoading() && loading->isVisible(); }));
    EXPECT_FALSE(retry->isVisible());
    Grab().save(ScreenshotPath("player-danmaku-loading-640x480.png"));

    gate->Open();
    ASSERT_TRUE(WaitFor([&] { return retry->isVisible() && problem->isVisible(); }, 15s));
    EXPECT_FALSE(loading->isVisible());
    EXPECT_EQ(problem->property("text").toString(),
              ResourceToolkit::Format(StringNames::DanmakuFailureServerError, {ResourceToolkit::Text(StringNames::DanDanPlay), "500"}));
    for (QSize size : {QSize(640, 480), QSize(1120, 740)}) {
        Window->View()->resize(size);
        Grab().save(ScreenshotPath(size.width() == 640 ? "player-danmaku-failed-640x480.png" : "player-danmaku-failed-1120x740.png"));
        EXPECT_LE(retry->mapToScene(QPointF(0, retry->height())).y(), size.height());
    }

    QMetaObject::invokeMethod(retry, "clicked");
    QMetaObject::invokeMethod(retry, "clicked");  // a second press while loading starts nothing more
    ASSERT_TRUE(WaitFor([&] { return danmaku->IsDanmakuEnabled() && !danmaku->IsLoading(); }, 15s));
    EXPECT_FALSE(problem->isVisible());
    EXPECT_FALSE(retry->isVisible());
    EXPECT_EQ(searcher->Downloads, 1);
}

// A download that kept only part: the panel shows the comments' count, says what is missing and
// offers its retry, one state at a time. The match search names Bilibili's failure beside what
// dandanplay found, with its retry, at 640x480 too.
TEST_F(DanmakuWindowTest, ThePanelSaysWhatIsMissingAndTheSearchNamesBilibili) {
    class RefusingBili : public OneAnimeSearcher {
    public:
        std::vector<danmaku::DanmakuMedia> Search(const std::string&, const core::CancelToken&) override {
            throw bilibili::BiliException("账号未登录", -101);
        }
    };
    auto dandan = std::make_shared<PartialAnimeSearcher>();
    dandan->FailedParts = 1;
    auto bili = std::make_shared<RefusingBili>();
    ASSERT_TRUE(PlayMovie100([dandan, bili](data::DanmakuServiceType type) -> std::shared_ptr<danmaku::IDanmakuSearcher> {
        if (type == data::DanmakuServiceType::DanDanPlay) return dandan;
        return bili;
    })) << h.ViewModel->ErrorMessage().toStdString();
    auto* danmaku = h.ViewModel->Danmaku();
    auto* content = OpenPanel();
    ASSERT_NE(content, nullptr);
    auto* summary = ItemNamed(content, "danmakuSummary");
    auto* loading = ItemNamed(content, "danmakuLoading");
    auto* problem = ItemNamed(content, "danmakuProblem");
    auto* retry = ItemNamed(content, "danmakuRetryButton");
    ASSERT_TRUE(summary && loading && problem && retry);
    ASSERT_TRUE(WaitFor([&] { return danmaku->IsDanmakuEnabled() && retry->isVisible(); }, 15s));
    const QString dandanplay = ResourceToolkit::Text(StringNames::DanDanPlay);
    EXPECT_EQ(problem->property("text").toString(),
              ResourceToolkit::Format(StringNames::DanmakuPartlyMissing, {"1", "15", dandanplay}));
    EXPECT_TRUE(summary->property("text").toString().contains(
        ResourceToolkit::Format(StringNames::DanmakuCountTemplate, {"2"})));
    EXPECT_FALSE(loading->isVisible());
    Grab().save(ScreenshotPath("player-danmaku-partial-640x480.png"));
    EXPECT_LE(retry->mapToScene(QPointF(0, retry->height())).y(), 480);

    // Retried: loading alone, then the whole.
    auto gate = std::make_shared<rz::test::Gate>();
    dandan->Gate = gate;
    dandan->FailedParts = 0;
    QMetaObject::invokeMethod(retry, "clicked");
    ASSERT_TRUE(WaitFor([&] { return loading->isVisible(); }));
    EXPECT_FALSE(summary->property("text").toString().contains(ResourceToolkit::Text(StringNames::DanmakuEmpty)));
    EXPECT_FALSE(retry->isVisible());
    gate->Open();
    ASSERT_TRUE(WaitFor([&] { return !danmaku->IsLoading() && !problem->isVisible(); }, 15s));
    EXPECT_FALSE(retry->isVisible());

    // The match search: Bilibili's failure in words beside dandanplay's result.
    auto* button = ItemNamed(content, "matchDanmakuButton");
    ASSERT_NE(button, nullptr);
    QMetaObject::invokeMethod(button, "clicked");
    auto* search = Find("danmakuSearchDialog");
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        auto* s = danmaku->Selector();
        return search->property("opened").toBool() && s && !s->IsSearching();
    }));
    auto* selector = danmaku->Selector();
    EXPECT_EQ(selector->Results().size(), 1);
    auto* dialog = qobject_cast<QQuickItem*>(search->property("contentItem").value<QObject*>());
    auto* failure = ItemNamed(dialog, "danmakuSearchFailure");
    auto* again = ItemNamed(dialog, "danmakuRetryButton");
    ASSERT_TRUE(failure && again);
    ASSERT_TRUE(WaitFor([&] { return failure->isVisible() && again->isVisible(); }));
    EXPECT_EQ(failure->property("text").toString(),
              ResourceToolkit::Format(StringNames::DanmakuFailureSignedOut, {ResourceToolkit::Text(StringNames::BiliBili)}));
    Grab().save(ScreenshotPath("player-danmaku-bili-failed-640x480.png"));
    EXPECT_LE(again->mapToScene(QPointF(0, again->height())).y(), 480);
    selector->close();
}

}  // namespace
}  // namespace rz::app::test
