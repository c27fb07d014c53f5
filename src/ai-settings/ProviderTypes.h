#pragma once

// The providers of each kind of AI service. A provider travels in JSON as a lower-case identifier
// (ProviderIdentifier); reading folds ASCII case only and accepts a few alternate spellings.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/EnumNames.h"
#include "core/json/Codec.h"

namespace rz::ai {

enum class ChatProviderType : std::int32_t {
    OpenAI = 0,
    AzureOpenAI = 1,
    AzureAI = 2,
    Gemini = 3,
    Anthropic = 4,
    Moonshot = 5,
    ZhiPu = 6,
    LingYi = 7,
    DeepSeek = 8,
    Qwen = 9,
    Ernie = 10,
    Hunyuan = 11,
    Doubao = 12,
    Spark = 13,
    OpenRouter = 14,
    TogetherAI = 15,
    Groq = 16,
    Perplexity = 17,
    Mistral = 18,
    SiliconFlow = 19,
    Ollama = 20,
    XAI = 21,
    Onnx = 22,
    Windows = 23,
};

enum class AudioProviderType : std::int32_t {
    OpenAI = 0,
    AzureOpenAI = 1,
    Azure = 2,
    Edge = 3,
    Windows = 4,
    Volcano = 5,
    Tencent = 6,
};

enum class DrawProviderType : std::int32_t {
    OpenAI = 0,
    AzureOpenAI = 1,
    Ernie = 2,
    Hunyuan = 3,
    Spark = 4,
    XAI = 5,
    ZhiPu = 6,
};

enum class TranslateProviderType : std::int32_t {
    Ali = 0,
    Baidu = 1,
    Youdao = 2,
    Azure = 3,
    Volcano = 4,
    Tencent = 5,
    Google = 6,
};

template <class E>
concept ProviderType = std::same_as<E, ChatProviderType> || std::same_as<E, AudioProviderType> ||
                       std::same_as<E, DrawProviderType> || std::same_as<E, TranslateProviderType>;

// The identifier written for a provider; nothing for a value that names no member.
template <ProviderType E>
std::optional<std::string_view> ProviderIdentifier(E provider);

// The provider a text names: the text is lower-cased in ASCII (never by the user's locale) and must
// then equal an accepted spelling exactly; blanks are not trimmed.
template <ProviderType E>
std::optional<E> ProviderFromIdentifier(std::string_view text);

// Member codecs that read and write the identifiers above. Reading fails (JsonError) on an unknown
// identifier and on anything that is not a JSON string (numbers are never read as providers);
// writing fails on a value outside the enumeration.
extern const json::Codec ChatProviderTypeConverter;
extern const json::Codec AudioProviderTypeConverter;
extern const json::Codec DrawProviderTypeConverter;
extern const json::Codec TranslateProviderTypeConverter;

}  // namespace rz::ai

RZ_ENUM_NAMES(rz::ai::ChatProviderType, OpenAI, AzureOpenAI, AzureAI, Gemini, Anthropic, Moonshot, ZhiPu, LingYi,
              DeepSeek, Qwen, Ernie, Hunyuan, Doubao, Spark, OpenRouter, TogetherAI, Groq, Perplexity, Mistral,
              SiliconFlow, Ollama, XAI, Onnx, Windows)
RZ_ENUM_NAMES(rz::ai::AudioProviderType, OpenAI, AzureOpenAI, Azure, Edge, Windows, Volcano, Tencent)
RZ_ENUM_NAMES(rz::ai::DrawProviderType, OpenAI, AzureOpenAI, Ernie, Hunyuan, Spark, XAI, ZhiPu)
RZ_ENUM_NAMES(rz::ai::TranslateProviderType, Ali, Baidu, Youdao, Azure, Volcano, Tencent, Google)
