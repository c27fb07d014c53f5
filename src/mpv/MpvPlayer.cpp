#include "mpv/MpvPlayer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QCoreApplication>
#include <QMetaProperty>
#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <spdlog/spdlog.h>

#include "core/Logging.h"
#include "core/Url.h"

namespace rz::mpv {

// Lets handlers on other threads reach the player only while it exists.
struct MpvPlayer::Guard {
    std::mutex Mutex;
    MpvPlayer* Player = nullptr;
    bool ClientShutDown = false;  // libmpv quit and the state was reset; the player's thread only

    // Queues the update onto the player's thread; nothing happens once the player is gone.
    void Post(std::function<void(MpvPlayer*)> update) {
        std::lock_guard lock(Mutex);
        if (Player)
            QMetaObject::invokeMethod(
                Player, [p = Player, update = std::move(update)] { update(p); }, Qt::QueuedConnection);
    }
};

namespace {

using VoidPromise = QPromise<void>;

VoidPromise& PromiseOf(const std::shared_ptr<VoidPromise>& promise) { return *promise; }

void Fail(const std::shared_ptr<QPromise<void>>& promise, std::exception_ptr error) {
    auto& p = PromiseOf(promise);
    p.setException(error);
    p.finish();
}

void Finish(const std::shared_ptr<QPromise<void>>& promise) { PromiseOf(promise).finish(); }

void RunInPool(std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); }

bool SameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void LogError(spdlog::logger& log, std::exception_ptr error, const char* message) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& ex) {
        log.error("{}\n{}", message, core::DescribeException(ex));
    } catch (...) {
        log.error("{}", message);
    }
}

}  // namespace

void MpvPlayer::OnEnd() {
    Played([duration = _duration](MpvPlayedState& s) { s.End(duration); });
    CheckWaiting();  // says at once what did not play
}

template <class Event>
void MpvPlayer::Played(Event&& event) {
    const auto before = _played.Current();
    event(_played);
    if (_played.Current() != before)
        _log->debug("[MPV] Played: {} -> {} at {:.2f} s, kept {:.2f} s.", MpvPlayedState::Name(before),
                    MpvPlayedState::Name(_played.Current()), _position, _played.Kept());
}

MpvPlayer::MpvPlayer(std::shared_ptr<MpvClient> client, std::shared_ptr<IMpvMediaSourceResolver> sourceResolver,
                     std::shared_ptr<IMpvMediaHistoryResolver> historyResolver,
                     std::shared_ptr<IMpvMediaSubtitleResolver> subtitleResolver,
                     std::shared_ptr<spdlog::logger> logger, Timing timing, QObject* parent)
    : QObject(parent), _client(std::move(client)) {
    if (!_client) throw std::invalid_argument("client");
    UpdateResolvers(std::move(sourceResolver), std::move(historyResolver), std::move(subtitleResolver));
    _log = logger ? std::move(logger) : spdlog::default_logger();
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) throw std::logic_error("Must be created on UI thread.");
    _guard = std::make_shared<Guard>();
    _guard->Player = this;
    _timing = timing;
    _statusTimer.setInterval(timing.StatusInterval);
    _historyTimer.setInterval(timing.HistoryInterval);
    _waitTimer.setInterval(
        std::clamp(timing.WaitShownAfter / 4, std::chrono::milliseconds(50), std::chrono::milliseconds(250)));
    connect(&_statusTimer, &QTimer::timeout, this, [this] { StartRefreshStatus(false); });
    connect(&_historyTimer, &QTimer::timeout, this, &MpvPlayer::OnHistoryTimerElapsed);
    connect(&_waitTimer, &QTimer::timeout, this, &MpvPlayer::CheckWaiting);
    SetPlaybackState(MpvPlayerState::Idle);
    Subscribe();
}

MpvPlayer::~MpvPlayer() {
    Unsubscribe();
    {
        std::lock_guard lock(_guard->Mutex);
        _guard->Player = nullptr;
    }
    // Operations still waiting for a continuation on this object would never finish otherwise.
    for (const auto& weak : _pending)
        if (auto promise = weak.lock(); promise && !PromiseOf(promise).future().isFinished())
            Fail(promise, std::make_exception_ptr(std::runtime_error("The player was destroyed.")));
}

