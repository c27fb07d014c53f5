#include "ui-kit/ImageCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QImageReader>
#include <QPainter>
#include <QBuffer>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <functional>
#include <fstream>
#include <mutex>
#include <unordered_map>
#include <system_error>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

#include "core/Paths.h"
#include "ui-kit/Background.h"
#include "ui-kit/SharedFileToolkit.h"

namespace rz::kit {
namespace {

namespace fs = std::filesystem;

bool StartsWithHttp(const std::string& url) {
    if (url.size() < 4) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != "http"[i]) return false;
    return true;
}

std::string Lower(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

std::string DecodeComponent(std::string text) {
    std::replace(text.begin(), text.end(), '+', ' ');
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

// The URL for messages and logs: no query (it may carry a token), no user information.
std::string Redacted(const std::string& url) {
    QUrl parsed(QString::fromStdString(url));
    if (!parsed.isValid()) return "(invalid address)";
    return parsed.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toStdString();
}

// A picture file's bytes, read at once into one buffer. Only a regular file is read (a pipe or a
// device would hold the read for as long as its writer likes), and one larger than MaxPictureBytes
// is refused.
std::string ReadWholeFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw ImageFetchException("Cannot open " + path.string() + ".");
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw ImageFetchException("The image " + path.string() + " is not a regular file.");
    if (static_cast<std::uint64_t>(info.st_size) > MaxPictureBytes)
        throw ImageFetchException("The image " + path.string() + " is larger than " +
                                  std::to_string(MaxPictureBytes >> 20) + " MiB.");
    // A file that grows while it is read is read up to the bound and one byte past it.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const auto got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw ImageFetchException("Cannot read " + path.string() + ".");
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
        if (filled == bytes.size() && filled <= MaxPictureBytes)
            bytes.resize(std::min(bytes.size() * 2, MaxPictureBytes + 1));
    }
    if (filled > MaxPictureBytes)
        throw ImageFetchException("The image " + path.string() + " is larger than " +
                                  std::to_string(MaxPictureBytes >> 20) + " MiB.");
    bytes.resize(filled);
    return bytes;
}

// Why the decoder refused the picture, for a message; empty when it did not refuse it.
std::string RefusalMessage(const std::string& source, DecodeFailure failure, QSize size) {
    switch (failure) {
    case DecodeFailure::TooLarge:
        return "The image " + source + " is too large to show.";
    case DecodeFailure::TooLargeForSize:
        return "The image " + source + " is too large to show at " + std::to_string(size.width()) + "x" +
               std::to_string(size.height()) + " pixels.";
    case DecodeFailure::NotRaster:
        return "The image " + source + " is a vector picture, which is not shown.";
    default:
        return {};
    }
}

// Addresses whose pictures the decoder refused at every size (too large, or a vector picture), by
// cache key, for the rest of the session: shown again, such a picture is not downloaded again. At
// most kMost are kept; past that the earliest are forgotten.
class RefusedPictures {
public:
    static RefusedPictures& Shared() {
        static RefusedPictures refused;
        return refused;
    }
    std::optional<DecodeFailure> Find(const std::string& key) {
        std::lock_guard lock(_mutex);
        const auto it = _why.find(key);
        if (it == _why.end()) return std::nullopt;
        return it->second;
    }
    void Add(const std::string& key, DecodeFailure why) {
        std::lock_guard lock(_mutex);
        if (!_why.emplace(key, why).second) return;
        _order.push_back(key);
        if (_order.size() > kMost) {
            _why.erase(_order.front());
            _order.pop_front();
        }
    }

private:
    static constexpr std::size_t kMost = 4096;
    std::mutex _mutex;
    std::unordered_map<std::string, DecodeFailure> _why;
    std::deque<std::string> _order;
};

std::shared_ptr<core::HttpClient> SharedImageClient() {
    static auto client = [] {
        core::HttpClientOptions options;
        options.FollowRedirects = true;
        return core::HttpClient::Create(options);
    }();
    return client;
}

// What the cache holds on disk, counted once per process (per cache root) and then kept up to date
// by the writes, so that a write looks at the folder only when the bound is passed.
struct DiskUse {
    std::mutex Mutex;
    fs::path Root;
    std::optional<std::uint64_t> Bytes;
};

DiskUse& CacheDiskUse() {
    static DiskUse use;
    return use;
}

std::atomic<std::uint64_t>& DiskBoundBytes() {
    static std::atomic<std::uint64_t> bound{MaxCacheDiskBytes};
    return bound;
}

struct CachedFile {
    fs::path Path;
    std::uint64_t Size = 0;
    fs::file_time_type Written;
};

// Every regular file under the root, links and the layout's mark not followed.
std::vector<CachedFile> CachedFiles(const fs::path& root) {
    std::vector<CachedFile> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError) || it->is_symlink(fileError)) continue;
        if (it->path().filename() == ImageCache::LayoutMarkName) continue;
        const auto size = it->file_size(fileError);
        if (fileError) continue;
        const auto written = it->last_write_time(fileError);
        if (fileError) continue;
        files.push_back({it->path(), size, written});
    }
    return files;
}

