#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

#include "ui-kit/KitModule.h"

namespace {

// Controls whose Material look the software renderer cannot draw as it is: a highlighted button's
// face and a switch's knob (elevation layers), a tool button's lit ripple.
constexpr const char* Scene = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
Rectangle {
    width: 400; height: 200
    color: "#202020"
    M.Material.theme: M.Material.Dark
    M.Material.accent: "#ff0000"
    Button { objectName: "save"; x: 20; y: 20; width: 120; text: "Save"; highlighted: true }
    Switch { objectName: "switch"; x: 20; y: 100 }
    ToolButton { objectName: "tool"; x: 200; y: 20; width: 120; height: 40; text: "Tools" }
    ComboBox { objectName: "choice"; x: 200; y: 100; width: 150; model: ["One", "Two"] }
}
)";

int Brightness(QRgb pixel) { return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3; }

// Shows the scene in the view, loaded from a file of the folder, drawn by the software renderer.
void Show(QQuickView& view, const QTemporaryDir& folder, const char* scene) {
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath("Scene.qml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(scene);
    file.close();
    rz::kit::InitializeKit(*view.engine());
    view.setSource(QUrl::fromLocalFile(file.fileName()));
    ASSERT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(view.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
}

class SoftwareStyleTest : public ::testing::Test {
protected:
    void SetUp() override { Show(view, folder, Scene); }
    QQuickItem* Find(const char* name) { return view.rootObject()->findChild<QQuickItem*>(name); }
    QImage Picture() {
        QTest::qWait(50);  // Material's press and focus transitions run out
        return view.grabWindow();
    }
    QPoint At(QQuickItem* item, qreal fx, qreal fy) {
        return item->mapToScene(QPointF(item->width() * fx, item->height() * fy)).toPoint();
    }

    QTemporaryDir folder;
    QQuickView view;
};

TEST_F(SoftwareStyleTest, AButtonsFaceAndASwitchsKnobAreDrawn) {
    auto* save = Find("save");
    auto* knob = Find("switch");
    ASSERT_NE(save, nullptr);
    ASSERT_NE(knob, nullptr);
    const QImage picture = Picture();
    // Left of the text: the face in the accent colour.
    const QRgb face = picture.pixel(At(save, 0.06, 0.5));
    EXPECT_GT(qRed(face), 200) << std::hex << face;
    EXPECT_LT(qGreen(face), 80) << std::hex << face;
    // The knob sits at the indicator's start while the switch is off: lighter than the window.
    auto* indicator = knob->property("indicator").value<QQuickItem*>();
    ASSERT_NE(indicator, nullptr);
    int brightest = 0;
    for (int x = 0; x < int(indicator->width() / 2); ++x)
        brightest = std::max(brightest, Brightness(picture.pixel(At(indicator, 0, 0.5) + QPoint(x, 0))));
    EXPECT_GT(brightest, 140) << "no knob";
}

TEST_F(SoftwareStyleTest, AFocusedToolButtonLightsItselfNotTheWindowsCorner) {
    auto* tool = Find("tool");
    ASSERT_NE(tool, nullptr);
    const QImage before = Picture();
    const int unlit = Brightness(before.pixel(At(tool, 0.05, 0.5)));
    tool->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tool->property("visualFocus").toBool());
    const QImage lit = Picture();
    EXPECT_GT(Brightness(lit.pixel(At(tool, 0.05, 0.5))), unlit + 8) << "the tool button is not lit";
    for (const QPoint corner : {QPoint(2, 2), QPoint(30, 30)})
        EXPECT_EQ(lit.pixel(corner), before.pixel(corner)) << "the window's corner changed at " << corner.x();
}

TEST_F(SoftwareStyleTest, AChoicesListHasItsItemsAndTheirBackground) {
    auto* choice = Find("choice");
    ASSERT_NE(choice, nullptr);
    QMetaObject::invokeMethod(choice->property("popup").value<QObject*>(), "open");
    auto* popup = choice->property("popup").value<QObject*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }, 2000));
    auto* background = popup->property("background").value<QQuickItem*>();
    ASSERT_NE(background, nullptr);
    const QImage picture = Picture();
    // The list's face (the popup's background colour), not the window's colour under it.
    EXPECT_NE(picture.pixel(At(background, 0.9, 0.5)), QColor("#202020").rgb());
    // Its items are the style's own: their ripples are plain.
    auto* list = popup->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(list, nullptr);
    auto* item = list->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(item, nullptr);
    bool styled = false;
    for (auto* delegate : item->childItems())
        styled |= QString::fromLatin1(delegate->metaObject()->className()).startsWith("MenuItem_QMLTYPE") &&
                  QString(delegate->metaObject()->superClass()->className()).startsWith("MenuItem_QMLTYPE");
    EXPECT_TRUE(styled) << "the list's items are Material's own";
}

