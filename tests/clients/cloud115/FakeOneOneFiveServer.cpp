/*
 * Answers the client's HTTP calls from a drive held in memory. Serve takes each GET and POST,
 * records it, then lets a replacement handler or Default build a FakeReply and turns that into the
 * response. Signing in is a small state machine: the device code route keeps the challenge, the
 * token route checks the verifier against it, and the token given out is then the one Authorized
 * accepts. Server threads and the test share the entries, routes and records under _mutex. Public
 * settings such as Cookie are also read outside it, so a test must change them while no request is
 * running.
 */
#include "FakeOneOneFiveServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "clients/cloud115/OneOneFiveClient.h"
#include "support/LoopbackServer.h"

namespace rz::cloud115::test {
namespace {

// Order and repeated keys are kept, which a map would lose. Empty parts are skipped and a key
// without '=' gets an empty value: "a=1&&b" gives a with 1 and b with nothing. The split is at the
// first '=', so a value may contain more of them.
std::vector<std::pair<std::string, std::string>> SplitPairs(const std::string& raw) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t start = 0;
    while (start < raw.size()) {
        auto end = raw.find('&', start);
        // The last pair has no '&' behind it; taking the end of the text puts start past the size
        // and ends the loop.
        if (end == std::string::npos) end = raw.size();
        std::string part = raw.substr(start, end - start);
        auto eq = part.find('=');
        if (!part.empty())
            out.emplace_back(httplib::detail::decode_url(part.substr(0, eq), true),
                             eq == std::string::npos ? "" : httplib::detail::decode_url(part.substr(eq + 1), true));
        start = end + 1;
    }
    return out;
}

// Escapes just the quote and the backslash, so names and tokens passed in must not contain control
// characters such as line breaks.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

// The data is pasted in as raw JSON: a string has to go through Quote first, and an empty argument
// would leave an envelope that cannot be read.
std::string Ok(const std::string& data) { return R"({"state":true,"code":0,"message":"","data":)" + data + "}"; }

FakeOneOneFiveServer::FakeOneOneFiveServer() {
    // By default the first poll finds the code scanned and later ones find it allowed, as the last
    // reply repeats.
    _status = {R"({"state":1,"code":0,"message":"","data":{"msg":"scanned","status":1,"version":""}})",
               R"({"state":1,"code":0,"message":"","data":{"msg":"allowed","status":2,"version":""}})"};
    auto serve = [this](const httplib::Request& q, httplib::Response& r) { Serve(q, r); };
    // The pattern matches every path, so a call to an unknown route is recorded as well and gets
    // its answer from Default.
    _server.Get(".*", serve);
    _server.Post(".*", serve);
    _server.set_read_timeout(5, 0);
    _server.set_write_timeout(5, 0);
    // Comes last because the server starts to take requests here; the routes and timeouts have to
    // be in place by then.
    _port = rz::test::StartLoopback(_server, _thread, "115");
}

FakeOneOneFiveServer::~FakeOneOneFiveServer() {
    // Stopping ends the listening loop so that the join can return. Without the join, the
    // std::thread destructor would end the process, and handlers could still use members that are
    // being destroyed.
    _server.stop();
    if (_thread.joinable()) _thread.join();
}

void FakeOneOneFiveServer::Add(FakeEntry entry) {
    std::lock_guard lock(_mutex);
    // Entries are listed in the order in which they were added.
    _entries.push_back(std::move(entry));
}

void FakeOneOneFiveServer::AddMany(const std::string& folderId, const std::string& prefix, int count) {
    std::lock_guard lock(_mutex);
    for (int i = 1; i <= count; ++i) {
        char name[32];
        // Four digits with leading zeros keep the order by name equal to the order by number.
        // Folder "10" with prefix "Ep" gives "Ep 0001" with id "10-1" and pick code "pc10-1".
        std::snprintf(name, sizeof(name), " %04d", i);
        FakeEntry entry;
        entry.Id = folderId + "-" + std::to_string(i);
        entry.ParentId = folderId;
        entry.Name = prefix + name;
        entry.PickCode = "pc" + entry.Id;
        // Pushed directly, because Add would lock the mutex that this method already holds.
        _entries.push_back(std::move(entry));
    }
}

void FakeOneOneFiveServer::ScriptStatus(std::vector<std::string> replies) {
    std::lock_guard lock(_mutex);
    _status = std::move(replies);
    // A new script starts from its first reply, however many polls came before. An empty script
    // makes the route answer with a bare null.
    _statusIndex = 0;
}

void FakeOneOneFiveServer::Handle(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(_mutex);
    // The key is the method, a space and the path without its query; a second handler for the same
    // route takes the place of the first.
    _routes[method + " " + path] = std::move(handler);
}

std::vector<SeenRequest> FakeOneOneFiveServer::Requests() const {
    std::lock_guard lock(_mutex);
    // Returns a copy made under the lock, so the test can go through it while the server records
    // more requests.
    return _requests;
}

std::vector<SeenRequest> FakeOneOneFiveServer::Requests(const std::string& method, const std::string& path) const {
    std::lock_guard lock(_mutex);
    std::vector<SeenRequest> out;
    for (const auto& r : _requests)
        if (r.Method == method && r.Path == path) out.push_back(r);
    return out;
}

void FakeOneOneFiveServer::Serve(const httplib::Request& request, httplib::Response& response) {
    SeenRequest seen;
    seen.At = std::chrono::steady_clock::now();
    seen.Method = request.method;
    seen.Path = request.path;
    // The query is cut from the raw target to keep the escapes as they were sent; tests compare
    // strings such as "cid=12%2034%26x" with it.
    auto question = request.target.find('?');
    if (question != std::string::npos) seen.QueryText = request.target.substr(question + 1);
    seen.Query = SplitPairs(seen.QueryText);
    seen.ContentType = request.get_header_value("Content-Type");
    // Compares the start of the header alone, so a charset behind the type does no harm. Bodies of
    // other types leave Form empty.
    if (seen.ContentType.rfind("application/x-www-form-urlencoded", 0) == 0) seen.Form = SplitPairs(request.body);
    seen.Authorization = request.get_header_value("Authorization");
    seen.UserAgent = request.get_header_value("User-Agent");
    seen.Cookie = request.get_header_value("Cookie");

    Handler handler;
    {
        std::lock_guard lock(_mutex);
        _requests.push_back(seen);
        auto it = _routes.find(seen.Method + " " + seen.Path);
        // The handler is copied so that it can run after the lock is released. Default locks the
        // mutex itself, and a handler may call Requests(); both would block if it were still held.
        if (it != _routes.end()) handler = it->second;
    }
    FakeReply reply = handler ? handler(seen) : Default(seen);
    response.status = reply.Status;
    bool media = seen.Path.rfind("/media/", 0) == 0;
    if (reply.CutShort) {
        // The provider runs after this method has returned, so the body is kept alive by shared
        // ownership. For a body of 10 bytes the header announces 10, 5 are sent, and the client
        // sees the connection end early.
        auto body = std::make_shared<std::string>(std::move(reply.Body));
        response.set_content_provider(body->size(), "application/json; charset=utf-8",
                                      [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          if (offset == 0) sink.write(body->data(), body->size() / 2);
                                          return false;  // the server drops the connection here
                                      });
    } else if (!reply.Body.empty())
        response.set_content(reply.Body, media ? "video/x-matroska" : "application/json; charset=utf-8");
    // Depends on the path alone, so replies from a replacement handler carry the cookie too.
    if (seen.Path == "/open/ufile/downurl" && SendsCookie) response.set_header("Set-Cookie", Cookie + "; path=/; HttpOnly");
}

void FakeOneOneFiveServer::RevokeAccessTokens(const std::string& nextToken) {
    std::lock_guard lock(_mutex);
    // Both must change: AccessToken is what the token routes hand out, _currentToken is what
    // requests are checked against. A later refresh builds on the new token.
    AccessToken = nextToken;
    _currentToken = nextToken;
}

// Called from Default with the mutex already held, so it must not lock. The header has to match in
// full, and an empty token refuses every request.
bool FakeOneOneFiveServer::Authorized(const SeenRequest& seen) const {
    // Before any sign-in or refresh, the token a stored configuration would hold.
    const auto& token = _currentToken.empty() ? AccessToken : _currentToken;
    return !token.empty() && seen.Authorization == "Bearer " + token;
}

// Holds the lock for the whole reply. The order of the routes matters: sign-in, refresh and media
// come before the token check, the drive's own routes after it.
FakeReply FakeOneOneFiveServer::Default(const SeenRequest& seen) {
    std::lock_guard lock(_mutex);
    const std::string route = seen.Method + " " + seen.Path;
    const FakeReply refused{RefusedStatus, R"({"state":false,"code":40140125,"message":"access token invalid","data":null})"};
    auto tokens = [this] {
        // The token handed out becomes the one that is accepted, which makes earlier ones invalid.
        _currentToken = AccessToken;
        return FakeReply{200, Ok(R"({"access_token":)" + Quote(AccessToken) + R"(,"refresh_token":)" +
                                 Quote(RefreshToken) + R"(,"expires_in":)" + std::to_string(ExpiresIn) + "}")};
    };
    if (route == "POST /open/authDeviceCode") {
        _challenge = seen.Field("code_challenge");
        return {200, Ok(R"({"uid":"uid-1","time":1700000000,"qrcode":)" + Quote(QrText) + R"(,"sign":"sign-1"})")};
    }
    if (route == "GET /get/status/") {
        // Must come before the next line, where size() - 1 would wrap around for an empty script.
        if (_status.empty()) return {200, "null"};
        // With two replies the polls use the indexes 0, 1, 1 and so on.
        std::string reply = _status[std::min(_statusIndex, _status.size() - 1)];
        ++_statusIndex;
        return {200, reply};
    }
    if (route == "POST /open/deviceCodeToToken") {
        // Fails when no device code was asked for, or when the verifier does not hash to the
        // stored challenge. Like the drive's other errors it arrives with HTTP status 200.
        if (_challenge.empty() || PkceChallengeOf(seen.Field("code_verifier")) != _challenge)
            return {200, R"({"state":false,"code":40140110,"message":"code verifier mismatch","data":null})"};
        return tokens();
    }
    if (route == "POST /open/refreshToken") {
        if (seen.Field("refresh_token") != RefreshToken)
            return {200, R"({"state":false,"code":40140116,"message":"refresh token invalid","data":null})"};
        // Both tokens change with every refresh: "refresh-1" becomes "refresh-1r", so using the
        // old one again is refused.
        AccessToken += "r";
        RefreshToken += "r";
        return tokens();
    }
    if (seen.Path.rfind("/media/", 0) == 0) {
        for (const auto& e : _entries)
            if ("/media/" + e.PickCode == seen.Path) {
                // Media addresses ask for the cookie from the download route in place of the
                // bearer token.
                if (SendsCookie && seen.Cookie != Cookie) return {403, ""};
                return {200, e.Media};
            }
        return {404, ""};
    }
    if (!Authorized(seen)) return refused;
    if (route == "GET /open/user/info") {
        return {200, Ok(R"({"user_id":)" + std::to_string(UserId) + R"(,"user_name":)" + Quote(UserName) +
                        R"(,"user_face_m":"","rt_space_info":{"all_total":{"size":)" + std::to_string(TotalBytes) +
                        R"(},"all_use":{"size":)" + std::to_string(UsedBytes) + R"(}},"vip_info":{"level_name":)" +
                        Quote(VipLevel) + "}}")};
    }
    auto itemJson = [](const FakeEntry& e) {
        // The kind is written as text, "0" for a folder and "1" for a file. Pick codes are given
        // for files alone.
        std::string json = R"({"fid":)" + Quote(e.Id) + R"(,"pid":)" + Quote(e.ParentId) + R"(,"fc":)" +
                           Quote(e.IsFolder ? "0" : "1") + R"(,"fn":)" + Quote(e.Name) + R"(,"fs":)" +
                           std::to_string(e.Size);
        if (!e.IsFolder) json += R"(,"pc":)" + Quote(e.PickCode) + R"(,"isv":1)";
        // Inserted without quoting, so a test decides whether the duration arrives as a number or
        // as text.
        if (!e.PlayLong.empty()) json += R"(,"play_long":)" + e.PlayLong;
        return json + "}";
    };
    if (route == "GET /open/ufile/files") {
        // A listing without cid means the root folder.
        std::string cid = seen.Param("cid").empty() ? "0" : seen.Param("cid");
        std::vector<const FakeEntry*> inFolder;
        for (const auto& e : _entries)
            if (e.ParentId == cid) inFolder.push_back(&e);
        // Both values have to be in the query, since std::stoul throws on empty text.
        std::size_t offset = std::stoul(seen.Param("offset")), limit = std::stoul(seen.Param("limit"));
        std::string data;
        for (std::size_t i = offset; i < inFolder.size() && i < offset + limit; ++i)
            data += (data.empty() ? "" : ",") + itemJson(*inFolder[i]);
        // The count covers the whole folder, not the page: with 1105 entries and offset 1100 the
        // page has 5 items and the count stays 1105.
        return {200, R"({"state":true,"code":0,"message":"","count":)" + std::to_string(inFolder.size()) +
                         R"(,"data":[)" + data + "]}"};
    }
    if (route == "GET /open/folder/get_info") {
        const FakeEntry* found = nullptr;
        for (const auto& e : _entries)
            if (e.Id == seen.Param("file_id")) found = &e;
        if (!found) return {200, R"({"state":false,"code":1,"message":"not found","data":[]})"};
        std::vector<const FakeEntry*> chain;
        // Climbs from the entry to the root and puts each parent in front, so the chain runs from
        // the top down. A file in 11, which lies in 10, gives 10, 11. An unknown parent ends the
        // climb; parents must not form a circle, or it would not end.
        for (std::string parent = found->ParentId; parent != "0";) {
            const FakeEntry* p = nullptr;
            for (const auto& e : _entries)
                if (e.Id == parent) p = &e;
            if (!p) break;
            chain.insert(chain.begin(), p);
            parent = p->ParentId;
        }
        std::string paths = R"({"file_id":"0","file_name":"root"})";
        for (const auto* p : chain) paths += R"(,{"file_id":)" + Quote(p->Id) + R"(,"file_name":)" + Quote(p->Name) + "}";
        return {200, Ok(R"({"file_id":)" + Quote(found->Id) + R"(,"file_name":)" + Quote(found->Name) +
                        R"(,"pick_code":)" + Quote(found->PickCode) + R"(,"paths":[)" + paths + "]}")};
    }
    if (route == "POST /open/ufile/downurl") {
        for (const auto& e : _entries)
            if (!e.IsFolder && e.PickCode == seen.Field("pick_code"))
                return {200, Ok("{" + Quote(e.Id) + R"(:{"file_name":)" + Quote(e.Name) + R"(,"url":{"url":)" +
                                Quote(Url() + "/media/" + e.PickCode) + "}}}")};
        // An unknown pick code, or that of a folder, gives a successful reply with an empty array
        // where a hit gives an object keyed by file id.
        return {200, Ok("[]")};
    }
    if (route == "GET /open/video/history") {
        auto it = Progress.find(seen.Param("pick_code"));
        if (it == Progress.end()) return {200, Ok("null")};
        return {200, Ok(R"({"time":)" + std::to_string(it->second) + "}")};
    }
    if (route == "POST /open/video/history") {
        // Stored for the GET route above, so a test can read back what it recorded. The time must
        // be a number, as std::stoi throws otherwise.
        Progress[seen.Field("pick_code")] = std::stoi(seen.Field("time"));
        return {200, Ok("[]")};
    }
    return {404, ""};
}

}  // namespace rz::cloud115::test
