/*
 * Builds and takes down the environment the 115 tests run in. The constructor puts settings,
 * store, shell and client factory into one kernel, publishes that kernel through ShareDependencies
 * and points the API address at the fake server. OpenConfig then writes a configuration to the
 * store and opens it in the shell, and StoredSettings reads back what the code under test has
 * written since.
 */
#include "OneOneFiveTestSupport.h"

#include "ConnectorTestSupport.h"
#include "app/common/SettingsToolkit.h"
#include "support/DataStore.h"
#include "support/EventDrain.h"
#include "ui-kit/ShareDependencies.h"

namespace rz::app::test {

OneOneFiveFixture::OneOneFiveFixture() {
    App();
    Shell = std::make_shared<FakeShell>();
    kit::KernelBuilder builder;
    builder.AddSingleton<kit::ISettingsToolkit, SettingsToolkit>()
        .AddSingleton<data::CoreDataService>([](kit::Kernel&) { return rz::test::NewDataStore(); })
        .AddSingleton<IAppShell>([shell = Shell](kit::Kernel&) -> std::shared_ptr<IAppShell> { return shell; })
        .AddSingleton<OneOneFiveClientFactory>();
    Kernel = builder.Build();
    kit::ShareDependencies::SetKernel(Kernel);
    auto settings = Kernel->GetRequiredService<kit::ISettingsToolkit>();
    settings->WriteLocalSetting<std::string>(kOneOneFiveApiAddressKey, Server.Url());
    settings->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, "client-7");
    Store = Kernel->GetRequiredService<data::CoreDataService>();
    Store->InitializeAsync(Home.Path() / "store.db");
    Factory = Kernel->GetRequiredService<OneOneFiveClientFactory>();
    Factory->Now = [this] { return Now; };
}

// Pending events are drained first, while the objects they may use still exist. The factory is
// released before the store, and the kernel last, once it is no longer published.
OneOneFiveFixture::~OneOneFiveFixture() {
    rz::test::DrainEvents();
    Factory.reset();
    Store.reset();
    kit::ShareDependencies::SetKernel(nullptr);
    Kernel.reset();
}

void OneOneFiveFixture::OpenConfig(const std::string& accessToken, const std::string& refreshToken,
                                   std::int64_t expiresTime) {
    OneOneFiveConnectorConfig settings;
    settings.AccessToken = accessToken;
    settings.RefreshToken = refreshToken;
    settings.ExpiresTime = expiresTime;
    settings.UserName = "Ann";
    settings.UserId = "3105";
    ConnectorConfig config;
    config.Id = "c115";
    config.Type = ConnectorType::OneOneFive;
    config.CreatedTime = json::DateTimeOffset::Now();
    config.DetailJson = json::Write(settings);
    Store->AddOrUpdateConnectorConfigAsync(config);
    // The shell gets a copy, so tokens refreshed later show up in the store and not in
    // Shell->Open.
    Shell->Open = config;
}

std::optional<OneOneFiveConnectorConfig> OneOneFiveFixture::StoredSettings() {
    auto stored = Store->GetConnectorConfigByIdAsync("c115");
    if (!stored) return std::nullopt;
    return json::Read<OneOneFiveConnectorConfig>(stored->DetailJson.value_or(""));
}

}  // namespace rz::app::test
