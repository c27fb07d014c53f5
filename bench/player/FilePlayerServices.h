#pragma once

// The player services of the player benchmarks: a player window that plays the local file it is given.
#include <QCoreApplication>
#include <QtGlobal>
#include <QElapsedTimer>
#include <QFuture>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "../../tests/support/PrivateXvfb.h"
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
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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

// A bench started without an X display gets a private one (kept in `xvfb`); false, with the reason
// printed, when none starts.
inline bool EnsureDisplay(std::unique_ptr<rz::test::PrivateXvfb>& xvfb) {
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) return true;
    xvfb = std::make_unique<rz::test::PrivateXvfb>(120, 219, "1920x1200x24");
    if (xvfb->Display().empty()) {
        std::fprintf(stderr, "%s\n", xvfb->Error().c_str());
        return false;
    }
    setenv("DISPLAY", xvfb->Display().c_str(), 1);
    return true;
}

}  // namespace rz::app::bench
