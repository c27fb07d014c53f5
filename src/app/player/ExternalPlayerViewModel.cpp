#include "app/player/ExternalPlayerViewModel.h"

#include <cmath>
#include <filesystem>

#include <QStandardPaths>
#include <qcoro/qcorofuture.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include "app/shell/AppToolkit.h"
#include "app/shell/SettingsToolkit.h"
#include "core/Text.h"
#include "ui-kit/Background.h"

namespace rz::app {

namespace {

std::atomic<int> ExternalPlayerIndex{0};

template <class T>
QCoro::Task<T> Await(QFuture<T> future) {
    co_await future;
    future.waitForFinished();
    if constexpr (!std::is_void_v<T>) co_return future.result();
}

}  // namespace

ExternalPlayerViewModel::ExternalPlayerViewModel(ExternalPlayerServices services, std::shared_ptr<spdlog::logger> logger,
                                                 QObject* parent)
    : kit::ViewModelBase(parent), _services(std::move(services)), _log(std::move(logger)) {
    if (!_log) _log = spdlog::default_logger();
    _timer.setInterval(_services.PollInterval);
    connect(&_timer, &QTimer::timeout, this, [this] { OnTimerTickAsync(); });
}

ExternalPlayerViewModel::~ExternalPlayerViewModel() { Dispose(); }

std::string ExternalPlayerViewModel::RuntimeFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    std::filesystem::path folder = std::filesystem::path(base.toStdString()) / "rarezorurozo";
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    return folder.string();
}

std::vector<std::string> ExternalPlayerViewModel::BuildArguments(const std::string& socketPath, const std::string& title,
                                                                 const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--idle=yes", "--force-window=immediate", "--keep-open=no"};
    if (!title.empty()) args.push_back("--title=" + title);
    args.push_back("--input-ipc-server=" + socketPath);
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

QCoro::Task<> ExternalPlayerViewModel::InitializeAsync(MediaSnapshotPtr snapshot) {
    if (!snapshot) throw std::invalid_argument("snapshot");
    _snapshot = snapshot;
    _title = QString::fromStdString(snapshot->Name);
    emit titleChanged();
    if (!_services.CreateSourceResolver)
        throw std::runtime_error("不支持的类型: " + std::string(core::EnumName(snapshot->Type)) + ".");
    _sourceResolver = _services.CreateSourceResolver(snapshot);
    _historyResolver = _services.CreateHistoryResolver ? _services.CreateHistoryResolver(snapshot, _sourceResolver) : nullptr;
    if (_process) co_return;

    auto source = co_await Await(_sourceResolver->GetSourceAsync());
    double start = 0;
    if (_historyResolver) start = co_await Await(_historyResolver->GetStartPositionAsync());
    if (_disposed) co_return;

    std::string executable = SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::ExternalMpvPath, "");
    if (executable.empty()) executable = "mpv";
    std::string name = SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::CustomMpvIpcServerName, "");
    // A custom name is only a name inside the private folder, never a path of its own.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        name = "mpvsocket" + std::to_string(ExternalPlayerIndex++);
    _socketPath = (std::filesystem::path(RuntimeFolder()) / name).string();
    std::filesystem::remove(_socketPath);

    QStringList arguments;
    for (const auto& a : BuildArguments(_socketPath, source.Title, _services.ExtraArguments))
        arguments << QString::fromStdString(a);
    _process = std::make_unique<QProcess>();
    _process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process->setStandardOutputFile(QProcess::nullDevice());
    connect(_process.get(), &QProcess::finished, this, [this] { OnProcessExitedAsync(); });
    connect(_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        _log->error("Failed to start mpv: {}", _process->errorString().toStdString());
        if (_services.ShowError) _services.ShowError(_process->errorString().toStdString());
        Dispose();
    });
    _process->start(QString::fromStdString(executable), arguments);

    try {
        co_await LoadOverIpcAsync(std::move(source), start);
    } catch (const std::exception& e) {
        if (_disposed) co_return;
        _log->error("Failed to start the external mpv: {}", e.what());
        if (_services.ShowError) _services.ShowError(e.what());
        Dispose();
        co_return;
    }
    if (!_disposed) _timer.start();
}

