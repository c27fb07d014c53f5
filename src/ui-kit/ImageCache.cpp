#include "ui-kit/ImageCache.h"

#include <fcntl.h>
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
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

#include "core/Paths.h"
#include "ui-kit/Background.h"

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

std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ImageFetchException("Cannot open " + path.string() + ".");
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

std::string TempSuffix() {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 rng{std::random_device{}()};
    return ".tmp-" + std::to_string(rng()) + "-" + std::to_string(counter++);
}

std::string TooLargeMessage(const std::string& source, QSize size) {
    return "The image " + source + " is too large to show at " + std::to_string(size.width()) + "x" +
           std::to_string(size.height()) + " pixels.";
}

std::shared_ptr<core::HttpClient> SharedImageClient() {
    static auto client = [] {
        core::HttpClientOptions options;
        options.FollowRedirects = true;
        return core::HttpClient::Create(options);
    }();
    return client;
}

}  // namespace

ImageCache::ImageCache(std::string subFolder, std::shared_ptr<core::HttpClient> client)
    : _subFolder(std::move(subFolder)), _client(client ? std::move(client) : SharedImageClient()) {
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
    auto folder = Folder();
    // The folders and files are the user's alone, like the cache root they are in.
    for (auto step = core::CacheFolder(); const auto& part : folder.lexically_relative(core::CacheFolder())) {
        step /= part;
        std::error_code ec;
        if (fs::create_directory(step, ec)) fs::permissions(step, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    if (!fs::is_directory(folder)) fs::create_directories(folder);
    auto path = folder / GetCacheFileName(url);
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
}

std::uint64_t ImageCache::GetAllCacheSize() const {
    std::uint64_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            auto size = it->file_size(sizeError);
            if (!sizeError) total += size;
        }
    }
    return total;
}

