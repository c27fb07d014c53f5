/*
 * Runs the mpv IPC client and the external player view model against scripted peers and the
 * installed mpv. FakeIpcServer takes mpv's side of the socket and answers request lines from its
 * own thread; RealMpv starts an actual mpv over generated files and loopback servers. FakeMpvTest
 * joins both ideas: a waiting script is the process, and a fake server bound to SocketPath after
 * Start speaks for it. Callbacks in the services record reports, tips and removal, and the tests
 * wait until these show up. Removal can destroy the player inside its own callback, so
 * FakeMpvTest's player may be null after a wait.
 */
#include <atomic>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "FlakyHttpFile.h"
#include "PlayerTestSupport.h"
#include "SubtitleServer.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/sources/smb/SmbMediaSourceResolver.h"
#include "app/player/ExternalPlayerViewModel.h"
#include "app/player/MpvIpcClient.h"
#include "support/CallingOutFiles.h"
#include "support/LoopbackServer.h"
#include "support/PictureBombs.h"
#include "support/SelfSignedCertificate.h"
#include "support/SilentListener.h"
#include "support/TempHome.h"
#include "support/EventDrain.h"
#include "support/ScopedEnv.h"

namespace rz::app::test {
namespace {

using Clock = std::chrono::steady_clock;
using rz::test::ScopedEnv;

// A scripted IPC server on a Unix socket: for every request line it calls the script with the
// request and a writer for raw text (false once the client is gone).
class FakeIpcServer {
public:
    using Script =
        std::function<void(const nlohmann::json& request, const std::function<bool(const std::string&)>& write)>;

    // Binds and listens before the thread starts, so a client can connect as soon as the
    // constructor returns, even if accept has not run yet. The path and its ending null must fit
    // sun_path, which holds 108 bytes on Linux. A socket file left under that name is removed
    // first, because bind fails on an existing one.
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
    // Shutting down the listening socket wakes a thread still blocked in accept, so the join below
    // also ends when no client ever came.
    ~FakeIpcServer() {
        ::shutdown(_listen, SHUT_RDWR);
        ::close(_listen);
        // Wakes a recv or send the thread is blocked in. The descriptor is closed only after the
        // join: closed earlier, its number could be given to another file while Serve still uses
        // it.
        if (_client >= 0) ::shutdown(_client, SHUT_RDWR);
        _thread.join();
        if (_client >= 0) ::close(_client);
        ::unlink(_path.c_str());
    }
    // Shuts the connection down without closing the descriptor. The client sees the end of the
    // stream, Serve gets 0 from recv and returns, and the destructor still owns the close.
    void CloseClient() { ::shutdown(_client, SHUT_RDWR); }

private:
    // Serves one client only: when it leaves, the thread ends and a later connection is not
    // accepted. Scripts run on this thread, one request at a time, so a script that sleeps also
    // delays the requests after it.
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
            // One recv may bring several lines or a part of one. After {"a":1}, a newline and {"b"
            // arrive together, the first object is handled and {"b" stays in the buffer for the
            // next chunk.
            while ((end = buffer.find('\n')) != std::string::npos) {
                auto request = nlohmann::json::parse(buffer.substr(0, end));
                buffer.erase(0, end + 1);
                _script(request, [this](const std::string& text) {
                    // MSG_NOSIGNAL turns a write to a departed client into an error return;
                    // without it SIGPIPE would end the whole test program. On this blocking socket
                    // a short count means that the connection broke off, so it is reported as
                    // false too.
                    return ::send(_client, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
                });
            }
        }
    }

