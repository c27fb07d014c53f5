#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QAnimationDriver>
#include <QBuffer>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QTimer>
#include <QVariantAnimation>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

#include "QmlHarness.h"
#include "WaitUntil.h"
#include "support/PictureBombs.h"
#include "support/TempHome.h"

namespace rz::kit {
namespace {

QString InWindow(const QString& body) {
    return QStringLiteral(
               "import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\nimport RarezoRurozo.Kit\n"
               "WindowBase { width: 800; height: 600; visible: true\n%1\n}\n")
        .arg(body);
}

bool Visible(QObject* root, const char* name) {
    auto* item = qobject_cast<QQuickItem*>(test::QmlHarness::Find(root, name));
    return item && item->isVisible();
}

TEST(QmlBehaviourTest, StatusTipShowsOneIndicator) {
    test::QmlHarness qml;
    auto* window = qml.Create(InWindow("StatusTip { objectName: 'tip'; text: 'Hello' }"));
    ASSERT_NE(window, nullptr);
    auto* tip = test::QmlHarness::Find(window, "tip");
    EXPECT_TRUE(Visible(window, "statusBadge")) << "information by default";
    EXPECT_FALSE(Visible(window, "statusRing"));
    tip->setProperty("status", 4);
    EXPECT_FALSE(Visible(window, "statusBadge"));
    EXPECT_TRUE(Visible(window, "statusRing"));
    tip->setProperty("status", 3);
    EXPECT_TRUE(Visible(window, "statusBadge"));
    EXPECT_FALSE(Visible(window, "statusRing"));
    EXPECT_FALSE(test::QmlHarness::Find(window, "statusRing")->property("running").toBool());
    tip->setProperty("status", 9);
    EXPECT_FALSE(Visible(window, "statusBadge")) << "an unknown kind shows nothing";
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

TEST(QmlBehaviourTest, TipPopupCallsOverlapAndEachWaitHides) {
    test::QmlHarness qml;
    auto* window = qml.Create(InWindow("TipPopup { objectName: 'popup'; text: 'Saved'; displayMs: 300 }"));
    ASSERT_NE(window, nullptr);
    auto* popup = test::QmlHarness::Find(window, "popup");
    QSignalSpy hidden(popup, SIGNAL(hidden()));
    QMetaObject::invokeMethod(popup, "show", Q_ARG(QVariant, 3));
    EXPECT_TRUE(popup->property("visible").toBool());
    test::WaitUntil([] { return false; }, 150);
    QMetaObject::invokeMethod(popup, "show", Q_ARG(QVariant, 1));
    EXPECT_EQ(popup->property("status").toInt(), 1) << "the second call sets its kind at once";
    ASSERT_TRUE(test::WaitUntil([&] { return hidden.count() == 1; }, 2000));
    EXPECT_FALSE(popup->property("visible").toBool()) << "the first wait hides the popup at its own mark";
    ASSERT_TRUE(test::WaitUntil([&] { return hidden.count() == 2; }, 2000));
}

// The window's notices: the same one shown again replaces the first (one stays, for its whole time),
// another one stacks, and a new one ends those still in progress.
TEST(QmlBehaviourTest, AWindowShowsTheSameNoticeOnce) {
    test::QmlHarness qml;
    auto* window = qml.Create(InWindow(""));
    ASSERT_NE(window, nullptr);
    auto shown = [&] {
        QStringList texts;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->property("displayMs").isValid() && item->isVisible()) texts << item->property("text").toString();
            for (auto* child : item->childItems()) walk(child);
        };
        walk(qobject_cast<QQuickWindow*>(window)->contentItem());
        texts.sort();
        return texts;
    };
    auto show = [&](const char* text, int type) {
        QMetaObject::invokeMethod(window, "showTip", Q_ARG(QVariant, QString::fromLatin1(text)), Q_ARG(QVariant, type));
    };
    show("Cannot reach the server.", 3);
    show("Cannot reach the server.", 3);
    EXPECT_EQ(shown(), QStringList{"Cannot reach the server."});
    show("Cannot reach the server.", 1);  // the same words as another kind
    show("Saved.", 1);
    EXPECT_EQ(shown(), (QStringList{"Cannot reach the server.", "Cannot reach the server.", "Saved."}));
    show("Loading", 4);
    show("Loaded.", 2);
    EXPECT_FALSE(shown().contains("Loading"));
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

// Every kind of notice goes after its 3.5 s, a failure's too; a lasting one stays until the user acts.
TEST(QmlBehaviourTest, NoticesOfEveryKindGoInTheirTimeALastingOneStays) {
    test::QmlHarness qml;
    auto* window = qml.Create(InWindow(""));
    ASSERT_NE(window, nullptr);
    auto shown = [&] {
        QStringList texts;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->property("displayMs").isValid() && item->isVisible()) texts << item->property("text").toString();
            for (auto* child : item->childItems()) walk(child);
        };
        walk(qobject_cast<QQuickWindow*>(window)->contentItem());
        texts.sort();
        return texts;
    };
    // Information, error, warning, success; the one in progress ends with the next notice anyway.
    QElapsedTimer clock;
    clock.start();
    for (int type : {0, 1, 2, 3})
        QMetaObject::invokeMethod(window, "showTip", Q_ARG(QVariant, QStringLiteral("kind %1").arg(type)), Q_ARG(QVariant, type));
    QMetaObject::invokeMethod(window, "showLastingTip", Q_ARG(QVariant, QStringLiteral("lasting")), Q_ARG(QVariant, 1));
    EXPECT_EQ(shown(), (QStringList{"kind 0", "kind 1", "kind 2", "kind 3", "lasting"}));
    test::WaitUntil([&] { return clock.elapsed() >= 3000; }, 4000);
    EXPECT_EQ(shown().size(), 5) << "none goes before its time";
    EXPECT_TRUE(test::WaitUntil([&] { return shown() == QStringList{"lasting"}; }, 3000)) << shown().join(", ").toStdString();
    EXPECT_GE(clock.elapsed(), 3500);
    QTest::keyClick(qobject_cast<QQuickWindow*>(window), Qt::Key_Shift);
    EXPECT_TRUE(test::WaitUntil([&] { return shown().isEmpty(); }, 2000)) << "gone once the user acts";
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

// The tip's shadow is loaded by name when a tip is made: the name must find it and it must load.
TEST(QmlBehaviourTest, TipPopupLoadsItsShadow) {
    test::QmlHarness qml;
    auto* root = qml.Create(InWindow("TipPopup { objectName: 'popup'; width: 200; text: 'Saved'; displayMs: 60000 }"));
    ASSERT_NE(root, nullptr);
    auto* popup = test::QmlHarness::Find(root, "popup");
    auto* card = test::QmlHarness::Find(root, "tipCard");
    ASSERT_NE(card, nullptr);
    QMetaObject::invokeMethod(popup, "show", Q_ARG(QVariant, 1));
    auto* layer = card->property("layer").value<QObject*>();
    ASSERT_NE(layer, nullptr);
    // On with a renderer that draws shader effects; the software renderer would hide the card under it.
    auto* window = qobject_cast<QQuickWindow*>(root);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(layer->property("enabled").toBool(),
              window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software);
    auto* effect = qvariant_cast<QQmlComponent*>(layer->property("effect"));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->status(), QQmlComponent::Ready) << effect->errorString().toStdString();
    test::WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

// The brightest pixel of an item's area in the window, as the sum of its channels (0 to 765).
int Brightest(QQuickWindow* window, QQuickItem* item) {
    QImage shot = window->grabWindow();
    QRect area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect() & shot.rect();
    int best = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            QColor c = shot.pixelColor(x, y);
            best = std::max(best, c.red() + c.green() + c.blue());
        }
    return best;
}

