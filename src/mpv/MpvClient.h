#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <mpv/client.h>
#include <mpv/render.h>
#include <spdlog/logger.h>

#include "core/Result.h"
#include "mpv/MpvEnums.h"
#include "mpv/MpvException.h"
#include "mpv/MpvModels.h"
#include "mpv/MpvNode.h"
#include "mpv/MpvSideSubtitles.h"
#include "mpv/MpvSignal.h"
#include "mpv/MpvSubtitleFetcher.h"

namespace rz::mpv {

// One open stream of a custom protocol. libmpv calls it from its demuxer thread only; it must not
// call libmpv. Exceptions count as errors.
class IMpvStream {
public:
    virtual ~IMpvStream() = default;
    // Up to size bytes into buffer: the count read, 0 at the end, -1 on error.
    virtual std::int64_t Read(char* buffer, std::uint64_t size) = 0;
    // Moves to the absolute offset: the new offset, or a negative value when it failed.
    virtual std::int64_t Seek(std::int64_t offset) = 0;
    // Total size in bytes, or -1 when unknown.
    virtual std::int64_t Size() = 0;
    // Called once, before the stream is destroyed.
    virtual void Close() = 0;
    // Interrupts a read or seek that waits (libmpv's cancel, called from another thread): it fails
    // with core::OperationCanceled or -1 soon. Must not block.
    virtual void Cancel() {}
    // Set once after the open, before the first read: a stream that waits for its peer calls the
    // listener with true when it starts waiting and with false when it reads again (reading thread).
    virtual void SetWaitListener(std::function<void(bool waiting)> listener) { (void)listener; }
};

// Opens a URI of a registered scheme; null or an exception means the URI cannot be opened.
using StreamOpener = std::function<std::unique_ptr<IMpvStream>(const std::string& uri)>;

// One libmpv handle with its event loop.
//
// Every operation blocks until libmpv has answered and may be called from any thread; callers that
// need an order wait for one call before making the next. Operations come in three kinds:
//  - result: core::Result<> — a libmpv failure is the error "Mpv interop failed" caused by the
//    operation's text (Error::Code holds the MpvError);
//  - value: core::Result<T> likewise, carrying the value read;
//  - configuration: libmpv rejecting an option is logged and skipped (the result says so, nobody has
//    to inspect it); options libmpv 0.35 lacks are skipped with a log line and never sent.
// PlayAsync raises MpvException. Argument checks raise std::invalid_argument before libmpv is called.
// After DisposeAsync every operation fails with Uninitialized instead of touching the freed handle.
//
// Events are raised on the event-loop thread (ErrorOccurred also from the thread that calls
// RaiseErrorOccurred). Handlers must not block for long and must not dispose the client.
class MpvClient {
public:
    ~MpvClient();
    MpvClient(const MpvClient&) = delete;
    MpvClient& operator=(const MpvClient&) = delete;

    // Creates the handle, applies the options, initialises libmpv, starts the event loop and observes
    // the player's properties. Sets LC_NUMERIC to "C" for the process, which libmpv requires.
    // Throws MpvException when any step fails (the handle is then destroyed).
    static std::shared_ptr<MpvClient> CreateAsync(const std::optional<MpvInitializeOptions>& options = std::nullopt,
                                                  std::shared_ptr<spdlog::logger> logger = nullptr);

    // Wakes and joins the event loop, stops playback, frees an attached render context (through its
    // owner) and destroys the handle. A second call does nothing.
    void DisposeAsync();

    bool IsInitialized() const noexcept { return _initialized.load(); }
    bool IsDisposed() const noexcept { return _disposed.load(); }

    // A failure with one error "Mpv interop failed" caused by the message and the code; success for 0.
    static core::Result<> WrapAsResult(MpvError code, const std::string& message);
    // The error code libmpv's log message stands for, if any. A side file (an external subtitle or
    // audio file) that cannot be opened is no error of the file played: its address among
    // `sideFiles` (compared without the query) maps to none.
    static std::optional<MpvError> MapLogMessage(MpvLogLevel level, const std::string& text,
                                                 const std::vector<std::string>& sideFiles = {});

