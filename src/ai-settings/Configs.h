#pragma once

// What a user must enter before a provider of an AI service can be used, one class per provider,
// each able to tell whether it is complete (IsValid). Only presence is checked: a text member is
// present when it is set and not empty (a single space counts); nothing is trimmed or parsed.
// Credentials (Key, Secret, SecretId, KeyId, CodestralKey) are Secret in the descriptors, so the text
// form masks them.

#include <memory>
#include <optional>
#include <vector>

#include "ai-settings/Models.h"
#include "core/json/Record.h"

namespace rz::ai {

inline bool IsPresent(const json::Text& text) { return text && !text->empty(); }

struct ConfigBase {
    virtual ~ConfigBase() = default;
    virtual bool IsValid() const = 0;

protected:
    ConfigBase() = default;
    ConfigBase(const ConfigBase&) = default;
    ConfigBase& operator=(const ConfigBase&) = default;
};

// ---- Chat ----

struct ChatConfigBase : ConfigBase {
    // Absent until the first custom model is added; shared with the model item view models.
    std::optional<std::vector<std::shared_ptr<ChatModel>>> CustomModels;

    bool IsCustomModelNotEmpty() const { return CustomModels && !CustomModels->empty(); }
};

struct ChatClientConfigBase : ChatConfigBase {
    json::Text Key;
    bool IsValid() const override { return IsPresent(Key); }
};

struct ChatEndpointConfigBase : ChatClientConfigBase {
    json::Text Endpoint;
};

struct OpenAIChatConfig final : ChatEndpointConfigBase {
    json::Text Organization;
};
struct AzureOpenAIChatConfig final : ChatEndpointConfigBase {
    bool IsValid() const override { return IsPresent(Key) && IsPresent(Endpoint) && IsCustomModelNotEmpty(); }
};
struct AzureAIChatConfig final : ChatEndpointConfigBase {
    bool IsValid() const override { return IsPresent(Key) && IsPresent(Endpoint); }
};
struct GeminiChatConfig final : ChatEndpointConfigBase {};
struct AnthropicChatConfig final : ChatEndpointConfigBase {};
struct MoonshotChatConfig final : ChatClientConfigBase {};
struct ZhiPuChatConfig final : ChatClientConfigBase {};
struct LingYiChatConfig final : ChatClientConfigBase {};
struct DeepSeekChatConfig final : ChatClientConfigBase {};
struct QwenChatConfig final : ChatClientConfigBase {};
struct ErnieChatConfig final : ChatClientConfigBase {
    json::Text Secret;
    bool IsValid() const override { return IsPresent(Key) && IsPresent(Secret); }
};
struct HunyuanChatConfig final : ChatClientConfigBase {};
struct DoubaoChatConfig final : ChatClientConfigBase {
    bool IsValid() const override { return IsPresent(Key) && IsCustomModelNotEmpty(); }
};
struct SparkChatConfig final : ChatClientConfigBase {};
struct OpenRouterChatConfig final : ChatClientConfigBase {};
struct TogetherAIChatConfig final : ChatClientConfigBase {};
struct GroqChatConfig final : ChatClientConfigBase {};
struct PerplexityChatConfig final : ChatClientConfigBase {};
struct MistralChatConfig final : ChatClientConfigBase {
    json::Text CodestralKey;
    bool UseCodestral = false;
    // The Codestral key alone when it is in use, otherwise the ordinary key alone.
    bool IsValid() const override { return UseCodestral ? IsPresent(CodestralKey) : IsPresent(Key); }
};
struct SiliconFlowChatConfig final : ChatClientConfigBase {};
struct OllamaChatConfig final : ChatEndpointConfigBase {
    // A local server needs no key.
    bool IsValid() const override { return IsCustomModelNotEmpty() && IsPresent(Endpoint); }
};
struct XAIChatConfig final : ChatClientConfigBase {};
struct OnnxChatConfig final : ChatClientConfigBase {
    bool UseCuda = false;
    bool IsValid() const override { return IsCustomModelNotEmpty(); }
};

// ---- Audio ----

struct AudioClientConfigBase : ConfigBase {
    json::Text Key;
    bool IsValid() const override { return IsPresent(Key); }
};

struct AudioClientEndpointConfigBase : AudioClientConfigBase {
    json::Text Endpoint;
};

struct OpenAIAudioConfig final : AudioClientEndpointConfigBase {
    json::Text Organization;
};
struct AzureOpenAIAudioConfig final : AudioClientEndpointConfigBase {
    bool IsValid() const override { return IsPresent(Key) && IsPresent(Endpoint); }
};
struct AzureAudioConfig final : AudioClientConfigBase {
    json::Text Region;
    bool IsValid() const override { return IsPresent(Key) && IsPresent(Region); }
};
struct VolcanoAudioConfig final : AudioClientConfigBase {
    json::Text AppId;
    bool IsValid() const override { return IsPresent(Key) && IsPresent(AppId); }
};
struct TencentAudioConfig final : AudioClientConfigBase {
    json::Text SecretId;
    bool IsValid() const override { return IsPresent(Key) && IsPresent(SecretId); }
};

// ---- Draw ----

struct DrawClientConfigBase : ConfigBase {
    json::Text Key;
    // Absent until the first custom model is added; shared with the model item view models.
    std::optional<std::vector<std::shared_ptr<DrawModel>>> CustomModels;
    bool IsValid() const override { return IsPresent(Key); }
};

struct DrawClientEndpointConfigBase : DrawClientConfigBase {
    json::Text Endpoint;
};

struct OpenAIDrawConfig final : DrawClientEndpointConfigBase {
    json::Text Organization;
};
struct AzureOpenAIDrawConfig final : DrawClientEndpointConfigBase {
    bool IsValid() const override { return IsPresent(Key) && IsPresent(Endpoint); }
};
struct ErnieDrawConfig final : DrawClientConfigBase {
    json::Text Secret;
    bool IsValid() const override { return IsPresent(Key) && IsPresent(Secret); }
};
struct HunyuanDrawConfig final : DrawClientConfigBase {
    json::Text SecretId;
    bool IsValid() const override { return IsPresent(Key) && IsPresent(SecretId); }
};
struct SparkDrawConfig final : DrawClientConfigBase {
    json::Text Secret;
    json::Text AppId;
    bool IsValid() const override { return IsPresent(Key) && IsPresent(Secret) && IsPresent(AppId); }
};
struct XAIDrawConfig final : DrawClientConfigBase {};
struct ZhiPuDrawConfig final : DrawClientConfigBase {};

// ---- Translate ----

struct TranslateClientConfigBase : ConfigBase {
    json::Text Key;
};

struct AppTranslateClientConfigBase : TranslateClientConfigBase {
    json::Text AppId;
    bool IsValid() const override { return IsPresent(Key) && IsPresent(AppId); }
};

struct AliTranslateConfig final : TranslateClientConfigBase {
    json::Text Secret;
    bool IsValid() const override { return IsPresent(Key) && IsPresent(Secret); }
};
struct BaiduTranslateConfig final : AppTranslateClientConfigBase {};
struct YoudaoTranslateConfig final : AppTranslateClientConfigBase {};
struct AzureTranslateConfig final : TranslateClientConfigBase {
    json::Text Region;
    bool IsValid() const override { return IsPresent(Key) && IsPresent(Region); }
};
struct VolcanoTranslateConfig final : TranslateClientConfigBase {
    json::Text KeyId;
    bool IsValid() const override { return IsPresent(Key) && IsPresent(KeyId); }
};
struct TencentTranslateConfig final : TranslateClientConfigBase {
    json::Text SecretId;
    bool IsValid() const override { return IsPresent(Key) && IsPresent(SecretId); }
};

}  // namespace rz::ai