// Removes the files written longest ago until the rest fit in `keep`; the bytes left.
std::uint64_t TrimCache(const fs::path& root, std::uint64_t keep) {
    auto files = CachedFiles(root);
    std::uint64_t total = 0;
    for (const auto& file : files) total += file.Size;
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.Written < b.Written; });
    std::size_t removed = 0;
    for (const auto& file : files) {
        if (total <= keep) break;
        std::error_code ec;
        if (fs::remove(file.Path, ec)) {
            total -= file.Size;
            ++removed;
        }
    }
    if (removed)
        spdlog::info("The picture cache went past its bound; {} files written longest ago were removed.", removed);
    return total;
}

// The old layout goes once per cache root and process, before the cache is first written, measured
// or cleared there.
void LeaveOldLayout(const fs::path& root) {
    static std::mutex mutex;
    static std::vector<fs::path> done;
    std::lock_guard lock(mutex);
    if (std::find(done.begin(), done.end(), root) != done.end()) return;
    done.push_back(root);
    ImageCache::RemoveOldLayout();
}

}  // namespace

std::size_t ImageCache::RemoveOldLayout() {
    const auto root = core::CacheFolder() / CacheFolderName;
    std::error_code ec;
    if (fs::exists(root / LayoutMarkName, ec)) return 0;
    std::size_t removed = 0;
    if (fs::is_directory(root, ec)) {
        for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code fileError;
            if (it->is_symlink(fileError) || !it->is_regular_file(fileError)) continue;
            if (fs::remove(it->path(), fileError)) ++removed;
        }
    } else {
        // A new cache is marked at once: what its root gets from now on is of this layout.
        if (!fs::create_directories(root, ec)) return 0;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    if (int fd = ::open((root / LayoutMarkName).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    {
        // Counted again on the next write.
        auto& use = CacheDiskUse();
        std::lock_guard lock(use.Mutex);
        use.Bytes.reset();
    }
    if (removed) spdlog::info("{} pictures cached by the old layout at the cache's root were removed.", removed);
    return removed;
}

ImageCache::ImageCache(std::string subFolder, std::shared_ptr<core::HttpClient> client,
                       std::chrono::milliseconds downloadTimeout)
    : _subFolder(std::move(subFolder)),
      _client(client ? std::move(client) : SharedImageClient()),
      _downloadTimeout(downloadTimeout) {
    if (!_subFolder.empty() && !IsValidSubFolder(_subFolder))
        throw std::invalid_argument("Invalid image cache folder name \"" + _subFolder + "\".");
}

bool ImageCache::IsValidSubFolder(const std::string& subFolder) {
    if (subFolder.empty() || subFolder.size() > 128) return false;
    return std::all_of(subFolder.begin(), subFolder.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

DownloadLimiter& ImageCache::Limiter() {
    static DownloadLimiter limiter(MaxConcurrentDownloads);
    return limiter;
}

DownloadLimiter& ImageCache::DecodeLimiter() {
    static DownloadLimiter limiter(MaxConcurrentDecodes);
    return limiter;
}

AmountLimiter& ImageCache::DecodeBudget() {
    static AmountLimiter budget(DecodeBudgetBytes);
    return budget;
}

std::uint64_t ImageCache::DiskBound() { return DiskBoundBytes().load(); }

void ImageCache::UseDiskBound(std::uint64_t bytes) { DiskBoundBytes().store(bytes); }

std::string ImageCache::NormalizeKey(const std::string& url) {
    if (url.empty()) return {};
    if (url.size() <= 3 || !StartsWithHttp(url)) return Lower(url);
    QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative()) return Lower(url);
    if (!parsed.hasQuery() || parsed.query(QUrl::FullyEncoded).isEmpty())
        return Lower(parsed.toString(QUrl::FullyEncoded).toStdString());

    std::string key = parsed.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::FullyEncoded).toStdString();
    // name → values in order of appearance; a parameter without '=' has an empty name.
    std::vector<std::pair<std::string, std::vector<std::string>>> params;
    auto query = parsed.query(QUrl::FullyEncoded).toStdString();
    std::size_t start = 0;
    while (start <= query.size()) {
        auto end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        auto part = query.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        auto eq = part.find('=');
        std::string name = eq == std::string::npos ? std::string() : DecodeComponent(part.substr(0, eq));
        std::string value = DecodeComponent(eq == std::string::npos ? part : part.substr(eq + 1));
        auto it = std::find_if(params.begin(), params.end(), [&](const auto& p) { return p.first == name; });
        if (it == params.end())
            params.push_back({name, {value}});
        else
            it->second.push_back(value);
    }
    std::stable_sort(params.begin(), params.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    key += '?';
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i) key += '&';
        key += params[i].first + '=';
        for (std::size_t j = 0; j < params[i].second.size(); ++j) {
            if (j) key += ',';
            key += params[i].second[j];
        }
    }
    return key;
}

std::string ImageCache::GetCacheFileName(const std::string& url) {
    auto key = NormalizeKey(url);
    return QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Md5).toHex().toStdString();
}

