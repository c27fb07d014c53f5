#pragma once

// The player services of the player benchmarks: a player window that plays the local file it is given.
#include <QFuture>

#include <filesystem>
#include <memory>
#include <string>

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

inline PlayerServices FilePlayerServices() {
    PlayerServices services;
    services.CreateWindow = [] { return std::unique_ptr<IPlayerWindow>(std::make_unique<PlayerWindow>()); };
    services.CreateSourceResolver = [](const MediaSnapshotPtr& s) {
        return std::make_shared<FileResolver>(s->Path.value_or(""));
    };
    return services;
}

}  // namespace rz::app::bench
