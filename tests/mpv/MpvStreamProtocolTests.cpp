#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "MpvFixtures.h"
#include "mpv/MpvClient.h"

namespace rz::mpv {
namespace {

using namespace std::chrono_literals;
using test::MpvFixtures;
using test::WaitFor;

// Serves a byte vector; counts what libmpv asked for.
struct MemoryStats {
    std::atomic<int> Opens{0}, Reads{0}, Seeks{0}, Closes{0};
    std::mutex Mutex;
    std::condition_variable Changed;
    int Blocked = 0, Cancels = 0;  // under Mutex
    std::vector<std::string> Uris;
};

// How a memory stream misbehaves once it reaches its FailAt byte.
enum class Failure { None, Throws, ReturnsError, EndsEarly, WaitsThenReads, BlocksUntilCancelled };

class MemoryStream : public IMpvStream {
public:
    MemoryStream(std::shared_ptr<const std::vector<char>> data, MemoryStats& stats, Failure failure = Failure::None,
                 std::uint64_t failAt = 0)
        : _data(std::move(data)), _stats(stats), _failure(failure), _failAt(failAt) {}
    std::int64_t Read(char* buffer, std::uint64_t size) override {
        ++_stats.Reads;
        if (_failure != Failure::None && _position + size > _failAt) {
            switch (_failure) {
            case Failure::Throws: throw std::runtime_error("the peer went away");
            case Failure::ReturnsError: return -1;
            case Failure::EndsEarly: return 0;
            case Failure::WaitsThenReads:
                _listener(true);
                _listener(false);
                _failure = Failure::None;
                break;
            case Failure::BlocksUntilCancelled: {
                std::unique_lock lock(_stats.Mutex);
                ++_stats.Blocked;
                _stats.Changed.notify_all();
                // Bounded, so a missing cancel fails the test instead of hanging it.
                _stats.Changed.wait_for(lock, 20s, [&] { return _stats.Cancels > 0; });
                return -1;
            }
            case Failure::None: break;
            }
        }
        auto count = std::min<std::uint64_t>(size, _data->size() - _position);
        std::memcpy(buffer, _data->data() + _position, count);
        _position += count;
        return static_cast<std::int64_t>(count);
    }
    std::int64_t Seek(std::int64_t offset) override {
        ++_stats.Seeks;
        if (offset < 0 || static_cast<std::uint64_t>(offset) > _data->size()) return -1;
        _position = static_cast<std::uint64_t>(offset);
        return offset;
    }
    std::int64_t Size() override { return static_cast<std::int64_t>(_data->size()); }
    void Close() override { ++_stats.Closes; }
    void Cancel() override {
        std::lock_guard lock(_stats.Mutex);
        ++_stats.Cancels;
        _stats.Changed.notify_all();
    }
    void SetWaitListener(std::function<void(bool)> listener) override { _listener = std::move(listener); }

private:
    std::shared_ptr<const std::vector<char>> _data;
    MemoryStats& _stats;
    Failure _failure;
    std::uint64_t _failAt;
    std::uint64_t _position = 0;
    std::function<void(bool)> _listener;
};

class MpvStreamProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        client = test::NullOutputClient();
        client->DataNotify.Subscribe([this](const MpvClientNotifyEventArgs& args) {
            if (args.Type == MpvClientNotifyType::PlaybackRestart) ++restarts;
        });
        client->ReachFileEnd.Subscribe([this] {
            Record("end");
            ++ends;
        });
        client->ErrorOccurred.Subscribe([this](MpvError error, std::int64_t) { Record("error:" + core::EnumToText(error)); });
        client->StreamStatusChanged.Subscribe([this](const MpvStreamStatusEventArgs& args) {
            static const char* names[] = {"reading", "waiting", "lost"};
            Record(args.Scheme + ":" + names[static_cast<int>(args.Status)]);
        });
        std::ifstream in(MpvFixtures::Get().Clip4, std::ios::binary);
        clip = std::make_shared<std::vector<char>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_FALSE(clip->empty());
    }
    void TearDown() override { client->DisposeAsync(); }

    // Registers "mem" over the clip; URIs other than mem://clip fail to open.
    void AddMemoryProtocol() {
        client->AddStreamProtocol("mem", [this](const std::string& uri) -> std::unique_ptr<IMpvStream> {
            ++stats.Opens;
            {
                std::lock_guard lock(stats.Mutex);
                stats.Uris.push_back(uri);
            }
            if (uri == "mem://throws") throw std::runtime_error("refused");
            // Half-way through the clip, past what the first reads take.
            const std::uint64_t half = clip->size() / 2;
            if (uri == "mem://fail-throws") return std::make_unique<MemoryStream>(clip, stats, Failure::Throws, half);
            if (uri == "mem://fail-error") return std::make_unique<MemoryStream>(clip, stats, Failure::ReturnsError, half);
            if (uri == "mem://fail-short") return std::make_unique<MemoryStream>(clip, stats, Failure::EndsEarly, half);
            if (uri == "mem://wait") return std::make_unique<MemoryStream>(clip, stats, Failure::WaitsThenReads, half);
            if (uri == "mem://block") return std::make_unique<MemoryStream>(clip, stats, Failure::BlocksUntilCancelled, half);
            if (uri != "mem://clip") return nullptr;
            return std::make_unique<MemoryStream>(clip, stats);
        });
    }

    void Record(const std::string& what) {
        std::lock_guard lock(eventsMutex);
        events.push_back(what);
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(eventsMutex);
        return events;
    }

    std::shared_ptr<MpvClient> client;
    std::shared_ptr<std::vector<char>> clip;
    MemoryStats stats;
    std::mutex eventsMutex;
    std::vector<std::string> events;  // "end" and "error:<MpvError>" in arrival order
    std::atomic<int> restarts{0}, ends{0};
};

