/*
 * Runs the QR sign-in, token renewal, profile and danmaku calls against a fake HTTP server and
 * checks what is sent, stored and thrown. The fixture puts a token store and a cookie store over
 * one in-memory container and gives both to a client that talks to the server. A test registers
 * its answers first, then runs a service, then reads the stores and the server's request log. The
 * log keeps growing within a test, so the loops over cases compare counts before and after a case.
 * They also save or remove the token where a case could otherwise start from the result of the
 * previous one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>

#include "FakeBiliServer.h"
#include "bilibili/community/service/dm/v1/dm.pb.h"
#include "support/TempHome.h"
#include "clients/bilibili/core/BiliAuth.h"
#include "clients/bilibili/core/BiliServices.h"

namespace rz::bilibili::test {
namespace {

// Stands in for the settings storage behind both stores.
class MemoryContainer : public IBiliSettingsContainer {
public:
    // Public so that tests can read the raw stored text and plant unreadable values past the
    // stores.
    std::map<std::string, std::string> Values;
    std::optional<std::string> Read(const std::string& key) override {
        auto it = Values.find(key);
        // A missing key gives nullopt, which stays distinct from a key stored with an empty value.
        return it == Values.end() ? std::nullopt : std::optional(it->second);
    }
    void Write(const std::string& key, const std::string& value) override { Values[key] = value; }
    void Remove(const std::string& key) override { Values.erase(key); }
};

// Reverses the text and marks it; "opening" anything without the mark fails.
BiliProtector TestProtector() {
    // For example "abc" is stored as "P:cba", so a search for the plain text in the container
    // finds nothing.
    return {[](const std::string& s) { return "P:" + std::string(s.rbegin(), s.rend()); },
            [](const std::string& s) {
                if (s.rfind("P:", 0) != 0) throw std::runtime_error("not protected");
                // Reversing "P:cba" gives "abc:P"; stopping two characters before the end drops
                // the mark and leaves "abc".
                return std::string(s.rbegin(), s.rend() - 2);
            }};
}

// Builds the service's JSON reply: Envelope(-101) has code -101, message "m-101" and data null.
// data is pasted in as raw JSON, so a string value has to bring its own quotes.
std::string Envelope(int code, const std::string& data = "null") {
    return R"({"code":)" + std::to_string(code) + R"(,"message":"m)" + std::to_string(code) + R"(","ttl":1,"data":)" + data + "}";
}

constexpr const char* SignedIn =
    R"({"mid":42,"access_token":"acc-1","refresh_token":"ref-1","expires_in":15552000,)"
    R"("cookie_info":{"cookies":[{"name":"SESSDATA","value":"s1"},{"name":"bili_jct","value":"j1"}]}})";

// GoogleTest creates a new fixture object for each test, so the server, the container and the
// stores start empty every time.
class BiliAuthTest : public ::testing::Test {
protected:
    void SetUp() override {
        container = std::make_shared<MemoryContainer>();
        tokens = std::make_shared<LocalBiliTokenResolver>(container, TestProtector());
        cookies = std::make_shared<LocalBiliCookiesResolver>(container, TestProtector());
        // The address is copied into the callback, which the client keeps and calls for its
        // settings.
        client = std::make_shared<BiliHttpClient>(core::HttpClient::Create(), [url = server.Url()] { return TestSettings(url); },
                                                  tokens, cookies);
    }
    // The poll answers with the codes in turn, then with the signed-in token.
    void ServePoll(std::vector<int> waiting, int final = 0) {
        server.OnJson("POST", paths::TvAuthCode, Envelope(0, R"({"url":"https://qr.example/login?k=ac1","auth_code":"ac1"})"));
        // The counter is shared with the handler, which lives on after this function returns, and
        // atomic because requests may be served on another thread than the test's.
        auto step = std::make_shared<std::atomic<std::size_t>>(0);
        server.On("POST", paths::TvPoll, [waiting, final, step](const httplib::Request&, httplib::Response& res) {
            const std::size_t n = (*step)++;
            // With waiting {86039, 86090, 86039} polls 0 to 2 get these codes and poll 3 gets the
            // signed-in token. With {86039} and final 86038 the second poll and later ones get
            // 86038.
            res.set_content(n < waiting.size() ? Envelope(waiting[n]) : final == 0 ? Envelope(0, SignedIn) : Envelope(final),
                            "application/json");
        });
    }
    // The callback that collects the QR images captures the fixture, so a returned service must
    // not outlive the test.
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
    // The temporary stream is closed at the end of this statement, so the image is completely
    // written before the scanner opens it. Binary mode keeps the PNG bytes unchanged.
    std::ofstream(file, std::ios::binary) << png;
    std::string out;
    // Needs zbarimg on the machine; timeout ends a scan that hangs after 30 seconds. If the
    // scanner can't be run or finds no code, the result is empty and the caller's comparison
    // fails. The line end it prints after the text is stripped below.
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
    // Records the states in the order reported. Going back from Scanned to Waiting is allowed and
    // must be reported as well.
    service.SetProgress([&](QrScanState state) { progress.push_back(state); });
    service.SignIn(nullptr, {});
    EXPECT_EQ(progress, (std::vector<QrScanState>{QrScanState::Waiting, QrScanState::Scanned, QrScanState::Waiting}));
    // Stops the test here if no image was shown, because the next line reads shown[0].
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(ScanQRCode(shown[0]), "https://qr.example/login?k=ac1");
    // Three waiting answers and the one that signs in.
    EXPECT_EQ(server.RequestsTo(paths::TvPoll).size(), 4u);
    EXPECT_NE(server.RequestsTo(paths::TvPoll)[0].Body.find("auth_code=ac1"), std::string::npos);

    // Stored protected, and read back by a fresh store.
    for (const auto& [key, value] : container->Values) {
        // The protector reverses the text, so "acc-1" appears in the container only as "1-cca".
        // Finding it forwards would mean that it was stored without protection.
        EXPECT_EQ(value.find("acc-1"), std::string::npos) << key;
        EXPECT_EQ(value.find("s1"), std::string::npos) << key;
    }
    EXPECT_TRUE(container->Values.count(BiliTokenKey));
    // A second store over the same container has nothing in memory, so the token it returns must
    // have come from the stored text.
    const auto token = LocalBiliTokenResolver(container, TestProtector()).GetToken();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->UserId, 42);
    EXPECT_EQ(token->AccessToken, "acc-1");
    EXPECT_EQ(token->RefreshToken, "ref-1");
    EXPECT_EQ(cookies->GetCookieString(), "SESSDATA=s1; bili_jct=j1");
}

TEST_F(BiliAuthTest, QrSignInEndsOnExpiryRefusalOrCancellation) {
    // The first poll waits and the second ends the sign-in. Both codes must reach the caller
    // unchanged in the exception.
    for (int code : {86038, -3}) {
        ServePoll({86039}, code);
        try {
            Service().SignIn(nullptr, {});
            // Reached only if SignIn returned normally; it records the failure and leaves the
            // test.
            FAIL() << code;
        } catch (const BiliException& ex) {
            EXPECT_EQ(ex.Code(), code);
        }
    }
    EXPECT_FALSE(tokens->GetToken());
    EXPECT_TRUE(container->Values.empty());

    core::CancelSource cancel;
    // Needed for the route that issues the code. Its poll answers are replaced by the next
    // handler.
    ServePoll(std::vector<int>(1000, 86039));
    server.On("POST", paths::TvPoll, [&](const httplib::Request&, httplib::Response& res) {
        // Cancelling from inside the handler makes the timing certain: the cancellation always
        // falls during the first poll, and the answer itself still says to go on waiting.
        cancel.Cancel();
        res.set_content(Envelope(86039), "application/json");
    });
    EXPECT_THROW(Service().SignIn(nullptr, cancel.Token()), core::OperationCanceled);
    EXPECT_FALSE(tokens->GetToken());
}

// A code the phone never confirms ends as expired once QrCodeLifetime has passed since it was issued,
// whatever the service answers meanwhile: waiting polls, and failing ones too. The clock steps by
// `step` at each reading after the code's.
TEST_F(BiliAuthTest, AnUnconfirmedCodeExpiresAfterItsLifetime) {
    using std::chrono::seconds;
    // The poll counts fit a lifetime of 180 seconds and one clock reading after each poll. Steps
    // of 60 reach 180 on the third poll, which already counts as expired; a step of 179 is still
    // short after the first and gives 358 after the second; a step of 600 is past the end after
    // one poll.
    struct Case {
        const char* name;
        seconds step;
        int answer;  // a service code, or an HTTP status of a failing poll
        std::size_t polls;
    } cases[] = {
        {"waiting, at the lifetime exactly", seconds(60), 86039, 3},
        {"waiting, a second short of it, then past", seconds(179), 86039, 2},
        {"scanned but not confirmed", seconds(90), 86090, 2},
        {"all at once", seconds(600), 86039, 1},
        {"the service failing in passing", seconds(60), 503, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Supplies the code for this case; the handler below takes over the polls.
        ServePoll({});
        const int answer = c.answer;
        server.On("POST", paths::TvPoll, [answer](const httplib::Request&, httplib::Response& res) {
            // Splits the one table column in two: 86039 and 86090 are service codes in a normal
            // reply, while 503 is sent as the HTTP status.
            if (answer >= 1000) {
                res.set_content(Envelope(answer), "application/json");
            } else {
                res.status = answer;
            }
        });
        // Polls of the earlier cases are still in the log, so only the difference belongs to this
        // case.
        const auto before = server.RequestsTo(paths::TvPoll).size();
        auto service = Service();
        auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
        // The first reading, taken when the code is issued, returns the start time unchanged.
        // Every later one moves the clock on before returning, so a step of 60 reads 0, 60, 120
        // and 180 seconds after the issue. An additional reading of the clock inside the sign-in
        // would shift the expected poll counts.
        bool issued = false;
        service.SetClock([&] {
            if (issued) now += c.step;
            issued = true;
            return now;
        });
        try {
            service.SignIn(nullptr, {});
            // Records the failure without leaving the test, so the poll count and the token are
            // still checked for this case.
            ADD_FAILURE() << "the sign-in ended without the code's expiry";
        } catch (const BiliException& ex) {
            EXPECT_EQ(ex.Code(), QrExpiredCode);
        }
        EXPECT_EQ(server.RequestsTo(paths::TvPoll).size() - before, c.polls);
        EXPECT_FALSE(tokens->GetToken());
    }
}

// A poll that fails in passing (a server error) is polled again, a few times in a row at most; a
// refused request ends the sign-in at once.
TEST_F(BiliAuthTest, QrPollSurvivesPassingFailures) {
    // polls counts the failed ones too: two failures and a success make 3. For endless errors it
    // is the first failing poll plus MaxPassingPollFailures repeats, so the row follows the
    // constant if that changes.
    struct Case {
        const char* name;
        int status;
        int failures;  // before the service answers
        bool signsIn;
        std::size_t polls;
    } cases[] = {
        {"two server errors", 500, 2, true, 3},
        {"a busy service", 429, 1, true, 2},
        {"server errors without end", 503, 1000, false, 1 + MaxPassingPollFailures},
        {"a refused request", 400, 1, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the token of a preceding successful case, since the failing cases check that
        // none is stored.
        tokens->RemoveToken();
        ServePoll({86039});
        auto step = std::make_shared<std::atomic<int>>(0);
        server.On("POST", paths::TvPoll, [&c, step](const httplib::Request&, httplib::Response& res) {
            // The counter is read before it is raised: with failures = 2, polls 0 and 1 fail and
            // poll 2 signs in. A new counter is made for each case.
            if ((*step)++ < c.failures) {
                res.status = c.status;
                return;
            }
            res.set_content(Envelope(0, SignedIn), "application/json");
        });
        const auto before = server.RequestsTo(paths::TvPoll).size();
        if (c.signsIn) {
            Service().SignIn(nullptr, {});
            EXPECT_EQ(tokens->GetToken()->AccessToken, "acc-1");
        } else {
            // When the sign-in gives up, the caller gets the HTTP error itself, both after too
            // many repeats and after a refusal that isn't repeated.
            EXPECT_THROW(Service().SignIn(nullptr, {}), core::HttpException);
            EXPECT_FALSE(tokens->GetToken());
        }
        EXPECT_EQ(server.RequestsTo(paths::TvPoll).size() - before, c.polls);
    }
}

TEST_F(BiliAuthTest, CookieSignInIsRefusedAndFreezesTheSettings) {
    AuthorizeExecutionSettings settings;
    settings.SetCookies({{"SESSDATA", "x"}});
    // Storing the cookies alone would look signed in without a token.
    EXPECT_THROW(Service().SignIn(&settings, {}), std::invalid_argument);
    EXPECT_TRUE(cookies->GetCookies().empty());
    EXPECT_FALSE(tokens->GetToken());
    // The refusal comes before any traffic: not even a QR code was requested.
    EXPECT_TRUE(server.Requests().empty());
    try {
        // The attempt above froze the settings although it threw, so they can't be changed
        // afterwards.
        settings.SetCookies({});
        FAIL() << "frozen settings changed";
    } catch (const std::logic_error& ex) {
        // std::invalid_argument is also a std::logic_error, so the message is compared to make
        // sure that this is the frozen-settings error.
        EXPECT_STREQ(ex.what(), "The settings are frozen and cannot be modified.");
    }
}

TEST_F(BiliAuthTest, StoresTreatUnreadableValuesAsSignedOut) {
    container->Values[BiliTokenKey] = R"({"mid":1,"access_token":"plain"})";  // not protected
    // Carries the mark, so the protector opens it, but the result "egabrag" isn't JSON. This
    // reaches the parsing step, while the token above already fails at the opening.
    container->Values[BiliCookiesKey] = "P:garbage";
    EXPECT_FALSE(tokens->GetToken());
    EXPECT_TRUE(cookies->GetCookies().empty());
    EXPECT_EQ(cookies->GetCookieString(), "");

    BiliToken token;
    token.AccessToken = "a";
    tokens->SaveToken(token);
    tokens->RemoveToken();
    EXPECT_FALSE(tokens->GetToken());
    // Removing must delete the key itself; an entry left behind with an empty value would not
    // pass.
    EXPECT_FALSE(container->Values.count(BiliTokenKey));
}

TEST_F(BiliAuthTest, EnsureTokenValidRefreshesOnlyAnExpiredToken) {
    // Nothing is stored yet, so there is no token to validate or renew.
    EXPECT_THROW(TVAuthorizeClient(client, tokens, cookies).EnsureTokenValid({}), std::runtime_error);
    // An access token without a refresh token is rejected in the same way as no token.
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
    // The boundary lies between 1 and 0 seconds: a token with one second left is kept, one with 0
    // or less is renewed. A reply without data and a refusal with -101 also lead to a renewal,
    // because neither confirms the token.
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
        // Puts acc-1 and ref-1 back, as a renewal in the previous case leaves acc-2 and ref-2 in
        // the store.
        tokens->SaveToken(stored);
        server.OnJson("GET", paths::TokenInfo, c.info);
        const auto before = server.RequestsTo(paths::TokenRefresh).size();
        TVAuthorizeClient(client, tokens, cookies).EnsureTokenValid({});
        EXPECT_EQ(server.RequestsTo(paths::TokenRefresh).size() - before, c.refresh ? 1u : 0u) << c.name;
        EXPECT_EQ(tokens->GetToken()->AccessToken, c.refresh ? "acc-2" : "acc-1") << c.name;
    }
    // Each case started from ref-1, so the last renewal must have sent that and not the ref-2
    // received in an earlier case.
    const auto last = server.RequestsTo(paths::TokenRefresh).back().Body;
    EXPECT_NE(last.find("refresh_token=ref-1"), std::string::npos);
    // The renewal reply also carries cookies, and these are stored along with the token.
    EXPECT_EQ(cookies->GetCookieString(), "SESSDATA=s2");

    // Now the renewal itself is refused. The error must reach the caller, and the old token must
    // stay in the store and not be cleared or half replaced.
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
    // This renewal would succeed if it were requested, so an unchanged acc-1 below shows that the
    // cancellation stopped it.
    server.OnJson("POST", paths::TokenRefresh, Envelope(0, R"({"token_info":{"access_token":"acc-2"}})"));
    core::CancelSource cancel;
    // The service no longer knows the token, and the user cancels meanwhile: no refresh is sent.
    server.On("GET", paths::TokenInfo, [&](const httplib::Request&, httplib::Response& res) {
        // Cancels before the reply leaves the server, so the client learns of the -101 only after
        // the cancellation.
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
    // The stored token is attached by the client: the service call passes none, yet the request
    // target carries it as access_key.
    EXPECT_NE(server.Last().Target.find("access_key=acc-1"), std::string::npos);
    // No refresher is set on the client in this test, so the refusal goes straight to the caller.
    server.OnJson("GET", paths::MyInfo, Envelope(-101));
    EXPECT_THROW(MyProfileService(client).GetMyInformation({}), BiliException);
}

// A call the service refuses (REST -101, gRPC 16, HTTP 401) renews the token once and runs again
// with the new token; a refused renewal ends the sign-in, and is not asked for again.
TEST_F(BiliAuthTest, ARefusedCallRenewsTheTokenOnceAndRunsAgain) {
    auto authorize = std::make_shared<TVAuthorizeClient>(client, tokens, cookies);
    // Weakly, as the application does: the authorizer holds the client.
    client->SetRefresher([weak = std::weak_ptr(authorize)](const std::string& refused, const core::CancelToken& token) {
        // If the authorizer is already gone, lock() gives null and the callback reports false,
        // meaning that nothing was renewed.
        auto authorizer = weak.lock();
        return authorizer && authorizer->RenewAfterRefusal(refused, token);
    });
    BiliToken stored;
    stored.AccessToken = "acc-1";
    stored.RefreshToken = "ref-1";
    server.OnJson("POST", paths::TokenRefresh,
                  Envelope(0, R"({"token_info":{"mid":42,"access_token":"acc-2","refresh_token":"ref-2"}})"));
    // The account is refused while the old token is sent.
    auto refusing = [](const std::string& target, httplib::Response& res, const std::function<void()>& refuse) {
        if (target.find("access_key=acc-1") != std::string::npos) refuse();
        else res.set_content(Envelope(0, R"({"mid":42,"name":"Viewer"})"), "application/json");
    };
    // Covers a refusal inside a normal reply, with two different codes, and one given only by the
    // HTTP status.
    struct Case {
        const char* name;
        std::function<void(httplib::Response&)> refuse;
    } cases[] = {
        {"REST -101", [](httplib::Response& res) { res.set_content(Envelope(-101), "application/json"); }},
        {"REST -2", [](httplib::Response& res) { res.set_content(Envelope(-2), "application/json"); }},
        {"HTTP 401", [](httplib::Response& res) { res.status = 401; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended with acc-2 in the store, which the server would accept at once;
        // without acc-1 no renewal would take place.
        tokens->SaveToken(stored);
        server.On("GET", paths::MyInfo, [&](const httplib::Request& req, httplib::Response& res) {
            refusing(req.target, res, [&] { c.refuse(res); });
        });
        const auto before = server.RequestsTo(paths::TokenRefresh).size();
        // One call from the test's side: the refusal, the renewal and the second attempt all
        // happen inside it.
        EXPECT_EQ(MyProfileService(client).GetMyInformation({}).User.Name, "Viewer");
        EXPECT_EQ(server.RequestsTo(paths::TokenRefresh).size() - before, 1u);
        EXPECT_EQ(tokens->GetToken()->AccessToken, "acc-2");
        EXPECT_NE(server.Last().Target.find("access_key=acc-2"), std::string::npos);
    }

    // gRPC: status 16 with the old token, then the call again with the new one in its metadata.
    tokens->SaveToken(stored);
    std::atomic<int> calls{0};
    server.On("POST", std::string("/") + paths::GrpcDmSegMobile, [&](const httplib::Request&, httplib::Response& res) {
        // The first reply has only the status header and no message, the second is a frame with an
        // empty message, which reads as a segment without danmakus. An empty result alone would
        // not show the repeat, so the calls are counted as well.
        if (++calls == 1) {
            res.set_header("grpc-status", "16");
            return;
        }
        res.set_content(BiliHttpClient::Frame(""), "application/grpc");
    });
    DanmakuService service(client);
    EXPECT_TRUE(ReadSegment(service, "1", "2", 1).empty());
    EXPECT_EQ(calls, 2);
    // Read as it arrives: the call that starts over begins anew, and what the refused one brought is
    // not handed on twice.
    tokens->SaveToken(stored);
    calls = 0;
    server.On("POST", std::string("/") + paths::GrpcDmSegMobile, [&](const httplib::Request&, httplib::Response& res) {
        ::bilibili::community::service::dm::v1::DmSegMobileReply reply;
        // Both replies carry one element, so the refused call also brings content that must not
        // stay in the result.
        reply.add_elems()->set_content(++calls == 1 ? "refused" : "served");
        if (calls == 1) res.set_header("grpc-status", "16");
        res.set_content(BiliHttpClient::Frame(reply.SerializeAsString()), "application/grpc");
    });
    int begins = 0;
    std::vector<std::string> came;
    // The first callback marks the start of an attempt and must drop what was collected before.
    // With a refused first call it runs twice, and only "served" may remain.
    DanmakuService(client).ReadSegmentDanmakus(
        "1", "2", 1, [&] { ++begins; came.clear(); }, [&](DanmakuInformation&& d) { came.push_back(d.Content); }, {});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(came, std::vector<std::string>{"served"});

    // A refused renewal: the sign-in has ended; later calls fail at once without asking again.
    tokens->SaveToken(stored);
    // From here on both the call and the renewal are refused, so no attempt can succeed.
    server.OnJson("POST", paths::TokenRefresh, Envelope(-400));
    server.On("GET", paths::MyInfo, [](const httplib::Request&, httplib::Response& res) {
        res.set_content(Envelope(-101), "application/json");
    });
    const auto before = server.RequestsTo(paths::TokenRefresh).size();
    EXPECT_THROW(MyProfileService(client).GetMyInformation({}), BiliSignInEnded);
    // The same call again must fail from what is remembered of the first refusal: the count below
    // allows one renewal request for both calls together.
    EXPECT_THROW(MyProfileService(client).GetMyInformation({}), BiliSignInEnded);
    EXPECT_EQ(server.RequestsTo(paths::TokenRefresh).size() - before, 1u);
    EXPECT_EQ(tokens->GetToken()->AccessToken, "acc-1");  // kept: signing out is the user's choice

    // Not signed in: nothing to renew, the refusal stands.
    tokens->RemoveToken();
    // BiliSignInEnded is caught inside the block so that it can't pass for the expected exception.
    // Without a stored token the caller must see the plain refusal.
    EXPECT_THROW(
        {
            try {
                MyProfileService(client).GetMyInformation({});
            } catch (const BiliSignInEnded&) {
                FAIL() << "renewed without an account";
            }
        },
        BiliException);
}

}  // namespace
}  // namespace rz::bilibili::test
