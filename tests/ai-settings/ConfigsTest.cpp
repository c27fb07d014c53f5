/*
 * Checks which members make each provider configuration complete, that credentials stay out of its
 * text form, and how model records compare and name themselves. The configuration types share no
 * test code of their own: Case wraps each type in a ConfigCase of plain functions, and Fill sets
 * its members through the JSON field list. The first two tests then run over the table in
 * AllConfigs, so a new provider needs only a row there. The remaining tests build their objects by
 * hand for rules the table cannot express.
 */
#include "ai-settings/Configs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <unordered_set>

#include "core/json/Json.h"

namespace rz::ai {
namespace {

using ChatModels = std::optional<std::vector<std::shared_ptr<ChatModel>>>;
using DrawModels = std::optional<std::vector<std::shared_ptr<DrawModel>>>;

// How a member is left out when a filled configuration loses it.
enum class Gap { Absent, Empty };

// Every text member set to text(name) and every model list holding one model, except one member.
template <class C>
void Fill(C& config, std::string_view except, Gap gap, const std::function<std::string(std::string_view)>& text) {
    // The field's type tag tells what the untyped pointer points to, so each cast must stay under
    // its own tag check. Fields of other types, such as flags, keep their defaults.
    json::VisitFields(config, [&](const json::Field& f, void* p) {
        bool skip = f.name == except;
        if (f.type == &json::TypeTag<json::Text>) {
            auto& t = *static_cast<json::Text*>(p);
            // With Gap::Absent the skipped member is left as the constructor made it; only
            // Gap::Empty writes to it.
            if (!skip) t = text(f.name);
            else if (gap == Gap::Empty) t = "";
        } else if (f.type == &json::TypeTag<ChatModels>) {
            auto& list = *static_cast<ChatModels*>(p);
            if (!skip) list.emplace({std::make_shared<ChatModel>()});
            else if (gap == Gap::Empty) list.emplace();
        } else if (f.type == &json::TypeTag<DrawModels>) {
            auto& list = *static_cast<DrawModels*>(p);
            if (!skip) list.emplace({std::make_shared<DrawModel>()});
            else if (gap == Gap::Empty) list.emplace();
        }
    });
}

// One configuration type with its type erased, so that types without a common template can sit in
// one vector and go through the same loops.
struct ConfigCase {
    std::string name;
    std::set<std::string> required;
    std::vector<std::string> members;  // text and model-list members
    // Whether a configuration with everything but the named member is valid; an empty name matches
    // no field and so leaves nothing out.
    std::function<bool(std::string_view except, Gap)> validWithout;
    std::function<bool()> validWhenNew;
    std::function<std::string(std::function<std::string(std::string_view)>)> filledText;
};

template <class C>
ConfigCase Case(std::set<std::string> required) {
    ConfigCase c;
    c.name = std::string(json::RecordInfoOf<C>().Name);
    c.required = std::move(required);
    // Flags are left out because they have no absent or empty state to test. The names come from
    // the JSON record, so a newly added text member is tested without a change here, and counts as
    // optional until it is listed as required.
    for (const auto& f : json::RecordInfoOf<C>().Fields)
        if (f.type != &json::TypeTag<bool>) c.members.emplace_back(f.name);
    c.validWithout = [](std::string_view except, Gap gap) {
        C config;
        // A single space is the shortest text that is not empty yet looks blank, so a check that
        // trimmed its input would fail the test.
        Fill(config, except, gap, [](std::string_view) { return " "; });
        // Asks through the base class, as code that holds a configuration of unknown provider
        // would.
        const ConfigBase& base = config;
        return base.IsValid();
    };
    c.validWhenNew = [] { return C{}.IsValid(); };
    c.filledText = [](std::function<std::string(std::string_view)> text) {
        C config;
        Fill(config, "", Gap::Absent, text);
        return json::ToText(config);
    };
    return c;
}

// Each row names the members without which the configuration is incomplete. The list must be
// exact: a name too few fails the test as surely as a name too many.
std::vector<ConfigCase> AllConfigs() {
    return {
        Case<OpenAIChatConfig>({"Key"}),
        Case<AzureOpenAIChatConfig>({"Key", "Endpoint", "CustomModels"}),
        Case<AzureAIChatConfig>({"Key", "Endpoint"}),
        Case<GeminiChatConfig>({"Key"}),
        Case<AnthropicChatConfig>({"Key"}),
        Case<MoonshotChatConfig>({"Key"}),
        Case<ZhiPuChatConfig>({"Key"}),
        Case<LingYiChatConfig>({"Key"}),
        Case<DeepSeekChatConfig>({"Key"}),
        Case<QwenChatConfig>({"Key"}),
        Case<ErnieChatConfig>({"Key", "Secret"}),
        Case<HunyuanChatConfig>({"Key"}),
        Case<DoubaoChatConfig>({"Key", "CustomModels"}),
        Case<SparkChatConfig>({"Key"}),
        Case<OpenRouterChatConfig>({"Key"}),
        Case<TogetherAIChatConfig>({"Key"}),
        Case<GroqChatConfig>({"Key"}),
        Case<PerplexityChatConfig>({"Key"}),
        Case<MistralChatConfig>({"Key"}),
        Case<SiliconFlowChatConfig>({"Key"}),
        Case<OllamaChatConfig>({"Endpoint", "CustomModels"}),
        Case<XAIChatConfig>({"Key"}),
        Case<OnnxChatConfig>({"CustomModels"}),
        Case<OpenAIAudioConfig>({"Key"}),
        Case<AzureOpenAIAudioConfig>({"Key", "Endpoint"}),
        Case<AzureAudioConfig>({"Key", "Region"}),
        Case<VolcanoAudioConfig>({"Key", "AppId"}),
        Case<TencentAudioConfig>({"Key", "SecretId"}),
        Case<OpenAIDrawConfig>({"Key"}),
        Case<AzureOpenAIDrawConfig>({"Key", "Endpoint"}),
        Case<ErnieDrawConfig>({"Key", "Secret"}),
        Case<HunyuanDrawConfig>({"Key", "SecretId"}),
        Case<SparkDrawConfig>({"Key", "Secret", "AppId"}),
        Case<XAIDrawConfig>({"Key"}),
        Case<ZhiPuDrawConfig>({"Key"}),
        Case<AliTranslateConfig>({"Key", "Secret"}),
        Case<BaiduTranslateConfig>({"Key", "AppId"}),
        Case<YoudaoTranslateConfig>({"Key", "AppId"}),
        Case<AzureTranslateConfig>({"Key", "Region"}),
        Case<VolcanoTranslateConfig>({"Key", "KeyId"}),
        Case<TencentTranslateConfig>({"Key", "SecretId"}),
    };
}

// Takes away one member at a time, in both ways. For AzureOpenAIChatConfig, dropping Key, Endpoint
// or CustomModels must give an invalid result in all six cases, while dropping any other member
// must leave it valid. Combinations of missing members are not tried.
TEST(ProviderConfigs, ValidExactlyWhenEveryRequiredMemberIsPresent) {
    for (const auto& c : AllConfigs()) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.validWhenNew()) << "a new configuration is never complete";
        EXPECT_TRUE(c.validWithout("", Gap::Absent)) << "single-space texts count as present";
        // Catches a required name that is no member of the type; the loop below goes over the
        // members and would never come across it. A failure here ends the whole test, not just
        // this configuration.
        for (const auto& required : c.required)
            ASSERT_TRUE(std::ranges::find(c.members, required) != c.members.end()) << required;
        for (const auto& member : c.members) {
            bool needed = c.required.contains(member);
            for (Gap gap : {Gap::Absent, Gap::Empty})
                EXPECT_EQ(c.validWithout(member, gap), !needed)
                    << member << (gap == Gap::Absent ? " absent" : " empty");
        }
    }
}