QCoro::Task<> ExternalPlayerViewModel::LoadOverIpcAsync(mpv::MpvMediaSource source, double start) {
    auto ipc = _ipc;
    auto stop = _stop;
    auto path = _socketPath;
    auto deadline = std::chrono::steady_clock::now() + _services.LaunchTimeout;
    bool proxyOn = SettingsToolkit::ReadLocalSetting<bool>(SettingNames::AutoPassSystemProxyWhenUsingExternalMpv, true);
    std::string proxy = proxyOn ? AppToolkit::GetSystemProxy() : std::string();
    auto work = [ipc, stop, path, deadline, source, start, proxy] {
        if (!ipc->Connect(path, deadline, [stop] { return stop->load(); }))
            throw std::runtime_error("mpv did not open its IPC socket in time.");
        const auto timeout = std::chrono::milliseconds(5000);
        using nlohmann::json;
        const auto& o = source.Options;
        if (o.Ytdl) ipc->Request(json::array({"set_property", "ytdl", *o.Ytdl}), timeout);
        if (o.Cookies) ipc->Request(json::array({"set_property", "cookies", *o.Cookies}), timeout);
        if (!o.UserAgent.empty()) ipc->Request(json::array({"set_property", "user-agent", o.UserAgent}), timeout);
        if (o.HttpHeaders) {
            json headers = json::array();
            for (const auto& [k, v] : *o.HttpHeaders) headers.push_back(k + ": " + v);
            ipc->Request(json::array({"set_property", "http-header-fields", headers}), timeout);
        }
        if (!proxy.empty()) ipc->Request(json::array({"set_property", "http-proxy", proxy}), timeout);
        if (!o.SubtitleFiles.empty()) ipc->Request(json::array({"set_property", "sub-files", o.SubtitleFiles}), timeout);
        if (!o.Title.empty()) ipc->Request(json::array({"set_property", "force-media-title", o.Title}), timeout);
        ipc->Request(json::array({"set_property", "start", std::to_string(core::RoundHalfEvenToInt(start))}), timeout);
        ipc->Request(json::array({"loadfile", source.Url, "replace"}), timeout);
    };
    co_await kit::background(work);
}

QCoro::Task<> ExternalPlayerViewModel::OnTimerTickAsync() {
    if (_polling || _disposed) co_return;  // polls never overlap
    _polling = true;
    auto ipc = _ipc;
    auto poll = [ipc]() -> std::pair<double, double> {
        try {
            auto timeout = std::chrono::milliseconds(2000);
            auto position = ipc->Request(nlohmann::json::array({"get_property", "time-pos"}), timeout);
            auto duration = ipc->Request(nlohmann::json::array({"get_property", "duration"}), timeout);
            return {position.is_number() ? position.get<double>() : 0, duration.is_number() ? duration.get<double>() : 0};
        } catch (const std::exception&) {
            return {-1, -1};
        }
    };
    auto [position, duration] = co_await kit::background(poll);
    if (_disposed) co_return;
    _polling = false;
    if (position > 0 && duration > 0 && position < duration && std::abs(position - _lastPosition) >= 1) {
        _lastPosition = position;
        _lastDuration = duration;
        if (_historyResolver) co_await Await(_historyResolver->SaveHistoryAsync(position, duration, false));
    }
}

QCoro::Task<> ExternalPlayerViewModel::OnProcessExitedAsync() {
    auto history = _historyResolver;
    double position = _lastPosition, duration = _lastDuration;
    Dispose();
    if (history && position > 0 && duration > 0) co_await Await(history->SaveHistoryAsync(position, duration, true));
}

void ExternalPlayerViewModel::Close() {
    if (_process && _process->state() != QProcess::NotRunning) _process->terminate();
}

void ExternalPlayerViewModel::Dispose() {
    if (_disposed) return;
    _disposed = true;
    _stop->store(true);
    _timer.stop();
    _ipc->Close();
    if (_process) {
        _process->disconnect(this);
        if (_process->state() != QProcess::NotRunning) {
            _process->terminate();
            if (!_process->waitForFinished(2000)) _process->kill();
            _process->waitForFinished(1000);
        }
        // Deleted from the event loop: Dispose may run inside one of the process's own signals.
        _process.release()->deleteLater();
    }
    if (!_socketPath.empty()) std::filesystem::remove(_socketPath);
    emit disposed();
    if (_services.Removed) _services.Removed(this);
}

}  // namespace rz::app
