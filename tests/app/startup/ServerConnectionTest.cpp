// Opening and switching Emby and Jellyfin configurations against fake servers: which address the
// shared client uses, and what the user is told when a server cannot be used.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "FakeEmbyServer.h"
#include "SharedClientsTestSupport.h"
#include "app/shell/App.h"
#include "app/common/FailureText.h"
#include "app/shell/QmlWindows.h"
#include "app/startup/ConfigSwitcherViewModel.h"
#include "app/servers/EmbyClientFactory.h"
#include "app/servers/JellyfinClientFactory.h"
#include "app/startup/OnlineUserViewModel.h"
#include "support/PictureBombs.h"
#include "ui-kit/ImageCache.h"
#include "ui-kit/ImageEx.h"
#include "ui-kit/QmlEngine.h"

namespace rz::app::sharedtest {
namespace {

using emby::test::FakeEmbyServer;

// Nothing listens there: connections are refused at once.
constexpr int DeadPort = 1;

int PortOf(const FakeEmbyServer& server) { return std::stoi(server.Url().substr(server.Url().rfind(':') + 1)); }

// One backup line as a JSON object, joined from raw text. Nothing is escaped, so id and name must
// hold no quotes or backslashes.
std::string Line(const std::string& id, const std::string& name, int port) {
    return R"({"Id":")" + id + R"(","Name":")" + name + R"(","Host":"http://127.0.0.1","Port":)" +
           std::to_string(port) + R"(,"Path":""})";
}

// The main address and the backup lines are separate: mainPort goes into the ordinary detail,
// while the lines are stored as JSON text inside that detail's JSON. The id is always "e1", so
// storing a second result of this function reuses the id of the first.
ConnectorConfig EmbyWithLines(int mainPort, const std::vector<std::string>& lines) {
    EmbyConnectorConfig c = json::Read<EmbyConnectorConfig>(EmbyDetail("http://127.0.0.1", mainPort, "tok"));
    std::string json = "[";
    // The comma goes before every element but the first: two lines give "[A,B]", and no lines give
    // "[]".
    for (std::size_t i = 0; i < lines.size(); ++i) json += (i ? "," : "") + lines[i];
    c.BackupLinesJson = json + "]";
    return MakeConfig("e1", ConnectorType::Emby, json::Write(c));
}

// The answers for a sign-in as user u1 with a stored token. The user carries an image tag, but no
// picture is served here; a test that needs the bytes adds its own route for
// /emby/Users/u1/Images/Primary.
void ServeEmbyUser(FakeEmbyServer& server) {
    server.OnJson("GET", "/emby/System/Info/Public", R"({"ServerName":"Home"})");
    server.OnJson("GET", "/emby/System/Ping", "{}");
    server.OnJson("GET", "/emby/Users/u1", R"({"Name":"alice","Id":"u1","PrimaryImageTag":"t"})");
}

// The real main window over the fixture's container, as the program opens a configuration.
class MainWindowOpening {
public:
    // The hook is set before the window exists, because loading the window can already ask for a
    // client. The module is likewise initialized on the engine before the factory creates the
    // window from it.
    explicit MainWindowOpening(SharedClientsFixture& f) : _f(f) {
        f.App().Hooks().TestConnection = &TestServerConnectionAsync;
        InitializeAppModule(_engine);
        QmlWindowFactory factory(_engine, f.Kernel());
        _window.reset(dynamic_cast<MainWindow*>(factory.CreateMainWindow()));
    }
    // The app is told to drop the window while the pointer is still valid; only then is the window
    // destroyed.
    ~MainWindowOpening() {
        _f.App().RemoveWindow(_window.get());
        _window.reset();
    }
    // The first activation's test, backup lines included.
    void Test() { Await(_window->LoadLastOpenConfigAsync(true)); }
    QQuickWindow* Window() const { return _window->Window(); }

private:
    // Held by reference and used again in the destructor, so the fixture has to be declared before
    // this object in a test.
    SharedClientsFixture& _f;
    // Declared before the window, so it is destroyed after it: the window never outlives the
    // engine it was made with.
    kit::QmlEngine _engine;
    std::unique_ptr<MainWindow> _window;
};

// Settled means finished with an outcome: an error or a name. Not loading is not enough, because a
// view model that has not begun yet is not loading either, and has neither.
bool UserSettled(const OnlineUserViewModel& user) {
    return !user.IsLoading() && (user.IsError() || !user.UserName().isEmpty());
}

// The main address and Line A both point at the dead port, so a client that reaches a server at
// all must have gone through Line B.
TEST(ServerConnectionTest, TheSharedClientUsesTheBackupLineTheFallbackChose) {
    FakeEmbyServer lineB;  // outlives the clients of the fixture
    SharedClientsFixture f;
    ServeEmbyUser(lineB);
    f.Open(EmbyWithLines(DeadPort, {Line("a", "Line A", DeadPort), Line("b", "Line B", PortOf(lineB))}));
    MainWindowOpening opening(f);  // the avatar asks for the client as the window loads
    opening.Test();
    auto user = f.Get<OnlineUserViewModel>();
    ASSERT_TRUE(WaitUntil([&] { return UserSettled(*user); }));
    EXPECT_FALSE(user->IsError()) << user->ErrorText().toStdString();
    EXPECT_EQ(user->UserName(), "alice");
    EXPECT_EQ(f.App().SelectedBackupLineName(), "Line B");
    EXPECT_EQ(f.Get<EmbyClientFactory>()->GetServer(), lineB.Url() + "/emby");
    // One ping in total, counted after both the connection test and the user's load have finished.
    EXPECT_EQ(lineB.RequestsTo("/emby/System/Ping").size(), 1u);
    EXPECT_TRUE(f.Window().TipsOf(kit::InfoType::Error).empty());
}

// The avatar's load and the connection test both run against dead addresses, yet the user gets one
// message. Comparing the whole list of tips checks their number as well as the text.
TEST(ServerConnectionTest, WhenNoLineAnswersTheUserIsToldOnceAndTheAvatarOffersARetry) {
    FakeEmbyServer revived;
    SharedClientsFixture f;
    f.Open(EmbyWithLines(DeadPort, {Line("a", "Line A", DeadPort)}));
    MainWindowOpening opening(f);
    opening.Test();
    auto user = f.Get<OnlineUserViewModel>();
    ASSERT_TRUE(WaitUntil([&] { return UserSettled(*user); }));
    EXPECT_TRUE(user->IsError());
    EXPECT_EQ(user->ErrorText(), Text(StringNames::FailureCannotReach));
    EXPECT_EQ(f.App().SelectedBackupLineName(), "");
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Error), std::vector<QString>{Text(StringNames::FailureCannotReach)});

