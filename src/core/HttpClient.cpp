/*
 * Sends HTTP requests through libcurl and blocks the caller until the answer is in. Impl::Send
 * checks the request, then runs Perform once for each hop and follows redirects itself, so that it
 * can change the method and drop header fields in between. Perform borrows a Transfer from the
 * pool, drives it in a loop and gathers the answer through OnHeader and OnWrite, which report back
 * through a HopContext. An exception from the caller's sink is kept there and rethrown once
 * libcurl has returned. A cancel reaches a waiting transfer through WakeState.
 */
#include "core/HttpClient.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>

#include "core/Text.h"

namespace rz::core {

namespace {

using Clock = std::chrono::steady_clock;

void EnsureCurlGlobal() {
    static std::once_flag once;
    // The result is kept, so after a failed initialisation every later call throws as well instead
    // of trying again.
    static CURLcode result = CURLE_OK;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (result != CURLE_OK)
        throw std::runtime_error(fmt::format("libcurl initialisation failed: {}", curl_easy_strerror(result)));
}

// The text of a status or header line without the spaces and tabs around it and its line end.
std::string_view TrimHeaderText(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// RFC 9110 token: method names and header field names.
bool IsToken(std::string_view s) {
    // Needed because all_of is true for an empty range.
    if (s.empty()) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        // std::isalnum is undefined for negative values, which a plain char above 127 can be.
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) return true;
        return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    });
}

// A line break would end the field early and begin a new line of the request; a NUL would cut off
// the C string handed to libcurl.
bool IsHeaderValue(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

bool HasHeader(const HttpHeaders& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return EqualsIgnoreCaseAscii(h.first, name); });
}

// Runs before anything is sent and throws std::invalid_argument, not HttpException. The messages
// name the header field but leave its value out.
void ValidateRequest(const HttpRequest& request) {
    if (!IsToken(request.Method)) throw std::invalid_argument("Invalid HTTP method name.");
    for (const auto& [name, value] : request.Headers) {
        if (!IsToken(name)) throw std::invalid_argument(fmt::format("Invalid HTTP header name '{}'.", name));
        if (!IsHeaderValue(value))
            throw std::invalid_argument(fmt::format("Invalid value for HTTP header '{}'.", name));
    }
    if (request.ContentType && !IsHeaderValue(*request.ContentType))
        throw std::invalid_argument("Invalid HTTP content type.");
}

// A parsed absolute http(s) URL.
struct ParsedUrl {
    std::string Full;
    std::string Scheme;
    std::string Host;
    std::string Port;  // effective port, default filled in
    bool ExplicitPort = false;

    // host[:port] as written, for messages (the path and query may carry secrets).
    std::string Display() const { return ExplicitPort ? Host + ":" + Port : Host; }
    // Port holds the scheme's default when none was written, so an https URL with port 443 spelled
    // out and one without it have the same origin.
    bool SameOrigin(const ParsedUrl& other) const {
        return EqualsIgnoreCaseAscii(Scheme, other.Scheme) && EqualsIgnoreCaseAscii(Host, other.Host) &&
               Port == other.Port;
    }
};

// Owns the URL handle. It is null when the allocation failed, which ParseUrl checks before using
// it.
struct CurlUrlHandle {
    CURLU* Handle = curl_url();
    ~CurlUrlHandle() { curl_url_cleanup(Handle); }

    std::optional<std::string> Get(CURLUPart part, unsigned flags = 0) const {
        char* text = nullptr;
        // libcurl allocates the text, so it is copied and then released with curl_free. A part the
        // URL does not have comes back as nullopt.
        if (curl_url_get(Handle, part, &text, flags) != CURLUE_OK || !text) return std::nullopt;
        std::string result(text);
        curl_free(text);
        return result;
    }
};

