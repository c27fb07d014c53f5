#include "clients/cloud115/OneOneFiveClient.h"

#include "core/Text.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/Base64.h"
#include "core/Url.h"
#include "core/json/Reader.h"

namespace rz::cloud115 {
namespace {

constexpr const char* kForm = "application/x-www-form-urlencoded";

// Pairs joined as "k=v&k=v", values escaped.
class Pairs {
public:
    Pairs& Add(std::string_view key, std::string_view value) {
        if (!_text.empty()) _text += '&';
        _text += key;
        _text += '=';
        _text += core::EscapeDataString(value);
        return *this;
    }
    const std::string& Text() const { return _text; }

private:
    std::string _text;
};

template <class T>
std::optional<T> DataOf(const Envelope& envelope) {
    if (envelope.Data.IsNull()) return std::nullopt;
    return json::Read<std::optional<T>>(envelope.Data.Json());
}

// The value of the first member of a JSON object's text; none for an empty object or another value.
std::optional<std::string> FirstMemberValue(const std::string& objectText) {
    json::Reader reader(objectText, json::AppContract);
    if (reader.Peek() != json::Reader::Token::Object || !reader.BeginObject()) return std::nullopt;
    std::string scratch;
    reader.Key(scratch);
    return std::string(reader.CaptureValue());
}

// The envelope's "state" as the drive writes it: true/false, 1/0, or either as text.
bool StateSaysFailed(const json::Any& state) {
    if (state.IsNull() || !state.IsJson()) return false;
    const auto text = core::Trim(state.Json());
    return text == "false" || text == "0" || text == "\"0\"" || text == "\"false\"";
}

// Throws the failure an envelope reports: "state" false, or without a state a code other than 0.
void CheckEnvelope(const Envelope& envelope) {
    const bool failed = envelope.State.IsNull() || !envelope.State.IsJson() ? envelope.Code != 0
                                                                             : StateSaysFailed(envelope.State);
    if (failed) throw OneOneFiveApiError(envelope.Code, envelope.Message.value_or(""));
}

struct DownloadEntry {
    std::optional<DownloadUrl> Url;
};

}  // namespace
}  // namespace rz::cloud115

RZ_RECORD(rz::cloud115::DownloadEntry, RZ_FIELD_AS(Url, "url"))

namespace rz::cloud115 {

std::string PkceChallengeOf(const std::string& verifier) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(verifier.data(), verifier.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 digest failed");
    return core::Base64Encode(std::string_view(reinterpret_cast<const char*>(digest.data()), length));
}

OneOneFiveApiError::OneOneFiveApiError(std::int64_t code, const std::string& message)
    : std::runtime_error("The 115 drive refused the request (code " + std::to_string(code) + "): " + message),
      _code(code) {}

bool OneOneFiveApiError::IsTokenRefused() const { return _code / 100 == 401401; }

bool IsTokenRefused(const std::exception& error) {
    if (const auto* api = dynamic_cast<const OneOneFiveApiError*>(&error)) return api->IsTokenRefused();
    if (const auto* http = dynamic_cast<const core::HttpException*>(&error)) return http->StatusCode() == 401;
    return false;
}

PkcePair MakePkcePair() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    std::array<unsigned char, 64> random{};
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1)
        throw std::runtime_error("No random bytes for the code verifier.");
    PkcePair pair;
    for (unsigned char b : random) pair.Verifier += kAlphabet[b % (sizeof(kAlphabet) - 1)];
    pair.Challenge = PkceChallengeOf(pair.Verifier);
    return pair;
}

OneOneFiveClient::OneOneFiveClient(OneOneFiveClientOptions options, std::shared_ptr<core::HttpClient> http)
    : _options(std::move(options)), _http(http ? std::move(http) : core::HttpClient::Create()) {
    _options.BaseUrl = std::string(core::Trim(_options.BaseUrl));
    while (!_options.BaseUrl.empty() && _options.BaseUrl.back() == '/') _options.BaseUrl.pop_back();
}

OneOneFiveClient::~OneOneFiveClient() = default;

void OneOneFiveClient::SetAccessToken(const std::string& token) {
    std::lock_guard lock(_mutex);
    _accessToken = token;
}

bool OneOneFiveClient::HasAccessToken() const {
    std::lock_guard lock(_mutex);
    return !_accessToken.empty();
}

