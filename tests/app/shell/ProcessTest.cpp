#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "ShellTestSupport.h"
#include "app/common/SettingsToolkit.h"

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

    QProcess* Start() {
        processes.push_back(std::make_unique<QProcess>());
        auto* p = processes.back().get();
        p->setProcessEnvironment(Environment());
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

}  // namespace
}  // namespace rz::app::test
