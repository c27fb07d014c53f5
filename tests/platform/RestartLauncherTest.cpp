#include "platform/RestartLauncher.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/TempHome.h"

namespace {
namespace fs = std::filesystem;
using rz::platform::RestartLauncher;

// A program that notes where its standard channels lead.
fs::path WriteProbe(const fs::path& folder) {
    auto script = folder / "probe.sh";
    rz::test::WriteFile(script,
                        "#!/bin/sh\n"
                        "out=\"$(dirname \"$0\")/channels\"\n"
                        "in=$(readlink /proc/$$/fd/0); out1=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)\n"
                        "printf '%s\\n%s\\n%s\\n' \"$in\" \"$out1\" \"$err\" > \"$out.tmp\"\n"
                        "mv \"$out.tmp\" \"$out\"\n");
    ::chmod(script.c_str(), 0700);
    return script;
}

TEST(RestartLauncherTest, TheNewProcessGetsNoneOfOurChannels) {
    rz::test::TempDir dir;
    ASSERT_TRUE(RestartLauncher::StartDetached(WriteProbe(dir.Path())));
    auto channels = dir.Path() / "channels";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(channels) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(channels)) << "the program did not run";
    // Under a test runner our own output is a pipe or a file: none of it is handed on.
    EXPECT_EQ(rz::test::ReadFile(channels), "/dev/null\n/dev/null\n/dev/null\n");
}

// A copy of sleep running from `program`; 0 when it could not start.
pid_t RunSleepFrom(const fs::path& program) {
    fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing);
    const std::string path = program.string();
    char seconds[] = "30";
    char* argv[] = {const_cast<char*>(path.c_str()), seconds, nullptr};
    pid_t pid = 0;
    return ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : 0;
}

// What a restart starts: the place of the program's file read while it started (as the program notes
// it at start-up), whatever became of the file since: kept, it starts again; replaced (an upgrade while
// it runs), the new file starts; removed, nothing starts and the restart says so.
TEST(RestartLauncherTest, TheProgramRestartedIsTheFileNowAtItsPlace) {
    rz::test::TempDir dir;
    struct Case {
        const char* Name;
        bool Replace, Remove;
    } cases[] = {{"kept", false, false}, {"replaced", true, false}, {"removed", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto program = dir.Path() / (std::string("my prog ") + c.Name);
        const pid_t pid = RunSleepFrom(program);
        ASSERT_GT(pid, 0);
        const auto link = fs::path("/proc") / std::to_string(pid) / "exe";
        // The link names the file once the new process has executed it.
        for (int i = 0; i < 1000 && RestartLauncher::ProgramBehindLink(link) != program; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto noted = RestartLauncher::ProgramBehindLink(link);
        ASSERT_EQ(noted, program);
        if (c.Replace) {
            // The new file notes that it ran.
            fs::rename(WriteProbe(dir.Path()), dir.Path() / "new");
            fs::rename(dir.Path() / "new", program);
        }
        if (c.Remove) fs::remove(program);
        // The kernel's name for the running file has changed: nothing but the noted place is started.
        if (c.Replace || c.Remove) {
            EXPECT_EQ(RestartLauncher::ProgramBehindLink(link).filename().string(),
                      program.filename().string() + " (deleted)");
        }
        EXPECT_EQ(RestartLauncher::StartDetached(noted), !c.Remove);
        if (c.Replace) {
            auto channels = dir.Path() / "channels";
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!fs::exists(channels) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_TRUE(fs::exists(channels)) << "the new file did not run";
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    EXPECT_EQ(RestartLauncher::ProgramBehindLink(dir.Path() / "no link"), fs::path());
    EXPECT_FALSE(RestartLauncher::StartDetached(fs::path())) << "nothing noted";
}

TEST(RestartLauncherTest, AProgramThatCannotStartIsReported) {
    rz::test::TempDir dir;
    EXPECT_FALSE(RestartLauncher::StartDetached(dir.Path() / "missing"));
    auto notExecutable = dir.Path() / "plain.txt";
    rz::test::WriteFile(notExecutable, "text");
    EXPECT_FALSE(RestartLauncher::StartDetached(notExecutable));
}

}  // namespace
