// The second press of a double click stays with the item the first click went to.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "QmlHarness.h"
#include "WaitUntil.h"

namespace rz::kit {
namespace {

// A press and its release at the time given (ms), as a real mouse sends them: QTest's own clicks
// are kept apart in time so that they never make a double click.
void PressAndRelease(QQuickWindow* window, QPointF at, int time) {
    const QPointF global = window->mapToGlobal(at);
    qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, time);
    qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, time + 30);
    QCoreApplication::processEvents();
}

// Under the top button lies another; `top` says what a click on the top one does to its view.
QString Scene(const QString& top) {
    return QStringLiteral(
               "import QtQuick\nimport QtQuick.Controls\nimport RarezoRurozo.Kit\n"
               "WindowBase { width: 400; height: 300; visible: true\n"
               "  property int tops: 0\n  property int unders: 0\n"
               "  Button { objectName: 'under'; x: 100; y: 100; width: 200; height: 60; onClicked: unders++ }\n"
               "%1\n}\n")
        .arg(top);
}

TEST(DoubleClickGuardTest, TheSecondPressReachesOnlyTheItemTheFirstClickWentTo) {
    const struct {
        const char* Name;
        QString Top;
        int Gap;          // ms between the two presses
        QPointF Moved;    // where the second press is, from the first
        int Tops, Unders; // clicks each button took
    } cases[] = {
        {"the clicked button hides itself",
         "Button { objectName: 'top'; x: 100; y: 100; width: 200; height: 60; onClicked: { tops++; visible = false } }",
         150, {}, 1, 0},
        {"the clicked button's dialog closes",
         "Popup { id: dialog; objectName: 'dialog'; x: 100; y: 100; width: 200; height: 60; visible: true; modal: true;"
         " padding: 0; closePolicy: Popup.NoAutoClose; enter: null; exit: null\n"
         "  Button { objectName: 'top'; anchors.fill: parent; onClicked: { tops++; dialog.close() } } }",
         150, {}, 1, 0},
        {"the clicked button's dialog fades out",
         "Dialog { id: dialog; objectName: 'dialog'; x: 100; y: 100; width: 200; height: 60; visible: true; modal: true;"
         " padding: 0; closePolicy: Popup.NoAutoClose\n"
         "  Button { objectName: 'top'; anchors.fill: parent; onClicked: { tops++; dialog.accept() } } }",
         40, {}, 1, 0},
        {"the clicked button is destroyed",
         "Loader { x: 100; y: 100; width: 200; height: 60; id: slot\n"
         "  sourceComponent: Button { objectName: 'top'; onClicked: { tops++; slot.active = false } } }",
         150, {}, 1, 0},
        {"the clicked button is disabled",
         "Button { objectName: 'top'; x: 100; y: 100; width: 200; height: 60; onClicked: { tops++; enabled = false } }",
         150, {}, 1, 0},
        {"the clicked button stays", "Button { objectName: 'top'; x: 100; y: 100; width: 200; height: 60; onClicked: tops++ }",
         150, {}, 2, 0},
        {"two clicks apart in time", 
         "Button { objectName: 'top'; x: 100; y: 100; width: 200; height: 60; onClicked: { tops++; visible = false } }",
         2000, {}, 1, 1},
        {"the second press away from the first",
         "Button { objectName: 'top'; x: 100; y: 100; width: 200; height: 60; onClicked: { tops++; visible = false } }",
         150, {60, 0}, 1, 1},
    };
    int time = QTest::lastMouseTimestamp + 10000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::QmlHarness qml;
        auto* window = qml.Create(Scene(c.Top));
        ASSERT_NE(window, nullptr) << qml.Warnings().join("\n").toStdString();
        auto* quick = qobject_cast<QQuickWindow*>(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(quick));
        auto* top = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "top"));
        ASSERT_TRUE(top && test::WaitUntil([&] { return top->isVisible() && top->width() > 0; }));
        if (auto* dialog = test::QmlHarness::Find(window, "dialog")) {
            ASSERT_TRUE(test::WaitUntil([&] { return dialog->property("opened").toBool(); }));
        }
        const QPointF at = top->mapToScene(QPointF(top->width() / 2, top->height() / 2));
        PressAndRelease(quick, at, time);
        ASSERT_EQ(window->property("tops").toInt(), 1);
        PressAndRelease(quick, at + c.Moved, time + c.Gap);
        time += c.Gap + 10000;
        EXPECT_EQ(window->property("tops").toInt(), c.Tops);
        EXPECT_EQ(window->property("unders").toInt(), c.Unders);
    }
    QTest::lastMouseTimestamp = time;
}

// After a double click was kept from what lay under it, the next click is a click as always.
TEST(DoubleClickGuardTest, AClickAfterAKeptDoubleClickIsDelivered) {
    test::QmlHarness qml;
    auto* window = qml.Create(Scene(
        "Button { objectName: 'top'; x: 100; y: 100; width: 200; height: 60; onClicked: { tops++; visible = false } }"));
    ASSERT_NE(window, nullptr);
    auto* quick = qobject_cast<QQuickWindow*>(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(quick));
    auto* top = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "top"));
    ASSERT_TRUE(top && test::WaitUntil([&] { return top->width() > 0; }));
    const QPointF at = top->mapToScene(QPointF(top->width() / 2, top->height() / 2));
    const int time = QTest::lastMouseTimestamp + 10000;
    PressAndRelease(quick, at, time);
    PressAndRelease(quick, at, time + 100);
    EXPECT_EQ(window->property("unders").toInt(), 0);
    QTest::lastMouseTimestamp = time + 10000;
    QTest::mouseClick(quick, Qt::LeftButton, {}, at.toPoint());
    EXPECT_EQ(window->property("unders").toInt(), 1);
}

}  // namespace
}  // namespace rz::kit