// Descriptors: each class's own members, then its bases'.
#define RZ_AI_KEY RZ_FIELD(Key, rz::json::Secret)
#define RZ_AI_CHAT RZ_AI_KEY, RZ_FIELD(CustomModels)
#define RZ_AI_CHAT_ENDPOINT RZ_FIELD(Endpoint), RZ_AI_CHAT
#define RZ_AI_AUDIO_ENDPOINT RZ_FIELD(Endpoint), RZ_AI_KEY
#define RZ_AI_DRAW RZ_AI_KEY, RZ_FIELD(CustomModels)
#define RZ_AI_DRAW_ENDPOINT RZ_FIELD(Endpoint), RZ_AI_DRAW

RZ_RECORD(rz::ai::OpenAIChatConfig, RZ_FIELD(Organization), RZ_AI_CHAT_ENDPOINT)
RZ_RECORD(rz::ai::AzureOpenAIChatConfig, RZ_AI_CHAT_ENDPOINT)
RZ_RECORD(rz::ai::AzureAIChatConfig, RZ_AI_CHAT_ENDPOINT)
RZ_RECORD(rz::ai::GeminiChatConfig, RZ_AI_CHAT_ENDPOINT)
RZ_RECORD(rz::ai::AnthropicChatConfig, RZ_AI_CHAT_ENDPOINT)
RZ_RECORD(rz::ai::MoonshotChatConfig, RZ_AI_CHAT)
RZ_RECORD(rz::ai::ZhiPuChatConfig, RZ_AI_CHAT)
RZ_RECORD(rz::ai::LingYiChatConfig, RZ_AI_CHAT)
RZ_RECORD(rz::ai::DeepSeekChatConfig, RZ_AI_CHAT)
RZ_RECORD(rz::ai::QwenChatConfig, RZ_AI_CHAT)
RZ_RECORD(rz::ai::ErnieChatConfig, RZ_FIELD(Secret, rz::json::Secret), RZ_AI_CHAT)
RZ_RECORD(rz::ai::HunyuanChatConfig, RZ_AI_CHAT)
RZ_RECORD(rz::ai::DoubaoChatConfig, RZ_AI_CHAT)
RZ_RECORD(rz::ai::SparkChatConfig, RZ_AI_CHAT)
RZ_RECORD(rz::ai::OpenRouterChatConfig, RZ_AI_CHAT)
RZ_RECORD(rz::ai::TogetherAIChatConfig, RZ_AI_CHAT)
RZ_RECORD(rz::ai::GroqChatConfig, RZ_AI_CHAT)
RZ_RECORD(rz::ai::PerplexityChatConfig, RZ_AI_CHAT)
RZ_RECORD(rz::ai::MistralChatConfig, RZ_FIELD(CodestralKey, rz::json::Secret), RZ_FIELD(UseCodestral), RZ_AI_CHAT)
RZ_RECORD(rz::ai::SiliconFlowChatConfig, RZ_AI_CHAT)
RZ_RECORD(rz::ai::OllamaChatConfig, RZ_AI_CHAT_ENDPOINT)
RZ_RECORD(rz::ai::XAIChatConfig, RZ_AI_CHAT)
RZ_RECORD(rz::ai::OnnxChatConfig, RZ_FIELD(UseCuda), RZ_AI_CHAT)

