// The overlay's popups, the subtitles under the transport bar and the header of file sources, in
// real player windows.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "MpvFixtures.h"
#include "PlayerWindowTestSupport.h"
#include "support/ButtonCaptions.h"
#include "app/sources/local/LocalPlayerConnectorViewModel.h"
#include "app/sources/smb/SmbPlayerConnectorViewModel.h"
#include "app/sources/webdav/WebDavPlayerConnectorViewModel.h"
#include "app/common/TrackItemViewModel.h"
#include "app/common/ResourceToolkit.h"

namespace rz::app::test {
namespace {

using mpv::test::MpvFixtures;

class PopupsTest : public EnglishPlayerWindowTest {
protected:
    PopupsTest() { QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight()); }

    // The player with a real connector of the kind (the overlay loads that kind's views).
    void UseConnector(std::function<IPlayerConnectorViewModel*(QObject* parent)> make) {
        h.Services.CreateConnector = [make](ConnectorType, QObject* parent) { return make(parent); };
        h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    }
    void Open(const MediaSnapshotPtr& snapshot, const std::string& title) {
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(snapshot));
        ASSERT_TRUE(WaitPlaying(title)) << h.ViewModel->ErrorMessage().toStdString();
    }
    void Pause() {
        h.ViewModel->PlayPauseCommand()->execute();
        ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->Player()->IsPlaying(); }));
    }
    QQuickView* View() { return Window->View(); }
    void Resize(QSize size) {
        View()->resize(size);
        auto* overlay = Find<QQuickItem>("playerOverlay");
        ASSERT_TRUE(WaitFor([&] { return overlay->width() == size.width() && overlay->height() == size.height(); }));
    }
    // A real mouse movement to a point where the controls show (or hide); waits until they have
    // finished fading.
    void Hover(QPoint point, bool shown) {
        QTest::mouseMove(View(), point + QPoint(1, 0));
        QTest::mouseMove(View(), point);
        auto* transport = Find<QQuickItem>("transportControls");
        ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsControlsVisible() == shown && transport->opacity() == (shown ? 1 : 0); }, 5s))
            << "controls " << (shown ? "not shown" : "not hidden");
    }
    void ShowControls() { Hover({View()->width() / 2, View()->height() - 10}, true); }
    void Wait(std::chrono::milliseconds time) { WaitFor([] { return false; }, time); }
    static QPoint Centre(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }
    static QRectF SceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }
    // Items of the name in the visual tree below the item.
    static QList<QQuickItem*> ItemsNamed(QQuickItem* root, const QString& name) {
        QList<QQuickItem*> found;
        for (auto* child : root->childItems()) {
            if (child->objectName() == name) found << child;
            found << ItemsNamed(child, name);
        }
        return found;
    }
    // Tool tips shown in the window: the popups of the window's overlay that are tool tips.
    int ShownToolTips() {
        int shown = 0;
        for (auto* layer : View()->contentItem()->childItems())
            if (layer->inherits("QQuickOverlay"))
                for (auto* popup : layer->childItems())
                    if (popup->isVisible() && popup->opacity() > 0 && popup->parent() && popup->parent()->inherits("QQuickToolTip"))
                        ++shown;
        return shown;
    }
    // The visual item of a popup.
    QQuickItem* PopupItem(const char* name) { return Find(name)->property("contentItem").value<QQuickItem*>()->parentItem(); }
    bool Opened(const char* name) {
        auto* popup = Find(name);
        return popup && popup->property("opened").toBool();
    }
};

// ---- subtitles and the transport bar

// Rows in which two pictures differ, first and last; -1 when none do.
std::pair<int, int> DifferingRows(const QImage& a, const QImage& b) {
    int first = -1, last = -1;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 90) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    return {first, last};
}

