#pragma once

#include <mpv/stream_cb.h>
#include <spdlog/logger.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rz::core {
class HttpClient;
class CancelToken;
}  // namespace rz::core

namespace rz::mpv {

// Bounds of the remote subtitle files the program fetches for libmpv.
struct MpvSubtitleLimits {
    std::size_t MaxFileBytes = 32 * 1024 * 1024;
    // What all the subtitle files of one load may pull together, refused ones included.
    std::size_t MaxLoadBytes = 128 * 1024 * 1024;
    std::chrono::milliseconds TotalTimeout{60000};
    std::chrono::seconds LowSpeedTime{20};
};

// libmpv reads an external subtitle file whole, however long its server goes on sending. Remote
// (http, https) subtitle addresses are therefore handed to libmpv as "rzsub://<number>/<file name>"
// (the name keeps its extension, libmpv's format hint); opening one fetches the original address
// here, within MpvSubtitleLimits, with the user agent and header fields of the load, and serves the
// bytes. A refused file fails to open: that subtitle alone is missing.
class MpvSubtitleFetcher {
public:
    static constexpr const char* kScheme = "rzsub";

    explicit MpvSubtitleFetcher(std::shared_ptr<spdlog::logger> log);
    ~MpvSubtitleFetcher();
    MpvSubtitleFetcher(const MpvSubtitleFetcher&) = delete;
    MpvSubtitleFetcher& operator=(const MpvSubtitleFetcher&) = delete;

    // A new load: the fetches of the one before are cancelled and its addresses forgotten; the
    // load's budget starts full. The user agent is kept from the load before when none is given, as
    // libmpv keeps it; the fields are this load's only, as the player gives them to this file only.
    void BeginLoad(const std::string& userAgent,
                   const std::optional<std::vector<std::pair<std::string, std::string>>>& headers);
    // Cancels every fetch (the client is going away).
    void CancelAll();

    void SetLimits(const MpvSubtitleLimits& limits);
    MpvSubtitleLimits Limits() const;

    // The address libmpv is given for a subtitle file of the current load: remote ones rewritten,
    // fetched with the load's fields and `extra` (the sign-in of the file's origin).
    std::string Route(const std::string& address, const std::vector<std::pair<std::string, std::string>>& extra = {});
    static bool IsRouted(const std::string& address);
    // Whether the address is one the program fetches itself (http, https).
    static bool IsRemote(const std::string& address);
    // The address's file name (its extension kept) reduced to letters, digits, '.', '-' and '_'.
    static std::string FileNameOf(const std::string& address);

    // libmpv's open callback; user_data is the fetcher, which must outlive the handle.
    static int Open(void* userData, char* uri, mpv_stream_cb_info* info);

    // A client made for these fetches: redirects followed as libmpv follows them.
    static std::shared_ptr<core::HttpClient> CreateHttpClient();
    // The bytes of one remote file within the limits; each byte received is taken from `budget`
    // (shared by the files of a load). Throws with the reason it was refused, OperationCanceled
    // when the token is cancelled. An empty user agent sends libmpv's own.
    static std::string FetchFile(const core::HttpClient& http, const std::string& url, const std::string& userAgent,
                                 const std::vector<std::pair<std::string, std::string>>& headers,
                                 const MpvSubtitleLimits& limits, std::atomic<std::int64_t>& budget,
                                 const core::CancelToken& token);

private:
    struct Load;
    struct Entry {
        std::string Url;
        std::string UserAgent;
        std::vector<std::pair<std::string, std::string>> Headers;
        std::shared_ptr<Load> Owner;
    };
    std::shared_ptr<spdlog::logger> _log;
    mutable std::mutex _mutex;
    std::shared_ptr<core::HttpClient> _http;
    MpvSubtitleLimits _limits;
    std::shared_ptr<Load> _load;
    std::string _userAgent;
    std::vector<std::pair<std::string, std::string>> _headers;
    std::map<std::uint64_t, Entry> _entries;
    std::uint64_t _lastId = 0;
};

}  // namespace rz::mpv
