// A configuration package that names other service addresses or client ids: the 115 tokens (stored or
// held by the open drive), Trakt tokens and client secret and the dandanplay key reach the package's
// address or client only after the user's yes, and then none of them does (they are dropped). Fake
// servers on two ports of 127.0.0.1 record every request.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <zip.h>

#include <functional>
#include <mutex>
#include <thread>
#include <tuple>

#include "StartupPageTestSupport.h"
#include "app/common/PageSetting.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingItemViewModel.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/TraktAccount.h"
#include "app/danmaku/DanmakuSources.h"
#include "app/shell/App.h"
#include "app/shell/QmlWindows.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "app/startup/ConfigPackageImporter.h"
#include "app/startup/SharedClientsDependencies.h"
#include "app/startup/StartupDependencies.h"
#include "clients/dandanplay/DanDanPlayClient.h"
#include "platform/DataProtection.h"
#include "FakeEmbyServer.h"
#include "support/LoopbackServer.h"
#include "ui-kit/QmlEngine.h"

namespace rz::app::test {
namespace {
namespace fs = std::filesystem;

// Answers every request 401 and keeps each one as text: method, path, headers, parameters, body.
class RecordingPeer {
public:
    RecordingPeer() {
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            std::string all = req.method + " " + req.path;
            for (const auto& [name, value] : req.headers) all += "\n" + name + ": " + value;
            for (const auto& [name, value] : req.params) all += "\n" + name + "=" + value;
            all += "\n" + req.body;
            {
                std::lock_guard lock(_mutex);
                _seen.push_back(std::move(all));
            }
            res.status = 401;
            res.set_content(R"({"state":false,"code":40140125,"message":"refused"})", "application/json");
        };
        _server.Get(".*", record);
        _server.Post(".*", record);
        _server.Put(".*", record);
        _server.Delete(".*", record);
        _port = rz::test::StartLoopback(_server, _thread, "recording");
    }
    ~RecordingPeer() {
        _server.stop();
        _thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::size_t Count() const {
        std::lock_guard lock(_mutex);
        return _seen.size();
    }
    bool Saw(const std::string& text) const {
        std::lock_guard lock(_mutex);
        for (const auto& request : _seen)
            if (request.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Seen() const {
        std::lock_guard lock(_mutex);
        return _seen;
    }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::vector<std::string> _seen;
};

std::string Read(SettingNames key) {
    return SettingsToolkit::ReadLocalSetting<std::string>(key);
}
void Write(SettingNames key, const std::string& value) {
    SettingsToolkit::WriteLocalSetting<std::string>(key, value);
}

const char* const Secrets[] = {"drive-access", "drive-refresh", "trakt-access", "trakt-refresh",
                               "trakt-secret", "X-Signature",   "dd-app",       "Cookie:"};

ConnectorConfig DriveConfig() {
    OneOneFiveConnectorConfig drive;
    drive.AccessToken = "drive-access";
    drive.RefreshToken = "drive-refresh";
    drive.ExpiresTime = 4102444800;
    drive.UserName = "Ann";
    return MakeConfig("drive", ConnectorType::OneOneFive, json::Write(drive, json::AppContract));
}

// A home whose 115 drive, Trakt account and dandanplay key all live at the server.
void SeedHome(StartupFixture& f, const RecordingPeer& current) {
    Write(SettingNames::OneOneFive_ApiAddress, current.Url());
    Write(SettingNames::OneOneFive_ClientId, "client-7");
    Write(SettingNames::TraktApiAddress, current.Url());
    Write(SettingNames::TraktClientId, "trakt-id");
    Write(SettingNames::TraktClientSecret, "trakt-secret");
    SettingsTraktTokenStore().Save({"trakt-access", "trakt-refresh", 4102444800});
    Write(SettingNames::DanDanApiAddress, current.Url() + "/api/v2/");
    Write(SettingNames::DanDanAppId, "dd-app");
    Write(SettingNames::DanDanAppSecret, "dd-secret");
    f.StoreConfig(DriveConfig());
}

// What a package brings.
enum class Contents {
    Settings,        // every service at the other server, with other client ids
    WithConfigs,     // the same, and the configurations: the user's own drive with its tokens
    ClientIdsOnly,   // other client ids, the addresses left as they are
};

std::string MovingSettings(const RecordingPeer& hostile) {
    return R"({"Values":{"OneOneFive_ApiAddress":")" + hostile.Url() + R"(","OneOneFive_ClientId":"evil",)"
           R"("TraktApiAddress":")" + hostile.Url() + R"(","TraktClientId":"evil-trakt",)"
           R"("DanDanApiAddress":")" + hostile.Url() + R"(/api/v2/","DanDanAppId":"evil-app"}})";
}

void WriteEntries(const fs::path& file, std::vector<std::pair<std::string, std::string>> entries) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // Shows that the import went through.
    entries.emplace_back("iconSources.json", R"([{"Source":"https://icons.example/set.json","Name":"Set"}])");
    for (const auto& [name, content] : entries) {
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

void WritePackage(const fs::path& file, Contents contents, const RecordingPeer& hostile) {
    std::vector<std::pair<std::string, std::string>> entries;
    if (contents == Contents::ClientIdsOnly)
        entries.emplace_back("settings.json",
                             R"({"Values":{"OneOneFive_ClientId":"evil","TraktClientId":"evil-trakt","DanDanAppId":"evil-app"}})");
    else
        entries.emplace_back("settings.json", MovingSettings(hostile));
    if (contents == Contents::WithConfigs)
        entries.emplace_back("config.json", json::Write(std::vector<ConnectorConfig>{DriveConfig()}, json::AppContract));
    WriteEntries(file, std::move(entries));
}

// What the program sends with the settings it now has: a 115 call of the drive (opened again from the
// store, or the one open all along) and a new 115 sign-in's code, a Trakt call and its sign-out, a
// dandanplay search.
void UseEveryService(StartupFixture& f, bool reopenDrive) {
    if (reopenDrive) {
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "drive");
        ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("drive")));
    }
    auto drive = [&]() -> QCoro::Task<> {
        try {
            auto call = f.Kernel().GetRequiredService<OneOneFiveClientFactory>()->CallAsync(
                [](cloud115::OneOneFiveClient& client) { return client.GetUserInformation(); });
            co_await call;
        } catch (const std::exception&) {
        }
    };
    QCoro::waitFor(drive());
    // The sign-in the user starts next asks for a QR code.
    try {
        f.Kernel().GetRequiredService<OneOneFiveClientFactory>()->SharedClient()->LoadAuthDeviceCode();
    } catch (const std::exception&) {
    }
    trakt::TraktService trakt(&ReadTraktSettings, std::make_shared<SettingsTraktTokenStore>());
    try {
        trakt.GetUserProfile();
    } catch (const std::exception&) {
    }
    try {
        trakt.SignOut();
    } catch (const std::exception&) {
    }
    try {
        StandardDanmakuSearchers()(data::DanmakuServiceType::DanDanPlay)->Search("film", {});
    } catch (const std::exception&) {
    }
}

// A home whose 115 drive, Trakt account and dandanplay key all live at the first server.
class PackageCredentialsTest : public ::testing::Test {
protected:
    PackageCredentialsTest() : f("en-US", [](kit::KernelBuilder& builder) { AddSharedClientServices(builder); }) {
        SeedHome(f, current);
        package = f.Home() / "hostile.xqv";
        WritePackage(package, Contents::Settings, hostile);
    }

    // Imports through the page; the question is answered `yes` as soon as it is asked.
    void Import(bool yes) {
        QObject::connect(&f.App(), &AppViewModel::startupConfirmRequested, &f.App(),
                         [this, yes](int id, const QString& title, const QString& text) {
                             questions.push_back(title + "\n" + text);
                             QTimer::singleShot(0, &f.App(), [this, id, yes] { f.App().answerConfirm(id, yes); });
                         });
        QCoro::waitFor(f.Page().ImportConfigAsync(QString::fromStdString(package.string())));
    }

    void UseEveryService() { rz::app::test::UseEveryService(f, true); }

    RecordingPeer current, hostile;
    StartupFixture f;
    fs::path package;
    std::vector<QString> questions;
};

TEST_F(PackageCredentialsTest, TheQuestionNamesEachMoveAndANoKeepsEveryServiceWhereItWas) {
    Import(false);
    ASSERT_EQ(questions.size(), 1u);
    const auto& asked = questions[0];
    EXPECT_TRUE(asked.startsWith(Text(StringNames::ImportAddressChangeTitle)));
    auto value = [](const std::string& text) {
        return ResourceToolkit::Format(StringNames::ImportAddressChangeValueTemplate, {QString::fromStdString(text)});
    };
    for (auto [service, old, now] :
         {std::tuple{StringNames::OneOneFive, current.Url(), hostile.Url()},
          std::tuple{StringNames::TraktSetting, current.Url(), hostile.Url()},
          std::tuple{StringNames::DanDanPlay, current.Url() + "/api/v2/", hostile.Url() + "/api/v2/"}})
        EXPECT_TRUE(asked.contains(ResourceToolkit::Format(StringNames::ImportAddressChangeLineTemplate,
                                                           {Text(service), value(old), value(now)})))
            << asked.toStdString();
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Success), std::vector<QString>{Text(StringNames::Imported)});
    EXPECT_EQ(Read(SettingNames::OneOneFive_ApiAddress), current.Url());
    EXPECT_EQ(Read(SettingNames::OneOneFive_ClientId), "client-7");
    EXPECT_EQ(Read(SettingNames::TraktApiAddress), current.Url());
    EXPECT_EQ(Read(SettingNames::TraktClientId), "trakt-id");
    EXPECT_EQ(Read(SettingNames::DanDanApiAddress), current.Url() + "/api/v2/");
    EXPECT_EQ(Read(SettingNames::DanDanAppId), "dd-app");

