// The QML controls of the switcher, the configuration card, the avatar and the dialogs.
#include <gtest/gtest.h>

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <thread>

#include "FakeEmbyServer.h"
#include "SharedClientsTestSupport.h"
#include "app/startup/ConnectorConfigItemViewModel.h"
#include "support/CardLift.h"
#include "support/LoopbackServer.h"
#include "support/PictureBombs.h"
#include "support/TempHome.h"
#include "ui-kit/ImageEx.h"
#include "app/shell/App.h"
#include "app/startup/ConfigIconSelectorViewModel.h"
#include "app/startup/ConfigSwitcherViewModel.h"
#include "app/startup/StartupModule.h"
#include "ui-kit/QmlEngine.h"

namespace rz::app::sharedtest {
namespace {

// The members are destroyed in reverse order, the engine before the fixture object fx. The windows
// the tests make are locals of the test bodies, so they go before both. googletest builds a new
// object for each test, so no engine or stored configuration is carried over through these
// members.
class ConfigSwitcherQmlTest : public ::testing::Test {
protected:
    SharedClientsFixture fx;
    kit::QmlEngine engine;
    // Runs before the test body, so both modules have been given the engine before Create compiles
    // a snippet that imports RarezoRurozo.Startup.
    void SetUp() override {
        InitializeAppModule(engine);
        InitializeStartupModule(engine);
    }

