#include "app/files/MediaDuration.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <cmath>
#include <memory>

namespace rz::app {

QString MediaDuration::GetDurationText(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return {};
    auto total = static_cast<long long>(std::floor(seconds));
    long long hours = total / 3600, minutes = total / 60 % 60, secs = total % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

double MediaDuration::GetSafeValue(double value) {
    if (std::isnan(value) || value < 0) return 0;
    if (value > 100) return 100;
    return value;
}

std::optional<double> MediaDuration::Probe(const std::filesystem::path& file) {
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

}  // namespace rz::app
