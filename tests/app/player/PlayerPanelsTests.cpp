#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include "MpvFixtures.h"
#include "PlayerWindowTestSupport.h"
#include "support/ButtonCaptions.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/StringNames.h"
#include "ui-kit/Command.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/KitModule.h"
#include "ui-kit/ShareDependencies.h"

namespace rz::app::test {
namespace {

using mpv::test::MpvFixtures;

// Points HOME at a fresh folder, with or without a Downloads folder, for the pickers' start folder.
class UserHome {
public:
    explicit UserHome(bool withDownloads) {
        if (const char* old = std::getenv("HOME")) _old = old;
        ::setenv("HOME", _dir.Path().c_str(), 1);
        if (withDownloads) std::filesystem::create_directories(_dir.Path() / "Downloads");
    }
    ~UserHome() { ::setenv("HOME", _old.c_str(), 1); }

private:
    rz::test::TempDir _dir;
    std::string _old;
};

class PanelsTest : public EnglishPlayerWindowTest {
protected:
    void Open(const std::filesystem::path& file, std::vector<std::filesystem::path> playlist = {}) {
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(file, std::move(playlist))));
    }
    QQuickView* View() { return Window->View(); }
    // The centre of an item in window coordinates.
    static QPoint Centre(QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    double Rate() { return h.ViewModel->Player()->PlaybackRate(); }
    // Opens the named settings panel as the player asks for it (the first ask makes it); the
    // opened panel, or null.
    QObject* OpenSettings(const std::string& name) {
        if (name == "danmakuSettingsPanel") return OpenDanmakuPanel();
        // A closing panel clears the ask once it has closed.
        if (!WaitFor([&] { return !h.ViewModel->IsSubtitleSettingsVisible(); })) return nullptr;
        h.ViewModel->SetIsSubtitleSettingsVisible(true);
        auto* panel = Find(name.c_str());
        return panel && WaitFor([&] { return panel->property("opened").toBool(); }) ? panel : nullptr;
    }
};

// A press held on the video plays at triple speed; when the press is taken away instead of
// released, the speed still returns to normal.
TEST_F(PanelsTest, HoldThenCancelRestoresSpeed) {
    Open(MpvFixtures::Get().Rich);
    ASSERT_TRUE(WaitPlaying("rich")) << h.ViewModel->ErrorMessage().toStdString();
    h.ViewModel->SetIsControlsVisible(false);
    auto* area = Find<QQuickItem>("gestureArea");
    ASSERT_NE(area, nullptr);
    QPoint middle(View()->width() / 2, View()->height() / 2);

    QTest::mousePress(View(), Qt::LeftButton, {}, middle);
    ASSERT_TRUE(WaitFor([&] { return std::abs(Rate() - 3) < 0.01; }, 3s));
    area->ungrabMouse();
    ASSERT_TRUE(WaitFor([&] { return std::abs(Rate() - 1) < 0.01; }, 3s));
    QTest::mouseRelease(View(), Qt::LeftButton, {}, middle);
    // The cancelled press counts as no tap: playback goes on.
    WaitFor([] { return false; }, 400ms);
    EXPECT_TRUE(h.ViewModel->Player()->IsPlaying());
    EXPECT_NEAR(Rate(), 1, 0.01);
}

// A horizontal drag pauses and previews; taken away, it seeks nothing, clears the preview and
// leaves no drag behind, so the next click is a plain click again.
TEST_F(PanelsTest, CancelledDragLeavesNoDragBehind) {
    Open(MpvFixtures::Get().Rich);
    ASSERT_TRUE(WaitPlaying("rich")) << h.ViewModel->ErrorMessage().toStdString();
    h.ViewModel->SetIsControlsVisible(false);
    auto* area = Find<QQuickItem>("gestureArea");
    ASSERT_NE(area, nullptr);
    auto* panel = area->parentItem();
    QPoint start(View()->width() / 3, View()->height() / 2);

    QTest::mousePress(View(), Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(View(), start + QPoint(step * 30, 0));
        Pump();
    }
    ASSERT_TRUE(panel->property("manipulating").toBool());
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->Player()->IsPlaying(); }));
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsPreviewProgressChanging(); }));
    double position = h.ViewModel->Player()->Position();

    area->ungrabMouse();
    QTest::mouseRelease(View(), Qt::LeftButton, {}, start + QPoint(120, 0));
    EXPECT_FALSE(panel->property("manipulating").toBool());
    EXPECT_FALSE(h.ViewModel->IsPreviewProgressChanging());
    EXPECT_DOUBLE_EQ(panel->property("totalDeltaX").toDouble(), 0);
    EXPECT_EQ(panel->property("interactiveArea").toInt(), 0);
    WaitFor([] { return false; }, 400ms);
    EXPECT_NEAR(h.ViewModel->Player()->Position(), position, 0.5);
    EXPECT_FALSE(h.ViewModel->Player()->IsPlaying());

    // A click now toggles play and pause as usual.
    QTest::mouseClick(View(), Qt::LeftButton, {}, start);
    EXPECT_TRUE(WaitFor([&] { return h.ViewModel->Player()->IsPlaying(); }, 3s));
}