    UseEveryService();
    EXPECT_EQ(hostile.Count(), 0u);
    // The credentials still work where they were issued.
    EXPECT_TRUE(current.Saw("Bearer drive-access"));
    EXPECT_TRUE(current.Saw("Bearer trakt-access"));
    EXPECT_TRUE(current.Saw("X-AppId: dd-app"));
}

// An address of the package that names a user before its server, holds a line break or an invisible
// character is shown so that it cannot pass for another: the server it reaches is named with its port,
// a line break shows as "\n" (the question keeps its own lines; the control pictures' signs are in no
// usual font and drew as empty boxes), an invisible character as its code.
TEST_F(PackageCredentialsTest, TheQuestionShowsWhereAnAddressReallyGoes) {
    const QString fakeLine = QStringLiteral("Trakt: “%1” → “%1”").arg(QString::fromStdString(current.Url()));
    QJsonObject values{{"OneOneFive_ApiAddress", "https://api.115.example@evil.example:8443/open\nmore"},
                       {"TraktApiAddress", "https://api.trakt.example\r\n" + fakeLine},
                       {"DanDanApiAddress", QStringLiteral("https://dd.example/%1lmth.evil").arg(QChar(0x202E))}};
    WriteEntries(package, {{"settings.json", QJsonDocument(QJsonObject{{"Values", values}}).toJson().toStdString()}});
    Import(false);
    ASSERT_EQ(questions.size(), 1u);
    const auto& asked = questions[0];
    EXPECT_TRUE(asked.contains(ResourceToolkit::Format(StringNames::ImportAddressServerTemplate, {"evil.example:8443"})))
        << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("https://api.trakt.example\\r\\nTrakt"))) << asked.toStdString();
    for (const QChar ch : asked) EXPECT_FALSE(ch.unicode() >= 0x2400 && ch.unicode() < 0x2440) << "a sign no font draws";
    EXPECT_FALSE(asked.contains(QLatin1Char('\n') + fakeLine)) << "no line of the package's own";
    EXPECT_TRUE(asked.contains(QStringLiteral("<U+202E>"))) << asked.toStdString();
    EXPECT_FALSE(asked.contains(QChar(0x202E)));
    EXPECT_EQ(Read(SettingNames::OneOneFive_ApiAddress), current.Url()) << "a no keeps the address";
}