// Gives each text member a value made from its own name, so that a leak in the text form can be
// traced to its member. Names outside the credentials set must appear in full, which also catches
// masking too much.
TEST(ProviderConfigs, TextFormMasksEveryCredential) {
    // A new kind of secret member must be added here, or the test will demand that its value be
    // shown.
    const std::unordered_set<std::string> credentials{"Key", "Secret", "SecretId", "KeyId", "CodestralKey"};
    for (const auto& c : AllConfigs()) {
        SCOPED_TRACE(c.name);
        std::string text = c.filledText([](std::string_view name) { return "value-of-" + std::string(name); });
        for (const auto& member : c.members) {
            // Holds models, not text, so Fill never puts a "value-of-" string into it.
            if (member == "CustomModels") continue;
            if (credentials.contains(member))
                EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("value-of-" + member)));
            else
                EXPECT_THAT(text, ::testing::HasSubstr("value-of-" + member));
        }
    }
}

// The table above leaves UseCodestral at its default, so the switch between the two keys is tested
// here.
TEST(ProviderConfigs, MistralConsultsOnlyTheKeyInUse) {
    struct Row {
        json::Text key, codestralKey;
        bool useCodestral, valid;
    };
    // The second row is invalid although Key is set, because the Codestral key in use is empty;
    // the fourth is valid with no Key at all. The last shows again that a single space counts as
    // present.
    const Row rows[] = {
        {"k", std::nullopt, false, true},  {"k", "", true, false},          {"k", std::nullopt, true, false},
        {std::nullopt, "c", true, true},   {std::nullopt, "c", false, false}, {"", "c", false, false},
        {" ", std::nullopt, false, true},
    };
    for (const auto& r : rows) {
        MistralChatConfig config;
        config.Key = r.key;
        config.CodestralKey = r.codestralKey;
        config.UseCodestral = r.useCodestral;
        EXPECT_EQ(config.IsValid(), r.valid) << r.key.value_or("<absent>") << " / " << r.codestralKey.value_or("<absent>")
                                             << " / " << r.useCodestral;
    }
}

