#include "media/VideoThumbnail.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <QCryptographicHash>
#include <QImage>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>

namespace rz::media {
namespace {

long long MTimeOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return -1;
    return static_cast<long long>(info.st_mtime);
}

// A cached thumbnail is current when its tags name this file and its modification time. The tags
// are read from the decoded image: QImageReader::text splits keys at ':' and so misses "Thumb::URI".
bool IsCurrent(const std::filesystem::path& thumbnail, const std::string& uri, long long mtime) {
    QImage image;
    if (!image.load(QString::fromStdString(thumbnail.string()))) return false;
    return image.text(QStringLiteral("Thumb::URI")).toStdString() == uri &&
           image.text(QStringLiteral("Thumb::MTime")).toLongLong() == mtime;
}

struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// A frame about a tenth into the video (at most a minute in), scaled to fit size × size.
std::optional<QImage> DecodeFrame(const std::filesystem::path& video, int size) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, video.c_str(), nullptr, nullptr) < 0) return std::nullopt;
    std::unique_ptr<AVFormatContext, FormatCloser> format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0) return std::nullopt;
    const AVCodec* codec = nullptr;
    int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec) return std::nullopt;
    AVStream* stream = format->streams[index];
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0) return std::nullopt;
    decoder->thread_count = 1;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return std::nullopt;

    if (format->duration > 0) {
        std::int64_t target = std::min<std::int64_t>(format->duration / 10, 60LL * AV_TIME_BASE);
        if (av_seek_frame(format.get(), -1, target, AVSEEK_FLAG_BACKWARD) >= 0) avcodec_flush_buffers(decoder.get());
    }

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    bool got = false;
    for (int packets = 0; !got && packets < 2000; ++packets) {
        int read = av_read_frame(format.get(), packet.get());
        if (read < 0) {
            avcodec_send_packet(decoder.get(), nullptr);  // drain
        } else if (packet->stream_index != index) {
            av_packet_unref(packet.get());
            continue;
        } else {
            avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
        }
        if (avcodec_receive_frame(decoder.get(), frame.get()) == 0) got = true;
        if (read < 0) break;
    }
    if (!got || frame->width <= 0 || frame->height <= 0) return std::nullopt;

    double scale = std::min(1.0, static_cast<double>(size) / std::max(frame->width, frame->height));
    int width = std::max(1, static_cast<int>(frame->width * scale));
    int height = std::max(1, static_cast<int>(frame->height * scale));
    SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width,
                                     height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws) return std::nullopt;
    QImage image(width, height, QImage::Format_RGB888);
    std::uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(sws);
    return image;
}

}  // namespace

std::string VideoThumbnail::FileUri(const std::filesystem::path& file) {
    auto absolute = std::filesystem::absolute(file).lexically_normal();
    return QUrl::fromLocalFile(QString::fromStdString(absolute.string())).toEncoded().toStdString();
}

std::filesystem::path VideoThumbnail::CacheFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "thumbnails";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".cache" / "thumbnails";
}

std::filesystem::path VideoThumbnail::CacheFileOf(const std::filesystem::path& video, const std::string& size) {
    auto uri = FileUri(video);
    auto md5 = QCryptographicHash::hash(QByteArray::fromStdString(uri), QCryptographicHash::Md5).toHex().toStdString();
    return CacheFolder() / size / (md5 + ".png");
}

std::optional<std::filesystem::path> VideoThumbnail::GetOrCreate(const std::filesystem::path& video) {
    auto uri = FileUri(video);
    auto mtime = MTimeOf(video);
    if (mtime < 0) return std::nullopt;
    for (const char* size : {"large", "x-large", "normal"}) {
        auto cached = CacheFileOf(video, size);
        std::error_code error;
        if (std::filesystem::exists(cached, error) && IsCurrent(cached, uri, mtime)) return cached;
    }

    auto image = DecodeFrame(video, LargeSize);
    if (!image) return std::nullopt;
    image->setText(QStringLiteral("Thumb::URI"), QString::fromStdString(uri));
    image->setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
    image->setText(QStringLiteral("Software"), QStringLiteral("RarezoRurozo"));

    auto target = CacheFileOf(video, "large");
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    ::chmod(CacheFolder().c_str(), 0700);
    ::chmod(target.parent_path().c_str(), 0700);
    // Written beside the target and renamed, so readers never see half a file.
    static thread_local std::mt19937_64 random(std::random_device{}());
    auto temp = target.parent_path() / (target.filename().string() + "." + std::to_string(random()) + ".tmp");
    if (!image->save(QString::fromStdString(temp.string()), "PNG")) {
        std::filesystem::remove(temp, error);
        return std::nullopt;
    }
    ::chmod(temp.c_str(), 0600);
    std::filesystem::rename(temp, target, error);
    if (error) {
        std::filesystem::remove(temp, error);
        return std::nullopt;
    }
    return target;
}

}  // namespace rz::media