// The rows of the subtitle where it stands now: the picture against one with the subtitle moved to
// the top of the window; of the rows that differ, those of the lower half.
std::pair<int, int> SubtitleRows(PlayerViewModel& vm, const std::function<QImage()>& grab) {
    QImage here = grab();
    vm.ChangeSubtitlePositionCommand()->execute(15.0);
    WaitFor([] { return false; }, 500ms);
    QImage top = grab();
    vm.ChangeSubtitlePositionCommand()->execute(100.0);
    WaitFor([] { return false; }, 500ms);
    QImage lower = here.copy(0, here.height() / 2, here.width(), here.height() - here.height() / 2);
    auto rows = DifferingRows(lower, top.copy(lower.rect().translated(0, here.height() / 2)));
    if (rows.first < 0) return rows;
    return {rows.first + here.height() / 2, rows.second + here.height() / 2};
}

// While the transport bar shows, the subtitle is drawn above it, and back at the bottom when the
// bar hides: in a window, in full screen and in compact overlay.
TEST_F(PopupsTest, SubtitlesStayAboveTheTransportBar) {
    Open(h.Snapshot(MpvFixtures::Get().Rich), "rich");
    Pause();
    ASSERT_TRUE(WaitFor([&] {
        auto subtitles = h.ViewModel->Subtitles();
        return std::any_of(subtitles.begin(), subtitles.end(), [](auto* s) { return s->IsSelected(); });
    }));
    struct Mode {
        const char* Name;
        std::function<void()> Enter;
    } modes[] = {
        {"window", [] {}},
        {"full-screen", [&] { h.ViewModel->ToggleFullScreenCommand()->execute(); }},
        {"compact-overlay",
         [&] {
             h.ViewModel->ToggleFullScreenCommand()->execute();
             ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->Player()->IsFullScreen(); }));
             h.ViewModel->ToggleCompactOverlayCommand()->execute();
         }},
    };
    auto* transport = Find<QQuickItem>("transportControls");
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.Name);
        mode.Enter();
        Wait(800ms);
        ShowControls();
        Wait(300ms);
        double barTop = SceneRect(transport).top();
        Grab().save(ScreenshotPath((std::string("popups-subtitle-above-bar-") + mode.Name + ".png").c_str()));
        auto shown = SubtitleRows(*h.ViewModel, [&] { return Grab(); });
        ASSERT_GE(shown.first, 0) << "no subtitle drawn";
        EXPECT_LT(shown.second, barTop) << "the subtitle reaches into the bar";

        // Controls hidden: the subtitle goes back down, into the band the bar covered. (The pointer
        // rests between the bands that show the controls.)
        Hover({View()->width() / 2, 90}, false);
        Wait(300ms);
        auto hidden = SubtitleRows(*h.ViewModel, [&] { return Grab(); });
        ASSERT_GE(hidden.first, 0) << "no subtitle drawn";
        EXPECT_GT(hidden.second, barTop);
    }
}

// The progress bar's position tip shows over its handle while the handle is held, and the drag
// preview of the gesture panel shows its own.
TEST_F(PopupsTest, PositionTipsShowWhileTheProgressIsHeldOrPreviewed) {
    Open(h.Snapshot(MpvFixtures::Get().Rich), "rich");
    Pause();
    ShowControls();
    EXPECT_EQ(ShownToolTips(), 0);
    auto* progress = Find<QQuickItem>("progressSlider");
    auto* handle = progress->property("handle").value<QQuickItem*>();
    ASSERT_NE(handle, nullptr);
    QTest::mousePress(View(), Qt::LeftButton, {}, Centre(handle));
    ASSERT_TRUE(WaitFor([&] { return ShownToolTips() == 1; }, 5s));
    Grab().save(ScreenshotPath("popups-position-tip-1120x740.png"));
    QTest::mouseRelease(View(), Qt::LeftButton, {}, Centre(handle));
    EXPECT_TRUE(WaitFor([&] { return ShownToolTips() == 0; }, 3s));

    h.ViewModel->SetPreviewPosition(2);
    h.ViewModel->SetIsPreviewProgressChanging(true);
    ASSERT_TRUE(WaitFor([&] { return ShownToolTips() == 1; }, 5s));
    h.ViewModel->SetIsPreviewProgressChanging(false);
    EXPECT_TRUE(WaitFor([&] { return ShownToolTips() == 0; }, 3s));
}

// ---- playlist

