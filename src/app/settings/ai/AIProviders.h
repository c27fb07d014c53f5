#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai-settings/Configs.h"
#include "app/common/StringNames.h"

namespace rz::app::ai {

// The four kinds of AI service, in the order the editors show them.
enum class ServiceKind { Chat = 0, Audio = 1, Translate = 2, Draw = 3 };

enum class FieldKind { Password = 0, Text = 1, Switch = 2 };

// One input of a provider's editor: the record member it writes and how.
struct FieldSpec {
    std::string Member;
    StringNames Label;
    FieldKind Kind = FieldKind::Password;
    // Whether a change re-checks the record's completeness (members that take no part in it do not).
    bool Rechecks = true;
    // Shown only where the host offers CUDA (the item's ShowCudaOption).
    bool CudaOption = false;
};

// A member of a record reached by name: its place and type (&json::TypeTag<M>).
struct MemberRef {
    void* Ptr = nullptr;
    const void* Type = nullptr;
};

// What the editors know of one provider of one kind.
struct ProviderSpec {
    ServiceKind Kind = ServiceKind::Chat;
    int Provider = 0;        // the kind's enumeration value
    std::string Name;        // the enumeration's spelling ("AzureOpenAI")
    std::string Identifier;  // the JSON identifier, the key of its stored record
    // A new record with the provider's presets; empty for a provider that takes no record.
    std::function<std::shared_ptr<rz::ai::ConfigBase>()> Create;
    // A member of a record of this provider's own class; nothing for another class or name.
    std::function<std::optional<MemberRef>(rz::ai::ConfigBase&, std::string_view member)> Member;
    std::function<std::string(const rz::ai::ConfigBase&)> Write;
    std::function<std::shared_ptr<rz::ai::ConfigBase>(std::string_view json)> Read;
    std::vector<FieldSpec> Fields;
    bool HasPredefinedModels = false;
    bool PredefinedFollowsVisible = false;  // the predefined card follows IsServerModelVisible
    bool PredefinedCardHidden = false;      // hidden whatever IsServerModelVisible says
    bool HasCustomModels = false;
    bool UseFolderAsModelId = false;
    bool KeyCardHidden = false;
    bool SetsTexts = true;           // the key card's description comes with the service's name
    bool SetsKeyPlaceholder = true;  // and, with SetsTexts, the key box's placeholder
    int LogoHeight = 0;              // the logo's height where the provider's differs; 0: the editor's
    // Set when the provider cannot work on this system; the editor shows the reason instead.
    std::optional<StringNames> Unavailable;
};

// The providers of a kind that have an editor, in enumeration order.
const std::vector<ProviderSpec>& ProviderSpecs(ServiceKind kind);
const ProviderSpec* FindProvider(ServiceKind kind, int provider);

// The key of any record of the kind (every record has one); null for another kind's record.
rz::json::Text* KeyOf(ServiceKind kind, rz::ai::ConfigBase& config);

// Placeholders preset in records of providers that need no key.
inline constexpr std::string_view OllamaEndpoint = "http://localhost:11434";
inline constexpr std::string_view LocalKeyPlaceholder = "local";

}  // namespace rz::app::ai