fs::path ImageCache::Folder() const {
    auto folder = core::CacheFolder() / CacheFolderName;
    if (!_subFolder.empty()) folder /= _subFolder;
    return folder;
}

std::optional<fs::path> ImageCache::GetCacheFilePath(const std::string& url) const {
    auto path = Folder() / GetCacheFileName(url);
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return path;
    return std::nullopt;
}

void ImageCache::WriteCache(const std::string& url, const std::string& bytes) const {
    LeaveOldLayout(core::CacheFolder() / CacheFolderName);
    auto folder = Folder();
    // The folders and files are the user's alone, like the cache root they are in.
    for (auto step = core::CacheFolder(); const auto& part : folder.lexically_relative(core::CacheFolder())) {
        step /= part;
        std::error_code ec;
        if (fs::create_directory(step, ec)) fs::permissions(step, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    if (!fs::is_directory(folder)) fs::create_directories(folder);
    auto path = folder / GetCacheFileName(url);
    std::error_code sizeError;
    const std::uint64_t replaced = fs::is_regular_file(path, sizeError) ? fs::file_size(path, sizeError) : 0;
    auto temp = path;
    temp += TempSuffix();
    if (int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temp, ignored);
            throw std::runtime_error("Cannot write the image cache file " + temp.string() + ".");
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw std::runtime_error("Cannot store the image cache file " + path.string() + ": " + ec.message());
    }

    auto& use = CacheDiskUse();
    const auto root = core::CacheFolder() / CacheFolderName;
    std::lock_guard lock(use.Mutex);
    if (!use.Bytes || use.Root != root) {
        use.Root = root;
        use.Bytes = 0;
        for (const auto& file : CachedFiles(root)) *use.Bytes += file.Size;
    } else {
        *use.Bytes += bytes.size();
        *use.Bytes -= std::min(*use.Bytes, sizeError ? 0 : replaced);
    }
    if (const auto bound = DiskBound(); *use.Bytes > bound) use.Bytes = TrimCache(root, bound / 4 * 3);
}

std::uint64_t ImageCache::GetAllCacheSize() const {
    LeaveOldLayout(core::CacheFolder() / CacheFolderName);
    std::uint64_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        if (it->path().filename() == LayoutMarkName) continue;
        if (it->is_regular_file(sizeError)) {
            auto size = it->file_size(sizeError);
            if (!sizeError) total += size;
        }
    }
    return total;
}

void ImageCache::ClearCache() const {
    auto root = core::CacheFolder() / CacheFolderName;
    LeaveOldLayout(root);
    {
        // Counted again on the next write.
        auto& use = CacheDiskUse();
        std::lock_guard lock(use.Mutex);
        use.Bytes.reset();
    }
    auto folder = Folder();
    std::error_code ec;
    auto status = fs::symlink_status(folder, ec);
    if (ec || !fs::exists(status)) return;
    if (fs::is_symlink(status)) {
        // Only the link goes, never what it points at.
        fs::remove(folder);
        return;
    }
    // The resolved folder must be the cache root or lie inside it.
    auto rel = fs::weakly_canonical(folder).lexically_relative(fs::weakly_canonical(root));
    if (rel.empty() || *rel.begin() == ".." || (!_subFolder.empty() && rel == "."))
        throw std::runtime_error("Refusing to clear " + folder.string() + ": not inside the image cache.");
    if (!_subFolder.empty()) {
        fs::remove_all(folder);
        return;
    }
    // The root's own pictures only (those of a source without a folder of its own): every source's
    // folder in it stays, and so does the layout's mark.
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::error_code typeError;
        if (entry.path().filename() != LayoutMarkName && !entry.is_directory(typeError) && !typeError)
            fs::remove(entry.path());
    }
}

