#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "core/Paths.h"

struct AVFormatContext;

namespace rz::media {

// A local media file opened with libavformat for reading, closed with the object. Only a regular file
// opens (a pipe or a device would block or never end), through the file protocol alone, and only as a
// container of one media file: playlists, concatenations and image sequences, which open further files
// or addresses, are refused. Reading gives up at the deadline.
class LocalMedia {
public:
    // Nothing when the file is not a regular file or holds no media libavformat reads here.
    static std::unique_ptr<LocalMedia> Open(const std::filesystem::path& file,
                                            std::chrono::steady_clock::time_point deadline);
    ~LocalMedia();
    LocalMedia(const LocalMedia&) = delete;
    LocalMedia& operator=(const LocalMedia&) = delete;

    AVFormatContext* Context() const { return _context; }
    // The demuxers a local file may be read with.
    static const char* Containers();

private:
    explicit LocalMedia(std::chrono::steady_clock::time_point deadline) : _deadline(deadline) {}
    static int Interrupted(void* self);

    std::chrono::steady_clock::time_point _deadline;
    AVFormatContext* _context = nullptr;
};

// Whether the path names a regular file (after symbolic links).
using core::IsRegularFile;

// Bounds the calling helper process, which reads files made by anyone: behind whatever plays, at
// most `cpuSeconds` of CPU and `addressSpace` bytes of address space (not in a sanitized build, whose
// shadow memory alone takes terabytes of it).
void BoundHelperProcess(unsigned cpuSeconds, unsigned long long addressSpace);

}  // namespace rz::media
