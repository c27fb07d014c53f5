#include "media/VideoThumbnail.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QUrl>

#include "core/Paths.h"
#include "media/LocalMedia.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

extern char** environ;

namespace rz::media {
namespace {

// The modification time of a regular file; -1 for anything else (a pipe would block the decoder).
long long MTimeOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<long long>(info.st_mtime);
}

// The largest thumbnails the cache has (xx-large), and a bound on their files far above what such a
// PNG takes. The cache is shared with other programs: a file there is read only when it is a regular
// file within the bound, and decoded only at a thumbnail's size.
constexpr int MaxThumbnailSide = 1024;
constexpr off_t MaxThumbnailBytes = 8 << 20;

std::optional<QByteArray> ReadThumbnailFile(const std::filesystem::path& thumbnail) {
    const int fd = ::open(thumbnail.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= MaxThumbnailBytes) {
        QByteArray read(qsizetype(info.st_size), Qt::Uninitialized);
        qsizetype filled = 0;
        while (filled < read.size()) {
            const auto got = ::read(fd, read.data() + filled, std::size_t(read.size() - filled));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            filled += got;
        }
        if (filled == read.size()) bytes = std::move(read);
    }
    ::close(fd);
    return bytes;
}

// A cached thumbnail is current when its tags name this file and its modification time. The tags
// are read from the decoded image: QImageReader::text splits keys at ':' and so misses "Thumb::URI".
bool IsCurrent(const std::filesystem::path& thumbnail, const std::string& uri, long long mtime) {
    auto bytes = ReadThumbnailFile(thumbnail);
    if (!bytes) return false;
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxThumbnailSide || size.height() > MaxThumbnailSide) return false;
    QImage image;
    if (!reader.read(&image)) return false;
    return image.text(QStringLiteral("Thumb::URI")).toStdString() == uri &&
           image.text(QStringLiteral("Thumb::MTime")).toLongLong() == mtime;
}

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
    auto media = LocalMedia::Open(video, std::chrono::steady_clock::now() + std::chrono::seconds(30));
    if (!media) return std::nullopt;
    AVFormatContext* format = media->Context();
    if (avformat_find_stream_info(format, nullptr) < 0) return std::nullopt;
    const AVCodec* codec = nullptr;
    int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec) return std::nullopt;
    AVStream* stream = format->streams[index];
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0) return std::nullopt;
    decoder->thread_count = 1;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return std::nullopt;

    if (format->duration > 0) {
        std::int64_t target = std::min<std::int64_t>(format->duration / 10, 60LL * AV_TIME_BASE);
        if (av_seek_frame(format, -1, target, AVSEEK_FLAG_BACKWARD) >= 0) avcodec_flush_buffers(decoder.get());
    }

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    bool got = false;
    for (int packets = 0; !got && packets < 2000; ++packets) {
        int read = av_read_frame(format, packet.get());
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

// The frame tagged with the video's URI and modification time, as the cache keeps it.
std::optional<QImage> TaggedFrame(const std::filesystem::path& video, long long mtime) {
    auto image = DecodeFrame(video, VideoThumbnail::LargeSize);
    if (!image) return std::nullopt;
    image->setText(QStringLiteral("Thumb::URI"), QString::fromStdString(VideoThumbnail::FileUri(video)));
    image->setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
    image->setText(QStringLiteral("Software"), QStringLiteral("RarezoRurozo"));
    return image;
}

constexpr const char* HelperName = "rarezorurozo-thumbnailer";

struct HelperChoice {
    std::mutex Mutex;
    bool Chosen = false;
    std::optional<std::filesystem::path> Path;
    std::chrono::milliseconds Timeout{std::chrono::seconds(30)};
};

HelperChoice& Choice() {
    static HelperChoice choice;
    return choice;
}

std::optional<std::filesystem::path> FindHelper() {
    if (auto self = core::ExecutablePath(); !self.empty()) return VideoThumbnail::HelperOf(self);
    return std::nullopt;
}

// Runs the helper on the video; true when it wrote the thumbnail to output in time. A helper that
// runs past the timeout is killed.
bool RunHelper(const std::filesystem::path& helper, const std::filesystem::path& video,
               const std::filesystem::path& output, std::chrono::milliseconds timeout) {
    std::string program = helper.string(), input = video.string(), target = output.string();
    char* argv[] = {program.data(), input.data(), target.data(), nullptr};
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // None of the program's other descriptors (sockets, the database, open media) reach the helper.
    if (posix_spawn_file_actions_addclosefrom_np(&actions, 3) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The helper in use and its timeout, looked for on first ask.
std::pair<std::optional<std::filesystem::path>, std::chrono::milliseconds> CurrentHelper() {
    auto& choice = Choice();
    std::lock_guard lock(choice.Mutex);
    if (!choice.Chosen) {
        choice.Path = FindHelper();
        choice.Chosen = true;
    }
    return {choice.Path, choice.Timeout};
}

}  // namespace

std::optional<std::filesystem::path> VideoThumbnail::Helper() { return CurrentHelper().first; }

std::optional<std::filesystem::path> VideoThumbnail::HelperOf(const std::filesystem::path& program) {
    const auto folder = program.parent_path();
    for (const auto& candidate : {folder / HelperName, folder.parent_path() / "libexec" / "rarezorurozo" / HelperName})
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    return std::nullopt;
}

void VideoThumbnail::UseHelper(std::optional<std::filesystem::path> helper, std::chrono::milliseconds timeout) {
    auto& choice = Choice();
    std::lock_guard lock(choice.Mutex);
    choice.Path = std::move(helper);
    choice.Timeout = timeout;
    choice.Chosen = true;
}

int VideoThumbnail::HelperMain(int argc, char** argv) {
    if (argc != 3) return 2;
    BoundHelperProcess(20, 2ull << 30);  // bounded however the file is made
    ::umask(077);
    av_log_set_level(AV_LOG_QUIET);
    std::filesystem::path video(argv[1]);
    auto mtime = MTimeOf(video);
    if (mtime < 0) return 1;
    auto image = TaggedFrame(video, mtime);
    if (!image || !image->save(QString::fromStdString(argv[2]), "PNG")) return 1;
    return 0;
}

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

    auto target = CacheFileOf(video, "large");
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    ::chmod(CacheFolder().c_str(), 0700);
    ::chmod(target.parent_path().c_str(), 0700);
    // Written beside the target and renamed, so readers never see half a file.
    static thread_local std::mt19937_64 random(std::random_device{}());
    auto temp = target.parent_path() / (target.filename().string() + "." + std::to_string(random()) + ".tmp");
    auto [helper, timeout] = CurrentHelper();
    bool written = false;
    if (helper) {
        written = RunHelper(*helper, video, temp, timeout);
    } else {
        auto image = TaggedFrame(video, mtime);
        written = image && image->save(QString::fromStdString(temp.string()), "PNG");
    }
    if (!written) {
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