// A released drag ends its preview: one that went far enough seeks there and plays on once the
// player has moved; one too short to seek leaves the video paused where it was.
TEST_F(PanelsTest, AReleasedDragEndsItsPreview) {
    struct Case {
        int step;  // pixels of each of four moves
        bool seeks;
    };
    Open(PlayerFixtures::Get().Long1);
    ASSERT_TRUE(WaitPlaying("player-first")) << h.ViewModel->ErrorMessage().toStdString();
    h.ViewModel->SetIsControlsVisible(false);
    auto* panel = Find<QQuickItem>("gestureArea")->parentItem();
    // Four steps of a pixel make ten with the first move: too few to seek.
    for (Case c : {Case{100, true}, Case{1, false}}) {
        ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player()->IsPlaying(); })) << c.step;
        QPoint start(View()->width() / 4, View()->height() / 2);
        QTest::mousePress(View(), Qt::LeftButton, {}, start);
        // The first move starts the drag, the rest preview.
        QTest::mouseMove(View(), start + QPoint(6, 0));
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(View(), start + QPoint(6 + step * c.step, 0));
            Pump();
        }
        ASSERT_TRUE(panel->property("manipulating").toBool()) << c.step;
        ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->Player()->IsPlaying(); })) << c.step;
        ASSERT_TRUE(h.ViewModel->IsPreviewProgressChanging()) << c.step;
        const double position = h.ViewModel->Player()->Position();

        QTest::mouseRelease(View(), Qt::LeftButton, {}, start + QPoint(6 + 4 * c.step, 0));
        ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->IsPreviewProgressChanging(); })) << c.step;
        if (c.seeks) {
            EXPECT_GT(h.ViewModel->Player()->Position(), position + 0.5) << c.step;
            EXPECT_TRUE(WaitFor([&] { return h.ViewModel->Player()->IsPlaying(); }, 3s)) << c.step;
        } else {
            WaitFor([] { return false; }, 400ms);
            EXPECT_NEAR(h.ViewModel->Player()->Position(), position, 0.3) << c.step;
            EXPECT_FALSE(h.ViewModel->Player()->IsPlaying()) << c.step;
        }
    }
}

// The countdown follows the clock: a UI thread that was blocked does not stretch it. At its end
// the next item is asked for once, and the shown flag lasts until the view model hides the tip.
TEST_F(PanelsTest, NextTipCountsDownByTheClock) {
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::ShowTipWhenMediaEnd, true);
    // The shown flag each time the next item is asked for.
    std::vector<bool> shownAtNext;
    QObject receiver;
    auto* playNext = h.ViewModel->PlayNextCommand();
    QObject::connect(playNext, &kit::Command::isRunningChanged, &receiver, [&] {
        if (playNext->IsRunning()) shownAtNext.push_back(h.ViewModel->IsNextTipShown);
    });
    const auto& f = PlayerFixtures::Get();
    Open(f.Long1, {f.Long1, f.Long2});
    ASSERT_TRUE(WaitPlaying("player-first"));
    h.ViewModel->ChangePositionCommand()->execute(6.2);
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsNextTipShown; }));
    auto shownAt = std::chrono::steady_clock::now();
    auto* tip = Find<QQuickItem>("nextTip");
    auto* progress = Find<QQuickItem>("nextTipProgress");
    ASSERT_TRUE(tip && progress);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_DOUBLE_EQ(progress->property("to").toDouble(), 8);
    Grab().save(ScreenshotPath("panels-next-tip.png"));

    std::this_thread::sleep_for(3s);  // the countdown runs on the clock: its pace is what is tried
    auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - shownAt).count(); };
    ASSERT_TRUE(WaitFor([&] { return progress->property("value").toDouble() >= 3; }, 500ms))
        << progress->property("value").toDouble();
    EXPECT_LE(progress->property("value").toDouble(), since() + 0.2);

    ASSERT_TRUE(WaitFor([&] { return h.Connector->NextCalls == 1; }, 8s));
    EXPECT_GE(since(), 7.8);
    EXPECT_LT(since(), 9.5);
    EXPECT_FALSE(tip->isVisible());
    ASSERT_TRUE(WaitPlaying("player-second"));
    EXPECT_EQ(shownAtNext, std::vector<bool>{true});
    EXPECT_FALSE(h.ViewModel->IsNextTipShown);
    WaitFor([] { return false; }, 1s);
    EXPECT_EQ(h.Connector->NextCalls, 1);
}

