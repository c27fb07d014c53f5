/*
 * Renders one scene of accented controls in the light and then the dark theme, and measures on the
 * picture whether the accent stands out from what lies behind it. The fixture builds the window,
 * Grab stores a picture of it, and ExpectText and ExpectMark read their pixels from that stored
 * picture. A test therefore calls Grab after every change of focus or dialog and before it
 * measures. Text must reach a contrast of 4.5, marks 3.0.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

#include "support/Contrast.h"
#include "ui-kit/KitModule.h"

namespace {

// The accent used as ink on the theme's own surfaces: Material's accent text (a flat highlighted
// button, a checked tool or tab button, a dialog's buttons, a link), its accent marks (a check box,
// radio button and switch that are on, a text field's focus line, the busy ring), the kit's focus
// ring and information badge, selected text and the palette's highlighted text.
constexpr const char* Scene = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
WindowBase {
    width: 720; height: 480
    Component.onCompleted: Theme.elementTheme = %1
    ColumnLayout {
        x: 16; y: 16
        spacing: 16
        RowLayout {
            spacing: 16
            Button { objectName: "flatHighlighted"; text: "Retry"; flat: true; highlighted: true }
            ToolButton { objectName: "toolChecked"; text: "Grid"; checkable: true; checked: true }
            TabBar {
                TabButton { objectName: "tabChecked"; text: "Episodes"; width: 110 }
                TabButton { text: "Cast"; width: 110 }
            }
            Label { objectName: "link"; textFormat: Text.StyledText; text: "<a href=\"about:blank\">Open the page</a>" }
        }
        RowLayout {
            spacing: 24
            CheckBox { objectName: "checkBox"; checked: true }
            RadioButton { objectName: "radioButton"; checked: true }
            Switch { objectName: "switchOn"; checked: true }
            KitBusyIndicator { objectName: "busy"; running: true }
            StatusTip { objectName: "information"; text: "Saved on this computer"; status: StatusTip.Information }
        }
        RowLayout {
            spacing: 16
            TextField { objectName: "focused"; Layout.preferredWidth: 160 }
            TextField { objectName: "selected"; Layout.preferredWidth: 160; text: "Selected words"
                        persistentSelection: true; Component.onCompleted: selectAll() }
            Control {
                id: highlight
                objectName: "highlighted"
                padding: 4
                contentItem: Text { text: "Highlighted"; color: highlight.palette.highlightedText }
                background: Rectangle { color: highlight.palette.highlight }
            }
        }
        SettingsCard { objectName: "card"; Layout.preferredWidth: 400; header: "Focused card"; isClickEnabled: true }
    }
    AppDialog {
        objectName: "dialog"
        title: "Remove"
        footer: DialogButtonBox {
            Button { objectName: "dialogButton"; text: "Remove"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
    }
}
)";

using rz::test::MostCommon;
using rz::test::MostContrasting;

class AccentInkTest : public ::testing::TestWithParam<int> {
protected:
    // The test parameter replaces %1 in the scene, so 2 gives "Theme.elementTheme = 2". A fatal
    // failure here keeps the test's body from running, so the tests can rely on the window.
    void SetUp() override {
        rz::kit::InitializeKit(engine);
        QQmlComponent component(&engine);
        component.setData(QString::fromUtf8(Scene).arg(GetParam()).toUtf8(), QUrl("qrc:/AccentInkScene.qml"));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // An item has active focus only while its window is active, so without this the wait below
        // could run out.
        window->requestActivate();
        auto* field = Find("focused");
        ASSERT_NE(field, nullptr);
        field->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 5000));
    }
    void TearDown() override {
        // The window's items belong to QML contexts of the engine, so the window goes first. The
        // engine is also declared before it, which keeps that order on destruction.
        window.reset();
        engine.collectGarbage();
    }
    QQuickItem* Find(const char* name) { return window->findChild<QQuickItem*>(name); }
    // Gives null when the control or its part is missing. ExpectText and ExpectMark report that as
    // a failure under the control's name.
    QQuickItem* Part(const char* name, const char* part) {
        auto* item = Find(name);
        return item ? item->property(part).value<QQuickItem*>() : nullptr;
    }
    // Scene coordinates serve directly as pixel coordinates, which holds at a device pixel ratio
    // of 1. The cut to the picture keeps reads inside it; before the first Grab the picture is
    // null and the result is empty.
    QRect Rect(const QQuickItem& item) {
        return item.mapRectToScene(QRectF(0, 0, item.width(), item.height())).toAlignedRect() & picture.rect();
    }
    void Grab() {
        QTest::qWait(300);  // the switch's and check box's transitions
        picture = window->grabWindow();
    }
    // Text: what lies behind it is the colour most of its box shows.
    void ExpectText(const char* name, QQuickItem* text) {
        SCOPED_TRACE(name);
        ASSERT_NE(text, nullptr);
        const QRect box = Rect(*text);
        const QRgb behind = MostCommon(picture, box);
        const auto [ratio, ink] = MostContrasting(picture, box, behind);
        EXPECT_GE(ratio, 4.5) << "text " << std::hex << ink << " on " << behind;
    }
    // A mark: what lies behind it is the colour most of a band around it shows.
    // A frame's mark is its edge: the middle of its left side.
    void ExpectMark(const char* name, QQuickItem* mark, bool edgeOnly = false) {
        SCOPED_TRACE(name);
        ASSERT_NE(mark, nullptr);
        const QRect box = Rect(*mark);
        // The box itself is passed so that the mark's own colour does not count as what is behind
        // it. A box of 20x20 at (10, 10) is widened to 28x28 at (6, 6), leaving a band 4 pixels
        // wide.
        const QRgb behind = MostCommon(picture, box.adjusted(-4, -4, 4, 4) & picture.rect(), box);
        // Measuring the whole box of a frame would let the text inside it pass for the mark. For a
        // frame with top 100 and height 60 the centre is 129, so the strip covers rows 125 to 132,
        // two pixels wide.
        const QRect drawn = edgeOnly ? QRect(box.left(), box.center().y() - 4, 2, 8) : box;
        const auto [ratio, ink] = MostContrasting(picture, drawn, behind);
        EXPECT_GE(ratio, 3.0) << "mark " << std::hex << ink << " on " << behind;
    }

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QImage picture;
};

TEST_P(AccentInkTest, AccentTextReadsAtFourAndAHalfToOne) {
    Grab();
    for (const char* name : {"flatHighlighted", "toolChecked", "tabChecked"})
        ExpectText(name, Part(name, "contentItem"));
    ExpectText("link", Find("link"));
    ExpectText("highlighted", Part("highlighted", "contentItem"));
    // The selection, the box of the selected words, is what lies behind them.
    auto* selected = Find("selected");
    ASSERT_NE(selected, nullptr);
    // With nothing selected, the check below would measure ordinary text on the field's face and
    // could pass without any accent.
    ASSERT_GT(selected->property("selectedText").toString().size(), 0);
    // An item that draws nothing, laid over the selected words only to give ExpectText their box.
    // As a child of the field it is mapped to the scene with it.
    QQuickItem selection(selected);
    selection.setPosition({selected->property("leftPadding").toReal(), selected->property("topPadding").toReal()});
    selection.setSize({selected->property("contentWidth").toReal(), selected->property("contentHeight").toReal()});
    ExpectText("selected", &selection);

    // A dialog is a QObject but not a QQuickItem, so Find would return null for it. It is opened
    // last because the page's texts have to be measured without it over them.
    auto* dialog = window->findChild<QObject*>("dialog");
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));
    Grab();
    ExpectText("dialogButton", Part("dialogButton", "contentItem"));
}

TEST_P(AccentInkTest, AccentMarksStandOutAtThreeToOne) {
    // Only one item has active focus at a time, so the card and the text field need a picture
    // each. The tab reason makes it keyboard focus, for which controls show their focus ring.
    Find("card")->forceActiveFocus(Qt::TabFocusReason);
    Grab();
    for (const char* name : {"checkBox", "radioButton", "switchOn"}) ExpectMark(name, Part(name, "indicator"));
    ExpectMark("busy", Part("busy", "contentItem"));
    ExpectMark("information", Find("information")->findChild<QQuickItem*>("statusBadge"));
    ExpectMark("card", Part("card", "background"), true);
    Find("focused")->forceActiveFocus(Qt::TabFocusReason);
    Grab();
    ExpectMark("focused", Part("focused", "background"));
}

// The values are those Theme.elementTheme takes in the scene; the lambda turns them into the test
// names' endings, such as "/Dark" for 2.
INSTANTIATE_TEST_SUITE_P(Themes, AccentInkTest, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Light" : "Dark"; });

}  // namespace
