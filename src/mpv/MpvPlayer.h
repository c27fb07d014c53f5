#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QTimer>
#include <spdlog/logger.h>

#include "mpv/IMpvMediaHistoryResolver.h"
#include "mpv/IMpvMediaSourceResolver.h"
#include "mpv/IMpvMediaSubtitleResolver.h"
#include "mpv/MpvClient.h"
#include "mpv/MpvMediaSource.h"
#include "mpv/MpvPlayedState.h"

namespace rz::mpv {

// Periods of the player's status and history timers, and how it judges playback that waits.
struct MpvPlayerTiming {
    std::chrono::milliseconds StatusInterval{5000};
    std::chrono::milliseconds HistoryInterval{5000};
    // Playback that has waited this long (for its cache, a seek, or with the position standing while
    // it plays) shows that it waits: isWaiting. At once when the stream says it waits for its peer.
    std::chrono::milliseconds WaitShownAfter{1000};
    // A network stream whose playback has waited this long is lost, as is one that ended before its
    // duration (streamStatus Lost). A pause the user asked for does not count: the wait starts again
    // once playback goes on.
    std::chrono::milliseconds WaitWindow{30000};
    // The clock the waits are measured with; the steady clock when empty (tests move it on).
    std::function<std::chrono::steady_clock::time_point()> Clock{};
};

// Wraps one MpvClient in observable properties for the UI. Lives on the UI thread: it must be created
// there, every property is written there (client events are moved over with queued calls, in the
// order the client raised them), and its timers are UI-thread timers whose blocking work runs on the
// thread pool. Resolvers are called on the UI thread.
class MpvPlayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(int playbackState READ PlaybackStateValue NOTIFY playbackStateChanged)
    Q_PROPERTY(bool isPlaying READ IsPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isBuffering READ IsBuffering NOTIFY isBufferingChanged)
    Q_PROPERTY(bool isStopped READ IsStopped NOTIFY isStoppedChanged)
    Q_PROPERTY(double volume READ Volume NOTIFY volumeChanged)
    Q_PROPERTY(double playbackRate READ PlaybackRate NOTIFY playbackRateChanged)
    Q_PROPERTY(double position READ Position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ Duration NOTIFY durationChanged)
    Q_PROPERTY(bool isFullScreen READ IsFullScreen NOTIFY isFullScreenChanged)
    Q_PROPERTY(bool isCompactOverlay READ IsCompactOverlay NOTIFY isCompactOverlayChanged)
    Q_PROPERTY(QString title READ TitleText NOTIFY titleChanged)
    Q_PROPERTY(bool isPlaybackInitialized READ IsPlaybackInitialized NOTIFY isPlaybackInitializedChanged)
    Q_PROPERTY(qint64 cacheSpeed READ CacheSpeed NOTIFY cacheSpeedChanged)
    // An MpvStreamStatus: whether the stream of the file (read through our code) waits for its peer
    // or was lost.
    Q_PROPERTY(int streamStatus READ StreamStatusValue NOTIFY streamStatusChanged)
    // Playback waits for its data, whatever the reason (see MpvPlayerTiming); never while the user
    // paused (a pause while libmpv fills its cache or seeks reads as Paused and counts for nothing)
    // or after the stream was lost.
    Q_PROPERTY(bool isWaiting READ IsWaiting NOTIFY isWaitingChanged)

public:
    using Timing = MpvPlayerTiming;

    // Throws std::invalid_argument("sourceResolver") without a source resolver and
    // std::logic_error("Must be created on UI thread.") off the application's main thread.
    MpvPlayer(std::shared_ptr<MpvClient> client, std::shared_ptr<IMpvMediaSourceResolver> sourceResolver,
              std::shared_ptr<IMpvMediaHistoryResolver> historyResolver = nullptr,
              std::shared_ptr<IMpvMediaSubtitleResolver> subtitleResolver = nullptr,
              std::shared_ptr<spdlog::logger> logger = nullptr, Timing timing = {}, QObject* parent = nullptr);
    ~MpvPlayer() override;

