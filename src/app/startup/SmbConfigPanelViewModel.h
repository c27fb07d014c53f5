#pragma once

#include <cstdint>

#include "app/startup/StartupPageControlBase.h"

namespace rz::app {

// The SMB panel: a server IP address, a name and optional credentials. Test connects a client of
// its own, signs in and lists the shares; the client is closed whatever the outcome. Save stores the
// form without connecting.
class SmbConfigPanelViewModel : public rz::app::StartupPageControlBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Panels belong to the startup page.")
public:
    static constexpr std::uint16_t SmbPort = 445;

    using StartupPageControlBase::StartupPageControlBase;

    QCoro::Task<bool> CheckConfigValidAsync() override;
    QCoro::Task<> TestAsync() override;
    QCoro::Task<> SaveAsync() override;

    // The port the test connects to (445; tests point it at their own server).
    void SetTestPort(std::uint16_t port) { _testPort = port; }

protected:
    void FillForm(const ConnectorConfig& config) override;

private:
    std::uint16_t _testPort = SmbPort;
};

// Exactly one of user name and password is given.
bool IsHalfCredential(const QString& userName, const QString& password);

}  // namespace rz::app