// "Play now" asks for the next item at once and leaves hiding to the view model.
TEST_F(PanelsTest, PlayNowPlaysTheNextItem) {
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::ShowTipWhenMediaEnd, true);
    const auto& f = PlayerFixtures::Get();
    Open(f.Long1, {f.Long1, f.Long2});
    ASSERT_TRUE(WaitPlaying("player-first"));
    h.ViewModel->ChangePositionCommand()->execute(6.2);
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsNextTipShown; }));
    auto* playNow = Find<QQuickItem>("playNextNow");
    ASSERT_NE(playNow, nullptr);
    EXPECT_EQ(playNow->property("text").toString(), ResourceToolkit::Text(StringNames::PlayNow));
    QTest::mouseClick(View(), Qt::LeftButton, {}, Centre(playNow));
    ASSERT_TRUE(WaitPlaying("player-second"));
    EXPECT_EQ(h.Connector->NextCalls, 1);
    EXPECT_FALSE(h.ViewModel->IsNextTipShown);
    EXPECT_FALSE(Find<QQuickItem>("nextTip")->isVisible());
}

// Before playback is ready the delay can be set already; the sliders and the font list wait.
TEST_F(PanelsTest, SubtitleDelayIsUsableBeforePlaybackIsReady) {
    h.HoldNextResolver = true;
    Open(MpvFixtures::Get().Rich);
    ASSERT_TRUE(WaitFor([&] { return h.LastResolver && h.LastResolver->Pending && Window && h.ViewModel->Player(); }));
    ASSERT_TRUE(WaitFor([&] { return View()->rootObject() != nullptr; }));
    ASSERT_FALSE(h.ViewModel->Player()->IsPlaybackInitialized());
    h.ViewModel->SetIsSubtitleSettingsVisible(true);
    auto* panel = Find("subtitleSettingsPanel");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WaitFor([&] { return panel->property("opened").toBool(); }));

    for (const char* name : {"subtitlePositionSlider", "secondarySubtitlePositionSlider", "subtitleFontSizeSlider",
                             "subtitleFontComboBox"})
        EXPECT_FALSE(Find<QQuickItem>(name)->isEnabled()) << name;
    // libmpv has no position for a secondary subtitle: no slider that would move nothing.
    EXPECT_FALSE(Find<QQuickItem>("secondarySubtitlePositionSlider")->isVisible());
    auto* delay = Find<QQuickItem>("subtitleDelayBox");
    ASSERT_NE(delay, nullptr);
    ASSERT_TRUE(delay->isEnabled());
    auto* up = delay->property("up").value<QObject*>()->property("indicator").value<QQuickItem*>();
    ASSERT_NE(up, nullptr);
    QTest::mouseClick(View(), Qt::LeftButton, {}, Centre(up));
    ASSERT_TRUE(WaitFor([&] { return std::abs(h.ViewModel->SubtitleDelaySeconds() - 0.1) < 1e-9; }, 3s));
    Grab().save(ScreenshotPath("panels-subtitle-connecting.png"));

    // Once playing, the delay stays and the other controls open up.
    h.LastResolver->Release();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player()->IsPlaybackInitialized(); }, 15s));
    EXPECT_TRUE(Find<QQuickItem>("subtitlePositionSlider")->isEnabled());
    EXPECT_TRUE(Find<QQuickItem>("subtitleFontComboBox")->isEnabled());
    EXPECT_DOUBLE_EQ(h.ViewModel->SubtitleDelaySeconds(), 0.1);
}

