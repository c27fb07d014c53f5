#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>

#include "FakeBiliServer.h"
#include "support/TempHome.h"
#include "clients/bilibili/core/BiliAuth.h"

namespace rz::bilibili::test {
namespace {

class MemoryContainer : public IBiliSettingsContainer {
public:
    std::map<std::string, std::string> Values;
    std::optional<std::string> Read(const std::string& key) override {
        auto it = Values.find(key);
        return it == Values.end() ? std::nullopt : std::optional(it->second);
    }
    void Write(const std::string& key, const std::string& value) override { Values[key] = value; }
    void Remove(const std::string& key) override { Values.erase(key); }
};

// Reverses the text and marks it; "opening" anything without the mark fails.
BiliProtector TestProtector() {
    return {[](const std::string& s) { return "P:" + std::string(s.rbegin(), s.rend()); },
            [](const std::string& s) {
                if (s.rfind("P:", 0) != 0) throw std::runtime_error("not protected");
                return std::string(s.rbegin(), s.rend() - 2);
            }};
}

std::string Envelope(int code, const std::string& data = "null") {
    return R"({"code":)" + std::to_string(code) + R"(,"message":"m)" + std::to_string(code) + R"(","ttl":1,"data":)" + data + "}";
}

constexpr const char* SignedIn =
    R"({"mid":42,"access_token":"acc-1","refresh_token":"ref-1","expires_in":15552000,)"
    R"("cookie_info":{"cookies":[{"name":"SESSDATA","value":"s1"},{"name":"bili_jct","value":"j1"}]}})";

class BiliAuthTest : public ::testing::Test {
protected:
    void SetUp() override {
        container = std::make_shared<MemoryContainer>();
        tokens = std::make_shared<LocalBiliTokenResolver>(container, TestProtector());
        cookies = std::make_shared<LocalBiliCookiesResolver>(container, TestProtector());
        client = std::make_shared<BiliHttpClient>(core::HttpClient::Create(), [url = server.Url()] { return TestSettings(url); },
                                                  tokens, cookies);
    }
    // The poll answers with the codes in turn, then with the signed-in token.
    void ServePoll(std::vector<int> waiting, int final = 0) {
        server.OnJson("POST", paths::TvAuthCode, Envelope(0, R"({"url":"https://qr.example/login?k=ac1","auth_code":"ac1"})"));
        auto step = std::make_shared<std::atomic<std::size_t>>(0);
        server.On("POST", paths::TvPoll, [waiting, final, step](const httplib::Request&, httplib::Response& res) {
            const std::size_t n = (*step)++;
            res.set_content(n < waiting.size() ? Envelope(waiting[n]) : final == 0 ? Envelope(0, SignedIn) : Envelope(final),
                            "application/json");
        });
    }
    TVAuthenticationService Service() {
        return TVAuthenticationService(client, tokens, cookies, [this](const std::string& png) { shown.push_back(png); },
                                       std::chrono::milliseconds(0));
    }

    FakeBiliServer server;
    std::shared_ptr<MemoryContainer> container;
    std::shared_ptr<LocalBiliTokenResolver> tokens;
    std::shared_ptr<LocalBiliCookiesResolver> cookies;
    std::shared_ptr<BiliHttpClient> client;
    std::vector<std::string> shown;
};

std::string ScanQRCode(const std::string& png) {
    rz::test::TempDir dir;
    const auto file = dir.Path() / "code.png";
    std::ofstream(file, std::ios::binary) << png;
    std::string out;
    if (FILE* p = popen(("timeout 30 zbarimg --raw -q '" + file.string() + "'").c_str(), "r")) {
        char buffer[512];
        while (auto n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST_F(BiliAuthTest, QrSignInWaitsForConfirmationAndStoresTokenAndCookies) {
    ServePoll({86039, 86090, 86039});
    auto service = Service();
    std::vector<QrScanState> progress;
    service.SetProgress([&](QrScanState state) { progress.push_back(state); });
    service.SignIn(nullptr, {});
    EXPECT_EQ(progress, (std::vector<QrScanState>{QrScanState::Waiting, QrScanState::Scanned, QrScanState::Waiting}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(ScanQRCode(shown[0]), "https://qr.example/login?k=ac1");
    EXPECT_EQ(server.RequestsTo(paths::TvPoll).size(), 4u);
    EXPECT_NE(server.RequestsTo(paths::TvPoll)[0].Body.find("auth_code=ac1"), std::string::npos);

    // Stored protected, and read back by a fresh store.
    for (const auto& [key, value] : container->Values) {
        EXPECT_EQ(value.find("acc-1"), std::string::npos) << key;
        EXPECT_EQ(value.find("s1"), std::string::npos) << key;
    }
    EXPECT_TRUE(container->Values.count(BiliTokenKey));
    const auto token = LocalBiliTokenResolver(container, TestProtector()).GetToken();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->UserId, 42);
    EXPECT_EQ(token->AccessToken, "acc-1");
    EXPECT_EQ(token->RefreshToken, "ref-1");
    EXPECT_EQ(cookies->GetCookieString(), "SESSDATA=s1; bili_jct=j1");
}

TEST_F(BiliAuthTest, QrSignInEndsOnExpiryRefusalOrCancellation) {
    for (int code : {86038, -3}) {
        ServePoll({86039}, code);
        try {
            Service().SignIn(nullptr, {});
            FAIL() << code;
        } catch (const BiliException& ex) {
            EXPECT_EQ(ex.Code(), code);
        }
    }
    EXPECT_FALSE(tokens->GetToken());
    EXPECT_TRUE(container->Values.empty());

    core::CancelSource cancel;
    ServePoll(std::vector<int>(1000, 86039));
    server.On("POST", paths::TvPoll, [&](const httplib::Request&, httplib::Response& res) {
        cancel.Cancel();
        res.set_content(Envelope(86039), "application/json");
    });
    EXPECT_THROW(Service().SignIn(nullptr, cancel.Token()), core::OperationCanceled);
    EXPECT_FALSE(tokens->GetToken());
}

TEST_F(BiliAuthTest, CookieSignInIsRefusedAndFreezesTheSettings) {
    AuthorizeExecutionSettings settings;
    settings.SetCookies({{"SESSDATA", "x"}});
    // Storing the cookies alone would look signed in without a token.
    EXPECT_THROW(Service().SignIn(&settings, {}), std::invalid_argument);
    EXPECT_TRUE(cookies->GetCookies().empty());
    EXPECT_FALSE(tokens->GetToken());
    EXPECT_TRUE(server.Requests().empty());
    try {
        settings.SetCookies({});
        FAIL() << "frozen settings changed";
    } catch (const std::logic_error& ex) {
        EXPECT_STREQ(ex.what(), "The settings are frozen and cannot be modified.");
    }
}

TEST_F(BiliAuthTest, StoresTreatUnreadableValuesAsSignedOut) {
    container->Values[BiliTokenKey] = R"({"mid":1,"access_token":"plain"})";  // not protected
    container->Values[BiliCookiesKey] = "P:garbage";
    EXPECT_FALSE(tokens->GetToken());
    EXPECT_TRUE(cookies->GetCookies().empty());
    EXPECT_EQ(cookies->GetCookieString(), "");

    BiliToken token;
    token.AccessToken = "a";
    tokens->SaveToken(token);
    tokens->RemoveToken();
    EXPECT_FALSE(tokens->GetToken());
    EXPECT_FALSE(container->Values.count(BiliTokenKey));
}

TEST_F(BiliAuthTest, EnsureTokenValidRefreshesOnlyAnExpiredToken) {
    EXPECT_THROW(TVAuthorizeClient(client, tokens, cookies).EnsureTokenValid({}), std::runtime_error);
    BiliToken incomplete;
    incomplete.AccessToken = "acc-1";
    tokens->SaveToken(incomplete);
    EXPECT_THROW(TVAuthorizeClient(client, tokens, cookies).EnsureTokenValid({}), std::runtime_error);

    BiliToken stored;
    stored.AccessToken = "acc-1";
    stored.RefreshToken = "ref-1";
    const std::string refreshed =
        R"({"token_info":{"mid":42,"access_token":"acc-2","refresh_token":"ref-2","expires_in":15552000},)"
        R"("cookie_info":{"cookies":[{"name":"SESSDATA","value":"s2"}]}})";
    server.OnJson("POST", paths::TokenRefresh, Envelope(0, refreshed));
    struct Case {
        const char* name;
        std::string info;
        bool refresh;
    } cases[] = {
        {"valid for long", Envelope(0, R"({"mid":42,"access_token":"acc-1","expires_in":5000000})"), false},
        {"valid for a minute", Envelope(0, R"({"mid":42,"access_token":"acc-1","expires_in":60})"), false},
        {"valid for a second", Envelope(0, R"({"mid":42,"access_token":"acc-1","expires_in":1})"), false},
        {"expired now", Envelope(0, R"({"mid":42,"access_token":"acc-1","expires_in":0})"), true},
        {"expired before", Envelope(0, R"({"mid":42,"access_token":"acc-1","expires_in":-30})"), true},
        {"no state", Envelope(0), true},
        {"unknown to the service", Envelope(-101), true},
    };
    for (const auto& c : cases) {
        tokens->SaveToken(stored);
        server.OnJson("GET", paths::TokenInfo, c.info);
        const auto before = server.RequestsTo(paths::TokenRefresh).size();
        TVAuthorizeClient(client, tokens, cookies).EnsureTokenValid({});
        EXPECT_EQ(server.RequestsTo(paths::TokenRefresh).size() - before, c.refresh ? 1u : 0u) << c.name;
        EXPECT_EQ(tokens->GetToken()->AccessToken, c.refresh ? "acc-2" : "acc-1") << c.name;
    }
    const auto last = server.RequestsTo(paths::TokenRefresh).back().Body;
    EXPECT_NE(last.find("refresh_token=ref-1"), std::string::npos);
    EXPECT_EQ(cookies->GetCookieString(), "SESSDATA=s2");

    server.OnJson("POST", paths::TokenRefresh, Envelope(-400));
    server.OnJson("GET", paths::TokenInfo, Envelope(-101));
    tokens->SaveToken(stored);
    EXPECT_THROW(TVAuthorizeClient(client, tokens, cookies).EnsureTokenValid({}), BiliException);
    EXPECT_EQ(tokens->GetToken()->AccessToken, "acc-1");
}

TEST_F(BiliAuthTest, EnsureTokenValidEndsWithTheCancellation) {
    BiliToken stored;
    stored.AccessToken = "acc-1";
    stored.RefreshToken = "ref-1";
    tokens->SaveToken(stored);
    server.OnJson("POST", paths::TokenRefresh, Envelope(0, R"({"token_info":{"access_token":"acc-2"}})"));
    core::CancelSource cancel;
    // The service no longer knows the token, and the user cancels meanwhile: no refresh is sent.
    server.On("GET", paths::TokenInfo, [&](const httplib::Request&, httplib::Response& res) {
        cancel.Cancel();
        res.set_content(Envelope(-101, R"("not a state")"), "application/json");
    });
    EXPECT_THROW(TVAuthorizeClient(client, tokens, cookies).EnsureTokenValid(cancel.Token()), core::OperationCanceled);
    EXPECT_TRUE(server.RequestsTo(paths::TokenRefresh).empty());
    EXPECT_EQ(tokens->GetToken()->AccessToken, "acc-1");
}

TEST_F(BiliAuthTest, ProfileIsTheSignedInAccount) {
    BiliToken token;
    token.AccessToken = "acc-1";
    tokens->SaveToken(token);
    server.OnJson("GET", paths::MyInfo, Envelope(0, R"({"mid":42,"name":"Viewer","face":"http://x/f.png","sex":1})"));
    const auto profile = MyProfileService(client).GetMyInformation({});
    EXPECT_EQ(profile.User.Id, 42);
    EXPECT_EQ(profile.User.Name, "Viewer");
    EXPECT_NE(server.Last().Target.find("access_key=acc-1"), std::string::npos);
    server.OnJson("GET", paths::MyInfo, Envelope(-101));
    EXPECT_THROW(MyProfileService(client).GetMyInformation({}), BiliException);
}

}  // namespace
}  // namespace rz::bilibili::test