RZ_RECORD(rz::ai::OpenAIAudioConfig, RZ_FIELD(Organization), RZ_AI_AUDIO_ENDPOINT)
RZ_RECORD(rz::ai::AzureOpenAIAudioConfig, RZ_AI_AUDIO_ENDPOINT)
RZ_RECORD(rz::ai::AzureAudioConfig, RZ_FIELD(Region), RZ_AI_KEY)
RZ_RECORD(rz::ai::VolcanoAudioConfig, RZ_FIELD(AppId), RZ_AI_KEY)
RZ_RECORD(rz::ai::TencentAudioConfig, RZ_FIELD(SecretId, rz::json::Secret), RZ_AI_KEY)

RZ_RECORD(rz::ai::OpenAIDrawConfig, RZ_FIELD(Organization), RZ_AI_DRAW_ENDPOINT)
RZ_RECORD(rz::ai::AzureOpenAIDrawConfig, RZ_AI_DRAW_ENDPOINT)
RZ_RECORD(rz::ai::ErnieDrawConfig, RZ_FIELD(Secret, rz::json::Secret), RZ_AI_DRAW)
RZ_RECORD(rz::ai::HunyuanDrawConfig, RZ_FIELD(SecretId, rz::json::Secret), RZ_AI_DRAW)
RZ_RECORD(rz::ai::SparkDrawConfig, RZ_FIELD(Secret, rz::json::Secret), RZ_FIELD(AppId), RZ_AI_DRAW)
RZ_RECORD(rz::ai::XAIDrawConfig, RZ_AI_DRAW)
RZ_RECORD(rz::ai::ZhiPuDrawConfig, RZ_AI_DRAW)

RZ_RECORD(rz::ai::AliTranslateConfig, RZ_FIELD(Secret, rz::json::Secret), RZ_AI_KEY)
RZ_RECORD(rz::ai::BaiduTranslateConfig, RZ_FIELD(AppId), RZ_AI_KEY)
RZ_RECORD(rz::ai::YoudaoTranslateConfig, RZ_FIELD(AppId), RZ_AI_KEY)
RZ_RECORD(rz::ai::AzureTranslateConfig, RZ_FIELD(Region), RZ_AI_KEY)
RZ_RECORD(rz::ai::VolcanoTranslateConfig, RZ_FIELD(KeyId, rz::json::Secret), RZ_AI_KEY)
RZ_RECORD(rz::ai::TencentTranslateConfig, RZ_FIELD(SecretId, rz::json::Secret), RZ_AI_KEY)

#undef RZ_AI_KEY
#undef RZ_AI_CHAT
#undef RZ_AI_CHAT_ENDPOINT
#undef RZ_AI_AUDIO_ENDPOINT
#undef RZ_AI_DRAW
#undef RZ_AI_DRAW_ENDPOINT