// One list, inside the window and above the transport bar, opened and closed by its button; Escape
// closes it.
TEST_F(PopupsTest, PlaylistIsOnePopupToggledByItsButton) {
    rz::test::TempDir folder;
    std::vector<std::string> paths;
    for (int i = 1; i <= 24; ++i) {
        auto path = folder.Path() / ("Episode " + std::to_string(i) + " with a rather long file name.mkv");
        std::filesystem::copy_file(PlayerFixtures::Get().Long1, path);
        paths.push_back(path.string());
    }
    UseConnector([](QObject* parent) {
        return new LocalPlayerConnectorViewModel(parent, [](const std::filesystem::path&) { return std::optional<std::filesystem::path>(); });
    });
    auto snapshot = h.Snapshot(paths[11]);
    for (const auto& p : paths) snapshot->Playlist.push_back(p);
    Open(snapshot, "Episode 12 with a rather long file name");
    Pause();

    for (QSize size : {QSize(1120, 740), QSize(640, 480)}) {
        SCOPED_TRACE(size.width());
        Resize(size);
        ShowControls();
        auto* button = Find<QQuickItem>("playlistButton");
        auto* selector = Find<QQuickItem>("playlistSelectorHost")->property("item").value<QQuickItem*>();
        ASSERT_NE(selector, nullptr);
        ASSERT_TRUE(button && button->isVisible());

        QTest::mouseClick(View(), Qt::LeftButton, {}, Centre(button));
        ASSERT_TRUE(WaitFor([&] { return selector->property("isOpen").toBool(); }, 5s));
        Wait(400ms);
        auto* list = Find<QQuickItem>("playlistList");
        ASSERT_TRUE(list && list->isVisible());
        QRectF popup = SceneRect(list->parentItem());
        QRectF progress = SceneRect(Find<QQuickItem>("progressSlider"));
        EXPECT_GE(popup.left(), 0);
        EXPECT_GE(popup.top(), 0);
        EXPECT_LE(popup.right(), size.width());
        EXPECT_LE(popup.bottom(), progress.top()) << "over the transport bar";
        EXPECT_GT(popup.height(), 150);
        EXPECT_GT(list->property("count").toInt(), 20);
        Grab().save(ScreenshotPath(size.width() > 700 ? "popups-playlist-1120x740.png" : "popups-playlist-640x480.png"));

        // The button closes what it opened, and does not open it again.
        auto* flyout = selector->property("flyout").value<QObject*>();
        QTest::mouseClick(View(), Qt::LeftButton, {}, Centre(button));
        ASSERT_TRUE(WaitFor([&] { return !flyout->property("visible").toBool(); }, 5s));
        Wait(1s);
        EXPECT_FALSE(flyout->property("visible").toBool());

        // Escape closes the list.
        QTest::mouseClick(View(), Qt::LeftButton, {}, Centre(button));
        ASSERT_TRUE(WaitFor([&] { return selector->property("isOpen").toBool(); }, 5s));
        QTest::keyClick(View(), Qt::Key_Escape);
        ASSERT_TRUE(WaitFor([&] { return !selector->property("isOpen").toBool(); }, 5s));
        EXPECT_FALSE(h.ViewModel->Player()->IsPlaying());
        ASSERT_TRUE(WaitFor([&] { return !flyout->property("visible").toBool(); }, 5s));
    }
}

// ---- a click that closes a popup