// The list holds shared pointers, so an editor that keeps one changes the model inside the
// configuration without putting it back.
TEST(ProviderConfigs, CustomModelsAreSharedWithTheirEditors) {
    AzureOpenAIChatConfig config;
    config.Key = "k";
    config.Endpoint = "https://example.invalid";
    // Creates a list with no models in it, which counts as missing just as an absent list does.
    config.CustomModels.emplace();
    EXPECT_FALSE(config.IsValid());
    auto model = std::make_shared<ChatModel>();
    config.CustomModels->push_back(model);
    // The same object turns valid once the list has a model, so validity must follow the current
    // members and not an earlier answer.
    EXPECT_TRUE(config.IsValid());
    model->Name = "renamed";
    EXPECT_EQ(config.CustomModels->front()->Name, "renamed");
}

// The id alone decides equality: a and b differ in name yet are equal, while a and c share a name
// and are not. Equal records must also hash alike, or unordered containers would keep both.
TEST(ModelRecords, AudioAndDrawModelsAreIdentifiedByTheirId) {
    AudioModel a{"tts-1", "First"}, b{"tts-1", "Second"}, c{"tts-2", "First"}, none{}, none2{std::nullopt, "x"};
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<AudioModel>{}(a), std::hash<AudioModel>{}(b));
    EXPECT_NE(a, c);
    // Two absent ids are equal, even though only the second record has a name.
    EXPECT_EQ(none, none2);
    EXPECT_NE(none, (AudioModel{"", std::nullopt})) << "an empty id is not an absent one";

    // Differs in both name and sizes, so neither may enter into the comparison or the hash.
    DrawModel d{"dall-e", "One", {{512, 512}}}, e{"dall-e", "Two", {}};
    EXPECT_EQ(d, e);
    EXPECT_EQ(std::hash<DrawModel>{}(d), std::hash<DrawModel>{}(e));
    EXPECT_NE(d, (DrawModel{"Dall-E", "One", {}})) << "ids compare by exact characters";
}

// The id steps in only when the name is absent. With neither, the result is absent too and not an
// empty text.
TEST(ModelRecords, DisplayTextIsTheNameElseTheId) {
    EXPECT_EQ((DrawModel{"id", "name", {}}).DisplayText(), "name");
    EXPECT_EQ((DrawModel{"id", std::nullopt, {}}).DisplayText(), "id");
    EXPECT_EQ((DrawModel{}).DisplayText(), std::nullopt);
    EXPECT_EQ((AudioModel{"id", ""}).DisplayText(), "") << "an empty name is still a name";
    EXPECT_EQ((AudioModel{"id", std::nullopt}).DisplayText(), "id");
}

TEST(ModelRecords, DrawSizesCompareByBothDimensions) {
    EXPECT_EQ((DrawSize{512, 512}), (DrawSize{512, 512}));
    EXPECT_NE((DrawSize{512, 512}), (DrawSize{512, 768}));
    EXPECT_NE((DrawSize{512, 768}), (DrawSize{768, 512}));
    // Swapped sides must not collide here: a hash that merely added them would give 1280 for both
    // sizes.
    EXPECT_NE(std::hash<DrawSize>{}({512, 768}), std::hash<DrawSize>{}({768, 512}));
}

}  // namespace
}  // namespace rz::ai
