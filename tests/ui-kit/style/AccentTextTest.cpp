/*
 * Checks the text of the kit style's buttons: its contrast on accent faces, its colour elsewhere,
 * and its font. The contrast tests count pixels of a grabbed window, in two themes, with the
 * dialogs opened one after the other. The font tests create controls without a window and read
 * their properties. Which renderer and style all of them run with is settled once in main, before
 * the application exists, and the fixture checks that the two match.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "support/Contrast.h"
#include "support/PrivateXvfb.h"
#include "ui-kit/KitModule.h"

namespace {

// The buttons drawn on an accent face, in a window of the kit's (its accent, the theme given) and in a
// part of the player's colours (dark, Material's light blue), each also in a dialog over them. "quick"
// is a quick speed of the player's: flat until it is checked.
constexpr const char* Scene = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import RarezoRurozo.Kit
WindowBase {
    width: 720; height: 480
    Component.onCompleted: Theme.elementTheme = %1
    ColumnLayout {
        x: 8; y: 8
        RowLayout {
            Button { objectName: "highlighted"; text: "Confirm"; highlighted: true }
            Button { objectName: "checked"; text: "1.5x"; checkable: true; checked: true; highlighted: checked }
            Button { objectName: "quick"; text: "2x"; checkable: true; flat: !checked; highlighted: checked
                     Component.onCompleted: checked = true }
            RoundButton { objectName: "roundHighlighted"; text: "Go"; highlighted: true }
            RoundButton { objectName: "roundChecked"; text: "On"; checkable: true; checked: true }
            ThemeButton { objectName: "themeButton"; text: "Save"; highlighted: true }
        }
        Pane {
            M.Material.theme: M.Material.Dark
            M.Material.accent: M.Material.LightBlue
            RowLayout {
                Button { objectName: "player"; text: "2.0x"; checkable: true; checked: true; highlighted: checked }
                Button { objectName: "playerConfirm"; text: "Confirm"; highlighted: true }
            }
        }
        // Text that keeps Material's colours: what Material gives it is beside it.
        RowLayout {
            Button { objectName: "plain"; text: "Plain"; property color expected: M.Material.foreground }
            Button { objectName: "flat"; text: "Flat"; flat: true; highlighted: true
                     property color expected: M.Material.accentColor }
            Button { objectName: "disabled"; text: "Off"; highlighted: true; enabled: false
                     property color expected: M.Material.hintTextColor }
            RoundButton { objectName: "roundPlain"; text: "R"; property color expected: M.Material.foreground }
        }
    }
    AppDialog {
        objectName: "appDialog"
        Button { objectName: "dialogConfirm"; text: "Confirm"; highlighted: true }
    }
    Dialog {
        objectName: "playerDialog"
        anchors.centerIn: parent
        M.Material.theme: M.Material.Dark
        M.Material.accent: M.Material.LightBlue
        Button { objectName: "playerDialogConfirm"; text: "Confirm"; highlighted: true }
    }
}
)";

using rz::test::Contrast;

// The smallest whole-pixel rectangle that holds the item, in the window's coordinates. It may
// reach past the picture, so callers cut it before reading pixels.
QRect SceneRect(const QQuickItem& item) {
    return item.mapRectToScene(QRectF(0, 0, item.width(), item.height())).toAlignedRect();
}

// Builds a fresh window for each test and theme, so a dialog left open or a changed state does not
// reach the next test.
class AccentTextTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        rz::kit::InitializeKit(engine);
        QQmlComponent component(&engine);
        component.setData(QString::fromUtf8(Scene).arg(GetParam()).toUtf8(), QUrl("qrc:/AccentScene.qml"));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Each renderer with the style the program gives it.
        const bool software = window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        // A style that does not fit the renderer would make the contrast results tell about a
        // combination main does not set up.
        ASSERT_EQ(QQuickStyle::name().toStdString(), software ? "RarezoRurozo.SoftwareStyle" : "RarezoRurozo.Style");
    }
    void TearDown() override {
        // The window's objects depend on the engine, so they are destroyed while it still lives;
        // the collection then clears what they left in its JavaScript heap.
        window.reset();
        engine.collectGarbage();
    }
    QQuickItem* Find(const char* name) { return window->findChild<QQuickItem*>(name); }
    QImage Picture() {
        QTest::qWait(50);  // Material's press and focus transitions run out
        return window->grabWindow();
    }

    // Opens the dialog, which dims the window behind it.
    void Open(const char* name) {
        // "opened" turns true only when the enter transition is over, so a picture taken after
        // this shows the dialog at its full opacity. The dialog is looked up as a QObject because
        // a popup is not a QQuickItem.
        auto* dialog = window->findChild<QObject*>(name);
        ASSERT_NE(dialog, nullptr);
        QMetaObject::invokeMethod(dialog, "open");
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));
    }
    // Call it after Open, which has checked that the dialog exists. It waits for "visible" and not
    // for "opened", since "opened" turns false as soon as the exit transition starts, while the
    // dialog is still drawn.
    void Close(const char* name) {
        auto* dialog = window->findChild<QObject*>(name);
        QMetaObject::invokeMethod(dialog, "close");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 5000));
    }
    // Its face is the colour most of its background shows; its text, within the label's box, the
    // pixel that stands out most from the face.
    void ExpectReadable(const QImage& picture, const char* name) {
        SCOPED_TRACE(name);
        auto* button = Find(name);
        ASSERT_NE(button, nullptr);
        auto* background = button->property("background").value<QQuickItem*>();
        auto* label = button->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(background && label);
        // The face's colour is taken from the picture and not from a property, so the test sees
        // what the renderer really drew. Shadows, rounded corners and the text fall in the same
        // rectangle, but they cover fewer pixels than the face.
        QMap<QRgb, int> counts;
        const QRect face = SceneRect(*background) & picture.rect();
        for (int y = face.top(); y <= face.bottom(); ++y)
            for (int x = face.left(); x <= face.right(); ++x) ++counts[picture.pixel(x, y)];
        // A colour that was not counted has the value 0, so the first one counted replaces this
        // start. With 900 blue and 300 white pixels blue wins; on a tie the colour with the lower
        // value stays, as the map is walked in key order.
        QRgb fill = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(fill)) fill = it.key();
        // The face is the accent (blue), not the window behind it.
        EXPECT_GT(qBlue(fill), qRed(fill) + 40) << std::hex << fill;
        // 1 is the contrast of a colour with itself. If the text has the face's colour or its box
        // is empty, the value stays 1 and the check below fails.
        double best = 1;
        QRgb ink = fill;
        // Cut to the face, so that no pixel outside the button's background can be taken for ink.
        const QRect text = SceneRect(*label) & face;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                if (const double c = Contrast(QColor(fill), QColor(picture.pixel(x, y))); c > best) {
                    // The edges of letters are blends of ink and face, so the highest contrast is
                    // the nearest to the true ink. Pixels of 3.2, 5.1 and 4.0 leave 5.1, which
                    // passes.
                    best = c;
                    ink = picture.pixel(x, y);
                }
        EXPECT_GE(best, 4.5) << "text " << std::hex << ink << " on " << fill;
    }

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

// One picture serves the eight buttons of the page, taken before a dialog dims them. The first
// dialog is closed before the second opens, so that each is measured without the other; the second
// goes with the window in TearDown.
TEST_P(AccentTextTest, TextOnAnAccentFaceReadsAtFourAndAHalfToOne) {
    const QImage picture = Picture();
    for (const char* name : {"highlighted", "checked", "quick", "roundHighlighted", "roundChecked", "themeButton",
                             "player", "playerConfirm"})
        ExpectReadable(picture, name);
    Open("appDialog");
    ExpectReadable(Picture(), "dialogConfirm");
    Close("appDialog");
    Open("playerDialog");
    ExpectReadable(Picture(), "playerDialogConfirm");
}

// Compares properties and not pixels: each button carries in "expected" the Material colour read
// at its own place in the scene. The same check therefore holds in both themes without colours
// written here.
TEST_P(AccentTextTest, TextOffTheAccentFaceKeepsMaterialsColours) {
    for (const char* name : {"plain", "flat", "disabled", "roundPlain"}) {
        SCOPED_TRACE(name);
        auto* button = Find(name);
        ASSERT_NE(button, nullptr);
        auto* label = button->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->property("color").value<QColor>(), button->property("expected").value<QColor>());
    }
}

// Controls that inherit no font (a view's popups) take Material's: its plugin makes them only while
// Material is the style named.
TEST(KitStyleFontTest, ControlsOutsideAWindowTakeMaterialsFonts) {
    // No window is created, so there is no window font for the controls to inherit. The scene is
    // declared after the engine and so is destroyed before it.
    QQmlEngine engine;
    rz::kit::InitializeKit(engine);
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport QtQuick.Controls\n"
        "Item { property Menu menu: Menu {}\n property Button button: Button {} }",
        QUrl("qrc:/FontScene.qml"));
    std::unique_ptr<QObject> scene(component.create());
    ASSERT_TRUE(scene) << component.errorString().toStdString();
    const auto fontOf = [&](const char* name) {
        return scene->property(name).value<QObject*>()->property("font").value<QFont>();
    };
    // The menu and the button must differ in size, so one default font shared by all controls
    // could not pass both checks.
    EXPECT_EQ(fontOf("menu").pixelSize(), 16);
    EXPECT_EQ(fontOf("button").pixelSize(), 14);
    EXPECT_EQ(fontOf("button").weight(), QFont::Medium);
}

// The style's buttons draw their captions as they are written (Material's upper case them) with no
// font around to say so: outside any window, in a tab bar, as a box's and a dialog's standard button,
// and with a size of their own.
TEST(KitStyleFontTest, ButtonCaptionsAreAsWrittenWithoutAFontAround) {
    QQmlEngine engine;
    rz::kit::InitializeKit(engine);
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport QtQuick.Controls\n"
        "Item {\n"
        "  property Button button: Button { text: 'Confirm' }\n"
        "  property RoundButton round: RoundButton { text: 'Go' }\n"
        "  property ToolButton tool: ToolButton { text: 'Refresh' }\n"
        "  property TabBar bar: TabBar { TabButton { objectName: 'tab'; text: 'Movies' } }\n"
        "  property DialogButtonBox box: DialogButtonBox { standardButtons: DialogButtonBox.Close }\n"
        "  property Dialog dialog: Dialog { standardButtons: Dialog.Save }\n"
        "  property Button ownFont: Button { text: 'Small'; font.pixelSize: 12 }\n"
        "}",
        QUrl("qrc:/CaptionScene.qml"));
    std::unique_ptr<QObject> scene(component.create());
    ASSERT_TRUE(scene) << component.errorString().toStdString();
    // Buttons are gathered first, null ones included, and the loop below reports a missing one
    // under its name.
    std::vector<std::pair<std::string, QObject*>> buttons;
    for (const char* name : {"button", "round", "tool", "ownFont"})
        buttons.emplace_back(name, scene->property(name).value<QObject*>());
    buttons.emplace_back("tab", scene->property("bar").value<QObject*>()->findChild<QObject*>("tab"));
    // A standard button is made by the box and has no object name to look for, so it is found by
    // its class. The box is asked for a single button, which leaves no doubt which one is meant.
    QObject* close = nullptr;
    for (auto* child : scene->property("box").value<QObject*>()->findChildren<QObject*>())
        if (child->inherits("QQuickAbstractButton")) close = child;
    buttons.emplace_back("standard", close);
    // A dialog puts its standard buttons in its footer, so the search starts there and not at the
    // dialog.
    QObject* save = nullptr;
    for (auto* child : scene->property("dialog").value<QObject*>()->property("footer").value<QObject*>()->findChildren<QObject*>())
        if (child->inherits("QQuickAbstractButton")) save = child;
    buttons.emplace_back("a dialog's standard", save);
    for (const auto& [name, button] : buttons) {
        SCOPED_TRACE(name);
        ASSERT_NE(button, nullptr);
        const auto font = button->property("font").value<QFont>();
        // Capitalization is part of the font and leaves the text property as it is, so comparing
        // the text would not show that "Confirm" is drawn as "CONFIRM".
        EXPECT_EQ(font.capitalization(), QFont::MixedCase);
        // The button with its own size shows that setting one font property keeps the style's
        // capitalization and does not bring back the default size of 14.
        EXPECT_EQ(font.pixelSize(), name == "ownFont" ? 12 : 14);
    }
}

// Only the fixture's tests run once for each theme; the font tests take no parameter and run once.
INSTANTIATE_TEST_SUITE_P(Themes, AccentTextTest, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Light" : "Dark"; });

}  // namespace

// The order matters: Qt reads the platform and display variables when the application is
// constructed, and the graphics API and style have to be chosen before the first window or control
// is made.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Declared before the application so that it is destroyed after it: the X server must outlive
    // Qt's connection to it.
    std::unique_ptr<rz::test::PrivateXvfb> xvfb;
    const bool opengl = qgetenv("RZ_STYLE_TEST_GRAPHICS") == "opengl";
    if (opengl) {
        xvfb = std::make_unique<rz::test::PrivateXvfb>(90, 199, "1024x768x24");
        // An empty display name means the server did not start. The run ends with a failure here,
        // before Qt tries to connect.
        if (xvfb->Display().empty()) {
            std::fprintf(stderr, "%s\n", xvfb->Error().c_str());
            return 1;
        }
        // These replace values from the environment, so the OpenGL run draws on the private server
        // and not on the user's own screen.
        qputenv("DISPLAY", QByteArray::fromStdString(xvfb->Display()));
        qputenv("QT_QPA_PLATFORM", "xcb");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    } else {
        // The last argument 0 keeps a platform that is already set: with QT_QPA_PLATFORM=xcb the
        // software run uses xcb, and offscreen is only the default.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    // The argument is true for the software renderer, so it must follow the graphics API chosen
    // above; SetUp fails if the two disagree.
    rz::kit::UseKitStyle(!opengl);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
