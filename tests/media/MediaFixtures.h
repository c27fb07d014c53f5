#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "support/ScopedEnv.h"

namespace rz::media::test {

// A short real video (MPEG-4 in MP4, 3 s, 320x180), made once per process with ffmpeg.
const std::filesystem::path& FixtureVideo();

using rz::test::ScopedEnv;

}  // namespace rz::media::test
