/*
 * Opens a local file for libavformat under a deadline and limits what a helper process may use.
 * Open checks the file on a descriptor, hooks Interrupted into a fresh context, and hands
 * ownership to the LocalMedia only once the input has opened. BoundHelperProcess is independent of
 * that and applies to the whole calling process.
 */
#include "media/LocalMedia.h"

#include <sys/resource.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace rz::media {

const char* LocalMedia::Containers() {
    return "matroska,webm,mov,mp4,avi,asf,mpegts,mpeg,mpegvideo,m4v,flv,h264,hevc,vc1,rm,nut,ogg,mxf,dv,wtv,ivf";
}

int LocalMedia::Interrupted(void* self) {
    // libavformat polls this during blocking work, and a nonzero result aborts the operation.
    return std::chrono::steady_clock::now() >= static_cast<LocalMedia*>(self)->_deadline ? 1 : 0;
}

std::unique_ptr<LocalMedia> LocalMedia::Open(const std::filesystem::path& file,
                                             std::chrono::steady_clock::time_point deadline) {
    // Opened without waiting (a pipe's open waits for a writer) and checked on the descriptor, then
    // read through that same descriptor: what is read is the file that was checked.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<LocalMedia> media(new LocalMedia(deadline));
    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
        ::close(fd);
        return nullptr;
    }
    context->interrupt_callback.callback = &LocalMedia::Interrupted;
    // The callback keeps this raw pointer, so the object must stay at one address while the
    // context lives; moving the unique_ptr does not move it.
    context->interrupt_callback.opaque = media.get();
    AVDictionary* options = nullptr;
    if (av_dict_set(&options, "protocol_whitelist", "file", 0) < 0 ||
        av_dict_set(&options, "format_whitelist", Containers(), 0) < 0) {
        av_dict_free(&options);
        avformat_free_context(context);
        ::close(fd);
        return nullptr;
    }
    // Opening the /proc entry gives libavformat a descriptor of its own, so fd can be closed
    // afterwards.
    const std::string url = "file:/proc/self/fd/" + std::to_string(fd);
    // On failure the context is freed and set to null.
    int opened = avformat_open_input(&context, url.c_str(), nullptr, &options);
    // Frees the entries that avformat_open_input did not consume.
    av_dict_free(&options);
    ::close(fd);
    if (opened < 0) return nullptr;
    media->_context = context;
    return media;
}

LocalMedia::~LocalMedia() {
    if (_context) avformat_close_input(&_context);
}

void BoundHelperProcess(unsigned cpuSeconds, unsigned long long addressSpace) {
    (void)::setpriority(PRIO_PROCESS, 0, 10);
    // Soft and hard limit are equal, so an unprivileged process cannot raise it again.
    rlimit cpu{cpuSeconds, cpuSeconds};
    (void)::setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    rlimit memory{addressSpace, addressSpace};
    (void)::setrlimit(RLIMIT_AS, &memory);
#else
    (void)addressSpace;
#endif
}

}  // namespace rz::media