    // ---- events
    MpvSignal<const MpvClientNotifyEventArgs&> DataNotify;
    MpvSignal<> Shutdown;
    MpvSignal<> ReachFileLoading;
    MpvSignal<> ReachFileEnd;
    MpvSignal<> ReachFileLoaded;
    // With the playlist entry of the load the error belongs to (libmpv's id, see LatestEntry), or 0
    // when none is known.
    MpvSignal<MpvError, std::int64_t> ErrorOccurred;
    MpvSignal<const MpvCacheStateEventArgs&> CacheStateChanged;
    // The file started has pictures (video tracks, cover pictures) but each is past
    // MaxPicturePixels: none is shown, the sound plays on.
    MpvSignal<> PictureLeftOut;

    // libmpv decodes a frame of whatever size the file declares. A picture track whose declared size
    // passes this many pixels is left out before its decoder starts (8K video is half of it).
    static constexpr std::int64_t MaxPicturePixels = std::int64_t{8192} * 8192;

private:
    // Shared with the open streams, which may raise it while the handle is being destroyed.
    std::shared_ptr<MpvSignal<const MpvStreamStatusEventArgs&>> _streamStatusSignal =
        std::make_shared<MpvSignal<const MpvStreamStatusEventArgs&>>();
public:
    // A stream of AddStreamProtocol is reading, waits for its peer or has given up; raised on
    // libmpv's demuxer thread (handlers must not call libmpv).
    MpvSignal<const MpvStreamStatusEventArgs&>& StreamStatusChanged = *_streamStatusSignal;

    // Raises ErrorOccurred on the calling thread (the player reports one-second files this way).
    void RaiseErrorOccurred(MpvError error, std::int64_t entry = 0) { ErrorOccurred.Raise(error, entry); }
    // The playlist entry of the latest PlayAsync, 0 before the first. libmpv numbers its entries
    // upwards, so an error of this entry or a lower one belongs to a load asked for by then.
    std::int64_t LatestEntry() const noexcept { return _latestEntry.load(); }

    // ---- configuration
    core::Result<> SetLogLevelAsync(MpvLogLevel level);
    core::Result<> SetConfigFileAsync(const std::string& path);
    core::Result<> UseIdleAsync(std::optional<bool> idle);
    core::Result<> UseKeepOpenAsync(bool keepOpen);
    core::Result<> SetVideoOutputAsync(VideoOutputType type);
    core::Result<> SetGpuContextAsync(GpuContextType type);
    core::Result<> SetHardwareDecodeAsync(HardwareDecodeType type);
    core::Result<> SetTlsVerifyAsync(bool verify);
    core::Result<> SetLoadAutoProfilesAsync(std::optional<bool> load);
    core::Result<> SetAutoCreatePlaylistAsync(AutoCreatePlaylistKind kind);
    core::Result<> SetHttpProxyAsync(const std::optional<std::string>& proxy);
    // An HTTP stream whose connection breaks before the end of its file connects again at the offset
    // it reached, waiting 0, 1, 3, 7 ... s between attempts up to maxDelaySeconds ("stream-lavf-o").
    core::Result<> SetHttpReconnectAsync(std::int32_t maxDelaySeconds);
    core::Result<> SetDemuxerMaxBytesAsync(const std::string& size);
    core::Result<> SetDemuxerReadheadSecondsAsync(std::int32_t seconds);
    core::Result<> SetStretchImageSubtitleToScreenAsync(bool stretch);
    core::Result<> SetBuiltInProfileAsync(const std::optional<std::string>& profile);
    core::Result<> ToggleStatsOverlayAsync();
    core::Result<> SendKeyPressAsync(const std::string& key);
    core::Result<> SetSubtitleDelaySecondsAsync(double seconds);
    core::Result<double> GetSubtitleDelaySecondsAsync();
    core::Result<> SetHrSeekAsync(HrSeekType type);
    core::Result<> SetMaxVolumeAsync(std::int32_t volume);