// A click outside an open popup closes it and does nothing else: playback neither starts nor stops,
// also at the end of the file.
TEST_F(PopupsTest, ClickThatClosesAPopupDoesNothingElse) {
    UseConnector([](QObject* parent) {
        return new LocalPlayerConnectorViewModel(parent, [](const std::filesystem::path&) { return std::optional<std::filesystem::path>(); });
    });
    // The end of the file stays the end: no next item starts.
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::AutoPlayNext, false);
    const auto& f = PlayerFixtures::Get();
    auto snapshot = h.Snapshot(f.Long1);
    snapshot->Playlist = {f.Long1.string(), f.Long2.string()};
    Open(snapshot, "player-first");
    Pause();
    struct Case {
        const char* Name;
        std::function<void()> Open;
        std::function<bool()> IsOpen;
    };
    // As a click on the popup's button (the first one makes it).
    auto open = [&](const char* button) {
        return [this, button] { QMetaObject::invokeMethod(Find(button), "clicked"); };
    };
    auto opened = [&](const char* name) { return [this, name] { return Opened(name); }; };
    auto selector = [&] { return Find<QQuickItem>("playlistSelectorHost")->property("item").value<QObject*>(); };
    const std::vector<Case> cases = {
        {"speed", open("speedButton"), opened("speedPopup")},
        {"audio", open("audioButton"), opened("audioMenu")},
        {"overflow", open("overflowButton"), opened("overflowMenu")},
        {"headerSettings", open("headerSettingButton"), opened("headerSettingsMenu")},
        {"playlist", [&] { QMetaObject::invokeMethod(selector(), "open"); },
         [&] { return selector()->property("isOpen").toBool(); }},
        {"subtitleSettings", [&] { h.ViewModel->SetIsSubtitleSettingsVisible(true); }, opened("subtitleSettingsPanel")},
    };
    QPoint video(View()->width() / 3, View()->height() / 2);
    auto closeEach = [&](const char* when) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + when);
            ShowControls();
            c.Open();
            ASSERT_TRUE(WaitFor(c.IsOpen, 5s));
            auto state = h.ViewModel->Player()->PlaybackState();
            double position = h.ViewModel->Player()->Position();
            QTest::mouseClick(View(), Qt::LeftButton, {}, video);
            ASSERT_TRUE(WaitFor([&] { return !c.IsOpen(); }, 5s));
            Wait(500ms);
            EXPECT_EQ(h.ViewModel->Player()->PlaybackState(), state);
            EXPECT_NEAR(h.ViewModel->Player()->Position(), position, 0.3);
        }
    };
    closeEach(" while paused");
    // Escape closes each as well, and leaves playback as it is.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " by Escape");
        ShowControls();
        c.Open();
        ASSERT_TRUE(WaitFor(c.IsOpen, 5s));
        QTest::keyClick(View(), Qt::Key_Escape);
        ASSERT_TRUE(WaitFor([&] { return !c.IsOpen(); }, 5s));
        Wait(500ms);  // its closing transition
        EXPECT_FALSE(h.ViewModel->Player()->IsPlaying());
    }
    // With nothing open a click plays, as before.
    QTest::mouseClick(View(), Qt::LeftButton, {}, video);
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player()->IsPlaying(); }, 3s));

    // At the end of the file.
    h.ViewModel->SeekCommand()->execute(7.5);
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player()->PlaybackState() == mpv::MpvPlayerState::End; }, 5s));
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsEnd(); }, 5s));
    closeEach(" at the end");
}

// ---- clipping