// A picked subtitle file is kept for its video alone, so the button needs no season, series or folder.
TEST_F(PanelsTest, LocalSubtitlePickNeedsNoContainer) {
    const auto& f = PlayerFixtures::Get();
    Open(f.Long1, {f.Long1, f.Long2});
    ASSERT_TRUE(WaitFor([&] { return h.Connector != nullptr; }));
    h.Connector->Container = std::nullopt;
    ASSERT_TRUE(WaitPlaying("player-first"));
    h.ViewModel->SetIsControlsVisible(true);
    h.ViewModel->SetIsSubtitleSettingsVisible(true);
    auto* panel = Find("subtitleSettingsPanel");
    ASSERT_TRUE(WaitFor([&] { return panel->property("opened").toBool(); }));
    auto* pick = Find<QQuickItem>("pickLocalSubtitleButton");
    ASSERT_NE(pick, nullptr);
    EXPECT_TRUE(pick->isVisible());
    EXPECT_TRUE(pick->isEnabled());
    EXPECT_EQ(pick->property("text").toString(), ResourceToolkit::Text(StringNames::LoadLocalSubtitle));

    // The next item has a folder: the button is usable there.
    h.Connector->Container = "folder";
    h.ViewModel->PlayNextCommand()->execute();
    ASSERT_TRUE(WaitPlaying("player-second"));
    h.ViewModel->SetIsSubtitleSettingsVisible(false);
    h.ViewModel->SetIsSubtitleSettingsVisible(true);
    ASSERT_TRUE(WaitFor([&] { return panel->property("opened").toBool(); }));
    ASSERT_TRUE(WaitFor([&] { return pick->isEnabled(); }));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->Fonts().isEmpty(); }));
    Grab().save(ScreenshotPath("panels-subtitle-settings.png"));

    // In a small window the panel stays inside it.
    View()->resize(640, 480);
    ASSERT_TRUE(WaitFor([&] { return View()->rootObject()->height() == 480; }));
    Pump();
    double top = panel->property("y").toDouble(), left = panel->property("x").toDouble();
    EXPECT_GE(top, 0);
    EXPECT_GE(left, 0);
    EXPECT_LE(top + panel->property("height").toDouble(), 480);
    EXPECT_LE(left + panel->property("width").toDouble(), 640);
    Grab().save(ScreenshotPath("panels-subtitle-settings-640x480.png"));
}

// A shown button whose text is the given one, ignoring case, in the item tree.
QQuickItem* ButtonWithText(QQuickItem* item, const QString& text) {
    if (!item || !item->isVisible()) return nullptr;
    if (item->inherits("QQuickAbstractButton") && item->property("text").toString().compare(text, Qt::CaseInsensitive) == 0)
        return item;
    for (auto* child : item->childItems())
        if (auto* found = ButtonWithText(child, text)) return found;
    return nullptr;
}

// A shown item by its object name in the item tree.
QQuickItem* ShownItem(QQuickItem* item, const char* name) {
    if (!item || !item->isVisible()) return nullptr;
    if (item->objectName() == QLatin1String(name)) return item;
    for (auto* child : item->childItems())
        if (auto* found = ShownItem(child, name)) return found;
    return nullptr;
}
// The entries our file dialog lists, in their order.
QStringList ShownEntries(QQuickItem* root) {
    QList<QQuickItem*> items;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        if (item->objectName() == QLatin1String("folderEntry")) items << item;
        for (auto* child : item->childItems()) walk(child);
    };
    walk(root);
    std::sort(items.begin(), items.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    QStringList names;
    for (auto* item : items) names << item->property("text").toString();
    return names;
}

