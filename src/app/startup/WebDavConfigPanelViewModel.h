#pragma once

#include <chrono>

#include "app/startup/StartupPageControlBase.h"

namespace rz::app {

// The WebDAV panel: server address, a name and optional credentials. Test lists the server's root
// through a service of its own (released whatever the outcome) and gives up after 10 seconds. Save
// stores the form without connecting; an edited configuration keeps its id.
class WebDavConfigPanelViewModel : public rz::app::StartupPageControlBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Panels belong to the startup page.")
public:
    using StartupPageControlBase::StartupPageControlBase;

    QCoro::Task<bool> CheckConfigValidAsync() override;
    QCoro::Task<> TestAsync() override;
    QCoro::Task<> SaveAsync() override;

    void SetTestTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }

protected:
    void FillForm(const ConnectorConfig& config) override;

private:
    std::chrono::milliseconds _timeout{10000};
};

}  // namespace rz::app