    // The retry asks the server again: it answers now.
    ServeEmbyUser(revived);
    // Stored under the same id "e1", now with the live port as main address and no backup lines.
    // The reload comes before the user is loaded again, so that the load works with the new
    // address.
    f.StoreConfig(EmbyWithLines(PortOf(revived), {}));
    Await(f.App().ReloadConfigAsync("e1"));
    Await(user->InitializeAsync());
    EXPECT_FALSE(user->IsError());
    EXPECT_EQ(user->UserName(), "alice");
}

// Starts from a working account, so that the empty name and avatar checked at the end prove that
// something was cleared and not that it was never there.
TEST(ServerConnectionTest, SwitchingInPlaceForgetsThePreviousAccountAndSaysTheSignInWasRefused) {
    FakeEmbyServer first, second;
    SharedClientsFixture f;
    ServeEmbyUser(first);
    // The second server refuses the stored token and the stored password alike.
    second.OnJson("GET", "/emby/System/Ping", R"({"error":"no"})", 401);
    second.OnJson("POST", "/emby/Users/AuthenticateByName", R"({"error":"no"})", 401);
    f.Open(MakeConfig("e1", ConnectorType::Emby, EmbyDetail("http://127.0.0.1", PortOf(first), "tok")));
    auto user = f.Get<OnlineUserViewModel>();
    Await(user->InitializeAsync());
    ASSERT_EQ(user->UserName(), "alice");
    ASSERT_FALSE(user->Avatar().isEmpty());

    f.StoreConfig(MakeConfig("e2", ConnectorType::Emby,
                             EmbyDetail("http://127.0.0.1", PortOf(second), "old", "bob", "wrong", "Other")));
    auto switcher = f.Get<ConfigSwitcherViewModel>();
    Await(switcher->InitializeAsync());
    // Checked before first(), which needs a list that is not empty.
    ASSERT_EQ(switcher->Configs().size(), 1);
    switcher->Configs().first()->Activate();
    // Activate() is not awaited, so the end of the switch is polled for. The first account loaded
    // without an error, so waiting for IsError() keeps its old state from passing as the result.
    ASSERT_TRUE(WaitUntil([&] {
        return !f.App().ClearCurrentAppStatesCommand()->IsRunning() && !user->IsLoading() && user->IsError();
    }));
    EXPECT_EQ(user->UserName(), "");
    EXPECT_TRUE(user->Avatar().isEmpty());
    EXPECT_FALSE(user->IsStaticsShown());
    EXPECT_EQ(user->ErrorText(), Text(StringNames::FailureRefusedCredentials));
    auto errors = f.Window().TipsOf(kit::InfoType::Error);
    ASSERT_FALSE(errors.empty());
    // Only the last message is compared, so earlier error tips during the switch are allowed.
    EXPECT_EQ(errors.back(), Text(StringNames::FailureRefusedCredentials));
}

