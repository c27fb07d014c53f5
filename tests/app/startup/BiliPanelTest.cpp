// The Bilibili QR sign-in of the startup page and of the sign-in window, against a fake Bilibili
// server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <optional>

#include "FakeBiliServer.h"
#include "StartupPageTestSupport.h"
#include "app/BiliConfigChecks.h"
#include "app/common/BiliAccount.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/shell/App.h"
#include "app/shell/QmlWindows.h"
#include "app/startup/BiliSignInViewModel.h"
#include "app/startup/StartupDependencies.h"
#include "support/EventDrain.h"
#include "support/PeerTests.h"
#include "ui-kit/Background.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ViewModels.h"

namespace rz::app::test {
namespace {

using bilibili::test::FakeBiliServer;
namespace paths = bilibili::paths;

constexpr const char* QrUrl = "https://qr.example/tv?auth_code=ac1&k=a%2Bb";

std::string Envelope(int code, const std::string& data = "null") {
    return R"({"code":)" + std::to_string(code) + R"(,"message":"m","ttl":1,"data":)" + data + "}";
}

std::string SignedIn(const std::string& access) {
    return R"({"mid":42,"access_token":")" + access + R"(","refresh_token":"ref","expires_in":15552000,)"
           R"("cookie_info":{"cookies":[{"name":"SESSDATA","value":"s1"},{"name":"bili_jct","value":"j1"}]}})";
}

bool BiliWaitUntil(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The text zbarimg reads from a PNG data address; none when it cannot run.
std::optional<std::string> DecodeQr(const QString& dataUrl, const std::filesystem::path& folder) {
    QImage image;
    if (!image.loadFromData(QByteArray::fromBase64(dataUrl.mid(22).toLatin1()), "PNG")) return std::string("<no png>");
    auto file = QString::fromStdString((folder / "bili-qr.png").string());
    image.save(file);
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", file});
    if (!zbar.waitForFinished(20000) || zbar.exitStatus() != QProcess::NormalExit) return std::nullopt;
    return zbar.readAllStandardOutput().trimmed().toStdString();
}

class BiliPanelTest : public ::testing::Test {
protected:
    BiliPanelTest()
        : f("en-US", [](kit::KernelBuilder& b) { b.AddSingleton<BiliAccount>([](kit::Kernel&) { return BiliAccount::Create(); }); }) {
        account = f.Kernel().GetRequiredService<BiliAccount>();
        for (const char* host : {"BiliApiHost", "BiliPassportHost", "BiliGrpcHost"}) account->WriteSetting(host, server.Url());
        account->WriteSetting("BiliAppKey", "testkey");
        account->WriteSetting("BiliAppSecret", "testsecret");
        panel = f.Kernel().GetRequiredService<BiliConfigPanelViewModel>();
        panel->PollInterval = std::chrono::milliseconds(0);
        server.OnJson("POST", paths::TvAuthCode, Envelope(0, std::string(R"({"url":")") + QrUrl + R"(","auth_code":"ac1"})"));
        server.OnJson("GET", paths::TokenInfo, Envelope(0, R"({"mid":42,"access_token":"x","expires_in":5000000})"));
        server.OnJson("GET", paths::MyInfo, Envelope(0, R"({"mid":42,"name":"Viewer","face":"http://x/f.png"})"));
        ServePoll({}, 0, "acc-1");
    }
    // The poll answers with the codes in turn, then with `final` (0: the signed-in token).
    void ServePoll(std::vector<int> waiting, int final, std::string access = "acc-1") {
        auto step = std::make_shared<std::atomic<std::size_t>>(0);
        server.On("POST", paths::TvPoll, [waiting, final, access, step](const httplib::Request&, httplib::Response& res) {
            const std::size_t n = (*step)++;
            res.set_content(n < waiting.size() ? Envelope(waiting[n]) : final == 0 ? Envelope(0, SignedIn(access)) : Envelope(final),
                            "application/json");
        });
    }
    void SignIn() { QCoro::waitFor(panel->ReloadQrCodeAsync()); }
    std::vector<ConnectorConfig> StoredBili() {
        std::vector<ConnectorConfig> out;
        for (auto& c : f.Store().GetConnectorConfigsAsync())
            if (c.Type == ConnectorType::BiliBili) out.push_back(c);
        return out;
    }

    FakeBiliServer server;
    StartupFixture f;
    std::shared_ptr<BiliAccount> account;
    std::shared_ptr<BiliConfigPanelViewModel> panel;
};

TEST_F(BiliPanelTest, ScanAndConfirmStoresTheAccountsConfigurationAndOpensIt) {
    ServePoll({86039, 86090}, 0);
    QStringList tips;
    // The fixture's panel outlives the test's list.
    QObject receiver;
    QObject::connect(panel.get(), &BiliSignInViewModel::tipChanged, &receiver, [&] { tips << panel->Tip(); });
    SignIn();
    auto configs = StoredBili();
    ASSERT_EQ(configs.size(), 1u);
    auto settings = json::Read<BiliConnectorConfig>(*configs[0].DetailJson, json::AppContract);
    // The configuration names the account; its token and cookies are kept only where they are read.
    ExpectOnlyTheAccount(settings, 42);
    EXPECT_EQ(settings.UserName, "Viewer");
    EXPECT_EQ(account->Cookies->GetCookies(), (bilibili::BiliCookies{{"SESSDATA", "s1"}, {"bili_jct", "j1"}}));
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, ""), *configs[0].Id);
    // Opened in this process: the main window, no restart.
    EXPECT_EQ(f.Windows().CountOf(WindowKind::Main), 1);
    EXPECT_TRUE(f.Events.empty());
    EXPECT_TRUE(tips.contains(Text(StringNames::ScanAndWaitingConfirm)));
    EXPECT_EQ(panel->ErrorTip(), "");
    EXPECT_FALSE(panel->HasFailed());
    EXPECT_FALSE(panel->IsQrCodeLoading());
    // The library's own store keeps the live token, protected.
    EXPECT_EQ(account->Tokens->GetToken()->AccessToken, "acc-1");
    EXPECT_EQ(server.RequestsTo(paths::TvPoll).size(), 3u);
    ASSERT_TRUE(panel->QrCodeImage().startsWith("data:image/png;base64,"));
    auto decoded = DecodeQr(panel->QrCodeImage(), f.Home());
    if (!decoded) RZ_PEER_UNAVAILABLE("zbarimg did not run");
    EXPECT_EQ(*decoded, QrUrl);
}

TEST_F(BiliPanelTest, SigningInAgainRefreshesTheSameConfiguration) {
    SignIn();
    auto first = StoredBili();
    ASSERT_EQ(first.size(), 1u);
    ServePoll({}, 0, "acc-2");
    SignIn();
    auto again = StoredBili();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].Id, first[0].Id);
    EXPECT_EQ(account->Tokens->GetToken()->AccessToken, "acc-2");
}

// A configuration stored by an earlier sign-in with the token and cookies in it: signing in again
// finds it by the account and leaves no copy in it.
TEST_F(BiliPanelTest, SigningInDropsACopyAnEarlierSignInStored) {
    BiliConnectorConfig old;
    old.Token = bilibili::BiliToken{42, "old-access", "old-refresh", 100, std::nullopt};
    old.Cookies = json::StringMap{{"SESSDATA", "old"}};
    old.UserName = "Viewer";
    ConnectorConfig config;
    config.Id = "bili-old";
    config.Type = ConnectorType::BiliBili;
    config.DetailJson = json::Write(old, json::AppContract);
    f.Store().AddOrUpdateConnectorConfigAsync(config);
    SignIn();
    auto configs = StoredBili();
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs[0].Id, "bili-old");
    ExpectOnlyTheAccount(json::Read<BiliConnectorConfig>(*configs[0].DetailJson, json::AppContract), 42);
}

TEST_F(BiliPanelTest, FailuresEndInASentenceAndOnlyAFailureIsRetried) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        StringNames expected;
    } cases[] = {
        {"code expired", [&] { ServePoll({86039}, 86038); }, StringNames::BiliQrCodeExpired},
        {"refused", [&] { ServePoll({}, -3); }, StringNames::BiliSignInRefused},
        {"token not valid", [&] { ServePoll({}, 0);
                                  server.OnJson("GET", paths::TokenInfo, Envelope(-101));
                                  server.OnJson("POST", paths::TokenRefresh, Envelope(-400)); },
         StringNames::BiliSignInRefused},
        {"hosts not set", [&] { account->WriteSetting("BiliPassportHost", ""); }, StringNames::BiliApiNotSet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        SignIn();
        EXPECT_EQ(panel->ErrorTip(), Text(c.expected));
        EXPECT_TRUE(panel->HasFailed());
        EXPECT_FALSE(panel->IsQrCodeLoading());
        EXPECT_TRUE(panel->QrCodeImage().isEmpty());  // an ended sign-in's code is taken away
        EXPECT_TRUE(StoredBili().empty());
    }
    EXPECT_EQ(server.RequestsTo(paths::TvAuthCode).size(), 3u);  // none without hosts

    // Coming back to a failed sign-in starts another; the new code clears the old failure.
    account->WriteSetting("BiliPassportHost", server.Url());
    server.OnJson("GET", paths::TokenInfo, Envelope(0, R"({"mid":42,"access_token":"x","expires_in":5000000})"));
    ServePoll({}, 0);
    panel->retryIfFailed();
    // Until the attempt has opened the main window: one that ran on would reach the next test.
    ASSERT_TRUE(BiliWaitUntil([&] {
        return StoredBili().size() == 1u && f.Windows().CountOf(WindowKind::Main) == 1 && !panel->IsQrCodeLoading();
    }));
    EXPECT_EQ(panel->ErrorTip(), "");
    EXPECT_FALSE(panel->HasFailed());
    // After a success, coming back asks for nothing: an attempt would have begun loading a code at
    // once, before its request.
    const auto codes = server.RequestsTo(paths::TvAuthCode).size();
    QSignalSpy loading(panel.get(), &BiliSignInViewModel::isQrCodeLoadingChanged);
    panel->retryIfFailed();
    QCoreApplication::processEvents();
    EXPECT_EQ(loading.count(), 0);
    EXPECT_FALSE(panel->IsQrCodeLoading());
    EXPECT_EQ(server.RequestsTo(paths::TvAuthCode).size(), codes);
}

