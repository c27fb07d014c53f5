// The settings page's Trakt section against a fake Trakt server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>

#include <thread>

#include <qcoro/qcorotask.h>

#include "FakeTraktServer.h"
#include "SettingsTestSupport.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/settings/SettingsModule.h"
#include "app/settings/TraktAccountSectionViewModel.h"
#include "app/shell/App.h"
#include "platform/DataProtection.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ViewModels.h"
#include "support/EventDrain.h"

namespace rz::app::test {
namespace {

using trakt::test::FakeReply;
using trakt::test::FakeTraktServer;

// The interval of 1 is counted in PollUnit, which the fixtures set to a millisecond, so polls
// follow each other quickly while the lifetime stays far longer than a test needs.
const char* kCode =
    R"({"device_code":"dev-1","user_code":"AB12CD34","verification_url":"https://trakt.example/activate",)"
    R"("expires_in":100000,"interval":1})";
// Both tokens end in "-9", which lets a test look for that ending in the stored text to see
// whether a token was kept in the clear. The access token is the one the fixtures tell the server
// to require.
const char* kTokens =
    R"({"access_token":"access-9","token_type":"bearer","expires_in":7776000,"refresh_token":"refresh-9",)"
    R"("scope":"public","created_at":1900000000})";
// The user name, the display name and the slug are all spelled differently, so a check shows which
// of them was taken: the display name is shown, the slug is stored.
const char* kUser = R"({"user":{"username":"SeanK","name":"Sean K","ids":{"slug":"sean-k"}},"account":{"x":1}})";

// Drives the section's view model without any QML. The members are destroyed in reverse, so the
// section is released before the fixture tears down its kernel, and the server outlives both.
class TraktAccountSectionTest : public ::testing::Test {
protected:
    // The settings are written in the body because the fixture member has to build its home first.
    // The opener records each address instead of starting a browser, and its true result reports
    // the page as opened.
    TraktAccountSectionTest() {
        Configure(server.Url());
        server.RequireToken("access-9");
        section = f.Kernel().GetRequiredService<TraktAccountSectionViewModel>();
        section->PollUnit = std::chrono::milliseconds(1);
        section->SetUrlOpener([this](const QString& url) {
            opened.append(url);
            return true;
        });
    }
    static void Configure(const std::string& address) {
        SettingsToolkit::WriteLocalSetting(SettingNames::TraktApiAddress, address);
        SettingsToolkit::WriteLocalSetting(SettingNames::TraktClientId, "cid");
        SettingsToolkit::WriteLocalSetting(SettingNames::TraktClientSecret, "csecret");
    }
    static QString Text(StringNames key) { return ResourceToolkit::Text(key); }
    // Call it after execute(): it relies on IsRunning being true by then, and a command that never
    // started would count as finished at once.
    bool Finished() { return WaitFor([&] { return !section->SignInCommand()->IsRunning(); }); }