// An icon draws in its latest colour: also when the colour changed while it was hidden (a disabled
// button enabled on a page not shown) or changed twice about a frame apart.
TEST(QmlBehaviourTest, AnIconDrawsInItsLatestColour) {
    test::QmlHarness qml;
    auto* root = qml.Create(InWindow(
        "color: 'black'\n"
        "Item { objectName: 'host'; width: 64; height: 64\n"
        "  KitIcon { objectName: 'icon'; anchors.fill: parent; size: 48; name: 'Refresh'; color: '#404040' } }"));
    auto* window = qobject_cast<QQuickWindow*>(root);
    ASSERT_NE(window, nullptr);
    auto* host = qobject_cast<QQuickItem*>(test::QmlHarness::Find(root, "host"));
    auto* icon = qobject_cast<QQuickItem*>(test::QmlHarness::Find(root, "icon"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    int dim = Brightest(window, icon);
    ASSERT_GT(dim, 0) << "the icon draws";
    host->setVisible(false);
    Brightest(window, icon);  // a frame without it
    icon->setProperty("color", QColor(Qt::white));
    host->setVisible(true);
    EXPECT_TRUE(test::WaitUntil([&] { return Brightest(window, icon) > 600; }, 2000)) << "still " << Brightest(window, icon);
    // Grey for a moment and white again (a button disabled while a page loads), with every gap
    // around a frame's length.
    for (int gap = 0; gap < 60; gap += 3) {
        SCOPED_TRACE(gap);
        icon->setProperty("color", QColor("#404040"));
        test::WaitUntil([] { return false; }, gap);
        icon->setProperty("color", QColor(Qt::white));
        test::WaitUntil([] { return false; }, 120);
        EXPECT_GT(Brightest(window, icon), 600);
    }
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

// An icon sized from a box that has no size yet asks for no picture (a stroke wider than the icon is
// one the pictures refuse, with a line in the log) and paints once the box has its size.
TEST(QmlBehaviourTest, AnIconSizedFromABoxNotLaidOutYetWaitsForItsSize) {
    test::QmlHarness qml;
    auto* root = qml.Create(InWindow(
        "color: 'black'\n"
        "Item { objectName: 'host'; width: 0; height: 64\n"
        "  KitIcon { objectName: 'icon'; anchors.centerIn: parent; size: parent.width * 0.3; name: 'Video';"
        " color: 'white' } }"));
    auto* window = qobject_cast<QQuickWindow*>(root);
    ASSERT_NE(window, nullptr);
    auto* host = qobject_cast<QQuickItem*>(test::QmlHarness::Find(root, "host"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (double width : {0.0, 2.0, 5.0}) {
        host->setWidth(width);
        window->grabWindow();
    }
    host->setWidth(160);
    auto* icon = qobject_cast<QQuickItem*>(test::QmlHarness::Find(root, "icon"));
    EXPECT_TRUE(test::WaitUntil([&] { return Brightest(window, icon) > 600; }, 2000));
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

// Pixels of an item's area in the window that are not black, and of those the ones near a colour.
struct Painted {
    int any = 0;
    int near = 0;
};
Painted PaintedIn(QQuickWindow* window, QQuickItem* item, QColor colour) {
    QImage shot = window->grabWindow();
    QRect area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect() & shot.rect();
    Painted painted;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            QColor c = shot.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() == 0) continue;
            ++painted.any;
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) < 40)
                ++painted.near;
        }
    return painted;
}

// An icon of a known name paints its strokes in its colour inside its size, a wider stroke paints
// more, a new colour or name shows in the next frame, and an unknown name paints nothing.
TEST(QmlBehaviourTest, AnIconPaintsItsPathInItsColour) {
    test::QmlHarness qml;
    auto* root = qml.Create(InWindow(
        "color: 'black'\n"
        "Item { objectName: 'host'; width: 64; height: 64\n"
        "  Item { objectName: 'edge'; width: 15; height: 64 }\n"
        "  KitIcon { objectName: 'icon'; anchors.fill: parent; size: 32; name: 'Checkmark'; color: '#ff0000' } }"));
    auto* window = qobject_cast<QQuickWindow*>(root);
    ASSERT_NE(window, nullptr);
    auto* host = qobject_cast<QQuickItem*>(test::QmlHarness::Find(root, "host"));
    auto* icon = qobject_cast<QQuickItem*>(test::QmlHarness::Find(root, "icon"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    Painted red = PaintedIn(window, host, Qt::red);

    EXPECT_GT(red.near, 20) << "of " << red.any;
    EXPECT_EQ(red.near, PaintedIn(window, icon, Qt::red).near);
    // Only the centred 32×32 square of the 64×64 item is drawn on.
    auto* edge = qobject_cast<QQuickItem*>(test::QmlHarness::Find(root, "edge"));
    EXPECT_EQ(PaintedIn(window, edge, Qt::red).any, 0) << "nothing outside the icon's size";

    icon->setProperty("strokeWidth", 4.0);
    EXPECT_TRUE(test::WaitUntil([&] { return PaintedIn(window, host, Qt::red).near > red.near * 3 / 2; }, 2000));

    struct Case {
        const char* name;
        QColor colour;
        bool paints;
    };
    for (const Case& c : {Case{"Refresh", QColor("#00ff00"), true}, Case{"Warning", QColor("#4080ff"), true},
                          Case{"NoSuchIcon", QColor(Qt::white), false}, Case{"", QColor(Qt::white), false},
                          Case{"Dismiss", QColor(Qt::white), true}}) {
        SCOPED_TRACE(c.name);
        icon->setProperty("name", QString::fromLatin1(c.name));
        icon->setProperty("color", c.colour);
        if (c.paints)
            EXPECT_TRUE(test::WaitUntil([&] { return PaintedIn(window, host, c.colour).near > 20; }, 2000));
        else
            EXPECT_TRUE(test::WaitUntil([&] { return PaintedIn(window, host, c.colour).any == 0; }, 2000));
    }
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

TEST(QmlBehaviourTest, LoadHooksRunOnce) {
    test::QmlHarness qml;
    auto* window = qml.Create(InWindow(
        "property int loads: 0\nproperty int unloads: 0\n"
        "Item { objectName: 'host' }\n"
        "LayoutItem { objectName: 'view'; onControlLoaded: loads++; onControlUnloaded: unloads++ }"));
    ASSERT_NE(window, nullptr);
    auto* view = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "view"));
    auto* host = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "host"));
    auto* contentItem = view->parentItem();
    EXPECT_EQ(window->property("loads").toInt(), 1);
    view->setParentItem(nullptr);  // leaves the window
    view->setParentItem(host);     // and comes back
    view->setParentItem(nullptr);
    view->setParentItem(contentItem);
    EXPECT_EQ(window->property("loads").toInt(), 1);
    EXPECT_EQ(window->property("unloads").toInt(), 1);
}

TEST(QmlBehaviourTest, EmptyHolderShowsOnlyWhatIsSet) {
    test::QmlHarness qml;
    auto* window = qml.Create(InWindow("EmptyHolder { title: 'No items' }"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Visible(window, "title"));
    EXPECT_FALSE(Visible(window, "emoji"));
    EXPECT_FALSE(Visible(window, "description"));
    EXPECT_FALSE(Visible(window, "action"));
}

// The style's menu is 200 wide whatever its entries: the kit's grows to its longest entry shown.
TEST(QmlBehaviourTest, AMenuShowsEachEntrysWholeText) {
    test::QmlHarness qml;
    auto* window = qml.Create(InWindow(
        "KitMenu { objectName: 'menu'; Component.onCompleted: open()\n"
        "  MenuItem { objectName: 'short'; text: 'Play' }\n"
        "  MenuItem { objectName: 'long'; text: 'Clear the danmaku cache of this film'; visible: false; height: visible ? implicitHeight : 0 } }"));
    ASSERT_NE(window, nullptr);
    auto* menu = test::QmlHarness::Find(window, "menu");
    auto* shortEntry = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "short"));
    auto* longEntry = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "long"));
    ASSERT_TRUE(menu && shortEntry && longEntry);
    // Short entries only (the long one hidden): the style's width.
    EXPECT_DOUBLE_EQ(menu->property("width").toReal(), 200);
    longEntry->setVisible(true);
    ASSERT_TRUE(test::WaitUntil([&] { return menu->property("width").toReal() > 200; }));
    for (auto* entry : {shortEntry, longEntry}) {
        auto* label = entry->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(label);
        ASSERT_TRUE(test::WaitUntil([&] { return label->width() + 0.5 >= label->implicitWidth(); }))
            << entry->objectName().toStdString() << ": " << label->width() << " for " << label->implicitWidth();
    }
}

TEST(QmlBehaviourTest, SettingsCardMovesContentBelowWhenNarrowAndClicksOnlyWhenEnabled) {
    test::QmlHarness qml;
    auto* window = qml.Create(InWindow(
        "property int clicks: 0\n"
        "SettingsCard { objectName: 'card'; width: 600; header: 'Theme'; onClicked: clicks++; Switch { objectName: 'sw' } }"));
    ASSERT_NE(window, nullptr);
    auto* card = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "card"));
    EXPECT_EQ(card->property("arrangement").toString(), "Right");
    EXPECT_FALSE(Visible(window, "actionIcon"));
    card->setWidth(400);
    EXPECT_EQ(card->property("arrangement").toString(), "RightWrapped");
    EXPECT_TRUE(card->property("contentSpacing").toBool());
    EXPECT_FALSE(card->property("activeFocusOnTab").toBool());
    card->setProperty("isActionIconVisible", true);
    EXPECT_FALSE(Visible(window, "actionIcon")) << "a chevron needs a clickable card";
    card->setProperty("isClickEnabled", true);
    EXPECT_TRUE(Visible(window, "actionIcon"));
    EXPECT_TRUE(card->property("activeFocusOnTab").toBool());
    card->forceActiveFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(qobject_cast<QQuickWindow*>(window), &press);
    EXPECT_EQ(window->property("clicks").toInt(), 1);
}

TEST(QmlBehaviourTest, TitleBarTurnsCompactWhenItsContentNoLongerFits) {
    test::QmlHarness qml;
    auto* window = qml.Create(InWindow(
        "AppTitleBar { objectName: 'bar'; width: 700; title: 'A fairly long window title'; subtitle: 'Sub';"
        " content: Component { Rectangle { implicitWidth: 300; implicitHeight: 24 } } }"));
    ASSERT_NE(window, nullptr);
    auto* bar = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "bar"));
    test::WaitUntil([] { return false; }, 50);
    EXPECT_EQ(bar->implicitHeight(), 48) << "a slot in use makes the bar taller";
    EXPECT_FALSE(bar->property("isCompact").toBool());
    EXPECT_TRUE(Visible(window, "title"));
    bar->setWidth(380);
    ASSERT_TRUE(test::WaitUntil([&] { return bar->property("isCompact").toBool(); }, 1000));
    EXPECT_FALSE(Visible(window, "title"));
    bar->setWidth(379);
    test::WaitUntil([] { return false; }, 50);
    EXPECT_TRUE(bar->property("isCompact").toBool()) << "stays compact until as wide as when it became compact";
    bar->setWidth(380);
    ASSERT_TRUE(test::WaitUntil([&] { return !bar->property("isCompact").toBool(); }, 1000));
    EXPECT_TRUE(Visible(window, "title"));
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

// A double click on the back button goes back once: the second click does not land on the pane
// button that would move into the back button's place; the back button goes once the pointer leaves.
TEST(QmlBehaviourTest, TitleBarBackButtonKeepsItsPlaceUnderThePointer) {
    test::QmlHarness qml;
    auto* window = qml.Create(InWindow(
        "property int backs: 0\nproperty int toggles: 0\nproperty bool overlay: true\n"
        "AppTitleBar { objectName: 'bar'; width: 700; title: 'Title'; isBackButtonVisible: overlay; isBackEnabled: true;"
        " isPaneToggleButtonVisible: true; onBackRequested: { backs++; overlay = false } onPaneToggleRequested: toggles++ }"));
    ASSERT_NE(window, nullptr);
    auto* quick = qobject_cast<QQuickWindow*>(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(quick));
    auto* back = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "backButton"));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return back->width() > 0; }));
    const QPoint at = back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint();
    QTest::mouseMove(quick, at);
    ASSERT_TRUE(test::WaitUntil([&] { return back->property("hovered").toBool(); }));
    QTest::mouseClick(quick, Qt::LeftButton, {}, at);
    QTest::mouseClick(quick, Qt::LeftButton, {}, at);
    EXPECT_EQ(window->property("backs").toInt(), 1);
    EXPECT_EQ(window->property("toggles").toInt(), 0);
    EXPECT_TRUE(back->isVisible());

    QTest::mouseMove(quick, QPoint(quick->width() / 2, quick->height() - 10));
    ASSERT_TRUE(test::WaitUntil([&] { return !back->isVisible(); }));
    auto* pane = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "paneToggleButton"));
    // The bar lays out again without the back button before the pane button's place is read (a
    // grab lays out what it draws); read before, the click went where the button stood.
    (void)quick->grabWindow();
    const QPoint paneAt = pane->mapToScene(QPointF(pane->width() / 2, pane->height() / 2)).toPoint();
    QTest::mouseMove(quick, paneAt);
    QTest::mouseClick(quick, Qt::LeftButton, {}, paneAt);
    EXPECT_EQ(window->property("toggles").toInt(), 1);
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