    // Compiles a snippet of QML and hands the root object to the caller, who owns it. On an error
    // the test is marked as failed but goes on, and the result is null, so a caller that uses the
    // object must assert on it first.
    std::unique_ptr<QObject> Create(const QByteArray& qml, const QVariantMap& properties = {}) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport RarezoRurozo.Startup\n" + qml, QUrl());
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        // An ASSERT would not compile here, since it returns without a value; the null pointer
        // carries the failure on to the caller.
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object;
    }
    // Saves a picture of the window when RZ_SHOT_DIR names a folder (to look at the controls).
    void Shot(QQuickWindow* window, const char* name) {
        // An unset and an empty variable both mean no picture. The result of save is not looked
        // at, so a picture that cannot be written does not fail a test.
        auto dir = qEnvironmentVariable("RZ_SHOT_DIR");
        if (dir.isEmpty()) return;
        window->grabWindow().save(dir + "/" + name + ".png");
    }
};

// Only creation is checked: a type that fails to compile or to instantiate gives a null object and
// Create reports it. That check does not stop the loop, so one run names all the controls that
// fail, each by its trace.
TEST_F(ConfigSwitcherQmlTest, EveryControlLoads) {
    for (const char* name : {"ConfigSwitcher", "OnlineUserAvatar", "ConnectorConfigItemControl"}) {
        SCOPED_TRACE(name);
        auto object = Create(QByteArray(name) + " {}");
    }
    // These are popups and not items, so they are made inside a window, which has the overlay a
    // popup is shown in. Neither the window nor the dialog is shown here.
    for (const char* name : {"BackupLineDialog", "ConfigIconSelectorDialog"}) {
        SCOPED_TRACE(name);
        auto object = Create(QByteArray("ApplicationWindow { ") + name + " {} }");
    }
}

// A configuration's own icon comes from a server or a file through the kit's bounded decoder: a bomb
// is drawn at the card's size or refused (the initials show), ordinary art shows, a pipe is refused
// unread; the kind's packaged picture is drawn as it is. The card's plain Image is never given the
// configuration's own icon, not even for a moment while the card takes its view model.
TEST_F(ConfigSwitcherQmlTest, AConfigurationsOwnIconComesThroughTheBoundedDecoder) {
    rz::test::TempDir folder;
    // Nothing in the test opens the other end of this pipe, so a plain blocking open for reading
    // would hang. The name ends in .png, so the extension alone does not give it away.
    const auto pipe = folder.Path() / "icon.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Fully decoded at four bytes a pixel, 5000 x 5000 takes 100 MB and 30000 x 30000 takes 3.6
    // GB, while the bytes sent can be few. The server's handler holds this map by reference and
    // runs on another thread, so the map has to outlive the server; being declared first, it does.
    const std::map<std::string, std::string> files{
        {"strip.png", rz::test::StripPngBytes({1, 60000})},
        {"mono.png", rz::test::MonoPngBytes({5000, 5000})},
        {"circles.svg", rz::test::SvgBombBytes(20000)},
        {"header.png", rz::test::PngHeaderBytes({30000, 30000})},
        {"art.png", rz::test::ArtBytes({3000, 3000}, "png")},
    };
    httplib::Server server;
    std::thread thread;
    // The capture is the file's name: /i/strip.png looks up strip.png. The pictures go out as
    // plain bytes, so the content type says nothing about their format.
    server.Get(R"(/i/([^?]+))", [&files](const httplib::Request& req, httplib::Response& res) {
        auto it = files.find(req.matches[1].str());
        if (it == files.end()) res.status = 404;
        else res.set_content(it->second, "application/octet-stream");
    });
    const int port = rz::test::StartLoopback(server, thread, "icon");
    // An ASSERT leaves the test body early, so stopping is left to a destructor. It is declared
    // after the server and the thread and so runs before theirs: stop ends the listening, join
    // waits for the thread, and only then are they destroyed. Destroying a thread that is still
    // joinable would end the whole process.
    struct Stop {
        httplib::Server& server;
        std::thread& thread;
        ~Stop() {
            server.stop();
            thread.join();
        }
    } stop{server, thread};
    // The shows column becomes the expected status: true means 1 (Ready), false means 3 (Error).
    // Large measures alone do not mean refusal, as strip.png and mono.png are expected to show.
    const struct {
        const char* file;  // none: the kind's packaged picture; "pipe": a local pipe
        bool shows;
    } icons[] = {{"strip.png", true},   {"mono.png", true}, {"circles.svg", false}, {"header.png", false},
                 {"art.png", true},     {"pipe", false},    {nullptr, true}};
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.file ? icon.file : "packaged");
        auto config = MakeConfig("c", ConnectorType::Emby, EmbyDetail("http://emby.lan", 8096, "t"));
        if (icon.file) config.Icon = "http://127.0.0.1:" + std::to_string(port) + "/i/" + icon.file;
        if (icon.file && std::string(icon.file) == "pipe") config.Icon = pipe.string();
        // Declared before the window, so that the window, whose card points at this view model, is
        // destroyed first.
        ConnectorConfigItemViewModel item(config, {}, false);
        auto window = Create("ApplicationWindow { width: 480; height: 200; visible: true; color: \"#121317\"\n"
                             "  property alias card: card\n"
                             "  ConnectorConfigItemControl { id: card; x: 20; y: 20 } }");
        ASSERT_TRUE(window);
        auto* plain = window->findChild<QQuickItem*>(QStringLiteral("configIcon"));
        ASSERT_TRUE(plain);
        EXPECT_TRUE(plain->property("source").toUrl().isEmpty());
        // The spy is attached before the view model is set, so it also records a source that is
        // set and replaced at once. Reading the property at the end would miss that.
        QSignalSpy plainSources(plain, SIGNAL(sourceChanged(QUrl)));
        window->property("card").value<QObject*>()->setProperty("viewModel", QVariant::fromValue<QObject*>(&item));
        auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
        // Two items can show the icon, and the object name picks the one this case waits for:
        // ownConfigIcon for a server's or a file's picture, configIcon for the packaged one.
        const char* name = icon.file ? "ownConfigIcon" : "configIcon";
        QQuickItem* picture = nullptr;
        // The item is looked up anew in each round because it may not exist until the card has its
        // view model. On a timeout the message gives the status, source and width, with -1 or
        // "none" when no such item was ever found.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            picture = window->findChild<QQuickItem*>(QString::fromLatin1(name));
            if (!picture) return false;
            const int status = picture->property("status").toInt();
            return status == 1 || status == 3;  // Ready or Error, as Image's
        }, 30000)) << (picture ? picture->property("status").toInt() : -1) << " "
                   << (picture ? picture->property("source").toString().toStdString() : std::string("none")) << " "
                   << (picture ? picture->width() : -1) << " " << item.Icon().toString().toStdString();
        // Checks both ways: a configuration's own icon must be drawn by the kit's ImageEx, and the
        // packaged picture must not be.
        EXPECT_EQ(bool(qobject_cast<kit::ImageEx*>(picture)), icon.file != nullptr) << picture->metaObject()->className();
        EXPECT_EQ(picture->property("status").toInt(), icon.shows ? 1 : 3);
        if (icon.shows) {
            // Ready means loaded, not yet fully visible, so the opacity is waited for rather than
            // read once.
            EXPECT_TRUE(QTest::qWaitFor([&] { return picture->opacity() == 1; })) << "faded in";
        }
        if (icon.file && std::string(icon.file) == "art.png") Shot(quickWindow, "own-config-icon");
        if (!icon.file) Shot(quickWindow, "packaged-config-icon");
        // With an own icon, each recorded source has to be empty; with the packaged picture, each
        // has to be the view model's icon. No change at all passes too.
        for (const auto& emitted : plainSources)
            EXPECT_EQ(emitted.at(0).toUrl(), icon.file ? QUrl() : item.Icon()) << "the plain Image was given "
                                                                                 << emitted.at(0).toUrl().toString().toStdString();
    }
}