// SoftwareLook.js adapts Material's parts once, when a control is complete, and knows Material's
// ripples by their class name. Both hold for the Material of Qt 6.4, the version the project builds
// with: each control of the style has its ripples (QQuickMaterialRipple) and layer effects where the
// adaptation looks, they are adapted, and they stay so in every state the control takes later (hovered,
// pressed, checked, focused, open), so that Material makes no new part after completion. A Qt whose
// Material renames the ripple or makes a part later fails here: adapt SoftwareLook.js to it.
constexpr const char* EveryControl = R"(
import QtQuick
import QtQuick.Controls
Rectangle {
    width: 800; height: 600
    color: "#202020"
    Column {
        x: 10; y: 10; spacing: 6
        Button { objectName: "button"; text: "Save"; highlighted: true }
        ToolButton { objectName: "tool"; text: "Tools" }
        RoundButton { objectName: "round"; text: "+" }
        CheckBox { objectName: "check"; text: "Check" }
        Switch { objectName: "switch" }
        Slider { objectName: "slider"; width: 200 }
        ItemDelegate { objectName: "delegate"; width: 200; text: "Row" }
        TabBar { objectName: "tabs"; width: 200; TabButton { objectName: "tab"; text: "Tab" } }
    }
    Column {
        x: 300; y: 10; spacing: 6
        ComboBox { objectName: "combo"; width: 150; model: ["One", "Two"] }
        SpinBox { objectName: "spin"; value: 5 }
        Pane { objectName: "pane"; width: 100; height: 40 }
    }
    Popup { objectName: "popup"; x: 500; y: 10; width: 100; height: 60 }
    Dialog { objectName: "dialog"; x: 500; y: 100; width: 200; height: 120; title: "Ask"; standardButtons: Dialog.Ok }
    Drawer { objectName: "drawer"; width: 120; height: 600 }
    Menu { objectName: "menu"; x: 500; y: 300; MenuItem { objectName: "menuItem"; text: "Open" } }
}
)";

struct Parts {
    int ripples = 0, effects = 0;
    QStringList wrong;
};

// The ripples and the layers with an effect in the trees of the items given, and what is not adapted.
void Survey(const QString& control, QList<QQuickItem*> open, Parts& parts) {
    while (!open.isEmpty()) {
        QQuickItem* item = open.takeLast();
        if (!item) continue;
        if (item->inherits("QQuickMaterialRipple")) {
            ++parts.ripples;
            if (item->isVisible() && item->property("color").value<QColor>().alpha() != 0)
                parts.wrong << control + ": a ripple of its own colour";
        }
        if (!QQmlProperty(item, "layer.effect").read().isNull() &&
            QQmlProperty(item, "layer.effect").read().value<QObject*>()) {
            ++parts.effects;
            if (QQmlProperty(item, "layer.enabled").read().toBool()) parts.wrong << control + ": a layer effect";
        }
        open << item->childItems();
    }
}

