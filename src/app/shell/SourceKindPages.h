#pragma once

#include "app/common/SourceKind.h"

namespace rz::app {

// Fills in the configuration parts of every kind (texts, picture, panel, settings, pages) in the
// registry. Running it again changes nothing.
void RegisterConfigurationParts(SourceKinds& kinds = SourceKinds::Shared());

}  // namespace rz::app
