#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "PlayerTestSupport.h"
#include "app/shell/SettingsToolkit.h"
#include "app/player/ExternalPlayerViewModel.h"
#include "app/player/MpvIpcClient.h"
#include "support/TempHome.h"

namespace rz::app::test {
namespace {

using Clock = std::chrono::steady_clock;

// A scripted IPC server on a Unix socket: for every request line it calls the script with the
// request and a writer for raw text.
class FakeIpcServer {
public:
    using Script = std::function<void(const nlohmann::json& request, const std::function<void(const std::string&)>& write)>;

    FakeIpcServer(std::string path, Script script) : _path(std::move(path)), _script(std::move(script)) {
        _listen = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, _path.c_str());
        ::unlink(_path.c_str());
        if (::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(_listen, 1) != 0)
            throw std::runtime_error("bind failed");
        _thread = std::thread([this] { Serve(); });
    }
    ~FakeIpcServer() {
        ::shutdown(_listen, SHUT_RDWR);
        ::close(_listen);
        if (_client >= 0) ::shutdown(_client, SHUT_RDWR);
        _thread.join();
        if (_client >= 0) ::close(_client);
        ::unlink(_path.c_str());
    }
    void CloseClient() { ::shutdown(_client, SHUT_RDWR); }

private:
    void Serve() {
        _client = ::accept(_listen, nullptr, nullptr);
        if (_client < 0) return;
        std::string buffer;
        char chunk[1024];
        while (true) {
            ssize_t n = ::recv(_client, chunk, sizeof(chunk), 0);
            if (n <= 0) return;
            buffer.append(chunk, n);
            size_t end;
            while ((end = buffer.find('\n')) != std::string::npos) {
                auto request = nlohmann::json::parse(buffer.substr(0, end));
                buffer.erase(0, end + 1);
                _script(request, [this](const std::string& text) { ::send(_client, text.data(), text.size(), MSG_NOSIGNAL); });
            }
        }
    }

    std::string _path;
    Script _script;
    int _listen = -1;
    std::atomic<int> _client{-1};
    std::thread _thread;
};

std::string Reply(const nlohmann::json& request, const nlohmann::json& data) {
    return nlohmann::json{{"request_id", request["request_id"]}, {"error", "success"}, {"data", data}}.dump() + "\n";
}

class MpvIpcClientTest : public ::testing::Test {
protected:
    rz::test::TempDir dir;
    std::string path = (dir.Path() / "mpvsocket0").string();
};

TEST_F(MpvIpcClientTest, SkipsEventsAndStaleRepliesUntilItsOwnReply) {
    FakeIpcServer server(path, [](const nlohmann::json& request, const auto& write) {
        write("{\"event\":\"playback-restart\"}\n");
        write(nlohmann::json{{"request_id", 999}, {"error", "success"}, {"data", 1}}.dump() + "\n");
        std::string reply = Reply(request, request["command"][1] == "time-pos" ? 12.5 : 300.0);
        write(reply.substr(0, 10));  // split across writes
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        write(reply.substr(10) + "{\"event\":\"seek\"}\n");
    });
    MpvIpcClient client;
    ASSERT_TRUE(client.Connect(path, Clock::now() + std::chrono::seconds(2)));
    EXPECT_DOUBLE_EQ(client.Request({"get_property", "time-pos"}, std::chrono::seconds(2)).get<double>(), 12.5);
    EXPECT_DOUBLE_EQ(client.Request({"get_property", "duration"}, std::chrono::seconds(2)).get<double>(), 300.0);
}

TEST_F(MpvIpcClientTest, SlowAnswerTimesOutAndIsSkippedLater) {
    std::atomic<int> calls{0};
    FakeIpcServer server(path, [&](const nlohmann::json& request, const auto& write) {
        if (++calls == 1) std::this_thread::sleep_for(std::chrono::milliseconds(400));
        write(Reply(request, calls.load()));
    });
    MpvIpcClient client;
    ASSERT_TRUE(client.Connect(path, Clock::now() + std::chrono::seconds(2)));
    EXPECT_THROW(client.Request({"get_property", "a"}, std::chrono::milliseconds(100)), std::runtime_error);
    // The late reply to the first request is not taken for the second.
    EXPECT_EQ(client.Request({"get_property", "b"}, std::chrono::seconds(2)).get<int>(), 2);
}

TEST_F(MpvIpcClientTest, ServerThatNeverBindsFailsAtTheDeadline) {
    MpvIpcClient client;
    auto started = Clock::now();
    EXPECT_FALSE(client.Connect(path, started + std::chrono::milliseconds(600)));
    auto waited = Clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(600));
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_THROW(client.Request({"get_property", "a"}, std::chrono::milliseconds(100)), std::runtime_error);
}

TEST_F(MpvIpcClientTest, ServerThatBindsLateIsReached) {
    MpvIpcClient client;
    std::unique_ptr<FakeIpcServer> server;
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        server = std::make_unique<FakeIpcServer>(path, [](const nlohmann::json& r, const auto& write) { write(Reply(r, "ok")); });
    });
    bool connected = client.Connect(path, Clock::now() + std::chrono::seconds(3));
    late.join();
    ASSERT_TRUE(connected);
    EXPECT_EQ(client.Request({"get_property", "x"}, std::chrono::seconds(2)).get<std::string>(), "ok");
}