// Two configurations are stored and a third is opened. The list and the flyout must show two, so
// the open one is not offered.
TEST_F(ConfigSwitcherQmlTest, FlyoutListsTheOtherConfigurations) {
    auto current = MakeConfig("current", ConnectorType::Emby, EmbyDetail("http://emby.lan", 8096, "t"));
    auto other = MakeConfig("other", ConnectorType::Emby, EmbyDetail("http://emby2.lan", 8096, "t", "zoe@mail", "pw", "Cabin"));
    other.LastOpenTime = json::DateTimeOffset::FromParts(2026, 12, 1, 20, 15, 0);
    fx.StoreConfig(other);
    fx.StoreConfig(MakeConfig("local", ConnectorType::Local, R"({"Path":"/home/me/Movies"})"));
    fx.Open(current);
    auto window = Create(
        "ApplicationWindow { width: 480; height: 520; visible: true; color: \"#121317\"\n"
        "  property alias switcher: sw\n"
        "  ConfigSwitcher { id: sw; x: 40; y: 8 } }",
        {});
    ASSERT_TRUE(window);
    // The application view model reaches QML as a property.
    auto* switcher = window->property("switcher").value<QObject*>();
    ASSERT_TRUE(switcher);
    // The value is wrapped as a plain QObject pointer, the form a QML object property takes. The
    // configurations are waited for only after this.
    switcher->setProperty("appViewModel", QVariant::fromValue<QObject*>(&fx.App()));
    auto vm = fx.Get<ConfigSwitcherViewModel>();
    ASSERT_TRUE(WaitUntil([&] { return vm->Configs().size() == 2; }));
    EXPECT_TRUE(switcher->property("hasOtherConfigs").toBool());
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    ASSERT_TRUE(quickWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(quickWindow));
    int cards = 0;
    // Walks the visual tree from the window's content item, not from the switcher, because a
    // popup's items are placed in the window's overlay. QML adds a suffix to the class names of
    // its types, hence the comparison by prefix. The lambda calls itself, which is why it is held
    // in a std::function.
    std::function<void(QQuickItem*)> count = [&](QQuickItem* item) {
        if (QString(item->metaObject()->className()).startsWith("ConnectorConfigItemControl") && item->isVisible())
            ++cards;
        for (auto* child : item->childItems()) count(child);
    };
    // Nothing of the flyout is made before its first click: no popup, no card.
    EXPECT_EQ(switcher->property("flyout").value<QObject*>(), nullptr);
    EXPECT_EQ(switcher->findChild<QObject*>("MainFlyout"), nullptr);
    EXPECT_EQ(switcher->findChildren<QQuickItem*>("displayName").size(), 0);
    auto* flyout = OpenSwitcherFlyout(qobject_cast<QQuickItem*>(switcher));
    ASSERT_TRUE(flyout);
    // The condition never holds, so this simply lets 400 ms pass before the cards are counted, and
    // its result is of no interest.
    WaitUntil([&] { return false; }, std::chrono::milliseconds(400));
    count(quickWindow->contentItem());
    EXPECT_EQ(cards, 2);
    Shot(quickWindow, "switcher");

    // Escape closes it; the button opens the same flyout again, with its cards.
    QTest::keyClick(quickWindow, Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !flyout->property("visible").toBool(); }));
    // The same pointer must come back: closing hides the flyout and keeps the object, and the next
    // line makes sure that no second one was made.
    EXPECT_EQ(OpenSwitcherFlyout(qobject_cast<QQuickItem*>(switcher)), flyout);
    EXPECT_EQ(switcher->findChildren<QObject*>("MainFlyout").size(), 1);
    // The counter is set to zero in each round because count only adds. It stands at 2 from the
    // first opening, so without this the same two cards would give 4 and the wait could not
    // succeed.
    ASSERT_TRUE(WaitUntil([&] {
        cards = 0;
        count(quickWindow->contentItem());
        return cards == 2;
    }));
}

