/*
 * Drives the AI service view models directly, without QML, and compares what they report with the
 * configuration records behind them. An item is built from its provider's spec, is given a record
 * or creates one in load(), and is then edited through its fields, its custom models and the model
 * dialogs. Item and record share the same objects, so many checks edit one side and read the
 * other. Order matters: a switch edited before load() does not reach the record, and setting a
 * record does not update completeness until something re-checks it.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <string>

#include "AiTestSupport.h"
#include "ai-settings/ProviderTypes.h"
#include "app/settings/ai/AIServiceItems.h"

namespace rz::app::ai {
namespace {

using rz::ai::ChatModel;
using rz::ai::ChatProviderType;
using rz::ai::DrawModel;
using rz::ai::DrawProviderType;

// Both arguments are needed to find a spec, because provider numbers repeat between kinds: the
// number of a draw provider can also be that of a chat provider, which the equality test makes use
// of.
std::unique_ptr<AIServiceItemViewModel> Item(ServiceKind kind, int provider, test::TipLog& tips) {
    test::EnsureApplication();
    const auto* spec = FindProvider(kind, provider);
    EXPECT_NE(spec, nullptr);
    return std::make_unique<AIServiceItemViewModel>(*spec, tips.Sink());
}

std::unique_ptr<AIServiceItemViewModel> Chat(ChatProviderType provider, test::TipLog& tips) {
    return Item(ServiceKind::Chat, static_cast<int>(provider), tips);
}

// The model is returned shared so that a test can keep its own pointer and see changes made
// through the item. ChatModelWith("llama3") is named "Model llama3", and both flags start false.
std::shared_ptr<ChatModel> ChatModelWith(const std::string& id) {
    return std::make_shared<ChatModel>(ChatModel{id, "Model " + id, false, false});
}

// Adds through the create dialog, as the editor does.
void AddThroughDialog(AIServiceItemViewModel& item, const QString& name, const QString& id) {
    auto* dialog = qobject_cast<ChatModelDialogViewModel*>(item.createModelDialog());
    // A failed ASSERT leaves only this helper, not the calling test, so callers still check the
    // outcome on the item.
    ASSERT_NE(dialog, nullptr);
    dialog->SetName(name);
    dialog->SetId(id);
    // accept() also succeeds for an identifier the item already has. The duplicate is refused one
    // step later, in addFromDialog(), which can see the item's models.
    ASSERT_TRUE(dialog->accept());
    item.addFromDialog(dialog);
}

TEST(AIServiceItem, ADuplicateIdIsRefusedWithATipWhileOtherCaseIsAccepted) {
    test::TipLog tips;
    auto item = Chat(ChatProviderType::OpenAI, tips);
    item->load();
    // The identifier is placed among the server's models while the custom list is still empty, so
    // the refusal below shows that a new custom model is compared with the server's list too.
    item->SetServerModels({ChatModelWith("gpt-4o")});

    AddThroughDialog(*item, "Mine", "gpt-4o");
    EXPECT_TRUE(item->CustomModels().isEmpty());
    EXPECT_EQ(tips.shown, std::vector<StringNames>{StringNames::AIModelAlreadyExist});

    // Identifiers are compared case-sensitively: "GPT-4o" differs from "gpt-4o", so it is added
    // and the number of tips stays at one.
    AddThroughDialog(*item, "Mine", "GPT-4o");
    ASSERT_EQ(item->CustomModels().size(), 1);
    EXPECT_EQ(item->CustomModels().front()->Id(), "GPT-4o");
    EXPECT_EQ(tips.shown.size(), 1u);
}

TEST(AIServiceItem, CustomModelsShareTheRecordsListAndLeaveItTogether) {
    test::TipLog tips;
    auto item = Chat(ChatProviderType::Ollama, tips);
    item->load();
    // A cast to a reference throws std::bad_cast if load() created another record type, which
    // fails the test at once. The item keeps the record alive, so the reference stays valid while
    // the record is not replaced.
    auto& config = dynamic_cast<rz::ai::OllamaChatConfig&>(*item->Config());
    // Before the first model the record has no list at all, which is not the same as an empty
    // list. Adding a model creates it.
    ASSERT_FALSE(config.CustomModels.has_value());
    EXPECT_FALSE(item->IsCompleted());

    auto model = ChatModelWith("llama3");
    item->AddCustomModel(model);
    ASSERT_TRUE(config.CustomModels.has_value());
    ASSERT_EQ(config.CustomModels->size(), 1u);
    EXPECT_EQ(config.CustomModels->front(), model) << "the same object in the record and the item";
    EXPECT_FALSE(item->IsCustomModelsEmpty());
    EXPECT_TRUE(item->IsCompleted()) << "a local server with its preset endpoint and a model is complete";

    // The entry is a view on the shared model: its setters write straight through to the object
    // held by the test and by the record, with no separate save step.
    item->CustomModels().front()->SetName("Renamed");
    EXPECT_EQ(model->Name, "Renamed");
    item->CustomModels().front()->SetToolSupport(true);
    EXPECT_TRUE(model->IsToolSupport);

    // Deleting through the entry removes the model from the record and the item, and re-checks
    // completeness. The record's list stays present but empty; it does not return to the unset
    // state it had before the first model.
    item->CustomModels().front()->DeleteCommand()->execute();
    EXPECT_TRUE(config.CustomModels->empty());
    EXPECT_TRUE(item->CustomModels().isEmpty());
    EXPECT_TRUE(item->IsCustomModelsEmpty());
    EXPECT_FALSE(item->IsCompleted());
}

TEST(AIServiceItem, DrawModelsAreModifiedInPlaceThroughTheirDialog) {
    test::TipLog tips;
    auto item = Item(ServiceKind::Draw, static_cast<int>(DrawProviderType::XAI), tips);
    item->load();
    auto model = std::make_shared<DrawModel>(DrawModel{"grok-2-image", "Grok", {{1024, 768}}});
    item->AddCustomModel(model);
    auto* entry = item->CustomModels().front();
    auto* dialog = qobject_cast<DrawModelDialogViewModel*>(entry->modifyDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsIdEditable());
    // addSize() takes the current width and height, so both are set first. The new size is
    // appended, and 512×512 follows the existing 1024×768.
    dialog->setWidth(512);
    dialog->setHeight(512);
    ASSERT_TRUE(dialog->addSize());
    ASSERT_TRUE(dialog->accept());
    // The dialog works on its own values until applyModified() copies them into the entry's model.
    // The pointer kept by the test then shows the new size, which proves that the model was
    // changed and not replaced.
    entry->applyModified(dialog);
    EXPECT_EQ(model->Sizes, (std::vector<rz::ai::DrawSize>{{1024, 768}, {512, 512}}));
    EXPECT_EQ(entry->SizesText(), QStringLiteral("1024×768, 512×512"));
}

TEST(AIServiceItem, AFolderIdentifierIsLockedInTheModifyDialog) {
    test::TipLog tips;
    auto item = Chat(ChatProviderType::Onnx, tips);
    item->load();
    // An identifier is locked when it has the form of an absolute path: a leading slash, a drive
    // followed by a separator, or a network share. "C:models" has a drive but no separator after
    // it, so it counts as a plain identifier and stays editable.
    struct Case {
        const char* id;
        bool editable;
    } cases[] = {{"/home/ann/models/phi3", false}, {"C:\\models\\phi3", false}, {"//server/share", false},
                 {"phi3-mini", true},          {"C:models", true}};
    for (const auto& c : cases) {
        AIModelItemViewModel entry(ChatModelWith(c.id), {}, tips.Sink());
        // The test owns this dialog. It is declared after the entry and is therefore deleted
        // before it.
        std::unique_ptr<QObject> dialog(entry.modifyDialog());
        auto* chat = qobject_cast<ChatModelDialogViewModel*>(dialog.get());
        ASSERT_NE(chat, nullptr);
        EXPECT_EQ(chat->IsIdEditable(), c.editable) << c.id;
        // Locking the identifier and folder mode are separate states: modifying a model whose
        // identifier is a folder does not switch the dialog to folder mode.
        EXPECT_FALSE(chat->IsFolderMode());
    }
}

TEST(AIServiceItem, EqualityIsKindAndProvider) {
    test::TipLog tips;
    auto a = Chat(ChatProviderType::Groq, tips);
    auto b = Chat(ChatProviderType::Groq, tips);
    // The name is changed on one item only, to show that it takes no part in equality.
    b->SetName("Other name");
    EXPECT_TRUE(a->Equals(*b));
    auto draw = Item(ServiceKind::Draw, int(DrawProviderType::Ernie), tips);
    // Ernie's draw number is cast to a chat provider, so the two items agree in number and differ
    // only in kind.
    auto chatSameNumber = Chat(static_cast<ChatProviderType>(int(DrawProviderType::Ernie)), tips);
    EXPECT_FALSE(chatSameNumber->Equals(*draw));
}

TEST(AIServiceItem, SettingTheSameRecordRaisesNothingAndDoesNotRecheck) {
    test::TipLog tips;
    auto item = Chat(ChatProviderType::DeepSeek, tips);
    QSignalSpy configChanged(item.get(), &AIServiceItemViewModel::configChanged);
    auto record = std::make_shared<rz::ai::DeepSeekChatConfig>();
    record->Key = "sk-1";
    item->SetConfig(record);
    item->SetConfig(record);
    EXPECT_EQ(configChanged.count(), 1);
    // Records are compared by identity, not by content: a copy with the same key is a new record
    // and raises the signal a second time.
    item->SetConfig(std::make_shared<rz::ai::DeepSeekChatConfig>(*record));
    EXPECT_EQ(configChanged.count(), 2);
    EXPECT_FALSE(item->IsCompleted()) << "setting the record alone does not re-check";
    item->CheckCurrentConfig();
    EXPECT_TRUE(item->IsCompleted());
    // A null record is accepted, and the next check reports the service as incomplete.
    item->SetConfig(nullptr);
    item->CheckCurrentConfig();
    EXPECT_FALSE(item->IsCompleted());
}

// ---- Loading an editor ----

TEST(AIServiceEditor, LoadingCreatesTheProvidersRecordOnlyWhenAbsent) {
    test::TipLog tips;
    struct Case {
        ServiceKind kind;
        int provider;
        // Each predicate receives the raw record pointer, which may be null. A dynamic_cast of
        // null gives null, so a record that was not created fails the expectation without being
        // dereferenced.
        std::function<bool(const rz::ai::ConfigBase*)> isExpected;
    } cases[] = {
        {ServiceKind::Chat, int(ChatProviderType::OpenAI),
         [](auto* c) { return dynamic_cast<const rz::ai::OpenAIChatConfig*>(c) != nullptr; }},
        {ServiceKind::Chat, int(ChatProviderType::Mistral),
         [](auto* c) { return dynamic_cast<const rz::ai::MistralChatConfig*>(c) != nullptr; }},
        {ServiceKind::Chat, int(ChatProviderType::Ollama),
         [](auto* c) {
             // A local server starts with a preset endpoint and a key that already counts as
             // present, so what it still lacks after loading is a custom model.
             auto* o = dynamic_cast<const rz::ai::OllamaChatConfig*>(c);
             return o && o->Endpoint == std::string(OllamaEndpoint) && rz::ai::IsPresent(o->Key);
         }},
        {ServiceKind::Chat, int(ChatProviderType::Onnx),
         [](auto* c) {
             auto* o = dynamic_cast<const rz::ai::OnnxChatConfig*>(c);
             return o && rz::ai::IsPresent(o->Key) && !o->UseCuda;
         }},
        {ServiceKind::Chat, int(ChatProviderType::Windows), [](auto* c) { return c == nullptr; }},
        {ServiceKind::Audio, int(rz::ai::AudioProviderType::Tencent),
         [](auto* c) { return dynamic_cast<const rz::ai::TencentAudioConfig*>(c) != nullptr; }},
        {ServiceKind::Draw, int(DrawProviderType::ZhiPu),
         [](auto* c) { return dynamic_cast<const rz::ai::ZhiPuDrawConfig*>(c) != nullptr; }},
        {ServiceKind::Translate, int(rz::ai::TranslateProviderType::Youdao),
         [](auto* c) { return dynamic_cast<const rz::ai::YoudaoTranslateConfig*>(c) != nullptr; }},
    };
    for (const auto& c : cases) {
        auto item = Item(c.kind, c.provider, tips);
        item->load();
        EXPECT_TRUE(c.isExpected(item->Config().get())) << item->ProviderName().toStdString();
        EXPECT_FALSE(item->IsCompleted()) << item->ProviderName().toStdString();
        // The address is kept to compare identity after the second load. For the Windows provider,
        // which gets no record, both sides are null.
        const auto* first = item->Config().get();
        item->load();
        EXPECT_EQ(item->Config().get(), first) << "a second load keeps the record";
    }

    auto kept = Chat(ChatProviderType::Qwen, tips);
    auto record = std::make_shared<rz::ai::QwenChatConfig>();
    record->Key = "stored";
    kept->SetConfig(record);
    // load() keeps a record that was set earlier and also checks it: the item is complete here
    // without a call to CheckCurrentConfig().
    kept->load();
    EXPECT_EQ(kept->Config(), record);
    EXPECT_TRUE(kept->IsCompleted());
    EXPECT_EQ(kept->Field("Key")->Text(), "stored");
}

TEST(AIServiceEditor, EditsAreStoredAsTypedAndRecheckWhereTheyMatter) {
    test::TipLog tips;
    auto item = Chat(ChatProviderType::Mistral, tips);
    item->load();
    auto& record = dynamic_cast<rz::ai::MistralChatConfig&>(*item->Config());
    // The spaces are deliberate: the text is stored exactly as typed, without trimming.
    item->Field("Key")->edit(QStringLiteral(" key "));
    EXPECT_EQ(record.Key, " key ");
    EXPECT_TRUE(item->IsCompleted());
    item->Field("UseCodestral")->edit(true);
    EXPECT_TRUE(record.UseCodestral);
    EXPECT_FALSE(item->IsCompleted()) << "Codestral needs its own key";
    item->Field("CodestralKey")->edit(QStringLiteral("code"));
    EXPECT_TRUE(item->IsCompleted());
    // Switching back makes the ordinary key count again. Once that is emptied, the Codestral key
    // still in the record does not complete the service.
    item->Field("UseCodestral")->edit(false);
    item->Field("Key")->edit(QString());
    EXPECT_FALSE(item->IsCompleted());

    auto openAI = Chat(ChatProviderType::OpenAI, tips);
    openAI->load();
    auto& openRecord = dynamic_cast<rz::ai::OpenAIChatConfig&>(*openAI->Config());
    // Writing to the record directly triggers no check, so the item still reports incomplete. That
    // makes it visible which edits re-check: Organization leaves the old result, Endpoint brings
    // it up to date.
    openRecord.Key = "set behind the editor's back";
    openAI->Field("Organization")->edit(QStringLiteral("org"));
    EXPECT_EQ(openRecord.Organization, "org");
    EXPECT_FALSE(openAI->IsCompleted()) << "the organization takes no part in completeness";
    openAI->Field("Endpoint")->edit(QStringLiteral("https://api.example"));
    EXPECT_TRUE(openAI->IsCompleted());
}

TEST(AIServiceEditor, ASwitchBeforeLoadingNeverReachesTheRecord) {
    test::TipLog tips;
    auto item = Chat(ChatProviderType::Onnx, tips);
    auto record = std::make_shared<rz::ai::OnnxChatConfig>();
    item->SetConfig(record);
    // The item already has a record, yet the edit is dropped, because the fields are not connected
    // to it until load() has run.
    item->Field("UseCuda")->edit(true);
    EXPECT_FALSE(record->UseCuda);
    item->load();
    item->Field("UseCuda")->edit(true);
    EXPECT_TRUE(record->UseCuda);
    EXPECT_FALSE(item->IsCompleted()) << "without a custom model";
}

TEST(AIServiceEditor, TextsCarryTheServicesName) {
    rz::app::test::SettingsFixture texts;  // the string tables
    test::TipLog tips;
    auto baidu = Item(ServiceKind::Translate, int(rz::ai::TranslateProviderType::Baidu), tips);
    baidu->SetName("My Baidu");
    baidu->load();
    EXPECT_TRUE(baidu->Fields().front()->Description().contains("My Baidu"));
    auto ali = Item(ServiceKind::Translate, int(rz::ai::TranslateProviderType::Ali), tips);
    ali->load();
    EXPECT_TRUE(ali->Fields().front()->Description().isEmpty());
}

// Each editor sets only its own texts on its first card: the key's description and placeholder carry the
// service's name where the provider sets them, and nothing else is set.
TEST(AIServiceEditor, FirstCardTextsAreTheProvidersOwn) {
    rz::app::test::SettingsFixture texts;  // the string tables
    test::TipLog tips;
    using rz::ai::TranslateProviderType;
    // The two flags say whether the first card's description and placeholder are expected to carry
    // the service's name.
    struct Case {
        ServiceKind kind;
        int provider;
        bool description;
        bool placeholder;
    } cases[] = {
        {ServiceKind::Translate, int(TranslateProviderType::Baidu), true, false},
        {ServiceKind::Translate, int(TranslateProviderType::Youdao), true, false},
        {ServiceKind::Translate, int(TranslateProviderType::Tencent), false, false},
        {ServiceKind::Draw, int(DrawProviderType::Hunyuan), false, false},
        {ServiceKind::Draw, int(DrawProviderType::Spark), true, true},
        {ServiceKind::Draw, int(DrawProviderType::AzureOpenAI), false, false},
        {ServiceKind::Chat, int(ChatProviderType::DeepSeek), true, true},
    };
    for (const auto& c : cases) {
        auto item = Item(c.kind, c.provider, tips);
        SCOPED_TRACE(item->ProviderName().toStdString());
        item->SetName("Service Z");
        item->load();
        auto* first = item->Fields().front();
        EXPECT_EQ(first->Description().contains("Service Z"), c.description);
        // Together with the line above, this allows two outcomes only: a text that contains the
        // service's name, or no text. A description without the name would fail.
        EXPECT_EQ(first->Description().isEmpty(), !c.description);
        EXPECT_EQ(first->Placeholder().contains("Service Z"), c.placeholder);
        EXPECT_EQ(first->Placeholder().isEmpty(), !c.placeholder);
        for (auto* other : item->Fields().mid(1)) EXPECT_TRUE(other->Description().isEmpty());
    }
    // Hunyuan still describes its predefined models with the service's name.
    auto hunyuan = Item(ServiceKind::Draw, int(DrawProviderType::Hunyuan), tips);
    hunyuan->SetName("Service Z");
    // The item is not loaded here; the description needs only the name.
    EXPECT_TRUE(hunyuan->PredefinedDescription().contains("Service Z"));
}

TEST(AIServiceEditor, TheCudaSwitchShowsOnlyWhereTheHostOffersIt) {
    test::TipLog tips;
    auto onnx = Chat(ChatProviderType::Onnx, tips);
    auto* cuda = onnx->Field("UseCuda");
    ASSERT_NE(cuda, nullptr);
    EXPECT_FALSE(onnx->ShowCudaOption());
    EXPECT_FALSE(cuda->IsShown());
    // The spy counts real changes: showing the option twice raises the signal once.
    QSignalSpy shown(cuda, &AIFieldViewModel::isShownChanged);
    onnx->SetShowCudaOption(true);
    EXPECT_TRUE(cuda->IsShown());
    EXPECT_EQ(shown.count(), 1);
    onnx->SetShowCudaOption(true);
    EXPECT_EQ(shown.count(), 1);
    onnx->SetShowCudaOption(false);
    EXPECT_FALSE(cuda->IsShown());

    // The key card of a local server stays hidden; every other card shows.
    auto ollama = Chat(ChatProviderType::Ollama, tips);
    // The key is hidden but not missing: load() gives Ollama's record a key that counts as
    // present, so the user is not kept from completing a service by a card that is not shown.
    EXPECT_FALSE(ollama->Field("Key")->IsShown());
    EXPECT_TRUE(ollama->Field("Endpoint")->IsShown());
    auto mistral = Chat(ChatProviderType::Mistral, tips);
    for (auto* field : mistral->Fields()) EXPECT_TRUE(field->IsShown()) << field->Member().toStdString();
}

TEST(AIServiceEditor, PredefinedCardFollowsTheProvider) {
    test::TipLog tips;
    struct Case {
        ChatProviderType provider;
        bool visibleWhenShown;
    } cases[] = {{ChatProviderType::DeepSeek, true}, {ChatProviderType::Doubao, false},
                 {ChatProviderType::Ollama, false},  {ChatProviderType::AzureAI, false},
                 {ChatProviderType::AzureOpenAI, false}};
    for (const auto& c : cases) {
        auto item = Chat(c.provider, tips);
        EXPECT_FALSE(item->IsPredefinedCardVisible());
        // The card needs two things: the host makes the server models visible, and the provider
        // has such a card. It is hidden by default for every provider in the table, and for four
        // of the five it stays hidden.
        item->SetServerModelVisible(true);
        EXPECT_EQ(item->IsPredefinedCardVisible(), c.visibleWhenShown) << item->ProviderName().toStdString();
    }
    auto windows = Chat(ChatProviderType::Windows, tips);
    // An unavailable provider gives a reason in place of fields, which matches its null record
    // after load().
    EXPECT_FALSE(windows->UnavailableReason().isEmpty());
    EXPECT_TRUE(windows->Fields().isEmpty());
}

}  // namespace
}  // namespace rz::app::ai
