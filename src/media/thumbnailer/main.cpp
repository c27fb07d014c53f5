// rarezorurozo-thumbnailer <video> <png>: writes the video's cache thumbnail to <png>, in a process of
// its own (see VideoThumbnail). rarezorurozo-thumbnailer --lengths: answers the lengths of the files
// named on its input (see MediaProbe).
#include <cstring>

#include "media/MediaProbe.h"
#include "media/VideoThumbnail.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--lengths") == 0) return rz::media::MediaProbe::HelperMain();
    return rz::media::VideoThumbnail::HelperMain(argc, argv);
}
