/*
 * Checks the service container from registration through Build to resolution with
 * GetRequiredService. The small fixture types each provoke one behaviour: an interface with one or
 * two implementations, a type that resolves its dependency while it is constructed, a slow
 * constructor and two types that need each other. Each test builds its own kernel, so
 * registrations don't carry over between tests; the creation counter is the one piece of shared
 * state.
 */
#include "ui-kit/Kernel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace rz::kit {
namespace {

struct IGreeter {
    virtual ~IGreeter() = default;
    virtual std::string Greet() = 0;
};
struct Greeter : IGreeter {
    std::string Greet() override { return "hi"; }
};
struct Unregistered {};
enum class SearcherKind { BiliBili = 0, DanDanPlay = 1 };
struct ISearcher {
    virtual ~ISearcher() = default;
    virtual int Kind() const = 0;
};
struct BiliSearcher : ISearcher {
    int Kind() const override { return 0; }
};
struct DanDanSearcher : ISearcher {
    int Kind() const override { return 1; }
};
// Takes its dependency from the container.
struct Consumer {
    explicit Consumer(Kernel& k) : Dep(k.GetRequiredService<IGreeter>()) {}
    std::shared_ptr<IGreeter> Dep;
};
// Atomic because the constructor below may run on several threads at once if the container fails
// to serialise creation.
std::atomic<int> g_slowCreated{0};
struct Slow {
    Slow() {
        ++g_slowCreated;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // slow on purpose: creations overlap
    }
};
struct CycleA;
struct CycleB {
    explicit CycleB(Kernel& k);
};
struct CycleA {
    explicit CycleA(Kernel& k) { k.GetRequiredService<CycleB>(); }
};
// Defined outside the class because it resolves CycleA, which is only complete at this point.
CycleB::CycleB(Kernel& k) { k.GetRequiredService<CycleA>(); }

TEST(KernelTest, BuildWithoutRegistrationsFails) {
    KernelBuilder builder;
    // Handlers are tried in order, so a KernelException lands in the first one even if it also
    // derives from std::logic_error. Swapping the two could hide the difference this test is
    // about.
    try {
        builder.Build();
        FAIL() << "expected a failure";
    } catch (const KernelException&) {
        FAIL() << "must not be a KernelException";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "No services registered.");
    }
}

TEST(KernelTest, LifetimesAndConstructorInjection) {
    auto kernel = KernelBuilder()
                      .AddSingleton<IGreeter, Greeter>()
                      .AddTransient<Consumer>()
                      .Build();
    auto a = kernel->GetRequiredService<IGreeter>();
    EXPECT_EQ(a, kernel->GetRequiredService<IGreeter>());
    EXPECT_EQ(a->Greet(), "hi");
    auto c1 = kernel->GetRequiredService<Consumer>();
    auto c2 = kernel->GetRequiredService<Consumer>();
    // A transient is built anew on each request, yet both consumers receive the one shared
    // greeter.
    EXPECT_NE(c1, c2);
    EXPECT_EQ(c1->Dep, a);
}

TEST(KernelTest, MissingServiceMessages) {
    auto kernel = KernelBuilder()
                      .AddKeyedSingleton<ISearcher, BiliSearcher>(SearcherKind::BiliBili)
                      .AddKeyedSingleton<ISearcher, DanDanSearcher>(SearcherKind::DanDanPlay)
                      .Build();
    try {
        kernel->GetRequiredService<Unregistered>();
        FAIL();
    } catch (const KernelException& e) {
        // The text contains the fully qualified type name, so renaming a fixture or moving it to
        // another namespace changes the expected message.
        EXPECT_STREQ(e.what(), "Service of type rz::kit::(anonymous namespace)::Unregistered not registered.");
    }
    try {
        // Only keys 0 and 1 are registered, so 2 is the first free one.
        kernel->GetRequiredService<ISearcher>(2);
        FAIL();
    } catch (const KernelException& e) {
        EXPECT_STREQ(e.what(),
                     "Service of type rz::kit::(anonymous namespace)::ISearcher with key '2' not registered.");
    }
    // Keyed services are not found without their key.
    EXPECT_THROW(kernel->GetRequiredService<ISearcher>(), KernelException);
    EXPECT_EQ(kernel->GetRequiredService<ISearcher>(SearcherKind::DanDanPlay)->Kind(), 1);
    // A plain int finds what was registered under an enum value: 0 matches SearcherKind::BiliBili.
    EXPECT_EQ(kernel->GetRequiredService<ISearcher>(0)->Kind(), 0);
}

TEST(KernelTest, SingletonCreatedOnceUnderConcurrentFirstResolution) {
    // The counter is global, so a repeated run in the same process would otherwise start from the
    // previous count.
    g_slowCreated = 0;
    auto kernel = KernelBuilder().AddSingleton<Slow>().Build();
    std::vector<std::thread> threads;
    // Sized before the threads start: each thread writes only its own element and the vector never
    // reallocates under them. The joins below must come before the results are read.
    std::vector<std::shared_ptr<Slow>> got(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { got[i] = kernel->GetRequiredService<Slow>(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(g_slowCreated.load(), 1);
    for (auto& p : got) EXPECT_EQ(p, got[0]);
}

TEST(KernelTest, InstanceFactoryAndReplacement) {
    auto mine = std::make_shared<Greeter>();
    auto kernel = KernelBuilder()
                      .AddSingleton<IGreeter, Greeter>()
                      .AddSingletonInstance<IGreeter>(mine)
                      .Build();
    // The later registration of the same type wins, and the container hands out the very object it
    // was given.
    EXPECT_EQ(kernel->GetRequiredService<IGreeter>(), mine);
}

TEST(KernelTest, CircularDependencyIsReported) {
    auto kernel = KernelBuilder().AddSingleton<CycleA>().AddSingleton<CycleB>().Build();
    // Creating CycleA asks for CycleB, whose constructor asks for CycleA again. This has to end in
    // an exception, not in endless recursion or a wait on itself.
    EXPECT_THROW(kernel->GetRequiredService<CycleA>(), KernelException);
}

}  // namespace
}  // namespace rz::kit