QImage RoundCorners(const QImage& image, qreal radius) {
    if (image.isNull() || radius <= 0) return image;
    radius = std::min(radius, std::min(image.width(), image.height()) / 2.0);
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(image));
    painter.drawRoundedRect(QRectF(out.rect()), radius, radius);
    painter.end();
    return out;
}

namespace {

// The formats pictures are decoded from: raster formats, whose cost the stored size tells.
bool IsRasterFormat(const QByteArray& format) {
    static const QByteArray formats[] = {"jpeg", "jpg", "png", "gif", "bmp", "ico", "cur", "webp", "tiff", "tif",
                                         "avif", "heif", "heic", "jxl", "pbm", "pgm", "ppm", "tga", "wbmp"};
    return std::find(std::begin(formats), std::end(formats), format) != std::end(formats);
}

// The part of a picture of `picture` pixels with the aspect ratio of `target`: what covering the
// target with the whole picture and cutting the overflow where `alignment` says would show.
QRect VisiblePart(QSize picture, QSize target, Qt::Alignment alignment = Qt::AlignCenter) {
    const qint64 w = picture.width(), h = picture.height();
    QSize part = picture;
    if (w * target.height() > h * target.width())
        part.setWidth(int(std::clamp<qint64>((h * target.width() + target.height() / 2) / target.height(), 1, w)));
    else
        part.setHeight(int(std::clamp<qint64>((w * target.height() + target.width() / 2) / target.width(), 1, h)));
    const int spareX = int(w - part.width()), spareY = int(h - part.height());
    const int x = alignment & Qt::AlignLeft ? 0 : alignment & Qt::AlignRight ? spareX : spareX / 2;
    const int y = alignment & Qt::AlignTop ? 0 : alignment & Qt::AlignBottom ? spareY : spareY / 2;
    return QRect(QPoint(x, y), part);
}

// The largest size of the picture's aspect ratio inside `box`.
QSize FittedSize(QSize picture, QSize box) {
    const qint64 w = picture.width(), h = picture.height();
    if (w * box.height() > h * box.width())
        return QSize(box.width(), int(std::clamp<qint64>((h * box.width() + w / 2) / w, 1, box.height())));
    return QSize(int(std::clamp<qint64>((w * box.height() + h / 2) / h, 1, box.width())), box.height());
}

}  // namespace

qint64 JpegCoefficientBytes(const QByteArray& data, QSize stored) {
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(data[i]); };
    const qint64 worst = qint64(stored.width()) * stored.height() * 6;
    struct Component {
        int H, V;
    };
    std::vector<Component> components;
    bool progressive = false;
    int width = 0, height = 0;
    qsizetype i = 2;
    while (i + 4 <= data.size()) {
        if (at(i) != 0xFF) return worst;
        const int marker = at(i + 1);
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            i += 2;
            continue;
        }
        const int length = (at(i + 2) << 8) | at(i + 3);
        if (length < 2 || i + 2 + length > data.size()) return worst;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 8) {
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            height = (at(i + 5) << 8) | at(i + 6);
            width = (at(i + 7) << 8) | at(i + 8);
            const int count = at(i + 9);
            if (length < 8 + 3 * count) return worst;
            components.clear();
            for (int c = 0; c < count; ++c) {
                const int sampling = at(i + 11 + 3 * c);
                components.push_back({std::max(1, sampling >> 4), std::max(1, sampling & 15)});
            }
        } else if (marker == 0xDA) {
            // The count of the scan's components follows the length: a segment of length 2 has none
            // (and may end the data).
            if (length < 3 || components.empty() || width <= 0 || height <= 0) return worst;
            const int inScan = at(i + 4);
            if (!progressive && inScan >= int(components.size())) return 0;
            int maxH = 1, maxV = 1;
            for (const auto& c : components) maxH = std::max(maxH, c.H), maxV = std::max(maxV, c.V);
            // Blocks of whole MCUs, as libjpeg allocates them.
            const qint64 mcusX = (width + 8 * maxH - 1) / (8 * maxH), mcusY = (height + 8 * maxV - 1) / (8 * maxV);
            qint64 bytes = 0;
            for (const auto& c : components) bytes += mcusX * c.H * mcusY * c.V * 128;
            return bytes;
        }
        i += 2 + length;
    }
    return worst;
}

