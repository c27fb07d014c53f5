#include "app/player/ExternalPlayerViewModel.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <coroutine>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <utility>

#include <QCoreApplication>
#include <qcoro/qcorofuture.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/common/AppToolkit.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "core/HttpClient.h"
#include "core/Text.h"
#include "mpv/MpvClient.h"
#include "mpv/MpvSideSubtitles.h"
#include "mpv/MpvSignIn.h"
#include "platform/PrivateFolder.h"
#include "ui-kit/Background.h"

namespace rz::app {

// Ended once when the launch ends; InitializeAsync waits for it. The waiter resumes from the event
// loop, never inside the call that ends the launch.
struct ExternalPlayerViewModel::LaunchGate {
    bool Ended = false;
    std::coroutine_handle<> Waiter;

    void End() {
        if (Ended) return;
        Ended = true;
        if (auto waiter = std::exchange(Waiter, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
};

namespace {

// Awaits the end of a launch. Holds the gate by pointer: the compiler may copy an awaiter.
template <class Gate>
struct GateAwaiter {
    std::shared_ptr<Gate> Target;
    bool await_ready() const noexcept { return Target->Ended; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { Target->Waiter = waiter; }
    void await_resume() const noexcept {}
};

// Running number of generated socket names; UI thread only.
int ExternalPlayerIndex = 0;

// Socket names held by live players of this process; UI thread only.
std::set<std::string>& SocketNamesInUse() {
    static std::set<std::string> names;
    return names;
}

// A custom name is only a name inside the private folder, never a path of its own.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// The configured custom name, or the next generated one; a name that a running player already uses
// gets a running number, so that no player removes another one's socket.
std::string ClaimSocketName(const std::string& custom) {
    auto& used = SocketNamesInUse();
    std::string name;
    if (IsPlainName(custom)) {
        name = custom;
        for (int n = 1; used.contains(name); ++n) name = custom + std::to_string(n);
    } else {
        do name = "mpvsocket" + std::to_string(ExternalPlayerIndex++);
        while (used.contains(name));
    }
    used.insert(name);
    return name;
}

template <class T>
QCoro::Task<T> Await(QFuture<T> future) {
    co_await future;
    future.waitForFinished();
    if constexpr (!std::is_void_v<T>) co_return future.result();
}

// The texts of a list mpv answered, empty ones left out.
std::vector<std::string> Texts(const nlohmann::json& list) {
    std::vector<std::string> texts;
    if (list.is_array())
        for (const auto& entry : list)
            if (entry.is_string() && !entry.get<std::string>().empty()) texts.push_back(entry.get<std::string>());
    return texts;
}

// The subtitle files mpv would load beside a local file by itself, under the options of its own
// configuration; nothing bounded when it does not say them.
mpv::SideSubtitles SideSubtitlesOf(MpvIpcClient& ipc, const std::string& url, const mpv::MpvSubtitleLimits& limits,
                                   spdlog::logger& log, std::chrono::milliseconds timeout) {
    auto path = mpv::SideSubtitles::LocalPath(url);
    if (!path) return {};
    using nlohmann::json;
    json autoload, mode, folders, slang;
    try {
        autoload = ipc.Request(json::array({"get_property", "autoload-files"}), timeout);
        mode = ipc.Request(json::array({"get_property", "sub-auto"}), timeout);
        folders = ipc.Request(json::array({"get_property", "sub-file-paths"}), timeout);
        slang = ipc.Request(json::array({"get_property", "slang"}), timeout);
    } catch (const MpvIpcReplyError& e) {
        log.info("The external mpv does not say how it finds subtitle files: {}", e.what());
        return {};
    }
    if (!autoload.is_boolean() || !autoload.get<bool>() || !mode.is_string()) return {};
    auto found = mpv::SideSubtitles::Find(*path, mode.get<std::string>(), Texts(folders), limits, Texts(slang));
    for (const auto& refused : found.Refused)
        log.warn("The subtitle file {} beside the video is left out: {}.", refused.Name, refused.Reason);
    return found;
}

// Adds the subtitle files beside the video once mpv plays it, as mpv adds those it finds: each with
// the language its name gives, the one mpv would choose chosen. "sub-files" would lose the languages.
void AddBesideSubtitles(MpvIpcClient& ipc, const std::atomic<bool>& stop, const mpv::SideSubtitles& beside,
                        std::chrono::steady_clock::time_point deadline, spdlog::logger& log,
                        std::chrono::milliseconds timeout) {
    using nlohmann::json;
    // mpv answers the position once it has chosen the file's tracks.
    while (true) {
        try {
            ipc.Request(json::array({"get_property", "time-pos"}), timeout);
            break;
        } catch (const MpvIpcReplyError&) {
        }
        if (stop || std::chrono::steady_clock::now() >= deadline) {
            log.warn("The external mpv did not start the video in time; the subtitle files beside it are not added.");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (std::size_t i = 0; i < beside.Files.size(); ++i) {
        const auto& file = beside.Files[i];
        auto name = std::filesystem::path(file).filename().string();
        json command = json::array({"sub-add", file, "auto", name});
        if (i < beside.Languages.size() && !beside.Languages[i].empty()) command.push_back(beside.Languages[i]);
        try {
            ipc.Request(command, timeout);
        } catch (const MpvIpcReplyError& e) {
            log.warn("The subtitle file {} beside the video could not be added: {}", name, e.what());
        }
    }
    try {
        if (ipc.Request(json::array({"get_property", "options/sid"}), timeout) != json("auto")) return;
        auto slang = Texts(ipc.Request(json::array({"get_property", "slang"}), timeout));
        std::vector<std::pair<std::int64_t, std::string>> external;
        auto tracks = ipc.Request(json::array({"get_property", "track-list"}), timeout);
        for (const auto& track : tracks.is_array() ? tracks : json::array()) {
            if (!track.is_object() || track.value("type", json()) != json("sub") ||
                track.value("external", json()) != json(true) || !track.contains("id") ||
                !track["id"].is_number_integer())
                continue;
            auto lang = track.value("lang", json());
            external.emplace_back(track["id"].get<std::int64_t>(), lang.is_string() ? lang.get<std::string>() : "");
        }
        if (auto pick = mpv::SideSubtitles::Chosen(external, slang))
            ipc.Request(json::array({"set_property", "sid", *pick}), timeout);
    } catch (const MpvIpcReplyError& e) {
        log.warn("The external mpv did not choose among the subtitle files beside the video: {}", e.what());
    }
}

// Connects to mpv's socket until the deadline and hands it the request. False when the socket did
// not open in time (or the start was cancelled); throws when mpv refuses a request.
bool ConnectAndLoad(MpvIpcClient& ipc, const std::atomic<bool>& stop, const std::string& path,
                    std::chrono::steady_clock::time_point deadline, const mpv::MpvMediaSource& source, double start,
                    const std::string& proxy, const mpv::MpvSubtitleLimits& limits, spdlog::logger& log) {
    if (!ipc.Connect(path, deadline, [&stop] { return stop.load(); })) return false;
    const auto timeout = std::chrono::milliseconds(5000);
    using nlohmann::json;
    auto o = source.Options;
    // mpv reads each subtitle file it finds whole: past the bounds, it finds none and is given the others.
    auto beside = SideSubtitlesOf(ipc, source.Url, limits, log, timeout);
    if (beside.Bounded()) ipc.Request(json::array({"set_property", "sub-auto", "no"}), timeout);
    // mpv trusts any certificate unless told otherwise, and the headers below carry the server's
    // token: the external player checks them as the program's own requests and player do.
    ipc.Request(json::array({"set_property", "tls-verify", true}), timeout);
    if (o.Ytdl) ipc.Request(json::array({"set_property", "ytdl", *o.Ytdl}), timeout);
    if (o.Cookies) ipc.Request(json::array({"set_property", "cookies", *o.Cookies}), timeout);
    if (!o.UserAgent.empty()) ipc.Request(json::array({"set_property", "user-agent", o.UserAgent}), timeout);
    if (o.HttpHeaders) {
        json headers = json::array();
        for (const auto& [k, v] : *o.HttpHeaders) headers.push_back(k + ": " + v);
        ipc.Request(json::array({"set_property", "http-header-fields", headers}), timeout);
    }
    if (!proxy.empty()) ipc.Request(json::array({"set_property", "http-proxy", proxy}), timeout);
    if (!o.SubtitleFiles.empty()) ipc.Request(json::array({"set_property", "sub-files", o.SubtitleFiles}), timeout);
    if (!o.Title.empty()) ipc.Request(json::array({"set_property", "force-media-title", o.Title}), timeout);
    ipc.Request(json::array({"set_property", "start", std::to_string(core::RoundHalfEvenToInt(start))}), timeout);
    auto address = source.Url;
    if (o.SignIn) {
        // The header fields would follow a redirect to any host; these forms stay with the origin.
        auto forms = mpv::SignInForms(source.Url, *o.SignIn);
        address = std::move(forms.Address);
        for (const auto& [name, value] : forms.LavfOptions)
            ipc.Request(json::array({"change-list", "stream-lavf-o", "append", name + "=" + value}), timeout);
    }
    ipc.Request(json::array({"loadfile", address, "replace"}), timeout);
    if (beside.Bounded() && !beside.Files.empty()) AddBesideSubtitles(ipc, stop, beside, deadline, log, timeout);
    return true;
}

// The subtitle files mpv is given: remote ones fetched into the folder within the bounds of a load
// (mpv itself would read any length whole), those refused left out, the others as they are.
std::vector<std::string> FetchSubtitles(const mpv::MpvPlayOptions& o, const std::string& played,
                                        const std::filesystem::path& folder, const mpv::MpvSubtitleLimits& limits,
                                        const core::CancelToken& token, spdlog::logger& log) {
    std::vector<std::string> files;
    std::atomic<std::int64_t> budget{static_cast<std::int64_t>(limits.MaxLoadBytes)};
    // All of them together within the time of one: mpv starts once they are there.
    const auto deadline = std::chrono::steady_clock::now() + limits.TotalTimeout;
    std::shared_ptr<core::HttpClient> http;
    for (std::size_t i = 0; i < o.SubtitleFiles.size(); ++i) {
        const auto& address = o.SubtitleFiles[i];
        if (!mpv::MpvSubtitleFetcher::IsRemote(address)) {
            files.push_back(address);
            continue;
        }
        // The query may carry the server's access token.
        const auto shown = address.substr(0, address.find_first_of("?#"));
        auto bounds = limits;
        bounds.TotalTimeout =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        try {
            if (bounds.TotalTimeout.count() <= 0) throw std::runtime_error("the time for the subtitle files is spent");
            if (!http) http = mpv::MpvSubtitleFetcher::CreateHttpClient();
            auto bytes = mpv::MpvSubtitleFetcher::FetchFile(
                *http, address, o.UserAgent,
                mpv::SideFileFields(o.HttpHeaders.value_or(core::HttpHeaders{}), address, played, o.SignIn), bounds,
                budget, token);
            token.ThrowIfCancellationRequested();
            std::error_code error;
            if (std::filesystem::create_directory(folder, error))
                std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
            auto path = folder / (std::to_string(i) + "-" + mpv::MpvSubtitleFetcher::FileNameOf(address));
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.close();
            if (!out) throw std::runtime_error("it cannot be written to " + path.string());
            files.push_back(path.string());
        } catch (const core::OperationCanceled&) {
            throw;
        } catch (const std::exception& e) {
            log.error("The subtitle file {} is left out: {}", shown, e.what());
        }
    }
    return files;
}

// mpv decodes a frame of whatever size a file declares, and its IPC has no hooks: a script of its
// own leaves out the pictures past the bound before their decoders start, as the built-in player
// does, and says so in mpv's window when the file has no other picture.
// The text as a Lua string literal, every byte escaped.
std::string LuaString(const std::string& text) {
    std::string quoted = "\"";
    // Appended piece by piece: GCC 12 misreads a literal + temporary string (-Wstringop-overflow).
    for (unsigned char c : text) {
        quoted += '\\';
        quoted += std::to_string(c);
    }
    quoted += '"';
    return quoted;
}

std::string PictureScript(const std::string& sentence) {
    std::string script = "local limit = ";
    script += std::to_string(mpv::MpvClient::MaxPicturePixels);
    script += "\nlocal sentence = ";
    script += LuaString(sentence);
    script += "\n";
    return script + R"(mp.add_hook("on_preloaded", 50, function()
    local kept, refused = {}, false
    for _, track in ipairs(mp.get_property_native("track-list") or {}) do
        if track.type == "video" then
            local w, h = track["demux-w"], track["demux-h"]
            if w and h and w > 0 and h > 0 and w > limit / h then
                mp.msg.warn(string.format("The picture of track %d (%dx%d) is left out: more than the limit of %d pixels.",
                                          track.id, w, h, limit))
                refused = true
            else
                kept[#kept + 1] = track.id
            end
        end
    end
    if not refused then return end
    local vid = mp.get_property_native("options/vid")
    if vid == false or vid == "no" then return end
    for _, id in ipairs(kept) do
        if id == vid then return end
    end
    mp.set_property("file-local-options/vid", kept[1] and tostring(kept[1]) or "no")
    if not kept[1] then mp.osd_message(sentence, 10) end
end)
)";
}

// The bounds the built-in player keeps a local file's playlists in (MpvClient::KeepLocalFilesLocal),
// as a script of this mpv's own, which plays the one local file: the first entry refused or failed
// stops the playlist (said once, in the window too), a playlist holds at most MaxPlaylistEntries
// entries and nests MaxPlaylistDepth deep, an entry naming a playlist that holds it is refused (by
// its path as written: this mpv cannot tell a link), and a local entry that exists is a regular file.
std::string PlaylistScript() {
    auto text = [](StringNames name) { return LuaString(ResourceToolkit::GetLocalizedString(name)); };
    std::string script = "do\nlocal most, deepest = " + std::to_string(mpv::MpvClient::MaxPlaylistEntries) + ", " +
                         std::to_string(mpv::MpvClient::MaxPlaylistDepth) + "\n";
    script += "local refused, itself = " + text(StringNames::MpvErrorPlaylistEntryRefused) + ", " +
              text(StringNames::MpvErrorPlaylistNamesItself) + "\n";
    script += "local long, deep, failed = " + text(StringNames::MpvErrorPlaylistTooLong) + ", " +
              text(StringNames::MpvErrorPlaylistTooDeep) + ", " + text(StringNames::MpvErrorLoadingFailed) + "\n";
    return script + R"lua(local utils = require "mp.utils"
local ranges, opened, told = {}, {}, {}
local entry, stopped = nil, false
local function find(id)
    for _, r in ipairs(ranges) do
        if id >= r.first and id < r.first + r.count then return r end
    end
end
local function path_of(address)
    if address:sub(1, 7):lower() == "file://" then
        address = address:sub(8):gsub("%%(%x%x)", function(h) return string.char(tonumber(h, 16)) end)
    elseif address:find("^%a[%w+.-]*://") then
        return nil
    end
    if address:sub(1, 1) ~= "/" then address = utils.join_path(utils.getcwd() or "/", address) end
    local parts = {}
    for part in address:gmatch("[^/]+") do
        if part == ".." then parts[#parts] = nil elseif part ~= "." then parts[#parts + 1] = part end
    end
    return "/" .. table.concat(parts, "/")
end
local function stop(id, sentence, why)
    stopped = true
    mp.msg.error(string.format("Entry %d of a playlist %s; the playlist stops there.", id, why))
    mp.osd_message(sentence, 10)
    mp.commandv("playlist-clear")
end
mp.register_event("start-file", function(e) entry = e.playlist_entry_id end)
mp.add_hook("on_load", -1000, function()
    if not entry then return end
    local address = mp.get_property("stream-open-filename", "")
    local r = find(entry)
    if not r then
        -- A file loaded anew (a playlist's entries are known before they load).
        r = {first = entry, count = 1, lists = {}}
        ranges, opened, told, stopped = {r}, {}, {}, false
    end
    local path = path_of(address)
    local why, sentence
    if stopped then
        why = ""
    elseif #r.lists > 0 then
        local info = path and utils.file_info(path)
        for _, list in ipairs(r.lists) do
            if list == (path or address) then why, sentence = "names itself or a playlist that holds it", itself end
        end
        if not why and not path then why, sentence = "names something other than a file of this computer", refused end
        if not why and info and not info.is_file then
            why, sentence = "names a folder, a device, a pipe or a socket", refused
        end
    end
    if why then
        told[entry] = true
        if not stopped then stop(entry, sentence, why) end
        mp.set_property("stream-open-filename", "")
        return
    end
    opened[entry] = path or address
end)
mp.register_event("end-file", function(e)
    local id = e.playlist_entry_id
    local r = id and find(id)
    if not r then return end
    if e.reason == "redirect" and opened[id] and (e.playlist_insert_num_entries or 0) > 0 then
        local lists = {(table.unpack or unpack)(r.lists)}
        lists[#lists + 1] = opened[id]
        local count = e.playlist_insert_num_entries
        ranges[#ranges + 1] = {first = e.playlist_insert_id, count = count, lists = lists}
        if stopped then return end
        if count > most then
            stop(id, long, string.format("holds %d entries, more than %d", count, most))
        elseif #lists > deepest then
            stop(id, deep, string.format("is nested %d deep, more than %d", #lists, deepest))
        end
    elseif e.reason == "error" and not told[id] and not stopped and #r.lists > 0 then
        stop(id, failed, "failed")
    end
end)
end
)lua";
}

struct PollResult {
    bool Answered = false;  // mpv gave a playing position and answered the duration query
    double Position = -1, Duration = -1;
};

void ShowTip(const ExternalPlayerServices& services, StringNames text) {
    if (services.ShowError) services.ShowError(ResourceToolkit::GetLocalizedString(text));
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

namespace {

void CheckPrivateFolder(const std::filesystem::path& folder) {
    if (!platform::IsPrivateFolder(folder))
        throw std::runtime_error(folder.string() + " is not a private folder of the current user.");
}

// The folder made by mkdtemp for this process when there is no runtime folder; removed at exit
// when it is empty.
struct TemporaryRuntimeFolder {
    std::filesystem::path Path;
    ~TemporaryRuntimeFolder() {
        if (!Path.empty()) ::rmdir(Path.c_str());
    }
};

}  // namespace

std::string ExternalPlayerViewModel::RuntimeFolder() {
    // A private $XDG_RUNTIME_DIR belongs to the user alone: a fixed name inside it is safe once checked.
    if (auto runtime = platform::PrivateRuntimeFolder(); !runtime.empty())
        return platform::EnsurePrivateFolder(runtime / "rarezorurozo").string();
    // Elsewhere (/tmp) any user may create a name first: a new folder with a unique name.
    static TemporaryRuntimeFolder temporary;
    std::error_code error;
    if (!temporary.Path.empty() && std::filesystem::is_directory(std::filesystem::symlink_status(temporary.Path, error))) {
        CheckPrivateFolder(temporary.Path);
        return temporary.Path.string();
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "rarezorurozo-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("Cannot create a folder in " + std::filesystem::temp_directory_path().string() + ": " +
                                 std::strerror(errno));
    temporary.Path = pattern;
    CheckPrivateFolder(temporary.Path);
    return temporary.Path.string();
}

std::vector<std::string> ExternalPlayerViewModel::BuildArguments(const std::string& socketPath, const std::string& title,
                                                                 const std::vector<std::string>& extra, bool localFile,
                                                                 bool shareFile) {
    std::vector<std::string> args = {"--idle=yes", "--force-window=immediate", "--keep-open=no"};
    if (!title.empty()) args.push_back("--title=" + title);
    args.push_back("--input-ipc-server=" + socketPath);
    args.insert(args.end(), extra.begin(), extra.end());
    if (localFile) {
        // This mpv plays the one local file and what it names, which must be local too (see
        // MpvClient::KeepLocalFilesLocal): FFmpeg's protocols, through which mpv reaches every
        // network address (a playlist's entries included), are kept to "file" for the whole
        // process, and youtube-dl, which would fetch an entry's address itself, is off.
        args.insert(args.end(), {"--demuxer-lavf-o-append=protocol_whitelist=file",
                                 "--stream-lavf-o-append=protocol_whitelist=file", "--ytdl=no"});
    }
    // A file of a share names nothing (no playlist entry, HLS segment or EDL part is opened, and no
    // RTP port of an SDP description, which FFmpeg opens past the references switch): this mpv has no
    // hook that could keep them to the share.
    if (shareFile)
        args.insert(args.end(),
                    {"--access-references=no", "--demuxer-lavf-o-append=protocol_whitelist=none", "--ytdl=no"});
    return args;
}

QCoro::Task<> ExternalPlayerViewModel::InitializeAsync(MediaSnapshotPtr snapshot) {
    if (!snapshot) throw std::invalid_argument("snapshot");
    std::weak_ptr<Alive> alive = _alive;
    _snapshot = snapshot;
    _title = QString::fromStdString(snapshot->Name);
    emit titleChanged();
    if (!_services.CreateSourceResolver)
        throw std::runtime_error("不支持的类型: " + std::string(core::EnumName(snapshot->Type)) + ".");
    _sourceResolver = _services.CreateSourceResolver(snapshot);
    _historyResolver = _services.CreateHistoryResolver ? _services.CreateHistoryResolver(snapshot, _sourceResolver) : nullptr;
    if (_process) co_return;

    auto sourceResolver = _sourceResolver;
    auto historyResolver = _historyResolver;
    auto sourceTask = Await(sourceResolver->GetSourceAsync());
    auto source = co_await sourceTask;
    if (alive.expired() || _disposed) co_return;
    if (sourceResolver->IsInProcessStream(source)) {
        // Only this process can read the stream; no mpv is started for it.
        _log->error("The external mpv cannot open {} streams.", source.Url.substr(0, source.Url.find(':')));
        ShowTip(_services, StringNames::ExternalMpvCannotPlaySmb);
        Dispose();
        co_return;
    }
    double start = 0;
    if (historyResolver) {
        auto startTask = Await(historyResolver->GetStartPositionAsync());
        start = co_await startTask;
        if (alive.expired() || _disposed) co_return;
    }
    if (_process) co_return;

    std::string executable = SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::ExternalMpvPath, "");
    if (executable.empty()) executable = "mpv";
    std::string folder;
    try {
        folder = RuntimeFolder();
    } catch (const std::exception& e) {
        _log->error("Failed to prepare the folder of the mpv ipc socket: {}", e.what());
        ShowTip(_services, StringNames::LaunchExternalMpvFailed);
        Dispose();
        co_return;
    }
    _socketName = ClaimSocketName(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::CustomMpvIpcServerName, ""));
    _socketPath = (std::filesystem::path(folder) / _socketName).string();
    std::error_code ignored;
    std::filesystem::remove(_socketPath, ignored);
    bool proxyOn = SettingsToolkit::ReadLocalSetting<bool>(SettingNames::AutoPassSystemProxyWhenUsingExternalMpv, true);
    std::string proxy = proxyOn ? AppToolkit::GetSystemProxy() : std::string();

    if (std::any_of(source.Options.SubtitleFiles.begin(), source.Options.SubtitleFiles.end(),
                    [](const auto& file) { return mpv::MpvSubtitleFetcher::IsRemote(file); })) {
        _subtitleFolder = (std::filesystem::path(folder) / (_socketName + "-subtitles")).string();
        auto fetch = [options = source.Options, played = source.Url, folder = _subtitleFolder,
                      limits = _services.SubtitleLimits, token = _fetches->Token(),
                      log = _log] { return FetchSubtitles(options, played, folder, limits, token, *log); };
        std::vector<std::string> subtitles;
        try {
            subtitles = co_await kit::background(fetch);
        } catch (const core::OperationCanceled&) {
            co_return;
        }
        if (alive.expired() || _disposed) co_return;
        source.Options.SubtitleFiles = std::move(subtitles);
    }

    QStringList arguments;
    for (const auto& a :
         BuildArguments(_socketPath, source.Title, _services.ExtraArguments, mpv::IsLocalFileAddress(source.Url),
                        !source.Options.ShareScope.empty()))
        arguments << QString::fromStdString(a);
    _pictureScript = (std::filesystem::path(folder) / (_socketName + "-pictures.lua")).string();
    {
        std::ofstream script(_pictureScript, std::ios::binary | std::ios::trunc);
        std::filesystem::permissions(_pictureScript,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ignored);
        script << PictureScript(ResourceToolkit::GetLocalizedString(StringNames::MpvPictureTooLarge));
        if (mpv::IsLocalFileAddress(source.Url)) script << PlaylistScript();
        if (script.flush())
            arguments << QString::fromStdString("--script=" + _pictureScript);
        else
            _log->warn("The script that keeps giant pictures out of mpv could not be written to {}.", _pictureScript);
    }
    auto launch = _launch = std::make_shared<LaunchGate>();
    auto deadline = std::chrono::steady_clock::now() + _services.LaunchTimeout;
    QTimer::singleShot(_services.LaunchTimeout, this, [this] { EndLaunch(LaunchEnd::TimedOut); });
    _process = std::make_unique<QProcess>();
    _process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process->setStandardOutputFile(QProcess::nullDevice());
    connect(_process.get(), &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus status) { OnProcessExitedAsync(code, status); });
    connect(_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        // No mpv, no socket: the name is free again and the connect attempts stop.
        _stop->store(true);
        SocketNamesInUse().erase(_socketName);
        _socketName.clear();
        _socketPath.clear();
        EndLaunch(LaunchEnd::Failed, _process->errorString().toStdString());
    });
    _process->start(QString::fromStdString(executable), arguments);
    if (launch->Ended) co_return;

    auto ipc = _ipc;
    auto stop = _stop;
    auto path = _socketPath;
    auto work = [ipc, stop, path, deadline, source, start, proxy, limits = _services.SubtitleLimits, log = _log] {
        return ConnectAndLoad(*ipc, *stop, path, deadline, source, start, proxy, limits, *log);
    };
    bool connected = false;
    std::string failure;
    try {
        connected = co_await kit::background(work);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (alive.expired() || _disposed || launch->Ended) co_return;
    if (!failure.empty()) {
        // mpv runs but cannot play what it was given: it is ended, and its exit disposes the player.
        EndLaunch(LaunchEnd::Failed, failure);
        Close();
        co_return;
    }
    if (!connected) {
        EndLaunch(LaunchEnd::TimedOut);
        co_return;
    }
    _timer.start();
    GateAwaiter<LaunchGate> launchEnded{launch};
    co_await launchEnded;
}

void ExternalPlayerViewModel::EndLaunch(LaunchEnd end, const std::string& detail) {
    if (_disposed || !_launch || _launch->Ended) return;
    _launch->End();
    switch (end) {
    case LaunchEnd::Answered:
        return;
    case LaunchEnd::Failed:
        _log->error("Failed to initialize and connect mpv ipc server: {}", detail);
        ShowTip(_services, StringNames::LaunchExternalMpvFailed);
        return;
    case LaunchEnd::TimedOut:
        _log->error("The external mpv did not answer within {} ms.", _services.LaunchTimeout.count());
        ShowTip(_services, StringNames::MpvLaunchTimeOut);
        Dispose();
        return;
    }
}

QCoro::Task<> ExternalPlayerViewModel::OnTimerTickAsync() {
    if (_polling || _disposed) co_return;  // polls never overlap
    _polling = true;
    std::weak_ptr<Alive> alive = _alive;
    auto ipc = _ipc;
    auto poll = [ipc]() -> PollResult {
        const auto timeout = std::chrono::milliseconds(2000);
        PollResult result;
        try {
            // An idle mpv (nothing opened) answers the position with an error: no answer yet.
            auto position = ipc->Request(nlohmann::json::array({"get_property", "time-pos"}), timeout);
            result.Position = position.is_number() ? position.get<double>() : 0;
        } catch (const std::exception&) {
            return {};
        }
        try {
            auto duration = ipc->Request(nlohmann::json::array({"get_property", "duration"}), timeout);
            result.Duration = duration.is_number() ? duration.get<double>() : 0;
        } catch (const MpvIpcReplyError&) {
            result.Duration = 0;  // a stream without a known duration
        } catch (const std::exception&) {
            return {};
        }
        result.Answered = true;
        return result;
    };
    auto result = co_await kit::background(poll);
    if (alive.expired() || _disposed) co_return;
    _polling = false;
    if (result.Answered) EndLaunch(LaunchEnd::Answered);
    double position = result.Position, duration = result.Duration;
    if (position > 0 && duration > 0 && position < duration && std::abs(position - _lastPosition) >= 1) {
        _lastPosition = position;
        _lastDuration = duration;
        // Nothing of the view model is touched after this await.
        if (auto history = _historyResolver) {
            auto save = Await(history->SaveHistoryAsync(position, duration, false));
            co_await save;
        }
    }
}

QCoro::Task<> ExternalPlayerViewModel::OnProcessExitedAsync(int code, QProcess::ExitStatus status) {
    if (_launch && !_launch->Ended) {
        // mpv ended before it played anything: a failure unless the user or the program closed it.
        if (status == QProcess::CrashExit)
            EndLaunch(LaunchEnd::Failed, "mpv crashed");
        else if (code != 0 && !_closeRequested)
            EndLaunch(LaunchEnd::Failed, "mpv exited with code " + std::to_string(code));
        else
            _launch->End();
    }
    auto history = _historyResolver;
    double position = _lastPosition, duration = _lastDuration;
    // Disposal may destroy the view model (its owner drops it on removal): only locals from here on.
    Dispose();
    if (history && position > 0 && duration > 0) {
        auto save = Await(history->SaveHistoryAsync(position, duration, true));
        co_await save;
    }
}

void ExternalPlayerViewModel::Close() {
    _closeRequested = true;
    if (_process && _process->state() != QProcess::NotRunning) _process->terminate();
}

void ExternalPlayerViewModel::Dispose() {
    if (_disposed) return;
    _disposed = true;
    _stop->store(true);
    _timer.stop();
    _ipc->Close();
    if (_launch) _launch->End();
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
    if (!_socketPath.empty()) {
        std::error_code ignored;
        std::filesystem::remove(_socketPath, ignored);
    }
    if (!_socketName.empty()) SocketNamesInUse().erase(_socketName);
    if (!_pictureScript.empty()) {
        std::error_code ignored;
        std::filesystem::remove(_pictureScript, ignored);
    }
    _fetches->Cancel();
    if (!_subtitleFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(_subtitleFolder, ignored);
    }
    // A copy: the owner may destroy the view model, and with it the services, inside the call.
    auto removed = _services.Removed;
    emit disposed();
    if (removed) removed(this);
}

}  // namespace rz::app
