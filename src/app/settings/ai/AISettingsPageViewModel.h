#pragma once

#include <QtQml/qqmlregistration.h>

#include <memory>

#include "app/settings/ai/AISettingsViewModelBase.h"
#include "platform/DataProtection.h"
#include "platform/SettingsContainer.h"
#include "ui-kit/Command.h"

namespace rz::kit {
class Kernel;
class KernelBuilder;
}  // namespace rz::kit

namespace rz::app::ai {

// The AI services editor: one service per provider of each kind, filled when the kind is opened
// from the records kept in the "AIServices" container. Each record is stored as its JSON, protected
// as a whole (keys and secrets never lie in the clear); a record that cannot be read back is left
// out (logged without its content) and the service starts empty.
class AISettingsPageViewModel : public rz::app::ai::AISettingsViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The AI settings view model comes from the service container.")
    Q_PROPERTY(rz::kit::Command* saveCommand READ SaveCommand CONSTANT)
public:
    AISettingsPageViewModel(std::shared_ptr<platform::SettingsContainer> store,
                            std::shared_ptr<platform::DataProtection> protection, TipSink tips,
                            QObject* parent = nullptr);

    static constexpr const char* ContainerName = "AIServices";
    // The stored key of a provider's record: "<kind>.<identifier>".
    static std::string StoreKey(ServiceKind kind, const std::string& identifier);

    // Opens a kind (ServiceKind value): fills its services the first time and marks it for saving.
    Q_INVOKABLE void openKind(int kind);
    // Stores every opened kind.
    kit::Command* SaveCommand() { return kit::Command::Lazy(_saveCommand, this, "SaveAIServicesCommand", [this](QVariant) {
        return CheckSaveServicesAsync();
    }); }

    QCoro::Task<> InitializeChatServicesAsync() override;
    QCoro::Task<> InitializeAudioServicesAsync() override;
    QCoro::Task<> InitializeTranslateServicesAsync() override;
    QCoro::Task<> InitializeDrawServicesAsync() override;

protected:
    QCoro::Task<> SaveChatServicesAsync() override;
    QCoro::Task<> SaveAudioServicesAsync() override;
    QCoro::Task<> SaveTranslateServicesAsync() override;
    QCoro::Task<> SaveDrawServicesAsync() override;

private:
    void Fill(ServiceKind kind);
    void Store(ServiceKind kind);

    std::shared_ptr<platform::SettingsContainer> _store;
    std::shared_ptr<platform::DataProtection> _protection;
    TipSink _tips;
    kit::Command* _saveCommand = nullptr;
};

// The page's view model in the container (tips through the application shell) and its name for QML.
void AddAISettingsServices(kit::KernelBuilder& builder);
void RegisterAISettings(kit::Kernel& kernel);

}  // namespace rz::app::ai
