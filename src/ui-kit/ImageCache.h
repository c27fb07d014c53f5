#pragma once

#include <QImage>
#include <QSize>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/HttpClient.h"
#include "ui-kit/DownloadLimiter.h"

namespace rz::kit {

// A picture that could not be had: network, status, empty body, unreadable file or undecodable bytes.
class ImageFetchException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a picture is made to fit the size it is decoded at: covering it, the overflow cut away where
// the alignment says (the centre by default), or whole inside it, at the largest size that fits.
struct ImagePlacement {
    bool Fit = false;
    Qt::Alignment Alignment = Qt::AlignCenter;
};

// The disk cache and downloader behind every remote picture. Downloads go into
// "<cache folder>/ImageExCache[/<sub-folder>]", one file per image named by the MD5 of the URL's
// cache key, holding the downloaded bytes unchanged. At most 20 downloads run at a time in the
// whole process (each decodes its picture under its permit); pictures read from the disk cache or
// from local files are decoded at most 4 at a time. Every decode also waits until what it holds
// (DecodeCost) fits in DecodeBudget beside the decodes running. A picture whose share of the budget
// is free goes to the pool once: read or downloaded, decoded and cached in the same task.
class ImageCache {
public:
    static constexpr const char* CacheFolderName = "ImageExCache";
    static constexpr std::size_t MaxConcurrentDownloads = 20;
    static constexpr std::size_t MaxConcurrentDecodes = 4;
    // The file at the cache's root that says its old layout is gone.
    static constexpr const char* LayoutMarkName = ".covers-by-source";

    // `subFolder`: empty, or a configuration id (letters, digits, '-' and '_', at most 128
    // characters); anything else throws std::invalid_argument. Without a client, a shared one that
    // follows redirects is used. A download, redirects included, ends within `downloadTimeout`; it
    // and a file read are refused past MaxPictureBytes, and only a regular file is read.
    explicit ImageCache(std::string subFolder = {}, std::shared_ptr<core::HttpClient> client = {},
                        std::chrono::milliseconds downloadTimeout = core::HttpApiLimits::DefaultTotalTimeout);

    // The URL as a cache key: web URLs without a query in lower case; with a query, the address up to
    // the path, then the decoded parameters sorted by name ("a=1&b=x,y"); anything else in lower case.
    static std::string NormalizeKey(const std::string& url);
    // MD5 of the key's UTF-8 bytes, 32 lower-case hexadecimal digits.
    static std::string GetCacheFileName(const std::string& url);
    static bool IsValidSubFolder(const std::string& subFolder);
    // The process-wide download limiter (UI thread).
    static DownloadLimiter& Limiter();
    // The process-wide limiter of decodes of cached and local pictures (UI thread).
    static DownloadLimiter& DecodeLimiter();
    // The bytes all decodes hold at once, DecodeBudgetBytes (waited for on the UI thread; a decode on
    // the pool takes its share there when it is free at once).
    static AmountLimiter& DecodeBudget();
    // The most bytes the cache keeps on disk, all sub-folders together (MaxCacheDiskBytes unless
    // replaced).
    static std::uint64_t DiskBound();
    static void UseDiskBound(std::uint64_t bytes);

    const std::string& SubFolder() const noexcept { return _subFolder; }
    // "<cache folder>/ImageExCache[/<sub-folder>]" (not created).
    std::filesystem::path Folder() const;

    // Blocking, thread-safe file operations.
    std::optional<std::filesystem::path> GetCacheFilePath(const std::string& url) const;
    // Writes through a temporary file and a rename, so a reader never sees a partial file. When the
    // whole cache (every sub-folder) then holds more than DiskBound(), the files written longest ago
    // go until it holds three quarters of it.
    void WriteCache(const std::string& url, const std::string& bytes) const;
    // Bytes of the files directly in the folder; 0 when it is missing.
    std::uint64_t GetAllCacheSize() const;
    // Deletes the folder (it is created again on the next download); for the root, only the files
    // directly in it (what GetAllCacheSize counts), never the sub-folders.
    void ClearCache() const;
    // Covers were once cached at the cache's root, where no source's folder counts or clears them:
    // removes the files lying there, once for the root (LayoutMarkName then marks it), so that what
    // the root holds later (pictures shown while no source is open) stays. The first write, measure
    // or clear of a process runs it. Returns the files removed.
    static std::size_t RemoveOldLayout();

