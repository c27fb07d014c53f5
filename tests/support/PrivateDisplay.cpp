// rz_private_display SCREEN COMMAND [ARG...]: runs COMMAND on a private Xvfb display of SCREEN
// (WIDTHxHEIGHTxDEPTH) and ends with its exit status. The display is PrivateXvfb's: a number no
// other server holds, checked by its lock file after the start, where `xvfb-run -a` could hand one
// display to two programs started at once. The server goes when this program does, whatever ends it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/PrivateXvfb.h"

namespace {
pid_t g_child = 0;

// A stop asked of this program (CTest's time limit, a Ctrl-C) goes to the command, whose end ends it.
void Forward(int signal) {
    if (g_child > 0) ::kill(g_child, signal);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s WIDTHxHEIGHTxDEPTH COMMAND [ARG...]\n", argv[0]);
        return 2;
    }
    rz::test::PrivateXvfb xvfb(90, 199, argv[1]);
    if (xvfb.Display().empty()) {
        std::fprintf(stderr, "%s\n", xvfb.Error().c_str());
        return 1;
    }
    ::setenv("DISPLAY", xvfb.Display().c_str(), 1);
    g_child = ::fork();
    if (g_child < 0) {
        std::perror("fork");
        return 1;
    }
    if (g_child == 0) {
        ::execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        ::_exit(127);
    }
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::signal(signal, Forward);
    int status = 0;
    while (::waitpid(g_child, &status, 0) < 0)
        if (errno != EINTR) {
            std::perror("waitpid");
            return 1;
        }
    xvfb.Stop();
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
