#pragma once

// The player services of the player benchmarks: a player window that plays the local file it is given.
#include <QCoreApplication>
#include <QtGlobal>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFuture>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/support/PrivateXvfb.h"
#include "../roads/BenchDisplay.h"
#include "app/player/PlayerViewModel.h"
#include "app/player/PlayerWindow.h"

namespace rz::app::bench {

class FileResolver : public IPlayerSourceResolver {
public:
    explicit FileResolver(std::string path) : _path(std::move(path)) {}
    QFuture<rz::mpv::MpvMediaSource> GetSourceAsync() override {
        rz::mpv::MpvMediaSource source;
        source.Url = _path;
        source.Title = std::filesystem::path(_path).filename().string();
        return QtFuture::makeReadyFuture(source);
    }
    std::shared_ptr<IMpvMediaSourceResolver> Clone() const override { return std::make_shared<FileResolver>(_path); }

private:
    std::string _path;
};

// A local file as the player is asked to open it.
inline MediaSnapshotPtr LocalFileSnapshot(const std::string& path) {
    auto s = std::make_shared<MediaSnapshot>();
    s->Path = path;
    s->Name = std::filesystem::path(path).stem().string();
    s->Config.Id = "bench";
    s->Type = rz::core::ConnectorType::Local;
    return s;
}

// Runs the events until done() holds; false after ms.
inline bool WaitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        // Sleeps until an event or 10 ms have passed: a spinning wait would be timed with the program.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline PlayerServices FilePlayerServices() {
    PlayerServices services;
    services.CreateWindow = [] { return std::unique_ptr<IPlayerWindow>(std::make_unique<PlayerWindow>()); };
    services.CreateSourceResolver = [](const MediaSnapshotPtr& s) {
        return std::make_shared<FileResolver>(s->Path.value_or(""));
    };
    return services;
}

// A 1080p30 clip with sound of the given length whose middle is a bright red square over a moving
// test picture, made with ffmpeg in the folder; empty when ffmpeg fails.
inline std::string MakeRedClip(const QString& folder, int seconds) {
    std::string clip = (folder + "/1080p30.mkv").toStdString();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc2=size=1920x1080:rate=30,drawbox=x=760:y=340:w=400:h=400:color=red:t=fill", "-f",
                            "lavfi", "-i", "sine=frequency=440", "-t", QString::number(seconds), "-c:v", "libx264",
                            "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", QString::fromStdString(clip)});
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0) return {};
    return clip;
}

// Whether the X server's picture of the screen shows the clip's red at the point (read with
// GetImage, whichever process drew it).
inline bool RedAt(const QPoint& point) {
    QImage image = QGuiApplication::primaryScreen()->grabWindow(0, point.x() - 2, point.y() - 2, 4, 4).toImage();
    QRgb p = image.pixel(2, 2);
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

// The middle value (the mean of the two middle ones for an even count); 0 for none.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A bench started without an X display gets a private one (BenchDisplay.h).
using rz::bench::EnsureDisplay;

}  // namespace rz::app::bench
