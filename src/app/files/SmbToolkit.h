#pragma once

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/files/FileFailure.h"
#include "app/common/models/ConnectorConfig.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

// The SMB operations the SMB pages share: bringing the process's one SMB2Client into a connected,
// signed-in state for the current SMB configuration.
class SmbToolkit {
public:
    struct ConnectOutcome {
        std::optional<FileFailure> Failure;  // none when connected and signed in
        bool NewSession = false;             // signed in anew: tree connections of before are gone
    };

    // As TryConnectSmbAsync, with the reason of a failure (logged too) and whether a new session began.
    static QCoro::Task<ConnectOutcome> ConnectSmbAsync(kit::Kernel& kernel);

    // True when the container's SMB2Client is connected and signed in for the current configuration
    // (connector type Smb). A session the client itself reports as opened for the same address, port
    // and credentials is reused; otherwise the client disconnects, connects to IP (an IP literal, no
    // name lookup) at ProxyPort or 445, and signs in with IP as domain. A failed sign-in disconnects.
    // An address that is no IP literal or a port outside 0..65535 throws std::invalid_argument.
    static QCoro::Task<bool> TryConnectSmbAsync(kit::Kernel& kernel);

    // The end point of the settings: the IP literal (brackets of an IPv6 literal removed) and the
    // port. Throws std::invalid_argument as above.
    static std::pair<std::string, std::uint16_t> EndPointOf(const SmbConnectorConfig& config);
};

}  // namespace rz::app
