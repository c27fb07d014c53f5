#pragma once

#include "app/common/SourceKind.h"

namespace rz::app {

// Fills in every kind's parts in the registry: its configuration (texts, picture, panel, settings,
// pages) and its playback (resolvers, connector, session). The one place that names the kinds.
// Running it again changes nothing.
void RegisterSourceKinds(SourceKinds& kinds);

// The process's registry (SourceKinds::Shared), filled once on the first call; the areas read it
// from any thread afterwards.
SourceKinds& RegisteredSourceKinds();

}  // namespace rz::app
