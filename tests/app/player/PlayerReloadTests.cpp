// Reloading the current item after a failed load, for every kind of source, and the reason of a
// failure in the error text.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PlayerTestSupport.h"
#include "app/player/LoadFailureReason.h"
#include "app/common/ResourceToolkit.h"
#include "app/sources/smb/SmbMediaSourceResolver.h"
#include "support/Gate.h"
#include "support/LoopbackServer.h"
#include "support/SilentListener.h"
#include "support/TempHome.h"

namespace rz::app::test {
namespace {

using Reason = LoadFailureReason;
using Kind = LoadFailureReason::Kind;

TEST(LoadFailureReasonTest, ReadsTheReasonFromLogLines) {
    struct Case {
        const char* Line;
        std::optional<Reason> Expected;
    } cases[] = {
        {"[MPV] Log message: error - tcp: Connection to tcp://127.0.0.1:8096 failed: Connection refused",
         Reason{Kind::ConnectionRefused}},
        {"[MPV] Opening a rzsmb stream failed: Cannot connect to the SMB server nas: Cannot connect to nas port 445: "
         "Connection refused",
         Reason{Kind::ConnectionRefused}},
        {"[MPV] Log message: warn - http: HTTP error 401 Unauthorized", Reason{Kind::SignInRefused, 401}},
        {"[MPV] Log message: warn - http: HTTP error 403 Forbidden", Reason{Kind::SignInRefused, 403}},
        {"[MPV] Log message: warn - http: HTTP error 503 Service Unavailable", Reason{Kind::HttpStatus, 503}},
        {"[MPV] Opening a rzsmb stream failed: Session setup failed: STATUS_LOGON_FAILURE (0xC000006D)",
         Reason{Kind::SignInRefused}},
        {"[MPV] Log message: error - Cannot open file '/media/a.mkv': No such file or directory", Reason{Kind::FileNotFound}},
        {"[MPV] Opening a rzsmb stream failed: Create failed: STATUS_OBJECT_NAME_NOT_FOUND (0xC0000034)",
         Reason{Kind::FileNotFound}},
        // A server that closes or drops the connection while the file opens.
        {"[MPV] Opening a rzsmb stream failed: Cannot connect to the SMB server nas: The server closed the connection",
         Reason{Kind::ConnectionLost}},
        {"[MPV] Opening a rzsmb stream failed: Login to the SMB server nas failed: STATUS_INVALID_SMB", Reason{Kind::ConnectionLost}},
        {"[MPV] Opening a rzsmb stream failed: Cannot open the share Media: STATUS_NETWORK_NAME_DELETED",
         Reason{Kind::ConnectionLost}},
        {"[MPV] Opening a rzsmb stream failed: Cannot connect to the SMB server nas: Receiving from the server failed: "
         "Connection reset by peer",
         Reason{Kind::ConnectionLost}},
        // A server that takes the connection and answers nothing.
        {"[MPV] Opening a rzsmb stream failed: Cannot connect to the SMB server nas: The server did not answer the SMB2 "
         "negotiation in time",
         Reason{Kind::TimedOut}},
        // Lines that name no reason of a failed load.
        {"[MPV] Log message: error - Failed to open http://127.0.0.1:8096/a.mkv.", std::nullopt},
        {"[MPV] Log message: warn - No such file or directory", std::nullopt},
        {"[MPV] Log message: warn - http: HTTP error 4011", std::nullopt},
        {"[MPV] Log message: info - HTTP error 200 is not an error", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Reason::FromLogLine(c.Line), c.Expected) << c.Line;
}

// A port on which nothing listens, until a server is started on it.
int FreePort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t size = sizeof(address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(s);
    return ntohs(address.sin_port);
}

// Serves one clip on 127.0.0.1; refuses the sign-in (401) while `refuse` is set.
class ClipServer {
public:
    ClipServer(int port, const std::filesystem::path& clip, bool refuse) : _refuse(refuse) {
        std::ifstream in(clip, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        _clip = bytes.str();
        _server.Get("/clip.mkv", [this](const httplib::Request&, httplib::Response& res) {
            if (_refuse) {
                // As a WebDAV server with Basic authentication answers.
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"dav\"");
                return;
            }
            res.set_content(_clip, "video/x-matroska");
        });
        rz::test::StartLoopback(_server, _thread, "clip", {.Port = port});
    }
    ~ClipServer() {
        _server.stop();
        _thread.join();
    }
    void Accept() { _refuse = false; }

private:
    httplib::Server _server;
    std::string _clip;
    std::atomic<bool> _refuse;
    std::thread _thread;
};

bool WaitPlaying(PlayerViewModel& vm, const std::string& name) {
    return WaitFor([&] {
        auto* p = vm.Player();
        return p && p->IsPlaybackInitialized() && p->IsPlaying() && !vm.IsConnecting() && vm.Title().toStdString() == name &&
               vm.ErrorMessage().isEmpty();
    });
}

// The file cannot be had until the test makes it available; then the overlay's reload plays it. The
// error names the reason, which only the log had.
TEST(PlayerReloadTest, ReloadPlaysTheItemOnceItCanBeHad) {
    rz::test::TempHome home;
    const auto clip = PlayerFixtures::Get().Long1;
    struct Case {
        const char* Name;
        ConnectorType Type;
        QString Reason;
        // Returns the address of the item, which cannot be loaded yet, and the step that makes it available.
        std::function<std::string(std::function<void()>& makeAvailable)> Prepare;
    };
    std::unique_ptr<ClipServer> server;
    const std::vector<Case> cases = {
        {"MissingLocalFile", ConnectorType::Local, ResourceToolkit::Text(StringNames::MpvFailureFileNotFound),
         [&](std::function<void()>& makeAvailable) {
             auto path = home.Path() / "clip.mkv";
             makeAvailable = [=] { std::filesystem::copy_file(clip, path); };
             return path.string();
         }},
        {"ServerDown", ConnectorType::WebDav, ResourceToolkit::Text(StringNames::MpvFailureConnectionRefused),
         [&](std::function<void()>& makeAvailable) {
             int port = FreePort();
             makeAvailable = [&, port] { server = std::make_unique<ClipServer>(port, clip, false); };
             return "http://127.0.0.1:" + std::to_string(port) + "/clip.mkv";
         }},
        {"SignInRefused", ConnectorType::WebDav, ResourceToolkit::Format(StringNames::MpvFailureSignInRefusedHttp, {"401"}),
         [&](std::function<void()>& makeAvailable) {
             int port = FreePort();
             server = std::make_unique<ClipServer>(port, clip, true);
             makeAvailable = [&] { server->Accept(); };
             return "http://127.0.0.1:" + std::to_string(port) + "/clip.mkv";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PlayerHarness h;
        std::function<void()> makeAvailable;
        auto snapshot = h.Snapshot(c.Prepare(makeAvailable));
        snapshot->Type = c.Type;
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(snapshot));
        ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }, 15s));
        auto message = h.ViewModel->ErrorMessage();
        EXPECT_TRUE(message.endsWith(" " + c.Reason)) << message.toStdString();
        // A user reads the message before asking again (a reload asked for at once is
        // ReloadAskedBeforeTheFailedLoadEndedPlays).
        const auto readAt = std::chrono::steady_clock::now() + 500ms;
        WaitFor([&] { return std::chrono::steady_clock::now() >= readAt; }, 2s);

        makeAvailable();
        h.ViewModel->ReloadCurrentSourceCommand()->execute();
        ASSERT_TRUE(WaitPlaying(*h.ViewModel, "clip")) << h.ViewModel->ErrorMessage().toStdString();
        h.ViewModel->Close();
        ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }));
        server.reset();
    }
}