    FakeTraktServer server;
    SettingsFixture f;
    std::shared_ptr<TraktAccountSectionViewModel> section;
    QStringList opened;
};

TEST_F(TraktAccountSectionTest, SignInShowsTheCodeOpensItsPageAndEndsSignedIn) {
    server.Json("POST", "/oauth/device/code", kCode);
    // The scripted replies are used in order: 400 means the user has not answered, 429 asks for
    // slower polling, and 200 brings the tokens. That makes the three polls counted below.
    server.Script("POST", "/oauth/device/token", {{400, "", {}}, {429, "", {}}, {200, kTokens, {}}});
    server.Json("GET", "/users/settings", kUser);
    EXPECT_EQ(section->State(), "signedOut");

    section->SignInCommand()->execute();
    section->SignInCommand()->execute();  // a second click while it runs
    // Both states are accepted because polls a millisecond apart can carry the sign-in to its end
    // between two looks at the condition. The next check then ties the code to the state: it is
    // empty exactly when the user is signed in.
    ASSERT_TRUE(WaitFor([&] { return section->State() == "waiting" || section->State() == "signedIn"; }));
    EXPECT_EQ(section->UserCode().isEmpty(), section->State() == "signedIn");
    ASSERT_TRUE(Finished());
    EXPECT_EQ(section->State(), "signedIn");
    EXPECT_EQ(section->UserName(), "Sean K");
    EXPECT_TRUE(section->ErrorText().isEmpty());
    EXPECT_TRUE(section->UserCode().isEmpty()) << "the code goes once it is used";
    EXPECT_EQ(opened, QStringList{"https://trakt.example/activate"});
    // One request for a code although the command was executed twice: the second click was
    // ignored.
    EXPECT_EQ(server.RequestsTo("POST", "/oauth/device/code").size(), 1u);
    EXPECT_EQ(server.RequestsTo("POST", "/oauth/device/token").size(), 3u) << "polled on after slow_down";

    // The tokens are kept protected; the slug is kept for the history requests.
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::TraktUserSlug), "sean-k");
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::TraktAccessToken), "access-9");
    for (const char* key : {"TraktAccessToken", "TraktRefreshToken"}) {
        // Reading by the plain string key gives the text as it is stored, while the read by
        // SettingNames above gives the token itself. Comparing the two shows that protection
        // happens on the way to the store.
        auto stored = SettingsToolkit::Shared()->ReadLocalSetting<std::string>(key, std::string());
        EXPECT_TRUE(platform::DataProtection::IsProtected(stored)) << key;
        EXPECT_EQ(stored.find("-9"), std::string::npos) << key;
    }
}

TEST_F(TraktAccountSectionTest, TheCodeIsShownWhileTheUserHasNotAnswered) {
    server.Json("POST", "/oauth/device/code", kCode);
    // This reply stands for every poll, unlike a script that runs out, so the sign-in stays
    // waiting until it is cancelled.
    server.Json("POST", "/oauth/device/token", "", 400);
    section->SignInCommand()->execute();
    // A second poll proves that the first 400 did not end the sign-in.
    ASSERT_TRUE(WaitFor([&] { return server.RequestsTo("POST", "/oauth/device/token").size() >= 2; }));
    EXPECT_EQ(section->State(), "waiting");
    EXPECT_EQ(section->UserCode(), "AB12CD34");
    EXPECT_EQ(section->VerificationUrl(), "https://trakt.example/activate");
    // The time left is a fraction of the code's lifetime, from 1 down to 0.
    EXPECT_GT(section->TimeLeft(), 0.0);
    EXPECT_LE(section->TimeLeft(), 1.0);
    section->openVerificationPage();
    // The sign-in opened the page once by itself, and the call above opened it again.
    EXPECT_EQ(opened.size(), 2);

    section->cancelSignIn();
    // The state is checked before any event runs, so cancelSignIn has to reset it directly; only
    // the command may take until Finished to end.
    EXPECT_EQ(section->State(), "signedOut");
    EXPECT_TRUE(section->UserCode().isEmpty());
    EXPECT_TRUE(section->ErrorText().isEmpty()) << "a cancel is no failure";
    ASSERT_TRUE(Finished()) << "the command is free again";
    // The count is taken once the command has ended. Settle then runs many event rounds, in which
    // a poll timer left behind would fire and raise it.
    const auto polls = server.RequestsTo("POST", "/oauth/device/token").size();
    Settle();
    EXPECT_EQ(server.RequestsTo("POST", "/oauth/device/token").size(), polls) << "no poll after the cancel";
}