// A hovered card lifts: the first of the flyout's list, at its top, stays whole inside what the list
// shows.
TEST_F(ConfigSwitcherQmlTest, TheFlyoutsFirstCardLiftsInsideItsList) {
    // Folders: no backup lines above the cards, and no connection left running.
    auto current = MakeConfig("current", ConnectorType::Local, R"({"Path":"/srv/Films"})");
    fx.StoreConfig(MakeConfig("cabin", ConnectorType::Local, R"({"Path":"/srv/Cabin"})"));
    fx.StoreConfig(MakeConfig("attic", ConnectorType::Local, R"({"Path":"/srv/Attic"})"));
    fx.Open(current);
    auto window = Create(
        "ApplicationWindow { width: 480; height: 520; visible: true; color: \"#121317\"\n"
        "  property alias switcher: sw\n"
        "  ConfigSwitcher { id: sw; x: 40; y: 8 } }");
    ASSERT_TRUE(window);
    auto* switcher = window->property("switcher").value<QObject*>();
    ASSERT_TRUE(switcher);
    switcher->setProperty("appViewModel", QVariant::fromValue<QObject*>(&fx.App()));
    auto vm = fx.Get<ConfigSwitcherViewModel>();
    ASSERT_TRUE(WaitUntil([&] { return vm->Configs().size() == 2; }));
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(quickWindow));
    ASSERT_TRUE(OpenSwitcherFlyout(qobject_cast<QQuickItem*>(switcher)));
    // The topmost card the flyout shows.
    QQuickItem* first = nullptr;
    // Keeps the card with the smallest top in scene coordinates. Cards without a height are passed
    // over, as they are not laid out yet and their position means nothing.
    std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
        if (QString(item->metaObject()->className()).startsWith("ConnectorConfigItemControl") && item->isVisible() &&
            item->height() > 0 && (!first || rz::test::SceneRectOf(*item).top() < rz::test::SceneRectOf(*first).top()))
            first = item;
        for (auto* child : item->childItems()) find(child);
    };
    // The pointer is cleared in each round, so the answer comes from the present tree and not from
    // a card or a position of an earlier round. With a timeout of 0 the polish check does not
    // wait; it only says whether layout work is still pending, and a round with pending work is
    // not accepted.
    ASSERT_TRUE(WaitUntil([&] {
        first = nullptr;
        find(quickWindow->contentItem());
        return first && QQuickTest::qWaitForPolish(quickWindow, 0);
    }));
    const auto lifted = rz::test::HoverUntilLifted(*quickWindow, *first);
    ASSERT_TRUE(lifted) << "never lifted";
    const QRectF shown = rz::test::ShownArea(*first);
    // Half a pixel is allowed for fractional positions: if the list shows from y = 100, a lifted
    // top of 99.6 passes and 99.4 fails.
    EXPECT_GE(lifted->top(), shown.top() - 0.5) << "card at " << lifted->top() << ", shown from " << shown.top();
    Shot(quickWindow, "switcher-lifted");
}

