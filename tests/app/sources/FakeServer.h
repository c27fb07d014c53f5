/*
 * Answers GET and POST requests on a loopback port from a table keyed by method and path, and
 * keeps a copy of each one for the test to inspect. Both methods lead to one dispatcher, which
 * records the request first, then looks up the handler and falls back to 404. The test thread
 * fills the table and reads the records while httplib's threads serve, so one mutex guards both.
 */
#pragma once

// An HTTP server on 127.0.0.1 (random port) that answers routes from a table and records requests.
#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackServer.h"

namespace rz::app::test {

struct SeenRequest {
    std::string Method, Path, Query, Body;
    httplib::Headers Headers;
    // httplib compares header names without regard to case. An absent header and an empty one both
    // give an empty string.
    std::string Header(const std::string& name) const {
        auto it = Headers.find(name);
        return it == Headers.end() ? std::string() : it->second;
    }
};

class FakeServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    FakeServer() {
        auto dispatch = [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res); };
        _server.Get(".*", dispatch);
        _server.Post(".*", dispatch);
        _server.set_read_timeout(5, 0);
        _server.set_write_timeout(5, 0);
        _port = rz::test::StartLoopback(_server, _thread, "source");
    }
    // stop() makes the listening call return; without it join() would wait forever, and a thread
    // left unjoined would end the process.
    ~FakeServer() {
        _server.stop();
        _thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // "METHOD /path" (no query) answered by the handler.
    void On(const std::string& method, const std::string& path, Handler handler) {
        // Registering the same method and path again replaces the earlier handler, even while the
        // server is running.
        std::lock_guard lock(_mutex);
        _routes[method + " " + path] = std::move(handler);
    }
    void OnJson(const std::string& method, const std::string& path, std::string json, int status = 200) {
        On(method, path, [json, status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(json, "application/json");
        });
    }
    // Serves a file with range support.
    void OnFile(const std::string& path, std::string content) {
        // The handler sets the whole body; httplib itself cuts out the part a Range header asks
        // for.
        On("GET", path, [content](const httplib::Request&, httplib::Response& res) {
            res.set_content(content, "video/x-matroska");
        });
    }
    std::vector<SeenRequest> Requests(const std::string& method, const std::string& path) const {
        std::lock_guard lock(_mutex);
        std::vector<SeenRequest> out;
        for (const auto& r : _seen)
            if (r.Method == method && r.Path == path) out.push_back(r);
        return out;
    }
    std::size_t Count() const {
        std::lock_guard lock(_mutex);
        return _seen.size();
    }

private:
    void Dispatch(const httplib::Request& req, httplib::Response& res) {
        // The handler is copied under the lock and called after it is released, so a slow one does
        // not block other requests and it may itself call On or Requests.
        Handler handler;
        {
            std::lock_guard lock(_mutex);
            std::string query;
            // httplib has already decoded the parameters, so the recorded query is decoded text
            // and can differ from the one sent.
            for (const auto& [k, v] : req.params) query += (query.empty() ? "" : "&") + k + "=" + v;
            _seen.push_back({req.method, req.path, query, req.body, req.headers});
            auto it = _routes.find(req.method + " " + req.path);
            if (it != _routes.end()) handler = it->second;
        }
        if (handler)
            handler(req, res);
        else
            res.status = 404;
    }

    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::map<std::string, Handler> _routes;
    std::vector<SeenRequest> _seen;
};

}  // namespace rz::app::test