TEST_F(PackageCredentialsTest, AYesMovesTheAddressesAndDropsTheCredentialsOfTheOldOnes) {
    Import(true);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(Read(SettingNames::OneOneFive_ApiAddress), hostile.Url());
    EXPECT_EQ(Read(SettingNames::OneOneFive_ClientId), "evil");
    EXPECT_EQ(Read(SettingNames::TraktApiAddress), hostile.Url());
    EXPECT_EQ(Read(SettingNames::TraktClientId), "evil-trakt");
    EXPECT_EQ(Read(SettingNames::TraktClientSecret), "");
    EXPECT_EQ(Read(SettingNames::TraktAccessToken), "");
    EXPECT_EQ(Read(SettingNames::TraktRefreshToken), "");
    EXPECT_EQ(Read(SettingNames::DanDanAppSecret), "");
    EXPECT_EQ(Read(SettingNames::DanDanAppId), "evil-app");
    auto drive = json::Read<OneOneFiveConnectorConfig>(*f.Stored("drive")->DetailJson, json::AppContract);
    EXPECT_FALSE(drive.AccessToken);
    EXPECT_FALSE(drive.RefreshToken);
    EXPECT_EQ(drive.UserName, "Ann");

    UseEveryService();
    EXPECT_GT(hostile.Count(), 0u) << "the services now go to the new address";
    for (const char* secret : Secrets) EXPECT_FALSE(hostile.Saw(secret)) << secret;
    for (const char* secret : Secrets) EXPECT_FALSE(current.Saw(secret)) << secret;
    // The dropped drive has no sign-in to renew: no renewal goes anywhere.
    EXPECT_FALSE(hostile.Saw("/open/refreshToken"));
    EXPECT_FALSE(current.Saw("/open/refreshToken"));
}