// Parses `url`, relative to `base` when given. Throws HttpException without echoing the URL.
ParsedUrl ParseUrl(const std::string& url, const ParsedUrl* base) {
    CurlUrlHandle u;
    if (!u.Handle) throw std::bad_alloc();
    // With the base set first, the second curl_url_set resolves a relative location against it:
    // base path /a/b and location "c" give /a/c.
    if (base && curl_url_set(u.Handle, CURLUPART_URL, base->Full.c_str(), 0) != CURLUE_OK)
        throw HttpException(fmt::format("Invalid redirect from {}.", base->Display()));
    if (curl_url_set(u.Handle, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        throw HttpException(base ? fmt::format("Invalid redirect location from {}.", base->Display())
                                 : std::string("Invalid request URL."));
    }
    ParsedUrl parsed;
    parsed.Scheme = ToLowerAscii(u.Get(CURLUPART_SCHEME).value_or(""));
    parsed.Host = u.Get(CURLUPART_HOST).value_or("");
    // Checked for redirect targets too, since a Location may name any scheme.
    if (parsed.Scheme != "http" && parsed.Scheme != "https") {
        throw HttpException(base ? fmt::format("Redirect from {} to an unsupported scheme '{}'.", base->Display(),
                                               parsed.Scheme)
                                 : fmt::format("Unsupported URL scheme '{}'.", parsed.Scheme));
    }
    auto explicitPort = u.Get(CURLUPART_PORT);
    parsed.ExplicitPort = explicitPort.has_value();
    // The first query reports only a port written in the URL; the flag in the second one makes
    // libcurl fill in the scheme's default.
    parsed.Port = explicitPort ? *explicitPort : u.Get(CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("");
    // Relative locations resolve against the base; an absolute request URL is kept as written.
    parsed.Full = base ? u.Get(CURLUPART_URL).value_or(url) : url;
    return parsed;
}

// The header fields a followed redirect hands to another origin: how to answer, never who asks.
// A field of a service's own (X-Emby-Authorization, trakt-api-key, a signature) may carry a
// credential under any name, so every field not named here stays with its origin.
bool TravelsAcrossOrigins(std::string_view name) {
    // Authorization, Cookie and Host are not in the list, so they are dropped as well when the
    // origin changes.
    static constexpr std::string_view kept[] = {
        "Accept", "Accept-Encoding", "Accept-Language",   "Cache-Control", "Connection", "Content-Type",
        "Depth",  "If-Match",        "If-Modified-Since", "If-None-Match", "If-Range",   "If-Unmodified-Since",
        "Pragma", "Range",           "Referer",           "User-Agent"};
    return std::any_of(std::begin(kept), std::end(kept),
                       [&](std::string_view k) { return EqualsIgnoreCaseAscii(k, name); });
}

// Other 3xx answers, such as 304, go back to the caller unchanged.
bool IsRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Whether the method sends a body even when it is empty (Content-Length: 0).
bool MethodHasBody(const std::string& method) {
    return method == HttpMethod::Post || method == HttpMethod::Put || method == HttpMethod::Patch;
}

// Signals a running transfer of one Send call; outlives it through the token's callback.
struct WakeState {
    std::mutex Mutex;
    // Guarded by Mutex and set only while Perform has a transfer under way; while it is null, the
    // cancel callback does nothing.
    CURLM* Multi = nullptr;
};

// The two handles stay paired for life, because the multi handle holds the connections that reuse
// depends on. Copies are plain pointers that own nothing; Impl::Destroy frees the handles.
struct Transfer {
    CURL* Easy = nullptr;
    CURLM* Multi = nullptr;
};

// State shared with libcurl's callbacks during one request.
struct HopContext {
    HttpResponse* Response = nullptr;
    const std::function<void(std::string_view)>* Sink = nullptr;
    const std::function<bool(const HttpResponse&)>* SinkFor = nullptr;
    // Whether this response's body goes to the sink; decided at its first byte.
    bool Sinking = false;
    // Whether Send will follow a redirect; OnWrite needs this to know that a redirect's body can
    // be dropped.
    bool Follow = false;
    CURL* Easy = nullptr;
    // Empty until the first body bytes arrive, then fixed for the rest of the response.
    std::optional<bool> Discard;
    std::exception_ptr Error;
    std::optional<std::size_t> MaxSize;
    std::size_t HeaderBytes = 0;
    // Tells a stop at the size limit from other failures, as libcurl reports only a write error
    // for it.
    bool TooLarge = false;
};

// libcurl passes one complete header line per call. Returning anything other than the full size
// aborts the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<HopContext*>(user);
    const size_t total = size * count;
    // Not reset at a new status line, so the header fields of interim 1xx answers count towards
    // the limit too.
    ctx->HeaderBytes += total;
    if (ctx->MaxSize && ctx->HeaderBytes > *ctx->MaxSize) {
        ctx->TooLarge = true;
        return 0;
    }
    std::string_view line(data, total);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    auto& response = *ctx->Response;
    if (line.substr(0, 5) == "HTTP/") {
        // A new status line (after 1xx): start over.
        response.Headers.clear();
        response.ReasonPhrase.clear();
        auto first = line.find(' ');
        // The phrase starts after the second space: "HTTP/1.1 404 Not Found" gives "Not Found".
        // Without a second space it stays empty.
        auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
        if (second != std::string_view::npos)
            response.ReasonPhrase = std::string(TrimHeaderText(line.substr(second + 1)));
        return total;
    }
    if (line.empty()) return total;
    // A line that starts with white space continues the previous field: "X: a" followed by "  b"
    // gives the value "a b".
    if ((line.front() == ' ' || line.front() == '\t') && !response.Headers.empty()) {
        auto& value = response.Headers.back().second;
        value += ' ';
        value += TrimHeaderText(line);
        return total;
    }
    auto colon = line.find(':');
    // A line without a colon is skipped, but reported as taken so that the transfer goes on.
    if (colon == std::string_view::npos) return total;
    response.Headers.emplace_back(std::string(TrimHeaderText(line.substr(0, colon))),
                                  std::string(TrimHeaderText(line.substr(colon + 1))));
    return total;
}

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<HopContext*>(user);
    const size_t total = size * count;
    // Decided once, at the first body bytes, when the status and header fields are already known.
    // A response without a body never gets here, so BodySinkFor is not asked about it.
    if (!ctx->Discard) {
        // The body of a redirect we are about to follow is of no use to anyone.
        long status = 0;
        curl_easy_getinfo(ctx->Easy, CURLINFO_RESPONSE_CODE, &status);
        ctx->Discard = ctx->Follow && IsRedirectStatus(static_cast<int>(status)) &&
                       ctx->Response->Header("Location").has_value();
        ctx->Sinking = !*ctx->Discard && ctx->Sink && *ctx->Sink;
        if (ctx->Sinking && ctx->SinkFor && *ctx->SinkFor) {
            // Perform fills in the status only after the transfer, so it is set early here for
            // BodySinkFor to read.
            ctx->Response->StatusCode = static_cast<int>(status);
            try {
                // On false the body is collected in Response->Body instead, for example to keep an
                // error text out of a download.
                ctx->Sinking = (*ctx->SinkFor)(*ctx->Response);
            } catch (...) {
                // An exception must not pass through libcurl's C code. It is stored, and the 0
                // returned makes libcurl abort.
                ctx->Error = std::current_exception();
                return 0;
            }
        }
    }
    if (*ctx->Discard) return total;
    // Bytes given to the sink are not counted against MaxSize; that limit covers only header
    // fields and a collected body.
    if (ctx->Sinking) {
        try {
            (*ctx->Sink)(std::string_view(data, total));
        } catch (...) {
            ctx->Error = std::current_exception();
            return 0;
        }
        return total;
    }
    // Compares with the room left, and the min keeps the unsigned subtraction from wrapping. With
    // a limit of 100 and 90 bytes held, 10 are left, so a block of 20 is refused whole.
    if (ctx->MaxSize && total > *ctx->MaxSize - std::min(*ctx->MaxSize, ctx->Response->Body.size())) {
        ctx->TooLarge = true;
        return 0;
    }
    ctx->Response->Body.append(data, total);
    return total;
}

