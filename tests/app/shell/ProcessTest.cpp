#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <dlfcn.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "ShellTestSupport.h"
#include "app/common/PlayerEnums.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/models/ConnectorConfig.h"
#include "core/json/Json.h"
#include "support/DataStore.h"
#include "support/PeerTests.h"
#include "support/PrivateXvfb.h"

namespace rz::app::test {
namespace {
using namespace std::chrono_literals;

// The program started for real, in its own home, on the offscreen platform.
class ProgramTest : public ::testing::Test {
protected:
    rz::test::TempHome home;

    void TearDown() override {
        for (auto pid : StartedPids()) ::kill(static_cast<pid_t>(pid), SIGKILL);
        for (auto& p : processes) p->waitForFinished(3000);
    }

    QProcessEnvironment Environment() const {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("RZ_HOME", QString::fromStdString(home.Path().string()));
        env.insert("RZ_ASSETS", RZ_SOURCE_ASSETS);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    QProcess* Start(std::optional<QProcessEnvironment> environment = std::nullopt) {
        processes.push_back(std::make_unique<QProcess>());
        auto* p = processes.back().get();
        p->setProcessEnvironment(environment.value_or(Environment()));
        p->start(RZ_APP_BINARY, {});
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }

    std::string Log() const {
        std::string all;
        auto folder = home.Path() / "local" / "Logger";
        std::error_code ec;
        for (auto& entry : std::filesystem::directory_iterator(folder, ec)) all += rz::test::ReadFile(entry.path());
        return all;
    }

    std::vector<long long> StartedPids() const {
        std::vector<long long> pids;
        auto log = Log();
        std::regex started(R"(Started, process (\d+)\.)");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), started); it != std::sregex_iterator(); ++it)
            pids.push_back(std::stoll((*it)[1]));
        return pids;
    }

