#pragma once

#include <memory>

#include "ui-kit/Kernel.h"

namespace rz::kit {

// The kit's own reference to the application's built container; empty until the application sets it.
class ShareDependencies {
public:
    static std::shared_ptr<rz::kit::Kernel> GetKernel();
    static void SetKernel(std::shared_ptr<rz::kit::Kernel> kernel);
};

}  // namespace rz::kit
