#pragma once

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QFuture>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/servers/ResolverEnvironment.h"
#include "clients/jellyfin/JellyfinClient.h"
#include "mpv/MpvClient.h"
#include "mpv/MpvMediaSource.h"
#include "support/TempHome.h"

namespace rz::app::test {

// The process's QCoreApplication (made on first use).
QCoreApplication& App();

// Processes events until the condition holds or the timeout passes; returns the condition.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Waits (pumping events) for the future and returns its result; rethrows its exception.
template <class T>
T Wait(QFuture<T> future) {
    PumpUntil([&] { return future.isFinished(); });
    if (!future.isFinished()) throw std::runtime_error("The future did not finish in time.");
    if constexpr (std::is_void_v<T>) {
        future.waitForFinished();
    } else {
        return future.result();
    }
}

// Runs the coroutine to its end (pumping events) and returns its result.
template <class T>
T RunTask(QCoro::Task<T> task);

// Expects the resolved source to open `address` as it is (`opens`), or else to be refused as an
// address the player does not open, in a message that does not repeat it.
void ExpectOpensOnlyAsNetworkStream(QFuture<mpv::MpvMediaSource> source, const std::string& address, bool opens);

// A resolver environment on a settings container in the temporary home.
ResolverEnvironment TestEnvironment(const std::filesystem::path& home);

// A Jellyfin client signed in as the test device against a (fake) server's address.
std::shared_ptr<jellyfin::JellyfinClient> TestJellyfinClient(const std::string& serverUrl);

}  // namespace rz::app::test

#include "app/common/ConnectorSupport.h"

template <class T>
T rz::app::test::RunTask(QCoro::Task<T> task) {
    return Wait(rz::app::connectors::AsFuture(std::move(task)));
}

namespace rz::app::test {

// A 3-second 160x90 clip with audio, made with ffmpeg once per process.
const std::filesystem::path& Clip();
std::string ReadAll(const std::filesystem::path& path);

// What libmpv made of one source: whether the file loaded and its duration.
struct PlayOutcome {
    bool Loaded = false;
    bool Failed = false;
    double Duration = 0;
};
// Plays the source in a fresh libmpv client (vo=null, ao=null) as the player does and waits until
// the file has loaded or failed (bounded).
PlayOutcome PlayWithMpv(const mpv::MpvMediaSource& source);

// A file on a share is as untrusted as a downloaded one: each file that would call out (the calling-out
// files, and playlists naming another host, a local file or a place above the share) is written into
// `folder` (a folder the share serves), resolved to the source the player plays (`resolve`, by file
// name) and played in a libmpv client (`prepare` registers what the share needs). Expects none to reach
// a listener that must never be reached, while a plain video and playlists of the share's video (by
// its name, or by its address as the share gives it) play.
void ExpectShareFilesKeepToTheShare(const std::filesystem::path& folder,
                                    const std::function<mpv::MpvMediaSource(const std::string& name)>& resolve,
                                    const std::function<void(mpv::MpvClient&)>& prepare = {});

}  // namespace rz::app::test
