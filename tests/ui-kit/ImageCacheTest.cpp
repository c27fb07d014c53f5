#include "ui-kit/ImageCache.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QThread>
#include <QCoreApplication>

#include <gtest/gtest.h>
#include <httplib.h>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "WaitUntil.h"
#include "core/Paths.h"
#include "support/LoopbackServer.h"
#include "support/PictureBombs.h"
#include "support/TempHome.h"

namespace rz::kit {
namespace {

namespace fs = std::filesystem;

std::string PngBytes(QColor color = Qt::red, QSize size = {40, 20}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A picture of `size` in `ends`, its middle rows or columns (a tenth of it) in `middle`, encoded as
// `format`; a progressive JPEG when asked.
std::string StripBytes(QSize size, const char* format, bool progressive = false, QColor ends = Qt::red,
                       QColor middle = Qt::blue) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(ends);
    QPainter painter(&image);
    if (size.width() > size.height())
        painter.fillRect(QRect(size.width() * 9 / 20, 0, std::max(1, size.width() / 10), size.height()), middle);
    else
        painter.fillRect(QRect(0, size.height() * 9 / 20, size.width(), std::max(1, size.height() / 10)), middle);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes.toStdString();
}

bool Bluish(QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; }

// Thin strips a hundred bytes long once cost gigabytes: the whole strip was scaled to cover the card
// before its centre was cut. Only the part shown is decoded now, at the card's size.
TEST(ImageDecodeTest, AStripIsDecodedOnlyWhereTheCardShowsIt) {
    const QSize card(200, 300);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"1x20000 PNG", StripBytes({1, 20000}, "png")},
        {"20000x1 PNG", StripBytes({20000, 1}, "png")},
        {"1x60000 progressive JPEG", StripBytes({1, 60000}, "jpeg", true)},
        {"60000x1 JPEG", StripBytes({60000, 1}, "jpeg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 16384u);
        DecodeFailure failure = DecodeFailure::TooLarge;
        const QImage image = DecodeImage(c.bytes, card, 0, &failure);
        EXPECT_EQ(failure, DecodeFailure::None);
        ASSERT_EQ(image.size(), card);
        for (QPoint at : {QPoint(0, 0), QPoint(100, 150), QPoint(199, 299)})
            EXPECT_TRUE(Bluish(image.pixelColor(at)))
                << "the strip's middle covers the card: " << at.x() << "," << at.y();
        // With corners, the same part.
        const QImage rounded = DecodeImage(c.bytes, card, 12);
        ASSERT_EQ(rounded.size(), card);
        EXPECT_EQ(rounded.pixelColor(0, 0).alpha(), 0);
        EXPECT_TRUE(Bluish(rounded.pixelColor(100, 150)));
    }
}

// Each kind of picture a server or a file may give, decoded for a card: what the decode holds (the
// rise of the process's peak resident set) stays within what DecodeCost counts and MaxDecodeBytes;
// ordinary art up to 6000x6000 shows, a picture whose decode would hold more is refused for its
// size before anything is allocated, and vector pictures are not drawn at all.
TEST(ImageDecodeTest, WhatADecodeHoldsIsBoundedAndOrdinaryArtShows) {
    constexpr qint64 MiB = 1 << 20;
    const QSize card(200, 300);
    const struct {
        const char* name;
        std::string bytes;
        DecodeFailure failure;
        qint64 peakMiB;  // what the decode may hold at most
    } cases[] = {
        {"1x60000 PNG", test::StripPngBytes({1, 60000}), DecodeFailure::None, 16},
        {"60000x1 PNG", test::StripPngBytes({60000, 1}), DecodeFailure::None, 16},
        {"5000x5000 one-bit PNG", test::MonoPngBytes({5000, 5000}), DecodeFailure::None, 100},
        {"5790x5790 JPEG", test::FlatJpegBytes({5790, 5790}), DecodeFailure::None, 16},
        {"5790x5790 progressive JPEG", test::FlatJpegBytes({5790, 5790}, true), DecodeFailure::None, 110},
        {"3000x3000 PNG", test::ArtBytes({3000, 3000}, "png"), DecodeFailure::None, 48},
        {"3000x3000 JPEG", test::ArtBytes({3000, 3000}, "jpeg"), DecodeFailure::None, 16},
        {"6000x6000 PNG", test::ArtBytes({6000, 6000}, "png"), DecodeFailure::None, 150},
        {"6000x6000 progressive JPEG", test::ArtBytes({6000, 6000}, "jpeg", true), DecodeFailure::None, 120},
        {"4000x4000 PNG of 16-bit channels", test::Art16Bytes({4000, 4000}), DecodeFailure::None, 140},
        {"a GIF screen of 2000x2000", test::GifBytes({2000, 2000}), DecodeFailure::None, 40},
        {"a header of 20000x20000", test::PngHeaderBytes({20000, 20000}), DecodeFailure::TooLarge, 4},
        {"a JPEG header of 60000x60000", test::JpegHeaderBytes({60000, 60000}), DecodeFailure::TooLarge, 4},
        {"a progressive JPEG header of 60000x60000", test::JpegHeaderBytes({60000, 60000}, true),
         DecodeFailure::TooLarge, 4},
        {"6000x6000 PNG of 16-bit channels", test::Art16Bytes({6000, 6000}), DecodeFailure::TooLarge, 4},
        {"a GIF screen of 30000x30000", test::GifBytes({30000, 30000}), DecodeFailure::TooLarge, 4},
        {"an SVG of 200,000 circles", test::SvgBombBytes(200000), DecodeFailure::NotRaster, 4},
        {"not a picture", "not a picture", DecodeFailure::NotAPicture, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        const qint64 cost = DecodeCost(c.bytes, card);
        DecodeFailure failure{};
        QImage image;
        const auto peak = test::PeakRise([&] { image = DecodeImage(c.bytes, card, 0, &failure); });
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(image.isNull(), c.failure != DecodeFailure::None);
        if (!image.isNull()) {
            EXPECT_EQ(image.size(), card);
            EXPECT_LE(cost, MaxDecodeBytes);
        }
        if (peak >= 0) {
            EXPECT_LE(peak, c.peakMiB * MiB) << peak / MiB << " MiB";
            if (c.failure == DecodeFailure::None) {
                EXPECT_LE(peak, cost + 4 * MiB) << "counted " << cost / MiB << " MiB";
            }
        }
    }
    // Without a size the whole picture is decoded, under the same bound.
    DecodeFailure failure{};
    EXPECT_EQ(DecodeImage(test::ArtBytes({300, 200}, "png"), {}, 0, &failure).size(), QSize(300, 200));
    EXPECT_TRUE(DecodeImage(test::PngHeaderBytes({20000, 20000}), {}, 0, &failure).isNull());
    EXPECT_EQ(failure, DecodeFailure::TooLarge);
    // Nor at a size no screen shows.
    EXPECT_TRUE(DecodeImage(test::ArtBytes({300, 200}, "png"), {100000, 100000}, 0, &failure).isNull());
    EXPECT_EQ(failure, DecodeFailure::TooLargeForSize);
    // A picture that fits at a card's size but not at a large one is refused for that size only.
    const auto large = test::PngHeaderBytes({7500, 7500});
    EXPECT_GT(DecodeCost(large, {200, 300}), 0);
    EXPECT_EQ(DecodeCost(large, {3840, 2160}), 0);
    EXPECT_TRUE(DecodeImage(large, {3840, 2160}, 0, &failure).isNull());
    EXPECT_EQ(failure, DecodeFailure::TooLargeForSize);
}

// The JPEG walk that counts a progressive picture's coefficients stops at its first scan header. One
// cut short there counts the worst: the walk reads nothing past the data (a scan header of length 2
// that ends it has no count of components; the bytes lie in a buffer of their own, so a read past
// them is one past the allocation).
TEST(ImageDecodeTest, TheJpegWalkCountsWithinTheDataItHas) {
    const QSize size(16, 16);
    const qint64 worst = qint64(size.width()) * size.height() * 6;
    const std::string baseline = test::FlatJpegBytes(size);
    const std::string progressive = test::FlatJpegBytes(size, true);
    const auto scanAt = [](const std::string& bytes) { return bytes.find("\xFF\xDA", 2); };
    ASSERT_NE(scanAt(baseline), std::string::npos);
    const struct {
        const char* name;
        std::string bytes;
        qint64 least, most;
    } cases[] = {
        {"a baseline picture", baseline, 0, 0},
        {"a progressive picture", progressive, 1, worst - 1},
        {"a scan header of length 2 that ends the data", baseline.substr(0, scanAt(baseline)) + std::string("\xFF\xDA\x00\x02", 4),
         worst, worst},
        {"data that ends in the scan header's length", baseline.substr(0, scanAt(baseline) + 3), worst, worst},
        {"a scan header longer than the data", baseline.substr(0, scanAt(baseline) + 6), worst, worst},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<char> own(c.bytes.begin(), c.bytes.end());
        const qint64 counted = JpegCoefficientBytes(QByteArray::fromRawData(own.data(), qsizetype(own.size())), size);
        EXPECT_GE(counted, c.least);
        EXPECT_LE(counted, c.most);
    }
}

// A picture fitted into a size keeps its aspect ratio; one cut to cover it keeps the side its
// alignment names, in a format the reader cuts itself (JPEG) and in one cut after decoding (PNG).
TEST(ImageDecodeTest, APictureIsFittedOrCutWhereItsPlacementSays) {
    QImage wide(QSize(400, 100), QImage::Format_RGB32);  // red left, blue right
    wide.fill(Qt::red);
    QPainter(&wide).fillRect(QRect(200, 0, 200, 100), Qt::blue);
    const QImage tall = wide.transformed(QTransform().rotate(90));  // red top, blue bottom
    for (const char* format : {"png", "jpeg"}) {
        SCOPED_TRACE(format);
        const auto wideBytes = test::picturebombs::Encode(wide, format, false, 95);
        const auto tallBytes = test::picturebombs::Encode(tall, format, false, 95);
        EXPECT_EQ(DecodeImage(wideBytes, {200, 200}, 0, nullptr, {true}).size(), QSize(200, 50));
        EXPECT_EQ(DecodeImage(tallBytes, {200, 200}, 0, nullptr, {true}).size(), QSize(50, 200));
        const struct {
            const std::string& bytes;
            Qt::Alignment alignment;
            bool red;
        } cuts[] = {{wideBytes, Qt::AlignLeft, true}, {wideBytes, Qt::AlignRight, false},
                    {tallBytes, Qt::AlignTop, true}, {tallBytes, Qt::AlignBottom, false}};
        for (const auto& cut : cuts) {
            const QImage image = DecodeImage(cut.bytes, {40, 40}, 0, nullptr, {false, cut.alignment});
            ASSERT_EQ(image.size(), QSize(40, 40));
            const QColor middle = image.pixelColor(20, 20);
            EXPECT_EQ(middle.red() > 200, cut.red) << int(cut.alignment);
            EXPECT_EQ(middle.blue() > 200, !cut.red) << int(cut.alignment);
        }
        const QImage centre = DecodeImage(wideBytes, {40, 40});
        EXPECT_GT(centre.pixelColor(5, 20).red(), 200);
        EXPECT_GT(centre.pixelColor(35, 20).blue(), 200);
    }
}

// A picture stored turned (EXIF orientation) is cut and scaled upright.
TEST(ImageDecodeTest, ATurnedPictureIsCutUpright) {
    QImage image(QSize(40, 20), QImage::Format_RGB32);  // stored: red left, blue right
    image.fill(Qt::red);
    QPainter(&image).fillRect(QRect(20, 0, 20, 20), Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG", 100));
    // An EXIF segment after the start of image: orientation 6, turned a quarter clockwise.
    const char exif[] = "\xFF\xE1\x00\x22" "Exif\0\0" "II\x2A\x00\x08\x00\x00\x00" "\x01\x00"
                        "\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00" "\x00\x00\x00\x00";
    bytes.insert(2, QByteArray(exif, sizeof exif - 1));
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    ASSERT_EQ(QImageReader(&buffer).transformation(), QImageIOHandler::TransformationRotate90);
    // Shown turned a quarter clockwise, 20x40: red above, blue below. A card of 10x10 shows the
    // middle; one of 10x40 all of it.
    const QImage tall = DecodeImage(bytes.toStdString(), {10, 40});
    ASSERT_EQ(tall.size(), QSize(10, 40));
    EXPECT_GT(tall.pixelColor(5, 4).red(), 200);
    EXPECT_GT(tall.pixelColor(5, 35).blue(), 200);
    const QImage wide = DecodeImage(bytes.toStdString(), {40, 10});
    ASSERT_EQ(wide.size(), QSize(40, 10));
    EXPECT_GT(wide.pixelColor(20, 1).red(), 150);
    EXPECT_GT(wide.pixelColor(20, 8).blue(), 150);
}

TEST(ImageCacheKeyTest, NormalisedKeys) {
    struct Case {
        std::string Url, Key;
    };
    for (const auto& c : std::vector<Case>{
             {"", ""},
             {"abc", "abc"},
             {"/Home/User/Cover.JPG", "/home/user/cover.jpg"},
             {"HTTP://Example.COM/Items/A.png", "http://example.com/items/a.png"},
             {"https://Example.com/Items/A.png?", "https://example.com/items/a.png?"},
             {"HTTPS://Example.COM/Items/A.png?b=2&a=1", "https://example.com/Items/A.png?a=1&b=2"},
             {"https://h/p?tag=x&tag=y&a=%20z+w", "https://h/p?a= z w&tag=x,y"},
             {"https://h/p?solo&b=1", "https://h/p?=solo&b=1"},
             {"https://h/p?b=1#frag", "https://h/p?b=1"},
         })
        EXPECT_EQ(ImageCache::NormalizeKey(c.Url), c.Key) << c.Url;
}

TEST(ImageCacheKeyTest, EquivalentUrlsShareOneFile) {
    EXPECT_EQ(ImageCache::GetCacheFileName("https://h/p?a=1&b=2"), ImageCache::GetCacheFileName("https://h/p?b=2&a=1"));
    EXPECT_EQ(ImageCache::GetCacheFileName("https://h/P.png"), ImageCache::GetCacheFileName("https://H/p.PNG"));
    EXPECT_NE(ImageCache::GetCacheFileName("https://h/P?x=1"), ImageCache::GetCacheFileName("https://h/p?x=1"));
    // MD5 of the empty key.
    EXPECT_EQ(ImageCache::GetCacheFileName(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(ImageCacheKeyTest, SubFolderMustBeAPlainId) {
    test::TempHome home;
    for (const char* bad : {"..", "../x", "a/b", "a b", ".hidden", "x\\y"})
        EXPECT_THROW(ImageCache{bad}, std::invalid_argument) << bad;
    EXPECT_NO_THROW(ImageCache{"3f2a-9_B"});
    EXPECT_EQ(ImageCache("cfg1").Folder(), core::CacheFolder() / "ImageExCache" / "cfg1");
}

// A local server with a few image routes that counts requests and concurrent requests.
class ImageServer {
public:
    ImageServer() {
        // No idle keep-alive connections, so that stop() does not wait for them.
        _server.set_keep_alive_max_count(1);
        _server.Get("/ok.png", [this](const httplib::Request&, httplib::Response& res) {
            Count();
            res.set_content(PngBytes(), "image/png");
        });
        _server.Get("/missing.png", [this](const httplib::Request&, httplib::Response& res) {
            Count();
            res.status = 404;
        });
        _server.Get("/empty.png", [this](const httplib::Request&, httplib::Response& res) {
            Count();
            res.set_content("", "image/png");
        });
        _server.Get("/corrupt.png", [this](const httplib::Request&, httplib::Response& res) {
            Count();
            res.set_content("\x89PNG not really", "image/png");
        });
        _server.Get(R"(/files/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            Count();
            std::lock_guard lock(_mutex);
            auto it = _files.find(req.matches[1].str());
            if (it == _files.end()) res.status = 404;
            else res.set_content(it->second, "application/octet-stream");
        });
        // A byte every tenth of a second, enough to pass a low-speed bound, with no end: until the
        // client goes (or the server does).
        _server.Get("/drip.png", [this](const httplib::Request&, httplib::Response& res) {
            Count();
            res.set_chunked_content_provider("image/png", [this](std::size_t offset, httplib::DataSink& sink) {
                static const std::string png = PngBytes();
                if (IsGateOpen()) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a dripping peer on purpose
                return sink.write(png.data() + offset % png.size(), 1);
            });
        });
        // An SVG that goes on for ever, 64 KiB of circles every 2 ms (what the sockets between take in
        // stays small), until the client goes, or 64 MiB.
        _server.Get("/endless.svg", [this](const httplib::Request&, httplib::Response& res) {
            Count();
            res.set_chunked_content_provider("image/svg+xml", [this](std::size_t offset, httplib::DataSink& sink) {
                static const std::string head = test::SvgBombBytes(0).substr(0, test::SvgBombBytes(0).size() - 6);
                static const std::string circles = test::SvgBombBytes(1200).substr(head.size(), 64 * 1024);
                if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a steady peer
                const std::string& chunk = offset == 0 ? head : circles;
                if (offset >= (std::size_t{64} << 20) || !sink.write(chunk.data(), chunk.size())) return false;
                _served = offset + chunk.size();
                return true;
            });
        });
        // Held until the gate opens, so that the test sees how many run at once.
        _server.Get(R"(/gate/(\d+).png)", [this](const httplib::Request&, httplib::Response& res) {
            Count();
            std::unique_lock lock(_mutex);
            _maxInFlight = std::max(_maxInFlight, ++_inFlight);
            _gate.wait_for(lock, std::chrono::seconds(10), [this] { return _open; });
            --_inFlight;
            res.set_content(PngBytes(Qt::blue), "image/png");
        });
        _port = rz::test::StartLoopback(_server, _thread, "picture", {.Threads = 48});
    }
    ~ImageServer() {
        OpenGate();
        _server.stop();
        _thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    int Requests() const { return _requests; }
    // The bytes of /endless.svg handed out so far.
    std::size_t Served() const { return _served; }
    // Served at /files/<name>.
    void Serve(const std::string& name, std::string bytes) {
        std::lock_guard lock(_mutex);
        _files[name] = std::move(bytes);
    }
    int MaxInFlight() {
        std::lock_guard lock(_mutex);
        return _maxInFlight;
    }
    int InFlight() {
        std::lock_guard lock(_mutex);
        return _inFlight;
    }
    void OpenGate() {
        {
            std::lock_guard lock(_mutex);
            _open = true;
        }
        _gate.notify_all();
    }

private:
    void Count() { ++_requests; }
    bool IsGateOpen() {
        std::lock_guard lock(_mutex);
        return _open;
    }
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    std::atomic<int> _requests{0};
    std::atomic<std::size_t> _served{0};
    std::mutex _mutex;
    std::condition_variable _gate;
    bool _open = false;
    int _inFlight = 0;
    int _maxInFlight = 0;
    std::map<std::string, std::string> _files;
};

std::string FailureOf(ImageCache& cache, const std::string& url) {
    try {
        test::RunTask(cache.FetchAsync(url));
    } catch (const ImageFetchException& ex) {
        return ex.what();
    }
    return "no failure";
}

TEST(ImageCacheTest, DownloadsOnceThenServesFromDisk) {
    test::TempHome home;
    ImageServer server;
    ImageCache cache("cfg");
    auto url = server.Url("/ok.png?b=2&a=1");
    auto first = test::RunTask(cache.FetchAsync(url));
    EXPECT_EQ(first.size(), QSize(40, 20));
    ASSERT_TRUE(cache.GetCacheFilePath(url));
    EXPECT_EQ(test::ReadFile(*cache.GetCacheFilePath(url)), PngBytes()) << "bytes are cached unchanged";
    // Same key, other parameter order: no second request.
    auto second = test::RunTask(cache.FetchAsync(server.Url("/ok.png?a=1&b=2"), {}, QSize(10, 10)));
    EXPECT_EQ(second.size(), QSize(10, 10));
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_GT(cache.GetAllCacheSize(), 0u);
}

TEST(ImageCacheTest, TheCachesFoldersAndFilesArePrivate) {
    test::TempHome home;
    ImageServer server;
    ImageCache cache("cfg");
    auto url = server.Url("/ok.png");
    test::RunTask(cache.FetchAsync(url));
    ASSERT_TRUE(cache.GetCacheFilePath(url));
    const auto file = *cache.GetCacheFilePath(url);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    for (auto folder = file.parent_path(); folder != core::CacheFolder(); folder = folder.parent_path()) {
        SCOPED_TRACE(folder.string());
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    }
}

// Covers of the old layout lie at the cache's root, where no source's folder counts or clears them:
// the cache's first measure or write removes them, once. The sources' folders stay, and so does what
// the root gets afterwards (a later start removes nothing); a new cache is marked at once.
TEST(ImageCacheTest, TheOldLayoutsCoversAtTheRootGoOnce) {
    for (bool oldCache : {true, false}) {
        SCOPED_TRACE(oldCache ? "a cache of the old layout" : "a new cache");
        test::TempHome home;
        const auto root = core::CacheFolder() / ImageCache::CacheFolderName;
        const auto old = root / ImageCache::GetCacheFileName("https://h/old.png");
        const auto kept = root / "cfg" / ImageCache::GetCacheFileName("https://h/a.png");
        if (oldCache) {
            test::WriteFile(old, "old cover");
            test::WriteFile(kept, "abc");
            EXPECT_EQ(ImageCache("cfg").GetAllCacheSize(), 3u);
            EXPECT_FALSE(fs::exists(old));
            EXPECT_TRUE(fs::exists(kept));
        }
        ImageCache().WriteCache("https://h/avatar.png", "avatar");
        EXPECT_EQ(ImageCache::RemoveOldLayout(), 0u);
        EXPECT_TRUE(ImageCache().GetCacheFilePath("https://h/avatar.png"));
        EXPECT_EQ(ImageCache().GetAllCacheSize(), 6u) << "the mark is no picture";
    }
}

TEST(ImageCacheTest, FailuresCacheNothing) {
    test::TempHome home;
    ImageServer server;
    ImageCache cache;
    struct Case {
        std::string Path, Message;
    };
    for (const auto& c : std::vector<Case>{{"/missing.png", "Status code: 404"},
                                           {"/empty.png", "Image content is empty."},
                                           {"/corrupt.png", "cannot be decoded"}}) {
        auto message = FailureOf(cache, server.Url(c.Path + "?token=secret"));
        EXPECT_NE(message.find(c.Message), std::string::npos) << message;
        EXPECT_EQ(message.find("secret"), std::string::npos) << "the query stays out of messages";
        EXPECT_FALSE(cache.GetCacheFilePath(server.Url(c.Path + "?token=secret"))) << c.Path;
    }
    EXPECT_EQ(cache.GetAllCacheSize(), 0u);
    // Unreachable server: a failure, not a hang.
    EXPECT_NE(FailureOf(cache, "http://127.0.0.1:1/x.png"), "no failure");
}

TEST(ImageCacheTest, UndecodableCacheFileIsDroppedAndFetchedAgain) {
    test::TempHome home;
    ImageServer server;
    ImageCache cache("cfg");
    auto url = server.Url("/ok.png");
    cache.WriteCache(url, "garbage");
    auto image = test::RunTask(cache.FetchAsync(url));
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(test::ReadFile(*cache.GetCacheFilePath(url)), PngBytes());
}

TEST(ImageCacheTest, ADownloadThatTricklesEndsAtTheDownloadBound) {
    test::TempHome home;
    ImageServer server;
    ImageCache cache("cfg", {}, std::chrono::seconds(1));
    EXPECT_NE(FailureOf(cache, server.Url("/drip.png")).find("timed out"), std::string::npos);
    EXPECT_FALSE(cache.GetCacheFilePath(server.Url("/drip.png")));
}

TEST(ImageCacheTest, WithoutDiskCacheNothingIsWritten) {
    test::TempHome home;
    ImageServer server;
    ImageCache cache;
    test::RunTask(cache.FetchAsync(server.Url("/ok.png"), {}, {}, false));
    test::RunTask(cache.FetchAsync(server.Url("/ok.png"), {}, {}, false));
    EXPECT_EQ(server.Requests(), 2);
    EXPECT_FALSE(fs::exists(cache.Folder()));
}

TEST(ImageCacheTest, LocalFilesAreReadDirectly) {
    test::TempHome home;
    auto path = home.Path() / "cover.png";
    test::WriteFile(path, PngBytes(Qt::green, {8, 8}));
    ImageCache cache;
    auto image = test::RunTask(cache.FetchAsync("file://" + path.string()));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_FALSE(test::RunTask(cache.FetchAsync(path.string())).isNull());
    EXPECT_THROW(test::RunTask(cache.FetchAsync((home.Path() / "none.png").string())), ImageFetchException);
}

// Rounded at decode: transparent outside the corners' arcs, the picture itself elsewhere, at the size
// and crop asked; no radius leaves the picture as it was.
TEST(ImageCacheTest, DecodedPicturesGetRoundedCorners) {
    const auto red = PngBytes(Qt::red, {60, 90});
    const struct {
        QSize size;
        qreal radius;
    } cases[] = {{{40, 60}, 8}, {{30, 30}, 100}, {{}, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        auto image = DecodeImage(red, c.size, c.radius);
        ASSERT_FALSE(image.isNull());
        if (c.size.isValid()) { EXPECT_EQ(image.size(), c.size); }
        const int w = image.width(), h = image.height();
        for (QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            EXPECT_EQ(image.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
        for (QPoint inside : {QPoint(w / 2, h / 2), QPoint(w / 2, 2), QPoint(2, h / 2), QPoint(w - 3, h / 2)})
            EXPECT_EQ(image.pixelColor(inside), QColor(Qt::red)) << inside.x() << "," << inside.y();
    }
    auto square = DecodeImage(red, {40, 60}, 0);
    EXPECT_EQ(square.pixelColor(0, 0), QColor(Qt::red));
}

// A picture comes out in a format the renderers draw as it is, its pixels as they were: opaque ones
// opaque (a software renderer copies their rows), translucent ones premultiplied.
TEST(ImageCacheTest, DecodedPicturesComeInAFormatTheRenderersDrawAsTheyAre) {
    auto encoded = [](QImage::Format format, QColor colour, const char* type) {
        QImage image(QSize(40, 60), format);
        image.fill(colour);
        return test::picturebombs::Encode(image, type);
    };
    const struct {
        const char* Name;
        std::string Bytes;
        QSize Size;
        QImage::Format Expected;
        QColor Pixel;
    } cases[] = {
        {"an opaque PNG at its size", encoded(QImage::Format_RGB32, Qt::red, "PNG"), {40, 60}, QImage::Format_RGB32,
         Qt::red},
        {"an opaque PNG scaled", encoded(QImage::Format_RGB32, Qt::red, "PNG"), {20, 30}, QImage::Format_RGB32,
         Qt::red},
        {"a translucent PNG", encoded(QImage::Format_ARGB32, QColor(0, 0, 255, 128), "PNG"), {40, 60},
         QImage::Format_ARGB32_Premultiplied, QColor(0, 0, 255, 128)},
        {"a JPEG scaled", encoded(QImage::Format_RGB32, Qt::green, "JPEG"), {20, 30}, QImage::Format_RGB32,
         Qt::green},
        {"a grey PNG", encoded(QImage::Format_Grayscale8, Qt::gray, "PNG"), {40, 60}, QImage::Format_RGB32,
         QColor(Qt::gray)},
        {"a PNG of sixteen bits a channel", encoded(QImage::Format_RGBA64, QColor(0, 255, 0, 64), "PNG"), {40, 60},
         QImage::Format_ARGB32_Premultiplied, QColor(0, 255, 0, 64)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage image = DecodeImage(c.Bytes, c.Size);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.Size);
        EXPECT_EQ(image.format(), c.Expected);
        const QColor pixel = image.pixelColor(c.Size.width() / 2, c.Size.height() / 2);
        EXPECT_EQ(pixel.alpha(), c.Pixel.alpha());
        for (auto [got, want] : {std::pair{pixel.red(), c.Pixel.red()}, {pixel.green(), c.Pixel.green()},
                                 {pixel.blue(), c.Pixel.blue()}})
            EXPECT_NEAR(got, want, 6);
    }
}

// Local files, cached files and downloads all come rounded.
TEST(ImageCacheTest, FetchedPicturesComeRounded) {
    test::TempHome home;
    auto path = home.Path() / "cover.png";
    test::WriteFile(path, PngBytes(Qt::green, {40, 40}));
    ImageCache cache;
    auto local = test::RunTask(cache.FetchAsync(path.string(), {}, {20, 20}, true, 6));
    EXPECT_EQ(local.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(local.pixelColor(10, 10), QColor(Qt::green));
    ImageServer server;
    auto downloaded = test::RunTask(cache.FetchAsync(server.Url("/ok.png"), {}, {20, 20}, true, 6));
    EXPECT_EQ(downloaded.pixelColor(0, 0).alpha(), 0);
    auto cached = test::RunTask(cache.FetchAsync(server.Url("/ok.png"), {}, {20, 20}, true, 6));
    EXPECT_EQ(cached.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(cached.pixelColor(10, 10), QColor(Qt::red));
}

TEST(ImageCacheTest, AtMostTwentyDownloadsRunAtOnce) {
    test::TempHome home;
    ImageServer server;
    ImageCache cache;
    constexpr int Count = 45;
    int done = 0, failed = 0;
    std::vector<QCoro::Task<>> tasks;
    for (int i = 0; i < Count; ++i) {
        tasks.push_back([](ImageCache& c, std::string url, int& ok, int& bad) -> QCoro::Task<> {
            try {
                co_await c.FetchAsync(url);
                ++ok;
            } catch (...) {
                ++bad;
            }
        }(cache, server.Url("/gate/" + std::to_string(i) + ".png"), done, failed));
    }
    ASSERT_TRUE(test::WaitUntil([&] { return server.InFlight() == 20; }, 10000)) << server.InFlight();
    test::WaitUntil([] { return false; }, 300);
    EXPECT_EQ(server.InFlight(), 20) << "the others wait for a permit";
    EXPECT_EQ(ImageCache::Limiter().Waiting(), std::size_t(Count - 20));
    server.OpenGate();
    ASSERT_TRUE(test::WaitUntil([&] { return done + failed == Count; }, 20000));
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(server.MaxInFlight(), 20);
    EXPECT_EQ(ImageCache::Limiter().Available(), ImageCache::MaxConcurrentDownloads);
}

// A cached picture refused for its size stays cached and is not fetched again; ordinary art from
// the cache shows on the same card.
TEST(ImageCacheTest, ACachedPictureTooLargeFailsWithoutAFetch) {
    test::TempHome home;
    ImageServer server;
    ImageCache cache("cfg");
    const auto url = server.Url("/ok.png");
    cache.WriteCache(url, test::PngHeaderBytes({20000, 20000}));
    try {
        test::RunTask(cache.FetchAsync(url, {}, {200, 300}));
        ADD_FAILURE() << "a picture over the bound was shown";
    } catch (const ImageFetchException& ex) {
        EXPECT_NE(std::string(ex.what()).find("too large"), std::string::npos) << ex.what();
    }
    EXPECT_EQ(server.Requests(), 0);
    ASSERT_TRUE(cache.GetCacheFilePath(url));
    const auto art = server.Url("/art.png");
    cache.WriteCache(art, test::ArtBytes({3000, 3000}, "png"));
    EXPECT_EQ(test::RunTask(cache.FetchAsync(art, {}, {200, 300})).size(), QSize(200, 300));
    EXPECT_EQ(server.Requests(), 0);
}

// A downloaded picture the decoder refuses at every size (too large decoded, or a vector picture) is
// remembered by its address for the session: shown again, at any size or under an equivalent address,
// it fails without a request. One refused only for the size asked is fetched again for a smaller
// size, and bytes that did not decode are asked for again (a server's passing fault).
TEST(ImageCacheTest, APictureRefusedAtEverySizeIsNotDownloadedAgain) {
    test::TempHome home;
    ImageServer server;
    ImageCache cache("cfg");
    server.Serve("huge.png", test::PngHeaderBytes({20000, 20000}));
    server.Serve("circles.svg", test::SvgBombBytes(100));
    server.Serve("art.png", PngBytes());
    const auto fails = [&](const std::string& url, QSize size) {
        try {
            test::RunTask(cache.FetchAsync(url, {}, size));
        } catch (const ImageFetchException& ex) {
            return std::string(ex.what());
        }
        return std::string("shown");
    };
    const struct {
        const char* name;
        std::vector<std::pair<std::string, QSize>> asks;
        const char* message;
        int requests;
    } cases[] = {
        {"too large",
         {{"/files/huge.png?a=1&b=2", {200, 300}}, {"/files/huge.png?b=2&a=1", {100, 100}}, {"/files/huge.png?a=1&b=2", {}}},
         "too large",
         1},
        {"a vector picture", {{"/files/circles.svg", {200, 300}}, {"/files/circles.svg", {40, 40}}}, "vector", 1},
        {"too large for the size asked", {{"/files/art.png", {9000, 9000}}, {"/files/art.png", {20, 10}}}, "", 2},
        {"undecodable", {{"/corrupt.png", {200, 300}}, {"/corrupt.png", {200, 300}}}, "cannot be decoded", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = server.Requests();
        for (std::size_t i = 0; i < c.asks.size(); ++i) {
            const auto message = fails(server.Url(c.asks[i].first), c.asks[i].second);
            const bool last = i + 1 == c.asks.size();
            if (*c.message || !last) {
                EXPECT_NE(message, "shown") << i;
            } else {
                EXPECT_EQ(message, "shown");
            }
            if (*c.message) {
                EXPECT_NE(message.find(c.message), std::string::npos) << message;
            }
        }
        EXPECT_EQ(server.Requests() - before, c.requests);
    }
}

// A vector picture is refused from its first bytes: its download stops there, long before the bound of
// a picture's bytes (a server may send such a picture for ever), and the refusal is remembered.
TEST(ImageCacheTest, AVectorPictureEndsItsDownloadWithItsFirstBytes) {
    test::TempHome home;
    ImageServer server;
    ImageCache cache("cfg");
    for (int ask = 0; ask < 2; ++ask) {
        SCOPED_TRACE(ask);
        try {
            test::RunTask(cache.FetchAsync(server.Url("/endless.svg"), {}, {200, 300}));
            ADD_FAILURE() << "the picture was shown";
        } catch (const ImageFetchException& ex) {
            EXPECT_NE(std::string(ex.what()).find("vector"), std::string::npos) << ex.what();
        }
    }
    EXPECT_EQ(server.Requests(), 1);
    // What the sockets between took in before the client went, far from the whole body.
    EXPECT_LT(server.Served(), MaxPictureBytes / 2);
    EXPECT_TRUE(StartsAsVectorPicture(test::SvgBombBytes(100)));
    EXPECT_FALSE(StartsAsVectorPicture(PngBytes()));
}

// Every decode waits until what it holds fits beside the decodes running: with the budget held, a
// cached, a local and a downloaded picture wait, and show once it is given back.
TEST(ImageCacheTest, DecodesWaitForTheirShareOfTheBudget) {
    test::TempHome home;
    ImageServer server;
    ImageCache cache("cfg");
    const auto bytes = test::ArtBytes({3000, 3000}, "png");
    const qint64 cost = DecodeCost(bytes, {200, 300});
    ASSERT_GT(cost, 0);
    const auto cached = server.Url("/cached.png");
    cache.WriteCache(cached, bytes);
    const auto local = (home.Path() / "local.png").string();
    test::WriteFile(local, bytes);
    server.Serve("art.png", bytes);
    auto& budget = ImageCache::DecodeBudget();
    std::optional<AmountLimiter::Grant> held;
    [](AmountLimiter& b, std::optional<AmountLimiter::Grant>& out, qint64 amount) -> QCoro::Task<> {
        out = co_await b.Acquire(amount);
    }(budget, held, budget.Capacity() - cost / 2);
    ASSERT_TRUE(held);
    int shown = 0;
    std::vector<QCoro::Task<>> tasks;
    for (const auto& url : {cached, local, server.Url("/files/art.png")})
        tasks.push_back([](ImageCache& c, std::string u, int& ok) -> QCoro::Task<> {
            auto image = co_await c.FetchAsync(u, {}, QSize(200, 300));
            if (image.size() == QSize(200, 300)) ++ok;
        }(cache, url, shown));
    ASSERT_TRUE(test::WaitUntil([&] { return budget.Waiting() == 3; }, 20000)) << budget.Waiting();
    EXPECT_EQ(shown, 0);
    held.reset();
    ASSERT_TRUE(test::WaitUntil([&] { return shown == 3; }, 20000)) << shown;
    EXPECT_EQ(budget.Available(), budget.Capacity());
}

// The budget serves its waiters in order: a large one is not overtaken by smaller ones after it.
TEST(AmountLimiterTest, WaitersAreServedInOrderAsTheirAmountsFit) {
    AmountLimiter limiter(100);
    std::vector<std::string> order;
    std::vector<AmountLimiter::Grant> grants;
    auto take = [&](std::string name, std::int64_t amount) -> QCoro::Task<> {
        auto grant = co_await limiter.Acquire(amount);
        order.push_back(name);
        grants.push_back(std::move(grant));
    };
    std::vector<QCoro::Task<>> tasks;
    tasks.push_back(take("a", 60));
    tasks.push_back(take("big", 80));
    tasks.push_back(take("small", 10));
    tasks.push_back(take("huge", 1000));  // over the capacity: the whole of it
    EXPECT_EQ(order, std::vector<std::string>{"a"});
    EXPECT_EQ(limiter.Waiting(), 3u);
    grants.clear();
    ASSERT_TRUE(test::WaitUntil([&] { return order.size() == 3; }, 5000));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "big", "small"}));
    EXPECT_EQ(limiter.Available(), 10);
    grants.clear();
    ASSERT_TRUE(test::WaitUntil([&] { return order.size() == 4; }, 5000));
    EXPECT_EQ(limiter.Available(), 0);
    grants.clear();
    EXPECT_EQ(limiter.Available(), 100);
}

// Pictures read from the disk cache or from local files are decoded a few at a time, as downloads
// are: the others wait for a permit.
TEST(ImageCacheTest, AtMostFourCachedOrLocalPicturesDecodeAtOnce) {
    test::TempHome home;
    ImageCache cache("cfg");
    const auto bytes = StripBytes({1, 20000}, "png");
    constexpr int Count = 12;
    int done = 0;
    std::vector<QCoro::Task<>> tasks;
    for (int i = 0; i < Count; ++i) {
        std::string url = "http://127.0.0.1:1/cover" + std::to_string(i) + ".png";
        if (i % 2) {
            url = (home.Path() / ("local" + std::to_string(i) + ".png")).string();
            test::WriteFile(url, bytes);
        } else {
            cache.WriteCache(url, bytes);
        }
        tasks.push_back([](ImageCache& c, std::string u, int& ok) -> QCoro::Task<> {
            auto image = co_await c.FetchAsync(u, {}, QSize(200, 300));
            if (image.size() == QSize(200, 300)) ++ok;
        }(cache, url, done));
    }
    EXPECT_EQ(ImageCache::DecodeLimiter().Available(), 0u);
    EXPECT_EQ(ImageCache::DecodeLimiter().Waiting(), std::size_t(Count) - ImageCache::MaxConcurrentDecodes);
    ASSERT_TRUE(test::WaitUntil([&] { return done == Count; }, 20000)) << done;
    EXPECT_EQ(ImageCache::DecodeLimiter().Available(), ImageCache::MaxConcurrentDecodes);
}

// A picture that is not cached goes to its download without a turn of the cached ones: with every
// permit of the cached and local decodes held, a download still shows and is cached; a cached one
// waits for a permit.
TEST(ImageCacheTest, APictureNotCachedDoesNotWaitForTheCachedOnes) {
    test::TempHome home;
    ImageServer server;
    ImageCache cache("cfg");
    std::vector<DownloadLimiter::Permit> held;
    for (std::size_t i = 0; i < ImageCache::MaxConcurrentDecodes; ++i)
        [](std::vector<DownloadLimiter::Permit>& out) -> QCoro::Task<> {
            out.push_back(co_await ImageCache::DecodeLimiter().Acquire());
        }(held);
    ASSERT_EQ(ImageCache::DecodeLimiter().Available(), 0u);
    const auto cached = server.Url("/cached.png");
    cache.WriteCache(cached, PngBytes(Qt::green));
    bool cachedShown = false;
    auto waiting = [](ImageCache& c, std::string u, bool& shown) -> QCoro::Task<> {
        co_await c.FetchAsync(u, {}, QSize(20, 10));
        shown = true;
    }(cache, cached, cachedShown);
    const auto fresh = server.Url("/ok.png");
    EXPECT_EQ(test::RunTask(cache.FetchAsync(fresh, {}, QSize(20, 10))).size(), QSize(20, 10));
    EXPECT_TRUE(cache.GetCacheFilePath(fresh));
    EXPECT_FALSE(cachedShown) << "the cached picture waits for a permit";
    EXPECT_EQ(ImageCache::DecodeLimiter().Waiting(), 1u);
    held.clear();
    ASSERT_TRUE(test::WaitUntil([&] { return cachedShown; }, 10000));
    EXPECT_EQ(server.Requests(), 1) << "the cached picture is not fetched";
    EXPECT_EQ(ImageCache::DecodeLimiter().Available(), ImageCache::MaxConcurrentDecodes);
}

// A share taken at once, on any thread, only while it is free and no one waits before it; a share
// given back on another thread resumes the waiter on the UI thread.
TEST(AmountLimiterTest, TryAcquireTakesOnlyAFreeShareAndAShareGivenBackOnAnotherThreadResumesOnTheUiThread) {
    AmountLimiter limiter(100);
    auto first = limiter.TryAcquire(70);
    ASSERT_TRUE(first);
    EXPECT_EQ(limiter.Available(), 30);
    EXPECT_FALSE(limiter.TryAcquire(31)) << "more than is left";
    std::optional<AmountLimiter::Grant> waited;
    QThread* resumedOn = nullptr;
    auto waiter = [](AmountLimiter& l, std::optional<AmountLimiter::Grant>& out, QThread*& on) -> QCoro::Task<> {
        out = co_await l.Acquire(50);
        on = QThread::currentThread();
    }(limiter, waited, resumedOn);
    EXPECT_FALSE(waited);
    EXPECT_FALSE(limiter.TryAcquire(10)) << "a free share is not taken before a waiter";
    std::thread([grant = std::move(first)]() mutable { grant.Reset(); }).join();
    EXPECT_EQ(limiter.Available(), 50) << "the waiter's share is taken for it at once";
    ASSERT_TRUE(test::WaitUntil([&] { return waited.has_value(); }, 5000));
    EXPECT_EQ(resumedOn, QCoreApplication::instance()->thread());
    auto over = limiter.TryAcquire(1000);
    EXPECT_FALSE(over) << "an ask over the capacity waits for the whole of it";
    waited.reset();
    over = limiter.TryAcquire(1000);
    ASSERT_TRUE(over);
    EXPECT_EQ(over.Amount(), 100);
    over.Reset();
    EXPECT_EQ(limiter.Available(), 100);
}

TEST(ImageCacheTest, ClearEmptiesTheFolderAndStaysInside) {
    test::TempHome home;
    ImageCache cache("cfg");
    ImageCache other("other");
    cache.WriteCache("https://h/a.png", "abc");
    other.WriteCache("https://h/a.png", "abcd");
    EXPECT_EQ(cache.GetAllCacheSize(), 3u);
    cache.ClearCache();
    EXPECT_EQ(cache.GetAllCacheSize(), 0u);
    EXPECT_EQ(other.GetAllCacheSize(), 4u) << "another configuration's cache stays";
    cache.ClearCache();  // clearing a missing folder does nothing

    // A sub-folder that is a link to somewhere else: only the link goes.
    auto outside = home.Path() / "outside";
    fs::create_directories(outside);
    test::WriteFile(outside / "keep.txt", "keep");
    fs::create_directory_symlink(outside, core::CacheFolder() / "ImageExCache" / "linked");
    ImageCache("linked").ClearCache();
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(core::CacheFolder() / "ImageExCache" / "linked")));
}

// The root holds the pictures of sources without a folder of their own beside every source's folder:
// clearing the root removes its own files only.
TEST(ImageCacheTest, ClearingTheRootKeepsEverySourcesFolder) {
    test::TempHome home;
    ImageCache root, source("cfg");
    root.WriteCache("https://h/a.png", "abc");
    source.WriteCache("https://h/a.png", "abcd");
    EXPECT_EQ(root.GetAllCacheSize(), 3u);
    root.ClearCache();
    EXPECT_EQ(root.GetAllCacheSize(), 0u);
    EXPECT_FALSE(root.GetCacheFilePath("https://h/a.png"));
    EXPECT_EQ(source.GetAllCacheSize(), 4u) << "a source's folder stays";
    EXPECT_TRUE(fs::exists(root.Folder() / ImageCache::LayoutMarkName));
}

// Every file of the cache, its sub-folders included.
std::uint64_t CacheBytesOnDisk() {
    std::uint64_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(core::CacheFolder() / ImageCache::CacheFolderName))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

// A server that gave a new picture for every card filled the disk: the cache only ever grew.
TEST(ImageCacheTest, TheDiskCacheStaysWithinItsBound) {
    test::TempHome home;
    ImageServer server;
    const auto picture = PngBytes().size();
    const auto previous = ImageCache::DiskBound();
    ImageCache::UseDiskBound(10 * picture);
    struct Restore {
        std::uint64_t Bound;
        ~Restore() { ImageCache::UseDiskBound(Bound); }
    } restore{previous};
    ImageCache cache("cfg"), other("other");
    other.WriteCache("https://h/older.png", PngBytes());
    std::vector<std::string> urls;
    for (int i = 0; i < 40; ++i) {
        urls.push_back(server.Url("/ok.png?card=" + std::to_string(i)));
        ASSERT_FALSE(test::RunTask(cache.FetchAsync(urls.back())).isNull());
        ASSERT_LE(CacheBytesOnDisk(), 10 * picture) << "after picture " << i;
    }
    EXPECT_TRUE(cache.GetCacheFilePath(urls.back())) << "the newest picture stays";
    EXPECT_FALSE(cache.GetCacheFilePath(urls.front())) << "the oldest went";
    EXPECT_FALSE(other.GetCacheFilePath("https://h/older.png")) << "every configuration's pictures count together";
    EXPECT_EQ(server.Requests(), 40);

    // A cleared cache is counted afresh.
    cache.ClearCache();
    other.ClearCache();
    for (int i = 0; i < 9; ++i) cache.WriteCache("https://h/" + std::to_string(i) + ".png", PngBytes());
    EXPECT_TRUE(cache.GetCacheFilePath("https://h/0.png")) << "nothing is removed below the bound";
}

}  // namespace
}  // namespace rz::kit