// The speed popup stays inside a 1120-pixel window; the time is never cut in the 480-pixel compact
// overlay; check boxes keep clear of the track names, and no tool tip covers an open menu.
TEST_F(PopupsTest, NothingIsCutAtSmallerWidths) {
    Open(h.Snapshot(MpvFixtures::Get().Rich), "rich");
    Pause();
    Resize({1120, 740});
    ShowControls();

    auto* speed = OpenPopup("speedButton", "speedPopup");
    ASSERT_NE(speed, nullptr);
    Wait(400ms);
    QRectF popup = SceneRect(PopupItem("speedPopup"));
    EXPECT_GE(popup.left(), 0);
    EXPECT_LE(popup.right(), 1120);
    for (auto* child : Find<QQuickItem>("quickSpeeds")->childItems())
        if (child->objectName() == "quickSpeed3") { EXPECT_LE(SceneRect(child).right(), 1120); }
    EXPECT_LE(SceneRect(Find<QQuickItem>("speedSlider")).right(), 1120);
    // "1.5x", not "1.5X": the popup's buttons keep their captions' case.
    EXPECT_EQ(rz::test::UpperCasedButtonCaptions(View()), std::vector<std::string>{});
    Grab().save(ScreenshotPath("popups-speed-1120x740.png"));
    QMetaObject::invokeMethod(speed, "close");
    ASSERT_TRUE(WaitFor([&] { return !speed->property("opened").toBool(); }));

    // The audio menu: its tool tip goes when the menu opens, and every check box keeps clear of its name.
    auto* audio = Find<QQuickItem>("audioButton");
    ASSERT_TRUE(audio && audio->isVisible());
    QTest::mouseMove(View(), Centre(audio) + QPoint(1, 0));
    QTest::mouseMove(View(), Centre(audio));
    ASSERT_TRUE(WaitFor([&] { return ShownToolTips() == 1; }, 5s));
    QTest::mouseClick(View(), Qt::LeftButton, {}, Centre(audio));
    ASSERT_TRUE(WaitFor([&] { return Opened("audioMenu"); }));
    EXPECT_TRUE(WaitFor([&] { return ShownToolTips() == 0; }, 3s)) << "a tip covers the menu";
    Wait(600ms);
    EXPECT_EQ(ShownToolTips(), 0) << "a tip covers the menu";
    Grab().save(ScreenshotPath("popups-audio-menu.png"));
    auto names = ItemsNamed(PopupItem("audioMenu"), "trackName");
    ASSERT_EQ(names.size(), 2);
    for (auto* name : names) {
        auto* entry = name->parentItem()->parentItem();
        auto* box = entry->property("indicator").value<QQuickItem*>();
        ASSERT_TRUE(box && box->isVisible());
        double textLeft = SceneRect(name).left() + name->property("leftPadding").toDouble();
        EXPECT_LE(SceneRect(box).right(), textLeft) << name->property("text").toString().toStdString();
        EXPECT_LE(name->property("contentWidth").toDouble() + textLeft, SceneRect(entry).right());
    }
    QTest::keyClick(View(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !Opened("audioMenu"); }));

    // The compact overlay: the time is whole, and every button of the bar is inside the window.
    h.ViewModel->ToggleCompactOverlayCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player()->IsCompactOverlay() && View()->size() == QSize(480, 270); }));
    Wait(500ms);
    ShowControls();
    auto* time = Find<QQuickItem>("timeText");
    ASSERT_NE(time, nullptr);
    EXPECT_FALSE(time->property("truncated").toBool()) << time->property("text").toString().toStdString();
    EXPECT_TRUE(time->property("text").toString().startsWith("00:00:0")) << time->property("text").toString().toStdString();
    EXPECT_LE(time->property("contentWidth").toDouble(), time->width());
    for (const char* name : {"playPauseButton", "backwardButton", "forwardButton", "slimVolumeButton", "speedButton",
                             "audioButton", "subtitleButton", "overflowButton"}) {
        auto* item = Find<QQuickItem>(name);
        ASSERT_TRUE(item && item->isVisible()) << name;
        QRectF rect = SceneRect(item);
        EXPECT_GE(rect.left(), 0) << name;
        EXPECT_LE(rect.right(), 480) << name;
        EXPECT_GE(item->width(), 30) << name;
        EXPECT_FALSE(rect.intersects(SceneRect(time))) << name;
    }
    Grab().save(ScreenshotPath("popups-compact-overlay-480x270.png"));
}