// The service's wrong answers, to the code and then to the polls: each is said with its reason
// (what did not happen, then why; the service's own refusals keep their sentences) and the
// refresh that follows shows a new code.
TEST_F(BiliPanelTest, AFailingServiceIsSaidWithItsReasonAndTheRefreshShowsANewCode) {
    enum class Answer { Status500, Garbage, Refusal, CutShort };
    const auto said = [](StringNames stage, StringNames why) {
        return ResourceToolkit::Format(StringNames::ActionFailureTemplate, {Text(stage), Text(why)});
    };
    const struct {
        const char* Name;
        const char* Route;
        Answer How;
        QString Said;
    } cases[] = {
        {"code: HTTP 500", paths::TvAuthCode, Answer::Status500, said(StringNames::ErrorWhenLoadingQrCode, StringNames::FailureServerError)},
        {"code: garbage", paths::TvAuthCode, Answer::Garbage, said(StringNames::ErrorWhenLoadingQrCode, StringNames::FailureUnreadableReply)},
        {"code: refused inside a 200", paths::TvAuthCode, Answer::Refusal, Text(StringNames::BiliSignInRefused)},
        {"code: dropped mid-way", paths::TvAuthCode, Answer::CutShort, said(StringNames::ErrorWhenLoadingQrCode, StringNames::FailureCannotReach)},
        // A passing failure of a poll is polled again a few times before it is said.
        {"poll: HTTP 500", paths::TvPoll, Answer::Status500, said(StringNames::QrCodeStateUnread, StringNames::FailureServerError)},
        {"poll: garbage", paths::TvPoll, Answer::Garbage, said(StringNames::QrCodeStateUnread, StringNames::FailureUnreadableReply)},
        {"poll: an unknown code", paths::TvPoll, Answer::Refusal, Text(StringNames::BiliSignInRefused)},
        {"poll: dropped mid-way", paths::TvPoll, Answer::CutShort, said(StringNames::QrCodeStateUnread, StringNames::FailureCannotReach)},
    };
    const std::string code = Envelope(0, std::string(R"({"url":")") + QrUrl + R"(","auth_code":"ac1"})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Answer how = c.How;
        const std::string good = std::string(c.Route) == paths::TvAuthCode ? code : Envelope(86039);
        server.On("POST", c.Route, [how, good](const httplib::Request&, httplib::Response& res) {
            switch (how) {
                case Answer::Status500: res.status = 500; res.set_content("{}", "application/json"); break;
                case Answer::Garbage: res.set_content("<html>gateway", "application/json"); break;
                case Answer::Refusal: res.set_content(Envelope(12345), "application/json"); break;
                case Answer::CutShort: {
                    auto body = std::make_shared<std::string>(good);
                    res.set_content_provider(body->size(), "application/json",
                                             [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                                 if (offset == 0) sink.write(body->data(), body->size() / 2);
                                                 return false;
                                             });
                    break;
                }
            }
        });
        SignIn();
        EXPECT_EQ(panel->ErrorTip(), c.Said);
        EXPECT_FALSE(panel->ErrorTip().contains(QLatin1String("12345")));
        EXPECT_TRUE(panel->HasFailed());
        EXPECT_FALSE(panel->IsQrCodeLoading());
        EXPECT_TRUE(panel->ReloadQrCodeCommand()->CanExecute());

        // The refresh against a service that answers again: a new code, never scanned.
        server.OnJson("POST", paths::TvAuthCode, code);
        ServePoll(std::vector<int>(100000, 86039), 0);
        panel->PollInterval = std::chrono::milliseconds(200);
        const auto codes = server.RequestsTo(paths::TvAuthCode).size();
        panel->ReloadQrCodeCommand()->execute();
        ASSERT_TRUE(BiliWaitUntil([&] { return !panel->QrCodeImage().isEmpty(); }));
        EXPECT_EQ(server.RequestsTo(paths::TvAuthCode).size(), codes + 1);
        EXPECT_EQ(panel->ErrorTip(), "");
        EXPECT_FALSE(panel->HasFailed());
        panel->cancel();
        ASSERT_TRUE(BiliWaitUntil([] { return kit::BackgroundPool().waitForDone(0); }, 10000));
        panel->PollInterval = std::chrono::milliseconds(0);
    }
}

TEST_F(BiliPanelTest, ReloadingCancelsTheWaitingAttempt) {
    // The first code is never scanned; the second signs in at once.
    auto codes = std::make_shared<std::atomic<int>>(0);
    server.On("POST", paths::TvAuthCode, [codes](const httplib::Request&, httplib::Response& res) {
        const int n = ++*codes;
        res.set_content(Envelope(0, R"({"url":"https://qr.example/)" + std::to_string(n) + R"(","auth_code":"ac)" +
                                        std::to_string(n) + R"("})"),
                        "application/json");
    });
    server.On("POST", paths::TvPoll, [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body.find("auth_code=ac2") != std::string::npos ? Envelope(0, SignedIn("acc-1")) : Envelope(86039),
                        "application/json");
    });
    panel->PollInterval = std::chrono::milliseconds(20);
    auto first = panel->ReloadQrCodeAsync();
    ASSERT_TRUE(BiliWaitUntil([&] { return !panel->QrCodeImage().isEmpty() && !server.RequestsTo(paths::TvPoll).empty(); }));
    SignIn();
    // The first attempt's task ends only once its poll loop on the pool has returned: a code still
    // polled keeps it waiting (the service answers "not scanned" for minutes).
    ASSERT_TRUE(BiliWaitUntil([&] { return first.isReady(); }, 10000)) << "the cancelled code is still polled";
    EXPECT_EQ(StoredBili().size(), 1u);
    EXPECT_EQ(panel->ErrorTip(), "");  // the cancelled attempt shows no failure
    // Nothing polls on: the pools go idle, and the count of polls stays.
    const auto polls = server.RequestsTo(paths::TvPoll).size();
    EXPECT_TRUE(rz::test::DrainEvents());
    EXPECT_EQ(server.RequestsTo(paths::TvPoll).size(), polls);
}

