#include "support/EventDrain.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "ui-kit/Background.h"

namespace rz::test {
namespace {

// Each link of the chain queues the next one: one pass of the queue runs only the first.
void QueueChain(std::shared_ptr<int> links, int left) {
    QMetaObject::invokeMethod(
        qApp,
        [links, left] {
            ++*links;
            if (left > 1) QueueChain(links, left - 1);
        },
        Qt::QueuedConnection);
}

// Two steps on the background pool, each resumed from the queue.
QCoro::Task<> TwoPoolSteps(std::shared_ptr<std::atomic<int>> steps) {
    auto step = [steps] { ++*steps; };
    co_await kit::background(step);
    auto again = [steps] { ++*steps; };
    co_await kit::background(again);
}

// An object whose destruction hands another one to deleteLater.
class Parent final : public QObject {
public:
    explicit Parent(QObject* next) : _next(next) {}
    ~Parent() override {
        if (_next) _next->deleteLater();
    }

private:
    QPointer<QObject> _next;
};

TEST(EventDrainTest, SettlesWhatOnePassOfTheQueueLeavesBehind) {
    struct Case {
        const char* name;
        // Starts the work and gives the check of its end.
        std::function<std::function<bool()>()> start;
    } cases[] = {
        {"a chain of queued calls",
         [] {
             auto links = std::make_shared<int>(0);
             QueueChain(links, 30);
             return std::function<bool()>([links] { return *links == 30; });
         }},
        {"a pool task that answers after the pass",
         [] {
             // The task waits for the first queued call, so its answer is queued after the pass began.
             auto begun = std::make_shared<std::promise<void>>();
             auto answered = std::make_shared<bool>(false);
             QPointer<QObject> ui = qApp;
             kit::BackgroundPool().start([ready = begun->get_future().share(), answered, ui] {
                 ready.wait();
                 QMetaObject::invokeMethod(ui, [answered] { *answered = true; }, Qt::QueuedConnection);
             });
             QMetaObject::invokeMethod(qApp, [begun] { begun->set_value(); }, Qt::QueuedConnection);
             return std::function<bool()>([answered] { return *answered; });
         }},
        {"a coroutine of two pool steps",
         [] {
             auto steps = std::make_shared<std::atomic<int>>(0);
             auto task = std::make_shared<std::optional<QCoro::Task<>>>(TwoPoolSteps(steps));
             return std::function<bool()>([steps, task] { return *steps == 2 && (*task)->isReady(); });
         }},
        {"a deletion that hands another object to deleteLater",
         [] {
             auto* child = new QObject;
             auto* parent = new Parent(child);
             parent->deleteLater();
             QPointer<QObject> gone = child;
             return std::function<bool()>([gone] { return gone.isNull(); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto done = c.start();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(done()) << "one pass already settled it: the case shows nothing";
        EXPECT_TRUE(DrainEvents());
        EXPECT_TRUE(done());
    }
}

// A pool task that does not end holds the teardown only for the bound, and says so: the drain is
// counted, for the test programs' listener to fail the test.
TEST(EventDrainTest, AStuckPoolGivesUpAtTheBound) {
    std::promise<void> release;
    kit::BackgroundPool().start([held = release.get_future().share()] { held.wait(); });
    ASSERT_EQ(TakeUnsettledDrains(), 0);
    EXPECT_FALSE(DrainEvents({}, std::chrono::milliseconds(100)));
    EXPECT_EQ(TakeUnsettledDrains(), 1);
    release.set_value();
    EXPECT_TRUE(DrainEvents());
}

TEST(EventDrainTest, WaitsForTheGivenPoolsToo) {
    QThreadPool own;
    std::promise<void> release;
    auto answered = std::make_shared<bool>(false);
    QPointer<QObject> ui = qApp;
    own.start([held = release.get_future().share(), answered, ui] {
        held.wait();
        QMetaObject::invokeMethod(ui, [answered] { *answered = true; }, Qt::QueuedConnection);
    });
    EXPECT_FALSE(DrainEvents({&own}, std::chrono::milliseconds(100)));
    EXPECT_EQ(TakeUnsettledDrains(), 1);
    release.set_value();
    EXPECT_TRUE(DrainEvents({&own}));
    EXPECT_TRUE(*answered);
}

}  // namespace
}  // namespace rz::test