// In a window 640 wide every popup of the overlay keeps a margin to the window's edges, the track
// menus too, which are wider than the room right of their buttons.
TEST_F(PopupsTest, PopupsKeepAMarginToTheWindowsEdges) {
    Open(h.Snapshot(MpvFixtures::Get().Rich), "rich");
    Pause();
    Resize({640, 400});
    ShowControls();
    const QRectF inside = QRectF(0, 0, 640, 400).adjusted(8, 8, -8, -8);
    const std::pair<const char*, const char*> popups[] = {
        {"speedButton", "speedPopup"},       {"audioButton", "audioMenu"},          {"subtitleButton", "subtitleMenu"},
        {"overflowButton", "overflowMenu"},  {"slimVolumeButton", "volumePopup"},   {"headerSettingButton", "headerSettingsMenu"},
    };
    for (const auto& [button, name] : popups) {
        SCOPED_TRACE(name);
        auto* shown = Find<QQuickItem>(button);
        ASSERT_TRUE(shown && shown->isVisible());
        auto* popup = OpenPopup(button, name);
        ASSERT_NE(popup, nullptr);
        // Placed once it has grown in. On a loaded machine the grow-in can end a hair short of whole
        // (a scale of 0.9999999999998 once): a thousandth is less than a pixel of any popup here.
        ASSERT_TRUE(WaitFor(
            [&] {
                return std::abs(PopupItem(name)->opacity() - 1) < 1e-3 && std::abs(PopupItem(name)->scale() - 1) < 1e-3;
            },
            3s))
            << PopupItem(name)->opacity() << " " << PopupItem(name)->scale();
        const QRectF rect = SceneRect(PopupItem(name));
        EXPECT_TRUE(inside.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect))
            << rect.left() << ".." << rect.right() << " x " << rect.top() << ".." << rect.bottom();
        Grab().save(ScreenshotPath((std::string("popups-640-") + name + ".png").c_str()));
        QMetaObject::invokeMethod(popup, "close");
        ASSERT_TRUE(WaitFor([&] { return !popup->property("visible").toBool(); }));
    }
}

// At 1920 x 1080 and at 1280 x 800 a long audio track title wraps in the track menu and no line is
// cut: each name lies inside its entry, at most two lines; one cut there shows whole in its entry's
// tool tip, beside the menu and inside the window.
TEST_F(PopupsTest, ALongAudioTrackNameWrapsAndShowsWholeInItsToolTip) {
    Open(h.Snapshot(MpvFixtures::Get().LongTracks), "long-tracks");
    Pause();
    for (const QSize size : {QSize(1920, 1080), QSize(1280, 800)}) {
        SCOPED_TRACE(size.width());
        const QString suffix = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        Resize(size);
        ShowControls();
        auto* audio = Find<QQuickItem>("audioButton");
        ASSERT_TRUE(audio && audio->isVisible());
        QTest::mouseClick(View(), Qt::LeftButton, {}, Centre(audio));
        ASSERT_TRUE(WaitFor([&] { return Opened("audioMenu"); }));
        Wait(400ms);
        // The window's own picture: a 1920 x 1080 window is larger than the test's screen.
        View()->grabWindow().save(ScreenshotPath(("popups-audio-menu-long-" + suffix + ".png").toUtf8().constData()));
        // Within half a pixel: a popup against the window's edge ends there but for a rounding
        // (900.00000000007 + 380 in a window of 1280).
        const auto inWindow = [&](const QRectF& rect) {
            return QRectF(QPointF(0, 0), QSizeF(size)).adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect);
        };
        auto names = ItemsNamed(PopupItem("audioMenu"), "trackName");
        ASSERT_EQ(names.size(), 2);
        QQuickItem* cutEntry = nullptr;
        QString cutText;
        bool sawLongTitle = false;
        for (auto* name : names) {
            const QString text = name->property("text").toString();
            sawLongTitle = sawLongTitle || text.contains(QString::fromUtf8(MpvFixtures::kLongAudioTitle));
            auto* entry = name->parentItem()->parentItem();
            const QRectF box = SceneRect(entry), label = SceneRect(name);
            EXPECT_LE(name->property("lineCount").toInt(), 2) << text.toStdString();
            EXPECT_LE(name->property("contentHeight").toDouble(), name->height() + 0.5) << text.toStdString();
            EXPECT_TRUE(box.contains(label)) << text.toStdString();
            EXPECT_TRUE(inWindow(box)) << text.toStdString();
            for (auto* line : ItemsNamed(entry, "trackSubtitle"))
                if (line->isVisible()) { EXPECT_TRUE(box.contains(SceneRect(line))) << text.toStdString(); }
            if (name->property("truncated").toBool()) {
                cutEntry = entry;
                cutText = text;
            }
        }
        EXPECT_TRUE(sawLongTitle);
        ASSERT_NE(cutEntry, nullptr) << "the longer title fits in two lines: the test shows no tool tip";
        QTest::mouseMove(View(), Centre(cutEntry) + QPoint(1, 0));
        QTest::mouseMove(View(), Centre(cutEntry));
        // The text of the tool tip shown.
        auto shown = [&] {
            QString text;
            for (auto* layer : View()->contentItem()->childItems())
                if (layer->inherits("QQuickOverlay"))
                    for (auto* popup : layer->childItems())
                        if (popup->isVisible() && popup->opacity() > 0 && popup->parent() &&
                            popup->parent()->inherits("QQuickToolTip"))
                            text = popup->parent()->property("text").toString();
            return text;
        };
        EXPECT_TRUE(WaitFor([&] { return shown().startsWith(cutText); }, 5s)) << shown().toStdString();
        // Whole beside the menu, once it has faded in.
        QQuickItem* tip = nullptr;
        for (auto* layer : View()->contentItem()->childItems())
            if (layer->inherits("QQuickOverlay"))
                for (auto* popup : layer->childItems())
                    if (popup->isVisible() && popup->parent() && popup->parent()->objectName() == "trackToolTip") tip = popup;
        ASSERT_NE(tip, nullptr);
        // As with the popups above, a fade on a loaded machine may end a hair short of whole.
        ASSERT_TRUE(WaitFor([&] { return std::abs(tip->opacity() - 1) < 1e-3; }, 3s)) << tip->opacity();
        EXPECT_FALSE(SceneRect(tip).adjusted(0.5, 0.5, -0.5, -0.5).intersects(SceneRect(PopupItem("audioMenu"))));
        EXPECT_TRUE(inWindow(SceneRect(tip)));
        View()->grabWindow().save(ScreenshotPath(("popups-audio-menu-long-tip-" + suffix + ".png").toUtf8().constData()));
        QTest::keyClick(View(), Qt::Key_Escape);
        // Gone, its closing transition included: a press while it still shows would close it again.
        ASSERT_TRUE(WaitFor([&] { return !Opened("audioMenu") && !Find("audioMenu")->property("visible").toBool(); }));
    }
}

