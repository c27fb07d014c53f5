// rarezorurozo-thumbnailer <video> <png>: writes the video's cache thumbnail to <png>, in a process of
// its own (see VideoThumbnail).
#include "media/VideoThumbnail.h"

int main(int argc, char** argv) { return rz::media::VideoThumbnail::HelperMain(argc, argv); }