namespace {

qint64 BytesPerPixel(QImage::Format format) {
    if (format == QImage::Format_Invalid) return 4;
    return std::max<qint64>(1, QImage::toPixelFormat(format).bitsPerPixel() / 8);
}

// What a decoded pixel holds, whatever size the picture is shown at: the reader's picture in its own
// format, and where that is not of 32 or 64 bits the 32-bit copy QImage scales or converts it in (a
// GIF frame is drawn on a picture of the whole screen beside the frame itself). An upper bound, not a
// model of each reader: a JPEG that libjpeg reads at 1/2, 1/4 or 1/8 holds less.
qint64 DepthOf(const QByteArray& format, QImage::Format decoded) {
    if (format == "gif") return 8;
    const qint64 own = BytesPerPixel(decoded);
    return own == 4 || own == 8 ? own : own + 4;
}

// How a decode goes: what the reader is asked and what it holds.
struct DecodePlan {
    DecodeFailure Failure = DecodeFailure::None;
    bool Jpeg = false;
    QRect Clip;         // of the stored picture (JPEG) or the upright one (others)
    QSize ReaderSize;   // what the JPEG reader scales the clip to (stored orientation)
    QSize Result;       // the picture given back, upright
    qint64 Bytes = 0;
};

// Qt's readers refuse a decoded picture over their allocation limit (128 MiB in Qt 6.4, less than a
// 6000x6000 picture of four bytes a pixel): raised to what a decode here may hold, which is counted
// before it starts.
void RaiseReaderLimit() {
    static const bool raised = [] {
        constexpr int limit = int(MaxDecodeBytes >> 20);
        if (QImageReader::allocationLimit() < limit) QImageReader::setAllocationLimit(limit);
        return true;
    }();
    (void)raised;
}

}  // namespace

bool StartsAsVectorPicture(std::string_view bytes) {
    // Qt's SVG reader knows its format from the first 4 KiB (any gzip stream is taken for SVGZ); the
    // readers are shown no more, so none of them goes through a whole document to say what it is.
    QByteArray head = QByteArray::fromRawData(bytes.data(), qsizetype(std::min(bytes.size(), VectorHeadBytes)));
    QBuffer buffer(&head);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader(&buffer).format();
    return format == "svg" || format == "svgz";
}

namespace {

DecodePlan PlanDecode(QImageReader& reader, const QByteArray& data, QSize size, ImagePlacement placement) {
    RaiseReaderLimit();
    DecodePlan plan;
    if (StartsAsVectorPicture(std::string_view(data.constData(), std::size_t(data.size())))) {
        plan.Failure = DecodeFailure::NotRaster;
        return plan;
    }
    // The format first: the size of a vector picture is known only once it is parsed whole.
    const QByteArray format = reader.format();
    if (format.isEmpty()) {
        plan.Failure = DecodeFailure::NotAPicture;
        return plan;
    }
    if (!IsRasterFormat(format)) {
        plan.Failure = DecodeFailure::NotRaster;
        return plan;
    }
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) {
        plan.Failure = DecodeFailure::NotAPicture;
        return plan;
    }
    // What the picture holds decoded, at any size it is shown at: its declared pixels at the depth the
    // decode holds them (twice for one stored turned, which is turned into a copy), and for a JPEG the
    // coefficients libjpeg keeps of a progressive picture.
    // A GIF's frames are drawn on a picture of its whole screen, which its reader does not tell.
    const QSize screen = format == "gif" && data.size() >= 10
                             ? QSize(uchar(data[6]) | uchar(data[7]) << 8, uchar(data[8]) | uchar(data[9]) << 8)
                             : QSize();
    const qint64 whole = std::max(qint64(stored.width()) * stored.height(), qint64(screen.width()) * screen.height());
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QImage::Format decoded = reader.imageFormat();
    const bool jpeg = format == "jpeg" || format == "jpg";
    const qint64 own = whole * (format == "gif" ? 8 : BytesPerPixel(decoded));
    const qint64 held = whole * DepthOf(format, decoded) + (turned ? own : 0) +
                        (jpeg ? JpegCoefficientBytes(data, stored) : 0) + qint64(stored.height()) * 8;
    // Qt's reader refuses a picture over its allocation limit whatever is asked.
    if (held > MaxDecodeBytes || own > qint64(QImageReader::allocationLimit()) << 20) {
        plan.Failure = DecodeFailure::TooLarge;
        return plan;
    }
    const bool sized = size.isValid() && !size.isEmpty();
    if (sized && qint64(size.width()) * size.height() > MaxCardPixels) {
        plan.Failure = DecodeFailure::TooLargeForSize;
        return plan;
    }
    const QSize upright = turned ? stored.transposed() : stored;
    QSize result = upright;
    QRect clip(QPoint(0, 0), upright);
    if (sized) {
        if (placement.Fit) {
            result = FittedSize(upright, size);
        } else {
            result = size;
            clip = VisiblePart(upright, size, placement.Alignment);
        }
    }
    plan.Result = result;
    // The result, and its copy in the format the renderers draw (or with its corners cut).
    plan.Bytes = held + 2 * qint64(result.width()) * result.height() * 4;
    if (plan.Bytes > MaxDecodeBytes) {
        plan.Failure = DecodeFailure::TooLargeForSize;
        return plan;
    }
    plan.Clip = clip;
    if (jpeg) {
        // Qt's reader clips and scales the stored picture, before it turns it upright; libjpeg
        // decodes at 1/2, 1/4 or 1/8 only when the clip lies on that many pixels, else whole.
        plan.Jpeg = true;
        const QSize target = turned ? result.transposed() : result;
        // A turned picture is cut at its centre, the same in either orientation.
        QRect part = turned ? (placement.Fit ? QRect(QPoint(0, 0), stored) : VisiblePart(stored, target)) : clip;
        const int ratio = std::min(part.width() / target.width(), part.height() / target.height());
        const int denominator = ratio >= 8 ? 8 : ratio >= 4 ? 4 : ratio >= 2 ? 2 : 1;
        if (part.size() != stored && denominator > 1) {
            const int x = part.x() / denominator * denominator, y = part.y() / denominator * denominator;
            part = QRect(x, y, std::max(denominator, (part.right() + 1 - x) / denominator * denominator),
                         std::max(denominator, (part.bottom() + 1 - y) / denominator * denominator));
            part &= QRect(0, 0, stored.width() / denominator * denominator, stored.height() / denominator * denominator);
        }
        plan.Clip = part;
        plan.ReaderSize = target;
    }
    return plan;
}

