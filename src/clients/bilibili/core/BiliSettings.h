#pragma once

#include <cstdint>
#include <string>

namespace rz::bilibili {

// What every request reads afresh: the hosts, the application key and its signing secret, and the
// client identity the gRPC metadata headers carry. The service issues none of these to us, so they
// are settings; the defaults leave the hosts and keys empty.
struct BiliClientSettings {
    std::string ApiHost;       // REST requests of the main API, e.g. "https://api.example"
    std::string PassportHost;  // TV QR sign-in and token refresh
    std::string GrpcHost;      // gRPC calls
    std::string AppKey;
    std::string AppSecret;

    // Device identity.
    std::int32_t AppId = 1;
    std::int32_t Build = 0;
    std::string Buvid;
    std::string MobiApp;
    std::string Platform;
    std::string Channel;
    std::string Brand;
    std::string Model;
    std::string OsVersion;
    std::string Language = "zh";
    std::string Region = "CN";
    std::int32_t NetworkType = 1;  // WIFI
    std::string NetworkOid;
    std::string FawkesEnv = "prod";
};

}  // namespace rz::bilibili
