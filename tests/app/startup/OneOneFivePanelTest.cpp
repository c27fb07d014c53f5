// The 115 panel's QR sign-in against a fake drive on 127.0.0.1.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <optional>

#include "FakeOneOneFiveServer.h"
#include "StartupPageTestSupport.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingItemViewModel.h"
#include "app/common/SettingNames.h"
#include "app/common/SettingsToolkit.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "app/startup/OneOneFiveConfigPanelViewModel.h"
#include "app/startup/QrCodeImage.h"
#include "support/Gate.h"
#include "support/PeerTests.h"

namespace rz::app::test {
namespace {

using cloud115::test::FakeOneOneFiveServer;

std::string StatusReply(int state, std::optional<int> status) {
    if (!status) return R"({"state":)" + std::to_string(state) + R"(,"code":0,"message":"","data":null})";
    return R"({"state":)" + std::to_string(state) + R"(,"data":{"msg":"m","status":)" + std::to_string(*status) +
           R"(,"version":""}})";
}

// The text zbarimg reads from the image; none when it cannot run.
std::optional<std::string> DecodeQr(const QImage& image, const std::filesystem::path& folder) {
    auto file = folder / "qr.png";
    image.save(QString::fromStdString(file.string()));
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", QString::fromStdString(file.string())});
    if (!zbar.waitForFinished(20000) || zbar.exitStatus() != QProcess::NormalExit) return std::nullopt;
    return zbar.readAllStandardOutput().trimmed().toStdString();
}

bool DriveWaitUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// What the panel says when `stage` failed for the reason `why`.
QString Said(StringNames stage, StringNames why) {
    return ResourceToolkit::Format(StringNames::ActionFailureTemplate, {Text(stage), Text(why)});
}
QString StateUnread(StringNames why) { return Said(StringNames::QrCodeStateUnread, why); }

// A peer that answers wrongly, and the reason the panel gives for it.
struct PeerRoad {
    const char* Name;
    cloud115::test::FakeReply Reply;
    StringNames Why;
    bool NeverAnswers = false;
};

// Without an error inside a 200 (`errorInside` empty): the status route reads it as the code's end.
std::vector<PeerRoad> PeerRoads(const std::string& errorInside, const std::string& goodReply) {
    cloud115::test::FakeReply cut{200, goodReply};
    cut.CutShort = true;
    std::vector<PeerRoad> roads = {
        {"HTTP 500", {500, R"({"error":"internal"})"}, StringNames::FailureServerError},
        {"garbage", {200, "<html>gateway"}, StringNames::FailureUnreadableReply},
        {"dropped mid-way", cut, StringNames::FailureCannotReach},
        {"never answers", {200, goodReply}, StringNames::FailureTimedOut, true},
    };
    if (!errorInside.empty()) roads.push_back({"an error inside a 200", {200, errorInside}, StringNames::FailureServerError});
    return roads;
}

class OneOneFivePanelTest : public ::testing::Test {
protected:
    OneOneFivePanelTest()
        : f("en-US", [](kit::KernelBuilder& b) { b.AddSingleton<OneOneFiveClientFactory>(); }) {
        auto settings = SettingsToolkit::Shared();
        settings->WriteLocalSetting<std::string>(kOneOneFiveApiAddressKey, server.Url());
        settings->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, "client-7");
        panel = f.Kernel().GetRequiredService<OneOneFiveConfigPanelViewModel>();
        panel->PollInterval = std::chrono::milliseconds(0);
    }
    void SignIn() { QCoro::waitFor(panel->ReloadQrCodeAsync()); }
    std::vector<ConnectorConfig> Stored115() {
        std::vector<ConnectorConfig> out;
        for (auto& c : f.Store().GetConnectorConfigsAsync())
            if (c.Type == ConnectorType::OneOneFive) out.push_back(c);
        return out;
    }