// The server would accept this user and the token is present; only the user id is taken away. The
// empty request list at the end shows that the configuration is turned down before anything is
// sent.
TEST(ServerConnectionTest, AConfigurationWithoutUserIdSaysItNeedsSigningIn) {
    FakeEmbyServer server;
    SharedClientsFixture f;
    ServeEmbyUser(server);
    auto settings = json::Read<EmbyConnectorConfig>(EmbyDetail("http://127.0.0.1", PortOf(server), "tok"));
    settings.UserId = std::nullopt;
    f.Open(MakeConfig("e1", ConnectorType::Emby, json::Write(settings)));
    auto user = f.Get<OnlineUserViewModel>();
    Await(user->InitializeAsync());
    EXPECT_FALSE(user->IsLoading());
    EXPECT_TRUE(user->IsError());
    EXPECT_EQ(user->ErrorText(), Text(StringNames::FailureNeedsSignIn));
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Error), std::vector<QString>{Text(StringNames::FailureNeedsSignIn)});
    EXPECT_TRUE(server.Requests().empty());
}

TEST(ServerConnectionTest, JellyfinSignInRefusedIsSaidSo) {
    FakeEmbyServer server;
    SharedClientsFixture f;
    server.OnJson("POST", "/Users/AuthenticateByName", R"({"error":"no"})", 401);
    f.Open(MakeConfig("j1", ConnectorType::Jellyfin,
                      JellyfinDetail("http://127.0.0.1", PortOf(server), "old", std::nullopt, "wrong")));
    // A refused sign-in yields an empty client; the reason is read separately from the factory's
    // LastFailure().
    auto client = Await(f.Get<JellyfinClientFactory>()->GetOrCreateClientAsync());
    EXPECT_FALSE(client);
    EXPECT_EQ(FailureTextKey(f.Get<JellyfinClientFactory>()->LastFailure()), StringNames::FailureRefusedCredentials);
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Error), std::vector<QString>{Text(StringNames::FailureRefusedCredentials)});
}

// Depth first, returning the first visible match. A hidden match is passed over, but its children
// are still walked. The root must not be null.
QQuickItem* FindItem(QQuickItem* root, const QString& name) {
    if (root->objectName() == name && root->isVisible()) return root;
    for (auto* child : root->childItems())
        if (auto* found = FindItem(child, name)) return found;
    return nullptr;
}