std::shared_ptr<QPromise<void>> MpvPlayer::NewOperation(QFuture<void>& future) {
    auto promise = std::make_shared<VoidPromise>();
    promise->start();
    future = promise->future();
    std::erase_if(_pending, [](const std::weak_ptr<QPromise<void>>& weak) { return weak.expired(); });
    _pending.push_back(promise);
    return promise;
}

void MpvPlayer::Post(std::function<void()> update) {
    _guard->Post([update = std::move(update)](MpvPlayer*) { update(); });
}

void MpvPlayer::Subscribe() {
    auto guard = _guard;
    _subscriptions = {
        _client->DataNotify.Subscribe([this, guard](const MpvClientNotifyEventArgs& args) {
            std::lock_guard lock(guard->Mutex);
            if (guard->Player) OnDataNotify(args);
        }),
        _client->ReachFileLoading.Subscribe([guard] {
            guard->Post([](MpvPlayer* p) { p->SetIsLoading(true); });
        }),
        _client->ReachFileLoaded.Subscribe([guard] {
            guard->Post([](MpvPlayer* p) {
                // Status reads started before the file loaded describe the file before it.
                ++p->_loadEpoch;
                p->_loadPending = false;
                // The file that just loaded has not ended: an End shown now is the previous file's
                // (its end event on the replace, or a state read before this load).
                if (p->_playbackState == MpvPlayerState::End) p->SetPlaybackState(MpvPlayerState::Paused);
                // A file that loads is read again, whatever its stream said before.
                p->SetStreamStatus(MpvStreamStatus::Reading);
                p->SetIsLoading(false);
                p->StartRefreshStatus(true);
            });
        }),
        _client->ReachFileEnd.Subscribe([guard] {
            guard->Post([](MpvPlayer* p) {
                // A status read started before the end would put the playing state back over End.
                ++p->_loadEpoch;
                p->SetIsLoading(false);
                p->SetPlaybackState(MpvPlayerState::End);
            });
        }),
        _client->Shutdown.Subscribe([this, guard] {
            std::lock_guard lock(guard->Mutex);
            if (guard->Player) OnShutdown();
        }),
        _client->StreamStatusChanged.Subscribe([guard](const MpvStreamStatusEventArgs& args) {
            guard->Post([status = args.Status](MpvPlayer* p) { p->SetStreamStatus(status); });
        }),
    };
}

void MpvPlayer::Unsubscribe() {
    if (_subscriptions.size() != 6) return;
    _client->StreamStatusChanged.Unsubscribe(_subscriptions[5]);
    _client->DataNotify.Unsubscribe(_subscriptions[0]);
    _client->ReachFileLoading.Unsubscribe(_subscriptions[1]);
    _client->ReachFileLoaded.Unsubscribe(_subscriptions[2]);
    _client->ReachFileEnd.Unsubscribe(_subscriptions[3]);
    _client->Shutdown.Unsubscribe(_subscriptions[4]);
}

// Event-loop thread, guard held.
void MpvPlayer::OnShutdown() {
    _client->StreamStatusChanged.Unsubscribe(_subscriptions[5]);
    _client->Shutdown.Unsubscribe(_subscriptions[4]);
    _client->ReachFileLoaded.Unsubscribe(_subscriptions[2]);
    _client->ReachFileLoading.Unsubscribe(_subscriptions[1]);
    _client->ReachFileEnd.Unsubscribe(_subscriptions[3]);
    _client->DataNotify.Unsubscribe(_subscriptions[0]);
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A status read still on its way from the pool must not bring the old values back.
            _guard->ClientShutDown = true;
            _statusTimer.stop();
            SetPlaybackState(MpvPlayerState::Idle);
            SetPosition(0);
            SetDuration(0);
            SetVolume(0);
            SetPlaybackRate(0);
            SetIsLoading(false);
            SetIsFullScreen(false);
            SetIsCompactOverlay(false);
        },
        Qt::QueuedConnection);
}