// The container goes (the process ends its services) while the signed-in account is being saved:
// the attempt stops there, before it touches the page or opens a window.
TEST_F(BiliPanelTest, ASignInWhoseServicesAreGoneWhileItSavesOpensNothing) {
    std::optional<QCoro::Task<>> attempt;
    ASSERT_TRUE(f.DestroyServicesWhileAWriteWaits([&] { attempt.emplace(panel->ReloadQrCodeAsync()); },
                                                  [&] {
                                                      panel.reset();
                                                      account.reset();
                                                  }));
    QCoro::waitFor(std::move(*attempt));
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, ""), "");
}

TEST_F(BiliPanelTest, TheWindowsViewModelEndsInSignedIn) {
    auto window = f.Kernel().GetRequiredService<BiliStartupViewModel>();
    window->PollInterval = std::chrono::milliseconds(0);
    QSignalSpy spy(window.get(), &BiliStartupViewModel::signedIn);
    QCoro::waitFor(window->ReloadQrCodeAsync());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(StoredBili().empty());  // the window stores no configuration
    EXPECT_EQ(account->Tokens->GetToken()->AccessToken, "acc-1");
}

// The panel in the startup window; with RZ_STARTUP_SHOTS set, a picture of it.
// A fresh home with only a Bilibili account: the panel asks for the connection, the user types it
// there, and the sign-in ends in the opened account.
TEST_F(BiliPanelTest, OnAFreshHomeThePanelsConnectionFieldsLeadToASignedInAccount) {
    const char* required[] = {"BiliApiHost", "BiliPassportHost", "BiliGrpcHost", "BiliAppKey", "BiliAppSecret"};
    for (const char* key : required) ASSERT_TRUE(account->WriteSetting(key, ""));
    ASSERT_FALSE(account->IsConfigured());
    ServePoll({86039}, 0);
    StartupWindowUnderTest under(f);
    ASSERT_NE(under.Shell(), nullptr);
    auto* window = under.Window();
    ASSERT_TRUE(BiliWaitUntil([&] { return !f.Page().IsLoading(); }, 5000));
    auto find = [](QQuickItem* root, const QString& name) { return FindItem(root, name); };
    QMetaObject::invokeMethod(find(window->contentItem(), "menuItem5"), "clicked");
    ASSERT_TRUE(BiliWaitUntil([&] { return panel->NeedsSettings(); }, 5000));
    EXPECT_EQ(panel->ErrorTip(), Text(StringNames::BiliApiNotSet));
    auto* fields = find(window->contentItem(), "biliConnectionFields");
    ASSERT_TRUE(fields && fields->isVisible());
    auto* code = find(window->contentItem(), "qrLoginContainer");
    ASSERT_TRUE(code);
    EXPECT_FALSE(code->isVisible());

    for (const char* key : required) {
        SCOPED_TRACE(key);
        auto* field = find(find(fields, key), "text");
        ASSERT_TRUE(field && field->isVisible());
        field->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field->hasActiveFocus());
        const std::string value = std::string(key).find("Host") != std::string::npos ? server.Url()
                                : std::string(key) == "BiliAppKey" ? "testkey" : "testsecret";
        for (const char ch : value) QTest::keyClick(window, ch);
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_EQ(account->ReadSetting(key), value);
    }
    ASSERT_TRUE(BiliWaitUntil([&] { return f.Windows().CountOf(WindowKind::Main) == 1; }));
    EXPECT_FALSE(panel->NeedsSettings());
    ASSERT_EQ(StoredBili().size(), 1u);
    EXPECT_EQ(panel->ErrorTip(), "");
}

