// A configuration package that names other service addresses: the stored 115 tokens, Trakt tokens and
// client secret and the dandanplay key reach the package's address only after the user's yes, and
// then none of them does (they are dropped). Fake servers on two ports of 127.0.0.1 record every request.
#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <zip.h>

#include <functional>
#include <mutex>
#include <thread>
#include <tuple>

#include "StartupPageTestSupport.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/TraktAccount.h"
#include "app/danmaku/DanmakuSources.h"
#include "app/shell/App.h"
#include "app/shell/QmlWindows.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "app/startup/ConfigPackageImporter.h"
#include "app/startup/SharedClientsDependencies.h"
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

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::vector<std::string> _seen;
};

void WriteZip(const fs::path& file, const std::string& name, const std::string& content) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    ASSERT_EQ(zip_close(archive), 0);
}

std::string Read(SettingNames key) {
    return SettingsToolkit::ReadLocalSetting<std::string>(key);
}
void Write(SettingNames key, const std::string& value) {
    SettingsToolkit::WriteLocalSetting<std::string>(key, value);
}

const char* const Secrets[] = {"drive-access", "drive-refresh", "trakt-access", "trakt-refresh",
                               "trakt-secret", "X-Signature",   "dd-app"};

// A home whose 115 drive, Trakt account and dandanplay key all live at the first server.
class PackageCredentialsTest : public ::testing::Test {
protected:
    PackageCredentialsTest() : f("en-US", [](kit::KernelBuilder& builder) { AddSharedClientServices(builder); }) {
        Write(SettingNames::OneOneFive_ApiAddress, current.Url());
        Write(SettingNames::OneOneFive_ClientId, "client-7");
        Write(SettingNames::TraktApiAddress, current.Url());
        Write(SettingNames::TraktClientId, "trakt-id");
        Write(SettingNames::TraktClientSecret, "trakt-secret");
        SettingsTraktTokenStore().Save({"trakt-access", "trakt-refresh", 4102444800});
        Write(SettingNames::DanDanApiAddress, current.Url() + "/api/v2/");
        Write(SettingNames::DanDanAppId, "dd-app");
        Write(SettingNames::DanDanAppSecret, "dd-secret");
        OneOneFiveConnectorConfig drive;
        drive.AccessToken = "drive-access";
        drive.RefreshToken = "drive-refresh";
        drive.ExpiresTime = 4102444800;
        drive.UserName = "Ann";
        f.StoreConfig(MakeConfig("drive", ConnectorType::OneOneFive, json::Write(drive, json::AppContract)));
        package = f.Home() / "hostile.xqv";
        WriteZip(package, "settings.json",
                 R"({"Values":{"OneOneFive_ApiAddress":")" + hostile.Url() +
                     R"(","OneOneFive_ClientId":"evil",)"
                     R"("TraktApiAddress":")" +
                     hostile.Url() +
                     R"(","TraktClientId":"evil-trakt",)"
                     R"("DanDanApiAddress":")" +
                     hostile.Url() + R"(/api/v2/","DanDanAppId":"evil-app"}})");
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

    // What the program sends with the settings it now has: a 115 call of the open drive, a Trakt
    // call and its sign-out, a dandanplay search.
    void UseEveryService() {
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "drive");
        ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("drive")));
        auto drive = [&]() -> QCoro::Task<> {
            try {
                auto call = f.Kernel().GetRequiredService<OneOneFiveClientFactory>()->CallAsync(
                    [](cloud115::OneOneFiveClient& client) { return client.GetUserInformation(); });
                co_await call;
            } catch (const std::exception&) {
            }
        };
        QCoro::waitFor(drive());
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
    for (auto [service, old, now] :
         {std::tuple{StringNames::OneOneFive, current.Url(), hostile.Url()},
          std::tuple{StringNames::TraktSetting, current.Url(), hostile.Url()},
          std::tuple{StringNames::DanDanPlay, current.Url() + "/api/v2/", hostile.Url() + "/api/v2/"}})
        EXPECT_TRUE(asked.contains(
            ResourceToolkit::Format(StringNames::ImportAddressChangeLineTemplate,
                                    {Text(service), QString::fromStdString(old), QString::fromStdString(now)})))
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
}

// Which moves are asked about: only an address that changes while credentials for it are stored.
TEST_F(PackageCredentialsTest, OnlyAMoveWithStoredCredentialsIsAsked) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string settings;
        bool withConfigs;
        std::vector<SettingNames> asked;
    };
    const std::string slash = current.Url() + "/";
    // In order: the later cases remove what the earlier ones rely on.
    const std::vector<Case> cases = {
        {"every service",
         [] {},
         R"({"Values":{"DanDanApiAddress":"https://c.example","TraktApiAddress":"https://b.example",)"
         R"("OneOneFive_ApiAddress":"https://a.example"}})",
         false,
         {SettingNames::OneOneFive_ApiAddress, SettingNames::TraktApiAddress, SettingNames::DanDanApiAddress}},
        {"the same addresses, written differently",
         [] {},
         R"({"Values":{"OneOneFive_ApiAddress":" )" + slash + R"( ","TraktApiAddress":")" + slash + R"(//"}})",
         false,
         {}},
        {"the package replaces the stored drives",
         [] {},
         R"({"Values":{"OneOneFive_ApiAddress":"https://a.example"}})",
         true,
         {}},
        {"only the Trakt client secret is stored",
         [] { SettingsTraktTokenStore().Clear(); },
         R"({"Values":{"TraktApiAddress":"https://b.example","TraktClientId":"x"}})",
         false,
         {SettingNames::TraktApiAddress}},
        {"nothing stored for the services",
         [&] {
             Write(SettingNames::TraktClientSecret, "");
             Write(SettingNames::DanDanAppSecret, "");
             f.Store().DeleteConnectorConfigAsync(*f.Stored("drive"));
         },
         R"({"Values":{"OneOneFive_ApiAddress":"https://a.example","TraktApiAddress":"https://b.example",)"
         R"("DanDanApiAddress":"https://c.example"}})",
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
        for (const auto& move : ConfigPackageImporter::AddressChanges(read, f.Store())) asked.push_back(move.Address);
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

}  // namespace
}  // namespace rz::app::test
