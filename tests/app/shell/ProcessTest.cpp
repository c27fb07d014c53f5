#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "ShellTestSupport.h"
#include "app/shell/App.h"
#include "app/common/PlayerEnums.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/models/ConnectorConfig.h"
#include "core/json/Json.h"
#include "support/DataStore.h"
#include "support/PeerTests.h"
#include "support/PrivateXvfb.h"
#include "support/XInput.h"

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
        const std::string started = "Started, process ";
        for (auto at = log.find(started); at != std::string::npos; at = log.find(started, at + 1)) {
            const auto digits = at + started.size();
            const auto end = log.find_first_not_of("0123456789", digits);
            if (end != digits && end != std::string::npos && log[end] == '.')
                pids.push_back(std::stoll(log.substr(digits, end - digits)));
        }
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
    // Both processes write to one log, and the new one may write its first line before the old one
    // writes that it started it: only the old process's own lines keep their order.
    auto log = Log();
    const auto restarting = log.find("Restarting: the new process is started.");
    ASSERT_NE(restarting, std::string::npos) << log;
    EXPECT_LT(log.find("Started, process " + std::to_string(pids[0]) + "."), restarting) << log;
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

// A stored configuration whose own icon is a pipe nobody writes: the start page's card asks for the
// icon (the pipe is opened, and refused unread), and SIGTERM then ends the program within its bound.
// Qt's picture reader used to wait in open() on such a pipe, and the exit for that thread, for good.
TEST_F(ProgramTest, AConfigurationWhoseIconIsAPipeDoesNotHoldTheExit) {
    EnsureApplication();
    const auto pipe = home.Path() / "icon.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    {
        auto setup = rz::test::NewDataStore();
        setup->InitializeAsync(AppViewModel::DatabasePath());
        LocalConnectorConfig local;
        local.Path = home.Path().string();
        auto config = MakeConfig("piped", ConnectorType::Local, json::Write(local, json::AppContract));
        config.Icon = pipe.string();
        setup->AddOrUpdateConnectorConfigAsync(config);
    }
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{watch};
    ASSERT_GE(::inotify_add_watch(watch, pipe.c_str(), IN_OPEN), 0);
    auto* p = Start();
    ASSERT_TRUE(WaitForLog("Started, process")) << Log();
    pollfd ready{watch, POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 30000), 1) << "the card never asked for its icon\n" << Log();
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(static_cast<pid_t>(p->processId()), SIGTERM), 0);
    // The windows close, then the way out takes at most its bound.
    const auto bound = App::ExitBound + 10s;
    ASSERT_TRUE(p->waitForFinished(int(std::chrono::milliseconds(bound).count()))) << Log();
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, bound);
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0) << Log();
    EXPECT_NE(Log().find("Exiting with code 0."), std::string::npos) << Log();
}

// The Bilibili client's gRPC messages and libprotobuf are opened on the first gRPC call: the program's
// start, its services and its first window load none of them.
TEST_F(ProgramTest, TheStartLoadsNoneOfTheBilibiliWireLibrary) {
    EnsureApplication();
    auto env = Environment();
    env.insert("RZ_PRINT_FIRST_FRAME", "1");
    auto* p = Start(env);
    bool drawn = false;
    for (auto end = std::chrono::steady_clock::now() + 30s; !drawn && std::chrono::steady_clock::now() < end;) {
        p->waitForReadyRead(500);
        while (p->canReadLine()) drawn = drawn || p->readLine().trimmed() == "first-frame";
        if (p->state() != QProcess::Running) break;
    }
    ASSERT_TRUE(drawn) << Log();
    std::ifstream maps("/proc/" + std::to_string(p->processId()) + "/maps");
    ASSERT_TRUE(maps) << "no memory map to read";
    std::set<std::string> mapped;
    for (std::string line; std::getline(maps, line);)
        if (line.find("librz_bilibili_wire") != std::string::npos || line.find("libprotobuf") != std::string::npos)
            mapped.insert(line.substr(line.rfind(' ') + 1));
    EXPECT_TRUE(mapped.empty()) << *mapped.begin();
}

