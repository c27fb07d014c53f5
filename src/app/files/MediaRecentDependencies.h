#pragma once

#include "ui-kit/Kernel.h"

namespace rz::app {

// The media-library and recently-played page view models of each kind of file source, as container
// singletons; the kinds are read as registered (SourceKinds::Shared) when this runs.
void AddMediaRecentServices(kit::KernelBuilder& builder);

// Their QML names (ViewModels.get("LocalMediaPageViewModel") ..., and "MediaPageViewModel" and
// "RecentPageViewModel" for the kind of the configuration open), their pages ("LocalMediaPage",
// "SmbMediaPage", "WebDavMediaPage", shown by MediaPage.qml; "LocalRecentPage", "SmbRecentPage",
// "WebDavRecentPage", shown by RecentPage.qml) and their state clearers, media library before
// recently played. The files pages' clearers are added before these, so that a configuration change
// clears files, media library and recently played in that order.
void RegisterMediaRecentViewModels(kit::Kernel& kernel);

}  // namespace rz::app