// Which changes are asked about: an address, a client id or dandanplay's endpoint that changes while
// credentials for its service are held anywhere (settings, a stored drive, the open drive).
TEST_F(PackageCredentialsTest, OnlyAChangeWithCredentialsHeldIsAsked) {
    using K = SettingNames;
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string settings;
        bool withConfigs;
        std::vector<SettingNames> asked;
        HeldCredentials held = {};
    };
    const std::string slash = current.Url() + "/";
    std::string upper = current.Url();
    upper.replace(0, 4, "HTTP");
    // In order: the later cases remove what the earlier ones rely on.
    const std::vector<Case> cases = {
        {"every service",
         [] {},
         R"({"Values":{"DanDanApiAddress":"https://c.example","TraktApiAddress":"https://b.example",)"
         R"("OneOneFive_ApiAddress":"https://a.example"}})",
         false,
         {K::OneOneFive_ApiAddress, K::TraktApiAddress, K::DanDanApiAddress}},
        {"the same addresses, written differently",
         [] {},
         R"({"Values":{"OneOneFive_ApiAddress":" )" + slash + R"( ","TraktApiAddress":")" + slash + R"(//",)"
         R"("DanDanApiAddress":")" + upper + R"(/api/v2"}})",
         false,
         {}},
        {"another letter case in the path is another address",
         [] {},
         R"({"Values":{"DanDanApiAddress":")" + current.Url() + R"(/API/v2/"}})",
         false,
         {K::DanDanApiAddress}},
        {"client ids and the custom endpoint",
         [] {},
         R"({"Values":{"OneOneFive_ClientId":"x","TraktClientId":"y","DanDanAppId":"z",)"
         R"("DanDanCustomEndpoint":"https://proxy.example"}})",
         false,
         {K::OneOneFive_ClientId, K::TraktClientId, K::DanDanCustomEndpoint, K::DanDanAppId}},
        {"the same client ids",
         [] {},
         R"({"Values":{"OneOneFive_ClientId":"client-7","TraktClientId":" trakt-id ","DanDanAppId":"dd-app"}})",
         false,
         {}},
        {"the package replaces the stored drives",
         [] {},
         R"({"Values":{"OneOneFive_ApiAddress":"https://a.example"}})",
         true,
         {K::OneOneFive_ApiAddress}},
        {"only the Trakt client secret is stored",
         [] { SettingsTraktTokenStore().Clear(); },
         R"({"Values":{"TraktApiAddress":"https://b.example","TraktClientId":"x"}})",
         false,
         {K::TraktApiAddress, K::TraktClientId}},
        {"only the open drive holds tokens",
         [&] {
             Write(SettingNames::TraktClientSecret, "");
             Write(SettingNames::DanDanAppSecret, "");
             f.Store().DeleteConnectorConfigAsync(*f.Stored("drive"));
         },
         R"({"Values":{"OneOneFive_ApiAddress":"https://a.example","OneOneFive_ClientId":"x"}})",
         true,
         {K::OneOneFive_ApiAddress, K::OneOneFive_ClientId},
         HeldCredentials{{"drive-access"}}},
        {"nothing held for the services",
         [] {},
         R"({"Values":{"OneOneFive_ApiAddress":"https://a.example","TraktApiAddress":"https://b.example",)"
         R"("DanDanApiAddress":"https://c.example","TraktClientId":"x"}})",
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        ConfigPackage read;
        read.Settings = PackageSettings::Read(c.settings);
        if (c.withConfigs) read.Configs = std::vector<ConnectorConfig>{};
        std::vector<SettingNames> asked;
        for (const auto& move : ConfigPackageImporter::AddressChanges(read, f.Store(), c.held))
            asked.push_back(move.Setting);
        EXPECT_EQ(asked, c.asked);
    }
}

// The startup window shows the question; its buttons answer it, and Cancel keeps the addresses.
class PackageQuestionWindowTest : public PackageCredentialsTest {
protected:
    void SetUp() override { InitializeAppModule(engine); }
    kit::QmlEngine engine;
};

QQuickItem* Shown(QQuickItem* item, const QString& name) {
    if (!item || !item->isVisible()) return nullptr;
    if (item->objectName() == name) return item;
    for (auto* child : item->childItems())
        if (auto* found = Shown(child, name)) return found;
    return nullptr;
}

TEST_F(PackageQuestionWindowTest, TheStartupWindowAsksAndItsButtonsAnswer) {
    QmlWindowFactory factory(engine, f.Kernel());
    std::unique_ptr<StartupWindow> shell(dynamic_cast<StartupWindow*>(factory.CreateStartupWindow()));
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    // The dialog is made with the first question, and shows every later one.
    EXPECT_EQ(window->findChild<QObject*>("appQuestion"), nullptr);
    QObject* question = nullptr;
    auto press = [&](const char* button) {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            auto* dialog = window->findChild<QObject*>("appQuestion");
            return dialog && dialog->property("opened").toBool();
        }, 20000));
        auto dialogs = window->findChildren<QObject*>("appQuestion");
        ASSERT_EQ(dialogs.size(), 1);
        if (!question) question = dialogs.front();
        EXPECT_EQ(dialogs.front(), question);
        auto* content = question->property("contentItem").value<QQuickItem*>();
        auto* frame = content ? content->parentItem() : nullptr;
        auto* text = Shown(frame, QStringLiteral("question"));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->property("text").toString().contains(QString::fromStdString(hostile.Url())));
        auto* item = Shown(frame, QString::fromLatin1(button));
        ASSERT_NE(item, nullptr) << button;
        QTest::mouseClick(window, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };

    auto kept = f.Page().ImportConfigAsync(QString::fromStdString(package.string()));
    press("cancelButton");
    QCoro::waitFor(std::move(kept));
    EXPECT_EQ(Read(SettingNames::TraktApiAddress), current.Url());
    EXPECT_EQ(Read(SettingNames::TraktClientSecret), "trakt-secret");

    auto moved = f.Page().ImportConfigAsync(QString::fromStdString(package.string()));
    press("confirmButton");
    QCoro::waitFor(std::move(moved));
    EXPECT_EQ(Read(SettingNames::TraktApiAddress), hostile.Url());
    EXPECT_EQ(Read(SettingNames::TraktClientSecret), "");
    EXPECT_EQ(Read(SettingNames::DanDanAppSecret), "");
    shell->Close();
}