// Each row is the status of the first poll and the sentence it must lead to. The rows share one
// section, so each sign-in also has to start cleanly after the failure before it.
TEST_F(TraktAccountSectionTest, AFailedSignInSaysWhyAndTriesAgain) {
    struct Case {
        const char* name;
        int status;
        StringNames text;
    } cases[] = {
        {"expired", 410, StringNames::TraktCodeExpired},
        {"denied", 418, StringNames::TraktSignInDenied},
        {"unknown code", 404, StringNames::TraktCodeRejected},
        {"server error", 500, StringNames::TraktSignInFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Json("POST", "/oauth/device/code", kCode);
        server.Json("POST", "/oauth/device/token", "", c.status);
        // The server's request list grows over the rows, so the count is compared with its value
        // at the start of the row. The first row goes from 0 to 2, the second from 2 to 4: one for
        // the sign-in, one for the retry.
        const auto asked = server.RequestsTo("POST", "/oauth/device/code").size();
        section->SignInCommand()->execute();
        ASSERT_TRUE(Finished());
        EXPECT_EQ(section->State(), "signedOut");
        EXPECT_EQ(section->ErrorText(), Text(c.text));
        EXPECT_FALSE(section->ErrorText().contains("500")) << "a sentence, not the exception";

        section->RetryCommand()->execute();
        // The server still gives the same failing reply, so the retry ends as well and leaves the
        // next row a free command.
        ASSERT_TRUE(WaitFor([&] { return !section->RetryCommand()->IsRunning(); }));
        EXPECT_EQ(server.RequestsTo("POST", "/oauth/device/code").size(), asked + 2) << "the retry signs in again";
    }
}

// The code's lifetime and poll interval come from the service; with a poll unit above one, a huge
// number would overflow the waits (a lifetime that wraps reads as expired, an interval that wraps
// polls without waiting).
TEST_F(TraktAccountSectionTest, HostileLifetimesOfTheCodeAreTakenWithinBounds) {
    // A unit of 1 would leave the largest 64-bit number as it is; times 2 it no longer fits, which
    // is the case these rows are about.
    section->PollUnit = std::chrono::milliseconds(2);
    // The object is left open on purpose: each row adds its two numbers and the closing brace.
    const std::string code = R"({"device_code":"dev-1","user_code":"AB12","verification_url":"https://trakt.example/a",)";
    struct Case {
        const char* name;
        std::string numbers;
        std::optional<StringNames> failure;
        std::size_t polls;
    } cases[] = {
        {"a negative lifetime", R"("expires_in":-9223372036854775808,"interval":1)", StringNames::TraktCodeExpired, 1},
        {"an interval past the lifetime", R"("expires_in":40,"interval":9223372036854775807)",
         StringNames::TraktCodeExpired, 1},
        {"a lifetime past every clock", R"("expires_in":9223372036854775807,"interval":1)", std::nullopt, 2},
    };
    // The first two rows poll once, get the 400 and expire: one lifetime is negative, and in the
    // other 40 units of 2 ms are over long before the next poll is due. The third row polls again
    // and gets the tokens. It has to come last, since it leaves the section signed in.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Json("POST", "/oauth/device/code", code + c.numbers + "}");
        // The first two rows leave the 200 unused, so a new script must replace the rest of the
        // old one; otherwise a later row would sign in on its first poll.
        server.Script("POST", "/oauth/device/token", {{400, "", {}}, {200, kTokens, {}}});
        server.Json("GET", "/users/settings", kUser);
        const auto before = server.RequestsTo("POST", "/oauth/device/token").size();
        section->SignInCommand()->execute();
        ASSERT_TRUE(Finished());
        EXPECT_EQ(server.RequestsTo("POST", "/oauth/device/token").size() - before, c.polls);
        EXPECT_EQ(section->State(), c.failure ? "signedOut" : "signedIn");
        // A row without a failure expects an empty error text, so the sentence from the row before
        // must have been cleared.
        EXPECT_EQ(section->ErrorText(), c.failure ? Text(*c.failure) : QString());
    }
}

TEST_F(TraktAccountSectionTest, WithoutClientSettingsOrAWebAddressNothingIsOpened) {
    // An empty secret counts as missing. The sign-in has to stop before the network, so the
    // server's whole request list stays empty.
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktClientSecret, std::string());
    QCoro::waitFor(section->SignInAsync());
    EXPECT_EQ(section->ErrorText(), Text(StringNames::TraktNotConfigured));
    EXPECT_TRUE(server.Requests().empty());

    // Puts the secret back, so the second sign-in gets as far as asking for a code.
    Configure(server.Url());
    server.Json("POST", "/oauth/device/code",
                R"({"device_code":"d","user_code":"U","verification_url":"file:///etc/passwd","expires_in":600,"interval":1})");
    // The code arrives, but its page is a file address rather than a web address. The sign-in must
    // fail before it calls the opener and before the first poll.
    QCoro::waitFor(section->SignInAsync());
    EXPECT_EQ(section->ErrorText(), Text(StringNames::TraktSignInFailed));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(server.RequestsTo("POST", "/oauth/device/token").empty());
}

