#pragma once

#include "app/startup/StartupPageControlBase.h"

namespace rz::app {

// The Jellyfin panel: as the Emby panel, signing in through the Jellyfin client.
class JellyfinConfigPanelViewModel : public StartupPageControlBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Panels belong to the startup page.")
public:
    using StartupPageControlBase::StartupPageControlBase;

    QCoro::Task<bool> CheckConfigValidAsync() override;
    QCoro::Task<> TestAsync() override;
    QCoro::Task<> SaveAsync() override;
    QCoro::Task<> InitializeAsync();

protected:
    void FillForm(const ConnectorConfig& config) override;
    void ClearForm() override { _backupLineJson.clear(); }

private:
    std::string _backupLineJson;
};

}  // namespace rz::app