// The failed load's end is read after the log line its message came from, and a loaded machine reads
// it a moment later: a reload asked for at once still plays (that end is the failed load's). The
// client's event thread is held between the two until the reload was asked for.
TEST(PlayerReloadTest, ReloadAskedBeforeTheFailedLoadEndedPlays) {
    rz::test::TempHome home;
    const int port = FreePort();
    std::unique_ptr<ClipServer> server;
    PlayerHarness h;
    auto snapshot = h.Snapshot("http://127.0.0.1:" + std::to_string(port) + "/clip.mkv");
    snapshot->Type = ConnectorType::WebDav;
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(snapshot));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }, 15s));
    auto client = h.ViewModel->Client();
    ASSERT_TRUE(client);

    rz::test::Gate gate;
    std::atomic<bool> armed{false};
    // The next load's first error is held on the event thread, after the view model heard of it and
    // before the load's end.
    const int loading = client->ReachFileLoading.Subscribe([&] { armed = true; });
    const int held = client->ErrorOccurred.Subscribe([&](mpv::MpvError, std::int64_t) {
        if (armed.exchange(false)) gate.Wait();
    });
    h.ViewModel->ReloadCurrentSourceCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }, 15s));

    server = std::make_unique<ClipServer>(port, PlayerFixtures::Get().Long1, false);
    h.ViewModel->ReloadCurrentSourceCommand()->execute();
    gate.Open();
    EXPECT_TRUE(WaitPlaying(*h.ViewModel, "clip")) << h.ViewModel->ErrorMessage().toStdString();
    client->ErrorOccurred.Unsubscribe(held);
    client->ReachFileLoading.Unsubscribe(loading);
    h.ViewModel->Close();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }));
}