template <typename T>
void SetOpt(CURL* easy, CURLoption option, T value) {
    // curl_easy_setopt is variadic and does not convert its argument, so callers must pass exactly
    // the type the option expects, hence 1L and the casts to long and curl_off_t.
    CURLcode rc = curl_easy_setopt(easy, option, value);
    if (rc != CURLE_OK)
        throw std::runtime_error(fmt::format("libcurl option {} failed: {}", static_cast<int>(option),
                                             curl_easy_strerror(rc)));
}

}  // namespace

// Returns the first match when a field is repeated; HeaderValues gives all of them in the order
// received.
std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : Headers)
        if (EqualsIgnoreCaseAscii(key, name)) return value;
    return std::nullopt;
}

std::vector<std::string> HttpResponse::HeaderValues(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : Headers)
        if (EqualsIgnoreCaseAscii(key, name)) values.push_back(value);
    return values;
}

// Returns the response itself so that calls can be chained; otherwise the exception carries the
// status code.
const HttpResponse& HttpResponse::EnsureSuccess() const {
    if (!IsSuccessStatusCode()) {
        auto text = ReasonPhrase.empty() ? std::to_string(StatusCode)
                                         : fmt::format("{} ({})", StatusCode, ReasonPhrase);
        throw HttpException(fmt::format("Response status code does not indicate success: {}.", text), false,
                            StatusCode);
    }
    return *this;
}

