#pragma once

#include "core/EnumNames.h"

namespace rz::app {

// Decoding choice of the embedded player (setting PreferDecodeType).
enum class DecodeType { Auto = 0, D3D11 = 1, NVDEC = 2, Vulkan = 3, Software = 4, Custom = 5 };
// Presenter in which a new player window opens.
enum class PlayerPresenterMode { Default = 0, FullScreen = 1, CompactOverlay = 2 };
// Presenter a player window is in.
enum class WindowPresenterKind { CompactOverlay = 1, FullScreen = 2, Overlapped = 3 };
// What a found opening or ending does.
enum class SkipBehavior { ShowButton = 0, AutoSkip = 1 };
// Language rule for the first track choice of a file.
enum class PlayerTrackLanguageKind { Unset = 0, System = 1, App = 2 };
// Proxy of the embedded player.
enum class MpvProxyType { System = 0, None = 1 };
// Built-in libmpv profile.
enum class MpvBuiltInProfile { HighQuality = 0, Fast = 1 };

}  // namespace rz::app

RZ_ENUM_NAMES(rz::app::DecodeType, Auto, D3D11, NVDEC, Vulkan, Software, Custom)
RZ_ENUM_NAMES(rz::app::PlayerPresenterMode, Default, FullScreen, CompactOverlay)
RZ_ENUM_NAMES(rz::app::WindowPresenterKind, CompactOverlay, FullScreen, Overlapped)
RZ_ENUM_NAMES(rz::app::SkipBehavior, ShowButton, AutoSkip)
RZ_ENUM_NAMES(rz::app::PlayerTrackLanguageKind, Unset, System, App)
RZ_ENUM_NAMES(rz::app::MpvProxyType, System, None)
RZ_ENUM_NAMES(rz::app::MpvBuiltInProfile, HighQuality, Fast)