    // Replaces the resolvers and stops both timers until the next InitializeAsync.
    void UpdateResolvers(std::shared_ptr<IMpvMediaSourceResolver> sourceResolver,
                         std::shared_ptr<IMpvMediaHistoryResolver> historyResolver = nullptr,
                         std::shared_ptr<IMpvMediaSubtitleResolver> subtitleResolver = nullptr);

    // Loads the current source (asking the history resolver for the start position), starts the
    // timers and, when asked, plays it. Throws std::logic_error without a source resolver. The future
    // carries resolver and loadfile failures.
    QFuture<void> InitializeAsync(bool play = true);
    // Asks the source resolver again and plays the new source, then resumes.
    QFuture<void> ReplayAsync(std::optional<double> startPosition = std::nullopt);
    // Posts a change notification of the property ("volume" or "Volume") without changing anything.
    void RaisePropertyChanged(const QString& name);
    // Stops the timers, makes the final history report and disposes the client.
    QFuture<void> DisposeAsync();

    std::string DiscKind;
    // The demuxer buffer of every load of the current source that brings none of its own.
    std::optional<MpvDemuxerCache> Cache;

    MpvPlayerState PlaybackState() const { return _playbackState; }
    int PlaybackStateValue() const { return static_cast<int>(_playbackState); }
    bool IsPlaying() const { return _isPlaying; }
    // Plays, or waits to play on (for its cache or a seek): what the user can pause. A pause while
    // it waits reads as Paused.
    bool WantsToPlay() const {
        return _playbackState == MpvPlayerState::Playing || _playbackState == MpvPlayerState::Buffering ||
               _playbackState == MpvPlayerState::Seeking;
    }
    bool IsLoading() const { return _isLoading; }
    bool IsBuffering() const { return _isBuffering; }
    bool IsStopped() const { return _isStopped; }
    double Volume() const { return _volume; }
    double PlaybackRate() const { return _playbackRate; }
    double Position() const { return _position; }
    double Duration() const { return _duration; }
    bool IsFullScreen() const { return _isFullScreen; }
    bool IsCompactOverlay() const { return _isCompactOverlay; }
    const std::string& Title() const { return _title; }
    QString TitleText() const { return QString::fromStdString(_title); }
    bool IsPlaybackInitialized() const { return _isPlaybackInitialized; }
    qint64 CacheSpeed() const { return _cacheSpeed; }
    MpvStreamStatus StreamStatus() const { return _streamStatus; }
    int StreamStatusValue() const { return static_cast<int>(_streamStatus); }
    bool IsWaiting() const { return _isWaiting; }
    // The stream was lost because the file ended before its duration with every byte its server has
    // read: the file itself is cut short, no connection was lost.
    bool IsFileCutShort() const { return _fileCutShort; }
    // The source is read over the network (not a local file): its waits can end in a loss.
    bool IsNetworkSource() const;
    // The position the history records: the last one playback went on from (see MpvPlayedState).
    // A seek moves it once playback goes on from its target; one the file or its stream cannot serve
    // leaves it where it played.
    double HistoryPosition() const { return _played.Kept(); }
    // Playback went on from where the file was last taken (opened or sought), or reached the end. A
    // file that ends before that did not play to its end, wherever libmpv puts its position then.
    bool HasPlayedOn() const { return _played.HasPlayedOn(); }
    MpvPlayedState::Phase PlayedPhase() const { return _played.Current(); }

signals:
    void playbackStateChanged();
    void isPlayingChanged();
    void isLoadingChanged();
    void isBufferingChanged();
    void isStoppedChanged();
    void volumeChanged();
    void playbackRateChanged();
    void positionChanged();
    void durationChanged();
    void isFullScreenChanged();
    void isCompactOverlayChanged();
    void titleChanged();
    void isPlaybackInitializedChanged();
    void cacheSpeedChanged();
    void streamStatusChanged();
    void isWaitingChanged();
    void trackUpdated(const rz::mpv::MpvTrackUpdatedEventArgs& args);

private:
    struct Guard;

