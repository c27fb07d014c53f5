/*
 * Builds one table of ProviderSpec values for each service kind, which the editors read instead of
 * knowing the record classes. Entry binds a record class to its provider through closures that
 * create, look into, write and read such a record; WithModels and direct assignments then set the
 * flags for cards and texts. ProviderSpecs builds the four tables together on its first call, and
 * FindProvider hands out pointers into them. KeyOf stands apart from the tables and reaches a
 * record's key through the base class of its kind.
 */
#include "app/settings/ai/AIProviders.h"

#include <map>

#include "ai-settings/ProviderTypes.h"
#include "core/EnumNames.h"
#include "core/json/Json.h"

namespace rz::app::ai {
namespace {

using namespace rz::ai;
using S = StringNames;

// The member name "Key" is special: the field items reach it through KeyOf, other names through
// the spec's Member function. A different label changes only what the user reads, not where the
// text is stored.
FieldSpec Key(S label = S::AIKey) { return {"Key", label, FieldKind::Password}; }
FieldSpec Password(std::string member, S label) { return {std::move(member), label, FieldKind::Password}; }
// Pass false for rechecks when the member plays no part in completeness, as with Organization: an
// edit is then stored and reported without a new check.
FieldSpec Plain(std::string member, S label, bool rechecks = true) {
    return {std::move(member), label, FieldKind::Text, rechecks};
}

// C is the record class and E the kind's own provider enumeration. The closures capture nothing,
// because C is fixed when the template is instantiated, so a spec can be copied or moved freely
// and its functions still work.
template <class C, class E>
ProviderSpec Entry(ServiceKind kind, E provider, std::vector<FieldSpec> fields) {
    ProviderSpec spec;
    spec.Kind = kind;
    spec.Provider = static_cast<int>(provider);
    spec.Name = std::string(core::EnumName(provider));
    spec.Identifier = std::string(ProviderIdentifier(provider).value_or(""));
    spec.Create = [] { return std::make_shared<C>(); };
    spec.Member = [](ConfigBase& config, std::string_view member) -> std::optional<MemberRef> {
        // The cast has to come first: the pointers found below are only meaningful inside a C, so
        // a record of another class yields nothing instead of a wrong address.
        auto* own = dynamic_cast<C*>(&config);
        if (!own) return std::nullopt;
        std::optional<MemberRef> found;
        json::VisitFields(*own, [&](const json::Field& f, void* p) {
            // The pointer leads into the record itself, so a write through it changes the record,
            // and it must not be kept longer than the record lives. The type tag travels with it
            // because the void pointer alone does not say what to cast to.
            if (f.name == member) found = MemberRef{p, f.type};
        });
        return found;
    };
    // Unlike Member, this casts a reference: a record of another class throws std::bad_cast, so
    // pass only records of this provider.
    spec.Write = [](const ConfigBase& config) { return json::Write(dynamic_cast<const C&>(config)); };
    spec.Read = [](std::string_view text) -> std::shared_ptr<ConfigBase> {
        return std::make_shared<C>(json::Read<C>(text));
    };
    spec.Fields = std::move(fields);
    return spec;
}

// A provider with no record: shown, but nothing to enter.
template <class E>
ProviderSpec Unavailable(ServiceKind kind, E provider, S reason) {
    ProviderSpec spec;
    spec.Kind = kind;
    spec.Provider = static_cast<int>(provider);
    spec.Name = std::string(core::EnumName(provider));
    spec.Identifier = std::string(ProviderIdentifier(provider).value_or(""));
    // Create, Member, Write and Read stay empty here, and calling an empty std::function throws.
    // Test Create before use, as load() does; with no Fields there is no field item that would
    // call Member.
    spec.Unavailable = reason;
    spec.SetsTexts = false;
    return spec;
}

// Takes a finished spec and returns it with the model flags set. With (true, false, false) the
// predefined card is shown at all times and there are no custom models; leaving out the last
// argument ties the card to the item's server model flag. A spec that never passes through here
// has neither list.
ProviderSpec WithModels(ProviderSpec spec, bool predefined, bool custom, bool followsVisible = true) {
    spec.HasPredefinedModels = predefined;
    spec.PredefinedFollowsVisible = followsVisible;
    spec.HasCustomModels = custom;
    return spec;
}

// The common chat case: a key as the only input, with both predefined and custom models.
template <class C>
ProviderSpec BasicChat(ChatProviderType provider) {
    auto spec = WithModels(Entry<C>(ServiceKind::Chat, provider, {Key()}), true, true);
    // A Doubao record is complete only with a custom model: its predefined list is not offered.
    spec.PredefinedCardHidden = provider == ChatProviderType::Doubao;
    return spec;
}

// The order of the push_back calls is the order of the table, so a new provider belongs at its
// enumeration position.
std::vector<ProviderSpec> ChatSpecs() {
    using P = ChatProviderType;
    const auto endpoint = Plain("Endpoint", S::AIEndpoint);
    std::vector<ProviderSpec> specs;
    specs.push_back(WithModels(
        Entry<OpenAIChatConfig>(ServiceKind::Chat, P::OpenAI,
                                {Key(), endpoint, Plain("Organization", S::AIOrganization, false)}),
        true, true));
    auto azureOpenAI = WithModels(Entry<AzureOpenAIChatConfig>(ServiceKind::Chat, P::AzureOpenAI, {Key(), endpoint}),
                                  false, true);
    // Keeps load() from setting a description and placeholder on the key field.
    azureOpenAI.SetsTexts = false;
    specs.push_back(azureOpenAI);
    auto azureAI = WithModels(Entry<AzureAIChatConfig>(ServiceKind::Chat, P::AzureAI, {Key(), endpoint}), true, true);
    // HasPredefinedModels stays true, but the card is hidden whatever the server model flag says.
    azureAI.PredefinedCardHidden = true;
    azureAI.LogoHeight = 25;
    specs.push_back(azureAI);
    specs.push_back(WithModels(Entry<GeminiChatConfig>(ServiceKind::Chat, P::Gemini, {Key(), endpoint}), true, true));
    auto anthropic =
        WithModels(Entry<AnthropicChatConfig>(ServiceKind::Chat, P::Anthropic, {Key(), endpoint}), true, true);
    anthropic.LogoHeight = 16;
    specs.push_back(anthropic);
    specs.push_back(BasicChat<MoonshotChatConfig>(P::Moonshot));
    specs.push_back(BasicChat<ZhiPuChatConfig>(P::ZhiPu));
    specs.push_back(BasicChat<LingYiChatConfig>(P::LingYi));
    specs.push_back(BasicChat<DeepSeekChatConfig>(P::DeepSeek));
    specs.push_back(BasicChat<QwenChatConfig>(P::Qwen));
    specs.push_back(WithModels(
        Entry<ErnieChatConfig>(ServiceKind::Chat, P::Ernie, {Key(), Password("Secret", S::AISecret)}), true, true));
    specs.push_back(BasicChat<HunyuanChatConfig>(P::Hunyuan));
    specs.push_back(BasicChat<DoubaoChatConfig>(P::Doubao));
    specs.push_back(BasicChat<SparkChatConfig>(P::Spark));
    specs.push_back(BasicChat<OpenRouterChatConfig>(P::OpenRouter));
    specs.push_back(BasicChat<TogetherAIChatConfig>(P::TogetherAI));
    specs.push_back(BasicChat<GroqChatConfig>(P::Groq));
    specs.push_back(BasicChat<PerplexityChatConfig>(P::Perplexity));
    specs.push_back(WithModels(Entry<MistralChatConfig>(ServiceKind::Chat, P::Mistral,
                                                        {Key(), {"UseCodestral", S::AIUseCodestral, FieldKind::Switch},
                                                         Password("CodestralKey", S::AICodestralKey)}),
                               true, true));
    specs.push_back(BasicChat<SiliconFlowChatConfig>(P::SiliconFlow));
    auto ollama = WithModels(Entry<OllamaChatConfig>(ServiceKind::Chat, P::Ollama, {Key(), endpoint}), true, true);
    // Replaces the closure from Entry so that a new record starts with an address and a key.
    // load() calls Create only when the item has no record, so stored values are not overwritten
    // by these presets.
    ollama.Create = [] {
        auto config = std::make_shared<OllamaChatConfig>();
        config->Endpoint = std::string(OllamaEndpoint);
        config->Key = std::string(LocalKeyPlaceholder);
        return config;
    };
    // The key field still exists and still loads its value; it only reports itself as not shown,
    // so the preset key does not appear as something to fill in.
    ollama.KeyCardHidden = true;
    ollama.PredefinedCardHidden = true;
    specs.push_back(ollama);
    specs.push_back(BasicChat<XAIChatConfig>(P::XAI));
    auto onnx = WithModels(Entry<OnnxChatConfig>(ServiceKind::Chat, P::Onnx,
                                                 {{"UseCuda", S::AIUseCuda, FieldKind::Switch, false, true}}),
                           false, true);
    onnx.Create = [] {
        auto config = std::make_shared<OnnxChatConfig>();
        config->Key = std::string(LocalKeyPlaceholder);
        return config;
    };
    onnx.UseFolderAsModelId = true;
    // load() gives the key texts to the first field, which here is the UseCuda switch, so they
    // have to stay off.
    onnx.SetsTexts = false;
    specs.push_back(onnx);
    specs.push_back(Unavailable(ServiceKind::Chat, P::Windows, S::AIWindowsModelUnavailable));
    return specs;
}

// The model providers here pass false for followsVisible, so their predefined card does not wait
// for the server model flag, and none of them takes custom models.
std::vector<ProviderSpec> AudioSpecs() {
    using P = AudioProviderType;
    const auto endpoint = Plain("Endpoint", S::AIEndpoint);
    std::vector<ProviderSpec> specs;
    specs.push_back(WithModels(
        Entry<OpenAIAudioConfig>(ServiceKind::Audio, P::OpenAI,
                                 {Key(), endpoint, Plain("Organization", S::AIOrganization, false)}),
        true, false, false));
    auto azureOpenAI = WithModels(
        Entry<AzureOpenAIAudioConfig>(ServiceKind::Audio, P::AzureOpenAI, {Key(), endpoint}), true, false, false);
    azureOpenAI.SetsTexts = false;
    specs.push_back(azureOpenAI);
    specs.push_back(Entry<AzureAudioConfig>(ServiceKind::Audio, P::Azure, {Key(), Plain("Region", S::AIRegion)}));
    specs.push_back(Unavailable(ServiceKind::Audio, P::Windows, S::AIWindowsVoiceUnavailable));
    specs.push_back(Entry<VolcanoAudioConfig>(ServiceKind::Audio, P::Volcano, {Key(), Plain("AppId", S::AIAppId)}));
    // The stored member is still Key; only its label says secret key. It comes first, with
    // SecretId as a second password.
    specs.push_back(Entry<TencentAudioConfig>(ServiceKind::Audio, P::Tencent,
                                              {Key(S::AISecretKey), Password("SecretId", S::AISecretId)}));
    // Relies on the numeric order of AudioProviderType: a provider whose value lies above
    // AzureOpenAI loses its key texts. The comparison is strict, which is why AzureOpenAI is
    // switched off by itself above.
    for (auto& spec : specs)
        if (spec.Provider > static_cast<int>(P::AzureOpenAI)) spec.SetsTexts = false;
    return specs;
}

// No entry goes through WithModels, so translators have neither a predefined nor a custom model
// card.
std::vector<ProviderSpec> TranslateSpecs() {
    using P = TranslateProviderType;
    std::vector<ProviderSpec> specs;
    specs.push_back(
        Entry<AliTranslateConfig>(ServiceKind::Translate, P::Ali, {Key(), Password("Secret", S::AISecret)}));
    specs.push_back(Entry<BaiduTranslateConfig>(ServiceKind::Translate, P::Baidu, {Key(), Plain("AppId", S::AIAppId)}));
    specs.push_back(
        Entry<YoudaoTranslateConfig>(ServiceKind::Translate, P::Youdao, {Key(), Plain("AppId", S::AIAppId)}));
    specs.push_back(
        Entry<AzureTranslateConfig>(ServiceKind::Translate, P::Azure, {Key(), Plain("Region", S::AIRegion)}));
    specs.push_back(
        Entry<VolcanoTranslateConfig>(ServiceKind::Translate, P::Volcano, {Key(), Password("KeyId", S::AIKeyId)}));
    specs.push_back(
        Entry<TencentTranslateConfig>(ServiceKind::Translate, P::Tencent, {Key(), Password("SecretId", S::AISecretId)}));
    // Only Baidu and Youdao describe the key with the service's name; no translator sets a placeholder.
    for (auto& spec : specs) {
        spec.SetsTexts = spec.Provider == int(P::Baidu) || spec.Provider == int(P::Youdao);
        spec.SetsKeyPlaceholder = false;
    }
    return specs;
}

// Ernie, Hunyuan and Spark leave followsVisible at its default, so their predefined card appears
// only with the server model flag; the others pass false and show it regardless.
std::vector<ProviderSpec> DrawSpecs() {
    using P = DrawProviderType;
    const auto endpoint = Plain("Endpoint", S::AIEndpoint);
    std::vector<ProviderSpec> specs;
    specs.push_back(WithModels(
        Entry<OpenAIDrawConfig>(ServiceKind::Draw, P::OpenAI,
                                {Key(), endpoint, Plain("Organization", S::AIOrganization, false)}),
        true, true, false));
    auto azureOpenAI = WithModels(Entry<AzureOpenAIDrawConfig>(ServiceKind::Draw, P::AzureOpenAI, {Key(), endpoint}),
                                  true, true, false);
    azureOpenAI.SetsTexts = false;
    specs.push_back(azureOpenAI);
    specs.push_back(WithModels(
        Entry<ErnieDrawConfig>(ServiceKind::Draw, P::Ernie, {Key(), Password("Secret", S::AISecret)}), true, false));
    // Hunyuan's first card is the secret id: only the predefined models' description is set.
    auto hunyuan = WithModels(Entry<HunyuanDrawConfig>(ServiceKind::Draw, P::Hunyuan,
                                                       {Password("SecretId", S::AISecretId), Key(S::AISecretKey)}),
                              true, false);
    hunyuan.SetsTexts = false;
    specs.push_back(hunyuan);
    specs.push_back(WithModels(Entry<SparkDrawConfig>(ServiceKind::Draw, P::Spark,
                                                      {Key(), Password("Secret", S::AISecret), Plain("AppId", S::AIAppId)}),
                               true, false));
    specs.push_back(WithModels(Entry<XAIDrawConfig>(ServiceKind::Draw, P::XAI, {Key()}), true, true, false));
    specs.push_back(WithModels(Entry<ZhiPuDrawConfig>(ServiceKind::Draw, P::ZhiPu, {Key()}), true, true, false));
    return specs;
}

}  // namespace

// The static map is filled once, on the first call for whichever kind, and is const afterwards, so
// returned references and pointers into it stay valid while the program runs. A kind without an
// entry makes at() throw std::out_of_range.
const std::vector<ProviderSpec>& ProviderSpecs(ServiceKind kind) {
    static const std::map<ServiceKind, std::vector<ProviderSpec>> specs{{ServiceKind::Chat, ChatSpecs()},
                                                                        {ServiceKind::Audio, AudioSpecs()},
                                                                        {ServiceKind::Translate, TranslateSpecs()},
                                                                        {ServiceKind::Draw, DrawSpecs()}};
    return specs.at(kind);
}

// A provider number means something only together with its kind, since each kind counts its own
// enumeration. An unknown number gives null, which the caller has to test.
const ProviderSpec* FindProvider(ServiceKind kind, int provider) {
    for (const auto& spec : ProviderSpecs(kind))
        if (spec.Provider == provider) return &spec;
    return nullptr;
}

// Each kind has its own base class that declares Key, so the kind picks the cast. The result
// points into the record, which must outlive its use.
json::Text* KeyOf(ServiceKind kind, ConfigBase& config) {
    switch (kind) {
    case ServiceKind::Chat:
        if (auto* c = dynamic_cast<ChatClientConfigBase*>(&config)) return &c->Key;
        break;
    case ServiceKind::Audio:
        if (auto* c = dynamic_cast<AudioClientConfigBase*>(&config)) return &c->Key;
        break;
    case ServiceKind::Translate:
        if (auto* c = dynamic_cast<TranslateClientConfigBase*>(&config)) return &c->Key;
        break;
    case ServiceKind::Draw:
        if (auto* c = dynamic_cast<DrawClientConfigBase*>(&config)) return &c->Key;
        break;
    }
    return nullptr;
}

}  // namespace rz::app::ai