struct HttpClient::Impl {
    HttpClientOptions Options;
    CURLSH* Share = nullptr;
    // One mutex for each kind of shared data, indexed by the curl_lock_data value that libcurl
    // passes to Lock and Unlock.
    std::array<std::mutex, CURL_LOCK_DATA_LAST> Locks;
    std::mutex PoolMutex;
    std::vector<Transfer> Pool;
    // Limits the idle transfers that are kept, not the number of requests running at once.
    static constexpr size_t MaxPooled = 16;

    explicit Impl(HttpClientOptions options) : Options(std::move(options)) {
        EnsureCurlGlobal();
        Share = curl_share_init();
        if (!Share) throw std::bad_alloc();
        curl_share_setopt(Share, CURLSHOPT_LOCKFUNC, &Impl::Lock);
        curl_share_setopt(Share, CURLSHOPT_UNLOCKFUNC, &Impl::Unlock);
        // The callbacks get this pointer back, so the Impl must stay at its address for as long as
        // the share exists.
        curl_share_setopt(Share, CURLSHOPT_USERDATA, this);
        // Not the connection cache: libcurl does not support sharing connections between concurrent
        // threads (its shared cache is not safe there, whatever the locks). Each pooled transfer's
        // multi handle keeps the connections it opened, and the next request that takes the
        // transfer from the pool reuses them.
        curl_share_setopt(Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }

    ~Impl() {
        // Pooled easy handles stay attached to the share even after a reset, and libcurl refuses
        // to free a share still in use, so they go first. A transfer in use is not in the pool, so
        // no Send may be running here.
        for (auto& t : Pool) Destroy(t);
        curl_share_cleanup(Share);
    }

    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<Impl*>(user)->Locks[static_cast<size_t>(data)].lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* user) {
        static_cast<Impl*>(user)->Locks[static_cast<size_t>(data)].unlock();
    }

    // Accepts a half-made pair, as Acquire passes when one handle could not be created. The easy
    // handle must already be removed from the multi handle.
    static void Destroy(Transfer& t) {
        if (t.Multi) curl_multi_cleanup(t.Multi);
        if (t.Easy) curl_easy_cleanup(t.Easy);
    }

    Transfer Acquire() {
        {
            std::lock_guard lock(PoolMutex);
            if (!Pool.empty()) {
                // Takes the transfer released last, whose connections are the most likely to be
                // still open.
                Transfer t = Pool.back();
                Pool.pop_back();
                return t;
            }
        }
        Transfer t{curl_easy_init(), curl_multi_init()};
        if (!t.Easy || !t.Multi) {
            Destroy(t);
            throw std::bad_alloc();
        }
        return t;
    }

    void Release(Transfer t) {
        // Clears the options, which still point into the finished request's buffers, before
        // another thread can take the transfer. The open connections stay with the multi handle.
        curl_easy_reset(t.Easy);
        std::lock_guard lock(PoolMutex);
        if (Pool.size() < MaxPooled) {
            Pool.push_back(t);
            return;
        }
        Destroy(t);
    }

    HttpResponse Send(HttpRequest request, const CancelToken& token);
    HttpResponse Perform(const HttpRequest& request, const ParsedUrl& url, bool follow,
                         std::optional<Clock::time_point> deadline, WakeState& wake, const CancelToken& token);
};

