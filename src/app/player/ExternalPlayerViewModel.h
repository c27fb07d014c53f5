#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QProcess>
#include <QTimer>
#include <spdlog/logger.h>

#include "app/common/MediaSnapshot.h"
#include "app/player/MpvIpcClient.h"
#include "core/CancelToken.h"
#include "mpv/IMpvMediaHistoryResolver.h"
#include "mpv/IMpvMediaSourceResolver.h"
#include "mpv/MpvSubtitleFetcher.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// What an external player takes from the rest of the program.
struct ExternalPlayerServices {
    std::function<std::shared_ptr<IPlayerSourceResolver>(const MediaSnapshotPtr&)> CreateSourceResolver;
    std::function<std::shared_ptr<mpv::IMpvMediaHistoryResolver>(
        const MediaSnapshotPtr&, const std::shared_ptr<mpv::IMpvMediaSourceResolver>&)>
        CreateHistoryResolver;
    // Shows a failure to the user (the application's tip).
    std::function<void(const std::string& message)> ShowError;
    // Called once the view model has released everything; the owner may destroy it from here.
    std::function<void(class ExternalPlayerViewModel*)> Removed;
    std::vector<std::string> ExtraArguments;  // tests: "--vo=null", "--ao=null"
    std::chrono::milliseconds PollInterval{2500};
    // From the start of mpv until it first answers a poll with a playing position.
    std::chrono::milliseconds LaunchTimeout{15000};
    // Remote subtitle files are fetched for mpv within these before it starts (a whole fetch of all
    // of them within TotalTimeout).
    mpv::MpvSubtitleLimits SubtitleLimits;
};

// Plays a request in a separate mpv process driven over its JSON IPC socket. The socket lives in a
// private 0700 runtime folder. Secrets (HTTP headers, user agent, proxy) never go on mpv's command
// line: they are set over IPC before the file is loaded.
class ExternalPlayerViewModel : public kit::ViewModelBase {
    Q_OBJECT
    Q_PROPERTY(QString title READ Title NOTIFY titleChanged)
public:
    explicit ExternalPlayerViewModel(ExternalPlayerServices services, std::shared_ptr<spdlog::logger> logger = nullptr,
                                     QObject* parent = nullptr);
    ~ExternalPlayerViewModel() override;

    // Ends when the launch has ended: mpv answered, the launch failed, or it timed out.
    QCoro::Task<> InitializeAsync(MediaSnapshotPtr snapshot);
    void Close();
    void Dispose();

    QString Title() const { return _title; }
    QProcess* Process() const { return _process.get(); }
    bool IsDisposed() const { return _disposed; }
    // The command-line arguments of a start: no secrets, no file (that is loaded over IPC). For a
    // local file (mpv::IsLocalFileAddress), options that keep it and whatever it names to local
    // files, after the extra ones; for a file of a share (mpv::MpvPlayOptions::ShareScope), options
    // that let it name nothing.
    static std::vector<std::string> BuildArguments(const std::string& socketPath, const std::string& title,
                                                   const std::vector<std::string>& extra, bool localFile = false,
                                                   bool shareFile = false);
    // The folder of the IPC sockets, created with mode 0700.
    static std::string RuntimeFolder();

signals:
    void titleChanged();
    void disposed();

private:
    struct Alive {};
    struct LaunchGate;
    enum class LaunchEnd { Answered, Failed, TimedOut };

    QCoro::Task<> OnTimerTickAsync();
    QCoro::Task<> OnProcessExitedAsync(int code, QProcess::ExitStatus status);
    // Ends the launch once: a failure logs its detail and shows the failure tip; a time-out shows
    // its tip and disposes.
    void EndLaunch(LaunchEnd end, const std::string& detail = {});

    ExternalPlayerServices _services;
    std::shared_ptr<spdlog::logger> _log;
    MediaSnapshotPtr _snapshot;
    std::shared_ptr<IPlayerSourceResolver> _sourceResolver;
    std::shared_ptr<mpv::IMpvMediaHistoryResolver> _historyResolver;
    std::unique_ptr<QProcess> _process;
    std::shared_ptr<MpvIpcClient> _ipc = std::make_shared<MpvIpcClient>();
    std::shared_ptr<std::atomic<bool>> _stop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<LaunchGate> _launch;
    QTimer _timer;
    bool _polling = false;
    bool _disposed = false;
    bool _closeRequested = false;
    double _lastPosition = 0, _lastDuration = 0;
    QString _title;
    std::string _socketName, _socketPath;
    // Where the remote subtitle files of the source are fetched to for mpv; removed with the player.
    std::string _subtitleFolder;
    std::string _pictureScript;
    std::shared_ptr<core::CancelSource> _fetches = std::make_shared<core::CancelSource>();
    // Expires with the view model: every resumption after an await checks it first.
    std::shared_ptr<Alive> _alive = std::make_shared<Alive>();
};

}  // namespace rz::app