// Event-loop thread, guard held.
void MpvPlayer::OnDataNotify(const MpvClientNotifyEventArgs& args) {
    auto post = [this](std::function<void()> update) {
        QMetaObject::invokeMethod(this, std::move(update), Qt::QueuedConnection);
    };
    const auto& value = args.Value;
    switch (args.Type) {
    case MpvClientNotifyType::PlayerState:
        if (auto* state = std::get_if<MpvPlayerState>(&value))
            post([this, s = *state] {
                ++_stateEvents;
                SetPlaybackState(s);
            });
        break;
    case MpvClientNotifyType::Volume:
        if (auto* v = std::get_if<double>(&value)) post([this, v = *v] { SetVolume(v); });
        break;
    case MpvClientNotifyType::Speed:
        if (auto* v = std::get_if<double>(&value)) post([this, v = *v] { SetPlaybackRate(v); });
        break;
    case MpvClientNotifyType::CacheSpeed:
        if (auto* v = std::get_if<std::int64_t>(&value)) post([this, v = *v] { SetCacheSpeed(v); });
        break;
    case MpvClientNotifyType::Duration:
        if (auto* v = std::get_if<double>(&value)) post([this, v = *v] { SetDuration(v); });
        break;
    case MpvClientNotifyType::Position:
        if (auto* v = std::get_if<double>(&value)) post([this, v = *v] { SetPosition(v); });
        break;
    case MpvClientNotifyType::FullScreen:
        if (auto* v = std::get_if<bool>(&value)) post([this, v = *v] { SetIsFullScreen(v); });
        break;
    case MpvClientNotifyType::CompactOverlay:
        if (auto* v = std::get_if<bool>(&value)) post([this, v = *v] { SetIsCompactOverlay(v); });
        break;
    case MpvClientNotifyType::TrackListChanged: {
        auto tracks = _client->GetTracksAsync();
        if (tracks.IsSuccess())
            post([this, args = MpvTrackUpdatedEventArgs{tracks.Value()}] { emit trackUpdated(args); });
        break;
    }
    case MpvClientNotifyType::Seek:
        post([this] {
            if (!_loadPending) Played([](MpvPlayedState& s) { s.SeekAsked(); });
        });
        break;
    case MpvClientNotifyType::PlaybackRestart:
        post([this] {
            // The previous file's restart before this one loaded serves nothing of this one.
            if (!_loadPending) Played([](MpvPlayedState& s) { s.Restarted(); });
            SetIsPlaybackInitialized(true);
        });
        break;
    case MpvClientNotifyType::Metadata:
        break;
    }
}

void MpvPlayer::UpdateResolvers(std::shared_ptr<IMpvMediaSourceResolver> sourceResolver,
                                std::shared_ptr<IMpvMediaHistoryResolver> historyResolver,
                                std::shared_ptr<IMpvMediaSubtitleResolver> subtitleResolver) {
    if (!sourceResolver) throw std::invalid_argument("sourceResolver");
    _sourceResolver = std::move(sourceResolver);
    _historyResolver = std::move(historyResolver);
    _subtitleResolver = std::move(subtitleResolver);
    _statusTimer.stop();
    _historyTimer.stop();
    _waitTimer.stop();
}

void MpvPlayer::ResetProperties() {
    Post([this] {
        SetIsPlaybackInitialized(false);
        SetDuration(0);
        SetPosition(0);
    });
}

void MpvPlayer::CheckStateProperties() {
    Post([this] {
        SetIsPlaying(_playbackState == MpvPlayerState::Playing);
        SetIsBuffering(_playbackState == MpvPlayerState::Buffering || _playbackState == MpvPlayerState::Seeking);
        SetIsStopped(_playbackState == MpvPlayerState::Idle || _playbackState == MpvPlayerState::End);
    });
}

void MpvPlayer::TryShowSubtitle() {
    if (_subtitleResolver) _subtitleResolver->ShowSubtitleAt(static_cast<std::int32_t>(std::nearbyint(_position)));
}