// The upright picture's part shown at the result's size.
QImage ScalePart(QImage image, QRect clip, QSize result) {
    if (clip.size() == image.size() && result == image.size()) return image;
    // Same-depth formats turn premultiplied in place, so the part is scaled without a copy.
    if (image.format() == QImage::Format_ARGB32) image.convertTo(QImage::Format_ARGB32_Premultiplied);
    else if (image.format() == QImage::Format_RGBA64) image.convertTo(QImage::Format_RGBA64_Premultiplied);
    else if (image.format() == QImage::Format_RGBA8888) image.convertTo(QImage::Format_ARGB32_Premultiplied);
    clip &= image.rect();
    if (clip.isEmpty()) return {};
    QImage part;
    const int depth = image.depth();
    if (depth >= 8 && clip.size() != image.size()) {
        // A view of the part's rows: no copy of it.
        const uchar* first = image.constBits() + qsizetype(clip.y()) * image.bytesPerLine() + qsizetype(clip.x()) * (depth / 8);
        part = QImage(first, clip.width(), clip.height(), image.bytesPerLine(), image.format());
        if (image.format() == QImage::Format_Indexed8) part.setColorTable(image.colorTable());
    } else {
        part = clip.size() == image.size() ? image : image.copy(clip);
    }
    QImage scaled = part.scaled(result, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The view must not outlive the picture it looks into.
    if (scaled.constBits() == part.constBits()) scaled = part.copy();
    return scaled;
}

}  // namespace

qint64 DecodeCost(const std::string& bytes, QSize size, ImagePlacement placement) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const auto plan = PlanDecode(reader, data, size, placement);
    if (plan.Failure == DecodeFailure::NotAPicture || plan.Failure == DecodeFailure::NotRaster) return -1;
    return plan.Failure == DecodeFailure::None ? plan.Bytes : 0;
}

