/*
 * Makes PNG thumbnails of videos and keeps them in the user's thumbnail cache. GetOrCreate first
 * looks for a cached image whose tags still match the video, and otherwise has a new one made, by
 * a helper process through RunHelper or in this process when there is no helper. HelperMain is the
 * other end of RunHelper: it decodes under resource limits and reports through its exit status.
 * Both ways go through TaggedFrame and DecodeFrame. The chosen helper and the memory budget are
 * shared by all threads, each behind its own mutex.
 */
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
#include <condition_variable>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

extern char** environ;

namespace rz::media {
namespace {

// The modification time of a regular file; -1 for anything else (a pipe would block the decoder).
long long MTimeOf(const std::filesystem::path& file) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts as one.
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    // Whole seconds, the unit in which the Thumb::MTime tag is written and compared.
    return static_cast<long long>(info.st_mtime);
}

// The largest thumbnails the cache has (xx-large), and a bound on their files far above what such a
// PNG takes. The cache is shared with other programs: a file there is read only when it is a regular
// file within the bound, and decoded only at a thumbnail's size.
constexpr int MaxThumbnailSide = 1024;
// 8 << 20 is 8,388,608 bytes.
constexpr off_t MaxThumbnailBytes = 8 << 20;

// Checks type and size on the open descriptor, so a file swapped in under the same name cannot
// slip past the check. Returns nothing on any failure, which IsCurrent treats as a thumbnail to be
// replaced.
std::optional<QByteArray> ReadThumbnailFile(const std::filesystem::path& thumbnail) {
    // O_NONBLOCK keeps the open from waiting for a writer if the name is a pipe.
    const int fd = ::open(thumbnail.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= MaxThumbnailBytes) {
        QByteArray read(qsizetype(info.st_size), Qt::Uninitialized);
        qsizetype filled = 0;
        // Reads no more than the size seen by fstat, even if the file grows meanwhile.
        while (filled < read.size()) {
            const auto got = ::read(fd, read.data() + filled, std::size_t(read.size() - filled));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            filled += got;
        }
        // A file that shrank or failed midway leaves filled short, and a partial image is not
        // returned.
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
    // The buffer points at bytes rather than owning a copy, so bytes must outlive the reader.
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Asks for the dimensions before the pixels are decoded, so an oversized image is turned down
    // without allocating its picture. A format that tells no size is turned down too.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxThumbnailSide || size.height() > MaxThumbnailSide) return false;
    QImage image;
    if (!reader.read(&image)) return false;
    return image.text(QStringLiteral("Thumb::URI")).toStdString() == uri &&
           image.text(QStringLiteral("Thumb::MTime")).toLongLong() == mtime;
}

// FFmpeg's free functions take the address of a pointer and set it to null. The deleters receive
// the pointer by value, so it is their own copy that is nulled. The same holds for the two below.
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// A decoded frame, or why there is none.
struct Decoded {
    // Empty with TooLarge false means that decoding failed; empty with TooLarge true means that a
    // larger pixel limit may succeed.
    std::optional<QImage> Image;
    bool TooLarge = false;
};

// A frame about a tenth into the video (at most a minute in), scaled to fit size × size. A video
// whose pictures are over maxPixels is refused: by its declared size before anything is decoded,
// and by the decoders themselves for a picture larger than declared.
Decoded DecodeFrame(const std::filesystem::path& video, int size, long long maxPixels) {
    // The 30 seconds cover everything read through this context: opening, the stream search, the
    // seek and the packets.
    auto media = LocalMedia::Open(video, std::chrono::steady_clock::now() + std::chrono::seconds(30));
    if (!media) return {};
    AVFormatContext* format = media->Context();
    // The size the container declares; a decoder that refuses a picture leaves none behind.
    auto pixelsOf = [](const AVStream* s) { return static_cast<long long>(s->codecpar->width) * s->codecpar->height; };
    // Taken before avformat_find_stream_info, which may change the sizes or add streams.
    std::vector<long long> declared;
    for (unsigned i = 0; i < format->nb_streams; ++i) declared.push_back(pixelsOf(format->streams[i]));
    // The stream search decodes a few frames too.
    std::vector<AVDictionary*> streamOptions(format->nb_streams, nullptr);
    const std::string bound = std::to_string(maxPixels);
    // avformat_find_stream_info expects one dictionary per stream present at the call, hence the
    // vector with an entry for each.
    for (auto& options : streamOptions) av_dict_set(&options, "max_pixels", bound.c_str(), 0);
    int found = avformat_find_stream_info(format, streamOptions.empty() ? nullptr : streamOptions.data());
    // The dictionaries stay ours after the search and are freed before its result is examined, so
    // the early return leaks nothing.
    for (auto* options : streamOptions) av_dict_free(&options);
    if (found < 0) return {};
    const AVCodec* codec = nullptr;
    // Also picks the decoder; a video stream without an available one ends here.
    int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec) return {};
    AVStream* stream = format->streams[index];
    // Takes the larger of the sizes before and after the search. If the container declared 8000 ×
    // 6000 and the search left 0 × 0, the result is 48,000,000 rather than 0. A stream that the
    // search added has no earlier entry and counts as 0 there.
    const long long pixels =
        std::max(pixelsOf(stream), index < static_cast<int>(declared.size()) ? declared[index] : 0);
    if (pixels > maxPixels) return {{}, true};
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0) return {};
    // Frame threading would hold additional pictures, and in the helper these count against its
    // address space limit.
    decoder->thread_count = 1;
    decoder->max_pixels = maxPixels;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return {};