// The first start's tip leaves the keyboard where it is (typing goes on in the text box) and Escape
// closes it, as a press elsewhere does; the owner's dismissTip closes it too.
TEST_F(ConfigSwitcherQmlTest, TheTipClosesOnEscapeWithoutTakingTheKeyboard) {
    // Folders, so that no connection to a server is left running.
    auto current = MakeConfig("current", ConnectorType::Local, R"({"Path":"/srv/Films"})");
    fx.StoreConfig(MakeConfig("cabin", ConnectorType::Local, R"({"Path":"/srv/Cabin"})"));
    fx.Open(current);
    // Both ways of closing go through the same steps below, each with a window of its own.
    struct Case {
        const char* Name;
        std::function<void(QQuickWindow*, QObject* switcher)> Close;
    } cases[] = {
        {"Escape", [](QQuickWindow* window, QObject*) { QTest::keyClick(window, Qt::Key_Escape); }},
        {"dismissTip", [](QQuickWindow*, QObject* switcher) { QMetaObject::invokeMethod(switcher, "dismissTip"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Written in each round, so that the second case also starts as if the tip had not been
        // shown before.
        SettingsToolkit::WriteLocalSetting<bool>(SettingNames::ConfigSwitcherTipShown, false);
        auto window = Create(
            "ApplicationWindow { width: 640; height: 480; visible: true; color: \"#121317\"\n"
            "  property alias switcher: sw\n  property alias box: field\n"
            "  ConfigSwitcher { id: sw; x: 40; y: 8 }\n"
            "  TextField { id: field; x: 40; y: 120; width: 300; focus: true } }");
        ASSERT_TRUE(window);
        auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
        auto* switcher = window->property("switcher").value<QObject*>();
        auto* box = window->property("box").value<QQuickItem*>();
        ASSERT_TRUE(quickWindow && switcher && box);
        switcher->setProperty("appViewModel", QVariant::fromValue<QObject*>(&fx.App()));
        quickWindow->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(quickWindow));
        box->forceActiveFocus();
        QObject* tip = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            tip = switcher->findChild<QObject*>("ConfigSwitcherTip");
            return tip && tip->property("opened").toBool();
        }));
        // Typed while the tip is open. Without Shift the keys give small letters, so "ab" in the
        // box shows that both went past the tip to the text field.
        QTest::keyClick(quickWindow, Qt::Key_A);
        QTest::keyClick(quickWindow, Qt::Key_B);
        EXPECT_TRUE(box->hasActiveFocus()) << "the tip took the keyboard";
        EXPECT_EQ(box->property("text").toString(), "ab");
        Shot(quickWindow, "switcher-tip");
        c.Close(quickWindow, switcher);
        // Waits for visible and not for opened, because a popup stays visible while its closing
        // transition runs. The text is compared again afterwards: the closing key must not have
        // changed what was typed.
        ASSERT_TRUE(WaitUntil([&] { return !tip->property("visible").toBool(); }));
        EXPECT_TRUE(box->hasActiveFocus());
        EXPECT_EQ(box->property("text").toString(), "ab");
    }
}