    void Post(std::function<void()> update);
    void Subscribe();
    void Unsubscribe();
    void OnDataNotify(const MpvClientNotifyEventArgs& args);
    void OnShutdown();
    void ResetProperties();
    void CheckStateProperties();
    void TryShowSubtitle();
    void StartRefreshStatus(bool checkOneSecondFile);
    void OnHistoryTimerElapsed();
    void ContinueInitialize(bool play, const std::shared_ptr<QPromise<void>>& promise);
    void PlayCurrent(bool alwaysResume, const std::shared_ptr<QPromise<void>>& promise);
    // A started promise for one asynchronous operation; failed if the player goes away first.
    std::shared_ptr<QPromise<void>> NewOperation(QFuture<void>& future);

    void SetPlaybackState(MpvPlayerState value);
    void SetIsPlaying(bool value);
    void SetIsLoading(bool value);
    void SetIsBuffering(bool value);
    void SetIsStopped(bool value);
    void SetVolume(double value);
    void SetPlaybackRate(double value);
    void SetPosition(double value);
    void SetDuration(double value);
    void SetIsFullScreen(bool value);
    void SetIsCompactOverlay(bool value);
    void SetTitle(const std::string& value);
    void SetIsPlaybackInitialized(bool value);
    void SetCacheSpeed(qint64 value);
    void SetStreamStatus(MpvStreamStatus value);
    void SetIsWaiting(bool value);
    // Ticks of _waitTimer: follows whether playback waits and gives a network stream up after the window.
    void CheckWaiting();
    std::chrono::steady_clock::time_point Now() const;
    // Marks the stream lost (its reads end at once) for the reason given.
    void GiveUpStream(const std::string& reason);
    // A network file that ended before its duration, or before anything played: cut short on its
    // server, or its stream lost.
    void CheckEarlyEnd();
    // The file loaded now ended: the played state tells whether playback reached its end.
    void OnEnd();
    // Feeds the played state one event, logging a change of its phase.
    template <class Event>
    void Played(Event&& event);

    std::shared_ptr<MpvClient> _client;
    std::shared_ptr<IMpvMediaSourceResolver> _sourceResolver;
    std::shared_ptr<IMpvMediaHistoryResolver> _historyResolver;
    std::shared_ptr<IMpvMediaSubtitleResolver> _subtitleResolver;
    std::shared_ptr<spdlog::logger> _log;
    std::shared_ptr<Guard> _guard;
    QTimer _statusTimer;
    QTimer _historyTimer;
    QTimer _waitTimer;
    Timing _timing;
    MpvMediaSource _current;
    bool _disposed = false;
    bool _refreshRunning = false;
    bool _historyRunning = false;
    std::vector<int> _subscriptions;
    std::vector<std::weak_ptr<QPromise<void>>> _pending;

    MpvPlayerState _playbackState = MpvPlayerState::Idle;
    bool _isPlaying = false;
    bool _isLoading = false;
    bool _isBuffering = false;
    bool _isStopped = false;
    double _volume = 0;
    double _playbackRate = 0;
    double _position = 0;
    double _duration = 0;
    bool _isFullScreen = false;
    bool _isCompactOverlay = false;
    std::string _title;
    bool _isPlaybackInitialized = false;
    qint64 _cacheSpeed = 0;
    MpvStreamStatus _streamStatus = MpvStreamStatus::Reading;
    MpvPlayedState _played;
    bool _isWaiting = false;
    bool _fileCutShort = false;
    bool _earlyEndCheck = false;  // CheckEarlyEnd's read is on its way
    // Raised as a load starts, as its file loads and as it ends: a status read started before the
    // latest of these is dropped, since it may be the previous file's or the one still playing (UI
    // thread, like the rest).
    std::uint64_t _loadEpoch = 0;
    // The player states the client's events have set: a status read that one landed during is older.
    std::uint64_t _stateEvents = 0;
    bool _loadPending = false;  // a load started and its file has not loaded yet
    std::optional<std::chrono::steady_clock::time_point> _waitingSince;  // playback waits since then
    std::chrono::steady_clock::time_point _positionMoved;  // the position last changed
};

}  // namespace rz::mpv

Q_DECLARE_METATYPE(rz::mpv::MpvTrackUpdatedEventArgs)
