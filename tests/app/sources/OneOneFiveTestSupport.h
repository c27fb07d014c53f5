/*
 * Gives tests a shell and a fixture that take the place of the running application around the 115
 * client factory. The fixture owns the fake drive, the store and a kernel that hands FakeShell to
 * whatever asks for the app shell. A test opens or closes the account through Shell->Open, and
 * token expiry is judged against Now. OpenConfig has to run before a client can be had.
 */
#pragma once

// A kernel with the data store, the settings and an open 115 configuration whose client talks to a
// fake 115 drive, for the tests of the drive's playback parts.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakeOneOneFiveServer.h"
#include "app/common/IAppShell.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "data-center/CoreDataService.h"
#include "support/TempHome.h"
#include "ui-kit/Kernel.h"

namespace rz::app::test {

// With Open empty, the shell reports no configuration and the local connector type. Apart from the
// backup line and the tips, the other members do nothing or give a fixed answer.
class FakeShell : public IAppShell {
public:
    const std::optional<ConnectorConfig>& Config() const override { return Open; }
    ConnectorType GetConnectorType() const override { return Open ? Open->Type : ConnectorType::Local; }
    const std::optional<BackupLine>& SelectedBackupLine() const override { return _line; }
    bool IsConnectionTestPending() const override { return false; }
    QCoro::Task<> WaitForConnectionTestAsync() override { co_return; }
    std::exception_ptr TakeConnectionFailure() override { return nullptr; }
    void SetSelectedBackupLine(std::optional<BackupLine> line) override { _line = std::move(line); }
    bool HasLines() const override { return false; }
    void AddStateClearer(ConnectorType, std::function<void()>) override {}
    kit::Command* ClearCurrentAppStatesCommand() const override { return nullptr; }
    bool Restart() override { return false; }
    kit::Command* RestartCommand() const override { return nullptr; }
    QCoro::Task<> OpenPlayerAsync(MediaSnapshotPtr) override { co_return; }
    kit::Command* OpenPlayerCommand() const override { return nullptr; }
    QCoro::Task<bool> ReloadConfigAsync(std::string) override { co_return false; }
    void ChangeTheme(kit::ElementTheme) override {}
    QCoro::Task<> ShowTipAsync(QString text, kit::InfoType) override {
        Tips.push_back(text.toStdString());
        co_return;
    }

    std::optional<ConnectorConfig> Open;
    std::vector<std::string> Tips;

private:
    std::optional<BackupLine> _line;
};

class OneOneFiveFixture {
public:
    OneOneFiveFixture();
    ~OneOneFiveFixture();

    // Stores and opens a 115 configuration with these tokens.
    void OpenConfig(const std::string& accessToken, const std::string& refreshToken, std::int64_t expiresTime);
    std::optional<OneOneFiveConnectorConfig> StoredSettings();

    // Home and Server are declared before the objects that use them, so they are destroyed after
    // them.
    rz::test::TempHome Home;
    cloud115::test::FakeOneOneFiveServer Server;
    std::shared_ptr<kit::Kernel> Kernel;
    std::shared_ptr<FakeShell> Shell;
    std::shared_ptr<data::CoreDataService> Store;
    std::shared_ptr<OneOneFiveClientFactory> Factory;
    // A fixed clock in seconds, so expiry times can be compared exactly whatever the real time is.
    std::int64_t Now = 1'800'000'000;
};

}  // namespace rz::app::test