    // Serves "<scheme>://..." URLs with streams from the opener (read-only; libmpv's stream callbacks).
    // A failed open is libmpv's LoadingFailed (the opener's message is logged); a stream without
    // size or seek reports Unsupported. libmpv takes every failed read for the end of the file: a read
    // that fails (or ends before the stream's size) is logged and raises StreamStatusChanged(Lost),
    // and the stream's later reads fail at once, so the player can tell a lost stream from its end.
    // The opener lives as long as the client. Throws MpvException when libmpv refuses (a scheme
    // registered twice, a disposed client) and std::invalid_argument for an empty scheme or opener.
    void AddStreamProtocol(const std::string& scheme, StreamOpener opener);
    // Gives up the open streams of AddStreamProtocol (the player waited too long for them): each is
    // logged with the reason and raises StreamStatusChanged(Lost), its wait is cancelled and its reads
    // fail from now on. Any thread.
    void LoseStreams(const std::string& reason);

    // ---- transport and position
    void PlayAsync(const std::string& url, const std::optional<MpvPlayOptions>& options = std::nullopt);
    core::Result<> PauseAsync();
    core::Result<> ResumeAsync();
    core::Result<> StopAsync();
    // Playing, or why not: buffering (also while a file opens; never while the user paused),
    // seeking, at the end, idle or paused (by the user).
    core::Result<MpvPlayerState> GetPlayerStateAsync();
    core::Result<double> GetCurrentPositionAsync();
    // Whether the stream of the file was read up to the size its server gave (false when it gave none,
    // or when a transfer of it broke or was refused since the file began to load): a file that ends
    // early then ends on the server as well.
    core::Result<bool> IsStreamReadToEndAsync();
    // libmpv's own reader of the file played (HTTP) said its transfer broke or was refused.
    bool HasStreamFailed() const { return _streamFailed; }
    core::Result<> SetCurrentPositionAsync(double seconds);
    core::Result<double> GetDurationAsync();
    core::Result<double> GetVolumeAsync();
    core::Result<> SetVolumeAsync(double volume);
    core::Result<double> GetSpeedAsync();
    core::Result<> SetSpeedAsync(double speed);
    // Frames of the current file that the video output dropped, and those the decoder dropped.
    core::Result<std::int64_t> GetDroppedFrameCountAsync();
    core::Result<std::int64_t> GetDecoderDroppedFrameCountAsync();

    // ---- tracks and chapters
    core::Result<> SetSubtitleTrackAsync(std::optional<std::int32_t> id);
    core::Result<> SetExternalSubtitleTrackAsync(const std::string& file, const std::string& flag);
    core::Result<> SetAudioTrackAsync(std::optional<std::int32_t> id);
    core::Result<> SetExternalAudioTrackAsync(const std::string& file);
    core::Result<std::vector<MpvTrackInfo>> GetTracksAsync();
    core::Result<MpvTrackInfo> GetCurrentAudioTrackAsync();
    core::Result<MpvTrackInfo> GetCurrentSubtitleTrackAsync();
    core::Result<> SetAudioChannelLayoutAsync(AudioChannelLayoutType layout,
                                              const std::optional<std::vector<std::string>>& custom = std::nullopt);
    core::Result<std::vector<MpvChapterInfo>> GetChaptersAsync();

    // ---- subtitle style
    core::Result<> SetSubtitlePositionAsync(std::int32_t percentage);
    core::Result<> SetSecondarySubtitlePositionAsync(std::int32_t percentage);
    core::Result<> SetSubtitleFontSizeAsync(std::int32_t fontSize);
    core::Result<> SetSubtitleFontFamilyAsync(const std::string& fontFamily);
    core::Result<> RemoveSubtitleAsync(const std::optional<std::string>& id);

    // ---- presenter states
    core::Result<bool> GetFullScreenStateAsync();
    core::Result<> SetFullScreenStateAsync(bool fullScreen);
    core::Result<bool> GetCompactOverlayStateAsync();
    core::Result<> SetCompactOverlayStateAsync(bool compactOverlay);

    // ---- pure helpers (also used by tests)
    // The per-file options of a load, in order: start, volume, speed, subtitle and audio files.
    static std::vector<std::pair<std::string, std::string>> BuildFileOptions(const MpvPlayOptions& options);
    static core::Result<std::vector<MpvTrackInfo>> ParseTrackList(const MpvNode& node);
    static core::Result<MpvTrackInfo> ParseCurrentAudioTrack(const MpvNode& node);
    static core::Result<MpvTrackInfo> ParseCurrentSubtitleTrack(const MpvNode& node);
    static std::vector<MpvChapterInfo> ParseChapterList(const MpvNode& node);
    // Reads a "demuxer-cache-state" node; none when it has no "seekable-ranges".
    static std::optional<MpvCacheStateEventArgs> ParseCacheState(const MpvNode& node);