TEST(QmlBehaviourTest, ShimmerSweepsOnlyWhileActive) {
    test::QmlHarness qml;
    auto* window = qml.Create(InWindow("Shimmer { objectName: 'shimmer'; width: 200; height: 40; isActive: false }"));
    ASSERT_NE(window, nullptr);
    auto* shimmer = test::QmlHarness::Find(window, "shimmer");
    test::WaitUntil([] { return false; }, 100);
    EXPECT_DOUBLE_EQ(shimmer->property("phase").toDouble(), -0.4) << "still at its start";
    shimmer->setProperty("isActive", true);
    ASSERT_TRUE(test::WaitUntil([&] { return shimmer->property("phase").toDouble() > -0.3; }, 2000));
    shimmer->setProperty("isActive", false);
    test::WaitUntil([] { return false; }, 50);
    EXPECT_DOUBLE_EQ(shimmer->property("phase").toDouble(), -0.4);
}

// Counts the starts of the UI thread's animation clock: it runs while any animation of that thread
// does, and a threaded render loop then has the UI thread wait on every frame. The probe is the
// thread's animation driver where the render loop has none of its own (the basic loop of the software
// road); the threaded loop of the OpenGL road installs its own, which keeps it out (IsInstalled).
class AnimationClockProbe : public QAnimationDriver {
public:
    AnimationClockProbe() {
        connect(this, &QAnimationDriver::started, this, [this] { ++Starts; });
        install();
    }
    ~AnimationClockProbe() override { uninstall(); }
    // Whether an animation of the UI thread starts this driver (the clock starts from the event loop).
    bool IsInstalled() {
        const int before = Starts;
        QVariantAnimation animation;
        animation.setDuration(1000);
        animation.setStartValue(0);
        animation.setEndValue(1);
        animation.start();
        const bool seen = test::WaitUntil([&] { return Starts > before; }, 500);
        animation.stop();
        Starts = before;
        return seen;
    }
    int Starts = 0;
};

TEST(QmlBehaviourTest, BusyRingsShowAndHideWithoutAnAnimationOfTheUiThread) {
    struct Case {
        const char* name;
        const char* ring;  // with objectName 'ring', not running
        bool uiThreadAnimates;
    };
    const Case cases[] = {
        {"the kit's ring", "KitBusyIndicator { objectName: 'ring'; running: false }", false},
        {"the page's loading ring", "LoadingWidget { objectName: 'ring'; visible: false; text: 'Loading' }", false},
        // The style's own ring, which fades: the probe sees what the kit's ring avoids.
        {"the style's ring", "BusyIndicator { objectName: 'ring'; running: false }", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::QmlHarness qml;
        auto* window = qml.Create(InWindow(c.ring));
        ASSERT_NE(window, nullptr) << qml.Warnings().join("\n").toStdString();
        auto* ring = test::QmlHarness::Find(window, "ring");
        const char* property = ring->property("running").isValid() ? "running" : "visible";
        test::WaitUntil([] { return false; }, 50);
        std::optional<AnimationClockProbe> probe;
        probe.emplace();
        if (!probe->IsInstalled()) probe.reset();
        test::WaitUntil([] { return false; }, 50);
        // On the threaded loop the UI thread takes part in a frame only for a change of the scene or
        // for an animation of its own: a frame it prepares while nothing changed is such an animation.
        int quietFrames = 0;
        bool changed = false;
        QObject::connect(qobject_cast<QQuickWindow*>(window), &QQuickWindow::afterAnimating, window,
                         [&] { quietFrames += !std::exchange(changed, false); });
        for (bool on : {true, false, true, false}) {
            changed = true;
            ring->setProperty(property, on);
            test::WaitUntil([] { return false; }, 100);
        }
        test::WaitUntil([] { return false; }, 300);
        if (probe) {
            EXPECT_EQ(probe->Starts > 0, c.uiThreadAnimates) << probe->Starts << " starts";
        } else {
            EXPECT_EQ(quietFrames > 0, c.uiThreadAnimates) << quietFrames << " frames with nothing changed";
        }
        // What Qt says of the probe a threaded loop keeps out is no warning of the ring's.
        auto warnings = qml.Warnings();
        warnings.removeIf([](const QString& line) { return line.startsWith(QLatin1String("QUnifiedTimer:")); });
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
    }
}

TEST(QmlBehaviourTest, ExpanderPrefersItsSourceOverItsItems) {
    test::QmlHarness qml;
    auto* window = qml.Create(InWindow(
        "property int expandedCount: 0\nproperty int collapsedCount: 0\n"
        "SettingsExpander { objectName: 'expander'; width: 500; header: 'Lines';"
        " onExpanded: expandedCount++; onCollapsed: collapsedCount++;"
        " items: [ SettingsCard { objectName: 'direct'; header: 'Direct' } ]\n"
        " itemTemplate: Component { SettingsCard { objectName: 'fromSource'; header: modelData } } }"));
    ASSERT_NE(window, nullptr) << qml.Warnings().join("\n").toStdString();
    auto* expander = test::QmlHarness::Find(window, "expander");
    EXPECT_FALSE(Visible(window, "expanderItems"));
    QMetaObject::invokeMethod(test::QmlHarness::Find(window, "expanderHeader"), "clicked");
    EXPECT_TRUE(expander->property("isExpanded").toBool());
    EXPECT_EQ(window->property("expandedCount").toInt(), 1);
    EXPECT_TRUE(Visible(window, "direct"));
    expander->setProperty("itemsSource", QStringList{"a", "b"});
    EXPECT_FALSE(Visible(window, "direct"));
    EXPECT_TRUE(Visible(window, "fromSource"));
    expander->setProperty("itemsSource", QVariant::fromValue(nullptr));
    EXPECT_TRUE(Visible(window, "direct"));
    EXPECT_EQ(test::QmlHarness::Find(window, "fromSource"), nullptr);
    expander->setProperty("isExpanded", false);
    EXPECT_EQ(window->property("collapsedCount").toInt(), 1);
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

TEST(QmlBehaviourTest, FilePickerFiltersDropEmptyEntries) {
    test::QmlHarness qml;
    auto* root = qml.Create(
        "import QtQuick\nimport RarezoRurozo.Kit\nItem { property var filters: FilePickerSupport.nameFilters('.json,,.txt') }");
    ASSERT_NE(root, nullptr) << qml.Warnings().join("\n").toStdString();
    EXPECT_EQ(root->property("filters").toStringList(), (QStringList{"*.json", "*.txt"}));
}

std::string PngBytes(QColor color) {
    QImage image(QSize(16, 16), QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST(QmlBehaviourTest, CachedImageLoadsFallsBackAndDoesNotReloadTheSameSource) {
    test::TempHome home;
    test::WriteFile(home.Path() / "a.png", PngBytes(Qt::red));
    test::WriteFile(home.Path() / "holder.png", PngBytes(Qt::gray));
    auto url = [&](const char* name) { return QUrl::fromLocalFile(QString::fromStdString((home.Path() / name).string())); };
    test::QmlHarness qml;
    auto* window = qml.Create(InWindow("CachedImage { objectName: 'image'; width: 64; height: 96 }"));
    ASSERT_NE(window, nullptr);
    auto* image = test::QmlHarness::Find(window, "image");
    QSignalSpy loaded(image, SIGNAL(imageLoaded()));
    QSignalSpy failed(image, SIGNAL(imageFailed()));
    image->setProperty("holderImage", url("holder.png"));
    image->setProperty("source", url("a.png"));
    ASSERT_TRUE(test::WaitUntil([&] { return loaded.count() == 1; }));
    EXPECT_TRUE(image->property("hasImage").toBool());
    EXPECT_FALSE(image->property("isImageLoading").toBool());

    image->setProperty("source", url("a.png"));
    test::WaitUntil([] { return false; }, 100);
    EXPECT_EQ(loaded.count(), 1) << "the picture shown is not loaded again";

    image->setProperty("source", url("missing.png"));
    ASSERT_TRUE(test::WaitUntil([&] { return failed.count() == 1 && loaded.count() == 2; }));
    EXPECT_TRUE(image->property("hasImage").toBool()) << "the placeholder is shown";
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

// Rounded corners come with the picture: no layer draws the cover, the window shows the background
// at the corners and the picture everywhere else, and a new radius cuts the picture shown again.
TEST(QmlBehaviourTest, CachedImageRoundsItsCornersWithoutALayer) {
    test::TempHome home;
    test::WriteFile(home.Path() / "a.png", PngBytes(Qt::red));
    test::QmlHarness qml;
    auto* window = qobject_cast<QQuickWindow*>(qml.Create(InWindow(
        "color: 'blue'\nCachedImage { objectName: 'image'; x: 10; y: 10; width: 64; height: 96; radius: 16\n"
        "  placeholderColor: 'blue'; isShimmerEnabled: false }")));
    ASSERT_NE(window, nullptr);
    auto* image = test::QmlHarness::Find(window, "image");
    QSignalSpy loaded(image, SIGNAL(imageLoaded()));
    image->setProperty("source", QUrl::fromLocalFile(QString::fromStdString((home.Path() / "a.png").string())));
    ASSERT_TRUE(test::WaitUntil([&] { return loaded.count() == 1; }));
    for (auto* item : image->findChildren<QQuickItem*>()) {
        auto* layer = item->property("layer").value<QObject*>();
        EXPECT_FALSE(layer && layer->property("enabled").toBool()) << "a layer draws " << item->metaObject()->className();
    }
    // Within a few levels: under load the software renderer can keep the last step of the picture's
    // fade-in (255/255 red drawn at 254/255 over the blue) in the frames it grabs.
    auto shows = [&](QPoint at, QColor color) {
        return test::WaitUntil([&] {
            const QColor shown = window->grabWindow().pixelColor(at);
            return std::abs(shown.red() - color.red()) <= 4 && std::abs(shown.green() - color.green()) <= 4 &&
                   std::abs(shown.blue() - color.blue()) <= 4;
        });
    };
    EXPECT_TRUE(shows({11, 11}, Qt::blue)) << "a corner shows what lies behind";
    EXPECT_TRUE(shows({42, 58}, Qt::red));
    EXPECT_TRUE(shows({10, 58}, Qt::red)) << "the edges between the corners are the picture's";
    image->setProperty("radius", 0);
    EXPECT_TRUE(shows({11, 11}, Qt::red)) << "square again";
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

// Typed text reaches the value as the number it shows, in the box's locale, whether Enter, Tab or a
// click elsewhere ends the edit; the box refuses what its value cannot hold (more places, places in a
// whole number), keeps its value for an emptied one, keeps it and says so for text that is no number
// (letters are refused with the rest, never dropped to leave a number nobody typed) and takes the
// nearest end of its range for a number beyond it. A step by the arrow keys or the buttons starts from
// the typed text.
TEST(QmlBehaviourTest, NumberBoxTakesTypedNumbersInItsLocale) {
    enum Ending { Enter, Away, Tab, UpKey, DownKey, UpButton, DownButton };
    const struct {
        const char* locale;
        int decimals;
        int from, to, start;
        const char* typed;
        int ending;
        int value;
        const char* shown;
    } cases[] = {
        {"en_US", 1, -6000, 6000, 0, "2.5", Enter, 25, "2.5"},
        {"en_US", 1, -6000, 6000, 0, "5.0", Enter, 50, "5.0"},
        {"en_US", 1, -6000, 6000, 0, "-1.5", Away, -15, "-1.5"},
        {"en_US", 1, -6000, 6000, 0, "2.57", Enter, 25, "2.5"},
        {"en_US", 2, 10, 100, 80, "0.5", Enter, 50, "0.50"},
        {"en_US", 0, 0, 1000, 3, "12.5", Enter, 12, "12"},
        {"de_DE", 1, -6000, 6000, 0, "2,5", Enter, 25, "2,5"},
        {"de_DE", 2, 10, 100, 80, "0,5", Away, 50, "0,50"},
        {"en_US", 1, -6000, 6000, 7, "-", Away, 7, "0.7"},
        {"en_US", 1, -6000, 6000, 7, "", Away, 7, "0.7"},
        // "." and "," are both the decimal point; a group separator is never taken.
        {"de_DE", 1, -6000, 6000, 0, "2.5", Enter, 25, "2,5"},
        {"de_DE", 1, -6000, 6000, 0, "-0.5", Away, -5, "-0,5"},
        {"en_US", 1, -6000, 6000, 0, "2,5", Enter, 25, "2.5"},
        {"de_DE", 1, -60000, 60000, 0, "1.000", Enter, 10, "1,0"},
        {"de_DE", 0, 0, 1000, 3, "12.5", Enter, 12, "12"},
        {"en_US", 0, 0, 10000, 3, "1,000", Enter, 1, "1"},
        {"de_DE", 2, 0, 100000, 0, "1.234,5", Enter, 0, "0,00"},
        // Large numbers are shown without groups, so the text shown can be typed again.
        {"en_US", 1, -60000, 60000, 12345, "", Away, 12345, "1234.5"},
        {"de_DE", 1, -60000, 60000, -12345, "", Away, -12345, "-1234,5"},
        {"zh_CN", 1, -6000, 6000, 0, "3.5", Tab, 35, "3.5"},
        {"zh_CN", 1, -6000, 6000, 0, "3,5", Enter, 35, "3.5"},
        {"zh_CN", 0, -100, 100, 4, "-7", Tab, -7, "-7"},
        {"en_US", 1, -6000, 6000, 7, "+4", Tab, 40, "4.0"},
        {"en_US", 0, 0, 1000, 3, "+", Enter, 3, "3"},
        {"en_US", 0, 0, 1000, 3, "abc", Enter, 3, "3"},
        {"en_US", 0, 0, 1000, 3, "4x2", Tab, 3, "3"},
        {"en_US", 1, -6000, 6000, 7, "abc-1e9", Enter, 7, "0.7"},
        {"de_DE", 1, -6000, 6000, 7, "1e9", Away, 7, "0,7"},
        {"en_US", 0, 0, 1000, 3, "- 5", Tab, 3, "3"},
        {"en_US", 0, 0, 1000, 3, "3.5", Tab, 3, "3"},
        // Beyond the range: its nearest end, however far beyond (a number past 2^31 wrapped around).
        {"en_US", 0, 0, 1000, 3, "5000", Enter, 1000, "1000"},
        {"en_US", 0, 0, 1000, 1000, "5000", Tab, 1000, "1000"},
        {"en_US", 0, 0, 1000, 3, "-5", Away, 0, "0"},
        {"en_US", 0, -100000, 100000, 3, "4294967295", Enter, 100000, "100000"},
        {"en_US", 1, -6000, 6000, 7, "99999999999", Enter, 6000, "600.0"},
        {"zh_CN", 1, -6000, 6000, 7, "-99999999999", Tab, -6000, "-600.0"},
        // A step goes from what was typed.
        {"en_US", 0, 0, 1000, 3, "7", UpKey, 8, "8"},
        {"en_US", 0, 0, 1000, 3, "7", DownKey, 6, "6"},
        {"en_US", 1, -6000, 6000, 0, "2.5", UpButton, 26, "2.6"},
        {"de_DE", 1, -6000, 6000, 0, "2,5", DownButton, 24, "2,4"},
        {"en_US", 0, 0, 1000, 3, "5000", UpKey, 1000, "1000"},
        {"en_US", 0, 0, 1000, 3, "", UpButton, 4, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " '" + c.typed + "'");
        test::QmlHarness qml;
        auto* window = qobject_cast<QQuickWindow*>(qml.Create(InWindow(
            QStringLiteral("Column { NumberBox { objectName: 'box'; locale: Qt.locale('%1'); decimals: %2; from: %3; "
                           "to: %4; value: %5 }\n TextField { objectName: 'other' } }")
                .arg(QLatin1String(c.locale))
                .arg(c.decimals)
                .arg(c.from)
                .arg(c.to)
                .arg(c.start))));
        ASSERT_NE(window, nullptr) << qml.Warnings().join("\n").toStdString();
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auto* box = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "box"));
        auto* input = box->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(input, nullptr);
        QSignalSpy modified(box, SIGNAL(valueModified()));
        input->forceActiveFocus();
        ASSERT_TRUE(test::WaitUntil([&] { return input->hasActiveFocus(); }));
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        for (const char* k = c.typed; *k; ++k) QTest::keyClick(window, *k);
        auto press = [&](const char* indicator) {
            auto* button = box->property(indicator).value<QObject*>()->property("indicator").value<QQuickItem*>();
            QTest::mouseClick(window, Qt::LeftButton, {},
                              button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        };
        switch (c.ending) {
            case Enter:
                QTest::keyClick(window, Qt::Key_Return);
                break;
            case Away:
                qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "other"))->forceActiveFocus();
                break;
            case Tab:
                QTest::keyClick(window, Qt::Key_Tab);
                break;
            case UpKey:
                QTest::keyClick(window, Qt::Key_Up);
                break;
            case DownKey:
                QTest::keyClick(window, Qt::Key_Down);
                break;
            case UpButton:
                press("up");
                break;
            case DownButton:
                press("down");
                break;
        }
        ASSERT_TRUE(test::WaitUntil([&] { return c.value == c.start || modified.count() > 0; }));
        EXPECT_EQ(box->property("value").toInt(), c.value);
        EXPECT_EQ(box->property("displayText").toString(), QString::fromLatin1(c.shown));
        // Text that is no number is said to be refused.
        const std::set<std::string> noNumbers = {"-", "abc", "4x2", "abc-1e9", "1e9", "- 5", "1.234,5"};
        const bool refused = noNumbers.contains(c.typed);
        auto* refusal = test::QmlHarness::Find(window, "numberRefusal");
        ASSERT_NE(refusal, nullptr);
        if (refused) EXPECT_TRUE(test::WaitUntil([&] { return refusal->property("visible").toBool(); }));
        else EXPECT_FALSE(refusal->property("visible").toBool());
        EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
    }
}

// The value its user binds stays bound after the box takes typed text, by Enter or before a step: the
// box follows what it is bound to, and each change typed is told once per change.
TEST(QmlBehaviourTest, NumberBoxKeepsItsBindingWhenItTakesTypedText) {
    for (const auto key : {Qt::Key_Return, Qt::Key_Up}) {
        SCOPED_TRACE(key);
        test::QmlHarness qml;
        auto* window = qobject_cast<QQuickWindow*>(
            qml.Create(InWindow("property int stored: 3\nproperty var told: []\n"
                                "NumberBox { objectName: 'box'; from: 0; to: 100; value: stored\n"
                                "  onValueModified: told = told.concat([value]) }")));
        ASSERT_NE(window, nullptr) << qml.Warnings().join("\n").toStdString();
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auto* box = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "box"));
        auto* input = box->property("contentItem").value<QQuickItem*>();
        input->forceActiveFocus();
        ASSERT_TRUE(test::WaitUntil([&] { return input->hasActiveFocus(); }));
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_7);
        QTest::keyClick(window, key);
        const int typed = key == Qt::Key_Up ? 8 : 7;
        ASSERT_TRUE(test::WaitUntil([&] { return box->property("value").toInt() == typed; }));
        EXPECT_EQ(window->property("told").toList().last().toInt(), typed);
        window->setProperty("stored", 20);
        EXPECT_EQ(box->property("value").toInt(), 20) << "the binding holds";
        EXPECT_EQ(box->property("displayText").toString(), QStringLiteral("20"));
        EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
    }
}