TEST(ServerConnectionTest, TheTitleBarShowsTheWholeAvatarAndTheSwitcherTheWholeLines) {
    FakeEmbyServer lineB;
    SharedClientsFixture f;
    ServeEmbyUser(lineB);
    f.StoreConfig(MakeConfig("other", ConnectorType::Emby, EmbyDetail("http://127.0.0.1", DeadPort, "t")));
    f.Open(EmbyWithLines(DeadPort, {Line("a", "Line A", DeadPort), Line("b", "Line B", PortOf(lineB))}));
    MainWindowOpening opening(f);
    opening.Test();
    auto user = f.Get<OnlineUserViewModel>();
    ASSERT_TRUE(WaitUntil([&] { return UserSettled(*user); }));
    auto* window = opening.Window();
    for (QSize size : {QSize(640, 480), QSize(1280, 800)}) {
        window->resize(size);
        window->show();
        // The condition is never true, so this is a fixed pause of 300 ms that lets the layout
        // settle after the resize; the result is ignored on purpose.
        WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        auto* avatar = FindItem(window->contentItem(), "AvatarButton");
        ASSERT_TRUE(avatar);
        // The clip of the title bar's content: the avatar's button lies inside it.
        auto* content = FindItem(window->contentItem(), "content");
        ASSERT_TRUE(content);
        // Mapped into the clip's own coordinates, where the visible band runs from 0 to its
        // height. A button 32 high at y 8 in a content 48 high spans 8 to 40 and passes.
        QRectF button = avatar->mapRectToItem(content, QRectF(0, 0, avatar->width(), avatar->height()));
        EXPECT_GE(button.top(), 0) << size.width();
        EXPECT_LE(button.bottom(), content->height()) << size.width();
        // Screenshots are written only when this variable names a directory, one for each width,
        // such as main-640.png; the checks don't depend on them.
        auto dir = qEnvironmentVariable("RZ_SHOT_DIR");
        if (!dir.isEmpty()) window->grabWindow().save(dir + QStringLiteral("/main-%1.png").arg(size.width()));
    }

    // The switcher's lines: each address above the divider that ends the list.
    auto* switcher = FindItem(window->contentItem(), "ConfigSwitcher");
    ASSERT_TRUE(switcher);
    ASSERT_TRUE(OpenSwitcherFlyout(switcher));
    WaitUntil([] { return false; }, std::chrono::milliseconds(400));
    std::vector<QQuickItem*> urls;
    QQuickItem* divider = nullptr;
    // A std::function because the lambda calls itself. It walks the whole window, not just the
    // switcher, and takes visible items only.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == "BackupLineUrl" && item->isVisible()) urls.push_back(item);
        if (item->objectName() == "BackupLinesDivider" && item->isVisible()) divider = item;
        for (auto* child : item->childItems()) collect(child);
    };
    collect(window->contentItem());
    ASSERT_EQ(urls.size(), 2u);
    ASSERT_TRUE(divider);
    for (auto* url : urls) {
        QRectF box = url->mapRectToScene(QRectF(0, 0, url->width(), url->height()));
        // Two parents up from the address, so this depends on how the delegate is nested: another
        // item wrapped around the address would make it measure the wrong rectangle.
        auto* line = url->parentItem()->parentItem();  // the row of the line's delegate
        QRectF row = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
        EXPECT_LE(box.bottom(), divider->mapToScene(QPointF(0, 0)).y()) << url->property("text").toString().toStdString();
        // Half a pixel is allowed for fractional layout: with the row ending at 100, an address
        // ending at 100.4 passes and one at 100.6 fails.
        EXPECT_LE(box.bottom(), row.bottom() + 0.5);
    }
    auto dir = qEnvironmentVariable("RZ_SHOT_DIR");
    if (!dir.isEmpty()) window->grabWindow().save(dir + QStringLiteral("/switcher.png"));
}

// Unlike FindItem, this takes hidden items too and goes on after a match. It appends without
// clearing, so a caller that polls must empty the list first.
void CollectAll(QQuickItem* item, const QString& name, std::vector<QQuickItem*>& out) {
    if (item->objectName() == name) out.push_back(item);
    for (auto* child : item->childItems()) CollectAll(child, name, out);
}