// In a 640 x 480 window the icon dialog's box for a new source's address opens under its button but
// stays within the window, its Confirm button whole.
TEST_F(ConfigSwitcherQmlTest, TheNewIconSourceBoxStaysWithinASmallWindow) {
    fx.Open(MakeConfig("c", ConnectorType::Local, R"({"Path":"/srv/Films"})"));
    auto window = Create("ApplicationWindow { width: 640; height: 480; visible: true; color: \"#121317\"\n"
                         "  property alias dialog: icons\n  ConfigIconSelectorDialog { id: icons } }");
    ASSERT_TRUE(window);
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    auto* dialog = window->property("dialog").value<QObject*>();
    ASSERT_TRUE(quickWindow && dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(quickWindow));
    QMetaObject::invokeMethod(dialog, "open");
    QQuickItem* add = nullptr;
    // The button is searched for in each round, and its width is part of the condition because the
    // click below is computed from its size; a button not laid out yet would be clicked at its
    // corner.
    ASSERT_TRUE(WaitUntil([&] {
        add = dialog->findChild<QQuickItem*>("AddSourceButton");
        return dialog->property("opened").toBool() && add && add->isVisible() && add->isEnabled() && add->width() > 0;
    }));
    QTest::mouseClick(quickWindow, Qt::LeftButton, {}, add->mapToScene(QPointF(add->width() / 2, add->height() / 2)).toPoint());
    QObject* flyout = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        flyout = dialog->findChild<QObject*>("AddSourceFlyout");
        return flyout && flyout->property("opened").toBool();
    }));
    auto* content = flyout->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(content, nullptr);
    // Scene coordinates start at the window's top left corner, so the whole window is (0, 0, 640,
    // 480) when it gets the size it asks for. The box compared with it is the popup's content
    // item, which does not include the popup's padding.
    const QRectF bounds(0, 0, quickWindow->width(), quickWindow->height());
    const QRectF box = content->mapRectToScene(QRectF(0, 0, content->width(), content->height()));
    EXPECT_TRUE(bounds.contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    // Staying within the window could also be reached by sliding the box up over the button, so
    // its top is compared with the button's bottom edge too.
    EXPECT_GE(box.top(), add->mapRectToScene(QRectF(0, 0, add->width(), add->height())).bottom()) << "under its button";
    Shot(quickWindow, "icon-source-box");
    QMetaObject::invokeMethod(dialog, "close");
}