// ---- header of file sources

// The header shows the file's name, decoded, on one line; never the share's path or the encoded
// address.
TEST_F(PopupsTest, HeaderShowsTheDisplayNameOnOneLine) {
    const std::string cjk = "\xE6\xB7\xB1\xE5\xA4\x9C\xE9\xA3\x9F\xE5\xA0\x82";
    const std::string encoded = "%E6%B7%B1%E5%A4%9C%E9%A3%9F%E5%A0%82";
    struct Case {
        const char* Name;
        ConnectorType Type;
        std::string Path, SnapshotName, Subtitle;
    } cases[] = {
        {"smb", ConnectorType::Smb, "media\\Movies\\" + cjk + " - a long name of a film in a folder.mkv",
         cjk + " - a long name of a film in a folder.mkv", cjk + " - a long name of a film in a folder.mkv"},
        {"webdav", ConnectorType::WebDav, "http://dav.local/media/Movies/" + encoded + "%20-%20episode%2001.mkv",
         cjk + " - episode 01.mkv", cjk + " - episode 01.mkv"},
    };
    const auto clip = PlayerFixtures::Get().Long1.string();
    h.Services.CreateSourceResolver = [clip](const MediaSnapshotPtr&) { return std::make_shared<LocalFileResolver>(clip); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        UseConnector([type = c.Type](QObject* parent) -> IPlayerConnectorViewModel* {
            if (type == ConnectorType::Smb) return new SmbPlayerConnectorViewModel(parent);
            return new WebDavPlayerConnectorViewModel(parent);
        });
        auto snapshot = h.Snapshot(clip);
        snapshot->Type = c.Type;
        snapshot->Path = c.Path;
        snapshot->Name = c.SnapshotName;
        Open(snapshot, c.SnapshotName);
        Pause();
        for (QSize size : {QSize(1120, 740), QSize(640, 480)}) {
            Resize(size);
            Hover({size.width() / 2, 20}, true);
            auto* subtitle = Find<QQuickItem>("widgetSubtitle");
            ASSERT_TRUE(WaitFor([&] { return subtitle && subtitle->isVisible(); }));
            EXPECT_EQ(subtitle->property("text").toString().toStdString(), c.Subtitle);
            EXPECT_EQ(subtitle->property("lineCount").toInt(), 1);
            auto* header = Find<QQuickItem>("overlayHeader");
            EXPECT_LE(SceneRect(subtitle).right(), SceneRect(header).right());
            Grab().save(ScreenshotPath(
                (std::string("popups-header-") + c.Name + "-" + std::to_string(size.width()) + ".png").c_str()));
        }
        Window->Close();
        ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }));
    }
}

