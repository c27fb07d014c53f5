/*
 * Drives the save run of the base view model through a subclass that logs each save and can hold
 * the chat save or make it fail. Initialize calls mark kinds as opened, CheckSaveServicesAsync
 * saves the marked ones as chat, translate, audio, draw, and a mark goes once its save has come
 * through. The tasks start on the call, so the tests look at isReady() to tell a finished run from
 * one that is still waiting.
 */
#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <stdexcept>
#include <string>

#include "AiTestSupport.h"
#include "app/settings/ai/AISettingsViewModelBase.h"

namespace rz::app::ai {
namespace {

// A save that waits on a gate stays under way until the gate opens.
class Gate : public QObject {
public:
    // Awaited signals resume through the event loop.
    void Open() {
        // The signal is sent only when the name changes, so a gate can release its waiters once; a
        // second Open() would send nothing.
        setObjectName(QStringLiteral("open"));
        // Several turns let the chain finish: the held save, then the run around it, then a caller
        // waiting for that run.
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    }
};

// Records the order of saves; a save can be made to wait on a gate or to fail.
class RecordingPage : public AISettingsViewModelBase {
public:
    // One word and a space per save, so a single comparison shows both the order and the number of
    // saves.
    std::string saved;
    // Not owned. It is read when a chat save starts, so setting it to null later does not free a
    // save that is already waiting.
    Gate* chatGate = nullptr;
    bool failChat = false;

    bool ChatMarked() const { return _shouldSaveChatServices; }
    bool DrawMarked() const { return _shouldSaveDrawServices; }

protected:
    QCoro::Task<> SaveChatServicesAsync() override {
        if (chatGate) co_await qCoro(static_cast<QObject*>(chatGate), &QObject::objectNameChanged);
        // Thrown before the log entry and the base call, so a failed save leaves no word in the
        // log and the chat mark stays set.
        if (failChat) throw std::runtime_error("disk full");
        saved += "chat ";
        co_await AISettingsViewModelBase::SaveChatServicesAsync();
    }
    QCoro::Task<> SaveTranslateServicesAsync() override {
        saved += "translate ";
        co_await AISettingsViewModelBase::SaveTranslateServicesAsync();
    }
    QCoro::Task<> SaveAudioServicesAsync() override {
        saved += "audio ";
        co_await AISettingsViewModelBase::SaveAudioServicesAsync();
    }
    QCoro::Task<> SaveDrawServicesAsync() override {
        saved += "draw ";
        co_await AISettingsViewModelBase::SaveDrawServicesAsync();
    }
};

TEST(AISettingsViewModelBase, SavesEveryOpenedKindOnceInItsOrder) {
    RecordingPage page;
    auto nothing = page.CheckSaveServicesAsync();
    EXPECT_TRUE(nothing.isReady());
    EXPECT_EQ(page.saved, "");

    // Opened as draw, audio, chat, chat, translate: the log must show the fixed order, not the
    // order of opening, and chat only once.
    page.InitializeDrawServicesAsync();
    page.InitializeAudioServicesAsync();
    page.InitializeChatServicesAsync();
    page.InitializeChatServicesAsync();
    page.InitializeTranslateServicesAsync();
    auto first = page.CheckSaveServicesAsync();
    ASSERT_TRUE(first.isReady());
    EXPECT_EQ(page.saved, "chat translate audio draw ");
    EXPECT_FALSE(page.ChatMarked());
    EXPECT_FALSE(page.DrawMarked());

    auto second = page.CheckSaveServicesAsync();
    EXPECT_TRUE(second.isReady());
    EXPECT_EQ(page.saved, "chat translate audio draw ");
}

TEST(AISettingsViewModelBase, ACallDuringARunWaitsForItAndSavesNothing) {
    // The gate needs the event loop, unlike the test above, whose saves finish without suspending.
    test::EnsureApplication();
    RecordingPage page;
    Gate gate;
    page.chatGate = &gate;
    page.InitializeChatServicesAsync();
    // Runs up to the gate inside the chat save and returns unfinished, which leaves the page in
    // its saving state for the next call.
    auto running = page.CheckSaveServicesAsync();
    ASSERT_FALSE(running.isReady());
    EXPECT_TRUE(page.IsSaving());

    auto waiting = page.CheckSaveServicesAsync();
    EXPECT_FALSE(waiting.isReady());
    page.InitializeChatServicesAsync();  // after the run read the chat mark
    page.InitializeDrawServicesAsync();  // before the run reads the draw mark

    page.chatGate = nullptr;
    gate.Open();
    EXPECT_TRUE(running.isReady());
    EXPECT_TRUE(waiting.isReady());
    EXPECT_FALSE(page.IsSaving());
    // Chat is saved once although it was marked again, and draw is saved by the same run because
    // its mark was set before the run got to it. The waiting call adds no word.
    EXPECT_EQ(page.saved, "chat draw ");
    EXPECT_FALSE(page.ChatMarked()) << "the chat save cleared the mark set while it waited";
}

TEST(AISettingsViewModelBase, AFailedSaveEndsTheRunForEveryCaller) {
    test::EnsureApplication();
    RecordingPage page;
    Gate gate;
    page.chatGate = &gate;
    page.failChat = true;
    page.InitializeChatServicesAsync();
    page.InitializeDrawServicesAsync();
    auto failing = page.CheckSaveServicesAsync();
    // Made while the first run is held, so this call waits for that run instead of starting its
    // own.
    auto waiting = page.CheckSaveServicesAsync();
    ASSERT_FALSE(waiting.isReady());

    gate.Open();
    ASSERT_TRUE(failing.isReady());
    std::string failure;
    // The lambda object is gone at the end of this statement, so the body must finish without
    // suspending to keep its reference captures valid. It does, because the task it awaits was
    // just asserted to be ready.
    auto observe = [&]() -> QCoro::Task<> {
        try {
            co_await failing;
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
    }();
    EXPECT_TRUE(observe.isReady());
    EXPECT_EQ(failure, "disk full") << "the failure reaches the caller whose run failed";
    EXPECT_TRUE(waiting.isReady()) << "a caller waiting on the failed run is released";
    EXPECT_FALSE(page.IsSaving());
    EXPECT_TRUE(page.ChatMarked());

    page.chatGate = nullptr;
    page.failChat = false;
    // The failure ended the run before draw, so both marks are still set and the retry logs "chat
    // " and then "draw ".
    auto retry = page.CheckSaveServicesAsync();
    EXPECT_TRUE(retry.isReady()) << "a later call runs the saves instead of waiting forever";
    EXPECT_EQ(page.saved, "chat draw ");
}

}  // namespace
}  // namespace rz::app::ai
