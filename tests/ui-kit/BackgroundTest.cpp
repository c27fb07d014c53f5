/*
 * Checks how work leaves the UI thread and returns to it, then how view models and commands report
 * their state. Small coroutines pass named callables to background and hand back what they saw,
 * which test::RunTask delivers to the test body. Command bodies suspend on a timer or on the pool,
 * so their tests either wait for IsRunning to drop or run the task from ExecuteAsync. Error
 * reports go through one process-wide tip handler, which a test holds for its own scope.
 */
#include "ui-kit/Background.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "WaitUntil.h"

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace rz::kit {
namespace {

// The callable stores its thread through the pointer while the code after co_await compares its
// own thread with the application's, so one run shows both sides of the switch. The pointed-to
// variable must outlive the task.
QCoro::Task<std::pair<int, bool>> RunOnPool(QThread** worker) {
    auto work = [worker] {
        *worker = QThread::currentThread();
        return 42;
    };
    auto value = co_await background(work);
    co_return std::pair{value, QThread::currentThread() == QCoreApplication::instance()->thread()};
}

TEST(BackgroundTest, RunsOnThePoolAndResumesOnTheUiThread) {
    QThread* worker = nullptr;
    auto [value, onUi] = test::RunTask(RunOnPool(&worker));
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(onUi);
    EXPECT_NE(worker, nullptr);
    EXPECT_NE(worker, QCoreApplication::instance()->thread());
}

// The suffix is computed inside the handler, so the text tells both which exception arrived and on
// which thread it was caught.
QCoro::Task<std::string> ThrowOnPool() {
    try {
        auto fail = [] { throw std::runtime_error("disk gone"); };
        co_await background(fail);
    } catch (const std::runtime_error& ex) {
        co_return std::string(ex.what()) + (QThread::currentThread() == qApp->thread() ? " on ui" : " elsewhere");
    }
    co_return "no exception";
}

TEST(BackgroundTest, RethrowsTheCallablesExceptionOnTheUiThread) {
    EXPECT_EQ(test::RunTask(ThrowOnPool()), "disk gone on ui");
}

QCoro::Task<int> MoveOnly() {
    auto owned = std::make_unique<int>(7);
    // Capturing a unique_ptr makes the closure impossible to copy, so this compiles only while
    // background never copies its callable. The result is 7 * 2 = 14.
    auto work = [p = std::move(owned)] { return *p * 2; };
    co_return co_await background(work);
}

TEST(BackgroundTest, AcceptsMoveOnlyCallables) { EXPECT_EQ(test::RunTask(MoveOnly()), 14); }

struct SerialLog {
    // Guards Order, which pool threads append to while the test thread polls its size. The two
    // counters are atomic and need no lock.
    std::mutex Mutex;
    std::vector<int> Order;
    std::atomic<int> Running{0};
    std::atomic<int> MostAtOnce{0};
};

// The earlier a call is made, the longer it takes: on the plain pool the later ones finish first.
QCoro::Task<> RunInLane(Serial lane, int index, std::shared_ptr<SerialLog> log) {
    auto work = [index, log] {
        int now = ++log->Running;
        int most = log->MostAtOnce.load();
        // Raises the maximum without losing a concurrent update: a failed exchange reloads most,
        // and the loop ends once the stored value is at least now. With now = 2 and a stored 1 it
        // writes 2; with a stored 3 it writes nothing.
        while (now > most && !log->MostAtOnce.compare_exchange_weak(most, now)) {}
        // Index 0 sleeps 40 ms, index 4 sleeps 8 and index 5 none. A larger index would make the
        // difference negative, and the cast would turn it into an enormous wait.
        QThread::msleep(static_cast<unsigned long>(40 - index * 8));  // tasks of lengths apart, on purpose
        {
            std::lock_guard lock(log->Mutex);
            log->Order.push_back(index);
        }
        // Comes after the append, so a reader that sees the last entry may still find Running at
        // 1. The test therefore checks MostAtOnce, which is final by then.
        --log->Running;
    };
    co_await background(lane, work);
}

TEST(BackgroundTest, ASerialLaneRunsItsCallsOneAtATimeInTheOrderMade) {
    Serial lane;
    auto log = std::make_shared<SerialLog>();
    std::vector<QCoro::Task<>> calls;
    // A QCoro task starts when its function is called, so this loop fixes the order in the lane.
    // The vector keeps the task handles while the calls run.
    for (int i = 0; i < 5; ++i) calls.push_back(RunInLane(lane, i, log));
    ASSERT_TRUE(test::WaitUntil([&] {
        std::lock_guard lock(log->Mutex);
        return log->Order.size() == 5;
    }));
    EXPECT_EQ(log->Order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(log->MostAtOnce.load(), 1);
    // The lane takes new calls once it has run dry.
    test::RunTask(RunInLane(lane, 5, log));
    EXPECT_EQ(log->Order.back(), 5);
}

// --- ViewModelBase ---

class SampleViewModel : public ViewModelBase {
    Q_OBJECT
    Q_PROPERTY(QString title READ Title WRITE SetTitle NOTIFY titleChanged)
public:
    QString Title() const { return _title; }
    void SetTitle(const QString& t) { SetProperty(_title, t, &SampleViewModel::titleChanged); }
signals:
    void titleChanged();

private:
    QString _title;
};

TEST(ViewModelBaseTest, NotifiesOnlyOnChange) {
    SampleViewModel vm;
    QSignalSpy spy(&vm, &SampleViewModel::titleChanged);
    vm.SetTitle("a");
    vm.SetTitle("a");
    // Goes through the meta-object, so the WRITE accessor is covered as well. Of the three writes
    // only the repeated "a" is silent, which leaves two signals.
    vm.setProperty("title", "b");
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(vm.Title(), "b");
}

// Two unrelated types over the same data type, so that Equals can be shown to look at the data and
// not at the class.
struct ItemA : DataViewModelBase<std::string> {
    using DataViewModelBase::DataViewModelBase;
};
struct ItemB : DataViewModelBase<std::string> {
    using DataViewModelBase::DataViewModelBase;
};

TEST(ViewModelBaseTest, DataViewModelsCompareByDataAndNotifyOnce) {
    ItemA a("x");
    ItemB b("x");
    EXPECT_TRUE(a.Equals(b));
    b.SetData("y");
    EXPECT_FALSE(a.Equals(b));
    QSignalSpy spy(&a, &DataViewModelSignals::dataChanged);
    a.SetData("z");
    a.SetData("z");
    EXPECT_EQ(spy.count(), 1);
}

// --- Command ---

struct TipCapture {
    std::vector<std::string> Tips;
    TipCapture() {
        // The handler captures this, so the capture must stay where it was built and outlive any
        // command that may still report.
        SetCommandErrorTip([this](const std::exception& e) { Tips.push_back(e.what()); });
    }
    // Clears the handler; otherwise a later failure would write into a destroyed vector.
    ~TipCapture() { SetCommandErrorTip({}); }
};

// The timer lives in the coroutine frame and fires only from the event loop. Starting it before
// co_await misses nothing, since no event is handled in between.
QCoro::Task<> Sleep(int ms) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await qCoro(&timer, &QTimer::timeout);
}

TEST(CommandTest, IsRunningWhileTheBodyRunsAndCannotStartTwice) {
    int runs = 0;
    Command command("LoadCommand", Command::AsyncBody([&](QVariant) -> QCoro::Task<> {
                        ++runs;
                        co_await Sleep(30);
                    }));
    QSignalSpy running(&command, &Command::isRunningChanged);
    command.execute();
    EXPECT_TRUE(command.IsRunning());
    EXPECT_FALSE(command.CanExecute());
    command.execute();  // ignored while running
    ASSERT_TRUE(test::WaitUntil([&] { return !command.IsRunning(); }));
    EXPECT_EQ(runs, 1);
    // One change to running and one back; the ignored second call adds none.
    EXPECT_EQ(running.count(), 2);
    EXPECT_TRUE(command.CanExecute());
}

TEST(CommandTest, KeepsTheLastValueAskedWhileRunning) {
    TipCapture tips;
    std::vector<int> applied;
    Command command("SlideCommand", Command::AsyncBody([&](QVariant p) -> QCoro::Task<> {
                        applied.push_back(p.toInt());
                        co_await Sleep(30);
                        // Thrown after the sleep, so in the second round 4 is already waiting when
                        // 2 fails.
                        if (p.toInt() == 2) throw std::runtime_error("refused");
                    }));
    command.SetKeepsLatest(true);
    QSignalSpy running(&command, &Command::isRunningChanged);
    command.execute(1);
    command.execute(2);  // overtaken by 3 before the first run ends
    command.execute(3);
    ASSERT_TRUE(test::WaitUntil([&] { return !command.IsRunning(); }));
    // 1 starts at once, 2 waits and is replaced by 3, and 3 runs when 1 ends.
    EXPECT_EQ(applied, (std::vector<int>{1, 3}));
    EXPECT_EQ(running.count(), 2);  // one run of the command, however many values
    // A failing value is reported and the value kept after it still runs.
    command.execute(2);
    command.execute(4);
    ASSERT_TRUE(test::WaitUntil([&] { return !command.IsRunning(); }));
    EXPECT_EQ(applied, (std::vector<int>{1, 3, 2, 4}));
    EXPECT_EQ(tips.Tips, (std::vector<std::string>{"refused"}));
}

TEST(CommandTest, AnInterruptibleCommandStopsItsRunningBodyForANewerExecution) {
    std::vector<int> applied;
    int interrupts = 0;
    bool stop = false;
    // A body that runs until it is told to stop, as a listing of a server that never ends.
    Command command("ListCommand", Command::AsyncBody([&](QVariant p) -> QCoro::Task<> {
                        applied.push_back(p.toInt());
                        // Clears the request left by the last interruption. It also means a new
                        // body may start only after the old one has ended: started earlier, it
                        // would wipe the flag and the body for 1 would loop on.
                        stop = false;
                        while (!stop && p.toInt() == 1) co_await Sleep(5);
                    }));
    command.SetInterruptible([&] {
        ++interrupts;
        stop = true;
    });
    command.execute(1);
    ASSERT_TRUE(command.IsRunning());
    EXPECT_TRUE(command.CanExecute());
    command.execute(2);
    EXPECT_EQ(interrupts, 1);
    ASSERT_TRUE(test::WaitUntil([&] { return !command.IsRunning(); }));
    EXPECT_EQ(applied, (std::vector<int>{1, 2}));
    // Not running, an execution interrupts nothing.
    command.execute(3);
    EXPECT_EQ(interrupts, 1);
    // The body for 3 never suspends, so it has finished by the time execute returns and needs no
    // wait.
    EXPECT_EQ(applied, (std::vector<int>{1, 2, 3}));
}

TEST(CommandTest, FailuresGoToTheTipAndNeverEscape) {
    TipCapture tips;
    Command command("SaveCommand", Command::AsyncBody([](QVariant) -> QCoro::Task<> {
                        auto save = [] { throw std::runtime_error("Cannot save the list."); };
                        // The exception crosses from the pool into the body and is turned into a
                        // tip by the command, so the task run by the test ends normally.
                        co_await background(save);
                    }));
    test::RunTask(command.ExecuteAsync());
    ASSERT_EQ(tips.Tips.size(), 1u);
    EXPECT_EQ(tips.Tips[0], "Cannot save the list.");
    EXPECT_FALSE(command.IsRunning());
}

TEST(CommandTest, SyncBodyFailureIsReportedToo) {
    TipCapture tips;
    QVariant seen;
    Command command("PickCommand", Command::SyncBody([&](QVariant p) {
                        // Stored before the throw, to show that the argument reached the body
                        // although the call failed.
                        seen = p;
                        throw std::invalid_argument("bad pick");
                    }));
    command.execute(QVariant(5));
    EXPECT_EQ(seen.toInt(), 5);
    ASSERT_EQ(tips.Tips.size(), 1u);
    EXPECT_EQ(tips.Tips[0], "bad pick");
}

TEST(CommandTest, PredicateDecidesAndNotificationReachesBindings) {
    bool allowed = false;
    int runs = 0;
    Command command("GoCommand", Command::SyncBody([&](QVariant) { ++runs; }),
                    [&](const QVariant& p) { return allowed && p.toString() != "no"; });
    QSignalSpy spy(&command, &Command::canExecuteChanged);
    command.execute();
    EXPECT_EQ(runs, 0);
    allowed = true;
    // The predicate reads allowed by reference, and the command cannot notice that it changed.
    // Bindings learn of it only through this call.
    command.NotifyCanExecuteChanged();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(command.canExecuteWith("no"));
    command.execute("yes");
    EXPECT_EQ(runs, 1);
}

TEST(CommandTest, DestroyingTheCommandWhileRunningIsSafe) {
    bool finished = false;
    // A coroutine lambda reads its captures from the closure, even after it resumes. Setting
    // finished after the sleep thus needs the closure to stay alive beyond the deleted Command.
    auto* command = new Command("SlowCommand", Command::AsyncBody([&finished](QVariant) -> QCoro::Task<> {
                                    co_await Sleep(20);
                                    finished = true;
                                }));
    auto task = command->ExecuteAsync();
    delete command;
    test::RunTask(std::move(task));
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace rz::kit

#include "BackgroundTest.moc"

namespace rz::kit {
namespace {

// Both closures hold a shared_ptr and a string, one called as const and one as mutable, so
// copying, moving and destroying them matters. The two results join the same parts in opposite
// order.
QCoro::Task<std::string> CapturesWithDestructors(std::shared_ptr<std::string> shared, std::string text) {
    auto one = [shared, text] { return *shared + text; };
    auto first = co_await background(one);
    auto two = [shared, text]() mutable { return text + *shared; };
    auto second = co_await background(two);
    co_return first + "|" + second;
}

TEST(BackgroundTest, CapturesWithDestructorsSurvive) {
    auto shared = std::make_shared<std::string>("a-fairly-long-string-that-allocates-");
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(test::RunTask(CapturesWithDestructors(shared, "and-another-long-allocating-text")),
                  *shared + "and-another-long-allocating-text|and-another-long-allocating-text" + *shared);
    // Only the test's own reference may remain: a closure or frame that was never destroyed in the
    // 50 rounds would keep the count higher.
    EXPECT_EQ(shared.use_count(), 1);
}

}  // namespace
}  // namespace rz::kit
