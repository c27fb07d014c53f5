#include "mpv/MpvClient.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <atomic>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <mpv/stream_cb.h>
#include <spdlog/spdlog.h>

#include "core/CancelToken.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/Url.h"
#include "mpv/MpvLibrary.h"
#include "mpv/MpvMediaSource.h"
#include "mpv/MpvSignIn.h"

namespace rz::mpv {

namespace {

using core::Error;
using core::Result;

// The non-empty parts joined with single spaces.
std::string JoinWords(std::initializer_list<std::string> parts) {
    std::string joined;
    for (const auto& part : parts) {
        std::string word = part;
        auto begin = word.find_first_not_of(" \t\r\n");
        if (begin == std::string::npos) continue;
        if (!joined.empty()) joined += ' ';
        joined += word.substr(begin, word.find_last_not_of(" \t\r\n") - begin + 1);
    }
    return joined;
}

// libmpv 0.35 has no "codec-desc"; its "codec" name stands in.
std::string CodecDescription(const std::map<std::string, MpvNode>& map);

std::string Trim(const std::string& text) {
    auto begin = text.find_first_not_of(" \t\r\n\f\v");
    if (begin == std::string::npos) return {};
    auto end = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(begin, end - begin + 1);
}

std::string Lower(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ContainsIgnoreCase(const std::string& text, const std::string& part) {
    return Lower(text).find(Lower(part)) != std::string::npos;
}

// Shortest text that reads back as the same double, always with a point.
std::string NumberText(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

const char* YesNo(bool value) { return value ? "yes" : "no"; }

std::string StringOf(const std::map<std::string, MpvNode>& map, const char* key) {
    auto it = map.find(key);
    if (it == map.end()) return {};
    if (auto* text = it->second.AsString()) return *text;
    return {};
}

std::string CodecDescription(const std::map<std::string, MpvNode>& map) {
    std::string description = StringOf(map, "codec-desc");
    return description.empty() ? StringOf(map, "codec") : description;
}

Result<std::int32_t> IdOf(const std::map<std::string, MpvNode>& map) {
    auto it = map.find("id");
    if (it == map.end()) return Result<std::int32_t>::Ok(-1);
    auto id = it->second.AsInt();
    if (!id) return Result<std::int32_t>::Ok(-1);
    if (*id < std::numeric_limits<std::int32_t>::min() || *id > std::numeric_limits<std::int32_t>::max())
        return Result<std::int32_t>::Fail(Error("Track id " + std::to_string(*id) + " is out of range."));
    return Result<std::int32_t>::Ok(static_cast<std::int32_t>(*id));
}

Error InteropError(const std::string& message, MpvError code) {
    Error error("Mpv interop failed", static_cast<std::int64_t>(code));
    error.CausedBy(Error(MpvException(message, code).ToString(), static_cast<std::int64_t>(code)));
    return error;
}

template <class T>
Result<T> FailValue(const std::string& message, MpvError code) {
    return Result<T>::Fail(InteropError(message, code));
}

// How a playlist is named among those that hold an entry: a local file by its real path, an
// address by its scheme, host, port, path and query (the user part aside).
std::string PlaylistKey(const std::string& address) {
    if (auto path = LocalFilePath(address)) {
        std::error_code error;
        auto real = std::filesystem::weakly_canonical(*path, error);
        return error ? *path : real.string();
    }
    auto parts = core::ParseAbsoluteUrl(address);
    if (!parts) return address;
    return parts->Scheme + "://" + parts->Host + ":" + std::to_string(parts->Port.value_or(0)) + parts->Path + "?" +
           parts->Query;
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// the streams of stream protocols (AddStreamProtocol below)

namespace {

using StatusSignal = MpvSignal<const MpvStreamStatusEventArgs&>;

// One open stream as libmpv's cookie: the stream, where it is, and whether it was lost.
struct OpenStream {
    std::unique_ptr<IMpvStream> Stream;
    std::string Scheme;
    std::shared_ptr<StatusSignal> Status;
    std::shared_ptr<spdlog::logger> Log;
    std::atomic<std::int64_t> Position{0};
    std::atomic<std::int64_t> Size{-1};
    bool Read = false;  // a read has succeeded since the open or the last wait
    std::atomic<bool> Lost{false};  // also set by the player's thread (MpvClient::LoseStreams)
    std::atomic<bool> Cancelled{false};

    void Raise(MpvStreamStatus status) const { Status->Raise(MpvStreamStatusEventArgs{Scheme, status}); }
    void Lose(const std::string& reason) {
        if (Lost.exchange(true)) return;
        Log->error("[MPV] The {} stream was lost at byte {} of {}: {}", Scheme, Position.load(), Size.load(), reason);
        Raise(MpvStreamStatus::Lost);
    }
};

// libmpv may call the cancel callback of a stream it has just closed (it frees its cancel handle
// after the close), so a cookie is a number that is never used again, and the open streams are
// found by it.
std::mutex& OpenStreamsMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::uintptr_t, std::shared_ptr<OpenStream>>& OpenStreams() {
    static std::map<std::uintptr_t, std::shared_ptr<OpenStream>> streams;
    return streams;
}
std::uintptr_t NextCookie() {
    static std::atomic<std::uintptr_t> last{0};
    return ++last;
}
std::shared_ptr<OpenStream> Find(void* cookie) {
    std::lock_guard lock(OpenStreamsMutex());
    auto it = OpenStreams().find(reinterpret_cast<std::uintptr_t>(cookie));
    return it == OpenStreams().end() ? nullptr : it->second;
}


// libmpv takes any read below 1 for the end of the file, so a failure is told apart here.
std::int64_t StreamRead(void* cookie, char* buffer, std::uint64_t size) {
    auto stream = Find(cookie);
    if (!stream) return -1;
    auto& s = *stream;
    if (s.Lost || s.Cancelled) return -1;
    std::int64_t count = -1;
    std::string failure;
    try {
        count = s.Stream->Read(buffer, size);
        if (count < 0) failure = "the read failed";
    } catch (const core::OperationCanceled&) {
        return -1;
    } catch (const std::exception& ex) {
        failure = ex.what();
    } catch (...) {
        failure = "the read failed";
    }
    if (s.Cancelled) return -1;
    if (count == 0 && size > 0 && s.Size >= 0 && s.Position < s.Size) failure = "the stream ended before its size";
    if (!failure.empty()) {
        s.Lose(failure);
        return -1;
    }
    s.Position += count;
    if (count > 0 && !s.Read) {
        s.Read = true;
        s.Raise(MpvStreamStatus::Reading);
    }
    return count;
}

std::int64_t StreamSeek(void* cookie, std::int64_t offset) {
    auto stream = Find(cookie);
    if (!stream) return MPV_ERROR_GENERIC;
    auto& s = *stream;
    try {
        auto position = s.Stream->Seek(offset);
        if (position < 0) return MPV_ERROR_GENERIC;
        s.Position = position;
        return position;
    } catch (...) {
        return MPV_ERROR_GENERIC;
    }
}

std::int64_t StreamSize(void* cookie) {
    auto stream = Find(cookie);
    if (!stream) return MPV_ERROR_UNSUPPORTED;
    auto& s = *stream;
    try {
        auto size = s.Stream->Size();
        s.Size = size < 0 ? -1 : size;
        return size < 0 ? static_cast<std::int64_t>(MPV_ERROR_UNSUPPORTED) : size;
    } catch (...) {
        return MPV_ERROR_UNSUPPORTED;
    }
}

void StreamClose(void* cookie) {
    std::shared_ptr<OpenStream> s;
    {
        std::lock_guard lock(OpenStreamsMutex());
        auto it = OpenStreams().find(reinterpret_cast<std::uintptr_t>(cookie));
        if (it == OpenStreams().end()) return;
        s = std::move(it->second);
        OpenStreams().erase(it);
    }
    try {
        s->Stream->Close();
    } catch (...) {
    }
}

// Called from another thread; a stream closed meanwhile is not there any more.
void StreamCancel(void* cookie) {
    auto s = Find(cookie);
    if (!s) return;
    s->Cancelled = true;
    try {
        s->Stream->Cancel();
    } catch (...) {
    }
}

}  // namespace

struct MpvClient::StreamProtocol {
    std::string Scheme;
    StreamOpener Opener;
    std::shared_ptr<StatusSignal> Status;
    std::shared_ptr<spdlog::logger> Log;

    static int Open(void* userData, char* uri, mpv_stream_cb_info* info) {
        auto& protocol = *static_cast<StreamProtocol*>(userData);
        auto open = std::make_unique<OpenStream>();
        try {
            open->Stream = protocol.Opener(uri ? uri : "");
        } catch (const std::exception& ex) {
            // The opener's failure reaches libmpv as LoadingFailed only; its message goes to the log.
            protocol.Log->error("[MPV] Opening a {} stream failed: {}", protocol.Scheme, ex.what());
            return MPV_ERROR_LOADING_FAILED;
        } catch (...) {
            return MPV_ERROR_LOADING_FAILED;
        }
        if (!open->Stream) return MPV_ERROR_LOADING_FAILED;
        open->Scheme = protocol.Scheme;
        open->Status = protocol.Status;
        open->Log = protocol.Log;
        auto* raw = open.get();
        open->Stream->SetWaitListener([raw](bool waiting) {
            // A lost stream stays lost: its read is being cancelled.
            if (raw->Lost) return;
            raw->Read = false;
            raw->Raise(waiting ? MpvStreamStatus::Waiting : MpvStreamStatus::Reading);
            if (!waiting) raw->Read = true;
        });
        auto cookie = NextCookie();
        {
            std::lock_guard lock(OpenStreamsMutex());
            OpenStreams().emplace(cookie, std::shared_ptr<OpenStream>(std::move(open)));
        }
        info->cookie = reinterpret_cast<void*>(cookie);
        info->read_fn = StreamRead;
        info->seek_fn = StreamSeek;
        info->size_fn = StreamSize;
        info->close_fn = StreamClose;
        info->cancel_fn = StreamCancel;
        return 0;
    }
};

// ------------------------------------------------------------------------------------------------
// life cycle

MpvClient::MpvClient(std::shared_ptr<spdlog::logger> logger)
    : _log(logger ? std::move(logger) : spdlog::default_logger()) {}

MpvClient::~MpvClient() {
    DisposeAsync();
    std::unique_lock lock(_handleMutex);
    if (_handle && _renderContext)
        _log->error("[MPV] Client destroyed while its render context is alive; the handle is leaked.");
}

std::shared_ptr<MpvClient> MpvClient::CreateAsync(const std::optional<MpvInitializeOptions>& options,
                                                  std::shared_ptr<spdlog::logger> logger) {
    // libmpv refuses to create a handle unless numbers are formatted in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    std::shared_ptr<MpvClient> client(new MpvClient(std::move(logger)));
    client->_handle = mpv_create();
    if (!client->_handle) {
        if (!IsMpvLibraryLoaded()) throw MpvException("Instance | libmpv cannot be loaded", MpvError::LibraryUnavailable);
        throw MpvException("Instance | create failed", MpvError::Nomem);
    }
    try {
        client->InitializeAsync(options.value_or(MpvInitializeOptions{}));
        int added = client->WithHandle([&](mpv_handle* h) {
            return mpv_stream_cb_add_ro(h, MpvSubtitleFetcher::kScheme, &client->_subtitles, &MpvSubtitleFetcher::Open);
        });
        if (added < 0) throw MpvException("Mpv | add the subtitle protocol failed", MpvError(added));
        const std::pair<const char*, mpv_format> observed[] = {
            {"duration", MPV_FORMAT_DOUBLE},     {"time-pos", MPV_FORMAT_DOUBLE},
            {"volume", MPV_FORMAT_DOUBLE},       {"speed", MPV_FORMAT_DOUBLE},
            {"pause", MPV_FORMAT_FLAG},          {"core-idle", MPV_FORMAT_FLAG},
            {"seeking", MPV_FORMAT_FLAG},        {"fullscreen", MPV_FORMAT_FLAG},
            {"ontop", MPV_FORMAT_FLAG},          {"metadata", MPV_FORMAT_NODE},
            {"track-list/count", MPV_FORMAT_INT64}, {"cache-speed", MPV_FORMAT_INT64},
            {"demuxer-cache-state", MPV_FORMAT_NODE},
        };
        for (const auto& [name, format] : observed) {
            int code = client->WithHandle([&](mpv_handle* h) { return mpv_observe_property(h, 0, name, format); });
            if (code != 0)
                throw MpvException(std::string("Mpv | observe property ") + name + " failed", MpvError(code));
        }
        // Between opening a file and choosing its tracks: pictures too large for their decoders go,
        // and the subtitle files added by the client come in time for libmpv's choice.
        int hooked = client->WithHandle([](mpv_handle* h) { return mpv_hook_add(h, 0, "on_preloaded", 0); });
        if (hooked < 0) throw MpvException("Mpv | add the preloaded hook failed", MpvError(hooked));
        // Before any script's (lower runs first; the ytdl hook's is 10): a local file's playlist is
        // kept local before anything looks at its entries.
        hooked = client->WithHandle([](mpv_handle* h) { return mpv_hook_add(h, 0, "on_load", -1000); });
        if (hooked < 0) throw MpvException("Mpv | add the load hook failed", MpvError(hooked));
    } catch (...) {
        client->DisposeAsync();
        throw;
    }
    return client;
}

void MpvClient::InitializeAsync(const MpvInitializeOptions& options) {
    if (_initialized) return;
    auto set = [&](const char* name, const std::string& value, const char* message) {
        int code = mpv_set_option_string(_handle, name, value.c_str());
        if (code != 0) throw MpvException(message, MpvError(code));
    };
    if (options.Config) set("config", YesNo(*options.Config), "Instance | set --config failed");
    if (!options.ConfigDir.empty()) set("config-dir", options.ConfigDir, "Instance | set --config-dir failed");
    if (!options.InputConf.empty()) set("input-conf", options.InputConf, "Instance | set --input-conf failed");
    if (options.LoadScripts) set("load-scripts", YesNo(*options.LoadScripts), "Instance | set --load-scripts failed");
    if (!options.Script.empty()) set("script", options.Script, "Instance | set --script failed");
    if (options.OsdConsole)
        set("load-osd-console", YesNo(*options.OsdConsole), "Instance | set --load-osd-console failed");
    if (options.OperationMode)
        mpv_set_option_string(_handle, "player-operation-mode",
                              *options.OperationMode == PlayerOperationMode::PseudoGui ? "pseudo-gui" : "cplayer");
    // Without a driver asked, libmpv's own drivers in its order, without SDL's: SDL's audio tries the
    // same sound servers again, and where none answers (a machine without sound, as under Xvfb) its
    // start waited 100 ms in about half the opens, while libmpv holds the first video frame until
    // the audio output is settled. A user's mpv.conf still names its own; a libmpv built without one
    // of them refuses the list and keeps its own.
    if (!options.AudioOutput.empty()) set("ao", options.AudioOutput, "Instance | set --ao failed");
    else mpv_set_option_string(_handle, "ao", "pipewire,pulse,alsa,jack");
    // Where no audio driver opens, libmpv would drop the audio track: choosing a track afterwards
    // then seeks back to refresh it, and that seek could leave a short file waiting for data for
    // good. The null output keeps the track and the clock instead.
    set("audio-fallback-to-null", "yes", "Instance | set --audio-fallback-to-null failed");
    _nullAudioAsked = NamesNullAudio(options.AudioOutput);
    if (!options.HardwareDecodeInterop.empty())
        set("gpu-hwdec-interop", options.HardwareDecodeInterop, "Instance | set --gpu-hwdec-interop failed");
    int code = mpv_initialize(_handle);
    if (code != 0) throw MpvException("Instance | initialize failed", MpvError(code));
    Run();
    _initialized = true;
}

void MpvClient::Run() {
    if (_disposed) throw std::logic_error("The mpv client has been disposed.");
    if (_loop.joinable()) return;
    _loop = std::thread([this] { EventLoop(); });
}

void MpvClient::DisposeAsync() {
    if (_disposed.exchange(true)) return;
    _stopLoop = true;
    // A subtitle fetch holds libmpv's loading thread, which the stop below waits for.
    _subtitles.CancelAll();
    {
        std::shared_lock lock(_handleMutex);
        if (_handle) mpv_wakeup(_handle);
    }
    if (_loop.joinable()) {
        if (_loop.get_id() == std::this_thread::get_id())
            _loop.detach();
        else
            _loop.join();
    }
    {
        std::lock_guard lock(_replyMutex);
        for (auto& [id, code] : _replies)
            if (!code) code = MPV_ERROR_UNINITIALIZED;
    }
    _replyCv.notify_all();

    std::function<void()> release;
    {
        std::unique_lock lock(_handleMutex);
        _renderContextChanged.notify_all();
        if (!_handle) return;
        mpv_command_string(_handle, "stop");
        if (_renderContext) {
            _destroyPending = true;
            release = std::move(_releaseRenderContext);
        } else {
            DestroyHandleLocked();
        }
    }
    if (release) release();
}

void MpvClient::DestroyHandleLocked() {
    if (!_handle) return;
    mpv_destroy(_handle);
    _handle = nullptr;
    _log->info("[MPV] Handle destroyed.");
}

mpv_render_context* MpvClient::CreateRenderContext(mpv_render_param* params, std::function<void()> release) {
    std::unique_lock lock(_handleMutex);
    if (!_handle || _disposed || _renderContext) return nullptr;
    mpv_render_context* context = nullptr;
    int code = mpv_render_context_create(&context, _handle, params);
    if (code < 0) {
        _log->error("[MPV] Failed to create the render context: {}", core::EnumToText(MpvError(code)));
        return nullptr;
    }
    _renderContext = context;
    _releaseRenderContext = std::move(release);
    _renderContextChanged.notify_all();
    return context;
}

void MpvClient::SetRenderContextWait(std::chrono::milliseconds wait) {
    std::unique_lock lock(_handleMutex);
    _renderContextWait = wait;
}

void MpvClient::FreeRenderContext(mpv_render_context* context) {
    if (!context) return;
    std::unique_lock lock(_handleMutex);
    mpv_render_context_free(context);
    _log->info("[MPV] Render context freed.");
    if (context == _renderContext) {
        _renderContext = nullptr;
        _releaseRenderContext = nullptr;
        if (_destroyPending) DestroyHandleLocked();
    }
}

template <class F>
int MpvClient::WithHandle(F&& fn) {
    std::shared_lock lock(_handleMutex);
    if (!_handle || _disposed) return MPV_ERROR_UNINITIALIZED;
    return fn(_handle);
}

// ------------------------------------------------------------------------------------------------
// event loop

void MpvClient::EventLoop() {
    mpv_event* held = nullptr;  // taken while the log lines before it were read; handled next
    while (!_stopLoop) {
        mpv_event* event = held ? std::exchange(held, nullptr) : mpv_wait_event(_handle, -1);
        if (_stopLoop) break;
        if (!event || event->event_id == MPV_EVENT_NONE) continue;
        auto id = static_cast<MpvEventId>(event->event_id);
        if (id == MpvEventId::EndFile && event->data &&
            static_cast<const mpv_event_end_file*>(event->data)->reason == MPV_END_FILE_REASON_ERROR) {
            // libmpv hands out waiting events before waiting log lines, so the lines that tell why the
            // file failed may still wait: they are read first, for the failure to be told with its
            // reason. The first other event is held (its data lives until the next wait) and handled
            // right after the end.
            mpv_event ended = *event;
            mpv_event_end_file end = *static_cast<const mpv_event_end_file*>(event->data);
            ended.data = &end;
            _eventEntry = end.playlist_entry_id;
            while (!_stopLoop) {
                mpv_event* next = mpv_wait_event(_handle, 0);
                if (!next || next->event_id == MPV_EVENT_NONE) break;
                if (next->event_id != MPV_EVENT_LOG_MESSAGE) {
                    held = next;
                    break;
                }
                try {
                    HandleEvent(*next);
                } catch (const std::exception& ex) {
                    _log->error("[MPV] Event handler failed: {}", ex.what());
                }
            }
            if (_stopLoop) break;
            try {
                HandleEvent(ended);
            } catch (const std::exception& ex) {
                _log->error("[MPV] Event handler failed: {}", ex.what());
            }
            continue;
        }
        try {
            HandleEvent(*event);
        } catch (const std::exception& ex) {
            _log->error("[MPV] Event handler failed: {}", ex.what());
        }
        if (id == MpvEventId::Shutdown) {
            _log->info("Mpv | Shutdown event received.");
            try {
                Shutdown.Raise();
            } catch (const std::exception& ex) {
                _log->error("[MPV] Shutdown handler failed: {}", ex.what());
            }
            break;
        }
    }
}

void MpvClient::HandleEvent(const mpv_event& event) {
    auto id = static_cast<MpvEventId>(event.event_id);
    // libmpv hands out its events before its log lines: the drivers' failures, which come in a
    // burst, can arrive after the null output took over. They are in by the next event.
    if (id != MpvEventId::LogMessage) SayIfWithoutSound();
    switch (id) {
    case MpvEventId::LogMessage: {
        auto* message = static_cast<const mpv_event_log_message*>(event.data);
        std::string level = message && message->level ? message->level : "";
        std::string prefix = message && message->prefix ? message->prefix : "";
        std::string text = message && message->text ? message->text : "";
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // An audio driver that could not be opened is one step of libmpv's search for one that can:
        // no failure unless none could (libmpv then says so once per opening of the output).
        const bool failed = message && message->log_level <= MPV_LOG_LEVEL_ERROR;
        const bool probe = failed && (prefix.rfind("ao/", 0) == 0 ||
                                      (prefix == "ao" && text.rfind("Failed to initialize audio driver", 0) == 0));
        const bool noAudio = prefix == "cplayer" && text.find("Could not open/initialize audio device") != std::string::npos;
        if (probe || noAudio) {
            LogAudioProbe(prefix, text, noAudio);
            break;
        }
        // libmpv names the stream address, whose query may carry the server's access token.
        _log->info("[MPV] Log message: {} - {}", level, core::RedactSecrets(text));
        if (message && message->log_level <= MPV_LOG_LEVEL_WARN && IsStreamFailure(text)) _streamFailed = true;
        if (message) {
            std::vector<std::string> sideFiles;
            {
                std::lock_guard lock(_sideFilesMutex);
                sideFiles = _sideFiles;
            }
            if (auto error = MapLogMessage(static_cast<MpvLogLevel>(message->log_level), text, sideFiles))
                ErrorOccurred.Raise(*error, _eventEntry);
        }
        break;
    }
    case MpvEventId::StartFile:
        if (event.data) _eventEntry = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        _audioProbe.clear();
        _noAudioSaid = _audioOnNull = false;
        _streamFailed = false;
        ReachFileLoading.Raise();
        // Leaving idle changes none of the properties the state is observed by.
        NotifyPlayerState();
        break;
    case MpvEventId::EndFile: {
        // A file that failed to open or to play ends with an error: the player hears of it as an
        // error before the end, never as a plain end of file.
        // A reload may be asked for before the end of the load it replaces is read: the end names
        // its own entry.
        auto* end = static_cast<const mpv_event_end_file*>(event.data);
        // A kept file that was a playlist: its entries are kept too. The end comes before their loads.
        // An entry the hook refused was told of there.
        const bool told = end && OnKeptLoadEnded(*end);
        if (end && end->reason == MPV_END_FILE_REASON_ERROR && !told) {
            MpvError error = end->error < 0 ? MpvError(end->error) : MpvError::LoadingFailed;
            _log->error("[MPV] The file of entry {} ended with an error: {}", end->playlist_entry_id,
                        core::EnumToText(error));
            ErrorOccurred.Raise(error, end->playlist_entry_id);
        }
        ReachFileEnd.Raise();
        break;
    }
    case MpvEventId::FileLoaded: ReachFileLoaded.Raise(); break;
    case MpvEventId::Hook: {
        auto* hook = static_cast<const mpv_event_hook*>(event.data);
        if (!hook) break;
        // libmpv holds the file until the hook is answered, whatever happened in it.
        struct Answer {
            MpvClient& Client;
            std::uint64_t Id;
            ~Answer() {
                Client.WithHandle([&](mpv_handle* h) { return mpv_hook_continue(h, Id); });
            }
        } answer{*this, hook->id};
        if (hook->name && std::string_view(hook->name) == "on_preloaded") OnPreloaded();
        if (hook->name && std::string_view(hook->name) == "on_load") KeepLocalFilesLocal();
        return;
    }
    case MpvEventId::AudioReconfig:
        _log->info("[MPV] Event received: {}", core::EnumToText(id));
        _audioOnNull = !_nullAudioAsked && CurrentAudioOutput() == "null";
        SayIfWithoutSound();
        break;
    case MpvEventId::Seek:
        DataNotify.Raise(MpvClientNotifyEventArgs{MpvClientNotifyType::Seek, {}});
        NotifyPlayerState();
        break;
    case MpvEventId::Idle: NotifyPlayerState(); break;
    case MpvEventId::PlaybackRestart:
        DataNotify.Raise(MpvClientNotifyEventArgs{MpvClientNotifyType::PlaybackRestart, {}});
        break;
    case MpvEventId::PropertyChange:
        if (event.data) HandleObservePropertyChanged(*static_cast<const mpv_event_property*>(event.data));
        break;
    case MpvEventId::CommandReply: {
        {
            std::lock_guard lock(_replyMutex);
            auto it = _replies.find(event.reply_userdata);
            if (it != _replies.end()) it->second = event.error;
        }
        _replyCv.notify_all();
        return;  // the outcome belongs to the waiting caller
    }
    default:
        _log->info("[MPV] Event received: {}", core::EnumToText(id));
        break;
    }
    if (event.error != 0) ErrorOccurred.Raise(MpvError(event.error), _eventEntry);
}

bool MpvClient::NamesNullAudio(const std::string& drivers) {
    for (const auto& entry : core::Split(drivers, ','))
        if (entry.substr(0, entry.find_first_of(":=")) == "null") return true;
    return false;
}

void MpvClient::SayIfWithoutSound() {
    if (_audioOnNull && !_audioProbe.empty() && !_noAudioSaid) LogAudioProbe("cplayer", {}, true);
}

std::string MpvClient::CurrentAudioOutput() {
    MpvError code;
    auto node = ReadNode("current-ao", code);
    const std::string* name = node.IsSuccess() ? node.Value().AsString() : nullptr;
    return name ? *name : std::string();
}

void MpvClient::LogAudioProbe(const std::string& prefix, const std::string& text, bool outcome) {
    if (!outcome) {
        // At debug level only: a driver's words (a refused connection, a missing file) are no reason
        // why the file failed, which the load failure reasons read from the lines logged.
        _log->debug("[MPV] Audio driver not opened: {} - {}", prefix, text);
        constexpr std::size_t kept = 16;
        if (prefix.rfind("ao/", 0) == 0) {
            std::string driver = prefix.substr(3);
            if (_audioProbe.size() < kept && std::find(_audioProbe.begin(), _audioProbe.end(), driver) == _audioProbe.end())
                _audioProbe.push_back(std::move(driver));
        }
        return;
    }
    if (std::exchange(_noAudioSaid, true)) return;
    std::string tried;
    for (const auto& driver : _audioProbe) tried += (tried.empty() ? "" : ", ") + driver;
    _log->warn("[MPV] No audio driver could be opened{}; the file plays without sound.",
               tried.empty() ? std::string() : " (tried " + tried + ")");
}

std::optional<MpvError> MpvClient::MapLogMessage(MpvLogLevel level, const std::string& text,
                                                 const std::vector<std::string>& sideFiles) {
    auto withoutQuery = [](const std::string& address) { return address.substr(0, address.find('?')); };
    for (const auto& file : sideFiles)
        if (auto address = withoutQuery(file); !address.empty() && text.find(address) != std::string::npos)
            return std::nullopt;
    if (level == MpvLogLevel::Warn) {
        if (ContainsIgnoreCase(text, "error reading packet")) return MpvError::LoadingFailed;
    } else if (level == MpvLogLevel::Error) {
        if (ContainsIgnoreCase(text, "Subprocess failed")) return MpvError::VoInitFailed;
        if (ContainsIgnoreCase(text, "Couldn't open Blu-ray device")) return MpvError::BluRayInitFailed;
        if (text.find("Couldn't open DVD device") != std::string::npos) return MpvError::DvdInitFailed;
        if (text.find("Failed to open http") != std::string::npos) return MpvError::VoInitFailed;
    }
    return std::nullopt;
}

void MpvClient::NotifyPlayerState() {
    auto state = GetPlayerStateAsync();
    if (state.IsFailed()) {
        if (!_disposed) {
            std::string text;
            for (const auto& error : state.Errors()) text += "\n" + error.ToString();
            _log->error("[MPV] Failed to get player state: {}", text);
        }
        return;
    }
    DataNotify.Raise(MpvClientNotifyEventArgs{MpvClientNotifyType::PlayerState, state.Value()});
}

void MpvClient::HandleObservePropertyChanged(const mpv_event_property& property) {
    if (!property.data || !property.name) return;
    std::string name = property.name;
    auto notify = [&](MpvClientNotifyType type, MpvClientNotifyEventArgs::ValueType value) {
        DataNotify.Raise(MpvClientNotifyEventArgs{type, std::move(value)});
    };
    if (name == "pause" || name == "core-idle" || name == "seeking") {
        NotifyPlayerState();
    } else if (name == "volume" || name == "speed" || name == "duration" || name == "time-pos") {
        if (property.format != MPV_FORMAT_DOUBLE) return;
        double value = *static_cast<const double*>(property.data);
        auto type = name == "volume"  ? MpvClientNotifyType::Volume
                    : name == "speed" ? MpvClientNotifyType::Speed
                    : name == "duration" ? MpvClientNotifyType::Duration
                                         : MpvClientNotifyType::Position;
        notify(type, value);
    } else if (name == "fullscreen" || name == "ontop") {
        if (property.format != MPV_FORMAT_FLAG) return;
        bool value = *static_cast<const int*>(property.data) != 0;
        notify(name == "fullscreen" ? MpvClientNotifyType::FullScreen : MpvClientNotifyType::CompactOverlay, value);
    } else if (name == "cache-speed") {
        if (property.format != MPV_FORMAT_INT64) return;
        notify(MpvClientNotifyType::CacheSpeed, static_cast<std::int64_t>(*static_cast<const int64_t*>(property.data)));
    } else if (name == "metadata") {
        if (property.format != MPV_FORMAT_NODE) return;
        auto map = MpvNode::FromNative(*static_cast<const mpv_node*>(property.data)).ToMap();
        if (!map) return;
        std::map<std::string, std::string> texts;
        for (const auto& [key, value] : *map) texts[key] = value.AsString() ? *value.AsString() : std::string();
        notify(MpvClientNotifyType::Metadata, std::move(texts));
    } else if (name == "track-list/count") {
        notify(MpvClientNotifyType::TrackListChanged, {});
    } else if (name == "demuxer-cache-state") {
        if (property.format != MPV_FORMAT_NODE) return;
        if (auto state = ParseCacheState(MpvNode::FromNative(*static_cast<const mpv_node*>(property.data))))
            CacheStateChanged.Raise(*state);
    }
}

std::optional<MpvCacheStateEventArgs> MpvClient::ParseCacheState(const MpvNode& node) {
    auto map = node.ToMap();
    if (!map) return std::nullopt;
    auto ranges = map->find("seekable-ranges");
    if (ranges == map->end()) return std::nullopt;
    MpvCacheStateEventArgs state;
    for (const auto& element : ranges->second.ToArray()) {
        auto range = element.ToMap();
        if (!range) continue;
        auto start = range->find("start");
        auto end = range->find("end");
        if (start == range->end() || end == range->end()) continue;
        state.SeekableRanges.push_back({start->second.AsDouble().value_or(0), end->second.AsDouble().value_or(0)});
    }
    auto flag = [&](const char* key) {
        auto it = map->find(key);
        return it != map->end() && it->second.AsFlag().value_or(false);
    };
    auto integer = [&](const char* key) -> std::int64_t {
        auto it = map->find(key);
        return it == map->end() ? 0 : it->second.AsInt().value_or(0);
    };
    state.IsBofCached = flag("bof-cached");
    state.IsEofCached = flag("eof-cached");
    state.ForwardBytes = integer("fw-bytes");
    state.FileCacheBytes = integer("file-cache-bytes");
    return state;
}

// ------------------------------------------------------------------------------------------------
// plumbing

Result<> MpvClient::WrapAsResult(MpvError code, const std::string& message) {
    if (code == MpvError::Success) return Result<>::Ok();
    return Result<>::Fail(InteropError(message, code));
}

Result<> MpvClient::SetOptionString(const std::string& name, const std::string& value, const std::string& message) {
    int code = WithHandle([&](mpv_handle* h) { return mpv_set_option_string(h, name.c_str(), value.c_str()); });
    return WrapAsResult(MpvError(code), message);
}

Result<> MpvClient::SetOptionNode(const std::string& name, const MpvNode& value, const std::string& message) {
    MpvNativeNode native(value);
    int code = WithHandle([&](mpv_handle* h) { return mpv_set_option(h, name.c_str(), MPV_FORMAT_NODE, native.Get()); });
    return WrapAsResult(MpvError(code), message);
}

Result<> MpvClient::SetPropertyNode(const std::string& name, const MpvNode& value, const std::string& message) {
    MpvNativeNode native(value);
    int code =
        WithHandle([&](mpv_handle* h) { return mpv_set_property(h, name.c_str(), MPV_FORMAT_NODE, native.Get()); });
    return WrapAsResult(MpvError(code), message);
}

Result<> MpvClient::SetFlagProperty(const char* name, bool value, const std::string& message) {
    int flag = value ? 1 : 0;
    int code = WithHandle([&](mpv_handle* h) { return mpv_set_property(h, name, MPV_FORMAT_FLAG, &flag); });
    return WrapAsResult(MpvError(code), message);
}

Result<> MpvClient::SetDoubleProperty(const char* name, double value, const std::string& message) {
    int code = WithHandle([&](mpv_handle* h) { return mpv_set_property(h, name, MPV_FORMAT_DOUBLE, &value); });
    return WrapAsResult(MpvError(code), message);
}

Result<> MpvClient::Command(const std::vector<std::string>& args, const std::string& message) {
    std::vector<const char*> pointers;
    for (const auto& arg : args) pointers.push_back(arg.c_str());
    pointers.push_back(nullptr);
    int code = WithHandle([&](mpv_handle* h) { return mpv_command(h, pointers.data()); });
    return WrapAsResult(MpvError(code), message);
}

template <class T>
Result<T> MpvClient::ReadProperty(const char* name, const std::string& message) {
    T value{};
    int code;
    if constexpr (std::is_same_v<T, bool>) {
        int flag = 0;
        code = WithHandle([&](mpv_handle* h) { return mpv_get_property(h, name, MPV_FORMAT_FLAG, &flag); });
        value = flag != 0;
    } else if constexpr (std::is_same_v<T, double>) {
        code = WithHandle([&](mpv_handle* h) { return mpv_get_property(h, name, MPV_FORMAT_DOUBLE, &value); });
    } else {
        static_assert(std::is_same_v<T, std::int64_t>);
        code = WithHandle([&](mpv_handle* h) { return mpv_get_property(h, name, MPV_FORMAT_INT64, &value); });
    }
    if (code != 0) return FailValue<T>(message, MpvError(code));
    return Result<T>::Ok(value);
}

std::vector<std::string> MpvClient::ReadStrings(const char* name) {
    MpvError code{};
    std::vector<std::string> texts;
    if (auto list = ReadNode(name, code); list.IsSuccess())
        for (const auto& entry : list.Value().ToArray())
            if (auto text = entry.AsString(); text && !text->empty()) texts.push_back(*text);
    return texts;
}

Result<MpvNode> MpvClient::ReadNode(const char* name, MpvError& code) {
    mpv_node node{};
    code = MpvError(WithHandle([&](mpv_handle* h) { return mpv_get_property(h, name, MPV_FORMAT_NODE, &node); }));
    if (code != MpvError::Success) return Result<MpvNode>::Fail(Error("read failed"));
    MpvNode copy = MpvNode::FromNative(node);
    mpv_free_node_contents(&node);
    return Result<MpvNode>::Ok(std::move(copy));
}

// A configuration call nobody has to inspect: a failure is logged and handed back.
Result<> MpvClient::Configure(const Result<>& result) {
    if (result.IsFailed()) _log->warn("[MPV] Option skipped: {}", result.Errors().front().Reasons.empty()
                                                                     ? result.ErrorText()
                                                                     : result.Errors().front().Reasons.front().Message);
    return result;
}

Result<> MpvClient::Skip(const std::string& what) {
    _log->info("[MPV] {} is not available in this libmpv; skipped.", what);
    return Result<>::Ok();
}

// ------------------------------------------------------------------------------------------------
// configuration

Result<> MpvClient::SetLogLevelAsync(MpvLogLevel level) {
    _log->info("Set Mpv log level to {}.", core::EnumToText(level));
    auto word = ToMpvLogLevelString(level);
    if (word.IsFailed()) return Result<>::Fail(word.Errors());
    int code = WithHandle([&](mpv_handle* h) { return mpv_request_log_messages(h, word.Value().c_str()); });
    return WrapAsResult(MpvError(code), "Mpv | set log level failed");
}

Result<> MpvClient::SetConfigFileAsync(const std::string& path) {
    int code = WithHandle([&](mpv_handle* h) { return mpv_load_config_file(h, path.c_str()); });
    return WrapAsResult(MpvError(code), "Mpv | load config file failed");
}

Result<> MpvClient::UseIdleAsync(std::optional<bool> idle) {
    return SetOptionString("idle", idle ? YesNo(*idle) : "once", "Mpv | set idle failed");
}

Result<> MpvClient::UseKeepOpenAsync(bool keepOpen) {
    return SetOptionString("keep-open", YesNo(keepOpen), "Mpv | set keep open failed");
}

Result<> MpvClient::SetVideoOutputAsync(VideoOutputType type) {
    const char* word = nullptr;
    switch (type) {
    case VideoOutputType::Null: word = "null"; break;
    case VideoOutputType::Gpu: word = "gpu"; break;
    case VideoOutputType::GpuNext: word = "gpu-next"; break;
    case VideoOutputType::Direct3D: return Skip("Video output direct3d");
    case VideoOutputType::Sdl: word = "sdl"; break;
    case VideoOutputType::Libmpv: word = "libmpv"; break;
    }
    if (!word) throw std::logic_error("Video output " + core::EnumToText(type) + " is not implemented.");
    auto result = Configure(SetOptionString("vo", word, "Mpv | set video output failed"));
    if (result.IsSuccess()) {
        std::unique_lock lock(_handleMutex);
        _videoToRenderApi = type == VideoOutputType::Libmpv;
    }
    return result;
}

Result<> MpvClient::SetGpuContextAsync(GpuContextType type) {
    // Video is drawn through the render API into our own OpenGL context: no GPU context to choose.
    switch (type) {
    case GpuContextType::Auto:
    case GpuContextType::Win:
    case GpuContextType::WinVk:
    case GpuContextType::Angle:
    case GpuContextType::DxInterop:
    case GpuContextType::D3D11: return Skip("gpu-context " + core::EnumToText(type));
    }
    throw std::logic_error("GPU context " + core::EnumToText(type) + " is not implemented.");
}

Result<> MpvClient::SetHardwareDecodeAsync(HardwareDecodeType type) {
    const char* word = nullptr;
    switch (type) {
    case HardwareDecodeType::No: word = "no"; break;
    case HardwareDecodeType::Auto: word = "auto-safe"; break;
    case HardwareDecodeType::AutoUnsafe: word = "auto"; break;
    case HardwareDecodeType::D3D11Va:
    case HardwareDecodeType::Dxva2:
    case HardwareDecodeType::Vaapi: word = "vaapi"; break;
    case HardwareDecodeType::D3D11VaCopy:
    case HardwareDecodeType::Dxva2Copy:
    case HardwareDecodeType::VaapiCopy: word = "vaapi-copy"; break;
    case HardwareDecodeType::Nvdec: word = "nvdec"; break;
    case HardwareDecodeType::NvdecCopy: word = "nvdec-copy"; break;
    case HardwareDecodeType::Vulkan: word = "auto-safe"; break;  // no Vulkan decoding in libmpv 0.35
    case HardwareDecodeType::VulkanCopy: word = "auto-copy-safe"; break;
    }
    if (!word) throw std::logic_error("Hardware decoding " + core::EnumToText(type) + " is not implemented.");
    return Configure(SetOptionString("hwdec", word, "Mpv | set hwdec failed"));
}

Result<> MpvClient::SetTlsVerifyAsync(bool verify) {
    return Configure(SetOptionString("tls-verify", YesNo(verify), "Mpv | set tls-verify failed"));
}

Result<> MpvClient::SetLoadAutoProfilesAsync(std::optional<bool> load) {
    return Configure(
        SetOptionString("load-auto-profiles", load ? YesNo(*load) : "auto", "Mpv | set load-auto-profiles failed"));
}

Result<> MpvClient::SetAutoCreatePlaylistAsync(AutoCreatePlaylistKind kind) {
    return Skip("autocreate-playlist " + Lower(core::EnumToText(kind)));
}

Result<> MpvClient::SetHttpProxyAsync(const std::optional<std::string>& proxy) {
    std::string value = proxy && !proxy->empty() ? *proxy : "none";
    return Configure(SetOptionString("http-proxy", value, "Mpv | set http-proxy failed"));
}

Result<> MpvClient::SetHttpReconnectAsync(std::int32_t maxDelaySeconds) {
    if (maxDelaySeconds < 0) throw std::invalid_argument("maxDelaySeconds: Seconds must be greater than 0.");
    // A stream without ranges (a live transcode) is not reconnected: it would start again from its
    // first byte.
    MpvNode::Map options{{"reconnect", MpvNode("1")},
                         {"reconnect_delay_max", MpvNode(std::to_string(maxDelaySeconds))}};
    return Configure(SetOptionNode("stream-lavf-o", MpvNode(std::move(options)), "Mpv | set stream-lavf-o failed"));
}

Result<> MpvClient::SetDemuxerMaxBytesAsync(const std::string& size) {
    return Configure(SetOptionString("demuxer-max-bytes", size, "Mpv | set demuxer-max-bytes failed"));
}

Result<> MpvClient::SetDemuxerReadheadSecondsAsync(std::int32_t seconds) {
    if (seconds < 0) throw std::invalid_argument("seconds: Seconds must be greater than 0.");
    return Configure(SetOptionNode("demuxer-readahead-secs", static_cast<double>(seconds),
                                   "Mpv | set demuxer-readahead-secs failed"));
}

Result<> MpvClient::SetStretchImageSubtitleToScreenAsync(bool stretch) {
    return Configure(SetOptionString("stretch-image-subs-to-screen", YesNo(stretch),
                                     "Mpv | set stretch-image-subtitle-to-screen failed"));
}

Result<> MpvClient::SetBuiltInProfileAsync(const std::optional<std::string>& profile) {
    std::string name = profile && !profile->empty() ? *profile : "high-quality";
    // libmpv 0.35 names its high-quality set "gpu-hq"; its defaults already are the fast set.
    if (name == "high-quality") name = "gpu-hq";
    if (name == "fast") return Skip("Profile fast");
    return Configure(SetOptionString("profile", name, "Mpv | set built-in profile failed"));
}

Result<> MpvClient::ToggleStatsOverlayAsync() {
    int code = WithHandle([](mpv_handle* h) { return mpv_command_string(h, "script-binding stats/display-stats-toggle"); });
    return Configure(WrapAsResult(MpvError(code), "Mpv | toggle stats overlay failed"));
}

Result<> MpvClient::SendKeyPressAsync(const std::string& key) {
    // Sent as an argument list so that a key name cannot add commands.
    return Configure(Command({"keypress", key}, "Mpv | send key press failed"));
}

Result<> MpvClient::SetSubtitleDelaySecondsAsync(double seconds) {
    return Configure(SetOptionNode("sub-delay", seconds, "Mpv | Set subtitle delay seconds failed"));
}

Result<double> MpvClient::GetSubtitleDelaySecondsAsync() {
    return ReadProperty<double>("sub-delay", "Mpv | get subtitle delay seconds failed");
}

Result<> MpvClient::SetHrSeekAsync(HrSeekType type) {
    return Configure(SetOptionString("hr-seek", Lower(core::EnumToText(type)), "Mpv | set hr-seek failed"));
}

Result<> MpvClient::SetMaxVolumeAsync(std::int32_t volume) {
    if (volume < 100 || volume > 1000) throw std::invalid_argument("volume: Volume must be between 100 and 1000.");
    return Configure(SetOptionNode("volume-max", static_cast<double>(volume), "Mpv | set max volume failed"));
}

// ------------------------------------------------------------------------------------------------
// transport

std::vector<std::pair<std::string, std::string>> MpvClient::BuildFileOptions(const MpvPlayOptions& options) {
    std::vector<std::pair<std::string, std::string>> entries;
    // std::nearbyint rounds halves to the even neighbour in the default rounding mode.
    if (options.StartPosition) entries.emplace_back("start", NumberText(std::nearbyint(*options.StartPosition)));
    if (options.Volume) entries.emplace_back("volume", NumberText(std::nearbyint(*options.Volume)));
    if (options.Speed) entries.emplace_back("speed", NumberText(std::nearbyint(*options.Speed * 100) / 100));
    // libmpv takes "sub-file"/"audio-file" only on its command line; the append forms do the same.
    for (const auto& file : options.SubtitleFiles) entries.emplace_back("sub-files-append", file);
    for (const auto& file : options.AudioFiles) entries.emplace_back("audio-files-append", file);
    if (options.Cache) {
        if (options.Cache->ReadaheadSeconds < 0) throw std::invalid_argument("seconds: Seconds must be greater than 0.");
        entries.emplace_back("demuxer-max-bytes", options.Cache->MaxBytes);
        entries.emplace_back("demuxer-readahead-secs", std::to_string(options.Cache->ReadaheadSeconds));
    }
    return entries;
}

// ------------------------------------------------------------------------------------------------
// stream protocols

void MpvClient::LoseStreams(const std::string& reason) {
    std::vector<std::shared_ptr<OpenStream>> mine;
    {
        std::lock_guard lock(OpenStreamsMutex());
        for (const auto& [cookie, stream] : OpenStreams())
            if (stream->Status == _streamStatusSignal) mine.push_back(stream);
    }
    for (const auto& stream : mine) {
        stream->Lose(reason);
        try {
            stream->Stream->Cancel();
        } catch (...) {
        }
    }
}

void MpvClient::AddStreamProtocol(const std::string& scheme, StreamOpener opener) {
    if (scheme.empty()) throw std::invalid_argument("Value cannot be empty. (Parameter 'scheme')");
    if (!opener) throw std::invalid_argument("Value cannot be null. (Parameter 'opener')");
    auto protocol = std::make_unique<StreamProtocol>(StreamProtocol{scheme, std::move(opener), _streamStatusSignal, _log});
    std::lock_guard lock(_protocolMutex);
    int code = WithHandle([&](mpv_handle* h) {
        return mpv_stream_cb_add_ro(h, scheme.c_str(), protocol.get(), &StreamProtocol::Open);
    });
    if (code < 0) throw MpvException("Mpv | add stream protocol " + scheme + " failed", MpvError(code));
    _streamProtocols.push_back(std::move(protocol));
}

SideSubtitles MpvClient::LocalSideSubtitles(const std::string& url) {
    auto path = SideSubtitles::LocalPath(url);
    if (!path) return {};
    MpvError code{};
    auto autoload = ReadProperty<bool>("autoload-files", "Mpv | get autoload-files failed");
    auto mode = ReadNode("sub-auto", code);
    if (autoload.IsFailed() || !autoload.Value() || mode.IsFailed() || !mode.Value().AsString()) return {};
    auto found = SideSubtitles::Find(*path, *mode.Value().AsString(), ReadStrings("sub-file-paths"),
                                     _subtitles.Limits(), ReadStrings("slang"));
    for (const auto& refused : found.Refused)
        _log->warn("[MPV] The subtitle file {} beside the video is left out: {}.", refused.Name, refused.Reason);
    return found;
}

void MpvClient::OnPreloaded() {
    try {
        AddSideSubtitles();
    } catch (const std::exception& ex) {
        _log->error("[MPV] The subtitle files beside the video could not be added: {}", ex.what());
    }
    LeaveOutLargePictures();
}

// libmpv reads what a local file names by itself: FFmpeg's demuxers open the addresses in an HLS
// list, a concatenation or an SDP description, an EDL file opens its parts, and mpv's own playlists
// (M3U, PLS and the like) become entries of their own, which take none of the file's options. A
// local file and each entry of its playlists is opened with FFmpeg's protocols kept to "file", both
// for the demuxers and for the streams mpv opens through FFmpeg (every network protocol), and an
// entry that names anything but a local file is not opened. The loads of network sources are untouched.
//
// A file of a share (MpvPlayOptions::ShareScope) is as untrusted as a local one, and FFmpeg cannot
// keep an HLS list's segments, nor mpv an EDL file's parts, to a host: such a file is opened with
// libmpv's access-references off, which lets it name nothing, unless its name is a playlist's, which
// is read by mpv's playlist reader alone and whose entries open only when they lie on the share.
//
// Every playlist entry is further bounded: a local one is a regular file (a folder would be walked
// whole, a device or a pipe read for ever), one naming a playlist that holds it is refused (it would
// load itself without end), a playlist holds at most MaxPlaylistEntries entries and nests at most
// MaxPlaylistDepth deep, and the first entry that is refused or fails stops what is left of it.
void MpvClient::KeepLocalFilesLocal() {
    MpvError code{};
    auto opened = ReadNode("stream-open-filename", code);
    const std::string address = opened.IsSuccess() && opened.Value().AsString() ? *opened.Value().AsString() : "";
    const bool local = IsLocalFileAddress(address);
    const KeptEntries* kept = FindKept(_eventEntry);
    if (!kept) {
        ShareFile share;
        {
            std::lock_guard lock(_shareMutex);
            share = _shareFile;
        }
        const bool onShare = !share.Address.empty() && share.Address == address;
        if (!local && !onShare) return;
        // A file asked for anew: the loads before it were replaced.
        _kept.clear();
        _keptOpened.clear();
        _keptTold.clear();
        auto family = std::make_shared<KeptFamily>();
        family->Local = local;
        if (onShare) {
            family->Scope = share.Scope;
            family->SignIn = share.SignIn;
        }
        kept = &(_kept[_eventEntry] = KeptEntries{1, std::move(family), {}});
    }
    auto& family = *kept->Family;
    std::string refusal;
    MpvError error = MpvError::RefusedPlaylistEntry;
    if (!kept->Lists.empty() && !family.Stopped) {
        const auto key = PlaylistKey(address);
        const auto path = LocalFilePath(address);
        std::error_code missing;
        if (std::find(kept->Lists.begin(), kept->Lists.end(), key) != kept->Lists.end()) {
            error = MpvError::PlaylistNamesItself;
            refusal = "names itself or a playlist that holds it";
        } else if (family.Local && !local) {
            refusal = "names something other than a file of this computer";
        } else if (!family.Scope.empty() && !IsWithinShare(address, family.Scope)) {
            refusal = "names something outside the share it lies on";
        } else if (path && std::filesystem::exists(*path, missing) && !core::IsRegularFile(*path)) {
            // A missing file fails as libmpv opens it, with its own reason.
            refusal = "names a folder, a device, a pipe or a socket";
        }
    }
    if (!refusal.empty() || family.Stopped) {
        _keptTold.insert(_eventEntry);
        // Redacted: a playlist may hold an address with a token.
        if (!family.Stopped)
            StopPlaylist(family, _eventEntry, error,
                         fmt::format("Entry {} ({}) of a playlist {}", _eventEntry, core::RedactSecrets(address), refusal));
        if (SetPropertyNode("stream-open-filename", MpvNode(""), "Mpv | refuse an address failed").IsFailed())
            _log->error("[MPV] The address could not be refused.");
        return;
    }
    _keptOpened[_eventEntry] = PlaylistKey(address);
    bool applied = true;
    auto set = [&](const std::string& option, MpvNode value) {
        auto result = SetPropertyNode("file-local-options/" + option, std::move(value), "Mpv | keep a file to its place failed");
        if (result.IsFailed()) {
            _log->error("[MPV] {}", result.ErrorText());
            applied = false;
        }
    };
    if (family.Local) {
        for (const char* option : {"demuxer-lavf-o", "stream-lavf-o"}) {
            MpvNode::Map values;
            if (auto current = ReadNode(option, code); current.IsSuccess())
                if (auto* map = std::get_if<MpvNode::Map>(&current.Value().Value)) values = *map;
            std::erase_if(values, [](const auto& entry) { return entry.first == "protocol_whitelist"; });
            values.emplace_back("protocol_whitelist", MpvNode("file"));
            set(option, MpvNode(std::move(values)));
        }
    } else {
        // No protocol at all for FFmpeg's demuxers: the file's own stream is libmpv's, and an SDP
        // description opens its RTP ports past libmpv's references switch.
        MpvNode::Map values;
        if (auto current = ReadNode("demuxer-lavf-o", code); current.IsSuccess())
            if (auto* map = std::get_if<MpvNode::Map>(&current.Value().Value)) values = *map;
        std::erase_if(values, [](const auto& entry) { return entry.first == "protocol_whitelist"; });
        values.emplace_back("protocol_whitelist", MpvNode("none"));
        set("demuxer-lavf-o", MpvNode(std::move(values)));
        if (NamesPlaylist(address))
            set("demuxer", MpvNode("+playlist"));
        else
            set("access-references", MpvNode(false));
        // An entry takes none of its playlist's options: one on the share is signed in as the file was
        // (the share is the sign-in's origin).
        if (!kept->Lists.empty() && family.SignIn) {
            auto forms = SignInForms(address, *family.SignIn);
            if (!forms.LavfOptions.empty()) {
                MpvNode::Map stream;
                if (auto current = ReadNode("stream-lavf-o", code); current.IsSuccess())
                    if (auto* map = std::get_if<MpvNode::Map>(&current.Value().Value)) stream = *map;
                for (const auto& [name, value] : forms.LavfOptions) {
                    std::erase_if(stream, [&](const auto& entry) { return entry.first == name; });
                    stream.emplace_back(name, MpvNode(value));
                }
                set("stream-lavf-o", MpvNode(std::move(stream)));
            }
            if (forms.Address != address &&
                SetPropertyNode("stream-open-filename", MpvNode(forms.Address), "Mpv | sign an entry in failed").IsFailed())
                _log->warn("[MPV] Entry {} of a playlist on a share is opened without the share's sign-in.", _eventEntry);
        }
    }
    if (applied) return;
    _keptTold.insert(_eventEntry);
    StopPlaylist(family, _eventEntry, MpvError::RefusedPlaylistEntry,
                 fmt::format("Entry {}, whose reads could not be kept to its place,", _eventEntry));
    if (SetPropertyNode("stream-open-filename", MpvNode(""), "Mpv | refuse an address failed").IsFailed())
        _log->error("[MPV] The address could not be refused.");
}

const MpvClient::KeptEntries* MpvClient::FindKept(std::int64_t entry) const {
    auto it = _kept.upper_bound(entry);
    if (it == _kept.begin()) return nullptr;
    --it;
    return entry < it->first + it->second.Count ? &it->second : nullptr;
}

bool MpvClient::OnKeptLoadEnded(const mpv_event_end_file& end) {
    const auto id = end.playlist_entry_id;
    const KeptEntries* kept = FindKept(id);
    if (!kept) return false;
    const bool told = _keptTold.erase(id) > 0;
    auto opened = _keptOpened.extract(id);
    auto family = kept->Family;
    if (end.reason == MPV_END_FILE_REASON_REDIRECT && opened) {
        // The entries are libmpv's already and load next: kept with their bounds, whatever follows.
        auto lists = kept->Lists;
        lists.push_back(std::move(opened.mapped()));
        const auto depth = lists.size();
        const std::int64_t count = end.playlist_insert_num_entries;
        if (count > 0) _kept[end.playlist_insert_id] = KeptEntries{count, family, std::move(lists)};
        if (family->Stopped) return told;
        if (count > MaxPlaylistEntries)
            StopPlaylist(*family, id, MpvError::PlaylistTooLong,
                         fmt::format("The playlist of entry {} holds {} entries, more than {}", id, count,
                                     MaxPlaylistEntries));
        else if (depth > MaxPlaylistDepth)
            StopPlaylist(*family, id, MpvError::PlaylistTooDeep,
                         fmt::format("The playlist of entry {} is nested {} deep, more than {}", id, depth,
                                     MaxPlaylistDepth));
    } else if (end.reason == MPV_END_FILE_REASON_ERROR && !told && !family->Stopped && !kept->Lists.empty()) {
        // Told as any failed file is; what is left of the playlist is not opened.
        family->Stopped = true;
        _log->error("[MPV] Entry {} of a playlist failed; the playlist stops there: {} more of its entries are not opened.",
                    id, EntriesLeft(*family, id));
        ClearPlaylist();
    }
    return told;
}

std::int64_t MpvClient::EntriesLeft(const KeptFamily& family, std::int64_t after) const {
    std::int64_t left = 0;
    for (const auto& [first, range] : _kept)
        if (range.Family.get() == &family) left += std::max<std::int64_t>(0, first + range.Count - std::max(first, after + 1));
    return left;
}

void MpvClient::ClearPlaylist() {
    // libmpv goes on to the next entry at once: the entries still to come go, and one whose load began
    // meanwhile is refused by the hook.
    MpvNativeNode command{MpvNode(MpvNode::Array{MpvNode("playlist-clear")})};
    if (WithHandle([&](mpv_handle* h) { return mpv_command_node_async(h, 0, command.Get()); }) < 0)
        _log->error("[MPV] The rest of the playlist could not be cleared.");
}

void MpvClient::StopPlaylist(KeptFamily& family, std::int64_t entry, MpvError error, const std::string& why) {
    family.Stopped = true;
    _log->error("[MPV] {} and is not opened; the playlist stops there: {} more of its entries are not opened.", why,
                EntriesLeft(family, entry));
    ErrorOccurred.Raise(error, entry);
    ClearPlaylist();
}

void MpvClient::AddSideSubtitles() {
    MpvError code{};
    auto path = ReadNode("path", code);
    const std::string* loaded = path.IsSuccess() ? path.Value().AsString() : nullptr;
    SideSubtitles beside;
    {
        std::lock_guard lock(_sideFilesMutex);
        if (loaded && *loaded == _besideOf) beside = _beside;
    }
    if (beside.Files.empty()) return;
    // Added as libmpv adds the files it finds: its file name for a title, the language its name gives.
    for (std::size_t i = 0; i < beside.Files.size(); ++i) {
        const auto& file = beside.Files[i];
        auto name = std::filesystem::path(file).filename().string();
        std::vector<std::string> command{"sub-add", file, "auto", name};
        if (i < beside.Languages.size() && !beside.Languages[i].empty()) command.push_back(beside.Languages[i]);
        if (auto result = Command(command, "Mpv | add subtitle file failed"); result.IsFailed())
            _log->warn("[MPV] The subtitle file {} beside the video could not be added: {}", name, result.ErrorText());
    }
    // libmpv chooses a file it found itself over every other subtitle, and among such files one in
    // a language of "slang" first, then the first; one added later is chosen only for its language.
    auto chosen = ReadNode("options/sid", code);
    if (chosen.IsFailed() || !chosen.Value().AsString() || *chosen.Value().AsString() != "auto") return;
    const auto languages = ReadStrings("slang");
    auto tracks = ReadNode("track-list", code);
    if (tracks.IsFailed()) return;
    std::vector<std::pair<std::int64_t, std::string>> external;
    for (const auto& node : tracks.Value().ToArray()) {
        auto track = node.ToMap();
        if (!track) continue;
        auto field = [&](const char* key) -> const MpvNode* {
            auto it = track->find(key);
            return it == track->end() ? nullptr : &it->second;
        };
        auto type = field("type");
        auto outside = field("external");
        auto id = field("id");
        if (!type || !type->AsString() || *type->AsString() != "sub" || !outside ||
            !outside->AsFlag().value_or(false) || !id || !id->AsInt())
            continue;
        auto lang = field("lang");
        external.emplace_back(*id->AsInt(), lang && lang->AsString() ? *lang->AsString() : std::string());
    }
    if (auto pick = SideSubtitles::Chosen(external, languages))
        Configure(SetPropertyNode("file-local-options/sid", MpvNode(std::to_string(*pick)),
                                  "Mpv | choose the subtitle beside the video failed"));
}

void MpvClient::LeaveOutLargePictures() {
    MpvError code{};
    auto tracks = ReadNode("track-list", code);
    if (tracks.IsFailed()) {
        _log->warn("[MPV] The tracks of the file could not be read before its pictures decode.");
        return;
    }
    std::vector<std::int64_t> kept, refused;
    for (const auto& node : tracks.Value().ToArray()) {
        auto track = node.ToMap();
        if (!track) continue;
        auto value = [&](const char* key) {
            auto it = track->find(key);
            return it == track->end() ? std::optional<std::int64_t>() : it->second.AsInt();
        };
        auto type = track->find("type");
        auto id = value("id");
        if (type == track->end() || !type->second.AsString() || *type->second.AsString() != "video" || !id) continue;
        auto width = value("demux-w"), height = value("demux-h");
        if (width && height && *width > 0 && *height > 0 && *width > MaxPicturePixels / *height) {
            _log->warn("[MPV] The picture of track {} ({}x{}) is left out: more than the limit of {} pixels.", *id,
                       *width, *height, MaxPicturePixels);
            refused.push_back(*id);
        } else {
            kept.push_back(*id);
        }
    }
    if (refused.empty()) return;
    auto chosen = ReadNode("options/vid", code);
    std::string vid = "auto";
    if (chosen.IsSuccess()) {
        if (auto text = chosen.Value().AsString())
            vid = *text;
        else if (auto number = chosen.Value().AsInt())
            vid = std::to_string(*number);
    }
    if (vid == "no") return;
    const bool keptChosen =
        std::any_of(kept.begin(), kept.end(), [&](std::int64_t id) { return std::to_string(id) == vid; });
    if (keptChosen) return;
    // For this file only: the next one chooses its pictures as before.
    auto replacement = kept.empty() ? std::string("no") : std::to_string(kept.front());
    Configure(SetPropertyNode("file-local-options/vid", MpvNode(replacement), "Mpv | leave out a picture failed"));
    if (kept.empty()) PictureLeftOut.Raise();
}

void MpvClient::PlayAsync(const std::string& url, const std::optional<MpvPlayOptions>& options) {
    std::optional<MpvPlayOptions> routed = options;
    _subtitles.BeginLoad(options ? options->UserAgent : std::string(), options ? options->HttpHeaders : std::nullopt);
    const auto signIn = options ? options->SignIn : std::nullopt;
    if (routed)
        for (auto& subtitle : routed->SubtitleFiles)
            subtitle = _subtitles.Route(subtitle, SideFileFields({}, subtitle, url, signIn));
    auto entries = routed ? BuildFileOptions(*routed) : std::vector<std::pair<std::string, std::string>>{};
    std::string file = url;
    if (signIn) {
        // Per file: the sign-in never stays for the next load.
        auto forms = SignInForms(url, *signIn);
        file = std::move(forms.Address);
        for (const auto& [name, value] : forms.LavfOptions)
            entries.emplace_back("stream-lavf-o-append", name + "=" + value);
    }
    auto segmentStart = url.find_last_of("/\\");
    std::string segment = segmentStart == std::string::npos ? url : url.substr(segmentStart + 1);
    auto dot = segment.find_last_of('.');
    std::string extension = dot == std::string::npos ? "" : Lower(segment.substr(dot));
    if (extension == ".iso") {
        bool bluray = url.find("BD") != std::string::npos;
        if (options && !options->DiscKind.empty()) bluray = Lower(options->DiscKind) == "bd";
        file = bluray ? "bd://" : "dvd://";
        auto result = SetOptionString(bluray ? "bluray-device" : "dvd-device", url, "Mpv | set bluray/dvd device failed");
        if (result.IsFailed()) throw MpvException("Mpv | set bluray/dvd device failed", MpvError(*result.Errors()[0].Code));
    }
    if (options) {
        if (options->WindowHandle) _log->info("[MPV] Window handles are not used; video goes through the render API.");
        if (options->Ytdl) Configure(SetOptionString("ytdl", YesNo(*options->Ytdl), "Mpv | set ytdl failed"));
        if (options->Cookies) Configure(SetOptionString("cookies", YesNo(*options->Cookies), "Mpv | set cookies failed"));
        if (!options->UserAgent.empty())
            Configure(SetOptionString("user-agent", options->UserAgent, "Mpv | set user-agent failed"));
        if (options->HttpHeaders) {
            // Options of this file only: a server's fields never reach the next file's server. Each
            // field is appended whole, as a value may hold the list's separator.
            entries.emplace_back("http-header-fields-clr", "");
            for (const auto& [name, value] : *options->HttpHeaders)
                entries.emplace_back("http-header-fields-append", name + ": " + value);
        }
    }
    // The files beside it are added as the file opens ("sub-files" would lose their languages).
    auto beside = LocalSideSubtitles(url);
    if (beside.Bounded()) entries.emplace_back("sub-auto", "no");
    {
        std::lock_guard lock(_sideFilesMutex);
        _besideOf = file;
        _beside = beside.Bounded() ? beside : SideSubtitles{};
        _sideFiles.clear();
        if (routed) {
            _sideFiles = routed->SubtitleFiles;
            _sideFiles.insert(_sideFiles.end(), options->AudioFiles.begin(), options->AudioFiles.end());
        }
        if (beside.Bounded()) _sideFiles.insert(_sideFiles.end(), beside.Files.begin(), beside.Files.end());
        // The file played is never a side file of itself.
        auto base = [](const std::string& address) { return address.substr(0, address.find('?')); };
        std::erase_if(_sideFiles, [&](const std::string& side) { return base(side) == base(url); });
    }
    {
        // Read by the load hook, which knows the file by the address libmpv opens.
        std::lock_guard lock(_shareMutex);
        _shareFile = options && !options->ShareScope.empty() ? ShareFile{file, options->ShareScope, signIn} : ShareFile{};
    }
    MpvNode::Array command{MpvNode("loadfile"), MpvNode(file), MpvNode("replace")};
    if (!entries.empty()) {
        MpvNode::Map map;
        for (auto& [key, value] : entries) map.emplace_back(key, MpvNode(value));
        command.emplace_back(std::move(map));
    }
    MpvNativeNode native{MpvNode(std::move(command))};
    {
        // The video item makes the render context with the window's first frame, which may still be
        // on its way: the file is loaded the moment it exists rather than after a trip through the
        // UI thread's queue.
        std::unique_lock lock(_handleMutex);
        if (_videoToRenderApi && !_renderContext && !_disposed && _handle) {
            // Said under the lock: a disposal that follows the line finds the load in its wait.
            _log->info("[MPV] The load waits for the render context.");
            if (!_renderContextChanged.wait_for(lock, _renderContextWait,
                                                [&] { return _renderContext || _disposed || !_handle; }))
                throw MpvException("Mpv | the video output has no render context", MpvError::VoInitFailed);
        }
    }
    std::int64_t entry = 0;
    int code = WithHandle([&](mpv_handle* h) {
        mpv_node result{};
        int rc = mpv_command_node(h, native.Get(), &result);
        if (rc >= 0) {
            // libmpv 0.35 answers with the entry it added.
            if (auto map = MpvNode::FromNative(result).ToMap())
                if (auto it = map->find("playlist_entry_id"); it != map->end()) entry = it->second.AsInt().value_or(0);
            mpv_free_node_contents(&result);
        }
        return rc;
    });
    if (code != 0) throw MpvException("Mpv | loadfile failed", MpvError(code));
    if (entry > 0) {
        auto latest = _latestEntry.load();
        while (entry > latest && !_latestEntry.compare_exchange_weak(latest, entry)) {
        }
    }
}

Result<> MpvClient::PauseAsync() { return SetFlagProperty("pause", true, "Mpv | set pause failed"); }
Result<> MpvClient::ResumeAsync() { return SetFlagProperty("pause", false, "Mpv | set pause failed"); }

Result<> MpvClient::StopAsync() {
    _subtitles.BeginLoad({}, std::nullopt);
    int code = WithHandle([](mpv_handle* h) { return mpv_command_string(h, "stop"); });
    return WrapAsResult(MpvError(code), "Mpv | set stop failed");
}

bool MpvClient::IsStreamFailure(const std::string& text) {
    // FFmpeg's HTTP protocol on a transfer that broke, or on an answer that refused the rest.
    return text.find("Stream ends prematurely") != std::string::npos || text.find("Will reconnect at") != std::string::npos ||
           text.find("HTTP error ") != std::string::npos;
}

Result<bool> MpvClient::IsStreamReadToEndAsync() {
    // A stream that failed on the way was read to where it could be, not to its end.
    if (_streamFailed) return Result<bool>::Ok(false);
    auto size = ReadProperty<std::int64_t>("file-size", "Mpv | get file-size failed");
    if (size.IsFailed() || size.Value() <= 0) return Result<bool>::Ok(false);
    auto position = ReadProperty<std::int64_t>("stream-pos", "Mpv | get stream-pos failed");
    if (position.IsFailed() || position.Value() < 0) return Result<bool>::Ok(false);
    // The demuxer leaves the bytes of an element cut short unread.
    constexpr std::int64_t tail = 1 << 20;
    return Result<bool>::Ok(size.Value() - position.Value() <= tail);
}

Result<MpvPlayerState> MpvClient::GetPlayerStateAsync() {
    using R = Result<MpvPlayerState>;
    auto coreIdle = ReadProperty<bool>("core-idle", "Mpv | get core-idle failed");
    if (coreIdle.IsFailed()) return R::Fail(coreIdle.Errors());
    if (!coreIdle.Value()) return R::Ok(MpvPlayerState::Playing);
    // Without a file libmpv 0.35 reports these three as unavailable: they are false then.
    auto flag = [&](const char* name, const std::string& message) {
        auto value = ReadProperty<bool>(name, message);
        if (value.IsFailed() && value.Errors()[0].Code == static_cast<int>(MpvError::PropertyUnavailable))
            return Result<bool>::Ok(false);
        return value;
    };
    auto forCache = flag("paused-for-cache", "Mpv | get paused-for-cache failed");
    if (forCache.IsFailed()) return R::Fail(forCache.Errors());
    if (forCache.Value()) {
        // Paused by the user while the cache fills: the user's pause, not a wait for data.
        auto paused = flag("pause", "Mpv | get pause failed");
        if (paused.IsFailed()) return R::Fail(paused.Errors());
        return R::Ok(paused.Value() ? MpvPlayerState::Paused : MpvPlayerState::Buffering);
    }
    auto seeking = flag("seeking", "Mpv | get seeking failed");
    if (seeking.IsFailed()) return R::Fail(seeking.Errors());
    if (seeking.Value()) {
        // libmpv seeks until playback restarts, also from a stream that does not answer: a pause the
        // user asked for meanwhile is the user's pause.
        auto paused = flag("pause", "Mpv | get pause failed");
        if (paused.IsFailed()) return R::Fail(paused.Errors());
        return R::Ok(paused.Value() ? MpvPlayerState::Paused : MpvPlayerState::Seeking);
    }
    auto eof = flag("eof-reached", "Mpv | get eof-reached failed");
    if (eof.IsFailed()) return R::Fail(eof.Errors());
    if (eof.Value()) return R::Ok(MpvPlayerState::End);
    auto idle = ReadProperty<bool>("idle-active", "Mpv | get idle-active failed");
    if (idle.IsFailed()) return R::Fail(idle.Errors());
    if (idle.Value()) return R::Ok(MpvPlayerState::Idle);
    // A file that opens (its server may not answer yet) plays once it can: only the user's pause
    // is a pause.
    auto paused = flag("pause", "Mpv | get pause failed");
    if (paused.IsFailed()) return R::Fail(paused.Errors());
    return R::Ok(paused.Value() ? MpvPlayerState::Paused : MpvPlayerState::Buffering);
}

Result<double> MpvClient::GetCurrentPositionAsync() { return ReadProperty<double>("time-pos", "Mpv | get time-pos failed"); }

Result<> MpvClient::SetCurrentPositionAsync(double seconds) {
    return SetDoubleProperty("time-pos", seconds, "Mpv | set time-pos failed");
}

Result<double> MpvClient::GetDurationAsync() { return ReadProperty<double>("duration", "Mpv | get duration failed"); }
Result<double> MpvClient::GetVolumeAsync() { return ReadProperty<double>("volume", "Mpv | get volume failed"); }

Result<> MpvClient::SetVolumeAsync(double volume) {
    if (volume < 0) throw std::invalid_argument("volume: Volume must be between 0 and 100.");
    return SetDoubleProperty("volume", volume, "Mpv | set volume failed");
}

Result<double> MpvClient::GetSpeedAsync() { return ReadProperty<double>("speed", "Mpv | get speed failed"); }

Result<std::int64_t> MpvClient::GetDroppedFrameCountAsync() {
    return ReadProperty<std::int64_t>("frame-drop-count", "Mpv | get frame-drop-count failed");
}

Result<std::int64_t> MpvClient::GetDecoderDroppedFrameCountAsync() {
    return ReadProperty<std::int64_t>("decoder-frame-drop-count", "Mpv | get decoder-frame-drop-count failed");
}

Result<> MpvClient::SetSpeedAsync(double speed) {
    if (!(speed >= 0.01 && speed <= 100)) return Result<>::Fail(Error("Speed must be between 0.01 and 100."));
    return SetDoubleProperty("speed", speed, "Mpv | set speed failed");
}

// ------------------------------------------------------------------------------------------------
// tracks and chapters

Result<> MpvClient::SetSubtitleTrackAsync(std::optional<std::int32_t> id) {
    return SetPropertyNode("sid", id ? MpvNode(std::int64_t{*id}) : MpvNode("no"), "Mpv | set subtitle track failed");
}

// An audio track newly selected in a playing file makes libmpv 0.35 read the file again from a "refresh
// seek". When its demuxer had read a network stream to the end before playback began, that refresh seek
// may never read again and playback waits in Buffering for good. A seek to the current position, which
// takes the refresh seek's place, always reads again. Without a file loaded the seek fails harmlessly;
// the track already playing needs none. With no track playing (the audio output failed to open and
// libmpv dropped the audio, or none was chosen) the seek would wait for that output to the file's
// end, playing on while the player stands in Seeking: only a switch from a playing track seeks.
Result<> MpvClient::SetAudioTrackAsync(std::optional<std::int32_t> id) {
    auto playing = ReadProperty<std::int64_t>("current-tracks/audio/id", "Mpv | get audio track failed");
    auto result = SetPropertyNode("aid", id ? MpvNode(std::int64_t{*id}) : MpvNode("no"), "Mpv | set audio track failed");
    if (result.IsFailed() || !id || !playing.IsSuccess() || playing.Value() == *id) return result;
    auto seek = Command({"seek", "0", "relative+exact"}, "Mpv | seek after selecting an audio track failed");
    if (seek.IsFailed()) _log->debug("[MPV] No seek after selecting audio track {}: {}", *id, seek.ErrorText());
    return result;
}

Result<> MpvClient::SetExternalSubtitleTrackAsync(const std::string& given, const std::string& flag) {
    const std::string message = "Mpv | set external subtitle track failed";
    const std::string file = _subtitles.Route(given);
    // libmpv answers once the file is fetched, which may take the fetch's whole time.
    auto wait = std::chrono::milliseconds(std::chrono::seconds(8));
    if (MpvSubtitleFetcher::IsRouted(file)) wait += _subtitles.Limits().TotalTimeout;
    std::uint64_t id;
    {
        std::lock_guard lock(_replyMutex);
        id = ++_lastReplyId;
        _replies[id] = std::nullopt;
    }
    {
        std::lock_guard lock(_sideFilesMutex);
        _sideFiles.push_back(file);
    }
    MpvNativeNode native{MpvNode(MpvNode::Array{MpvNode("sub-add"), MpvNode(file), MpvNode(flag)})};
    int code = WithHandle([&](mpv_handle* h) { return mpv_command_node_async(h, id, native.Get()); });
    std::unique_lock lock(_replyMutex);
    if (code == 0) {
        bool done = _replyCv.wait_for(lock, wait, [&] { return _replies[id].has_value(); });
        if (!done) {
            _replies.erase(id);
            return Result<>::Fail(InteropError(message + ": operation timed out", MpvError::Generic));
        }
        code = *_replies[id];
    }
    _replies.erase(id);
    return WrapAsResult(MpvError(code), message);
}

Result<> MpvClient::SetExternalAudioTrackAsync(const std::string& file) {
    {
        std::lock_guard lock(_sideFilesMutex);
        _sideFiles.push_back(file);
    }
    return Command({"audio-add", file, "cached"}, "Mpv | set external audio track failed");
}

Result<std::vector<MpvTrackInfo>> MpvClient::ParseTrackList(const MpvNode& node) {
    using R = Result<std::vector<MpvTrackInfo>>;
    std::vector<MpvTrackInfo> tracks;
    for (const auto& element : node.ToArray()) {
        auto map = element.ToMap().value_or(std::map<std::string, MpvNode>{});
        MpvTrackInfo track;
        std::string type = StringOf(map, "type");
        track.Type = type == "video"   ? MpvTrackType::Video
                     : type == "audio" ? MpvTrackType::Audio
                     : type == "sub"   ? MpvTrackType::Subtitle
                                       : MpvTrackType::Unknown;
        auto id = IdOf(map);
        if (id.IsFailed()) return R::Fail(id.Errors());
        track.Id = id.Value();
        track.Language = StringOf(map, "lang");
        auto selected = map.find("selected");
        track.IsSelected = selected != map.end() && selected->second.AsFlag().value_or(false);
        std::string title = StringOf(map, "title");
        std::string codecDesc = CodecDescription(map);
        std::string decoderDesc = StringOf(map, "decoder-desc");
        if (track.Type == MpvTrackType::Audio) {
            if (!track.Language.empty())
                track.Title = JoinWords({title, codecDesc});
            else
                track.Title = !title.empty() ? title : codecDesc;
            auto channels = map.find("audio-channels");
            if (channels != map.end())
                track.Title = Trim(track.Title + " (" + std::to_string(channels->second.AsInt().value_or(0)) + " ch)");
        } else if (track.Type == MpvTrackType::Subtitle) {
            if (!track.Language.empty())
                track.Title = JoinWords({title, decoderDesc, codecDesc});
            else
                track.Title = !title.empty() ? title : !decoderDesc.empty() ? decoderDesc : codecDesc;
        } else {
            track.Title = title;
        }
        tracks.push_back(std::move(track));
    }
    return R::Ok(std::move(tracks));
}

Result<std::vector<MpvTrackInfo>> MpvClient::GetTracksAsync() {
    MpvError code;
    auto node = ReadNode("track-list", code);
    const std::string message = "Mpv | get subtitle tracks failed";
    if (node.IsFailed()) return FailValue<std::vector<MpvTrackInfo>>(message + ": " + core::EnumToText(code), code);
    auto tracks = ParseTrackList(node.Value());
    if (tracks.IsFailed()) return FailValue<std::vector<MpvTrackInfo>>(message + ": " + tracks.ErrorText(), MpvError::PropertyFormat);
    return tracks;
}

Result<MpvTrackInfo> MpvClient::ParseCurrentAudioTrack(const MpvNode& node) {
    auto map = node.ToMap();
    if (!map || map->empty())
        return FailValue<MpvTrackInfo>("Mpv | get current audio track failed: invalid node format", MpvError::PropertyFormat);
    MpvTrackInfo track;
    track.Type = MpvTrackType::Audio;
    track.IsSelected = true;
    auto id = IdOf(*map);
    if (id.IsFailed()) return Result<MpvTrackInfo>::Fail(id.Errors());
    track.Id = id.Value();
    track.Language = StringOf(*map, "lang");
    track.Codec = StringOf(*map, "codec");
    track.Title = StringOf(*map, "title");
    std::string codecDesc = CodecDescription(*map);
    if (!codecDesc.empty()) track.Title = Trim(track.Title + " (" + codecDesc + ")");
    return Result<MpvTrackInfo>::Ok(std::move(track));
}

Result<MpvTrackInfo> MpvClient::ParseCurrentSubtitleTrack(const MpvNode& node) {
    auto map = node.ToMap();
    if (!map || map->empty())
        return FailValue<MpvTrackInfo>("Mpv | get current subtitle track failed: invalid node format",
                                       MpvError::PropertyFormat);
    MpvTrackInfo track;
    track.Type = MpvTrackType::Subtitle;
    track.IsSelected = true;
    auto id = IdOf(*map);
    if (id.IsFailed()) return Result<MpvTrackInfo>::Fail(id.Errors());
    track.Id = id.Value();
    track.Codec = StringOf(*map, "codec");
    track.Title = StringOf(*map, "title");
    std::string language = StringOf(*map, "lang");
    if (!language.empty()) track.Title = Trim(track.Title + " (" + language + ")");
    return Result<MpvTrackInfo>::Ok(std::move(track));
}

Result<MpvTrackInfo> MpvClient::GetCurrentAudioTrackAsync() {
    MpvError code;
    auto node = ReadNode("current-tracks/audio", code);
    if (node.IsFailed())
        return FailValue<MpvTrackInfo>("Mpv | get current audio track failed: " + core::EnumToText(code), code);
    return ParseCurrentAudioTrack(node.Value());
}

Result<MpvTrackInfo> MpvClient::GetCurrentSubtitleTrackAsync() {
    MpvError code;
    auto node = ReadNode("current-tracks/sub", code);
    if (node.IsFailed())
        return FailValue<MpvTrackInfo>("Mpv | get current subtitle track failed: " + core::EnumToText(code), code);
    return ParseCurrentSubtitleTrack(node.Value());
}

Result<> MpvClient::SetAudioChannelLayoutAsync(AudioChannelLayoutType layout,
                                               const std::optional<std::vector<std::string>>& custom) {
    std::string value;
    switch (layout) {
    case AudioChannelLayoutType::Auto: value = "auto"; break;
    case AudioChannelLayoutType::Stereo: value = "stereo"; break;
    case AudioChannelLayoutType::Mono: value = "mono"; break;
    case AudioChannelLayoutType::Custom:
        if (!custom) throw std::invalid_argument("layout: Unsupported audio channel layout type.");
        for (std::size_t i = 0; i < custom->size(); ++i) value += (i ? "," : "") + (*custom)[i];
        break;
    default: throw std::invalid_argument("layout: Unsupported audio channel layout type.");
    }
    return SetOptionString("audio-channels", value, "Mpv | set audio channel layout failed");
}

std::vector<MpvChapterInfo> MpvClient::ParseChapterList(const MpvNode& node) {
    std::vector<MpvChapterInfo> chapters;
    for (const auto& element : node.ToArray()) {
        auto map = element.ToMap();
        if (!map || map->empty()) continue;
        MpvChapterInfo chapter;
        chapter.Title = StringOf(*map, "title");
        auto time = map->find("time");
        chapter.Time = time == map->end() ? 0 : time->second.AsDouble().value_or(0);
        chapters.push_back(std::move(chapter));
    }
    return chapters;
}

Result<std::vector<MpvChapterInfo>> MpvClient::GetChaptersAsync() {
    MpvError code;
    auto node = ReadNode("chapter-list", code);
    if (node.IsFailed())
        return FailValue<std::vector<MpvChapterInfo>>("Mpv | get chapter list failed: " + core::EnumToText(code), code);
    return Result<std::vector<MpvChapterInfo>>::Ok(ParseChapterList(node.Value()));
}

// ------------------------------------------------------------------------------------------------
// subtitle style

Result<> MpvClient::SetSubtitlePositionAsync(std::int32_t percentage) {
    if (percentage < 0 || percentage > 150)
        throw std::invalid_argument("percentage: Subtitle position must be between 0 and 150.");
    return Configure(SetOptionNode("sub-pos", std::int64_t{percentage}, "Mpv | set subtitle position failed"));
}

Result<> MpvClient::SetSecondarySubtitlePositionAsync(std::int32_t percentage) {
    if (percentage < 0 || percentage > 150)
        throw std::invalid_argument("percentage: Secondary subtitle position must be between 0 and 150.");
    return Skip("secondary-sub-pos");
}

Result<> MpvClient::SetSubtitleFontSizeAsync(std::int32_t fontSize) {
    if (fontSize <= 0) throw std::invalid_argument("fontSize: Subtitle font size must greater than 0.");
    return Configure(SetOptionNode("sub-font-size", std::int64_t{fontSize}, "Mpv | set subtitle font size failed"));
}

Result<> MpvClient::SetSubtitleFontFamilyAsync(const std::string& fontFamily) {
    if (fontFamily.empty()) throw std::invalid_argument("fontFamily: Subtitle font family cannot be null or empty.");
    return Configure(SetOptionString("sub-font", fontFamily, "Mpv | set subtitle font family failed"));
}

Result<> MpvClient::RemoveSubtitleAsync(const std::optional<std::string>& id) {
    std::vector<std::string> args{"sub-remove"};
    std::string trimmed = id ? Trim(*id) : "";
    if (!trimmed.empty()) args.push_back(trimmed);
    return Configure(Command(args, "Mpv | remove subtitle failed"));
}

// ------------------------------------------------------------------------------------------------
// presenter states

Result<bool> MpvClient::GetFullScreenStateAsync() { return ReadProperty<bool>("fullscreen", "Mpv | get fullscreen failed"); }

Result<> MpvClient::SetFullScreenStateAsync(bool fullScreen) {
    auto ontop = SetFlagProperty("ontop", false, "Mpv | set FullScreen/ontop failed");
    if (ontop.IsFailed()) return ontop;
    return SetFlagProperty("fullscreen", fullScreen, "Mpv | set FullScreen/fullscreen failed");
}

Result<bool> MpvClient::GetCompactOverlayStateAsync() { return ReadProperty<bool>("ontop", "Mpv | get ontop failed"); }

Result<> MpvClient::SetCompactOverlayStateAsync(bool compactOverlay) {
    auto fullscreen = SetFlagProperty("fullscreen", false, "Mpv | Set CompactOverlay/fullscreen failed");
    if (fullscreen.IsFailed()) return fullscreen;
    return SetFlagProperty("ontop", compactOverlay, "Mpv | Set CompactOverlay/ontop failed");
}

}  // namespace rz::mpv