TEST_F(TraktAccountSectionTest, AStoredSignInShowsItsUserAndAFailedLoadIsRetried) {
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktAccessToken, "access-9");
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktRefreshToken, "refresh-9");
    // An expiry far in the future, so the stored access token is used as it is and no renewal is
    // needed.
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktExpiresTimestamp, std::int64_t{4'000'000'000});
    server.Json("GET", "/users/settings", "", 500);
    QCoro::waitFor(section->ReloadAsync());
    // A server error says nothing about the tokens, so the user stays signed in and only the error
    // text reports the failed load.
    EXPECT_EQ(section->State(), "signedIn");
    EXPECT_EQ(section->ErrorText(), Text(StringNames::TraktUserLoadFailed));

    server.Json("GET", "/users/settings", kUser);
    // Here the retry loads the user again, while after a failed sign-in it signs in again: it
    // repeats whatever failed last.
    section->RetryCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return !section->RetryCommand()->IsRunning(); }));
    EXPECT_EQ(section->UserName(), "Sean K");
    EXPECT_TRUE(section->ErrorText().isEmpty());
}

TEST_F(TraktAccountSectionTest, ARefusedRefreshLeavesTheUserSignedOutWithASentence) {
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktAccessToken, "old");
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktRefreshToken, "refresh-old");
    // This expiry is long past, so the reload has to renew the token first, and the server refuses
    // the renewal with 401.
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktExpiresTimestamp, std::int64_t{1000});
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktUserSlug, "sean-k");
    server.Json("POST", "/oauth/token", R"({"error":"invalid_grant"})", 401);
    QCoro::waitFor(section->ReloadAsync());
    EXPECT_EQ(section->State(), "signedOut");
    EXPECT_EQ(section->ErrorText(), Text(StringNames::TraktSessionExpired));
    // The slug has to go with the tokens, or history requests would still name a user who is
    // signed out.
    for (auto key : {SettingNames::TraktAccessToken, SettingNames::TraktRefreshToken, SettingNames::TraktUserSlug})
        EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(key), "") << core::EnumName(key);
}

// A call elsewhere (a detail page's sync) whose token Trakt refuses, and then the renewal: the
// section no longer shows the user signed in.
TEST_F(TraktAccountSectionTest, ASignInRefusedDuringAnotherCallSignsTheSectionOut) {
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktAccessToken, "access-9");
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktRefreshToken, "refresh-9");
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktExpiresTimestamp, std::int64_t{4'000'000'000});
    server.Json("GET", "/users/settings", kUser);
    QCoro::waitFor(section->ReloadAsync());
    ASSERT_EQ(section->State(), "signedIn");

    // The stored token has not expired, so it is sent, refused by the server, and only then
    // renewed. The refused renewal is what ends the sign-in.
    server.RequireToken("revoked-elsewhere");
    server.Json("POST", "/oauth/token", R"({"error":"invalid_grant"})", 401);
    auto service = f.Kernel().GetRequiredService<trakt::TraktService>();
    // The lambda holds its own shared pointer, so the service lives as long as the call.
    auto call = [service] { service->GetSeason("tt1", 1); };
    // The call blocks, and it runs on a worker to show that the section also follows a refusal met
    // on another thread.
    std::thread worker([&] { EXPECT_THROW(call(), trakt::TraktNotAuthorized); });
    worker.join();
    // This thread ran no events while it was in join, so a change handed over from the worker
    // arrives only once WaitFor pumps the loop.
    ASSERT_TRUE(WaitFor([&] { return section->State() == "signedOut"; }));
    EXPECT_TRUE(section->UserName().isEmpty());
    EXPECT_EQ(section->ErrorText(), Text(StringNames::TraktSessionExpired));
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::TraktAccessToken), "");
}