TEST_F(MpvStreamProtocolTest, PlaysAndSeeksFromTheRegisteredStream) {
    AddMemoryProtocol();
    client->PlayAsync("mem://clip");
    ASSERT_TRUE(WaitFor([&] { return restarts > 0; }, 5s));
    EXPECT_GT(stats.Reads.load(), 0);
    {
        std::lock_guard lock(stats.Mutex);
        EXPECT_EQ(stats.Uris.front(), "mem://clip");
    }
    auto duration = client->GetDurationAsync();
    ASSERT_TRUE(duration.IsSuccess());
    EXPECT_NEAR(duration.Value(), 4.0, 0.2);

    int before = restarts;
    ASSERT_TRUE(client->SetCurrentPositionAsync(3.0).IsSuccess());
    ASSERT_TRUE(WaitFor([&] { return restarts > before; }, 5s));
    auto position = client->GetCurrentPositionAsync();
    ASSERT_TRUE(position.IsSuccess());
    EXPECT_GE(position.Value(), 2.5);

    ASSERT_TRUE(client->StopAsync().IsSuccess());
    EXPECT_TRUE(WaitFor([&] { return stats.Closes.load() == stats.Opens.load(); }, 5s));
}

TEST_F(MpvStreamProtocolTest, AFailedOpenIsAnErrorBeforeTheEndOfTheFile) {
    AddMemoryProtocol();
    for (const char* uri : {"mem://missing", "mem://throws"}) {
        SCOPED_TRACE(uri);
        {
            std::lock_guard lock(eventsMutex);
            events.clear();
        }
        int endsBefore = ends;
        client->PlayAsync(uri);
        ASSERT_TRUE(WaitFor([&] { return ends > endsBefore; }, 5s));
        EXPECT_EQ(restarts.load(), 0);
        EXPECT_EQ(Events(), (std::vector<std::string>{"error:LoadingFailed", "end"}));
    }
    EXPECT_EQ(stats.Closes.load(), 0);
}

TEST_F(MpvStreamProtocolTest, AFileThatPlaysToItsEndRaisesNoError) {
    AddMemoryProtocol();
    client->PlayAsync("mem://clip");
    ASSERT_TRUE(WaitFor([&] { return restarts > 0; }, 5s));
    ASSERT_TRUE(client->SetCurrentPositionAsync(3.9).IsSuccess());
    ASSERT_TRUE(WaitFor([&] { return ends > 0; }, 10s));
    EXPECT_EQ(Events(), (std::vector<std::string>{"mem:reading", "end"}));
}

// libmpv reads any failure as the end of the file; the client tells the player that the stream was
// lost, once, and the stream's later reads fail without asking it again.
TEST_F(MpvStreamProtocolTest, AFailedReadIsALostStreamNotTheEnd) {
    AddMemoryProtocol();
    for (const char* uri : {"mem://fail-throws", "mem://fail-error", "mem://fail-short"}) {
        SCOPED_TRACE(uri);
        {
            std::lock_guard lock(eventsMutex);
            events.clear();
        }
        int endsBefore = ends;
        client->PlayAsync(uri);
        ASSERT_TRUE(WaitFor([&] { return ends > endsBefore; }, 10s));
        auto got = Events();
        EXPECT_EQ(std::count(got.begin(), got.end(), "mem:lost"), 1);
        EXPECT_EQ(got.front(), "mem:reading");
        EXPECT_EQ(got.back(), "end");
    }
}

TEST_F(MpvStreamProtocolTest, AStreamThatWaitsForItsPeerSaysSoAndPlaysOn) {
    AddMemoryProtocol();
    client->PlayAsync("mem://wait");
    ASSERT_TRUE(WaitFor([&] { return ends > 0; }, 10s));
    EXPECT_EQ(Events(), (std::vector<std::string>{"mem:reading", "mem:waiting", "mem:reading", "end"}));
}

// A read that waits for a peer ends when libmpv stops the file: the stream is cancelled and closed.
TEST_F(MpvStreamProtocolTest, StoppingCancelsAReadThatWaits) {
    AddMemoryProtocol();
    client->PlayAsync("mem://block");
    {
        std::unique_lock lock(stats.Mutex);
        ASSERT_TRUE(stats.Changed.wait_for(lock, 10s, [&] { return stats.Blocked > 0; }));
    }
    ASSERT_TRUE(client->StopAsync().IsSuccess());
    ASSERT_TRUE(WaitFor([&] { return stats.Closes.load() == 1; }, 10s));
    std::lock_guard lock(stats.Mutex);
    EXPECT_GE(stats.Cancels, 1);
    auto got = Events();
    EXPECT_EQ(std::count(got.begin(), got.end(), "mem:lost"), 0);
}

TEST_F(MpvStreamProtocolTest, RegistrationIsCheckedAndOncePerScheme) {
    EXPECT_THROW(client->AddStreamProtocol("", [](const std::string&) { return nullptr; }), std::invalid_argument);
    EXPECT_THROW(client->AddStreamProtocol("mem", nullptr), std::invalid_argument);
    AddMemoryProtocol();
    try {
        AddMemoryProtocol();
        FAIL() << "a second registration of a scheme must throw";
    } catch (const MpvException& error) {
        EXPECT_EQ(error.ErrorCode(), MpvError::InvalidParameter);
    }
    client->DisposeAsync();
    EXPECT_THROW(client->AddStreamProtocol("other", [](const std::string&) { return nullptr; }), MpvException);
}

}  // namespace
}  // namespace rz::mpv
