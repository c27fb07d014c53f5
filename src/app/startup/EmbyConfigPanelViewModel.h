#pragma once

#include "app/startup/StartupPageControlBase.h"

namespace rz::app {

// The Emby panel: server address, user name and password; Test signs in, Save stores the
// configuration with the token of the kept sign-in (signing in first when there is none).
class EmbyConfigPanelViewModel : public StartupPageControlBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Panels belong to the startup page.")
public:
    using StartupPageControlBase::StartupPageControlBase;

    QCoro::Task<bool> CheckConfigValidAsync() override;
    QCoro::Task<> TestAsync() override;
    QCoro::Task<> SaveAsync() override;
    // The sign-in test; keeps its result for Save unless the form changed meanwhile.
    QCoro::Task<> InitializeAsync();
    // The X-Emby-Authorization value of the sign-in request.
    std::string GetTempAuthHeader() const;

protected:
    void FillForm(const ConnectorConfig& config) override;
    void ClearForm() override { _backupLineJson.clear(); }

private:
    std::string _backupLineJson;
};

// The form check shared by the media-server panels: an http or https address and a user name.
QCoro::Task<bool> CheckMediaServerForm(StartupPageViewModel& page, QString host, QString userName);

}  // namespace rz::app