// An address that gives no icon source says why in the dialog, in a sentence without the
// exception's text, with a retry of the same address that adds it once the server has it.
TEST_F(ConfigSwitcherQmlTest, AnIconSourceThatCannotBeAddedSaysWhyAndOffersARetry) {
    rz::emby::test::FakeEmbyServer server;
    server.On("GET", "/page.json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body>Welcome</body></html>", "text/html");
    });
    // This is valid JSON of the wrong shape, unlike the web page above, which is no JSON at all.
    // Both must end in the same sentence.
    server.OnJson("GET", "/error.json", R"({"error":"no such list"})");
    server.On("GET", "/huge.json", [](const httplib::Request&, httplib::Response& res) {
        // 16 x 1024 x 1024 + 1 = 16777217 bytes, a single byte over the 16 MB named in the
        // expected sentence.
        res.set_content(std::string(16u * 1024u * 1024u + 1u, ' '), "application/json");
    });
    fx.Open(MakeConfig("c", ConnectorType::Local, R"({"Path":"/srv/Films"})"));
    auto window = Create("ApplicationWindow { width: 640; height: 480; visible: true; color: \"#121317\"\n"
                         "  property alias dialog: icons\n  ConfigIconSelectorDialog { id: icons } }");
    ASSERT_TRUE(window);
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    auto* dialog = window->property("dialog").value<QObject*>();
    ASSERT_TRUE(quickWindow && dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(quickWindow));
    QMetaObject::invokeMethod(dialog, "open");
    auto click = [&](QQuickItem* item) {
        QTest::mouseClick(quickWindow, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    // Waits until a named item can be clicked. The wait's own result is dropped; a last look at
    // the item decides, and the caller gets null when it is absent, hidden or disabled.
    auto ready = [&](const char* name) {
        QQuickItem* item = nullptr;
        WaitUntil([&] {
            item = dialog->findChild<QQuickItem*>(name);
            return item && item->isVisible() && item->isEnabled() && item->width() > 0;
        });
        return item && item->isVisible() && item->isEnabled() ? item : nullptr;
    };
    const auto notADocument = Text(StringNames::IconSourceAddFailed) + " " + Text(StringNames::IconSourceNotADocument);
    // The order counts: the retry after the loop repeats the address of the last case, so
    // /huge.json has to stay at the end. The first case relies on nothing listening on port 9 of
    // this machine.
    const struct {
        const char* Name;
        std::string Address;
        QString Expected;
    } cases[] = {
        {"refusing port", "http://127.0.0.1:9/icons.json",
         Text(StringNames::IconSourceAddFailed) + " " + Text(StringNames::FailureCannotReach)},
        {"404", server.Url() + "/absent.json",
         Text(StringNames::IconSourceAddFailed) + " " + Text(StringNames::FailureNotFound)},
        {"a web page", server.Url() + "/page.json", notADocument},
        {"an error object", server.Url() + "/error.json", notADocument},
        {"too large", server.Url() + "/huge.json", ResourceToolkit::Format(StringNames::IconSourceTooLargeTemplate, {"16"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* add = ready("AddSourceButton");
        ASSERT_TRUE(add);
        // A failure sentence from the round before can still be moving the layout, so pending
        // layout is finished before the click's position is computed.
        ASSERT_TRUE(QQuickTest::qWaitForPolish(quickWindow));
        click(add);
        QObject* flyout = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            flyout = dialog->findChild<QObject*>("AddSourceFlyout");
            return flyout && flyout->property("opened").toBool();
        }));
        auto* box = dialog->findChild<QQuickItem*>("SourceBox");
        // Key events go to the item with the focus, so typing before the box has it would lose the
        // first characters of the address.
        ASSERT_TRUE(box && WaitUntil([&] { return box->hasActiveFocus(); }));
        for (char ch : c.Address) QTest::keyClick(quickWindow, ch);
        QTest::keyClick(quickWindow, Qt::Key_Return);
        QQuickItem* failure = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            failure = dialog->findChild<QQuickItem*>("AddFailureText");
            return failure && failure->isVisible() && !failure->property("text").toString().isEmpty();
        }, std::chrono::seconds(30)));
        const auto text = failure->property("text").toString();
        EXPECT_EQ(text, c.Expected);
        EXPECT_FALSE(text.contains("127.0.0.1") || text.contains("HTTP") || text.contains("JSON")) << text.toStdString();
        // Checked in each round: an address that failed must not be left behind in the store,
        // where it would also upset the count of one after the retry.
        EXPECT_TRUE(fx.Store().GetOnlineIconSourcesAsync().empty());
        Shot(quickWindow, "icon-source-failure");
    }

    // The server now has the document the address asked for: the retry adds it and the sentence goes.
    server.OnJson("GET", "/huge.json", R"({"name":"Fixed","icons":[{"name":"a","url":"https://i/a.png"}]})");
    auto* retry = ready("AddRetryButton");
    ASSERT_TRUE(retry);
    // The row of the last sentence is laid out anew: the click goes where the button is now.
    ASSERT_TRUE(QQuickTest::qWaitForPolish(quickWindow));
    click(retry);
    auto vm = fx.Get<ConfigIconSelectorViewModel>();
    // All three are needed: a source is selected, its name is the one inside the document
    // ("Fixed"), and no request is still running when the failure row is checked.
    ASSERT_TRUE(WaitUntil([&] { return vm->SelectedSource() && vm->CurrentIconSourceName() == "Fixed" && !vm->IsRequesting(); }));
    EXPECT_FALSE(dialog->findChild<QQuickItem*>("AddFailureRow")->isVisible());
    ASSERT_EQ(fx.Store().GetOnlineIconSourcesAsync().size(), 1u);
    // What is stored is the address that was typed, not the name from the document.
    EXPECT_EQ(fx.Store().GetOnlineIconSourcesAsync()[0].Source, server.Url() + "/huge.json");
    QMetaObject::invokeMethod(dialog, "close");
}