// Queries the client on the pool and posts each value read; with checkOneSecondFile, a file whose
// duration is 1.0 s (±0.01) is then reported as a failed load.
void MpvPlayer::StartRefreshStatus(bool checkOneSecondFile) {
    if (_guard->ClientShutDown || (_refreshRunning && !checkOneSecondFile)) return;
    _refreshRunning = true;
    auto guard = _guard;
    auto client = _client;
    RunInPool([guard, client, checkOneSecondFile, epoch = _loadEpoch, events = _stateEvents] {
        // Each value lands unless the client shut down after it was read, or a load started or a
        // file loaded since the read began (the values may be the previous file's).
        auto post = [&guard, epoch](std::function<void(MpvPlayer*)> set) {
            guard->Post([set = std::move(set), epoch](MpvPlayer* p) {
                if (!p->_guard->ClientShutDown && p->_loadEpoch == epoch) set(p);
            });
        };
        if (client->IsInitialized() && !client->IsDisposed()) {
            // A state the events set meanwhile is newer than this read (a file that starts playing
            // while the read runs would otherwise show as paused until the next read).
            if (auto r = client->GetPlayerStateAsync())
                post([v = r.Value(), events](MpvPlayer* p) {
                    if (p->_stateEvents == events) p->SetPlaybackState(v);
                });
            if (auto r = client->GetDurationAsync()) post([v = r.Value()](MpvPlayer* p) { p->SetDuration(v); });
            if (auto r = client->GetCurrentPositionAsync()) post([v = r.Value()](MpvPlayer* p) { p->SetPosition(v); });
            if (auto r = client->GetVolumeAsync()) post([v = r.Value()](MpvPlayer* p) { p->SetVolume(v); });
            if (auto r = client->GetSpeedAsync()) post([v = r.Value()](MpvPlayer* p) { p->SetPlaybackRate(v); });
            if (auto r = client->GetFullScreenStateAsync()) post([v = r.Value()](MpvPlayer* p) { p->SetIsFullScreen(v); });
            if (auto r = client->GetCompactOverlayStateAsync()) post([v = r.Value()](MpvPlayer* p) { p->SetIsCompactOverlay(v); });
        }
        guard->Post([checkOneSecondFile, epoch](MpvPlayer* p) {
            p->_refreshRunning = false;
            if (checkOneSecondFile && p->_loadEpoch == epoch && std::abs(p->_duration - 1.0) < 0.01)
                p->_client->RaiseErrorOccurred(MpvError::LoadingFailed);
        });
    });
}

// Reads the player's state on the UI thread, so the report never races with property updates.
void MpvPlayer::OnHistoryTimerElapsed() {
    if (!_historyResolver || _isLoading || !(_duration > 0) || _historyRunning) return;
    _historyRunning = true;
    QFuture<void> report;
    try {
        report = _historyResolver->SaveHistoryAsync(HistoryPosition(), _duration, false);
    } catch (...) {
        _historyRunning = false;
        LogError(*_log, std::current_exception(), "Failed to save history.");
        return;
    }
    report.then(this, [this](QFuture<void> done) {
        _historyRunning = false;
        try {
            done.waitForFinished();
        } catch (...) {
            LogError(*_log, std::current_exception(), "Failed to save history.");
        }
    });
}

QFuture<void> MpvPlayer::InitializeAsync(bool play) {
    if (!_sourceResolver) throw std::logic_error("Source resolver is not set.");
    QFuture<void> result;
    std::shared_ptr<QPromise<void>> promise = NewOperation(result);

    ResetProperties();
    // A new request reads a new stream; a lost one only opens again through ReplayAsync.
    SetStreamStatus(MpvStreamStatus::Reading);
    auto history = _historyResolver;
    QFuture<MpvMediaSource> source;
    try {
        source = _sourceResolver->GetSourceAsync();
    } catch (...) {
        LogError(*_log, std::current_exception(), "Failed to get media source.");
        Fail(promise, std::current_exception());
        return result;
    }
    source.then(this, [this, promise, history, play](QFuture<MpvMediaSource> done) {
        try {
            _current = done.result();
        } catch (...) {
            LogError(*_log, std::current_exception(), "Failed to get media source.");
            Fail(promise, std::current_exception());
            return;
        }
        if (!history) {
            ContinueInitialize(play, promise);
            return;
        }
        QFuture<double> start;
        try {
            start = history->GetStartPositionAsync();
        } catch (...) {
            LogError(*_log, std::current_exception(), "Failed to get media source.");
            Fail(promise, std::current_exception());
            return;
        }
        start.then(this, [this, promise, play](QFuture<double> position) {
            try {
                _current.Options.StartPosition = position.result();
            } catch (...) {
                LogError(*_log, std::current_exception(), "Failed to get media source.");
                Fail(promise, std::current_exception());
                return;
            }
            ContinueInitialize(play, promise);
        });
    });
    return result;
}

