/*
 * Drives IdleInhibitor over the session bus against a FakeIdleService, which records each call it
 * gets as a line of text. The tests compare those lines with what the inhibitor reports through
 * IsHeld and heldChanged. Answers arrive later than the requests, so a test waits for a state or a
 * number of calls before it checks the exact text. Grants are numbered from 41 in each new
 * service.
 */
#include "platform/IdleInhibitor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "DesktopTestSupport.h"
#include "support/FakeIdleService.h"
#include "support/PeerTests.h"

namespace rz::platform::test {
namespace {

using namespace std::chrono_literals;
using rz::test::FakeIdleService;

const QString Reason = QStringLiteral("Playing a video");

class IdleInhibitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SessionBusAddress().isEmpty()) RZ_PEER_UNAVAILABLE("dbus-daemon cannot be started (package dbus)");
    }
    // The caller owns the service. The tests create it before their inhibitors, so it outlives
    // them and can still record a release sent on destruction.
    std::unique_ptr<FakeIdleService> Serve(FakeIdleService::Kind kind) {
        auto service = std::make_unique<FakeIdleService>(SessionBusAddress(), kind);
        // An ASSERT would not compile here, since it returns without a value.
        EXPECT_TRUE(service->Serving());
        return service;
    }
    // The count is cumulative over the service's life, so a second phase waits for 4, not 2.
    static bool WaitCalls(const FakeIdleService& service, size_t count) {
        return WaitFor([&] { return service.Calls().size() >= count; }, 5s);
    }
};

// First in the file: the process has logged no failure yet.
TEST_F(IdleInhibitorTest, AMissingServiceIsLoggedOnceAndHoldsNothing) {
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    // The default logger is shared by the whole process, so the sink has to come off again below.
    // Only EXPECT checks stand in between: a failed ASSERT would return with the sink still
    // attached.
    spdlog::default_logger()->sinks().push_back(sink);
    {
        IdleInhibitor first(Reason, IdleInhibitor::Interface::ScreenSaver);
        IdleInhibitor second(Reason, IdleInhibitor::Interface::Portal);
        for (int round = 0; round < 2; ++round) {
            first.SetInhibited(true);
            second.SetInhibited(true);
            // The bus answers both at once that nobody has the name.
            WaitFor([] { return false; }, 300ms);
            first.SetInhibited(false);
            second.SetInhibited(false);
        }
        first.SetInhibited(true);
        WaitFor([] { return false; }, 300ms);
        // The wish stays set although nobody granted it; only IsHeld tells whether a service did.
        EXPECT_TRUE(first.IsInhibited());
        EXPECT_FALSE(first.IsHeld());
    }
    spdlog::default_logger()->sinks().pop_back();
    int lines = 0;
    for (const auto& line : sink->last_formatted())
        if (line.find("screen saver cannot be held off") != std::string::npos) ++lines;
    // Five requests failed (two inhibitors in two rounds, then one more), over both interfaces,
    // yet they share one line.
    EXPECT_EQ(lines, 1);
}

TEST_F(IdleInhibitorTest, TheScreenSaverIsInhibitedOnceAndReleasedWithItsCookie) {
    auto saver = Serve(FakeIdleService::Kind::ScreenSaver);
    IdleInhibitor inhibitor(Reason, IdleInhibitor::Interface::ScreenSaver);
    std::vector<bool> held;
    QObject::connect(&inhibitor, &IdleInhibitor::heldChanged, [&](bool value) { held.push_back(value); });

    inhibitor.SetInhibited(true);
    inhibitor.SetInhibited(true);  // asked again while the answer is on its way
    ASSERT_TRUE(WaitFor([&] { return inhibitor.IsHeld(); }, 5s));
    inhibitor.SetInhibited(true);  // and once held
    inhibitor.SetInhibited(false);
    // Checked without a wait: the hold ends with the call, before the service has recorded the
    // release.
    EXPECT_FALSE(inhibitor.IsHeld());
    ASSERT_TRUE(WaitCalls(*saver, 2));
    // Three requests to inhibit make one call.
    EXPECT_EQ(saver->Calls(), (std::vector<QString>{"inhibit " + QCoreApplication::applicationName() + " " + Reason + " -> 41",
                                                    "release 41"}));
    EXPECT_EQ(held, (std::vector<bool>{true, false}));

    // Again, then the inhibitor goes away while holding.
    {
        IdleInhibitor again(Reason, IdleInhibitor::Interface::ScreenSaver);
        again.SetInhibited(true);
        ASSERT_TRUE(WaitFor([&] { return again.IsHeld(); }, 5s));
    }
    ASSERT_TRUE(WaitCalls(*saver, 4));
    EXPECT_EQ(saver->Calls().back(), "release 42");
    EXPECT_FALSE(saver->IsInhibited());
}

TEST_F(IdleInhibitorTest, AReleaseBeforeTheAnswerReleasesWhatTheAnswerGrants) {
    auto saver = Serve(FakeIdleService::Kind::ScreenSaver);
    {
        IdleInhibitor paused(Reason, IdleInhibitor::Interface::ScreenSaver);
        paused.SetInhibited(true);
        paused.SetInhibited(false);
        ASSERT_TRUE(WaitCalls(*saver, 2));
        // The cookie is known only from the answer, so this release can be sent only once the
        // answer has come.
        EXPECT_EQ(saver->Calls()[1], "release 41");
        EXPECT_FALSE(paused.IsHeld());
    }
    {
        // Gone before the answer: what the answer grants is still released.
        IdleInhibitor closed(Reason, IdleInhibitor::Interface::ScreenSaver);
        closed.SetInhibited(true);
    }
    // Two calls from the first inhibitor and two from this one.
    ASSERT_TRUE(WaitCalls(*saver, 4));
    EXPECT_EQ(saver->Calls()[3], "release 42");
    EXPECT_FALSE(saver->IsInhibited());
}

TEST_F(IdleInhibitorTest, ThePortalInhibitsIdleAndClosesItsRequest) {
    auto portal = Serve(FakeIdleService::Kind::Portal);
    IdleInhibitor inhibitor(Reason, IdleInhibitor::Interface::Portal);
    inhibitor.SetInhibited(true);
    ASSERT_TRUE(WaitFor([&] { return inhibitor.IsHeld(); }, 5s));
    EXPECT_TRUE(portal->IsInhibited());
    inhibitor.SetInhibited(false);
    // The portal grants a request object instead of a cookie, so letting go is a close of that
    // object.
    ASSERT_TRUE(WaitCalls(*portal, 2));
    // Flag 8 is idle; the request the answer named is closed.
    EXPECT_EQ(portal->Calls(), (std::vector<QString>{"portal '' 8 " + Reason, "close t41"}));
    EXPECT_FALSE(portal->IsInhibited());
}

}  // namespace
}  // namespace rz::platform::test