// The header's title is whole wherever its room holds it: the row's whole pixels never cut off the
// fraction of a pixel beyond them.
TEST_F(PopupsTest, HeaderTitleIsWholeWhereItsRoomHoldsIt) {
    UseConnector([](QObject* parent) {
        return new LocalPlayerConnectorViewModel(parent, [](const std::filesystem::path&) { return std::optional<std::filesystem::path>(); });
    });
    auto folder = home.Path() / "titles";
    std::filesystem::create_directories(folder);
    auto clip = folder / "long-subs.mkv";
    std::filesystem::copy_file(PlayerFixtures::Get().Long1, clip, std::filesystem::copy_options::overwrite_existing);
    auto snapshot = h.Snapshot(clip);
    snapshot->Name = "long-subs.mkv";
    Open(snapshot, "long-subs.mkv");
    Pause();
    auto* title = Find<QQuickItem>("headerTitle");
    ASSERT_NE(title, nullptr);
    // From the narrow layout's smallest width to the default window; the default layout's smallest
    // width leaves the title 180 pixels, more than the name needs.
    for (int width : {640, 700, 900, 1120}) {
        SCOPED_TRACE(width);
        Resize({width, 600});
        Hover({width / 2, 20}, true);
        EXPECT_EQ(title->property("text").toString(), "long-subs.mkv");
        EXPECT_FALSE(title->property("truncated").toBool());
        EXPECT_GE(title->width(), title->implicitWidth());
        Grab().save(ScreenshotPath(("popups-header-title-" + std::to_string(width) + ".png").c_str()));
    }
}

// The file's widget (its thumbnail, name and folder) and the title lie side by side in the header,
// on the smallest window and a large one.
TEST_F(PopupsTest, HeaderWidgetKeepsClearOfTheTitle) {
    UseConnector([](QObject* parent) {
        return new LocalPlayerConnectorViewModel(parent, [](const std::filesystem::path&) { return std::optional<std::filesystem::path>(); });
    });
    auto folder = home.Path() / "clips";
    std::filesystem::create_directories(folder);
    auto clip = folder / "clip.mkv";
    std::filesystem::copy_file(PlayerFixtures::Get().Long1, clip, std::filesystem::copy_options::overwrite_existing);
    auto snapshot = h.Snapshot(clip);
    snapshot->Name = "clip.mkv";
    Open(snapshot, "clip.mkv");
    Pause();
    auto* title = Find<QQuickItem>("headerTitle");
    auto* host = Find<QQuickItem>("playerWidgetHost");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(WaitFor([&] { return host->property("item").value<QQuickItem*>() != nullptr; }));
    auto* widget = host->property("item").value<QQuickItem*>();
    for (QSize size : {QSize(640, 480), QSize(1600, 1000), QSize(2560, 1440)}) {
        SCOPED_TRACE(size.width());
        Resize(size);
        Hover({size.width() / 2, 20}, true);
        const QRectF shownWidget = SceneRect(widget), shownTitle = SceneRect(title);
        EXPECT_FALSE(shownWidget.intersects(shownTitle))
            << "widget " << shownWidget.x() << "," << shownWidget.y() << " " << shownWidget.width() << "x" << shownWidget.height()
            << ", title " << shownTitle.x() << "," << shownTitle.y() << " " << shownTitle.width() << "x" << shownTitle.height();
        EXPECT_GT(shownTitle.width(), 0);
        Grab().save(ScreenshotPath(("popups-header-widget-" + std::to_string(size.width()) + ".png").c_str()));
    }
}

}  // namespace
}  // namespace rz::app::test