void MpvPlayer::ContinueInitialize(bool play, const std::shared_ptr<QPromise<void>>& promise) {
    if (!DiscKind.empty()) _current.Options.DiscKind = DiscKind;
    SetTitle(_current.Title);
    if (_disposed) {
        Finish(promise);
        return;
    }
    _statusTimer.start();
    _waitTimer.start();
    if (_historyResolver) _historyTimer.start();
    if (!play) {
        Finish(promise);
        return;
    }
    CheckStateProperties();
    PlayCurrent(false, promise);
}

// Plays the current source on the pool, then resumes (always, or when the player shows Paused).
void MpvPlayer::PlayCurrent(bool alwaysResume, const std::shared_ptr<QPromise<void>>& promise) {
    // Until this file has loaded, what the player shows is the previous file's.
    ++_loadEpoch;
    _loadPending = true;
    // A replay (of the lost stream, after the end) keeps what played until playback goes on.
    Played([start = _current.Options.StartPosition.value_or(0), alwaysResume](MpvPlayedState& s) {
        s.Open(start, alwaysResume);
    });
    auto guard = _guard;
    auto client = _client;
    auto options = _current.Options;
    if (!options.Cache) options.Cache = Cache;
    RunInPool([guard, client, promise, alwaysResume, url = _current.Url, options] {
        try {
            client->PlayAsync(url, options);
        } catch (...) {
            Fail(promise, std::current_exception());
            return;
        }
        if (alwaysResume) {
            client->ResumeAsync();
            Finish(promise);
            return;
        }
        {
            std::lock_guard lock(guard->Mutex);
            if (!guard->Player) {
                Finish(promise);
                return;
            }
        }
        guard->Post([client, promise](MpvPlayer* p) {
            if (p->_playbackState != MpvPlayerState::Paused) {
                Finish(promise);
                return;
            }
            RunInPool([client, promise] {
                client->ResumeAsync();
                Finish(promise);
            });
        });
    });
}

QFuture<void> MpvPlayer::ReplayAsync(std::optional<double> startPosition) {
    QFuture<void> result;
    std::shared_ptr<QPromise<void>> promise = NewOperation(result);
    QFuture<MpvMediaSource> source;
    try {
        source = _sourceResolver->GetSourceAsync();
    } catch (...) {
        LogError(*_log, std::current_exception(), "Failed to get media source.");
        Fail(promise, std::current_exception());
        return result;
    }
    source.then(this, [this, promise, startPosition](QFuture<MpvMediaSource> done) {
        try {
            _current = done.result();
        } catch (...) {
            LogError(*_log, std::current_exception(), "Failed to get media source.");
            Fail(promise, std::current_exception());
            return;
        }
        if (!DiscKind.empty()) _current.Options.DiscKind = DiscKind;
        if (startPosition) _current.Options.StartPosition = startPosition;
        SetTitle(_current.Title);
        PlayCurrent(true, promise);
    });
    return result;
}

void MpvPlayer::RaisePropertyChanged(const QString& name) {
    const QMetaObject* meta = metaObject();
    // Takes the QML name ("volume") or the C++ one ("Volume").
    QString qmlName = name.isEmpty() ? name : name.left(1).toLower() + name.mid(1);
    int index = meta->indexOfProperty(qmlName.toUtf8().constData());
    if (index < 0) return;
    QMetaMethod signal = meta->property(index).notifySignal();
    if (signal.isValid()) signal.invoke(this, Qt::QueuedConnection);
}

QFuture<void> MpvPlayer::DisposeAsync() {
    QFuture<void> result;
    std::shared_ptr<QPromise<void>> promise = NewOperation(result);
    if (_disposed) {
        Finish(promise);
        return result;
    }
    _disposed = true;
    _statusTimer.stop();
    _historyTimer.stop();
    _waitTimer.stop();
    auto client = _client;
    auto disposeClient = [client, promise](std::exception_ptr error) {
        RunInPool([client, promise, error] {
            client->DisposeAsync();
            if (error)
                Fail(promise, error);
            else
                Finish(promise);
        });
    };
    if (!_historyResolver || !(_duration > 0)) {
        disposeClient(nullptr);
        return result;
    }
    QFuture<void> report;
    try {
        report = _historyResolver->SaveHistoryAsync(HistoryPosition(), _duration, true);
    } catch (...) {
        disposeClient(std::current_exception());
        return result;
    }
    report.then(this, [disposeClient](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            disposeClient(std::current_exception());
            return;
        }
        disposeClient(nullptr);
    });
    return result;
}