TEST_F(MpvIpcClientTest, ClosedConnectionAndErrorReplies) {
    FakeIpcServer server(path, [](const nlohmann::json& request, const auto& write) {
        if (request["command"][0] == "bad")
            write(nlohmann::json{{"request_id", request["request_id"]}, {"error", "property not found"}}.dump() + "\n");
    });
    MpvIpcClient client;
    ASSERT_TRUE(client.Connect(path, Clock::now() + std::chrono::seconds(2)));
    EXPECT_THROW(client.Request({"bad"}, std::chrono::seconds(2)), std::runtime_error);
    server.CloseClient();
    EXPECT_THROW(client.Request({"get_property", "x"}, std::chrono::seconds(2)), std::runtime_error);
}

TEST(ExternalPlayerTest, ArgumentsCarryNoSecretsAndNoFile) {
    auto args = ExternalPlayerViewModel::BuildArguments("/run/user/1/rarezorurozo/mpvsocket3", "A \"quoted\", title", {});
    EXPECT_NE(std::find(args.begin(), args.end(), "--input-ipc-server=/run/user/1/rarezorurozo/mpvsocket3"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "--title=A \"quoted\", title"), args.end());
    for (const auto& a : args) {
        EXPECT_EQ(a.find("http-header"), std::string::npos);
        EXPECT_EQ(a.find("proxy"), std::string::npos);
        EXPECT_EQ(a.rfind("--", 0), 0u) << a;  // options only; the file goes over IPC
    }
    auto folder = ExternalPlayerViewModel::RuntimeFolder();
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

// Debian's mpv plays a fixture clip; progress is reported while it plays and once more when mpv exits.
TEST(ExternalPlayerTest, PlaysInRealMpvAndReportsProgress) {
    rz::test::TempHome home;
    const auto& f = PlayerFixtures::Get();
    auto reports = std::make_shared<std::vector<HistoryReport>>();
    std::shared_ptr<LocalFileResolver> source;
    std::vector<std::string> errors;
    bool removed = false;
    ExternalPlayerServices services;
    services.ExtraArguments = {"--vo=null", "--ao=null", "--force-window=no", "--no-terminal"};
    services.PollInterval = std::chrono::milliseconds(300);
    services.CreateSourceResolver = [&](const MediaSnapshotPtr& s) {
        source = std::make_shared<LocalFileResolver>(*s->Path);
        return source;
    };
    services.CreateHistoryResolver = [&](const MediaSnapshotPtr& s, const auto&) {
        return std::make_shared<FakeHistoryResolver>(s->Name, reports);
    };
    services.ShowError = [&](const std::string& m) { errors.push_back(m); };
    services.Removed = [&](ExternalPlayerViewModel*) { removed = true; };
    ExternalPlayerViewModel player(services);
    auto snapshot = std::make_shared<MediaSnapshot>();
    snapshot->Path = f.Long1.string();
    snapshot->Name = "first";
    auto task = player.InitializeAsync(snapshot);
    ASSERT_TRUE(WaitFor([&] { return reports->size() >= 2 || !errors.empty(); }, std::chrono::seconds(15)))
        << (errors.empty() ? "" : errors.front());
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(reports->front().IsExiting);
    EXPECT_NEAR(reports->front().Duration, 8, 0.3);
    player.Close();
    ASSERT_TRUE(WaitFor([&] { return removed; }, std::chrono::seconds(5)));
    ASSERT_TRUE(WaitFor([&] { return reports->back().IsExiting; }, std::chrono::seconds(2)));
}

// A missing executable reports an error and disposes the player without crashing inside the
// process's own error signal.
TEST(ExternalPlayerTest, MissingExecutableIsReportedAndDisposed) {
    rz::test::TempHome home;
    SettingsToolkit::WriteLocalSetting(SettingNames::ExternalMpvPath, (home.Path() / "no-such-mpv").string());
    const auto& f = PlayerFixtures::Get();
    std::vector<std::string> errors;
    bool removed = false;
    ExternalPlayerServices services;
    services.CreateSourceResolver = [&](const MediaSnapshotPtr& s) { return std::make_shared<LocalFileResolver>(*s->Path); };
    services.CreateHistoryResolver = [&](const MediaSnapshotPtr& s, const auto&) {
        return std::make_shared<FakeHistoryResolver>(s->Name, std::make_shared<std::vector<HistoryReport>>());
    };
    services.ShowError = [&](const std::string& m) { errors.push_back(m); };
    services.Removed = [&](ExternalPlayerViewModel*) { removed = true; };
    ExternalPlayerViewModel player(services);
    auto snapshot = std::make_shared<MediaSnapshot>();
    snapshot->Path = f.Long1.string();
    snapshot->Name = "missing";
    auto task = player.InitializeAsync(snapshot);
    ASSERT_TRUE(WaitFor([&] { return removed; }, std::chrono::seconds(10)));
    EXPECT_FALSE(errors.empty());
    // The opening itself ends too, before the player goes away.
    ASSERT_TRUE(WaitFor([&] { return task.isReady(); }, std::chrono::seconds(20)));
}

}  // namespace
}  // namespace rz::app::test