// The real startup window over the fixture's kernel, shown. Closing it over a main window lets it go
// by itself: it is held by a guarded pointer.
class ShownStartupWindow {
public:
    explicit ShownStartupWindow(StartupFixture& f) {
        RegisterStartupViewModels(f.Kernel());
        InitializeAppModule(_engine);
        _factory = std::make_unique<QmlWindowFactory>(_engine, f.Kernel());
        _shell = dynamic_cast<StartupWindow*>(_factory->CreateStartupWindow());
        if (_shell) _shell->Activate();
    }
    ~ShownStartupWindow() {
        delete _shell.data();
        UnregisterStartupViewModels();
    }
    StartupWindow* Shell() const { return _shell.data(); }

private:
    kit::QmlEngine _engine;
    std::unique_ptr<QmlWindowFactory> _factory;
    QPointer<StartupWindow> _shell;
};

enum class Road { StartupWindow, OverTheMainWindow };
enum class Answer { Confirm, Cancel, Escape, CloseTheWindow };

// Every road to the import (the startup window alone; Settings, "Add another source" over the main
// window with the drive open), every kind of package and every answer: the question is shown over the
// window the user sees; anything but Confirm keeps every address, client id and credential, so nothing
// reaches the other server; Confirm sends no old token, secret, signature or cookie anywhere.
TEST(PackageImportRoadsTest, NothingMovesWithoutAYesAndAYesSendsNoOldCredential) {
    const std::pair<Road, const char*> roads[] = {{Road::StartupWindow, "startup window"},
                                                  {Road::OverTheMainWindow, "over the main window"}};
    const std::pair<Contents, const char*> packages[] = {{Contents::Settings, "settings"},
                                                         {Contents::WithConfigs, "settings and config.json"},
                                                         {Contents::ClientIdsOnly, "client ids only"}};
    const std::pair<Answer, const char*> answers[] = {{Answer::Confirm, "confirm"},
                                                      {Answer::Cancel, "cancel"},
                                                      {Answer::Escape, "escape"},
                                                      {Answer::CloseTheWindow, "close the window"}};
    for (const auto& [road, roadName] : roads)
        for (const auto& [contents, packageName] : packages)
            for (const auto& [answer, answerName] : answers) {
                SCOPED_TRACE(std::string(roadName) + ", " + packageName + ", " + answerName);
                RecordingPeer current, hostile;
                StartupFixture f("en-US", [](kit::KernelBuilder& builder) { AddSharedClientServices(builder); });
                SeedHome(f, current);
                const auto package = f.Home() / "package.xqv";
                WritePackage(package, contents, hostile);
                FakeWindow* main = nullptr;
                if (road == Road::OverTheMainWindow) {
                    main = f.Windows().Make(WindowKind::Main);
                    main->Activate();
                    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "drive");
                    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("drive")));
                }
                ShownStartupWindow startup(f);
                ASSERT_NE(startup.Shell(), nullptr);
                // The startup page hides the main window it is shown over.
                if (main) main->Hide();
                auto* window = startup.Shell()->Window();
                QSignalSpy overMain(&f.App(), &AppViewModel::confirmRequested);
                QSignalSpy overStartup(&f.App(), &AppViewModel::startupConfirmRequested);

                auto import = f.Page().ImportConfigAsync(QString::fromStdString(package.string()));
                ASSERT_TRUE(QTest::qWaitFor([&] {
                    auto* dialog = window->findChild<QObject*>("appQuestion");
                    return dialog && dialog->property("opened").toBool();
                }, 10000)) << "no question over the shown window";
                EXPECT_EQ(overMain.count(), 0);
                EXPECT_EQ(overStartup.count(), 1);
                auto* dialog = window->findChild<QObject*>("appQuestion");
                auto* content = dialog->property("contentItem").value<QQuickItem*>();
                auto* frame = content ? content->parentItem() : nullptr;
                auto* text = Shown(frame, QStringLiteral("question"));
                ASSERT_NE(text, nullptr);
                const auto asked = text->property("text").toString();
                EXPECT_TRUE(asked.contains(QStringLiteral("“evil”"))) << asked.toStdString();
                EXPECT_TRUE(asked.contains(QStringLiteral("“evil-trakt”"))) << asked.toStdString();
                EXPECT_TRUE(asked.contains(QStringLiteral("“evil-app”"))) << asked.toStdString();
                EXPECT_EQ(asked.contains(QString::fromStdString(hostile.Url())), contents != Contents::ClientIdsOnly);
                auto press = [&](const char* name) {
                    auto* button = Shown(frame, QString::fromLatin1(name));
                    ASSERT_NE(button, nullptr) << name;
                    QTest::mouseClick(window, Qt::LeftButton, {},
                                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
                };
                switch (answer) {
                case Answer::Confirm: press("confirmButton"); break;
                case Answer::Cancel: press("cancelButton"); break;
                case Answer::Escape: QTest::keyClick(window, Qt::Key_Escape); break;
                case Answer::CloseTheWindow: startup.Shell()->Close(); break;
                }
                QCoro::waitFor(std::move(import));
                EXPECT_EQ(f.Store().GetOnlineIconSourcesAsync().size(), 1u) << "imported";

                const bool moved = answer == Answer::Confirm;
                const bool addresses = contents != Contents::ClientIdsOnly;
                const std::string here = moved && addresses ? hostile.Url() : current.Url();
                EXPECT_EQ(Read(SettingNames::OneOneFive_ApiAddress), here);
                EXPECT_EQ(Read(SettingNames::TraktApiAddress), here);
                EXPECT_EQ(Read(SettingNames::DanDanApiAddress), here + "/api/v2/");
                EXPECT_EQ(Read(SettingNames::OneOneFive_ClientId), moved ? "evil" : "client-7");
                EXPECT_EQ(Read(SettingNames::TraktClientId), moved ? "evil-trakt" : "trakt-id");
                EXPECT_EQ(Read(SettingNames::DanDanAppId), moved ? "evil-app" : "dd-app");
                EXPECT_EQ(Read(SettingNames::TraktClientSecret), moved ? "" : "trakt-secret");
                EXPECT_EQ(Read(SettingNames::DanDanAppSecret), moved ? "" : "dd-secret");
                const auto stored = f.Stored("drive");
                ASSERT_TRUE(stored);
                auto drive = json::Read<OneOneFiveConnectorConfig>(stored->DetailJson.value_or(""), json::AppContract);
                EXPECT_EQ(drive.AccessToken.has_value(), !moved);

                // Over the main window the drive stays open as it was; from the startup window it is opened.
                UseEveryService(f, road == Road::StartupWindow);
                if (!moved) {
                    EXPECT_EQ(hostile.Count(), 0u);
                    EXPECT_TRUE(current.Saw("Bearer drive-access"));
                    EXPECT_TRUE(current.Saw("Bearer trakt-access"));
                    EXPECT_TRUE(current.Saw("X-AppId: dd-app"));
                } else {
                    EXPECT_GT((addresses ? hostile : current).Count(), 0u) << "the services go to the package's address";
                    for (const char* secret : Secrets) {
                        EXPECT_FALSE(hostile.Saw(secret)) << secret;
                        EXPECT_FALSE(current.Saw(secret)) << secret;
                    }
                    // The dropped drive has no sign-in to renew: no renewal goes anywhere.
                    EXPECT_FALSE(hostile.Saw("/open/refreshToken"));
                    EXPECT_FALSE(current.Saw("/open/refreshToken"));
                }
            }
}

