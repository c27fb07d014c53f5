#pragma once
// The program in this process, as App::Run builds it, over two stored sources that it switches
// between by the header's switcher, a list or detail page open at each switch: for the switch
// window tests and the switch memory bench.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HomeFixture.h"
#include "LibraryTestSupport.h"
#include "ShellTestSupport.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/library/items/LibraryContext.h"
#include "app/shell/App.h"
#include "app/shell/GlobalDependencies.h"
#include "app/shell/NavigationViewModel.h"
#include "app/shell/QmlWindows.h"
#include "core/EnumNames.h"
#include "core/Paths.h"
#include "core/json/Json.h"
#include "data-center/CoreDataService.h"
#include "detail/DetailTestSupport.h"
#include "platform/DataProtection.h"
#include "ui-kit/ImageCache.h"
#include "ui-kit/ImageEx.h"
#include "ui-kit/QmlEngine.h"
#include "support/EventDrain.h"
#include "support/LaidOut.h"

namespace rz::app::test {
namespace switching {

namespace fs = std::filesystem;

constexpr int kCards = 12;

// The routes a server's home, list and detail pages ask for.
inline void ServeLibrary(FakeServer& fake) {
    const bool emby = fake.Type() == core::ConnectorType::Emby;
    const std::string root = emby ? "/emby" : "";
    const auto paths = HomePathsOf(fake.Type());
    fake.Route("GET", root + "/System/Info/Public", Answer{200, R"({"ServerName":"Home","Version":"10.8.0"})"});
    fake.Route("GET", root + "/System/Ping", Answer{200, "{}"});
    fake.Route("GET", root + "/Users/" + kUserId, Answer{200, R"({"Name":"alice","Id":")" + kUserId + "\"}"});
    fake.Route("GET", paths.Views,
               Answer{200, ItemsReply({View(900, "Films", "movies"), View(901, "Shows", "tvshows")})});
    fake.Route("GET", paths.Items, Answer{200, ItemsPage(0, kCards)});
    if (paths.Latest != paths.Items) {
        std::vector<std::string> latest;
        for (int n = 0; n < 6; ++n) latest.push_back(HomeItem(n));
        fake.Route("GET", paths.Latest, Answer{200, BareList(latest)});
    }
    fake.Route("GET", paths.Resume, Answer{200, ItemsPage(100, 3)});
    fake.Route("GET", paths.NextUp, Answer{200, ItemsPage(120, 3, "Episode")});
    DetailPaths detail{fake.Type()};
    for (int n = 0; n < kCards; ++n) {
        fake.Route("GET", detail.Item(n),
                   Answer{200, DetailItem(n, "Movie", "Item " + std::to_string(n),
                                          R"("Overview":"An overview.","ProductionYear":2020,"RunTimeTicks":54000000000)")});
        fake.Route("GET", detail.Similar(n), Answer{200, ItemList({})});
    }
}

// The cards' covers: one small picture for every item of the list.
inline void ServeCovers(FakeServer& fake) {
    const std::string root = fake.Type() == core::ConnectorType::Emby ? "/emby" : "";
    QImage picture(40, 60, QImage::Format_RGB32);
    picture.fill(QColor(30, 60, 200));
    QByteArray png;
    QBuffer buffer(&png);
    picture.save(&buffer, "PNG");
    for (int n = 0; n < kCards; ++n)
        fake.Route("GET", root + "/Items/" + ItemId(n) + "/Images/Primary", Answer{200, png.toStdString(), "image/png"});
}

// A picture of its own for an address of the server; when `guarded`, the server refuses it (401)
// to a request without the Emby authorisation of the configuration's token.
void ServePicture(FakeServer& fake, const std::string& path, bool guarded) {
    QImage picture(40, 60, QImage::Format_RGB32);
    picture.fill(QColor(200, 60, 30));
    QByteArray png;
    QBuffer buffer(&png);
    picture.save(&buffer, "PNG");
    fake.Route("GET", path, [guarded, png = png.toStdString()](const SeenRequest& request) {
        if (guarded && request.EmbyAuthorization.find(R"(Token="tok")") == std::string::npos)
            return Answer{401, "Unauthorized", "text/plain"};
        return Answer{200, png, "image/png"};
    });
}

// The files of the picture cache's folder of a configuration.
inline int CoverFiles(const std::string& configId) {
    std::error_code ec;
    int files = 0;
    for (fs::directory_iterator it(core::CacheFolder() / kit::ImageCache::CacheFolderName / configId, ec), end;
         !ec && it != end; it.increment(ec))
        files += it->is_regular_file() ? 1 : 0;
    return files;
}

inline int PortOf(const FakeServer& fake) {
    auto url = fake.ImageRoot();
    auto colon = url.rfind(':');
    return std::stoi(url.substr(colon + 1));
}

// One stored source: a server of its own (Emby or Jellyfin) or a folder of this machine.
struct Source {
    std::string Id;
    core::ConnectorType Type;
    std::unique_ptr<FakeServer> Server;
    std::filesystem::path Folder;

