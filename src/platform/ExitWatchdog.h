#pragma once

#include <chrono>

namespace rz::platform {

// Bounds the way out once the event loop has ended: what follows (windows, the QML engine, the pools
// and the static objects) may wait for a thread that never returns, such as Qt's picture reader
// blocked in open() on a pipe or a read of a hung network file system. When the process has not ended
// `bound` after Arm, a line goes to standard error and the process ends at once with `code`
// (_exit: nothing more is destroyed). Everything the program keeps has been written by then.
// Arm once; later calls do nothing.
void ArmExitWatchdog(std::chrono::milliseconds bound, int code);

}  // namespace rz::platform