// The file buttons of both panels open our file dialog over the player (no portal on the bus), in
// the Downloads folder; Cancel changes nothing. Typed to a folder, it shows the folders and the files
// of the panel's type only, and the file taken by the keys reaches the player.
TEST_F(PanelsTest, LocalFileButtonsOpenTheirDialogs) {
    // A danmaku file is offered only with danmaku on in the settings.
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::IsDanmakuEnabled, true);
    const auto folder = home.Path() / "Ep #1 files";
    std::filesystem::create_directories(folder / "Extras");
    for (const char* file : {"Ep #1.srt", "Ep #1.xml", "Ep #1.mkv"}) rz::test::WriteFile(folder / file, "1\n");
    const auto& f = PlayerFixtures::Get();
    Open(f.Long1, {f.Long1, f.Long2});
    ASSERT_TRUE(WaitPlaying("player-first"));
    // Paused: the files are picked for this item, and the clip of eight seconds, played to its end
    // on a loaded machine, would open the next one.
    h.ViewModel->PlayPauseCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->Player()->IsPlaying(); }));
    h.ViewModel->SetIsControlsVisible(true);
    const struct {
        const char* panel;
        const char* button;
        const char* dialog;
        const char* shot;
        const char* file;
        bool withDownloads;  // whether the user's home has a Downloads folder
    } cases[] = {
        {"subtitleSettingsPanel", "pickLocalSubtitleButton", "localSubtitleDialog", "panels-subtitle-file-dialog.png",
         "Ep #1.srt", true},
        {"danmakuSettingsPanel", "attachLocalDanmakuButton", "localDanmakuDialog", "panels-danmaku-file-dialog.png",
         "Ep #1.xml", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        UserHome user(c.withDownloads);
        auto* panel = OpenSettings(c.panel);
        ASSERT_NE(panel, nullptr);
        auto* dialog = Find(c.dialog);
        ASSERT_NE(dialog, nullptr);
        auto pressButton = [&] {
            QMetaObject::invokeMethod(panel, "open");
            ASSERT_TRUE(WaitFor([&] { return panel->property("opened").toBool(); }));
            auto* button = Find<QQuickItem>(c.button);
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(WaitFor([&] { return button->isVisible() && button->isEnabled(); }));
            EXPECT_FALSE(dialog->property("visible").toBool());
            // The panel's buttons (and the window's) read as they are written, as in every window.
            EXPECT_EQ(rz::test::UpperCasedButtonCaptions(View()), std::vector<std::string>{});
            // The panel's list scrolls to the button.
            for (auto* item = button->parentItem(); item; item = item->parentItem())
                if (item->inherits("QQuickFlickable")) {
                    const double bottom = button
                                              ->mapToItem(item->property("contentItem").value<QQuickItem*>(),
                                                          QPointF(0, button->height()))
                                              .y();
                    item->setProperty("contentY", std::max(0.0, bottom - item->height()));
                    break;
                }
            Pump();
            QSignalSpy clicked(button, SIGNAL(clicked()));
            QTest::mouseClick(View(), Qt::LeftButton, {}, Centre(button));
            ASSERT_EQ(clicked.count(), 1);
            ASSERT_TRUE(WaitFor([&] { return dialog->property("opened").toBool(); }, 5s));
        };
        pressButton();
        EXPECT_EQ(rz::test::UpperCasedButtonCaptions(View()), std::vector<std::string>{});
        // The chooser opens on Downloads where the home has one, else on the home folder (not on an error).
        const auto downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        ASSERT_EQ(QFileInfo(downloads).isDir(), c.withDownloads);
        EXPECT_EQ(dialog->property("folder").toUrl(),
                  QUrl::fromLocalFile(c.withDownloads ? downloads
                                                      : QStandardPaths::writableLocation(QStandardPaths::HomeLocation)));
        Grab().save(ScreenshotPath(c.shot));
        auto* cancel = ButtonWithText(View()->contentItem(), QStringLiteral("Cancel"));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(View(), Qt::LeftButton, {}, Centre(cancel));
        ASSERT_TRUE(WaitFor([&] { return !dialog->property("visible").toBool(); }));
        const bool subtitle = std::string(c.panel) == "subtitleSettingsPanel";
        EXPECT_TRUE((subtitle ? h.ViewModel->LocalSubtitlePath() : h.ViewModel->Danmaku()->LocalPath()).isEmpty());

        // Again: the path typed, Enter, Tab into the list, Down twice past the folder, Enter takes the file.
        QMetaObject::invokeMethod(panel, "close");
        ASSERT_TRUE(WaitFor([&] { return !panel->property("opened").toBool(); }));
        pressButton();
        auto* path = ShownItem(View()->contentItem(), "folderPath");
        ASSERT_NE(path, nullptr);
        ASSERT_TRUE(WaitFor([&] { return path->hasActiveFocus(); }));
        QTest::keyClick(View(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar ch : QString::fromStdString(folder.string())) QTest::keyClick(View(), ch.toLatin1());
        QTest::keyClick(View(), Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] {
            return ShownEntries(View()->contentItem()) == QStringList{"Extras", QString::fromUtf8(c.file)};
        })) << ShownEntries(View()->contentItem()).join(",").toStdString();
        Grab().save(
            ScreenshotPath((std::string(c.shot).substr(0, std::string(c.shot).size() - 4) + "-folder.png").c_str()));
        QTest::keyClick(View(), Qt::Key_Tab);
        ASSERT_TRUE(WaitFor([&] { return ShownItem(View()->contentItem(), "folderList")->hasActiveFocus(); }));
        // Tab selects nothing; Down selects the folder, Down again the file.
        QTest::keyClick(View(), Qt::Key_Down);
        QTest::keyClick(View(), Qt::Key_Down);
        QTest::keyClick(View(), Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return !dialog->property("visible").toBool(); }));
        QMetaObject::invokeMethod(panel, "close");
        ASSERT_TRUE(WaitFor([&] { return !panel->property("opened").toBool(); }));
    }
    const auto subtitle = QString::fromStdString((folder / "Ep #1.srt").string());
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->LocalSubtitlePath() == subtitle; }));
    ASSERT_TRUE(WaitFor([&] {
        return h.ViewModel->Danmaku()->LocalPath() == QString::fromStdString((folder / "Ep #1.xml").string());
    })) << h.ViewModel->Danmaku()->LocalPath().toStdString();
}