    size_t RequestCount() const { return Server ? Server->Requests().size() : 0; }
};

inline data::ConnectorConfig ConfigOf(const Source& source) {
    data::ConnectorConfig config;
    config.Id = source.Id;
    config.Type = source.Type;
    config.CreatedTime = json::DateTimeOffset::Now();
    if (source.Type == core::ConnectorType::Emby) {
        EmbyConnectorConfig emby;
        emby.Name = "Emby " + source.Id;
        emby.UserName = "alice";
        emby.UserId = kUserId;
        emby.Host = "http://127.0.0.1";
        emby.Port = PortOf(*source.Server);
        emby.Path = "";
        emby.AccessToken = "tok";
        config.DetailJson = json::Write(emby);
    } else if (source.Type == core::ConnectorType::Jellyfin) {
        JellyfinConnectorConfig jellyfin;
        jellyfin.Name = "Jellyfin " + source.Id;
        jellyfin.UserName = "alice";
        jellyfin.UserId = *json::Guid::Parse(kUserId);
        jellyfin.Host = "http://127.0.0.1";
        jellyfin.Port = PortOf(*source.Server);
        jellyfin.Path = "";
        jellyfin.AccessToken = "tok";
        jellyfin.LastTokenTime = json::DateTimeOffset::Now();
        config.DetailJson = json::Write(jellyfin);
    } else {
        LocalConnectorConfig local;
        local.Path = source.Folder.string();
        config.DetailJson = json::Write(local);
    }
    return config;
}

// The program as App::Run builds it, without the process around it: a restart asked for is made by
// tearing the windows, the engine and the container down and launching again.
class Program {
public:
    ~Program() { Stop(); }

    void Start() {
        _kernel = GlobalDependencies::Initialize();
        _app = _kernel->GetRequiredService<AppViewModel>();
        auto& hooks = _app->Hooks();
        hooks.ReleaseInstanceKey = [] {};
        hooks.ReclaimInstanceKey = [] { return true; };
        hooks.StartNewProcess = [this] {
            ++Restarts;
            return StartSucceeds;
        };
        hooks.ExitApplication = [this](int) { _exitAsked = true; };
        hooks.ShowFatalError = [](const QString& message) { ADD_FAILURE() << message.toStdString(); };
        hooks.TestConnection = &TestServerConnectionAsync;
        _engine = std::make_unique<kit::QmlEngine>();
        InitializeAppModule(*_engine);
        _factory = std::make_unique<QmlWindowFactory>(*_engine, *_kernel);
        _app->SetWindowFactory(_factory.get());
        _exitAsked = false;
        QCoro::waitFor(_app->LaunchAsync());
    }

