#pragma once

// A fake Trakt API on 127.0.0.1: scripted replies per request, a bearer-token check on the user's
// requests, and a record of every request.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "clients/trakt/TraktService.h"
#include "support/LoopbackServer.h"

namespace rz::trakt::test {

struct FakeReply {
    int Status = 200;
    std::string Body;
    httplib::Headers Headers;
};

struct SeenRequest {
    std::string Method;
    std::string Target;  // path and query as sent
    std::string Body;
    httplib::Headers Headers;

    std::string Header(const std::string& name) const {
        auto it = Headers.find(name);
        return it == Headers.end() ? std::string("<none>") : it->second;
    }
};

class FakeTraktServer {
public:
    FakeTraktServer() {
        auto serve = [this](const httplib::Request& q, httplib::Response& r) { Serve(q, r); };
        _server.Get(".*", serve);
        _server.Post(".*", serve);
        _server.set_read_timeout(5, 0);
        _server.set_write_timeout(5, 0);
        _port = rz::test::StartLoopback(_server, _thread, "Trakt");
    }
    ~FakeTraktServer() {
        Release();
        _server.stop();
        _thread.join();
    }
    FakeTraktServer(const FakeTraktServer&) = delete;
    FakeTraktServer& operator=(const FakeTraktServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // Replies to METHOD target (path with its query, exact) in turn; the last one repeats.
    void Script(const std::string& method, const std::string& target, std::vector<FakeReply> replies) {
        std::lock_guard lock(_mutex);
        _scripts[method + " " + target] = std::deque<FakeReply>(replies.begin(), replies.end());
    }
    void Json(const std::string& method, const std::string& target, std::string body, int status = 200) {
        Script(method, target, {FakeReply{status, std::move(body), {}}});
    }
    // Holds the replies to METHOD target (exact) until Release(), at most 10 s.
    void Hold(const std::string& method, const std::string& target) {
        std::lock_guard lock(_mutex);
        _held.insert(method + " " + target);
    }
    void Release() {
        {
            std::lock_guard lock(_mutex);
            _held.clear();
        }
        _released.notify_all();
    }
    // Requests outside /oauth/ need "Authorization: Bearer <token>", else 401.
    void RequireToken(std::string token) {
        std::lock_guard lock(_mutex);
        _token = std::move(token);
    }

    std::vector<SeenRequest> Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    std::vector<SeenRequest> RequestsTo(const std::string& method, const std::string& path) const {
        std::vector<SeenRequest> out;
        for (auto& r : Requests())
            if (r.Method == method && r.Target.substr(0, r.Target.find('?')) == path) out.push_back(r);
        return out;
    }
    std::vector<std::string> Targets() const {
        std::vector<std::string> out;
        for (auto& r : Requests()) out.push_back(r.Method + " " + r.Target);
        return out;
    }

private:
    void Serve(const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(_mutex);
        _requests.push_back({request.method, request.target, request.body, request.headers});
        const auto key = request.method + " " + request.target;
        _released.wait_for(lock, std::chrono::seconds(10), [&] { return _held.count(key) == 0; });
        if (request.path.rfind("/oauth/", 0) != 0 && !_token.empty()) {
            auto it = request.headers.find("Authorization");
            if (it == request.headers.end() || it->second != "Bearer " + _token) {
                response.status = 401;
                return;
            }
        }
        auto script = _scripts.find(request.method + " " + request.target);
        if (script == _scripts.end() || script->second.empty()) {
            response.status = 404;
            return;
        }
        auto reply = script->second.front();
        if (script->second.size() > 1) script->second.pop_front();
        response.status = reply.Status;
        for (const auto& [name, value] : reply.Headers) response.set_header(name, value);
        if (!reply.Body.empty()) response.set_content(reply.Body, "application/json");
    }

    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::map<std::string, std::deque<FakeReply>> _scripts;
    std::string _token;
    std::vector<SeenRequest> _requests;
    std::set<std::string> _held;
    std::condition_variable _released;
};

// A token store in memory.
class MemoryTokenStore : public ITraktTokenStore {
public:
    TraktTokens Load() override {
        std::lock_guard lock(_mutex);
        return _tokens;
    }
    void Save(const TraktTokens& tokens) override {
        std::lock_guard lock(_mutex);
        _tokens = tokens;
    }
    void Clear() override {
        std::lock_guard lock(_mutex);
        _tokens = {};
    }

private:
    std::mutex _mutex;
    TraktTokens _tokens;
};

}  // namespace rz::trakt::test