// The delay boxes take what is typed in them, with its decimals, in the box's locale, and refuse what
// is no number.
TEST_F(PanelsTest, DelayBoxesTakeTypedDecimals) {
    Open(MpvFixtures::Get().Rich);
    ASSERT_TRUE(WaitPlaying("rich")) << h.ViewModel->ErrorMessage().toStdString();
    h.ViewModel->SetIsControlsVisible(true);
    const struct {
        const char* panel;
        const char* box;
        const char* locale;
        const char* typed;
        double seconds;
    } cases[] = {
        {"danmakuSettingsPanel", "danmakuDelayBox", "en_US", "2.5", 2.5},
        {"danmakuSettingsPanel", "danmakuDelayBox", "de_DE", "-0,5", -0.5},
        {"subtitleSettingsPanel", "subtitleDelayBox", "en_US", "5.0", 5.0},
        {"subtitleSettingsPanel", "subtitleDelayBox", "de_DE", "1,5", 1.5},
        // A dot is the decimal point in every locale, never a group separator.
        {"danmakuSettingsPanel", "danmakuDelayBox", "de_DE", "2.5", 2.5},
        {"subtitleSettingsPanel", "subtitleDelayBox", "de_DE", "-1.5", -1.5},
        // Text that is no number is refused whole: the delay stays (its digits made -19 s before).
        {"subtitleSettingsPanel", "subtitleDelayBox", "en_US", "abc-1e9", -1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.locale + " '" + c.typed + "'");
        auto* panel = OpenSettings(c.panel);
        ASSERT_NE(panel, nullptr);
        auto* box = Find<QQuickItem>(c.box);
        ASSERT_NE(box, nullptr);
        box->setProperty("locale", QLocale(QString::fromLatin1(c.locale)));
        auto* input = box->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(input, nullptr);
        input->forceActiveFocus();
        ASSERT_TRUE(WaitFor([&] { return input->hasActiveFocus(); }));
        QTest::keyClick(View(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(View(), Qt::Key_Backspace);
        for (const char* k = c.typed; *k; ++k) QTest::keyClick(View(), *k);
        // The arrows move the box's cursor: the video neither seeks nor changes its speed.
        const double position = h.ViewModel->Player()->Position(), speed = h.ViewModel->Player()->PlaybackRate();
        for (auto modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
            QTest::keyClick(View(), Qt::Key_Left, modifiers);
            QTest::keyClick(View(), Qt::Key_Right, modifiers);
        }
        QTest::keyClick(View(), Qt::Key_End);
        QTest::keyClick(View(), Qt::Key_Return);
        auto delay = [&] {
            return c.box[0] == 'd' ? h.ViewModel->Danmaku()->Delay() : h.ViewModel->SubtitleDelaySeconds();
        };
        EXPECT_TRUE(WaitFor([&] { return std::abs(delay() - c.seconds) < 1e-9; }, 3s)) << delay();
        EXPECT_NEAR(h.ViewModel->Player()->Position(), position, 2);
        EXPECT_EQ(h.ViewModel->Player()->PlaybackRate(), speed);
        QMetaObject::invokeMethod(panel, "close");
        ASSERT_TRUE(WaitFor([&] { return !panel->property("opened").toBool(); }));
    }
}

// Without a view model the panels stay quiet: no pointer gesture, countdown or setting reaches
// for a missing object.
TEST_F(PanelsTest, NoViewModelNoWarnings) {
    QQuickView view;
    // The program's engine setup: the file chooser the subtitle pick falls back to draws the kit's
    // icons, whose pictures a bare engine has no provider for.
    kit::InitializeKit(*view.engine());
    view.resize(800, 600);
    QmlWarnings().clear();
    auto previous = qInstallMessageHandler(CollectQmlWarnings);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nimport RarezoRurozo.Player\n"
                      "Item { width: 800; height: 600\n"
                      "  GesturePanel { anchors.fill: parent }\n"
                      "  NextTip { objectName: 'tip' }\n"
                      "  SubtitleSettingsPanel { objectName: 'subtitles' }\n"
                      "  OpeningEndingDialog {}\n"
                      "  TrackMenu { showSwitch: true }\n"
                      "}",
                      QUrl("qrc:/panels-test.qml"));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto* root = qobject_cast<QQuickItem*>(object.get());
    root->setParentItem(view.contentItem());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto wait = [](std::chrono::milliseconds time) { WaitFor([] { return false; }, time); };
    auto emitOn = [&](const char* name, const char* signal) {
        auto* control = root->findChild<QObject*>(name);
        ASSERT_NE(control, nullptr) << name;
        QMetaObject::invokeMethod(control, signal);
    };

    // Click, double click, hold, drags over both areas, and a hold taken away.
    QPoint middle(400, 300), aside(780, 300);
    QTest::mouseClick(&view, Qt::LeftButton, {}, middle);
    wait(300ms);
    QTest::mouseDClick(&view, Qt::LeftButton, {}, middle);
    wait(300ms);
    QTest::mousePress(&view, Qt::LeftButton, {}, middle);
    wait(700ms);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, middle);
    for (QPoint from : {middle, aside}) {
        QPoint step = from == middle ? QPoint(60, 0) : QPoint(0, -60);
        QTest::mousePress(&view, Qt::LeftButton, {}, from);
        QTest::mouseMove(&view, from + step);
        QTest::mouseMove(&view, from + step * 2);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, from + step * 2);
    }
    QTest::mousePress(&view, Qt::LeftButton, {}, middle);
    wait(700ms);
    auto* area = root->findChild<QQuickItem*>("gestureArea");
    ASSERT_NE(area, nullptr);
    area->ungrabMouse();
    QTest::mouseRelease(&view, Qt::LeftButton, {}, middle);
    wait(700ms);

    // The tip shows, counts and hides; its buttons are pressed.
    auto* tip = root->findChild<QObject*>("tip");
    ASSERT_NE(tip, nullptr);
    QMetaObject::invokeMethod(tip, "show");
    wait(300ms);
    QMetaObject::invokeMethod(tip, "hide");
    for (const char* name : {"playNextNow", "dismissNextTip"}) emitOn(name, "clicked");

    // The subtitle settings open and their controls are used.
    auto* subtitles = root->findChild<QObject*>("subtitles");
    ASSERT_NE(subtitles, nullptr);
    QMetaObject::invokeMethod(subtitles, "open");
    ASSERT_TRUE(WaitFor([&] { return subtitles->property("opened").toBool(); }, 2s));
    emitOn("subtitleEnabledSwitch", "toggled");
    for (const char* name : {"removeLocalSubtitleButton", "pickLocalSubtitleButton"}) emitOn(name, "clicked");
    emitOn("subtitleDelayBox", "valueModified");
    QMetaObject::invokeMethod(subtitles, "close");
    for (int i = 0; i < 20; ++i) Pump();

    qInstallMessageHandler(previous);
    EXPECT_TRUE(QmlWarnings().isEmpty()) << QmlWarnings().join("\n").toStdString();
}

}  // namespace
}  // namespace rz::app::test