// A picture is decoded at the size shown: a load asked before the layout gave the item a size waits
// for it instead of decoding the whole picture, an item that grows decodes it again, and `status`
// says where it stands.
TEST(QmlBehaviourTest, ImageExDecodesAtTheSizeTheLayoutGivesIt) {
    test::TempHome home;
    QImage poster(QSize(400, 600), QImage::Format_RGB32);
    poster.fill(Qt::blue);
    ASSERT_TRUE(poster.save(QString::fromStdString((home.Path() / "poster.png").string())));
    test::QmlHarness qml;
    auto* window = qml.Create(InWindow("Item { objectName: 'box'; ImageEx { objectName: 'image'; anchors.fill: parent } }"));
    ASSERT_NE(window, nullptr);
    auto* box = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "box"));
    auto* image = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "image"));
    ASSERT_TRUE(box && image);
    image->setProperty("source", QUrl::fromLocalFile(QString::fromStdString((home.Path() / "poster.png").string())));
    QCoreApplication::processEvents();
    EXPECT_FALSE(image->property("hasImage").toBool());
    box->setSize(QSizeF(40, 60));
    ASSERT_TRUE(test::WaitUntil([&] { return image->property("status").toInt() == 1; }));
    const qreal dpr = image->window()->effectiveDevicePixelRatio();
    EXPECT_EQ(image->property("imageSize").toSize(), QSize(int(std::ceil(40 * dpr)), int(std::ceil(60 * dpr))));

    // Grown to twice the size, it decodes again and shows the old picture meanwhile.
    QSignalSpy status(image, SIGNAL(statusChanged()));
    box->setSize(QSizeF(80, 120));
    ASSERT_TRUE(test::WaitUntil([&] {
        return image->property("imageSize").toSize() == QSize(int(std::ceil(80 * dpr)), int(std::ceil(120 * dpr)));
    }));
    EXPECT_TRUE(image->property("hasImage").toBool());
    EXPECT_EQ(image->property("status").toInt(), 1);
    EXPECT_EQ(status.count(), 0) << "the picture stays shown while it is decoded again";

    image->setProperty("source", QUrl::fromLocalFile(QString::fromStdString((home.Path() / "missing.png").string())));
    ASSERT_TRUE(test::WaitUntil([&] { return image->property("status").toInt() == 3; }));
    EXPECT_FALSE(image->property("hasImage").toBool());
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