    FakeOneOneFiveServer server;
    StartupFixture f;
    std::shared_ptr<OneOneFiveConfigPanelViewModel> panel;
};

TEST_F(OneOneFivePanelTest, ScanAndConfirmStoresTheUsersConfigurationAndOpensIt) {
    panel->PollInterval = std::chrono::milliseconds(1000);
    const auto before = std::chrono::system_clock::now();
    SignIn();
    auto configs = Stored115();
    ASSERT_EQ(configs.size(), 1u);
    auto settings = json::Read<OneOneFiveConnectorConfig>(*configs[0].DetailJson);
    EXPECT_EQ(settings.AccessToken, "access-1");
    EXPECT_EQ(settings.RefreshToken, "refresh-1");
    EXPECT_EQ(settings.UserId, "3105");
    EXPECT_EQ(settings.UserName, "Ann");
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count();
    EXPECT_GE(settings.ExpiresTime, now + 7200);
    EXPECT_LE(settings.ExpiresTime, now + 7200 + 60);
    EXPECT_EQ(configs[0].Id->size(), 32u);
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, ""), *configs[0].Id);
    // Opened in this process: the main window, no restart.
    EXPECT_EQ(f.Windows().CountOf(WindowKind::Main), 1);
    EXPECT_TRUE(f.Events.empty());
    EXPECT_EQ(panel->ErrorTip(), "");
    EXPECT_FALSE(panel->IsQrCodeLoading());

    // Status 1 then 2: two requests, the second no sooner than a second after the first.
    auto polls = server.Requests("GET", "/get/status/");
    ASSERT_EQ(polls.size(), 2u);
    EXPECT_EQ(polls[0].QueryText, "uid=uid-1&time=1700000000&sign=sign-1");
    EXPECT_GE(polls[1].At - polls[0].At, std::chrono::milliseconds(900));
    // The device code was exchanged with the verifier of its challenge (the fake checks them).
    EXPECT_EQ(server.Requests("POST", "/open/deviceCodeToToken").size(), 1u);
    EXPECT_EQ(server.Requests("GET", "/open/user/info").at(0).Authorization, "Bearer access-1");
}

TEST_F(OneOneFivePanelTest, QrImageDecodesBackToTheDriveText) {
    server.QrText = "https://qr.example/115/login?uid=uid-1&sign=a%2Bb";
    server.ScriptStatus({StatusReply(0, std::nullopt)});
    SignIn();
    ASSERT_TRUE(panel->QrCodeImage().startsWith("data:image/png;base64,"));
    QImage image;
    ASSERT_TRUE(image.loadFromData(QByteArray::fromBase64(panel->QrCodeImage().mid(22).toLatin1()), "PNG"));
    EXPECT_EQ(image.width() % 20, 0);
    auto decoded = DecodeQr(image, f.Home());
    if (!decoded) RZ_PEER_UNAVAILABLE("zbarimg did not run");
    EXPECT_EQ(*decoded, server.QrText);
}

// The services end while the signed-in user is being saved: the sign-in stops there, before it
// touches the page or opens a window.
TEST_F(OneOneFivePanelTest, ASignInWhoseServicesAreGoneWhileItSavesOpensNothing) {
    std::optional<QCoro::Task<>> attempt;
    ASSERT_TRUE(f.DestroyServicesWhileAWriteWaits([&] { attempt.emplace(panel->ReloadQrCodeAsync()); },
                                                  [&] { panel.reset(); }));
    QCoro::waitFor(std::move(*attempt));
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, ""), "");
}

TEST_F(OneOneFivePanelTest, SigningInAgainRefreshesTheSameConfiguration) {
    SignIn();
    auto first = Stored115();
    ASSERT_EQ(first.size(), 1u);
    server.AccessToken = "access-2";
    server.RefreshToken = "refresh-2";
    server.ScriptStatus({StatusReply(1, 2)});
    SignIn();
    auto second = Stored115();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].Id, first[0].Id);
    auto settings = json::Read<OneOneFiveConnectorConfig>(*second[0].DetailJson);
    EXPECT_EQ(settings.AccessToken, "access-2");
    EXPECT_EQ(settings.RefreshToken, "refresh-2");
}