    if (format->duration > 0) {
        // Duration is in AV_TIME_BASE units: a 5 minute video gives 30 seconds, a 20 minute one
        // would give 120 and is capped at 60.
        std::int64_t target = std::min<std::int64_t>(format->duration / 10, 60LL * AV_TIME_BASE);
        // Stream -1 means that the target is in AV_TIME_BASE units, and BACKWARD lands on a
        // keyframe at or before it, where decoding can start. A failed seek is harmless: decoding
        // goes on from the current position.
        if (av_seek_frame(format, -1, target, AVSEEK_FLAG_BACKWARD) >= 0) avcodec_flush_buffers(decoder.get());
    }

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    bool got = false;
    // The limit counts packets of other streams too, so a file whose video never yields a frame
    // still ends.
    for (int packets = 0; !got && packets < 2000; ++packets) {
        int read = av_read_frame(format, packet.get());
        if (read < 0) {
            // At the end of the file, or on a read error, a null packet makes the decoder release
            // frames it was holding back; one more receive follows before the loop ends.
            avcodec_send_packet(decoder.get(), nullptr);  // drain
        } else if (packet->stream_index != index) {
            av_packet_unref(packet.get());
            continue;
        } else {
            avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
        }
        // A decoder that needs more input returns an error here, and the loop simply feeds it the
        // next packet.
        if (avcodec_receive_frame(decoder.get(), frame.get()) == 0) got = true;
        if (read < 0) break;
    }
    if (!got || frame->width <= 0 || frame->height <= 0) return {};

    // Only shrinks, as the factor is capped at 1. With size 256, a 1024 × 600 frame gets 0.25 and
    // becomes 256 × 150.
    double scale = std::min(1.0, static_cast<double>(size) / std::max(frame->width, frame->height));
    int width = std::max(1, static_cast<int>(frame->width * scale));
    // Very flat pictures would round to nothing: 4096 × 8 at size 256 gives a height of 0.5, cut
    // to 0 and raised to 1.
    int height = std::max(1, static_cast<int>(frame->height * scale));
    SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width,
                                     height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws) return {};
    QImage image(width, height, QImage::Format_RGB888);
    std::uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    // QImage pads rows to four bytes, so the stride is not always width × 3: 150 pixels take 450
    // bytes but a row is 452.
    int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(sws);
    return {image};
}

// The frame tagged with the video's URI and modification time, as the cache keeps it.
Decoded TaggedFrame(const std::filesystem::path& video, long long mtime, long long maxPixels) {
    auto decoded = DecodeFrame(video, VideoThumbnail::LargeSize, maxPixels);
    // Passes TooLarge through to the caller unchanged.
    if (!decoded.Image) return decoded;
    // These two tags are what IsCurrent compares later; a change to either must be made in both
    // places.
    decoded.Image->setText(QStringLiteral("Thumb::URI"), QString::fromStdString(VideoThumbnail::FileUri(video)));
    decoded.Image->setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
    decoded.Image->setText(QStringLiteral("Software"), QStringLiteral("RarezoRurozo"));
    return decoded;
}

constexpr const char* HelperName = "rarezorurozo-thumbnailer";

// Chosen tells "not looked for yet" from "there is no helper", since Path is empty in both cases.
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