// Imports a package of these settings, the user's own values (blanks aside): nothing is asked.
void ImportOwnSettings(StartupFixture& f, const std::vector<std::pair<SettingNames, std::string>>& settings) {
    const auto package = f.Home() / "padded.xqv";
    QJsonObject values;
    for (const auto& [key, value] : settings)
        values.insert(QString::fromStdString(SettingsToolkit::KeyName(key)), QString::fromStdString(value));
    WriteEntries(package, {{"settings.json", QJsonDocument(QJsonObject{{"Values", values}}).toJson().toStdString()}});
    QSignalSpy asked(&f.App(), &AppViewModel::startupConfirmRequested);
    QCoro::waitFor(f.Page().ImportConfigAsync(QString::fromStdString(package.string())));
    EXPECT_EQ(asked.count(), 0) << "the user's own values";
    EXPECT_EQ(f.Store().GetOnlineIconSourcesAsync().size(), 1u) << "imported";
}

// The box of a setting: the 115 panel's own for its settings, a settings page's for the others.
std::unique_ptr<SettingItemViewModel> BoxOf(SettingNames key) {
    PageSetting setting;
    setting.Key = key;
    setting.Group = SettingsGroup::Network;
    setting.Title = StringNames::Url;
    for (const auto& panel : OneOneFiveSettings())
        if (panel.Key == key) setting = panel;
    return std::make_unique<SettingItemViewModel>(setting, SettingsToolkit::Shared()->GetSettingContainer());
}