TEST_F(OneOneFivePanelTest, StatusScriptsThatEndWithoutSignIn) {
    struct Case {
        const char* Name;
        std::vector<std::string> Script;
        std::size_t Polls;
        QString Said;
    };
    const auto expired = Text(StringNames::OneOneFiveQrCodeExpired), unread = Text(StringNames::OneOneFiveQrCodeCheckFailed);
    const std::vector<Case> cases = {
        {"expired code", {StatusReply(0, std::nullopt)}, 1, expired},
        {"waiting, then expired", {StatusReply(1, std::nullopt), StatusReply(1, 1), StatusReply(2, std::nullopt)}, 3, expired},
        {"expired status", {StatusReply(1, std::nullopt), StatusReply(1, -1)}, 2, expired},
        {"cancelled on the phone", {StatusReply(1, 1), StatusReply(1, -2)}, 2, Text(StringNames::OneOneFiveQrCodeCancelled)},
        // The drive ends a code in an error reply without data: on its expiry, or when it timed the
        // code out on its side after a scan.
        {"expired in an error reply", {R"({"state":0,"code":40199002,"message":"qrcode expired","data":null})"}, 1, expired},
        {"timed out by the drive",
         {StatusReply(1, 1), R"({"state":false,"code":40199004,"message":"timeout","data":null})"}, 2, expired},
        {"unknown status", {StatusReply(1, 1), StatusReply(1, 7)}, 2, unread},
        {"no status", {R"({"state":1,"data":{"msg":"?"}})"}, 1, unread},
        {"no reply", {"null"}, 1, StateUnread(StringNames::FailureTryAgainDetailsInLog)},
        {"not json", {"not json"}, 1, StateUnread(StringNames::FailureUnreadableReply)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        server.ScriptStatus(c.Script);
        const auto before = server.Requests("GET", "/get/status/").size();
        SignIn();
        EXPECT_EQ(server.Requests("GET", "/get/status/").size() - before, c.Polls);
        EXPECT_TRUE(server.Requests("POST", "/open/deviceCodeToToken").empty());
        EXPECT_TRUE(Stored115().empty());
        EXPECT_EQ(panel->ErrorTip(), c.Said);
        EXPECT_EQ(panel->Tip(), "");
        EXPECT_FALSE(panel->QrCodeImage().isEmpty());  // the code stays for the user to refresh
        EXPECT_FALSE(panel->IsQrCodeLoading());
    }
}

TEST_F(OneOneFivePanelTest, FailuresBeforeTheCodeOrTokenAreShown) {
    server.Handle("POST", "/open/authDeviceCode", [](const cloud115::test::SeenRequest&) {
        return cloud115::test::FakeReply{200, R"({"state":false,"code":1,"message":"no","data":null})"};
    });
    SignIn();
    EXPECT_EQ(panel->ErrorTip(), Said(StringNames::ErrorWhenLoadingQrCode, StringNames::FailureServerError));
    EXPECT_TRUE(panel->QrCodeImage().isEmpty());
    EXPECT_FALSE(panel->IsQrCodeLoading());

    server.Handle("POST", "/open/authDeviceCode", nullptr);
    server.Handle("POST", "/open/deviceCodeToToken", [](const cloud115::test::SeenRequest&) {
        return cloud115::test::FakeReply{200, cloud115::test::Ok(R"({"access_token":"","expires_in":1})")};
    });
    SignIn();
    EXPECT_EQ(panel->ErrorTip(), Text(StringNames::InvalidAccessToken));
    EXPECT_EQ(panel->Tip(), "");
    EXPECT_TRUE(Stored115().empty());

    // The drive fails the exchange after the phone confirmed.
    server.Handle("POST", "/open/deviceCodeToToken", [](const cloud115::test::SeenRequest&) {
        return cloud115::test::FakeReply{502, "bad gateway"};
    });
    SignIn();
    EXPECT_EQ(panel->ErrorTip(), Said(StringNames::QrSignInUnfinished, StringNames::FailureServerError));
    EXPECT_EQ(panel->Tip(), "");
    EXPECT_TRUE(Stored115().empty());
}

// Each wrong answer of the drive, to the code and then to the status, is said with its reason (the
// drive's own text stays in the log) beside a refresh that works; none leaves the panel loading.
TEST_F(OneOneFivePanelTest, AFailingDriveIsSaidWithItsReasonAndARefreshGetsANewCode) {
    SettingsToolkit::WriteLocalSetting<std::int32_t>(SettingNames::ApiRequestTimeoutSeconds, 1);
    const std::string code = cloud115::test::Ok(
        R"({"uid":"uid-1","time":1700000000,"qrcode":"https://qr.example/115?uid=uid-1","sign":"sign-1"})");
    const struct {
        const char* Route;
        std::vector<PeerRoad> Roads;
        StringNames Stage;
    } routes[] = {
        {"/open/authDeviceCode", PeerRoads(R"({"state":false,"code":40199002,"message":"sign error","data":null})", code),
         StringNames::ErrorWhenLoadingQrCode},
        {"/get/status/", PeerRoads({}, StatusReply(1, 1)), StringNames::QrCodeStateUnread},
    };
    for (const auto& route : routes) {
        const std::string method = std::string(route.Route) == "/get/status/" ? "GET" : "POST";
        for (const auto& road : route.Roads) {
            SCOPED_TRACE(std::string(route.Route) + ": " + road.Name);
            auto held = std::make_shared<rz::test::Gate>();
            server.Handle(method, route.Route, [held, road](const cloud115::test::SeenRequest&) {
                if (road.NeverAnswers) held->Wait();
                return road.Reply;
            });
            const auto started = std::chrono::steady_clock::now();
            SignIn();
            held->Open();
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
            EXPECT_EQ(panel->ErrorTip(), Said(route.Stage, road.Why));
            for (const char* raw : {"40199002", "sign error", "127.0.0.1", "HTTP"})
                EXPECT_FALSE(panel->ErrorTip().contains(QLatin1String(raw))) << raw;
            EXPECT_FALSE(panel->IsQrCodeLoading());
            EXPECT_EQ(panel->Tip(), "");
            // No dead code is left without a word; a status failure keeps the code it was about.
            EXPECT_EQ(panel->QrCodeImage().isEmpty(), route.Stage == StringNames::ErrorWhenLoadingQrCode);
            EXPECT_TRUE(panel->ReloadQrCodeCommand()->CanExecute());
            EXPECT_TRUE(Stored115().empty());

            // The refresh against a drive that answers again: a new code, waited on until it expires.
            server.Handle(method, route.Route, nullptr);
            server.ScriptStatus({StatusReply(0, std::nullopt)});
            const auto codes = server.Requests("POST", "/open/authDeviceCode").size();
            panel->ReloadQrCodeCommand()->execute();
            ASSERT_TRUE(DriveWaitUntil([&] { return !panel->ErrorTip().isEmpty() && !panel->IsQrCodeLoading(); }));
            EXPECT_EQ(server.Requests("POST", "/open/authDeviceCode").size(), codes + 1);
            EXPECT_FALSE(panel->QrCodeImage().isEmpty());
            EXPECT_EQ(panel->ErrorTip(), Text(StringNames::OneOneFiveQrCodeExpired));
        }
    }
}

TEST_F(OneOneFivePanelTest, MissingAddressOrClientIdIsSaid) {
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, "");
    SignIn();
    EXPECT_EQ(panel->ErrorTip(), Text(StringNames::OneOneFiveApiNotSet));
    EXPECT_TRUE(server.Requests().empty());
}

// Against a drive that holds each poll, "Scanned" stays said while the next one waits.
// A drive that says "waiting" for ever is asked only while a code could live: then the code is said
// to have expired, and a refresh gives a new one.
TEST_F(OneOneFivePanelTest, ACodeThatIsNeverConfirmedExpiresAtItsLifetime) {
    struct Case {
        const char* Name;
        std::string Reply;  // repeated for every poll
        std::chrono::milliseconds Interval;
    };
    // At 2 ms a wait cut to whole milliseconds is short by half the interval.
    const std::vector<Case> cases = {
        {"never scanned", StatusReply(1, std::nullopt), std::chrono::milliseconds(20)},
        {"scanned, never confirmed", StatusReply(1, 1), std::chrono::milliseconds(20)},
        {"never scanned, a short interval", StatusReply(1, std::nullopt), std::chrono::milliseconds(2)},
    };
    panel->QrCodeLifetime = std::chrono::milliseconds(300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        panel->PollInterval = c.Interval;
        server.ScriptStatus({c.Reply});
        const auto before = server.Requests("GET", "/get/status/").size();
        const auto start = std::chrono::steady_clock::now();
        SignIn();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_GE(elapsed, panel->QrCodeLifetime);
        EXPECT_LT(elapsed, std::chrono::seconds(5));
        const auto polls = server.Requests("GET", "/get/status/").size() - before;
        EXPECT_GT(polls, 1u);
        // Asked at most once per interval.
        EXPECT_LE(polls, static_cast<std::size_t>(elapsed / panel->PollInterval) + 1);
        EXPECT_EQ(panel->ErrorTip(), Text(StringNames::OneOneFiveQrCodeExpired));
        EXPECT_EQ(panel->Tip(), "");
        EXPECT_FALSE(panel->IsQrCodeLoading());
        EXPECT_TRUE(Stored115().empty());
        // No poll follows the end.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        EXPECT_EQ(server.Requests("GET", "/get/status/").size() - before, polls);
    }
}

TEST_F(OneOneFivePanelTest, TheScannedTipStaysUntilTheNextState) {
    rz::test::Gate held;
    std::atomic<int> polls{0};
    server.Handle("GET", "/get/status/", [&](const cloud115::test::SeenRequest&) -> cloud115::test::FakeReply {
        const int n = ++polls;
        if (n == 1) return {200, StatusReply(1, 1)};
        held.Wait();
        return {200, StatusReply(1, 2)};
    });
    auto signIn = panel->ReloadQrCodeAsync();
    ASSERT_TRUE(DriveWaitUntil([&] { return polls >= 2; }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(panel->Tip(), Text(StringNames::ScanAndWaitingConfirm));
    held.Open();
    QCoro::waitFor(signIn);
    EXPECT_EQ(Stored115().size(), 1u);
    EXPECT_NE(panel->Tip(), Text(StringNames::ScanAndWaitingConfirm));
}

// The panel's own setting cards: a change while it shows starts again with the new settings.
TEST_F(OneOneFivePanelTest, MissingSettingsAreAskedForAndAChangeStartsAgain) {
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, "");
    server.ScriptStatus({StatusReply(1, std::nullopt)});  // never scanned
    SignIn();
    EXPECT_TRUE(panel->NeedsSettings());
    const auto items = panel->Settings();
    ASSERT_EQ(items.size(), 2);
    auto* clientId = qobject_cast<SettingItemViewModel*>(items[1]);
    ASSERT_NE(clientId, nullptr);
    EXPECT_EQ(clientId->Key(), "OneOneFive_ClientId");
    clientId->SetValue(QStringLiteral("client-9"));
    ASSERT_TRUE(DriveWaitUntil([&] { return !panel->QrCodeImage().isEmpty(); }));
    EXPECT_FALSE(panel->NeedsSettings());
    EXPECT_EQ(panel->ErrorTip(), "");
    EXPECT_EQ(server.Requests("POST", "/open/authDeviceCode").at(0).Field("client_id"), "client-9");
    // Left, the panel starts nothing on a change: an attempt would have begun loading a code at once,
    // before its request.
    panel->cancel();
    const auto codes = server.Requests("POST", "/open/authDeviceCode").size();
    QSignalSpy loading(panel.get(), &OneOneFiveConfigPanelViewModel::isQrCodeLoadingChanged);
    clientId->SetValue(QStringLiteral("client-10"));
    QCoreApplication::processEvents();
    EXPECT_EQ(loading.count(), 0);
    EXPECT_FALSE(panel->IsQrCodeLoading());
    EXPECT_EQ(server.Requests("POST", "/open/authDeviceCode").size(), codes);
}

TEST_F(OneOneFivePanelTest, AReloadEndsThePollingBeforeIt) {
    server.ScriptStatus({StatusReply(1, std::nullopt)});  // never scanned
    panel->PollInterval = std::chrono::milliseconds(50);
    auto first = panel->ReloadQrCodeAsync();
    ASSERT_TRUE(DriveWaitUntil([&] { return server.Requests("GET", "/get/status/").size() >= 2; }));
    server.ScriptStatus({StatusReply(0, std::nullopt)});
    SignIn();  // the second attempt ends on the expired code
    QCoro::waitFor(first);
    auto polls = server.Requests("GET", "/get/status/").size();
    EXPECT_EQ(server.Requests("POST", "/open/authDeviceCode").size(), 2u);
    // The second attempt's expired code is said; the first, ended by the reload, says nothing.
    EXPECT_EQ(panel->ErrorTip(), Text(StringNames::OneOneFiveQrCodeExpired));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.Requests("GET", "/get/status/").size(), polls);
}

TEST(QrCodeImageTest, ModulesAreTwentyPixelsWithAQuietZone) {
    auto image = RenderQrCode("abc");
    // Version 1 is 21 modules; four modules of white on each side.
    EXPECT_EQ(image.width(), (21 + 8) * 20);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(4 * 20, 4 * 20), QColor(Qt::black));  // the finder pattern's corner
}

}  // namespace
}  // namespace rz::app::test
