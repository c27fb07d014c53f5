#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>
#include <QQmlEngine>

#include "ShellTestSupport.h"
#include "app/shell/App.h"
#include "app/shell/QmlWindows.h"
#include "app/shell/SettingsToolkit.h"
#include "app/shell/TrayMenu.h"

namespace rz::app::test {
namespace {

TEST(TrayMenuTest, RefusesBadArgumentsBeforeLookingForATray) {
    EnsureApplication();
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    QIcon icon(pixmap);
    EXPECT_THROW(TrayMenu(QIcon(), "RarezoRurozo"), std::invalid_argument);
    EXPECT_THROW(TrayMenu(icon, QString(129, 'x')), std::invalid_argument);
    // The offscreen platform has no tray host: the tray is unsupported and the program goes on.
    EXPECT_THROW(TrayMenu(icon, QString(128, 'x')), std::runtime_error);
}

const std::string EmbyWithTwoLines =
    R"({"Name":"E","UserName":"u","UserId":"1","Host":"http://main.lan","Port":8096,"Path":"","Password":"",)"
    R"("AccessToken":"t","BackupLinesJson":"[{\"Id\":\"a\",\"Name\":\"A\",\"Host\":\"http://a.lan\",\"Port\":8096,\"Path\":\"\"},{\"Id\":\"b\",\"Name\":\"B\",\"Host\":\"http://b.lan\",\"Port\":8096,\"Path\":\"\"}]"})";

TEST(MainWindowConnectionTest, FallsBackToTheFirstBackupLineThatAnswers) {
    ShellFixture f;
    QQmlEngine engine;
    InitializeAppModule(engine);
    std::vector<std::string> tried;
    f.App().Hooks().TestConnection = [&](ConnectorConfig, std::optional<BackupLine> line) -> QCoro::Task<bool> {
        tried.push_back(line ? line->Id.value_or("") : "main");
        co_return line && line->Id == "b";
    };
    f.StoreConfig(MakeConfig("e", ConnectorType::Emby, EmbyWithTwoLines));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "e");
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync()));
    QmlWindowFactory factory(engine, *f.Kernel());
    auto* window = dynamic_cast<MainWindow*>(factory.CreateMainWindow());
    QCoro::waitFor(window->LoadLastOpenConfigAsync(true));
    EXPECT_EQ(tried, (std::vector<std::string>{"main", "a", "b"}));
    EXPECT_EQ(f.App().SelectedBackupLineName(), "B");
    EXPECT_TRUE(f.App().Lines()[1]->IsSelected());
    EXPECT_FALSE(f.App().Lines()[0]->IsSelected());
    EXPECT_EQ(SettingsToolkit::Shared()->ReadLocalSetting<std::string>("e_LastSelectedLineId", ""), "b");
    EXPECT_FALSE(f.App().IsOverallLoading());
    EXPECT_TRUE(f.App().IsEmby());

    tried.clear();
    QCoro::waitFor(window->LoadLastOpenConfigAsync(false));
    EXPECT_EQ(tried, std::vector<std::string>{"b"}) << "the selected line is tested, and no switching without autoSwitch";
    delete window;
}

TEST(MainWindowConnectionTest, WhenEveryLineFailsTheLastOneStaysSelected) {
    ShellFixture f;
    QQmlEngine engine;
    InitializeAppModule(engine);
    f.App().Hooks().TestConnection = [](ConnectorConfig, std::optional<BackupLine>) -> QCoro::Task<bool> {
        co_return false;
    };
    f.StoreConfig(MakeConfig("e", ConnectorType::Emby, EmbyWithTwoLines));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "e");
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync()));
    QmlWindowFactory factory(engine, *f.Kernel());
    auto* window = dynamic_cast<MainWindow*>(factory.CreateMainWindow());
    QCoro::waitFor(window->LoadLastOpenConfigAsync(true));
    EXPECT_EQ(f.App().SelectedBackupLineName(), "B");
    EXPECT_EQ(SettingsToolkit::Shared()->ReadLocalSetting<std::string>("e_LastSelectedLineId", ""), "");
    EXPECT_FALSE(f.App().IsOverallLoading());
    delete window;
}

}  // namespace
}  // namespace rz::app::test
