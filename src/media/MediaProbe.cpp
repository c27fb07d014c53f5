#include "media/MediaProbe.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <memory>

namespace rz::media {

std::optional<double> MediaProbe::Duration(const std::filesystem::path& file) {
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)quiet;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, file.c_str(), nullptr, nullptr) < 0) return std::nullopt;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> context(raw, [](AVFormatContext* c) {
        avformat_close_input(&c);
    });
    // Most containers tell the length in their header; the others need a look at the streams.
    if (context->duration == AV_NOPTS_VALUE || context->duration <= 0) {
        if (avformat_find_stream_info(context.get(), nullptr) < 0) return std::nullopt;
    }
    if (context->duration == AV_NOPTS_VALUE || context->duration <= 0) return std::nullopt;
    return static_cast<double>(context->duration) / AV_TIME_BASE;
}

}  // namespace rz::media