    // ---- render API (used by the video item)
    // Creates the render context on the caller's thread (the render thread, GL context current).
    // `release` is called once when the client is disposed while the context is alive; it must make
    // the owner call FreeRenderContext soon (on its render thread). The handle is destroyed only
    // after the context has been freed. Returns null after disposal or when libmpv refuses.
    mpv_render_context* CreateRenderContext(mpv_render_param* params, std::function<void()> release);
    // Frees the context (GL context current); destroys the handle when disposal is waiting for it.
    void FreeRenderContext(mpv_render_context* context);
    // How long PlayAsync waits for the render context while the video output is "libmpv" (10 s):
    // libmpv has nowhere to draw before it exists. Longer, and the load fails with VoInitFailed.
    void SetRenderContextWait(std::chrono::milliseconds wait);

    // Remote subtitle files (of PlayAsync's options and SetExternalSubtitleTrackAsync) are fetched by
    // the client within these bounds, never by libmpv; see MpvSubtitleFetcher.
    void SetSubtitleLimits(const MpvSubtitleLimits& limits) { _subtitles.SetLimits(limits); }

private:
    explicit MpvClient(std::shared_ptr<spdlog::logger> logger);

    void InitializeAsync(const MpvInitializeOptions& options);
    void Run();
    void EventLoop();
    void HandleEvent(const mpv_event& event);
    void HandleObservePropertyChanged(const mpv_event_property& property);
    void NotifyPlayerState();
    // The subtitle files libmpv would load beside a local file by itself, within the subtitle limits.
    SideSubtitles LocalSideSubtitles(const std::string& url);
    // Runs when libmpv has opened a file and not yet chosen its tracks ("on_preloaded").
    void OnPreloaded();
    // Runs before libmpv opens a file ("on_load"): a local file, and every entry of a playlist it
    // turned out to be, reads local files only; a file of a share and its playlists' entries keep to
    // the share; an entry that may not be opened stops its playlist.
    void KeepLocalFilesLocal();
    // A load of a kept file ended (event loop only): a playlist's entries are taken in within the
    // bounds, or a failed entry stops its playlist. Whether the failure was already told.
    bool OnKeptLoadEnded(const mpv_event_end_file& end);
    // The loads of one PlayAsync kept within bounds.
    struct KeptFamily {
        bool Local = true;      // a local file; otherwise a file of a share
        std::string Scope;      // the share's (MpvPlayOptions::ShareScope); may be empty for a local file
        std::optional<MpvOriginSignIn> SignIn;  // of the share's origin
        bool Stopped = false;   // an entry was refused or failed: nothing more of it is opened
    };
    // A range of entries from one playlist (or the file asked for, alone).
    struct KeptEntries {
        std::int64_t Count = 1;
        std::shared_ptr<KeptFamily> Family;
        std::vector<std::string> Lists;  // the playlists that hold them, outermost first
    };
    const KeptEntries* FindKept(std::int64_t entry) const;
    // The entries of the family's playlists after `after`.
    std::int64_t EntriesLeft(const KeptFamily& family, std::int64_t after) const;
    // Removes the playlist's entries after the one loading (asynchronously).
    void ClearPlaylist();
    // Refuses what is left of a kept file's playlists: logged once, told once (ErrorOccurred with
    // `error` for `entry`), libmpv stopped.
    void StopPlaylist(KeptFamily& family, std::int64_t entry, MpvError error, const std::string& why);
    void AddSideSubtitles();
    void LeaveOutLargePictures();

    // Calls fn(handle) under the handle lock; returns Uninitialized after disposal.
    template <class F>
    int WithHandle(F&& fn);
    core::Result<> SetOptionString(const std::string& name, const std::string& value, const std::string& message);
    core::Result<> SetOptionNode(const std::string& name, const MpvNode& value, const std::string& message);
    core::Result<> SetPropertyNode(const std::string& name, const MpvNode& value, const std::string& message);
    core::Result<> SetFlagProperty(const char* name, bool value, const std::string& message);
    core::Result<> SetDoubleProperty(const char* name, double value, const std::string& message);
    core::Result<> Command(const std::vector<std::string>& args, const std::string& message);
    template <class T>
    core::Result<T> ReadProperty(const char* name, const std::string& message);
    core::Result<MpvNode> ReadNode(const char* name, MpvError& code);
    // The texts of a list property, empty ones left out; none when it cannot be read.
    std::vector<std::string> ReadStrings(const char* name);
    core::Result<> Configure(const core::Result<>& result);
    core::Result<> Skip(const std::string& what);
    void DestroyHandleLocked();

