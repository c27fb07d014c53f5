/*
 * Swaps remote subtitle addresses for numbered ones of a private scheme and, when libmpv opens
 * such a number, downloads the real file into memory and serves it through stream callbacks. Route
 * stores the address, user agent and header fields under a new number together with the current
 * load; Open looks the number up, copies the entry and fetches with the mutex released. The load
 * object carries a cancel source and a byte budget shared by its files, so BeginLoad ends old
 * fetches by swapping that object and cancelling the old one.
 */
#include "mpv/MpvSubtitleFetcher.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "core/CancelToken.h"
#include "core/HttpClient.h"
#include "core/Text.h"

namespace rz::mpv {

// Held by shared pointer from the fetcher and from each routed entry, so an Open that is still
// fetching keeps its budget and cancel source alive after BeginLoad has replaced them.
struct MpvSubtitleFetcher::Load {
    core::CancelSource Cancel;
    // Signed, because a chunk that overshoots drives it below zero; from then on FetchFile refuses
    // whatever the load still receives, unless SetLimits refills it.
    std::atomic<std::int64_t> Remaining{0};
};

namespace {

// libmpv's own user agent, sent when the load names none.
constexpr const char* kDefaultUserAgent = "libmpv";
// FFmpeg's HTTP protocol follows at most this many redirects.
constexpr int kMaxRedirects = 8;
// An error page is read for the log's sake only.
constexpr std::size_t kMaxErrorBody = 64 * 1024;

// Cuts at the first '?' or '#'. With neither, find_first_of gives npos and substr returns the
// whole address.
std::string WithoutQuery(const std::string& address) {
    return address.substr(0, address.find_first_of("?#"));
}

// One opened file. Position stays between 0 and Bytes.size(), which the subtraction in ServedRead
// relies on.
struct Served {
    std::string Bytes;
    std::uint64_t Position = 0;
};

// Copies what is left, up to size: with 10 bytes held and Position at 8, a request for 4 returns 2
// and the next one returns 0, which libmpv takes as the end of the file.
std::int64_t ServedRead(void* cookie, char* buffer, std::uint64_t size) {
    auto& s = *static_cast<Served*>(cookie);
    auto count = std::min<std::uint64_t>(size, s.Bytes.size() - s.Position);
    std::memcpy(buffer, s.Bytes.data() + s.Position, count);
    s.Position += count;
    return static_cast<std::int64_t>(count);
}

std::int64_t ServedSeek(void* cookie, std::int64_t offset) {
    auto& s = *static_cast<Served*>(cookie);
    // The end itself is a valid target and makes the next read return 0; a refused offset leaves
    // Position unchanged.
    if (offset < 0 || static_cast<std::uint64_t>(offset) > s.Bytes.size()) return MPV_ERROR_GENERIC;
    s.Position = static_cast<std::uint64_t>(offset);
    return offset;
}

std::int64_t ServedSize(void* cookie) {
    return static_cast<std::int64_t>(static_cast<Served*>(cookie)->Bytes.size());
}

void ServedClose(void* cookie) {
    delete static_cast<Served*>(cookie);
}

}  // namespace

MpvSubtitleFetcher::MpvSubtitleFetcher(std::shared_ptr<spdlog::logger> log) : _log(std::move(log)) {
    _http = CreateHttpClient();
    _load = std::make_shared<Load>();
    _load->Remaining = static_cast<std::int64_t>(_limits.MaxLoadBytes);
}

MpvSubtitleFetcher::~MpvSubtitleFetcher() {
    CancelAll();
}

void MpvSubtitleFetcher::BeginLoad(const std::string& userAgent,
                                   const std::optional<std::vector<std::pair<std::string, std::string>>>& headers) {
    std::shared_ptr<Load> previous;
    {
        std::lock_guard lock(_mutex);
        previous = std::exchange(_load, std::make_shared<Load>());
        _load->Remaining = static_cast<std::int64_t>(_limits.MaxLoadBytes);
        _entries.clear();
        if (!userAgent.empty()) _userAgent = userAgent;
        _headers = headers.value_or(std::vector<std::pair<std::string, std::string>>{});
    }
    // Cancelled after the lock is dropped, so nothing that runs in response can wait on _mutex. An
    // Open that copied an old entry earlier holds this same object and sees the cancel.
    previous->Cancel.Cancel();
}

// The current load is enough, since BeginLoad cancels the one it replaces. Addresses routed
// afterwards still carry the cancelled load until the next BeginLoad.
void MpvSubtitleFetcher::CancelAll() {
    std::shared_ptr<Load> load;
    {
        std::lock_guard lock(_mutex);
        load = _load;
    }
    load->Cancel.Cancel();
}

void MpvSubtitleFetcher::SetLimits(const MpvSubtitleLimits& limits) {
    std::lock_guard lock(_mutex);
    _limits = limits;
    // Refills the current load to the new total, whatever it has spent so far. A fetch under way
    // keeps the limits that Open copied.
    _load->Remaining = static_cast<std::int64_t>(limits.MaxLoadBytes);
}

MpvSubtitleLimits MpvSubtitleFetcher::Limits() const {
    std::lock_guard lock(_mutex);
    return _limits;
}

std::string MpvSubtitleFetcher::Route(const std::string& address,
                                      const std::vector<std::pair<std::string, std::string>>& extra) {
    if (!IsRemote(address)) return address;
    std::lock_guard lock(_mutex);
    // Numbers start at 1 and go on counting across loads, so an address left from an earlier load
    // finds no entry instead of another file's.
    auto id = ++_lastId;
    auto headers = _headers;
    headers.insert(headers.end(), extra.begin(), extra.end());
    _entries.emplace(id, Entry{address, _userAgent, std::move(headers), _load});
    return fmt::format("{}://{}/{}", kScheme, id, FileNameOf(address));
}

bool MpvSubtitleFetcher::IsRemote(const std::string& address) {
    // Eight characters are the length of the longer prefix; lower-casing them lets an upper-case
    // scheme match too.
    auto lower = core::ToLowerAscii(address.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://");
}

// The last path segment: characters that need no escape in any address, nor in a file name.
std::string MpvSubtitleFetcher::FileNameOf(const std::string& address) {
    // The query goes first, since it may hold slashes of its own: "/subs/My film.srt?x=a/b" gives
    // "My_film.srt". A path that ends in a slash leaves an empty name, which becomes "subtitle".
    auto path = WithoutQuery(address);
    auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (auto& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
    return name.empty() || name == "." || name == ".." ? "subtitle" : name;
}

bool MpvSubtitleFetcher::IsRouted(const std::string& address) {
    return address.starts_with(std::string(kScheme) + "://");
}

std::shared_ptr<core::HttpClient> MpvSubtitleFetcher::CreateHttpClient() {
    core::HttpClientOptions options;
    options.FollowRedirects = true;
    options.MaxRedirects = kMaxRedirects;
    options.MaxBodySize = kMaxErrorBody;
    return core::HttpClient::Create(options);
}

std::string MpvSubtitleFetcher::FetchFile(const core::HttpClient& http, const std::string& url,
                                          const std::string& userAgent,
                                          const std::vector<std::pair<std::string, std::string>>& headers,
                                          const MpvSubtitleLimits& limits, std::atomic<std::int64_t>& budget,
                                          const core::CancelToken& token) {
    core::HttpRequest request = core::HttpRequest::Get(url);
    request.AddHeader("User-Agent", userAgent.empty() ? kDefaultUserAgent : userAgent);
    for (const auto& [name, value] : headers) request.AddHeader(name, value);
    // One file now and then: no connection is left open on the server, as libmpv leaves none.
    request.AddHeader("Connection", "close");
    request.TotalTimeout = limits.TotalTimeout;
    request.LowSpeedTime = limits.LowSpeedTime;
    std::string bytes;
    const auto tooLarge = [&](const std::string& why) { return core::HttpException(why, false, std::nullopt, true); };
    // Runs on the response head. An error answer is kept away from BodySink, so it takes nothing
    // from the budget, and its status is reported after Send returns.
    request.BodySinkFor = [&](const core::HttpResponse& head) {
        if (!head.IsSuccessStatusCode()) return false;
        // Refuses early, before the body is taken in. A missing or unreadable length is let
        // through, because BodySink counts the real bytes anyway.
        if (auto length = head.Header("Content-Length")) {
            std::uint64_t size = 0;
            auto parsed = std::from_chars(length->data(), length->data() + length->size(), size);
            if (parsed.ec == std::errc() && size > limits.MaxFileBytes)
                throw tooLarge(
                    fmt::format("the server announced {} bytes, more than the limit of {}", size, limits.MaxFileBytes));
        }
        return true;
    };
    request.BodySink = [&](std::string_view chunk) {
        if (bytes.size() + chunk.size() > limits.MaxFileBytes)
            throw tooLarge(fmt::format("the file is larger than the limit of {} bytes", limits.MaxFileBytes));
        const auto count = static_cast<std::int64_t>(chunk.size());
        // fetch_sub returns the value before the subtraction, so files fetched at the same time
        // cannot spend the same bytes twice. With 100 left, a chunk of 60 passes and leaves 40;
        // the next 60 sees 40, throws and leaves -20.
        if (budget.fetch_sub(count) < count)
            throw tooLarge(fmt::format("the subtitle files of this load passed their limit of {} bytes together",
                                       limits.MaxLoadBytes));
        bytes.append(chunk);
    };
    auto response = http.Send(std::move(request), token);
    if (!response.IsSuccessStatusCode())
        throw core::HttpException(fmt::format("the server answered {} {}", response.StatusCode, response.ReasonPhrase),
                                  false, response.StatusCode);
    return bytes;
}

int MpvSubtitleFetcher::Open(void* userData, char* uri, mpv_stream_cb_info* info) {
    auto& self = *static_cast<MpvSubtitleFetcher*>(userData);
    const std::string address = uri ? uri : "";
    const std::string prefix = std::string(kScheme) + "://";
    std::uint64_t id = 0;
    if (address.starts_with(prefix)) {
        const char* start = address.data() + prefix.size();
        std::from_chars(start, address.data() + address.size(), id);
    }
    Entry entry;
    MpvSubtitleLimits limits;
    {
        std::lock_guard lock(self._mutex);
        auto it = self._entries.find(id);
        if (it == self._entries.end()) {
            self._log->warn("[MPV] The subtitle file {} belongs to no current load.", address);
            return MPV_ERROR_LOADING_FAILED;
        }
        // A copy, so the download can run unlocked while BeginLoad clears the map.
        entry = it->second;
        limits = self._limits;
    }
    // The address's query may carry the server's access token.
    const auto shown = WithoutQuery(entry.Url);
    auto served = std::make_unique<Served>();
    const auto started = std::chrono::steady_clock::now();
    // libmpv calls Open through a C function pointer, so a failed fetch has to become an error
    // code here instead of leaving as an exception.
    try {
        served->Bytes = FetchFile(*self._http, entry.Url, entry.UserAgent, entry.Headers, limits,
                                  entry.Owner->Remaining, entry.Owner->Cancel.Token());
    } catch (const core::OperationCanceled&) {
        self._log->info("[MPV] The subtitle file {} was not fetched: its load ended.", shown);
        return MPV_ERROR_LOADING_FAILED;
    } catch (const std::exception& ex) {
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        self._log->error("[MPV] The subtitle file {} was refused after {:.1f} s: {}", shown, seconds, ex.what());
        return MPV_ERROR_LOADING_FAILED;
    }
    self._log->info("[MPV] Fetched the subtitle file {} ({} bytes).", shown, served->Bytes.size());
    // From here libmpv holds the buffer and hands it back through ServedClose; on the failure
    // paths above, the unique_ptr frees it.
    info->cookie = served.release();
    info->read_fn = ServedRead;
    info->seek_fn = ServedSeek;
    info->size_fn = ServedSize;
    info->close_fn = ServedClose;
    // The bytes are already in memory, so a read has nothing to wait for that would need
    // cancelling.
    info->cancel_fn = nullptr;
    return 0;
}

}  // namespace rz::mpv