// The memory the helper runs of this process hold together: each run reserves its bound first and
// waits its turn, first come first served, until it fits.
class HelperBudget {
public:
    // Tickets are served strictly in order. A small request waits behind a large one even if it
    // would fit, so small ones cannot starve the large one. The amount must not exceed what _free
    // starts with, or this call and all later ones wait forever.
    void Take(unsigned long long bytes) {
        std::unique_lock lock(_mutex);
        const auto ticket = _next++;
        _changed.wait(lock, [&] { return ticket == _serving && bytes <= _free; });
        _free -= bytes;
        ++_serving;
        // The next ticket may already fit in what is left, and its thread has to wake to see that
        // its turn has come.
        _changed.notify_all();
    }
    void Give(unsigned long long bytes) {
        {
            std::lock_guard lock(_mutex);
            _free += bytes;
        }
        _changed.notify_all();
    }

private:
    // Guards the three counters below; _changed is signalled whenever _free or _serving changes.
    std::mutex _mutex;
    std::condition_variable _changed;
    unsigned long long _free = VideoThumbnail::HelperMemory;
    std::uint64_t _next = 0, _serving = 0;
};

HelperBudget& Budget() {
    static HelperBudget budget;
    return budget;
}

enum class HelperResult { Written, Failed, LargeInput };

// Runs the helper on the video within the joint budget; Written once it wrote the thumbnail to
// output in time. A helper that runs past the timeout is killed.
HelperResult RunHelper(const std::filesystem::path& helper, const std::filesystem::path& video,
                       const std::filesystem::path& output, std::chrono::milliseconds timeout, bool large) {
    const auto memory = large ? VideoThumbnail::LargeMemory : VideoThumbnail::OrdinaryMemory;
    Budget().Take(memory);
    // Returns the reservation on every way out of the function, including the early failures.
    struct Reserved {
        unsigned long long Bytes;
        ~Reserved() { Budget().Give(Bytes); }
    } reserved{memory};
    // argv needs writable char pointers, so these strings hold the arguments and must live until
    // posix_spawn returns.
    std::string program = helper.string(), input = video.string(), target = output.string();
    std::string largeFlag = "--large";
    std::vector<char*> argv{program.data()};
    if (large) argv.push_back(largeFlag.data());
    // Gives "program video output" or "program --large video output", the two forms HelperMain
    // accepts, closed by the null that posix_spawn requires.
    argv.insert(argv.end(), {input.data(), target.data(), nullptr});
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return HelperResult::Failed;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // None of the program's other descriptors (sockets, the database, open media) reach the helper.
    if (posix_spawn_file_actions_addclosefrom_np(&actions, 3) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return HelperResult::Failed;
    }
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return HelperResult::Failed;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The wait between checks doubles from 1 ms through 2, 4, 8 and 16 up to 20, so short runs are
    // noticed quickly and long ones cost little.
    auto pause = std::chrono::milliseconds(1);
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return HelperResult::Failed;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            // Reaps the killed child, which would otherwise remain as a zombie.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return HelperResult::Failed;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    // A child ended by a signal, for instance at its CPU limit, has no exit status to interpret.
    if (!WIFEXITED(status)) return HelperResult::Failed;
    if (WEXITSTATUS(status) == 0) return HelperResult::Written;
    // Only an ordinary run can ask for the large one, so GetOrCreate retries at most once.
    return !large && WEXITSTATUS(status) == VideoThumbnail::LargeInputExit ? HelperResult::LargeInput
                                                                           : HelperResult::Failed;
}

// The helper in use and its timeout, looked for on first ask.
std::pair<std::optional<std::filesystem::path>, std::chrono::milliseconds> CurrentHelper() {
    // Returns copies made under the lock, so a later UseHelper does not affect a run already under
    // way.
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
    // For /opt/x/bin/app this tries /opt/x/bin first, then /opt/x/libexec/rarezorurozo. The
    // candidate must be executable by this user.
    for (const auto& candidate : {folder / HelperName, folder.parent_path() / "libexec" / "rarezorurozo" / HelperName})
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    return std::nullopt;
}

void VideoThumbnail::UseHelper(std::optional<std::filesystem::path> helper, std::chrono::milliseconds timeout) {
    auto& choice = Choice();
    std::lock_guard lock(choice.Mutex);
    choice.Path = std::move(helper);
    choice.Timeout = timeout;
    // Set even when no helper is given, so that CurrentHelper does not search for one and decoding
    // stays in this process.
    choice.Chosen = true;
}