    bool WaitForLog(const std::string& text, std::chrono::milliseconds timeout = 15s) const {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (Log().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(ProgramTest, ASecondLaunchHandsOverAndTheFirstComesToTheFront) {
    EnsureApplication();
    auto* first = Start();
    ASSERT_TRUE(WaitForLog("Started, process")) << Log();
    auto* second = Start();
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(WaitForLog("A later launch handed its activation over.")) << Log();
    EXPECT_EQ(StartedPids().size(), 1u) << "the second process built no container";
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(ProgramTest, RestartStartsANewProcessBeforeTheOldOneEnds) {
    EnsureApplication();
    {
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "deleted-config");
    }
    auto* first = Start();
    ASSERT_TRUE(first->waitForFinished(15000)) << Log();
    EXPECT_EQ(first->exitCode(), 0);
    auto deadline = std::chrono::steady_clock::now() + 15s;
    while (StartedPids().size() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
    auto pids = StartedPids();
    ASSERT_EQ(pids.size(), 2u) << Log();
    EXPECT_NE(pids[0], pids[1]);
    EXPECT_EQ(::kill(static_cast<pid_t>(pids[1]), 0), 0) << "the new process runs";
    auto log = Log();
    EXPECT_LT(log.find("Restarting: the new process is started."), log.rfind("Started, process"));
}

// Without RZ_HOME the program's folders are the XDG ones. Qt writes its QML and shader caches into our
// cache root (whenever it has any to write): the program makes both roots private when it starts.
TEST_F(ProgramTest, TheCacheAndDataRootsArePrivateFromTheStart) {
    EnsureApplication();
    const auto cacheHome = home.Path() / "xdg-cache", dataHome = home.Path() / "xdg-data";
    auto env = Environment();
    env.remove("RZ_HOME");
    env.insert("XDG_CACHE_HOME", QString::fromStdString(cacheHome.string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString(dataHome.string()));
    processes.push_back(std::make_unique<QProcess>());
    auto* p = processes.back().get();
    p->setProcessEnvironment(env);
    p->start(RZ_APP_BINARY, {});
    ASSERT_TRUE(p->waitForStarted(5000));
    auto started = [&] {
        std::error_code ec;
        for (auto& entry : std::filesystem::directory_iterator(dataHome / "RarezoRurozo" / "Logger", ec))
            if (rz::test::ReadFile(entry.path()).find("Started, process") != std::string::npos) return true;
        return false;
    };
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!started() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
    const bool ran = started();
    p->kill();
    p->waitForFinished(3000);
    ASSERT_TRUE(ran) << "the program did not start";
    std::error_code ec;
    const auto root = cacheHome / "RarezoRurozo";
    ASSERT_TRUE(std::filesystem::is_directory(root, ec));
    EXPECT_EQ(std::filesystem::status(root).permissions(), std::filesystem::perms::owner_all);
    EXPECT_EQ(std::filesystem::status(dataHome / "RarezoRurozo").permissions(), std::filesystem::perms::owner_all);
}

// SIGTERM, SIGINT and SIGHUP run the program's own exit and it ends with 0.
TEST_F(ProgramTest, ATerminationSignalEndsTheProgramNormally) {
    EnsureApplication();
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        auto* p = Start();
        ASSERT_TRUE(WaitForLog("Started, process")) << Log();
        ::kill(static_cast<pid_t>(p->processId()), number);
        ASSERT_TRUE(p->waitForFinished(20000)) << Log();
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
        EXPECT_TRUE(WaitForLog("Signal " + std::to_string(number) + " received")) << Log();
        std::filesystem::remove_all(home.Path() / "local" / "Logger");
    }
}

// Pointer input from outside the program, through the X server's XTEST extension (libX11 and libXtst
// opened at run time; Xlib's header would clash with Qt's in this unit).
struct XDisplayHandle;
class XPointer {
    using Display = XDisplayHandle;
    using Bool = int;
    static constexpr Bool True = 1, False = 0;

public:
    explicit XPointer(const std::string& display) {
        _x11 = dlopen("libX11.so.6", RTLD_NOW);
        _xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!_x11 || !_xtst) return;
        auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(_x11, "XOpenDisplay"));
        _close = reinterpret_cast<int (*)(Display*)>(dlsym(_x11, "XCloseDisplay"));
        _sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(_x11, "XSync"));
        _motion =
            reinterpret_cast<int (*)(Display*, int, int, int, unsigned long)>(dlsym(_xtst, "XTestFakeMotionEvent"));
        _button = reinterpret_cast<int (*)(Display*, unsigned int, Bool, unsigned long)>(
            dlsym(_xtst, "XTestFakeButtonEvent"));
        if (open && _close && _sync && _motion && _button) _display = open(display.c_str());
    }
    ~XPointer() {
        if (_display) _close(_display);
        if (_xtst) dlclose(_xtst);
        if (_x11) dlclose(_x11);
    }
    bool IsReady() const { return _display != nullptr; }
    void Click(int x, int y) {
        _motion(_display, -1, x, y, 0);
        _sync(_display, False);
        _button(_display, 1, True, 0);
        _button(_display, 1, False, 0);
        _sync(_display, False);
    }

private:
    void* _x11 = nullptr;
    void* _xtst = nullptr;
    Display* _display = nullptr;
    int (*_close)(Display*) = nullptr;
    int (*_sync)(Display*, Bool) = nullptr;
    int (*_motion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*_button)(Display*, unsigned int, Bool, unsigned long) = nullptr;
};

// The main window of the program under test: the top-level window named as the program, asked to close
// as a window manager's close button does (WM_DELETE_WINDOW).
class XWindowCloser {
    using Display = XDisplayHandle;
    using Window = unsigned long;
    using Atom = unsigned long;
    // Xlib's XClientMessageEvent inside its XEvent union.
    struct ClientMessage {
        int type;
        unsigned long serial;
        int send_event;
        Display* display;
        Window window;
        Atom message_type;
        int format;
        long data[5];
    };
    union Event {
        ClientMessage message;
        long pad[24];
    };

public:
    explicit XWindowCloser(const std::string& display) {
        _x11 = dlopen("libX11.so.6", RTLD_NOW);
        if (!_x11) return;
        auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(_x11, "XOpenDisplay"));
        _closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(_x11, "XCloseDisplay"));
        _root = reinterpret_cast<Window (*)(Display*)>(dlsym(_x11, "XDefaultRootWindow"));
        _tree = reinterpret_cast<int (*)(Display*, Window, Window*, Window*, Window**, unsigned*)>(
            dlsym(_x11, "XQueryTree"));
        _name = reinterpret_cast<int (*)(Display*, Window, char**)>(dlsym(_x11, "XFetchName"));
        _free = reinterpret_cast<int (*)(void*)>(dlsym(_x11, "XFree"));
        _atom = reinterpret_cast<Atom (*)(Display*, const char*, int)>(dlsym(_x11, "XInternAtom"));
        _send = reinterpret_cast<int (*)(Display*, Window, int, long, Event*)>(dlsym(_x11, "XSendEvent"));
        _flush = reinterpret_cast<int (*)(Display*)>(dlsym(_x11, "XFlush"));
        if (open && _closeDisplay && _root && _tree && _name && _free && _atom && _send && _flush)
            _display = open(display.c_str());
    }
    ~XWindowCloser() {
        if (_display) _closeDisplay(_display);
        if (_x11) dlclose(_x11);
    }
    bool IsReady() const { return _display != nullptr; }
    // Asks the top-level windows of the name to close (Qt's hidden leader window of the same name
    // ignores it); false when there is none.
    bool Close(const std::string& title) {
        Window root = _root(_display), parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!_tree(_display, root, &root, &parent, &children, &count)) return false;
        std::vector<Window> found;
        for (unsigned i = 0; i < count; ++i) {
            char* name = nullptr;
            if (_name(_display, children[i], &name) && name) {
                if (title == name) found.push_back(children[i]);
                _free(name);
            }
        }
        if (children) _free(children);
        for (Window window : found) {
            Event event{};
            event.message.type = 33;  // ClientMessage
            event.message.window = window;
            event.message.message_type = _atom(_display, "WM_PROTOCOLS", 0);
            event.message.format = 32;
            event.message.data[0] = static_cast<long>(_atom(_display, "WM_DELETE_WINDOW", 0));
            _send(_display, window, 0, 0, &event);
        }
        _flush(_display);
        return !found.empty();
    }