class SoftwareLookTest : public ::testing::Test {
protected:
    void SetUp() override { Show(view, folder, EveryControl); }
    QObject* Find(const char* name) { return view.rootObject()->findChild<QObject*>(name); }
    bool NextFrame() {
        QSignalSpy frame(&view, &QQuickWindow::frameSwapped);
        view.update();
        return frame.wait(5000);
    }
    QQuickItem* Part(QObject* control, const char* part) { return control->property(part).value<QQuickItem*>(); }
    // Each control's parts as the style adapts them, surveyed.
    Parts SurveyAll() {
        Parts parts;
        for (const char* name : {"button", "tool", "round", "delegate", "tab", "tabs", "pane", "menuItem"})
            Survey(name, {Part(Find(name), "background")}, parts);
        for (const char* name : {"check", "switch"}) Survey(name, {Part(Find(name), "indicator")}, parts);
        Survey("slider", {Part(Find("slider"), "handle")}, parts);
        auto* combo = Find("combo");
        Survey("combo", {Part(combo, "background"), Part(combo, "indicator"),
                         Part(combo->property("popup").value<QObject*>(), "background")},
               parts);
        auto* spin = Find("spin");
        Survey("spin", {Part(spin, "background"), Part(spin->property("up").value<QObject*>(), "indicator"),
                        Part(spin->property("down").value<QObject*>(), "indicator")},
               parts);
        for (const char* name : {"popup", "dialog", "drawer", "menu"}) Survey(name, {Part(Find(name), "background")}, parts);
        return parts;
    }
    // Every ripple of a control that has some, found by the class name SoftwareLook.js knows.
    int Ripples(const char* name, const char* part) {
        Parts parts;
        Survey(name, {Part(Find(name), part)}, parts);
        return parts.ripples;
    }

    QTemporaryDir folder;
    QQuickView view;
};

TEST_F(SoftwareLookTest, MaterialOfQt6_4MakesThePartsTheLookAdaptsOnceAndNamesItsRipplesSo) {
    SCOPED_TRACE(std::string("Qt ") + qVersion());
    for (const auto& [name, part] : {std::pair{"button", "background"}, {"tool", "background"},
                                     {"delegate", "background"}, {"tab", "background"}, {"menuItem", "background"},
                                     {"check", "indicator"}, {"switch", "indicator"}, {"slider", "handle"}})
        EXPECT_GT(Ripples(name, part), 0) << name << "'s " << part << " has no QQuickMaterialRipple";
    const Parts settled = SurveyAll();
    EXPECT_GE(settled.effects, 7) << "the elevations of the button, the switch's knob, the slider's handle and the popups";
    EXPECT_TRUE(settled.wrong.isEmpty()) << settled.wrong.join("; ").toStdString();

    // Every state the controls take later.
    for (const char* name : {"button", "tool", "round", "check", "switch", "delegate", "tab", "combo"}) {
        auto* item = qobject_cast<QQuickItem*>(Find(name));
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseMove(&view, centre);
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, centre);
        ASSERT_TRUE(NextFrame());
        const Parts pressed = SurveyAll();
        EXPECT_TRUE(pressed.wrong.isEmpty()) << name << " pressed: " << pressed.wrong.join("; ").toStdString();
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, centre);
        item->forceActiveFocus(Qt::TabFocusReason);
    }
    Find("button")->setProperty("highlighted", false);
    Find("button")->setProperty("flat", true);
    Find("slider")->setProperty("value", 0.5);
    for (const char* name : {"popup", "dialog", "drawer", "menu"}) QMetaObject::invokeMethod(Find(name), "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Find("menu")->property("opened").toBool(); }, 5000));
    ASSERT_TRUE(NextFrame());
    const Parts later = SurveyAll();
    EXPECT_GE(later.ripples, settled.ripples);
    EXPECT_TRUE(later.wrong.isEmpty()) << later.wrong.join("; ").toStdString();
}

// A tip's card is drawn under the renderer: the tip's text lies on its face, not on what is behind it.
TEST(SoftwareTipTest, ATipsCardIsDrawn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath("Tip.qml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(
import QtQuick
import RarezoRurozo.Kit
Rectangle {
    width: 400; height: 200
    color: "#000000"
    TipPopup { objectName: "tip"; x: 40; y: 60; width: 320; text: "Could not import"; displayMs: 60000
               Component.onCompleted: show(1) }
}
)");
    file.close();
    QQuickView view;
    rz::kit::InitializeKit(*view.engine());
    view.setSource(QUrl::fromLocalFile(file.fileName()));
    ASSERT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* card = view.rootObject()->findChild<QQuickItem*>("tipCard");
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible() && card->height() > 0; }, 5000));
    const QImage picture = view.grabWindow();
    // Right of the text, inside the card's border.
    const QPoint inside = card->mapToScene(QPointF(card->width() - 8, card->height() / 2)).toPoint();
    EXPECT_NE(picture.pixel(inside), QColor("#000000").rgb()) << "no card under the tip";
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    rz::kit::UseKitStyle(true);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