// The program playing a 120 s film of a local folder in its own window under a private X server.
class PlayingProgramTest : public ProgramTest {
    static constexpr const char* kPlayerStarted = "Set Mpv log level";
protected:
    // Starts the program, plays the film from its card and waits for the player's first periodic
    // save, then plays on past the history's half-second grain (a closer position is not written
    // again), halfway to the next periodic save: only the exit's own save can write the position
    // then. False (with the test failed or skipped) when it did not get there.
    void StartPlaying() {
        xvfb = std::make_unique<rz::test::PrivateXvfb>(90, 199, "1280x800x24");
        if (xvfb->Display().empty()) RZ_PEER_UNAVAILABLE(xvfb->Error());
        input = std::make_unique<rz::test::XInput>(xvfb->Display());
        if (!input->IsReady()) RZ_PEER_UNAVAILABLE("the X server takes no XTEST input (libXtst.so.6)");

        const auto folder = home.Path() / "films";
        std::filesystem::create_directories(folder);
        const auto film = folder / "clip.mkv";
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=120",
                                "-c:v", "mpeg4", "-g", "10", "-y", QString::fromStdString(film.string())});
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
            RZ_PEER_UNAVAILABLE("ffmpeg could not make the film");

        {
            auto setup = rz::test::NewDataStore();
            setup->InitializeAsync(AppViewModel::DatabasePath());
            LocalConnectorConfig local;
            local.Path = folder.string();
            setup->AddOrUpdateConnectorConfigAsync(
                MakeConfig("films", ConnectorType::Local, json::Write(local, json::AppContract)));
            SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "films");
            SettingsToolkit::WriteLocalSetting<DecodeType>(SettingNames::PreferDecodeType, DecodeType::Software);
        }
        auto env = Environment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", QString::fromStdString(xvfb->Display()));
        program = Start(env);
        ASSERT_TRUE(WaitForLog("Started, process")) << Log();

        // The main window opens centred on the screen with the folder's one card at its top left;
        // the card is clicked until the player starts (the clicks before the card is shown hit nothing).
        auto deadline = std::chrono::steady_clock::now() + 60s;
        while (Log().find(kPlayerStarted) == std::string::npos && std::chrono::steady_clock::now() < deadline &&
               program->state() == QProcess::Running) {
            input->Click(468, 260);
            WaitForLog(kPlayerStarted, 2s);
        }
        ASSERT_NE(Log().find(kPlayerStarted), std::string::npos) << "the player did not start\n" << Log();

        store = rz::test::NewDataStore();
        store->InitializeAsync(AppViewModel::DatabasePath());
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
        std::this_thread::sleep_for(2s);  // it plays on: the position saved at the end is a later one
        endedAt = json::DateTimeOffset::Now();
    }

    // The program ended with 0 and the player saved where it was when it was asked to end.
    void ExpectExitWithThePositionSaved() {
        ASSERT_TRUE(program->waitForFinished(30000)) << Log();
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 0) << Log();
        auto rows = store->GetHistoriesByConfigIdAsync("films");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_GE(rows[0].LastUpdateTime, endedAt) << "the row was written on the way out\n" << Log();
        EXPECT_GE(rows[0].Position, saved->Position + 0.5);
        EXPECT_LT(rows[0].Position, 120);
        EXPECT_NEAR(rows[0].Duration, 120, 1);
    }

    // The player stopped before its video went: no line of the way out is an error.
    void ExpectNoErrorOnTheWayOut(bool signalled) {
        const auto log = Log();
        if (signalled) { EXPECT_LT(log.find("Signal 15 received"), log.find("Exiting with code 0.")); }
        ASSERT_NE(log.find("Exiting with code 0."), std::string::npos);
        const auto played = log.rfind(kPlayerStarted);
        ASSERT_NE(played, std::string::npos);
        EXPECT_EQ(log.find("[ERR]", played), std::string::npos) << log.substr(played);
    }

    std::unique_ptr<rz::test::PrivateXvfb> xvfb;
    std::unique_ptr<rz::test::XInput> input;
    QProcess* program = nullptr;
    std::shared_ptr<data::CoreDataService> store;
    std::optional<data::MediaHistory> saved;
    json::DateTimeOffset endedAt;
};

// SIGTERM while playing closes the player, which writes the position it reached, and the program
// exits with 0.
TEST_F(PlayingProgramTest, ASignalWhilePlayingSavesThePositionAndExitsWithZero) {
    EnsureApplication();
    ASSERT_NO_FATAL_FAILURE(StartPlaying());
    if (IsSkipped()) return;
    ASSERT_EQ(::kill(static_cast<pid_t>(program->processId()), SIGTERM), 0);
    ExpectExitWithThePositionSaved();
    ExpectNoErrorOnTheWayOut(true);
}

// Closing the main window while a film plays (the window manager's close request, as the title bar's
// close button sends) ends the program the same way: the player saves first, then the exit is 0.
TEST_F(PlayingProgramTest, ClosingTheMainWindowWhilePlayingSavesThePositionAndExitsWithZero) {
    EnsureApplication();
    ASSERT_NO_FATAL_FAILURE(StartPlaying());
    if (IsSkipped()) return;
    ASSERT_EQ(input->RequestClose("RarezoRurozo"), 1) << "the main window is not on the display";
    ExpectExitWithThePositionSaved();
    ExpectNoErrorOnTheWayOut(false);
}

}  // namespace
}  // namespace rz::app::test