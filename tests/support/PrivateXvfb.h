#pragma once

// A private X server (package xvfb) on a free display number, for tests that open real windows.
// The server writes nowhere the test runner reads and dies with the test process: a test that
// crashes must not leave it holding the runner's output pipes open (the runner would wait for them
// until its time limit).

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rz::test {

class PrivateXvfb {
public:
    // Tries the displays first..last; Display() is empty (and Error() says why) when none came up.
    explicit PrivateXvfb(int first = 90, int last = 199, const std::string& screen = "1280x800x24") {
        for (int n = first; n <= last; ++n) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (std::filesystem::exists(socket) || std::filesystem::exists(std::string("/tmp/.X") + std::to_string(n) + "-lock"))
                continue;
            std::string display = ":";
            display += std::to_string(n);
            if (!Spawn(display, screen)) break;
            // Another process may have started its server on the same number at the same time: the
            // socket is then the other server's, and the lock file names that server.
            if (WaitForSocket(socket) && LockedBy(n) == _pid) {
                _display = display;
                return;
            }
            Stop();
            if (_notFound) break;
        }
        _error = _notFound || _pid < 0 ? "Xvfb cannot be started (is the xvfb package installed?)"
                                       : "Xvfb did not come up on any display from :" + std::to_string(first) +
                                             " to :" + std::to_string(last);
        _pid = 0;
    }
    ~PrivateXvfb() { Stop(); }
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    const std::string& Display() const { return _display; }
    const std::string& Error() const { return _error; }

    void Stop() {
        if (_pid <= 0) return;
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
        _pid = 0;
    }

private:
    bool Spawn(const std::string& display, const std::string& screen) {
        const pid_t parent = getpid();
        _pid = fork();
        if (_pid < 0) return false;
        if (_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(1);
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, STDIN_FILENO);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
                if (null > STDERR_FILENO) close(null);
            }
            execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        return true;
    }

    // The process id in a display's lock file (the server writes it before it listens), or -1.
    static pid_t LockedBy(int n) {
        std::ifstream lock("/tmp/.X" + std::to_string(n) + "-lock");
        long pid = -1;
        return lock >> pid ? static_cast<pid_t>(pid) : -1;
    }

    // Up when its socket appears; a server that exited (display taken, no binary) is not.
    bool WaitForSocket(const std::string& socket) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            int status;
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _notFound = WIFEXITED(status) && WEXITSTATUS(status) == 127;
                _pid = 0;
                return false;
            }
            if (std::filesystem::exists(socket)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    pid_t _pid = 0;
    bool _notFound = false;
    std::string _display;
    std::string _error;
};

}  // namespace rz::test