void OneOneFiveClient::SetUserAgent(const std::string& value) {
    if (value.empty()) return;
    std::lock_guard lock(_mutex);
    if (!_userAgent.empty()) _userAgent += ' ';
    _userAgent += value;
}

std::string OneOneFiveClient::UserAgent() const {
    std::lock_guard lock(_mutex);
    return _userAgent;
}

std::optional<std::string> OneOneFiveClient::Cookie() const {
    std::lock_guard lock(_mutex);
    return _cookie;
}

std::optional<std::string> OneOneFiveClient::CodeVerifier() const {
    std::lock_guard lock(_mutex);
    return _verifier;
}

core::HttpRequest OneOneFiveClient::NewRequest(const char* method, const std::string& pathAndQuery) const {
    if (_options.BaseUrl.empty()) throw std::runtime_error("The 115 API address is not set.");
    core::HttpRequest request;
    request.Method = method;
    request.Url = _options.BaseUrl + pathAndQuery;
    request.TotalTimeout = _options.Limits.TotalTimeout;
    request.MaxBodySize = _options.Limits.MaxBodySize;
    request.FollowRedirects = false;
    std::lock_guard lock(_mutex);
    if (!_accessToken.empty()) request.AddHeader("Authorization", "Bearer " + _accessToken);
    if (!_userAgent.empty()) request.AddHeader("User-Agent", _userAgent);
    request.AddHeader("Accept", "application/json");
    return request;
}

core::HttpResponse OneOneFiveClient::Send(core::HttpRequest request, const core::CancelToken& cancel) {
    auto response = _http->Send(std::move(request), cancel);
    auto cookies = response.HeaderValues("Set-Cookie");
    if (!cookies.empty()) {
        const auto& first = cookies.front();
        std::lock_guard lock(_mutex);
        _cookie = first.substr(0, first.find(';'));
    }
    response.EnsureSuccess();
    return response;
}

Envelope OneOneFiveClient::SendForEnvelope(core::HttpRequest request, const core::CancelToken& cancel) {
    auto response = Send(std::move(request), cancel);
    auto envelope = json::Read<std::optional<Envelope>>(response.Body).value_or(Envelope{});
    CheckEnvelope(envelope);
    return envelope;
}

DeviceCodeResponse OneOneFiveClient::LoadAuthDeviceCode(const core::CancelToken& cancel) {
    auto pkce = MakePkcePair();
    {
        std::lock_guard lock(_mutex);
        _verifier = pkce.Verifier;
    }
    Pairs form;
    form.Add("client_id", _options.ClientId).Add("code_challenge", pkce.Challenge).Add("code_challenge_method", "sha256");
    auto request = NewRequest(core::HttpMethod::Post, "/open/authDeviceCode");
    request.Body = form.Text();
    request.ContentType = kForm;
    auto data = DataOf<DeviceCodeResponse>(SendForEnvelope(std::move(request), cancel));
    if (!data) throw std::runtime_error("Device code response data is null.");
    return *data;
}

QrCodeStatusReply OneOneFiveClient::GetQrCodeStatus(const std::string& uid, std::int64_t time, const std::string& sign,
                                                    const core::CancelToken& cancel) {
    Pairs query;
    query.Add("uid", uid).Add("time", std::to_string(time)).Add("sign", sign);
    auto response = Send(NewRequest(core::HttpMethod::Get, "/get/status/?" + query.Text()), cancel);
    auto reply = json::Read<std::optional<QrCodeStatusReply>>(response.Body);
    if (!reply) throw std::runtime_error("QR code status response is null.");
    return *reply;
}

AccessTokenResponse OneOneFiveClient::GetAccessToken(const std::string& uid, const core::CancelToken& cancel) {
    auto verifier = CodeVerifier();
    if (!verifier) throw std::runtime_error("Code verifier is not generated. Call LoadAuthDeviceCodeAsync first.");
    Pairs form;
    form.Add("uid", uid).Add("code_verifier", *verifier);
    auto request = NewRequest(core::HttpMethod::Post, "/open/deviceCodeToToken");
    request.Body = form.Text();
    request.ContentType = kForm;
    auto data = DataOf<AccessTokenResponse>(SendForEnvelope(std::move(request), cancel));
    if (!data) throw std::runtime_error("Access token response data is null.");
    SetAccessToken(data->AccessToken.value_or(""));
    return *data;
}