// A 400x600 blue picture in the folder, as a file: address; empty when it could not be written.
QString WriteBluePoster(const std::filesystem::path& folder) {
    QImage poster(QSize(400, 600), QImage::Format_RGB32);
    poster.fill(Qt::blue);
    const QString file = QString::fromStdString((folder / "poster.png").string());
    return poster.save(file) ? QUrl::fromLocalFile(file).toString() : QString();
}

// Pictures in view load first: those out of view, though made first, start only once every picture in
// view has come; a picture is asked only after the layout has placed and sized it.
TEST(QmlBehaviourTest, ImageExLoadsThePicturesInViewFirst) {
    test::TempHome home;
    const QString url = WriteBluePoster(home.Path());
    ASSERT_FALSE(url.isEmpty());
    test::QmlHarness qml;
    // Out of view: below the fold of a clipping view, and in a row beyond its clipped end.
    auto* window = qml.Create(InWindow(QStringLiteral(
        "property var order: []\n"
        "Flickable { anchors.fill: parent; clip: true; contentHeight: 3000\n"
        "  Column { width: parent.width\n"
        "    Repeater { model: 4; Item { width: 100; height: 700\n"
        "      ImageEx { objectName: 'below' + index; width: 40; height: 60; source: index > 0 ? '%1' : ''\n"
        "        onImageLoaded: order = order.concat([objectName]) } } } } }\n"
        "Row { y: 10; Repeater { model: 3; ImageEx { objectName: 'shown' + index; source: '%1'\n"
        "  width: 40; height: 60; onImageLoaded: order = order.concat([objectName]) } } }\n"
        "Item { y: 100; width: 50; height: 60; clip: true\n"
        "  ImageEx { objectName: 'cut'; x: 60; width: 40; height: 60; source: '%1'\n"
        "    onImageLoaded: order = order.concat([objectName]) } }\n"
        "ColumnLayout { y: 200; ImageEx { objectName: 'laidOut'; source: '%1'\n"
        "  Layout.preferredWidth: 80; Layout.preferredHeight: 120; onImageLoaded: order = order.concat([objectName]) } }")
                                       .arg(url)));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return window->property("order").toStringList().size() == 8; }))
        << window->property("order").toStringList().join(' ').toStdString();
    auto order = window->property("order").toStringList();
    std::sort(order.begin(), order.begin() + 4);
    EXPECT_EQ(order.mid(0, 4), (QStringList{"laidOut", "shown0", "shown1", "shown2"})) << order.join(' ').toStdString();
    auto* laidOut = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "laidOut"));
    const qreal dpr = laidOut->window()->effectiveDevicePixelRatio();
    EXPECT_EQ(laidOut->property("imageSize").toSize(), QSize(int(std::ceil(80 * dpr)), int(std::ceil(120 * dpr))))
        << "decoded once, at the size the layout gave it";
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

// While a window draws, a picture that loaded out of view (a scrolling grid's cache rows) waits to be
// shown in the frame that brings it into view, and asks no frame of its own meanwhile.
TEST(QmlBehaviourTest, ImageExOutOfViewIsShownInTheFrameThatBringsItIntoView) {
    test::TempHome home;
    const QString url = WriteBluePoster(home.Path());
    ASSERT_FALSE(url.isEmpty());
    test::QmlHarness qml;
    // The spinning square keeps the window drawing, as a scroll does.
    auto* window = qobject_cast<QQuickWindow*>(qml.Create(InWindow(QStringLiteral(
        "Rectangle { width: 10; height: 10; RotationAnimation on rotation { from: 0; to: 360; duration: 1000;"
        " loops: Animation.Infinite } }\n"
        "ImageEx { objectName: 'shown'; x: 20; width: 40; height: 60; source: '%1' }\n"
        "Flickable { objectName: 'view'; y: 100; width: 200; height: 100; clip: true; contentHeight: 2000\n"
        "  ImageEx { objectName: 'below'; y: 1000; width: 40; height: 60; source: '%1' } }")
                                                                         .arg(url))));
    ASSERT_NE(window, nullptr);
    auto* shown = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "shown"));
    auto* below = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "below"));
    auto* view = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "view"));
    ASSERT_TRUE(shown && below && view);
    ASSERT_TRUE(test::WaitUntil([&] { return shown->property("status").toInt() == 1; }));
    // Frames go on after the picture in view came (the one below loads once it has).
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { ++frames; }, Qt::QueuedConnection);
    ASSERT_TRUE(test::WaitUntil([&] { return frames >= 30; }));
    EXPECT_EQ(below->property("status").toInt(), 2) << "loading until it comes into view";
    EXPECT_FALSE(below->property("hasImage").toBool());

    // Scrolled into view: shown by the frame that brought it in. A threaded render loop (OpenGL) may
    // swap a frame synchronized before the scroll first: the frame counted is the first one
    // synchronized after it.
    std::atomic<bool> scrolled = false, synchronized = false;
    bool checked = false, readyAtSwap = false;
    QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window, [&] { synchronized = synchronized || scrolled; },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            if (checked || !synchronized) return;
            checked = true;
            readyAtSwap = below->property("status").toInt() == 1;
        },
        Qt::QueuedConnection);
    scrolled = true;
    view->setProperty("contentY", 950);
    ASSERT_TRUE(test::WaitUntil([&] { return checked && below->property("status").toInt() == 1; }));
    EXPECT_TRUE(readyAtSwap) << "shown in the frame that brought it into view";
    EXPECT_TRUE(below->property("hasImage").toBool());
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

// A card's strip picture shows its middle at the card's size; a picture too large for the card shows
// the card's fallback picture, as one that fails to load does.
TEST(QmlBehaviourTest, ImageExShowsAStripsMiddleAndTheFallbackForAPictureTooLarge) {
    test::TempHome home;
    auto save = [&](const QImage& image, const char* name) {
        const QString path = QString::fromStdString((home.Path() / name).string());
        EXPECT_TRUE(image.save(path, "PNG"));
        return QUrl::fromLocalFile(path).toString();
    };
    QImage strip(QSize(1, 20000), QImage::Format_RGB32);
    strip.fill(Qt::red);
    for (int y = 9000; y < 11000; ++y) strip.setPixelColor(0, y, Qt::blue);
    QImage holder(QSize(20, 30), QImage::Format_RGB32);
    holder.fill(Qt::green);
    const QString stripUrl = save(strip, "strip.png"), holderUrl = save(holder, "holder.png");
    // A picture whose decode would hold more than a decode may.
    test::WriteFile(home.Path() / "large.png", test::PngHeaderBytes({30000, 30000}));
    const QString largeUrl = QUrl::fromLocalFile(QString::fromStdString((home.Path() / "large.png").string())).toString();
    test::QmlHarness qml;
    auto* window = qobject_cast<QQuickWindow*>(qml.Create(InWindow(
        QStringLiteral("color: 'black'\nproperty bool largeFailed: false\n"
                       "Row { ImageEx { objectName: 'strip'; width: 200; height: 300; source: '%1'\n"
                       "    holderImage: '%3' }\n"
                       "  ImageEx { objectName: 'large'; width: 200; height: 300; source: '%2'; holderImage: '%3'\n"
                       "    onImageFailed: largeFailed = true } }")
            .arg(stripUrl, largeUrl, holderUrl))));
    ASSERT_NE(window, nullptr);
    auto* stripItem = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "strip"));
    auto* largeItem = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "large"));
    ASSERT_TRUE(stripItem && largeItem);
    ASSERT_TRUE(test::WaitUntil([&] {
        return stripItem->property("status").toInt() == 1 && window->property("largeFailed").toBool() &&
               largeItem->property("status").toInt() == 1;
    })) << stripItem->property("status").toInt() << " " << largeItem->property("status").toInt();
    const qreal dpr = window->effectiveDevicePixelRatio();
    const QSize card(int(std::ceil(200 * dpr)), int(std::ceil(300 * dpr)));
    EXPECT_EQ(stripItem->property("imageSize").toSize(), card);
    EXPECT_EQ(largeItem->property("imageSize").toSize(), card) << "the fallback, decoded at the card's size";
    ASSERT_TRUE(test::WaitUntil([&] {
        const QImage shot = window->grabWindow();
        const QColor stripShown = shot.pixelColor(QPoint(100, 150) * dpr);
        const QColor largeShown = shot.pixelColor(QPoint(300, 150) * dpr);
        return stripShown.blue() > 200 && stripShown.red() < 60 && largeShown.green() > 200 && largeShown.red() < 60;
    }));
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

// A fitted picture is drawn whole inside its item, where its alignment puts it, decoded at the size
// it is drawn; one cut to fill keeps the side its alignment names.
TEST(QmlBehaviourTest, ImageExFitsOrCutsThePictureWhereItsAlignmentSays) {
    test::TempHome home;
    QImage wide(QSize(400, 100), QImage::Format_RGB32);  // red left, blue right
    wide.fill(Qt::red);
    QPainter(&wide).fillRect(QRect(200, 0, 200, 100), Qt::blue);
    const QString path = QString::fromStdString((home.Path() / "wide.png").string());
    ASSERT_TRUE(wide.save(path, "PNG"));
    const QString url = QUrl::fromLocalFile(path).toString();
    test::QmlHarness qml;
    auto* window = qobject_cast<QQuickWindow*>(qml.Create(InWindow(
        QStringLiteral("color: 'black'\n"
                       "ImageEx { objectName: 'fitted'; width: 200; height: 200; source: '%1'\n"
                       "  fillMode: ImageEx.PreserveAspectFit; verticalAlignment: Qt.AlignBottom }\n"
                       "ImageEx { objectName: 'cut'; x: 220; width: 100; height: 100; source: '%1'\n"
                       "  horizontalAlignment: Qt.AlignRight }")
            .arg(url))));
    ASSERT_NE(window, nullptr);
    auto* fitted = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "fitted"));
    auto* cut = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "cut"));
    ASSERT_TRUE(fitted && cut);
    ASSERT_TRUE(test::WaitUntil([&] {
        return fitted->property("status").toInt() == 1 && cut->property("status").toInt() == 1;
    }));
    const qreal dpr = window->effectiveDevicePixelRatio();
    EXPECT_EQ(fitted->property("imageSize").toSize(), QSize(int(std::ceil(200 * dpr)), int(std::ceil(50 * dpr))));
    ASSERT_TRUE(test::WaitUntil([&] {
        const QImage shot = window->grabWindow();
        const auto at = [&](int x, int y) { return shot.pixelColor(QPoint(x, y) * dpr); };
        // Fitted at the foot: black above, red left and blue right in the bottom quarter; cut at the
        // right: blue only.
        return at(50, 100).red() < 40 && at(50, 190).red() > 200 && at(150, 190).blue() > 200 &&
               at(230, 50).blue() > 200 && at(310, 50).blue() > 200;
    }));
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