int VideoThumbnail::HelperMain(int argc, char** argv) {
    const bool large = argc == 4 && std::strcmp(argv[1], "--large") == 0;
    // Exit status 2 means wrong arguments, 1 a failure, 0 a written thumbnail, and LargeInputExit
    // a video over the ordinary pixel limit.
    if (argc != (large ? 4 : 3)) return 2;
    // Bounded however the file is made.
    BoundHelperProcess(20, large ? LargeMemory : OrdinaryMemory);
    ::umask(077);
    av_log_set_level(AV_LOG_QUIET);
    std::filesystem::path video(argv[argc - 2]);
    auto mtime = MTimeOf(video);
    if (mtime < 0) return 1;
    auto decoded = TaggedFrame(video, mtime, large ? LargestPixels : OrdinaryPixels);
    // In a large run a video over the limit falls through to the next check and exits with 1, as
    // it has no image.
    if (decoded.TooLarge && !large) return LargeInputExit;
    // The format is named because the output that GetOrCreate passes ends in ".tmp", which tells
    // Qt nothing.
    if (!decoded.Image || !decoded.Image->save(QString::fromStdString(argv[argc - 1]), "PNG")) return 1;
    return 0;
}

std::string VideoThumbnail::FileUri(const std::filesystem::path& file) {
    auto absolute = std::filesystem::absolute(file).lexically_normal();
    return QUrl::fromLocalFile(QString::fromStdString(absolute.string())).toEncoded().toStdString();
}

std::filesystem::path VideoThumbnail::CacheFolder() {
    // A relative XDG_CACHE_HOME is ignored, as if it were unset.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "thumbnails";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".cache" / "thumbnails";
}

std::filesystem::path VideoThumbnail::CacheFileOf(const std::filesystem::path& video, const std::string& size) {
    auto uri = FileUri(video);
    // The hash only turns the URI into a fixed-length file name; IsCurrent still compares the full
    // URI.
    auto md5 = QCryptographicHash::hash(QByteArray::fromStdString(uri), QCryptographicHash::Md5).toHex().toStdString();
    return CacheFolder() / size / (md5 + ".png");
}

std::optional<std::filesystem::path> VideoThumbnail::GetOrCreate(const std::filesystem::path& video) {
    auto uri = FileUri(video);
    auto mtime = MTimeOf(video);
    if (mtime < 0) return std::nullopt;
    // Tries the size this code writes first, then accepts those that other programs may have
    // stored. A stale thumbnail is passed over here, and the "large" one is replaced below.
    for (const char* size : {"large", "x-large", "normal"}) {
        auto cached = CacheFileOf(video, size);
        std::error_code error;
        if (std::filesystem::exists(cached, error) && IsCurrent(cached, uri, mtime)) return cached;
    }

    auto target = CacheFileOf(video, "large");
    std::error_code error;
    // An error is not examined here, since a missing folder makes the write below fail.
    std::filesystem::create_directories(target.parent_path(), error);
    ::chmod(CacheFolder().c_str(), 0700);
    ::chmod(target.parent_path().c_str(), 0700);
    // Written beside the target and renamed, so readers never see half a file.
    static thread_local std::mt19937_64 random(std::random_device{}());
    // The same folder keeps the rename within one file system, and the random part keeps
    // simultaneous calls for one video apart.
    auto temp = target.parent_path() / (target.filename().string() + "." + std::to_string(random()) + ".tmp");
    auto [helper, timeout] = CurrentHelper();
    bool written = false;
    if (helper) {
        auto result = RunHelper(*helper, video, temp, timeout, false);
        if (result == HelperResult::LargeInput) result = RunHelper(*helper, video, temp, timeout, true);
        written = result == HelperResult::Written;
    } else {
        // There is no cheaper first attempt in this process, so the largest limit applies at once.
        auto decoded = TaggedFrame(video, mtime, LargestPixels);
        written = decoded.Image && decoded.Image->save(QString::fromStdString(temp.string()), "PNG");
    }
    if (!written) {
        // A helper that was killed or failed may have left a partial file.
        std::filesystem::remove(temp, error);
        return std::nullopt;
    }
    ::chmod(temp.c_str(), 0600);
    // Replaces an existing stale thumbnail in one step.
    std::filesystem::rename(temp, target, error);
    if (error) {
        std::filesystem::remove(temp, error);
        return std::nullopt;
    }
    return target;
}

}  // namespace rz::media
