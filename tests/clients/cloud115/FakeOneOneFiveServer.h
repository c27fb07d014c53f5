#pragma once

// A 115 drive stand-in on 127.0.0.1 (random port): the open API's sign-in, token, user, listing,
// detail, download and play-history routes over a small drive held in memory, plus the media files
// its download addresses point to. Every request is recorded; a route can be replaced by a handler.
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rz::cloud115::test {

struct SeenRequest {
    std::string Method;
    std::string Path;
    std::vector<std::pair<std::string, std::string>> Query;  // in arrival order
    std::vector<std::pair<std::string, std::string>> Form;   // a form body, in order
    std::string ContentType, Authorization, UserAgent, Cookie;
    std::string QueryText;  // as sent, after '?'
    std::chrono::steady_clock::time_point At;

    std::string Value(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) const {
        for (const auto& [k, v] : pairs)
            if (k == key) return v;
        return {};
    }
    std::string Param(const std::string& key) const { return Value(Query, key); }
    std::string Field(const std::string& key) const { return Value(Form, key); }
};

struct FakeEntry {
    std::string Id, ParentId, Name;
    bool IsFolder = false;
    std::string PickCode;     // files
    std::int64_t Size = 0;
    std::string PlayLong;     // raw JSON of "play_long", e.g. "125" or "\"125\""
    std::string Media;        // bytes served at the download address
};

inline FakeEntry Folder(std::string id, std::string parent, std::string name) {
    FakeEntry e;
    e.Id = std::move(id);
    e.ParentId = std::move(parent);
    e.Name = std::move(name);
    e.IsFolder = true;
    return e;
}
inline FakeEntry File(std::string id, std::string parent, std::string name, std::int64_t size = 0,
                      std::string playLong = {}) {
    FakeEntry e;
    e.Id = std::move(id);
    e.ParentId = std::move(parent);
    e.Name = std::move(name);
    e.PickCode = "pc" + e.Id;
    e.Size = size;
    e.PlayLong = std::move(playLong);
    return e;
}

struct FakeReply {
    int Status = 200;
    std::string Body;
    // The connection ends after half the body, its length announced in full.
    bool CutShort = false;
};

class FakeOneOneFiveServer {
public:
    using Handler = std::function<FakeReply(const SeenRequest&)>;

    FakeOneOneFiveServer();
    ~FakeOneOneFiveServer();

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // ---- the drive
    void Add(FakeEntry entry);
    // Entries named "<prefix> 0001" ... in the folder (files without media).
    void AddMany(const std::string& folderId, const std::string& prefix, int count);

    // ---- sign-in script: the replies of the status route in order; the last one repeats.
    void ScriptStatus(std::vector<std::string> replies);
    std::string AccessToken = "access-1";
    std::string RefreshToken = "refresh-1";
    std::int64_t ExpiresIn = 7200;
    std::string Cookie = "UID=cookie-1";
    bool SendsCookie = true;  // the download route sets Cookie; the media routes ask for it
    std::string QrText = "https://qr.example/115?uid=uid-1";
    std::int64_t UserId = 3105;
    std::string UserName = "Ann";
    std::int64_t UsedBytes = 1536, TotalBytes = 2147483648;
    std::string VipLevel = "VIP";
    // The HTTP status of a reply that refuses the token (the drive itself answers 200 with its error).
    int RefusedStatus = 401;
    // Progress the drive remembers per pick code.
    std::map<std::string, int> Progress;

    // The drive forgets every access token it gave: only `nextToken` is taken from now on.
    void RevokeAccessTokens(const std::string& nextToken);

    // Replaces the route "METHOD /path".
    void Handle(const std::string& method, const std::string& path, Handler handler);

    std::vector<SeenRequest> Requests() const;
    std::vector<SeenRequest> Requests(const std::string& method, const std::string& path) const;

private:
    void Serve(const httplib::Request& request, httplib::Response& response);
    FakeReply Default(const SeenRequest& seen);
    bool Authorized(const SeenRequest& seen) const;

    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::map<std::string, Handler> _routes;
    std::vector<SeenRequest> _requests;
    std::vector<FakeEntry> _entries;
    std::vector<std::string> _status;
    std::size_t _statusIndex = 0;
    std::string _challenge;
    std::string _currentToken;
};

// {"state":true,"code":0,"message":"","data":<data>}
std::string Ok(const std::string& data);

}  // namespace rz::cloud115::test
