// What ImageEx's painted pictures (PaintedPicture in ImageEx.cpp) take from the software renderer of
// Qt 6.4, the version the project builds with: it asks a render node to draw in a frame that draws
// its place again, with a clip region in the window's pixels: what the frame draws again, cut by the
// clipping items above, and an empty one where the node lies out of them (scrolled out of a clipping
// row). A picture draws only inside that region and nothing where it is empty: a Qt that gives no
// region, or one not cut by the clips, fails here, and the pictures would be drawn over their
// neighbours or not at all.
#include <QMutex>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "QmlHarness.h"

namespace rz::kit {
namespace {

// The clip region of each call of render(); std::nullopt for a call without one.
struct RenderCalls {
    QMutex mutex;
    std::vector<std::optional<QRegion>> clips;
    std::vector<std::optional<QRegion>> Take() {
        QMutexLocker lock(&mutex);
        return std::exchange(clips, {});
    }
};

class RecordingNode : public QSGRenderNode {
public:
    explicit RecordingNode(RenderCalls& calls) : _calls(calls) {}
    void render(const RenderState* state) override {
        QMutexLocker lock(&_calls.mutex);
        _calls.clips.push_back(state->clipRegion() ? std::optional<QRegion>(*state->clipRegion()) : std::nullopt);
    }
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return QRectF(0, 0, 40, 30); }

private:
    RenderCalls& _calls;
};

class RecordingItem : public QQuickItem {
public:
    explicit RecordingItem(QQuickItem* parent) : QQuickItem(parent) {
        setFlag(ItemHasContents);
        setSize(QSizeF(40, 30));
    }
    RenderCalls calls;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override {
        return old ? old : new RecordingNode(calls);
    }
};

TEST(SoftwareRendererTest, Qt6_4GivesARenderNodeTheFramesRegionCutByItsClips) {
    test::QmlHarness qml;
    auto* window = qobject_cast<QQuickWindow*>(qml.Create(QStringLiteral(
        "import QtQuick\n"
        "Window { width: 400; height: 300; visible: true; color: 'white'\n"
        "  Item { objectName: 'row'; x: 20; y: 20; width: 100; height: 60; clip: true }\n"
        "  Rectangle { objectName: 'elsewhere'; x: 300; y: 200; width: 50; height: 50; color: 'red' } }")));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    SCOPED_TRACE(std::string("Qt ") + qVersion());
    auto* row = qobject_cast<QQuickItem*>(test::QmlHarness::Find(window, "row"));
    ASSERT_NE(row, nullptr);
    // Half in the row, and wholly past its end (a card scrolled out of a row).
    auto* cut = new RecordingItem(row);
    cut->setPosition(QPointF(80, 10));
    auto* past = new RecordingItem(row);
    past->setPosition(QPointF(150, 10));
    const qreal dpr = window->effectiveDevicePixelRatio();
    const auto inWindow = [&](const QRectF& rect) {
        return QRect(QPoint(qRound(rect.left() * dpr), qRound(rect.top() * dpr)),
                     QPoint(qRound(rect.right() * dpr) - 1, qRound(rect.bottom() * dpr) - 1));
    };
    const QRect cutShown = inWindow(QRectF(100, 30, 20, 30));  // the part of `cut` inside the row
    const auto frame = [&] {
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        window->update();
        return swapped.wait(5000);
    };

    // A frame that draws the row again: both are asked, the cut one with its part inside the row, the
    // other with nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cut->calls.clips.empty() && !past->calls.clips.empty(); }, 5000));
    ASSERT_TRUE(frame());
    cut->calls.Take();
    past->calls.Take();
    row->setX(21);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cut->calls.clips.empty(); }, 5000));
    {
        const auto cutCalls = cut->calls.Take(), pastCalls = past->calls.Take();
        ASSERT_FALSE(cutCalls.empty());
        ASSERT_TRUE(cutCalls.back().has_value()) << "a call without a region";
        EXPECT_EQ(cutCalls.back()->boundingRect(), cutShown.translated(qRound(dpr), 0)) << "cut by the row";
        ASSERT_FALSE(pastCalls.empty()) << "a node out of its clip is asked too";
        ASSERT_TRUE(pastCalls.back().has_value()) << "a call without a region";
        EXPECT_TRUE(pastCalls.back()->isEmpty()) << "out of its clip, a node is given an empty region";
    }

    // A frame that draws again only what changed elsewhere: a node is not asked, or asked with nothing.
    row->setX(20);
    ASSERT_TRUE(frame());
    cut->calls.Take();
    past->calls.Take();
    test::QmlHarness::Find(window, "elsewhere")->setProperty("color", QColor(Qt::blue));
    ASSERT_TRUE(frame());
    for (const auto& clip : cut->calls.Take()) {
        ASSERT_TRUE(clip.has_value()) << "a call without a region";
        EXPECT_TRUE(clip->isEmpty()) << "a node out of what the frame draws again is given a region";
    }
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace rz::kit
