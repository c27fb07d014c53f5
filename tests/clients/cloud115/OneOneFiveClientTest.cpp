/*
 * Runs OneOneFiveClient over real HTTP against the fake drive. A test fills the drive or replaces
 * a route, calls the client, and then checks both the value returned and the request that the
 * server recorded. The fixture creates the client at its first use, and the drive's own routes
 * refuse calls until SignIn has fetched a device code and exchanged it for a token. Tests with
 * many similar replies walk through a table of cases and replace the route before each call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FakeOneOneFiveServer.h"
#include "clients/cloud115/OneOneFiveClient.h"
#include "core/json/JsonError.h"

namespace rz::cloud115::test {
namespace {

// GoogleTest builds a new fixture for each test, so tokens, cookies and recorded requests do not
// carry over. The server is declared before the client, which means the client is destroyed first
// and does not outlive the address it talks to.
class OneOneFiveClientTest : public ::testing::Test {
protected:
    OneOneFiveClient& Client() {
        // The base address ends in a slash on purpose. The recorded paths are compared exactly, so
        // a doubled slash in the joined address would show up as a missing request.
        if (!_client) _client = std::make_unique<OneOneFiveClient>(OneOneFiveClientOptions{server.Url() + "/", "client-7", {}});
        return *_client;
    }
    // The order is fixed: loading the device code creates the verifier that the token exchange
    // sends, and the fake refuses an exchange without a matching challenge. The status poll can be
    // left out because the fake does not ask for it.
    void SignIn() {
        auto code = Client().LoadAuthDeviceCode();
        Client().GetAccessToken(*code.Uid);
    }

    FakeOneOneFiveServer server;

private:
    std::unique_ptr<OneOneFiveClient> _client;
};

// The digest has 32 bytes, hence 44 characters with one '=' at the end. The expected text contains
// '+' and '/', so a switch to the URL alphabet or to no padding would be noticed.
TEST(PkceTest, ChallengeIsTheBase64OfTheVerifiersSha256) {
    // SHA-256 of "abc" is ba7816bf...f20015ad (FIPS 180-2); here in standard Base64 with padding.
    EXPECT_EQ(PkceChallengeOf("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
}

TEST(PkceTest, VerifiersAreLongUnreservedAndFresh) {
    auto a = MakePkcePair();
    auto b = MakePkcePair();
    // PKCE allows verifiers of 43 to 128 characters, and 64 lies within that.
    EXPECT_EQ(a.Verifier.size(), 64u);
    EXPECT_TRUE(std::all_of(a.Verifier.begin(), a.Verifier.end(), [](char c) {
        // The cast is needed because std::isalnum has undefined behaviour for negative char
        // values. The four signs are the ones PKCE permits besides letters and digits.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
    }));
    EXPECT_NE(a.Verifier, b.Verifier);
    // The two halves of a pair must belong together, since the server recomputes the challenge
    // from the verifier.
    EXPECT_EQ(a.Challenge, PkceChallengeOf(a.Verifier));
}

TEST_F(OneOneFiveClientTest, DeviceCodeSignInSendsTheChallengeThenTheVerifierAndTakesTheToken) {
    // Set before the first request, so that the sign-in calls already carry it.
    Client().SetUserAgent("RarezoRurozo/1.2.3.4");
    auto code = Client().LoadAuthDeviceCode();
    EXPECT_EQ(code.Uid, "uid-1");
    EXPECT_EQ(code.Time, 1700000000);
    EXPECT_EQ(code.QrCode, server.QrText);
    EXPECT_EQ(code.Sign, "sign-1");

    auto asked = server.Requests("POST", "/open/authDeviceCode").at(0);
    EXPECT_EQ(asked.ContentType, "application/x-www-form-urlencoded");
    // Asserts the exact number of fields, so an extra one fails the test and the indexes below
    // stay in range.
    ASSERT_EQ(asked.Form.size(), 3u);
    EXPECT_EQ(asked.Form[0], (std::pair<std::string, std::string>("client_id", "client-7")));
    EXPECT_EQ(asked.Form[1].first, "code_challenge");
    // Just the hash goes out at this stage; the verifier itself stays with the client until the
    // token exchange.
    EXPECT_EQ(asked.Form[1].second, PkceChallengeOf(*Client().CodeVerifier()));
    EXPECT_EQ(asked.Form[2], (std::pair<std::string, std::string>("code_challenge_method", "sha256")));
    EXPECT_EQ(asked.UserAgent, "RarezoRurozo/1.2.3.4");
    // There is no token yet, so the header must be missing. The recorder gives an empty text for
    // an absent header.
    EXPECT_EQ(asked.Authorization, "");

    auto status = Client().GetQrCodeStatus(*code.Uid, code.Time, *code.Sign);
    // Compares the raw query, which fixes the order of the parameters as well as their values.
    EXPECT_EQ(server.Requests("GET", "/get/status/").at(0).QueryText, "uid=uid-1&time=1700000000&sign=sign-1");
    // The fake's first scripted reply: scanned, but not yet allowed.
    EXPECT_EQ(status.Data->Status, 1);

    auto tokens = Client().GetAccessToken(*code.Uid);
    auto exchanged = server.Requests("POST", "/open/deviceCodeToToken").at(0);
    EXPECT_EQ(exchanged.Field("uid"), "uid-1");
    // The same verifier whose hash was sent before; a newly made one would be refused by the fake.
    EXPECT_EQ(exchanged.Field("code_verifier"), *Client().CodeVerifier());
    EXPECT_EQ(tokens.AccessToken, "access-1");
    EXPECT_EQ(tokens.RefreshToken, "refresh-1");
    EXPECT_EQ(tokens.ExpiresIn, 7200);

    auto user = Client().GetUserInformation();
    // No call hands the token to the client in between, so this shows that GetAccessToken has kept
    // it for later requests.
    EXPECT_EQ(server.Requests("GET", "/open/user/info").at(0).Authorization, "Bearer access-1");
    EXPECT_EQ(user.UserId, 3105);
    EXPECT_EQ(user.UserName, "Ann");
    // The total is 2^31, one more than a signed 32-bit number can hold, so sizes have to be read
    // as 64-bit values.
    EXPECT_EQ(user.Space->Total->Size, 2147483648);
    EXPECT_EQ(user.Space->Use->Size, 1536);
    EXPECT_EQ(user.Vip->LevelName, "VIP");
}

TEST_F(OneOneFiveClientTest, StatusRepliesReadTheirStateAndData) {
    struct Case {
        std::string Reply;
        int State;
        // Empty when the reply has no status, which is different from a status of 0.
        std::optional<int> Status;
        bool HasData;
    };
    // A state of 0 with an error code is returned here and not thrown, so the caller can see that
    // a code has expired. The state may also arrive as the text "1", an unfamiliar status such as
    // 7 is kept, and a missing status or version does not fail the read.
    const std::vector<Case> cases = {
        {R"({"state":1,"code":0,"message":"","data":null})", 1, std::nullopt, false},
        {R"({"state":0,"code":40199002,"message":"expired"})", 0, std::nullopt, false},
        {R"({"state":1,"data":{"msg":"scanned","status":1,"version":""}})", 1, 1, true},
        {R"({"state":1,"data":{"msg":"ok","status":2}})", 1, 2, true},
        {R"({"state":1,"data":{"msg":"?","status":7}})", 1, 7, true},
        {R"({"state":"1","data":{"msg":"no status"}})", 1, std::nullopt, true},
    };
    server.ScriptStatus({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reply);
        // Replaces the handler of the previous turn. Capturing the case by reference works because
        // the call below finishes before the loop moves on.
        server.Handle("GET", "/get/status/", [&](const SeenRequest&) { return FakeReply{200, c.Reply}; });
        auto reply = Client().GetQrCodeStatus("u", 1, "s");
        EXPECT_EQ(reply.State, c.State);
        // Has to be an assertion that stops the test, since the next step reads through Data.
        ASSERT_EQ(reply.Data.has_value(), c.HasData);
        if (c.HasData) {
            EXPECT_EQ(reply.Data->Status, c.Status);
        }
    }
}

TEST_F(OneOneFiveClientTest, RepliesWithoutDataFailWithTheirTexts) {
    const std::string noData = R"({"state":true,"code":0,"message":"","data":null})";
    struct Case {
        std::string Method, Path, Reply, Message;
        std::function<void(OneOneFiveClient&)> Call;
    };
    // Each reply is successful by its HTTP status and carries no error code, yet has no data to
    // return. Every method has to turn that into its own message and not hand out an empty record.
    const std::vector<Case> cases = {
        {"POST", "/open/authDeviceCode", noData, "Device code response data is null.",
         [](OneOneFiveClient& c) { c.LoadAuthDeviceCode(); }},
        {"GET", "/get/status/", "null", "QR code status response is null.",
         [](OneOneFiveClient& c) { c.GetQrCodeStatus("u", 1, "s"); }},
        {"POST", "/open/deviceCodeToToken", noData, "Access token response data is null.",
         [](OneOneFiveClient& c) { c.GetAccessToken("uid-1"); }},
        {"GET", "/open/user/info", noData, "Failed to get user information",
         [](OneOneFiveClient& c) { c.GetUserInformation(); }},
        {"GET", "/open/ufile/files", "null", "Failed to get file list", [](OneOneFiveClient& c) { c.GetFileList({}); }},
        {"GET", "/open/folder/get_info", R"({"data":null})", "Failed to get storage item detail",
         [](OneOneFiveClient& c) { c.GetStorageItemDetail("1"); }},
        {"POST", "/open/refreshToken", noData, "Refresh token response data is null.",
         [](OneOneFiveClient& c) { c.RefreshAccessToken("r"); }},
    };
    // Has to run before the loop, which replaces this route first. Without a kept verifier the
    // token case would fail earlier and with a different message. The failed load in the first
    // case must not discard it either.
    Client().LoadAuthDeviceCode();  // keeps a verifier
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        server.Handle(c.Method, c.Path, [&](const SeenRequest&) { return FakeReply{200, c.Reply}; });
        // Written as try and catch because EXPECT_THROW would not compare the message. ADD_FAILURE
        // covers a call that returns normally.
        try {
            c.Call(Client());
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
}

TEST_F(OneOneFiveClientTest, ErrorsInsideSuccessfulRepliesThrowWithTheDrivesCode) {
    struct Case {
        std::string Method, Path, Reply;
        // Needs 64 bits in the table for the same type as the error's code; the reply may write it
        // as a number or as text.
        std::int64_t Code;
        // Tells an error about the token, which a new sign-in or a refresh may solve, from other
        // errors of the drive.
        bool TokenRefused;
        std::function<void(OneOneFiveClient&)> Call;
    };
    // The data is an empty array, even for routes that normally return an object. The client must
    // report the code before that mismatch can surface as a JSON error.
    const std::string expired = R"({"state":false,"code":40140125,"message":"access_token expired","data":[]})";
    // The replies vary in what they leave out or write differently: a state of false, 0 or "0", a
    // code given as text, and one with no state at all, where the code 20001 alone must be enough
    // to throw although data is present. The codes 40140119, 40140125 and 40140126 count as a
    // refused token; 990001, 20001 and 1 do not.
    const std::vector<Case> cases = {
        {"GET", "/open/ufile/files", expired, 40140125, true, [](OneOneFiveClient& c) { c.GetFileList({}); }},
        {"GET", "/open/ufile/files", R"({"state":0,"code":"990001","message":"busy","count":0,"data":[]})", 990001,
         false, [](OneOneFiveClient& c) { c.GetFileList({}); }},
        {"GET", "/open/folder/get_info", R"({"state":false,"code":40140126,"message":"x","data":{}})", 40140126,
         true, [](OneOneFiveClient& c) { c.GetStorageItemDetail("1"); }},
        {"GET", "/open/user/info", R"({"code":20001,"message":"x","data":{"user_id":1}})", 20001, false,
         [](OneOneFiveClient& c) { c.GetUserInformation(); }},
        {"POST", "/open/ufile/downurl", expired, 40140125, true, [](OneOneFiveClient& c) { c.GetDownloadUrl("pc"); }},
        {"GET", "/open/video/history", expired, 40140125, true, [](OneOneFiveClient& c) { c.GetFilePlayProgress("pc"); }},
        {"POST", "/open/video/history", R"({"state":"0","code":1,"message":"x","data":[]})", 1, false,
         [](OneOneFiveClient& c) { c.RecordProgress("pc", 5, false); }},
        {"POST", "/open/refreshToken", R"({"state":false,"code":40140119,"message":"expired","data":[]})", 40140119,
         true, [](OneOneFiveClient& c) { c.RefreshAccessToken("r"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Method + " " + c.Path);
        server.Handle(c.Method, c.Path, [&](const SeenRequest&) { return FakeReply{200, c.Reply}; });
        try {
            c.Call(Client());
            ADD_FAILURE() << "no failure";
        } catch (const OneOneFiveApiError& e) {
            EXPECT_EQ(e.Code(), c.Code);
            EXPECT_EQ(e.IsTokenRefused(), c.TokenRefused);
            // The free function has to agree with the method when it is given the exception
            // itself.
            EXPECT_EQ(IsTokenRefused(e), c.TokenRefused);
        }
    }
    // A successful envelope still reads, whichever way the state is written.
    server.Handle("GET", "/open/ufile/files", [](const SeenRequest&) {
        return FakeReply{200, R"({"state":1,"code":0,"message":"","count":1,"data":[{"fid":"7","fc":"1"}]})"};
    });
    EXPECT_EQ(Client().GetFileList({}).Data->size(), 1u);
    // A refusal can also come as HTTP status 401 without an envelope, and it counts the same.
    EXPECT_TRUE(IsTokenRefused(core::HttpException("refused", false, 401)));
}

TEST_F(OneOneFiveClientTest, TokenExchangeNeedsADeviceCodeFirst) {
    try {
        // The fixture has not signed in, so the client holds no verifier.
        Client().GetAccessToken("uid-1");
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Code verifier is not generated. Call LoadAuthDeviceCodeAsync first.");
    }
    // The failure must come before anything is sent: the server has recorded no request at all.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(OneOneFiveClientTest, ErrorStatusesAndUnreadableRepliesThrow) {
    // The body is readable JSON, so it is the status alone that makes the call fail.
    server.Handle("GET", "/open/user/info", [](const SeenRequest&) { return FakeReply{500, "{}"}; });
    try {
        Client().GetUserInformation();
        ADD_FAILURE() << "no failure";
    } catch (const core::HttpException& e) {
        EXPECT_EQ(e.StatusCode(), 500);
    }
    // The JSON breaks off after the colon. The status is 200, so the fault must surface as a JSON
    // error and not as an HTTP one.
    server.Handle("GET", "/open/ufile/files", [](const SeenRequest&) { return FakeReply{200, "{\"data\":"}; });
    EXPECT_THROW(Client().GetFileList({}), json::JsonError);
    // With an empty base address there is nothing to call, and that has to end in an exception as
    // well.
    EXPECT_THROW(OneOneFiveClient({"", "id", {}}).GetUserInformation(), std::runtime_error);
}

TEST_F(OneOneFiveClientTest, RefreshTakesTheNewTokenOrDropsTheOldOne) {
    SignIn();
    // Matches the refresh token the fake gave at sign-in; the fake then extends both tokens by an
    // r.
    auto refreshed = Client().RefreshAccessToken("refresh-1");
    auto sent = server.Requests("POST", "/open/refreshToken").at(0);
    EXPECT_EQ(sent.Form, (std::vector<std::pair<std::string, std::string>>{{"refresh_token", "refresh-1"}}));
    EXPECT_EQ(refreshed.AccessToken, "access-1r");
    EXPECT_EQ(refreshed.RefreshToken, "refresh-1r");
    Client().GetUserInformation();
    // The refreshed token is in use at once, without a separate call to set it.
    EXPECT_EQ(server.Requests("GET", "/open/user/info").back().Authorization, "Bearer access-1r");

    // The fake now expects "refresh-1r", so this one is refused, and the client must drop its
    // access token as well.
    EXPECT_THROW(Client().RefreshAccessToken("stale"), std::runtime_error);
    EXPECT_FALSE(Client().HasAccessToken());
    // The request is still sent, but without a header. The fake answers with its refusal status of
    // 401, which gives the HTTP exception.
    EXPECT_THROW(Client().GetUserInformation(), core::HttpException);
    EXPECT_EQ(server.Requests("GET", "/open/user/info").back().Authorization, "");
}

TEST_F(OneOneFiveClientTest, HeadersFollowTheTokenAndUserAgentSet) {
    Client().SetUserAgent("");
    Client().SetAccessToken("t1");
    // The fake's own route would refuse "t1", as it accepts just the token it holds. The
    // replacement answers whatever the header says.
    server.Handle("GET", "/open/user/info", [](const SeenRequest&) { return FakeReply{200, Ok("{}")}; });
    Client().GetUserInformation();
    // An empty token removes the header; "Bearer " with nothing behind it would fail the check
    // below.
    Client().SetAccessToken("");
    Client().SetUserAgent("Agent/1");
    Client().GetUserInformation();
    auto seen = server.Requests("GET", "/open/user/info");
    EXPECT_EQ(seen[0].Authorization, "Bearer t1");
    EXPECT_EQ(seen[0].UserAgent, "");
    EXPECT_EQ(seen[1].Authorization, "");
    EXPECT_EQ(seen[1].UserAgent, "Agent/1");
}

TEST_F(OneOneFiveClientTest, FileListQueryKeepsItsOrder) {
    // Without a token the listing route refuses the call, and the exception would end the test
    // before the query is compared.
    SignIn();
    struct Case {
        FileListQuery Query;
        std::string Expected;
    };
    // The whole query is compared as text. No folder and an empty folder id both leave out cid,
    // and an empty sort field leaves out o. The last flag becomes asc, and the id "12 34&x" must
    // be escaped to 12%2034%26x, or the '&' would start a new parameter.
    const std::vector<Case> cases = {
        {{std::nullopt, 1100, 0, "file_name", false},
         "type=4&limit=1100&offset=0&asc=0&o=file_name&stdir=1&star=0&show_dir=1"},
        {{std::string(), 50, 1100, "", true}, "type=4&limit=50&offset=1100&asc=1&stdir=1&star=0&show_dir=1"},
        {{std::string("12 34&x"), 1100, 7, "user_ptime", false},
         "type=4&limit=1100&offset=7&asc=0&o=user_ptime&stdir=1&star=0&show_dir=1&cid=12%2034%26x"},
    };
    for (const auto& c : cases) {
        Client().GetFileList(c.Query);
        // Takes the latest request, since the list grows with each case.
        EXPECT_EQ(server.Requests("GET", "/open/ufile/files").back().QueryText, c.Expected);
    }
}

TEST_F(OneOneFiveClientTest, ListsDetailsAndPaths) {
    server.Add(Folder("10", "0", "Shows"));
    server.Add(Folder("11", "10", "Season 1"));
    // The duration is given as JSON text with quotes, while the client must offer it as the number
    // 125 below. The size is 3 * 512 = 1536.
    server.Add(File("12", "11", "Ep 1.mkv", 3 * 512, "\"125\""));
    SignIn();
    auto list = Client().GetFileList({std::string("11"), 1100, 0, "file_name", false});
    EXPECT_EQ(list.Count, 1);
    ASSERT_EQ(list.Data->size(), 1u);
    const auto& item = *list.Data->at(0);
    EXPECT_EQ(item.FileId, "12");
    EXPECT_EQ(item.ParentId, "11");
    EXPECT_EQ(item.PickCode, "pc12");
    EXPECT_EQ(item.FileSize, 1536);
    EXPECT_EQ(item.PlayDuration, 125);
    // The fake writes "1" as the kind of a file and "0" for a folder.
    EXPECT_FALSE(item.IsFolder());

    auto detail = Client().GetStorageItemDetail("12");
    EXPECT_EQ(detail.FileName, "Ep 1.mkv");
    EXPECT_EQ(detail.PickCode, "pc12");
    // The path holds the root, "Shows" and "Season 1", from the top down. The file itself is not
    // part of it, so index 2 is the folder that contains it.
    ASSERT_EQ(detail.Paths->size(), 3u);
    EXPECT_EQ(detail.Paths->at(0)->FileId, "0");
    EXPECT_EQ(detail.Paths->at(2)->FileName, "Season 1");
    EXPECT_EQ(server.Requests("GET", "/open/folder/get_info").at(0).QueryText, "file_id=12");
}

TEST_F(OneOneFiveClientTest, DownloadAddressIsTheFirstEntryAndItsCookieIsKept) {
    server.Add(File("12", "0", "Ep 1.mkv"));
    SignIn();
    // Signing in sets no cookie; it comes with the download address.
    EXPECT_FALSE(Client().Cookie().has_value());
    auto url = Client().GetDownloadUrl("pc12");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->Url, server.Url() + "/media/pc12");
    EXPECT_EQ(server.Requests("POST", "/open/ufile/downurl").at(0).Form,
              (std::vector<std::pair<std::string, std::string>>{{"pick_code", "pc12"}}));
    // The header also carries a path and HttpOnly; just the part before the first semicolon is
    // kept, ready to be sent to the media address.
    EXPECT_EQ(Client().Cookie(), "UID=cookie-1");

    struct Case {
        std::string Data;
        std::optional<std::string> Url;
    };
    // An empty array, an empty object and null all mean that there is no address. With two entries
    // the first one in the text wins, so their order must survive the reading.
    const std::vector<Case> cases = {
        {"[]", std::nullopt},
        {"{}", std::nullopt},
        {"null", std::nullopt},
        {R"({"a":{"url":{"url":"http://x/1"}},"b":{"url":{"url":"http://x/2"}}})", "http://x/1"},
        {R"({"a":{"file_name":"no url"}})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Data);
        server.Handle("POST", "/open/ufile/downurl", [&](const SeenRequest&) { return FakeReply{200, Ok(c.Data)}; });
        auto got = Client().GetDownloadUrl("pc12");
        // An absent result and a result without an address both end up as an empty optional here,
        // so the table does not tell them apart.
        EXPECT_EQ(got ? got->Url : std::nullopt, c.Url);
    }
}

TEST_F(OneOneFiveClientTest, CookieIsTheFirstSetCookieUpToItsSemicolon) {
    // Set before the download call, so the header starts with its semicolon: "; path=/; HttpOnly".
    server.Cookie = "";
    server.Add(File("12", "0", "Ep 1.mkv"));
    SignIn();
    Client().GetDownloadUrl("pc12");
    // The cookie is present but empty. An optional without a value would not compare equal to an
    // empty text, so this also shows that the header was noticed.
    EXPECT_EQ(Client().Cookie(), "");
}

TEST_F(OneOneFiveClientTest, PlayProgressIsReadAndRecorded) {
    SignIn();
    // The fake has no progress for this code and sends null as data, which is a normal answer and
    // not an error.
    EXPECT_FALSE(Client().GetFilePlayProgress("pc12").has_value());
    Client().RecordProgress("pc12", 3599, true);
    // The list is filtered by method, so the GET sent before to the same path does not take index
    // 0.
    auto sent = server.Requests("POST", "/open/video/history").at(0);
    EXPECT_EQ(sent.Form, (std::vector<std::pair<std::string, std::string>>{
                             {"pick_code", "pc12"}, {"time", "3599"}, {"watch_end", "1"}}));
    // Reads back what the fake stored from the call above, so the seconds must survive the way out
    // and back unchanged.
    auto progress = Client().GetFilePlayProgress("pc12");
    ASSERT_TRUE(progress.has_value());
    EXPECT_EQ(progress->Progress, 3599);
    EXPECT_EQ(server.Requests("GET", "/open/video/history").back().QueryText, "pick_code=pc12");
}

}  // namespace
}  // namespace rz::cloud115::test