TEST_F(TraktAccountSectionTest, SigningOutRevokesAndForgetsTheSignIn) {
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktAccessToken, "access-9");
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktRefreshToken, "refresh-9");
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktExpiresTimestamp, std::int64_t{4'000'000'000});
    SettingsToolkit::WriteLocalSetting(SettingNames::TraktUserSlug, "sean-k");
    server.Json("GET", "/users/settings", kUser);
    server.Json("POST", "/oauth/revoke", "{}");
    QCoro::waitFor(section->ReloadAsync());
    ASSERT_EQ(section->State(), "signedIn");

    QCoro::waitFor(section->SignOutAsync());
    EXPECT_EQ(section->State(), "signedOut");
    EXPECT_TRUE(section->UserName().isEmpty());
    // ASSERT rather than EXPECT, because the next line indexes the first request.
    ASSERT_EQ(server.RequestsTo("POST", "/oauth/revoke").size(), 1u);
    EXPECT_NE(server.RequestsTo("POST", "/oauth/revoke")[0].Body.find("access-9"), std::string::npos);
    // Signing out clears the local settings as well as revoking the token on the server.
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::TraktAccessToken), "");
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::TraktUserSlug), "");
}

TEST_F(TraktAccountSectionTest, TheClientSettingsAreFieldsTheSecretKeptProtected) {
    // The size is asserted first because the secret is later taken by its index, 2. The order of
    // the keys is checked too, as it is the order of the fields.
    ASSERT_EQ(section->Fields().size(), 3);
    QStringList keys;
    for (auto* field : section->Fields()) keys.append(field->Key());
    EXPECT_EQ(keys, (QStringList{"TraktApiAddress", "TraktClientId", "TraktClientSecret"}));
    auto* secret = section->Fields()[2];
    EXPECT_EQ(secret->Control(), "secret");
    // Setting the value writes it straight to the settings, with no separate save: the stored text
    // is protected, and the read by name returns what was typed.
    secret->SetValue(QStringLiteral("other-secret"));
    auto stored = SettingsToolkit::Shared()->ReadLocalSetting<std::string>("TraktClientSecret", std::string());
    EXPECT_TRUE(platform::DataProtection::IsProtected(stored));
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::TraktClientSecret), "other-secret");
}

// The section on a page of the settings window: nothing leaves its sides, in each state.
struct SectionCase {
    const char* language;
    int width;
    int height;
};

// Puts the real QML section in a window of the size and language of its parameter. The root item
// is declared last, and the destructor body releases it before anything it is bound to.
class TraktSectionViewTest : public ::testing::TestWithParam<SectionCase> {
protected:
    // The language goes in through the fixture's constructor because texts keep the language they
    // are first read in; setting it later would have no effect on them.
    TraktSectionViewTest() : f(GetParam().language) {
        SettingsToolkit::WriteLocalSetting(SettingNames::TraktApiAddress, server.Url());
        SettingsToolkit::WriteLocalSetting(SettingNames::TraktClientId, "cid");
        SettingsToolkit::WriteLocalSetting(SettingNames::TraktClientSecret, "csecret");
        server.RequireToken("access-9");
        section = f.Kernel().GetRequiredService<TraktAccountSectionViewModel>();
        section->PollUnit = std::chrono::milliseconds(1);
        section->SetUrlOpener([](const QString&) { return true; });
        // Gives QML the same object that the test drives, so a change made through section shows
        // in the view. It must be registered before Load creates the component.
        kit::ViewModels::Register(QStringLiteral("TraktAccountSectionViewModel"), [this] { return section.get(); });
        InitializeAppModule(engine);
        InitializeSettingsModule(engine);
        window.resize(GetParam().width, GetParam().height);
        window.setColor(QColor("#121317"));
    }
    ~TraktSectionViewTest() override {
        // The view goes first, while its view model and engine still exist. Pending events are
        // drained next, and only then is the registration removed, whose lambda points at this
        // fixture.
        root.reset();
        rz::test::DrainEvents();
        kit::ViewModels::Unregister(QStringLiteral("TraktAccountSectionViewModel"));
    }
    QQuickItem* Load() {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/RarezoRurozo/Settings/TraktAccountSection.qml")));
        // create() hands ownership to the caller. The cast gives null when creation fails or the
        // root is no item, and the component's error text is then printed.
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(root) << component.errorString().toStdString();
        if (!root) return nullptr;
        // This sets only the visual parent; root still owns the item. With a margin of 24 on each
        // side, a window 640 wide leaves the section 592.
        root->setParentItem(window.contentItem());
        root->setX(24);
        root->setWidth(window.width() - 48);
        window.show();
        return root.get();
    }
    // Each named item that shows lies within the window's width.
    void ExpectInside(std::initializer_list<const char*> names) {
        // Positions and widths depend on bindings and layouts, so they are read only after pending
        // work has run.
        Settle();
        for (const char* name : names) {
            auto* item = FindItem(root.get(), QString::fromLatin1(name));
            // A failed ASSERT leaves only this helper, not the test that called it.
            ASSERT_TRUE(item) << name;
            EXPECT_TRUE(item->isVisible()) << name;
            auto left = item->mapToItem(window.contentItem(), QPointF(0, 0)).x();
            EXPECT_GE(left, 0) << name;
            // Half a pixel is allowed for rounding: at a width of 640, a right edge of 640.5
            // passes and 641 fails. Only the sides are checked, so the section may be taller than
            // the window.
            EXPECT_LE(left + item->width(), window.width() + 0.5) << name;
        }
    }
    void Shot(const char* state) {
        auto dir = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
        // Without the directory variable no picture is taken and the test does not wait for one.
        if (dir.isEmpty()) return;
        Settle();
        QThread::msleep(100);  // a picture for a person: the transitions have run out
        Settle();
        // The first arg call fills both text places at once, the later ones the numbers, as in
        // trakt-code-en-US-640x480.png.
        window.grabWindow().save(dir + QStringLiteral("/trakt-%1-%2-%3x%4.png")
                                           .arg(QString::fromLatin1(state), QString::fromLatin1(GetParam().language))
                                           .arg(GetParam().width)
                                           .arg(GetParam().height));
    }

