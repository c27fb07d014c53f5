// The settings page's Bilibili section against a fake Bilibili server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QVariantMap>

#include <atomic>
#include <map>

#include <qcoro/qcorotask.h>

#include "FakeBiliServer.h"
#include "app/BiliConfigChecks.h"
#include "SettingsTestSupport.h"
#include "app/common/BiliAccount.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/settings/BiliAccountSectionViewModel.h"
#include "app/settings/SettingsModule.h"
#include "app/shell/App.h"
#include "app/startup/BiliSignInViewModel.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ViewModels.h"

namespace rz::app::test {
namespace {

namespace paths = bilibili::paths;

// Wraps a payload in the reply shape the fake server sends. The data argument is spliced in as raw
// JSON, so a string payload must bring its own quotes; left out, it becomes a JSON null.
// Envelope(-101) gives {"code":-101,"message":"m","ttl":1,"data":null}.
std::string Envelope(int code, const std::string& data = "null") {
    return R"({"code":)" + std::to_string(code) + R"(,"message":"m","ttl":1,"data":)" + data + "}";
}

class BiliAccountSectionTest : public ::testing::Test {
protected:
    // Only the API host is redirected here, before any test can start a load. A test that needs
    // token renewal must also redirect BiliPassportHost itself.
    BiliAccountSectionTest() {
        account = f.Kernel().GetRequiredService<BiliAccount>();
        section = f.Kernel().GetRequiredService<BiliAccountSectionViewModel>();
        account->WriteSetting("BiliApiHost", server.Url());
    }
    // Looks a field up by key in the list the section gives the page. An unknown key is recorded
    // as a non-fatal failure and yields a null string, so the test runs on and its next comparison
    // fails as well.
    QString Field(const QString& key) {
        for (const auto& field : section->Fields())
            if (field.toMap()["key"] == key) return field.toMap()["value"].toString();
        ADD_FAILURE() << "no field " << key.toStdString();
        return {};
    }
    // Runs an event loop until the coroutine has finished, so the caller can check the results on
    // the next line.
    void Reload() { QCoro::waitFor(section->ReloadBiliUserAsync()); }