// The flyout's cards carry their configurations: each shows its name, and a click on one opens it
// (here in place, the same kind as the open one).
TEST_F(ConfigSwitcherQmlTest, FlyoutCardsShowTheirNamesAndAClickSwitches) {
    auto current = MakeConfig("current", ConnectorType::Emby, EmbyDetail("http://emby.lan", 8096, "t"));
    auto cabin = MakeConfig("cabin", ConnectorType::Emby, EmbyDetail("http://emby2.lan", 8096, "t", "zoe", "pw", "Cabin"));
    // Only this one is given a time of last opening here; the check of the order below expects its
    // card above Office.
    cabin.LastOpenTime = json::DateTimeOffset::FromParts(2026, 12, 1, 20, 15, 0);
    auto office = MakeConfig("office", ConnectorType::Emby, EmbyDetail("http://emby3.lan", 8096, "t", "zoe", "pw", "Office"));
    fx.StoreConfig(cabin);
    fx.StoreConfig(office);
    fx.Open(current);
    auto window = Create(
        "ApplicationWindow { width: 480; height: 520; visible: true; color: \"#121317\"\n"
        "  property alias switcher: sw\n"
        "  ConfigSwitcher { id: sw; x: 40; y: 8 } }");
    ASSERT_TRUE(window);
    auto* switcher = window->property("switcher").value<QObject*>();
    ASSERT_TRUE(switcher);
    switcher->setProperty("appViewModel", QVariant::fromValue<QObject*>(&fx.App()));
    auto vm = fx.Get<ConfigSwitcherViewModel>();
    ASSERT_TRUE(WaitUntil([&] { return vm->Configs().size() == 2; }));
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    ASSERT_TRUE(quickWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(quickWindow));
    // The user's way: the title-bar button.
    auto* button = qobject_cast<QQuickItem*>(switcher)->findChild<QQuickItem*>("ConfigSwitcherButton");
    ASSERT_TRUE(button);
    ASSERT_TRUE(WaitUntil([&] { return button->isEnabled(); }));
    auto click = [&](QQuickItem* item) {
        QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(quickWindow, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    };
    // The first start shows the switcher's tip (made when it is asked for); the press on the button
    // closes it.
    QObject* tip = nullptr;
    // The click has to come after the tip has opened. Otherwise the wait below could find the tip
    // hidden simply because it had not appeared yet, and nothing would show that the press closes
    // it.
    ASSERT_TRUE(WaitUntil([&] {
        tip = switcher->findChild<QObject*>("ConfigSwitcherTip");
        return tip && tip->property("opened").toBool();
    }));
    click(button);
    QObject* flyout = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        flyout = switcher->property("flyout").value<QObject*>();
        return flyout && flyout->property("opened").toBool() && !tip->property("visible").toBool();
    }));

    // The cards by the name each shows.
    std::map<QString, QQuickItem*> cards;
    // Gathers the visible cards under the text of their labels. Cards without a label share the
    // empty key and equal names share one entry, so a map of two with both names in it also shows
    // that no card is blank or doubled.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (QString(item->metaObject()->className()).startsWith("ConnectorConfigItemControl") && item->isVisible()) {
            auto* label = item->findChild<QQuickItem*>("displayName");
            cards[label ? label->property("text").toString() : QString()] = item;
        }
        for (auto* child : item->childItems()) collect(child);
    };
    // The map is emptied in each round so that no pointer from an earlier one remains. The names
    // are counted before they are used with the index operator, which would insert a null card for
    // a missing name. Cabin comes first when its bottom edge is at or above the top of Office.
    ASSERT_TRUE(WaitUntil([&] {
        cards.clear();
        collect(quickWindow->contentItem());
        // Laid out: the one opened last first.
        return cards.size() == 2 && cards.count("Office") && cards.count("Cabin") &&
               cards["Cabin"]->mapToScene({0, 0}).y() + cards["Cabin"]->height() <= cards["Office"]->mapToScene({0, 0}).y();
    })) << "cards: " << cards.size() << ", first name: \"" << (cards.empty() ? "" : cards.begin()->first.toStdString()) << "\"";
    for (auto& [name, card] : cards) EXPECT_GT(card->width(), 0) << name.toStdString();
    Shot(quickWindow, "switcher-names");

    click(cards["Office"]);
    // The configuration is tested for null before its Id is read, as the condition is evaluated
    // repeatedly while the switch is under way.
    ASSERT_TRUE(WaitUntil([&] { return fx.App().Config() && fx.App().Config()->Id == "office"; }));
    // The choice must be saved as well as made, since this setting holds the Id of the
    // configuration opened last.
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, ""), "office");
    EXPECT_TRUE(fx.Events.empty());  // switched in place, no restart
    EXPECT_TRUE(WaitUntil([&] { return !flyout->property("visible").toBool(); }));
}

}  // namespace
}  // namespace rz::app::sharedtest