// The error of a load that failed reaches the view model through the UI thread's queue: one that
// comes after the user opened the item again (its file's end, behind the log line the failure was
// read from) is the replaced load's, and the item now opening plays with no error over it.
TEST(PlayerReloadTest, AnErrorOfTheReplacedLoadDoesNotStandOverTheReload) {
    rz::test::TempHome home;
    const auto path = home.Path() / "clip.mkv";
    PlayerHarness h;
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(path.string())));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }, 15s));
    std::filesystem::copy_file(PlayerFixtures::Get().Long1, path);
    auto client = h.ViewModel->Client();
    ASSERT_TRUE(client);
    // Raised before the reload, handled after it began.
    client->RaiseErrorOccurred(mpv::MpvError::LoadingFailed);
    h.ViewModel->ReloadCurrentSourceCommand()->execute();
    ASSERT_TRUE(WaitPlaying(*h.ViewModel, "clip")) << h.ViewModel->ErrorMessage().toStdString();
    h.ViewModel->Close();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }));
}

// Accepts every connection on 127.0.0.1 and closes it at once, as a server that is going down does.
class ClosingServer {
public:
    ClosingServer() {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (_socket < 0 || ::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(_socket, 8) != 0)
            throw std::runtime_error("the closing server could not listen on 127.0.0.1");
        socklen_t size = sizeof(address);
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &size);
        Port = ntohs(address.sin_port);
        _thread = std::thread([this] {
            while (!_stop) {
                pollfd ready{_socket, POLLIN, 0};
                if (::poll(&ready, 1, 50) > 0) {
                    int client = ::accept(_socket, nullptr, nullptr);
                    if (client >= 0) ::close(client);
                }
            }
        });
    }
    ~ClosingServer() {
        _stop = true;
        _thread.join();
        ::close(_socket);
    }
    int Port = 0;

private:
    int _socket = -1;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// A file of a share that no desktop mount serves is read through the stream protocol its resolver