private:
    void* _x11 = nullptr;
    Display* _display = nullptr;
    int (*_closeDisplay)(Display*) = nullptr;
    Window (*_root)(Display*) = nullptr;
    int (*_tree)(Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
    int (*_name)(Display*, Window, char**) = nullptr;
    int (*_free)(void*) = nullptr;
    Atom (*_atom)(Display*, const char*, int) = nullptr;
    int (*_send)(Display*, Window, int, long, Event*) = nullptr;
    int (*_flush)(Display*) = nullptr;
};

// The program plays a file of a local folder in its own window; then either SIGTERM or the main
// window's close button ends it: the player closes first, writing the position it reached, no
// player error is logged on the way out, and the program exits with 0.
enum class PlayingExit { Signal, MainWindowClosed };

class PlayingProgramTest : public ProgramTest, public ::testing::WithParamInterface<PlayingExit> {};

TEST_P(PlayingProgramTest, AnExitWhilePlayingSavesThePositionLogsNoErrorAndExitsWithZero) {
    EnsureApplication();
    rz::test::PrivateXvfb xvfb(90, 199, "1280x800x24");
    if (xvfb.Display().empty()) RZ_PEER_UNAVAILABLE(xvfb.Error());
    XPointer pointer(xvfb.Display());
    if (!pointer.IsReady()) RZ_PEER_UNAVAILABLE("the X server takes no XTEST input (libXtst.so.6)");
    XWindowCloser closer(xvfb.Display());
    if (!closer.IsReady()) RZ_PEER_UNAVAILABLE("libX11.so.6 cannot be opened");
    const auto folder = home.Path() / "films";
    std::filesystem::create_directories(folder);
    const auto film = folder / "clip.mkv";
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=120", "-c:v",
                            "mpeg4", "-g", "10", "-y", QString::fromStdString(film.string())});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) RZ_PEER_UNAVAILABLE("ffmpeg could not make the film");

    {
        auto store = rz::test::NewDataStore();
        store->InitializeAsync(AppViewModel::DatabasePath());
        LocalConnectorConfig local;
        local.Path = folder.string();
        store->AddOrUpdateConnectorConfigAsync(
            MakeConfig("films", ConnectorType::Local, json::Write(local, json::AppContract)));
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "films");
        SettingsToolkit::WriteLocalSetting<DecodeType>(SettingNames::PreferDecodeType, DecodeType::Software);
    }
    auto env = Environment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", QString::fromStdString(xvfb.Display()));
    auto* p = Start(env);
    ASSERT_TRUE(WaitForLog("Started, process")) << Log();

    // The main window opens centred on the screen with the folder's one card at its top left; the
    // card is clicked until the player starts (the clicks before the card is shown hit nothing).
    const std::string playerStarted = "Set Mpv log level";
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (Log().find(playerStarted) == std::string::npos && std::chrono::steady_clock::now() < deadline &&
           p->state() == QProcess::Running) {
        pointer.Click(468, 260);
        WaitForLog(playerStarted, 2s);
    }
    ASSERT_NE(Log().find(playerStarted), std::string::npos) << "the player did not start\n" << Log();

    // The player's first periodic save, then the signal.
    auto store = rz::test::NewDataStore();
    store->InitializeAsync(AppViewModel::DatabasePath());
    std::optional<data::MediaHistory> saved;
    deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        auto rows = store->GetHistoriesByConfigIdAsync("films");
        if (!rows.empty() && rows[0].Position > 0) {
            saved = rows[0];
            break;
        }
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(saved) << "no position was saved while playing\n" << Log();
    // Played on past the history's half-second grain (a closer position is not written again),
    // halfway to the next periodic save: only the exit's own save can write it.
    std::this_thread::sleep_for(2s);
    const auto signalled = json::DateTimeOffset::Now();
    if (GetParam() == PlayingExit::Signal)
        ASSERT_EQ(::kill(static_cast<pid_t>(p->processId()), SIGTERM), 0);
    else
        ASSERT_TRUE(closer.Close("RarezoRurozo")) << "no main window";
    ASSERT_TRUE(p->waitForFinished(30000)) << Log();
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0) << Log();

    // The player saved where it was when the signal came.
    auto rows = store->GetHistoriesByConfigIdAsync("films");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_GE(rows[0].LastUpdateTime, signalled) << "the row was written on the way out";
    EXPECT_GE(rows[0].Position, saved->Position + 0.5);
    EXPECT_LT(rows[0].Position, 120);
    EXPECT_NEAR(rows[0].Duration, 120, 1);
    const auto log = Log();
    if (GetParam() == PlayingExit::Signal) EXPECT_LT(log.find("Signal 15 received"), log.find("Exiting with code 0."));
    // The player stopped before its video went: no line of the way out is an error.
    const auto exit = log.find("Exiting with code 0.");
    ASSERT_NE(exit, std::string::npos);
    const auto played = log.rfind(playerStarted);
    EXPECT_EQ(log.find("[ERR]", played), std::string::npos) << log.substr(played);
}

INSTANTIATE_TEST_SUITE_P(Exits, PlayingProgramTest, ::testing::Values(PlayingExit::Signal, PlayingExit::MainWindowClosed),
                         [](const auto& info) { return info.param == PlayingExit::Signal ? "Signal" : "MainWindowClosed"; });

}  // namespace
}  // namespace rz::app::test