TEST(ServerConnectionTest, TheTitleBarAndItsFlyoutShareOneDownloadOfTheUsersPicture) {
    FakeEmbyServer server;
    SharedClientsFixture f;
    ServeEmbyUser(server);
    QByteArray png;
    {
        QImage picture(120, 120, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    const std::string picturePath = "/emby/Users/u1/Images/Primary";
    // The image bytes are captured by value: the server is declared before them and so outlives
    // them, and its handler must not refer to a destroyed array.
    server.On("GET", picturePath, [png](const httplib::Request&, httplib::Response& res) {
        res.set_content(png.toStdString(), "image/png");
    });
    f.Open(MakeConfig("e1", ConnectorType::Emby, EmbyDetail("http://127.0.0.1", PortOf(server), "tok")));
    MainWindowOpening opening(f);
    opening.Test();
    auto* window = opening.Window();
    window->resize(QSize(1120, 740));
    window->show();
    auto user = f.Get<OnlineUserViewModel>();
    ASSERT_TRUE(WaitUntil([&] { return UserSettled(*user); }));
    ASSERT_FALSE(user->Avatar().isEmpty());
    auto* avatar = FindItem(window->contentItem(), "AvatarButton");
    ASSERT_TRUE(avatar);
    // The flyout is a property of the button's parent, not of the button itself.
    auto* flyout = avatar->parentItem()->property("flyout").value<QObject*>();
    ASSERT_TRUE(flyout);
    QMetaObject::invokeMethod(flyout, "open");
    std::vector<QQuickItem*> pictures;
    // The list is rebuilt on each poll, since the flyout's picture may be created only after
    // opening. Both pictures must be ready before the requests are counted, or a second download
    // could still be on its way.
    ASSERT_TRUE(WaitUntil([&] {
        pictures.clear();
        CollectAll(window->contentItem(), "avatarImage", pictures);
        if (pictures.size() < 2) return false;
        for (auto* picture : pictures)
            if (picture->property("status").toInt() != 1) return false;  // Image.Ready
        return true;
    })) << pictures.size() << " pictures";
    EXPECT_EQ(server.RequestsTo(picturePath).size(), 1u);
}

// The user's picture, which the server gives, comes through the kit's bounded decoder like every
// other picture: a bomb served as it is shown at the title bar's size or refused (the initial shows),
// and the program's peak stays within the decodes' budget; an ordinary picture shows.
TEST(ServerConnectionTest, TheUsersPictureComesThroughTheBoundedDecoder) {
    const struct {
        const char* name;
        std::string bytes;
        // True when the picture itself is expected, false when it must be refused and the initial
        // shown instead.
        bool shows;
    } pictures[] = {
        {"1x60000 PNG", rz::test::StripPngBytes({1, 60000}), true},
        {"5000x5000 one-bit PNG", rz::test::MonoPngBytes({5000, 5000}), true},
        {"5790x5790 JPEG", rz::test::FlatJpegBytes({5790, 5790}), true},
        {"a header of 30000x30000", rz::test::PngHeaderBytes({30000, 30000}), false},
        {"an SVG of 200,000 circles", rz::test::SvgBombBytes(200000), false},
        {"3000x3000 PNG", rz::test::ArtBytes({3000, 3000}, "png"), true},
    };
    // Each picture gets a new server, fixture and window, so no state of these objects carries
    // over from the one before.
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        FakeEmbyServer server;
        SharedClientsFixture f;
        ServeEmbyUser(server);
        server.On("GET", "/emby/Users/u1/Images/Primary", [&picture](const httplib::Request&, httplib::Response& res) {
            // The content type says nothing about the format, so the outcome rests on the bytes
            // alone.
            res.set_content(picture.bytes, "application/octet-stream");
        });
        // The peak is reset before the baseline is read and before the configuration opens. Where
        // it can't be reset, it could still hold the peak of an earlier picture, so the memory
        // check below is skipped.
        const bool resets = rz::test::ResetPeakMemory();
        const auto before = rz::test::ProcessMemory("VmRSS");
        f.Open(MakeConfig("e1", ConnectorType::Emby, EmbyDetail("http://127.0.0.1", PortOf(server), "tok")));
        MainWindowOpening opening(f);
        opening.Test();
        auto* window = opening.Window();
        window->resize(QSize(1120, 740));
        window->show();
        std::vector<QQuickItem*> avatars;
        // Either end state stops the wait, so a picture with the wrong outcome fails at the status
        // check below instead of running into the timeout.
        ASSERT_TRUE(WaitUntil([&] {
            avatars.clear();
            CollectAll(window->contentItem(), "avatarImage", avatars);
            if (avatars.empty()) return false;
            const int status = avatars.front()->property("status").toInt();
            return status == kit::ImageEx::Ready || status == kit::ImageEx::Error;
        }, std::chrono::seconds(30)));
        auto* avatar = avatars.front();
        EXPECT_TRUE(qobject_cast<kit::ImageEx*>(avatar)) << avatar->metaObject()->className();
        EXPECT_EQ(avatar->property("status").toInt(), picture.shows ? kit::ImageEx::Ready : kit::ImageEx::Error);
        std::vector<QQuickItem*> initials;
        CollectAll(window->contentItem(), "avatarPlaceholder", initials);
        ASSERT_FALSE(initials.empty());
        // The initial and the picture exclude each other: the initial is visible exactly when the
        // picture was refused.
        EXPECT_EQ(initials.front()->isVisible(), !picture.shows);
        auto dir = qEnvironmentVariable("RZ_SHOT_DIR");
        if (!dir.isEmpty() && picture.shows) window->grabWindow().save(dir + QStringLiteral("/avatar.png"));
        if (resets) {
            const auto peak = rz::test::ProcessMemory("VmHWM") - before;
            // The growth may reach the decode budget plus 160 MiB for everything else that opening
            // the window takes. From a baseline of 200 MiB, the peak has to stay below 360 MiB
            // plus the budget.
            EXPECT_LT(peak, kit::DecodeBudgetBytes + (qint64{160} << 20)) << peak / (1 << 20) << " MiB";
        }
    }
}

}  // namespace
}  // namespace rz::app::sharedtest