// ------------------------------------------------------------------------------------------------
// setters (UI thread)

void MpvPlayer::SetPlaybackState(MpvPlayerState value) {
    if (_playbackState == value) return;
    // The position stands still until playback goes on: a stand counts from here.
    if (value == MpvPlayerState::Playing) _positionMoved = Now();
    _playbackState = value;
    // Only the file loaded now can wait or end (the end before a load has loaded is the last file's).
    if (!_loadPending && value == MpvPlayerState::Buffering) Played([](MpvPlayedState& s) { s.Waiting(); });
    if (!_loadPending && value == MpvPlayerState::End) OnEnd();
    CheckStateProperties();
    emit playbackStateChanged();
}

#define RZ_MPV_SETTER(Name, Type, field, signal)  \
    void MpvPlayer::Set##Name(Type value) {       \
        if (field == value) return;               \
        field = value;                            \
        emit signal();                            \
    }

RZ_MPV_SETTER(IsPlaying, bool, _isPlaying, isPlayingChanged)
RZ_MPV_SETTER(IsLoading, bool, _isLoading, isLoadingChanged)
RZ_MPV_SETTER(IsBuffering, bool, _isBuffering, isBufferingChanged)
RZ_MPV_SETTER(IsStopped, bool, _isStopped, isStoppedChanged)
RZ_MPV_SETTER(IsFullScreen, bool, _isFullScreen, isFullScreenChanged)
RZ_MPV_SETTER(IsCompactOverlay, bool, _isCompactOverlay, isCompactOverlayChanged)
RZ_MPV_SETTER(Title, const std::string&, _title, titleChanged)
RZ_MPV_SETTER(IsPlaybackInitialized, bool, _isPlaybackInitialized, isPlaybackInitializedChanged)
RZ_MPV_SETTER(CacheSpeed, qint64, _cacheSpeed, cacheSpeedChanged)
#undef RZ_MPV_SETTER

#define RZ_MPV_DOUBLE_SETTER(Name, field, signal) \
    void MpvPlayer::Set##Name(double value) {     \
        if (SameDouble(field, value)) return;     \
        field = value;                            \
        emit signal();                            \
    }

RZ_MPV_DOUBLE_SETTER(Volume, _volume, volumeChanged)
RZ_MPV_DOUBLE_SETTER(PlaybackRate, _playbackRate, playbackRateChanged)
RZ_MPV_DOUBLE_SETTER(Duration, _duration, durationChanged)
#undef RZ_MPV_DOUBLE_SETTER

void MpvPlayer::SetStreamStatus(MpvStreamStatus value) {
    if (_streamStatus == value) return;
    _streamStatus = value;
    if (value != MpvStreamStatus::Lost) _fileCutShort = false;
    if (value == MpvStreamStatus::Lost) Played([](MpvPlayedState& s) { s.Lost(); });
    if (value == MpvStreamStatus::Waiting) Played([](MpvPlayedState& s) { s.Waiting(); });
    if (value == MpvStreamStatus::Lost) {
        _waitingSince.reset();
        SetIsWaiting(false);
    } else if (value == MpvStreamStatus::Waiting) {
        CheckWaiting();
    }
    emit streamStatusChanged();
}

void MpvPlayer::SetIsWaiting(bool value) {
    if (_isWaiting == value) return;
    _isWaiting = value;
    emit isWaitingChanged();
}

bool MpvPlayer::IsNetworkSource() const {
    const auto& url = _current.Url;
    auto scheme = url.find("://");
    return scheme != std::string::npos && scheme > 0 && url.compare(0, scheme, "file") != 0;
}

std::chrono::steady_clock::time_point MpvPlayer::Now() const {
    return _timing.Clock ? _timing.Clock() : std::chrono::steady_clock::now();
}

