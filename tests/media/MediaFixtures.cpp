/*
 * Makes one synthetic clip with ffmpeg on first use and returns that same path on later calls.
 */
#include "MediaFixtures.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace rz::media::test {

const std::filesystem::path& FixtureVideo() {
    static std::filesystem::path video = [] {
        // The process id keeps test programs that run at once out of each other's folder.
        auto folder = std::filesystem::temp_directory_path() / ("rz-media-fixture-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto file = folder / "clip.mp4";
        std::string command = "timeout 60 ffmpeg -nostdin -v error -y -f lavfi -i testsrc=duration=3:size=320x180:rate=10 "
                              "-c:v mpeg4 -q:v 5 '" + file.string() + "' </dev/null";
        // A throw leaves the static unset, so the next call runs ffmpeg again.
        if (std::system(command.c_str()) != 0 || !std::filesystem::exists(file))
            throw std::runtime_error("ffmpeg could not make the fixture video.");
        return file;
    }();
    return video;
}

}  // namespace rz::media::test
