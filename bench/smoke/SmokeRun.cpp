// Usage: rz_bench_smoke [--display] -- <bench> [arguments...]
//
// Runs one benchmark once, in the short mode its arguments ask for, and passes on its exit status:
// the check that a bench still runs to its end, never its figure. With --display the bench gets a
// private Xvfb of 1920 x 1200 of its own (DISPLAY names it), so that benches run side by side.
// The bench runs in a private home (PrivateHome), with the caller's RZ_HOME if one was set, and fails
// when it wrote into the user's.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/PrivateHome.h"
#include "support/PrivateXvfb.h"

int main(int argc, char** argv) {
    bool display = false;
    int first = 1;
    for (; first < argc; ++first) {
        std::string arg = argv[first];
        if (arg == "--display") display = true;
        else if (arg == "--") {
            ++first;
            break;
        } else break;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--display] -- <bench> [arguments...]\n", argv[0]);
        return 2;
    }
    const char* chosen = std::getenv("RZ_HOME");
    const std::string chosenHome = chosen ? chosen : "";
    unsetenv("RZ_HOME");
    rz::test::HomeWatch watch;
    rz::test::PrivateHome home;
    if (!chosenHome.empty()) setenv("RZ_HOME", chosenHome.c_str(), 1);
    std::unique_ptr<rz::test::PrivateXvfb> xvfb;
    if (display) {
        xvfb = std::make_unique<rz::test::PrivateXvfb>(220, 399, "1920x1200x24");
        if (xvfb->Display().empty()) {
            std::fprintf(stderr, "%s\n", xvfb->Error().c_str());
            return 1;
        }
        setenv("DISPLAY", xvfb->Display().c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    std::vector<char*> command(argv + first, argv + argc);
    command.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        execv(command[0], command.data());
        std::fprintf(stderr, "cannot start %s: %s\n", command[0], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (const auto changes = watch.Changes(); !changes.empty()) {
        std::fprintf(stderr, "%s wrote into the user's home, not into its private home %s:\n", command[0],
                     home.Path().c_str());
        for (const auto& change : changes) std::fprintf(stderr, "  %s\n", change.c_str());
        return 1;
    }
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "%s ended by signal %d\n", command[0], WTERMSIG(status));
        return 1;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    if (code != 0) std::fprintf(stderr, "%s exited with %d\n", command[0], code);
    return code;
}