TEST_F(BiliPanelTest, ChoosingTheKindShowsItsQrCodeInTheStartupWindow) {
    ServePoll(std::vector<int>(100000, 86039), 0);
    panel->PollInterval = std::chrono::milliseconds(500);
    RegisterStartupViewModels(f.Kernel());
    struct Unregister {
        ~Unregister() { UnregisterStartupViewModels(); }
    } unregister;
    kit::QmlEngine engine;
    InitializeAppModule(engine);
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    ASSERT_TRUE(BiliWaitUntil([&] { return !f.Page().IsLoading(); }, 5000));
    std::function<QQuickItem*(QQuickItem*, const QString&)> find = [&](QQuickItem* item, const QString& name) -> QQuickItem* {
        if (!item) return nullptr;
        if (item->objectName() == name) return item;
        for (auto* child : item->childItems())
            if (auto* found = find(child, name)) return found;
        return nullptr;
    };
    auto* item = find(window->contentItem(), "menuItem5");
    ASSERT_NE(item, nullptr);
    QMetaObject::invokeMethod(item, "clicked");
    auto* shown = find(window->contentItem(), "biliBiliConfigPanel");
    ASSERT_TRUE(shown && shown->isVisible());
    ASSERT_TRUE(BiliWaitUntil([&] { return !panel->QrCodeImage().isEmpty(); }));
    auto* image = find(shown, "qrCodeImage");
    ASSERT_TRUE(BiliWaitUntil([&] { return image && image->isVisible(); }, 5000));
    auto shots = qEnvironmentVariable("RZ_STARTUP_SHOTS");
    if (!shots.isEmpty()) {
        for (auto size : {QSize(640, 480), QSize(1600, 1000)}) {
            window->resize(size);
            QTest::qWait(400);  // a picture for a person: the transitions have run out
            window->grabWindow().save(shots + QStringLiteral("/bili-panel-%1x%2.png").arg(size.width()).arg(size.height()));
        }
    }
    ASSERT_TRUE(BiliWaitUntil([&] { return !server.RequestsTo(paths::TvPoll).empty(); }));
    QMetaObject::invokeMethod(find(window->contentItem(), "titleBar"), "backRequested");
    EXPECT_FALSE(shown->isVisible());
    const auto polls = server.RequestsTo(paths::TvPoll).size();
    // Leaving stops the sign-in: its poll loop on the pool returns (it would poll every half second
    // for minutes), after at most the poll already sent.
    EXPECT_TRUE(BiliWaitUntil([] { return kit::BackgroundPool().waitForDone(0); }, 10000)) << "the sign-in still polls";
    EXPECT_LE(server.RequestsTo(paths::TvPoll).size(), polls + 1);
    delete shell;
}

