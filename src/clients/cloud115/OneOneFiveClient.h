#pragma once

// The client of the 115 drive's open API: device-code sign-in by QR with PKCE, tokens, the user,
// folder listings, item details, download addresses and play progress. Calls block until the reply
// is read and may come from any thread (the client locks its own state). A reply with an error status
// throws core::HttpException; a reply whose envelope reports a failure ("state" false or a "code" other
// than 0) throws OneOneFiveApiError; a reply that does not read throws json::JsonError; a reply without
// the expected data throws std::runtime_error with the texts below.

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "clients/cloud115/OneOneFiveRecords.h"
#include "core/CancelToken.h"
#include "core/HttpClient.h"

namespace rz::cloud115 {

// A reply of the drive that reports a failure in its envelope, with the drive's code and message.
class OneOneFiveApiError : public std::runtime_error {
public:
    OneOneFiveApiError(std::int64_t code, const std::string& message);
    std::int64_t Code() const { return _code; }
    // The drive refused the access or refresh token (its 401401xx codes): signing in again or a
    // refresh may help, asking again does not.
    bool IsTokenRefused() const;

private:
    std::int64_t _code;
};

// Whether `error` says the drive refused the token: an API error of the token codes or HTTP 401.
bool IsTokenRefused(const std::exception& error);

struct OneOneFiveClientOptions {
    // Base address of the open API, e.g. "https://api.example"; trailing '/' are dropped.
    std::string BaseUrl;
    // The application's client id of the open platform, sent with the device-code request.
    std::string ClientId;
    core::HttpApiLimits Limits;
};

// A PKCE pair: a random verifier of 64 unreserved characters and its challenge, the standard Base64
// of the verifier's SHA-256 digest.
struct PkcePair {
    std::string Verifier;
    std::string Challenge;
};
PkcePair MakePkcePair();
std::string PkceChallengeOf(const std::string& verifier);

// The listing order and window of GetFileList.
struct FileListQuery {
    std::optional<std::string> FolderId;  // none or empty: the drive's root
    std::int32_t Limit = 1100;
    std::int32_t Offset = 0;
    std::string Order;  // left out when empty
    bool Ascending = false;
};

class OneOneFiveClient {
public:
    explicit OneOneFiveClient(OneOneFiveClientOptions options, std::shared_ptr<core::HttpClient> http = nullptr);
    ~OneOneFiveClient();
    OneOneFiveClient(const OneOneFiveClient&) = delete;
    OneOneFiveClient& operator=(const OneOneFiveClient&) = delete;

    const std::string& BaseUrl() const { return _options.BaseUrl; }
    const std::string& ClientId() const { return _options.ClientId; }

    // Bearer token of every request; empty removes the Authorization header.
    void SetAccessToken(const std::string& token);
    bool HasAccessToken() const;
    // Added to the User-Agent header; ignored when empty.
    void SetUserAgent(const std::string& value);
    std::string UserAgent() const;
    // The first Set-Cookie value of the last response that had one, up to its first ';'; none before.
    std::optional<std::string> Cookie() const;

    // ---- Sign-in
    // Makes a new PKCE verifier and asks for a device code (POST /open/authDeviceCode).
    DeviceCodeResponse LoadAuthDeviceCode(const core::CancelToken& cancel = {});
    // GET /get/status/?uid=&time=&sign=
    QrCodeStatusReply GetQrCodeStatus(const std::string& uid, std::int64_t time, const std::string& sign,
                                      const core::CancelToken& cancel = {});
    // POST /open/deviceCodeToToken with the uid and the kept verifier; takes the new access token.
    AccessTokenResponse GetAccessToken(const std::string& uid, const core::CancelToken& cancel = {});
    // POST /open/refreshToken; takes the new access token (a reply without data removes it and throws).
    AccessTokenResponse RefreshAccessToken(const std::string& refreshToken, const core::CancelToken& cancel = {});
    // The verifier of the last device code, for tests.
    std::optional<std::string> CodeVerifier() const;

    // ---- Account and files
    // GET /open/user/info
    UserResponse GetUserInformation(const core::CancelToken& cancel = {});
    // GET /open/ufile/files
    FileListResponse GetFileList(const FileListQuery& query, const core::CancelToken& cancel = {});
    // GET /open/folder/get_info?file_id=
    StorageItemDetailResponse GetStorageItemDetail(const std::string& fileId, const core::CancelToken& cancel = {});
    // POST /open/ufile/downurl; the first entry's address, none when the reply holds none.
    std::optional<DownloadUrl> GetDownloadUrl(const std::string& pickCode, const core::CancelToken& cancel = {});
    // GET /open/video/history?pick_code=; none when the drive keeps no progress.
    std::optional<PlayProgressResponse> GetFilePlayProgress(const std::string& pickCode,
                                                            const core::CancelToken& cancel = {});
    // POST /open/video/history
    void RecordProgress(const std::string& pickCode, std::int64_t seconds, bool watchEnd,
                        const core::CancelToken& cancel = {});

private:
    core::HttpRequest NewRequest(const char* method, const std::string& pathAndQuery) const;
    core::HttpResponse Send(core::HttpRequest request, const core::CancelToken& cancel);
    Envelope SendForEnvelope(core::HttpRequest request, const core::CancelToken& cancel);

    OneOneFiveClientOptions _options;
    std::shared_ptr<core::HttpClient> _http;
    mutable std::mutex _mutex;
    std::string _accessToken;
    std::string _userAgent;
    std::optional<std::string> _cookie;
    std::optional<std::string> _verifier;
};

}  // namespace rz::cloud115