// A picture is drawn where it is and only there: inside the items above it that clip (a row scrolled
// part way, a clip inside a clip), faded with them, in the place it moved to and no longer in the one
// it left; a picture of another format (grey) as it is.
TEST(QmlBehaviourTest, ImageExDrawsOnlyInsideItsClipsAndWhereItIs) {
    test::TempHome home;
    auto save = [&](QImage::Format format, QColor colour, const char* name) {
        QImage image(QSize(80, 60), format);
        image.fill(colour);
        const QString path = QString::fromStdString((home.Path() / name).string());
        EXPECT_TRUE(image.save(path, "PNG"));
        return QUrl::fromLocalFile(path).toString();
    };
    const QString red = save(QImage::Format_RGB32, Qt::red, "red.png");
    const QString grey = save(QImage::Format_Grayscale8, QColor(128, 128, 128), "grey.png");
    test::QmlHarness qml;
    auto* window = qobject_cast<QQuickWindow*>(qml.Create(InWindow(
        QStringLiteral("color: 'white'\n"
                       "Item { x: 20; y: 20; width: 100; height: 60; clip: true\n"
                       "  ImageEx { objectName: 'cut'; x: 60; width: 80; height: 60; source: '%1' } }\n"
                       "Item { x: 20; y: 100; width: 300; height: 200; clip: true\n"
                       "  Item { x: 10; y: 10; width: 50; height: 30; clip: true\n"
                       "    ImageEx { objectName: 'nested'; width: 80; height: 60; source: '%1' } } }\n"
                       "Item { x: 20; y: 320; opacity: 0.5\n"
                       "  ImageEx { objectName: 'faded'; width: 80; height: 60; source: '%1' } }\n"
                       "ImageEx { objectName: 'moved'; x: 200; y: 20; width: 80; height: 60; source: '%1' }\n"
                       "ImageEx { objectName: 'grey'; x: 200; y: 320; width: 80; height: 60; source: '%2' }")
            .arg(red, grey))));
    ASSERT_NE(window, nullptr);
    const char* const names[] = {"cut", "nested", "faded", "moved", "grey"};
    ASSERT_TRUE(test::WaitUntil([&] {
        return std::all_of(std::begin(names), std::end(names), [&](const char* name) {
            return test::QmlHarness::Find(window, name)->property("status").toInt() == 1;
        });
    }));
    const qreal dpr = window->effectiveDevicePixelRatio();
    struct Spot {
        const char* where;
        QPoint at;
        QColor colour;
    };
    auto expectSpots = [&](std::initializer_list<Spot> spots) {
        QImage shot;
        const auto differs = [&](const Spot& spot) {
            const QColor seen = shot.pixelColor(spot.at * dpr);
            return std::abs(seen.red() - spot.colour.red()) > 8 || std::abs(seen.green() - spot.colour.green()) > 8 ||
                   std::abs(seen.blue() - spot.colour.blue()) > 8;
        };
        EXPECT_TRUE(test::WaitUntil([&] {
            shot = window->grabWindow();
            return std::none_of(spots.begin(), spots.end(), differs);
        }));
        for (const auto& spot : spots)
            EXPECT_FALSE(differs(spot)) << spot.where << ": " << shot.pixelColor(spot.at * dpr).name().toStdString();
    };
    expectSpots({{"inside the row's clip", {100, 50}, Qt::red},
                 {"past the row's clip", {130, 50}, Qt::white},
                 {"inside both clips", {50, 125}, Qt::red},
                 {"past the inner clip", {90, 125}, Qt::white},
                 {"faded with its parent", {60, 350}, QColor(255, 128, 128)},
                 {"where it stands", {240, 50}, Qt::red},
                 {"grey", {240, 350}, QColor(128, 128, 128)}});
    test::QmlHarness::Find(window, "moved")->setProperty("x", 400);
    // Drawn again in part: the others are left as they were.
    expectSpots({{"where it was", {240, 50}, Qt::white},
                 {"where it went", {440, 50}, Qt::red},
                 {"still past the row's clip", {130, 50}, Qt::white},
                 {"still past the inner clip", {90, 125}, Qt::white}});
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

// A card's shadow while it settles into a new look: its bands, or once settled, its picture.
QList<QQuickItem*> ShadowBands(QQuickItem* card) {
    QList<QQuickItem*> bands;
    std::vector<QQuickItem*> open{card};
    while (!open.empty()) {
        auto* item = open.back();
        open.pop_back();
        if (item->property("layers").isValid()) bands.append(item);
        for (auto* child : item->childItems()) open.push_back(child);
    }
    std::sort(bands.begin(), bands.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->property("layers").toInt() > b->property("layers").toInt(); });
    return bands;
}
QQuickItem* ShadowPicture(QQuickItem* card) {
    auto* picture = qobject_cast<QQuickItem*>(test::QmlHarness::Find(card, "cardPicture"));
    return picture && picture->isVisible() ? picture : nullptr;
}
void Evaluate(QObject* scope, const QString& expression) {
    QQmlExpression run(qmlContext(scope), scope, expression);
    run.evaluate();
    ASSERT_FALSE(run.hasError()) << run.error().toString().toStdString();
}
// Sets the card's look (`look`, an expression), reached over `ms`: the animations take the time before
// they start towards it.
void ShowLook(QQuickItem* card, const QString& look, int ms) {
    Evaluate(card, QStringLiteral("shown = Object.assign({}, shown, { duration: %1 })").arg(ms));
    Evaluate(card, QStringLiteral("shown = Object.assign({}, %1, { duration: %2 })").arg(look).arg(ms));
}
void ShowLook(QQuickItem* card, bool pressed, bool over, int ms) {
    ShowLook(card, QStringLiteral("KitLayout.cardShadowState(%1, %2)").arg(pressed ? "true" : "false", over ? "true" : "false"),
             ms);
}

}  // namespace

// The shadow rings under an opaque card are drawn as borders wide enough that their hollow middle lies
// under the card's face; under a translucent card (a checked toggle card's tint) they stay filled, as
// they show through it. So is the picture of a settled shadow. Either way the shadow shows below the
// card, at rest and under the pointer.
TEST(QmlBehaviourTest, CardShadowRingsAreFilledOnlyUnderATranslucentCard) {
    struct Case {
        const char* type;
        bool checked;
        bool translucent;
    };
    for (const Case& c : {Case{"CardControl", false, false}, Case{"AppToggleCard", false, false},
                          Case{"AppToggleCard", true, true}}) {
        SCOPED_TRACE(std::string(c.type) + (c.checked ? " checked" : ""));
        test::QmlHarness qml;
        auto* window = qobject_cast<QQuickWindow*>(qml.Create(InWindow(
            QStringLiteral("color: 'white'\n%1 { objectName: 'card'; x: 40; y: 40; width: 200; height: 300%2 }")
                .arg(QLatin1String(c.type), c.checked ? QStringLiteral("; checked: true") : QString()))));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auto* card = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "card"));
        auto* background = card->property("background").value<QQuickItem*>();
        ASSERT_NE(background, nullptr);
        // Drawn as bands that meet without overlapping: each begins where the one inside it ends. The
        // first reaches under the card: hollow under an opaque face (its middle under the face),
        // filled under a translucent one.
        auto expectRings = [&] {
            const auto rings = ShadowBands(card);
            ASSERT_EQ(rings.size(), 4);
            for (qsizetype i = 1; i < rings.size(); ++i) {
                SCOPED_TRACE(i);
                auto* border = rings[i]->property("border").value<QObject*>();
                ASSERT_NE(border, nullptr);
                EXPECT_NEAR(-rings[i]->x() - border->property("width").toReal(), -rings[i - 1]->x(), 0.01);
                EXPECT_EQ(rings[i]->property("color").value<QColor>().alpha(), 0) << "a band outside the first";
            }
            auto* first = rings.first();
            const double reach = std::max({-first->x(), -first->y(), first->y() + first->height() - card->height()});
            const auto fill = first->property("color").value<QColor>();
            if (c.translucent) {
                EXPECT_GT(fill.alpha(), 0) << "a filled first band";
                return;
            }
            EXPECT_EQ(fill.alpha(), 0) << "a hollow first band";
            auto* border = first->property("border").value<QObject*>();
            ASSERT_NE(border, nullptr);
            EXPECT_GE(border->property("width").toReal(), reach + 2) << "its middle lies under the card's face";
        };
        auto expectPicture = [&] {
            auto* picture = ShadowPicture(card);
            ASSERT_NE(picture, nullptr);
            EXPECT_TRUE(ShadowBands(card).isEmpty()) << "no bands under a settled shadow";
            // Its middle is the face, with the shade through a translucent one.
            const QUrl source = picture->property("source").toUrl();
            auto* provider = static_cast<QQuickImageProvider*>(qmlEngine(picture)->imageProvider(source.host()));
            ASSERT_NE(provider, nullptr);
            const QImage frame = provider->requestImage(source.path().mid(1), nullptr, QSize());
            ASSERT_FALSE(frame.isNull());
            const int alpha = frame.pixelColor(frame.width() / 2, frame.height() / 2).alpha();
            if (c.translucent) {
                EXPECT_GT(alpha, 0);
                EXPECT_LT(alpha, 255);
            } else {
                EXPECT_EQ(alpha, 255);
            }
        };
        auto shaded = [&] {
            const QImage shot = window->grabWindow();
            const QPoint below = card->mapToScene(QPointF(card->width() / 2, card->height() + 2)).toPoint();
            return shot.pixelColor(below).lightness() < shot.pixelColor(below + QPoint(0, 40)).lightness();
        };
        expectPicture();
        EXPECT_TRUE(test::WaitUntil(shaded)) << "the shadow shows below the card";
        // On its way to the look under the pointer (slowly, so that it stays there): the bands.
        ShowLook(card, false, true, 600000);
        ASSERT_TRUE(test::WaitUntil([&] { return ShadowBands(card).size() == 4; }));
        EXPECT_EQ(ShadowPicture(card), nullptr);
        expectRings();
        EXPECT_TRUE(test::WaitUntil(shaded));
        ShowLook(card, false, false, 0);
        ASSERT_TRUE(test::WaitUntil([&] { return ShadowPicture(card) != nullptr; }));
        QTest::mouseMove(window, QPoint(5, 5));
        QTest::mouseMove(window, card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint());
        ASSERT_TRUE(test::WaitUntil([&] {
            auto* picture = ShadowPicture(card);
            return picture && picture->x() <= -12;
        })) << "the shadow spreads under the pointer";
        expectPicture();
        EXPECT_TRUE(test::WaitUntil(shaded));
        EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
    }
}