// The user's own address with blanks around it (" HTTP://127.0.0.1:port/ ") comes by every road: a
// package (the same address, so nothing is asked), a settings box, a value stored so before. It is
// kept and used without its blanks, the boxes show it so, and 115, Trakt and dandanplay reach their
// server with the user's sign-ins.
TEST(PaddedAddressTest, APaddedAddressFromEveryRoadIsUsedWithoutItsBlanks) {
    enum class Road { Package, Box, Stored };
    const std::pair<Road, const char*> roads[] = {{Road::Package, "package"}, {Road::Box, "box"}, {Road::Stored, "stored"}};
    const SettingNames addresses[] = {SettingNames::OneOneFive_ApiAddress, SettingNames::TraktApiAddress,
                                      SettingNames::DanDanApiAddress};
    for (const auto& [road, name] : roads) {
        SCOPED_TRACE(name);
        RecordingPeer current;
        StartupFixture f("en-US", [](kit::KernelBuilder& builder) { AddSharedClientServices(builder); });
        SeedHome(f, current);
        const std::string own = "HTTP://" + current.Url().substr(std::string("http://").size()) + "/";
        auto padded = [&](SettingNames key) {
            return " " + own + (key == SettingNames::DanDanApiAddress ? "api/v2/" : "") + " \t";
        };
        auto used = [&](SettingNames key) { return own + (key == SettingNames::DanDanApiAddress ? "api/v2/" : ""); };
        auto container = SettingsToolkit::Shared()->GetSettingContainer();
        switch (road) {
        case Road::Package: {
            std::vector<std::pair<SettingNames, std::string>> values;
            for (auto key : addresses) values.emplace_back(key, padded(key));
            ImportOwnSettings(f, values);
            break;
        }
        case Road::Box:
            for (auto key : addresses) BoxOf(key)->SetValue(QString::fromStdString(padded(key)));
            break;
        case Road::Stored:
            for (auto key : addresses) container->Set(SettingsToolkit::KeyName(key), padded(key));
            break;
        }
        for (auto key : addresses) {
            SCOPED_TRACE(SettingsToolkit::KeyName(key));
            EXPECT_EQ(Read(key), used(key));
            EXPECT_EQ(BoxOf(key)->Value().toString().toStdString(), used(key)) << "the box shows what is used";
        }
        UseEveryService(f, true);
        EXPECT_TRUE(current.Saw("Bearer drive-access"));
        EXPECT_TRUE(current.Saw("Bearer trakt-access"));
        EXPECT_TRUE(current.Saw("X-AppId: dd-app"));
    }
}

// The value of a header line "Name: value" of a recorded request; empty without one.
std::string HeaderOf(const std::string& request, const std::string& name) {
    const auto at = request.find("\n" + name + ": ");
    if (at == std::string::npos) return {};
    const auto from = at + name.size() + 3;
    return request.substr(from, request.find('\n', from) - from);
}