    // What App's destructor does at the exit.
    void Stop() {
        if (!_kernel) return;
        for (auto* child : _app->findChildren<QmlWindow*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
        // The process delivers no event once its objects are gone, while the drain below does: what
        // is still running (a server call of a page or of the signed-in user) ends first, into the
        // services it belongs to.
        rz::test::DrainEvents();
        _factory.reset();
        _engine.reset();
        _app.reset();
        _kernel.reset();
        GlobalDependencies::Reset();
        // What the old windows handed to deleteLater goes before the next start, as with the process.
        rz::test::DrainEvents();
    }

    bool ExitAsked() const { return _exitAsked; }
    AppViewModel& App() { return *_app; }
    NavigationViewModel& Navigation() { return *_kernel->GetRequiredService<NavigationViewModel>(); }
    QQuickWindow* Window() {
        auto* main = dynamic_cast<MainWindow*>(_app->MainWindow());
        return main ? main->Window() : nullptr;
    }

    int Restarts = 0;
    bool StartSucceeds = true;  // false: as when the program's file was removed while it ran

private:
    std::shared_ptr<kit::Kernel> _kernel;
    std::shared_ptr<AppViewModel> _app;
    std::unique_ptr<QQmlEngine> _engine;
    std::unique_ptr<QmlWindowFactory> _factory;
    bool _exitAsked = false;
};

inline QQuickItem* FirstShown(QQuickWindow& window, const char* name) {
    auto items = ShownItems(window, name);
    return items.empty() ? nullptr : items.front();
}

inline void Click(QQuickWindow& window, QQuickItem* item) {
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// The whole run in the child process; 0 when every switch landed, else the reason on stderr.
class SwitchRun {
public:
    SwitchRun(core::ConnectorType first, core::ConnectorType second) {
        EnsureApplication();
        _sources.push_back(Make("first", first));
        _sources.push_back(Make("second", second));
    }

    // Called after each switch has landed, with its number from 0.
    std::function<void(int)> AfterSwitch;

    int Run(int switches) {
        StoreSources();
        _program.Start();
        if (!Opened(_sources[0])) return Fail("the first source did not open");
        for (int i = 0; i < switches; ++i) {
            const auto& from = _sources[i % 2];
            const auto& to = _sources[(i + 1) % 2];
            if (!OpenAPage(from, i)) return Fail("no page of " + from.Id + " showed before switch " + std::to_string(i));
            int restarts = _program.Restarts;
            size_t asked = to.RequestCount();
            if (!SwitchTo()) return Fail("switch " + std::to_string(i) + " could not be asked for");
            if (from.Type == to.Type) {
                if (!WaitUntil([&] { return Landed(to) && to.RequestCount() > asked; }, 30000))
                    return Fail("switch " + std::to_string(i) + " did not land in place");
                if (_program.Restarts != restarts) return Fail("a switch of one kind restarted");
            } else {
                if (!WaitUntil([&] { return _program.ExitAsked(); }, 30000) || _program.Restarts != restarts + 1)
                    return Fail("switch " + std::to_string(i) + " did not restart");
                _program.Stop();
                _program.Start();
            }
            if (!Opened(to)) return Fail("switch " + std::to_string(i) + " did not open " + to.Id);
            if (AfterSwitch) AfterSwitch(i);
        }
        _program.Stop();
        return 0;
    }

    // Each source's covers go to its own folder of the picture cache; its settings page counts that
    // folder and its button empties it alone.
    int RunCovers() {
        for (auto& source : _sources) ServeCovers(*source.Server);
        StoreSources();
        _program.Start();
        for (size_t i = 0; i < _sources.size(); ++i) {
            const auto& source = _sources[i];
            if (i > 0 && !SwitchTo()) return Fail("the switch could not be asked for");
            if (!Opened(source)) return Fail(source.Id + " did not open");
            if (!OpenAPage(source, 0)) return Fail("no list of " + source.Id + " showed");
            if (!WaitUntil([&] { return CoverFiles(source.Id) > 0; }, 30000))
                return Fail("no cover of " + source.Id + " was cached in its folder");
        }
        const auto& open = _sources.back();
        const int otherCovers = CoverFiles(_sources.front().Id);
        _program.Navigation().navigateTo(QStringLiteral("SettingsPage"));
        auto* window = _program.Window();
        QQuickItem* card = nullptr;
        QQuickItem* button = nullptr;
        if (!WaitUntil([&] { return (card = FirstShown(*window, "imageCache")) && (button = FirstShown(*window, "clearImageCache")); }, 30000))
            return Fail("the settings page showed no image cache card");
        const QString none = " · " + ResourceToolkit::Text(StringNames::NoCache);
        if (!WaitUntil([&] { return card->property("header").toString().contains(" · ") &&
                                    !card->property("header").toString().endsWith(none); }, 30000))
            return Fail("the card says " + card->property("header").toString().toStdString());
        // Scrolled to the button, as a user does, then pressed.
        auto* flick = FirstShown(*window, "settingsScroll")->property("contentItem").value<QQuickItem*>();
        flick->setProperty("contentY", std::max(0.0, button->mapToItem(flick->property("contentItem").value<QQuickItem*>(),
                                                                       QPointF(0, 0)).y() - window->height() / 2.0));
        if (!rz::test::WaitLaidOut(*window)) return Fail("the page did not settle");
        Click(*window, button);
        if (!WaitUntil([&] { return CoverFiles(open.Id) == 0 && card->property("header").toString().endsWith(none); }, 30000))
            return Fail("the covers of the open source stayed, the card says " +
                        card->property("header").toString().toStdString());
        if (CoverFiles(_sources.front().Id) != otherCovers) return Fail("the other source's covers went too");
        _program.Stop();
        return 0;
    }

    // The first source's list page shows its covers: an Emby server that refuses pictures without its
    // authorisation gets it with each cover, and only there; a Jellyfin server gets none.
    int RunGuardedCovers() {
        auto& source = _sources.front();
        const bool emby = source.Type == core::ConnectorType::Emby;
        const std::string root = emby ? "/emby" : "";
        for (int n = 0; n < kCards; ++n) ServePicture(*source.Server, root + "/Items/" + ItemId(n) + "/Images/Primary", emby);
        // Beside the covers: the server's own address without the segment, the segment's address on
        // another host name of the same server, and one of the server's own that redirects there.
        const std::string port = std::to_string(PortOf(*source.Server));
        const std::string plainPath = "/Items/" + ItemId(500) + "/Images/Primary";
        const std::string strangerPath = "/emby/Items/" + ItemId(501) + "/Images/Primary";
        const std::string redirectPath = "/emby/Items/" + ItemId(502) + "/Images/Primary";
        ServePicture(*source.Server, plainPath, false);
        ServePicture(*source.Server, strangerPath, true);
        source.Server->Route("GET", redirectPath, Answer{302, "", "text/plain", false, "http://localhost:" + port + strangerPath});
        StoreSources();
        _program.Start();
        if (!Opened(source) || !OpenAPage(source, 0)) return Fail("no list of " + source.Id + " showed");
        auto* window = _program.Window();
        if (!WaitUntil([&] { return ShownItems(*window, "cover").size() >= 4; }, 30000))
            return Fail("the list showed " + std::to_string(ShownItems(*window, "cover").size()) + " covers");
        struct Beside {
            std::string Address;
            int Status;
        };
        std::vector<Beside> beside{{"http://127.0.0.1:" + port + plainPath, kit::ImageEx::Ready}};
        if (emby) {
            beside.push_back({"http://localhost:" + port + strangerPath, kit::ImageEx::Error});
            beside.push_back({"http://127.0.0.1:" + port + redirectPath, kit::ImageEx::Error});
        }
        for (const auto& b : beside) {
            QQmlComponent component(qmlEngine(window));
            component.setData(("import QtQuick\nimport RarezoRurozo.Common\nBasicCoverImage { width: 40; height: 60; source: \"" +
                               b.Address + "\" }").c_str(),
                              QUrl());
            std::unique_ptr<QObject> made(component.create());
            auto* picture = qobject_cast<QQuickItem*>(made.get());
            if (!picture) return Fail(component.errorString().toStdString());
            picture->setParentItem(window->contentItem());
            if (!WaitUntil([&] { return picture->property("status").toInt() == b.Status; }, 30000))
                return Fail(b.Address + " ended with status " + std::to_string(picture->property("status").toInt()));
        }
        int authorised = 0;
        for (const auto& request : source.Server->Requests()) {
            if (request.Path.find("/Images/") == std::string::npos) continue;
            if (request.UserAgent.rfind("RarezoRurozo/", 0) != 0) return Fail(request.Path + " went without the user agent");
            // The stranger's requests, when they reached the server at all, came without it; the
            // redirecting address, the server's own, with it.
            const bool cover = request.Path.rfind(root + "/Items/", 0) == 0 && request.Path != plainPath &&
                               request.Path != strangerPath;
            const bool expected = emby && cover;
            if (!request.EmbyAuthorization.empty() != expected)
                return Fail(request.Path + (expected ? " went without" : " went with") + " the Emby authorisation");
            authorised += request.EmbyAuthorization.empty() ? 0 : 1;
        }
        if (emby && authorised < 4) return Fail("only " + std::to_string(authorised) + " covers were asked with it");
        const auto requests = source.Server->Requests();
        if (emby && std::count_if(requests.begin(), requests.end(), [&](const SeenRequest& r) { return r.Path == strangerPath; }) < 2)
            return Fail("the other host name was not asked, directly and through the redirect");
        _program.Stop();
        return 0;
    }

    // A switch to another kind whose restart cannot start the program: the switcher closes, the window
    // says why and what to do, the open source stays open, and the window's close button still ends
    // the program (the user is told to start it again).
    int RunRestartThatCannotStart() {
        StoreSources();
        _program.Start();
        if (!Opened(_sources[0])) return Fail("the first source did not open");
        _program.StartSucceeds = false;
        if (!SwitchTo()) return Fail("the switch could not be asked for");
        auto* window = _program.Window();
        const auto sentence = ResourceToolkit::Text(StringNames::RestartFailed);
        if (!WaitUntil([&] { return Shows(window->contentItem(), sentence); }, 30000))
            return Fail("no sentence says that the program could not start again");
        if (!WaitUntil([&] {
                auto* flyout = window->findChild<QObject*>("MainFlyout");
                return flyout && !flyout->property("visible").toBool();
            }, 30000))
            return Fail("the switcher stayed open");
        if (_program.Restarts != 1 || _program.ExitAsked()) return Fail("the program did not go on");
        if (!Landed(_sources[0])) return Fail("the open source changed");
        if (SettingsToolkit::IsSettingKeyExist(SettingNames::RestartBecauseSwitchConfig))
            return Fail("the next start would take the switch's road");
        if (auto dir = qEnvironmentVariable("RZ_SHOT_DIR"); !dir.isEmpty())
            window->grabWindow().save(dir + "/restart-cannot-start.png");
        window->close();
        if (!WaitUntil([&] { return _program.ExitAsked(); }, 30000)) return Fail("the window's close did nothing");
        _program.Stop();
        return 0;
    }

private:
    // Whether a shown item under the item shows the text.
    static bool Shows(QQuickItem* item, const QString& text) {
        if (!item || !item->isVisible()) return false;
        if (item->property("text").toString() == text && item->width() > 0) return true;
        for (auto* child : item->childItems())
            if (Shows(child, text)) return true;
        return false;
    }

    void StoreSources() {
        {
            auto store = std::make_shared<data::CoreDataService>(data::DataProtector{
                [](std::string_view plain) { return platform::DataProtection::ForCurrentUser()->Protect(plain); },
                [](std::string_view text) { return platform::DataProtection::ForCurrentUser()->Unprotect(text); }});
            store->InitializeAsync(AppViewModel::DatabasePath());
            for (const auto& source : _sources) store->AddOrUpdateConnectorConfigAsync(ConfigOf(source));
        }
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, _sources[0].Id);
    }

    Source Make(const std::string& id, core::ConnectorType type) {
        Source source{id, type, nullptr, {}};
        if (type == core::ConnectorType::Local) {
            source.Folder = _folders.emplace_back(std::make_unique<rz::test::TempDir>())->Path();
            for (const char* name : {"A film.mkv", "Another film.mp4", "Notes.txt"}) std::ofstream(source.Folder / name) << "x";
        } else {
            source.Server = FakeServer::Make(type);
            ServeLibrary(*source.Server);
        }
        return source;
    }

    static int Fail(const std::string& reason) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }

    bool Landed(const Source& source) {
        auto& app = _program.App();
        return app.Config() && app.Config()->Id == source.Id && !app.IsOverallLoading() &&
               !app.IsConnectionTestPending();
    }

    // The source is the open one and its primary page (home or list) shows what it lists.
    bool Opened(const Source& source) {
        return WaitUntil(
            [&] {
                auto* window = _program.Window();
                if (!window || !window->isExposed() || !Landed(source)) return false;
                if (source.Type == core::ConnectorType::Local) return Listed(*window);
                return FirstShown(*window, "historyRow") || FirstCard(*window);
            },
            30000);
    }

    // The first card of a list page's grid.
    static QQuickItem* FirstCard(QQuickWindow& window) {
        for (auto* grid : ShownItems(window, "grid")) {
            if (grid->property("count").toInt() == 0) continue;
            QQuickItem* cell = nullptr;
            QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, cell), Q_ARG(int, 0));
            if (cell && cell->isVisible() && cell->width() > 0) return cell;
        }
        return nullptr;
    }

    static bool Listed(QQuickWindow& window) {
        for (const char* name : {"list", "grid"})
            for (auto* view : ShownItems(window, name))
                if (view->property("count").toInt() > 0) return true;
        return false;
    }

    // A list page of a server, and on every other switch the detail page of its first card over it;
    // a folder's files page.
    bool OpenAPage(const Source& source, int round) {
        auto* window = _program.Window();
        if (!window) return false;
        if (source.Type == core::ConnectorType::Local) return WaitUntil([&] { return Listed(*window); }, 30000);
        auto& navigation = _program.Navigation();
        navigation.navigateTo(QStringLiteral("MediaMoviePage"));
        QQuickItem* card = nullptr;
        if (!WaitUntil([&] { return (card = FirstCard(*window)) != nullptr; }, 30000)) return false;
        if (round % 2 == 0) return true;
        size_t asked = source.Server->Requests().size();
        Click(*window, card);
        return WaitUntil(
            [&] {
                return navigation.CurrentOverlayPageType() == library_pages::kDetail &&
                       source.Server->Requests().size() > asked && FirstShown(*window, "OverlayFrame");
            },
            30000);
    }

    // Opens the header's switcher and clicks the other source's card, the only one it lists.
    bool SwitchTo() {
        auto* window = _program.Window();
        if (!window) return false;
        // The button toggles the flyout (made by its first click): it is pressed once the last one
        // has closed.
        QQuickItem* button = nullptr;
        if (!WaitUntil(
                [&] {
                    auto* shown = window->findChild<QObject*>("MainFlyout");
                    return (!shown || !shown->property("visible").toBool()) &&
                           (button = FirstShown(*window, "ConfigSwitcherButton")) && button->isEnabled();
                },
                30000))
            return false;
        Click(*window, button);
        QQuickItem* card = nullptr;
        auto cardOf = [&]() -> QQuickItem* {
            auto* flyout = window->findChild<QObject*>("MainFlyout");
            auto* repeater = window->findChild<QObject*>("ConfigRepeater");
            if (!flyout || !repeater || !flyout->property("opened").toBool() ||
                repeater->property("count").toInt() != 1)
                return nullptr;
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, 0));
            return item && item->isVisible() && item->width() > 0 ? item : nullptr;
        };
        if (!WaitUntil([&] { return (card = cardOf()) != nullptr; }, 30000)) return false;
        Click(*window, card);
        return true;
    }

    std::vector<std::unique_ptr<rz::test::TempDir>> _folders;
    std::vector<Source> _sources;
    Program _program;
};

}  // namespace switching
}  // namespace rz::app::test
