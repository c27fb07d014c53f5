/*
 * Fills the list of AI services for each kind from protected stored records and writes those
 * records back on save. Opening a kind leads through its initialize override to Fill, which makes
 * one item per provider spec and gives it the record decoded from the store. Saving runs the other
 * way through Store, which serializes and protects the record of each item. Both directions build
 * the key with StoreKey, so they must keep agreeing on it. The two functions at the end connect
 * the view model to the service container and to QML.
 */
#include "app/settings/ai/AISettingsPageViewModel.h"

#include <spdlog/spdlog.h>

#include "app/common/IAppShell.h"
#include "app/common/ResourceToolkit.h"
#include "core/json/JsonError.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModels.h"

namespace rz::app::ai {
namespace {

// These names are the first part of the stored keys, so changing one would cut existing records
// off from their services. Chat, like a value outside the enum, ends at the final return.
const char* KindName(ServiceKind kind) {
    switch (kind) {
    case ServiceKind::Audio: return "Audio";
    case ServiceKind::Translate: return "Translate";
    case ServiceKind::Draw: return "Draw";
    case ServiceKind::Chat: break;
    }
    return "Chat";
}

}  // namespace

AISettingsPageViewModel::AISettingsPageViewModel(std::shared_ptr<platform::SettingsContainer> store,
                                                 std::shared_ptr<platform::DataProtection> protection, TipSink tips,
                                                 QObject* parent)
    : AISettingsViewModelBase(parent), _store(std::move(store)), _protection(std::move(protection)),
      _tips(std::move(tips)) {}

std::string AISettingsPageViewModel::StoreKey(ServiceKind kind, const std::string& identifier) {
    return std::string(KindName(kind)) + "." + identifier;
}

// QCoro tasks start at once, so Fill has already run when this returns, even though the task is
// dropped. A number that matches no kind does nothing.
void AISettingsPageViewModel::openKind(int kind) {
    switch (static_cast<ServiceKind>(kind)) {
    case ServiceKind::Chat: (void)InitializeChatServicesAsync(); break;
    case ServiceKind::Audio: (void)InitializeAudioServicesAsync(); break;
    case ServiceKind::Translate: (void)InitializeTranslateServicesAsync(); break;
    case ServiceKind::Draw: (void)InitializeDrawServicesAsync(); break;
    }
}

// A non-empty list marks the kind as filled, so reopening it keeps the items and their unsaved
// edits.
void AISettingsPageViewModel::Fill(ServiceKind kind) {
    auto& services = Services(kind);
    if (!services.isEmpty()) return;
    for (const auto& spec : ProviderSpecs(kind)) {
        auto* item = new AIServiceItemViewModel(spec, _tips, this);
        const auto key = StoreKey(kind, spec.Identifier);
        if (spec.Read && _store->Contains(key)) {
            try {
                // Unprotecting comes before parsing, and either may throw; the item then stays
                // without a record but is still appended below.
                item->SetConfig(spec.Read(_protection->Unprotect(_store->Get<std::string>(key))));
            } catch (const std::exception& e) {
                // The stored text may hold a key: only the failure's kind is logged.
                spdlog::warn("AI services: the stored record {} cannot be read ({})", key,
                             dynamic_cast<const json::JsonError*>(&e) ? "not a record" : "not readable");
            }
        }
        services.append(item);
    }
    emit servicesChanged();
}

void AISettingsPageViewModel::Store(ServiceKind kind) {
    for (auto* item : Services(kind)) {
        // An item without a record is skipped, which leaves its entry in the store untouched.
        if (!item->Config() || !item->Spec().Write) continue;
        _store->Set(StoreKey(kind, item->Spec().Identifier), _protection->Protect(item->Spec().Write(*item->Config())));
    }
}

QCoro::Task<> AISettingsPageViewModel::InitializeChatServicesAsync() {
    Fill(ServiceKind::Chat);
    co_await AISettingsViewModelBase::InitializeChatServicesAsync();
}
QCoro::Task<> AISettingsPageViewModel::InitializeAudioServicesAsync() {
    Fill(ServiceKind::Audio);
    co_await AISettingsViewModelBase::InitializeAudioServicesAsync();
}
QCoro::Task<> AISettingsPageViewModel::InitializeTranslateServicesAsync() {
    Fill(ServiceKind::Translate);
    co_await AISettingsViewModelBase::InitializeTranslateServicesAsync();
}
QCoro::Task<> AISettingsPageViewModel::InitializeDrawServicesAsync() {
    Fill(ServiceKind::Draw);
    co_await AISettingsViewModelBase::InitializeDrawServicesAsync();
}

QCoro::Task<> AISettingsPageViewModel::SaveChatServicesAsync() {
    Store(ServiceKind::Chat);
    co_await AISettingsViewModelBase::SaveChatServicesAsync();
}
QCoro::Task<> AISettingsPageViewModel::SaveAudioServicesAsync() {
    Store(ServiceKind::Audio);
    co_await AISettingsViewModelBase::SaveAudioServicesAsync();
}
QCoro::Task<> AISettingsPageViewModel::SaveTranslateServicesAsync() {
    Store(ServiceKind::Translate);
    co_await AISettingsViewModelBase::SaveTranslateServicesAsync();
}
QCoro::Task<> AISettingsPageViewModel::SaveDrawServicesAsync() {
    Store(ServiceKind::Draw);
    co_await AISettingsViewModelBase::SaveDrawServicesAsync();
}

void AddAISettingsServices(kit::KernelBuilder& builder) {
    builder.AddSingleton<AISettingsPageViewModel>([](kit::Kernel& kernel) {
        auto* shell = &kernel;
        // The shell is looked up when a tip is shown, not when the view model is built, so the
        // kernel must outlive every copy of this sink.
        TipSink tips = [shell](StringNames text) {
            auto task = shell->GetRequiredService<IAppShell>()->ShowTipAsync(ResourceToolkit::Text(text),
                                                                              kit::InfoType::Error);
            (void)task;
        };
        return std::make_shared<AISettingsPageViewModel>(platform::SettingsContainer::Open(AISettingsPageViewModel::ContainerName),
                                                         platform::DataProtection::ForCurrentUser(), std::move(tips));
    });
}

void RegisterAISettings(kit::Kernel& kernel) {
    kit::ViewModels::Register(QStringLiteral("AISettingsPageViewModel"),
                              [&kernel] { return kernel.GetRequiredService<AISettingsPageViewModel>().get(); });
}

}  // namespace rz::app::ai