HttpResponse HttpClient::Impl::Send(HttpRequest request, const CancelToken& token) {
    ValidateRequest(request);
    token.ThrowIfCancellationRequested();

    auto wake = std::make_shared<WakeState>();
    // The mutex keeps Perform from giving the multi handle back during the wakeup. A cancel that
    // finds it null is noticed by the token check in Perform's loop.
    auto cancelRegistration = token.OnCancel([wake] {
        std::lock_guard lock(wake->Mutex);
        if (wake->Multi) curl_multi_wakeup(wake->Multi);
    });

    const bool follow = request.FollowRedirects.value_or(Options.FollowRedirects);
    std::optional<Clock::time_point> deadline;
    // One deadline covers all hops: with a total of 30 seconds, a first hop of 12 leaves 18 for
    // the rest.
    if (auto total = request.TotalTimeout ? request.TotalTimeout : Options.TotalTimeout) deadline = Clock::now() + *total;

    const ParsedUrl original = ParseUrl(request.Url, nullptr);
    ParsedUrl current = original;
    for (int redirects = 0;; ++redirects) {
        HttpResponse response = Perform(request, current, follow, deadline, *wake, token);
        if (!follow || !IsRedirectStatus(response.StatusCode)) return response;
        auto location = response.Header("Location");
        if (!location) return response;
        // With MaxRedirects at 5, five redirects are followed and the sixth throws, so at most six
        // requests go out.
        if (redirects >= Options.MaxRedirects)
            throw HttpException(fmt::format("Too many redirects (more than {}) starting at {}.", Options.MaxRedirects,
                                            original.Display()));
        ParsedUrl next = ParseUrl(*location, &current);

        const int status = response.StatusCode;
        // 303 turns everything but HEAD into GET; 301 and 302 do so only for POST. A PUT answered
        // with 302 is repeated as PUT with its body, and 307 and 308 keep the method in any case.
        const bool toGet = (status == 303 && request.Method != HttpMethod::Head) ||
                           ((status == 301 || status == 302) && request.Method == HttpMethod::Post);
        if (toGet) {
            request.Method = HttpMethod::Get;
            request.Body.clear();
            request.ContentType.reset();
            // The fields that describe the body must go along with it.
            std::erase_if(request.Headers,
                          [](const auto& h) { return StartsWithIgnoreCaseAscii(h.first, "Content-"); });
        }
        // Compared with the first URL, not the previous hop. Fields removed here are not restored
        // if a later redirect leads back to the first origin.
        if (!next.SameOrigin(original)) {
            // A 307 or 308 sends the body again: a sign-in's password goes nowhere else, and not
            // in the clear.
            const bool upgrade = EqualsIgnoreCaseAscii(next.Host, original.Host) && original.Scheme == "http" &&
                                 next.Scheme == "https";
            if (request.SensitiveBody && !request.Body.empty() && !upgrade)
                throw HttpException(fmt::format("Redirect from {} to {} would send the request body to another origin.",
                                                current.Display(), next.Display()));
            // Also applies to a move from http to https on the same host: the body may go along
            // there, but the fields not on the list are dropped.
            std::erase_if(request.Headers, [](const auto& h) { return !TravelsAcrossOrigins(h.first); });
        }
        current = std::move(next);
    }
}

