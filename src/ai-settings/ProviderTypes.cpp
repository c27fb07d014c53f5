#include "ai-settings/ProviderTypes.h"

#include <span>
#include <string>

#include "core/Text.h"
#include "core/json/JsonError.h"
#include "core/json/Reader.h"
#include "core/json/Writer.h"

namespace rz::ai {
namespace {

// One accepted spelling; the first spelling of each member is the one written.
template <class E>
struct Spelling {
    E member;
    std::string_view text;
};

constexpr Spelling<ChatProviderType> kChat[] = {
    {ChatProviderType::OpenAI, "openai"},
    {ChatProviderType::AzureOpenAI, "azure_openai"},
    {ChatProviderType::AzureOpenAI, "azureopenai"},
    {ChatProviderType::AzureAI, "azure_ai"},
    {ChatProviderType::AzureAI, "azureai"},
    {ChatProviderType::Gemini, "gemini"},
    {ChatProviderType::Anthropic, "anthropic"},
    {ChatProviderType::Moonshot, "moonshot"},
    {ChatProviderType::ZhiPu, "zhipu"},
    {ChatProviderType::LingYi, "lingyi"},
    {ChatProviderType::DeepSeek, "deepseek"},
    {ChatProviderType::DeepSeek, "deep_seek"},
    {ChatProviderType::Qwen, "qwen"},
    {ChatProviderType::Ernie, "ernie"},
    {ChatProviderType::Hunyuan, "hunyuan"},
    {ChatProviderType::Doubao, "doubao"},
    {ChatProviderType::Spark, "spark"},
    {ChatProviderType::OpenRouter, "open_router"},
    {ChatProviderType::TogetherAI, "together_ai"},
    {ChatProviderType::TogetherAI, "togetherai"},
    {ChatProviderType::Groq, "groq"},
    {ChatProviderType::Perplexity, "perplexity"},
    {ChatProviderType::Mistral, "mistral"},
    {ChatProviderType::SiliconFlow, "siliconflow"},
    {ChatProviderType::SiliconFlow, "silicon_flow"},
    {ChatProviderType::Ollama, "ollama"},
    {ChatProviderType::XAI, "xai"},
    {ChatProviderType::Onnx, "onnx"},
    {ChatProviderType::Windows, "windows"},
};

constexpr Spelling<AudioProviderType> kAudio[] = {
    {AudioProviderType::OpenAI, "openai"},
    {AudioProviderType::AzureOpenAI, "azure_openai"},
    {AudioProviderType::AzureOpenAI, "azureopenai"},
    {AudioProviderType::Azure, "azure"},
    {AudioProviderType::Azure, "azure_speech"},
    {AudioProviderType::Azure, "azurespeech"},
    {AudioProviderType::Edge, "edge"},
    {AudioProviderType::Edge, "edge_speech"},
    {AudioProviderType::Edge, "edgespeech"},
    {AudioProviderType::Windows, "windows"},
    {AudioProviderType::Windows, "windows_speech"},
    {AudioProviderType::Windows, "windowsspeech"},
    {AudioProviderType::Volcano, "volcano"},
    {AudioProviderType::Tencent, "tencent"},
};

constexpr Spelling<DrawProviderType> kDraw[] = {
    {DrawProviderType::OpenAI, "openai"},   {DrawProviderType::AzureOpenAI, "azure_openai"},
    {DrawProviderType::Ernie, "ernie"},     {DrawProviderType::Hunyuan, "hunyuan"},
    {DrawProviderType::Spark, "spark"},     {DrawProviderType::XAI, "xai"},
    {DrawProviderType::ZhiPu, "zhipu"},
};

constexpr Spelling<TranslateProviderType> kTranslate[] = {
    {TranslateProviderType::Ali, "ali"},         {TranslateProviderType::Baidu, "baidu"},
    {TranslateProviderType::Youdao, "youdao"},   {TranslateProviderType::Azure, "azure"},
    {TranslateProviderType::Volcano, "volcano"}, {TranslateProviderType::Tencent, "tencent"},
    {TranslateProviderType::Google, "google"},
};

template <class E>
std::span<const Spelling<E>> SpellingsOf() {
    if constexpr (std::same_as<E, ChatProviderType>)
        return kChat;
    else if constexpr (std::same_as<E, AudioProviderType>)
        return kAudio;
    else if constexpr (std::same_as<E, DrawProviderType>)
        return kDraw;
    else
        return kTranslate;
}

template <class E>
void WriteProvider(json::Writer& w, const void* p) {
    auto id = ProviderIdentifier(*static_cast<const E*>(p));
    if (!id) throw json::JsonError("");
    w.String(*id);
}

template <class E>
void ReadProvider(json::Reader& r, void* p) {
    if (r.Peek() != json::Reader::Token::String) throw json::JsonError("", r.Offset());
    std::string scratch;
    auto member = ProviderFromIdentifier<E>(r.ReadStringRef(scratch));
    if (!member) throw json::JsonError("", r.Offset());
    *static_cast<E*>(p) = *member;
}

template <class E>
std::int64_t GetProvider(const void* p) {
    return static_cast<std::int64_t>(*static_cast<const E*>(p));
}

template <class E>
void SetProvider(void* p, std::int64_t v) {
    *static_cast<E*>(p) = static_cast<E>(static_cast<std::int32_t>(v));
}

template <class E>
bool EqualsProvider(const void* a, const void* b) {
    return GetProvider<E>(a) == GetProvider<E>(b);
}

template <class E>
std::int32_t HashProvider(const void* p) {
    return static_cast<std::int32_t>(GetProvider<E>(p));
}

template <class E>
void TextProvider(std::string& out, const void* p) {
    auto id = ProviderIdentifier(*static_cast<const E*>(p));
    out += id ? *id : std::to_string(GetProvider<E>(p));
}

template <class E>
std::string_view NameProvider(std::int64_t v) {
    return ProviderIdentifier(static_cast<E>(static_cast<std::int32_t>(v))).value_or(std::string_view{});
}

template <class E>
std::optional<std::int64_t> FromNameProvider(std::string_view text, bool) {
    auto member = ProviderFromIdentifier<E>(text);
    if (!member) return std::nullopt;
    return static_cast<std::int64_t>(*member);
}

template <class E>
constexpr json::Codec MakeConverter() {
    return json::Codec{json::Kind::Enum,       &json::TypeTag<E>, "Enum",           &WriteProvider<E>,
                       &ReadProvider<E>,       nullptr,           &EqualsProvider<E>, &HashProvider<E>,
                       &TextProvider<E>,       nullptr,           nullptr,          &NameProvider<E>,
                       &FromNameProvider<E>,   &GetProvider<E>,   &SetProvider<E>};
}

}  // namespace

template <ProviderType E>
std::optional<std::string_view> ProviderIdentifier(E provider) {
    for (const auto& s : SpellingsOf<E>())
        if (s.member == provider) return s.text;
    return std::nullopt;
}

template <ProviderType E>
std::optional<E> ProviderFromIdentifier(std::string_view text) {
    const std::string lowered = core::ToLowerAscii(text);
    for (const auto& s : SpellingsOf<E>())
        if (s.text == lowered) return s.member;
    return std::nullopt;
}

template std::optional<std::string_view> ProviderIdentifier(ChatProviderType);
template std::optional<std::string_view> ProviderIdentifier(AudioProviderType);
template std::optional<std::string_view> ProviderIdentifier(DrawProviderType);
template std::optional<std::string_view> ProviderIdentifier(TranslateProviderType);
template std::optional<ChatProviderType> ProviderFromIdentifier(std::string_view);
template std::optional<AudioProviderType> ProviderFromIdentifier(std::string_view);
template std::optional<DrawProviderType> ProviderFromIdentifier(std::string_view);
template std::optional<TranslateProviderType> ProviderFromIdentifier(std::string_view);

const json::Codec ChatProviderTypeConverter = MakeConverter<ChatProviderType>();
const json::Codec AudioProviderTypeConverter = MakeConverter<AudioProviderType>();
const json::Codec DrawProviderTypeConverter = MakeConverter<DrawProviderType>();
const json::Codec TranslateProviderTypeConverter = MakeConverter<TranslateProviderType>();

}  // namespace rz::ai