QImage DecodeImage(const std::string& bytes, QSize size, qreal cornerRadius, DecodeFailure* failure,
                   ImagePlacement placement) {
    auto fail = [failure](DecodeFailure why) {
        if (failure) *failure = why;
        return QImage();
    };
    if (failure) *failure = DecodeFailure::None;
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The bound is Qt's own too: its reader refuses more than it allows, whatever the plan.
    const auto plan = PlanDecode(reader, data, size, placement);
    if (plan.Failure != DecodeFailure::None) return fail(plan.Failure);
    QImage image;
    if (plan.Jpeg) {
        if (plan.Clip.size() != reader.size()) reader.setClipRect(plan.Clip);
        if (plan.ReaderSize != plan.Clip.size()) reader.setScaledSize(plan.ReaderSize);
        reader.setQuality(100);  // smooth scaling (JPEG reads fast and coarse below 50)
        image = reader.read();
        if (image.isNull()) return fail(DecodeFailure::NotAPicture);
        // A reader that ignored the clip or the size gave at most the stored picture.
        if (image.size() != plan.Result)
            image = ScalePart(std::move(image), VisiblePart(image.size(), plan.Result, placement.Alignment), plan.Result);
    } else {
        image = reader.read();
        if (image.isNull()) return fail(DecodeFailure::NotAPicture);
        image = ScalePart(std::move(image), plan.Clip, plan.Result);
        if (image.isNull()) return fail(DecodeFailure::NotAPicture);
    }
    if (cornerRadius > 0) return RoundCorners(image, cornerRadius);
    // In a format the renderers draw as it is (an opaque picture stays opaque), converted here where
    // it has no other owner: converted when shown, it would be copied on the window's thread for
    // every card made.
    if (image.format() == QImage::Format_ARGB32) image.convertTo(QImage::Format_ARGB32_Premultiplied);
    else if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

namespace {

// Bytes of a picture with what decoding them holds and, where the budget had room for that at once,
// the decode itself: done on the pool in the same turn as reading or downloading the bytes, so that
// a picture costs one trip to the pool and back when the budget is not short.
struct Picture {
    std::string Bytes;
    qint64 Cost = 0;
    bool Decoded = false;
    QImage Image;
    DecodeFailure Failure = DecodeFailure::None;
};

qint64 CostOf(const std::string& bytes, QSize size, ImagePlacement placement) {
    return std::clamp<qint64>(DecodeCost(bytes, size, placement), 0, MaxDecodeBytes);
}

// On the pool: decodes the picture when its cost fits in the budget now, with no one waiting before it.
void DecodeIfRoom(Picture& picture, QSize size, qreal cornerRadius, ImagePlacement placement) {
    picture.Cost = CostOf(picture.Bytes, size, placement);
    auto grant = ImageCache::DecodeBudget().TryAcquire(picture.Cost);
    if (!grant) return;
    picture.Image = DecodeImage(picture.Bytes, size, cornerRadius, &picture.Failure, placement);
    picture.Decoded = true;
}

// On the UI thread: a picture the budget had no room for waits for its share, then decodes on the pool
// (and runs `then` there after a decode that gave a picture).
QCoro::Task<> DecodeInTurn(Picture& picture, QSize size, qreal cornerRadius, ImagePlacement placement,
                           std::function<void(const Picture&)> then = {}) {
    if (picture.Decoded) co_return;
    auto grant = co_await ImageCache::DecodeBudget().Acquire(picture.Cost);
    auto decode = [&picture, size, cornerRadius, placement, then = std::move(then)] {
        picture.Image = DecodeImage(picture.Bytes, size, cornerRadius, &picture.Failure, placement);
        picture.Decoded = true;
        if (then && !picture.Image.isNull()) then(picture);
    };
    co_await background(decode);
}

}  // namespace

QCoro::Task<QImage> ImageCache::FetchAsync(std::string url, core::HttpHeaders headers, QSize decodeSize,
                                           bool enableDiskCache, qreal cornerRadius, ImagePlacement placement) {
    QUrl parsed(QString::fromStdString(url));
    bool isWeb = StartsWithHttp(url) && (parsed.scheme() == "http" || parsed.scheme() == "https");

    if (!isWeb) {
        fs::path path = parsed.isLocalFile() ? fs::u8path(parsed.toLocalFile().toStdString()) : fs::u8path(url);
        auto permit = co_await DecodeLimiter().Acquire();
        auto readLocal = [path, decodeSize, cornerRadius, placement] {
            Picture read;
            read.Bytes = ReadWholeFile(path);
            DecodeIfRoom(read, decodeSize, cornerRadius, placement);
            return read;
        };
        auto picture = co_await background(readLocal);
        co_await DecodeInTurn(picture, decodeSize, cornerRadius, placement);
        if (auto why = RefusalMessage(path.string(), picture.Failure, decodeSize); !why.empty())
            throw ImageFetchException(why);
        if (picture.Image.isNull()) throw ImageFetchException("Cannot decode the image " + path.string() + ".");
        co_return picture.Image;
    }

    const std::string key = NormalizeKey(url);
    if (auto refused = RefusedPictures::Shared().Find(key))
        throw ImageFetchException(RefusalMessage(Redacted(url), *refused, decodeSize));

    // Whether the picture is cached is a look at one name in a local folder: asked here, so that a
    // picture not cached goes to its download without waiting for a turn of the cached ones.
    if (enableDiskCache && GetCacheFilePath(url)) {
        auto self = *this;
        auto permit = co_await DecodeLimiter().Acquire();
        auto readCached = [self, url, decodeSize, cornerRadius, placement]() -> std::optional<Picture> {
            auto path = self.GetCacheFilePath(url);
            if (!path) return std::nullopt;
            Picture read;
            try {
                read.Bytes = ReadWholeFile(*path);
            } catch (const std::exception&) {
            }
            DecodeIfRoom(read, decodeSize, cornerRadius, placement);
            return read;
        };
        auto picture = co_await background(readCached);
        if (picture) {
            co_await DecodeInTurn(*picture, decodeSize, cornerRadius, placement);
            // The picture is whole, only too large for this size: fetching it again would not help.
            if (auto why = RefusalMessage(Redacted(url), picture->Failure, decodeSize); !why.empty())
                throw ImageFetchException(why);
            if (!picture->Image.isNull()) co_return picture->Image;
            // An unreadable or undecodable cache file is dropped and fetched again.
            auto drop = [self, url] {
                if (auto path = self.GetCacheFilePath(url)) {
                    spdlog::warn("Dropping an undecodable image cache file {}.", path->string());
                    std::error_code ignored;
                    fs::remove(*path, ignored);
                }
            };
            co_await background(drop);
        }
    }

    // Request headers belong to this request only.
    core::HttpRequest request = core::HttpRequest::Get(url);
    // The client's low-speed bound lets a peer that sends a few bytes a second hold one of the
    // download permits, and with twenty such every picture, for ever.
    request.TotalTimeout = _downloadTimeout;
    request.MaxBodySize = MaxPictureBytes;
    for (auto& [name, value] : headers) {
        auto& list = request.Headers;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const auto& h) { return QString::fromStdString(h.first).compare(
                                                                  QString::fromStdString(name), Qt::CaseInsensitive) == 0; }),
                   list.end());
        list.emplace_back(name, value);
    }
    if (parsed.host().contains(QStringLiteral("pximg.net"))) {
        auto& list = request.Headers;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const auto& h) { return QString::fromStdString(h.first).compare(
                                                                 QStringLiteral("Referer"), Qt::CaseInsensitive) == 0; }),
                   list.end());
        list.emplace_back("Referer", "https://app-api.pixiv.net/");
    }

    auto permit = co_await Limiter().Acquire();
    auto self = *this;
    // Only bytes that decode are cached.
    auto store = [self, url, enableDiskCache](const Picture& decoded) {
        if (!enableDiskCache) return;
        try {
            self.WriteCache(url, decoded.Bytes);
        } catch (const std::exception& ex) {
            throw ImageFetchException(ex.what());
        }
    };
    auto download = [self, url, request = std::move(request), decodeSize, cornerRadius, placement, store]() mutable {
        core::HttpResponse response;
        // A successful body is taken in here, so that a vector picture ends its download with its first
        // bytes: what it costs is drawing it, and it is never drawn. Error bodies stay in the response.
        struct VectorPicture {};
        std::string received;
        request.BodySinkFor = [](const core::HttpResponse& head) { return head.IsSuccessStatusCode(); };
        request.BodySink = [&received, &url](std::string_view chunk) {
            if (chunk.size() > MaxPictureBytes - std::min(MaxPictureBytes, received.size()))
                throw ImageFetchException("Failed to fetch image from " + Redacted(url) + ". The reply is larger than " +
                                          std::to_string(MaxPictureBytes >> 20) + " MiB.");
            const bool head = received.size() < VectorHeadBytes;
            received.append(chunk);
            if (head && received.size() >= VectorHeadBytes && StartsAsVectorPicture(received)) throw VectorPicture{};
        };
        try {
            response = self._client->Send(std::move(request));
        } catch (const VectorPicture&) {
            Picture refused;
            refused.Decoded = true;
            refused.Failure = DecodeFailure::NotRaster;
            return refused;
        } catch (const core::HttpException& ex) {
            throw ImageFetchException("Failed to fetch image from " + Redacted(url) + ". " + ex.what());
        }
        if (response.IsSuccessStatusCode()) response.Body = std::move(received);
        if (!response.IsSuccessStatusCode()) {
            auto status = std::to_string(response.StatusCode);
            if (!response.ReasonPhrase.empty()) status += " (" + response.ReasonPhrase + ")";
            throw ImageFetchException("Failed to fetch image from " + Redacted(url) + ". Status code: " + status);
        }
        if (response.Body.empty()) throw ImageFetchException("Image content is empty.");
        Picture body;
        body.Bytes = std::move(response.Body);
        DecodeIfRoom(body, decodeSize, cornerRadius, placement);
        if (body.Decoded && !body.Image.isNull()) store(body);
        return body;
    };
    auto picture = co_await background(download);
    co_await DecodeInTurn(picture, decodeSize, cornerRadius, placement, store);
    if (picture.Failure == DecodeFailure::TooLarge || picture.Failure == DecodeFailure::NotRaster)
        RefusedPictures::Shared().Add(key, picture.Failure);
    if (auto why = RefusalMessage(Redacted(url), picture.Failure, decodeSize); !why.empty())
        throw ImageFetchException(why);
    if (picture.Image.isNull()) throw ImageFetchException("The image from " + Redacted(url) + " cannot be decoded.");
    co_return picture.Image;
}

}  // namespace rz::kit
