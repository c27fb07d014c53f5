#include "platform/RestartLauncher.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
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

TEST(RestartLauncherTest, AProgramThatCannotStartIsReported) {
    rz::test::TempDir dir;
    EXPECT_FALSE(RestartLauncher::StartDetached(dir.Path() / "missing"));
    auto notExecutable = dir.Path() / "plain.txt";
    rz::test::WriteFile(notExecutable, "text");
    EXPECT_FALSE(RestartLauncher::StartDetached(notExecutable));
}

}  // namespace
