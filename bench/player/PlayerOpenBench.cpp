// Usage: rz_player_open --open <file>          play a file in the player window (needs a display)
//        rz_player_open --bench <file> [rounds] time to first frame, ours against mpv's own window
//
// The first frame counts as on screen when the X server's picture of the window's middle shows a
// bright red pixel, so the file should be a solid red clip (ffmpeg -f lavfi -i color=c=red ...).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include "app/player/PlayerMediaControls.h"
#include "app/player/PlayerViewModel.h"
#include "app/player/PlayerWindow.h"
#include "FilePlayerServices.h"
#include "app/shell/SourceKindRegistration.h"
#include "mpv/quick/MpvVideoItem.h"

using namespace rz::app;

namespace {

// Local files only: the developer entry plays what it is given.
PlayerServices Services() {
    auto services = bench::FilePlayerServices();
    services.CreateMediaControls = [] { return std::unique_ptr<IMediaControls>(PlayerMediaControls::Create()); };
    return services;
}

MediaSnapshotPtr Snapshot(const std::string& path) {
    auto s = std::make_shared<MediaSnapshot>();
    s->Path = path;
    s->Name = std::filesystem::path(path).stem().string();
    return s;
}

bool RedAt(const QRect& area) {
    QImage image = QGuiApplication::primaryScreen()->grabWindow(0, area.center().x() - 2, area.center().y() - 2, 4, 4).toImage();
    QRgb p = image.pixel(2, 2);
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

// Polls the screen until red shows in the area; milliseconds since `timer` started, or -1.
qint64 WaitForRed(const QElapsedTimer& timer, const std::function<QRect()>& area) {
    while (timer.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QRect r = area();
        if (r.isValid() && RedAt(r)) return timer.elapsed();
    }
    return -1;
}

qint64 OursOnce(const std::string& file) {
    QElapsedTimer timer;
    timer.start();
    auto vm = std::make_unique<PlayerViewModel>(Services());
    vm->InitializeCommand()->execute(QVariant::fromValue(Snapshot(file)));
    qint64 ms = WaitForRed(timer, [&] {
        auto* w = static_cast<PlayerWindow*>(vm->Window());
        return w && w->View()->isExposed() ? QRect(w->View()->position(), w->View()->size()).adjusted(0, 80, 0, -120) : QRect();
    });
    vm->Close();
    QElapsedTimer wait;
    wait.start();
    while (!vm->IsDisposed() && wait.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return ms;
}

qint64 MpvOnce(const std::string& file) {
    QElapsedTimer timer;
    timer.start();
    QProcess mpv;
    mpv.start("mpv", {"--no-config", "--ao=null", "--no-terminal", "--geometry=1120x740+0+0", QString::fromStdString(file)});
    qint64 ms = WaitForRed(timer, [] { return QRect(0, 0, 1120, 740).adjusted(0, 80, 0, -120); });
    mpv.terminate();
    mpv.waitForFinished(3000);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s --open <file> | --bench <file> [rounds]\n", argv[0]);
        return 2;
    }
    std::string mode = argv[1], file = std::filesystem::absolute(argv[2]).string();
    rz::mpv::MpvVideoItem::UseOpenGL();
    rz::app::RegisteredSourceKinds();
    QGuiApplication app(argc, argv);
    if (mode == "--open") {
        auto vm = std::make_unique<PlayerViewModel>(Services());
        QObject::connect(vm.get(), &PlayerViewModel::disposed, &app, &QCoreApplication::quit);
        vm->InitializeCommand()->execute(QVariant::fromValue(Snapshot(file)));
        return app.exec();
    }
    int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    qint64 ours = 0, theirs = 0;
    OursOnce(file);  // warm the caches of both once
    MpvOnce(file);
    for (int i = 0; i < rounds; ++i) {
        qint64 a = OursOnce(file), b = MpvOnce(file);
        std::printf("round %d: player window %lld ms, mpv %lld ms\n", i + 1, (long long)a, (long long)b);
        if (a < 0 || b < 0) return 1;
        ours += a;
        theirs += b;
    }
    std::printf("mean: player window %.1f ms, mpv %.1f ms, ratio %.2f\n", double(ours) / rounds, double(theirs) / rounds,
                double(ours) / double(theirs));
    return 0;
}