// A grid's card is made with no size and sized after (a loader filling its cell); settled, it takes the
// picture of its shadow at once and makes no bands on the way, which a card of every row made and
// dropped. A card too small for the picture's corners keeps its bands.
TEST(QmlBehaviourTest, ACardSizedAfterItIsMadeMakesNoShadowBands) {
    for (const auto& [height, banded] : {std::pair{300, false}, std::pair{16, true}}) {
        SCOPED_TRACE(height);
        test::QmlHarness qml;
        auto* window = qml.Create(InWindow(
            QStringLiteral("Item { x: 40; y: 40; width: 200; height: %1\n"
                           "  Loader { anchors.fill: parent; sourceComponent: CardControl { objectName: 'card' } } }")
                .arg(height)));
        ASSERT_NE(window, nullptr);
        // Before any event is handled, so that bands dropped are still there, waiting to be deleted.
        const auto made = [&] {
            int bands = 0;
            for (auto* object : window->findChildren<QObject*>())
                if (object->property("layers").isValid()) ++bands;
            return bands;
        };
        EXPECT_EQ(made(), banded ? 4 : 0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow*>(window)));
        auto* card = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "card"));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->height(), height);
        EXPECT_EQ(ShadowPicture(card) == nullptr, banded);
        EXPECT_EQ(ShadowBands(card).size(), banded ? 4 : 0);
        EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
    }
}

// The shadow's bands, and the picture of a settled one, draw what four rings of a quarter of the shade
// each, laid one over another, draw: in each state of the card, under an opaque and a translucent
// face, in both themes. Beside the card lie those rings, drawn as plain rectangles; the shots match
// within the rounding of a level, and the picture matches the bands.
TEST(QmlBehaviourTest, CardShadowBandsDrawTheStackedRings) {
    struct Case {
        bool pressed, over, translucent, light;
    };
    const Case cases[] = {{false, false, false, false}, {false, true, false, false}, {true, true, false, false},
                          {true, false, false, true},   {false, true, false, true},  {false, false, true, false},
                          {false, true, true, true}};
    test::QmlHarness qml;
    auto* window = qobject_cast<QQuickWindow*>(qml.Create(InWindow(R"(
        color: Theme.background
        Item {
            id: scene
            objectName: 'scene'
            anchors.fill: parent
            property bool pressed
            property bool over
            property bool translucent
            readonly property var state: KitLayout.cardShadowState(pressed, over)
            readonly property color face: translucent ? Qt.rgba(0.3, 0.5, 0.9, 0.5) : Theme.surface
            onStateChanged: card.shown = Object.assign({}, state, { duration: 0 })
            CardControl {
                id: card
                objectName: 'card'
                x: 40; y: 40; width: 160; height: 120
                hoverEnabled: false
                cardColor: scene.face
                hoverColor: scene.face
                Component.onCompleted: shown = Object.assign({}, scene.state, { duration: 0 })
            }
            Item {
                id: rings
                x: 300; y: 40; width: 160; height: 120
                readonly property color shade: Qt.rgba(0, 0, 0, Math.min(1, scene.state.shadowOpacity * (Theme.dark ? 4 : 2)))
                transform: Translate { y: scene.state.translateY }
                Repeater {
                    model: 4
                    Rectangle {
                        required property int index
                        readonly property real spread: scene.state.blurRadius * (index + 1) / 4
                        readonly property real offset: scene.state.shadowOffsetY
                        x: -spread
                        y: -spread + offset
                        width: rings.width + 2 * spread
                        height: rings.height + 2 * spread
                        radius: Theme.cornerRadius + spread
                        color: scene.translucent ? rings.shade : 'transparent'
                        border.width: scene.translucent ? 0 : spread + Math.abs(offset) + 3
                        border.color: rings.shade
                        opacity: 0.25
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.cornerRadius
                    color: scene.face
                    border.width: 1
                    border.color: Theme.stroke
                }
            }
        })")));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* scene = test::QmlHarness::Find(window, "scene");
    ASSERT_NE(scene, nullptr);
    // The roads smooth a rounded edge each its own way (the software renderer with its painter, OpenGL
    // by the edge's geometry): where the rings' edges and the bands' meet the face's, OpenGL's lie a
    // few levels further apart.
    const bool software = window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    const int levels = software ? 24 : 28;
    const double average = software ? 1.0 : 1.15, opaqueAverage = software ? 0.5 : 0.65;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pressed ? "pressed" : "") + (c.over ? " under the pointer" : "") +
                     (c.translucent ? " translucent" : "") + (c.light ? " light" : " dark"));
        QQmlExpression(qmlContext(window), window, c.light ? "Theme.elementTheme = 1" : "Theme.elementTheme = 2")
            .evaluate();
        scene->setProperty("pressed", c.pressed);
        scene->setProperty("over", c.over);
        scene->setProperty("translucent", c.translucent);
        // The card and the rings, with the reach of the widest shadow around them. Where two bands meet,
        // the smoothing of their edges may differ from the rings' by a few levels (more at a corner in
        // the software renderer), and the faintest shade, which a ring of a quarter of it rounds away,
        // shows by a level: within a level on average, and each pixel within 24 levels.
        const QRect around(40 - 16, 40 - 16, 160 + 32, 120 + 32);
        int worst = 256, pixels = 0;
        double apart = 0, rings = 0;
        // A frame drawn after the change shows it; a few frames may pass before one does.
        auto matches = [&] {
            const QImage shot = window->grabWindow().convertToFormat(QImage::Format_RGB32);
            const int background = shot.pixelColor(2, 2).lightness();
            worst = pixels = 0;
            apart = rings = 0;
            for (int y = around.top(); y <= around.bottom(); ++y)
                for (int x = around.left(); x <= around.right(); ++x) {
                    const QColor band = shot.pixelColor(x, y), ring = shot.pixelColor(x + 260, y);
                    worst = std::max({worst, std::abs(band.red() - ring.red()), std::abs(band.green() - ring.green()),
                                      std::abs(band.blue() - ring.blue())});
                    if (x >= 40 && x < 200 && y >= 40 && y < 160) continue;  // the face
                    ++pixels;
                    apart += std::abs(band.lightness() - ring.lightness());
                    rings += background - ring.lightness();
                }
            return worst <= levels && apart <= pixels * average && (!c.over || rings > 0);
        };
        auto* card = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "card"));
        ASSERT_NE(card, nullptr);
        // Settled: the picture.
        ASSERT_TRUE(test::WaitUntil([&] { return ShadowPicture(card) != nullptr; }));
        test::WaitUntil(matches, 2000);
        if (c.over) {
            EXPECT_GT(rings, 0) << "a shadow is drawn around the card";
        }
        EXPECT_LE(apart / pixels, average) << "the picture casts the rings' shade";
        EXPECT_LE(worst, levels) << "the picture draws what the rings drew";
        const QImage pictured = window->grabWindow().convertToFormat(QImage::Format_RGB32).copy(around);
        // On its way to another look, so slowly that it stays at this one for the test: the bands.
        ShowLook(card, !c.pressed, !c.over, 600000);
        ASSERT_TRUE(test::WaitUntil([&] { return ShadowBands(card).size() == 4 && !ShadowPicture(card); }));
        test::WaitUntil(matches, 2000);
        EXPECT_LE(apart / pixels, average) << "the bands cast the rings' shade";
        EXPECT_LE(worst, levels) << "the bands draw what the rings drew";
        const QImage banded = window->grabWindow().convertToFormat(QImage::Format_RGB32).copy(around);
        int worstApart = 0;
        double sum = 0;
        for (int y = 0; y < banded.height(); ++y)
            for (int x = 0; x < banded.width(); ++x) {
                const QColor a = pictured.pixelColor(x, y), b = banded.pixelColor(x, y);
                const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                        std::abs(a.blue() - b.blue())});
                worstApart = std::max(worstApart, d);
                sum += d;
            }
        // Each within its levels of the rings: a few pixels at the face's rounded corner, where the
        // bands' smoothing and the picture's meet the face's, lie up to 32 apart. The middle of a
        // translucent face is one colour blended once where the bands and the face blend twice: a
        // level apart.
        EXPECT_LE(sum / (banded.width() * banded.height()), c.translucent ? 1.0 : opaqueAverage)
            << "the picture draws what the bands drew";
        EXPECT_LE(worstApart, 32) << "the picture draws what the bands drew";
        ShowLook(card, QStringLiteral("scene.state"), 0);
        ASSERT_TRUE(test::WaitUntil([&] { return ShadowPicture(card) != nullptr; }));
    }
    QQmlExpression(qmlContext(window), window, "Theme.elementTheme = 0").evaluate();
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

// A grid scrolls through thousands of resting cards: the shadows of all of one look are drawn from one
// picture, so that the renderer draws them in one batch. The card under the pointer lifts and its
// shadow grows; settled again, it draws the picture of its look, and goes back to the shared one when
// the pointer leaves.
TEST(QmlBehaviourTest, RestingCardsShareOneShadowPictureAndAHoveredCardLifts) {
    test::QmlHarness qml;
    auto* window = qobject_cast<QQuickWindow*>(qml.Create(InWindow(
        "color: Theme.background\n"
        "Row { x: 40; y: 40; spacing: 40\n"
        "  Repeater { model: 4; CardControl { objectName: 'card' + index; width: 120; height: 160 } }\n"
        "  AppToggleCard { objectName: 'checked'; width: 120; height: 160; checked: true } }")));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    std::vector<QQuickItem*> cards;
    for (int i = 0; i < 4; ++i) {
        cards.push_back(qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, QStringLiteral("card%1").arg(i))));
        ASSERT_NE(cards.back(), nullptr);
    }
    auto* checked = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "checked"));
    ASSERT_NE(checked, nullptr);
    auto source = [](QQuickItem* card) {
        auto* picture = ShadowPicture(card);
        return picture ? picture->property("source").toUrl() : QUrl();
    };
    ASSERT_TRUE(test::WaitUntil([&] { return !source(cards[0]).isEmpty(); }));
    const QUrl resting = source(cards[0]);
    for (auto* card : cards) {
        EXPECT_EQ(source(card), resting);
        EXPECT_TRUE(ShadowBands(card).isEmpty());
    }
    EXPECT_FALSE(source(checked).isEmpty()) << "a translucent face has its picture too";
    EXPECT_NE(source(checked), resting) << "with the middle filled";
    // How far below the card the shadow reaches: the first row darker than the background.
    auto reach = [&](QQuickItem* card) {
        const QImage shot = window->grabWindow();
        const qreal dpr = window->effectiveDevicePixelRatio();
        const QPointF foot = card->mapToScene(QPointF(card->width() / 2, card->height()));
        const int background = shot.pixelColor(QPoint(5, 5) * dpr).lightness();
        int last = 0;
        for (int dy = 1; dy < 30; ++dy)
            if (shot.pixelColor((foot + QPointF(0, dy)).toPoint() * dpr).lightness() < background) last = dy;
        return last;
    };
    const int restingReach = reach(cards[1]);
    EXPECT_GT(restingReach, 0) << "a resting card casts a shadow";
    auto lift = [](QQuickItem* card) {
        QQmlListReference transforms(card, "transform");
        return transforms.count() == 1 ? transforms.at(0)->property("y").toDouble() : 0.0;
    };
    QTest::mouseMove(window, QPoint(5, 5));
    QTest::mouseMove(window, cards[1]->mapToScene(QPointF(60, 80)).toPoint());
    ASSERT_TRUE(test::WaitUntil([&] { return lift(cards[1]) <= -4 && !source(cards[1]).isEmpty(); }))
        << "the card under the pointer lifts and settles";
    EXPECT_NE(source(cards[1]), resting);
    EXPECT_GE(-ShadowPicture(cards[1])->x(), 12) << "its shadow spreads";
    EXPECT_TRUE(test::WaitUntil([&] { return reach(cards[1]) > restingReach; })) << "its shadow grows";
    for (int i : {0, 2, 3}) {
        EXPECT_EQ(source(cards[i]), resting);
        EXPECT_EQ(lift(cards[i]), 0);
    }
    QTest::mouseMove(window, QPoint(5, 5));
    ASSERT_TRUE(test::WaitUntil([&] { return lift(cards[1]) == 0 && source(cards[1]) == resting; }));
    EXPECT_TRUE(ShadowBands(cards[1]).isEmpty());
    EXPECT_TRUE(test::WaitUntil([&] { return reach(cards[1]) == restingReach; }));
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

