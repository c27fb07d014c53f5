#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rz::media::test {

// A short real video (MPEG-4 in MP4, 3 s, 320x180), made once per process with ffmpeg.
const std::filesystem::path& FixtureVideo();

// Sets an environment variable for its lifetime, restoring the old value afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string _name;
    std::optional<std::string> _old;
};

}  // namespace rz::media::test
