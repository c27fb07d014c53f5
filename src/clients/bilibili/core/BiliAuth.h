#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "clients/bilibili/core/BiliHttpClient.h"
#include "clients/bilibili/core/BiliToken.h"
#include "core/CancelToken.h"

namespace rz::bilibili {

// A named value store the sign-in stores keep their JSON in (the "Ombrel" container of the local
// settings in the program).
class IBiliSettingsContainer {
public:
    virtual ~IBiliSettingsContainer() = default;
    virtual std::optional<std::string> Read(const std::string& key) = 0;
    virtual void Write(const std::string& key, const std::string& value) = 0;
    virtual void Remove(const std::string& key) = 0;
};

// Turns stored text into protected bytes and back; Unprotect throws when the text cannot be opened.
struct BiliProtector {
    std::function<std::string(const std::string&)> Protect;
    std::function<std::string(const std::string&)> Unprotect;
};

inline constexpr const char* BiliContainerName = "Ombrel";
inline constexpr const char* BiliTokenKey = "BiliUserTokenInfo";
inline constexpr const char* BiliCookiesKey = "BiliUserCookies";

// The token as protected JSON under BiliTokenKey, cached in memory. A value that cannot be opened or
// read counts as no token.
class LocalBiliTokenResolver : public IBiliTokenResolver {
public:
    LocalBiliTokenResolver(std::shared_ptr<IBiliSettingsContainer> container, BiliProtector protector);
    std::optional<BiliToken> GetToken() override;
    void SaveToken(const BiliToken& token) override;
    void RemoveToken() override;

private:
    std::shared_ptr<IBiliSettingsContainer> _container;
    BiliProtector _protector;
    std::mutex _mutex;
    std::optional<BiliToken> _cache;
};

// The cookie map as protected JSON under BiliCookiesKey.
class LocalBiliCookiesResolver : public IBiliCookiesResolver {
public:
    LocalBiliCookiesResolver(std::shared_ptr<IBiliSettingsContainer> container, BiliProtector protector);
    BiliCookies GetCookies() override;
    std::string GetCookieString() override;
    void SaveCookies(const BiliCookies& cookies) override;
    void RemoveCookies() override;

private:
    std::shared_ptr<IBiliSettingsContainer> _container;
    BiliProtector _protector;
};

// Sign-in settings; read-only once a sign-in used them.
class AuthorizeExecutionSettings {
public:
    const std::optional<BiliCookies>& Cookies() const { return _cookies; }
    // Throws std::logic_error once frozen.
    void SetCookies(BiliCookies cookies);
    void Freeze() { _frozen = true; }
    bool IsFrozen() const { return _frozen; }

private:
    std::optional<BiliCookies> _cookies;
    bool _frozen = false;
};

// Receives the PNG bytes of the sign-in QR code to show.
using QRCodeRenderer = std::function<void(const std::string& png)>;

// The service's code of a waiting QR poll: not scanned yet, or scanned and not confirmed.
enum class QrScanState { Waiting, Scanned };
using QrScanProgress = std::function<void(QrScanState)>;

// Service codes of the QR poll.
inline constexpr std::int32_t QrNotScannedCode = 86039;
inline constexpr std::int32_t QrScannedCode = 86090;
inline constexpr std::int32_t QrExpiredCode = 86038;
// How long a QR code is good for, and how many polls in a row may fail in passing.
inline constexpr std::chrono::seconds QrCodeLifetime{180};
inline constexpr int MaxPassingPollFailures = 5;

// The TV QR sign-in: ask for a code, show it, poll until it is confirmed, store token and cookies.
class TVAuthenticationService {
public:
    TVAuthenticationService(std::shared_ptr<BiliHttpClient> client, std::shared_ptr<IBiliTokenResolver> tokens,
                            std::shared_ptr<IBiliCookiesResolver> cookies, QRCodeRenderer renderer,
                            std::chrono::milliseconds pollInterval = std::chrono::seconds(2));

    // Without settings (or without cookies in them) the QR flow. Settings with cookies are refused
    // with std::invalid_argument before any request, and nothing is stored. A poll that fails in
    // passing is repeated while the code lives. Throws BiliException when the code expires or the
    // service refuses, core::HttpException after MaxPassingPollFailures failed polls in a row,
    // core::OperationCanceled on cancellation.
    void SignIn(AuthorizeExecutionSettings* settings, const core::CancelToken& token);
    // Called after each poll that waits, on the signing-in thread.
    void SetProgress(QrScanProgress progress) { _progress = std::move(progress); }
    // The clock the code's lifetime is measured by (steady_clock's by default; tests step it).
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void SetClock(Clock clock) { _clock = clock ? std::move(clock) : Clock(SteadyNow); }

private:
    std::shared_ptr<BiliHttpClient> _client;
    std::shared_ptr<IBiliTokenResolver> _tokens;
    std::shared_ptr<IBiliCookiesResolver> _cookies;
    QRCodeRenderer _renderer;
    std::chrono::milliseconds _pollInterval;
    QrScanProgress _progress;
    static std::chrono::steady_clock::time_point SteadyNow() { return std::chrono::steady_clock::now(); }
    Clock _clock = SteadyNow;
};

// Keeps the stored token valid.
class TVAuthorizeClient {
public:
    TVAuthorizeClient(std::shared_ptr<BiliHttpClient> client, std::shared_ptr<IBiliTokenResolver> tokens,
                      std::shared_ptr<IBiliCookiesResolver> cookies);
    // Asks the service about the stored token and refreshes it when it has expired (no seconds left)
    // or the service no longer knows it. Throws std::runtime_error when no token or an incomplete
    // token is stored, core::OperationCanceled on cancellation.
    void EnsureTokenValid(const core::CancelToken& token);
    // The client's refresher (BiliTokenRefresher): renews the stored token once after the service
    // refused `refused`. Calls that were refused together share one renewal; a token whose renewal
    // was refused is not renewed again, so each later call fails at once with BiliSignInEnded.
    bool RenewAfterRefusal(const std::string& refused, const core::CancelToken& token);

private:
    void Refresh(const BiliToken& stored, const core::CancelToken& token);

    std::shared_ptr<BiliHttpClient> _client;
    std::shared_ptr<IBiliTokenResolver> _tokens;
    std::shared_ptr<IBiliCookiesResolver> _cookies;
    std::mutex _renewal;
    std::string _refusedRenewal;  // the access token whose renewal the service refused
};

struct BiliUser {
    std::int64_t Id = 0;
    std::string Name;
};
struct UserDetailProfile {
    BiliUser User;
    std::string Avatar;
};

class IMyProfileService {
public:
    virtual ~IMyProfileService() = default;
    virtual UserDetailProfile GetMyInformation(const core::CancelToken& token) = 0;
};

class MyProfileService : public IMyProfileService {
public:
    explicit MyProfileService(std::shared_ptr<BiliHttpClient> client) : _client(std::move(client)) {}
    UserDetailProfile GetMyInformation(const core::CancelToken& token) override;

private:
    std::shared_ptr<BiliHttpClient> _client;
};

namespace paths {
inline constexpr const char* TvAuthCode = "/x/passport-tv-login/qrcode/auth_code";
inline constexpr const char* TvPoll = "/x/passport-tv-login/qrcode/poll";
inline constexpr const char* TokenInfo = "/x/passport-login/oauth2/info";
inline constexpr const char* TokenRefresh = "/x/passport-login/oauth2/refresh_token";
inline constexpr const char* MyInfo = "/x/v2/account/myinfo";
}  // namespace paths

}  // namespace rz::bilibili