// readies on the player's client. A share whose server is not there, closes the connection while
// the file opens, or answers nothing: the error says what the log says, as the files pages do.
TEST(PlayerReloadTest, AShareServerThatFailsTheOpeningIsNamed) {
    rz::test::TempHome home;
    ClosingServer closing;
    rz::test::SilentListener silent;
    const struct {
        const char* Name;
        int Port;
        StringNames Reason;
    } cases[] = {
        {"is not there", FreePort(), StringNames::MpvFailureConnectionRefused},
        {"closes the connection", closing.Port, StringNames::MpvFailureConnectionLost},
        {"answers nothing", silent.Port(), StringNames::FailureTimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PlayerHarness h;
        h.Services.CreateSourceResolver = [&](const MediaSnapshotPtr& s) {
            return std::make_shared<SmbMediaSourceResolver>(s, ResolverEnvironment::Current(), home.Path() / "no-mounts",
                                                            home.Path() / "no-gvfs");
        };
        h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
        auto snapshot = h.Snapshot("clip.mkv");
        snapshot->Type = ConnectorType::Smb;
        snapshot->Path = "Videos\\clip.mkv";
        snapshot->Config.DetailJson = R"({"IP":"127.0.0.1:)" + std::to_string(c.Port) + R"(","UserName":"u","Password":"p"})";
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(snapshot));
        ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }, 20s));
        EXPECT_EQ(h.ViewModel->ErrorMessage(), ResourceToolkit::Text(StringNames::MpvErrorLoadingFailed) + " " +
                                                   ResourceToolkit::Text(c.Reason));
    }
}

// A local "video" that is a hostile playlist: the player says why in a sentence of its own (or, for
// an entry that is missing, libmpv's reason), loads nothing more behind it, and the user leaves as
// from any failed file: Escape, then closing the player.
TEST(PlayerPlaylistTest, AHostilePlaylistIsToldOnceAndLeftAtOnce) {
    rz::test::TempHome home;
    const auto at = [&](const std::string& name) { return home.Path() / name; };
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(at(name), std::ios::binary | std::ios::trunc) << text;
        return at(name);
    };
    std::string missing = "#EXTM3U\n";
    for (int i = 0; i < 100000; ++i) missing += at("gone-" + std::to_string(i) + ".mkv").string() + "\n";
    ASSERT_EQ(::mkfifo(at("pipe.mkv").c_str(), 0600), 0);
    const struct {
        const char* Name;
        std::filesystem::path File;
        QString Message;
    } cases[] = {
        {"100,000 entries", write("long.mkv", missing), ResourceToolkit::Text(StringNames::MpvErrorPlaylistTooLong)},
        {"a list naming itself", write("self.mkv", "#EXTM3U\n" + at("self.mkv").string() + "\n"),
         ResourceToolkit::Text(StringNames::MpvErrorPlaylistNamesItself)},
        {"a pipe", write("pipe-list.mkv", "#EXTM3U\n" + at("pipe.mkv").string() + "\n"),
         ResourceToolkit::Text(StringNames::MpvErrorPlaylistEntryRefused)},
        {"missing files", write("missing.mkv", "#EXTM3U\n" + at("a.mkv").string() + "\n" + at("b.mkv").string() + "\n"),
         ResourceToolkit::Text(StringNames::MpvErrorLoadingFailed) + " " +
             ResourceToolkit::Text(StringNames::MpvFailureFileNotFound)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PlayerHarness h;
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(c.File)));
        ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }, 15s));
        EXPECT_EQ(h.ViewModel->ErrorMessage(), c.Message);
        // What would load behind the error has its time to (and would replace the message).
        const auto settled = std::chrono::steady_clock::now() + 500ms;
        WaitFor([&] { return std::chrono::steady_clock::now() >= settled; }, 2s);
        EXPECT_EQ(h.ViewModel->ErrorMessage(), c.Message);
        EXPECT_FALSE(h.ViewModel->Player()->IsLoading());
        h.ViewModel->BackToDefaultModeCommand()->execute();
        const auto closing = std::chrono::steady_clock::now();
        h.ViewModel->Close();
        ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }, 10s));
        EXPECT_LT(std::chrono::steady_clock::now() - closing, 5s);
    }
}

}  // namespace
}  // namespace rz::app::test
