#include "platform/ExitWatchdog.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace rz::platform {

void ArmExitWatchdog(std::chrono::milliseconds bound, int code) {
    static std::atomic<bool> armed{false};
    if (armed.exchange(true)) return;
    // Detached, and touching nothing the exit destroys: it only sleeps, writes and ends the process.
    std::thread([bound, code] {
        std::this_thread::sleep_for(bound);
        char line[160];
        const int length = std::snprintf(line, sizeof line,
                                         "RarezoRurozo: the exit did not finish within %lld ms; it ends now.\n",
                                         static_cast<long long>(bound.count()));
        if (length > 0) (void)!::write(STDERR_FILENO, line, static_cast<std::size_t>(length));
        ::_exit(code);
    }).detach();
}

}  // namespace rz::platform
