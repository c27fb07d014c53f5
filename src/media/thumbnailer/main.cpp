// rarezorurozo-thumbnailer <video> <png>: writes the video's cache thumbnail to <png>, in a process of
// its own (see VideoThumbnail). rarezorurozo-thumbnailer --lengths [idle ms]: answers the lengths of
// the files named on its input (see MediaProbe).
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "media/MediaProbe.h"
#include "media/VideoThumbnail.h"

int main(int argc, char** argv) {
    if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "--lengths") == 0) {
        auto idle = rz::media::MediaProbe::HelperIdle;
        if (argc == 3) idle = std::chrono::milliseconds(std::strtoll(argv[2], nullptr, 10));
        return rz::media::MediaProbe::HelperMain(idle);
    }
    return rz::media::VideoThumbnail::HelperMain(argc, argv);
}