void MpvPlayer::CheckWaiting() {
    using Clock = std::chrono::steady_clock;
    const auto now = Now();
    const bool network = IsNetworkSource();
    if (_disposed || _isLoading || _current.Url.empty() || _streamStatus == MpvStreamStatus::Lost) {
        _waitingSince.reset();
        SetIsWaiting(false);
        return;
    }
    // libmpv takes a file whose data stops for its end: the played state tells whether playback
    // reached it. A network stream that ended early is cut short on its server or lost; a local file
    // (read whole) is damaged where playback was taken to.
    if (!_loadPending && _playbackState == MpvPlayerState::End && _played.Current() == MpvPlayedState::Phase::Lost) {
        if (network) {
            CheckEarlyEnd();
            return;
        }
        _fileCutShort = true;
        GiveUpStream(fmt::format("the file ended before its length of {:.2f} s, or before playback went on from where "
                                 "it was taken ({:.2f} s played)",
                                 _duration, _played.Kept()));
        return;
    }
    // Frames come many times a second: a position standing this long while playing is a wait.
    constexpr auto standing = std::chrono::milliseconds(500);
    std::optional<Clock::time_point> since;
    if (_playbackState == MpvPlayerState::Buffering || _playbackState == MpvPlayerState::Seeking)
        since = now;
    else if (_playbackState == MpvPlayerState::Playing && _isPlaybackInitialized && now - _positionMoved >= standing)
        since = _positionMoved;
    if (!since) {
        _waitingSince.reset();
        SetIsWaiting(false);
        return;
    }
    if (!_waitingSince || *since < *_waitingSince) _waitingSince = since;
    const auto waited = now - *_waitingSince;
    SetIsWaiting(waited >= _timing.WaitShownAfter || _streamStatus == MpvStreamStatus::Waiting);
    if (network && waited >= _timing.WaitWindow)
        GiveUpStream(fmt::format("playback waited {} s for data",
                                 std::chrono::duration_cast<std::chrono::seconds>(waited).count()));
}

void MpvPlayer::CheckEarlyEnd() {
    if (_earlyEndCheck) return;
    _earlyEndCheck = true;
    auto guard = _guard;
    auto client = _client;
    // What a seek (or the load) asked for could not be read, and no transfer broke or was refused:
    // the file itself ends there (a share's stream says when its peer goes away).
    const bool unplayed = _played.EndedUnplayed();
    RunInPool([guard, client, epoch = _loadEpoch, unplayed] {
        auto read = client->IsStreamReadToEndAsync();
        const bool toEnd = (read && read.Value()) || (unplayed && !client->HasStreamFailed());
        guard->Post([toEnd, epoch](MpvPlayer* p) {
            p->_earlyEndCheck = false;
            // A load or a replay since then, or a loss already said: nothing ended early.
            if (p->_guard->ClientShutDown || p->_loadPending || p->_playbackState != MpvPlayerState::End ||
                p->_streamStatus == MpvStreamStatus::Lost)
                return;
            // The file's end event came after the read began: read again for the file as it ended.
            if (p->_loadEpoch != epoch) {
                p->CheckWaiting();
                return;
            }
            const auto at = fmt::format("{:.2f} s of {:.2f} s, {:.2f} s played", p->_position, p->_duration,
                                        p->_played.Kept());
            p->_fileCutShort = toEnd;
            p->GiveUpStream(toEnd ? "the file ends at " + at + ": its server has no more of it"
                                  : "the stream ended at " + at);
        });
    });
}

void MpvPlayer::GiveUpStream(const std::string& reason) {
    _log->error("[MPV] The stream of {} is lost at {:.2f} s: {}.", core::RedactSecrets(_current.Url), _played.Kept(),
                reason);
    // Streams read through our code stop waiting for their peer and fail from now on.
    _client->LoseStreams(reason);
    SetStreamStatus(MpvStreamStatus::Lost);
}

void MpvPlayer::SetPosition(double value) {
    if (SameDouble(_position, value)) return;
    // Positions before the file loaded are the previous file's (or the reset to 0).
    if (!_loadPending)
        Played([value, playing = _playbackState == MpvPlayerState::Playing](MpvPlayedState& s) {
            s.Position(value, playing);
        });
    _position = value;
    _positionMoved = Now();
    TryShowSubtitle();
    emit positionChanged();
}

}  // namespace rz::mpv
