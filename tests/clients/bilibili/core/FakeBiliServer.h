#pragma once

// A fake Bilibili server on 127.0.0.1: REST envelopes and framed gRPC replies, every request recorded.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakeEmbyServer.h"
#include "clients/bilibili/core/BiliHttpClient.h"
#include "clients/bilibili/core/BiliServices.h"

namespace rz::bilibili::test {

class FakeBiliServer : public emby::test::FakeEmbyServer {
public:
    // Answers a gRPC method with the framed message (a generated message, from the wire library).
    template <class M>
    void OnGrpc(const std::string& method, const M& reply) {
        OnGrpcBytes(method, reply.SerializeAsString());
    }
    // Answers a gRPC method with the framed message bytes.
    void OnGrpcBytes(const std::string& method, const std::string& message) {
        const std::string body = BiliHttpClient::Frame(message);
        On("POST", "/" + method, [body](const httplib::Request&, httplib::Response& res) {
            res.status = 200;
            res.set_header("grpc-status", "0");
            res.set_content(body, "application/grpc");
        });
    }
    void OnGrpcStatus(const std::string& method, int status) {
        On("POST", "/" + method, [status](const httplib::Request&, httplib::Response& res) { res.status = status; });
    }
    // The request message of a recorded gRPC call.
    template <class M>
    static M Decode(const emby::test::RecordedRequest& request) {
        M message;
        if (request.Body.size() < 5 || !message.ParseFromString(request.Body.substr(5))) throw std::runtime_error("bad frame");
        return message;
    }
};

inline BiliClientSettings TestSettings(const std::string& url) {
    BiliClientSettings s;
    s.ApiHost = s.PassportHost = s.GrpcHost = url;
    s.AppKey = "testkey";
    s.AppSecret = "testsecret";
    s.Build = 7000;
    s.Buvid = "XYbuvid";
    s.MobiApp = "testapp";
    s.Platform = "linux";
    s.Channel = "rz";
    return s;
}

// The comments of one segment as the service reads them.
inline std::vector<DanmakuInformation> ReadSegment(IDanmakuService& service, const std::string& aid, const std::string& cid,
                                                   std::int32_t segment) {
    std::vector<DanmakuInformation> read;
    service.ReadSegmentDanmakus(
        aid, cid, segment, [&] { read.clear(); }, [&](DanmakuInformation&& d) { read.push_back(std::move(d)); }, {});
    return read;
}

}  // namespace rz::bilibili::test