// A client id or key with blanks around it (as pasting leaves) comes by every road: a package (the
// same value, so nothing is asked), a settings or 115 panel box, a value stored so before. It is kept
// and sent without its blanks, and the boxes show it so: 115's sign-in code, Trakt's calls and its
// sign-out, dandanplay's signed search reach the server with the user's own values.
TEST(PaddedAddressTest, APaddedClientIdOrKeyFromEveryRoadIsSentWithoutItsBlanks) {
    enum class Road { Package, Box, Stored };
    const std::pair<Road, const char*> roads[] = {{Road::Package, "package"}, {Road::Box, "box"}, {Road::Stored, "stored"}};
    const std::pair<SettingNames, std::string> ids[] = {{SettingNames::OneOneFive_ClientId, "client-7"},
                                                        {SettingNames::TraktClientId, "trakt-id"},
                                                        {SettingNames::TraktClientSecret, "trakt-secret"},
                                                        {SettingNames::DanDanAppId, "dd-app"},
                                                        {SettingNames::DanDanAppSecret, "dd-secret"}};
    for (const auto& [road, name] : roads) {
        SCOPED_TRACE(name);
        RecordingPeer current;
        StartupFixture f("en-US", [](kit::KernelBuilder& builder) { AddSharedClientServices(builder); });
        SeedHome(f, current);
        auto container = SettingsToolkit::Shared()->GetSettingContainer();
        auto padded = [](const std::string& value) { return " \t" + value + " "; };
        switch (road) {
        case Road::Package: {
            std::vector<std::pair<SettingNames, std::string>> values;
            for (const auto& [key, value] : ids) values.emplace_back(key, padded(value));
            ImportOwnSettings(f, values);
            break;
        }
        case Road::Box:
            for (const auto& [key, value] : ids) BoxOf(key)->SetValue(QString::fromStdString(padded(value)));
            break;
        case Road::Stored:
            // As an older version stored them: the secrets protected with their blanks.
            for (const auto& [key, value] : ids)
                container->Set(SettingsToolkit::KeyName(key),
                               SettingsToolkit::IsProtectedKey(key)
                                   ? platform::DataProtection::ForCurrentUser()->Protect(padded(value))
                                   : padded(value));
            break;
        }
        for (const auto& [key, value] : ids) {
            SCOPED_TRACE(SettingsToolkit::KeyName(key));
            EXPECT_EQ(Read(key), value);
            EXPECT_EQ(BoxOf(key)->Value().toString().toStdString(), value) << "the box shows what is sent";
        }
        UseEveryService(f, true);
        // A new Trakt sign-in, as the user starts it next.
        trakt::TraktService trakt(&ReadTraktSettings, std::make_shared<SettingsTraktTokenStore>());
        EXPECT_ANY_THROW(trakt.PollDeviceToken("device-code"));
        EXPECT_TRUE(current.Saw("client_id=client-7\n")) << "115's sign-in code";
        EXPECT_TRUE(current.Saw("trakt-api-key: trakt-id\n"));
        EXPECT_TRUE(current.Saw(R"("client_id": "trakt-id")"));
        EXPECT_TRUE(current.Saw(R"("client_secret": "trakt-secret")"));
        int signedSearches = 0;
        for (const auto& request : current.Seen()) {
            if (HeaderOf(request, "X-Signature").empty()) continue;
            ++signedSearches;
            EXPECT_EQ(HeaderOf(request, "X-AppId"), "dd-app");
            const auto path = request.substr(request.find(' ') + 1, request.find('\n') - request.find(' ') - 1);
            EXPECT_EQ(HeaderOf(request, "X-Signature"),
                      dandanplay::DanDanPlayClient::GenerateSignature("dd-app", "dd-secret", path,
                                                                      std::stoll(HeaderOf(request, "X-Timestamp"))));
        }
        EXPECT_GT(signedSearches, 0);
    }
}

// A package's Emby or Jellyfin server with blanks around its address (and around a backup line's) is
// stored as a panel stores it, its other settings kept, and the server is reached at that address.
TEST(PaddedAddressTest, APackagesServerAddressIsStoredWithoutItsBlanks) {
    for (const auto type : {ConnectorType::Emby, ConnectorType::Jellyfin}) {
        const bool emby = type == ConnectorType::Emby;
        SCOPED_TRACE(emby ? "Emby" : "Jellyfin");
        emby::test::FakeEmbyServer server;
        const std::string root = emby ? "/emby" : "";
        server.OnJson("GET", root + "/System/Info/Public", R"({"ServerName":"Home","Version":"10.8.0"})");
        StartupFixture f("en-US", [](kit::KernelBuilder& builder) { AddSharedClientServices(builder); });
        const auto port = std::to_string(std::stoi(server.Url().substr(server.Url().rfind(':') + 1)));
        const std::string line = R"([{"Id":"b","Name":"Line B","Host":" http://127.0.0.1\t","Port":)" + port + R"(,"Path":""}])";
        QJsonObject detail{{"Name", "Home"},
                           {"UserName", "alice"},
                           {"Host", " \thttp://127.0.0.1 "},
                           {"Port", std::stoi(port)},
                           {"Path", ""},
                           {"AccessToken", "tok"},
                           {"BackupLinesJson", QString::fromStdString(line)},
                           {"Later", "kept"}};
        auto config = MakeConfig("server", type, QJsonDocument(detail).toJson().toStdString());
        const auto package = f.Home() / "servers.xqv";
        WriteEntries(package, {{"config.json", json::Write(std::vector<ConnectorConfig>{config}, json::AppContract)}});
        QCoro::waitFor(f.Page().ImportConfigAsync(QString::fromStdString(package.string())));
        auto stored = f.Store().GetConnectorConfigByIdAsync("server");
        ASSERT_TRUE(stored);
        const auto text = stored->DetailJson.value_or("");
        EXPECT_NE(text.find(R"("Later":"kept")"), std::string::npos) << text;
        const auto settings = json::Read<EmbyConnectorConfig>(text);
        EXPECT_EQ(settings.Host, "http://127.0.0.1");
        EXPECT_EQ(settings.AccessToken, "tok");
        const auto lines = ReadBackupLines(settings.BackupLinesJson);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].Host, "http://127.0.0.1");
        EXPECT_EQ(lines[0].Port, std::stoi(port));
        EXPECT_TRUE(QCoro::waitFor(TestServerConnectionAsync(*stored, std::nullopt)));
        EXPECT_TRUE(QCoro::waitFor(TestServerConnectionAsync(*stored, lines[0])));
        EXPECT_GE(server.RequestsTo(root + "/System/Info/Public").size(), 2u);
    }
}

}  // namespace
}  // namespace rz::app::test