// Cards fill grids of thousands: one that renders through an offscreen layer (an effect, a
// layer.enabled item) leaves the renderer's state of that layer behind after it is gone.
TEST(QmlBehaviourTest, CardControlDrawsWithoutOffscreenLayers) {
    test::QmlHarness qml;
    auto* window = qml.Create(InWindow(
        "CardControl { objectName: 'card'; x: 10; y: 10; width: 200; height: 300 }"));
    ASSERT_NE(window, nullptr);
    auto* card = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "card"));
    ASSERT_NE(card, nullptr);
    auto* background = card->property("background").value<QQuickItem*>();
    ASSERT_NE(background, nullptr);
    int items = 0;
    std::vector<QQuickItem*> open{card};
    while (!open.empty()) {
        auto* item = open.back();
        open.pop_back();
        ++items;
        EXPECT_FALSE(item->inherits("QQuickShaderEffectSource")) << item->metaObject()->className();
        EXPECT_FALSE(item->inherits("QQuickShaderEffect")) << item->metaObject()->className();
        auto* layer = item->property("layer").value<QObject*>();
        EXPECT_FALSE(layer && layer->property("enabled").toBool()) << item->metaObject()->className();
        for (auto* child : item->childItems()) open.push_back(child);
    }
    // The shadow and the face are drawn.
    EXPECT_TRUE(test::WaitUntil([&] { return ShadowPicture(card) != nullptr; }));
    EXPECT_GT(items, 2);
}

// A card the pointer comes over while a list moves does not lift then; when the list stops, it stands
// lifted at once, with no animation of the whole window after each turn of the wheel.
TEST(QmlBehaviourTest, ACardUnderThePointerLiftsAtOnceWhenTheListStops) {
    test::QmlHarness qml;
    auto* window = qobject_cast<QQuickWindow*>(
        qml.Create(InWindow("CardControl { objectName: 'card'; x: 10; y: 10; width: 200; height: 300 }")));
    ASSERT_NE(window, nullptr);
    auto* card = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "card"));
    ASSERT_NE(card, nullptr);
    QQmlListReference transforms(card, "transform");
    ASSERT_EQ(transforms.count(), 1);
    QObject* lift = transforms.at(0);
    auto setIdle = [&](bool idle) {
        QQmlExpression(qmlContext(card), card, idle ? "Theme.isScrollIdle = true" : "Theme.isScrollIdle = false")
            .evaluate();
    };
    struct Restore {
        std::function<void()> Run;
        ~Restore() { Run(); }
    } restore{[&] { setIdle(true); }};
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    setIdle(false);
    auto* background = card->property("background").value<QQuickItem*>();
    ASSERT_NE(background, nullptr);
    // The face's colour, as the settled picture and the face drawn while it settles take it.
    QQuickItem* face = background;
    std::vector<double> steps;
    std::vector<QColor> faces;
    QTimer poll;  // the lift's value and the face's colour as the event loop turns
    QObject::connect(&poll, &QTimer::timeout, card, [&] {
        const double y = lift->property("y").toDouble();
        if (steps.empty() || steps.back() != y) steps.push_back(y);
        const auto colour = face->property("face").value<QColor>();
        if (faces.empty() || faces.back() != colour) faces.push_back(colour);
    });
    poll.start(1);
    QTest::mouseMove(window, card->mapToScene(QPointF(100, 150)).toPoint());
    ASSERT_TRUE(test::WaitUntil([&] { return card->property("hovered").toBool(); }));
    EXPECT_EQ(lift->property("y").toDouble(), 0) << "no lift while the list moves";
    const auto hoverColour = card->property("hoverColor").value<QColor>();
    ASSERT_TRUE(test::WaitUntil([&] { return face->property("face").value<QColor>() == hoverColour; }, 2000));
    const auto restColour = card->property("cardColor").value<QColor>();
    EXPECT_EQ(std::count_if(faces.begin(), faces.end(), [&](QColor c) { return c != restColour && c != hoverColour; }), 0)
        << "the face takes the hover colour at once while the list moves";
    setIdle(true);
    ASSERT_TRUE(test::WaitUntil([&] { return lift->property("y").toDouble() < 0; }));
    const double lifted = lift->property("y").toDouble();
    EXPECT_LT(lifted, -1);
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(), [&](double y) { return y < 0 && y != lifted; }), 0)
        << "no step between resting and lifted";
}

// A card lifts under the pointer: a pointer resting near its foot, which the lift moves away from,
// keeps it lifted; the card does not drop and lift again and again.
TEST(QmlBehaviourTest, ACardLiftedFromUnderAPointerNearItsFootStaysLifted) {
    test::QmlHarness qml;
    auto* window = qobject_cast<QQuickWindow*>(
        qml.Create(InWindow("CardControl { objectName: 'card'; x: 10; y: 10; width: 200; height: 300 }")));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* card = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "card"));
    ASSERT_NE(card, nullptr);
    QQmlListReference transforms(card, "transform");
    ASSERT_EQ(transforms.count(), 1);
    QObject* lift = transforms.at(0);
    int changes = 0;
    QTimer poll;
    bool last = false;
    QObject::connect(&poll, &QTimer::timeout, card, [&] {
        const bool now = card->property("hovered").toBool();
        if (now != last) ++changes;
        last = now;
    });
    poll.start(5);
    // Two pixels above the card's foot, and the card lifts by more than that.
    for (int dy : {1, 2})
        QTest::mouseMove(window, card->mapToScene(QPointF(100, card->height() - dy)).toPoint());
    ASSERT_TRUE(test::WaitUntil([&] { return lift->property("y").toDouble() <= -4; })) << "the card lifts";
    changes = 0;
    test::WaitUntil([] { return false; }, 1500);
    EXPECT_TRUE(card->property("hovered").toBool());
    EXPECT_LE(lift->property("y").toDouble(), -4) << "it stays lifted";
    EXPECT_EQ(changes, 0) << "no dropping and lifting again";
}

// The kit's button keeps its face and its caption whole under the style's own button, whose insets and
// padding are for taller buttons: the face fills the button and the caption's box holds its line.
TEST(QmlBehaviourTest, AKitButtonsFaceFillsItAndItsCaptionFits) {
    test::QmlHarness qml;
    auto* window = qobject_cast<QQuickWindow*>(qml.Create(InWindow(
        "Row { ThemeButton { objectName: 'retry'; text: 'Try again'; highlighted: true }\n"
        "      ThemeButton { objectName: 'cancel'; text: '\u53d6\u6d88' } }")));
    ASSERT_NE(window, nullptr) << qml.Warnings().join("\n").toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (const char* name : {"retry", "cancel"}) {
        SCOPED_TRACE(name);
        auto* button = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, name));
        ASSERT_NE(button, nullptr);
        auto* face = button->property("background").value<QQuickItem*>();
        auto* caption = button->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(face && caption);
        EXPECT_EQ(button->height(), 32);
        EXPECT_EQ(face->y(), 0);
        EXPECT_EQ(face->height(), button->height());
        EXPECT_GE(caption->height(), caption->property("contentHeight").toReal());
        const QRectF box(caption->x(), caption->y(), caption->width(), caption->height());
        EXPECT_TRUE(QRectF(face->x(), face->y(), face->width(), face->height()).contains(box));
    }
}

namespace {
// Enter, Return and Space press the focused button, once each, whatever the button: a plain one, the
// kit's own (which had its own Enter), a switch; a text field keeps its Enter.
TEST(QmlBehaviourTest, EnterAndSpacePressTheFocusedButtonOnce) {
    test::QmlHarness qml;
    auto* window = qobject_cast<QQuickWindow*>(qml.Create(InWindow(
        "property int plain: 0\nproperty int kit: 0\nproperty int entered: 0\n"
        "Column {\n"
        "  Button { objectName: 'plain'; text: 'Import sources'; onClicked: plain++ }\n"
        "  ThemeButton { objectName: 'kit'; text: 'Open'; onClicked: kit++ }\n"
        "  Switch { objectName: 'switch' }\n"
        "  TextField { objectName: 'field'; onAccepted: entered++ } }")));
    ASSERT_NE(window, nullptr) << qml.Warnings().join("\n").toStdString();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto press = [&](const char* name, Qt::Key key) {
        auto* item = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, name));
        ASSERT_NE(item, nullptr) << name;
        item->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, key);
    };
    for (auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        const int plain = window->property("plain").toInt(), kit = window->property("kit").toInt();
        press("plain", key);
        EXPECT_EQ(window->property("plain").toInt(), plain + 1);
        press("kit", key);
        EXPECT_EQ(window->property("kit").toInt(), kit + 1);
    }
    auto* toggle = test::QmlHarness::Find(window, "switch");
    press("switch", Qt::Key_Return);
    EXPECT_TRUE(toggle->property("checked").toBool());
    press("field", Qt::Key_Return);
    EXPECT_EQ(window->property("entered").toInt(), 1);
}
}  // namespace

}  // namespace rz::kit
