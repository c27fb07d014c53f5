/*
 * Keeps one process-wide pointer to the container in an atomic, so it can be set and read from
 * different threads.
 */
#include "ui-kit/ShareDependencies.h"

#include <atomic>

namespace rz::kit {
namespace {
std::atomic<std::shared_ptr<rz::kit::Kernel>> g_kernel;
}

std::shared_ptr<Kernel> ShareDependencies::GetKernel() { return g_kernel.load(); }

void ShareDependencies::SetKernel(std::shared_ptr<rz::kit::Kernel> kernel) { g_kernel.store(std::move(kernel)); }

}  // namespace rz::kit