void ImageCache::ClearCache() const {
    auto root = core::CacheFolder() / CacheFolderName;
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
    fs::remove_all(folder);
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

// The centre of a picture of `picture` pixels with the aspect ratio of `target`: what covering the
// target with the whole picture and cropping would show.
QRect VisiblePart(QSize picture, QSize target) {
    const qint64 w = picture.width(), h = picture.height();
    QSize part = picture;
    if (w * target.height() > h * target.width())
        part.setWidth(int(std::clamp<qint64>((h * target.width() + target.height() / 2) / target.height(), 1, w)));
    else
        part.setHeight(int(std::clamp<qint64>((w * target.height() + target.width() / 2) / target.width(), 1, h)));
    return QRect(QPoint(int((w - part.width()) / 2), int((h - part.height()) / 2)), part);
}

// The pixels the reader holds to decode `clip` of the stored picture at `scaled`: a JPEG is decoded
// at 1/2, 1/4 or 1/8 of its size (as Qt's reader does for a clip) and only the clip is kept; other
// formats are decoded whole. A progressive JPEG keeps its coefficients of the whole picture (about
// three bytes a pixel) while it decodes, so a JPEG counts at least an eighth of its stored pixels.
qint64 DecodedPixels(const QByteArray& format, QSize stored, QRect clip, QSize scaled) {
    const qint64 whole = qint64(stored.width()) * stored.height();
    if (format != "jpeg") return whole;
    const int ratio = std::min(clip.width() / scaled.width(), clip.height() / scaled.height());
    const int denominator = ratio >= 8 ? 8 : ratio >= 4 ? 4 : ratio >= 2 ? 2 : 1;
    return std::max(whole / 8, (qint64(clip.width()) / denominator + 1) * (qint64(clip.height()) / denominator + 1));
}

// The card's part of a decoded picture at its size, cut before it is scaled.
QImage CoverPart(const QImage& image, QSize size) {
    if (image.size() == size) return image;
    return image.copy(VisiblePart(image.size(), size)).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QImage DecodeImage(const std::string& bytes, QSize size, qreal cornerRadius, DecodeFailure* failure) {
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
    if (!size.isValid() || size.isEmpty()) {
        QImage image = reader.read();
        if (image.isNull()) return fail(DecodeFailure::NotAPicture);
        return RoundCorners(image, cornerRadius);
    }
    // Only the part the card shows is decoded, at the card's size. The reader clips and scales the
    // stored picture, before it turns it upright: a quarter turn swaps the card's sides there.
    // The card's own picture is the last step: a size no screen shows is refused before anything.
    if (qint64(size.width()) * size.height() > MaxCardPixels) return fail(DecodeFailure::TooLarge);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) return fail(DecodeFailure::NotAPicture);
    const QSize target =
        reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? size.transposed() : size;
    const QRect clip = VisiblePart(stored, target);
    const qint64 budget = std::max(MaxDecodePixelsPerCardPixel * size.width() * size.height(), MinDecodePixels);
    if (DecodedPixels(reader.format(), stored, clip, target) > budget) return fail(DecodeFailure::TooLarge);
    if (clip.size() != stored) reader.setClipRect(clip);
    if (target != stored) reader.setScaledSize(target);
    reader.setQuality(100);  // smooth scaling (JPEG reads fast and coarse below 50)
    QImage image = reader.read();
    if (image.isNull()) return fail(DecodeFailure::NotAPicture);
    // A reader that ignored the clip or the size gave at most the stored picture.
    return RoundCorners(CoverPart(image, size), cornerRadius);
}

QCoro::Task<QImage> ImageCache::FetchAsync(std::string url, core::HttpHeaders headers, QSize decodeSize,
                                           bool enableDiskCache, qreal cornerRadius) {
    QUrl parsed(QString::fromStdString(url));
    bool isWeb = StartsWithHttp(url) && (parsed.scheme() == "http" || parsed.scheme() == "https");

    if (!isWeb) {
        fs::path path = parsed.isLocalFile() ? fs::u8path(parsed.toLocalFile().toStdString()) : fs::u8path(url);
        auto readLocal = [path, decodeSize, cornerRadius] {
            DecodeFailure failure{};
            auto image = DecodeImage(ReadWholeFile(path), decodeSize, cornerRadius, &failure);
            if (failure == DecodeFailure::TooLarge)
                throw ImageFetchException(TooLargeMessage(path.string(), decodeSize));
            if (image.isNull()) throw ImageFetchException("Cannot decode the image " + path.string() + ".");
            return image;
        };
        auto permit = co_await DecodeLimiter().Acquire();
        co_return co_await background(readLocal);
    }

    if (enableDiskCache) {
        auto self = *this;
        auto readCached = [self, url, decodeSize, cornerRadius]() -> QImage {
            auto path = self.GetCacheFilePath(url);
            if (!path) return {};
            QImage image;
            DecodeFailure failure{};
            try {
                image = DecodeImage(ReadWholeFile(*path), decodeSize, cornerRadius, &failure);
            } catch (const std::exception&) {
            }
            // The picture is whole, only too large for this size: fetching it again would not help.
            if (failure == DecodeFailure::TooLarge)
                throw ImageFetchException(TooLargeMessage(Redacted(url), decodeSize));
            if (image.isNull()) {
                // An unreadable or undecodable cache file is dropped and fetched again.
                spdlog::warn("Dropping an undecodable image cache file {}.", path->string());
                std::error_code ignored;
                fs::remove(*path, ignored);
            }
            return image;
        };
        auto permit = co_await DecodeLimiter().Acquire();
        auto cached = co_await background(readCached);
        permit.Reset();
        if (!cached.isNull()) co_return cached;
    }

    // Request headers belong to this request only.
    core::HttpRequest request = core::HttpRequest::Get(url);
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
    auto download = [self, url, request = std::move(request), decodeSize, enableDiskCache, cornerRadius]() mutable {
        core::HttpResponse response;
        try {
            response = self._client->Send(std::move(request));
        } catch (const core::HttpException& ex) {
            throw ImageFetchException("Failed to fetch image from " + Redacted(url) + ". " + ex.what());
        }
        if (!response.IsSuccessStatusCode()) {
            auto status = std::to_string(response.StatusCode);
            if (!response.ReasonPhrase.empty()) status += " (" + response.ReasonPhrase + ")";
            throw ImageFetchException("Failed to fetch image from " + Redacted(url) + ". Status code: " + status);
        }
        if (response.Body.empty()) throw ImageFetchException("Image content is empty.");
        DecodeFailure failure{};
        auto image = DecodeImage(response.Body, decodeSize, cornerRadius, &failure);
        if (failure == DecodeFailure::TooLarge) throw ImageFetchException(TooLargeMessage(Redacted(url), decodeSize));
        if (image.isNull()) throw ImageFetchException("The image from " + Redacted(url) + " cannot be decoded.");
        if (enableDiskCache) {
            try {
                self.WriteCache(url, response.Body);
            } catch (const std::exception& ex) {
                throw ImageFetchException(ex.what());
            }
        }
        return image;
    };
    co_return co_await background(download);
}

}  // namespace rz::kit
