#pragma once

#include <vector>

#include "app/common/StringNames.h"
#include "app/settings/ai/ModelDialogs.h"
#include "SettingsTestSupport.h"

namespace rz::app::ai::test {

// The one application of the test process (the settings fixture's).
inline QApplication& EnsureApplication() { return rz::app::test::EnsureApplication(); }

// Collects the tips a view model shows.
struct TipLog {
    std::vector<StringNames> shown;
    TipSink Sink() {
        return [this](StringNames text) { shown.push_back(text); };
    }
};

}  // namespace rz::app::ai::test