// The code's lifetime runs on the sign-in's clock: a code left unconfirmed past it is said to have
// expired, beside the refresh, and the refresh shows a new code that signs in.
TEST_F(BiliPanelTest, ACodeLeftPastItsLifetimeIsSaidExpiredAndTheRefreshGivesANewOne) {
    auto codes = std::make_shared<std::atomic<int>>(0);
    server.On("POST", paths::TvAuthCode, [codes](const httplib::Request&, httplib::Response& res) {
        const auto n = std::to_string(++*codes);
        res.set_content(Envelope(0, R"({"url":"https://qr.example/)" + n + R"(","auth_code":"ac)" + n + R"("})"),
                        "application/json");
    });
    // The first code is only ever waited on; the second is confirmed at once.
    server.On("POST", paths::TvPoll, [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body.find("auth_code=ac2") != std::string::npos ? Envelope(0, SignedIn("acc-1")) : Envelope(86039),
                        "application/json");
    });
    auto elapsed = std::make_shared<std::atomic<std::int64_t>>(0);  // seconds
    panel->QrClock = [elapsed] {
        return std::chrono::steady_clock::time_point{} + std::chrono::hours(1) + std::chrono::seconds(elapsed->load());
    };
    QStringList shownCodes;
    QObject receiver;
    QObject::connect(panel.get(), &BiliSignInViewModel::qrCodeImageChanged, &receiver, [&] {
        if (!panel->QrCodeImage().isEmpty()) shownCodes << panel->QrCodeImage();
    });
    StartupWindowUnderTest under(f);
    ASSERT_NE(under.Shell(), nullptr);
    auto* window = under.Window();
    ASSERT_TRUE(BiliWaitUntil([&] { return !f.Page().IsLoading(); }, 5000));
    QMetaObject::invokeMethod(FindItem(window->contentItem(), "menuItem5"), "clicked");
    auto* shown = FindItem(window->contentItem(), "biliBiliConfigPanel");
    ASSERT_TRUE(shown && shown->isVisible());
    auto visible = [&](const char* name) {
        auto* item = FindItem(shown, name);
        return item && item->isVisible();
    };
    ASSERT_TRUE(BiliWaitUntil([&] { return visible("qrCodeImage") && !server.RequestsTo(paths::TvPoll).empty(); }));
    EXPECT_FALSE(visible("errorTip"));

    *elapsed = bilibili::QrCodeLifetime.count();
    ASSERT_TRUE(BiliWaitUntil([&] { return visible("errorTip"); })) << "the code did not expire";
    EXPECT_EQ(panel->ErrorTip(), Text(StringNames::BiliQrCodeExpired));
    EXPECT_EQ(FindItem(shown, "errorTip")->property("text").toString(), Text(StringNames::BiliQrCodeExpired));
    EXPECT_TRUE(panel->HasFailed());
    EXPECT_FALSE(visible("qrCodeImage"));  // a dead code is not left to be scanned
    EXPECT_FALSE(visible("qrLoginContainer"));  // nor an empty square in its place
    EXPECT_EQ(*codes, 1);
    auto* refresh = FindItem(shown, "refreshQrButton");
    ASSERT_TRUE(refresh && refresh->isVisible());
    ASSERT_TRUE(refresh->isEnabled());
    auto shots = qEnvironmentVariable("RZ_STARTUP_SHOTS");
    if (!shots.isEmpty()) window->grabWindow().save(shots + QStringLiteral("/bili-code-expired.png"));

    QTest::mouseClick(window, Qt::LeftButton, {}, refresh->mapToScene(QPointF(refresh->width() / 2, refresh->height() / 2)).toPoint());
    ASSERT_TRUE(BiliWaitUntil([&] { return f.Windows().CountOf(WindowKind::Main) == 1; })) << "the new code did not sign in";
    EXPECT_EQ(*codes, 2);
    ASSERT_EQ(shownCodes.size(), 2);
    EXPECT_NE(shownCodes[1], shownCodes[0]);
    EXPECT_EQ(panel->ErrorTip(), "");
    EXPECT_FALSE(panel->HasFailed());
    EXPECT_EQ(StoredBili().size(), 1u);
}

}  // namespace
}  // namespace rz::app::test