    std::string _path;
    Script _script;
    int _listen = -1;
    // Atomic because the server thread stores it after accept while CloseClient and the destructor
    // read it from the test's thread. It stays -1 until a client has come.
    std::atomic<int> _client{-1};
    std::thread _thread;
};

// Copies the request's id into the reply, by which the client tells its own answer from stale
// ones, and adds the newline that ends an IPC message.
std::string Reply(const nlohmann::json& request, const nlohmann::json& data) {
    return nlohmann::json{{"request_id", request["request_id"]}, {"error", "success"}, {"data", data}}.dump() + "\n";
}

class MpvIpcClientTest : public ::testing::Test {
protected:
    rz::test::TempDir dir;
    // Built from dir, which must therefore be declared first: members are initialized in the order
    // of their declaration.
    std::string path = (dir.Path() / "mpvsocket0").string();
};

TEST_F(MpvIpcClientTest, SkipsEventsAndStaleRepliesUntilItsOwnReply) {
    FakeIpcServer server(path, [](const nlohmann::json& request, const auto& write) {
        // Two lines that are no answer come first: an event without an id, and a successful reply
        // whose id 999 belongs to no request made here. Taking the latter would give 1 instead of
        // 12.5.
        write("{\"event\":\"playback-restart\"}\n");
        write(nlohmann::json{{"request_id", 999}, {"error", "success"}, {"data", 1}}.dump() + "\n");
        std::string reply = Reply(request, request["command"][1] == "time-pos" ? 12.5 : 300.0);
        write(reply.substr(0, 10));  // split across writes
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a slow peer on purpose
        // The rest of the reply and an event share one write, so bytes beyond the first answer may
        // already be buffered when the second request starts. They must be skipped there, not
        // taken for 300.0.
        write(reply.substr(10) + "{\"event\":\"seek\"}\n");
    });
    MpvIpcClient client;
    ASSERT_TRUE(client.Connect(path, Clock::now() + std::chrono::seconds(2)));
    EXPECT_DOUBLE_EQ(client.Request({"get_property", "time-pos"}, std::chrono::seconds(2)).get<double>(), 12.5);
    EXPECT_DOUBLE_EQ(client.Request({"get_property", "duration"}, std::chrono::seconds(2)).get<double>(), 300.0);
}

TEST_F(MpvIpcClientTest, SlowAnswerTimesOutAndIsSkippedLater) {
    // The count doubles as the reply's data, which shows which request an answer belongs to. The
    // first request gives up after 100 ms; at about 400 ms the server sends 1 and then reads the
    // second request and sends 2. A client that took the late reply would return 1.
    std::atomic<int> calls{0};
    FakeIpcServer server(path, [&](const nlohmann::json& request, const auto& write) {
        if (++calls == 1) std::this_thread::sleep_for(std::chrono::milliseconds(400));  // slower than the timeout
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
    // The lower limit shows that Connect keeps trying up to its deadline instead of failing on the
    // first missing socket; the upper one shows that it does not run far past it.
    EXPECT_GE(waited, std::chrono::milliseconds(600));
    EXPECT_LT(waited, std::chrono::seconds(2));
    // A client that did not connect reports that by an exception, as a time-out does, so callers
    // need only one way of handling failure.
    EXPECT_THROW(client.Request({"get_property", "a"}, std::chrono::milliseconds(100)), std::runtime_error);
}

TEST_F(MpvIpcClientTest, ServerThatBindsLateIsReached) {
    MpvIpcClient client;
    // Filled by the late thread and left alone by the test until the join. It is declared after
    // the client and so is destroyed before it.
    std::unique_ptr<FakeIpcServer> server;
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a peer that comes late on purpose
        server = std::make_unique<FakeIpcServer>(path, [](const nlohmann::json& r, const auto& write) { write(Reply(r, "ok")); });
    });
    bool connected = client.Connect(path, Clock::now() + std::chrono::seconds(3));
    // Joined before the assertion: a failing ASSERT returns from the test, and destroying a thread
    // that is still joinable ends the program.
    late.join();
    ASSERT_TRUE(connected);
    EXPECT_EQ(client.Request({"get_property", "x"}, std::chrono::seconds(2)).get<std::string>(), "ok");
}

TEST_F(MpvIpcClientTest, ClosedConnectionAndErrorReplies) {
    FakeIpcServer server(path, [](const nlohmann::json& request, const auto& write) {
        // Only the command bad gets an answer. The last request would otherwise be able to succeed
        // from a reply sent before the connection was closed.
        if (request["command"][0] == "bad")
            write(nlohmann::json{{"request_id", request["request_id"]}, {"error", "property not found"}}.dump() + "\n");
    });
    MpvIpcClient client;
    ASSERT_TRUE(client.Connect(path, Clock::now() + std::chrono::seconds(2)));
    EXPECT_THROW(client.Request({"bad"}, std::chrono::seconds(2)), std::runtime_error);
    server.CloseClient();
    EXPECT_THROW(client.Request({"get_property", "x"}, std::chrono::seconds(2)), std::runtime_error);
}

// What mpv may send is bounded per line, whatever it sends: an endless or overlong line ends the
// connection with an error naming the bound, a flood of events ends at the request's deadline.
TEST_F(MpvIpcClientTest, LinesAreBoundedWhateverTheServerSends) {
    // Taken from the client, so the cases follow a changed limit. The error text 16 MiB is written
    // out in the cases and has to be changed along with it.
    constexpr std::size_t bound = MpvIpcClient::MaxLineBytes;
    using Write = std::function<bool(const std::string&)>;
    struct Case {
        const char* name;
        // The counter is handed in from the loop because a script may be called again for a
        // further request; its unit is the script's own, bytes in the first case and lines in the
        // last.
        std::function<void(const nlohmann::json& request, const Write& write, std::size_t& sent)> script;
        std::chrono::milliseconds timeout;
        std::optional<std::string> error;  // a part of the error's text; none: the reply's data is 7
        bool connectedAfter;
    };
    // Makes an event line of exactly the given number of bytes, newline included. The opening has
    // 31 characters and the ending 3, so event(100) holds 66 letters: 31 + 66 + 3 = 100. Fewer
    // than 34 bytes would make the unsigned subtraction wrap.
    auto event = [](std::size_t bytes) {
        std::string line = "{\"event\":\"log-message\",\"text\":\"";
        line += std::string(bytes - line.size() - 3, 'x');
        return line + "\"}\n";
    };
    const Case cases[] = {
        {"a line that never ends",
         [](const nlohmann::json&, const Write& write, std::size_t& sent) {
             // Sent in pieces of 64 KiB, so the loop notices soon after the client hangs up: write
             // then returns false and the script ends early.
             const std::string piece(64 * 1024, 'x');
             if (!write("{\"event\":\"")) return;
             // Four times the bound at most, then silence: the client must not wait for more.
             while (sent < 4 * bound && write(piece)) sent += piece.size();
         },
         std::chrono::seconds(20), "longer than 16 MiB", false},
        {"one event line past the bound, then the reply",
         [&](const nlohmann::json& request, const Write& write, std::size_t&) {
             // bound + 2 bytes with the newline are bound + 1 without it, one more than allowed.
             // The client is expected to hang up on this line, so the reply behind it must not be
             // reached.
             if (write(event(bound + 2))) write(Reply(request, 7));
         },
         std::chrono::seconds(20), "longer than 16 MiB", false},
        {"an event line at the bound, then the reply",
         [&](const nlohmann::json& request, const Write& write, std::size_t&) {
             // One byte less than the case above: without its newline the line is exactly at the
             // bound and has to be skipped like any other event, so that the reply 7 is found.
             if (write(event(bound + 1))) write(Reply(request, 7));
         },
         std::chrono::seconds(20), std::nullopt, true},
        {"a flood of events and no reply",
         [](const nlohmann::json&, const Write& write, std::size_t& sent) {
             // Each line is short, so the bound on a line does not stop this flood; only the
             // deadline does. At 17 bytes a line the 200,000 lines come to 3.4 million bytes,
             // after which the server is silent.
             const std::string line = "{\"event\":\"seek\"}\n";
             while (sent < 200'000 && write(line)) ++sent;
         },
         std::chrono::milliseconds(300), "did not answer in time", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the server, whose thread writes to it: the server is destroyed first and
        // joins that thread while the counter still exists.
        std::size_t sent = 0;
        FakeIpcServer server(
            path, [&](const nlohmann::json& request, const Write& write) { c.script(request, write, sent); });
        MpvIpcClient client;
        ASSERT_TRUE(client.Connect(path, Clock::now() + std::chrono::seconds(2)));
        std::string error;
        nlohmann::json data;
        try {
            // Errors are caught and kept as text, so that one check below can compare both the
            // failing and the succeeding cases with the table.
            data = client.Request({"get_property", "x"}, c.timeout);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        if (c.error) {
            EXPECT_NE(error.find(*c.error), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(data, 7);
        }
        // A time-out leaves the connection usable, since a late reply can be skipped by its id. An
        // overlong line does not: the client gives the connection up.
        EXPECT_EQ(client.IsConnected(), c.connectedAfter);
        // Closing here makes a pending read or write on the server's side end before its
        // destructor joins the thread.
        client.Close();
    }
}

TEST(ExternalPlayerTest, ArgumentsCarryNoSecretsAndNoFile) {
    auto args = ExternalPlayerViewModel::BuildArguments("/run/user/1/rarezorurozo/mpvsocket3", "A \"quoted\", title", {});
    EXPECT_NE(std::find(args.begin(), args.end(), "--input-ipc-server=/run/user/1/rarezorurozo/mpvsocket3"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "--title=A \"quoted\", title"), args.end());
    for (const auto& a : args) {
        EXPECT_EQ(a.find("http-header"), std::string::npos);
        EXPECT_EQ(a.find("proxy"), std::string::npos);
        // rfind with position 0 looks only at the start, so this asks whether the argument begins
        // with two dashes.
        EXPECT_EQ(a.rfind("--", 0), 0u) << a;  // options only; the file goes over IPC
    }
    auto folder = ExternalPlayerViewModel::RuntimeFolder();
    // Masked with perms::all, so only the nine permission bits are compared; they must be 0700.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

// Uses lstat, which judges a symbolic link itself and not its target, so a link to a private
// folder does not pass as a directory. Owner and mode are both needed: a 0700 folder of another
// user is not ours, and one of ours with 0755 can be read by others.
bool IsPrivateToUs(const std::filesystem::path& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

// The folder of the control sockets is the user's alone, or it is refused; names that another user
// could have made first are never used.
TEST(ExternalPlayerRuntimeFolderTest, IsPrivateOrRefused) {
    namespace fs = std::filesystem;
    // As root the planted folders belong to another user, as another user would make them.
    auto plant = [](const fs::path& folder, fs::perms mode) {
        fs::create_directories(folder);
        fs::permissions(folder, mode);
        // Without root the planted folder stays the tester's own and the refusal rests on its open
        // mode alone; as root its owner is foreign too. Only root may give a folder away, hence
        // the condition.
        if (::geteuid() == 0) { EXPECT_EQ(::chown(folder.c_str(), 65534, 65534), 0); }
    };
    struct Case {
        const char* Name;
        std::function<void(const fs::path& runtime, const fs::path& temp)> Prepare;
        bool UseRuntime;  // XDG_RUNTIME_DIR names `runtime`
        bool Refused;
    };
    const std::vector<Case> cases = {
        {"RuntimeFolder", [](const auto&, const auto&) {}, true, false},
        {"LinkInTheRuntimeFolder",
         [](const fs::path& runtime, const fs::path& temp) {
             // The link's target is an ordinary folder that can be used, so following the link
             // would succeed; the refusal must come from the link itself.
             fs::create_directories(temp / "elsewhere");
             fs::create_directory_symlink(temp / "elsewhere", runtime / "rarezorurozo");
         },
         true, true},
        {"OpenFolderInTheRuntimeFolder",
         [&](const fs::path& runtime, const fs::path&) { plant(runtime / "rarezorurozo", fs::perms::all); }, true, true},
        {"NoRuntimeFolderAndPlantedNames",
         [&](const fs::path&, const fs::path& temp) {
             // Occupies names in the temporary folder before the call. RuntimeFolder is expected
             // to succeed here without using either of them, which the comparison with the earlier
             // paths checks.
             plant(temp / "rarezorurozo", fs::perms::all);
             plant(temp / ("runtime-" + std::string(std::getenv("USER") ? std::getenv("USER") : "root")), fs::perms::all);
         },
         false, false},
        {"RuntimeFolderOpenToOthers",
         [](const fs::path& runtime, const fs::path&) { fs::permissions(runtime, fs::perms::all); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        rz::test::TempDir dir;
        auto runtime = dir.Path() / "run", temp = dir.Path() / "tmp";
        fs::create_directories(runtime);
        fs::create_directories(temp);
        fs::permissions(runtime, fs::perms::owner_all);
        // World-writable with the sticky bit, mode 01777, the usual mode of a shared temporary
        // folder: others may add names there but not remove those of someone else.
        fs::permissions(temp, fs::perms::all | fs::perms::sticky_bit);
        c.Prepare(runtime, temp);
        // Recorded after Prepare and before the call, so it holds the planted names as well. A
        // folder returned by RuntimeFolder must not be among them.
        std::set<fs::path> before;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) before.insert(entry.path());
        // Both variables are set for one case only: each object goes at the end of the loop's
        // turn, also when a refused case leaves by continue.
        ScopedEnv xdg("XDG_RUNTIME_DIR", c.UseRuntime ? runtime.c_str() : nullptr);
        ScopedEnv tmp("TMPDIR", temp.c_str());
        if (c.Refused) {
            EXPECT_ANY_THROW(ExternalPlayerViewModel::RuntimeFolder());
            continue;
        }
        fs::path folder = ExternalPlayerViewModel::RuntimeFolder();
        EXPECT_TRUE(IsPrivateToUs(folder)) << folder;
        EXPECT_FALSE(before.contains(folder)) << folder << " was there before";
        // The exact place is checked only if the runtime folder itself is private. In
        // RuntimeFolderOpenToOthers it has mode 0777, so the test demands a private new folder but
        // leaves open where it is.
        if (c.UseRuntime && IsPrivateToUs(runtime)) { EXPECT_EQ(folder, runtime / "rarezorurozo"); }
        // The same folder serves the next player.
        EXPECT_EQ(ExternalPlayerViewModel::RuntimeFolder(), folder.string());
    }
}

// Debian's mpv without a window or sound, over local paths or addresses as given; what it reports,
// the tips it shows and its removal are kept.
struct RealMpv {
    RealMpv() {
        Services.ExtraArguments = {"--vo=null", "--ao=null", "--force-window=no", "--no-terminal"};
        Services.PollInterval = std::chrono::milliseconds(300);
        // Hands the snapshot's path on as it is, be it a file or an address, so the path must be
        // set; an empty optional would be dereferenced.
        Services.CreateSourceResolver = [](const MediaSnapshotPtr& s) {
            return std::make_shared<LocalFileResolver>(*s->Path);
        };
        Services.CreateHistoryResolver = [this](const MediaSnapshotPtr& s, const auto&) {
            return std::make_shared<FakeHistoryResolver>(s->Name, Reports);
        };
        Services.ShowError = [this](const std::string& m) { Errors.push_back(m); };
        Services.Removed = [this](ExternalPlayerViewModel*) { Removed = true; };
    }
    // The callbacks capture this. A copied object would carry callbacks that still write to the
    // first one's errors and removal flag.
    RealMpv(const RealMpv&) = delete;

    // Shared, because each history resolver holds the list too and may still write its last report
    // while the player is being taken down.
    std::shared_ptr<std::vector<HistoryReport>> Reports = std::make_shared<std::vector<HistoryReport>>();
    std::vector<std::string> Errors;
    bool Removed = false;
    ExternalPlayerServices Services;
};

// Debian's mpv plays a fixture clip; progress is reported while it plays and once more when mpv exits.
TEST(ExternalPlayerTest, PlaysInRealMpvAndReportsProgress) {
    rz::test::TempHome home;
    const auto& f = PlayerFixtures::Get();
    RealMpv mpv;
    auto& reports = mpv.Reports;
    auto& errors = mpv.Errors;
    ExternalPlayerViewModel player(mpv.Services);
    auto snapshot = std::make_shared<MediaSnapshot>();
    snapshot->Path = f.Long1.string();
    snapshot->Name = "first";
    // The task is kept in a variable while the launch goes on; the test follows the progress
    // through reports and errors, not by waiting for the task.
    auto task = player.InitializeAsync(snapshot);
    // Two reports show that polling repeats, not just that playback began. An error ends the wait
    // as well, so a failed launch is told at once instead of after 15 seconds.
    ASSERT_TRUE(WaitFor([&] { return reports->size() >= 2 || !errors.empty(); }, std::chrono::seconds(15)))
        << (errors.empty() ? "" : errors.front());
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(reports->front().IsExiting);
    EXPECT_NEAR(reports->front().Duration, 8, 0.3);
    player.Close();
    ASSERT_TRUE(WaitFor([&] { return mpv.Removed; }, std::chrono::seconds(5)));
    // The last report comes through its own wait, since removal alone does not prove that it has
    // been written.
    ASSERT_TRUE(WaitFor([&] { return reports->back().IsExiting; }, std::chrono::seconds(2)));
}

// Debian's mpv decodes a frame of whatever size a file declares: a giant cover picture stays out of
// it while the music plays in bounded memory, and a normal cover shows as before.
TEST(ExternalPlayerTest, RealMpvLeavesOutAGiantCoverAndPlaysTheMusic) {
    rz::test::TempHome home;
    rz::test::TempDir dir;
    auto run = [](const std::string& command) {
        // An ASSERT inside a lambda leaves only the lambda: the test goes on after a failed ffmpeg
        // run, with the failure recorded.
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    };
    const std::string ff = "ffmpeg -nostdin -v error -y ";
    struct Case {
        const char* Name;
        const char* Size;
        // false when no video track is selected, 1 when the cover is shown as the first one. The
        // type is JSON so that the table can hold both and compare them with mpv's reply as it
        // comes.
        nlohmann::json Vid;  // mpv's video track as it plays
    };
    const Case cases[] = {{"a 16000x16000 cover", "16000x16000", false}, {"a 3000x3000 cover", "3000x3000", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto cover = dir.Path() / (std::string(c.Size) + ".jpg");
        const auto music = dir.Path() / (std::string(c.Size) + ".mp3");
        // Only headers are written for the giant size, so the test itself does not have to encode
        // 256 million pixels.
        if (c.Vid == false)  // the giant one: its headers say the size
            rz::test::WriteFile(cover, rz::test::FfmpegJpegHeaderBytes(QSize(16000, 16000)));
        else
            run(ff + "-f lavfi -i color=c=gray:s=" + c.Size + " -frames:v 1 -q:v 31 " + cover.string());
        // Eight seconds of tone with the cover as attached picture. The picture is copied, not
        // encoded again, so the size its headers declare reaches mpv unchanged.
        run(ff + "-f lavfi -i sine=d=8 -i " + cover.string() + " -map 0 -map 1 -c:a libmp3lame -c:v copy " +
            "-disposition:v attached_pic -id3v2_version 3 " + music.string());
        // Process id and size make the socket name unique, so test runs side by side and the two
        // cases do not meet. It must be in the settings before the player starts, which passes it
        // on to mpv.
        const std::string name = "rz-pictures-" + std::to_string(::getpid()) + "-" + c.Size;
        SettingsToolkit::WriteLocalSetting(SettingNames::CustomMpvIpcServerName, name);
        RealMpv mpv;
        ExternalPlayerViewModel player(mpv.Services);
        auto snapshot = std::make_shared<MediaSnapshot>();
        snapshot->Path = music.string();
        snapshot->Name = "music";
        auto task = player.InitializeAsync(snapshot);
        ASSERT_TRUE(WaitFor([&] { return mpv.Reports->size() >= 2 || !mpv.Errors.empty(); }, std::chrono::seconds(15)))
            << "the music does not play";
        EXPECT_TRUE(mpv.Errors.empty()) << mpv.Errors.front();
        // A second connection beside the player's own: mpv's IPC server accepts several clients,
        // so the test can ask for properties while the player keeps polling.
        MpvIpcClient ipc;
        const auto socket = std::filesystem::path(ExternalPlayerViewModel::RuntimeFolder()) / name;
        ASSERT_TRUE(ipc.Connect(socket.string(), Clock::now() + std::chrono::seconds(2)));
        const auto timeout = std::chrono::milliseconds(2000);
        EXPECT_EQ(ipc.Request(nlohmann::json::array({"get_property", "vid"}), timeout), c.Vid);
        const auto pid = ipc.Request(nlohmann::json::array({"get_property", "pid"}), timeout).get<int>();
        // VmHWM is the peak of resident memory in kB as Linux counts it. The name with its colon
        // has 6 characters, so VmHWM: 81920 kB gives 81920 * 1024 = 83,886,080 bytes; stoll skips
        // the blanks and stops at the unit.
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::int64_t peak = 0;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) peak = std::stoll(line.substr(6)) * 1024;
        // The peak stays 0 if the file or the line cannot be read; without this check the upper
        // limit would then pass for nothing.
        EXPECT_GT(peak, 0);
        // The limit is 262,144,000 bytes. A decoded 16000x16000 picture has 256 million pixels and
        // needs 384 million bytes even at 1.5 bytes each, so decoding it would go past the limit.
        EXPECT_LT(peak, 250 * 1024 * 1024);
        ipc.Close();
        player.Close();
        ASSERT_TRUE(WaitFor([&] { return mpv.Removed; }, std::chrono::seconds(5)));
        // The script next to the socket belongs to this player and has to be gone with it.
        EXPECT_FALSE(std::filesystem::exists(socket.string() + "-pictures.lua"));
    }
}

// Connects to the mpv the player started under `name` and waits until it plays or, holding an entry,
// has nothing left to play; then closes it, having opened nothing the file names.
void ExpectPlaysOrOpensNothing(RealMpv& mpv, ExternalPlayerViewModel& player, const std::string& name, bool plays,
                               int udp, rz::test::SilentListener& listener) {
    const auto timeout = std::chrono::milliseconds(2000);
    MpvIpcClient ipc;
    const auto socket = std::filesystem::path(ExternalPlayerViewModel::RuntimeFolder()) / name;
    ASSERT_TRUE(ipc.Connect(socket.string(), Clock::now() + std::chrono::seconds(10)));
    // A property that cannot be read yields null instead of an exception, so the wait below simply
    // asks again. Null is neither a number nor true, so it cannot end the wait.
    auto ask = [&](const char* property) {
        try {
            return ipc.Request(nlohmann::json::array({"get_property", property}), timeout);
        } catch (const std::exception&) {
            return nlohmann::json();
        }
    };
    const bool done = WaitFor(
        [&] {
            // A report means that something plays. Otherwise mpv must be idle and hold at least
            // one entry: it is idle before the file is loaded too, and an empty list would then be
            // taken for the end.
            if (!mpv.Reports->empty()) return true;
            const auto count = ask("playlist-count");
            return count.is_number() && count.get<int>() > 0 && ask("idle-active") == nlohmann::json(true);
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(done) << "mpv neither played nor gave up";
    EXPECT_EQ(!mpv.Reports->empty(), plays);
    // Asked while mpv still runs, since its exit would free the port and hide that it had been
    // bound.
    EXPECT_FALSE(rz::test::IsUdpPortBound(udp)) << "mpv listens on the port the file names";
    ipc.Close();
    player.Close();
    ASSERT_TRUE(WaitFor([&] { return mpv.Removed; }, std::chrono::seconds(5)));
    // Asked last, after the player's removal, so that a connection made at any time up to then
    // counts.
    EXPECT_FALSE(listener.WasReached()) << "mpv opened an address the file names";
}

// Debian's mpv handed a local file plays local bytes only: whatever the file names (a playlist's
// entries, HLS segments, a concatenation's or an EDL file's parts, an SDP's stream) stays unopened
// unless it is a local file, and a local playlist of local files plays.
TEST(ExternalPlayerTest, RealMpvNeverOpensTheAddressesALocalFileNames) {
    rz::test::TempHome home;
    rz::test::TempDir dir;
    for (std::size_t i = 0; i < rz::test::CallingOutFileCount; ++i) {
        // A listener of its own: a connection waits on it for good.
        rz::test::SilentListener listener;
        // The port and the listener are new in each round, so the files are written again with the
        // new numbers before the one at index i is taken.
        const int udp = rz::test::FreeUdpPort();
        const auto file = rz::test::WriteCallingOutFiles(dir.Path(), listener.Port(), udp, PlayerFixtures::Get().Long1).at(i);
        SCOPED_TRACE(file.Name);
        const std::string name = "rz-local-" + std::to_string(::getpid()) + "-" + file.Name;
        SettingsToolkit::WriteLocalSetting(SettingNames::CustomMpvIpcServerName, name);
        RealMpv mpv;
        // Longer than the waits of the test, so the player's own launch time-out does not close an
        // mpv that is idle as expected and turn the result into an error.
        mpv.Services.LaunchTimeout = std::chrono::seconds(60);
        ExternalPlayerViewModel player(mpv.Services);
        auto snapshot = std::make_shared<MediaSnapshot>();
        snapshot->Path = (dir.Path() / file.Name).string();
        snapshot->Name = file.Name;
        auto task = player.InitializeAsync(snapshot);
        ExpectPlaysOrOpensNothing(mpv, player, name, file.Plays, udp, listener);
    }
}

// Debian's mpv handed a local file that is a hostile playlist keeps the bounds the built-in player
// keeps: a list too long, one naming itself, one naming a pipe and one of missing files leave mpv idle
// with the list dropped at once (walked, they kept it busy for minutes, for ever, or blocked), while
// playlists nested as deep as the bound play.
TEST(ExternalPlayerTest, RealMpvStopsAHostileLocalPlaylistAtOnce) {
    rz::test::TempHome home;
    rz::test::TempDir dir;
    const auto at = [&](const std::string& name) { return (dir.Path() / name).string(); };
    // Returns the name it was given, so that the table of cases can create a file and name it in
    // one expression.
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(at(name), std::ios::binary | std::ios::trunc) << text;
        return name;
    };
    std::string missing = "#EXTM3U\n";
    for (int i = 0; i < 100000; ++i) missing += at("gone-" + std::to_string(i) + ".mkv") + "\n";
    // A pipe without a writer: opening it for reading blocks, which is what the entry in
    // pipe-list.mkv would do to a player that tried it.
    ASSERT_EQ(::mkfifo(at("pipe.mkv").c_str(), 0600), 0);
    std::filesystem::copy_file(PlayerFixtures::Get().Long1, at("clip.mkv"));
    // File i names file i + 1 and the last names the clip. With a depth of 3 that would be
    // nested-1, nested-2, nested-3, clip: as many playlists as the bound allows, so the clip must
    // still play.
    for (std::size_t i = 1; i <= mpv::MpvClient::MaxPlaylistDepth; ++i)
        write("nested-" + std::to_string(i) + ".mkv",
              "#EXTM3U\n" + (i == mpv::MpvClient::MaxPlaylistDepth ? at("clip.mkv") : at("nested-" + std::to_string(i + 1) + ".mkv")) + "\n");
    const struct {
        std::string File;
        bool Plays;
    } cases[] = {
        {write("long.mkv", missing), false},
        {write("self.mkv", "#EXTM3U\n" + at("self.mkv") + "\n"), false},
        {write("pipe-list.mkv", "#EXTM3U\n" + at("pipe.mkv") + "\n"), false},
        {write("missing.mkv", "#EXTM3U\n" + at("a.mkv") + "\n" + at("b.mkv") + "\n" + at("c.mkv") + "\n"), false},
        {"nested-1.mkv", true},
    };
    const auto timeout = std::chrono::milliseconds(2000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string name = "rz-bounded-" + std::to_string(::getpid()) + "-" + c.File;
        SettingsToolkit::WriteLocalSetting(SettingNames::CustomMpvIpcServerName, name);
        RealMpv mpv;
        mpv.Services.LaunchTimeout = std::chrono::seconds(60);
        ExternalPlayerViewModel player(mpv.Services);
        auto snapshot = std::make_shared<MediaSnapshot>();
        snapshot->Path = at(c.File);
        snapshot->Name = c.File;
        auto task = player.InitializeAsync(snapshot);
        // Connect retries until its deadline, so it can be called right after the launch while mpv
        // has yet to create the socket.
        MpvIpcClient ipc;
        const auto socket = std::filesystem::path(ExternalPlayerViewModel::RuntimeFolder()) / name;
        ASSERT_TRUE(ipc.Connect(socket.string(), Clock::now() + std::chrono::seconds(10)));
        // Turns a failed request into null, which is equal neither to 1 nor to true, so a busy or
        // silent mpv counts as not done yet.
        auto ask = [&](const char* property) {
            try {
                return ipc.Request(nlohmann::json::array({"get_property", property}), timeout);
            } catch (const std::exception&) {
                return nlohmann::json();
            }
        };
        const bool done = WaitFor(
            [&] {
                if (!mpv.Reports->empty()) return true;
                // One entry left, of the list (the file asked for is the first), and nothing playing.
                const auto count = ask("playlist-count");
                const auto id = ask("playlist/0/id");
                return count == nlohmann::json(1) && id.is_number() && id.get<int>() > 1 &&
                       ask("idle-active") == nlohmann::json(true);
            },
            std::chrono::seconds(10));
        EXPECT_TRUE(done) << "mpv went on with the list";
        // Both ends of the wait lead here, so the reports decide which it was: playlists that are
        // to be dropped must not have produced one.
        EXPECT_EQ(!mpv.Reports->empty(), c.Plays);
        ipc.Close();
        player.Close();
        ASSERT_TRUE(WaitFor([&] { return mpv.Removed; }, std::chrono::seconds(5)));
    }
}

// Debian's mpv handed a file of a share (here an HTTP server standing for WebDAV) opens nothing the
// file names, not even on the share: it has no hook that could keep a playlist's entries or an HLS
// list's segments to the share. A plain video plays.
TEST(ExternalPlayerTest, RealMpvOpensNothingAShareFileNames) {
    rz::test::TempHome home;
    rz::test::TempDir dir;
    httplib::Server share;
    // Serves the folder itself, so files written to it later, in each round of the loop, are found
    // without registering them.
    ASSERT_TRUE(share.set_mount_point("/share", dir.Path().string()));
    std::thread thread;
    const int port = rz::test::StartLoopback(share, thread, "share");
    // Stops the server and joins its thread on every way out, including a failed ASSERT. It is
    // declared after both, so it runs before either of them is destroyed.
    struct Stop {
        httplib::Server& Server;
        std::thread& Thread;
        ~Stop() {
            Server.stop();
            Thread.join();
        }
    } stop{share, thread};
    const std::string origin = "http://127.0.0.1:" + std::to_string(port) + "/share/";
    for (std::size_t i = 0; i < rz::test::CallingOutFileCount; ++i) {
        rz::test::SilentListener listener;
        const int udp = rz::test::FreeUdpPort();
        auto file = rz::test::WriteCallingOutFiles(dir.Path(), listener.Port(), udp, PlayerFixtures::Get().Long1, true).at(i);
        // A playlist of the share's own video is not followed either.
        if (file.Name == "local.m3u") file.Plays = false;
        SCOPED_TRACE(file.Name);
        const std::string name = "rz-share-" + std::to_string(::getpid()) + "-" + file.Name;
        SettingsToolkit::WriteLocalSetting(SettingNames::CustomMpvIpcServerName, name);
        RealMpv mpv;
        mpv.Services.LaunchTimeout = std::chrono::seconds(60);
        // Replaces the resolver of RealMpv by one that also names the share's address as its
        // scope; this is all that sets these runs apart from those over local files. The reference
        // to origin holds because the string outlives the player.
        mpv.Services.CreateSourceResolver = [&](const MediaSnapshotPtr& s) {
            auto resolver = std::make_shared<LocalFileResolver>(*s->Path);
            resolver->ShareScope = origin;
            return resolver;
        };
        ExternalPlayerViewModel player(mpv.Services);
        auto snapshot = std::make_shared<MediaSnapshot>();
        snapshot->Path = origin + file.Name;
        snapshot->Name = file.Name;
        auto task = player.InitializeAsync(snapshot);
        ExpectPlaysOrOpensNothing(mpv, player, name, file.Plays, udp, listener);
    }
}

// Debian's mpv is handed a stream over HTTPS whose certificate nobody vouches for (its request
// would carry the server's token): it never asks for the file, and the user is told it did not play.
TEST(ExternalPlayerTest, RealMpvRefusesAnUntrustedCertificate) {
    rz::test::TempHome home;
    const auto certificate = (home.Path() / "cert.pem").string(), key = (home.Path() / "key.pem").string();
    rz::test::WriteSelfSignedCertificate(certificate, key);
    httplib::SSLServer server(certificate.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    const std::string clip = FlakyHttpFile::ReadBytes(PlayerFixtures::Get().Long1);
    // Counted on the server's thread and read by the test, hence atomic. It rises only when a
    // request gets through to the handler, not on a mere connection attempt.
    std::atomic<int> served{0};
    server.Get("/clip.mkv", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content(clip, "video/x-matroska");
    });
    std::thread thread;
    const int port = rz::test::StartLoopback(server, thread, "HTTPS");
    struct Stop {
        httplib::Server& Server;
        std::thread& Thread;
        ~Stop() {
            Server.stop();
            Thread.join();
        }
    } stop{server, thread};

    RealMpv mpv;
    // Shorter than the 15 seconds of the wait: the stream does not start, so it is this time-out
    // that brings the tip the test looks for.
    mpv.Services.LaunchTimeout = std::chrono::seconds(4);
    ExternalPlayerViewModel player(mpv.Services);
    auto snapshot = std::make_shared<MediaSnapshot>();
    snapshot->Path = "https://127.0.0.1:" + std::to_string(port) + "/clip.mkv";
    snapshot->Name = "secure";
    auto task = player.InitializeAsync(snapshot);
    ASSERT_TRUE(WaitFor([&] { return !mpv.Errors.empty() || !mpv.Reports->empty(); }, std::chrono::seconds(15)));
    // The whole list is compared, so a second tip for the same failure would be noticed too.
    EXPECT_EQ(mpv.Errors, std::vector<std::string>{ResourceToolkit::GetLocalizedString(StringNames::MpvLaunchTimeOut)});
    EXPECT_TRUE(mpv.Reports->empty()) << "it played";
    // The certificate is judged during the TLS handshake, before any request is sent, so a refusal
    // there keeps the request and its headers from reaching the server.
    EXPECT_EQ(served.load(), 0);
    EXPECT_TRUE(WaitFor([&] { return mpv.Removed; }, std::chrono::seconds(5)));
}

// Debian's mpv is given a sign-in for the address's origin: the origin gets it with the first
// request and the file plays; a host the origin moves it to sees nothing of it.
TEST(ExternalPlayerTest, RealMpvKeepsASignInToItsOrigin) {
    rz::test::TempHome home;
    const std::string clip = FlakyHttpFile::ReadBytes(PlayerFixtures::Get().Long1);
    struct Seen {
        std::string Path, Authorization, Cookie;
    };
    struct Peer {
        httplib::Server Server;
        std::thread Thread;
        int Port = 0;
        std::mutex Mutex;
        std::vector<Seen> Requests;
        // Returns a copy made under the lock, as the server's thread may append while the test
        // walks through the list.
        std::vector<Seen> Taken() {
            std::lock_guard lock(Mutex);
            return Requests;
        }
        // The server is stopped before the join, which would otherwise wait for its loop. The
        // thread is joinable only if the server was started, so a peer left early is destroyed
        // without an error.
        ~Peer() {
            Server.stop();
            if (Thread.joinable()) Thread.join();
        }
    };
    struct Case {
        const char* Name;
        mpv::MpvOriginSignIn SignIn;
        std::string Expected;  // the field the origin needs
        const char* Path;
    };
    // Passwords travel as HTTP Basic, so the expected field is the encoded form. The cookie's
    // value contains a comma and an equals sign, which shows that it arrives whole where headers
    // or options are split at such characters.
    const Case cases[] = {
        {"a password, moved to another host", {"user", "p@ss", {}}, "Basic dXNlcjpwQHNz", "/away"},
        {"a password, moved on its own host", {"user", "p@ss", {}}, "Basic dXNlcjpwQHNz", "/same"},
        {"cookies, moved to another host", {{}, {}, {{"sid", "a,b=c"}}}, "sid=a,b=c", "/away"},
        {"cookies, moved on its own host", {{}, {}, {{"sid", "a,b=c"}}}, "sid=a,b=c", "/same"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Peer origin, other;
        other.Server.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(other.Mutex);
                other.Requests.push_back(
                    {req.path, req.get_header_value("Authorization"), req.get_header_value("Cookie")});
            }
            res.set_content(clip, "video/x-matroska");
        });
        other.Port = rz::test::StartLoopback(other.Server, other.Thread, "other HTTP");
        // Tells the two kinds of sign-in apart by the user name, which only the password cases
        // have; it selects the header to look at both in the handler and in the checks.
        const bool password = !c.SignIn.UserName.empty();
        origin.Server.Get(".*", [&, password](const httplib::Request& req, httplib::Response& res) {
            const auto field = req.get_header_value(password ? "Authorization" : "Cookie");
            {
                std::lock_guard lock(origin.Mutex);
                // Recorded before the answer is decided, so a first request without the field is
                // in the list even though it gets a 401. That is how the test would see mpv asking
                // without the sign-in first.
                origin.Requests.push_back(
                    {req.path, req.get_header_value("Authorization"), req.get_header_value("Cookie")});
            }
            if (field != c.Expected) {
                res.status = 401;
                if (password) res.set_header("WWW-Authenticate", "Basic realm=\"files\"");
                return;
            }
            // The move is made only after the field was accepted, so mpv holds a sign-in that
            // works at the moment it is sent elsewhere.
            if (req.path == "/away")
                return res.set_redirect("http://127.0.0.1:" + std::to_string(other.Port) + "/clip.mkv");
            if (req.path == "/same") return res.set_redirect("/clip.mkv");
            res.set_content(clip, "video/x-matroska");
        });
        origin.Port = rz::test::StartLoopback(origin.Server, origin.Thread, "origin HTTP");

        RealMpv mpv;
        // Captured by value, so the resolver factory does not depend on the loop's variables.
        const auto signIn = c.SignIn;
        mpv.Services.CreateSourceResolver = [signIn](const MediaSnapshotPtr& s) {
            auto resolver = std::make_shared<LocalFileResolver>(*s->Path);
            resolver->SignIn = signIn;
            return resolver;
        };
        {
            // The block ends the player's life before the requests are read, so no further ones
            // from it are to be expected.
            ExternalPlayerViewModel player(mpv.Services);
            auto snapshot = std::make_shared<MediaSnapshot>();
            snapshot->Path = "http://127.0.0.1:" + std::to_string(origin.Port) + c.Path;
            snapshot->Name = "signed";
            auto task = player.InitializeAsync(snapshot);
            ASSERT_TRUE(
                WaitFor([&] { return !mpv.Reports->empty() || !mpv.Errors.empty(); }, std::chrono::seconds(15)));
            EXPECT_TRUE(mpv.Errors.empty()) << mpv.Errors.front();
            EXPECT_FALSE(mpv.Reports->empty());
            player.Close();
            ASSERT_TRUE(WaitFor([&] { return mpv.Removed; }, std::chrono::seconds(5)));
        }
        const auto atOrigin = origin.Taken();
        ASSERT_FALSE(atOrigin.empty());
        EXPECT_EQ(password ? atOrigin[0].Authorization : atOrigin[0].Cookie, c.Expected);
        const auto elsewhere = other.Taken();
        // Compares both ways: the other host must have been asked when the path is /away, or the
        // checks on its fields would pass on an empty list, and must not have been asked when it
        // is /same.
        EXPECT_EQ(elsewhere.empty(), std::string(c.Path) != "/away");
        for (const auto& seen : elsewhere) {
            EXPECT_EQ(seen.Authorization, "");
            EXPECT_EQ(seen.Cookie, "");
        }
    }
}

// An external player over a stand-in for mpv: a script that only waits, while a scripted server on
// the player's socket plays mpv's IPC side.
class FakeMpvTest : public ::testing::Test {
protected:
    void SetUp() override {
        script = home.Path() / "fake-mpv";
        // exec puts sleep in the place of the shell, so the process id the player knows is that of
        // the waiting program and a signal to it hits that one, leaving no child behind.
        rz::test::WriteFile(script, "#!/bin/sh\nexec sleep 60\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        SettingsToolkit::WriteLocalSetting(SettingNames::ExternalMpvPath, script.string());
        // Static, so it counts on over the tests of one process; with the process id it gives each
        // test a socket name of its own.
        static int counter = 0;
        name = "rz-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        SettingsToolkit::WriteLocalSetting(SettingNames::CustomMpvIpcServerName, name);
        services.PollInterval = std::chrono::milliseconds(100);
        services.LaunchTimeout = std::chrono::milliseconds(1500);
        services.CreateSourceResolver = [](const MediaSnapshotPtr& s) { return std::make_shared<LocalFileResolver>(*s->Path); };
        services.CreateHistoryResolver = [this](const MediaSnapshotPtr& s, const auto&) {
            return std::make_shared<FakeHistoryResolver>(s->Name, reports);
        };
        services.ShowError = [this](const std::string& m) { tips.push_back(m); };
        // The owner lets go of the player as soon as it leaves, as the shell does.
        services.Removed = [this](ExternalPlayerViewModel* p) {
            ++removed;
            // Only the fixture's current player is dropped; players a test made itself stay with
            // the test. The reset destroys the player while it is still in this call, so its code
            // must not use itself after Removed returns.
            if (p == player.get()) player.reset();
        };
    }
    void TearDown() override {
        // Disposal leads to Removed, which empties the pointer; events still queued are then
        // handled while the fixture's members exist.
        if (player) player->Dispose();
        rz::test::DrainEvents();
    }
    std::string SocketPath() const { return (std::filesystem::path(ExternalPlayerViewModel::RuntimeFolder()) / name).string(); }
    // Hands over the services as they are now, so a test changes time-outs, limits or resolvers
    // before it calls this or Start.
    std::unique_ptr<ExternalPlayerViewModel> Make() { return std::make_unique<ExternalPlayerViewModel>(services, logger); }
    void Start() {
        player = Make();
        auto snapshot = std::make_shared<MediaSnapshot>();
        snapshot->Path = "/media/clip.mkv";
        // The clip does not have to exist, because the waiting script opens nothing.
        snapshot->Name = "clip";
        task.emplace(player->InitializeAsync(snapshot));
    }

    rz::test::TempHome home;
    std::filesystem::path script;
    std::string name;
    ExternalPlayerServices services;
    std::shared_ptr<std::vector<HistoryReport>> reports = std::make_shared<std::vector<HistoryReport>>();
    std::vector<std::string> tips;
    int removed = 0;
    // Keeps the last 32 messages; what a test looks for has to be among them.
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(32);
    std::shared_ptr<spdlog::logger> logger = std::make_shared<spdlog::logger>("external-test", log);
    std::unique_ptr<ExternalPlayerViewModel> player;
    // Declared after the player and so destroyed before it. It is optional because a test begins
    // without a launch, and emplace replaces the one before.
    std::optional<QCoro::Task<>> task;
};

// mpv dies while a poll waits for its reply; the owner drops the player on its removal, and the
// poll's late resumption must not touch it.
TEST_F(FakeMpvTest, MpvExitDuringSlowPollIsSafeWhenTheOwnerDropsThePlayer) {
    std::atomic<int> positionPolls{0};
    std::atomic<bool> release{false};
    Start();
    // Bound after the launch, as mpv's socket would be: the player keeps trying until it appears.
    // The script refers to the two atomics, which are declared earlier and so outlive the server's
    // thread.
    FakeIpcServer server(SocketPath(), [&](const nlohmann::json& request, const auto& write) {
        const auto& command = request["command"];
        if (command[0] == "get_property" && command[1] == "time-pos") {
            // The first position, 30.0, is answered, so the player knows one. The second request
            // is held back for up to 500 * 10 ms = 5 s, or until the test sets release.
            if (++positionPolls >= 2) {
                // The slow poll: no answer until the test ends.
                for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return;
            }
            write(Reply(request, 30.0));
        } else if (command[0] == "get_property" && command[1] == "duration") {
            write(Reply(request, 100.0));
        } else {
            write(Reply(request, nullptr));
        }
    });
    ASSERT_TRUE(WaitFor([&] { return positionPolls >= 2; }, std::chrono::seconds(5)));
    // The process is asked for now, while the player exists; the kill that follows leads to the
    // player's destruction in Removed.
    ASSERT_TRUE(player && player->Process());
    ::kill(static_cast<pid_t>(player->Process()->processId()), SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return removed == 1; }, std::chrono::seconds(5)));
    EXPECT_FALSE(player);
    // Time for the abandoned poll to come back.
    auto until = Clock::now() + std::chrono::milliseconds(500);
    while (Clock::now() < until) Pump();
    // Lets the server's thread leave its waiting loop, so the join at the end of the test does not
    // take the full five seconds.
    release = true;
    ASSERT_FALSE(reports->empty());
    EXPECT_TRUE(reports->back().IsExiting);
    // The exit report carries the last position that was answered, since the poll under way when
    // mpv died brought none.
    EXPECT_DOUBLE_EQ(reports->back().Position, 30.0);
    EXPECT_TRUE(tips.empty());
}

MediaSnapshotPtr Clip(const std::string& name) {
    auto snapshot = std::make_shared<MediaSnapshot>();
    snapshot->Path = "/media/" + name + ".mkv";
    snapshot->Name = name;
    return snapshot;
}

std::string TipText(StringNames key) { return ResourceToolkit::GetLocalizedString(key); }

std::string Logged(const std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt>& log) {
    std::string text;
    // Joins the kept messages, oldest first, into one text to search; an empty log gives an empty
    // string.
    for (const auto& line : log->last_formatted()) text += line;
    return text;
}

// Signal 0 delivers nothing and only checks whether the process can be signalled. A child that has
// ended but was not yet waited for still counts as there, so a true result means that the player
// has collected it as well.
bool ProcessGone(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0; }

// How mpv's IPC side behaves during a launch; the launch ends with the time-out tip, the failure
// tip, or (empty) none.
struct LaunchCase {
    const char* Name;
    bool Serve;                   // false: mpv never opens its socket
    const char* PositionError;    // time-pos answered with this error (nullptr: a position)
    const char* DurationError;    // likewise for duration
    const char* LoadError;        // loadfile answered with this error
    // Also decides which half of the test runs: with a tip the launch must end in removal, without
    // one the player must still be alive.
    std::optional<StringNames> Tip;
    const char* LoggedDetail;
};

class LaunchOutcomeTest : public FakeMpvTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchOutcomeTest, EndsWithTheRightTipAndCleanup) {
    const auto& c = GetParam();
    Start();
    ASSERT_TRUE(player->Process());
    // Kept as a number, because the player may be destroyed before the process is looked for.
    qint64 pid = player->Process()->processId();
    auto error = [](const nlohmann::json& request, const char* text) {
        return nlohmann::json{{"request_id", request["request_id"]}, {"error", text}}.dump() + "\n";
    };
    std::unique_ptr<FakeIpcServer> server;
    if (c.Serve)
        server = std::make_unique<FakeIpcServer>(SocketPath(), [&](const nlohmann::json& request, const auto& write) {
            const auto& command = request["command"];
            // The errors are tried first and only for the members a case has set, so one script
            // covers the table. Other properties than time-pos are answered with 60.0 and other
            // commands with plain success.
            if (command[0] == "loadfile" && c.LoadError) write(error(request, c.LoadError));
            else if (command[0] == "get_property" && command[1] == "time-pos" && c.PositionError)
                write(error(request, c.PositionError));
            else if (command[0] == "get_property" && command[1] == "duration" && c.DurationError)
                write(error(request, c.DurationError));
            else if (command[0] == "get_property")
                write(Reply(request, command[1] == "time-pos" ? 3.0 : 60.0));
            else
                write(Reply(request, nullptr));
        });
    // The task ends on failure and on success alike, so this wait of 6 s, against a launch
    // time-out of 1.5 s, fails only for a launch that hangs.
    ASSERT_TRUE(WaitFor([&] { return task->isReady(); }, std::chrono::seconds(6))) << "the launch never ended";
    if (c.Tip) {
        ASSERT_EQ(tips, std::vector<std::string>{TipText(*c.Tip)});
        ASSERT_TRUE(WaitFor([&] { return removed == 1; }, std::chrono::seconds(5)));
        EXPECT_TRUE(ProcessGone(pid));
        EXPECT_FALSE(std::filesystem::exists(SocketPath()));
        EXPECT_NE(Logged(log).find(c.LoggedDetail), std::string::npos) << Logged(log);
        // Details go to the log only.
        EXPECT_EQ(tips.front().find(c.LoggedDetail), std::string::npos);
    } else {
        // Well past the launch time-out: still playing.
        auto until = Clock::now() + services.LaunchTimeout + std::chrono::milliseconds(500);
        while (Clock::now() < until) Pump();
        // Checked after 1.5 s + 0.5 s = 2 s of handling events, so a time-out left running after a
        // successful start would have struck by now.
        EXPECT_TRUE(tips.empty());
        EXPECT_EQ(removed, 0);
        ASSERT_TRUE(player);
        EXPECT_FALSE(ProcessGone(pid));
    }
}

// A position is what counts as playing: PlayingWithoutDuration gets no tip although duration
// fails, while StreamNeverOpens has neither and runs into the time-out. FileRefused ends at
// loadfile's error and so shows the other tip.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchOutcomeTest,
    ::testing::Values(
        LaunchCase{"NoSocket", false, nullptr, nullptr, nullptr, StringNames::MpvLaunchTimeOut, "did not answer"},
        LaunchCase{"StreamNeverOpens", true, "property unavailable", "property unavailable", nullptr,
                   StringNames::MpvLaunchTimeOut, "did not answer"},
        LaunchCase{"FileRefused", true, nullptr, nullptr, "loading failed", StringNames::LaunchExternalMpvFailed,
                   "Failed to initialize and connect mpv ipc server: mpv answered: loading failed"},
        LaunchCase{"PlayingWithoutDuration", true, nullptr, "property unavailable", nullptr, std::nullopt, ""},
        LaunchCase{"Playing", true, nullptr, nullptr, nullptr, std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// mpv that ends before it plays anything: a failure unless it ended normally (the user closed it).
struct EarlyExitCase {
    const char* Name;
    const char* Script;  // nullptr: the real mpv with an option it refuses
    bool Tip;
    const char* LoggedDetail;
};

class EarlyExitTest : public FakeMpvTest, public ::testing::WithParamInterface<EarlyExitCase> {};

TEST_P(EarlyExitTest, DisposesAndTellsTheUserWhenItFailed) {
    const auto& c = GetParam();
    if (c.Script) {
        // Written before Start, so the player launches this script in place of the waiting one.
        rz::test::WriteFile(script, std::string("#!/bin/sh\n") + c.Script + "\n");
    } else {
        SettingsToolkit::WriteLocalSetting(SettingNames::ExternalMpvPath, std::string());
        services.ExtraArguments = {"--vo=null", "--ao=null", "--no-such-option-at-all"};
    }
    // Longer than the 8 s allowed for the removal, so a pass shows that the player reacted to the
    // exit itself and not to its time-out.
    services.LaunchTimeout = std::chrono::seconds(10);
    Start();
    ASSERT_TRUE(WaitFor([&] { return removed == 1; }, std::chrono::seconds(8)));
    ASSERT_TRUE(WaitFor([&] { return task->isReady(); }, std::chrono::seconds(2)));
    if (c.Tip) {
        EXPECT_EQ(tips, std::vector<std::string>{TipText(StringNames::LaunchExternalMpvFailed)});
        EXPECT_NE(Logged(log).find(c.LoggedDetail), std::string::npos) << Logged(log);
    } else {
        EXPECT_TRUE(tips.empty());
    }
}

// Exit code 1 and a signal are both failures but are logged in different words; the shell kills
// itself to get the latter. Code 0 is the one ending without a tip. For the real mpv the code is
// left open.
INSTANTIATE_TEST_SUITE_P(Cases, EarlyExitTest,
                         ::testing::Values(EarlyExitCase{"BadConfig", "exit 1", true, "mpv exited with code 1"},
                                           EarlyExitCase{"Crash", "kill -9 $$", true, "mpv crashed"},
                                           EarlyExitCase{"ClosedByUser", "exit 0", false, ""},
                                           EarlyExitCase{"RealMpvRefusesItsOptions", nullptr, true, "mpv exited with code"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// No process could be started: the failure tip, and the player stays (not disposed) in its owner's
// list, with nothing running and no socket left.
TEST_F(FakeMpvTest, MissingExecutableShowsTheFailureTipAndStays) {
    SettingsToolkit::WriteLocalSetting(SettingNames::ExternalMpvPath, (home.Path() / "no-such-mpv").string());
    Start();
    ASSERT_TRUE(WaitFor([&] { return task->isReady(); }, std::chrono::seconds(5)));
    EXPECT_EQ(tips, std::vector<std::string>{TipText(StringNames::LaunchExternalMpvFailed)});
    EXPECT_NE(Logged(log).find("Failed to initialize and connect mpv ipc server"), std::string::npos);
    // Unlike a launch that fails once a process runs, this one leaves the player in place, so
    // Removed has not been called yet.
    EXPECT_EQ(removed, 0);
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->IsDisposed());
    EXPECT_EQ(player->Process()->state(), QProcess::NotRunning);
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
    // The name was not kept: the next player gets it as configured.
    SettingsToolkit::WriteLocalSetting(SettingNames::ExternalMpvPath, script.string());
    auto next = Make();
    auto nextTask = next->InitializeAsync(Clip("next"));
    ASSERT_TRUE(next->Process());
    // The same socket name must come up again: had the failed player held on to it, this one would
    // have been given a different one.
    EXPECT_TRUE(next->Process()->arguments().contains(QString::fromStdString("--input-ipc-server=" + SocketPath())));
    // Counts as the first removal. The fixture's own player is another object, so the callback
    // leaves it where it is.
    next->Dispose();
    // Closing does nothing more; disposal at shut-down removes it once.
    player->Close();
    Pump();
    // Still 1, from next alone: the Close above added nothing. The disposal that follows makes it
    // 2 and also empties the fixture's pointer.
    EXPECT_EQ(removed, 1);
    player->Dispose();
    EXPECT_EQ(removed, 2);
    EXPECT_TRUE(tips.size() == 1);
}

// A file of an SMB share that no desktop mount serves is read by this process only: the user is
// told at once, and no mpv starts.
TEST_F(FakeMpvTest, SmbFileWithoutMountIsRefusedAtOnce) {
    // Five times the wait below, so only an immediate refusal can pass, not a launch that timed
    // out.
    services.LaunchTimeout = std::chrono::seconds(10);
    services.CreateSourceResolver = [this](const MediaSnapshotPtr& s) {
        // Both folders in which a mount could be found do not exist, so the resolver has no local
        // path to offer for the file.
        return std::make_shared<SmbMediaSourceResolver>(s, ResolverEnvironment::Current(), home.Path() / "no-mounts",
                                                        home.Path() / "no-gvfs", std::make_shared<SmbStreamProtocol>());
    };
    player = Make();
    auto snapshot = std::make_shared<MediaSnapshot>();
    snapshot->Type = ConnectorType::Smb;
    snapshot->Path = "Videos\\clip.mkv";
    snapshot->Name = "clip.mkv";
    snapshot->Config.DetailJson = R"({"IP":"127.0.0.1","UserName":"u","Password":"p"})";
    task.emplace(player->InitializeAsync(snapshot));
    ASSERT_TRUE(WaitFor([&] { return task->isReady(); }, std::chrono::seconds(2)));
    EXPECT_EQ(tips, std::vector<std::string>{TipText(StringNames::ExternalMpvCannotPlaySmb)});
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(player);
    // No socket file is there, in keeping with an mpv that was not started.
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
}

// Reads the socket's path from the command line the process was given; a player without that
// option yields an empty string.
QString IpcArgument(const ExternalPlayerViewModel& p) {
    for (const auto& a : p.Process()->arguments())
        if (a.startsWith("--input-ipc-server=")) return a.mid(QString("--input-ipc-server=").size());
    return {};
}

// Players running together never share a socket; the first keeps the configured name, and a custom
// name does not advance the generated names.
TEST_F(FakeMpvTest, SocketNamesOfPlayersRunningTogether) {
    // No server answers on these sockets, so each launch would fail in the end; 20 seconds keep
    // all the players alive, and their names taken, while the test compares them.
    services.LaunchTimeout = std::chrono::seconds(20);
    // Writes the setting just before each launch, so that every player can get its own. The
    // players stay with the caller and must be disposed there, as the fixture does not know them.
    auto start = [&](const std::string& custom) {
        SettingsToolkit::WriteLocalSetting(SettingNames::CustomMpvIpcServerName, custom);
        auto p = Make();
        auto t = p->InitializeAsync(Clip("x"));
        EXPECT_TRUE(p->Process());
        return p;
    };
    auto folder = std::filesystem::path(ExternalPlayerViewModel::RuntimeFolder());
    auto generatedA = start("");
    auto first = start(name);
    auto second = start(name);
    auto generatedB = start("");
    auto nameOf = [&](const auto& p) { return std::filesystem::path(IpcArgument(*p).toStdString()); };
    EXPECT_EQ(nameOf(first), folder / name);
    // The second player asks for a name in use and gets it with a 1 appended.
    EXPECT_EQ(nameOf(second), folder / (name + "1"));
    auto a = nameOf(generatedA).filename().string(), b = nameOf(generatedB).filename().string();
    ASSERT_EQ(a.rfind("mpvsocket", 0), 0u);
    ASSERT_EQ(b.rfind("mpvsocket", 0), 0u);
    // The prefix mpvsocket has 9 characters, so the number starts there: after mpvsocket4 the next
    // generated name must be mpvsocket5, although two players with a custom name started in
    // between.
    EXPECT_EQ(std::stoi(b.substr(9)), std::stoi(a.substr(9)) + 1);
    // A path is never taken as a name.
    auto pathLike = start("../elsewhere");
    // Used literally, the name would lead out through the parent folder, and its parent path would
    // end in two dots instead of being the folder itself.
    EXPECT_EQ(nameOf(pathLike).parent_path(), folder);
    // Once the first one is gone its name is free again.
    first->Dispose();
    auto third = start(name);
    EXPECT_EQ(nameOf(third), folder / name);
    for (auto* p : {generatedA.get(), second.get(), generatedB.get(), pathLike.get(), third.get()}) p->Dispose();
}

// The source's remote subtitle files reach mpv as files fetched within the bounds of a load: the
// refused ones are left out with their reason logged, mpv starts all the same, and the files go
// with the player.
TEST_F(FakeMpvTest, RemoteSubtitleFilesReachMpvFetchedWithinBounds) {
    rz::mpv::test::SubtitleServer subtitles;
    // All of them share one whole fetch's time: the dripping one, which takes what is left, comes last.
    std::vector<std::string> given;
    for (const auto& c : rz::mpv::test::kSubtitleCases)
        if (std::string(c.Name) != "dripping") given.push_back(subtitles.Url(c.Path));
    given.push_back("/media/clip.srt");
    for (const auto& c : rz::mpv::test::kSubtitleCases)
        if (std::string(c.Name) == "dripping") given.push_back(subtitles.Url(c.Path));
    // One budget for all the files together: the dripping one uses up the rest of these 2 seconds,
    // and the launch still has to follow within its own 10.
    services.SubtitleLimits.TotalTimeout = std::chrono::seconds(2);
    services.LaunchTimeout = std::chrono::seconds(10);
    // Holds its own copy of the list, so the order of the addresses is the one mpv is expected to
    // get.
    services.CreateSourceResolver = [given](const MediaSnapshotPtr& s) {
        auto resolver = std::make_shared<LocalFileResolver>(*s->Path);
        resolver->SubtitleFiles = given;
        return resolver;
    };
    std::mutex mutex;
    std::optional<nlohmann::json> handed;
    // Declared after the mutex and the value its script writes, so its thread is joined before
    // they go. It is created later, as the player has to fetch the files before it starts mpv.
    std::unique_ptr<FakeIpcServer> server;
    const auto started = Clock::now();
    Start();
    // mpv starts once the files are there; its socket is served from then on.
    ASSERT_TRUE(WaitFor([&] { return player && player->Process(); }, std::chrono::seconds(6)));
    server = std::make_unique<FakeIpcServer>(SocketPath(), [&](const nlohmann::json& request, const auto& write) {
        const auto& command = request["command"];
        if (command[0] == "set_property" && command[1] == "sub-files") {
            // The script runs on the server's thread while the test reads the value later on its
            // own, hence the lock on both sides.
            std::lock_guard lock(mutex);
            handed = command[2];
        }
        if (command[0] == "get_property")
            write(Reply(request, command[1] == "time-pos" ? 3.0 : 60.0));
        else
            write(Reply(request, nullptr));
    });
    ASSERT_TRUE(WaitFor([&] { return task->isReady(); }, std::chrono::seconds(8)));
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(8));
    EXPECT_TRUE(tips.empty());
    std::vector<std::string> files;
    {
        std::lock_guard lock(mutex);
        ASSERT_TRUE(handed);
        files = handed->get<std::vector<std::string>>();
    }
    // Two remote files load and the local one follows, in the order given. The refused ones leave
    // no gap, and the dripping one at the end adds nothing.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[2], "/media/clip.srt");
    const auto folder = std::filesystem::path(files[0]).parent_path();
    for (int i : {0, 1}) {
        EXPECT_EQ(std::filesystem::path(files[i]).extension(), ".srt");
        // Compares the content, so a file that was cut short or mixed up with another would be
        // noticed.
        EXPECT_EQ(FlakyHttpFile::ReadBytes(files[i]), rz::mpv::test::kSubtitleCue);
    }
    const auto text = Logged(log);
    for (const auto& c : rz::mpv::test::kSubtitleCases)
        if (!c.Loads) {
            EXPECT_NE(text.find(c.Refusal), std::string::npos) << c.Name << ": " << text;
        }
    // The refusals are logged with their reasons, but this part of the addresses must not get into
    // the log.
    EXPECT_EQ(text.find("Secret"), std::string::npos) << text;
    player->Dispose();
    // Disposal takes the folder with the fetched files along, not just the files.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// A local video's subtitle files that mpv would find by itself under its own options: past the
// bounds, mpv is told to find none and, once it plays, given the others with the languages their
// names give, the one in a language of its "slang" chosen; within them, it is left to its search.
TEST_F(FakeMpvTest, SubtitleFilesBesideALocalVideoReachMpvWithinBounds) {
    struct Case {
        const char* Name;
        std::vector<std::pair<std::string, std::size_t>> Files;
        // The "sub-add" commands after the file started: the file, and its language when it has one.
        std::optional<std::vector<std::vector<std::string>>> Added;  // none when mpv searches itself
    };
    const std::vector<Case> cases = {
        {"within bounds", {{"Movie.srt", 600}, {"Movie - Signs.ass", 600}}, std::nullopt},
        {"one oversized",
         {{"Movie.srt", 8000}, {"Movie - Signs.ass", 600}, {"subs/Movie.en.srt", 600}, {"Other.srt", 600}},
         std::vector<std::vector<std::string>>{{"subs/Movie.en.srt", "en"}, {"Movie - Signs.ass"}}},
    };
    // 4096 bytes a file: Movie.srt with 8000 is over it, the files with 600 are within. Other.srt
    // is small enough too but does not carry the video's name, so it is not expected in either
    // case.
    services.SubtitleLimits.MaxFileBytes = 4096;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.Name);
        // A folder for each case, so the files of the first cannot be found beside the second's
        // video.
        const auto folder = home.Path() / ("beside-" + std::to_string(i));
        std::filesystem::create_directories(folder / "subs");
        rz::test::WriteFile(folder / "Movie.mkv", "not played");
        for (const auto& [file, size] : c.Files) rz::test::WriteFile(folder / file, std::string(size, 'x'));
        std::mutex mutex;
        std::optional<nlohmann::json> subAuto, handed, chosen;
        std::vector<std::vector<std::string>> added;
        bool loaded = false, addedBeforeLoad = false;
        player = Make();
        auto snapshot = std::make_shared<MediaSnapshot>();
        snapshot->Path = (folder / "Movie.mkv").string();
        snapshot->Name = "beside";
        task.emplace(player->InitializeAsync(snapshot));
        FakeIpcServer server(SocketPath(), [&](const nlohmann::json& request, const auto& write) {
            const auto& command = request["command"];
            std::lock_guard lock(mutex);
            if (command[0] == "set_property" && command[1] == "sub-auto") subAuto = command[2];
            if (command[0] == "set_property" && command[1] == "sub-files") handed = command[2];
            if (command[0] == "set_property" && command[1] == "sid") chosen = command[2];
            if (command[0] == "loadfile") loaded = true;
            if (command[0] == "sub-add") {
                // Stays true once a file was added too early. mpv ties added subtitles to the file
                // that is loaded, so sub-add has to come after loadfile.
                addedBeforeLoad = addedBeforeLoad || !loaded;
                EXPECT_EQ(command[2], "auto");
                std::vector<std::string> entry{command[1].get<std::string>()};
                // The command is sub-add, file, flag, title, language. The language is therefore
                // at index 4 and exists only when there are more than four parts.
                if (command.size() > 4) entry.push_back(command[4].get<std::string>());
                added.push_back(entry);
            }
            if (command[0] != "get_property") return write(Reply(request, nullptr));
            const auto name = command[1].get<std::string>();
            if (name == "autoload-files") return write(Reply(request, true));
            if (name == "sub-auto") return write(Reply(request, "fuzzy"));
            if (name == "sub-file-paths") return write(Reply(request, nlohmann::json::array({"subs"})));
            // auto means that no subtitle track was asked for by number, which leaves the choice
            // to the player.
            if (name == "options/sid") return write(Reply(request, "auto"));
            if (name == "slang") return write(Reply(request, nlohmann::json::array({"en"})));
            // Track 1 is in the wanted language but part of the video, track 2 is external without
            // a language, and only track 3 is both. Choosing by language alone would give 1, and
            // taking the first external one would give 2.
            if (name == "track-list") {
                return write(
                    Reply(request, nlohmann::json::parse(R"([{"id": 1, "type": "sub", "external": false, "lang": "en"},
                    {"id": 2, "type": "sub", "external": true}, {"id": 3, "type": "sub", "external": true, "lang": "en"}])")));
            }
            return write(Reply(request, name == "time-pos" ? 3.0 : 60.0));
        });
        ASSERT_TRUE(WaitFor(
            [&] {
                std::lock_guard lock(mutex);
                // When mpv searches by itself, loadfile is the last thing to wait for. Otherwise
                // the choice of a track comes after the files were added, so waiting for it covers
                // them too.
                return loaded && (!c.Added || chosen);
            },
            std::chrono::seconds(5)));
        // Declared after the server and so released before the server's destructor joins a thread
        // that may be waiting for this lock.
        std::lock_guard lock(mutex);
        EXPECT_FALSE(handed);
        if (!c.Added) {
            // Within the bounds sub-auto must not be touched at all; setting it, even to the same
            // value, would show up here.
            EXPECT_FALSE(subAuto);
            EXPECT_TRUE(added.empty());
        } else {
            EXPECT_EQ(subAuto, nlohmann::json("no"));
            auto expected = *c.Added;
            // The table has names relative to the case's folder, while mpv is given full paths;
            // the languages stay as they are.
            for (auto& entry : expected) entry[0] = (folder / entry[0]).string();
            EXPECT_EQ(added, expected);
            EXPECT_FALSE(addedBeforeLoad);
            EXPECT_EQ(chosen, nlohmann::json(3));
            EXPECT_NE(Logged(log).find("The subtitle file Movie.srt beside the video is left out"), std::string::npos)
                << Logged(log);
        }
        // Disposal empties the pointer through Removed, and the reset after it covers a player
        // that is still held. Draining the events ends this case's work before the next one makes
        // its player.
        player->Dispose();
        player.reset();
        rz::test::DrainEvents();
    }
}

}  // namespace
}  // namespace rz::app::test
