#pragma once

#include <memory>

#include "ui-kit/Kernel.h"

namespace rz::app {

// The composition root: one container with every service and view model of the program.
class GlobalDependencies {
public:
    // Starts the daily log and builds the container once; later calls return the same one.
    static std::shared_ptr<kit::Kernel> Initialize();
    static std::shared_ptr<kit::Kernel> Kernel();
    // Forgets the container (process end, tests).
    static void Reset();

    template <class T>
    static std::shared_ptr<T> Get() {
        return Kernel()->GetRequiredService<T>();
    }
};

}  // namespace rz::app
