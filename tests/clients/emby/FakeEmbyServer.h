#pragma once

// A fake Emby server on 127.0.0.1 that serves canned answers and records every request.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "support/LoopbackServer.h"

namespace rz::emby::test {

struct RecordedRequest {
    std::string Method;
    std::string Target;  // path and query as sent
    std::string Body;
    httplib::Headers Headers;

    std::string Header(const std::string& name) const {
        auto it = Headers.find(name);
        return it == Headers.end() ? std::string() : it->second;
    }
    bool HasHeader(const std::string& name) const { return Headers.count(name) > 0; }
};

class FakeEmbyServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    FakeEmbyServer() {
        auto dispatch = [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res); };
        _server.Get(".*", dispatch);
        _server.Post(".*", dispatch);
        _server.Delete(".*", dispatch);
        _server.set_read_timeout(5, 0);
        _server.set_write_timeout(5, 0);
        _port = rz::test::StartLoopback(_server, _thread, "Emby");
    }
    ~FakeEmbyServer() {
        _server.stop();
        _thread.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // Answers METHOD path (exact, without query) with the handler.
    void On(const std::string& method, const std::string& path, Handler handler) {
        std::lock_guard lock(_mutex);
        _handlers[method + " " + path] = std::move(handler);
    }
    void OnJson(const std::string& method, const std::string& path, std::string json, int status = 200) {
        On(method, path, [json, status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(json, "application/json");
        });
    }

    std::vector<RecordedRequest> Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    std::vector<RecordedRequest> RequestsTo(const std::string& path) const {
        std::vector<RecordedRequest> out;
        for (auto& r : Requests())
            if (r.Target.substr(0, r.Target.find('?')) == path) out.push_back(r);
        return out;
    }
    RecordedRequest Last() const {
        std::lock_guard lock(_mutex);
        return _requests.empty() ? RecordedRequest{} : _requests.back();
    }

private:
    void Dispatch(const httplib::Request& req, httplib::Response& res) {
        Handler handler;
        {
            std::lock_guard lock(_mutex);
            _requests.push_back({req.method, req.target, req.body, req.headers});
            auto it = _handlers.find(req.method + " " + req.path);
            if (it != _handlers.end()) handler = it->second;
        }
        if (handler)
            handler(req, res);
        else
            res.status = 404;
    }

    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::map<std::string, Handler> _handlers;
    std::vector<RecordedRequest> _requests;
};

}  // namespace rz::emby::test