    FakeTraktServer server;
    SettingsFixture f;
    std::shared_ptr<TraktAccountSectionViewModel> section;
    kit::QmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

TEST_P(TraktSectionViewTest, SignedOutCodeShownAndSignedInFitTheWindow) {
    ASSERT_TRUE(Load());
    // Loading the view may start a reload; waiting for it keeps that from changing the layout
    // during the checks.
    ASSERT_TRUE(WaitFor([&] { return !section->ReloadCommand()->IsRunning(); }));
    ExpectInside({"traktAccount", "traktSignInButton", "TraktApiAddress", "TraktClientSecret"});
    Shot("signed-out");

    server.Json("POST", "/oauth/device/code", kCode);
    // A standing 400 holds the section in the waiting state for as long as the checks and the
    // picture take.
    server.Json("POST", "/oauth/device/token", "", 400);
    section->SignInCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return section->State() == "waiting"; }));
    ExpectInside({"traktCode", "traktUserCode", "traktVerificationUrl", "traktTimeLeft", "traktOpenPageButton",
                  "traktCancelButton"});
    Shot("code");

    // Replacing the reply while the section is polling lets the same sign-in go on to its end, as
    // when the user enters the code.
    server.Json("POST", "/oauth/device/token", kTokens);
    server.Json("GET", "/users/settings", kUser);
    ASSERT_TRUE(WaitFor([&] { return section->State() == "signedIn" && !section->SignInCommand()->IsRunning(); }));
    ExpectInside({"traktAccount", "traktSignInButton", "traktSignOutButton"});
    Shot("signed-in");
}

INSTANTIATE_TEST_SUITE_P(Sizes, TraktSectionViewTest,
                         ::testing::Values(SectionCase{"en-US", 640, 480}, SectionCase{"zh-CN", 640, 480},
                                           SectionCase{"en-US", 1600, 1000}, SectionCase{"zh-CN", 1600, 1000}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // language tag with its hyphen can't be used. The first letter picks
                             // the word, giving names such as English640 and Chinese1600, unique
                             // for the four cases.
                             return std::string(info.param.language[0] == 'e' ? "English" : "Chinese") +
                                    std::to_string(info.param.width);
                         });

}  // namespace
}  // namespace rz::app::test
