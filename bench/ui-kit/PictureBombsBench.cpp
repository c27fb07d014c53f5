// The memory the kit's picture decoder holds with pictures that are small as files and large once
// decoded, beside ordinary art: for each, in a process of its own, the peak resident set (VmHWM)
// above the process's before it, for
//   - one decode at a card's size (200x300), with what DecodeCost counts for it,
//   - 40 pictures fetched at once through ImageCache (local files, the cards of a page), which the
//     decodes' budget (DecodeBudgetBytes) bounds together,
//   - Qt's reader decoding the whole picture, as a QML Image without a source size did.
//
//   rz_picture_bombs_bench            all pictures
//   rz_picture_bombs_bench NAME       one picture (what each child process runs)
#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/PictureBombs.h"
#include "support/PrivateHome.h"
#include "support/TempHome.h"
#include "ui-kit/ImageCache.h"

namespace {

using rz::test::ProcessMemory;
namespace kit = rz::kit;

struct Bomb {
    const char* name;
    std::function<std::string()> make;
    bool wholeToo;  // Qt's reader on the whole picture (an SVG of 200,000 circles takes half a minute)
};

const std::vector<Bomb>& Bombs() {
    static const std::vector<Bomb> bombs{
        {"png-strip-1x60000", [] { return rz::test::StripPngBytes({1, 60000}); }, true},
        {"png-1bit-5000x5000", [] { return rz::test::MonoPngBytes({5000, 5000}); }, true},
        {"jpeg-5790x5790", [] { return rz::test::FlatJpegBytes({5790, 5790}); }, true},
        {"jpeg-progressive-5790x5790", [] { return rz::test::FlatJpegBytes({5790, 5790}, true); }, true},
        {"png-header-30000x30000", [] { return rz::test::PngHeaderBytes({30000, 30000}); }, true},
        {"png-header-20000x20000", [] { return rz::test::PngHeaderBytes({20000, 20000}); }, true},
        {"jpeg-header-60000x60000", [] { return rz::test::JpegHeaderBytes({60000, 60000}); }, false},
        {"jpeg-progressive-header-60000x60000", [] { return rz::test::JpegHeaderBytes({60000, 60000}, true); }, false},
        {"png-16bit-4000x4000", [] { return rz::test::Art16Bytes({4000, 4000}); }, true},
        {"png-16bit-6000x6000", [] { return rz::test::Art16Bytes({6000, 6000}); }, true},
        {"gif-screen-2000x2000", [] { return rz::test::GifBytes({2000, 2000}); }, true},
        {"gif-screen-30000x30000", [] { return rz::test::GifBytes({30000, 30000}); }, true},
        {"svg-200000-circles", [] { return rz::test::SvgBombBytes(200000); }, false},
        {"art-png-3000x3000", [] { return rz::test::ArtBytes({3000, 3000}, "png"); }, true},
        {"art-png-6000x6000", [] { return rz::test::ArtBytes({6000, 6000}, "png"); }, true},
        {"art-jpeg-6000x6000", [] { return rz::test::ArtBytes({6000, 6000}, "jpeg"); }, true},
    };
    return bombs;
}

double MiB(std::int64_t bytes) { return double(bytes) / (1 << 20); }

// The peak above the present resident set while `work` runs, and its time.
std::pair<std::int64_t, double> Measure(const std::function<void()>& work) {
    rz::test::ResetPeakMemory();
    const auto before = ProcessMemory("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {ProcessMemory("VmHWM") - before, seconds};
}

int RunOne(const Bomb& bomb) {
    const QSize card(200, 300);
    const std::string bytes = bomb.make();
    const qint64 cost = kit::DecodeCost(bytes, card);
    kit::DecodeFailure failure{};
    QImage image;
    const auto one = Measure([&] { image = kit::DecodeImage(bytes, card, 0, &failure); });
    const char* result = failure == kit::DecodeFailure::None       ? "shown"
                         : failure == kit::DecodeFailure::TooLarge ? "too large"
                         : failure == kit::DecodeFailure::NotRaster ? "vector"
                                                                    : "not a picture";
    image = {};
    // Forty cards of one page, each its own file.
    QTemporaryDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i) {
        paths.push_back(QDir(dir.path()).filePath(QStringLiteral("p%1").arg(i)).toStdString());
        rz::test::WriteFile(paths.back(), bytes);
    }
    int shown = 0, settled = 0;
    const auto many = Measure([&] {
        kit::ImageCache cache;
        std::vector<QCoro::Task<>> tasks;
        for (const auto& path : paths)
            tasks.push_back([](kit::ImageCache& c, std::string p, QSize size, int& ok, int& done) -> QCoro::Task<> {
                try {
                    auto picture = co_await c.FetchAsync(p, {}, size);
                    if (!picture.isNull()) ++ok;
                } catch (const std::exception&) {
                }
                ++done;
            }(cache, path, card, shown, settled));
        while (settled < int(paths.size())) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    });
    std::pair<std::int64_t, double> whole{-1, 0};
    if (bomb.wholeToo) {
        whole = Measure([&] {
            QByteArray data = QByteArray::fromStdString(bytes);
            QImage decoded = QImage::fromData(data);
            (void)decoded;
        });
    }
    std::printf("%-36s %8.1f KB  %-13s counted %7.1f MiB  one %7.1f MiB %6.2f s  40 at once %7.1f MiB %6.2f s (%2d shown)",
                bomb.name, bytes.size() / 1024.0, result, MiB(std::max<qint64>(cost, 0)), MiB(one.first), one.second,
                MiB(many.first), many.second, shown);
    if (whole.first >= 0)
        std::printf("  Qt whole %7.1f MiB %6.2f s\n", MiB(whole.first), whole.second);
    else
        std::printf("  Qt whole (not run)\n");
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Whatever a decode leaves goes to a home of the run's own (the children keep it).
    std::optional<rz::test::PrivateHome> home;
    if (!rz::test::PrivateHome::Inherited()) home.emplace();
    QCoreApplication app(argc, argv);
    if (argc > 1) {
        for (const auto& bomb : Bombs())
            if (bomb.name == std::string(argv[1])) return RunOne(bomb);
        std::fprintf(stderr, "no picture %s\n", argv[1]);
        return 2;
    }
    std::printf("Peak resident set above the process's own while decoding, card 200x300, budget %.0f MiB "
                "(each picture in a process of its own)\n",
                MiB(kit::DecodeBudgetBytes));
    std::fflush(stdout);
    int failed = 0;
    for (const auto& bomb : Bombs()) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(bomb.name)});
        if (!child.waitForFinished(300000) || child.exitCode() != 0) {
            std::fprintf(stderr, "%s failed\n", bomb.name);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