    std::shared_ptr<spdlog::logger> _log;
    mutable std::shared_mutex _handleMutex;
    mpv_handle* _handle = nullptr;
    std::thread _loop;
    std::atomic<bool> _stopLoop{false};
    std::atomic<bool> _initialized{false};
    std::atomic<bool> _disposed{false};

    // Asynchronous commands waiting for their reply on the event loop.
    std::mutex _replyMutex;
    std::condition_variable _replyCv;
    std::uint64_t _lastReplyId = 0;
    std::map<std::uint64_t, std::optional<int>> _replies;

    std::atomic<std::int64_t> _latestEntry{0};
    // The entry whose lines libmpv's log gives now, as far as its events tell (event loop only): the
    // one started last, or the one whose failed end is being read.
    std::int64_t _eventEntry = 0;
public:
    // The most entries one playlist may hold, and how deep playlists may nest in one another (a
    // file that is a playlist is one deep). The player's sentences for them name both numbers.
    static constexpr std::int64_t MaxPlaylistEntries = 5000;
    static constexpr std::size_t MaxPlaylistDepth = 4;

private:
    // The loads kept within bounds (event loop only): local files and files of a share, each with
    // the entries of the playlists it turned out to be, as ranges of libmpv's entry ids.
    std::map<std::int64_t, KeptEntries> _kept;
    std::map<std::int64_t, std::string> _keptOpened;  // what a kept entry opened, as a playlist is named
    std::set<std::int64_t> _keptTold;                 // kept entries whose failure was told
    // The address the latest PlayAsync gave libmpv when it is a file of a share, the share's, and the
    // sign-in of its origin, which the entries on the share are opened with too.
    struct ShareFile {
        std::string Address, Scope;
        std::optional<MpvOriginSignIn> SignIn;
    };
    std::mutex _shareMutex;
    ShareFile _shareFile;

    // The side files of the file played and the external tracks added to it.
    std::mutex _sideFilesMutex;
    std::vector<std::string> _sideFiles;
    // The subtitle files beside the file loaded last (its libmpv path) that the client adds itself.
    std::string _besideOf;
    SideSubtitles _beside;
    // libmpv's user data for the subtitle protocol; the handle goes (DisposeAsync) before it.
    MpvSubtitleFetcher _subtitles{_log};

    // libmpv tries one audio driver after the other each time it opens the audio output: what the
    // drivers that failed said since the file started (event loop only), and whether the file was
    // said to play without sound (once per file).
    std::vector<std::string> _audioProbe;
    bool _noAudioSaid = false;
    // A transfer of the file loading now broke or was refused (libmpv's log said so; any thread).
    std::atomic<bool> _streamFailed{false};
    bool _nullAudioAsked = false;  // the null output is one of the drivers asked for
    bool _audioOnNull = false;     // it took over for drivers that failed
    void SayIfWithoutSound();
    void LogAudioProbe(const std::string& prefix, const std::string& text, bool outcome);
    static bool NamesNullAudio(const std::string& drivers);
    static bool IsStreamFailure(const std::string& text);
    std::string CurrentAudioOutput();

    // Protocols of AddStreamProtocol, kept at stable addresses for libmpv's user_data.
    struct StreamProtocol;
    std::mutex _protocolMutex;
    std::vector<std::unique_ptr<StreamProtocol>> _streamProtocols;

    mpv_render_context* _renderContext = nullptr;
    std::function<void()> _releaseRenderContext;
    bool _destroyPending = false;
    // While the video goes to the render API, a load waits (under _handleMutex) for its context.
    bool _videoToRenderApi = false;
    std::condition_variable_any _renderContextChanged;
    std::chrono::milliseconds _renderContextWait{10000};
};

}  // namespace rz::mpv