    // UI-thread coroutine: the picture at the URL (http/https, file:// or a local path), decoded on
    // the background pool and, when `decodeSize` is valid, scaled to cover it and cut (or to fit inside
    // it) as `placement` says, its corners then rounded by `cornerRadius` pixels (DecodeImage). Throws ImageFetchException, also for a
    // picture too large for the size. With the disk cache a cached file is used; one that does not
    // decode is deleted and the picture downloaded again. Only bytes that decode are cached. A
    // downloaded picture the decoder refuses at every size (TooLarge, NotRaster) is remembered by its
    // cache key for the session: asked again, at any size, it fails at once without a download.
    QCoro::Task<QImage> FetchAsync(std::string url, core::HttpHeaders headers = {}, QSize decodeSize = {},
                                   bool enableDiskCache = true, qreal cornerRadius = 0, ImagePlacement placement = {});

private:
    std::string _subFolder;
    std::shared_ptr<core::HttpClient> _client;
    std::chrono::milliseconds _downloadTimeout;
};

// The most bytes of one picture read from a file or downloaded: far more than a server sends for the
// largest picture a page shows, and little enough that the downloads running at once hold a few
// hundred MiB at most.
inline constexpr std::size_t MaxPictureBytes = std::size_t{16} << 20;
// The most bytes the picture cache keeps on disk: the covers of a library of many thousand items,
// while a server that sends a new picture of MaxPictureBytes for every card fills no disk.
inline constexpr std::uint64_t MaxCacheDiskBytes = std::uint64_t{1} << 30;

// Why DecodeImage gave a null image.
enum class DecodeFailure {
    None,
    NotAPicture,      // bytes no reader reads
    NotRaster,        // a picture of a vector format (SVG), never decoded: it costs what drawing it does
    TooLarge,         // the picture holds more than MaxDecodeBytes decoded, at any size it is shown at
    TooLargeForSize,  // the size asked makes the decode hold more (a smaller one may fit), or is over MaxCardPixels
};

// The memory one decode may hold: the picture's declared pixels at the depth the decode holds them
// (four bytes a pixel for 8-bit channels; a format of fewer bits a pixel also holds the 32-bit copy it
// is scaled in; 16-bit channels eight), a progressive JPEG's coefficients, and the result twice. It
// is counted from the header alone, before anything is allocated, and is what the decode holds at
// most whatever the reader does (libjpeg reading at 1/8 holds far less). A 6000x6000 picture of 8-bit
// channels fits. All decodes of ImageCache together hold at most DecodeBudgetBytes
// (ImageCache::DecodeBudget), so the number at once follows their sizes.
inline constexpr qint64 MaxDecodeBytes = qint64{256} << 20;
inline constexpr qint64 DecodeBudgetBytes = MaxDecodeBytes;
// The largest size a picture is decoded at.
inline constexpr qint64 MaxCardPixels = qint64{8192} * 8192;

// How many first bytes of a picture tell whether it is a vector picture.
inline constexpr std::size_t VectorHeadBytes = 4096;
// Whether the bytes begin as a vector picture (SVG, or any gzip stream, which Qt reads as SVGZ): such
// a picture is refused (NotRaster) from its first VectorHeadBytes, before a reader sees the rest and
// before a download fetches it.
bool StartsAsVectorPicture(std::string_view bytes);

// What DecodeImage of these bytes at this size holds at most, in bytes (0 when it refuses them for
// their size, -1 when they are not a picture of a raster format).
qint64 DecodeCost(const std::string& bytes, QSize size, ImagePlacement placement = {});

// Decodes image bytes of a raster format; a null image when they are not such a picture. When `size`
// is valid the picture is scaled to cover it and cut where the placement says (or scaled whole to fit
// inside it): only that part is decoded, a JPEG at 1/2, 1/4 or 1/8 of its size where that still
// covers the size. Without a size the whole picture is decoded. A decode that would hold more than
// MaxDecodeBytes, or a size over MaxCardPixels, is refused (TooLarge, TooLargeForSize). A `cornerRadius` (pixels)
// over 0 rounds the corners: outside them the picture is transparent (premultiplied ARGB), so it is
// drawn rounded without a mask or a layer. A picture comes out as 32-bit RGB when opaque, premultiplied
// ARGB otherwise: formats the renderers draw as they are.
QImage DecodeImage(const std::string& bytes, QSize size, qreal cornerRadius = 0, DecodeFailure* failure = nullptr,
                   ImagePlacement placement = {});
// The bytes libjpeg keeps of the whole picture's coefficients (two a coefficient, 64 a block of each
// component) when it cannot write rows as it reads them: a progressive JPEG, or one whose first scan
// lacks a component, read from the JPEG `data` of `stored` pixels. 0 for a baseline JPEG of one
// interleaved scan; the worst (six bytes a pixel) when the markers do not read (libjpeg will fail on
// them too). Part of DecodeCost.
qint64 JpegCoefficientBytes(const QByteArray& data, QSize stored);
// The picture with its corners rounded by the radius in pixels, transparent outside them.
QImage RoundCorners(const QImage& image, qreal radius);

}  // namespace rz::kit