HttpResponse HttpClient::Impl::Perform(const HttpRequest& request, const ParsedUrl& url, bool follow,
                                       std::optional<Clock::time_point> deadline, WakeState& wake,
                                       const CancelToken& token) {
    std::optional<std::chrono::milliseconds> remaining;
    if (deadline) {
        remaining = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
        // Checked before libcurl is involved, since a timeout of 0 would mean no limit to it.
        if (remaining->count() <= 0)
            throw HttpException(fmt::format("HTTP request to {} timed out.", url.Display()), true);
    }

    HttpResponse response;
    response.FinalUrl = url.Full;
    HopContext ctx;
    ctx.Response = &response;
    ctx.Sink = &request.BodySink;
    ctx.SinkFor = &request.BodySinkFor;
    ctx.Follow = follow;
    ctx.MaxSize = request.MaxBodySize ? request.MaxBodySize : Options.MaxBodySize;

    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
    auto addHeader = [&](const std::string& line) {
        curl_slist* next = curl_slist_append(headers.get(), line.c_str());
        if (!next) throw std::bad_alloc();
        // Appending to a list returns the same head pointer, so ownership is released first; a
        // plain reset would free the list it is about to hold. If appending fails, the old list is
        // still owned and gets freed.
        headers.release();
        headers.reset(next);
    };

    const bool isHead = request.Method == HttpMethod::Head;
    // HEAD never sends a body, even if one is given. POST, PUT and PATCH always do, and any other
    // method does when Body is not empty.
    const bool hasBody = !isHead && (!request.Body.empty() || MethodHasBody(request.Method));
    if (hasBody) {
        if (request.ContentType)
            addHeader("Content-Type: " + *request.ContentType);
        else if (!HasHeader(request.Headers, "Content-Type"))
            addHeader("Content-Type:");  // libcurl would add a form type of its own
    }
    // "Name;" is libcurl's way to send a field with an empty value; "Name:" would remove the field
    // instead.
    for (const auto& [name, value] : request.Headers)
        addHeader(value.empty() ? name + ";" : name + ": " + value);
    // No default headers of libcurl's own.
    if (!HasHeader(request.Headers, "Accept")) addHeader("Accept:");
    // Keeps libcurl from adding "Expect: 100-continue" and waiting for the server's consent before
    // it sends a larger body.
    if (!HasHeader(request.Headers, "Expect")) addHeader("Expect:");

    Transfer transfer = Acquire();
    CURL* easy = transfer.Easy;
    ctx.Easy = easy;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    bool added = false;
    // Declared after the header list, the context and the error buffer, so it is destroyed before
    // them and the handle is detached and reset while they still exist. It runs on every way out,
    // exceptions included.
    struct Cleanup {
        Impl& Self;
        Transfer T;
        WakeState& Wake;
        bool& Added;
        ~Cleanup() {
            {
                std::lock_guard lock(Wake.Mutex);
                // Must come before the release, so that a late cancel cannot wake a multi handle
                // that another request has taken over.
                Wake.Multi = nullptr;
            }
            if (Added) curl_multi_remove_handle(T.Multi, T.Easy);
            Self.Release(T);
        }
    } cleanup{*this, transfer, wake, added};

    SetOpt(easy, CURLOPT_SHARE, Share);
    // Keeps libcurl from using signals for timeouts, which does not work in a program with several
    // threads.
    SetOpt(easy, CURLOPT_NOSIGNAL, 1L);
    SetOpt(easy, CURLOPT_URL, url.Full.c_str());
    SetOpt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Send follows redirects itself; libcurl would apply its own rules for methods and header
    // fields.
    SetOpt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // libcurl unpacks the body before OnWrite sees it, so the size limit and the sink work on
    // decoded bytes, while Content-Length and Content-Encoding still describe the encoded ones.
    SetOpt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    // Keeps a proxy's answer to CONNECT out of OnHeader, which would otherwise record it as part
    // of the response.
    SetOpt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    SetOpt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    SetOpt(easy, CURLOPT_CONNECTTIMEOUT_MS,
           static_cast<long>(request.ConnectTimeout.value_or(Options.ConnectTimeout).count()));
    const auto lowSpeedTime = request.LowSpeedTime.value_or(Options.LowSpeedTime);
    // A zero in either setting turns the check for stalled transfers off. When it does strike,
    // libcurl reports a timeout.
    if (lowSpeedTime.count() > 0 && Options.LowSpeedLimit > 0) {
        SetOpt(easy, CURLOPT_LOW_SPEED_LIMIT, Options.LowSpeedLimit);
        SetOpt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(lowSpeedTime.count()));
    }
    if (remaining) SetOpt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(1, remaining->count())));
    if (Options.UserAgent) SetOpt(easy, CURLOPT_USERAGENT, Options.UserAgent->c_str());
    SetOpt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    SetOpt(easy, CURLOPT_HEADERDATA, &ctx);
    SetOpt(easy, CURLOPT_WRITEFUNCTION, &OnWrite);
    SetOpt(easy, CURLOPT_WRITEDATA, &ctx);

    if (isHead) {
        SetOpt(easy, CURLOPT_NOBODY, 1L);
    } else if (hasBody) {
        // The explicit size lets a body contain NUL bytes and makes an empty one go out with
        // length 0.
        SetOpt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
        // libcurl keeps only the pointer, so request.Body must stay unchanged until the transfer
        // ends.
        SetOpt(easy, CURLOPT_POSTFIELDS, request.Body.data());
        // POSTFIELDS has already selected POST; this replaces just the method name on the request
        // line.
        if (request.Method != HttpMethod::Post) SetOpt(easy, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
    } else if (request.Method == HttpMethod::Get) {
        SetOpt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        SetOpt(easy, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
    }
    // The list is not copied either; headers has to outlive the transfer.
    SetOpt(easy, CURLOPT_HTTPHEADER, headers.get());

    {
        std::lock_guard lock(wake.Mutex);
        wake.Multi = transfer.Multi;
    }
    if (curl_multi_add_handle(transfer.Multi, easy) != CURLM_OK)
        throw std::runtime_error("libcurl could not start the transfer.");
    // From here on Cleanup must remove the easy handle from the multi handle before it goes back
    // to the pool.
    added = true;

    int running = 1;
    while (true) {
        token.ThrowIfCancellationRequested();
        CURLMcode mc = curl_multi_perform(transfer.Multi, &running);
        if (mc != CURLM_OK)
            throw HttpException(fmt::format("HTTP request to {} failed: {}", url.Display(), curl_multi_strerror(mc)));
        if (!running) break;
        // Sleeps until there is network activity, a wakeup or one second has passed. A wakeup sent
        // before the poll begins is not lost: the poll then returns at once and the loop sees the
        // cancel.
        mc = curl_multi_poll(transfer.Multi, nullptr, 0, 1000, nullptr);
        if (mc != CURLM_OK)
            throw HttpException(fmt::format("HTTP request to {} failed: {}", url.Display(), curl_multi_strerror(mc)));
    }
    // A cancel that came while the last perform took the answer in wins: the caller has moved on,
    // and an error status it would see now is not its failure.
    token.ThrowIfCancellationRequested();

    CURLcode result = CURLE_OK;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(transfer.Multi, &queued)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) result = msg->data.result;
    }
    // The sink's exception and the size limit come before the libcurl result, because both show up
    // there only as a write error that would hide the cause.
    if (ctx.Error) std::rethrow_exception(ctx.Error);
    if (ctx.TooLarge)
        throw HttpException(fmt::format("The reply from {} is larger than the limit of {} bytes.", url.Display(),
                                        *ctx.MaxSize),
                            false, std::nullopt, true);
    if (result != CURLE_OK) {
        // The buffer holds the more specific message when libcurl wrote one; otherwise the general
        // text for the code is used.
        const std::string detail = errorBuffer[0] ? std::string(errorBuffer) : curl_easy_strerror(result);
        // Covers the total, connect and low-speed limits alike, since libcurl has a single code
        // for them.
        const bool timeout = result == CURLE_OPERATION_TIMEDOUT;
        throw HttpException(
            fmt::format("HTTP request to {} {}: {}", url.Display(), timeout ? "timed out" : "failed", detail),
            timeout);
    }

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    response.StatusCode = static_cast<int>(status);
    return response;
}

HttpClient::HttpClient(HttpClientOptions options) : _impl(std::make_unique<Impl>(std::move(options))) {}
// Defined here, where Impl is a complete type, as the unique_ptr needs in order to delete it.
HttpClient::~HttpClient() = default;

std::shared_ptr<HttpClient> HttpClient::Create(HttpClientOptions options) {
    return std::make_shared<HttpClient>(std::move(options));
}

// The reference is valid only as long as the client exists.
const HttpClientOptions& HttpClient::Options() const noexcept { return _impl->Options; }

// Calls may overlap on several threads: each takes a transfer of its own, and the pool and the
// shared caches are behind mutexes.
HttpResponse HttpClient::Send(HttpRequest request, const CancelToken& token) const {
    return _impl->Send(std::move(request), token);
}

}  // namespace rz::core
