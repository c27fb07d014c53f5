/*
 * Runs the page view model against a named settings container and a key file under the fixture's
 * home. A test opens a kind, finds an item, loads it, edits it and waits for the save, then looks
 * at the stored text or at a second page built on the same storage. Broken records are planted in
 * the container before the page opens, to see what the page makes of them.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <qcoro/qcorotask.h>

#include "AiTestSupport.h"
#include "ai-settings/ProviderTypes.h"
#include "app/settings/ai/AISettingsPageViewModel.h"
#include "support/TempHome.h"

namespace rz::app::ai {
namespace {

class AISettingsPageTest : public ::testing::Test {
protected:
    AISettingsPageTest() { test::EnsureApplication(); }

    // Each call uses the same container name and key path, so a later page can read what an
    // earlier one saved. The sink points into the fixture's tip log, so the page must not outlive
    // the fixture.
    std::unique_ptr<AISettingsPageViewModel> Open() {
        return std::make_unique<AISettingsPageViewModel>(
            platform::SettingsContainer::Open(AISettingsPageViewModel::ContainerName),
            std::make_shared<platform::DataProtection>(home.Path() / "key"), tips.Sink());
    }
    // The provider is a plain int because each kind has its own enum; the number has a meaning
    // only together with the kind. Gives null when the kind has no such item, for instance before
    // it is opened.
    static AIServiceItemViewModel* Find(AISettingsPageViewModel& page, ServiceKind kind, int provider) {
        for (auto* item : page.Services(kind))
            if (item->ProviderType() == provider) return item;
        return nullptr;
    }

    rz::test::TempHome home;
    test::TipLog tips;
};

TEST_F(AISettingsPageTest, AnOpenedKindIsFilledOnceAndOnlyItIsStored) {
    auto page = Open();
    // The spy is attached before the first openKind, so it sees the one fill, and the second call
    // must leave its count at 1.
    QSignalSpy filled(page.get(), &AISettingsViewModelBase::servicesChanged);
    EXPECT_TRUE(page->ChatServices().isEmpty());
    page->openKind(int(ServiceKind::Translate));
    page->openKind(int(ServiceKind::Translate));
    EXPECT_EQ(filled.count(), 1);
    EXPECT_EQ(page->TranslateServices().size(), 6) << "every translation provider with an editor";
    EXPECT_TRUE(page->ChatServices().isEmpty());

    auto* ali = Find(*page, ServiceKind::Translate, int(rz::ai::TranslateProviderType::Ali));
    ASSERT_NE(ali, nullptr);
    // An item without a stored record has no config until load(), so the fields are edited after
    // it.
    ali->load();
    ali->Field("Key")->edit(QStringLiteral("ali-key-7f3a"));
    ali->Field("Secret")->edit(QStringLiteral("ali-secret-91c2"));
    // Runs the event loop until the task is done; the file is read only after the save.
    QCoro::waitFor(page->CheckSaveServicesAsync());

    auto container = platform::SettingsContainer::Open(AISettingsPageViewModel::ContainerName);
    // Reads the raw file rather than the container's values, since only the file shows how the
    // keys are stored.
    const auto text = rz::test::ReadFile(container->FilePath());
    EXPECT_EQ(text.find("ali-key-7f3a"), std::string::npos) << "keys are protected at rest";
    EXPECT_EQ(text.find("ali-secret-91c2"), std::string::npos);
    EXPECT_TRUE(container->Contains(AISettingsPageViewModel::StoreKey(ServiceKind::Translate, "ali")));
    EXPECT_FALSE(container->Contains(AISettingsPageViewModel::StoreKey(ServiceKind::Translate, "baidu")))
        << "a provider never shown has no record";
}

TEST_F(AISettingsPageTest, StoredRecordsComeBackWithTheirModels) {
    {
        // This page is destroyed at the end of the block, so the second page has to get the model
        // from what was saved.
        auto page = Open();
        page->openKind(int(ServiceKind::Chat));
        auto* ollama = Find(*page, ServiceKind::Chat, int(rz::ai::ChatProviderType::Ollama));
        ollama->load();
        ollama->AddCustomModel(std::make_shared<rz::ai::ChatModel>(rz::ai::ChatModel{"llama3", "Llama", true, false}));
        ASSERT_TRUE(ollama->IsCompleted());
        QCoro::waitFor(page->CheckSaveServicesAsync());
    }
    auto page = Open();
    page->openKind(int(ServiceKind::Chat));
    auto* ollama = Find(*page, ServiceKind::Chat, int(rz::ai::ChatProviderType::Ollama));
    ollama->load();
    ASSERT_EQ(ollama->CustomModels().size(), 1);
    EXPECT_EQ(ollama->CustomModels().front()->Id(), "llama3");
    EXPECT_TRUE(ollama->CustomModels().front()->IsToolSupport());
    EXPECT_TRUE(ollama->IsCompleted());
    ollama->CustomModels().front()->Delete();
    // The reference cast throws if the config is of another type. Nothing is saved after Delete(),
    // so the check is on the record in memory: removing the item must also take the model out of
    // the list.
    auto& record = dynamic_cast<rz::ai::OllamaChatConfig&>(*ollama->Config());
    EXPECT_TRUE(record.CustomModels->empty()) << "the loaded list and the items stay one";
}

TEST_F(AISettingsPageTest, AnUnreadableRecordLeavesTheServiceEmpty) {
    auto container = platform::SettingsContainer::Open(AISettingsPageViewModel::ContainerName);
    container->Set(AISettingsPageViewModel::StoreKey(ServiceKind::Draw, "xai"), std::string("rzdp1:broken"));
    container->Set(AISettingsPageViewModel::StoreKey(ServiceKind::Draw, "zhipu"), std::string("{not json"));
    auto page = Open();
    page->openKind(int(ServiceKind::Draw));
    for (int provider : {int(rz::ai::DrawProviderType::XAI), int(rz::ai::DrawProviderType::ZhiPu)}) {
        auto* item = Find(*page, ServiceKind::Draw, provider);
        ASSERT_NE(item, nullptr);
        // A record that cannot be read counts as no config, yet the item is still listed, and
        // load() then gives it one.
        EXPECT_FALSE(item->HasConfig());
        item->load();
        EXPECT_TRUE(item->HasConfig());
    }
}

}  // namespace
}  // namespace rz::app::ai