    // Members are destroyed in reverse order: the two service pointers are released first, then
    // the application fixture, and the server last. Keep it declared first so that it outlives
    // whatever may still talk to it.
    bilibili::test::FakeBiliServer server;
    SettingsFixture f;
    std::shared_ptr<BiliAccount> account;
    std::shared_ptr<BiliAccountSectionViewModel> section;
};

TEST_F(BiliAccountSectionTest, FieldsStoreTheirTextTheSecretProtected) {
    ASSERT_EQ(section->Fields().size(), static_cast<qsizetype>(BiliAccount::SettingKeys().size()));
    // The surrounding spaces are part of the case: the field must show the text trimmed.
    EXPECT_TRUE(section->setField("BiliAppSecret", "  s3cret "));
    EXPECT_EQ(Field("BiliAppSecret"), "s3cret");
    // Reads the container directly, past the section, to see the value as it is stored rather than
    // as it is shown.
    const auto stored = account->Container->Get<std::string>("BiliAppSecret");
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    // With a start position of 0, rfind can match only at index 0, so this is a starts-with test;
    // a prefix further in would give npos.
    EXPECT_EQ(stored.rfind("rzdp1:", 0), 0u);

    // The rows run in order against one stored value. 7000 is accepted, so the two refused inputs
    // after it must still show 7000, and the empty text is then accepted and shows as 0.
    struct Case {
        const char* value;
        bool accepted;
        const char* shown;
    } cases[] = {{"7000", true, "7000"}, {"abc", false, "7000"}, {"1.5", false, "7000"}, {"", true, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(section->setField("BiliBuild", c.value), c.accepted);
        EXPECT_EQ(Field("BiliBuild"), c.shown);
    }
    EXPECT_FALSE(section->setField("LastOpenConfig", "x"));  // only the section's own keys
    // The refusal must also leave no entry behind, not merely return false.
    EXPECT_FALSE(account->Container->Contains("LastOpenConfig"));

    // The client reads what the page stored.
    EXPECT_TRUE(section->setField("BiliAppKey", "k1"));
    // The same client object is asked right after the edit, with no reload in between. The secret
    // comes back as the plain s3cret entered above, although its stored form is protected.
    EXPECT_EQ(account->Client->Settings().AppKey, "k1");
    EXPECT_EQ(account->Client->Settings().AppSecret, "s3cret");
}

TEST_F(BiliAccountSectionTest, TheAccountShownFollowsTheStoreAndSignOutForgetsIt) {
    // Nothing is stored yet, so this load sets the signed-out baseline: no account and an empty
    // name.
    Reload();
    EXPECT_FALSE(section->IsSignedIn());
    EXPECT_EQ(section->UserName(), "");

    bilibili::BiliToken token;
    token.UserId = 42;
    token.AccessToken = "acc-1";
    token.RefreshToken = "ref-1";
    account->Tokens->SaveToken(token);
    account->Cookies->SaveCookies({{"SESSDATA", "s1"}});
    server.OnJson("GET", paths::MyInfo, Envelope(0, R"({"mid":42,"name":"Viewer","face":"http://x/f.png"})"));
    // Raises the signing-in flag, which the finished reload below must lower again.
    section->biliSignIn();
    EXPECT_TRUE(section->IsSigningIn());
    Reload();
    EXPECT_FALSE(section->IsSigningIn());
    EXPECT_TRUE(section->IsSignedIn());
    EXPECT_EQ(section->UserName(), "Viewer");
    EXPECT_EQ(section->UserId(), "42");
    EXPECT_EQ(section->LoadError(), "");

    // Takes the place of the earlier answer for the same path, so the next load fails while the
    // token is still stored.
    server.OnJson("GET", paths::MyInfo, Envelope(-101));
    Reload();
    // Being signed in follows the stored token, not the outcome of the last load: a failed load
    // only sets the error text.
    EXPECT_TRUE(section->IsSignedIn());
    EXPECT_EQ(section->LoadError(), ResourceToolkit::Text(StringNames::BiliUserLoadFailed));

    QCoro::waitFor(section->SignOutCommand()->ExecuteAsync());
    EXPECT_FALSE(section->IsSignedIn());
    // Sign-out has to clear the token, the cookies and the token's entry in the container; each is
    // checked on its own because one could survive the others.
    EXPECT_FALSE(account->Tokens->GetToken());
    EXPECT_TRUE(account->Cookies->GetCookies().empty());
    EXPECT_FALSE(account->Container->Contains(bilibili::BiliTokenKey));
}

// Configurations an earlier sign-in stored with the account's token and cookies in them: signing out
// leaves only the account's id and name; other kinds and unreadable ones are not touched.
TEST_F(BiliAccountSectionTest, SignOutDropsTheCopiesStoredInConfigurations) {
    auto add = [&](const std::string& id, ConnectorType type, const std::string& detail) {
        ConnectorConfig config;
        config.Id = id;
        config.Type = type;
        config.DetailJson = detail;
        f.Store().AddOrUpdateConnectorConfigAsync(config);
    };
    // This configuration holds secrets in three places: the token itself, the cookie list nested
    // inside the token, and the separate cookie map. UserName is the part that must survive.
    BiliConnectorConfig copy;
    bilibili::BiliCookieInfo info;
    info.Cookies = std::vector<std::optional<bilibili::BiliCookieEntry>>{bilibili::BiliCookieEntry{"SESSDATA", "s1"}};
    copy.Token = bilibili::BiliToken{42, "acc-1", "ref-1", 100, info};
    copy.Cookies = json::StringMap{{"SESSDATA", "s1"}};
    copy.UserName = "Viewer";
    add("bili-1", ConnectorType::BiliBili, json::Write(copy, json::AppContract));
    // Cookies without a token: the clean-up may not depend on a token being present in the
    // configuration.
    BiliConnectorConfig cookiesOnly;
    cookiesOnly.Cookies = json::StringMap{{"bili_jct", "j1"}};
    add("bili-2", ConnectorType::BiliBili, json::Write(cookiesOnly, json::AppContract));
    add("bili-bad", ConnectorType::BiliBili, "{not json");
    OneOneFiveConnectorConfig drive;
    drive.AccessToken = "drive-token";
    add("drive", ConnectorType::OneOneFive, json::Write(drive, json::AppContract));
    account->Tokens->SaveToken(*copy.Token);

    QCoro::waitFor(section->SignOutCommand()->ExecuteAsync());
    // Keyed by id, so the checks do not depend on the order in which the store returns the
    // configurations.
    std::map<std::string, ConnectorConfig> stored;
    for (auto& config : f.Store().GetConnectorConfigsAsync()) stored[config.Id.value_or("")] = config;
    auto first = json::Read<BiliConnectorConfig>(*stored["bili-1"].DetailJson, json::AppContract);
    ExpectOnlyTheAccount(first, 42);
    EXPECT_EQ(first.UserName, "Viewer");
    auto second = json::Read<BiliConnectorConfig>(*stored["bili-2"].DetailJson, json::AppContract);
    EXPECT_FALSE(second.Token);
    EXPECT_FALSE(second.Cookies);
    // Compared as raw text, since it cannot be parsed: it must come back exactly as it was
    // written.
    EXPECT_EQ(stored["bili-bad"].DetailJson, "{not json");
    EXPECT_EQ(json::Read<OneOneFiveConnectorConfig>(*stored["drive"].DetailJson, json::AppContract).AccessToken,
              "drive-token");
    EXPECT_FALSE(account->Tokens->GetToken());
}

// A token the service refuses is renewed once and the account shows; a refused renewal asks for a
// new sign-in, naming the way to it.
TEST_F(BiliAccountSectionTest, ARefusedTokenIsRenewedOrASignInIsAskedFor) {
    account->WriteSetting("BiliPassportHost", server.Url());
    bilibili::BiliToken token;
    token.UserId = 42;
    token.AccessToken = "acc-1";
    token.RefreshToken = "ref-1";
    account->Tokens->SaveToken(token);
    // Decides by the token each request carries: acc-1 is refused and any other gets the user. The
    // name can therefore appear only if the load was repeated with the renewed token.
    server.On("GET", paths::MyInfo, [](const httplib::Request& req, httplib::Response& res) {
        const bool old = req.target.find("access_key=acc-1") != std::string::npos;
        res.set_content(old ? Envelope(-101) : Envelope(0, R"({"mid":42,"name":"Viewer","face":""})"), "application/json");
    });
    server.OnJson("POST", paths::TokenRefresh, Envelope(0, R"({"token_info":{"mid":42,"access_token":"acc-2","refresh_token":"ref-2"}})"));
    Reload();
    EXPECT_EQ(section->UserName(), "Viewer");
    EXPECT_EQ(section->LoadError(), "");
    // The renewed token must also reach the store, not just the repeated request.
    EXPECT_EQ(account->Tokens->GetToken()->AccessToken, "acc-2");

    // Puts the refused token back, since the first half replaced it with acc-2; otherwise the load
    // would succeed without trying a renewal.
    account->Tokens->SaveToken(token);
    server.OnJson("POST", paths::TokenRefresh, Envelope(-400));
    Reload();
    // A refused renewal does not sign the account out; the token stays and the message asks for a
    // new sign-in.
    EXPECT_TRUE(section->IsSignedIn());
    EXPECT_EQ(section->LoadError(), ResourceToolkit::Format(StringNames::BiliSignInEnded,
                                                            {ResourceToolkit::Text(StringNames::ReSignIn)}));
}

// Polls a condition while running the event loop, so that timers, replies and QML bindings can
// make progress on this thread. The condition is tested before the clock, so one that already
// holds returns true at once. The limit is approximate, as each round may spend up to 20 ms on
// events.
bool WaitUntil(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Depth-first search through the visual children, testing an item before its descendants and
// returning the first match. A null start or no match gives null, so callers must check the
// result.
QQuickItem* FindIn(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (auto* child : item->childItems())
        if (auto* found = FindIn(child, name)) return found;
    return nullptr;
}

// The sign-in window the section opens: its QR code, then closing itself once the phone confirms.
// With RZ_SCREENSHOT_DIR set, pictures of it at two sizes.
class BiliSignInWindowTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BiliSignInWindowTest, TheWindowShowsTheCodeAndClosesAfterTheSignIn) {
    bilibili::test::FakeBiliServer server;
    SettingsFixture f(GetParam());
    auto account = f.Kernel().GetRequiredService<BiliAccount>();
    for (const char* host : {"BiliApiHost", "BiliPassportHost", "BiliGrpcHost"}) account->WriteSetting(host, server.Url());
    account->WriteSetting("BiliAppKey", "testkey");
    account->WriteSetting("BiliAppSecret", "testsecret");
    auto signIn = f.Kernel().GetRequiredService<BiliStartupViewModel>();
    // Shortens the wait between polls so that the confirmation is noticed quickly; set before the
    // window is opened.
    signIn->PollInterval = std::chrono::milliseconds(50);
    // Atomic because the server's handler reads it while the test thread writes it, and shared so
    // that the handler keeps its own hold on it.
    auto confirmed = std::make_shared<std::atomic<bool>>(false);
    server.OnJson("POST", paths::TvAuthCode, Envelope(0, R"({"url":"https://qr.example/tv?k=1","auth_code":"ac1"})"));
    // Until the flag is set, each poll gets code 86039 and polling has to carry on; afterwards the
    // same path delivers the token.
    server.On("POST", paths::TvPoll, [confirmed](const httplib::Request&, httplib::Response& res) {
        res.set_content(*confirmed ? Envelope(0, R"({"mid":42,"access_token":"acc-1","refresh_token":"ref","expires_in":9})")
                                   : Envelope(86039),
                        "application/json");
    });
    server.OnJson("GET", paths::TokenInfo, Envelope(0, R"({"mid":42,"access_token":"acc-1","expires_in":5000000})"));
    server.OnJson("GET", paths::MyInfo, Envelope(0, R"({"mid":42,"name":"Viewer","face":""})"));
    kit::ViewModels::Register(QStringLiteral("BiliAccountSectionViewModel"),
                              [&] { return f.Kernel().GetRequiredService<BiliAccountSectionViewModel>().get(); });
    kit::ViewModels::Register(QStringLiteral("BiliStartupViewModel"), [&] { return signIn.get(); });
    // Declared after the objects the factories refer to and before the engine. On any exit,
    // including a failed ASSERT, the engine goes first, then the registrations, and only then the
    // view models and the fixture.
    struct Unregister {
        ~Unregister() {
            kit::ViewModels::Unregister(QStringLiteral("BiliAccountSectionViewModel"));
            kit::ViewModels::Unregister(QStringLiteral("BiliStartupViewModel"));
        }
    } unregister;
    kit::QmlEngine engine;
    InitializeAppModule(engine);
    InitializeSettingsModule(engine);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/RarezoRurozo/Settings/BiliAccountSection.qml")));
    // The cast gives null both when creation fails and when the root is not an item; the assertion
    // below then prints the component's errors.
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(item) << component.errorString().toStdString();
    EXPECT_FALSE(item->property("signInWindow").value<QQuickWindow*>()) << "made when first opened";

    QMetaObject::invokeMethod(item.get(), "openSignIn");
    auto* window = item->property("signInWindow").value<QQuickWindow*>();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->isVisible());
    // The code arrives only after a round trip to the server, so its image has to be waited for
    // before the item showing it is looked up.
    ASSERT_TRUE(WaitUntil([&] { return !signIn->QrCodeImage().isEmpty(); }));
    auto* image = FindIn(window->contentItem(), QStringLiteral("qrCodeImage"));
    ASSERT_TRUE(WaitUntil([&] { return image && image->isVisible(); }, 5000));
    // Opening it again keeps the one window and its code.
    const auto codes = server.RequestsTo(paths::TvAuthCode).size();
    QMetaObject::invokeMethod(item.get(), "openSignIn");
    EXPECT_EQ(item->property("signInWindow").value<QQuickWindow*>(), window);
    EXPECT_EQ(server.RequestsTo(paths::TvAuthCode).size(), codes);
    auto shots = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        for (auto size : {QSize(640, 480), QSize(1600, 1000)}) {
            window->resize(size);
            QTest::qWait(400);  // a picture for a person: the transitions have run out
            window->grabWindow().save(shots + QStringLiteral("/bili-window-%1-%2x%3.png")
                                                  .arg(QString::fromLatin1(GetParam()))
                                                  .arg(size.width())
                                                  .arg(size.height()));
        }

    *confirmed = true;
    ASSERT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
    auto section = f.Kernel().GetRequiredService<BiliAccountSectionViewModel>();
    // No reload is called here: the finished sign-in itself has to bring the section up to date.
    ASSERT_TRUE(WaitUntil([&] { return section->UserName() == "Viewer"; }));
    EXPECT_TRUE(section->IsSignedIn());
    EXPECT_FALSE(signIn->HasFailed());
}

// Test names may not contain the hyphen in en-US, so the first letter picks a plain word.
// Everything not starting with e is named Chinese, so a third language needs its own branch, as
// names must be unique.
INSTANTIATE_TEST_SUITE_P(Languages, BiliSignInWindowTest, ::testing::Values("en-US", "zh-CN"),
                         [](const auto& info) { return std::string(info.param[0] == 'e' ? "English" : "Chinese"); });

}  // namespace
}  // namespace rz::app::test