AccessTokenResponse OneOneFiveClient::RefreshAccessToken(const std::string& refreshToken,
                                                         const core::CancelToken& cancel) {
    Pairs form;
    form.Add("refresh_token", refreshToken);
    auto request = NewRequest(core::HttpMethod::Post, "/open/refreshToken");
    request.Body = form.Text();
    request.ContentType = kForm;
    std::optional<AccessTokenResponse> data;
    try {
        data = DataOf<AccessTokenResponse>(SendForEnvelope(std::move(request), cancel));
    } catch (const OneOneFiveApiError&) {
        SetAccessToken("");
        throw;
    }
    SetAccessToken(data ? data->AccessToken.value_or("") : std::string());
    if (!data) throw std::runtime_error("Refresh token response data is null.");
    return *data;
}

UserResponse OneOneFiveClient::GetUserInformation(const core::CancelToken& cancel) {
    auto data = DataOf<UserResponse>(SendForEnvelope(NewRequest(core::HttpMethod::Get, "/open/user/info"), cancel));
    if (!data) throw std::runtime_error("Failed to get user information");
    return *data;
}

FileListResponse OneOneFiveClient::GetFileList(const FileListQuery& query, const core::CancelToken& cancel) {
    Pairs pairs;
    pairs.Add("type", "4")
        .Add("limit", std::to_string(query.Limit))
        .Add("offset", std::to_string(query.Offset))
        .Add("asc", query.Ascending ? "1" : "0");
    if (!query.Order.empty()) pairs.Add("o", query.Order);
    pairs.Add("stdir", "1").Add("star", "0").Add("show_dir", "1");
    if (query.FolderId && !query.FolderId->empty()) pairs.Add("cid", *query.FolderId);
    auto response = Send(NewRequest(core::HttpMethod::Get, "/open/ufile/files?" + pairs.Text()), cancel);
    if (auto envelope = json::Read<std::optional<Envelope>>(response.Body)) CheckEnvelope(*envelope);
    auto list = json::Read<std::optional<FileListResponse>>(response.Body);
    if (!list) throw std::runtime_error("Failed to get file list");
    return *list;
}

StorageItemDetailResponse OneOneFiveClient::GetStorageItemDetail(const std::string& fileId,
                                                                 const core::CancelToken& cancel) {
    auto request = NewRequest(core::HttpMethod::Get, "/open/folder/get_info?file_id=" + core::EscapeDataString(fileId));
    auto data = DataOf<StorageItemDetailResponse>(SendForEnvelope(std::move(request), cancel));
    if (!data) throw std::runtime_error("Failed to get storage item detail");
    return *data;
}

std::optional<DownloadUrl> OneOneFiveClient::GetDownloadUrl(const std::string& pickCode,
                                                            const core::CancelToken& cancel) {
    Pairs form;
    form.Add("pick_code", pickCode);
    auto request = NewRequest(core::HttpMethod::Post, "/open/ufile/downurl");
    request.Body = form.Text();
    request.ContentType = kForm;
    auto envelope = SendForEnvelope(std::move(request), cancel);
    if (envelope.Data.IsNull()) return std::nullopt;
    auto first = FirstMemberValue(envelope.Data.Json());
    if (!first) return std::nullopt;
    auto entry = json::Read<std::optional<DownloadEntry>>(*first);
    if (!entry) return std::nullopt;
    return entry->Url;
}

std::optional<PlayProgressResponse> OneOneFiveClient::GetFilePlayProgress(const std::string& pickCode,
                                                                          const core::CancelToken& cancel) {
    auto request = NewRequest(core::HttpMethod::Get, "/open/video/history?pick_code=" + core::EscapeDataString(pickCode));
    return DataOf<PlayProgressResponse>(SendForEnvelope(std::move(request), cancel));
}

void OneOneFiveClient::RecordProgress(const std::string& pickCode, std::int64_t seconds, bool watchEnd,
                                      const core::CancelToken& cancel) {
    Pairs form;
    form.Add("pick_code", pickCode).Add("time", std::to_string(seconds)).Add("watch_end", watchEnd ? "1" : "0");
    auto request = NewRequest(core::HttpMethod::Post, "/open/video/history");
    request.Body = form.Text();
    request.ContentType = kForm;
    SendForEnvelope(std::move(request), cancel);
}

}  // namespace rz::cloud115
